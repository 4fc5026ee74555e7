// The error of the kernel's entry points: an argument they cannot work with
// (a number below one, a table or field the structure lacks, an amount that
// is no number, a probe outside the save's transaction) is refused with a
// named reason, never a crash. It is a db::DbError (BadArgument), so a save
// that catches engine errors rolls back and shows its text.
#pragma once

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

}  // namespace documents
