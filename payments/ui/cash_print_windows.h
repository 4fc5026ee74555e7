// The two cash orders a receipt or a payment prints in the program's own
// layout: TfrmKasosOrd "Kasos orderis", the cash receipt order of a receipt
// (filled by the receipt's print command, corrected, then placed on the
// pre-printed blank at the .pdb positions), and TfIslOrd "Kasos išlaidų
// orderis", the cash expense order of a cash payment (filled once per
// payment from its order data; its button prints the stored forms of type
// 95). Each binds only "Spausdinti" (and the first "Gerai", which closes it).
#pragma once

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/print/cash_expense_layout.h"
#include "payments/print/cash_receipt_order.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

namespace payments {

class TfrmKasosOrd : public QWidget, public core::RecordWindow {
public:
    explicit TfrmKasosOrd(const core::OpenRequest &request, QWidget *parent = nullptr);

    QLabel *lblImone = nullptr, *LabelSerija = nullptr, *LabelNumeris = nullptr;
    QLabel *lblMetai = nullptr, *lblMenuo = nullptr, *lblDiena = nullptr, *lblSask = nullptr;
    QLabel *lblLt = nullptr, *lblct = nullptr, *lblSZLt1 = nullptr, *lblSZct = nullptr;
    QLabel *Label12 = nullptr, *Label25 = nullptr;  // the base currency's sign
    QLineEdit *ebAASifras = nullptr, *ebTPSifras = nullptr, *ebMoketojas = nullptr, *ebMoketojas1 = nullptr,
              *ebPagrindas = nullptr, *ebPagrindas1 = nullptr, *ebPriedelis = nullptr, *ebPriedelis1 = nullptr,
              *ebBuhalteris = nullptr, *ebKasininkas = nullptr;

    QString printPdfPath;
    core::PageDescription lastPrint;
    QList<PlacedText> lastPlaced;

    // The order as its fields stand.
    CashReceiptOrder order() const;
    void PrintCashReceiptOrder();

    void recordOk() override;
    void recordPrint() override { PrintCashReceiptOrder(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QList<QWidget *> order_;
};

class TfIslOrd : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
public:
    explicit TfIslOrd(const core::OpenRequest &request, QWidget *parent = nullptr);

    QLabel *LabelImone = nullptr, *LabelData = nullptr;
    QLineEdit *EditNr = nullptr, *EditKsask = nullptr, *EditSuma = nullptr, *EditAsfras = nullptr,
              *EditPsifras = nullptr, *EditGavejas = nullptr, *EditPagrindas = nullptr, *EditPagrindas2 = nullptr,
              *EditPagrindas3 = nullptr, *EditPagrindas4 = nullptr, *EditPriedelis = nullptr, *EditPagal = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    QString printPdfPath;
    core::PageDescription lastPrint;

    // The form as its fields stand.
    CashExpenseForm form() const;
    void PrintCashExpenseOrder();
    void SpeedButton1Click();

    void recordPrint() override { PrintCashExpenseOrder(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    // Another payment's request fills the form again; the same one keeps
    // the user's corrections.
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fill(const PaymentOrderData &data);
    CashExpenseForm filled_;
    QList<QWidget *> order_;
};

void registerCashPrintWindows(core::FormRegistry &registry);

}  // namespace payments
