/*
 * Produces one stock write-off report: the write-off lines of a period are selected with the
 * chosen filters, ordered by the chosen fields, copied into a work table and read back as rows.
 * Run checks that the form has what it needs, then builds the condition and after it the sort
 * order; that second step also fills the level table and starts the detail or summary statement.
 * The steps share the sort and index lists, the level table and the goods flags, so they depend on
 * that order. Apart from this, a lookup turns the codes in the rows into names for printing,
 * reading each dictionary on demand and remembering what it found.
 */
#include "stock/reports/grouped_write_off.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QDate>
#include <QHash>

#include <map>

namespace stock {

namespace {

// For table, field and column names, which are plain ASCII; the captions hold Lithuanian letters
// and are decoded with fromUtf8 instead.
QString gwL(const char *s) { return QString::fromLatin1(s); }

// Ties a caption the user picks to the field it sorts by, its level code and the column it is read
// from. The prefixes are the aliases set in runQuery: h for the write-off header, l for its lines.
struct GwCaption {
    const char *caption, *field, *code;
    const char *column;  // the query's column
};

// The order here is the order in which the captions are offered. The department is the one field
// taken from the header; the others come from the line.
const GwCaption kGwCaptions[] = {
    {"Prekė", "PrKodas", "1", "l.Prkodas"},   {"Padalinys", "Pkodas", "2", "h.Pkodas"},
    {"Projektas", "Projekt", "3", "l.Projekt"}, {"Objektas", "Objekt", "4", "l.Objekt"},
    {"Sąskaita", "Bsask", "5", "l.Bsask"},     {"Priežastis", "Priezastis", "6", "l.Priezastis"},
    {"Data", "Data", "7", "l.Data"},           {"Dok.Nr", "Nr", "8", "l.Nr"},
};

// The price has no caption, so it is absent from the table and is matched first, in the spelling
// BuildSortOrder puts in the lists. An unknown field gives an empty column, which would break the
// statement, so a field added to the sort list needs an entry here.
QString gwColumn(const QString &field) {
    if (field == QLatin1String("Prkaina"))
        return QStringLiteral("l.PrKaina");
    for (const GwCaption &c : kGwCaptions)
        if (field == gwL(c.field))
            return gwL(c.column);
    return {};
}

// The field order must match the values runQuery appends for each row. The list
// "Bsask;PrKodas;Prkaina" gives a second index on Bsask, PrKodas and PrKaina; an empty list leaves
// only the primary one.
db::TableDef gwWorkTableDef(const QString &indexList) {
    db::TableDef def;
    def.fields = {{QStringLiteral("Fiktiv"), db::FieldType::AutoInc},  {QStringLiteral("Nr"), db::FieldType::Integer},
                  {QStringLiteral("Data"), db::FieldType::Date},       {QStringLiteral("PrKodas"), db::FieldType::Integer},
                  {QStringLiteral("PrKaina"), db::FieldType::Number},  {QStringLiteral("PrKiekis"), db::FieldType::Number},
                  {QStringLiteral("PrSuma"), db::FieldType::Number},   {QStringLiteral("Bsask"), db::FieldType::Alpha, 10},
                  {QStringLiteral("Projekt"), db::FieldType::Short},   {QStringLiteral("Objekt"), db::FieldType::Short},
                  {QStringLiteral("Priezastis"), db::FieldType::Short}, {QStringLiteral("Pkodas"), db::FieldType::Integer}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Fiktiv");
    primary.fields = {primary.name};
    primary.primary = true;
    def.indexes = {primary};
    QStringList fields;
    // Blank parts are dropped, so a list that starts with a separator is harmless. The price is
    // respelled to the name the field has in this table.
    for (const QString &f : indexList.split(u';'))
        if (!f.trimmed().isEmpty())
            fields << (f.trimmed().compare(QLatin1String("Prkaina"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PrKaina")
                                                                                                : f.trimmed());
    if (!fields.isEmpty()) {
        db::IndexDef svtn;
        svtn.name = QStringLiteral("SVTN8");
        svtn.fields = fields;
        def.indexes << svtn;
    }
    return def;
}

}  // namespace

QStringList groupedWriteOffCaptions() {
    QStringList out;
    for (const GwCaption &c : kGwCaptions)
        out << QString::fromUtf8(c.caption);
    return out;
}

// The match is exact and case-sensitive after trimming. The group part stays empty here;
// BuildSortOrder and FlagGroupLevels fill it.
SortLevel MapSortCaptionToField(const QString &caption) {
    const QString t = caption.trimmed();
    for (const GwCaption &c : kGwCaptions)
        if (t == QString::fromUtf8(c.caption))
            return {gwL(c.field), QString(), gwL(c.code)};
    return {};
}

// Covers the eight level fields; another name, such as the price, gives an empty text just as a
// null does.
QString GroupedWriteOffRow::text(const QString &field) const {
    const QVariant *v = nullptr;
    if (field == QLatin1String("PrKodas")) v = &PrKodas;
    else if (field == QLatin1String("Pkodas")) v = &Pkodas;
    else if (field == QLatin1String("Projekt")) v = &Projekt;
    else if (field == QLatin1String("Objekt")) v = &Objekt;
    else if (field == QLatin1String("Bsask")) v = &Bsask;
    else if (field == QLatin1String("Priezastis")) v = &Priezastis;
    else if (field == QLatin1String("Data")) v = &Data;
    else if (field == QLatin1String("Nr")) v = &Nr;
    return v && !v->isNull() ? v->toString() : QString();
}

// The WHERE lines with their bound values, kept from BuildWhereCondition until runQuery appends
// them to the statement.
struct GroupedWriteOffReport::Condition {
    core::SqlLines sql;
};

GroupedWriteOffReport::GroupedWriteOffReport(GroupedWriteOffParams params)
    : p_(std::move(params)), condition_(std::make_unique<Condition>()) {
    // Reads p_ because params has already been moved from. A date such as 2024.02.30 is refused
    // here, before it can be bound as a period limit.
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
}

// Defined here because the unique_ptr to Condition needs the complete type to delete it, and the
// header only declares that type.
GroupedWriteOffReport::~GroupedWriteOffReport() = default;

QString GroupedWriteOffReport::workTableName() const { return work_ ? work_->name() : QString(); }

bool GroupedWriteOffReport::Run() {
    // A summary groups by its sort fields, so without them there is nothing to select by. The
    // detailed form can do without, as it falls back to goods and price. Results of an earlier run
    // are left untouched on this return.
    if (p_.form != GroupedWriteOffForm::Detailed && p_.sortOrder.isEmpty())
        return false;
    // Must come first: BuildSortOrder ends by running the statement, which needs the condition and
    // goodsJoin.
    BuildWhereCondition();
    BuildSortOrder();
    return true;
}

// Every value is bound: the period's ends as yyyy.mm.dd, the lists through
// the shared value-list builder (accounts as texts).
void GroupedWriteOffReport::BuildWhereCondition() {
    subtitle = p_.periodText.trimmed();
    goodsJoin = false;
    core::SqlLines &s = condition_->sql;
    // Starts afresh, so a repeated run does not add its conditions to the former ones.
    s = {};
    // The dates on the header's date index.
    const db::Query reach(p_.dataFolder);
    const db::SqlTable h(p_.dataFolder, gwL(ddf::Atsnur1::table_), QStringLiteral("h"));
    s.lines << QStringLiteral(" WHERE %1 >= ? AND %1 <= ? AND h.Tpoz = 'T'").arg(h.key(gwL(ddf::Atsnur1::Data)));
    // The values must be added in the order of their question marks: the period's start, its end,
    // then those of the filters.
    s.binds << p_.periodStart << p_.periodEnd;
    struct Filter {
        QString text;
        const char *description, *column;
        bool quoted;
    };
    // Each filter adds its description to the subtitle and its condition to the statement in this
    // order. With departments "3" and goods "15" the subtitle is the period text followed by "
    // Padalinys: 3 Prekė: 15".
    const Filter filters[] = {
        {p_.departments, " Padalinys: ", "h.Pkodas", false}, {p_.accounts, " Sąskaita: ", "l.Bsask", true},
        {p_.goods, " Prekė: ", "l.Prkodas", false},          {p_.groups, " grupė: ", "g.LNr", false},
        {p_.projects, " Projektas: ", "l.Projekt", false},   {p_.objects, " Objektas: ", "l.Objekt", false},
        {p_.reasons, " Priežastis: ", "l.Priezastis", false}, {p_.numbers, " Dok. Nr: ", "l.Nr", false},
    };
    for (const Filter &f : filters) {
        const QString text = f.text.trimmed();
        if (text.isEmpty())
            continue;
        subtitle += QString::fromUtf8(f.description) + text;
        // The goods group is stored with the goods item, not with the line, so this filter alone
        // needs the goods table joined in runQuery.
        if (QLatin1String(f.column) == QLatin1String("g.LNr"))
            goodsJoin = true;
        core::AppendValueListCondition(gwL(f.column), text, f.quoted ? QStringLiteral("'") : QString(), &s);
    }
}

void GroupedWriteOffReport::BuildSortOrder() {
    // Unused entries keep an empty field, which marks them as no level.
    levels_.fill({});
    QStringList sort, index;
    goodsSorted = false;
    int next = 0;
    for (const QString &caption : p_.sortOrder) {
        const SortLevel m = MapSortCaptionToField(caption);
        // Captions that name no field are passed over, and once the level table is full further
        // ones no longer affect the sort either, so the sort and the levels stay in step.
        if (m.field.isEmpty() || next >= kSortLevelCount)
            continue;
        sort << m.field;
        SortLevel entry{m.field, QString(), m.code};
        // Goods bring their price along as a further sort field, so that in a summary lines of one
        // item at different prices stay apart. The price gets no level of its own, and goods are
        // grouped even when the user did not ask for it. Sorting by "Sąskaita" and "Prekė" gives
        // the fields Bsask, PrKodas, Prkaina but only two levels, codes "5" and "1".
        if (m.code == QLatin1String("1")) {
            goodsSorted = true;
            sort << QStringLiteral("Prkaina");
            entry.group = QStringLiteral("PrKodas");
        }
        levels_[size_t(next++)] = entry;
    }
    const bool detailed = p_.form == GroupedWriteOffForm::Detailed;
    // The detailed form ends in a goods level even when goods were not chosen: sorting by
    // "Padalinys" alone gives the levels "2" and "1" and the fields Pkodas, PrKodas, Prkaina.
    // goodsSorted stays false, as it tells what the user chose.
    if (!goodsSorted && detailed && next < kSortLevelCount)
        levels_[size_t(next++)] = {QStringLiteral("PrKodas"), QStringLiteral("PrKodas"), QStringLiteral("1")};
    if (detailed && !goodsSorted)
        sort << QStringLiteral("PrKodas") << QStringLiteral("Prkaina");
    sortList = sort.join(u',');
    indexList = sort.join(u';');
    // Has to follow the filling of the levels, since it only marks entries already there.
    FlagGroupLevels();
    if (detailed)
        RunDetailQuery();
    else
        RunSummaryQuery();
}

// Group levels nest by the sort order, whatever order they were chosen in.
void GroupedWriteOffReport::FlagGroupLevels() {
    // A grouping caption whose field is not among the levels has no effect. Captions without a
    // field are skipped first, as an empty name would match the unused entries.
    for (const QString &caption : p_.grouping) {
        const SortLevel m = MapSortCaptionToField(caption);
        if (m.field.isEmpty())
            continue;
        for (SortLevel &e : levels_)
            if (e.field == m.field)
                e.group = m.field;
    }
}

void GroupedWriteOffReport::RunDetailQuery() {
    QStringList order;
    for (const QString &f : sortList.split(u',', Qt::SkipEmptyParts))
        order << gwColumn(f);
    // The line's key last, so that equal sort values keep one order.
    order << QStringLiteral("l.Nr") << QStringLiteral("l.EilNr");
    // Selects one row per write-off line, with no grouping. For the sort list
    // "Bsask,PrKodas,Prkaina" the order is l.Bsask, l.Prkodas, l.PrKaina, l.Nr, l.EilNr.
    runQuery(QStringLiteral("l.Nr, l.Data, l.Prkodas, l.PrKaina, l.Prkiekis, l.PrSuma, l.Bsask, l.Projekt, l.Objekt, "
                            "l.Priezastis, h.Pkodas"),
             QString(), order.join(QStringLiteral(", ")), indexList);
}

// Gives one row per combination of the sort fields. If goods are sorted by, two lines of one item
// at price 10 with quantities 3 and 2 become one row of 5, while a line at price 12 stays
// separate, provided the other fields agree.
void GroupedWriteOffReport::RunSummaryQuery() {
    QStringList fields = sortList.split(u',', Qt::SkipEmptyParts);
    QString index = indexList;
    // The act lists goods with their prices, so both are added unless the sort already brought
    // them. They go into local copies, leaving the public sort and index lists as BuildSortOrder
    // made them.
    if (p_.form == GroupedWriteOffForm::Act && !goodsSorted) {
        fields << QStringLiteral("PrKodas") << QStringLiteral("Prkaina");
        index += QStringLiteral(";PrKodas;PrKaina");
    }
    QStringList columns, select;
    for (const QString &f : fields) {
        columns << gwColumn(f);
        // The alias gives the result column the field name by which runQuery recognises it.
        select << gwColumn(f) + QStringLiteral(" AS ") + f;
    }
    runQuery(select.join(QStringLiteral(", ")) +
                 QStringLiteral(", SUM(l.Prkiekis) AS Prkiekis, SUM(l.PrSuma) AS PrSuma"),
             columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")), index);
}

// Runs the statement and copies its rows into a work table of its own, then
// reads them back in the table's order: that table is what the printouts read.
void GroupedWriteOffReport::runQuery(const QString &select, const QString &groupBy, const QString &orderBy,
                                     const QString &index) {
    // Cleared before the statement runs, so a failure does not leave the rows of an earlier run in
    // place.
    rows_.clear();
    std::vector<GroupedWriteOffRow> rows;
    QStringList names;
    {
        db::Query q(p_.dataFolder);
        const db::SqlTable h(p_.dataFolder, gwL(ddf::Atsnur1::table_), QStringLiteral("h"));
        const db::SqlTable l(p_.dataFolder, gwL(ddf::atsnur2::table_), QStringLiteral("l"));
        core::SqlLines s;
        s.lines << QStringLiteral("SELECT ") + select;
        s.lines << QStringLiteral(" FROM %1 JOIN %2 ON %3")
                       .arg(h.from(), l.from(), l.where(gwL(ddf::atsnur2::Nr), QStringLiteral("="), h.field(gwL(ddf::Atsnur1::Nr))));
        // Joined only for the goods group filter. It is an inner join, so a line whose goods item
        // is not in the dictionary drops out, which must not happen in reports without that
        // filter.
        if (goodsJoin) {
            const db::SqlTable g(p_.dataFolder, gwL(ddf::prekes::table_), QStringLiteral("g"));
            s.lines << QStringLiteral(" JOIN %1 ON %2")
                           .arg(g.from(), g.where(gwL(ddf::prekes::PrKodas), QStringLiteral("="),
                                                  l.field(gwL(ddf::atsnur2::Prkodas))));
        }
        core::AppendLines(&s, condition_->sql);
        if (!groupBy.isEmpty())
            s.lines << QStringLiteral(" GROUP BY ") + groupBy;
        if (!orderBy.isEmpty())
            s.lines << QStringLiteral(" ORDER BY ") + orderBy;
        // Stored before execution, so the text can still be read when the statement fails.
        sql_ = s.sql();
        core::PrepareWithBinds(q, s);
        q.exec();
        for (int c = 0; c < q.fieldCount(); ++c)
            names << q.fieldName(c);
        for (; !q.eof(); q.next()) {
            GroupedWriteOffRow r;
            // Columns are matched by name because the selects differ: the detail one returns
            // eleven, a summary only its fields and the two sums. Case is ignored since the
            // statements write Prkodas or Prkiekis where the work table has PrKodas and PrKiekis.
            // Fields not selected stay null, or 0 for the numbers.
            for (int c = 0; c < names.size(); ++c) {
                const QString &n = names[c];
                const QVariant v = q.value(c);
                if (n.compare(QLatin1String("Nr"), Qt::CaseInsensitive) == 0) r.Nr = v;
                else if (n.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) r.Data = v;
                else if (n.compare(QLatin1String("PrKodas"), Qt::CaseInsensitive) == 0) r.PrKodas = v;
                else if (n.compare(QLatin1String("PrKaina"), Qt::CaseInsensitive) == 0) r.PrKaina = v.toDouble();
                else if (n.compare(QLatin1String("PrKiekis"), Qt::CaseInsensitive) == 0) r.PrKiekis = v.toDouble();
                else if (n.compare(QLatin1String("PrSuma"), Qt::CaseInsensitive) == 0) r.PrSuma = v.toDouble();
                else if (n.compare(QLatin1String("Bsask"), Qt::CaseInsensitive) == 0) r.Bsask = v;
                else if (n.compare(QLatin1String("Projekt"), Qt::CaseInsensitive) == 0) r.Projekt = v;
                else if (n.compare(QLatin1String("Objekt"), Qt::CaseInsensitive) == 0) r.Objekt = v;
                else if (n.compare(QLatin1String("Priezastis"), Qt::CaseInsensitive) == 0) r.Priezastis = v;
                else if (n.compare(QLatin1String("Pkodas"), Qt::CaseInsensitive) == 0) r.Pkodas = v;
            }
            rows.push_back(std::move(r));
        }
    }
    // Drops the former table first; with the assignment alone, the new one would be created while
    // the old one still existed.
    work_.reset();
    work_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("Tr"), gwWorkTableDef(index));
    work_->replaceRows(qint64(rows.size()), [&](qint64 i, QVariantList &v) {
        const GroupedWriteOffRow &r = rows[size_t(i)];
        // The counter runs from 1 in the order of the query, so sorting by it later restores that
        // order without repeating the sort. The values follow the field order of gwWorkTableDef.
        v << QVariant(qint64(i + 1)) << r.Nr << r.Data << r.PrKodas << r.PrKaina << r.PrKiekis << r.PrSuma << r.Bsask
          << r.Projekt << r.Objekt << r.Priezastis << r.Pkodas;
    });
    db::Query back(p_.workFolder);
    // The positions read below follow this column list, so the two have to be changed together.
    back.exec(QStringLiteral("SELECT Nr, Data, PrKodas, PrKaina, PrKiekis, PrSuma, Bsask, Projekt, Objekt, Priezastis, "
                             "Pkodas FROM %1 ORDER BY Fiktiv")
                  .arg(work_->sqlName()));
    for (; !back.eof(); back.next()) {
        GroupedWriteOffRow r;
        r.Nr = back.value(0);
        r.Data = back.value(1);
        r.PrKodas = back.value(2);
        r.PrKaina = back.real(3);
        r.PrKiekis = back.real(4);
        r.PrSuma = back.real(5);
        r.Bsask = back.value(6);
        r.Projekt = back.value(7);
        r.Objekt = back.value(8);
        r.Priezastis = back.value(9);
        r.Pkodas = back.value(10);
        rows_.push_back(std::move(r));
    }
}

// ---------------------------------------------------------------- names

struct LevelNames::Impl {
    QString folder;
    // One dictionary: where its names are, how its key is read, and its table once opened.
    struct Source {
        const char *table, *name;
        bool text;  // a text key
        std::unique_ptr<db::Table> t;
        QHash<QString, std::pair<QString, QString>> seen;  // name, unit
    };
    std::map<QString, Source> sources;

    // Returns the name and, for goods, the unit. Fields without a dictionary, such as Data and Nr,
    // and empty values give two empty texts.
    std::pair<QString, QString> find(const QString &field, const QString &value) {
        auto it = sources.find(field);
        if (it == sources.end() || value.isEmpty())
            return {};
        Source &s = it->second;
        const auto hit = s.seen.constFind(value);
        if (hit != s.seen.constEnd())
            return *hit;
        // Opened at the first lookup, so a dictionary the report does not use is never opened.
        if (!s.t) {
            s.t = std::make_unique<db::Table>(folder, gwL(s.table));
            s.t->open(db::OpenMode::ReadOnly);
        }
        std::pair<QString, QString> out;
        bool ok = true;
        QVariant key = value;
        // Numeric keys arrive as text. One that does not read as a number skips the search and
        // counts as not found.
        if (!s.text) {
            const qlonglong n = value.toLongLong(&ok);
            key = n;
        }
        if (ok && s.t->findKey({key})) {
            out.first = s.t->field(gwL(s.name)).asString();
            if (field == QLatin1String("PrKodas"))
                out.second = s.t->field(gwL(ddf::prekes::Vienet)).asString();
        }
        // Misses are remembered too, so a code missing from the dictionary is searched for once
        // only.
        s.seen.insert(value, out);
        return out;
    }
};

LevelNames::LevelNames(const QString &dataFolder) : d(std::make_unique<Impl>()) {
    d->folder = dataFolder;
    // The entry is moved into the map because it owns its table through a unique_ptr and cannot be
    // copied.
    const auto add = [&](const char *field, const char *table, const char *name, bool text) {
        Impl::Source s;
        s.table = table;
        s.name = name;
        s.text = text;
        d->sources.emplace(gwL(field), std::move(s));
    };
    add("PrKodas", ddf::prekes::table_, ddf::prekes::PrPav, false);
    add("Pkodas", ddf::Padal::table_, ddf::Padal::Pava, false);
    add("Projekt", ddf::projekt::table_, ddf::projekt::Pavadinimas, false);
    add("Objekt", ddf::objekt::table_, ddf::objekt::Pavadinimas, false);
    // Accounts are the one dictionary searched by text, so their codes are not converted to
    // numbers.
    add("Bsask", ddf::SASK::table_, ddf::SASK::SAPAV, true);
    add("Priezastis", ddf::NurasPriez::table_, ddf::NurasPriez::pavad, false);
}

LevelNames::~LevelNames() = default;

QString LevelNames::name(const QString &field, const QString &value, bool withUnit) {
    const std::pair<QString, QString> n = d->find(field, value);
    if (withUnit && field == QLatin1String("PrKodas"))
        return n.first + QStringLiteral("  ") + n.second;
    return n.first;
}

// Both outputs are written in either case, so the pointers must not be null. The result is judged
// by the texts: one of the two being filled is enough for true.
bool LevelNames::goods(const QString &code, QString *name, QString *unit) {
    const std::pair<QString, QString> n = d->find(QStringLiteral("PrKodas"), code);
    *name = n.first;
    *unit = n.second;
    return !n.first.isEmpty() || !n.second.isEmpty();
}

}  // namespace stock
