/*
 * Shows short messages, questions and a date prompt in modal windows that are built once and
 * reused. DialogPrompter picks the window from the options of a prompt and hands the rest to the
 * message-box prompter. Each window is filled in, run with exec(), and its answer is read from a
 * member that the button handlers set before closing, not from the dialog's result code. Because
 * the windows are shared, whatever one call sets must be set again or cleared for the next.
 */
#include "core/ui/dialogs.h"

#include "core/ui/confirm_dialogs.h"
#include "core/ui/asking_child.h"
#include "core/ui/message_box_prompter.h"
#include "core/messages.h"
#include "core/session_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {
namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter away from the button chosen as the default.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void navyBold(QLabel *l) {
    l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    l->setAlignment(Qt::AlignCenter);
}

// Picture at the left of the text, buttons centred below; fixed size.
void layOut(QDialog *d, QLabel *picture, QLabel *text, const QList<QPushButton *> &buttons) {
    auto *top = new QHBoxLayout;
    if (picture) top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons) row->addWidget(b);
    row->addStretch();
    auto *v = new QVBoxLayout(d);
    v->addLayout(top);
    v->addLayout(row);
    // Ties the window to the layout's size hint, so a reused window resizes itself for each new
    // text.
    v->setSizeConstraint(QLayout::SetFixedSize);
    text->setMinimumWidth(200);
    text->setWordWrap(true);
}

}  // namespace

// ---------------------------------------------------------------- TGeraiDlg

TGeraiDlg::TGeraiDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GeraiDlg"));
    setWindowTitle(QStringLiteral("Dėmesio"));
    Image1 = label(this, "Image1");
    Image1->setPixmap(messagePicture(4));
    Label1 = label(this, "Label1");
    navyBold(Label1);
    OKBtn = button(this, "OKBtn", QStringLiteral("&Gerai"));
    OKBtn->setDefault(true);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("&Pagalba"));
    layOut(this, Image1, Label1, {OKBtn, BitBtn1});
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TGeraiDlg::showMessage(const QString &caption, const QString &text, int help, int picture) {
    setWindowTitle(caption);
    Image1->setPixmap(messagePicture(picture));
    Label1->setText(text);
    // Must be set before exec(): showing the window runs FormActivate, which decides from it
    // whether the help button is visible.
    helpContext = help;
    exec();
}

void TGeraiDlg::FormActivate() {
    BitBtn1->setVisible(helpContext != 0);
    OKBtn->setFocus();
}

void TGeraiDlg::OKBtnClick() { accept(); }

void TGeraiDlg::BitBtn1Click() {
    // Help number 12 asks for the topic "Scribble12". Without a hook the button does nothing, and
    // the message stays open either way.
    if (messageHooks().helpJump)
        messageHooks().helpJump(QStringLiteral("Scribble") + QString::number(helpContext));
}

void TGeraiDlg::FormClose() { helpContext = 0; }

void TGeraiDlg::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    FormActivate();
}

// accept() and reject() both end here, so the help number is cleared however the window closes and
// cannot show the help button for a later message.
void TGeraiDlg::done(int r) {
    FormClose();
    QDialog::done(r);
}

// ---------------------------------------------------------------- TPranDlg

TPranDlg::TPranDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PranDlg"));
    setWindowTitle(QStringLiteral("Dėmesio !"));
    Tekstas = label(this, "Tekstas");
    navyBold(Tekstas);
    Image1 = label(this, "Image1");
    Image1->setPixmap(messagePicture(1));
    OKBtn = button(this, "OKBtn", QStringLiteral("&Taip"));
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", QStringLiteral("&Ne"));
    AtsiBtn = button(this, "AtsiBtn", QStringLiteral("&Atsisakyti"));
    layOut(this, Image1, Tekstas, {OKBtn, CancelBtn, AtsiBtn});
    // All three buttons close with accept(); what was chosen is told apart by answer_ alone.
    const auto answerWith = [this](Answer a) {
        answer_ = a;
        accept();
    };
    connect(OKBtn, &QPushButton::clicked, this, [answerWith] { answerWith(Answer::Yes); });
    connect(CancelBtn, &QPushButton::clicked, this, [answerWith] { answerWith(Answer::No); });
    connect(AtsiBtn, &QPushButton::clicked, this, [answerWith] { answerWith(Answer::Cancel); });
}

Answer TPranDlg::ask(const QString &caption, const QString &text, bool noByDefault) {
    setWindowTitle(caption);
    Tekstas->setText(text);
    // Stays the result unless a button sets another one.
    answer_ = Answer::Closed;
    QPushButton *first = noByDefault ? CancelBtn : OKBtn;
    // Both flags are set on each call, since a "&Ne" default from an earlier question would
    // otherwise carry over to this one.
    OKBtn->setDefault(!noByDefault);
    CancelBtn->setDefault(noByDefault);
    first->setFocus();
    exec();
    return answer_;
}

void TPranDlg::keyPressEvent(QKeyEvent *e) {
    // A plain Esc counts as "&Atsisakyti" and gives Cancel. Left to QDialog it would call reject()
    // and come back as Closed.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        AtsiBtn->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TPranDlg::reject() {
    answer_ = Answer::Closed;
    QDialog::reject();
}

// ---------------------------------------------------------------- TdlgPranesim

TdlgPranesim::TdlgPranesim(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPranesim"));
    setWindowTitle(QStringLiteral("Dėmesio !"));
    P = label(this, "P");
    // Keeps the picture's place in the layout even when messagePicture gives a null pixmap.
    P->setFixedSize(32, 32);
    Label1 = label(this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("Taip"));
    BitBtn1->setDefault(true);
    layOut(this, P, Label1, {BitBtn1});
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TdlgPranesim::showMessage(const QString &caption, int kind, const QString &text) {
    setWindowTitle(caption);
    Label1->setText(text);
    P->setPixmap(messagePicture(kind));
    restoreArrowCursor();
    BitBtn1->setFocus();
    exec();
    P->setPixmap(QPixmap());
}

// ---------------------------------------------------------------- TdlgDataIved

TdlgDataIved::TdlgDataIved(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDataIved"));
    setWindowTitle(QStringLiteral("Įvedimas"));
    Label1 = label(this, "Label1");
    Label1->setText(QStringLiteral("Įveskite datą arba spauskite <ENTER>"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btnTaip = button(this, "btnTaip", QStringLiteral("Taip"));
    btnTaip->setAutoDefault(true);  // Enter presses it once it has the focus
    btnNe = button(this, "btnNe", QStringLiteral("Nutraukti"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnTaip);
    row->addWidget(btnNe);
    row->addStretch();
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    v->addLayout(row);
    v->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->installEventFilter(this);
    // textEdited is sent for the user's typing but not for setText, so putting the normalised text
    // back does not mark it as changed again.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(btnTaip, &QPushButton::clicked, this, [this] { btnTaipClick(); });
    connect(btnNe, &QPushButton::clicked, this, [this] { btnNeClick(); });
}

// Writes *value back only when the date was accepted; after Cancelled or Closed the caller's
// default is untouched. The normaliser is dropped after exec(), so a function that refers to the
// caller's locals is not kept past the call.
TdlgDataIved::Outcome TdlgDataIved::askDate(const QString &caption, const QString &prompt,
                                            QString *value,
                                            const std::function<QString(const QString &)> &normalize) {
    setWindowTitle(caption);
    Label1->setText(prompt);
    Edit1->setText(*value);
    normalize_ = normalize;
    // The default counts as not yet normalised, so accepting it without typing still passes it
    // through the normaliser.
    edited_ = true;
    outcome_ = Closed;
    exec();
    if (outcome_ == Accepted) *value = Edit1->text();
    normalize_ = nullptr;
    return outcome_;
}

// Without a normaliser the text stands as typed. Clearing edited_ tells btnTaipClick that the work
// is done.
void TdlgDataIved::Edit1Exit() {
    if (normalize_) Edit1->setText(normalize_(Edit1->text()));
    edited_ = false;
}

void TdlgDataIved::btnTaipClick() {
    // Moving the focus to the button has usually normalised the text already; this covers a click
    // that arrives while the edit still has unprocessed text.
    if (edited_) Edit1Exit();
    outcome_ = Accepted;
    accept();
}

void TdlgDataIved::btnNeClick() {
    // Set before closing, because askDate reads it as soon as exec() returns and the focus check
    // in eventFilter depends on it.
    outcome_ = Cancelled;
    QDialog::reject();
}

bool TdlgDataIved::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The first Enter moves to the button and a second one presses it, so the user
                // sees the normalised date before accepting it. Returning true keeps the key from
                // the dialog.
                btnTaip->setFocus();  // leaving the edit normalises it
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && isVisible() && outcome_ == Closed) {
            // Runs only while no button has decided. Once the outcome is set, the edit losing its
            // focus as the window hides must not change the text that askDate is about to read.
            Edit1Exit();
        }
    }
    return QDialog::eventFilter(o, e);
}

void TdlgDataIved::keyPressEvent(QKeyEvent *e) {
    // Esc is sent through "Nutraukti" to give Cancelled. A plain reject() would leave Closed,
    // which inputWith treats as keeping the default.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        btnNe->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TdlgDataIved::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    const QString active = session().ActiveFormName;
    if (active.compare(QStringLiteral("frmLikuciai"), Qt::CaseInsensitive) == 0)
        helpContext = 50000;
    else if (active.compare(QStringLiteral("frmNsdSkaic"), Qt::CaseInsensitive) == 0)
        helpContext = 50010;
    restoreArrowCursor();
    Edit1->setFocus();
}

void TdlgDataIved::done(int r) {
    // Placed in done() so that it runs for the buttons, Esc and the title bar alike.
    if (dialogHooks().toolbarOff) dialogHooks().toolbarOff();
    QDialog::done(r);
}

// ---------------------------------------------------------------- shared

TGeraiDlg &GeraiDlg() {
    // These windows have no parent. If one is deleted, its QPointer turns null and the next call
    // builds a new one, where a plain static pointer would dangle. Callers should fetch the window
    // anew instead of keeping the reference.
    static QPointer<TGeraiDlg> w;
    if (!w) w = new TGeraiDlg;
    return *w;
}

TPranDlg &PranDlg() {
    static QPointer<TPranDlg> w;
    if (!w) w = new TPranDlg;
    return *w;
}

TdlgPranesim &dlgPranesim() {
    static QPointer<TdlgPranesim> w;
    if (!w) w = new TdlgPranesim;
    return *w;
}

TdlgDataIved &dlgDataIved() {
    static QPointer<TdlgDataIved> w;
    if (!w) w = new TdlgDataIved;
    return *w;
}

// The accessors are called for their side effect of building the windows, so the QApplication must
// already exist.
void createSharedDialogs() {
    GeraiDlg();
    PranDlg();
    dlgPranesim();
    dlgDataIved();
    dlgDlgYesNo();
    GamDlg();
}

// ---------------------------------------------------------------- DialogPrompter

// A window being closed asks over the others: it comes to the front first.

void DialogPrompter::message(MessageKind kind, const QString &caption, const QString &text) {
    bringClosingChildToFront();
    messageBoxPrompter().message(kind, caption, text);
}

Answer DialogPrompter::ask(const QString &caption, const QString &text, bool withCancel) {
    bringClosingChildToFront();
    return messageBoxPrompter().ask(caption, text, withCancel);
}

bool DialogPrompter::input(const QString &caption, const QString &label, QString *value) {
    bringClosingChildToFront();
    return messageBoxPrompter().input(caption, label, value);
}

// The help number reaches only the CodedMessage window. The Notice window and the plain fallback
// take the kind, caption and text and nothing from the options.
void DialogPrompter::messageWith(MessageKind kind, const QString &caption, const QString &text,
                                 const PromptOptions &options) {
    bringClosingChildToFront();
    switch (options.window) {
        case PromptWindow::CodedMessage:
            GeraiDlg().showMessage(caption, text, options.helpContext, pictureOfMessageKind(kind));
            return;
        case PromptWindow::Notice:
            dlgPranesim().showMessage(caption, pictureOfMessageKind(kind), text);
            return;
        default: message(kind, caption, text);
    }
}

// Turns each window's own answer into an Answer. PranDlg is not told withCancel: its third button
// is part of the window, so Cancel can come back from a coded question whatever the caller passed.
// The yes/no window gives only Yes or No.
Answer DialogPrompter::askWith(const QString &caption, const QString &text, bool withCancel,
                               const PromptOptions &options) {
    bringClosingChildToFront();
    switch (options.window) {
        case PromptWindow::CodedQuestion: return PranDlg().ask(caption, text, options.noByDefault);
        case PromptWindow::YesNo:
            dlgDlgYesNo().setWindowTitle(caption);
            return dlgDlgYesNo().ask(text) ? Answer::Yes : Answer::No;
        case PromptWindow::ThreeWay:
            GamDlg().setWindowTitle(caption);
            // Anything but Yes or No, such as closing the window, counts as Cancel.
            switch (GamDlg().ask(text, withCancel)) {
                case TGamDlg::Yes: return Answer::Yes;
                case TGamDlg::No: return Answer::No;
                default: return Answer::Cancel;
            }
        default: return ask(caption, text, withCancel);
    }
}

// For the date window the result is false only after "Nutraukti" or Esc; other windows go to the
// message-box prompter with their options passed on.
bool DialogPrompter::inputWith(const QString &caption, const QString &label, QString *value,
                               const PromptOptions &options) {
    bringClosingChildToFront();
    if (options.window != PromptWindow::DateInput)
        return messageBoxPrompter().inputWith(caption, label, value, options);
    // Closed from the title bar: the default comes back unchanged.
    return dlgDataIved().askDate(caption, label, value, options.normalize) != TdlgDataIved::Cancelled;
}

}  // namespace core
