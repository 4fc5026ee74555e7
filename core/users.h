// The company's users (Secure.db of the data folder): the log-on check, the
// supervisor check of the users window, the rights strings and the user
// editor's work on the table. No windows here; core/user_windows.h shows them.
// Passwords are stored as salted hashes and compared through verifyPassword.
#pragma once


#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace core {

constexpr int kUserModules = 7;

// Captions of the seven modules in the order of the mask bits.
const QStringList &userModuleCaptions();

// One direct item of a menu listed by the rights window: caption "-" is a line.
struct RightsMenuItem {
    QString caption;
    int tag = 0;
};

// Hooks to the main window; an empty entry is skipped.
struct UserHooks {
    // A refused log-on ends the program. Default: the application is told to
    // quit (every event loop, also one started later, returns at once).
    std::function<void()> endProgram;
    // Enables the module items of "&Moduliai" by the mask and switches to the
    // first allowed module (firstAllowedModule).
    std::function<void(int accessLevel)> applyModuleMask;
    // The direct items of a menu: menu 1 the shared "&Apdorojimas" menu, 2 to
    // 4 the module's "Žodynai", "Operacijos", "Ataskaitos"; module 1 to 7.
    std::function<QList<RightsMenuItem>(int module, int menu)> menuItems;
};
UserHooks &userHooks();

// Calls the endProgram hook (or the default).
void endProgram();

// The first module (1..7) whose bit is set in the mask; 0 when none.
int firstAllowedModule(int accessLevel);
bool moduleAllowed(int accessLevel, int module);

// Character t (1-based) of a rights string: '1' checked. Positions beyond the
// string count as allowed, as the menus treat them.
bool rightsBoxChecked(const QString &rights, int tag);
// Writes '1'/'0' at position t; a shorter string is first filled with '1' up
// to t so that the change is kept (at most 160 characters).
void setRightsChar(QString *rights, int tag, bool allowed);

// Outcome of the log-on check.
enum class LogonResult {
    Refused,         // "Nesankcionuotas priėjimas.", program ends
    FlagCleared,     // empty password, then the user's or a supervisor's one: flag removed, program ends
    AlreadyWorking,  // accountant already working, program ends
    Accountant,      // logged on at once
    Supervisor,      // logged on; the dialog offers the two supervisor buttons
    Waiting,         // a level of 2 or more: nothing offered
};

// The check of the typed name and password against Secure.db of the data
// folder, with its messages, the working flag and CurrentUser. Names and
// passwords are taken as typed. An empty password asks to clear the user's
// working flag: it is cleared only after that user's password or a
// supervisor's is given in a hidden input; otherwise the log-on is refused. Rows with a blank name or a blank level are
// never matched. On a refusal the program end is asked for and the session
// is left without a confirmed user.
LogonResult CheckLogon(const QString &typedName, const QString &typedPassword);

// The supervisor check of the users command for a user who is not a
// supervisor: the name and password typed in the identification window
// against the first row of level 0 (the last one found this run when the
// table holds none). Exact name; password through its hash.
bool supervisorCheck(const QString &typedName, const QString &typedPassword);
void forgetSupervisor();  // tests

// The users now working (IsOn), in table order, for the users window.
struct WorkingUser {
    QString name;
    int accessLevel = 0;
};
QList<WorkingUser> workingUsers(const QString &dataFolder);

// SYSTEM/AL of the .pdb file, read (default 0) and written back at once.
int readAutoLogon(const QString &pdbPath);
void writeAutoLogon(const QString &pdbPath, bool on);

// The user editor's work on Secure.db, opened exclusively.
class UserEditor {
public:
    UserEditor();
    ~UserEditor();

    // Opens the table exclusively, clears every working flag, sets the
    // logged-in supervisor's own (else the first level-0 record's) and shows
    // it. False when another open holds the table: message shown, program end
    // asked for.
    bool start();
    // 1 first, 2 previous, 3 next, 4 last; posts the record left.
    void show(int move);

    bool hasRecord() const;
    bool secretShown() const { return secret_; }
    int recordUserId() const { return recordId_; }
    int recordMode() const { return recordMode_; }
    QString name() const;
    bool isOn() const;

    void setName(const QString &name);
    // Sets a new password (stored as a hash); empty leaves the stored one.
    void setNewPassword(const QString &password);
    void setIsOn(bool on);
    // The level chosen for the record on screen; returns the level stored.
    int chooseUserMode(int chosen);

    void newUser();
    // Asks "Trinti įrašą?"; true when the record was deleted.
    bool deleteUser();

    int accessLevel() const;
    std::array<QString, kUserModules> rights() const;
    void storeAccessLevel(int mask);
    void storeRights(const std::array<QString, kUserModules> &rights);

    // Posts a pending edit and closes the table.
    void finish();

private:
    void postPending();
    void takeRecord();
    void decideView();
    struct Impl;
    std::unique_ptr<Impl> d;
    bool secret_ = false;
    int recordId_ = 0;
    int recordMode_ = 0;
};

}  // namespace core
