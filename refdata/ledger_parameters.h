// TKodat ("Operacijų kontrolė"): the posting-from dates of PARDSASK.DB and
// PIRKSASK.DB, the date-check range, the operation numbering start and three
// ledger switches of the .pdb, and the closing date of IMONE.DB. Window-free:
// the window only shows the edits and calls save().
#pragma once

#include <QString>

#include <array>

namespace refdata {

class LedgerParameters {
public:
    // The eight edits, in the window's order.
    enum Edit {
        SalesFrom,       // PARDSASK.DB Fdata
        ReceiptsFrom,    // PARDSASK.DB Mdata
        PurchasesFrom,   // PIRKSASK.DB Fdata
        PaymentsFrom,    // PIRKSASK.DB Mdata
        CheckFrom,       // .pdb TIK_DATA E1
        CheckTo,         // .pdb TIK_DATA E2
        NumberingFrom,   // .pdb PARAMETRAI OP_NR
        ClosingDate,     // IMONE.DB Uzdata
        EditCount
    };
    static bool isDateEdit(int edit) { return edit != NumberingFrom; }

    LedgerParameters(const QString &dataFolder, const QString &pdbPath);

    // Fills the edits from the three stores and the switches from memory.
    void load();

    std::array<QString, EditCount> edits;
    bool operPadalinys = false;  // TIK_DATA OperPadalinys
    bool pardavimoPP = false;    // PARAMETRAI PardavimoPP
    bool dkpProjektus = false;   // PARAMETRAI DKPProjektus
    // SYSTEM OPUZData: the closing date may be edited.
    bool closingDateEditable = true;

    // How long a save waits for another workstation's hold of the .pdb.
    int pdbWaitMs = 3000;

    // Checks the edits, writes the three tables in one transaction with the
    // .pdb written before its commit (so a refused .pdb writes nothing), and
    // only then sets the values held in memory. A failure shows its message
    // and returns the edit to focus (-1 when no edit is to blame); success
    // returns EditCount.
    int save();

private:
    int validate() const;
    void writeTables();
    bool writePdb();
    void setMemory() const;

    QString dataFolder_;
    QString pdbPath_;
};

}  // namespace refdata
