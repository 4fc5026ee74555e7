/*
 * Runs the log-on, the editing of users and their rights, and the table of users, as modal dialogs
 * built in code. showLogon opens the log-on dialog, which either confirms the user and closes, or
 * lets a supervisor go on to a second page where a UserEditor holds the records. From there the
 * module mask and the rights go as copies through two smaller dialogs and come back to the editor
 * to be stored. openUsersWindow leads to the table by way of an identification dialog when needed.
 * The dialogs share the session state, above all CurrentUser.Confirmed, and use filling_ flags to
 * ignore signals caused by their own filling.
 */
#include "core/ui/user_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

#include "core/error_messages.h"
#include "core/ui/form_registry.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace core {
namespace {

const QString kLogonCaption = QStringLiteral("Registravimo sistema");

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = 120) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 17);
    return l;
}

// Auto-default is switched off because a push button inside a QDialog has it on by default, and
// Enter in a field could then press a button instead of moving on.
QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y,
                    int w = 100, int h = 25) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int x, int y, int w, bool secret) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 21);
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
// The type is checked first because the cast holds for key events alone.
bool isEnter(QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent *>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

// ---------------------------------------------------------------- TfrmSecMain

TfrmSecMain::TfrmSecMain(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSecMain"));
    setWindowTitle(kLogonCaption);
    // With these hints the title bar asks for no close button, but Escape still reaches reject(),
    // so that path has to stay handled.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedWidth(420);

    // The page order matters: index 0 is the log-on page that prepare() shows, index 1 the editor
    // page that startEditor() shows.
    nbInput = new QStackedWidget(this);
    nbInput->setObjectName(QStringLiteral("nbInput"));
    nbInput->setGeometry(0, 0, 420, 330);

    // Made without a parent; addWidget() below hands the page to the stack, which then owns it
    // together with its fields.
    auto *input = new QWidget;
    input->setObjectName(QStringLiteral("Input"));
    label(input, QStringLiteral("Identifikuokite save:"), 16, 8, 200);
    label(input, QStringLiteral("Vartotojas"), 16, 36);
    label(input, QStringLiteral("Slaptažodis"), 16, 64);
    ebInputUserName = lineEdit(input, "ebInputUserName", 140, 34, 160, false);
    ebInputPassword = lineEdit(input, "ebInputPassword", 140, 62, 160, true);
    label(input, QStringLiteral("Įvedę VARTOTOJĄ ir SLAPTAŽODĮ, spauskite <<ENTER>>"), 16, 96, 390);
    btnNormalOK = button(input, "btnNormalOK", QStringLiteral("Patvirtinimas"), 150, 140);
    btnSupervisorEdit = button(input, "btnSupervisorEdit", QStringLiteral("Redagavimas"), 40, 140);
    btnSupervisorOK = button(input, "btnSupervisorOK", QStringLiteral("Patvirtinimas"), 260, 140);
    nbInput->addWidget(input);

    auto *edit = new QWidget;
    edit->setObjectName(QStringLiteral("Edit"));
    auto *panel = new QFrame(edit);
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(4, 4, 412, 36);
    label(panel, QStringLiteral("UserID"), 6, 10, 50);
    lblUserID = label(panel, QString(), 56, 10, 40);
    lblUserID->setObjectName(QStringLiteral("lblUserID"));
    // The record buttons: small, with their meaning in a tip.
    auto recordButton = [panel](const char *name, const QString &text, int x, const QString &tip) {
        QPushButton *b = button(panel, name, text, x, 6, 28);
        b->setToolTip(tip);
        return b;
    };
    btnPirmas = recordButton("btnPirmas", QStringLiteral("|<"), 96, QStringLiteral("Pirmas"));
    btnAnkstesnis =
        recordButton("btnAnkstesnis", QStringLiteral("<"), 124, QStringLiteral("Ankstesnis"));
    btnKitas = recordButton("btnKitas", QStringLiteral(">"), 152, QStringLiteral("Kitas"));
    btnPaskutinis =
        recordButton("btnPaskutinis", QStringLiteral(">|"), 180, QStringLiteral("Paskutinis"));
    btnNaujas = recordButton("btnNaujas", QStringLiteral("+"), 216, QStringLiteral("Naujas įrašas"));
    btnTrinti =
        recordButton("btnTrinti", QStringLiteral("-"), 244, QStringLiteral("Pašalinti įrašą"));
    btnBaigti = button(panel, "btnBaigti", QStringLiteral("Baigti"), 320, 6, 80);

    // Index 0 holds the fields of a user, index 1 the notice that this user may not be edited;
    // refreshEditor() picks between them by number.
    nbEditForm = new QStackedWidget(edit);
    nbEditForm->setObjectName(QStringLiteral("nbEditForm"));
    nbEditForm->setGeometry(4, 44, 412, 280);
    auto *normal = new QWidget;
    normal->setObjectName(QStringLiteral("Normal"));
    label(normal, QStringLiteral("Vartotojas"), 8, 10);
    edUserName = lineEdit(normal, "UserName", 180, 8, 160, false);
    edUserName->setMaxLength(20);
    label(normal, QStringLiteral("Slaptažodis"), 8, 38);
    edPassword = lineEdit(normal, "Password", 180, 36, 160, true);
    edPassword->setPlaceholderText(QStringLiteral("********"));
    label(normal, QStringLiteral("Naudotojo lygis"), 8, 66);
    cbUserMode = new QComboBox(normal);
    cbUserMode->setObjectName(QStringLiteral("cbUserMode"));
    // The position in this list is the mode itself: 0 for the first entry, 1 for the second.
    // userModeChosen() receives the index unchanged, so reordering the entries would change the
    // stored modes.
    cbUserMode->addItems({QStringLiteral("Vyr. buhalteris"), QStringLiteral("Buhalteris")});
    cbUserMode->setGeometry(180, 64, 160, 21);
    edUserMode = new QSpinBox(normal);
    edUserMode->setObjectName(QStringLiteral("UserMode"));
    // The full range of a signed 16-bit number, so modes outside the two listed ones can be shown
    // and typed as well.
    edUserMode->setRange(-32768, 32767);
    edUserMode->setGeometry(346, 64, 50, 21);
    label(normal, QStringLiteral("Priėjimo lygis (moduliais)"), 8, 100, 170);
    btnAccessLevel = button(normal, "btnAccessLevel", QStringLiteral("Nustatyti"), 180, 96);
    label(normal, QStringLiteral("Priėjimo lygis (funkcijomis)"), 8, 132, 170);
    btnSubLevels = button(normal, "btnSubLevels", QStringLiteral("Nustatyti"), 180, 128);
    cbIsOn = new QCheckBox(QStringLiteral(" Šiuo metu dirba su šia DB"), normal);
    cbIsOn->setObjectName(QStringLiteral("IsOn"));
    cbIsOn->setGeometry(8, 164, 250, 21);
    nbEditForm->addWidget(normal);
    auto *secret = new QWidget;
    secret->setObjectName(QStringLiteral("Secret"));
    label(secret, QStringLiteral("Jūs neturite teisių"), 120, 60, 250);
    label(secret, QStringLiteral("redaguoti šio vartotojo."), 120, 80, 250);
    nbEditForm->addWidget(secret);
    nbInput->addWidget(edit);

    // The filter covers just these four fields; Enter in the spin box or on a button keeps its
    // usual Qt handling.
    ebInputUserName->installEventFilter(this);
    ebInputPassword->installEventFilter(this);
    edUserName->installEventFilter(this);
    edPassword->installEventFilter(this);

    connect(btnNormalOK, &QPushButton::clicked, this, [this] { confirmClick(); });
    connect(btnSupervisorOK, &QPushButton::clicked, this, [this] { confirmClick(); });
    connect(btnSupervisorEdit, &QPushButton::clicked, this, [this] { startEditor(); });
    connect(btnPirmas, &QPushButton::clicked, this, [this] { ShowUserRecord(1); });
    connect(btnAnkstesnis, &QPushButton::clicked, this, [this] { ShowUserRecord(2); });
    connect(btnKitas, &QPushButton::clicked, this, [this] { ShowUserRecord(3); });
    connect(btnPaskutinis, &QPushButton::clicked, this, [this] { ShowUserRecord(4); });
    connect(btnNaujas, &QPushButton::clicked, this, [this] { newUser(); });
    connect(btnTrinti, &QPushButton::clicked, this, [this] { deleteUser(); });
    connect(btnBaigti, &QPushButton::clicked, this, [this] { finishEditor(); });
    connect(btnAccessLevel, &QPushButton::clicked, this, [this] { setModules(); });
    connect(btnSubLevels, &QPushButton::clicked, this, [this] { setRights(); });
    // activated() is sent when the user picks an entry, not when code sets the index, so
    // refreshEditor() does not trigger it. The clicked() signal of the check box below is used in
    // the same way.
    connect(cbUserMode, &QComboBox::activated, this, [this](int i) { userModeChosen(i); });
    connect(edUserMode, &QSpinBox::editingFinished, this,
            [this] { userModeChosen(edUserMode->value()); });
    connect(cbIsOn, &QCheckBox::clicked, this, [this](bool on) {
        if (editor_) editor_->setIsOn(on);
    });
    // Comes last because it hides, clears and focuses widgets that must exist by then.
    prepare();
}

// Covers a dialog destroyed with its editor still held. After reject() that editor has already
// been finished once, so finish() is called on it again here.
TfrmSecMain::~TfrmSecMain() {
    if (editor_) editor_->finish();
}

// Puts the dialog back to its first state, so one object can serve several log-ons. An editor left
// from an earlier run is finished before it is dropped.
void TfrmSecMain::prepare() {
    if (editor_) editor_->finish();
    editor_.reset();
    completed_ = false;
    ended_ = false;
    // An earlier confirmation is withdrawn, because eventFilter() ignores Enter in the password
    // field while it stands, and confirmClick() would let the dialog close on it.
    session().CurrentUser.Confirmed = false;
    setFixedHeight(150);
    nbInput->setCurrentIndex(0);
    // All three buttons stay hidden until CheckLogon() knows the kind of user; until then Enter in
    // the password field is what moves the log-on forward.
    btnNormalOK->hide();
    btnSupervisorEdit->hide();
    btnSupervisorOK->hide();
    ebInputUserName->clear();
    ebInputPassword->clear();
    ebInputUserName->setFocus();
}

// Enter walks through the fields: name to password, then the check; on the editor page name to
// password to mode.
bool TfrmSecMain::eventFilter(QObject *o, QEvent *e) {
    if (isEnter(e)) {
        if (o == ebInputUserName) {
            ebInputPassword->setFocus();
        } else if (o == ebInputPassword) {
            // Once the user is confirmed or the log-on has ended, a further Enter must not run the
            // check again.
            if (!session().CurrentUser.Confirmed && !ended_) CheckLogon();
        } else if (o == edUserName) {
            edPassword->setFocus();
        } else if (o == edPassword) {
            edUserMode->setFocus();
        }
        // Enter is swallowed even when nothing was done, so that QDialog does not treat it as a
        // press of a default button.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Runs the check on the typed name and password and turns its result into the next state of the
// dialog: closed, confirmed, waiting, or open with the supervisor's choice of buttons.
void TfrmSecMain::CheckLogon() {
    try {
        // The qualifier is needed: inside the class the plain name finds this method, which hides
        // the function of the namespace.
        result_ = core::CheckLogon(ebInputUserName->text(), ebInputPassword->text());
    } catch (const std::exception &e) {
        // An unreadable users table never lets anybody in.
        HandleApplicationError(e);
        session().CurrentUser.Confirmed = false;
        result_ = LogonResult::Refused;
        endProgram();
    }
    switch (result_) {
        case LogonResult::Refused:
        case LogonResult::FlagCleared:
        case LogonResult::AlreadyWorking:
            // Set before closing, so the dialog counts as ended and reject() would not show its
            // message or ask for the program end again. The base class version is called directly
            // for the same reason.
            ended_ = true;
            QDialog::reject();
            return;
        case LogonResult::Accountant:
            setFixedHeight(215);
            // click() works on a hidden button as long as it is enabled, so an accountant passes
            // through confirmClick() at once without pressing anything.
            btnNormalOK->click();
            return;
        case LogonResult::Supervisor:
            setFixedHeight(215);
            btnNormalOK->hide();
            btnSupervisorEdit->show();
            btnSupervisorOK->show();
            btnSupervisorOK->setFocus();
            return;
        // The dialog stays open with the typed text in place, and Enter in the password field can
        // run the check again while nobody is confirmed.
        case LogonResult::Waiting:
            setFixedHeight(215);
            return;
    }
}

// The common end of both confirmation buttons. It relies on the session's Confirmed flag and not
// on result_, and refuses with a message when the flag is off.
void TfrmSecMain::confirmClick() {
    if (!session().CurrentUser.Confirmed) {
        prompter().message(MessageKind::Plain, QStringLiteral("Rozarera"),
                           QStringLiteral("Nesankcionuotas priėjimas."));
        ended_ = true;
        endProgram();
        QDialog::reject();
        return;
    }
    // The hook may be unset, in which case the log-on finishes without a mask being applied.
    if (userHooks().applyModuleMask) userHooks().applyModuleMask(session().CurrentUser.AccessLevel);
    // Must be set on each successful way out, since showLogon() withdraws the confirmation of a
    // dialog that did not complete.
    completed_ = true;
    accept();
}

// Reached by Escape or by closing the window. An open user editor does not count as a finished
// log-on: leaving it this way, and not by finishEditor(), refuses the log-on too.
void TfrmSecMain::reject() {
    // Closing the dialog before the log-on was finished refuses the log-on.
    if (!completed_ && !ended_) {
        prompter().message(MessageKind::Plain, QStringLiteral("Rozarera"),
                           QStringLiteral("Nesankcionuotas priėjimas."));
        ended_ = true;
        session().CurrentUser.Confirmed = false;
        endProgram();
    }
    if (editor_) editor_->finish();
    QDialog::reject();
}

void TfrmSecMain::startEditor() {
    // Mode 0 or below may edit users; a higher mode is turned away without a message, leaving the
    // page as it was.
    if (!session().CurrentUser.Confirmed || session().CurrentUser.UserMode > 0) return;
    nbInput->setCurrentIndex(1);
    setFixedHeight(330);
    editor_ = std::make_unique<UserEditor>();
    // When the editor cannot start, the dialog closes with completed_ still false, so showLogon()
    // clears the confirmation even though the name and password were accepted.
    if (!editor_->start()) {
        editor_.reset();
        ended_ = true;
        QDialog::reject();
        return;
    }
    refreshEditor();
}

// Copies the current record of the editor into the fields. It is run after each step that can
// change the record or its mode, as the widgets do not follow the editor by themselves.
void TfrmSecMain::refreshEditor() {
    filling_ = true;
    // With no editor the notice page is shown too, so the fields are never offered without a
    // record holder behind them.
    const bool secret = !editor_ || editor_->secretShown();
    nbEditForm->setCurrentIndex(secret ? 1 : 0);
    btnTrinti->setEnabled(!secret);
    if (editor_) {
        lblUserID->setText(editor_->hasRecord() ? QString::number(editor_->recordUserId()) : QString());
        edUserName->setText(secret ? QString() : editor_->name());
        // The stored password is not shown. The field is left empty, which means that the password
        // stays unchanged unless something is typed.
        edPassword->clear();
        edUserMode->setValue(editor_->recordMode());
        // Modes 0 and 1 select their own entry; another value, say 5, gives index -1 and an empty
        // combo box while the spin box still shows 5.
        cbUserMode->setCurrentIndex(editor_->recordMode() == 0 ? 0
                                    : editor_->recordMode() == 1 ? 1 : -1);
        cbIsOn->setChecked(editor_->isOn());
    }
    // Moving the focus can take it from the spin box, which then sends editingFinished. That is
    // why filling_ is cleared after this line: userModeChosen() would otherwise run from inside
    // the refresh.
    if (!secret) edUserName->setFocus();
    filling_ = false;
}

// Hands the typed name and password to the editor; to be called before anything that changes the
// current record or refreshes the fields, or the typing is lost.
void TfrmSecMain::postFieldEdits() {
    // On the notice page the name field was filled with an empty text, which must not be written
    // over the name of a user who may not be edited.
    if (!editor_ || editor_->secretShown()) return;
    editor_->setName(edUserName->text());
    editor_->setNewPassword(edPassword->text());
    // Emptied once handed over, so the next call does not set the same password a second time.
    edPassword->clear();
}

// The moves are 1 first, 2 previous, 3 next and 4 last, as the buttons pass them. The edits are
// posted first because they belong to the record being left.
void TfrmSecMain::ShowUserRecord(int move) {
    if (!editor_) return;
    postFieldEdits();
    editor_->show(move);
    refreshEditor();
}

// Serves both the combo box and the spin box. The refresh afterwards brings the two into step:
// choosing the second entry sets mode 1, and the spin box then shows 1.
void TfrmSecMain::userModeChosen(int mode) {
    if (filling_ || !editor_) return;
    postFieldEdits();
    editor_->chooseUserMode(mode);
    refreshEditor();
}

void TfrmSecMain::newUser() {
    if (!editor_) return;
    postFieldEdits();
    editor_->newUser();
    refreshEditor();
}

// Unlike the other commands it does not post the typed fields first, since the record is about to
// go. On a false result the fields keep what was typed.
void TfrmSecMain::deleteUser() {
    if (!editor_) return;
    if (editor_->deleteUser()) refreshEditor();
}

void TfrmSecMain::setModules() {
    if (!editor_ || editor_->secretShown()) return;
    postFieldEdits();
    // The mask is stored whether or not it changed; a dialog closed without its button gives back
    // the mask it was given.
    editor_->storeAccessLevel(editModuleMask(editor_->accessLevel()));
}

void TfrmSecMain::setRights() {
    if (!editor_ || editor_->secretShown()) return;
    postFieldEdits();
    // The dialog works on a copy, and the editor receives the whole array back at once. The access
    // level goes along so that modules closed to the user show a notice instead of boxes.
    std::array<QString, kUserModules> rights = editor_->rights();
    editRights(editor_->accessLevel(), &rights);
    editor_->storeRights(rights);
}

// Leaves the editor in order: post the fields, finish, then drop the object, so that neither the
// destructor nor reject() finishes it again.
void TfrmSecMain::finishEditor() {
    if (!editor_) return;
    postFieldEdits();
    editor_->finish();
    editor_.reset();
    // The log-on ends here without the module mask applied.
    completed_ = true;
    accept();
}

// ---------------------------------------------------------------- TfrmModuliai

TfrmModuliai::TfrmModuliai(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmModuliai"));
    setWindowTitle(QStringLiteral("Moduliai"));
    resize(260, 300);
    label(this, QStringLiteral("Pasirinkite modulius"), 16, 8, 200);
    auto *group = new QFrame(this);
    group->setFrameShape(QFrame::Box);
    group->setGeometry(12, 30, 236, 220);
    label(group, QStringLiteral(" Moduliai"), 4, 2, 100);
    // Box m stands for bit m of the mask, while its object name and moduleAllowed() count from 1:
    // box 0 is cbModulis1 and module 1.
    for (int m = 0; m < kUserModules; ++m) {
        boxes[m] = new QCheckBox(QLatin1Char(' ') + userModuleCaptions().at(m), group);
        boxes[m]->setObjectName(QStringLiteral("cbModulis%1").arg(m + 1));
        boxes[m]->setGeometry(12, 24 + 26 * m, 200, 21);
    }
    btnBaigti = button(this, "btnBaigti", QStringLiteral("Baigti"), 80, 260, 100);
    connect(btnBaigti, &QPushButton::clicked, this, [this] { btnBaigtiClick(); });
}

void TfrmModuliai::load(int mask) {
    // Kept from the start, so that closing the dialog by Escape returns the given mask unchanged.
    EditedModuleMask = mask;
    for (int m = 0; m < kUserModules; ++m) boxes[m]->setChecked(moduleAllowed(mask, m + 1));
}

void TfrmModuliai::btnBaigtiClick() {
    // The mask is built anew from the boxes: with boxes 0 and 2 checked it becomes 1 + 4 = 5. Bits
    // without a box are not carried over.
    int mask = 0;
    for (int m = 0; m < kUserModules; ++m)
        if (boxes[m]->isChecked()) mask |= 1 << m;
    EditedModuleMask = mask;
    accept();
}

int editModuleMask(int mask) {
    TfrmModuliai w;
    w.load(mask);
    w.exec();
    return w.EditedModuleMask;
}

// ---------------------------------------------------------------- TfrmSecFunc

TfrmSecFunc::TfrmSecFunc(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSecFunc"));
    setWindowTitle(QStringLiteral("Vartotojo funkcijos"));
    resize(360, 600);
    label(this, QStringLiteral("Modulis"), 10, 10, 60);
    cbModulis = new QComboBox(this);
    cbModulis->setObjectName(QStringLiteral("cbModulis"));
    cbModulis->addItems(userModuleCaptions());
    cbModulis->setGeometry(70, 8, 120, 21);
    label(this, QStringLiteral("Meniu"), 200, 10, 40);
    cbMeniu = new QComboBox(this);
    cbMeniu->setObjectName(QStringLiteral("cbMeniu"));
    cbMeniu->addItems({QStringLiteral("Apdorojimas"), QStringLiteral("Žodynai"),
                       QStringLiteral("Operacijos"), QStringLiteral("Ataskaitos")});
    cbMeniu->setGeometry(240, 8, 110, 21);
    itemArea = new QWidget(this);
    itemArea->setObjectName(QStringLiteral("itemArea"));
    itemArea->setGeometry(0, 0, 360, 560);
    // The area covers most of the dialog, so it is put below its siblings; otherwise it would lie
    // over the combo boxes created before it and take their clicks.
    itemArea->lower();
    pnlInvalid = new QFrame(this);
    pnlInvalid->setObjectName(QStringLiteral("pnlInvalid"));
    pnlInvalid->setGeometry(10, 50, 320, 60);
    label(pnlInvalid, QStringLiteral("Šis vartotojas neturi teisių"), 60, 10, 250);
    label(pnlInvalid, QStringLiteral("naudotis šiuo moduliu."), 60, 30, 250);
    btnBaigti = button(this, "btnBaigti", QStringLiteral("Baigti"), 130, 565, 100);
    connect(btnBaigti, &QPushButton::clicked, this, [this] {
        ClearItemBoxes();
        accept();
    });
    connect(cbModulis, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Combo indexes count from 0, modules and menus from 1. Unlike activated(), this signal is
        // also sent when code sets the index, hence the filling_ test.
        if (!filling_) chooseModule(i + 1);
    });
    connect(cbMeniu, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) chooseMenu(i + 1);
    });
}

void TfrmSecFunc::load(int mask, const std::array<QString, kUserModules> &rights) {
    EditedModuleMask = mask;
    EditedRights = rights;
    pnlInvalid->hide();
    chosenMenu = 1;
    chosenModule = firstAllowedModule(mask);
    // Zero means that no module is allowed. Module 1 is then chosen so that the index and the
    // rights array stay in range, and the notice explains the empty list.
    if (chosenModule == 0) {
        chosenModule = 1;
        pnlInvalid->show();
    }
    // Without the flag, setting the two indexes could build the list up to twice before the call
    // below builds it for the final choice.
    filling_ = true;
    cbModulis->setCurrentIndex(chosenModule - 1);
    cbMeniu->setCurrentIndex(0);
    filling_ = false;
    ShowChosenMenu();
}

void TfrmSecFunc::chooseModule(int module) {
    chosenModule = module;
    pnlInvalid->setVisible(!moduleIsAllowed());
    ShowChosenMenu();
}

void TfrmSecFunc::chooseMenu(int menu) {
    chosenMenu = menu;
    pnlInvalid->setVisible(!moduleIsAllowed());
    ShowChosenMenu();
}

// The child list is copied before deleting, because each deleted widget removes itself from the
// list of its parent. It must not be called from the click handler of an item box, which would
// delete the box during its own signal.
void TfrmSecFunc::ClearItemBoxes() {
    const QObjectList built = itemArea->children();
    qDeleteAll(built);
}

// Rebuilds the list from nothing at each change of module or menu. It stays empty when the module
// is not allowed or no hook supplies the items.
void TfrmSecFunc::ShowChosenMenu() {
    ClearItemBoxes();
    if (!moduleIsAllowed()) return;
    if (!userHooks().menuItems) return;
    ListMenuItems(userHooks().menuItems(chosenModule, chosenMenu));
}

void TfrmSecFunc::ListMenuItems(const QList<RightsMenuItem> &items) {
    const QString &rights = EditedRights[chosenModule - 1];
    // The row comes from the position in the menu, 15 pixels apart: the item at p = 2 gets its box
    // at 50 + 30 = 80. An item that is neither a separator nor has a positive tag leaves its row
    // blank.
    for (int p = 0; p < items.size(); ++p) {
        const RightsMenuItem &item = items.at(p);
        if (item.caption == QLatin1String("-")) {
            auto *line = new QFrame(itemArea);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setGeometry(15, 55 + 15 * p, 310, 2);
            line->show();
        } else if (item.tag > 0) {
            const int tag = item.tag;
            auto *box = new QCheckBox(item.caption, itemArea);
            box->setObjectName(QStringLiteral("cb%1").arg(tag));
            box->setGeometry(20, 50 + 15 * p, 300, 15);
            box->setChecked(rightsBoxChecked(rights, tag));
            connect(box, &QCheckBox::clicked, this, [this, tag](bool on) { ItemBoxClick(tag, on); });
            // A child added to a window that is already visible stays hidden until it is shown
            // explicitly.
            box->show();
        }
    }
    auto *frame = new QFrame(itemArea);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    // Grows with the list, blank rows included: four items give a height of 15 + 60 = 75. It is
    // made last and lowered, so the boxes stay on top.
    frame->setGeometry(10, 45, 320, 15 + 15 * int(items.size()));
    frame->lower();
    frame->show();
}

// Writes the change into EditedRights at once, so it survives the deletion of the box when another
// module or menu is chosen.
void TfrmSecFunc::ItemBoxClick(int tag, bool checked) {
    if (!moduleIsAllowed()) return;
    setRightsChar(&EditedRights[chosenModule - 1], tag, checked);
}

void editRights(int mask, std::array<QString, kUserModules> *rights) {
    TfrmSecFunc w;
    w.load(mask, *rights);
    // The result of exec() is not used: clicks have already changed EditedRights, so they are kept
    // even when the dialog is closed by Escape, unlike in editModuleMask().
    w.exec();
    *rights = w.EditedRights;
}

// ---------------------------------------------------------------- TfrmUserIden

TfrmUserIden::TfrmUserIden(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUserIden"));
    setWindowTitle(kLogonCaption);
    resize(320, 150);
    label(this, QStringLiteral("Identifikuokite save:"), 16, 8, 200);
    label(this, QStringLiteral("Vartotojas"), 16, 36);
    label(this, QStringLiteral("Slaptažodis"), 16, 64);
    ebUserName = lineEdit(this, "ebUserName", 140, 34, 160, false);
    ebPassword = lineEdit(this, "ebPassword", 140, 62, 160, true);
    btnOK = button(this, "btnOK", QStringLiteral("Patvirtinimas"), 110, 110);
    ebUserName->installEventFilter(this);
    ebPassword->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ebUserName->setFocus();
}

// Enter in the password field accepts the dialog just as its button does. The name and password
// are not checked here; openUsersWindow() does that after the dialog closes.
bool TfrmUserIden::eventFilter(QObject *o, QEvent *e) {
    if (isEnter(e)) {
        if (o == ebUserName) ebPassword->setFocus();
        else if (o == ebPassword) accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfrmUsers

namespace {
// The position here is the grid column, used for both reading and writing. The header labels in
// the constructor follow the same order and must change along with it.
const QStringList kGridFields = {ddf::Secure::UserID, ddf::Secure::UserName, ddf::Secure::IsOn,
                                 ddf::Secure::M1,     ddf::Secure::M2,       ddf::Secure::M3,
                                 ddf::Secure::M4,     ddf::Secure::M5,       ddf::Secure::M6};
}

// rows[r] is the bookmark of the record shown in grid row r. Sorting or removing grid rows without
// changing this list would send edits to another record.
struct TfrmUsers::Impl {
    db::Table t;
    QList<db::Bookmark> rows;
};

TfrmUsers::TfrmUsers(QWidget *parent) : QDialog(parent), d(std::make_unique<Impl>()) {
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Vartotojai"));
    resize(620, 460);
    label(this, QStringLiteral("Šiuo metu su"), 10, 8, 100);
    lblFolder = label(this, QString(), 10, 26, 600);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    label(this, QStringLiteral("dirbantys vartotojai"), 10, 44, 200);
    sgV = new QTableWidget(0, 6, this);
    sgV->setObjectName(QStringLiteral("sgV"));
    sgV->setGeometry(10, 66, 274, 150);
    sgV->setHorizontalHeaderLabels({QStringLiteral("       Vartotojas"), QStringLiteral("  DK"),
                                    QStringLiteral("  Pi."), QStringLiteral("  Pa."),
                                    QStringLiteral("  At."), QStringLiteral("  IT")});
    const int widths[6] = {100, 30, 30, 30, 30, 30};
    for (int c = 0; c < 6; ++c) sgV->setColumnWidth(c, widths[c]);
    sgV->verticalHeader()->hide();
    sgV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbAutoLogOn = new QCheckBox(QStringLiteral("  Automatinis prisijungimas"), this);
    cbAutoLogOn->setObjectName(QStringLiteral("cbAutoLogOn"));
    cbAutoLogOn->setGeometry(300, 66, 250, 21);
    dbgUsers = new QTableWidget(0, int(kGridFields.size()), this);
    dbgUsers->setObjectName(QStringLiteral("dbgUsers"));
    dbgUsers->setGeometry(10, 226, 600, 190);
    dbgUsers->setHorizontalHeaderLabels({QStringLiteral("Vart. ID"), QStringLiteral("Vartotojas"),
                                         QStringLiteral("Aktyvus"), QStringLiteral("M1"),
                                         QStringLiteral("M2"), QStringLiteral("M3"),
                                         QStringLiteral("M4"), QStringLiteral("M5"),
                                         QStringLiteral("M6")});
    btnBaigti = button(this, "btnBaigti", QStringLiteral("Baigti"), 260, 425);
    connect(btnBaigti, &QPushButton::clicked, this, [this] { btnBaigtiClick(); });
    connect(dbgUsers, &QTableWidget::cellChanged, this,
            [this](int r, int c) { cellChanged(r, c); });
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TfrmUsers::~TfrmUsers() = default;

void TfrmUsers::load() {
    const SessionState &s = session();
    cbAutoLogOn->setChecked(readAutoLogon(s.pdbPath) == 1);
    lblFolder->setText(s.dataFolder);

    sgV->setRowCount(0);
    for (const WorkingUser &u : workingUsers(s.dataFolder)) {
        const int r = sgV->rowCount();
        sgV->insertRow(r);
        sgV->setItem(r, 0, new QTableWidgetItem(QStringLiteral("  ") + u.name));
        // Grid column m shows module m, since column 0 holds the name; a module that is not
        // allowed leaves its cell without an item.
        for (int m = 1; m <= 5; ++m)
            if (moduleAllowed(u.accessLevel, m))
                sgV->setItem(r, m, new QTableWidgetItem(QStringLiteral("   X")));
    }

    // Filling the cells sends cellChanged, which would otherwise write each value straight back to
    // the table.
    filling_ = true;
    d->t.close();
    d->t.setFolder(s.dataFolder);
    d->t.setTableName(ddf::Secure::table_);
    d->t.open();
    d->rows.clear();
    dbgUsers->setRowCount(0);
    for (d->t.first(); !d->t.eof(); d->t.next()) {
        const int r = dbgUsers->rowCount();
        dbgUsers->insertRow(r);
        d->rows.append(d->t.bookmark());
        for (int c = 0; c < kGridFields.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (kGridFields[c] == QLatin1String(ddf::Secure::IsOn)) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(d->t.field(kGridFields[c]).asBoolean() ? Qt::Checked
                                                                          : Qt::Unchecked);
            } else {
                item->setText(d->t.field(kGridFields[c]).asString());
            }
            dbgUsers->setItem(r, c, item);
        }
    }
    filling_ = false;
}

// Saves one changed cell immediately: finds the record by the bookmark of its row, then edits and
// posts that single field.
void TfrmUsers::cellChanged(int row, int column) {
    if (filling_ || row < 0 || row >= d->rows.size() || !d->t.isOpen()) return;
    QTableWidgetItem *item = dbgUsers->item(row, column);
    if (!item || !d->t.gotoBookmark(d->rows[row])) return;
    const QString field = kGridFields[column];
    d->t.edit();
    try {
        if (field == QLatin1String(ddf::Secure::IsOn)) {
            d->t.field(field).setAsBoolean(item->checkState() == Qt::Checked);
        } else {
            d->t.field(field).setAsString(item->text());
        }
        d->t.post();
    } catch (...) {
        // The edit is given up first, so that the field read below comes from the stored record,
        // not the rejected value. filling_ keeps setText() from starting another save, and the
        // exception then goes on to the caller.
        d->t.cancel();
        filling_ = true;
        item->setText(d->t.field(field).asString());
        filling_ = false;
        throw;
    }
}

// The automatic log-on setting is written here and not when its box is clicked, so closing the
// window another way leaves it as it was. An edit still pending is posted before the table closes.
void TfrmUsers::btnBaigtiClick() {
    writeAutoLogon(session().pdbPath, cbAutoLogOn->isChecked());
    const auto st = d->t.state();
    if (st == db::Table::State::Edit || st == db::Table::State::Insert) d->t.post();
    d->t.close();
    accept();
}

// ---------------------------------------------------------------- commands

void showLogon() {
    TfrmSecMain w;
    w.prepare();
    w.exec();
    // Covers each way out that did not complete, including an editor that failed to start after
    // the user had been confirmed.
    if (!w.completed()) session().CurrentUser.Confirmed = false;
}

// Mode 0 goes straight to the window. Others must accept the identification dialog and pass
// supervisorCheck(); failing either one returns without opening anything.
void openUsersWindow() {
    if (session().userMode != 0) {
        TfrmUserIden iden;
        if (iden.exec() != QDialog::Accepted) return;
        if (!supervisorCheck(iden.ebUserName->text(), iden.ebPassword->text())) return;
    }
    TfrmUsers w;
    w.load();
    w.exec();
}

void registerUserWindows() {
    // Both names lead through the supervisor check.
    for (const char *name : {"TfrmUsers", "TfrmUserIden"}) {
        FormRegistry::instance().registerForm(QString::fromLatin1(name), FormKind::N,
                                              [](const OpenRequest &, QMdiArea *) -> QWidget * {
                                                  openUsersWindow();
                                                  // The window was modal and is already closed by now,
                                                  // so there is no widget to hand back; the request
                                                  // and the MDI area are not used.
                                                  return nullptr;
                                              });
    }
}

}  // namespace core
