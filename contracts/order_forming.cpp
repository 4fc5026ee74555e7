/*
 * Forms sales invoices from sales orders in two stages that share rows_. Atrinkti fills the list,
 * marking orders that already have an invoice, and setTicked changes which of them are wanted.
 * Formuoti then walks the same list and, for each ticked order, looks for a linked invoice again,
 * settles the invoice and document numbers and has formOne write the header, the lines and the
 * series record. The writes are grouped in batches, so a row is unticked and its number reported
 * only after its batch is committed. Atrinkti must run first, as Formuoti reads no orders itself.
 */
#include "contracts/order_forming.h"

#include "contracts/contract_records.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_numbers.h"

#include <QHash>
#include <QVariant>

namespace contracts {

namespace {

QString on(const char *s) { return QString::fromLatin1(s); }
// A code of 0 stands for none and goes into the invoice as NULL; other values are stored as they
// are.
QVariant blankZero(int v) { return v == 0 ? QVariant() : QVariant(v); }
double round2(double v) { return core::RoundToDecimals(2, v); }

// Record 106 of param.db: the document series.
struct Series {
    // Stays false when record 106 is absent; the callers then work without a document series.
    bool found = false;
    QString prefix;  // Lauk1
    QString last;    // Lauk2
    int width = 1;   // Pav2
};

// The prefix is taken as stored, while the last number and the width are trimmed. A width that is
// no number or not above 0 becomes 1: "6" gives 6, "" and "-2" give 1.
Series readSeries(const QString &folder) {
    Series s;
    db::Table p(folder, on(ddf::param::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({106})) return s;
    s.found = true;
    s.prefix = p.field(on(ddf::param::Lauk1)).asString();
    s.last = p.field(on(ddf::param::Lauk2)).asString().trimmed();
    bool ok = false;
    const int w = p.field(on(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
    s.width = ok && w > 0 ? w : 1;
    return s;
}

}  // namespace

// The cursors and statements a forming run uses.
struct OrderInvoiceForming::FormingTables {
    // Opened once by Formuoti and handed to formOne for each invoice, so a long run does not
    // reopen tables per order. The param cursor is here too because the series is updated inside
    // the invoice's write.
    db::Table headers, lines, orderLines, param;
    db::Query linked;  // the invoice an order is linked to, on the client index
};

// An empty folder means the session's data folder, taken once here: a later change of the session
// does not move this object.
OrderInvoiceForming::OrderInvoiceForming(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {}

// Only a proposal for the user: nothing is reserved, and Formuoti checks the number again when it
// writes.
int OrderInvoiceForming::nextInvoiceNumber() const {
    return int(documents::lastNumber(sales::invoiceNumberSeries(folder_))) + 1;
}

// With prefix "AB", last number "0041" and width 6 the result is "AB000042". A last number that is
// not numeric counts as 0, so the proposal is number 1. A number longer than the width is not cut.
QString OrderInvoiceForming::proposedDocumentNumber() const {
    const Series s = readSeries(folder_);
    if (!s.found || s.last.isEmpty()) return QString();
    bool ok = false;
    const qint64 last = s.last.toLongLong(&ok);
    return s.prefix + QString::number((ok ? last : 0) + 1).rightJustified(s.width, QLatin1Char('0'));
}

bool OrderInvoiceForming::Atrinkti(const QString &from, const QString &to, core::WorkProgress *progress) {
    namespace S = ddf::sutart1;
    // Cleared before the query, so earlier ticks are lost and a cancelled run holds only rows of
    // the new period.
    rows_.clear();
    const db::SqlTable s(folder_, on(S::table_), QStringLiteral("s"));
    const db::SqlTable c(folder_, on(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable d(folder_, on(ddf::tiekpadal::table_), QStringLiteral("d"));
    const db::SqlTable p(folder_, on(ddf::pard1::table_), QStringLiteral("p"));
    db::Query q(folder_);
    // One read: the orders on the date index, the client's name and agent,
    // the client department's agent, and the invoice linked to the order
    // (found among the client's invoices on their index).
    const QString linked = QStringLiteral("(SELECT min(%1) FROM %2 WHERE %3 AND %4)")
                               .arg(p.field(on(ddf::pard1::FaktNr)), p.from(),
                                    p.where(on(ddf::pard1::TpKodas), QStringLiteral("="), s.field(on(S::Klientas))),
                                    p.where(on(ddf::pard1::Uzsakymas), QStringLiteral("="), s.field(on(S::Numeris))));
    // The three arg() calls fill the lowest markers left: %1 to %11, then %12 to %19, then %20 to
    // %22. The linked invoice is %22 though it stands in the column list, so a new column means
    // renumbering the markers and the value() positions below. The LEFT JOINs keep orders whose
    // client or department is not found.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %22 FROM %12 "
                             "LEFT JOIN %13 ON %14 LEFT JOIN %15 ON %16 AND %17 "
                             "WHERE %18 AND %19 ORDER BY %20, %21")
                  .arg(s.field(on(S::Numeris)), s.field(on(S::Data)), s.field(on(S::Klientas)),
                       s.field(on(S::TpPadalinys)), s.field(on(S::Komentaras)), c.field(on(ddf::Pirktiek::TPav)),
                       s.field(on(S::Asmuo)), s.field(on(S::Padalinys)), s.field(on(S::SusumuotaViso)),
                       c.field(on(ddf::Pirktiek::Agentas)), d.field(on(ddf::tiekpadal::Agentas)))
                  .arg(s.from(), c.from(),
                       c.where(on(ddf::Pirktiek::Tpkodas), QStringLiteral("="), s.field(on(S::Klientas))), d.from(),
                       d.where(on(ddf::tiekpadal::TpKodas), QStringLiteral("="), s.field(on(S::Klientas))),
                       d.where(on(ddf::tiekpadal::PadalKodas), QStringLiteral("="), s.field(on(S::TpPadalinys))),
                       s.between(on(S::Data), QStringLiteral(":Datap"), QStringLiteral(":Datag")),
                       s.where(on(S::PirkPard), QStringLiteral("="), QStringLiteral("2")))
                  .arg(s.field(on(S::Data)), s.field(on(S::Numeris)), linked));
    q.bind(QStringLiteral(":Datap"), from);
    q.bind(QStringLiteral(":Datag"), to);
    // Collected first and moved to rows_ afterwards, because the progress display needs the number
    // of rows before it starts.
    QList<OrderToInvoice> read;
    for (q.exec(); !q.eof(); q.next()) {
        OrderToInvoice o;
        o.Numeris = int(q.value(0).toLongLong());
        o.Data = q.value(1).toString();
        o.TpKodas = int(q.value(2).toLongLong());
        o.TpPadalinys = int(q.value(3).toLongLong());
        o.Komentaras = q.value(4).toString();
        o.TPav = q.value(5).toString();
        o.Asmuo = int(q.value(6).toLongLong());
        o.Padalinys = int(q.value(7).toLongLong());
        o.Suma = round2(q.value(8).toDouble());
        o.Agentas = int(q.value(9).toLongLong());
        // The department's agent replaces the client's only when the order names a department and
        // that department has an agent: client 5 and department 7 give 7, client 5 and department
        // 0 give 5.
        if (o.TpPadalinys != 0 && q.value(10).toLongLong() != 0) o.Agentas = int(q.value(10).toLongLong());
        // min() over no invoices is NULL, which reads as 0 and leaves the order ticked; with
        // several linked invoices the lowest number is shown.
        o.invoice = int(q.value(11).toLongLong());
        o.Formuoti = o.invoice == 0;
        read << o;
    }
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), read.size());
    for (int i = 0; i < read.size(); ++i) {
        // Checked before the row is added, so a cancel at the third step leaves two rows.
        if (scope.stepAndCancelled(i + 1)) return false;
        rows_ << read[i];
    }
    return true;
}

// A row outside the list is ignored, and a request to tick an order with an invoice leaves it
// unticked.
void OrderInvoiceForming::setTicked(int row, bool ticked) {
    if (row >= 0 && row < rows_.size()) rows_[row].Formuoti = ticked && rows_[row].invoice == 0;
}

int OrderInvoiceForming::tickedCount() const {
    int n = 0;
    for (const OrderToInvoice &o : rows_) n += o.Formuoti ? 1 : 0;
    return n;
}

// Opens no transaction of its own: it must run inside a batch save, so that an exception at any
// step takes back the header, the lines and the series together. The caller has already made sure
// that the number is free.
void OrderInvoiceForming::formOne(const OrderToInvoice &o, int number, const QString &date, const QString &docNumber,
                                  const QString &prefix, qint64 docValue, FormingTables &tables) {
    namespace F = ddf::pard1;
    namespace G = ddf::pard2;
    const core::CompanyRecord &company = core::companySettings().company;
    {
        db::Table &t = tables.headers;
        db::EditGuard g(t, db::EditGuard::Start::Insert);
        // TpKodas and Uzsakymas together are the link by which Atrinkti and Formuoti later find
        // this invoice; without either the order could be invoiced twice. The order's Asmuo goes
        // into Agentas first, and the agent found by Atrinkti only when Asmuo is 0. Suma and Vsuma
        // are equal because Vkursas is 1.
        auto set = [&t](const char *f, const QVariant &v) { t.field(on(f)).setValue(v); };
        set(F::FaktNr, number);
        set(F::FaktD, date);
        set(F::OData, date);
        set(F::TpKodas, o.TpKodas);
        set(F::TPav, o.TPav.left(40));
        set(F::VKodas, 0);
        set(F::PKodas, blankZero(o.Padalinys));
        set(F::TpPadalinys, blankZero(o.TpPadalinys));
        set(F::Agentas, blankZero(o.Asmuo != 0 ? o.Asmuo : o.Agentas));
        set(F::DokumentoNr, docNumber.isEmpty() ? QVariant() : QVariant(docNumber));
        set(F::Vkursas, 1.0);
        set(F::Vkiekis, 1);
        set(F::Suma, round2(o.Suma));
        set(F::Vsuma, round2(o.Suma));
        set(F::Uzsakymas, o.Numeris);
        set(F::Tekstas, o.Komentaras.isEmpty() ? QVariant() : QVariant(o.Komentaras));
        g.post();
    }
    {
        db::Table &lines = tables.orderLines;
        // Both ends of the range are the same key; its first part keeps out lines of other kinds
        // of contract with the same number.
        lines.setRange({kSalesOrder, o.Numeris}, {kSalesOrder, o.Numeris});
        db::Table &t = tables.lines;
        // Lines are numbered anew from 1, so gaps in the order's own numbering do not pass to the
        // invoice.
        int eil = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const GoodsLine l = readGoodsLine(lines);
            // One slot for each field of the table, placed by field name; those not put below stay
            // NULL.
            QVariantList row(t.fieldCount());
            auto put = [&](const char *f, const QVariant &v) { row[t.fieldPos(on(f))] = v; };
            put(G::FaktNr, number);
            put(G::FaktD, date);
            put(G::EilNr, ++eil);
            put(G::PrKodas, l.PrKodas);
            put(G::Kaina, core::RoundToDecimals(company.Pard_Kain, l.Kaina));
            put(G::Vkaina, core::RoundToDecimals(company.Pard_Kain, l.Kaina));
            put(G::PrKiekis, core::RoundToDecimals(company.Pr_Kiek, l.Kiekis));
            // The sum is the order line's own, not the rounded price times the rounded quantity: 3
            // at 0.333 with a sum of 1.00 stays 1.00.
            put(G::PrSuma, round2(l.Suma));
            put(G::Vsuma, round2(l.Suma));
            put(G::PKodas, blankZero(l.Padalinys != 0 ? l.Padalinys : o.Padalinys));
            // Only a negative VAT code means none; 0 is stored as a code, unlike the fields that
            // go through blankZero.
            put(G::PVM, l.PVMKodas < 0 ? QVariant() : QVariant(l.PVMKodas));
            put(G::Proc, round2(l.Proc));
            t.appendRecord(row);
        }
    }
    // The series keeps the last document number used, in the same write.
    if (docValue >= 0) {
        db::Table &p = tables.param;
        // The series moves on only while its stored prefix equals the one in use; a document
        // number typed with another prefix leaves it untouched.
        if (p.findKey({106}) && p.field(on(ddf::param::Lauk1)).asString() == prefix) {
            db::EditGuard g(p);
            // Stored without leading zeros, 42 for "000042"; proposedDocumentNumber pads it again
            // to the width.
            p.field(on(ddf::param::Lauk2)).setAsString(QString::number(docValue));
            g.post();
        }
    }
    if (beforeKept) beforeKept(o);
}

OrderFormingResult OrderInvoiceForming::Formuoti(const QString &invoiceDate, const QString &startNumber,
                                                 const QString &documentNumber, core::WorkProgress *progress) {
    OrderFormingResult r;
    const Series series = readSeries(folder_);
    // Width 0, with no series or no last number in it, makes the whole typed text the prefix, and
    // every invoice of the run then gets that same document number.
    const int width = series.found && !series.last.isEmpty() ? series.width : 0;
    // The document number: all but its last `width` characters the prefix,
    // those the number (-1 when not a number: no number appended, none kept).
    const QString typed = documentNumber.trimmed();
    // With width 6, "AB000042" splits into "AB" and 42. A text shorter than the width gives an
    // empty prefix and no number, so the invoices get no document number.
    const QString prefix = typed.size() >= width ? typed.left(typed.size() - width) : QString();
    qint64 doc = -1;
    if (width > 0 && typed.size() >= width) {
        bool ok = false;
        doc = typed.right(width).toLongLong(&ok);
        // toLongLong accepts a sign, so a negative value is turned into -1, the mark for no
        // number.
        if (!ok || doc < 0) doc = -1;
    }
    bool ok = false;
    int number = startNumber.trimmed().toInt(&ok);
    if (!ok || number < 1) number = 1;

    // The cursors stay open over the run; the invoices are committed in batches.
    FormingTables tables;
    const std::pair<db::Table *, const char *> named[] = {{&tables.headers, ddf::pard1::table_},
                                                          {&tables.lines, ddf::pard2::table_},
                                                          {&tables.orderLines, ddf::sutart3::table_},
                                                          {&tables.param, ddf::param::table_}};
    for (const auto &[table, name] : named) {
        table->setFolder(folder_);
        table->setTableName(on(name));
    }
    tables.headers.open();
    tables.lines.open();
    tables.orderLines.open(db::OpenMode::ReadOnly);
    tables.param.open();
    {
        const db::SqlTable h(folder_, on(ddf::pard1::table_), QStringLiteral("h"));
        tables.linked.setFolder(folder_);
        // One linked invoice is enough to refuse the order, hence LIMIT 1. Prepared once and bound
        // anew for each order.
        tables.linked.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 LIMIT 1")
                                  .arg(h.field(on(ddf::pard1::FaktNr)), h.from(),
                                       h.where(on(ddf::pard1::TpKodas), QStringLiteral("="), QStringLiteral("?1")),
                                       h.where(on(ddf::pard1::Uzsakymas), QStringLiteral("="), QStringLiteral("?2"))));
    }

    // The invoice and document numbers go on from one invoice to the next;
    // a lost batch is formed again from where it began.
    struct Next {
        int number;
        qint64 doc;
    } next{number, doc}, batchStart = next;
    documents::BatchedSaves batches(batchDocuments);
    batches.setReasonText([](const std::exception &e) { return core::Ask::failure(e).shownText(); });
    // Numbers given out in a batch that is lost are free again: if it began at 101 and had reached
    // 104, forming goes on from 101.
    batches.setRolledBack([&] { next = batchStart; });
    QHash<int, int> formed;  // row -> invoice, until its batch is committed
    core::WorkProgressScope scope(progress, QStringLiteral("Formuojamos faktūros"), rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        // A cancel only ends the loop; the commit after it still keeps the invoices already formed
        // in the open batch.
        if (scope.stepAndCancelled(i + 1)) {
            r.cancelled = true;
            break;
        }
        if (!rows_[i].Formuoti) continue;
        // Must come before save, while next still holds the first numbers of the new batch.
        if (!batches.isOpen()) batchStart = next;
        // The first function writes, the second runs once the batch is committed, the third takes
        // the reason when the order is left out. The first may run again after a lost batch, so it
        // takes its numbers from next and not from captured values.
        batches.save(
            [&, i] {
                const OrderToInvoice &o = rows_[i];
                // Linked to its invoice already (an earlier run, another station).
                tables.linked.bindInteger(1, o.TpKodas);
                tables.linked.bindInteger(2, o.Numeris);
                tables.linked.exec();
                if (!tables.linked.eof()) {
                    const qint64 invoice = tables.linked.integer(0);
                    tables.linked.next();  // read to its end: the statement lets go
                    // Remembered in the row, so setTicked will not tick this order again.
                    rows_[i].invoice = int(invoice);
                    throw documents::DocumentRefused{{QStringLiteral("jau suformuota faktūra Nr. %1.").arg(invoice)}};
                }
                // A number another station (or an older invoice) holds: the highest + 1.
                int n = next.number;
                // Starting at 50 when 50 is taken and the highest is 73 gives 74, and the next
                // order begins at 75. A start inside a gap fills the gap until it meets a taken
                // number.
                if (tables.headers.findKey({n})) {
                    tables.headers.last();
                    n = int(tables.headers.field(on(ddf::pard1::FaktNr)).asInteger()) + 1;
                }
                next.number = n + 1;
                const QString docNumber =
                    next.doc >= 0 ? prefix + QString::number(next.doc).rightJustified(width, QLatin1Char('0')) : prefix;
                formOne(o, n, invoiceDate, docNumber, prefix, next.doc, tables);
                // Reached only when formOne returned, so an order whose write threw does not use
                // up a document number.
                if (next.doc >= 0) ++next.doc;
                formed.insert(i, n);
            },
            [&, i] {
                rows_[i].Formuoti = false;
                r.invoices << formed.take(i);
            },
            [&, i](const QString &why, bool failed) {
                (failed ? r.refused : r.invoiced) << QStringLiteral("Užsakymas %1: %2").arg(rows_[i].Numeris).arg(why);
                // Invoiced before: nothing to form.
                if (!failed) rows_[i].Formuoti = false;
            });
    }
    // The last batch is usually not full and is still open here. It has to be committed before
    // r.invoices is looked at, since its numbers are added only then.
    batches.commit();
    // Told only after the commit and only when an invoice was kept.
    if (!r.invoices.isEmpty()) {
        core::noteTableWritten(on(ddf::pard1::table_));
        core::noteTableWritten(on(ddf::pard2::table_));
        core::noteTableWritten(on(ddf::param::table_));
    }
    return r;
}

}  // namespace contracts
