// The operations of the book read once each, their lines in their stored
// order split into debit and credit lines, for the reports that pair them
// (the quarterly turnover, the corresponding-accounts summary).
#pragma once

#include "ledger/reports/operation_pairing.h"

#include <QString>

#include <functional>
#include <vector>

namespace ledger {

struct OperationLines {
    int dtip = 0, dnum = 0;
    // From the header, when asked for: empty (and Rpoz 0) when it is missing.
    int rpoz = 0;
    QString comment, document;
    std::vector<SchemeLine> debit, credit;
};

// Every operation with lines dated up to the last date (lines after it are
// not read), each line carrying its own date. The callback stops the walk by
// returning false; the walk then returns false.
bool walkOperations(const QString &folder, const QString &lastDate, bool withHeaders,
                    const std::function<bool(const OperationLines &)> &each);

}  // namespace ledger
