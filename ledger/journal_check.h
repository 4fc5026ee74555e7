// The general-journal check: confirmed documents whose ledger operation is
// missing get it written again from their own account lines, the documents'
// posted flags (BuhPoz) follow the operations that exist, and empty document
// references of operations are filled.
#pragma once

#include "ledger/work_progress.h"

#include <QString>
#include <QStringList>

namespace ledger {

// The captions of the six walks, in their order.
QStringList journalCheckCaptions();

struct JournalCheckResult {
    bool cancelled = false;
    int operationsWritten = 0;  // operations written again from a document
    int flagsChanged = 0;       // documents whose BuhPoz changed
    int referencesFilled = 0;   // operations whose empty Dokumentas was filled
};

// Walks sales invoices (type 2), receipts (3), purchase invoices and the
// purchase book (4), payments (5) and the manual operations. An operation is
// written again through the one replacing path after the lines left without
// a header have gone to the history, so the turnovers keep equal to the
// lines. Each document's repair is one write transaction: a cancel or an
// engine error keeps the repairs finished before it. An empty folder follows
// the open database.
JournalCheckResult CheckGeneralJournal(WorkProgress *progress = nullptr, const QString &dataFolder = QString());

}  // namespace ledger
