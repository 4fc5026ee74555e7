/*
 * Computes the low-value reports: opening balances, current balances, balances at a date,
 * acquisitions and write-offs. Each builder puts the filters into SQL, reads lines joined with
 * their card, and does the rest in memory. The order of these steps matters: departments are
 * lifted to their top level before grouping, and rounding follows grouping so that sums are
 * rounded once. Totals come last and add the rounded amounts. A cancelled run, or a short form
 * without sort fields, returns before built is set, while a filter that matches nothing gives a
 * built, empty report.
 */
#include "lowvalue/reports/balance_reports.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "lowvalue/batches.h"
#include "lowvalue/reports/report_support.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>

namespace lowvalue {

namespace {

QString brT(const char *n) { return QString::fromLatin1(n); }

// Gives dates as year, month, day text, which sorts in time order when brCompare compares it as a
// string. A null date becomes empty text and sorts first.
QString brDate(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

void brPrepare(db::Query &q, const core::SqlLines &sql) { core::PrepareWithBinds(q, sql); }

// The conditions of the filter edits on the rows of alias t; the
// departments as their subtrees. False: a department text that selects
// nothing (the report is empty).
bool brConditions(const ReportFilters &f, const DepartmentTree &tree, const QString &t, bool withCards,
                  core::SqlLines *out) {
    if (!f.departments.trimmed().isEmpty()) {
        // The typed text becomes the list of department codes to match. Three codes give "in
        // (?,?,?)" and three binds in the same order.
        const QList<int> codes = tree.expand(f.departments);
        if (codes.isEmpty()) return false;
        QStringList marks;
        for (int c : codes) {
            marks << QStringLiteral("?");
            // Binds are appended in the order their marks appear in the text, so the caller must
            // have added the binds of its own WHERE part before calling.
            out->binds << c;
        }
        out->lines << QStringLiteral(" and %1.Pkodas in (%2)").arg(t, marks.join(u','));
    }
    // The third argument follows the column type: empty for the columns read back as integers, a
    // quote for those read back as text.
    core::AppendValueListCondition(t + QStringLiteral(".MatAts"), f.persons, QString(), out);
    core::AppendValueListCondition(t + QStringLiteral(".Klase"), f.classes, QStringLiteral("\""), out);
    core::AppendValueListCondition(t + QStringLiteral(".Tsask"), f.accounts, QStringLiteral("\""), out);
    core::AppendValueListCondition(t + QStringLiteral(".Fondas"), f.funds, QStringLiteral("\""), out);
    core::AppendValueListCondition(t + QStringLiteral(".Priezastis"), f.reasons, QString(), out);
    core::AppendValueListCondition(t + QStringLiteral(".Rusys"), f.kinds, QString(), out);
    // Only the acquisitions and write-offs filter by card. They pass true to filterDescription as
    // well, so the subtitle names the card filter exactly where it applies.
    if (withCards) core::AppendValueListCondition(t + QStringLiteral(".KortNr"), f.cards, QStringLiteral("\""), out);
    return true;
}

// A single whole department typed: the rows take it when departments are
// set to their top level.
std::optional<int> brSingleDepartment(const ReportFilters &f) {
    // The whole trimmed text must be one number: " 12 " gives 12, while "12,13" and an empty text
    // give no value.
    bool ok = false;
    const int code = f.departments.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

bool brSorted(const core::ReportFieldTable &fields, const char *name) {
    for (const core::ReportField &e : fields)
        if (e.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The batch columns of alias t and the card's name of alias p.
QString brBatchColumns(const db::SqlTable &t, const db::SqlTable &p) {
    // The order of this list is a contract with brBatchLine, which reads by position: KortNr is 0,
    // PardKie 10, PardSum 11, Fondas 17, and the three card columns are 18 to 20. Insert a column
    // only together with the indexes there.
    QStringList c;
    for (const char *f : {"KortNr", "KortEil", "Data", "DNum", "TPkodas", "Pkodas", "MatAts", "Kaina", "Kiekis",
                          "Suma", "PardKie", "PardSum", "PabData", "Priezastis", "Klase", "Rusys", "Tsask", "Fondas"})
        c << t.field(brT(f));
    c << p.field(QStringLiteral("Pavad")) << p.field(QStringLiteral("Artikulas")) << p.field(QStringLiteral("Matvnt"));
    return c.join(QStringLiteral(", "));
}

ReportLine brBatchLine(const db::Query &q, bool leftOnly) {
    ReportLine l;
    l.KortNr = q.value(0).toString();
    l.KortEil = q.value(1).toInt();
    l.Data = brDate(q.value(2));
    l.DNum = q.value(3).toInt();
    l.TPkodas = q.value(4).toInt();
    l.Pkodas = q.value(5).toInt();
    l.MatAts = q.value(6).toInt();
    l.Kaina = q.value(7).toDouble();
    // With leftOnly the part already taken, column 10, is deducted: 10 less 4 gives 6. Otherwise
    // the full quantity stands. A null there reads as 0. The amount below works the same way with
    // column 11.
    l.Kiekis = q.value(8).toDouble() - (leftOnly ? q.value(10).toDouble() : 0);
    l.Suma = q.value(9).toDouble() - (leftOnly ? q.value(11).toDouble() : 0);
    l.PabData = brDate(q.value(12));
    l.Priezastis = q.value(13).toInt();
    l.klase = q.value(14).toString();
    l.Rusys = q.value(15).toInt();
    l.tsask = q.value(16).toString();
    l.fondas = q.value(17).toString();
    l.pavad = q.value(18).toString();
    l.Artikulas = q.value(19).toString();
    l.Matvnt = q.value(20).toString();
    return l;
}

// Reads the batches of a table (ttkort or TTLikuc) joined with their card.
QList<ReportLine> brReadBatches(const QString &folder, const QString &table, const QString &where,
                                const QVariantList &whereBinds, const ReportFilters &f, const DepartmentTree &tree,
                                bool withCards, bool leftOnly, core::WorkProgressScope &scope, bool *cancelled) {
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    const db::SqlTable p(folder, brT(ddf::TTKortP::table_), QStringLiteral("p"));
    core::SqlLines sql;
    // The left join keeps batches whose card is missing; their name, article number and unit come
    // out empty.
    sql.lines << QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE %5")
                     .arg(brBatchColumns(t, p), t.from(), p.from(),
                          p.where(QStringLiteral("KortNr"), QStringLiteral("="), t.field(QStringLiteral("KortNr"))),
                          where);
    sql.binds << whereBinds;
    // cancelled stays untouched here, so the caller goes on and delivers a built report with no
    // lines.
    if (!brConditions(f, tree, QStringLiteral("t"), withCards, &sql)) return {};
    brPrepare(q, sql);
    q.exec();
    QList<ReportLine> out;
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        // A cancelled read throws away the rows collected so far. The caller sees the flag and
        // returns without building lines.
        if (scope.stepAndCancelled(++n)) {
            *cancelled = true;
            q.close();
            return {};
        }
        out << brBatchLine(q, leftOnly);
    }
    q.close();
    // The rows in the order of their cards and lines, whichever index read them.
    std::stable_sort(out.begin(), out.end(), [](const ReportLine &a, const ReportLine &b) {
        // Card numbers compare as text without regard to case, so "10" comes before "9". Lines of
        // one card follow by their number. Later stable sorts keep this as the order of ties.
        const int c = a.KortNr.compare(b.KortNr, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.KortEil < b.KortEil;
    });
    return out;
}

// Text compares case-blind, everything else as numbers, so document 9 comes before document 10. A
// field unknown to ReportLine::value is invalid on both sides, counts as 0 on both and never
// changes the order.
int brCompare(const QVariant &a, const QVariant &b) {
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// Orders the lines by the fields, the stable order of equal ones kept.
void brOrder(QList<ReportLine> &lines, const QStringList &fields) {
    std::stable_sort(lines.begin(), lines.end(), [&](const ReportLine &a, const ReportLine &b) {
        for (const QString &f : fields) {
            const int c = brCompare(a.value(f), b.value(f));
            if (c != 0) return c < 0;
        }
        return false;
    });
}

// Sums the lines that agree in the fields into one line each.
QList<ReportLine> brGroup(const QList<ReportLine> &lines, const QStringList &fields) {
    // The first line of each combination is kept whole and later ones add only quantity and amount
    // to it. Fields outside the key, such as the date or name, therefore show the values of that
    // first line, and the result keeps the order of first appearance.
    QList<ReportLine> out;
    QHash<QString, int> at;
    for (const ReportLine &l : lines) {
        QStringList key;
        // Uppercased, so codes that differ only in case are summed together.
        for (const QString &f : fields) key << l.value(f).toString().toUpper();
        // The separator keeps neighbouring values apart: "1" with "23" and "12" with "3" would
        // otherwise give the same key. With no fields every line would share one empty key, a case
        // the builders avoid by returning early from a short form without fields.
        const QString k = key.join(QChar(0x1f));
        const auto it = at.constFind(k);
        if (it == at.constEnd()) {
            // The size before the append is the index the new line gets.
            at.insert(k, int(out.size()));
            out << l;
        } else {
            out[*it].Kiekis += l.Kiekis;
            out[*it].Suma += l.Suma;
        }
    }
    return out;
}

QStringList brSortNames(const core::ReportFieldTable &fields) {
    QStringList out;
    for (const core::ReportField &e : fields) out << e.name;
    return out;
}

void brTopDepartments(QList<ReportLine> &lines, const ReportFilters &f, const DepartmentTree &tree) {
    const std::optional<int> single = brSingleDepartment(f);
    // When one department was typed, every line takes that code, even the lines of its
    // sub-departments. Otherwise each line takes the root of its own department. Typing 31 thus
    // gives one group 31, not its root.
    for (ReportLine &l : lines) l.Pkodas = single ? *single : tree.DepartmentRoot(l.Pkodas);
}

// Belongs after grouping. Rounding each batch first would add up the rounding differences, and
// prices that differ only past the shown decimals would merge into one line.
void brRound(QList<ReportLine> &lines) {
    const Formats fm = Formats::company();
    for (ReportLine &l : lines) {
        l.Kaina = fm.price(l.Kaina);
        l.Kiekis = fm.quantity(l.Kiekis);
        l.Suma = Formats::amount(l.Suma);
    }
}

void brTotals(ReportResult &r) {
    for (const ReportLine &l : r.lines) {
        r.total += l.Suma;
        r.quantity += l.Kiekis;
    }
    // Rounded once more, because adding rounded doubles can leave a tiny binary remainder. The
    // quantity is left as summed.
    r.total = Formats::amount(r.total);
}

// The balances' forms: detailed one line per card and price (and name)
// within the sort fields; short one line per combination of the sort fields.
// The group list: the sort fields, the card number always with its price.
QStringList brGroupList(const QStringList &sort) {
    QStringList out;
    for (const QString &f : sort) {
        out << f;
        // Batches of one card at different prices must stay on separate lines, since a merged line
        // could show only one of the prices.
        if (f.compare(QLatin1String("KortNr"), Qt::CaseInsensitive) == 0) out << QStringLiteral("Kaina");
    }
    return out;
}

QList<ReportLine> brBalanceLines(const QList<ReportLine> &rows, const ReportParams &p) {
    const QStringList sort = brSortNames(p.fields);
    // Sorted by department alone, this gives one line per department. With the card number among
    // the fields it gives one per card and price.
    if (p.form == ReportForm::Short) {
        QList<ReportLine> out = brGroup(rows, brGroupList(sort));
        brOrder(out, sort);
        return out;
    }
    QStringList group = brGroupList(sort);
    QStringList order = sort;
    // The detailed form needs card and price in the key even if not sorted by them. Sorting by
    // Pkodas alone groups by Pkodas, KortNr, Kaina and pavad, and orders by Pkodas, then KortNr.
    // If KortNr is a sort field, brGroupList has already added the price.
    if (!brSorted(p.fields, "KortNr")) {
        group << QStringLiteral("KortNr") << QStringLiteral("Kaina");
        order << QStringLiteral("KortNr");
    }
    if (!brSorted(p.fields, "pavad")) group << QStringLiteral("pavad");
    QList<ReportLine> out = brGroup(rows, group);
    brOrder(out, order);
    return out;
}

}  // namespace

// The one lookup by name that sorting, grouping and the printouts share, without regard to case. A
// sort field missing here has no effect on the order or the groups and prints blank. The date is
// returned as text.
QVariant ReportLine::value(const QString &field) const {
    const QString f = field.toLower();
    if (f == QLatin1String("kortnr")) return KortNr;
    if (f == QLatin1String("pavad")) return pavad;
    if (f == QLatin1String("pkodas")) return Pkodas;
    if (f == QLatin1String("matatsnew") || f == QLatin1String("matats")) return MatAts;
    if (f == QLatin1String("klase")) return klase;
    if (f == QLatin1String("tsask")) return tsask;
    if (f == QLatin1String("fondas")) return fondas;
    if (f == QLatin1String("rusys")) return Rusys;
    if (f == QLatin1String("priezastis")) return Priezastis;
    if (f == QLatin1String("dnum")) return DNum;
    if (f == QLatin1String("data")) return Data;
    if (f == QLatin1String("kaina")) return Kaina;
    return {};
}

QString filterDescription(const ReportFilters &f, bool withCards) {
    QString d;
    // Blank filters are skipped. Each caption brings its own leading space, so department 12 and
    // fund A give " Padalinys: 12 Fondas: A", ready to be added to a title.
    auto add = [&](const char *caption, const QString &text) {
        if (!text.trimmed().isEmpty()) d += QString::fromUtf8(caption) + text.trimmed();
    };
    add(" Padalinys: ", f.departments);
    add(" Asmuo: ", f.persons);
    add(" Klasė: ", f.classes);
    add(" Sąskaita: ", f.accounts);
    add(" Fondas: ", f.funds);
    add(" Prežast: ", f.reasons);
    add(" Rušys: ", f.kinds);
    if (withCards) add(" Kort.Nr: ", f.cards);
    return d;
}

ReportResult OpeningBalances(const QString &folder, const ReportParams &p, const DepartmentTree &tree,
                             core::WorkProgress *progress) {
    ReportResult r;
    r.subtitle = filterDescription(p.filters, false);
    // A short form has one line per combination of sort fields, so without fields there is nothing
    // to build. The result goes back with its subtitle only.
    if (p.form == ReportForm::Short && p.fields.isEmpty()) return r;
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    // The condition that is always true gives the WHERE a first term, since the filter conditions
    // are appended starting with "and".
    QList<ReportLine> rows =
        brReadBatches(folder, brT(ddf::TTLikuc::table_), QStringLiteral("1 = 1"), {}, p.filters, tree, false, false,
                      scope, &r.cancelled);
    if (r.cancelled) return r;
    // The detailed form lifts the departments even when not sorted by them, as its printout has a
    // department column. The short form does so only if the department is a sort field.
    const bool replace = !p.detailByDepartment && (p.form == ReportForm::Detailed || brSorted(p.fields, "Pkodas"));
    if (replace) brTopDepartments(rows, p.filters, tree);
    QStringList sort = brSortNames(p.fields);
    if (p.form == ReportForm::Short) {
        // Grouped by the sort fields alone, without the price that the other balances add to the
        // card number.
        rows = brGroup(rows, sort);
        brOrder(rows, sort);
    } else {
        // The detailed form is not grouped: each batch read stays a line of its own. The card
        // number is added as the last sort key if it was not chosen.
        if (!brSorted(p.fields, "KortNr")) sort << QStringLiteral("KortNr");
        brOrder(rows, sort);
    }
    brRound(rows);
    r.lines = rows;
    r.built = true;
    brTotals(r);
    return r;
}

ReportResult CurrentBalances(const QString &folder, const ReportParams &p, const DepartmentTree &tree,
                             core::WorkProgress *progress) {
    ReportResult r;
    r.subtitle = filterDescription(p.filters, false);
    if (!p.filters.validUntil.trimmed().isEmpty()) r.subtitle += QStringLiteral(" Gal.iki ") + p.filters.validUntil;
    if (p.form == ReportForm::Short && p.fields.isEmpty()) return r;
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    // A null PardPoz counts as 0, so such batches are included.
    QString where = QStringLiteral("coalesce(t.\"PardPoz\", 0) = 0");
    QVariantList binds;
    if (!p.filters.validUntil.trimmed().isEmpty()) {
        // Only the batches whose end of use lies before the date.
        where += QStringLiteral(" AND t.\"PabData\" < ?");
        binds << p.filters.validUntil.trimmed();
    }
    QList<ReportLine> rows = brReadBatches(folder, brT(ddf::ttkort::table_), where, binds, p.filters, tree, false,
                                           true, scope, &r.cancelled);
    if (r.cancelled) return r;
    // Has to come before brBalanceLines. Lifted afterwards, the lines of sub-departments would
    // already be separate and would repeat the same department.
    if (!p.detailByDepartment && brSorted(p.fields, "Pkodas")) brTopDepartments(rows, p.filters, tree);
    r.lines = brBalanceLines(rows, p);
    brRound(r.lines);
    r.built = true;
    brTotals(r);
    return r;
}

ReportResult BalancesAtDate(const QString &folder, const ReportParams &p, const DepartmentTree &tree,
                            core::WorkProgress *progress) {
    ReportResult r;
    r.subtitle = p.date + filterDescription(p.filters, false);
    if (!p.filters.validUntil.trimmed().isEmpty()) r.subtitle += QStringLiteral(" Gal.iki ") + p.filters.validUntil;
    if (p.form == ReportForm::Short && p.fields.isEmpty()) return r;
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    const db::SqlTable t(folder, brT(ddf::ttkort::table_), QStringLiteral("t"));
    // Named: a key-column condition may write its value twice.
    QString where = t.where(QStringLiteral("Data"), QStringLiteral("<"), QStringLiteral(":date"));
    // The bind for the date comes first and the one for the end of use second, in the order the
    // conditions stand in the text.
    QVariantList binds{p.date};
    if (!p.filters.validUntil.trimmed().isEmpty()) {
        where += QStringLiteral(" AND t.\"PabData\" < ?");
        binds << p.filters.validUntil.trimmed();
    }
    // Reads the full quantities, without deducting what was taken so far, because that would
    // include movements on or after the date. The loop below deducts only the earlier ones.
    QList<ReportLine> rows = brReadBatches(folder, brT(ddf::ttkort::table_), where, binds, p.filters, tree, false,
                                           false, scope, &r.cancelled);
    if (r.cancelled) return r;
    // What transfers and write-offs took before the date, by the keys of the
    // chosen batches (the filters choose batches, not movement rows).
    QHash<QString, int> at;
    // Maps card and line number to the position in rows. rows must therefore keep its order and
    // size until the deductions are done.
    for (int i = 0; i < rows.size(); ++i) at.insert(rows[i].KortNr + QChar(0x1f) + QString::number(rows[i].KortEil), i);
    db::Query q(folder);
    for (const char *table : {ddf::TTVid4::table_, ddf::TTnur4::table_}) {
        const db::SqlTable m(folder, brT(table), QStringLiteral("m"));
        core::SqlLines sql;
        // The database sums the movements per batch, so each table gives at most one row for a
        // batch. The date itself is excluded, as it is for the batches.
        sql.lines << QStringLiteral("SELECT %1, %2, sum(%3), sum(%4) FROM %5 WHERE %6 GROUP BY %1, %2")
                         .arg(m.field(QStringLiteral("KortNr")), m.field(QStringLiteral("KortEil")),
                              m.field(QStringLiteral("Kiekis")), m.field(QStringLiteral("Suma")), m.from(),
                              m.where(QStringLiteral("Data"), QStringLiteral("<"), QStringLiteral(":date")));
        sql.binds << p.date;
        brPrepare(q, sql);
        q.exec();
        for (; !q.eof(); q.next()) {
            const auto it = at.constFind(q.value(0).toString() + QChar(0x1f) + QString::number(q.value(1).toInt()));
            // Movements of batches that the filters left out have no entry here and are passed
            // over.
            if (it == at.constEnd()) continue;
            // A batch of 10 with 3 transferred and 2 written off before the date ends at 5, over
            // the two passes of the outer loop.
            rows[*it].Kiekis -= q.value(2).toDouble();
            rows[*it].Suma -= q.value(3).toDouble();
        }
        q.close();
    }
    QList<ReportLine> lines = brBalanceLines(rows, p);
    // A line whose balance is not above zero at the quantity decimals goes.
    const Formats fm = Formats::company();
    // Tested after grouping, on the rounded sum of the line, so a used-up batch drops out only if
    // its whole line comes to zero. With three decimals a remainder of 0.0004 counts as zero.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const ReportLine &l) { return fm.quantity(l.Kiekis) <= 0; }),
                lines.end());
    // Only the amount is rounded here. Price and quantity keep their full value, and the detailed
    // printout formats them itself.
    for (ReportLine &l : lines) l.Suma = Formats::amount(l.Suma);
    r.lines = lines;
    r.built = true;
    brTotals(r);
    return r;
}

ReportResult Acquisitions(const QString &folder, const ReportParams &p, const DepartmentTree &tree,
                          core::WorkProgress *progress) {
    ReportResult r;
    r.subtitle = filterDescription(p.filters, true);
    if (p.form == ReportForm::Short && p.fields.isEmpty()) return r;
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    const db::SqlTable t(folder, brT(ddf::ttkort::table_), QStringLiteral("t"));
    const QString where = t.between(QStringLiteral("Data"), QStringLiteral(":from"), QStringLiteral(":to")) +
                          QStringLiteral(" AND t.\"KortEil\" = 1");
    QList<ReportLine> rows = brReadBatches(folder, brT(ddf::ttkort::table_), where, {p.from, p.to}, p.filters, tree,
                                           true, false, scope, &r.cancelled);
    if (r.cancelled) return r;
    // The departments set to their top level first, then ordered, so one
    // department makes one group.
    if (!p.detailByDepartment && brSorted(p.fields, "Pkodas")) brTopDepartments(rows, p.filters, tree);
    QStringList sort = brSortNames(p.fields);
    // Only the detailed form can get here without sort fields, and it then lists by card number.
    if (sort.isEmpty()) sort << QStringLiteral("KortNr");
    if (p.form == ReportForm::Short) rows = brGroup(rows, sort);
    brOrder(rows, sort);
    brRound(rows);
    r.lines = rows;
    r.built = true;
    brTotals(r);
    return r;
}

ReportResult WriteOffs(const QString &folder, const ReportParams &p, const DepartmentTree &tree,
                       core::WorkProgress *progress) {
    ReportResult r;
    r.subtitle = filterDescription(p.filters, true);
    if (p.form == ReportForm::Short && p.fields.isEmpty()) return r;
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    db::Query q(folder);
    const db::SqlTable t(folder, brT(ddf::TTnur4::table_), QStringLiteral("t"));
    const db::SqlTable c(folder, brT(ddf::TTKortP::table_), QStringLiteral("p"));
    QStringList cols;
    // This list serves both as the first eleven result columns, read below as 0 to 10, and as the
    // GROUP BY. A column added here shifts the positions of the sums and card texts after it.
    for (const char *f : {"KortNr", "Data", "DNum", "PKodas", "MatAts", "Priezastis", "Klase", "Rusys", "Kaina",
                          "Tsask", "Fondas"})
        cols << t.field(brT(f));
    core::SqlLines sql;
    // The card texts go through max() because they are not in the GROUP BY. All ten parts go into
    // one arg call, which replaces %10 as its own marker and does not search the inserted texts
    // again. WHERE stands last so that the filter conditions can follow it.
    sql.lines << QStringLiteral("SELECT %1, sum(%2), sum(%3), max(%4), max(%5), max(%10) FROM %6 LEFT JOIN %7 ON %8 WHERE %9")
                     .arg(cols.join(QStringLiteral(", ")), t.field(QStringLiteral("Kiekis")),
                          t.field(QStringLiteral("Suma")), c.field(QStringLiteral("Pavad")),
                          c.field(QStringLiteral("Artikulas")), t.from(), c.from(),
                          c.where(QStringLiteral("KortNr"), QStringLiteral("="), t.field(QStringLiteral("KortNr"))),
                          t.between(QStringLiteral("Data"), QStringLiteral(":from"), QStringLiteral(":to")),
                          c.field(QStringLiteral("Matvnt")));
    sql.binds << p.from << p.to;
    if (!brConditions(p.filters, tree, QStringLiteral("t"), true, &sql)) {
        // Set here because this path skips the common end: a department text that matches nothing
        // is a finished, empty report, as in the other reports.
        r.built = true;
        return r;
    }
    // Added only after brConditions has appended its terms, since GROUP BY must follow the
    // complete WHERE.
    sql.lines << QStringLiteral(" GROUP BY ") + cols.join(QStringLiteral(", "));
    brPrepare(q, sql);
    q.exec();
    QList<ReportLine> rows;
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++n)) {
            r.cancelled = true;
            q.close();
            return r;
        }
        ReportLine l;
        l.KortNr = q.value(0).toString();
        l.Data = brDate(q.value(1));
        l.DNum = q.value(2).toInt();
        l.Pkodas = q.value(3).toInt();
        l.MatAts = q.value(4).toInt();
        l.Priezastis = q.value(5).toInt();
        l.klase = q.value(6).toString();
        l.Rusys = q.value(7).toInt();
        l.Kaina = q.value(8).toDouble();
        l.tsask = q.value(9).toString();
        l.fondas = q.value(10).toString();
        // Positions 11 and 12 are the sums, and 13 to 15 the card's name, article number and unit.
        // The supplier and the batch line number are not read for write-offs.
        l.Kiekis = q.value(11).toDouble();
        l.Suma = q.value(12).toDouble();
        l.pavad = q.value(13).toString();
        l.Artikulas = q.value(14).toString();
        l.Matvnt = q.value(15).toString();
        rows << l;
    }
    q.close();
    // Sets the order of ties. The later sort by the chosen fields is stable, so equal lines stay
    // by card, date and document, and in the short form brGroup keeps the earliest of them as the
    // line it sums into.
    brOrder(rows, {QStringLiteral("KortNr"), QStringLiteral("Data"), QStringLiteral("DNum")});
    // Departments are lifted before grouping and the final sort, so one top department makes one
    // group.
    if (!p.detailByDepartment && brSorted(p.fields, "Pkodas")) brTopDepartments(rows, p.filters, tree);
    QStringList sort = brSortNames(p.fields);
    if (sort.isEmpty()) sort << QStringLiteral("KortNr");
    if (p.form == ReportForm::Short) rows = brGroup(rows, sort);
    brOrder(rows, sort);
    brRound(rows);
    r.lines = rows;
    r.built = true;
    brTotals(r);
    return r;
}

}  // namespace lowvalue
