// The error of the kernel's entry points: an argument they cannot work with
// (a number below one, a table or field the structure lacks, an amount that
// is no number, a probe outside the save's transaction) is refused with a
// named reason, never a crash. It is a db::DbError (BadArgument), so a save
// that catches engine errors rolls back and shows its text.
#pragma once

#include "core/asks.h"
#include "platform/db/db_types.h"

namespace documents {

class DocumentError : public db::DbError {
public:
    enum class Reason {
        NotInTransaction,  // a number taken or a counter raised outside the save's transaction
        UnknownTable,
        UnknownField,
        BadNumber,   // a document type or number below one
        BadAmount,   // not a finite number
        NoAccount,   // a posting line without its account
    };
    DocumentError(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// What a save or delete shows for an engine error: a record another station
// holds by the lock wait's own words ("Įrašas užblokuotas"), any other error
// by its translated text.
core::Ask SaveFailureAsk(const db::DbError &error);

}  // namespace documents
