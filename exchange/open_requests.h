// What the exchange hub and other subsystems hand the exchange windows when
// they open them by class name.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace exchange {

// TfBuhImport: the ledger document type of the operations it writes, 15 the
// payroll accruals (import item 5), 5 the payroll payments (item 7).
struct PayrollImportRequest : core::OpenPayload {
    int mode = 15;
};

// TfImpKodai: the payroll folder whose recoding tables it edits (made there
// by the payroll import window before it opens this one).
struct RecodingTablesRequest : core::OpenPayload {
    QString folder;
};

// TPoFImport and TfAtsarguBuhImport: the data folder of the other company
// database chosen in the hub.
struct OtherDatabaseRequest : core::OpenPayload {
    QString dataFolder;
};

}  // namespace exchange
