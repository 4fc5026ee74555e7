// Program-wide state of the run: the open database, the work folder, the
// logged-in user's mode and rights, and the values that windows hand to each
// other. One database is open at a time, so one object serves the program;
// it lives without the main window so that tests and batch runs use it too.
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

struct SessionState {
    // The open database; dataFolder is empty while none is open.
    QString dataFolder;
    QString pdbPath;
    QString databaseName;  // last part of the data folder, shown in the caption
    QString workFolder;    // work tables of this workstation
    bool databaseSwitch = false;  // true from the first database switch on

    // Hand-over between windows.
    QString ActiveFormName;
    QString OpenModeText;
    QString DefinitionListCode;

    QString CurrentModuleName = QStringLiteral("Didžioji knyga");
    QString reportPeriodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ");
    bool expenseItemChosen = true;
    QString expenseItem;

    // The logged-in user (filled by the log-on).
    int userId = 0;
    QString userName;
    QString userPassword;
    int userMode = 1;  // 0 supervisor, 1 accountant, 2 logged off at a switch
    bool automaticLogon = false;
    std::array<QString, RightsCount> rights;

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

}  // namespace core
