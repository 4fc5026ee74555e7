/*
 * Builds the SQL behind the goods lists of purchases, sales and orders from the dialog's
 * parameters. A builder writes an inner select that gives joined columns fixed names, wraps it as
 * r, and then appends criteria and an ORDER BY that use those names. Statement text and bound
 * values grow side by side, so a piece holding a ? must be appended in step with its value. For
 * purchases and sales a second statement without the dictionary joins is added when no criterion,
 * grouping or sort needs them, together with small statements that fetch the dictionary values by
 * row. Orders have the joined statement alone.
 */
#include "stock/reports/goods_list_query.h"

#include "core/error_messages.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QRegularExpression>

#include <iterator>

namespace stock {

namespace {

QString glL(const char *s) { return QString::fromLatin1(s); }

// Entries are addressed by position: the names numbers in the grouping tables, the fixed 1 and 13
// of the two-level grouping and the argument of FilterCaptionKind all index this array. Inserting
// in the middle shifts them, so a new entry belongs at the end. Tables listed twice differ in
// their extra condition, as entry 12 reads tiekpadal for one client and entry 13 without that
// limit.
const CaptionKind kGlCaptionKinds[] = {
    {"asmenys.db", "kodas", "pava", nullptr},
    {"pirktiek.db", "TPKodas", "TPav", nullptr},
    {"valiuta.db", "kodas", "zenklas", nullptr},
    {"sutrusys.db", "kodas", "Pavadinimas", "pirkpard = 2"},
    {"sutrusys.db", "kodas", "Pavadinimas", "pirkpard is NULL"},
    {"prekes.db", "PrKodas", "PrPav", nullptr},
    {"lentyna.db", "LNr", "LPav", nullptr},
    {"pirktiekkat.db", "Kodas", "Pavadinimas", nullptr},
    {"padal.db", "Kodas", "Pava", nullptr},
    {"pvm.db", "PVMKod", "Koment", nullptr},
    {"sask.db", "BSask", "SaPav", nullptr},
    {"vairuotojai.db", "Kodas", "Pavarde", nullptr},
    {"tiekpadal.db", "PadalKodas", "Pavadinimas", "TpKodas = ?"},
    {"tiekpadal.db", "PadalKodas", "Pavadinimas", nullptr},
    {"Projekt.db", "Kodas", "Pavadinimas", nullptr},
    {"Objekt.db", "Kodas", "Pavadinimas", nullptr},
    {"Miestai.db", "Kodas", "Pavad", nullptr},
    {"Marsrutai.db", "Marsrutas", "Turinys", nullptr},
    {"VPkodai.db", "Kodas", "Pavadinimas", nullptr},
};

// A grouping: its item, the result column, the dictionary entry.
struct GlGrouping {
    // The item is the dialog's own text and has to match it exactly; the key must be a column name
    // of the inner select. A names value of -1 means the group has no caption entry, and
    // FilterCaptionKind answers null for it.
    const char *item, *key;
    int names;
};
// Purchases and sales (sales alone: the last five).
const GlGrouping kGlInvoiceGroupings[] = {
    {"Grupė", "LNr", 6},           {"Klientas", "TpKodas", 1},     {"Kliento kategorija", "PtKat", 7},
    {"Padalinys", "PKodas", 8},    {"Valiuta", "VKodas", 2},       {"PVM kodas", "PVM", 9},
    {"Projektas", "Projekt", 14},  {"Objektas", "Objekt", 15},     {"Miestas", "Miestas", 16},
    {"Agentas", "Agentas", 0},     {"Mat.ats.asmuo", "MatAts", 0}, {"Artikulas", "Artikulas", 18},
    {"Išlaidų straipsnis", "Istraipsnis", 10},                     {"Sutarties agentas", "Asmuo", 0},
    {"Sutartis", "Sutartis", -1},  {"Užsakymas", "Uzsakymas", -1},
};
const GlGrouping kGlPurchaseOnly[] = {{"Faktūros numeris", "FaktNr", -1}};
const GlGrouping kGlSalesOnly[] = {
    {"Vairuotojas", "Vairuotojas", 11}, {"Vadybininkas", "Vadybininkas", 0}, {"Maršrutas", "Marsrutas", 17},
    {"Kliento padalinys", "TpPadalinys", 12}, {"Sutarties numeris", "SutNumeris", -1},
};
// Orders name their columns differently from invoices, so the same item leads to another key: the
// client is Klientas here and TpKodas there, the department Padalinys instead of PKodas.
const GlGrouping kGlOrderGroupings[] = {
    {"Grupė", "LNr", 6},        {"Kliento kategorija", "PtKat", 7}, {"Klientas", "Klientas", 1},
    {"Padalinys", "Padalinys", 8}, {"Valiuta", "VKodas", 2},         {"Asmuo", "Asmuo", 0},
    {"Vairuotojas", "Vairuotojas", 11}, {"Užsakymo rūšis", "Rusis", 3}, {"PVM kodas", "PVMKodas", 9},
};
const char kGlTwoLevel[] = "Klientas(Kliento padalinys)";

// Taking the array by reference lets the compiler deduce its length, so tables of different sizes
// share one search. The comparison is exact and case-sensitive; an unknown or empty item gives
// null, which callers treat as no grouping or as a reason to try the next table.
template <size_t N>
const GlGrouping *glFind(const GlGrouping (&table)[N], const QString &item) {
    for (const GlGrouping &g : table)
        if (item == QString::fromUtf8(g.item))
            return &g;
    return nullptr;
}

// A number, or a range of two joined by '-' or ':'.
bool glNumericList(const QString &list) {
    // A part between commas or semicolons must be a number or a range. "5, 7-9" passes as "5" and
    // " 7-9", and "-5--2" passes as a range of negatives; "5-" fails for its missing end, and
    // "5,,7" fails because the empty part in the middle has no digits.
    static const QRegularExpression item(QStringLiteral("^\\s*-?\\d+(\\.\\d+)?\\s*([-:]\\s*-?\\d+(\\.\\d+)?\\s*)?$"));
    for (const QString &part : list.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!item.match(part).hasMatch())
            return false;
    return true;
}

// The outer conditions over the named result columns of the inner select.
class GlConditions {
public:
    // Keeps a pointer to the caller's statement and does not own it, so that statement must
    // outlive this object. Conditions are appended to the open "WHERE 1 = 1" of the outer select,
    // and a column passed to these methods must be one of the names the inner select gives.
    explicit GlConditions(core::SqlLines *sql) : sql_(sql) {}
    // A numeric value list on a column.
    void numbers(const char *column, const QString &list) {
        if (list.trimmed().isEmpty())
            return;
        // The list is handed on without quotes, so it must be numeric before it becomes part of
        // the statement. The exception is thrown before anything is appended.
        if (!glNumericList(list.trimmed()))
            throw core::ConvertError(("'" + list + "' is not a list of codes").toStdString());
        core::AppendValueListCondition(QStringLiteral("r.") + glL(column), list, QString(), sql_);
    }
    // A value list of texts on a column.
    void texts(const char *column, const QString &list) {
        core::AppendValueListCondition(QStringLiteral("r.") + glL(column), list, QStringLiteral("'"), sql_);
    }
    // The client's value for lines without a client department, the
    // department's for lines with one.
    void clientOrDepartment(const char *clientColumn, const char *departmentColumn, const QString &list, bool text) {
        // The early return is also what keeps the statement valid: the department's columns are
        // selected only when one of the matching criteria is filled, so an empty list must not
        // name them.
        if (list.trimmed().isEmpty())
            return;
        if (!text && !glNumericList(list.trimmed()))
            throw core::ConvertError(("'" + list + "' is not a list of codes").toStdString());
        const QString quote = text ? QStringLiteral("'") : QString();
        // For PtKat and the value 5 the pieces amount to: and ((PtKat is 5 and r.TpPadalinys is
        // NULL) or PadalPtKat is 5). A line without a client department finds no department row,
        // so its PadalPtKat is NULL and the second half cannot match it.
        sql_->lines << QStringLiteral(" and ((");
        core::AppendLines(sql_, core::BuildValueListCondition(QStringLiteral("r.") + glL(clientColumn), list, quote));
        sql_->lines << QStringLiteral(" and r.TpPadalinys is NULL) or ");
        core::AppendLines(sql_,
                          core::BuildValueListCondition(QStringLiteral("r.") + glL(departmentColumn), list, quote));
        sql_->lines << QStringLiteral(")");
    }
    // A department range with the sub-departments of the departments in it.
    void departmentsWithSubs(const QString &text) {
        // Without a dash the text serves as both ends, so "10" means 10 to 10 and "10-20" means 10
        // to 20. An end that is not a number falls back to its limit: "10-" gives 10 to 32760,
        // "-20" gives 0 to 20, and an empty text gives 0 to 32760.
        const qsizetype dash = text.indexOf(u'-');
        const QString a = dash < 0 ? text : text.left(dash), b = dash < 0 ? text : text.mid(dash + 1, 10);
        bool ok = false;
        qint64 from = a.trimmed().toLongLong(&ok);
        if (!ok)
            from = 0;
        qint64 to = b.trimmed().toLongLong(&ok);
        if (!ok)
            to = 32760;
        sql_->lines << QStringLiteral(" and ((r.PKodas >= ? and r.PKodas <= ?) or "
                                      "(r.PagrPadalinys >= ? and r.PagrPadalinys <= ?))");
        // The range is bound twice because the condition tests it twice, first on the line's
        // department and then on its parent.
        sql_->binds << from << to << from << to;
    }

    // What a purchase and a sales list filter their lines by alike: the
    // department (with its sub-departments where asked), VAT code, goods,
    // project, object and contract.
    void invoiceLines(const TPrekiuSarasoParametrai &p) {
        // r.PagrPadalinys exists only when the builders joined the department table, which they do
        // under this same flag; the two tests have to stay alike.
        if (p.subDepartments)
            departmentsWithSubs(p.EditPadalinys.trimmed());
        else
            numbers("PKodas", p.EditPadalinys);
        numbers("PVM", p.EditPVMKodas);
        numbers("PrKodas", p.EditPreke);
        numbers("Projekt", p.EditProjektas);
        numbers("Objekt", p.EditObjektas);
        numbers("Sutartis", p.EditSutartis);
    }

private:
    core::SqlLines *sql_;
};

// The sort field of the dialog's sort list: the result column and the name
// compared with the group key.
struct GlSort {
    QString column, name;
};
// An unknown sort item gives an empty column, and glOrderBy then adds nothing. Two items depend on
// the side because the purchase select has no TpPadalinys and the sales select has no TFaktNr;
// naming either on the wrong side would break the statement.
GlSort glSort(const QString &sort, bool purchases) {
    if (sort == QStringLiteral("Data"))
        return {QStringLiteral("FaktD"), QStringLiteral("FaktD")};
    if (sort == QStringLiteral("Kliento padalinys") && !purchases)
        return {QStringLiteral("TpPadalinys"), QStringLiteral("TpPadalinys")};
    if (sort == QStringLiteral("Faktūros numeris"))
        return {QStringLiteral("FaktNr"), QStringLiteral("FaktNr")};
    if (sort == QStringLiteral("Tiekėjas"))
        return {QStringLiteral("TpKodas"), QStringLiteral("TpKodas")};
    if (sort == QStringLiteral("Padalinys"))
        return {QStringLiteral("PKodas"), purchases ? QStringLiteral("pirkim2.PKodas") : QStringLiteral("pard2.PKodas")};
    if (sort == QStringLiteral("Tiek.fakt.numeris") && purchases)
        return {QStringLiteral("TFaktNr"), QStringLiteral("Tfaktnr")};
    return {};
}

// The grouping of an invoice list (the currency one in currency).
GoodsListGroup glInvoiceGroup(const TPrekiuSarasoParametrai &p, bool purchases) {
    GoodsListGroup g;
    // A list in currency ignores the chosen grouping, since amounts in different currencies cannot
    // be added up under one heading. It ends with key VKodas and caption entry 2.
    g.grouping = p.inCurrency ? QStringLiteral("Valiuta") : p.grouping;
    // Two levels exist for sales only. The same item on a purchase list finds no entry in the
    // tables below and leaves the key empty, so the list is ungrouped.
    if (!purchases && g.grouping == QString::fromUtf8(kGlTwoLevel)) {
        g.key = QStringLiteral("TpKodas");
        g.key2 = QStringLiteral("TpPadalinys");
        g.names = 1;
        g.names2 = 13;
        return g;
    }
    const GlGrouping *found = glFind(kGlInvoiceGroupings, g.grouping);
    if (!found)
        found = purchases ? glFind(kGlPurchaseOnly, g.grouping) : glFind(kGlSalesOnly, g.grouping);
    if (found) {
        g.key = glL(found->key);
        g.names = found->names;
    }
    return g;
}

// Group keys come first so that the rows of a group follow one another, then the goods column,
// then the chosen sort. A sales list in two levels sorted by date gives ORDER BY r.TpKodas,
// r.TpPadalinys, r.PrKodas,r.FaktD.
QString glOrderBy(const GoodsListGroup &g, const QString &goodsColumn, const GlSort &sort) {
    QString s = QStringLiteral(" ORDER BY ");
    if (!g.key.isEmpty()) {
        s += u'r' + QStringLiteral(".") + g.key + u',';
        if (!g.key2.isEmpty())
            s += QStringLiteral(" r.") + g.key2 + QStringLiteral(", ");
    }
    s += QStringLiteral("r.") + goodsColumn;
    // A sort field that is already the first group key is left out. With no grouping the key is
    // empty, no name equals it, and the sort column is appended.
    if (!sort.column.isEmpty() && sort.name.compare(g.key, Qt::CaseInsensitive) != 0)
        s += QStringLiteral(",r.") + sort.column;
    return s;
}

// An invoice goods list's query, its grouping and period set.
GoodsListQuery glInvoiceQuery(const TPrekiuSarasoParametrai &p, bool purchases) {
    GoodsListQuery out;
    out.group = glInvoiceGroup(p, purchases);
    out.periodLabel = p.periodFrom + u'-' + p.periodTo;
    return out;
}

// The goods item's own row (g), by which the list reads each item's texts
// once rather than carrying them on every line.
QString glGoodsRow(const QString &f) {
    return QStringLiteral(", %1 AS GoodsRow").arg(db::SqlTable(f, glL(ddf::prekes::table_), QStringLiteral("g")).addedOrder());
}

// The fields by which an invoice's lines (l) join their head (h), and the
// side of its contracts (sutart1.PirkPard: 1 purchase, 0 sale).
struct GlInvoiceFields {
    // The six names are filled by position and share one type, so two swapped names would compile
    // and join the wrong fields. The order is four head fields, then two line fields.
    const char *headFaktNr, *headMTerm, *headTpKodas, *headSutartis, *lineFaktNr, *linePrKodas;
    int contractSide;
};

// The three dictionary joins are separate functions because the full statement and the lookup
// statements both use them, which keeps the two ways of reading a line on the same match. They are
// LEFT joins: a line whose term, client or goods code finds nothing stays in the list with NULLs.
QString glTermJoin(const QString &f, const db::SqlTable &h, const GlInvoiceFields &n) {
    const db::SqlTable m(f, glL(ddf::Mter::table_), QStringLiteral("m"));
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(core::PaymentTermsSql(f, m.alias()),
             core::PaymentTermOn(m.alias(), h.field(glL(n.headMTerm))));
}
QString glClientJoin(const QString &f, const db::SqlTable &h, const GlInvoiceFields &n) {
    const db::SqlTable c(f, glL(ddf::Pirktiek::table_), QStringLiteral("c"));
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(c.from(), c.where(glL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), h.field(glL(n.headTpKodas))));
}
// Goods hang on the line and not on the head, which is why goodsLookup goes by the line's row
// while the other two lookups go by the head's.
QString glGoodsJoin(const QString &f, const db::SqlTable &l, const GlInvoiceFields &n) {
    const db::SqlTable g(f, glL(ddf::prekes::table_), QStringLiteral("g"));
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(g.from(), g.where(glL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(glL(n.linePrKodas))));
}

// The lines joined to their head and, unless the list looks them up
// (GoodsListQuery::dictionaryLookups), its payment term (m), client (c) and
// the goods (g); where asked, one current version of the invoice's contract
// (k), so no line counts twice.
QString glInvoiceJoins(const QString &f, const db::SqlTable &h, const db::SqlTable &l, const GlInvoiceFields &n,
                       bool contract, bool dictionaries) {
    // Head and lines are joined with a plain JOIN, so an invoice without lines yields no row and a
    // line without a head is dropped.
    QString s = QStringLiteral(" FROM %1 JOIN %2 ON %3")
                    .arg(h.from(), l.from(), l.where(glL(n.lineFaktNr), QStringLiteral("="), h.field(glL(n.headFaktNr))));
    if (dictionaries)
        s += glTermJoin(f, h, n) + glClientJoin(f, h, n) + glGoodsJoin(f, l, n);
    if (contract) {
        // One current version per invoice: the list's own side, else a
        // common contract kept under the other side.
        const db::SqlTable k(f, glL(ddf::sutart1::table_), QStringLiteral("k"));
        const db::SqlTable v(f, glL(ddf::sutart1::table_), QStringLiteral("kv"));
        // For a purchase list own is 1 and other is 0; for a sales list it is the reverse.
        // Subtracting from 1 works because the side is 0 or 1.
        const QString own = QString::number(n.contractSide), other = QString::number(1 - n.contractSide);
        // The subselect picks a single row by its added order: own-side versions sort first, LIMIT
        // 1 keeps one, and the outer join accepts just that row. If no version qualifies, the
        // subselect is NULL, the comparison fails and the line remains with NULL contract columns.
        s += QStringLiteral(" LEFT JOIN %1 ON %2 = (SELECT %3 FROM %4 WHERE %5 AND kv.Paskutinis = 1 AND "
                            "(kv.PirkPard = %6 OR (kv.PirkPard = %7 AND kv.PozymisBendra = 1)) "
                            "ORDER BY CASE WHEN kv.PirkPard = %6 THEN 0 ELSE 1 END LIMIT 1)")
                 .arg(k.from(), k.addedOrder(), v.addedOrder(), v.from(),
                      v.where(glL(ddf::sutart1::Numeris), QStringLiteral("="), h.field(glL(n.headSutartis))), own,
                      other);
    }
    return s;
}

// The columns a select list takes from the dictionaries (m, c, g), by the
// names it gives them.
QStringList glDictionaryColumns(const QString &columns) {
    // Collects the name after AS, so "g.LNr AS LNr" gives LNr. Columns with the aliases h, l, k, d
    // and t do not match, as their tables are joined in both forms of the statement.
    static const QRegularExpression column(QStringLiteral("\\b[mcg]\\.\\w+ AS (\\w+)"));
    QStringList names;
    for (auto it = column.globalMatch(columns); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The select list with NULL for every dictionary column and the head's and
// line's rows (HeadRow, LineRow) by which the list looks them up.
QString glLookedUpColumns(const QString &columns, const db::SqlTable &h, const db::SqlTable &l) {
    // "m.Tipas AS Tipas" becomes "NULL AS Tipas", so column names and positions are the same in
    // both statements. The pattern needs a bare alias, dot, name and AS: a dictionary column
    // wrapped in an expression would survive and refer to a table that is not joined.
    static const QRegularExpression column(QStringLiteral("\\b[mcg]\\.\\w+ AS (\\w+)"));
    QString out = columns;
    out.replace(column, QStringLiteral("NULL AS \\1"));
    return out + QStringLiteral(", %1 AS HeadRow, %2 AS LineRow").arg(h.addedOrder(), l.addedOrder());
}

// Whether nothing but the list's own reading uses a dictionary column: no
// criterion, grouping or order names one.
bool glDictionariesUnused(const core::SqlLines &sql, const GoodsListGroup &group, const QStringList &dictionary) {
    // Case is ignored because SQL column names are, and the sources here mix spellings such as
    // MTerm and Mterm.
    const auto named = [&](const QString &name) { return dictionary.contains(name, Qt::CaseInsensitive); };
    if ((!group.key.isEmpty() && named(group.key)) || (!group.key2.isEmpty() && named(group.key2)))
        return false;
    static const QRegularExpression outer(QStringLiteral("\\br\\.(\\w+)"));
    for (qsizetype i = 1; i < sql.lines.size(); ++i)
        for (auto it = outer.globalMatch(sql.lines[i]); it.hasNext();)
            if (named(it.next().captured(1)))
                return false;
    return true;
}

// The statements by which a list that does not join the dictionaries finds
// a line's payment term kind, client and goods item: the head's or line's
// row (":r") joined as the whole statement would join it.
void glSetLookups(GoodsListQuery &out, const QString &f, const db::SqlTable &h, const db::SqlTable &l,
                  const GlInvoiceFields &n) {
    // The term and client statements take a HeadRow value for :r and the goods statement a LineRow
    // value, as selected by glLookedUpColumns. A dictionary column that the list begins to read
    // must be obtainable through one of these, since lookupSql itself returns NULL for it.
    out.termLookup = QStringLiteral("SELECT m.Tipas FROM %1%2 WHERE %3 = :r").arg(h.from(), glTermJoin(f, h, n), h.addedOrder());
    out.clientLookup =
        QStringLiteral("SELECT c.Poztp, c.TPav FROM %1%2 WHERE %3 = :r").arg(h.from(), glClientJoin(f, h, n), h.addedOrder());
    const db::SqlTable g(f, glL(ddf::prekes::table_), QStringLiteral("g"));
    // The goods item's own row comes as the fourth column and stands in for GoodsRow, which needs
    // the goods table and so cannot come from the short statement.
    out.goodsLookup = QStringLiteral("SELECT g.Svoris, g.SvorisBrutto, g.MaxKiekis, %1 FROM %2%3 WHERE %4 = :r")
                          .arg(g.addedOrder(), l.from(), glGoodsJoin(f, l, n), l.addedOrder());
}

}  // namespace

const CaptionKind *FilterCaptionKind(int entry) {
    // Out-of-range numbers give null, including the -1 used by groupings without captions, so
    // callers must test the result. The pointer refers to a static table and is never freed.
    if (entry < 0 || entry >= int(std::size(kGlCaptionKinds)))
        return nullptr;
    return &kGlCaptionKinds[entry];
}

// Steps run in a fixed order: grouping, columns, inner select, criteria, ORDER BY, and last the
// test for lookups, which must see the finished criteria and sort.
GoodsListQuery BuildPurchaseQuery(const QString &f, const TPrekiuSarasoParametrai &p) {
    GoodsListQuery out = glInvoiceQuery(p, true);
    db::Query reach(f);
    const db::SqlTable h(f, glL(ddf::pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, glL(ddf::pirkim2::table_), QStringLiteral("l"));
    // The contract is joined when its agent is used for grouping or filtering. Otherwise the
    // column is selected as NULL under the same name, so code reading Asmuo by name still finds
    // it.
    const bool contract = out.group.grouping == QStringLiteral("Sutarties agentas") ||
                          (p.agentSource == 1 && !p.EditAsmuo.trimmed().isEmpty());
    // The names after AS are what criteria, grouping keys and sort columns refer to, so renaming
    // one means changing those too. The department is the line's own where set, else the head's: a
    // line with 5 under a head with 3 counts as 5, a line with NULL as 3.
    QString columns = QStringLiteral(
        "SELECT l.PrKodas AS PrKodas, h.FaktD AS FaktD, l.PrKaina AS PrKaina, l.PrKiekis AS PrKiekis, "
        "l.PrSuma AS PrSuma, l.PVM AS PVM, coalesce(l.Pkodas, h.PKodas) AS PKodas, h.FaktNr AS FaktNr, "
        "m.Tipas AS Tipas, h.TpKodas AS TpKodas, g.Svoris AS Svoris, g.SvorisBrutto AS SvorisBrutto, "
        "l.PiSuma AS Pisuma, l.PVMsuma AS PVMsuma, h.MTerm AS Mterm, l.PirkKaina AS PirkKaina, c.PTKat AS PtKat, "
        "c.Poztp AS Poztp, l.Projekt AS Projekt, l.Objekt AS Objekt, l.FizinisKiekis AS FizinisKiekis, "
        "c.Miestas AS Miestas, h.Sutartis AS Sutartis, c.Agentas AS Agentas, l.TekstoNr AS TekstoNr, "
        "h.TFaktNr AS TFaktNr, l.EilNr AS EilNr, g.Artikulas AS Artikulas, h.Uzsakymas AS Uzsakymas, "
        "l.BruttoSvoris AS BruttoSvoris, l.NettoSvoris AS NettoSvoris, g.MaxKiekis AS MaxKiekis, "
        "h.Matats AS MatAts, g.LNr AS LNr, h.VKodas AS VKodas, h.Vkursas AS Vkursas, h.Vkiekis AS Vkiekis, "
        "l.Vkaina AS Vkaina, l.Vsuma AS Vsuma, l.Istraipsnis AS Istraipsnis, g.NuomosIslKodas AS NuomosIslKodas, "
        "c.TPav AS TPav, g.PrPav AS PrPav, g.Vienet AS Vienet, h.TPoz AS TPoz");
    columns += contract ? QStringLiteral(", k.Asmuo AS Asmuo") : QStringLiteral(", NULL AS Asmuo");
    columns += p.subDepartments ? QStringLiteral(", d.PagrPadalinys AS PagrPadalinys") : QString();
    columns += glGoodsRow(f);
    const GlInvoiceFields n{ddf::pirkim1::FaktNr, ddf::pirkim1::MTerm, ddf::pirkim1::TpKodas, ddf::pirkim1::Sutartis,
                            ddf::pirkim2::FaktNr, ddf::pirkim2::PrKodas, 1};
    // Called once with and once without the dictionaries. Period, confirmation and department
    // parts are the same both times, so the two statements choose the same lines and can use the
    // same bound values.
    const auto inner = [&](bool dictionaries) {
        QString s = (dictionaries ? columns : glLookedUpColumns(columns, h, l)) +
                    glInvoiceJoins(f, h, l, n, contract, dictionaries);
        if (p.subDepartments) {
            const db::SqlTable d(f, glL(ddf::Padal::table_), QStringLiteral("d"));
            s += QStringLiteral(" LEFT JOIN %1 ON %2")
                     .arg(d.from(), d.where(glL(ddf::Padal::Kodas), QStringLiteral("="), QStringLiteral("coalesce(l.Pkodas, h.PKodas)")));
        }
        // Both ends of the period are inclusive, and the two markers come before any from the
        // criteria, so the period must be bound first.
        s += QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(h.key(glL(ddf::pirkim1::FaktD)));
        // An unconfirmed list takes the heads with an empty TPoz, an ordinary one those marked
        // 'T'; the two sets never overlap.
        s += p.unconfirmed ? QStringLiteral(" AND h.TPoz IS NULL") : QStringLiteral(" AND h.TPoz = 'T'");
        return QStringLiteral("SELECT * FROM (") + s + QStringLiteral(") r WHERE 1 = 1");
    };
    core::SqlLines &s = out.sql;
    s.lines << inner(true);
    s.binds << p.periodFrom << p.periodTo;
    // The purchase term is a single value compared for equality, and it also extends the caption.
    // The sales query takes the same field as a list of texts and leaves the caption alone.
    if (!p.EditTerminas.trimmed().isEmpty()) {
        s.lines << QStringLiteral(" and r.Mterm = ?");
        s.binds << p.EditTerminas.trimmed();
        out.captionSuffix = QStringLiteral("  - ( ") + p.EditTerminas.trimmed() + QStringLiteral(" )");
    }
    GlConditions w(&s);
    w.numbers("TpKodas", p.EditKlientas);
    w.numbers("PtKat", p.EditKlientuGrupe);
    // With agentSource 1 the person is the contract's, otherwise the head's MatAts. EditMatAts
    // filters MatAts further down as well, so when both fields are filled a line must satisfy
    // both.
    w.numbers(p.agentSource == 1 ? "Asmuo" : "MatAts", p.EditAsmuo);
    w.invoiceLines(p);
    w.numbers("Uzsakymas", p.EditUzsakymas);
    w.texts("Artikulas", p.EditArtikulas);
    w.numbers("MatAts", p.EditMatAts);
    if (!p.EditVairuotojas.trimmed().isEmpty()) {
        // Contract kinds: filtered row by row through the row's contract.
        const QString t = p.EditVairuotojas.trimmed();
        // On a purchase list this field holds a range of contract kinds and adds nothing to the
        // SQL; the bounds are passed on in the result. "3-5" gives 3 to 5, "3" gives 3 to 3, and
        // an end that is not a number becomes 0 or 32760.
        const qsizetype dash = t.indexOf(u'-');
        bool ok = false;
        out.contractKinds = true;
        out.contractKindFrom = (dash < 0 ? t : t.left(dash)).trimmed().toLongLong(&ok);
        if (!ok)
            out.contractKindFrom = 0;
        out.contractKindTo = (dash < 0 ? t : t.mid(dash + 1, 10)).trimmed().toLongLong(&ok);
        if (!ok)
            out.contractKindTo = 32760;
    }
    w.numbers("LNr", p.EditPrekiuGrupe);
    w.numbers("NuomosIslKodas", p.EditNuomKodas);
    // The null test is needed because NULL <> 'G' is not true in SQL, so lines without a known
    // payment term would vanish with the returns. Naming r.Tipas, a dictionary column, also makes
    // this list keep its full joins.
    if (p.withoutReturns)
        s.lines << QStringLiteral(" and (r.Tipas <> 'G' or r.Tipas is null)");
    // Grouped by invoice number, the lines keep their order on the invoice (EilNr); other
    // groupings sort by goods code.
    const bool byInvoice = out.group.grouping == QStringLiteral("Faktūros numeris");
    s.lines << glOrderBy(out.group, byInvoice ? QStringLiteral("EilNr") : QStringLiteral("PrKodas"), glSort(p.sort, true));
    if (glDictionariesUnused(s, out.group, glDictionaryColumns(columns))) {
        out.lookupSql = s;
        out.lookupSql.lines.first() = inner(false);
        glSetLookups(out, f, h, l, n);
    }
    return out;
}

GoodsListQuery BuildSalesQuery(const QString &f, const TPrekiuSarasoParametrai &p) {
    GoodsListQuery out = glInvoiceQuery(p, false);
    db::Query reach(f);
    const db::SqlTable h(f, glL(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, glL(ddf::pard2::table_), QStringLiteral("l"));
    // The contract is joined once, whoever asks for it.
    const bool contract = out.group.grouping == QStringLiteral("Sutarties agentas") ||
                          out.group.grouping == QStringLiteral("Sutarties numeris") ||
                          !p.EditSutartiesNr.trimmed().isEmpty() ||
                          (p.agentSource == 1 && !p.EditAsmuo.trimmed().isEmpty());
    // The client department is joined when a category taken from departments, a route or a manager
    // is asked for. Those are the criteria that go through clientOrDepartment, so a new one of
    // that kind has to be added here too.
    const bool clientDepartment = (p.categorySource == 1 && !p.EditKlientuGrupe.trimmed().isEmpty()) ||
                                  !p.EditMarsrutas.trimmed().isEmpty() || !p.EditVadybininkas.trimmed().isEmpty();
    // Two kinds are selected: Tipas from the payment term and Tipas_1 from the head. Sutartis is
    // the line's value here, while the contract itself is joined by the head's number.
    QString columns = QStringLiteral(
        "SELECT l.PrKodas AS PrKodas, h.FaktD AS FaktD, l.Kaina AS Kaina, l.PrKiekis AS PrKiekis, "
        "l.PrSuma AS PrSuma, l.PVM AS PVM, h.FaktNr AS FaktNr, coalesce(l.PKodas, h.PKodas) AS PKodas, "
        "h.TpKodas AS TpKodas, m.Tipas AS Tipas, h.Tipas AS Tipas_1, h.Agentas AS Agentas, "
        "h.Vairuotojas AS Vairuotojas, h.TpPadalinys AS TpPadalinys, g.Svoris AS Svoris, "
        "g.SvorisBrutto AS SvorisBrutto, l.PVMsuma AS PVMsuma, c.PTKat AS PtKat, c.Poztp AS Poztp, "
        "l.Projekt AS Projekt, l.Objekt AS Objekt, c.Miestas AS Miestas, g.Artikulas AS Artikulas, "
        "c.Marsrutas AS Marsrutas, c.Vadybininkas AS Vadybininkas, l.Sutartis AS Sutartis, "
        "h.Uzsakymas AS Uzsakymas, l.BruttoSvoris AS BruttoSvoris, l.NettoSvoris AS NettoSvoris, "
        "g.MaxKiekis AS MaxKiekis, h.MatAts AS MatAts, h.MTerm AS Mterm, g.LNr AS LNr, h.VKodas AS VKodas, "
        "h.Vkursas AS Vkursas, h.Vkiekis AS Vkiekis, l.Vkaina AS Vkaina, l.Vsuma AS Vsuma, "
        "l.Istraipsnis AS Istraipsnis, g.NuomosIslKodas AS NuomosIslKodas, c.TPav AS TPav, g.PrPav AS PrPav, "
        "g.Vienet AS Vienet");
    columns += contract ? QStringLiteral(", k.Asmuo AS Asmuo, k.SutNumeris AS SutNumeris")
                      : QStringLiteral(", NULL AS Asmuo, NULL AS SutNumeris");
    // Unlike Asmuo, these columns are missing altogether when not needed, which works because an
    // empty criterion adds no condition naming them.
    columns += clientDepartment ? QStringLiteral(", t.PtKat AS PadalPtKat, t.Marsrutas AS PadalMarsrutas, "
                                               "t.Vadybininkas AS PadalVadybininkas")
                              : QString();
    columns += p.subDepartments ? QStringLiteral(", d.PagrPadalinys AS PagrPadalinys") : QString();
    columns += glGoodsRow(f);
    const GlInvoiceFields n{ddf::pard1::FaktNr, ddf::pard1::MTerm, ddf::pard1::TpKodas, ddf::pard1::Sutartis,
                            ddf::pard2::FaktNr, ddf::pard2::PrKodas, 0};
    const auto inner = [&](bool dictionaries) {
        QString s = (dictionaries ? columns : glLookedUpColumns(columns, h, l)) +
                    glInvoiceJoins(f, h, l, n, contract, dictionaries);
        if (clientDepartment) {
            const db::SqlTable t(f, glL(ddf::tiekpadal::table_), QStringLiteral("t"));
            // The join matches client and department code together, so a code is looked up within
            // the head's client. A sale without a department matches nothing and has NULL in the
            // Padal columns.
            s += QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                     .arg(t.from(), t.where(glL(ddf::tiekpadal::TpKodas), QStringLiteral("="), h.field(glL(ddf::pard1::TpKodas))),
                          t.where(glL(ddf::tiekpadal::PadalKodas), QStringLiteral("="), h.field(glL(ddf::pard1::TpPadalinys))));
        }
        if (p.subDepartments) {
            const db::SqlTable d(f, glL(ddf::Padal::table_), QStringLiteral("d"));
            s += QStringLiteral(" LEFT JOIN %1 ON %2")
                     .arg(d.from(), d.where(glL(ddf::Padal::Kodas), QStringLiteral("="), QStringLiteral("coalesce(l.PKodas, h.PKodas)")));
        }
        s += QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(h.key(glL(ddf::pard1::FaktD)));
        s += p.unconfirmed ? QStringLiteral(" AND h.TPoz IS NULL") : QStringLiteral(" AND h.TPoz = 'T'");
        return QStringLiteral("SELECT * FROM (") + s + QStringLiteral(") r WHERE 1 = 1");
    };
    core::SqlLines &s = out.sql;
    s.lines << inner(true);
    s.binds << p.periodFrom << p.periodTo;
    GlConditions w(&s);
    w.numbers("TpKodas", p.EditKlientas);
    // Source 1 takes the category of the department where the sale has one; otherwise the client's
    // own category decides, even for sales made to a department.
    if (p.categorySource == 1)
        w.clientOrDepartment("PtKat", "PadalPtKat", p.EditKlientuGrupe, false);
    else
        w.numbers("PtKat", p.EditKlientuGrupe);
    w.numbers(p.agentSource == 1 ? "Asmuo" : "Agentas", p.EditAsmuo);
    w.invoiceLines(p);
    w.texts("SutNumeris", p.EditSutartiesNr);
    w.numbers("Uzsakymas", p.EditUzsakymas);
    w.texts("Artikulas", p.EditArtikulas);
    w.numbers("LNr", p.EditPrekiuGrupe);
    w.texts("Vairuotojas", p.EditVairuotojas);
    w.numbers("TpPadalinys", p.EditTiekejoPadalinys);
    w.texts("Mterm", p.EditTerminas);
    w.numbers("MatAts", p.EditMatAts);
    w.numbers("NuomosIslKodas", p.EditNuomKodas);
    // Routes are compared as quoted texts, managers as numeric codes, hence the different last
    // argument.
    w.clientOrDepartment("Marsrutas", "PadalMarsrutas", p.EditMarsrutas, true);
    w.clientOrDepartment("Vadybininkas", "PadalVadybininkas", p.EditVadybininkas, false);
    if (p.withoutReturns)
        s.lines << QStringLiteral(" and (r.Tipas <> 'G' or r.Tipas is null)");
    s.lines << glOrderBy(out.group, QStringLiteral("PrKodas"), glSort(p.sort, false));
    // Route, manager and category criteria name client columns, so they keep the joined statement;
    // a list limited by period, client code or department alone can also get the lookup form.
    if (glDictionariesUnused(s, out.group, glDictionaryColumns(columns))) {
        out.lookupSql = s;
        out.lookupSql.lines.first() = inner(false);
        glSetLookups(out, f, h, l, n);
    }
    return out;
}

GoodsListQuery BuildOrderQuery(const QString &f, const TPrekiuSarasoParametrai &p) {
    GoodsListQuery out;
    out.periodLabel = p.periodFrom + u'-' + p.periodTo;
    out.group.grouping = p.grouping;
    // The two-level grouping is offered for either side of orders, keyed by the order's own client
    // column. An item found in neither place leaves the key empty and the list ungrouped.
    if (p.grouping == QString::fromUtf8(kGlTwoLevel)) {
        out.group.key = QStringLiteral("Klientas");
        out.group.key2 = QStringLiteral("TpPadalinys");
        out.group.names = 1;
        out.group.names2 = 13;
    } else if (const GlGrouping *found = glFind(kGlOrderGroupings, p.grouping)) {
        out.group.key = glL(found->key);
        out.group.names = found->names;
    }
    db::Query reach(f);
    const db::SqlTable k(f, glL(ddf::sutart1::table_), QStringLiteral("k"));
    const db::SqlTable l(f, glL(ddf::sutart3::table_), QStringLiteral("l"));
    const db::SqlTable c(f, glL(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable g(f, glL(ddf::prekes::table_), QStringLiteral("g"));
    const bool clientDepartment = p.categorySource == 1 && !p.EditKlientuGrupe.trimmed().isEmpty();
    // The first two columns must stay PrKodas and Data, because the ORDER BY at the end refers to
    // them by position.
    QString inner = QStringLiteral(
        "SELECT l.PrKodas AS PrKodas, k.Data AS Data, l.Kaina AS Kaina, l.Kiekis AS Kiekis, l.Suma AS Suma, "
        "l.PVMKodas AS PVMKodas, k.Numeris AS Numeris, k.Padalinys AS Padalinys, k.Klientas AS Klientas, "
        "k.Vairuotojas AS Vairuotojas, g.Svoris AS Svoris, g.SvorisBrutto AS SvorisBrutto, k.VKodas AS VKodas, "
        "g.MaxKiekis AS MaxKiekis, g.LNr AS LNr, c.PTKat AS PtKat, k.TpPadalinys AS TpPadalinys, k.Asmuo AS Asmuo, "
        "k.Rusis AS Rusis, c.TPav AS TPav, g.PrPav AS PrPav, g.Vienet AS Vienet, g.Artikulas AS Artikulas");
    inner += clientDepartment ? QStringLiteral(", t.PtKat AS PadalPtKat") : QString();
    inner += glGoodsRow(f);
    // The lines of each order's current version only.
    inner += QStringLiteral(" FROM %1 JOIN %2 ON %3 AND %4 AND %5 LEFT JOIN %6 ON %7 LEFT JOIN %8 ON %9")
                 .arg(k.from(), l.from(), l.where(glL(ddf::sutart3::PirkPard), QStringLiteral("="), k.field(glL(ddf::sutart1::PirkPard))),
                      l.where(glL(ddf::sutart3::Numeris), QStringLiteral("="), k.field(glL(ddf::sutart1::Numeris))),
                      l.where(glL(ddf::sutart3::Pakeitimas), QStringLiteral("="), k.field(glL(ddf::sutart1::Pakeitimas))),
                      c.from(), c.where(glL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), k.field(glL(ddf::sutart1::Klientas))),
                      g.from())
                 .arg(g.where(glL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(glL(ddf::sutart3::PrKodas))));
    if (clientDepartment) {
        const db::SqlTable t(f, glL(ddf::tiekpadal::table_), QStringLiteral("t"));
        inner += QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                     .arg(t.from(), t.where(glL(ddf::tiekpadal::TpKodas), QStringLiteral("="), k.field(glL(ddf::sutart1::Klientas))),
                          t.where(glL(ddf::tiekpadal::PadalKodas), QStringLiteral("="), k.field(glL(ddf::sutart1::TpPadalinys))));
    }
    // Paskutinis = 1 keeps the current version of an order, and as the lines are joined on side,
    // number and version, those of earlier versions stay out.
    inner += QStringLiteral(" WHERE k.PirkPard = ? AND k.Paskutinis = 1 AND %1 >= ? AND %1 <= ?")
                 .arg(k.key(glL(ddf::sutart1::Data)));
    core::SqlLines &s = out.sql;
    s.lines << QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") r WHERE 1 = 1");
    // The side is stored shifted by two: ordersSide 0 selects PirkPard 2 and ordersSide 1 selects
    // 3, while the invoice queries look for contracts under 0 and 1. The three values follow the
    // order of the markers: side, start, end.
    s.binds << p.ordersSide + 2 << p.periodFrom << p.periodTo;
    GlConditions w(&s);
    if (p.categorySource == 1)
        w.clientOrDepartment("PtKat", "PadalPtKat", p.EditKlientuGrupe, false);
    else
        w.numbers("PtKat", p.EditKlientuGrupe);
    w.numbers("Klientas", p.EditKlientas);
    w.numbers("Asmuo", p.EditAsmuo);
    w.numbers("Rusis", p.EditSutartiesRusis);
    w.numbers("VKodas", p.EditValiuta);
    // Orders compare the head's department alone; the sub-department option has no effect here.
    w.numbers("Padalinys", p.EditPadalinys);
    w.numbers("PVMKodas", p.EditPVMKodas);
    w.numbers("PrKodas", p.EditPreke);
    w.texts("Vairuotojas", p.EditVairuotojas);
    w.numbers("TpPadalinys", p.EditTiekejoPadalinys);
    w.numbers("LNr", p.EditPrekiuGrupe);
    QString order = QStringLiteral(" ORDER BY ");
    if (!out.group.key.isEmpty()) {
        order += QStringLiteral("r.") + out.group.key + u',';
        if (!out.group.key2.isEmpty())
            order += QStringLiteral(" r.") + out.group.key2 + u',';
    }
    // The numbers are column positions: 1 is the goods code and 2 the date. Form 1 grouped by
    // client gives ORDER BY r.Klientas, 1, 2, so the orders of one item follow by date; other
    // forms stop at the goods code.
    order += p.form == 1 ? QStringLiteral(" 1, 2") : QStringLiteral(" 1");
    s.lines << order;
    return out;
}

GoodsListQuery BuildGoodsListQuery(const QString &dataFolder, const TPrekiuSarasoParametrai &p) {
    // Orders leave the switch and are built after it, so the function returns a query on every
    // path, and a kind outside the enumeration would also be treated as orders.
    switch (p.kind) {
    case GoodsListKind::Purchases:
        return BuildPurchaseQuery(dataFolder, p);
    case GoodsListKind::Sales:
        return BuildSalesQuery(dataFolder, p);
    case GoodsListKind::Orders:
        break;
    }
    return BuildOrderQuery(dataFolder, p);
}

}  // namespace stock
