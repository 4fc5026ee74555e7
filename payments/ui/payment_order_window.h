// The payment order window TMpaved "Mokėjimo pavedimas" of a bank payment:
// three pages filled from the payment's order data ("Pagrindinė
// informacija", "Papildoma informacija", "Mokėjimo nurodymas"), the payment
// code and correspondent bank looked up on leaving their edits, printing in
// the classic layout or, with the last page active, the bilingual one, and
// "Vartotojo dokumentai" through the stored forms of type 2. A request for
// another payment fills it again; the same payment keeps the corrections.
#pragma once

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/print/payment_order_print.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

namespace payments {

class TMpaved : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
public:
    explicit TMpaved(const core::OpenRequest &request, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    // Page 1.
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr, *Label35 = nullptr, *Label4 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
           *Label9 = nullptr, *Label10 = nullptr, *Label13 = nullptr, *Label36 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label21 = nullptr,
           *Label22 = nullptr;
    QLineEdit *RichEdit1 = nullptr, *RichEdit2 = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit7 = nullptr, *Edit6 = nullptr;
    // Page 2.
    QLineEdit *EMokPav = nullptr, *EMokGatve = nullptr, *EMokMiestas = nullptr, *EMokSalis = nullptr,
              *EMokAS = nullptr, *EMokBPav = nullptr, *EMokBAdr = nullptr, *EMokBSWIFT = nullptr;
    QLineEdit *EGavPav = nullptr, *EGavGatve = nullptr, *EGavMiestas = nullptr, *EGavSalis = nullptr,
              *EGavAS = nullptr, *EGavBPav = nullptr, *EGavBKodas = nullptr, *EGavBSWIFT = nullptr,
              *EGavBGatve = nullptr, *EGavBMiestas = nullptr, *EGavBSalis = nullptr;
    QLineEdit *Edit2 = nullptr, *EKorBPav = nullptr, *EKorBGatve = nullptr, *EKorBMiestas = nullptr,
              *EKorBSalis = nullptr, *EKorBSWIFT = nullptr, *EKorBAS = nullptr;
    QRadioButton *RButtonPapr = nullptr, *RButtonSkubus = nullptr, *RButtonLSkubus = nullptr;
    QRadioButton *RButtonMBM = nullptr, *RButtonMBG = nullptr, *RButtonGBM = nullptr, *RButtonGBG = nullptr;
    QCheckBox *CheckBoxPhone = nullptr, *CheckBoxTelex = nullptr;
    QLineEdit *ETelefonas = nullptr, *ETelex = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    // Page 3.
    QLineEdit *Edit8 = nullptr, *Edit9 = nullptr;
    QRadioButton *RadioGroup1Paprastas = nullptr, *RadioGroup1Skubus = nullptr;  // RadioGroup1
    QLineEdit *Edit10 = nullptr, *Edit22 = nullptr, *Edit23 = nullptr, *Edit24 = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit18 = nullptr, *Edit12 = nullptr, *Edit13 = nullptr;
    QLineEdit *Edit19 = nullptr, *Edit20 = nullptr, *Edit21 = nullptr;
    QPlainTextEdit *RichEdit3 = nullptr;
    QLineEdit *Edit14 = nullptr, *Edit15 = nullptr, *Edit16 = nullptr, *Edit17 = nullptr;
    QPushButton *Button1 = nullptr;  // "Vartotojo dokumentai"

    QString printPdfPath;
    core::PageDescription lastPrint;

    // The values as the controls stand.
    PaymentOrderValues values() const;
    bool bilingualActive() const;
    void PrintPaymentOrder();
    void Button1Click();
    void Edit6Exit();
    void Edit2Exit();

    void recordPrint() override { PrintPaymentOrder(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fill(const PaymentOrderValues &v);
    PaymentOrderValues filled_;
};

// The printing of payment orders without the window (TMpaved's print and
// the bank module's batch printing, which fills the values per payment with
// PaymentOrderValuesOf): an order whose account does not fit the layout is
// refused with its message and skipped; every other one is drawn `copies`
// times, two a sheet, each order from a new sheet, all in one print job.
// pdfPath forces a PDF there; the pages drawn come back (none: nothing
// printed).
core::PageDescription PrintPaymentOrders(const QList<PaymentOrderValues> &orders, bool bilingual,
                                         const QString &pdfPath = QString());

void registerPaymentOrderWindow(core::FormRegistry &registry);

}  // namespace payments
