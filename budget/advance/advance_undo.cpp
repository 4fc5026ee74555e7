/*
 * Finds the advance report by the document number of the ledger operation being undone and clears
 * its approval flag; registration ties this step to that operation type.
 */
#include "budget/advance/advance_undo.h"

#include "budget/advance/advance_report.h"
#include "core/ledger/source_records.h"
#include "core/ledger/undo_steps.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace budget {

namespace {

bool undoAdvanceReport(core::UndoContext &c) {
    db::Table t(c.dataFolder, QString::fromLatin1(ddf::AvansAp1::table_));
    t.open();
    // A report that is gone counts as success.
    if (t.findKey({c.Dnum})) {
        core::holdSourceRecord(t);
        db::EditGuard e(t);
        t.field(QString::fromLatin1(ddf::AvansAp1::patvirt)).setAsBoolean(false);
        e.post();
    }
    return true;
}

}  // namespace

void registerAdvanceUndoSteps() { core::registerUndoStep(kAdvanceReportOperation, undoAdvanceReport); }

}  // namespace budget
