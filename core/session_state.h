// Program-wide state of the run: the open database, the work folder, the
// logged-in user's mode and rights. One database is open at a time, so one
// object serves the program; it lives without the main window so that tests
// and batch runs use it too. What an opener hands to the window it opens goes
// in the window's OpenRequest (core/open_request.h), not here.
#pragma once

#include <QString>

#include <array>
#include <functional>

namespace core {

// Options of the fixed-asset modules, section ITURTAS of the .pdb file.
struct FixedAssetOptions {
    bool BUDGET = false;
    bool APVALINIMAS = false;
    int LPP = 50;
    QString REPORTFONT = QStringLiteral("Times New Roman");
    QString NPS = QStringLiteral("640");
    int AS_CNT = 0;
    bool BYLIST = true;
};

// The eight module rights strings, in this order.
enum RightsModule {
    RightsLedger = 0,
    RightsPurchases,
    RightsSales,
    RightsStock,
    RightsFixedAssets,
    RightsProduction,
    RightsContracts,
    RightsRentBudget,
    RightsCount
};

constexpr int kRightsLength = 160;

// The logged-in user's row of Secure.db as the log-on copied it. No password
// is kept: the log-on compares the typed one with the stored hash only.
struct CurrentUserRecord {
    int UserID = 0;      // the number documents and the ledger history record
    QString UserName;
    int UserMode = 1;    // 0 supervisor, 1 accountant
    int AccessLevel = 0; // module mask, bit 1 ledger ... bit 64 contracts
    std::array<QString, 7> M;  // M[0] is M1
    bool Confirmed = false;    // a name and password have matched
};

struct SessionState {
    // The open database; dataFolder is empty while none is open.
    QString dataFolder;
    QString pdbPath;
    QString databaseName;  // last part of the data folder, shown in the caption
    QString workFolder;    // work tables of this workstation
    bool databaseSwitch = false;  // true from the first database switch on

    // The name of the active document or list window (the record toolbar's
    // own handlers, help and the backup window read it).
    QString ActiveFormName;
    // The definition list the list window shows ("@@12", ...).
    QString DefinitionListCode;
    // Set by the period dialog a menu command shows before it opens its window.
    int PeriodDialogConfirmed = 0;
    int ProductionVariant = 0;   // MedzN of Gamparam.db; above 0 the second window set

    QString CurrentModuleName = QStringLiteral("Didžioji knyga");
    QString reportPeriodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ");
    bool expenseItemChosen = true;
    // The expense item chosen in TPbaras for the rest of the run: its code
    // as text (the ledger headers' Rpoz) and the documents' title prefix
    // (its name + " - "); empty when none.
    QString expenseItem;
    QString expenseItemTitle;

    // The logged-in user (filled by the log-on).
    int userId = 0;
    QString userName;
    QString userPassword;
    int userMode = 1;  // 0 supervisor, 1 accountant, 2 logged off at a switch
    bool automaticLogon = false;
    std::array<QString, RightsCount> rights;
    CurrentUserRecord CurrentUser;

    // Read at the main window's first activation.
    FixedAssetOptions fixedAssets;
    int centuryDivider = 30;
    bool cashRegisterButtons = false;
};

SessionState &session();
// Back to the state of a fresh start (tests).
void resetSession();

// True when character t (1-based) of the module's rights string allows the
// menu items with tag t: anything but '0' allows.
bool rightAllows(RightsModule module, int tag);

// Rights as the first activation sets them: the first 120 characters of the
// seven module strings '1', the rest and the rent-and-budget string zero
// characters (which allow too).
void setInitialRights();
// Every character of the seven module strings '1' (a switch with automatic
// logon); the rent-and-budget string is left as it is.
void allowAllModuleRights();

// Makes `user` the logged-in user: CurrentUser, and the user number, name,
// mode and the seven module rights strings above. userPassword is emptied.
void setCurrentUser(const CurrentUserRecord &user);

}  // namespace core
