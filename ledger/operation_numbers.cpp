/*
 * Works out manual operation numbers by describing them as a documents::NumberSeries over Buh1 and
 * leaving the lookup to documents::lastNumber.
 */
#include "ledger/operation_numbers.h"

#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/numbering.h"

namespace ledger {

documents::NumberSeries operationNumberSeries(int documentType, const QString &dataFolder) {
    return {dataFolder.isEmpty() ? core::session().dataFolder : dataFolder, QString::fromLatin1(ddf::Buh1::table_),
            QStringLiteral("Dtip;Dnum"), {documentType}, QString::fromLatin1(ddf::Buh1::Dnum)};
}

int lastManualOperationNumber(const QString &dataFolder) {
    return int(documents::lastNumber(operationNumberSeries(1, dataFolder)));
}

int nextFreeOperationNumber(int numberingStart, const QString &dataFolder) {
    // With numberingStart 100, a last number of 41 gives 101 and a last number of 250 gives 251.
    const int next = lastManualOperationNumber(dataFolder) + 1;
    return next < numberingStart ? numberingStart + 1 : next;
}

}  // namespace ledger
