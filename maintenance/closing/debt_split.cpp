/*
 * Rewrites what is left of a document's debt as one line per group of department, project, object
 * and Istraipsnis. ReadPreClosingRows loads payments and advance uses into hashes by document
 * number, which the split functions then search. Each of these adds the document's own lines to a
 * SkolaProjekt, subtracts the rows that name the document, and appends a line for each group that
 * take() returns. Own lines go in first, because the first amount in a group sets its account and
 * the subtracted rows bring none.
 */
#include "maintenance/closing/debt_split.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "maintenance/closing/recalc_common.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <cmath>
#include <map>
#include <tuple>

namespace closing {

namespace {

using namespace ddf;

QString sn(const char *name) { return QString::fromLatin1(name); }

double splitMoney(double v) { return core::RoundToDecimals(2, v); }

// A department, project or object as the split table holds it: empty or a
// number; empty sorts first, as in the table's index.
struct Dimension {
    // Empty and 0 are different groups: a blank text is stored as null, "0" as 0. Text that is not
    // a number also gives 0, which toLongLong returns on failure.
    bool empty = true;
    qint64 value = 0;
    static Dimension of(const QString &text) {
        const QString s = text.trimmed();
        Dimension d;
        if (!s.isEmpty()) {
            d.empty = false;
            d.value = s.toLongLong();
        }
        return d;
    }
    QVariant stored() const { return empty ? QVariant() : QVariant(value); }
};

struct GroupKey {
    Dimension Padalinys, Projektas, Objektas;
    QString Istraipsnis;
    bool operator<(const GroupKey &o) const {
        // Each flag comes before its value, and false sorts below true, which puts empties first.
        // Istraipsnis is compared in upper case, so "a1" and "A1" share a group, written in the
        // spelling that opened it.
        const auto a = std::make_tuple(!Padalinys.empty, Padalinys.value, !Projektas.empty, Projektas.value,
                                       !Objektas.empty, Objektas.value, Istraipsnis.toUpper());
        const auto b = std::make_tuple(!o.Padalinys.empty, o.Padalinys.value, !o.Projektas.empty, o.Projektas.value,
                                       !o.Objektas.empty, o.Objektas.value, o.Istraipsnis.toUpper());
        return a < b;
    }
};

struct Group {
    double Suma = 0;
    QString Bsask;
};

// The split table of one document (SkolaProjekt).
class SkolaProjekt {
public:
    static GroupKey key(const QString &dept, const QString &project, const QString &object, const QString &line) {
        return {Dimension::of(dept), Dimension::of(project), Dimension::of(object), line.trimmed()};
    }
    // The group found gets the amount added; a new one keeps the account.
    void UzrasytiSkolaProjekt(const GroupKey &k, const QString &account, double amount) {
        // The account counts just when the group is new. A payment that fits no line opens a group
        // of its own with an empty account, stored as null, and its negative sum does not reduce
        // another group.
        auto it = groups_.find(k);
        if (it == groups_.end())
            it = groups_.emplace(k, Group{0, account.trimmed()}).first;
        it->second.Suma += amount;
    }
    // The groups that hold something, in index order; the table is left empty.
    std::vector<std::pair<GroupKey, Group>> take() {
        std::vector<std::pair<GroupKey, Group>> out;
        for (auto &g : groups_)
            if (leftOver(g.second.Suma))
                out.emplace_back(g.first, g.second);
        groups_.clear();
        return out;
    }

private:
    std::map<GroupKey, Group> groups_;
};

GroupKey rowKey(const PreClosingRow &r) {
    return SkolaProjekt::key(r.Pkodas, r.Projekt, r.Objekt, r.Istraipsnis);
}

// SELECTs one table's rows into the hashes given, keyed by `keyField`;
// with `invoiceTable`, the row's FaktNr is looked up there.
void readRows(const QString &folder, const char *table, std::initializer_list<std::pair<const char *, QMultiHash<qint64, PreClosingRow> *>> keys,
              const char *invoiceTable, const char *invoiceNumber, const char *invoiceDate) {
    if (!db::Folder::tableExists(folder, sn(table)))
        return;
    const db::SqlTable r(folder, sn(table), QStringLiteral("r"));
    // The tables read here need not share all columns: a lacking one is selected as NULL, which
    // reads as 0 or an empty string, so the columns after it keep their positions.
    const auto has = [&](const char *f) { return r.def().fieldIndex(sn(f)) >= 0; };
    const auto col = [&](const char *f) { return has(f) ? r.field(sn(f)) : QStringLiteral("NULL"); };
    QStringList cols{col("Pkodas"), col("Projekt"), col("Objekt"), col("Istraipsnis"), col("Suma"),
                     col("KursoPasikeit"), col("Avans"), col("Tpoz"), col("Mpoz"), col("Mdata"), col("Gkodas"),
                     col("FaktNr")};
    QString from = r.from();
    const bool withInvoice = invoiceTable && db::Folder::tableExists(folder, sn(invoiceTable));
    // The left join keeps a row whose invoice is not found, with invoiceFound false. Without a
    // join two constants fill columns 12 and 13, so the keys still begin at 14.
    if (withInvoice) {
        const db::SqlTable i(folder, sn(invoiceTable), QStringLiteral("i"));
        cols << QStringLiteral("%1 IS NOT NULL").arg(i.field(sn(invoiceNumber))) << i.field(sn(invoiceDate));
        from += QStringLiteral(" LEFT JOIN %1 ON %2")
                    .arg(i.from(), i.where(sn(invoiceNumber), QStringLiteral("="), r.field(QStringLiteral("FaktNr"))));
    } else {
        cols << QStringLiteral("0") << QStringLiteral("NULL");
    }
    for (const auto &k : keys)
        cols << r.field(sn(k.first));
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), from));
    for (; !q.eof(); q.next()) {
        PreClosingRow row;
        row.Pkodas = q.value(0).toString();
        row.Projekt = q.value(1).toString();
        row.Objekt = q.value(2).toString();
        row.Istraipsnis = q.value(3).toString();
        row.Suma = q.value(4).toDouble();
        row.KursoPasikeit = q.value(5).toDouble();
        row.Avans = q.value(6).toInt();
        row.Tpoz = q.value(7).toString();
        row.Mpoz = q.value(8).toString();
        row.Mdata = q.value(9).toString();
        row.Gkodas = q.value(10).toLongLong();
        row.FaktNr = q.value(11).toLongLong();
        row.invoiceFound = q.value(12).toBool();
        row.invoiceDate = q.value(13).toString();
        int n = 14;
        for (const auto &k : keys) {
            // A row is stored once for each key it has: a pirkim5 row with both SaskNr and MokNr
            // goes into two hashes, and a null key is skipped.
            const QVariant v = q.value(n++);
            if (!v.isNull())
                k.second->insert(v.toLongLong(), row);
        }
    }
}

// The group's account and analytics into a row of a line table; the line
// tables name them alike.
void setGroup(QVariantList &row, const db::Table &t, const GroupKey &k, const Group &g) {
    const auto set = [&](const char *f, const QVariant &v) { row[t.fieldPos(sn(f))] = v; };
    set("Bsask", g.Bsask.isEmpty() ? QVariant() : QVariant(g.Bsask));
    set("Pkodas", k.Padalinys.stored());
    set("Projekt", k.Projektas.stored());
    set("Objekt", k.Objektas.stored());
    set("Istraipsnis", k.Istraipsnis.isEmpty() ? QVariant() : QVariant(k.Istraipsnis));
}

void writeAdvanceLine(db::Table &lines, const AdvanceHeader &header, int counter, const GroupKey &k, const Group &g,
                      qint64 client) {
    // VSuma is the group's unrounded sum divided by this rate: 250 at 2.5 gives 100. The counter
    // fills both Pnum and FaktNr, so FaktNr is a running number here, not a document's.
    const double rate = header.Vkursas;
    QVariantList row(lines.fieldCount());
    const auto set = [&](const char *f, const QVariant &v) { row[lines.fieldPos(sn(f))] = v; };
    set(mok2::Mnum, header.Mnum);
    set(mok2::Mbud, header.Mbud);
    set(mok2::Pnum, counter);
    set(mok2::FaktNr, counter);
    set(mok2::Gkodas, client);
    setGroup(row, lines, k, g);
    set(mok2::Mdata, header.Mdata);
    set(mok2::Suma, splitMoney(g.Suma));
    set(mok2::Tpoz, QStringLiteral("T"));
    set(mok2::Avans, 1);
    // A header without a rate is in the base currency.
    set(mok2::VSuma, splitMoney(std::abs(rate) > 0 ? g.Suma / rate : g.Suma));
    set(mok2::SumDokVal, splitMoney(g.Suma));
    lines.appendRecord(row);
}

}  // namespace

// Has to run before the closing deletes from these tables, or the amounts would be missing from
// the subtraction. The last two tables are keyed both by the document paid and by the advance
// used, and bring the invoice date that SplitAdvance tests.
std::shared_ptr<const PreClosingRows> ReadPreClosingRows(const QString &folder) {
    auto rows = std::make_shared<PreClosingRows>();
    readRows(folder, mok2::table_, {{mok2::FaktNr, &rows->mok2ByFaktNr}}, nullptr, nullptr, nullptr);
    readRows(folder, ipl2::table_, {{ipl2::FaktNr, &rows->ipl2ByFaktNr}}, nullptr, nullptr, nullptr);
    readRows(folder, pirkim5::table_, {{pirkim5::SaskNr, &rows->pirkim5BySaskNr}, {pirkim5::MokNr, &rows->pirkim5ByMokNr}},
             pirkim1::table_, pirkim1::FaktNr, pirkim1::FaktD);
    readRows(folder, pard5::table_, {{pard5::FaktNr, &rows->pard5ByFaktNr}, {pard5::MokNr, &rows->pard5ByMokNr}},
             pard1::table_, pard1::FaktNr, pard1::FaktD);
    return rows;
}

// Expects `lines` on an index that begins with Faktnr and a header that still holds its full
// PVMSu. The old lines are read and removed in one pass before a new one is appended.
void SplitPurchaseBill(db::Table &bill, db::Table &lines, const PreClosingRows &rows, const QString &date) {
    SkolaProjekt split;
    const qint64 doc = bill.field(pirknyg1::FaktNr).asInteger();
    const double vat = bill.field(pirknyg1::PVMSu).asFloat();
    const qint64 client = bill.field(pirknyg1::TpKodas).asInteger();
    const QString billDate = bill.field(pirknyg1::FaktD).asString();
    bool any = false;
    GroupKey last;
    QString lastAccount;
    if (lines.findKey({doc})) {
        while (!lines.eof() && lines.field(pirknyg2::Faktnr).asInteger() == doc) {
            const GroupKey k = SkolaProjekt::key(lines.field(pirknyg2::Pkodas).asString(), lines.field(pirknyg2::Projekt).asString(),
                                                 lines.field(pirknyg2::Objekt).asString(),
                                                 lines.field(pirknyg2::Istraipsnis).asString());
            lastAccount = lines.field(pirknyg2::Bsask).asString();
            split.UzrasytiSkolaProjekt(k, lastAccount, lines.field(pirknyg2::Suma).asFloat());
            last = k;
            any = true;
            lines.remove();
        }
    }
    // VAT joins the last line's department, project and object with Istraipsnis empty. Lines of
    // 100 under A and 200 under B with VAT 63 give three groups: 100, 200 and 63. A bill without
    // lines gets no VAT group.
    if (any && leftOver(vat)) {
        GroupKey k = last;
        k.Istraipsnis.clear();
        split.UzrasytiSkolaProjekt(k, lastAccount, vat);
    }
    // The hash also holds advance refunds, with Avans 2, which are left to SplitAdvance. Suma and
    // KursoPasikeit count together: 100 and -2 reduce the group by 98.
    for (const PreClosingRow &r : rows.mok2ByFaktNr.values(doc))
        if (r.Avans <= 0 && markIs(r.Tpoz, "T") && r.Gkodas == client && dateBefore(r.Mdata, date))
            split.UzrasytiSkolaProjekt(rowKey(r), QString(), -(r.Suma + r.KursoPasikeit));
    for (const PreClosingRow &r : rows.pirkim5BySaskNr.values(doc))
        split.UzrasytiSkolaProjekt(rowKey(r), QString(), -r.Suma);

    QVariantList row(lines.fieldCount());
    const auto set = [&](const char *f, const QVariant &v) { row[lines.fieldPos(sn(f))] = v; };
    for (const auto &[k, g] : split.take()) {
        row.fill(QVariant());
        set(pirknyg2::Faktnr, doc);
        setGroup(row, lines, k, g);
        set(pirknyg2::Sapoz, 1);
        set(pirknyg2::Odata, billDate);
        set(pirknyg2::Suma, splitMoney(g.Suma));
        lines.appendRecord(row);
    }
}

// Deletes nothing: the caller has removed the account lines and hands over the debtor lines it
// read from them, their sign already worked in. If the old account lines still stood, the new ones
// would be added to them.
void SplitSalesInvoice(qint64 doc, const QString &account, const QString &invoiceDate, db::Table &accountLines,
                       const QList<DebtorLine> &debtorLines, const PreClosingRows &rows, const QString &date) {
    SkolaProjekt split;
    for (const DebtorLine &l : debtorLines)
        split.UzrasytiSkolaProjekt(SkolaProjekt::key(l.Pkodas, l.Projekt, l.Objekt, l.Istraipsnis), account, l.Suma);
    for (const PreClosingRow &r : rows.ipl2ByFaktNr.values(doc))
        if (r.Avans <= 0 && markIs(r.Tpoz, "T") && !markIs(r.Mpoz, "M") && dateBefore(r.Mdata, date))
            split.UzrasytiSkolaProjekt(rowKey(r), QString(), -(r.Suma + r.KursoPasikeit));
    for (const PreClosingRow &r : rows.pard5ByFaktNr.values(doc))
        split.UzrasytiSkolaProjekt(rowKey(r), QString(), -r.Suma);

    QVariantList row(accountLines.fieldCount());
    const auto set = [&](const char *f, const QVariant &v) { row[accountLines.fieldPos(sn(f))] = v; };
    // Sapoz is 1 for each line written, so a negative remainder keeps its minus sign in Suma.
    for (const auto &[k, g] : split.take()) {
        row.fill(QVariant());
        set(pard3::FaktNr, doc);
        setGroup(row, accountLines, k, g);
        set(pard3::Sapoz, 1);
        set(pard3::FaktD, invoiceDate);
        set(pard3::Suma, splitMoney(g.Suma));
        accountLines.appendRecord(row);
    }
}

// With `payment` set, returns are looked up among the ipl2 rows and uses among the pirkim5 rows;
// otherwise among mok2 and pard5. `lines` needs an index that begins with Mnum, and mok2 field
// names address it in both cases.
void SplitAdvance(const AdvanceHeader &header, db::Table &lines, bool payment, const PreClosingRows &rows,
                  const QString &date) {
    SkolaProjekt split;
    const qint64 doc = header.Mnum;
    const qint64 client = header.Tpkodas;
    // Ends as the key of the last line read. With no lines it stays empty, and a payment's returns
    // and uses go to that empty group.
    GroupKey last;
    if (lines.findKey({doc})) {
        while (!lines.eof() && lines.field(mok2::Mnum).asInteger() == doc) {
            last = SkolaProjekt::key(lines.field(mok2::Pkodas).asString(), lines.field(mok2::Projekt).asString(),
                                     lines.field(mok2::Objekt).asString(), lines.field(mok2::Istraipsnis).asString());
            split.UzrasytiSkolaProjekt(last, lines.field(mok2::Bsask).asString(), lines.field(mok2::Suma).asFloat());
            lines.remove();
        }
    }
    // A payment's returns and uses go to the group of its last line; a
    // receipt's to the row's own.
    const auto groupOf = [&](const PreClosingRow &r) { return payment ? last : rowKey(r); };
    // FaktNr of these rows is matched to the advance's number, so Avans must be 2; rows with 0 or
    // less pay bills and invoices and are handled by the other two functions.
    for (const PreClosingRow &r : (payment ? rows.ipl2ByFaktNr : rows.mok2ByFaktNr).values(doc))
        if (r.Avans == 2 && markIs(r.Tpoz, "T") && r.Gkodas == client && dateBefore(r.Mdata, date))
            split.UzrasytiSkolaProjekt(groupOf(r), QString(), -(r.Suma + r.KursoPasikeit));
    for (const PreClosingRow &r : (payment ? rows.pirkim5ByMokNr : rows.pard5ByMokNr).values(doc)) {
        // A use counts if its invoice is dated before the closing date. When the invoice is not
        // found, a receipt's use counts and a payment's does not: 300 with such a use of 120 in
        // the same group leaves 180 for a receipt and 300 for a payment.
        const bool used = r.invoiceFound ? dateBefore(r.invoiceDate, date) : !payment;
        if (used)
            split.UzrasytiSkolaProjekt(groupOf(r), QString(), -r.Suma);
    }
    // Numbering starts at 1 in group order, as the old lines are gone.
    int counter = 0;
    for (const auto &[k, g] : split.take())
        writeAdvanceLine(lines, header, ++counter, k, g, client);
}

}  // namespace closing
