// The ledger operation card TOperpForma without its window: the operation
// shown (header and its line buffer), new operations and copies, moves
// through the book, the edits of the header and the lines with their entry
// aids, and the save through the one posting path in one transaction. The
// window binds its controls to it; the print container of type 88 reads it.
#pragma once

#include "core/open_request.h"
#include "documents/stored_codes.h"
#include "ledger/operation_card_lines.h"
#include "printforms/container.h"
#include "core/forward.h"

#include <QString>

#include <memory>

namespace ledger {

// The class name the card is registered under.
inline constexpr char kOperationCardClass[] = "TOperpForma";
// The name the card gives the main window when it becomes active.
inline constexpr char kOperationCardFormName[] = "OperpForma";

// The fields a refused save names (OperationCardModel::refusedCode): the
// header's department, a line's column (the line by its row).
inline constexpr char kDepartmentField[] = "Padalinys";
inline constexpr const char *kLineFields[LineColumnCount] = {"Bsask", "Pkod",    "Sapav", "Dsuma",
                                                             "Ksuma", "Projekt", "Objekt"};

// The card opens on the operation of RecordKey (a list {Dtip, Dnum}), or on a
// new one with NewRecordRequested (a copy with CopyRequested as well).
bool requestedOperation(const core::OpenRequest &request, int *Dtip, int *Dnum);

class OperationCardModel : public printforms::PrintSource {
public:
    // An empty folder follows the open database. The numbering start is the
    // OP_NR setting as last read.
    explicit OperationCardModel(const QString &dataFolder = QString());
    ~OperationCardModel() override;
    OperationCardModel(const OperationCardModel &) = delete;
    OperationCardModel &operator=(const OperationCardModel &) = delete;

    QString dataFolder() const { return folder_; }

    // ---- what the card shows (control names of the window in brackets)
    int Dtip = 1;
    int Dnum = 0;
    QString numberText;            // Edit3
    QString dateText;              // Edit4, Odata
    QString registrationDateText;  // Edit6, Rdata
    QString commentText;           // Edit7, Koment (60)
    QString referenceText;         // Edit5, Dokumentas (15)
    QString departmentText;        // PadalinysEdit
    QString departmentName;        // PadalinysLabel
    bool closingMark = false;      // CheckBox1: Otip 1
    bool closed = false;           // Box1
    LineBuffer lines;              // PDBGrid
    LineTotals totals;             // as last recomputed (Edit2, Edit1)
    QString caption = QStringLiteral("Operacijos peržiūrėjimas");

    // ---- state
    bool changed = false;
    // Where the code the last save refused stands (empty: none refused).
    documents::CodePlace refusedCode;
    bool isNew = false;
    bool isCopy = false;
    bool editable = false;        // dates, comment, department, reference, grid
    bool numberEditable = false;  // only while a new operation is prepared
    bool dateFollow = false;
    int numberingStart = 0;       // OP_NR
    int historyNumber = 0;        // bh1.db number of the last history copy
    // Toolbar flags of the card; "Gerai" and "Nutraukti" follow changed.
    bool canNew = false, canCopy = false, canDelete = false, canPrint = false;
    bool closingMarkVisible() const { return Dtip == 1; }
    // "Užrašyti" is shown while there are unsaved changes.
    bool saveButtonVisible() const { return changed; }

    // ---- showing and moving
    // Shows the operation (an empty buffer and header when it is missing).
    void showOperation(int Dtip, int Dnum);
    enum class Move { First, Prior, Next, Last };
    // Offers to save pending changes, then shows the neighbour in Dtip;Dnum
    // order. False when there is none.
    bool move(Move m);
    // Question 5 when changed; "Taip" saves. False when the user answered
    // "Atsisakyti" or the save was refused.
    bool offerToSave();

    // ---- new operation or copy (Nforma)
    void prepareNew(bool copy);
    // The number proposed for a new operation (last manual + 1, OP_NR rule).
    int nextFreeNumber() const;

    // F4: an open operation becomes editable; a closed one stays read-only.
    void makeEditable();

    // ---- header edits
    void setNumberText(const QString &text);
    // Leaving the number of a new operation: a taken number gives message 4
    // and the next free one.
    void leaveNumber();
    void setDateText(const QString &text);
    void leaveDate();
    void setRegistrationDateText(const QString &text);
    void leaveRegistrationDate();
    // Longer texts are cut with message 21; returns the text kept.
    QString setCommentText(const QString &text);
    QString setReferenceText(const QString &text);
    void setClosingMark(bool on);
    void setDepartmentText(const QString &text);
    // Looks the department up; false (focus back) when it is unknown. A
    // department found is given to the lines with an account and none.
    bool leaveDepartment();

    // ---- line edits
    // A typed value of a column; false when refused (letters in an amount).
    bool setLineValue(int row, int column, const QString &text);
    void appendLine();
    // Question 7, then the line goes; false when nothing was deleted.
    bool deleteLine(int row);
    // Name and default department of the line's account; false when unknown.
    bool lookUpAccount(int row);
    void recomputeTotals();

    // ---- entry aids
    // Leaving the account column: the account as a template code, then the
    // look-up. Returns whether the account (of the line at row) was found.
    bool leaveAccountColumn(int row);
    // Leaving the credit column: balancing and percentage aids, then the
    // totals; returns the row to stand on.
    int leaveCreditColumn(int row);
    // A key released in the grid: the "=" mark. True when the line changed.
    bool keyReleasedOnLine(int row);
    // Ctrl+P / Ctrl+S: closing lines of income or expense accounts, only with
    // the closing mark, in place of lines with neither an account nor an
    // amount. Lines typed, or no balance to close, are said. True when lines
    // were added.
    bool fillClosingLines(int accountType);

    // ---- save and close
    enum class SaveResult { Nothing, Saved, Refused };
    // Uzrasyti: checks and questions first, then one transaction. The
    // card's department and the lines' accounts, departments, projects and
    // objects are looked up first: an unknown one is refused with its
    // field's message and refusedCode set.
    SaveResult save();
    // The closing question: true when the card may close.
    bool canClose();
    // Nutr.
    void cancel() { changed = false; }

    // Pasalinti: deletes the shown operation with its source document's
    // undo. After a deletion the card shows the operation that followed it
    // in Dtip;Dnum order (the one before when it was the last); a refusal
    // keeps the shown one. True when deleted.
    bool deleteShown();

private:
    void emptyHeader();
    void setReadOnly();
    void afterSave();
    void markChanged();
    // The card's department to the lines with an account and none.
    void giveDepartmentToLines();
    bool accountKnown(const QString &account, QString *name);
    QString folder_;
    std::unique_ptr<core::ReferenceLookups> lookups_;
};

}  // namespace ledger
