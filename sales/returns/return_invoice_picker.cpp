/*
 * Finds the invoices a return may be made against, for sales and purchases alike. The mode picks a
 * set of table and column names, and the rest of the code works through that set without asking
 * for the mode again. The list and the later check of one chosen invoice share one row test, so
 * they differ only in the department, which the check leaves out. The department text stays text
 * in the picker's request and becomes a number through its own conversion, with -1 for no filter.
 */
#include "sales/returns/return_invoice_picker.h"

#include "core/ledger/source_records.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "sales/open_requests.h"

#include <QHash>

namespace sales {

namespace {

QString piL(const char *s) { return QString::fromLatin1(s); }

struct PiTable {
    const char *table, *index, *number, *date, *confirm, *kind, *department, *term, *document, *sum;
};

// The index starts with the client code in both modes, which the range in ReturnInvoiceRows relies
// on. For purchases the document column is TFaktNr.
PiTable piTableOf(ReturnPickMode mode) {
    if (mode == ReturnPickMode::SalesInvoices)
        return {ddf::pard1::table_, "TpKodas", ddf::pard1::FaktNr, ddf::pard1::FaktD, ddf::pard1::TPoz, ddf::pard1::Tipas,
                ddf::pard1::PKodas, ddf::pard1::MTerm, ddf::pard1::DokumentoNr, ddf::pard1::Suma};
    return {ddf::pirkim1::table_, "TpKodas;TFaktNr", ddf::pirkim1::FaktNr, ddf::pirkim1::FaktD, ddf::pirkim1::TPoz,
            ddf::pirkim1::Tipas, ddf::pirkim1::PKodas, ddf::pirkim1::MTerm, ddf::pirkim1::TFaktNr, ddf::pirkim1::Suma};
}

// Whether the row the cursor stands on may be returned.
bool piQualifies(db::Table &t, const PiTable &p, int department, const QString &latestDate,
                 const core::PaymentTermTypes &terms) {
    if (!core::sourceMarkIs(t, p.confirm, "T") || core::sourceMarkIs(t, p.kind, "G")) return false;
    // Dates are compared as text, so both must be written year first at a fixed width; an invoice
    // of the latest date itself still passes.
    if (t.field(piL(p.date)).asString() > latestDate) return false;
    if (department != -1 && t.field(piL(p.department)).asInteger() != department) return false;
    return !terms.isReturn(t.field(piL(p.term)).asString());
}

}  // namespace

// "12" gives 12 and "abc" gives -1, while "0" stays 0 and filters on department 0.
int ReturnPickDepartment(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

QList<ReturnInvoiceRow> ReturnInvoiceRows(const QString &folder, ReturnPickMode mode, int client, int department,
                                          const QString &latestDate) {
    const PiTable p = piTableOf(mode);
    QList<ReturnInvoiceRow> out;
    const core::PaymentTermTypes terms(folder);
    db::Table t(folder, piL(p.table));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(piL(p.index));
    // The range holds the first index field to this client, so the index has to be set before it.
    t.setRange({client}, {client});
    for (t.first(); !t.eof(); t.next()) {
        if (!piQualifies(t, p, department, latestDate, terms)) continue;
        out.append({t.field(piL(p.date)).asString(), int(t.field(piL(p.number)).asInteger()),
                    t.field(piL(p.document)).asString(), t.field(piL(p.sum)).asFloat()});
    }
    return out;
}

bool ReturnInvoiceQualifies(const QString &folder, ReturnPickMode mode, int client, int number,
                            const QString &latestDate) {
    const PiTable p = piTableOf(mode);
    db::Table t(folder, piL(p.table));
    t.open(db::OpenMode::ReadOnly);
    // The key look-up comes first because the field reads need the cursor on the found row. The
    // client column goes by the pard1 name in both modes, and -1 skips the department test.
    return t.findKey({number}) && t.field(piL(ddf::pard1::TpKodas)).asInteger() == client &&
           piQualifies(t, p, -1, latestDate, core::PaymentTermTypes(folder));
}

core::OpenRequest ReturnInvoicePickOpen(ReturnPickMode mode, int client, const QString &department,
                                        const QString &latestDate, QObject *target) {
    core::OpenRequest r(QStringLiteral("TfPasirinkGrazFaktura"));
    ReturnInvoicePickRequest values;
    values.ReturnPickMode = int(mode);
    values.ReturnPickClient = client;
    values.ReturnPickDepartment = department;
    values.ReturnPickLatestDate = latestDate;
    r.carry(values);
    r.PickTarget = target;
    return r;
}

}  // namespace sales
