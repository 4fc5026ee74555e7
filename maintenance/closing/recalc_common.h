// What the recalculations of the maintenance menu and of the period closing
// share: the folders and the cut-off date they run with, the small readers of
// marks and the problem log of the work folder.
#pragma once

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "platform/forward.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace closing {

using WorkProgress = core::WorkProgress;

// A forward walk over a cursor that deletes some of the records it visits.
// Deleting a record leaves the cursor on the next one, but on the new last
// one when it was the last, a record the walk has already seen: done() then
// holds, so no record is visited twice.
class DeletingWalk {
public:
    explicit DeletingWalk(db::Table &t) : t_(t) {}
    bool done() const;
    void keep();  // the record stays; on to the next
    void drop();  // the record goes; the cursor stands on the next, if any

private:
    db::Table &t_;
    qint64 lastKept_ = 0;
};

struct RecalcOptions {
    QString dataFolder;  // empty: the open database
    QString workFolder;  // empty: the session's work folder
    // "yyyy.mm.dd": only documents dated before it take part (the period
    // closing's first run); empty: every document.
    QString beforeDate;
};

// Thrown inside a run when its progress asks to stop; the run's transaction
// rolls back.
struct RecalcCancelled {};

// Whether a stored mark ("T", "A", "G") is the given one: blanks around it
// and the case of the letter do not count.
bool markIs(const QVariant &value, const char *mark);

// Whether a purchase return's header (`pirkim1.db` `GrazFaktura`) names no
// invoice: a FIFO return, whose lines name the lots they took and whose book
// row its save keeps open at twice its total. Its supplier number links it
// to no invoice, even one under the same number.
bool namesNoInvoice(const QVariant &returnedInvoice);

// The payment terms' types by code, by the one rule the payments read them
// with (a code and a type compared without the blanks around them or the
// case of their letters).
using TermTypes = core::PaymentTermTypes;

// The text of a date as stored ("yyyy.mm.dd", empty for a blank) compared
// with the cut-off: an empty date counts as earlier.
bool dateBefore(const QString &date, const QString &beforeDate);

// Whether an amount left over (a remainder, a group, a balance) is more than
// 0.009 away from nothing. Differences of amounts with a third decimal come
// out a hair beside it (100.00 - 99.991): they are read to six decimals, so
// that exactly 0.009 counts as nothing left.
bool leftOver(double amount);

// The folders the run uses, the options' own or the session's.
QString dataFolderOf(const RecalcOptions &o);
QString workFolderOf(const RecalcOptions &o);

// Deletes the rows of `table` whose row ids `goingRids` (a SELECT of row
// ids, ":d" bound to `date` when it names it) lists. On the closing's
// private copy a table most of whose rows go is made anew from the rows that
// stay, with their row ids: deleting row by row keeps every index in step
// for each row. A table with an auto-increment field is not made anew (its
// counter would start again).
void DeleteClosedRows(const QString &folder, const QString &table, const QString &goingRids,
                      const QString &date = QString());

// Writes the problem lines to the text file of the work folder, replacing
// what an earlier run left there (an empty list leaves an empty file).
void writeProblemLog(const QString &workFolder, const QString &fileName, const QStringList &lines);

}  // namespace closing
