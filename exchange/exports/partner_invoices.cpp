/*
 * Supplies partner invoice exports with their data: it selects invoice rows for a period, keeps
 * them in a work table where they can be ticked, reads the lines and bank details of chosen
 * invoices, and writes the finished files. SelectPartnerInvoices fills the rows,
 * PartnerInvoiceList numbers them and holds them both in memory and in the table, and
 * ReadPartnerInvoices later fetches the details by internal number. Query results are read by
 * position, so each SELECT list and the indexes after it must change together. The rest are shared
 * rules for prices, VAT groups, number texts and dates, so that different layouts show the same
 * figures.
 */
#include "exchange/exports/partner_invoices.h"

#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "documents/work_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "tax/forms/invoice_form_xml.h"

#include <QStringList>
#include <QThreadPool>

#include <cmath>
#include <vector>

namespace exchange {

namespace {

QString fieldOf(const db::SqlTable &t, const char *name) { return t.field(QString::fromLatin1(name)); }
QString keyOf(const db::SqlTable &t, const char *name) { return t.key(QString::fromLatin1(name)); }
// A database NULL and an empty text come out alike, so callers need only isEmpty.
QString text(const db::Query &q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }
QString joined(const QString &a, const QString &b) { return a + QStringLiteral("  ") + b; }

// Invoices read per statement at forming.
constexpr int kChunk = 400;

// One mark per value to bind: 3 gives "?,?,?".
QString placeholders(int n) {
    QStringList p;
    p.reserve(n);
    for (int i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QLatin1Char(','));
}

// The sign goes only when every character after it is a zero or the decimal point. For -0.004 with
// two decimals the text is "-0.00": three zeros plus one for the point make 4, the size less the
// sign. For "-0.05" the count is 3, so the sign stays.
QString formatted(double v, int decimals, QChar separator) {
    QString t = QString::number(v, 'f', decimals);
    // A tiny negative value is written "0.00", not "-0.00".
    if (t.startsWith(QLatin1Char('-')) && t.mid(1).count(QLatin1Char('0')) + (decimals > 0 ? 1 : 0) == t.size() - 1)
        t.remove(0, 1);
    if (separator != QLatin1Char('.')) t.replace(QLatin1Char('.'), separator);
    return t;
}

}  // namespace

QList<PartnerInvoiceRow> SelectPartnerInvoices(const QString &dataFolder, const PartnerSelection &s,
                                               core::WorkProgress *progress) {
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    const db::SqlTable d(dataFolder, QStringLiteral("tiekpadal.db"), QStringLiteral("d"));
    // The order is fixed by the value indexes in the loop below: these fields are 0 to 20, and the
    // two order fields take 21 and 22 only when they are added. A new field placed in the middle
    // would shift every later index.
    QStringList fields{fieldOf(p, "DokumentoNr"), fieldOf(p, "FaktD"),       fieldOf(p, "Suma"),
                       fieldOf(p, "PVMSu"),       fieldOf(p, "TpKodas"),     fieldOf(p, "TpPadalinys"),
                       fieldOf(p, "FaktNr"),      fieldOf(p, "Tekstas"),     fieldOf(p, "Uzsakymas"),
                       fieldOf(p, "PKodas"),      fieldOf(c, "PVMMokKodas"), fieldOf(c, "SaskNr2"),
                       fieldOf(c, "Ikodas"),      fieldOf(c, "Adres"),       fieldOf(c, "Gatve"),
                       fieldOf(c, "TPav"),        fieldOf(d, "Adresas1"),    fieldOf(d, "Adresas2"),
                       fieldOf(d, "ImKodas"),     fieldOf(m, "Dienos"),      fieldOf(d, "Pavadinimas")};
    QString orderJoin, conditions;
    if (s.glnClientsOnly) {
        // The buyer's order: the sales order of that number, its newest version.
        const db::SqlTable o(dataFolder, QStringLiteral("sutart1.db"), QStringLiteral("o"));
        // A second alias of the same table, needed because the inner MAX runs over all versions of
        // the order while the outer alias supplies the single row joined. With versions 0, 1 and 2
        // only 2 joins, so the invoice does not appear three times.
        const db::SqlTable v(dataFolder, QStringLiteral("sutart1.db"), QStringLiteral("v"));
        fields << fieldOf(o, "SutNumeris") << fieldOf(o, "Data");
        orderJoin = QStringLiteral(" LEFT JOIN %1 ON %2 AND %3 AND %4 = (SELECT MAX(%5) FROM %6 WHERE %7 AND %8)")
                        .arg(o.from(), o.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral("2")),
                             o.where(QStringLiteral("Numeris"), QStringLiteral("="), fieldOf(p, "Uzsakymas")),
                             fieldOf(o, "Pakeitimas"), fieldOf(v, "Pakeitimas"), v.from(),
                             v.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral("2")),
                             v.where(QStringLiteral("Numeris"), QStringLiteral("="), fieldOf(p, "Uzsakymas")));
        // TRIM with IFNULL drops clients whose code is NULL, empty or only blanks; this field
        // later becomes ILNkodas.
        conditions = QStringLiteral(" AND TRIM(IFNULL(%1, '')) <> ''").arg(fieldOf(c, "SaskNr2"));
    }
    // A department's own route takes precedence: the client's route counts only for invoices
    // without a department. With client route A and department route B, the invoice is found under
    // B and not under A.
    if (!s.route.isEmpty())
        conditions += QStringLiteral(" AND ((%1 = :route AND %2 IS NULL) OR %3 = :route)")
                          .arg(fieldOf(c, "Marsrutas"), fieldOf(p, "TpPadalinys"), fieldOf(d, "Marsrutas"));
    // The left joins keep an invoice whose client, term or department is not found. The explicit
    // IS NULL test on the term type is needed for the same reason: in SQL NULL <> 'G' is not true,
    // so such invoices would drop out. The first arg call fills places 1 to 10 and the second the
    // remaining six, so a new place means renumbering both.
    q.prepare(
        QStringLiteral(
            "SELECT %1 FROM %2 LEFT JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 AND %9%10 "
            "WHERE %11 AND %12 = 'T' AND (%13 IS NULL OR %13 <> 'G')%14 ORDER BY %15, %16")
            .arg(fields.join(QStringLiteral(", ")), p.from(), c.from(),
                 c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), fieldOf(p, "TpKodas")),
                 core::PaymentTermsSql(dataFolder, m.alias()),
                 core::PaymentTermOn(m.alias(), fieldOf(p, "MTerm")), d.from(),
                 d.where(QStringLiteral("TpKodas"), QStringLiteral("="), fieldOf(p, "TpKodas")),
                 d.where(QStringLiteral("PadalKodas"), QStringLiteral("="),
                         fieldOf(p, "TpPadalinys")),
                 orderJoin)
            .arg(p.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag")),
                 fieldOf(p, "TPoz"), fieldOf(m, "Tipas"), conditions, keyOf(p, "FaktD"),
                 keyOf(p, "FaktNr")));
    q.bind(QStringLiteral("datap"), s.from);
    q.bind(QStringLiteral("datag"), s.to);
    // Bound only when the route condition was added, because otherwise the statement has no such
    // parameter.
    if (!s.route.isEmpty()) q.bind(QStringLiteral("route"), s.route);
    QList<PartnerInvoiceRow> rows;
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    for (q.exec(); !q.eof(); q.next()) {
        PartnerInvoiceRow r;
        r.Faktnr = text(q, 0);
        r.Faktd = text(q, 1);
        r.Suma = q.value(2).toDouble();
        // Stays 0 without the GLN choice, as do the other fields set only in the block below; an
        // export that needs them must select with that choice on.
        r.PVMSuma = s.glnClientsOnly ? q.value(3).toDouble() : 0.0;
        r.TpKodas = q.value(4).toLongLong();
        r.TpPadalinys = text(q, 5);
        r.FNr = q.value(6).toLongLong();
        r.Tekstas = text(q, 7);
        r.PVMKodas = text(q, 10);
        r.IKodas = text(q, 12);
        r.Adresas = joined(text(q, 13), text(q, 14));
        r.TPav = text(q, 15);
        // Without a department the delivery address is the client's own, so readers of this field
        // need no test.
        r.Adresas2 = r.hasDepartment() ? joined(text(q, 16), text(q, 17)) : r.Adresas;
        if (s.glnClientsOnly) {
            r.Pkodas = q.value(9).toLongLong();
            r.ILNkodas = text(q, 11).trimmed();
            r.TpPadIkodas = text(q, 18);
            r.Dienos = q.value(19).toInt();
            r.Pavadinimas = text(q, 20);
            // Order 0 is no order: numbers start at 1.
            const qint64 order = q.value(8).toLongLong();
            if (order != 0) {
                r.Uzsakymas = text(q, 21);
                r.UzsakymoD = text(q, 22);
                // The order exists by number but its record or its printed number is missing, so
                // the number itself stands in: order 57 is shown as "57".
                if (r.Uzsakymas.isEmpty()) r.Uzsakymas = QString::number(order);
            }
        }
        rows << r;
        // The row is added before the check, so a cancel returns the rows read so far rather than
        // an empty list.
        if (steps.stepAndCancelled(rows.size())) break;
    }
    return rows;
}

// ---------------------------------------------------------------- the list

db::TableDef PartnerInvoiceList::definition() {
    using T = db::FieldType;
    using documents::WorkField;
    // The columns must stay in the order of values(), which passes its 22 values by position, and
    // Nr must stay first because numbersOf reads column 0.
    db::TableDef d;
    // Widths of the source fields: nothing is cut.
    d.fields = {WorkField("Nr", T::AutoInc),           WorkField("Faktnr", T::Alpha, 20),
                WorkField("Faktd", T::Date),           WorkField("TpKodas", T::Integer),
                WorkField("IKodas", T::Alpha, 15),     WorkField("PVMKodas", T::Alpha, 15),
                WorkField("TPav", T::Alpha, 60),       WorkField("Adresas", T::Alpha, 80),
                WorkField("Suma", T::Number),          WorkField("PVMSuma", T::Number),
                WorkField("Formuoti", T::Logical),     WorkField("Adresas2", T::Alpha, 80),
                WorkField("TpPadalinys", T::Alpha, 15), WorkField("Dienos", T::Short),
                WorkField("Tekstas", T::Alpha, 150),   WorkField("FNr", T::Integer),
                WorkField("Uzsakymas", T::Alpha, 30),  WorkField("UzsakymoD", T::Date),
                WorkField("ILNkodas", T::Alpha, 16),   WorkField("Pkodas", T::Integer),
                WorkField("TpPadIkodas", T::Alpha, 15), WorkField("Pavadinimas", T::Alpha, 50)};
    d.indexes = {documents::WorkKey()};
    return d;
}

namespace {

// Used for the two date columns, where an empty text is no date and has to be stored as NULL.
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QVariantList values(const PartnerInvoiceRow &r) {
    return {r.Nr,           r.Faktnr,
            orNull(r.Faktd), r.TpKodas,
            r.IKodas,       r.PVMKodas,
            r.TPav,         r.Adresas,
            r.Suma,         r.PVMSuma,
            r.Formuoti,     r.Adresas2,
            r.TpPadalinys,  r.Dienos,
            r.Tekstas,      r.FNr,
            r.Uzsakymas,    orNull(r.UzsakymoD),
            r.ILNkodas,     r.Pkodas,
            r.TpPadIkodas,  r.Pavadinimas};
}

}  // namespace

PartnerInvoiceList::PartnerInvoiceList(const QString &workFolder, const QString &prefix)
    : table_(std::make_unique<documents::WorkTable>(workFolder, prefix, definition())) {}

// Defined here rather than inline because unique_ptr needs the complete WorkTable type to delete
// it, and this file includes it.
PartnerInvoiceList::~PartnerInvoiceList() = default;

QString PartnerInvoiceList::folder() const { return table_->folder(); }
QString PartnerInvoiceList::table() const { return table_->name(); }

// Discards both the old rows and any numbers the new ones bring: rows are numbered from 1 in list
// order. Memory and table get the same number, which is what lets setTicked find a row in one and
// update it in the other.
void PartnerInvoiceList::replace(const QList<PartnerInvoiceRow> &rows) {
    rows_ = rows;
    QList<QVariantList> v;
    v.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].Nr = i + 1;
        v << values(rows_.at(i));
    }
    table_->replace(v);
}

// Searches the rows in memory, then rewrites the whole table row. A tick already in the wanted
// state returns true without touching the table; false means the number is unknown or the table
// update reported failure.
bool PartnerInvoiceList::setTicked(int nr, bool ticked) {
    for (PartnerInvoiceRow &r : rows_)
        if (r.Nr == nr) {
            if (r.Formuoti == ticked) return true;
            r.Formuoti = ticked;
            return table_->update(nr, values(r));
        }
    return false;
}

// Counts the rows in memory, so a filter set on a view of the table has no effect on it.
int PartnerInvoiceList::tickedCount() const {
    int n = 0;
    for (const PartnerInvoiceRow &r : rows_) n += r.Formuoti ? 1 : 0;
    return n;
}

// Opens its own read-only view of the table, so the filter applies to this read alone. Only the
// first column, Nr, is fetched.
QList<int> PartnerInvoiceList::numbersOf(const QString &folder, const QString &table, const db::Condition &filter) {
    QList<int> out;
    db::Table view(folder, table);
    view.open(db::OpenMode::ReadOnly);
    view.setFilter(filter);
    const db::Table::Rows r = view.rowsAt(0, int(view.recordCount()), {0});
    for (const QVariantList &v : r.values) out << v.value(0).toInt();
    return out;
}

// ---------------------------------------------------------------- forming reads

QHash<qint64, PartnerInvoiceData> ReadPartnerInvoices(const QString &dataFolder, const QList<qint64> &numbers) {
    // Holds an entry only for invoices whose header was found. A number missing from the result is
    // how the caller learns that an invoice is gone, so nothing may create an entry for it.
    QHash<qint64, PartnerInvoiceData> out;
    if (numbers.isEmpty()) return out;
    db::Query h(dataFolder), l(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable b(dataFolder, QStringLiteral("banks.db"), QStringLiteral("b"));
    const db::SqlTable n(dataFolder, QStringLiteral("pard2.db"), QStringLiteral("n"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    const db::SqlTable v(dataFolder, QStringLiteral("pvm.db"), QStringLiteral("v"));
    // Each pass has a statement with exactly as many marks as numbers: 900 numbers are read as
    // 400, 400 and 100. The header query runs first because the line query attaches only to the
    // entries it created.
    for (int at = 0; at < numbers.size(); at += kChunk) {
        const QList<qint64> part = numbers.mid(at, kChunk);
        const QString in = placeholders(int(part.size()));
        h.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 LEFT JOIN %11 ON %12 "
                                 "WHERE %13 IN (%14)")
                      .arg(fieldOf(p, "FaktNr"), fieldOf(c, "Tpkodas"), fieldOf(c, "Sasknr1"), fieldOf(c, "Banki"),
                           fieldOf(c, "Boadr"), fieldOf(b, "BankCode"), fieldOf(b, "BankSwift"), p.from(), c.from())
                      .arg(c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), fieldOf(p, "TpKodas")), b.from(),
                           b.where(QStringLiteral("BankCode"), QStringLiteral("="), fieldOf(c, "Banki")),
                           keyOf(p, "FaktNr"), in));
        // Positions of bound values start at 1, the list at 0.
        for (int i = 0; i < part.size(); ++i) h.bindInteger(i + 1, part.at(i));
        for (h.exec(); !h.eof(); h.next()) {
            PartnerInvoiceData &d = out[h.value(0).toLongLong()];
            // The joined key is NULL only when the join found no client, which tells a missing
            // client from one with empty fields.
            d.clientFound = !h.value(1).isNull();
            d.SaskNr1 = text(h, 2);
            d.BankI = text(h, 3);
            d.BoAdr = text(h, 4);
            // When the bank is not in the dictionary, the bank value kept with the client is used
            // as it stands. A bank that is found gives its own code, even an empty one.
            d.BankSwift = h.value(5).isNull() ? d.BankI : text(h, 6);
        }
        // Sorting by invoice, then line number, then goods code fixes the order in which lines are
        // appended, and with it the line numbers in the exported document.
        l.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16 FROM %17 "
                                 "LEFT JOIN %18 ON %19 LEFT JOIN %20 ON %21 WHERE %22 IN (%23) ORDER BY %22, %24, %25")
                      .arg(fieldOf(n, "FaktNr"), fieldOf(n, "PrKodas"), fieldOf(n, "Kaina"), fieldOf(n, "Proc"),
                           fieldOf(n, "PrKiekis"), fieldOf(n, "PrSuma"), fieldOf(n, "PVMsuma"), fieldOf(n, "PVM"),
                           fieldOf(n, "GaliojaIki"))
                      .arg(fieldOf(g, "PrKodas"), fieldOf(g, "PrPav"), fieldOf(g, "Vienet"), fieldOf(g, "Artikulas"),
                           fieldOf(v, "PVMKod"), fieldOf(v, "PVMPr1"), fieldOf(v, "PVMPr2"), n.from(), g.from(),
                           g.where(QStringLiteral("PrKodas"), QStringLiteral("="), fieldOf(n, "PrKodas")))
                      .arg(v.from(), v.where(QStringLiteral("PVMKod"), QStringLiteral("="), fieldOf(n, "PVM")),
                           keyOf(n, "FaktNr"), in, keyOf(n, "EilNr"), keyOf(n, "PrKodas")));
        for (int i = 0; i < part.size(); ++i) l.bindInteger(i + 1, part.at(i));
        for (l.exec(); !l.eof(); l.next()) {
            // Uses find and not the index operator, which would add an empty entry for an invoice
            // without a header.
            const auto it = out.find(l.value(0).toLongLong());
            if (it == out.end()) continue;  // the header went meanwhile
            PartnerLine line;
            line.FaktNr = l.value(0).toLongLong();
            line.PrKodas = l.value(1).toLongLong();
            line.Kaina = l.value(2).toDouble();
            line.Proc = l.value(3).toDouble();
            line.PrKiekis = l.value(4).toDouble();
            line.PrSuma = l.value(5).toDouble();
            line.PVMsuma = l.value(6).toDouble();
            line.PVM = l.value(7).toInt();
            line.GaliojaIki = text(l, 8);
            line.goodsFound = !l.value(9).isNull();
            line.PrPav = line.goodsFound ? text(l, 10) : QStringLiteral("Nerasta");
            line.Vienet = text(l, 11);
            line.Artikulas = text(l, 12);
            // The second rate is used only when the first is 0: 0 and 21 give 21, while 9 and 21
            // give 9. A code not found leaves the rate untouched.
            if (!l.value(13).isNull()) {
                const double first = l.value(14).toDouble();
                line.rate = first != 0 ? first : l.value(15).toDouble();
            }
            it->lines << line;
        }
    }
    return out;
}

// Proc is a percentage added to the price, so a discount is negative: 20 with -10 gives 18. A
// percentage within 0.009 of zero counts as none, and the price is then returned without rounding.
double PartnerUnitPrice(const PartnerLine &line, int priceDecimals) {
    if (std::fabs(line.Proc) <= 0.009) return line.Kaina;
    return core::RoundToDecimals(priceDecimals, line.Kaina + line.Kaina * line.Proc * 0.01);
}

// Lines are grouped by VAT code, not by rate, so two codes with the same rate stay apart. Groups
// keep the order of first appearance and take the rate of their first line. Codes 1, 2, 1 with
// nets 100, 50, 20 give 120 for code 1 and 50 for code 2.
QList<PartnerVatGroup> PartnerVatGroups(const QList<PartnerLine> &lines) {
    QList<PartnerVatGroup> groups;
    for (const PartnerLine &l : lines) {
        PartnerVatGroup *g = nullptr;
        for (PartnerVatGroup &x : groups)
            if (x.code == l.PVM) g = &x;
        if (!g) {
            groups.append(PartnerVatGroup{l.PVM, l.rate, 0, 0});
            // Taken after the append, which may move the elements; nothing is added again while
            // the pointer is in use.
            g = &groups.last();
        }
        g->net += l.PrSuma;
        g->vat += l.PVMsuma;
    }
    return groups;
}

QString PartnerNumbers::amount(double v) const { return formatted(v, 2, separator); }
QString PartnerNumbers::quantity(double v) const { return formatted(v, 3, separator); }
// A negative setting is treated as no decimals.
QString PartnerNumbers::price(double v) const { return formatted(v, std::max(0, priceDecimals), separator); }

// Picks year, month and day by position, so the input must be yyyy.mm.dd; the length is not
// checked, and only an empty date is handled apart.
QString PartnerIsoDate(const QString &date) {
    if (date.isEmpty()) return QString();
    return date.mid(0, 4) + QLatin1Char('-') + date.mid(5, 2) + QLatin1Char('-') + date.mid(8, 2);
}

// Returns one outcome per file at the same index, and a failed file does not stop the others.
// Targets must differ, since several are written at the same time. A single file is written on the
// calling thread, without starting a pool.
QList<PartnerFileOutcome> WritePartnerFiles(const QList<PartnerFile> &files) {
    QList<PartnerFileOutcome> out(files.size());
    if (files.size() == 1) {
        const tax::TaxFormFiles f = tax::WriteTaxFormFiles(files.first().target, files.first().xmlLf, false);
        out[0] = {f.status == tax::TaxFormFiles::Status::Written, f.message};
        return out;
    }
    // Each write touches only its own files and its own slot (a plain vector:
    // no shared container detaches under the writers).
    std::vector<PartnerFileOutcome> done(size_t(files.size()));
    QThreadPool pool;
    // At most four files are written at once, however many are queued.
    pool.setMaxThreadCount(4);
    for (qsizetype i = 0; i < files.size(); ++i)
        pool.start([&files, &done, i] {
            const tax::TaxFormFiles f = tax::WriteTaxFormFiles(files.at(i).target, files.at(i).xmlLf, false);
            done[size_t(i)] = {f.status == tax::TaxFormFiles::Status::Written, f.message};
        });
    // Must come before the results are read and before the function returns: the tasks hold
    // references to files and done, and each fills its slot only when it ends.
    pool.waitForDone();
    for (qsizetype i = 0; i < files.size(); ++i) out[i] = done[size_t(i)];
    return out;
}

}  // namespace exchange
