// The payment window TMokejimas ("Mokejimas", an MDI child): the header
// edits, the pages "Dokumentai" and "Sąskaitos", and the record commands of
// the main window's toolbar, over PaymentModel. Its print hands the model's
// payment-order data to the payment order window or the cash expense order.
#pragma once

#include "payments/payment_model.h"
#include "payments/ui/money_document_window.h"
#include "core/forward.h"

#include <memory>

namespace payments {

inline constexpr char kPaymentWindowClass[] = "TMokejimas";
inline constexpr char kPaymentFormName[] = "Mokejimas";

class TMokejimas : public MoneyDocumentWindow {
public:
    explicit TMokejimas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TMokejimas() override;

    PaymentModel &model() { return model_; }
    // The data the last print handed over.
    const PaymentOrderData &lastOrderData() const { return lastOrder_; }

    QLabel *Label20 = nullptr;  // "Likutis: "
    QLabel *Label19 = nullptr;
    QLineEdit *EditSkolosSask = nullptr;
    QCheckBox *Box2 = nullptr;
    QPushButton *SBLygu = nullptr, *sbXLS = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;

    void Spausdinti();
    void sbXLSClick();
    // The workbook the last "Faktūrą į EXCEL" wrote.
    QString lastWorkbook;

    void recordPrint() override { Spausdinti(); }
    QString recordFormName() const override { return QString::fromLatin1(kPaymentFormName); }

private:
    QList<PaidColumn> paidColumnsOfSide() const override;
    void addButtons(const ButtonRow &row) override;
    void connectSide() override;
    void setUpSide() override;
    bool newRequested(const core::OpenRequest &request) override;
    void newDocument(bool copy) override { model_.Nforma(copy); }
    bool showStored(qint64 number) override { return model_.ShowPayment(number); }
    void showSide() override;
    void lockSide(bool locked) override;
    bool sideHeaderLeft(QLineEdit *e, const QString &text, bool &ok) override;
    bool sideKey(QObject *o, QKeyEvent *k) override;
    int sidePickKind(QLineEdit *e) const override;
    void filterEvent(QObject *o, QEvent *e) override;
    void beforeSave() override;
    // The rows the documents filter leaves shown; all without a filter.
    void applyDocumentsFilter();

    PaymentModel model_;
    PaymentOrderData lastOrder_;
    // The filter's copy of the documents buffer, and the copy taken anew.
    std::unique_ptr<db::Table> filterView_;
    QString filterTable_;
    void syncFilterView();
};

void registerPaymentWindow(core::FormRegistry &registry);

}  // namespace payments
