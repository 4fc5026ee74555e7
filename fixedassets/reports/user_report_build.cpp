/*
 * Builds the lines of the user report: cards grouped by one or more fields, with sums for each
 * group and a grand total. One query reads the cards with their depreciation and value changes,
 * AddAssetValues turns each record into the report's amounts, and these are added to each heading
 * on the card's group path. The headings live in a map whose order is already the print order, so
 * the output is one walk over it. Filters are parsed before the database is touched, and the
 * calculation method alone is tested on the records read. In the full form, cards are kept under
 * their deepest heading and sorted there.
 */
#include "fixedassets/reports/user_report_build.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/reports/form_no3.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <map>

namespace fixedassets {

// Headings and the grand total are summed only through this operator, so a new amount has to be
// added here or it will be missing from them.
AssetValues &AssetValues::operator+=(const AssetValues &o) {
    count += o.count;
    start += o.start;
    acquired += o.acquired;
    depreciation += o.depreciation;
    accumulated += o.accumulated;
    writtenOff += o.writtenOff;
    residual += o.residual;
    end += o.end;
    return *this;
}

// Dates are compared as "yyyy.mm.dd" texts, whose text order is their date order. Example: initial
// value 1000, changes 200 before and 50 within the period, accumulated 300 at the end. Held
// throughout, the card gives start 1200, acquired 50, end 1250 and residual 950. Gone within the
// period, it gives count 0, written off 1200, accumulated -300, residual and end 0.
std::optional<AssetValues> AddAssetValues(const UserReportCard &c, const QString &s, const QString &e) {
    bool atStart = true, atEnd = true, disposed = false;
    // Without both dates the card counts as held at the start and at the end.
    if (!s.isEmpty() && !e.isEmpty()) {
        // The comparison is strict: a card written off or sold on day d itself is still held on d.
        // An empty date means that the event has not happened.
        const auto goneBefore = [&](const QString &d) {
            return (!c.nursData.isEmpty() && c.nursData < d) || (!c.pardData.isEmpty() && c.pardData < d);
        };
        const auto within = [&](const QString &d) { return !d.isEmpty() && d >= s && d <= e; };
        // A card put into use on the first day counts as held at the start. An empty date of use
        // sorts before any other text, so it does not exclude the card.
        atStart = !goneBefore(s) && !(c.eksplData > s);
        atEnd = !goneBefore(e) && !(c.eksplData > e);
        disposed = within(c.nursData) || within(c.pardData);
    }
    // Leaves out cards gone before the period, cards put into use after it, and cards that both
    // came and went within it.
    if (!atStart && !atEnd) return std::nullopt;
    AssetValues v;
    v.count = 1;
    if (atStart) {
        v.start = c.pradVerte;
        v.accumulated = c.pradNusdv;
    }
    v.depreciation = c.depreciationInPeriod;
    // A monthly running total, where there is one, replaces the card's own initial depreciation;
    // it is not added to it.
    if (c.accumulatedAtEnd) v.accumulated = *c.accumulatedAtEnd;
    v.start += c.changesToStart;
    v.acquired = c.changesInPeriod;
    if (!atEnd) {
        // Gone within the period: what it held is written off.
        v.count = 0;
        v.acquired = 0;
        if (!disposed) v.depreciation = 0;
        v.accumulated = -v.accumulated;
        v.writtenOff = v.start;
        v.residual = 0;
        v.end = 0;
    } else {
        // A card put into use within the period has no initial value in start, so that value is
        // counted as acquired: 1000 with changes of 50 gives acquired 1050.
        if (!atStart) v.acquired += c.pradVerte;
        v.end = v.start + v.acquired;
        v.residual = v.end - v.accumulated;
    }
    return v;
}

namespace {

namespace A = ddf::AMORT;

// A field without a dictionary can be used for sorting but not for grouping, because a heading
// needs a name for its code.
struct FieldInfo {
    const char *name;    // as the request names it
    const char *column;  // the card field
    bool number;
    const char *dictionary = nullptr, *key = nullptr, *title = nullptr;
};

const FieldInfo kFields[] = {
    {"padal", A::Padal, true, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava},
    {"matatsk", A::MatAtsk, true, ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava},
    {"klase", A::Klase, false, ddf::klases::table_, ddf::klases::klaseid, ddf::klases::pavadinima},
    {"itvieta", A::ITVieta, true, ddf::itvietos::table_, ddf::itvietos::id, ddf::itvietos::pavadinimas},
    {"skaicmetodas", A::SkaicMetodas, true, ddf::itskaicmt::table_, ddf::itskaicmt::itskaicmtid,
     ddf::itskaicmt::pavadinimas},
    {"turtogrupe", A::TurtoGrupe, true, ddf::itgrupe::table_, ddf::itgrupe::itgrupeid, ddf::itgrupe::pavadinimas},
    {"itrusis", A::ITRusis, true, ddf::itrusys::table_, ddf::itrusys::id, ddf::itrusys::pavadinimas},
    {"invnr", A::InvNr, false},
    {"pavadinimas", A::Pavadinimas, false},
    {"pirkdata", A::PirkData, false},
};

const FieldInfo *fieldInfo(const QString &name) {
    for (const FieldInfo &f : kFields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// The filters in the window's order; the calculation method is checked on
// the cards read, the others are conditions of the read.
enum class FilterKind { Number, Date, Text };
struct FilterInfo {
    const char *field;
    FilterKind kind;
};
// The order is that of the request's filters, and the bound :lo and :hi names carry the same
// index. Each field named here must also be in kFields, as the column lookup is used without a
// null test.
const FilterInfo kFilters[] = {{"padal", FilterKind::Number},        {"matatsk", FilterKind::Number},
                               {"pirkdata", FilterKind::Date},       {"klase", FilterKind::Text},
                               {"itvieta", FilterKind::Number},      {"skaicmetodas", FilterKind::Number},
                               {"turtogrupe", FilterKind::Number},   {"itrusis", FilterKind::Number}};
// Index of "skaicmetodas" in kFilters; it must move with that entry.
constexpr int kMethodFilter = 5;

struct Bound {
    QVariant lo, hi;
};

// One value or a range "a-b" split at the first '-'; a value that is not of
// the field's kind is refused before anything is read.
std::optional<Bound> ParseFilter(const QString &typed, FilterKind kind) {
    // "3-7" gives the bounds 3 and 7, and "5" gives 5 and 5, so a single value is handled as a
    // range too. For a number, "-5" is refused, because the part before the dash is empty.
    const QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const qsizetype dash = text.indexOf(u'-');
    const QString a = (dash < 0 ? text : text.left(dash)).trimmed();
    const QString b = (dash < 0 ? text : text.mid(dash + 1)).trimmed();
    const auto convert = [&](const QString &v) -> QVariant {
        if (kind == FilterKind::Text) return v;
        if (kind == FilterKind::Date) {
            if (!QDate::fromString(v, QStringLiteral("yyyy.MM.dd")).isValid()) throw core::ConvertError(typed.toStdString());
            return v;
        }
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok) throw core::ConvertError(typed.toStdString());
        return n;
    };
    return Bound{convert(a), convert(b)};
}

// Group and sort values: blanks first, numbers by value, texts as texts.
bool ValueLess(const QVariant &a, const QVariant &b) {
    // Two blanks are equal, so the result is false for them; a comparison used for sorting and for
    // map keys must keep to that.
    if (!a.isValid() || !b.isValid()) return !a.isValid() && b.isValid();
    // Compared as texts, 10 would come before 9.
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) return a.toInt() < b.toInt();
    return a.toString() < b.toString();
}

// A path that is the beginning of another sorts before it, so {5} comes before {5, 1} and {5, 2},
// and those before {6}. Each heading is therefore directly followed by what lies under it, and the
// output loop relies on this.
struct PathLess {
    bool operator()(const QList<QVariant> &a, const QList<QVariant> &b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), ValueLess);
    }
};

struct CardLine {
    QList<QVariant> sortKey;
    QString invNr, name, amSifras, pirkData;
    double amNorma = 0;
    AssetValues values;
};

// The sums cover the cards of the levels below too, while the cards are kept only at the deepest
// level of the full form.
struct Heading {
    AssetValues sums;
    QList<CardLine> cards;
};

QString AmountCell(double v, int width, bool blankZero) {
    QString t = QString::number(v, 'f', 2);
    // A small negative value rounds to "-0.00"; it is made plain zero first so that blankZero
    // catches it as well.
    if (t == QLatin1String("-0.00")) t = QStringLiteral("0.00");
    if (blankZero && t == QLatin1String("0.00")) return QString();
    return core::PadNumberLeft(t, width);
}

// The nine cells follow the order of UserReportHeadings and of the print variables from 131. The
// count is shown even when it is zero.
QStringList ValueCells(const AssetValues &v, const QString &title, bool blankZero) {
    return {core::PadNumberLeft(QString::number(v.count), 3),
            title,
            AmountCell(v.start, 10, blankZero),
            AmountCell(v.acquired, 8, blankZero),
            AmountCell(v.depreciation, 8, blankZero),
            AmountCell(v.accumulated, 8, blankZero),
            AmountCell(v.writtenOff, 8, blankZero),
            AmountCell(v.residual, 10, blankZero),
            AmountCell(v.end, 10, blankZero)};
}

// A null and an empty text both become the blank value, so they share one heading; a stored number
// 0 stays a value of its own.
QVariant GroupValue(const QVariant &stored, bool number) {
    if (stored.isNull()) return QVariant();
    if (number) return stored.toInt();
    const QString t = stored.toString();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The names of a grouping field's values: its small dictionary read once.
QHash<QString, QString> GroupNames(const QString &folder, const FieldInfo &f) {
    QHash<QString, QString> out;
    db::Query q(folder);
    const db::SqlTable t(folder, L(f.dictionary), QStringLiteral("t"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(t.field(L(f.key)), t.field(L(f.title)), t.from()));
    for (; !q.eof(); q.next()) {
        const QVariant k = q.value(0);
        // The key is written in the same way as the path value is turned into text later: a number
        // goes through int first, so both sides give "7".
        if (!k.isNull()) out.insert(f.number ? QString::number(k.toInt()) : k.toString(), q.value(1).toString());
    }
    return out;
}

}  // namespace

UserReportLines BuildUserReport(const QString &folder, const UserReportRequest &r, core::WorkProgress *progress) {
    UserReportLines out;
    // The full form needs a sorting and both forms need a grouping; otherwise the result goes back
    // before built is set.
    if (r.grouping.isEmpty() || (!r.shortForm && r.sorting.isEmpty())) return out;
    QList<const FieldInfo *> groups, sorts;
    // Unknown names and fields without a dictionary are skipped silently; if no group is left, the
    // report is not built.
    for (const QString &g : r.grouping)
        if (const FieldInfo *f = fieldInfo(g); f && f->dictionary) groups << f;
    if (!r.shortForm)
        for (const QString &s : r.sorting)
            if (const FieldInfo *f = fieldInfo(s)) sorts << f;
    if (groups.isEmpty()) return out;

    // Every filter parsed first: a wrong one stops the report before any read.
    std::optional<Bound> bounds[8];
    for (int i = 0; i < 8; ++i) bounds[i] = ParseFilter(r.filters.value(i), kFilters[i].kind);
    // "2005.01.01-2005.12.31" gives both dates. Without a dash the whole text is the end and the
    // start is empty, and AddAssetValues then tests no dates.
    const qsizetype dash = r.period.indexOf(u'-');
    out.periodStart = dash < 0 ? QString() : r.period.left(dash).trimmed();
    out.periodEnd = (dash < 0 ? r.period : r.period.mid(dash + 1)).trimmed();
    const QString s = out.periodStart, e = out.periodEnd;

    namespace V = ddf::ITverte;
    const Sql sql{folder};
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const QString inv = a.field(L(A::InvNr));
    // The reading loop takes these by position, 0 to 9, so a change in their order or number must
    // be carried into kColumns and the q.value calls.
    const char *const columns[] = {A::InvNr,     A::Pavadinimas, A::PradVerte, A::PradNusdv, A::PirkData,
                                   A::EksplData, A::NursData,    A::PardData,  A::AmNorma,   A::AmSifras};
    constexpr int kColumns = 10;
    QStringList select;
    for (const char *c : columns) select << a.field(L(c));
    for (const FieldInfo *f : groups) select << a.field(L(f->column));
    for (const FieldInfo *f : sorts) select << a.field(L(f->column));
    select << a.field(L(A::SkaicMetodas));
    // The period's depreciation and the running totals of the latest months
    // before it and within it.
    const DepreciationJoins d = PeriodDepreciationJoins(folder, inv, QStringLiteral("d"));
    select << d.sum << d.totalBefore << d.totalWithin;
    select << QStringLiteral("v.ts") << QStringLiteral("v.tp");
    QString text = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + a.from();
    // Every card's value changes up to the start and within the period, in
    // one grouped walk of the primary index.
    text += QStringLiteral(
                " LEFT JOIN (SELECT %1 AS vk, SUM(CASE WHEN %2 <= :s THEN %3 ELSE 0 END) AS ts,"
                " SUM(CASE WHEN %2 > :s AND %2 <= :e THEN %3 ELSE 0 END) AS tp"
                " FROM %4 GROUP BY %5) v ON v.vk = %6")
                .arg(L(V::InvNr), L(V::Data), L(V::Suma), sql.table(V::table_), sql.primary(V::table_, V::InvNr), inv);
    // The joins must come before WHERE in the statement, so the filter conditions are gathered and
    // appended after them.
    text += d.joins;
    QStringList where;
    for (int i = 0; i < 8; ++i) {
        // The binding loop below must skip the same filters as this one, so that placeholders and
        // bound values match.
        if (!bounds[i] || i == kMethodFilter) continue;
        where << a.between(L(fieldInfo(QLatin1String(kFilters[i].field))->column), QStringLiteral(":lo%1").arg(i),
                           QStringLiteral(":hi%1").arg(i));
    }
    if (!where.isEmpty()) text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    q.prepare(text);
    q.bind(QStringLiteral(":s"), s);
    q.bind(QStringLiteral(":e"), e);
    // Depreciation is kept by month, so the joins get only the "yyyy.mm" part of the dates:
    // "2005.01.01" gives "2005.01".
    q.bind(QStringLiteral(":dlo"), s.left(7));
    q.bind(QStringLiteral(":dhi"), e.left(7));
    for (int i = 0; i < 8; ++i) {
        if (!bounds[i] || i == kMethodFilter) continue;
        q.bind(QStringLiteral(":lo%1").arg(i), bounds[i]->lo);
        q.bind(QStringLiteral(":hi%1").arg(i), bounds[i]->hi);
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    q.exec();
    std::map<QList<QVariant>, Heading, PathLess> tree;
    const int levels = int(groups.size());
    // The columns after the fixed ten are the groups, the sorts, the method and five amounts. With
    // two groups and one sort, the groups are at 10 and 11, the sort at 12, the method at 13 and
    // the amounts at 14 to 18.
    const int methodColumn = kColumns + levels + int(sorts.size());
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // A cancelled run returns without lines, since the rows are made only after the reading
        // ends.
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;
        }
        QList<QVariant> path;
        for (int k = 0; k < levels; ++k) {
            path << GroupValue(q.value(kColumns + k), groups[k]->number);
            tree[path];  // every heading on the way, with or without counted cards
        }
        const QVariant method = q.value(methodColumn);
        if (bounds[kMethodFilter]) {
            // A card without a method counts as method 0. The test comes after the headings were
            // entered, so a group whose cards are all refused here still appears, with blank
            // amounts.
            const int m = method.isNull() ? 0 : method.toInt();
            if (m < bounds[kMethodFilter]->lo.toInt() || m > bounds[kMethodFilter]->hi.toInt()) continue;
        }
        UserReportCard c;
        c.pradVerte = q.value(2).toDouble();
        c.pradNusdv = q.value(3).toDouble();
        c.eksplData = q.value(5).toString();
        c.nursData = q.value(6).toString();
        c.pardData = q.value(7).toString();
        c.depreciationInPeriod = q.value(methodColumn + 1).toDouble();
        // The latest month up to the end: within the period, else before it.
        const QVariant within = q.value(methodColumn + 3), before = q.value(methodColumn + 2);
        if (!within.isNull())
            c.accumulatedAtEnd = within.toDouble();
        else if (!before.isNull())
            c.accumulatedAtEnd = before.toDouble();
        // A card without value changes has no match in the left join; its null sums read as 0.
        c.changesToStart = q.value(methodColumn + 4).toDouble();
        c.changesInPeriod = q.value(methodColumn + 5).toDouble();
        const std::optional<AssetValues> v = AddAssetValues(c, s, e);
        if (!v) continue;
        // The card is added once to each heading above it: the path {3, 7} adds to {3} and to {3,
        // 7}.
        for (int k = 1; k <= levels; ++k) tree[path.mid(0, k)].sums += *v;
        if (!r.shortForm) {
            CardLine line;
            for (int j = 0; j < sorts.size(); ++j) {
                const QVariant sv = q.value(kColumns + levels + j);
                // Blank sort values stay invalid so that ValueLess puts them first, and numbers
                // are made int so that it compares them by value.
                line.sortKey << (sv.isNull() ? QVariant() : sorts[j]->number ? QVariant(sv.toInt()) : QVariant(sv.toString()));
            }
            line.invNr = q.value(0).toString();
            line.name = q.value(1).toString();
            line.pirkData = q.value(4).toString();
            line.amNorma = q.value(8).toDouble();
            line.amSifras = q.value(9).toString();
            line.values = *v;
            tree[path].cards << line;
        }
    }

    QList<QHash<QString, QString>> names;
    for (const FieldInfo *f : groups) names << GroupNames(folder, *f);
    AssetValues total;
    const QString arrows = QStringLiteral(" > ");
    // The map gives the headings in print order, so each line can be appended as it comes.
    for (auto &[path, heading] : tree) {
        const int k = int(path.size()) - 1;
        const QString value = path.last().isValid() ? path.last().toString() : QString();
        // Used for cards with no code and also for codes that the dictionary does not have; the
        // latter still show their code in the brackets.
        const QString name = names[k].value(value, QStringLiteral("< nenurodyta >"));
        QStringList row = ValueCells(heading.sums, arrows.repeated(k) + QStringLiteral(" [") + value +
                                                       QStringLiteral("] ") + name,
                                     true);
        // Three empty cells keep heading rows as wide as the card rows of the full form.
        if (!r.shortForm) row << QString() << QString() << QString();
        out.rows << row;
        // Only the top level goes into the total; the lower headings hold the same cards again and
        // would count them twice.
        if (k == 0) total += heading.sums;
        // Card lines follow only the deepest headings, and only in the full form.
        if (k + 1 < levels || r.shortForm) continue;
        // Cards with equal sort keys keep the order in which the query gave them.
        std::stable_sort(heading.cards.begin(), heading.cards.end(), [](const CardLine &x, const CardLine &y) {
            return std::lexicographical_compare(x.sortKey.begin(), x.sortKey.end(), y.sortKey.begin(),
                                                y.sortKey.end(), ValueLess);
        });
        for (const CardLine &c : heading.cards) {
            // The colon after the inventory number is what the printout uses to find the card's
            // own variables.
            QStringList cardRow =
                ValueCells(c.values, core::PadNumberLeft(c.invNr, 10) + QStringLiteral(": ") + c.name, true);
            cardRow << core::PadNumberLeft(QString::number(c.amNorma, 'f', 2), 6) << c.amSifras << c.pirkData;
            out.rows << cardRow;
        }
    }
    // Unlike the other lines, the total shows zeros as "0.00". It is added even when no card was
    // counted, so a built report has at least this line.
    QStringList last = ValueCells(total, QStringLiteral("         IŠ VISO:"), false);
    if (!r.shortForm) last << QString() << QString() << QString();
    out.rows << last;
    out.built = true;
    return out;
}

}  // namespace fixedassets
