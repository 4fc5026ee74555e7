/*
 * Closes purchase bills and sales invoices dated before the closing date: a dropped one is deleted
 * with its rows, while a kept one is cut down to its unpaid remainder with the paid amounts set to
 * 0. The purchase side walks its headers once, deleting or editing each in place. The sales side
 * gathers what it needs from the rows, deletes them, reads the headers into memory and then
 * writes. With the split on, kept documents also go through the split functions, which need
 * amounts the closing overwrites or deletes, so those are read first.
 */
#include "maintenance/closing/period_closing.h"

#include "core/formed_bills.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "maintenance/closing/debt_split.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <vector>

namespace closing {

namespace {

using namespace ddf;

QString dn(const char *name) { return QString::fromLatin1(name); }

double debtMoney(double v) { return core::RoundToDecimals(2, v); }

// The documents before the date whose client is of kind 10 or 11.
QSet<qint64> excludedClients(const QString &folder, const char *table, const char *number, const char *date,
                             const char *client, const QString &closingDate) {
    // Holds document numbers, not client codes, so callers test it with the number of the document
    // at hand. The inner join leaves out a document whose client is not found.
    QSet<qint64> out;
    db::Query q(folder);
    const db::SqlTable h(folder, dn(table), QStringLiteral("h"));
    const db::SqlTable c(folder, dn(Pirktiek::table_), QStringLiteral("c"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 WHERE %5 < :d AND %6 IN (10, 11)")
                  .arg(h.field(number), h.from(), c.from(),
                       c.where(dn(Pirktiek::Tpkodas), QStringLiteral("="), h.field(client)), h.key(dn(date)),
                       c.field(Pirktiek::Poztp)));
    q.bind(QStringLiteral(":d"), closingDate);
    for (q.exec(); !q.eof(); q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

// The rows of `table` of the document, found on its number's index.
void deleteDocumentRows(db::Table &rows, const char *numberField, qint64 doc) {
    // findKey needs `rows` on an index that begins with numberField. The loop has no next(): it
    // relies on remove() leaving the cursor on the following row, and the number test stops it at
    // another document.
    if (!rows.findKey({doc}))
        return;
    while (!rows.eof() && rows.field(numberField).asInteger() == doc)
        rows.remove();
}

// A kept document in a foreign currency takes its recalculated rate.
void takeRecalculatedRate(db::Table &t) {
    // The row must already be in edit. Clearing PerskaicKursas once it is copied keeps a later
    // pass from taking the same rate again; a blank one leaves Vkursas as it was.
    const QVariant recalculated = t.field("PerskaicKursas").value();
    const bool none = recalculated.isNull() || recalculated.toString().trimmed().isEmpty();
    if (t.field("VKodas").asInteger() != 0 && !none) {
        t.field("Vkursas").setAsString(recalculated.toString().trimmed());
        t.field("PerskaicKursas").clear();
    }
}

// The same for a header read, not edited: the rate to write, or none.
QVariant recalculatedRate(db::Table &t) {
    const QVariant recalculated = t.field("PerskaicKursas").value();
    const bool none = recalculated.isNull() || recalculated.toString().trimmed().isEmpty();
    // An invalid QVariant, not 0, stands for no rate: the caller tests isValid() and otherwise
    // leaves both rate columns alone.
    if (t.field("VKodas").asInteger() != 0 && !none)
        return recalculated.toDouble();
    return QVariant();
}

// Rows are found through their header's date, so this has to run while the headers are still
// there. It takes the rows of kept documents too; those still wanted are written again by the
// caller.
void deleteAllRowsBefore(const QString &folder, const QString &closingDate, const db::SqlTable &h,
                         const char *number, const char *date, const char *table, const char *numberField) {
    if (!db::Folder::tableExists(folder, dn(table)))
        return;
    const db::SqlTable r(folder, dn(table), QStringLiteral("r"));
    DeleteClosedRows(folder, dn(table),
                     QStringLiteral("SELECT r._rid FROM %1 JOIN %2 ON %3 WHERE %4 < :d")
                         .arg(h.from(), r.from(), r.where(dn(numberField), QStringLiteral("="), h.field(number)),
                              h.key(dn(date))),
                     closingDate);
}

// The rows the split subtracts: the run's copy, or the folder's as they are.
std::shared_ptr<const PreClosingRows> splitRows(const QString &folder, const ClosingOptions &o) {
    // Null means no split is wanted, and both callers use the pointer as that switch.
    if (!o.CheckBox3)
        return nullptr;
    return o.preClosing ? o.preClosing : ReadPreClosingRows(folder);
}

}  // namespace

// A kept bill's own lines stay as they are unless the split is on, which replaces them with one
// line per group.
void UzdarytiPirkSask(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    p.start(QStringLiteral("Pirkimo sąskaitos"), 0);
    // Payment terms by type: "K" cash, "G" return.
    const core::PaymentTermTypes terms(folder);
    const QSet<qint64> excluded =
        excludedClients(folder, pirknyg1::table_, pirknyg1::FaktNr, pirknyg1::FaktD, pirknyg1::TpKodas, o.date);
    const auto split = splitRows(folder, o);

    db::Table lines(folder, dn(pirknyg2::table_));
    lines.open();
    lines.setIndexFields(dn(pirknyg2::Faktnr));  // the primary index begins with it
    db::Table h(folder, dn(pirknyg1::table_));
    h.open();
    h.setIndexFields(dn(pirknyg1::FaktD));
    // The for statement has no step of its own: each pass has to end in drop() or keep(). The
    // FaktD index lets the loop stop at the first bill not before the date, and the edit leaves
    // FaktD alone, so a rewritten bill keeps its place.
    DeletingWalk walk(h);
    for (h.first(); !walk.done() && dateBefore(h.field(pirknyg1::FaktD).asString(), o.date);) {
        const qint64 doc = h.field(pirknyg1::FaktNr).asInteger();
        // Both remainders are taken before the fields are overwritten. Suma 500 and ASuma 350
        // leave 150; the bill is then stored with Suma 150 and ASuma 0, so the same subtraction
        // still gives 150.
        const double rest = h.field(pirknyg1::Suma).asFloat() - h.field(pirknyg1::ASuma).asFloat();
        const double currencyRest = h.field(pirknyg1::Vsuma).asFloat() - h.field(pirknyg1::Vapsuma).asFloat();
        bool kept = leftOver(rest);
        // From here on the tests can only turn kept off, even with money owed.
        if (h.field(pirknyg1::Avans).asInteger() == 1 || !markIs(h.field(pirknyg1::TPoz).value(), "T"))
            kept = false;
        bool clearTerm = false;
        const QString termType = terms.of(h.field(pirknyg1::MTerm).asString());
        // A cash bill goes whatever its remainder. A return term does not save a paid bill; it
        // just has MTerm emptied if the bill stays.
        if (termType == QLatin1String("K"))
            kept = false;
        else if (termType == QLatin1String("G"))
            clearTerm = true;
        if (kept && excluded.contains(doc))
            kept = false;
        p.step(1);
        if (!kept) {
            deleteDocumentRows(lines, pirknyg2::Faktnr, doc);
            walk.drop();
            continue;
        }
        // The split must come before the edit: it adds the header's PVMSu to the groups, and that
        // field is set to 0 below.
        if (split)
            SplitPurchaseBill(h, lines, *split, o.date);
        db::EditGuard edit(h);
        if (clearTerm)
            h.field(pirknyg1::MTerm).clear();
        h.field(pirknyg1::Suma).setValue(debtMoney(rest));
        h.field(pirknyg1::PVMSu).setValue(0);
        h.field(pirknyg1::ASuma).setValue(0);
        h.field(pirknyg1::AvSuma).setValue(0);
        h.field(pirknyg1::Vsuma).setValue(debtMoney(currencyRest));
        h.field(pirknyg1::Vapsuma).setValue(0);
        h.field(pirknyg1::BuhPoz).setValue(false);
        takeRecalculatedRate(h);
        edit.post();
        walk.keep();
    }
}

void UzdarytiPard(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    p.start(QStringLiteral("Pardavimo faktūros"), 0);
    const core::PaymentTermTypes terms(folder);
    const QSet<qint64> excluded =
        excludedClients(folder, pard1::table_, pard1::FaktNr, pard1::FaktD, pard1::TpKodas, o.date);
    db::Query q(folder);
    const db::SqlTable s(folder, dn(pard1::table_), QStringLiteral("h"));
    // Invoices a confirmed return dated after the date names: they stay even
    // when paid.
    QSet<qint64> returnedLater;
    // Both marks are tested in the loop by markIs, as for the headers. The number stored is the
    // invoice named in GrazFaktura, not the return's own.
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 > :d")
                  .arg(s.field(pard1::GrazFaktura), s.field(pard1::TPoz), s.field(pard1::Tipas), s.from(),
                       s.key(dn(pard1::FaktD))));
    q.bind(QStringLiteral(":d"), o.date);
    for (q.exec(); !q.eof(); q.next())
        if (markIs(q.value(1), "T") && markIs(q.value(2), "G"))
            returnedLater.insert(q.value(0).toLongLong());

    // With the split, the account lines on each invoice's debtor account,
    // read before they go.
    const auto split = splitRows(folder, o);
    // These lines, and the split rows when they are not the run's copy, come from tables whose
    // closed rows are deleted below, so reading them any later would lose them.
    QHash<qint64, QList<DebtorLine>> debtorLines;
    if (split) {
        const db::SqlTable a(folder, dn(pard3::table_), QStringLiteral("a"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 JOIN %9 ON %10 AND %11 WHERE %12 < :d")
                      .arg(a.field(pard3::FaktNr), a.field(pard3::Sapoz), a.field(pard3::Pkodas), a.field(pard3::Projekt),
                           a.field(pard3::Objekt), a.field(pard3::Istraipsnis), a.field(pard3::Suma), s.from(), a.from(),
                           a.where(dn(pard3::FaktNr), QStringLiteral("="), s.field(pard1::FaktNr)),
                           a.where(dn(pard3::Bsask), QStringLiteral("="), s.field(pard1::BSask)))
                      .arg(s.key(dn(pard1::FaktD))));
        q.bind(QStringLiteral(":d"), o.date);
        for (q.exec(); !q.eof(); q.next()) {
            // Sapoz 1 adds to the debt and another value takes from it: 200 with 1 and 50 with 2
            // come to 150.
            const double sum = q.value(6).toDouble();
            debtorLines[q.value(0).toLongLong()].append(
                {q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                 q.value(1).toInt() == 1 ? sum : -sum});
        }
    }
    // Every closed invoice loses its lines, lot links, advances used and
    // account lines; a kept one gets its debt line and, with the split, its
    // account lines written again.
    for (const char *table : {pard4::table_, pard2::table_, pard5::table_, pard3::table_})
        deleteAllRowsBefore(folder, o.date, s, pard1::FaktNr, pard1::FaktD, table, pard2::FaktNr);

    // The headers before the date, read in date order before any is
    // written; then each closed one deleted and each kept one rewritten by
    // its row id through one statement each: the staging copy is the
    // closing's alone, so no record lock or cursor edit is needed.
    struct Invoice {
        // rid addresses the header in the statements, doc its rows in the other tables. For a
        // dropped invoice the amounts, rate, date and account stay at their defaults, as nothing
        // reads them.
        qint64 rid = 0, doc = 0;
        bool kept = false;
        double rest = 0, currencyRest = 0;
        QVariant rate;  // the recalculated rate taken, when one is
        QString date, account;
    };
    std::vector<Invoice> invoices;
    {
        // The block closes this cursor before the first header is deleted or rewritten.
        db::Table h(folder, dn(pard1::table_));
        h.open(db::OpenMode::ReadOnly);
        h.setIndexFields(dn(pard1::FaktD));
        for (h.first(); !h.eof() && dateBefore(h.field(pard1::FaktD).asString(), o.date); h.next()) {
            Invoice x;
            x.rid = h.bookmark().rid;
            x.doc = h.field(pard1::FaktNr).asInteger();
            const double suma = h.field(pard1::Suma).asFloat(), paid = h.field(pard1::ASuma).asFloat();
            const double vsuma = h.field(pard1::Vsuma).asFloat(), vpaid = h.field(pard1::Vapsuma).asFloat();
            double rest = suma - paid, currencyRest = vsuma - vpaid;
            // A later return keeps an invoice with nothing owed, at a rest of 0, but the tests
            // below can still drop it.
            bool kept = leftOver(rest) || returnedLater.contains(x.doc);
            if (h.field(pard1::Avans).asInteger() == 1)
                kept = false;
            const QString termType = terms.of(h.field(pard1::MTerm).asString());
            if (markIs(h.field(pard1::Tipas).value(), "G")) {
                kept = false;
            } else if (!termType.isEmpty()) {
                if (termType == QLatin1String("K")) {
                    kept = false;
                } else if (termType == QLatin1String("G")) {
                    // A return term's paid amount is stored with its sign.
                    rest = suma + paid;
                    currencyRest = vsuma + vpaid;
                    // Suma 100 with ASuma -40 leaves 100 + (-40) = 60, where subtracting would
                    // give 140. The first verdict rested on that difference, so kept is set anew
                    // from the sum.
                    kept = leftOver(rest);
                }
            }
            if (kept && excluded.contains(x.doc))
                kept = false;
            if (!markIs(h.field(pard1::TPoz).value(), "T"))
                kept = false;
            x.kept = kept;
            if (kept) {
                x.rest = debtMoney(rest);
                x.currencyRest = debtMoney(currencyRest);
                x.rate = recalculatedRate(h);
                x.date = h.field(pard1::FaktD).asString();
                x.account = h.field(pard1::BSask).asString();
            }
            invoices.push_back(std::move(x));
        }
    }

    const db::SqlTable named(folder, dn(pard1::table_), QString());
    const auto f = [&](const char *name) { return named.field(dn(name)); };
    db::Query drop(folder), rewrite(folder), rate(folder);
    drop.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(named.sqlName()));
    rewrite.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 0, %4 = 0, %5 = 0, %6 = ?, %7 = 0, %8 = 0 WHERE _rid = ?")
                        .arg(named.sqlName(), f(pard1::Suma), f(pard1::SandSuma), f(pard1::ASuma), f(pard1::AvSuma),
                             f(pard1::Vsuma), f(pard1::Vapsuma), f(pard1::BuhPoz)));
    // The rate has a statement of its own so that an invoice without a recalculated rate keeps its
    // Vkursas.
    rate.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = NULL WHERE _rid = ?")
                     .arg(named.sqlName(), f(pard1::Vkursas), f(pard1::PerskaicKursas)));

    db::Table accountLines(folder, dn(pard3::table_));
    accountLines.open();
    db::Table lines(folder, dn(pard2::table_));
    lines.open();
    const int fNr = lines.fieldPos(pard2::FaktNr), fDate = lines.fieldPos(pard2::FaktD),
              fLine = lines.fieldPos(pard2::EilNr), fGoods = lines.fieldPos(pard2::PrKodas), fT = lines.fieldPos(pard2::TPoz),
              fSum = lines.fieldPos(pard2::PrSuma), fCurrency = lines.fieldPos(pard2::Vsuma);
    QVariantList row(lines.fieldCount());
    // Collects the deleted invoices alone, since a kept one still stands and must not have its
    // billing forgotten.
    QList<qint64> dropped;
    for (const Invoice &x : invoices) {
        p.step(1);
        if (!x.kept) {
            drop.bindInteger(1, x.rid);
            drop.exec();
            dropped << x.doc;
            continue;
        }
        rewrite.bindReal(1, x.rest);
        rewrite.bindReal(2, x.currencyRest);
        rewrite.bindInteger(3, x.rid);
        rewrite.exec();
        if (x.rate.isValid()) {
            rate.bindReal(1, x.rate.toDouble());
            rate.bindInteger(2, x.rid);
            rate.exec();
        }
        // The list is shared between invoices; clearing it leaves the columns not set here null.
        // The new line can be number 1 because the old ones are gone, and it carries the whole
        // remainder.
        row.fill(QVariant());
        row[fNr] = x.doc;
        row[fLine] = 1;
        row[fDate] = x.date;
        row[fGoods] = o.PardKodas;
        row[fT] = QStringLiteral("T");
        row[fSum] = x.rest;
        row[fCurrency] = x.currencyRest;
        lines.appendRecord(row);
        // The old account lines are already deleted, so this just appends. For an invoice without
        // debtor lines value() gives an empty list, and the subtracted rows alone feed the groups.
        if (split)
            SplitSalesInvoice(x.doc, x.account, x.date, accountLines, debtorLines.value(x.doc), *split, o.date);
    }
    // A closed invoice takes what it billed of a contract with it.
    core::ForgetFormedBills(folder, dropped);
}

}  // namespace closing
