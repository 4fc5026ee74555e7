/*
 * Builds and runs two modal receipt windows on one shared base. A static Run prepares the receipt
 * and opens the window; the base's first show queues FormActivate, which readies the tendered
 * edit. From then on typing drives the work: a text change asks the receipt for the change due and
 * whether payment is allowed, and the pay button or Enter leads to Pay, which closes the window
 * when it succeeds. TFPOSSA sends its lines on activation, TFPOSSAX leaves the receipt to Pay.
 * Both windows own their receipt and do their closing work in done().
 */
#include "sales/ui/register_windows.h"
#include "sales/ui/register_window_parts.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "sales/registers/euro2000t_receipt.h"
#include "sales/registers/sa97_receipt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sales {

// True means the key is eaten, false lets the edit handle it, as Qt expects of an event filter.
// Only single printable characters without Ctrl or Alt are judged, so backspace, arrows and Ctrl+C
// pass. Typing 12,5 gives 12.5: the comma is swallowed and a dot put in at the cursor.
bool FilterTenderedKey(QLineEdit *edit, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const QString t = k->text();
    if (t.size() != 1 || !t.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = t.at(0);
    if (c == u',') {
        edit->insert(QStringLiteral("."));
        return true;
    }
    return !(c.isDigit() || c == u'.');
}


QGroupBox *registerGroup(const QString &caption, QWidget *parent) {
    auto *g = new QGroupBox(caption, parent);
    new QHBoxLayout(g);
    return g;
}

// A key in a tendered-amount edit: Enter pays, other keys filtered.
bool tenderedEditKey(QLineEdit *edit, QEvent *e, const std::function<void()> &pay) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pay();
        // Eaten even when pay() declined, so Enter does not travel on to QDialog, which would
        // press a default button.
        return true;
    }
    return FilterTenderedKey(edit, e);
}

// The widgets have Qt parents, so the returned pointers are borrowed and live no longer than w.
PaymentGroups paymentGroups(QDialog *w, QVBoxLayout *root) {
    PaymentGroups p{};
    QGroupBox *price = registerGroup(QStringLiteral("Prekių kaina:"), w);
    p.sum = new QLabel(QStringLiteral("SUMA"), price);
    p.sum->setObjectName(QStringLiteral("LabelSuma"));
    price->layout()->addWidget(p.sum);
    QGroupBox *change = registerGroup(QStringLiteral("Grąža:"), w);
    p.change = new QLabel(QStringLiteral("GRĄŽA"), change);
    p.change->setObjectName(QStringLiteral("LabelGraza"));
    change->layout()->addWidget(p.change);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(price);
    amounts->addWidget(change);
    root->addLayout(amounts);

    p.payGroup = registerGroup(QStringLiteral("Mokėjimas už prekes:"), w);
    p.tendered = new QLineEdit(p.payGroup);
    p.tendered->setObjectName(QStringLiteral("EditMoketi"));
    p.tendered->setEnabled(false);
    p.tendered->installEventFilter(w);
    p.pay = new QPushButton(QStringLiteral("MOKĖTI"), p.payGroup);
    p.pay->setObjectName(QStringLiteral("BitBtnMoketi"));
    p.pay->setEnabled(false);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in
    // another field could press pay.
    p.pay->setAutoDefault(false);
    p.payGroup->layout()->addWidget(p.tendered);
    p.payGroup->layout()->addWidget(p.pay);
    root->addWidget(p.payGroup);
    return p;
}

void CashReceiptWindow::addPaymentGroups(QVBoxLayout *root) {
    const PaymentGroups p = paymentGroups(this, root);
    LabelSuma = p.sum;
    LabelGraza = p.change;
    EditMoketi = p.tendered;
    BitBtnMoketi = p.pay;
    connect(BitBtnMoketi, &QPushButton::clicked, this, [this] { BitBtnMoketiClick(); });
    connect(EditMoketi, &QLineEdit::textChanged, this, &CashReceiptWindow::EditMoketiChange);
}

// Here the pay button is turned on; FormActivate unlocks the edit alone, so a payment needs at
// least one change of the text first.
void CashReceiptWindow::EditMoketiChange() {
    const QString t = EditMoketi->text();
    LabelGraza->setText(changeText(t));
    BitBtnMoketi->setEnabled(paymentAllowed(t));
}

void CashReceiptWindow::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Qt sends show events again after a hide or a minimise. The flag goes up before the timer is
    // queued, so a later show cannot queue FormActivate twice; in TFPOSSA a second run would send
    // the lines again.
    if (activated_) return;
    activated_ = true;
    // The receipt's work starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool CashReceiptWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == EditMoketi && tenderedEditKey(EditMoketi, e, [this] { BitBtnMoketiClick(); })) return true;
    return QDialog::eventFilter(o, e);
}

TFPOSSA::TFPOSSA(std::unique_ptr<registers::Sa97Receipt> receipt, QWidget *parent)
    : CashReceiptWindow(parent), receipt_(std::move(receipt)) {
    setObjectName(QStringLiteral("FPOSSA"));
    setWindowTitle(QStringLiteral("Stausdinti čekį per POS SA-97 kasos aparatą"));
    auto *root = new QVBoxLayout(this);

    QGroupBox *progress = registerGroup(QStringLiteral("Čekio spausdinimo progresas:"), this);
    ProgressBar1 = new QProgressBar(progress);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 would turn QProgressBar into a busy indicator, so a receipt without lines
    // gets 0 to 1; with 12 lines the bar runs from 0 to 12.
    ProgressBar1->setRange(0, std::max(1, receipt_->lineCount()));
    ProgressBar1->setValue(0);
    BitBtnAnuliuoti = new QPushButton(QStringLiteral("Anuliuoti"), progress);
    BitBtnAnuliuoti->setObjectName(QStringLiteral("BitBtnAnuliuoti"));
    BitBtnAnuliuoti->setEnabled(false);
    BitBtnAnuliuoti->setAutoDefault(false);
    progress->layout()->addWidget(ProgressBar1);
    progress->layout()->addWidget(BitBtnAnuliuoti);
    root->addWidget(progress);

    addPaymentGroups(root);
    connect(BitBtnAnuliuoti, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete receipt type to delete it, and the header
// only forward-declares it.
TFPOSSA::~TFPOSSA() = default;

// The register is readied before a window exists. True says that the window was shown, not that
// the receipt was paid: the result of exec() is dropped.
bool TFPOSSA::Run(const QList<LineRow> &lines, const QString &dataFolder, QWidget *parent) {
    auto receipt = std::make_unique<registers::Sa97Receipt>(registers::Sa97SetupFor(lines, dataFolder));
    if (!receipt->Start()) return false;
    TFPOSSA w(std::move(receipt), parent);
    w.exec();
    return true;
}

void TFPOSSA::FormActivate() {
    const bool sent = receipt_->SendLines([this](int n) {
        ProgressBar1->setValue(n);
        // SendLines calls back on the GUI thread, so this keeps the window alive while lines go
        // out. Clicks are delivered here too; the cancel button, the edit and the pay button are
        // still off at this point.
        QCoreApplication::processEvents();
    });
    LabelSuma->setText(receipt_->totalText());
    BitBtnAnuliuoti->setEnabled(true);
    // If the lines did not go through, the edit stays off, so the user cannot type an amount that
    // would enable pay; cancelling is what remains.
    EditMoketi->setEnabled(sent);
    if (sent)
        EditMoketi->setFocus();
    else
        BitBtnAnuliuoti->setFocus();
}

QString TFPOSSA::changeText(const QString &tendered) const { return receipt_->changeText(tendered); }

bool TFPOSSA::paymentAllowed(const QString &tendered) const { return receipt_->paymentAllowed(tendered); }

void TFPOSSA::BitBtnMoketiClick() {
    // Enter reaches this method through eventFilter without touching the button, so the button's
    // state, the last verdict of paymentAllowed, is tested here. When Pay fails the window stays
    // open for another try.
    if (!BitBtnMoketi->isEnabled()) return;
    if (receipt_->Pay(EditMoketi->text())) accept();
}

// accept(), reject() and the title bar's close all end in done(), so Finish runs on each of these
// ways out, also after a successful Pay.
void TFPOSSA::done(int r) {
    receipt_->Finish();
    QDialog::done(r);
}

TFPOSSAX::TFPOSSAX(std::unique_ptr<registers::Euro2000tReceipt> receipt, const registers::InvoiceSide &side,
                   QWidget *parent)
    : CashReceiptWindow(parent), receipt_(std::move(receipt)),
      side_(std::make_unique<registers::InvoiceSide>(side)) {
    // side_ is the window's own copy of the caller's side, held by pointer since the header only
    // declares the type; Pay later receives this copy.
    setObjectName(QStringLiteral("FPOSSAX"));
    setWindowTitle(QStringLiteral("Spausdinti čekį per \"Euro-2000T ALPHA\" kasos aparatą"));
    auto *root = new QVBoxLayout(this);

    SpeedButtonParametrai = new QToolButton(this);
    SpeedButtonParametrai->setObjectName(QStringLiteral("SpeedButtonParametrai"));
    SpeedButtonParametrai->setText(QStringLiteral("Parametrai"));
    root->addWidget(SpeedButtonParametrai, 0, Qt::AlignLeft);
    GroupBoxParametrai = new QGroupBox(QStringLiteral("Parametrai"), this);
    GroupBoxParametrai->setObjectName(QStringLiteral("GroupBoxParametrai"));
    auto *form = new QFormLayout(GroupBoxParametrai);
    ComboBoxKasa = new QComboBox(GroupBoxParametrai);
    ComboBoxKasa->setObjectName(QStringLiteral("ComboBoxKasa"));
    ComboBoxKasa->addItems(receipt_->registers());
    ComboBoxKasa->setCurrentIndex(receipt_->registerIndex());
    form->addRow(QStringLiteral("Kasos aparatas"), ComboBoxKasa);
    form->addRow(QString(), new QLabel(QStringLiteral("Kasos Nr (Kasos Id)"), GroupBoxParametrai));
    EditPrograma = new QLineEdit(GroupBoxParametrai);
    EditPrograma->setObjectName(QStringLiteral("EditPrograma"));
    EditPrograma->setMaxLength(255);
    EditPrograma->setMinimumWidth(280);
    ButtonPrograma = new QPushButton(QStringLiteral("..."), GroupBoxParametrai);
    ButtonPrograma->setObjectName(QStringLiteral("ButtonPrograma"));
    ButtonPrograma->setAutoDefault(false);
    ButtonPrograma->setFixedWidth(32);
    auto *programRow = new QHBoxLayout;
    programRow->addWidget(EditPrograma);
    programRow->addWidget(ButtonPrograma);
    form->addRow(QStringLiteral("Kasos aparato programa"), programRow);
    root->addWidget(GroupBoxParametrai);
    const QString program = receipt_->programPath();
    EditPrograma->setText(program);
    // With a known program path the settings start folded away; a path that is empty or only
    // blanks opens them.
    GroupBoxParametrai->setVisible(program.trimmed().isEmpty());

    addPaymentGroups(root);

    QGroupBox *kind = registerGroup(QStringLiteral("Mokėjimas"), this);
    RadioGrynais = new QRadioButton(QStringLiteral("Grynais"), kind);
    RadioGrynais->setObjectName(QStringLiteral("RadioGrynais"));
    RadioGrynais->setChecked(true);
    RadioKortele = new QRadioButton(QStringLiteral("Kortele"), kind);
    RadioKortele->setObjectName(QStringLiteral("RadioKortele"));
    RadioKreditas = new QRadioButton(QStringLiteral("Kreditas"), kind);
    RadioKreditas->setObjectName(QStringLiteral("RadioKreditas"));
    RadioKreditas->setVisible(false);
    for (QRadioButton *r : {RadioGrynais, RadioKortele, RadioKreditas}) kind->layout()->addWidget(r);
    root->addWidget(kind);

    BitBtnBaigti = new QPushButton(QStringLiteral("Baigti"), this);
    BitBtnBaigti->setObjectName(QStringLiteral("BitBtnBaigti"));
    BitBtnBaigti->setEnabled(false);
    BitBtnBaigti->setAutoDefault(false);
    root->addWidget(BitBtnBaigti, 0, Qt::AlignRight);

    connect(SpeedButtonParametrai, &QToolButton::clicked, this,
            [this] { GroupBoxParametrai->setVisible(!GroupBoxParametrai->isVisible()); });
    connect(ComboBoxKasa, &QComboBox::activated, this, [this](int i) { receipt_->chooseRegister(i); });
    // editingFinished comes on Enter or when focus leaves, not after setText, so the browse
    // handler below has to store its path itself.
    connect(EditPrograma, &QLineEdit::editingFinished, this,
            [this] { receipt_->storeProgramPath(EditPrograma->text()); });
    connect(ButtonPrograma, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkite duomenų bazę"),
                                                       EditPrograma->text(),
                                                       QStringLiteral("Kasos programa (*.exe)"));
        if (f.isEmpty()) return;
        EditPrograma->setText(QDir::toNativeSeparators(f));
        receipt_->storeProgramPath(EditPrograma->text());
    });
    connect(BitBtnBaigti, &QPushButton::clicked, this, &QDialog::reject);
}

TFPOSSAX::~TFPOSSAX() = default;

bool TFPOSSAX::Run(const QList<LineRow> &lines, const QString &dataFolder, const QString &pdbPath,
                   const registers::InvoiceSide &side, QWidget *parent) {
    registers::Euro2000tReceipt::Setup setup = registers::Euro2000tSetupFor(lines, dataFolder, pdbPath);
    // Tested while setup is still whole; below it is moved into the receipt.
    if (setup.registers.isEmpty()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nėra kasos aparato identifikacijos numerio."));
        return false;
    }
    TFPOSSAX w(std::make_unique<registers::Euro2000tReceipt>(std::move(setup)), side, parent);
    w.exec();
    return true;
}

// Nothing is sent at this point, so the edit is unlocked without a condition, unlike in TFPOSSA.
void TFPOSSAX::FormActivate() {
    LabelSuma->setText(receipt_->totalText());
    EditMoketi->setEnabled(true);
    BitBtnBaigti->setEnabled(true);
    EditMoketi->setFocus();
}

QString TFPOSSAX::changeText(const QString &tendered) const { return receipt_->changeText(tendered); }

bool TFPOSSAX::paymentAllowed(const QString &tendered) const { return receipt_->paymentAllowed(tendered); }

void TFPOSSAX::BitBtnMoketiClick() {
    if (!BitBtnMoketi->isEnabled()) return;
    // The constructor hides the credit button, so the user chooses between card and cash; cash is
    // what remains when neither of the other two is checked.
    const registers::Euro2000tPayment kind = RadioKortele->isChecked()    ? registers::Euro2000tPayment::Card
                                             : RadioKreditas->isChecked() ? registers::Euro2000tPayment::Credit
                                                                          : registers::Euro2000tPayment::Cash;
    if (receipt_->Pay(EditPrograma->text(), EditMoketi->text(), kind, *side_)) accept();
}

// Stores the path on accept and reject alike, even when the edit has not reported editingFinished
// yet.
void TFPOSSAX::done(int r) {
    receipt_->storeProgramPath(EditPrograma->text());
    QDialog::done(r);
}

}  // namespace sales
