// "IT kortelių spausdinimas": the balance date and the inventory number range
// of the cards printed through type 67.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/card_printout.h"
#include "core/forward.h"

#include <QWidget>

class QLineEdit;

namespace fixedassets {

class TfrmITKortSp : public QWidget, public core::RecordWindow, public CardPrintoutSource {
    Q_OBJECT
public:
    explicit TfrmITKortSp(const QString &folder, QWidget *parent = nullptr);

    QLineEdit *Edit3 = nullptr;  // "Likučiai datai"
    QLineEdit *Edit1 = nullptr;  // "Nuo"
    QLineEdit *Edit2 = nullptr;  // "Iki"

    // "Gerai" and "Spausdinti": the form list of type 67 when the range has
    // a card; false when nothing was shown.
    bool StartPrintout();

    void recordOk() override { StartPrintout(); }
    void recordPrint() override { StartPrintout(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITKortSp"); }

    QString printoutFolder() const override { return folder_; }
    CardPrintoutRequest printoutRequest() const override { return request_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void expandDate();
    QString folder_;
    CardPrintoutRequest request_;
};

void registerCardPrintoutWindow(core::FormRegistry &registry);

}  // namespace fixedassets
