// The windows of the users: the log-on dialog with the user editor, the
// module and rights dialogs, the identification window and the users window.
// The work on Secure.db is in core/users.h.
#pragma once

#include "core/users.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

#include <array>

namespace core {

// The log-on (main window hook showLogon): shows TfrmSecMain modally. A
// refused log-on asks for the program end (userHooks().endProgram).
void showLogon();
// The command "&B. Vartotojai...": the users window, for a user who is not a
// supervisor only after the supervisor's name and password were typed.
void openUsersWindow();
// Registers TfrmUsers and TfrmUserIden by class name (both lead through the
// supervisor check of openUsersWindow).
void registerUserWindows();

// Modules of a user; returns the new mask ("Baigti") or the given one.
int editModuleMask(int mask);
// Rights per menu item; changes `rights` in place.
void editRights(int mask, std::array<QString, kUserModules> *rights);

class TfrmSecMain : public QDialog {
public:
    explicit TfrmSecMain(QWidget *parent = nullptr);
    ~TfrmSecMain() override;

    QStackedWidget *nbInput;
    QLineEdit *ebInputUserName;
    QLineEdit *ebInputPassword;
    QPushButton *btnNormalOK;
    QPushButton *btnSupervisorEdit;
    QPushButton *btnSupervisorOK;
    // Editor page.
    QLabel *lblUserID;
    QPushButton *btnPirmas, *btnAnkstesnis, *btnKitas, *btnPaskutinis;
    QPushButton *btnNaujas, *btnTrinti, *btnBaigti;
    QStackedWidget *nbEditForm;
    QLineEdit *edUserName;
    QLineEdit *edPassword;  // a new password; empty keeps the stored one
    QComboBox *cbUserMode;
    QSpinBox *edUserMode;
    QPushButton *btnAccessLevel;
    QPushButton *btnSubLevels;
    QCheckBox *cbIsOn;

    // Back to the empty "Input" page.
    void prepare();
    void CheckLogon();
    void ShowUserRecord(int move);
    // True once the dialog closed by a valid path.
    bool completed() const { return completed_; }
    LogonResult logonResult() const { return result_; }
    // Closing before the log-on was finished refuses it.
    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void confirmClick();
    void startEditor();
    void refreshEditor();
    void userModeChosen(int mode);
    void newUser();
    void deleteUser();
    void setModules();
    void setRights();
    void finishEditor();
    void postFieldEdits();

    std::unique_ptr<UserEditor> editor_;
    bool completed_ = false;
    bool ended_ = false;
    bool filling_ = false;
    LogonResult result_ = LogonResult::Refused;
};

class TfrmModuliai : public QDialog {
public:
    explicit TfrmModuliai(QWidget *parent = nullptr);
    std::array<QCheckBox *, kUserModules> boxes;
    QPushButton *btnBaigti;
    int EditedModuleMask = 0;
    void load(int mask);
    void btnBaigtiClick();
};

class TfrmSecFunc : public QDialog {
public:
    explicit TfrmSecFunc(QWidget *parent = nullptr);
    QComboBox *cbModulis;
    QComboBox *cbMeniu;
    QWidget *pnlInvalid;
    QWidget *itemArea;  // the boxes and lines built at run time
    QPushButton *btnBaigti;

    int EditedModuleMask = 0;
    std::array<QString, kUserModules> EditedRights;
    int chosenModule = 1;
    int chosenMenu = 1;

    void load(int mask, const std::array<QString, kUserModules> &rights);
    void ShowChosenMenu();
    void ClearItemBoxes();
    void ItemBoxClick(int tag, bool checked);
    void chooseModule(int module);
    void chooseMenu(int menu);
    bool moduleIsAllowed() const { return moduleAllowed(EditedModuleMask, chosenModule); }

private:
    void ListMenuItems(const QList<RightsMenuItem> &items);
    bool filling_ = false;
};

class TfrmUserIden : public QDialog {
public:
    explicit TfrmUserIden(QWidget *parent = nullptr);
    QLineEdit *ebUserName;
    QLineEdit *ebPassword;
    QPushButton *btnOK;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TfrmUsers : public QDialog {
public:
    explicit TfrmUsers(QWidget *parent = nullptr);
    ~TfrmUsers() override;
    QLabel *lblFolder;
    QTableWidget *sgV;
    QCheckBox *cbAutoLogOn;
    QTableWidget *dbgUsers;
    QPushButton *btnBaigti;

    void load();
    void btnBaigtiClick();

private:
    void cellChanged(int row, int column);
    struct Impl;
    std::unique_ptr<Impl> d;
    bool filling_ = false;
};

}  // namespace core
