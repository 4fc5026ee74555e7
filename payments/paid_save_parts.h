// What the saves of a receipt and a payment share: the first checks, the
// financial department's check, a paid line's effect on the document it
// pays and the account lines kept with the document and posted.
#pragma once

#include "payments/paid_amounts.h"

#include <QString>

namespace core {
class Checks;
struct OperationLine;
}

namespace db {
class Table;
}

namespace payments {
struct AccountRow;
}

namespace payments::detail {

// The header's own checks: a client or an employee (notice 33) and a method
// (notice 6), either missing leaves the document unconfirmed; a date outside
// the working window asks question 1 with `dateMark`.
struct PaidHeaderCheck {
    int client = 0;
    int employee = 0;
    QString method;
    QString paymentDate;
    QString operationDate;
    int dateMark = 0;
};
void checkPaidHeader(core::Checks &c, const PaidHeaderCheck &in, bool &confirmed);

// A financial department typed that is not in its dictionary ends the save.
void checkFinancialDepartment(const QString &folder, const QString &department);

// What a confirmed line pays is added to the document it pays; a document
// that is not there ends the save.
void addPaidLine(const QString &folder, const PaidDocument &doc, const PaidLine &line);

// The account line as the operation posts it on `date`.
core::OperationLine operationLineOf(const AccountRow &a, int side, double amount, const QString &date);

// Adds `amount` to the document's stored account line on `side` (a new row
// where there is none). The table's key has the department after the
// project and object (payments) or before them (receipts).
enum class DepartmentInKey { Last, First };
void addStoredAccountLine(db::Table &t, qint64 number, const AccountRow &a, int side, double amount, DepartmentInKey key);

}  // namespace payments::detail
