/*
 * Connects the module to the batch and undo registries; the batch job drops the line count of
 * ExportPurchaseJournal and lets its exceptions pass to the caller.
 */
#include "purchases/purchases_module.h"

#include "core/batch.h"
#include "purchases/purchase_journal.h"
#include "purchases/undo_steps.h"

namespace purchases {

void PurchasesModule::registerBatchJobs(core::BatchJobRegistry &jobs) {
    jobs.add(QString::fromLatin1(core::kPurchaseJournalExportJob), core::RightsPurchases,
             [](const core::BatchJobRequest &r) {
                 ExportPurchaseJournal(r.dataFolder, r.fileName, r.from, r.to);
             });
}

void PurchasesModule::registerUndoSteps() { registerPurchaseUndoSteps(); }

}  // namespace purchases
