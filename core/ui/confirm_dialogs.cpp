/*
 * Two modal questions and small helpers: a yes/no box that reports through the shared
 * confirmState(), and a box of two or three answers that returns its result from exec(). In both,
 * ask() sets the text, runs the dialog and gives back the answer. Each is reached through a
 * function that hands out one reused instance, so whatever a question leaves behind has to be
 * reset for the next.
 */
#include "core/ui/confirm_dialogs.h"

#include "core/prompter.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace core {
namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &r) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    // A dialog's buttons are auto-default otherwise, and Enter would then follow the focus; here
    // it stays with the button given setDefault.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QPixmap messagePicture(int kind) {
    QStyle::StandardPixmap sp;
    switch (kind) {
        case 1: sp = QStyle::SP_MessageBoxQuestion; break;
        case 2: sp = QStyle::SP_MessageBoxCritical; break;
        case 3: sp = QStyle::SP_MessageBoxInformation; break;
        case 4: sp = QStyle::SP_MessageBoxWarning; break;
        // An unknown kind gives a null pixmap, which leaves a label without a picture.
        default: return QPixmap();
    }
    return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

// Override cursors form a stack, so one restore could uncover another wait cursor; the loop
// empties it.
void restoreArrowCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- TdlgDlgYesNo

TdlgDlgYesNo::TdlgDlgYesNo(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDlgYesNo"));
    setWindowTitle(QStringLiteral("Dėmesio !"));
    // No title-bar buttons: the two buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(260, 107);
    P = new QLabel(this);
    P->setObjectName(QStringLiteral("P"));
    P->setGeometry(12, 16, 32, 32);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(64, 4, 183, 59);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    OKBtn = button(this, "OKBtn", QStringLiteral("&Taip"), QRect(44, 72, 75, 25));
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", QStringLiteral("&Ne"), QRect(140, 72, 75, 25));
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

// exec() shows the dialog, and FormShow then clears DialogAnswer, so a 1 found afterwards can only
// have been set during this question. The result of exec() itself is not used.
bool TdlgDlgYesNo::ask(const QString &question) {
    Label1->setText(question);
    exec();
    return confirmState().DialogAnswer == 1;
}

// Runs at each show, since the instance is reused: the last answer is cleared and the focus
// returns to "Taip".
void TdlgDlgYesNo::FormShow() {
    restoreArrowCursor();
    confirmState().DialogAnswer = 0;
    P->setPixmap(messagePicture(1));
    OKBtn->setFocus();
}

void TdlgDlgYesNo::OKBtnClick() {
    confirmState().DialogAnswer = 1;
    accept();
}

// Calls the base class by name: the override of reject() leads here, and a plain reject() would
// recurse without end. DialogAnswer stays 0, which ask() reads as no.
void TdlgDlgYesNo::CancelBtnClick() { QDialog::reject(); }

void TdlgDlgYesNo::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    FormShow();
}

// Escape arrives here and so counts as "Ne".
void TdlgDlgYesNo::reject() { CancelBtnClick(); }

// ---------------------------------------------------------------- TGamDlg

TGamDlg::TGamDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GamDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(322, 163);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 306, 105);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 16, 290, 89);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    OKBtn = button(this, "OKBtn", QStringLiteral("&Taip"), QRect(30, 126, 75, 25));
    OKBtn->setDefault(true);
    HelpBtn = button(this, "HelpBtn", QStringLiteral("&Ne"), QRect(124, 126, 75, 25));
    CancelBtn = button(this, "CancelBtn", QStringLiteral("&Atsisakyti"), QRect(218, 126, 75, 25));
    CancelBtn->hide();
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { done(No); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Cancel); });
}

// Returns Yes, No or Cancel, the value given to done(). The third button is set on every call, so
// an earlier question does not affect it.
int TGamDlg::ask(const QString &question, bool showCancel) {
    Label1->setText(question);
    CancelBtn->setVisible(showCancel);
    OKBtn->setFocus();
    return exec();
}

void TGamDlg::FormDeactivate() { CancelBtn->hide(); }

// The three buttons and reject() all end here, so the third button is hidden again however the
// question is closed.
void TGamDlg::done(int r) {
    FormDeactivate();
    QDialog::done(r);
}

// Escape and the title bar's close button give Cancel, even when that button is hidden, so a
// caller asking with two buttons must still handle it.
void TGamDlg::reject() { done(Cancel); }

// ---------------------------------------------------------------- shared

TdlgDlgYesNo &dlgDlgYesNo() {
    // The QPointer turns null if the dialog is deleted, and the next call makes a new one instead
    // of returning a dangling reference.
    static QPointer<TdlgDlgYesNo> w;
    if (!w) w = new TdlgDlgYesNo;
    return *w;
}

TGamDlg &GamDlg() {
    static QPointer<TGamDlg> w;
    if (!w) w = new TGamDlg;
    return *w;
}

}  // namespace core
