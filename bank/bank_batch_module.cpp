/*
 * Offers the payment import to the command line as a batch job, which settles on a work folder,
 * creates it if needed and runs the import on the request's file.
 */
#include "bank/bank_batch_module.h"

#include "bank/imports/health_fund_import.h"
#include "core/app_paths.h"
#include "core/batch.h"
#include "core/session_state.h"

#include <QDir>

namespace bank {

void BankBatchModule::registerBatchJobs(core::BatchJobRegistry &jobs) {
    jobs.add(QString::fromLatin1(core::kPaymentImportJob), core::RightsPurchases, [](const core::BatchJobRequest &r) {
        QString work = core::session().workFolder;
        if (work.trimmed().isEmpty()) work = core::defaultWorkFolder();
        QDir().mkpath(work);
        RunTlkPaymentImport(r.dataFolder, work, r.fileName);
    });
}

}  // namespace bank
