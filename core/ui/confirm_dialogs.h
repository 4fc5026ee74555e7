// The two small question windows created once and reused: the yes/no window
// behind AskYesNo and the three-button question of the production and
// low-value asset windows.
#pragma once

#include "core/prompts.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

namespace core {

// The message picture of a kind: 1 question, 2 error, 3 information,
// 4 warning; a null pixmap for any other kind.
QPixmap messagePicture(int kind);
// Puts the normal arrow back for a dialog (a caller may have set the hourglass).
void restoreArrowCursor();

class TdlgDlgYesNo : public QDialog {
public:
    explicit TdlgDlgYesNo(QWidget *parent = nullptr);

    QLabel *P;
    QLabel *Label1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Shows the question modally; true for "&Taip".
    bool ask(const QString &question);

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;  // Esc answers "&Ne"
};

class TGamDlg : public QDialog {
public:
    enum Result { Yes = ThreeWayYes, Cancel = ThreeWayCancel, No = ThreeWayNo };

    explicit TGamDlg(QWidget *parent = nullptr);

    QFrame *Bevel1;
    QLabel *Label1;
    QPushButton *OKBtn;
    QPushButton *HelpBtn;
    QPushButton *CancelBtn;

    // Shows the question modally; 1 "&Taip", 7 "&Ne", 2 "&Atsisakyti" or closed.
    int ask(const QString &question, bool showCancel);

    void FormDeactivate();

protected:
    void done(int r) override;
    void reject() override;
};

// The shared windows (made on first use; createSharedDialogs makes them at start-up).
TdlgDlgYesNo &dlgDlgYesNo();
TGamDlg &GamDlg();

}  // namespace core
