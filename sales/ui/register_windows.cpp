#include "sales/ui/register_windows.h"

#include "sales/registers/sa97_receipt.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sales {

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

namespace {
QGroupBox *group(const QString &caption, QWidget *parent) {
    auto *g = new QGroupBox(caption, parent);
    new QHBoxLayout(g);
    return g;
}
}  // namespace

TFPOSSA::TFPOSSA(std::unique_ptr<registers::Sa97Receipt> receipt, QWidget *parent)
    : QDialog(parent), receipt_(std::move(receipt)) {
    setObjectName(QStringLiteral("FPOSSA"));
    setWindowTitle(QStringLiteral("Stausdinti čekį per POS SA-97 kasos aparatą"));
    auto *root = new QVBoxLayout(this);

    QGroupBox *progress = group(QStringLiteral("Čekio spausdinimo progresas:"), this);
    ProgressBar1 = new QProgressBar(progress);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, std::max(1, receipt_->lineCount()));
    ProgressBar1->setValue(0);
    BitBtnAnuliuoti = new QPushButton(QStringLiteral("Anuliuoti"), progress);
    BitBtnAnuliuoti->setObjectName(QStringLiteral("BitBtnAnuliuoti"));
    BitBtnAnuliuoti->setEnabled(false);
    BitBtnAnuliuoti->setAutoDefault(false);
    progress->layout()->addWidget(ProgressBar1);
    progress->layout()->addWidget(BitBtnAnuliuoti);
    root->addWidget(progress);

    QGroupBox *price = group(QStringLiteral("Prekių kaina:"), this);
    LabelSuma = new QLabel(QStringLiteral("SUMA"), price);
    LabelSuma->setObjectName(QStringLiteral("LabelSuma"));
    price->layout()->addWidget(LabelSuma);
    QGroupBox *change = group(QStringLiteral("Grąža:"), this);
    LabelGraza = new QLabel(QStringLiteral("GRĄŽA"), change);
    LabelGraza->setObjectName(QStringLiteral("LabelGraza"));
    change->layout()->addWidget(LabelGraza);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(price);
    amounts->addWidget(change);
    root->addLayout(amounts);

    QGroupBox *pay = group(QStringLiteral("Mokėjimas už prekes:"), this);
    EditMoketi = new QLineEdit(pay);
    EditMoketi->setObjectName(QStringLiteral("EditMoketi"));
    EditMoketi->setEnabled(false);
    EditMoketi->installEventFilter(this);
    BitBtnMoketi = new QPushButton(QStringLiteral("MOKĖTI"), pay);
    BitBtnMoketi->setObjectName(QStringLiteral("BitBtnMoketi"));
    BitBtnMoketi->setEnabled(false);
    BitBtnMoketi->setAutoDefault(false);
    pay->layout()->addWidget(EditMoketi);
    pay->layout()->addWidget(BitBtnMoketi);
    root->addWidget(pay);

    connect(BitBtnAnuliuoti, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnMoketi, &QPushButton::clicked, this, &TFPOSSA::BitBtnMoketiClick);
    connect(EditMoketi, &QLineEdit::textChanged, this, &TFPOSSA::EditMoketiChange);
}

TFPOSSA::~TFPOSSA() = default;

bool TFPOSSA::Run(const QList<LineRow> &lines, const QString &dataFolder, QWidget *parent) {
    auto receipt = std::make_unique<registers::Sa97Receipt>(registers::Sa97SetupFor(lines, dataFolder));
    if (!receipt->Start()) return false;
    TFPOSSA w(std::move(receipt), parent);
    w.exec();
    return true;
}

void TFPOSSA::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (activated_) return;
    activated_ = true;
    // The receipt goes to the register once the window is on the screen.
    QTimer::singleShot(0, this, &TFPOSSA::FormActivate);
}

void TFPOSSA::FormActivate() {
    const bool sent = receipt_->SendLines([this](int n) {
        ProgressBar1->setValue(n);
        QCoreApplication::processEvents();
    });
    LabelSuma->setText(receipt_->totalText());
    BitBtnAnuliuoti->setEnabled(true);
    EditMoketi->setEnabled(sent);
    if (sent)
        EditMoketi->setFocus();
    else
        BitBtnAnuliuoti->setFocus();
}

void TFPOSSA::EditMoketiChange() {
    const QString t = EditMoketi->text();
    LabelGraza->setText(receipt_->changeText(t));
    BitBtnMoketi->setEnabled(receipt_->paymentAllowed(t));
}

void TFPOSSA::BitBtnMoketiClick() {
    if (!BitBtnMoketi->isEnabled()) return;
    if (receipt_->Pay(EditMoketi->text())) accept();
}

void TFPOSSA::done(int r) {
    receipt_->Finish();
    QDialog::done(r);
}

bool TFPOSSA::eventFilter(QObject *o, QEvent *e) {
    if (o == EditMoketi && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtnMoketiClick();
            return true;
        }
        if (FilterTenderedKey(EditMoketi, e)) return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace sales
