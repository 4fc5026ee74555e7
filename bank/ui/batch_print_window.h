// "Mokėjimo pavedimų spausdinimas" (TfEkstraSpausd): the paper payment
// orders of the payments of a method, a date period and a number range,
// printed in one job without opening the payment-order window.
#pragma once

#include "bank/orders/batch_print.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace bank {

class TfEkstraSpausd : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfEkstraSpausd(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);

    QLineEdit *methodEdit() const { return method_; }
    QLineEdit *dateEdit() const { return date_; }
    QSpinBox *copiesEdit() const { return copies_; }
    QLineEdit *numbersEdit() const { return numbers_; }

    // "Spausdinti": the orders printed; their values come back (none: nothing printed).
    QList<payments::PaymentOrderValues> SpausdintiPavedimus();

    void recordPrint() override { SpausdintiPavedimus(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfEkstraSpausd"); }

    // The print job; by default the payments' payment-order printing.
    std::function<void(const QList<payments::PaymentOrderValues> &orders)> print;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString dataFolder_;
    BatchPrintSettings settings_;
    QLineEdit *method_ = nullptr;
    QLineEdit *date_ = nullptr;
    QSpinBox *copies_ = nullptr;
    QLineEdit *numbers_ = nullptr;
};

void registerBatchPrintWindow(core::FormRegistry &registry);

}  // namespace bank
