/*
 * Prints an invoice's receipt on a DATECS cash register and takes its payment, through one of two
 * modal windows that share a base. Each Run creates its window and receipt on first use and keeps
 * them for later invoices until the program quits. A showing prepares the receipt, resets the
 * controls and runs the dialog; printing unlocks the payment, and a payment the receipt accepts
 * closes the window. The derived window owns the receipt in receipt_, and the base drives the same
 * object through printed_. Both windows also offer cash movements and settings, and the second one
 * register reports.
 */
#include "sales/ui/datecs_windows.h"

#include "core/program_settings.h"
#include "sales/registers/datecs_fp550_receipt.h"
#include "sales/registers/datecs_receipt.h"
#include "sales/ui/register_window_parts.h"
#include "sales/ui/register_windows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sales {

namespace {

// The one shared window of each kind, null until its Run has created it. The windows have no
// parent, so releaseShared deletes them, and their destructors set these pointers back to null.
TFDATECS *g_datecs = nullptr;
TFDATECS_FP550 *g_fp550 = nullptr;

QPushButton *dwButton(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog push buttons are auto-default, and Enter in an edit would press one of them.
    // With that off, Enter cannot start a print or a cash movement by accident.
    b->setAutoDefault(false);
    return b;
}

QSpinBox *dwSpin(const char *name, int low, int high, QWidget *parent) {
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    return s;
}

QPlainTextEdit *dwMemo(const char *name, QWidget *parent) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    // Tab leaves the memo instead of putting a tab character into the receipt text.
    m->setTabChangesFocus(true);
    m->setMaximumHeight(90);
    return m;
}

// Empty lines at the end are dropped and those in between kept: "a", "", "b", "" gives "a", "",
// "b". An empty memo gives an empty list, although split returns one empty string for it.
QStringList memoLines(const QPlainTextEdit *m) {
    QStringList l = m->toPlainText().split(u'\n');
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The amount edit of the cash page: digits, "." and backspace; "," becomes
// "." where the register reads either.
bool cashAmountKey(QLineEdit *edit, QEvent *e, bool commaAsPoint) {
    if (e->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent *>(e)->text();
    // Returning true consumes the key, so the comma does not reach the edit. With commaAsPoint set
    // it goes on to FilterTenderedKey.
    if (!commaAsPoint && t == QLatin1String(",")) return true;
    return FilterTenderedKey(edit, e);
}

// The progress group with the gauge, "Anuliuoti" and "Spausdinti".
QGroupBox *progressGroup(QWidget *page, QProgressBar *&bar, QPushButton *&cancel, QPushButton *&print) {
    // The bar and both buttons come back through the reference parameters, which the caller binds
    // to the window's own fields. They are added to the layout that registerGroup has given the
    // group.
    QGroupBox *g = registerGroup(QStringLiteral("Čekio spausdinimo progresas:"), page);
    bar = new QProgressBar(g);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    cancel = dwButton(QStringLiteral("Anuliuoti"), "BitBtnAnuliuoti", g);
    print = dwButton(QStringLiteral("Spausdinti"), "BitBtnSpausdinti", g);
    print->setToolTip(QStringLiteral("Spausdinti čekį kasos aparate"));
    g->layout()->addWidget(bar);
    g->layout()->addWidget(cancel);
    g->layout()->addWidget(print);
    return g;
}

QLabel *restartNote(QWidget *parent) {
    return new QLabel(QStringLiteral("(pakeitus - reikia uždaryti ir paleisti programą)"), parent);
}

}  // namespace

// ---------------------------------------------------------------- DatecsWindow

DatecsWindow::DatecsWindow(const char *name, const QString &title, const QString &iniPath, QWidget *parent)
    : QDialog(parent), iniPath_(iniPath) {
    // Builds just the empty tab frame. The derived constructor must set printed_ and build the
    // receipt, cash and settings pages before the first showing, because resetForShowing touches
    // controls from them.
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);
}

DatecsWindow::~DatecsWindow() = default;

// Builds the page common to both windows and returns the payment group, so that a derived window
// can add further payment buttons to it. The signals are connected by the derived constructors,
// since what a payment does differs between them.
QGroupBox *DatecsWindow::buildReceiptPage() {
    auto *printing = new QWidget(PageControl1);
    auto *root = new QVBoxLayout(printing);
    root->addWidget(progressGroup(printing, ProgressBar1, BitBtnAnuliuoti, BitBtnSpausdinti));
    const PaymentGroups p = paymentGroups(this, root);
    LabelSuma = p.sum;
    LabelGraza = p.change;
    EditMoketi = p.tendered;
    BitBtnMoketi = p.pay;
    BitBtnMoketi->setText(QStringLiteral("Mokėti grynais"));
    BitBtnKortele = dwButton(QStringLiteral("Mokėt kortele"), "BitBtnKortele", p.payGroup);
    p.payGroup->layout()->addWidget(BitBtnKortele);
    PageControl1->addTab(printing, QStringLiteral("Čekio spausdinimas"));
    return p.payGroup;
}

// Creates the page and its amount edit without a layout or a tab; the derived constructor arranges
// the edit beside its own buttons and then adds the tab.
QWidget *DatecsWindow::cashPage() {
    auto *cash = new QWidget(PageControl1);
    EditSuma = new QLineEdit(cash);
    EditSuma->setObjectName(QStringLiteral("EditSuma"));
    EditSuma->installEventFilter(this);
    return cash;
}

// Starts the settings form with the port row. The derived constructor adds its rows, then calls
// addReceiptTexts and last closeSettingsPage, which puts the save button at the bottom and makes
// the form's parent a tab.
QFormLayout *DatecsWindow::settingsPage() {
    auto *setup = new QWidget(PageControl1);
    auto *form = new QFormLayout(setup);
    // The spin box holds values to its range: a stored port of 0 would show as 1, and saving would
    // then write 1.
    SpinEditCOM = dwSpin("SpinEditCOM", 1, 99, setup);
    auto *com = new QHBoxLayout;
    com->addWidget(SpinEditCOM);
    com->addWidget(restartNote(setup));
    form->addRow(QStringLiteral("&COM porto numeris:"), com);
    return form;
}

void DatecsWindow::addReceiptTexts(QFormLayout *form) {
    MemoVirsus = dwMemo("MemoVirsus", form->parentWidget());
    MemoApacia = dwMemo("MemoApacia", form->parentWidget());
    form->addRow(QStringLiteral("Tekstas čekio &pradžioje:"), MemoVirsus);
    form->addRow(QStringLiteral("Tekstas čekio pa&baigoje:"), MemoApacia);
}

void DatecsWindow::closeSettingsPage(QFormLayout *form) {
    ButtonIssaugoti = dwButton(QStringLiteral("Išsaugoti"), "ButtonIssaugoti", form->parentWidget());
    form->addRow(ButtonIssaugoti);
    PageControl1->addTab(form->parentWidget(), QStringLiteral("Nustatymai"));
}

// Brings the reused window back to its state before printing. The receipt must be prepared first,
// since the gauge takes its length from it. The list "off" names the derived window's further
// buttons to disable.
void DatecsWindow::resetForShowing(std::initializer_list<QWidget *> off) {
    for (QWidget *w : {static_cast<QWidget *>(BitBtnAnuliuoti), static_cast<QWidget *>(BitBtnMoketi),
                       static_cast<QWidget *>(BitBtnKortele), static_cast<QWidget *>(EditMoketi)})
        w->setEnabled(false);
    for (QWidget *w : off) w->setEnabled(false);
    BitBtnSpausdinti->setEnabled(true);
    LabelSuma->setText(QStringLiteral("SUMA"));
    LabelGraza->setText(QStringLiteral("GRĄŽA"));
    EditMoketi->clear();
    EditSuma->clear();
    // Two steps are kept beyond the lines: one is added once the printing has succeeded, and
    // payment moves the gauge to its maximum. A receipt of 10 lines gives the range 0 to 12.
    ProgressBar1->setRange(0, printed_->lineCount() + 2);
    ProgressBar1->setValue(0);
    PageControl1->setCurrentIndex(0);
    // Focused once the window is up (a hidden window's focus does not hold).
    QTimer::singleShot(0, BitBtnSpausdinti, [b = BitBtnSpausdinti] { b->setFocus(); });
}

void DatecsWindow::BitBtnSpausdintiClick() {
    // Print handles events while it runs, so a second click could arrive in the middle of the
    // receipt. The button is turned off before printing starts, and this check also stops direct
    // calls.
    if (!BitBtnSpausdinti->isEnabled()) return;
    BitBtnSpausdinti->setEnabled(false);
    BitBtnAnuliuoti->setEnabled(true);
    // The callback runs during the printing, with the gauge's new position. It refreshes the
    // running total and lets the window handle events, so that it repaints and "Anuliuoti" can be
    // pressed.
    const bool sent = printed_->Print([this](int n) {
        ProgressBar1->setValue(n);
        LabelSuma->setText(printed_->totalText());
        QCoreApplication::processEvents();
    });
    // The window may have been closed from inside Print, through the events handled there; the
    // payment controls must then stay off. After a failed print they stay off too, and "Anuliuoti"
    // remains available.
    if (!sent || !isVisible()) return;
    LabelSuma->setText(printed_->totalText());
    // Card payment opens at once. The cash button waits for an amount, which EditMoketiChange
    // judges as it is typed.
    EditMoketi->setEnabled(true);
    BitBtnKortele->setEnabled(true);
    EditMoketi->setFocus();
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

// accept, reject and closing the window all end here, so the receipt is closed whichever way the
// dialog finishes. The shared window itself lives on, hidden, for the next invoice.
void DatecsWindow::done(int r) {
    printed_->Close();
    BitBtnAnuliuoti->setEnabled(false);
    QDialog::done(r);
}

// ---------------------------------------------------------------- TFDATECS

TFDATECS::TFDATECS(std::unique_ptr<registers::DatecsReceipt> receipt, const QString &iniPath, QWidget *parent)
    : DatecsWindow("FDATECS", QStringLiteral("Spausdinti čekį per DATECS kasos aparatą"), iniPath, parent),
      receipt_(std::move(receipt)) {
    // The base works through this plain pointer while receipt_ keeps the ownership. It is set
    // before any page is built and stays valid as long as the window.
    printed_ = receipt_.get();
    buildReceiptPage();

    QWidget *cash = cashPage();
    auto *cashForm = new QFormLayout(cash);
    cashForm->addRow(QStringLiteral("Suma:"), EditSuma);
    BitBtnIdejimas = dwButton(QStringLiteral("Pinigų įdėjimas į kasą"), "BitBtnIdejimas", cash);
    BitBtnIsemimas = dwButton(QStringLiteral("Pinigų išėmimas iš kasos"), "BitBtnIsemimas", cash);
    cashForm->addRow(BitBtnIdejimas);
    cashForm->addRow(BitBtnIsemimas);
    PageControl1->addTab(cash, QStringLiteral("Pinigų įdėjimas/išėmimas"));

    QFormLayout *form = settingsPage();
    SpinEditAparatas = dwSpin("SpinEditAparatas", 1, 99, form->parentWidget());
    form->addRow(QStringLiteral("&Aparato numeris:"), SpinEditAparatas);
    addReceiptTexts(form);
    CheckSpecializuotas = new QCheckBox(form->parentWidget());
    CheckSpecializuotas->setObjectName(QStringLiteral("CheckSpecializuotas"));
    form->addRow(QStringLiteral("Specializuotas:"), CheckSpecializuotas);
    closeSettingsPage(form);
    // The values are filled in after every settings control exists and before the save button is
    // connected.
    showSettings();

    connect(BitBtnSpausdinti, &QPushButton::clicked, this, &DatecsWindow::BitBtnSpausdintiClick);
    // Cancelling needs no call on the receipt here: reject leads to done, which closes it.
    connect(BitBtnAnuliuoti, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnMoketi, &QPushButton::clicked, this, [this] { pay(false); });
    connect(BitBtnKortele, &QPushButton::clicked, this, [this] { pay(true); });
    connect(EditMoketi, &QLineEdit::textChanged, this, &TFDATECS::EditMoketiChange);
    // Both cash buttons follow the amount: they are enabled while the receipt code can read the
    // text as a sum.
    connect(EditSuma, &QLineEdit::textChanged, this, [this](const QString &t) {
        const bool ok = registers::CashAmountReadable(t);
        BitBtnIdejimas->setEnabled(ok);
        BitBtnIsemimas->setEnabled(ok);
    });
    // A cash movement that succeeds closes the window with accept; one that fails leaves it open
    // with the amount still in the edit. The button below does the same for taking cash out.
    connect(BitBtnIdejimas, &QPushButton::clicked, this, [this] {
        if (receipt_->CashIn(EditSuma->text())) accept();
    });
    connect(BitBtnIsemimas, &QPushButton::clicked, this, [this] {
        if (receipt_->CashOut(EditSuma->text())) accept();
    });
    connect(ButtonIssaugoti, &QPushButton::clicked, this, [this] {
        // Starting from a copy of the current settings keeps any value that has no control on this
        // page.
        registers::DatecsSettings s = receipt_->settings();
        s.COMPort = SpinEditCOM->value();
        s.AparatoNr = SpinEditAparatas->value();
        s.CekioVirsus = memoLines(MemoVirsus);
        s.CekioApacia = memoLines(MemoApacia);
        s.Specializuotas = CheckSpecializuotas->isChecked();
        // The port stays the one opened until the program starts again.
        if (registers::WriteDatecsSettings(iniPath_, s)) receipt_->setSettings(s);
    });
    resize(560, 320);
}

TFDATECS::~TFDATECS() {
    // Clearing the shared pointer lets shared() report null and a later Run build a new window.
    if (g_datecs == this) g_datecs = nullptr;
}

void TFDATECS::showSettings() {
    const registers::DatecsSettings &s = receipt_->settings();
    SpinEditCOM->setValue(s.COMPort);
    SpinEditAparatas->setValue(s.AparatoNr);
    MemoVirsus->setPlainText(s.CekioVirsus.join(u'\n'));
    MemoApacia->setPlainText(s.CekioApacia.join(u'\n'));
    CheckSpecializuotas->setChecked(s.Specializuotas);
}

TFDATECS *TFDATECS::shared() { return g_datecs; }

// Deleting null does nothing, and the destructor clears the pointer, so a repeated call is
// harmless.
void TFDATECS::releaseShared() { delete g_datecs; }

// The result says whether the window could be shown, not whether the receipt was paid: what
// showFor returns is dropped. When Create fails nothing is kept, so the next call starts afresh.
bool TFDATECS::Run(const registers::DatecsInvoice &invoice, const registers::InvoiceSide &side) {
    if (!g_datecs) {
        const QString ini = core::programIniPath();
        auto receipt = std::make_unique<registers::DatecsReceipt>(registers::ReadDatecsSettings(ini));
        if (!receipt->Create()) return false;
        g_datecs = new TFDATECS(std::move(receipt), ini);
        // The window has no parent to delete it, and widgets must be gone before the application
        // object is, hence the release on quitting.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { releaseShared(); });
    }
    g_datecs->showFor(invoice, side);
    return true;
}

// Prepare comes first because resetForShowing reads the line count of the new receipt; the other
// way round the gauge would be sized for the previous invoice.
int TFDATECS::showFor(const registers::DatecsInvoice &invoice, const registers::InvoiceSide &side) {
    receipt_->Prepare(invoice, side);
    resetForShowing({BitBtnIdejimas, BitBtnIsemimas});
    return exec();
}

// Shows the change for the amount typed so far and enables cash payment when the receipt accepts
// that amount. The card button is left alone, as it does not depend on the amount.
void TFDATECS::EditMoketiChange() {
    const QString t = EditMoketi->text();
    LabelGraza->setText(receipt_->changeText(t));
    BitBtnMoketi->setEnabled(receipt_->paymentAllowed(t));
}

void TFDATECS::pay(bool card) {
    // The keyboard reaches this method through the event filter without pressing the button, so
    // the button's state is checked here as well. Nothing can be paid before the receipt has been
    // printed.
    if (!(card ? BitBtnKortele : BitBtnMoketi)->isEnabled()) return;
    // A refused payment leaves the window open, so that it can be tried again or cancelled.
    if (!receipt_->Pay(card, EditMoketi->text())) return;
    ProgressBar1->setValue(ProgressBar1->maximum());
    accept();
}

bool TFDATECS::eventFilter(QObject *o, QEvent *e) {
    // The tendered edit can start a cash payment from the keyboard. Keys not handled here go on to
    // the dialog.
    if (o == EditMoketi && tenderedEditKey(EditMoketi, e, [this] { pay(false); })) return true;
    // The comma is refused in this window's cash amount; the FP550 window passes true instead.
    if (o == EditSuma && cashAmountKey(EditSuma, e, false)) return true;
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- TFDATECS_FP550

TFDATECS_FP550::TFDATECS_FP550(std::unique_ptr<registers::DatecsFp550Receipt> receipt, const QString &iniPath,
                               QWidget *parent)
    : DatecsWindow("FDATECS_FP550", QStringLiteral("DATECS FP-550/1000"), iniPath, parent),
      receipt_(std::move(receipt)) {
    printed_ = receipt_.get();
    // The returned group takes two more ways to pay, gift voucher and bank transfer, beside cash
    // and card.
    QGroupBox *payGroup = buildReceiptPage();
    BitBtnDovanu = dwButton(QStringLiteral("Dovanų čekis"), "BitBtnDovanu", payGroup);
    BitBtnPavedimu = dwButton(QStringLiteral("Mok.pavedimu"), "BitBtnPavedimu", payGroup);
    for (QPushButton *b : {BitBtnDovanu, BitBtnPavedimu}) payGroup->layout()->addWidget(b);

    QWidget *cash = cashPage();
    auto *cashGrid = new QGridLayout(cash);
    cashGrid->addWidget(new QLabel(QStringLiteral("Suma:"), cash), 0, 0);
    cashGrid->addWidget(EditSuma, 0, 1);
    // One button is made for each movement in the list, so a new movement there appears here
    // without further code.
    const QList<registers::Fp550CashMovement> &movements = registers::Fp550CashMovements();
    for (int i = 0; i < movements.size(); ++i) {
        auto *b = dwButton(movements[i].caption, "BitBtnKasa", cash);
        // Replaces the common name given by dwButton with a numbered one, counted from 1: the
        // first movement gets BitBtnKasa1.
        b->setObjectName(QStringLiteral("BitBtnKasa%1").arg(i + 1));
        // Two buttons to a row, below the amount in row 0: the movement with i = 0 goes to row 1,
        // column 0, and i = 3 to row 2, column 1.
        cashGrid->addWidget(b, 1 + i / 2, i % 2);
        cashButtons << b;
        // The prefix is captured by value, so each button keeps the one of its own movement after
        // the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, prefix = movements[i].prefix] {
            if (EditSuma->text().isEmpty()) return;
            receipt_->CashMovement(prefix, EditSuma->text());
            // The window closes with reject, because no invoice was paid: in this class accept is
            // reserved for payWith, and the caller of Run sees the difference.
            reject();
        });
    }
    PageControl1->addTab(cash, QStringLiteral("Pinigų įdėjimas/išėmimas"));

    auto *reports = new QWidget(PageControl1);
    auto *rl = new QVBoxLayout(reports);
    ButtonZ = dwButton(QStringLiteral("Z ataskaita"), "ButtonZ", reports);
    ButtonX = dwButton(QStringLiteral("X ataskaita"), "ButtonX", reports);
    rl->addWidget(ButtonZ);
    rl->addWidget(ButtonX);
    auto *period = new QGroupBox(QStringLiteral("Laikotarpio ataskaita"), reports);
    auto *pg = new QGridLayout(period);
    EditNuo = new QLineEdit(period);
    EditNuo->setObjectName(QStringLiteral("EditNuo"));
    EditIki = new QLineEdit(period);
    EditIki->setObjectName(QStringLiteral("EditIki"));
    pg->addWidget(new QLabel(QStringLiteral("Nuo"), period), 0, 0);
    pg->addWidget(EditNuo, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("(Datos formatas: ddmmyy)"), period), 0, 2);
    pg->addWidget(new QLabel(QStringLiteral("iki"), period), 1, 0);
    pg->addWidget(EditIki, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("(Datos formatas: ddmmyy)"), period), 1, 2);
    ButtonIssami = dwButton(QStringLiteral("Išsami ataskaita"), "ButtonIssami", period);
    ButtonSumine = dwButton(QStringLiteral("Suminė ataskaita"), "ButtonSumine", period);
    pg->addWidget(ButtonIssami, 2, 1);
    pg->addWidget(ButtonSumine, 2, 2);
    rl->addWidget(period);
    rl->addStretch();
    PageControl1->addTab(reports, QStringLiteral("Ataskaitos"));

    QFormLayout *form = settingsPage();
    QWidget *setup = form->parentWidget();
    // Values outside these ranges are pulled in when shown: a stored cashier number 9 would appear
    // as 8, and saving would write 8.
    SpinEditKasininkas = dwSpin("SpinEditKasininkas", 1, 8, setup);
    SpinEditKodas = dwSpin("SpinEditKodas", 0, 999999, setup);
    SpinEditKasosKodas = dwSpin("SpinEditKasosKodas", 0, 999999, setup);
    SpinEditPlotis = dwSpin("SpinEditPlotis", 1, 1000, setup);
    CheckLogotipas = new QCheckBox(QStringLiteral("Spausdinti logotipą"), setup);
    CheckLogotipas->setObjectName(QStringLiteral("CheckLogotipas"));
    CheckKompaktiskas = new QCheckBox(QStringLiteral("Kompaktiškas čekis"), setup);
    CheckKompaktiskas->setObjectName(QStringLiteral("CheckKompaktiskas"));
    form->addRow(QStringLiteral("&Kasininko numeris:"), SpinEditKasininkas);
    form->addRow(QStringLiteral("&Kasininko kodas:"), SpinEditKodas);
    form->addRow(QStringLiteral("&Kasos kodas:"), SpinEditKasosKodas);
    form->addRow(QStringLiteral("Čekio plotis:"), SpinEditPlotis);
    form->addRow(CheckLogotipas);
    form->addRow(CheckKompaktiskas);
    addReceiptTexts(form);
    closeSettingsPage(form);
    showSettings();

    connect(BitBtnSpausdinti, &QPushButton::clicked, this, &DatecsWindow::BitBtnSpausdintiClick);
    // Unlike in the other window the receipt is told to cancel first, and just then does reject
    // lead to done, which closes it. The button is turned off so that the cancel is not sent
    // twice.
    connect(BitBtnAnuliuoti, &QPushButton::clicked, this, [this] {
        receipt_->Cancel();
        BitBtnAnuliuoti->setEnabled(false);
        reject();
    });
    // The numbers are positions in payWith's two tables: 0 cash, 1 card, 2 gift voucher, 3
    // transfer.
    connect(BitBtnMoketi, &QPushButton::clicked, this, [this] { payWith(0); });
    connect(BitBtnKortele, &QPushButton::clicked, this, [this] { payWith(1); });
    connect(BitBtnDovanu, &QPushButton::clicked, this, [this] { payWith(2); });
    connect(BitBtnPavedimu, &QPushButton::clicked, this, [this] { payWith(3); });
    connect(EditMoketi, &QLineEdit::textChanged, this, &TFDATECS_FP550::EditMoketiChange);
    // Here a non-empty text is enough to enable the movements; it is passed to the receipt as
    // typed.
    connect(EditSuma, &QLineEdit::textChanged, this, [this](const QString &t) {
        for (QPushButton *b : cashButtons) b->setEnabled(!t.isEmpty());
    });
    // The Z and X reports share the number 69 and differ in the parameter alone: empty for Z, "2"
    // for X.
    connect(ButtonZ, &QPushButton::clicked, this, [this] { receipt_->Report(69, QString()); });
    connect(ButtonX, &QPushButton::clicked, this, [this] { receipt_->Report(69, QStringLiteral("2")); });
    // The two dates are joined by a comma in the ddmmyy form the labels ask for: 010124 and 310124
    // give "010124,310124". The summary report below takes the same text under another number.
    connect(ButtonIssami, &QPushButton::clicked, this,
            [this] { receipt_->Report(94, EditNuo->text() + u',' + EditIki->text()); });
    connect(ButtonSumine, &QPushButton::clicked, this,
            [this] { receipt_->Report(79, EditNuo->text() + u',' + EditIki->text()); });
    connect(ButtonIssaugoti, &QPushButton::clicked, this, [this] {
        registers::Fp550Settings s = receipt_->settings();
        s.COMPort = SpinEditCOM->value();
        s.KasininkoNumeris = SpinEditKasininkas->value();
        s.KasininkoKodas = SpinEditKodas->value();
        s.KasosKodas = SpinEditKasosKodas->value();
        // The width shown as "Čekio plotis" is stored as the setting MaxPrekesPvadinimoIlgis.
        s.MaxPrekesPvadinimoIlgis = SpinEditPlotis->value();
        s.SpausdintiLogotipa = CheckLogotipas->isChecked();
        s.KompaktiskasCekis = CheckKompaktiskas->isChecked();
        s.CekioVirsus = memoLines(MemoVirsus);
        s.CekioApacia = memoLines(MemoApacia);
        // The receipt takes the new settings once they have been written, so a failed write leaves
        // both the file's reader and the running receipt on the old ones.
        if (registers::WriteFp550Settings(iniPath_, s)) receipt_->setSettings(s);
    });
    resize(620, 360);
}

TFDATECS_FP550::~TFDATECS_FP550() {
    if (g_fp550 == this) g_fp550 = nullptr;
}

// Mirrors the save handler field by field; a new setting has to be added in both places, or saving
// would overwrite it with the control's initial value.
void TFDATECS_FP550::showSettings() {
    const registers::Fp550Settings &s = receipt_->settings();
    SpinEditCOM->setValue(s.COMPort);
    SpinEditKasininkas->setValue(s.KasininkoNumeris);
    SpinEditKodas->setValue(s.KasininkoKodas);
    SpinEditKasosKodas->setValue(s.KasosKodas);
    SpinEditPlotis->setValue(s.MaxPrekesPvadinimoIlgis);
    CheckLogotipas->setChecked(s.SpausdintiLogotipa);
    CheckKompaktiskas->setChecked(s.KompaktiskasCekis);
    MemoVirsus->setPlainText(s.CekioVirsus.join(u'\n'));
    MemoApacia->setPlainText(s.CekioApacia.join(u'\n'));
}

TFDATECS_FP550 *TFDATECS_FP550::shared() { return g_fp550; }

void TFDATECS_FP550::releaseShared() { delete g_fp550; }

// Returns the dialog's result, unlike TFDATECS::Run: Accepted means the payment went through.
// Rejected covers a cancelled receipt, a cash movement and a register that could not be set up.
int TFDATECS_FP550::Run(const QList<LineRow> &lines, const QString &dataFolder, const registers::InvoiceSide &side) {
    if (!g_fp550) {
        const QString ini = core::programIniPath();
        auto receipt = std::make_unique<registers::DatecsFp550Receipt>(registers::ReadFp550Settings(ini));
        if (!receipt->Create()) return QDialog::Rejected;
        g_fp550 = new TFDATECS_FP550(std::move(receipt), ini);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { releaseShared(); });
    }
    return g_fp550->showFor(lines, dataFolder, side);
}

int TFDATECS_FP550::showFor(const QList<LineRow> &lines, const QString &dataFolder,
                            const registers::InvoiceSide &side) {
    PageControl1->setCurrentIndex(0);
    receipt_->Prepare(registers::Fp550InvoiceFor(lines, dataFolder), side);
    resetForShowing({BitBtnDovanu, BitBtnPavedimu});
    // The clearing of EditSuma disables these through textChanged just when it held some text. On
    // the first showing it is already empty and no signal comes, so they are turned off here.
    for (QPushButton *b : cashButtons) b->setEnabled(false);
    return exec();
}

void TFDATECS_FP550::EditMoketiChange() {
    const QString t = EditMoketi->text();
    LabelGraza->setText(receipt_->changeText(t));
    const bool ok = receipt_->paymentAllowed(t);
    // The three ways that depend on the typed amount are switched together; the card button is
    // missing because printing alone enables it.
    for (QPushButton *b : {BitBtnMoketi, BitBtnDovanu, BitBtnPavedimu}) b->setEnabled(ok);
}

// The argument indexes both tables below, so they must keep the same order and it must lie between
// 0 and 3. For 2 the button checked is BitBtnDovanu and the payment made GiftVoucher.
void TFDATECS_FP550::payWith(int kind) {
    static const registers::Fp550Payment kinds[] = {registers::Fp550Payment::Cash, registers::Fp550Payment::Card,
                                                    registers::Fp550Payment::GiftVoucher,
                                                    registers::Fp550Payment::Transfer};
    QPushButton *buttons[] = {BitBtnMoketi, BitBtnKortele, BitBtnDovanu, BitBtnPavedimu};
    // Needed for the call from the event filter, which comes without a button press.
    if (!buttons[kind]->isEnabled()) return;
    if (!receipt_->Pay(kinds[kind], EditMoketi->text())) return;
    ProgressBar1->setValue(ProgressBar1->maximum());
    accept();
}

bool TFDATECS_FP550::eventFilter(QObject *o, QEvent *e) {
    // From the keyboard the payment is always cash; the other three ways need their buttons.
    if (o == EditMoketi && tenderedEditKey(EditMoketi, e, [this] { payWith(0); })) return true;
    if (o == EditSuma && cashAmountKey(EditSuma, e, true)) return true;
    return QDialog::eventFilter(o, e);
}

}  // namespace sales
