/*
 * Logs users on against the user table and edits that table. CheckLogon() finds a row by name and
 * password, sets its "on" flag and puts its record into the session; a refusal clears the session
 * and asks the program to end. UserEditor works on the same table and needs start() first, which
 * opens it exclusively. It keeps a record the current user may change in edit state between calls,
 * so pending changes are posted before the cursor moves and again in finish().
 */
#include "core/users.h"

#include <QCoreApplication>

#include "core/prompts.h"
#include "core/session_state.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace core {
namespace {

const QString kRefused = QStringLiteral("Nesankcionuotas priėjimas.");

UserHooks g_userHooks;

// The supervisor found by the last search of this run (name and stored hash).
QString g_supervisorName;
QString g_supervisorHash;

// The rights field of module m (1-based).
const char *fieldM(int m) {
    static constexpr const char *names[] = {ddf::Secure::M1, ddf::Secure::M2, ddf::Secure::M3, ddf::Secure::M4,
                                            ddf::Secure::M5, ddf::Secure::M6, ddf::Secure::M7};
    // Keeps the list in step with the module count; m itself is not checked, so callers must pass
    // 1 to kUserModules.
    static_assert(std::size(names) == kUserModules);
    return names[m - 1];
}

void plainMessage(const QString &text) {
    prompter().message(MessageKind::Plain, QStringLiteral("Rozarera"), text);
}

// A row that may take part in the log-on: it has a name and a level.
bool usableRow(db::Table &t) {
    // Level 0 is a real level, the supervisor's, so the test is for null and not for zero.
    return !t.field(ddf::Secure::UserName).isNull() &&
           !t.field(ddf::Secure::UserMode).isNull();
}

CurrentUserRecord readUser(db::Table &t) {
    CurrentUserRecord u;
    u.UserID = int(t.field(ddf::Secure::UserID).asInteger());
    u.UserName = t.field(ddf::Secure::UserName).asString();
    u.UserMode = int(t.field(ddf::Secure::UserMode).asInteger());
    u.AccessLevel = int(t.field(ddf::Secure::AccessLevel).asInteger());
    for (int m = 1; m <= kUserModules; ++m)
        u.M[m - 1] = t.field(fieldM(m)).asString().left(255);
    u.Confirmed = true;
    return u;
}

// No user logged on: refused log-ons leave nothing that could work on.
void clearCurrentUser() {
    CurrentUserRecord none;
    none.UserID = -1;
    none.UserMode = 2;
    // Explicit zeros are needed: rightsBoxChecked() takes a missing character as allowed, so an
    // empty string would grant everything.
    for (QString &r : none.M) r = QString(kRightsLength, QLatin1Char('0'));
    setCurrentUser(none);
    // Set after setCurrentUser(), so it is false whatever that call leaves there.
    session().CurrentUser.Confirmed = false;
}

// The cursor must stand on a row. Posting ends the edit state, so a caller that goes on editing
// has to enter it again, as decideView() does.
void setRowIsOn(db::Table &t, bool on) {
    t.edit();
    t.field(ddf::Secure::IsOn).setAsBoolean(on);
    t.post();
}

}  // namespace

const QStringList &userModuleCaptions() {
    static const QStringList c = {
        QStringLiteral("Didžioji knyga"), QStringLiteral("Pirkimai"),
        QStringLiteral("Pardavimai"),     QStringLiteral("Atsargos"),
        QStringLiteral("Ilgalaikis turtas"), QStringLiteral("Gamyba"),
        QStringLiteral("Sutartys")};
    return c;
}

UserHooks &userHooks() { return g_userHooks; }

void endProgram() {
    if (g_userHooks.endProgram) {
        g_userHooks.endProgram();
    } else if (QCoreApplication::instance()) {
        // exit() only tells the event loop to stop and then returns, so callers must still return
        // a result of their own.
        QCoreApplication::exit(0);
    }
}

bool moduleAllowed(int accessLevel, int module) {
    // Bit module - 1 stands for the module: level 5 (binary 101) allows modules 1 and 3. The range
    // test comes first and keeps the shift count valid.
    return module >= 1 && module <= kUserModules && (accessLevel & (1 << (module - 1))) != 0;
}

int firstAllowedModule(int accessLevel) {
    for (int m = 1; m <= kUserModules; ++m)
        if (moduleAllowed(accessLevel, m)) return m;
    return 0;
}

bool rightsBoxChecked(const QString &rights, int tag) {
    if (tag <= 0) return false;
    // Characters past the end count as allowed: with "10", tag 1 is true, tag 2 false and tag 3
    // true.
    if (tag > rights.size()) return true;
    return rights.at(tag - 1) == QLatin1Char('1');
}

// The gap is filled with '1' so that the tags in between keep the answer rightsBoxChecked() gave
// for them. Refusing tag 5 in "10" gives "10110".
void setRightsChar(QString *rights, int tag, bool allowed) {
    if (tag <= 0 || tag > kRightsLength) return;
    while (rights->size() < tag) rights->append(QLatin1Char('1'));
    (*rights)[tag - 1] = allowed ? QLatin1Char('1') : QLatin1Char('0');
}

namespace {

const QString kFlagConfirmation =
    QStringLiteral("Pažymėjimui pašalinti įveskite šio vartotojo arba administratoriaus slaptažodį:");

// True when the password is that of a supervisor (a row of level 0) of the
// cursor's table; the cursor's filter and position are kept.
bool supervisorPassword(db::Table &users, const QString &password) {
    db::Table t(users.folder(), users.tableName());
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(db::Condition::eq(ddf::Secure::UserMode, 0));
    for (t.first(); !t.eof(); t.next()) {
        if (!usableRow(t)) continue;
        // There may be several supervisors; the password of any usable row of level 0 will do.
        if (verifyPassword(password, t.field(ddf::Secure::Password).asString())) return true;
    }
    return false;
}

}  // namespace

LogonResult CheckLogon(const QString &typedName, const QString &typedPassword) {
    const QString folder = session().dataFolder;
    db::Table t(folder, ddf::Secure::table_);
    t.open();
    bool matched = false;
    // Walk from the first row; a second row of the same name may still match.
    t.setFilter(db::Condition::eq(ddf::Secure::UserName, typedName));
    for (t.first(); !t.eof(); t.next()) {
        if (!usableRow(t)) continue;
        // The comparison is exact, case included, whatever the filter lets through.
        if (t.field(ddf::Secure::UserName).asString() != typedName) continue;
        // An empty password takes the first usable row of that name but never logs on; it leads to
        // the branch that clears the flag.
        if (typedPassword.isEmpty() ||
            verifyPassword(typedPassword, t.field(ddf::Secure::Password).asString())) {
            matched = true;
            break;
        }
    }
    if (!matched) {
        t.close();
        // The session is cleared before the message, so no earlier user is current while it is
        // shown.
        clearCurrentUser();
        plainMessage(kRefused);
        endProgram();
        return LogonResult::Refused;
    }
    if (typedPassword.isEmpty()) {
        // Anyone may type a name: the flag of a user goes only with that
        // user's password or a supervisor's.
        const QString userHash = t.field(ddf::Secure::Password).asString();
        QString confirmation;
        PromptOptions secret;
        secret.secret = true;
        // Cancelling, an empty answer and a wrong password all end in the same refusal. The user's
        // own hash is tried before the supervisors' rows are searched.
        if (!prompter().inputWith(QStringLiteral("Dėmesio"), kFlagConfirmation, &confirmation, secret) ||
            confirmation.isEmpty() ||
            (!verifyPassword(confirmation, userHash) && !supervisorPassword(t, confirmation))) {
            t.close();
            clearCurrentUser();
            plainMessage(kRefused);
            endProgram();
            return LogonResult::Refused;
        }
        // The cursor is still on the matched row, because supervisorPassword() walked a cursor of
        // its own.
        setRowIsOn(t, false);
        t.close();
        clearCurrentUser();
        plainMessage(QStringLiteral("Pažymėjimas pašalintas sėkmingai."));
        endProgram();
        return LogonResult::FlagCleared;
    }
    const bool wasOn = t.field(ddf::Secure::IsOn).asBoolean();
    const CurrentUserRecord user = readUser(t);
    // A flag still set stops levels above 0; a supervisor is let in despite it.
    if (user.UserMode > 0 && wasOn) {
        t.close();
        clearCurrentUser();
        ShowMessageBox(4, QStringLiteral("\n\nJau dirba su šia DB\nnaudotojas tokiu vardu."));
        endProgram();
        return LogonResult::AlreadyWorking;
    }
    if (user.UserMode >= 2) {
        // Nothing is offered to such a level; the dialog waits.
        t.close();
        // The user becomes current, but the row's flag is not set as it is for levels 0 and 1.
        setCurrentUser(user);
        return LogonResult::Waiting;
    }
    setRowIsOn(t, true);
    t.close();
    setCurrentUser(user);
    return user.UserMode == 1 ? LogonResult::Accountant : LogonResult::Supervisor;
}

// Compares with the first row of level 0 only. When the search finds none, the name and hash of an
// earlier search stay in use until forgetSupervisor() clears them.
bool supervisorCheck(const QString &typedName, const QString &typedPassword) {
    db::Table t(session().dataFolder, ddf::Secure::table_);
    t.open();
    t.setFilter(db::Condition::eq(ddf::Secure::UserMode, 0));
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(ddf::Secure::UserMode).isNull()) continue;
        g_supervisorName = t.field(ddf::Secure::UserName).asString();
        g_supervisorHash = t.field(ddf::Secure::Password).asString();
        break;
    }
    t.close();
    // An empty name never passes, nor a password that is not a stored hash.
    return !g_supervisorName.isEmpty() && typedName == g_supervisorName &&
           verifyPassword(typedPassword, g_supervisorHash);
}

void forgetSupervisor() {
    g_supervisorName.clear();
    g_supervisorHash.clear();
}

QList<WorkingUser> workingUsers(const QString &dataFolder) {
    QList<WorkingUser> list;
    db::Table t(dataFolder, ddf::Secure::table_);
    t.open();
    t.setFilter(db::Condition::eq(ddf::Secure::IsOn, 1));
    for (t.first(); !t.eof(); t.next())
        list.append({t.field(ddf::Secure::UserName).asString(),
                     int(t.field(ddf::Secure::AccessLevel).asInteger())});
    t.close();
    return list;
}

int readAutoLogon(const QString &pdbPath) {
    ini::IniFile f(pdbPath);
    const int al = f.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), 0);
    // Writing the value back makes sure the key exists: a file without it gets 0.
    f.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), al);
    return al;
}

void writeAutoLogon(const QString &pdbPath, bool on) {
    ini::IniFile f(pdbPath);
    f.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), on ? 1 : 0);
}

// ---------------------------------------------------------------- editor

struct UserEditor::Impl {
    db::Table t;
};

UserEditor::UserEditor() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UserEditor::~UserEditor() = default;

bool UserEditor::start() {
    db::Table &t = d->t;
    t.setFolder(session().dataFolder);
    t.setTableName(ddf::Secure::table_);
    try {
        // The open fails while others use the table. Once it succeeds nobody else is working, so
        // flags still set are leftovers and can be cleared.
        t.open(db::OpenMode::Exclusive);
    } catch (const db::DbError &) {
        plainMessage(QStringLiteral("Negalima dabar redaguoti vartotojų!\nVartotojai turi atsijungti nuo DB."));
        endProgram();
        return false;
    }
    for (t.first(); !t.eof(); t.next()) setRowIsOn(t, false);
    // The logged-in supervisor's own row; else the first row of level 0.
    const int own = session().CurrentUser.UserID;
    bool found = t.locate({ddf::Secure::UserID}, {own});
    if (!found) {
        for (t.first(); !t.eof(); t.next()) {
            if (!t.field(ddf::Secure::UserMode).isNull() &&
                t.field(ddf::Secure::UserMode).asInteger() == 0) {
                found = true;
                break;
            }
        }
    }
    if (!found) t.first();
    // An empty table still counts as started, with no record to show. When neither the own row nor
    // a supervisor's was found, the first row is shown and its flag stays off.
    if (hasRecord()) {
        if (found) setRowIsOn(t, true);
        takeRecord();
        decideView();
    }
    return true;
}

bool UserEditor::hasRecord() const {
    db::Table &t = d->t;
    if (!t.isOpen()) return false;
    // A row being inserted counts as a record although it is not in the table yet.
    if (t.state() == db::Table::State::Insert) return true;
    return !t.eof() && t.recNo() > 0;
}

// Needed before the cursor moves or the table closes, so that changes made through the setters are
// stored with their own row.
void UserEditor::postPending() {
    const auto st = d->t.state();
    if (st == db::Table::State::Edit || st == db::Table::State::Insert) d->t.post();
}

void UserEditor::takeRecord() {
    recordId_ = int(d->t.field(ddf::Secure::UserID).asInteger());
    recordMode_ = int(d->t.field(ddf::Secure::UserMode).asInteger());
}

void UserEditor::decideView() {
    const CurrentUserRecord &me = session().CurrentUser;
    // A user may change the own record and those with a higher level number. At level 0 that is
    // every record except another supervisor's, which stays secret. A changeable record goes into
    // edit state at once, since the setters write without calling edit().
    secret_ = !(recordId_ == me.UserID || recordMode_ > me.UserMode);
    if (!secret_) d->t.edit();
}

void UserEditor::show(int move) {
    db::Table &t = d->t;
    postPending();
    switch (move) {
        case 1: t.first(); break;
        // Stepping past either end returns to the outermost row, so there is a current record
        // after each move; other values of move take the present one again.
        case 2: t.prior(); if (t.bof()) t.first(); break;
        case 3: t.next(); if (t.eof()) t.last(); break;
        case 4: t.last(); break;
        default: break;
    }
    if (t.isEmpty()) {
        secret_ = true;
        return;
    }
    takeRecord();
    decideView();
}

QString UserEditor::name() const {
    return hasRecord() ? d->t.field(ddf::Secure::UserName).asString() : QString();
}

bool UserEditor::isOn() const {
    return hasRecord() && d->t.field(ddf::Secure::IsOn).asBoolean();
}

void UserEditor::setName(const QString &name) {
    if (secret_ || !hasRecord()) return;
    // Cut to 20 characters and kept in the open edit; it reaches the table with the next post.
    d->t.field(ddf::Secure::UserName).setAsString(name.left(20));
}

void UserEditor::setNewPassword(const QString &password) {
    // An empty password means no change, so the stored hash stays.
    if (secret_ || !hasRecord() || password.isEmpty()) return;
    d->t.field(ddf::Secure::Password).setAsString(hashPassword(password));
}

void UserEditor::setIsOn(bool on) {
    if (secret_ || !hasRecord()) return;
    d->t.field(ddf::Secure::IsOn).setAsBoolean(on);
}

// Returns the level really stored, which may differ from the chosen one. Nobody rises above the
// own level or lifts another user to it: at level 1, choosing 0 for oneself stores 1, and choosing
// 0 or 1 for another stores 2. A record that may not be changed returns its present level.
int UserEditor::chooseUserMode(int chosen) {
    if (secret_ || !hasRecord()) return recordMode_;
    const CurrentUserRecord &me = session().CurrentUser;
    int stored = chosen;
    if (recordId_ == me.UserID) {
        if (chosen < me.UserMode) stored = me.UserMode;
    } else if (chosen <= me.UserMode) {
        stored = me.UserMode + 1;
    }
    d->t.field(ddf::Secure::UserMode).setAsInteger(stored);
    recordMode_ = stored;
    return stored;
}

void UserEditor::newUser() {
    db::Table &t = d->t;
    postPending();
    int highest = 0;
    // The whole table is read for the highest number: with users 1, 2 and 7 the new one gets 8.
    for (t.first(); !t.eof(); t.next())
        highest = std::max(highest, int(t.field(ddf::Secure::UserID).asInteger()));
    t.insert();
    t.field(ddf::Secure::UserID).setAsInteger(highest + 1);
    t.field(ddf::Secure::UserMode).setAsInteger(session().CurrentUser.UserMode + 1);
    for (int m = 1; m <= kUserModules; ++m)
        t.field(fieldM(m)).setAsString(QString(kRightsLength, QLatin1Char('1')));
    // Set by hand in place of takeRecord() and decideView(): the row is already in insert state
    // and lies one level below the current user, so it can be edited.
    recordId_ = highest + 1;
    recordMode_ = session().CurrentUser.UserMode + 1;
    secret_ = false;
}

bool UserEditor::deleteUser() {
    // A record the editor may not edit is not deleted either.
    if (secret_ || !hasRecord()) return false;
    if (!AskYesNo(QStringLiteral("Trinti įrašą?"))) return false;
    db::Table &t = d->t;
    // A new row was never stored, so cancelling is enough; an existing one drops its pending edit
    // and is then removed.
    if (t.state() == db::Table::State::Insert) {
        t.cancel();
    } else {
        if (t.state() == db::Table::State::Edit) t.cancel();
        t.remove();
    }
    if (t.isEmpty()) {
        secret_ = true;
        return true;
    }
    // Removing the last row can leave the cursor past the end, where there is no record to take.
    if (t.eof()) t.last();
    takeRecord();
    decideView();
    return true;
}

int UserEditor::accessLevel() const {
    return hasRecord() ? int(d->t.field(ddf::Secure::AccessLevel).asInteger()) : 0;
}

std::array<QString, kUserModules> UserEditor::rights() const {
    std::array<QString, kUserModules> r;
    if (!hasRecord()) return r;
    for (int m = 1; m <= kUserModules; ++m) r[m - 1] = d->t.field(fieldM(m)).asString().left(255);
    return r;
}

void UserEditor::storeAccessLevel(int mask) {
    if (secret_ || !hasRecord()) return;
    db::Table &t = d->t;
    if (t.state() == db::Table::State::Browse) t.edit();
    // The mask keeps the low seven bits, one for each module: 200 becomes 72, which is modules 4
    // and 7.
    t.field(ddf::Secure::AccessLevel).setAsInteger(mask & 127);
    // This post also stores a name, password or flag still pending. Edit state is entered again
    // right after it, so the setters go on working.
    t.post();
    t.edit();
}

void UserEditor::storeRights(const std::array<QString, kUserModules> &rights) {
    if (secret_ || !hasRecord()) return;
    db::Table &t = d->t;
    if (t.state() == db::Table::State::Browse) t.edit();
    // Each string is cut to kRightsLength; a shorter one is stored as it is, its missing
    // characters still reading as allowed.
    for (int m = 1; m <= kUserModules; ++m)
        t.field(fieldM(m)).setAsString(rights[m - 1].left(kRightsLength));
    t.post();
    t.edit();
}

void UserEditor::finish() {
    // A second call, or one after a failed start(), does nothing.
    if (!d->t.isOpen()) return;
    postPending();
    d->t.close();
}

}  // namespace core
