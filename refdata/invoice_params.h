// TPardfPar, the sales-invoice and program parameters: about a hundred
// company options kept in the .pdb file, a few fields of IMONE.DB, param.db
// records 50 and 107, the standard texts, the cash registers, the end texts of
// sales and purchase documents and the settlement-act abbreviations.
// Window-free: load, validate, save; the window only shows the values.
#pragma once

#include "platform/ini/ini_file.h"
#include "core/forward.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace refdata {

// How one .pdb key is read and written.
enum class ParamKind {
    Bool,      // INI boolean "1"/"0", always written
    Flag,      // "1" when on, absent otherwise
    Inverted,  // boolean stored inverted: the check box on writes "0"
    Text,      // always written as typed
    Index,     // a choice (radio group or combo) written as its number
    Number,    // the text when it is a whole number, else the default
};

struct ParamKey {
    const char *section;
    const char *key;
    ParamKind kind;
    const char *def;  // the default when the key is missing ("1"/"0" for booleans)
};

// The plainly stored keys (the conditional ones are fields of the model).
const std::vector<ParamKey> &invoiceParamKeys();
// "SECTION/Key", the id the model and the window name a key by.
QString paramId(const ParamKey &k);

// The four settlement-act abbreviations: PIRKIMAS, PARDAVIMAS, MOKEJIMAS, IPLAUKA.
using SettlementActNames = std::array<QString, 4>;
// Writes the abbreviations into TARPUSAVIOAKTAS, each cut to 20 characters,
// as part of a .pdb update.
void SaveSettlementActTypeNames(const SettlementActNames &names, ini::IniFile::Changes &changes);

// Reloads the production parameters after the save; nothing until production exists.
void setLoadProductionParameters(std::function<void()> hook);
void LoadProductionParameters();

class InvoiceParams {
public:
    enum class Mode { Sales, Other };

    // The end-text work tables are made in workFolder under names of their own.
    InvoiceParams(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, Mode mode);
    ~InvoiceParams();
    InvoiceParams(const InvoiceParams &) = delete;
    InvoiceParams &operator=(const InvoiceParams &) = delete;

    Mode mode() const { return mode_; }
    QString caption() const;
    QString standardTextTable() const;  // ftekst.db or ordteks.db
    QString salesEndTextTable() const { return salesWork_; }
    QString purchaseEndTextTable() const { return purchaseWork_; }

    // Reads every store; a missing or non-numeric key gives its default.
    void load();

    // Keys of invoiceParamKeys() by paramId: booleans "1"/"0" (for Inverted the
    // check box's state), others as the edit shows them.
    bool flag(const QString &id) const { return value(id) == QLatin1String("1"); }
    void setFlag(const QString &id, bool on) { setValue(id, on ? QStringLiteral("1") : QStringLiteral("0")); }
    QString value(const QString &id) const;
    void setValue(const QString &id, const QString &v);

    // Keys written under conditions.
    bool smallBlank = false;       // FAKTURA_NUO BlankP "Trumpa"
    bool prepaymentVat = false;    // AVANS_PVM E1 "1", else "2"
    QString vatCode;               // FAKTURA DATECS_PVM, must be a whole number
    QString goodsQuantity;         // FAKTURA PardPrekesKiekis, a number or empty
    QString invoiceNumber;         // FAKTURA_Nr PardFakturosNr
    QString documentNumber;        // FAKTURA_Nr PardDokNr
    QString purchaseDepartment;    // Padalinys Pirkim
    QString salesDepartment;       // Padalinys Pard
    QString returnDepartment;      // Padalinys PardGraz
    QString purchaseProject;       // Pirkimai Projektas
    QString goodsCodeFrom;         // Preke Nuo
    QString goodsCodeTo;           // Preke Iki
    QString contractFrom, contractTo;  // SUTARTYS NrIntervalas1, NrIntervalas2
    QString orderFrom, orderTo;        // SUTARTYS NrIntervalasU1, NrIntervalasU2
    QString printFromLine;         // FAKTURA_NUO E1

    // IMONE.DB
    int writeOffMethod = 2;        // PardNur - 1
    QString purchasePriceDecimals; // Pirk_Kain
    QString salePriceDecimals;     // Pard_Kain
    QString quantityDecimals;      // Pr_Kiek
    QString weightDecimals;        // Svoris_Decm
    int surchargeBase = 0;         // AntkPozymis
    QString copies;                // Faktsk

    // param.db
    bool noShortageWarning = false;  // record 50 Pav1 "N"
    QString backupDays;              // record 107 Lauk1
    bool backupRecordExists = false;

    SettlementActNames actNames;

    // The grids.
    core::GridEditModel &standardTexts() { return *standardTexts_; }
    core::GridEditModel &cashRegisters() { return *cashRegisters_; }
    core::GridEditModel &salesEndTexts() { return *salesEndTexts_; }
    core::GridEditModel &purchaseEndTexts() { return *purchaseEndTexts_; }
    // Writes the grid's row in edit; a code that exists gives error 16 with
    // the code. False when refused (the row stays in edit).
    bool postStandardText();
    bool postCashRegister();

    // Contracts: the line boxes follow their main boxes.
    void setContractSales(bool on);
    void setContractPurchases(bool on);

    // The first edit ("DATECS_PVM", "Faktsk") whose text cannot be stored,
    // after its message 3; empty when every value can be written.
    QString validate() const;
    // The edit the last refused save blamed; empty when none.
    QString refusedEdit() const { return refusedEdit_; }
    // Validates everything, then writes IMONE.DB and param.db in one
    // transaction with the .pdb written in one locked update before its
    // commit; then sets the program-wide settings. False (with its message
    // shown, nothing written) when refused.
    bool save();

    int pdbWaitMs = 3000;

private:
    bool postGrid(core::GridEditModel &grid, const QString &codeField);
    void writeTables();
    bool writePdb();
    void setMemory();
    void fillWorkTable(const QString &table, const ini::IniFile &pdb, const QString &section);
    QStringList endTexts(core::GridEditModel &grid) const;

    QString dataFolder_;
    QString workFolder_;
    QString pdbPath_;
    Mode mode_;
    QString salesWork_;
    QString purchaseWork_;
    QHash<QString, QString> values_;
    QString refusedEdit_;
    QString invoiceNumberAtLoad_;
    QString documentNumberAtLoad_;
    std::unique_ptr<core::GridEditModel> standardTexts_;
    std::unique_ptr<core::GridEditModel> cashRegisters_;
    std::unique_ptr<core::GridEditModel> salesEndTexts_;
    std::unique_ptr<core::GridEditModel> purchaseEndTexts_;
};

}  // namespace refdata
