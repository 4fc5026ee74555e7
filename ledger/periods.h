// Reporting periods (PERIODAI.DB: code, first and last day) and the
// editor's work copy: a table in the work folder, one per editor window,
// holding the periods as typed texts. The save rewrites PERIODAI.DB from
// the typed rows in one transaction.
#pragma once

#include "ledger/work_copy.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <memory>

namespace ledger {

// One row of the editor: code (up to 6 typed, 4 stored), start and end as typed.
struct PeriodRow {
    QString code;
    QString start;
    QString end;
    bool operator==(const PeriodRow &) const = default;
    bool isBlank() const { return code.trimmed().isEmpty() && start.trimmed().isEmpty() && end.trimmed().isEmpty(); }
};

// The stored periods in the table's key order.
QList<PeriodRow> readPeriods(const QString &dataFolder);

// Replaces every period by the rows that are not blank, in one transaction.
// A start or end that is no date, or a code with a blank start or end (the
// code would stand for no dates), refuses the whole save with
// "Klaidinga data: " + the text or the code (nothing written); a refused
// write of the engine is shown and rolled back. False when refused; the
// row and the column (1 start, 2 end) refused, when the rows decided it.
bool savePeriods(const QString &dataFolder, const QList<PeriodRow> &rows, int *failedRow = nullptr,
                 int *failedColumn = nullptr);

// Deletes every period of the code at once; returns how many.
int deletePeriodCode(const QString &dataFolder, const QString &code);

// The editor's work table "Lper" + time tag in the work folder: Nr (row
// order), Lauk1 code, Lauk2 start, Lauk3 end. Created and filled from
// PERIODAI.DB (one empty row when there is none); dropped with the object.
class PeriodWorkCopy : public WorkCopy {
public:
    PeriodWorkCopy(const QString &dataFolder, const QString &workFolder);

    // Empties the copy and fills it again from PERIODAI.DB.
    void reload();

private:
    QString dataFolder_;
};

// The editor "TPerForma" without its window: the grid over the work copy,
// the save, the deletion of a row and the question before closing.
class PeriodEditor {
public:
    enum Column { CodeColumn, StartColumn, EndColumn };

    PeriodEditor(const QString &dataFolder, const QString &workFolder);
    ~PeriodEditor();

    core::GridEditModel &grid() { return *grid_; }
    QList<PeriodRow> rows() const;
    bool isModified() const;

    // Leaving a date column writes the typed text as a full date; a text the
    // date routine refuses gives "Klaidinga data: " and false (kept as typed).
    bool columnExit(int row, int column);
    // Writes PERIODAI.DB from the rows, then the work copy; false when refused
    // (the rows stay as typed; failedCell() is where).
    bool save();
    // The row and column a refused save stopped on; -1 when none.
    int failedRow() const { return failedRow_; }
    int failedColumn() const { return failedColumn_; }
    // Question 7; on "Taip" every period of the row's code goes at once and the row leaves the grid.
    bool deleteRow(int row);
    // Question 6 when modified: "Taip" saves (closing only when saved), "Ne" closes, "Atsisakyti" stays.
    bool confirmClose();

private:
    QString dataFolder_;
    PeriodWorkCopy copy_;
    std::unique_ptr<core::GridEditModel> grid_;
    int failedRow_ = -1;
    int failedColumn_ = -1;
};

}  // namespace ledger
