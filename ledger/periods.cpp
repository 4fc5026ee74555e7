/*
 * Reads and rewrites the reporting periods and drives their editor. Rows travel from PERIODAI.DB
 * through readPeriods() into the work copy, are edited there as plain text through the grid, and
 * go back through savePeriods(), which checks every row before it touches the table. Deleting a
 * row takes another path: it changes PERIODAI.DB at once, in its own transaction, without waiting
 * for a save. The editor keeps the cell of the last refused save so that its caller can return to
 * it.
 */
#include "ledger/periods.h"

#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>

namespace ledger {

namespace {

QString pn(const char *name) { return QString::fromLatin1(name); }

// An empty text is an empty date; anything else must read as one.
bool readableDate(const QString &text) {
    // The pattern wants a full, existing day: "2024.02.29" passes, "2024.02.30" does not.
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    return QDate::fromString(t, QStringLiteral("yyyy.MM.dd")).isValid();
}

// Expects a text that readableDate() has accepted; a blank one clears the field.
void setDate(db::Field f, const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) f.clear(); else f.setAsDate(core::DateTextToDate(t));
}

}  // namespace

QList<PeriodRow> readPeriods(const QString &dataFolder) {
    QList<PeriodRow> rows;
    db::Table t(dataFolder, pn(ddf::PERIODAI::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        rows.append({t.field(pn(ddf::PERIODAI::KODAS)).asString(), t.field(pn(ddf::PERIODAI::PDATA)).asString(),
                     t.field(pn(ddf::PERIODAI::GDATA)).asString()});
    return rows;
}

// Both output pointers are written only when a row is refused by the checks. A database error
// leaves them as they were.
bool savePeriods(const QString &dataFolder, const QList<PeriodRow> &rows, int *failedRow, int *failedColumn) {
    const auto refuse = [&](int row, int column, const QString &text) {
        core::ShowErrorByCode(18, text);
        if (failedRow) *failedRow = row;
        if (failedColumn) *failedColumn = column;
        return false;
    };
    // All rows are checked before the transaction starts, because the first write below empties
    // the table.
    for (int i = 0; i < rows.size(); ++i) {
        const PeriodRow &r = rows.at(i);
        if (r.isBlank()) continue;
        const QString dates[2] = {r.start, r.end};
        // k + 1 gives the editor's column: 0 is the start in column 1, and 1 is the end in column
        // 2. Column 0 holds the code.
        for (int k = 0; k < 2; ++k) {
            if (!readableDate(dates[k])) return refuse(i, k + 1, dates[k].trimmed());
            // A code typed into a report's period edit stands for its dates.
            if (!r.code.trimmed().isEmpty() && dates[k].trimmed().isEmpty()) return refuse(i, k + 1, r.code.trimmed());
        }
    }
    try {
        db::Transaction tx;
        db::Table t(dataFolder, pn(ddf::PERIODAI::table_));
        t.open();
        t.first();
        while (!t.eof()) t.remove();
        for (const PeriodRow &r : rows) {
            if (r.isBlank()) continue;
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            // Only the first four characters are stored, so "2024A" becomes "2024".
            t.field(pn(ddf::PERIODAI::KODAS)).setAsString(r.code.trimmed().left(4));
            setDate(t.field(pn(ddf::PERIODAI::PDATA)), r.start);
            setDate(t.field(pn(ddf::PERIODAI::GDATA)), r.end);
            g.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

int deletePeriodCode(const QString &dataFolder, const QString &code) {
    db::Transaction tx;
    db::Table t(dataFolder, pn(ddf::PERIODAI::table_));
    t.open();
    // The code is cut exactly as savePeriods() cuts it, or a longer typed code would never match
    // its stored form: "2024A" has to look for "2024".
    const QString c = code.trimmed().left(4);
    // A blank code is stored as a blank field, which no text equals.
    t.setFilter(c.isEmpty() ? db::Condition::isNull(pn(ddf::PERIODAI::KODAS))
                            : db::Condition::eq(pn(ddf::PERIODAI::KODAS), c));
    int n = 0;
    t.first();
    // There is no next() here: the loop relies on remove() leaving the cursor on the following
    // record that passes the filter.
    while (!t.eof()) {
        t.remove();
        ++n;
    }
    tx.commit();
    return n;
}

PeriodWorkCopy::PeriodWorkCopy(const QString &dataFolder, const QString &workFolder)
    : WorkCopy(workFolder, QStringLiteral("Lper"),
               {{QStringLiteral("Lauk1"), db::FieldType::Alpha, 6, false},
                {QStringLiteral("Lauk2"), db::FieldType::Alpha, 12, false},
                {QStringLiteral("Lauk3"), db::FieldType::Alpha, 12, false}}),
      dataFolder_(dataFolder) {
    reload();
}

void PeriodWorkCopy::reload() {
    QList<PeriodRow> rows = readPeriods(dataFolder_);
    // One blank row gives the user something to type into. Left blank, it is skipped by
    // savePeriods().
    if (rows.isEmpty()) rows.append(PeriodRow());
    QList<QVariantList> values;
    for (const PeriodRow &r : rows) values.append({r.code, r.start, r.end});
    refill(values);
}

PeriodEditor::PeriodEditor(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder), copy_(dataFolder, workFolder) {
    using K = core::GridEditColumn::Kind;
    grid_ = workCopyGrid(copy_, {{QStringLiteral("Lauk1"), QStringLiteral("Kodas"), K::Text, 6},
                                 {QStringLiteral("Lauk2"), QStringLiteral("Pdata"), K::Text, 12},
                                 {QStringLiteral("Lauk3"), QStringLiteral("Gdata"), K::Text, 12}});
}

// Defined here, where core::GridEditModel is a complete type, as unique_ptr needs to delete it.
// The grid works over copy_ and has to go before it.
PeriodEditor::~PeriodEditor() { grid_.reset(); }

QList<PeriodRow> PeriodEditor::rows() const {
    QList<PeriodRow> out;
    for (int i = 0; i < grid_->rowCount(); ++i)
        out.append({grid_->value(i, QStringLiteral("Lauk1")).toString(), grid_->value(i, QStringLiteral("Lauk2")).toString(),
                    grid_->value(i, QStringLiteral("Lauk3")).toString()});
    return out;
}

bool PeriodEditor::isModified() const { return grid_->isModified(); }

// Returns true for rows out of range, for the code column and for an empty date, since none of
// them has a date to complete. An empty date beside a code is refused later, by savePeriods().
bool PeriodEditor::columnExit(int row, int column) {
    if (row < 0 || row >= grid_->rowCount() || (column != StartColumn && column != EndColumn)) return true;
    const QString field = column == StartColumn ? QStringLiteral("Lauk2") : QStringLiteral("Lauk3");
    const QString typed = grid_->value(row, field).toString().trimmed();
    if (typed.isEmpty()) return true;
    const std::optional<QString> full = core::AcceptTypedDate(typed);
    if (!full) return false;
    // Writing only a changed text avoids an edit that alters nothing.
    if (*full != typed) grid_->setText(row, column, *full);
    return true;
}

bool PeriodEditor::save() {
    // Cleared first, so that a cell refused by an earlier attempt is not reported again. After a
    // database error both stay -1.
    failedRow_ = failedColumn_ = -1;
    if (!savePeriods(dataFolder_, rows(), &failedRow_, &failedColumn_)) return false;
    // The grid is saved only after PERIODAI.DB has taken the rows, so a refused save does not mark
    // the edits as done.
    grid_->save();
    return true;
}

bool PeriodEditor::deleteRow(int row) {
    // The code is taken from the grid as it stands there, saved or not.
    return deleteWorkCopyRow(*grid_, row, [&] { deletePeriodCode(dataFolder_, grid_->value(row, QStringLiteral("Lauk1")).toString()); });
}

// The callback's result decides the Yes case, so a refused save does not let the editor close.
bool PeriodEditor::confirmClose() {
    return !isModified() || core::resolvePendingChanges(6, [this] { return save(); });
}

}  // namespace ledger
