// The module parameters window without its window (TfrmITParams): the
// settings of section ITURTAS as its controls hold them, read when it opens
// and written back in one locked update when it closes, and the import of
// the fixed-asset tables of another company database.
#pragma once

#include <QString>

#include <array>

namespace fixedassets {

struct ParameterControls {
    bool BUDGET = false;
    bool APVALINIMAS = false;
    bool normInYears = false;  // " Metais" selected ("M"), else " Procentais per metus"
    QString DEFAULT_LV;
    bool LIKV_APVAL = false;
    QString LPP;  // whole numbers and the coefficient as typed
    QString REPORTFONT;
    QString NPS;
    QString AS_CNT;
    QString RIDAKOEF;
    bool BYLIST = true;
    QString LIKUCIU_DATA;
    std::array<QString, 5> TXT_Suma;
    bool SHOWNF = false;
    bool DEFAULT_Nr = false;
};

// The controls as the window opens: every key of the section, DEFAULT_Nr
// included (a RIDAKOEF that is no number throws the conversion error).
ParameterControls ReadParameterControls(const QString &pdbPath);

// Closing: LPP, AS_CNT and RIDAKOEF converted first (a text that is no number
// throws core::ConvertError and nothing is written), then the keys in the
// window's order as one locked update of section ITURTAS (waiting up to
// waitMs for another workstation), and the module's settings read again. A
// write not done is told as every .pdb write is; false then.
bool StoreParameterControls(const QString &pdbPath, const ParameterControls &controls, int waitMs = 3000);

// The import of another database's fixed-asset tables (the button
// "Importuoti"). The steps before anything is copied end with their message.
struct ImportRequest {
    QString pdbName;        // as typed; a relative name is found in userDataFolder
    QString targetFolder;   // the open database's data folder
    QString userDataFolder;
    QString listFile;       // UPDATE32E.DDF in the program folder
};
enum class ImportOutcome { NothingTyped, Refused, Copied };
struct ImportResult {
    ImportOutcome outcome = ImportOutcome::NothingTyped;
    QString message;  // the refusal, or the closing message of a copy
};
// Copies the listed tables from the named database's folder into the
// target: every name checked first (one of the structure's tables, no
// folder in it, present in the source), then the rows of each replaced in
// one transaction while the target folder is held (another station using
// it refuses the import, naming the table). A failure leaves the target as
// it was.
ImportResult ImportFixedAssetTables(const ImportRequest &request);

// The listed file names of UPDATE32E.DDF (FILE01..FILE09, FILE10...); empty
// when the file is missing or FILESCOUNT is 0.
QStringList ImportListedTables(const QString &listFile);

}  // namespace fixedassets
