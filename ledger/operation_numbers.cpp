#include "ledger/operation_numbers.h"

#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/db.h"

namespace ledger {

int lastManualOperationNumber(const QString &dataFolder) {
    db::Table h(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder, ddf::Buh1::table_);
    h.open();
    h.setIndexFields(QStringLiteral("Dtip;Dnum"));
    // The last key of type 1: the one before the first key of type 2.
    h.findNearest({2});
    if (h.eof())
        h.last();
    else
        h.prior();
    while (!h.bof() && !h.eof() && h.field(ddf::Buh1::Dtip).asInteger() > 1)
        h.prior();
    if (h.bof() || h.eof() || h.field(ddf::Buh1::Dtip).asInteger() != 1)
        return 0;
    return int(h.field(ddf::Buh1::Dnum).asInteger());
}

int nextFreeOperationNumber(int numberingStart, const QString &dataFolder) {
    const int next = lastManualOperationNumber(dataFolder) + 1;
    return next < numberingStart ? numberingStart + 1 : next;
}

}  // namespace ledger
