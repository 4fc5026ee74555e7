/*
 * Deletes a stored sales invoice and puts another one on screen in its place. DeleteInvoiceBody
 * first lets the checks refuse or ask, and opens its transaction after they have passed.
 * RemoveStoredInvoice works inside that transaction and passes the tables to small helpers that
 * empty one range of records at a time. A locked record throws out of these helpers, so the commit
 * is not reached. The successor is looked up once the transaction block has ended.
 */
#include "sales/invoice/invoice_delete.h"

#include "core/company_settings.h"
#include "core/formed_bills.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/advances.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/invoice/own_paid.h"
#include "sales/invoice/stock_issue.h"

#include <QList>

#include <cmath>

namespace sales {

namespace {

QString dlT(const char *table) { return QString::fromLatin1(table); }

// The loops that call this have no next(): they rely on remove() leaving the cursor on the
// following record.
void dlRemoveCurrent(db::Table &t) {
    if (core::WaitForRecordUnlock(t)) throw EZemiauSavik(recordLockedText());
    t.remove();
}

// No index is chosen, so the range applies to the table's default key, which has to begin with the
// invoice number.
void dlRemoveRange(const QString &folder, const char *table, int invoice) {
    db::Table t(folder, dlT(table));
    t.open();
    t.setRange({invoice}, {invoice});
    t.first();
    while (!t.eof()) dlRemoveCurrent(t);
}

// The register receipts taken into the invoice become free again.
void dlFreeReceipts(const QString &folder, int invoice) {
    struct Receipt {
        int register_;
        QString id;
        int number;
        QString date;
    };
    // The keys are copied before the heads go, because the receipt lines are found by these four
    // values and not by the invoice number.
    QList<Receipt> receipts;
    db::Table heads(folder, dlT(ddf::cekis1::table_));
    heads.open();
    heads.setIndexFields(QString::fromLatin1(ddf::cekis1::FaktNr));
    heads.setRange({invoice}, {invoice});
    for (heads.first(); !heads.eof(); heads.next())
        receipts.append({int(heads.field(ddf::cekis1::KasosNr).asInteger()), heads.field(ddf::cekis1::KasosID).asString(),
                         int(heads.field(ddf::cekis1::CekisNr).asInteger()),
                         heads.field(ddf::cekis1::CekisData).asString()});
    heads.first();
    while (!heads.eof()) dlRemoveCurrent(heads);
    if (receipts.isEmpty()) return;
    db::Table lines(folder, dlT(ddf::cekis2::table_));
    lines.open();
    lines.setIndexFields(QStringLiteral("KasosNr;KasosID;CekisNr;CekisData"));
    for (const Receipt &r : receipts) {
        // Both ends of the range hold the same full key, so it covers the lines of one receipt.
        lines.setRange({r.register_, r.id, r.number, r.date}, {r.register_, r.id, r.number, r.date});
        lines.first();
        while (!lines.eof()) dlRemoveCurrent(lines);
    }
}

bool dlPaidByOthers(const QString &folder, int invoice) {
    // Amounts under 0.001 in size count as nothing paid: 0.0004 does not block the delete, -5
    // does.
    const PaidAmounts p = PaidByOthers(folder, invoice);
    return std::fabs(p.paid) >= 0.001 || std::fabs(p.currencyPaid) >= 0.001;
}

}  // namespace

QString notDeletableText() { return QStringLiteral("Šio dokumento pašalinti negalima."); }

void RemoveStoredInvoice(const QString &folder, int invoice) {
    // The give-back gets just the folder and the number, so it runs while the invoice's rows are
    // still stored.
    GiveBackStoredInvoice(folder, invoice, core::companySettings().company.Pr_Kiek);
    dlFreeReceipts(folder, invoice);
    dlRemoveRange(folder, ddf::pard2::table_, invoice);
    dlRemoveRange(folder, ddf::pard3::table_, invoice);
    dlRemoveRange(folder, ddf::pard1::table_, invoice);
    core::ForgetFormedBills(folder, {invoice});
    core::LedgerPosting(folder).RemoveOperation(2, invoice);
}

DeleteOutcome DeleteInvoiceBody(InvoiceModel &m, const core::Answers &answers,
                                const std::function<void()> &beforeCommit) {
    const QString folder = m.dataFolder();
    const int invoice = m.header.FaktNr;
    const std::optional<core::Ask> stop = core::answerChecks(
        [&](core::Checks &c) {
            // Receipts and settlements that paid on it name it: it stays.
            if (m.readOnly() || !invoiceExists(folder, invoice) || dlPaidByOthers(folder, invoice))
                c.refuse(core::Ask::refusal(0, notDeletableText()));
            else c.confirm(core::Ask::question(3));
        },
        answers);
    // A stop that is not a refusal means the question was not answered with yes.
    if (stop) return stop->kind == core::Ask::Kind::Refusal ? DeleteOutcome::Refused : DeleteOutcome::Declined;
    {
        db::Transaction tx;
        RemoveStoredInvoice(folder, invoice);
        if (beforeCommit) beforeCommit();
        tx.commit();
    }
    // The invoice that takes its place: the next by number, else the last.
    int next = 0;
    {
        db::Table t(folder, dlT(ddf::pard1::table_));
        t.open(db::OpenMode::ReadOnly);
        // With invoices 5, 7 and 9, deleting 7 shows 9; deleting 9 runs past the end and falls
        // back to 7.
        t.findNearest({invoice});
        if (t.eof()) t.last();
        if (!t.eof() && !t.bof() && !t.isEmpty()) next = int(t.field(ddf::pard1::FaktNr).asInteger());
    }
    if (next != 0) {
        m.header.FaktNr = next;
        m.copy = false;
        m.ShowInvoice();
    } else {
        m.NewInvoice();
    }
    // Cleared last, so that the invoice just shown or started does not count as edited.
    m.changed = false;
    return DeleteOutcome::Deleted;
}

}  // namespace sales
