// Numbers of manual ledger operations (type 1 in Buh1.db).
#pragma once

#include "documents/forward.h"

#include <QString>

namespace ledger {

// The operations of a document type: Dnum of Buh1.db under Dtip. An empty
// folder follows the open database.
documents::NumberSeries operationNumberSeries(int documentType, const QString &dataFolder = QString());

// The number of the last manual operation; 0 when there is none. An empty
// folder follows the open database.
int lastManualOperationNumber(const QString &dataFolder = QString());

// The number the operation card proposes: the last manual number + 1, or the
// numbering start + 1 when that is higher.
int nextFreeOperationNumber(int numberingStart, const QString &dataFolder = QString());

}  // namespace ledger
