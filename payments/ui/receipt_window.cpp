/*
 * Shows and edits a receipt over ReceiptModel, adding to the shared money document window two
 * pages of printable texts and a command for late interest. The page texts live in the widgets:
 * refreshPages fills them from the model when a page is opened, pageTexts collects them for
 * printing, and recordPrint writes the prepared versions back. Asking for an interest invoice sets
 * relistOnReturn_, which activated consumes when this window becomes the active one again.
 */
#include "payments/ui/receipt_window.h"
#include "contracts/open_requests.h"
#include "payments/late_interest_source.h"
#include "core/ui/document_form.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "documents/amounts.h"
#include "payments/container/payment_containers.h"
#include "payments/open_requests.h"
#include "payments/print/cash_receipt_order.h"
#include "payments/ui/document_window_parts.h"
#include "payments/ui/money_window_side.h"
#include "payments/ui/paid_rows_grid.h"
#include "platform/ini/ini_file.h"
#include "printforms/printing.h"
#include "sales/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

TIplaukos::TIplaukos(const core::OpenRequest &request, QWidget *parent)
    : MoneyDocumentWindow(model_, kReceiptWindowSide, parent) {
    lateInterest_ = std::make_unique<ContractLateInterest>(model_.dataFolder());
    // The model gets a plain pointer while lateInterest_ keeps ownership. It is set before build
    // and applyRequest so that a receipt loaded by the request already finds its interest source.
    model_.interest = lateInterest_.get();
    build();
    // A missing SumaBeLt key reads as false. The value is read once for the window's life and used
    // when recordPrint fills the cash receipt order.
    amountWithCurrency_ = ini::IniFile(core::session().pdbPath)
                              .readBool(QStringLiteral("PajamuOrderio"), QStringLiteral("SumaBeLt"), false);
    applyRequest(request);
    resize(side_.width, 560);
}

// Defaulted here rather than in the class because deleting through unique_ptr needs the complete
// type of the interest source, which this file has.
TIplaukos::~TIplaukos() = default;

QList<PaidColumn> TIplaukos::paidColumnsOfSide() const {
    const core::CompanySettings &s = core::companySettings();
    return paidColumns(contracts::ContractSettings().pardavime, s.IslaiduStraipsniai, s.currencySign);
}

void TIplaukos::addPages() {
    // Builds one page from captions and the addresses of the member pointers, and stores each new
    // editor through its address. The members are therefore null until their page has been built.
    auto textPage = [this](const QList<std::pair<const char *, QPlainTextEdit **>> &parts) {
        auto *page = new QWidget(this);
        auto *v = new QVBoxLayout(page);
        for (const auto &[caption, edit] : parts) {
            v->addWidget(new QLabel(utf8(caption), page));
            *edit = new QPlainTextEdit(page);
            v->addWidget(*edit);
        }
        return page;
    };
    // The order of the addTab calls fixes the page indexes that refreshPages compares with
    // kDemandPage and kOrderPage, so a page inserted before these two shifts both.
    TabbedNotebook1->addTab(textPage({{"Mokėjimo paskirtis:", &Paskirtis}, {"Apmokamos faktūros:", &Fakturos}}),
                            utf8("Reikalavimas"));
    TabbedNotebook1->addTab(textPage({{"Primta iš:", &PrimtaIs}, {"Pagrindas:", &Pagrindas}, {"Priedėlis:", &Priedelis}}),
                            utf8("Orderis"));
    Paskirtis->setObjectName(QStringLiteral("Paskirtis"));
    Fakturos->setObjectName(QStringLiteral("Fakturos"));
    PrimtaIs->setObjectName(QStringLiteral("PrimtaIs"));
    Pagrindas->setObjectName(QStringLiteral("Pagrindas"));
    Priedelis->setObjectName(QStringLiteral("Priedelis"));
}

void TIplaukos::addButtons(const ButtonRow &row) {
    SpeedButton2 = row.add("SpeedButton2", "Vartotojo dokumentai", nullptr, [this] { SpeedButton2Click(); });
    DelspinigiaiButton =
        row.add("DelspinigiaiButton", "Priskaičiuoti delspinigius", nullptr, [this] { SpeedButton3Click(); });
}

// The text pages are rebuilt each time one is opened.
void TIplaukos::connectSide() {
    // Fires only when the current page changes, so choosing the page that is already open does not
    // rebuild its texts.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int page) { refreshPages(page); });
}

// ---------------------------------------------------------------- showing

void TIplaukos::showSide() {
    const ReceiptModel &m = model_;
    Edit13->setText(m.senderAccount);
    Edit14->setText(paddedAmountText(m.totalOpenDebt));
    // The limit lies just under one cent, so 0.01 shows the button while zero or a rounding
    // residue such as 0.004 hides it.
    DelspinigiaiButton->setVisible(m.lateInterest > 0.009);
    // Another receipt (or a new one) starts with empty text pages.
    if (m.number != shownNumber_ || m.isNew != shownNew_) {
        for (QPlainTextEdit *t : {Paskirtis, Fakturos, PrimtaIs, Pagrindas, Priedelis}) t->clear();
        // Remembering the receipt shown lets later repaints of the same one leave the texts on the
        // pages alone. A change of either the number or the new flag clears them.
        shownNumber_ = m.number;
        shownNew_ = m.isNew;
    }
}

// The boxes follow the window kernel's rule.
void TIplaukos::lockSide(bool locked) { Fakturos->setReadOnly(locked); }

// Opening a page overwrites what was typed into its rebuilt boxes. Priedelis is not refilled, so
// its text stays until showSide clears it for another receipt.
void TIplaukos::refreshPages(int page) {
    if (page == kDemandPage) {
        Paskirtis->setPlainText(model_.contractReference);
        Fakturos->setPlainText(model_.paidDocumentsLine());
    } else if (page == kOrderPage) {
        PrimtaIs->setPlainText(model_.orderReceivedFrom());
        Pagrindas->setPlainText(model_.orderBasis());
    }
}

ReceiptPageTexts TIplaukos::pageTexts() const {
    // The values are matched by position and all are strings, so a swapped pair would still
    // compile and print under the wrong heading. Keep the order equal to that of the
    // ReceiptPageTexts fields.
    return {Paskirtis->toPlainText(), Fakturos->toPlainText(), PrimtaIs->toPlainText(), Pagrindas->toPlainText(),
            Priedelis->toPlainText()};
}

// ---------------------------------------------------------------- edits

bool TIplaukos::sideHeaderLeft(QLineEdit *e, const QString &text, bool &ok) {
    // The Exit methods validate and report through ok. Edit15 is only trimmed and stored, so ok
    // keeps the caller's value, and edits not named here are left to the caller by returning
    // false.
    if (e == Edit6) ok = model_.Edit6Exit(text);
    else if (e == EditAsmuo) ok = model_.EditAsmuoExit(text);
    else if (e == Edit12) ok = model_.Edit12Exit(text);
    else if (e == Edit15) model_.documentNumber = text.trimmed();
    else return false;
    return true;
}

// ---------------------------------------------------------------- commands

// The receipt's texts prepared, the print dialog of kind 2 (its stored forms
// read this receipt), then the cash receipt order of a receipt into the cash
// desk, filled for the user to correct and print.
void TIplaukos::recordPrint() {
    pullHeader();
    ReceiptPageTexts texts = pageTexts();
    ReceiptPrintValues values = PrepareReceiptPrint(model_, texts);
    // The prepared texts go back to the pages, so the user sees what the printed forms will read.
    // Priedelis is not written back.
    Paskirtis->setPlainText(texts.purpose);
    Fakturos->setPlainText(texts.invoices);
    PrimtaIs->setPlainText(texts.receivedFrom);
    Pagrindas->setPlainText(texts.basis);
    const ReceiptWindowSource source(model_, texts, values);
    // Starting at -1 keeps a dialog that sets no layout from being taken for layout 0, the only
    // one that goes on to the cash receipt order.
    int layout = -1;
    if (!printforms::ShowDocumentPrintDialog(2, Edit9->value(), &source, &layout) || layout != 0) return;
    // A receipt through the bank has no cash order, so the user gets a message and the command
    // ends here. The stored forms were already available in the dialog above.
    if (ReceiptThroughBank(model_)) {
        core::ShowMessageBox(3, BankReceiptText());
        return;
    }
    CashReceiptOrderRequest payload;
    payload.order = CashReceiptOrderOf(model_, values, amountWithCurrency_);
    core::OpenRequest r(QStringLiteral("TfrmKasosOrd"));
    r.carry(payload);
    core::FormRegistry::instance().open(r, mdiArea());
}

// "Vartotojo dokumentai": the stored forms of type 78 over this receipt and
// its pages as they stand.
void TIplaukos::SpeedButton2Click() {
    pullHeader();
    // The print values are passed in their default state, since PrepareReceiptPrint is not run for
    // this command.
    const ReceiptWindowSource source(model_, pageTexts(), ReceiptPrintValues());
    printforms::ShowPrintFormList(kReceiptDocumentsDocumentType, 1, &source);
}

// "Priskaičiuoti delspinigius": the interest computed and a new sales
// invoice asked for it, whatever it is.
void TIplaukos::SpeedButton3Click() {
    // The header edits have to reach the model first, as the interest and the invoice fields below
    // are taken from it.
    pullHeader();
    model_.ComputeLateInterest();
    sales::LateInterestRequest interest;
    interest.date = model_.paymentDate;
    interest.buyer = model_.client();
    interest.buyerName = model_.clientName;
    interest.goods = model_.interestGoodsCode;
    interest.amount = model_.lateInterest;
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.NewRecordRequested = 1;
    r.ListIndexFields = QStringLiteral("FaktNr");
    r.carry(interest);
    // Set before the other window opens, so the flag is in place whenever this window is activated
    // again.
    relistOnReturn_ = true;
    core::FormRegistry::instance().open(r, mdiArea());
}

// Gives the nearest MDI area among the parents, or null when the window stands outside one, as it
// does during construction.
QMdiArea *TIplaukos::mdiArea() const {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(w)) return area;
    return nullptr;
}

void TIplaukos::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A widget is shown many times in its life, and a second connection would call activated twice
    // for each activation. If no area is found, the flag stays false and the next show tries
    // again.
    if (watchingArea_) return;
    if (QMdiArea *area = mdiArea()) {
        watchingArea_ = true;
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // The signal also comes with null, when no subwindow is active, and for the other
            // windows of the area; only this window's own activation counts.
            if (w && w->widget() == this) activated();
        });
    }
}

// Back from the interest invoice: the client's invoices listed again, the
// saved interest invoice with them.
void TIplaukos::activated() {
    if (!relistOnReturn_) return;
    // Cleared before anything else so that one request relists once, even when the conditions
    // below do not hold. Later activations then leave the list as it is.
    relistOnReturn_ = false;
    if (model_.lateInterest > 0.009 && !model_.editLocked()) {
        // The listed mark is reset ahead of the call so that the model starts the listing afresh
        // and can pick up the new invoice.
        model_.listed = false;
        model_.ListOpenInvoices();
        showModel();
    }
}

void registerReceiptWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kReceiptWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Created without a parent, so the window can find its MDI area only
                              // after showWindow has placed it; that is why showEvent makes the
                              // connection and not the constructor.
                              auto *w = new TIplaukos(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments
