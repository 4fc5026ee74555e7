// The receipt window TIplaukos ("Iplaukos", an MDI child): the header edits,
// the pages "Dokumentai", "Sąskaitos", "Reikalavimas" and "Orderis", and the
// record commands of the main window's toolbar, over ReceiptModel. The
// model does the work; the window shows it and passes the keys on.
#pragma once

#include "payments/print/cash_receipt_order.h"
#include "payments/receipt_model.h"
#include "payments/ui/money_document_window.h"
#include "core/ui/widgets_forward.h"

#include <memory>

namespace payments {

inline constexpr char kReceiptWindowClass[] = "TIplaukos";
inline constexpr char kReceiptFormName[] = "Iplaukos";

class TIplaukos : public MoneyDocumentWindow {
public:
    explicit TIplaukos(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TIplaukos() override;

    ReceiptModel &model() { return model_; }

    QPushButton *SpeedButton2 = nullptr;   // "Vartotojo dokumentai"
    QPushButton *DelspinigiaiButton = nullptr;  // "Priskaičiuoti delspinigius"
    QPlainTextEdit *Paskirtis = nullptr;   // "Mokėjimo paskirtis:"
    QPlainTextEdit *Fakturos = nullptr;    // "Apmokamos faktūros:"
    QPlainTextEdit *PrimtaIs = nullptr;    // "Primta iš:"
    QPlainTextEdit *Pagrindas = nullptr;   // "Pagrindas:"
    QPlainTextEdit *Priedelis = nullptr;   // "Priedėlis:"

    // Record commands.
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The texts of the "Reikalavimas" and "Orderis" pages as they stand.
    ReceiptPageTexts pageTexts() const;

    void Ankstesnis() { move(-1); }
    void Kitas() { move(1); }

    void recordPrint() override;
    QString recordFormName() const override { return QString::fromLatin1(kReceiptFormName); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QList<PaidColumn> paidColumnsOfSide() const override;
    void addPages() override;
    void addButtons(const ButtonRow &row) override;
    void connectSide() override;
    void newDocument(bool copy) override { model_.Nforma(copy); }
    bool showStored(qint64 number) override { return model_.ShowReceipt(number); }
    void showSide() override;
    void lockSide(bool locked) override;
    bool sideHeaderLeft(QLineEdit *e, const QString &text, bool &ok) override;

    static constexpr int kDemandPage = 2;  // "Reikalavimas"
    static constexpr int kOrderPage = 3;   // "Orderis"
    void refreshPages(int page);
    QMdiArea *mdiArea() const;
    void activated();

    ReceiptModel model_;
    // The late interest of contracts the listing asks.
    std::unique_ptr<LateInterestSource> lateInterest_;
    qint64 shownNumber_ = -1;
    bool shownNew_ = false;
    bool relistOnReturn_ = false;
    bool watchingArea_ = false;
    // PajamuOrderio/SumaBeLt of the .pdb, read when the window is made.
    bool amountWithCurrency_ = false;
};

void registerReceiptWindow(core::FormRegistry &registry);

}  // namespace payments
