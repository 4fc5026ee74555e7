/*
 * Checks a receipt's or payment's header and department, passes a line's payment on to the
 * document it pays, and turns account rows into operation lines and stored rows. Header problems
 * go to the caller's Checks object, whereas an unknown department or a missing paid document
 * throws EKlaidaKodas with the offending code or number at the end of its text. Stored account
 * lines accumulate in a table that the caller hands over already open.
 */
#include "payments/paid_save_parts.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "payments/payment_buffers.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "platform/db/db.h"

namespace payments::detail {

// `confirmed` is only ever lowered here, so the caller sets it to true beforehand. A date outside
// the window asks its question but leaves the flag alone.
void checkPaidHeader(core::Checks &c, const PaidHeaderCheck &in, bool &confirmed) {
    if (in.client == 0 && in.employee == 0) {
        c.notice(core::Ask::notice(33));
        confirmed = false;
    }
    if (in.method.trimmed().isEmpty()) {
        c.notice(core::Ask::notice(6, QStringLiteral("mokėjimo būdo")));
        confirmed = false;
    }
    const core::CompanySettings &s = core::companySettings();
    if (s.dateWindow) {
        const QString &from = s.TIK_DATA_E1;
        const QString &to = s.TIK_DATA_E2;
        if (in.paymentDate < from || in.paymentDate > to || in.operationDate < from || in.operationDate > to)
            c.confirm(core::Ask::question(1, in.paymentDate + QStringLiteral(" ; ") + in.operationDate, in.dateMark));
    }
}

void checkFinancialDepartment(const QString &folder, const QString &department) {
    if (department.trimmed().isEmpty()) return;
    core::ReferenceLookups refs(folder);
    // Text that is not a whole number is looked up as -1.
    const bool found = refs.findDepartment(wholeNumber(department).value_or(-1)).has_value();
    // Closed before the throw, so both outcomes leave the lookup tables closed.
    refs.CloseLookupTables();
    if (!found) throw EKlaidaKodas(QString::fromUtf8(kWrongFinancialDepartment) + department);
}

void addPaidLine(const QString &folder, const PaidDocument &doc, const PaidLine &line) {
    try {
        addPaid(folder, doc, line);
    } catch (const PaidDocumentMissing &missing) {
        throw EKlaidaKodas(QString::fromUtf8(kWrongPaidDocument) + QString::number(missing.number));
    }
}

core::OperationLine operationLineOf(const AccountRow &a, int side, double amount, const QString &date) {
    core::OperationLine o;
    o.Bsask = a.Saskaita;
    o.Tekstas = a.Ksask;
    o.Pkodas = codeText(a.Pkodas);
    o.Sapoz = side;
    o.Suma = amount;
    o.Projekt = codeText(a.Projekt);
    o.Objekt = codeText(a.Objekt);
    o.Rdata = date;
    return o;
}

void addStoredAccountLine(db::Table &t, qint64 number, const AccountRow &a, int side, double amount,
                          DepartmentInKey key) {
    // The values must follow the field order of the table's key, or findKey would compare a
    // project with a department.
    const QVariantList k = key == DepartmentInKey::Last
                               ? QVariantList{number, a.Saskaita, side, a.Projekt, a.Objekt, a.Pkodas}
                               : QVariantList{number, a.Saskaita, side, a.Pkodas, a.Projekt, a.Objekt};
    const bool found = t.findKey(k);
    db::EditGuard row(t, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    if (!found) {
        t.field(QStringLiteral("Mnum")).setAsInteger(number);
        t.field(QStringLiteral("Bsask")).setAsString(a.Saskaita);
        t.field(QStringLiteral("Sapoz")).setAsInteger(side);
        t.field(QStringLiteral("Pkodas")).setAsInteger(a.Pkodas);
        t.field(QStringLiteral("Projekt")).setAsInteger(a.Projekt);
        t.field(QStringLiteral("Objekt")).setAsInteger(a.Objekt);
    }
    const QString sum = QStringLiteral("Suma");
    // Calls with the same key add up: 10.00 and then 5.50 leave 15.50 in one row.
    t.field(sum).setAsFloat(money(t.field(sum).asFloat() + amount));
    row.post();
}

}  // namespace payments::detail
