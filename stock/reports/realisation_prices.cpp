/*
 * Builds a sales report for a period, summed by goods item and price and optionally split into
 * groups, and hands its rows to a work table, text cells or an Excel sheet. Calculate drives it:
 * statement() gives the SQL, RpJoins looks up what the SQL leaves out, and a walk over sorted
 * lines makes the rows and totals. The walk is fed by the ordered statement or, for the forms
 * without invoice lines, by sums keyed in memory; both feeders offer the same methods. The rows
 * stay in rows_, which the work table's writer reads.
 */
#include "stock/reports/realisation_prices.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "stock/reports/joined_once.h"
#include "stock/reports/stock_shortages.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace stock {

namespace {

// For the table and field names from ddf, read as Latin-1. The captions in kRpGroupings hold
// letters outside ASCII and go through fromUtf8 instead; here the last letter of Grupė would turn
// into two wrong characters.
QString rpL(const char *s) { return QString::fromLatin1(s); }

// The upper ends handed to SplitCodeRange: this one for goods and client codes, the next for
// agents, goods groups, departments and client categories.
constexpr qint64 kRpCodeEnd = 2147483640;
constexpr qint64 kRpSmallEnd = 32760;

// The fields stand in the order in which Calculate's row writer fills them. It writes by position,
// so a field added, dropped or moved here must be changed there too. Nr gets the row's place in
// the report, counted from 1.
db::TableDef rpWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Nr"), T::AutoInc},      {QStringLiteral("Prkodas"), T::Integer},
                  {QStringLiteral("Pavad"), T::Alpha, 50}, {QStringLiteral("Mvnt"), T::Alpha, 5},
                  {QStringLiteral("Kaina"), T::Number},    {QStringLiteral("Kiekis"), T::Number},
                  {QStringLiteral("PrSuma"), T::Number},   {QStringLiteral("PVMSuma"), T::Number},
                  {QStringLiteral("Suma"), T::Number}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

// A grouping: its caption, the dictionary it names its groups from.
struct RpGrouping {
    // The caption doubles as the key: rpGrouping finds the entry by it and statement() picks the
    // group's SQL expression by it. A new entry needs its own branch there, or it would be grouped
    // by h.Agentas, the last resort of that choice.
    const char *caption;
    const char *table, *key, *name;
};
const RpGrouping kRpGroupings[] = {
    {"Grupė", ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav},
    {"Kliento kategorija", ddf::pirktiekkat::table_, ddf::pirktiekkat::Kodas, ddf::pirktiekkat::Pavadinimas},
    {"Klientas", ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, ddf::Pirktiek::TPav},
    {"Padalinys", ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava},
    {"Agentas", ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava},
};

// Returns null for an empty or unknown caption, which means no grouping. Both statement() and
// Calculate ask here, so the SQL's group column and the walk's group handling are on or off
// together.
const RpGrouping *rpGrouping(const QString &caption) {
    for (const RpGrouping &g : kRpGroupings)
        if (caption == QString::fromUtf8(g.caption))
            return &g;
    return nullptr;
}

// The columns of the statement.
enum RpColumn {
    // Zero-based places in the SELECT list of statement(), which must keep the same order. Columns
    // that a form doesn't need are selected as NULL, so the places don't shift. ORDER BY counts
    // from one: RpDate is 3 here and 4 there.
    RpGoods, RpPrice, RpNumber, RpDate, RpTerm, RpQuantity, RpAmount, RpVat, RpVatCode, RpClientName, RpHeadRow,
    RpLineRow, RpGroupValue
};

// Net and VAT are kept apart and unrounded; they are added together only when a row is made. A
// return's figures are already negative when they get here, so add needs no sign.
struct RpSums {
    double quantity = 0, net = 0, vat = 0;
    void add(const RpSums &o) {
        quantity += o.quantity;
        net += o.net;
        vat += o.vat;
    }
};

}  // namespace

RealisationPrices::RealisationPrices(RealisationParams params) : p_(std::move(params)) {
    // A date that doesn't parse ends the construction with ConvertError before the work table is
    // made, so the two period binds hold dates of this form.
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
    LabelLaikotarpis = QStringLiteral("Laikotarpis:") + p_.periodText;
    // This label and the next are set only when a range was typed, while the client label falls
    // back to Visi.
    if (!p_.goods.isEmpty())
        LabelPreke = QStringLiteral("Prekė:") + p_.goods;
    if (!p_.groups.isEmpty())
        LabelGrupe = QStringLiteral("Grupė:") + p_.groups;
    LabelKlientas = QStringLiteral("Klientas:  ") + (p_.clients.isEmpty() ? QStringLiteral("Visi") : p_.clients);
    // Without a work folder there is no table: tableName() gives an empty string and Calculate
    // leaves its result in rows_ alone.
    if (!p_.workFolder.isEmpty())
        table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PardPrekesRkaina"), rpWorkTableDef());
}

RealisationPrices::~RealisationPrices() = default;

QString RealisationPrices::tableName() const { return table_ ? table_->filledName() : QString(); }

QStringList RealisationPrices::titles() {
    return {QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"),
            QStringLiteral("Kaina"),  QStringLiteral("Kiekis"),      QStringLiteral("Suma be PVM"),
            QStringLiteral("PVMsuma"), QStringLiteral("Bendra suma")};
}

// Follows the order of titles(). A field that a row leaves unset comes out as an empty text, not
// as 0. Price and quantity use the same maskDecimals counts that Calculate rounds by.
QStringList RealisationPrices::cells(const RealisationRow &r) const {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? fixedText(*v, decimals) : QString();
    };
    return {r.Prkodas ? QString::number(*r.Prkodas) : QString(),
            r.Pavad,
            r.Mvnt,
            num(r.Kaina, maskDecimals(p_.decimals.salePrice)),
            num(r.Kiekis, maskDecimals(p_.decimals.quantity)),
            num(r.PrSuma, 2),
            num(r.PVMSuma, 2),
            num(r.Suma, 2)};
}

QString RealisationPrices::sql() const { return statement(true); }

// With ordered false the ORDER BY is left off, for the pass that sums by key and sorts the sums
// itself. Only ranges that were typed add ? marks, so the binds in Calculate must test the same
// fields in the same order.
QString RealisationPrices::statement(bool ordered) const {
    const QString f = p_.dataFolder;
    db::Query reach(f);
    const db::SqlTable h(f, rpL(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, rpL(ddf::pard2::table_), QStringLiteral("l"));
    const db::SqlTable c(f, rpL(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable g(f, rpL(ddf::prekes::table_), QStringLiteral("g"));
    // A line without its own department belongs to the invoice's.
    const QString department = QStringLiteral("coalesce(l.PKodas, h.PKodas)");
    // A constant NULL keeps the group column in its place when nothing is grouped; the same text
    // is tested below to leave it out of ORDER BY.
    QString group = QStringLiteral("NULL");
    if (const RpGrouping *gr = rpGrouping(p_.grouping)) {
        const QString caption = QString::fromUtf8(gr->caption);
        group = caption == QStringLiteral("Grupė")                ? QStringLiteral("g.LNr")
                : caption == QStringLiteral("Kliento kategorija") ? QStringLiteral("c.PtKat")
                : caption == QStringLiteral("Klientas")           ? QStringLiteral("h.TpKodas")
                : caption == QStringLiteral("Padalinys")          ? department
                                                                  : QStringLiteral("h.Agentas");
    }
    // The engine orders whole result rows: the invoice's number, date and
    // client go into its sort only for the form that shows them, the goods
    // item's texts never (read once an item by its row).
    const bool lines = p_.form == 1;
    // The payment term's kind, the VAT code's included rate and the goods
    // item are the same for every line of one value: looked up once a value
    // (RpJoins), not joined to every line. The goods stay joined where
    // their group is asked for.
    const bool goodsJoined = group == QStringLiteral("g.LNr") || !p_.groups.isEmpty();
    // The first arg call fills %1 to %9 in one go and the second fills %10. Clients are joined
    // with LEFT JOIN, so a line whose client code is unknown still gives a row.
    QString s = QStringLiteral("SELECT l.PrKodas, l.Kaina, %1, h.MTerm, l.PrKiekis, l.PrSuma, l.PVMsuma, l.PVM, %2, "
                               "%3, %4, %5 FROM %6 JOIN %7 ON %8 LEFT JOIN %9 ON %10 ")
                    .arg(lines ? QStringLiteral("h.FaktNr, h.FaktD") : QStringLiteral("NULL, NULL"),
                         lines ? QStringLiteral("h.TPav") : QStringLiteral("NULL"), h.addedOrder(), l.addedOrder(),
                         group, h.from(), l.from(),
                         l.where(rpL(ddf::pard2::FaktNr), QStringLiteral("="), h.field(rpL(ddf::pard1::FaktNr))), c.from())
                    .arg(c.where(rpL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), h.field(rpL(ddf::pard1::TpKodas))));
    // The alias g exists in the statement only under this condition. A new filter or column that
    // names g must be counted into goodsJoined, or the SQL would refer to a table that isn't
    // there.
    if (goodsJoined)
        s += QStringLiteral("LEFT JOIN %1 ON %2 ")
                 .arg(g.from(), g.where(rpL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(rpL(ddf::pard2::PrKodas))));
    s += QStringLiteral("WHERE %1 >= ? AND %1 <= ? AND h.TPoz = 'T'").arg(h.key(rpL(ddf::pard1::FaktD)));
    // The ranges in the order the binds follow.
    if (!p_.agents.isEmpty())
        s += QStringLiteral(" AND h.Agentas >= ? AND h.Agentas <= ?");
    if (!p_.goods.isEmpty())
        s += QStringLiteral(" AND l.PrKodas >= ? AND l.PrKodas <= ?");
    // A line whose goods item isn't found has NULL in g.LNr. NULL passes neither comparison, so
    // such lines drop out once a range of groups is given. The same holds for c.PtKat below and a
    // client that isn't found.
    if (!p_.groups.isEmpty())
        s += QStringLiteral(" AND g.LNr >= ? AND g.LNr <= ?");
    if (!p_.clients.isEmpty())
        s += QStringLiteral(" AND h.TpKodas >= ? AND h.TpKodas <= ?");
    if (!p_.departments.isEmpty())
        s += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(department);
    if (!p_.categories.isEmpty())
        s += QStringLiteral(" AND c.PtKat >= ? AND c.PtKat <= ?");
    if (!ordered)
        return s;
    s += QStringLiteral(" ORDER BY ");
    if (group != QStringLiteral("NULL"))
        s += group + u',';
    // Places in the SELECT list: goods code and price, then for the invoice form the date before
    // the number. Goods code and price must come right after the group, since the walk finds its
    // runs by comparing neighbours; otherwise one item and price would break into several rows.
    s += p_.form == 1 ? QStringLiteral(" 1, 2, 4, 3") : QStringLiteral(" 1, 2");
    return s;
}

namespace {

// A line's payment term kind (a return: "G"), its VAT code's rate included
// in the amount and its goods item's row, each joined once a value.
class RpJoins {
public:
    explicit RpJoins(QString folder) : folder_(std::move(folder)) {}

    // The answer is kept by the value in RpTerm, and terms_ is made only when the first term has
    // to be looked up.
    bool isReturn(const db::Query &q) {
        return returns_.of(q, RpTerm, [&] {
            if (!terms_) terms_.emplace(folder_);
            return terms_->isReturn(q.value(RpTerm));
        });
    }
    // The rate is reached through a line that bears the code, so the database itself matches line
    // and code. An unknown code gives NULL through the LEFT JOIN; NULL and 0 both mean that the
    // amount doesn't contain the VAT.
    bool included(const db::Query &q) {
        return included_.of(q, RpVatCode, [&] {
            const db::Query &v = lookup(rates_, q.integer(RpLineRow), [&] {
                const db::SqlTable l(folder_, rpL(ddf::pard2::table_), QStringLiteral("l"));
                const db::SqlTable v(folder_, rpL(ddf::pvm::table_), QStringLiteral("v"));
                return QStringLiteral("SELECT v.PVMPr2 FROM %1 LEFT JOIN %2 ON %3 WHERE %4 = :r")
                    .arg(l.from(), v.from(), v.where(rpL(ddf::pvm::PVMKod), QStringLiteral("="), l.field(rpL(ddf::pard2::PVM))),
                         l.addedOrder());
            });
            return v.kind(0) != db::Query::Kind::Null && v.real(0) != 0;
        });
    }
    // Empty when no goods item matches the line's code. Otherwise it is the row by which textsOf
    // in Calculate reads the name and unit.
    std::optional<qint64> goodsRow(const db::Query &q) {
        return goods_.of(q, RpGoods, [&]() -> std::optional<qint64> {
            const db::Query &g = lookup(goodsRows_, q.integer(RpLineRow), [&] {
                const db::SqlTable l(folder_, rpL(ddf::pard2::table_), QStringLiteral("l"));
                const db::SqlTable g(folder_, rpL(ddf::prekes::table_), QStringLiteral("g"));
                return QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE %5 = :r")
                    .arg(g.addedOrder(), l.from(), g.from(),
                         g.where(rpL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(rpL(ddf::pard2::PrKodas))),
                         l.addedOrder());
            });
            if (g.kind(0) == db::Query::Kind::Null)
                return std::nullopt;
            return g.integer(0);
        });
    }

private:
    template <class Sql>
    const db::Query &lookup(std::unique_ptr<db::Query> &query, qint64 row, Sql &&sql) {
        return JoinedRow(folder_, query, row, sql);
    }

    QString folder_;
    JoinedOnce<bool> returns_, included_;
    JoinedOnce<std::optional<qint64>> goods_;
    std::optional<core::PaymentTermTypes> terms_;
    std::unique_ptr<db::Query> rates_, goodsRows_;
};

// AddSalesLine: a return (payment term "G") counts negatively; a code with
// a rate included in the amount takes its VAT off.
RpSums rpLine(const db::Query &q, RpJoins &joins) {
    const double sign = joins.isReturn(q) ? -1 : 1;
    const bool included = joins.included(q);
    RpSums line;
    line.quantity = q.real(RpQuantity) * sign;
    // With the rate included, an amount of 121 and VAT of 21 give net 100 and VAT 21. Without it,
    // an amount of 100 and VAT of 21 give the same pair. For a return they become -100 and -21.
    line.net = (included ? q.real(RpAmount) - q.real(RpVat) : q.real(RpAmount)) * sign;
    line.vat = q.real(RpVat) * sign;
    return line;
}

// The statement's lines one by one, in the order it gives them.
class RpStatementLines {
public:
    // Keeps references, so the query and the joins must outlive it. The reading methods look at
    // the query's current line: test eof() before them and take what is needed before next().
    RpStatementLines(db::Query &q, RpJoins &joins) : q_(q), joins_(joins) {}
    bool eof() const { return q_.eof(); }
    void next() { q_.next(); }
    qint64 code() const { return q_.integer(RpGoods); }
    double price() const { return q_.real(RpPrice); }
    QVariant groupValue() const { return q_.value(RpGroupValue); }
    bool groupWhole() const { return q_.kind(RpGroupValue) == db::Query::Kind::Integer; }
    qint64 groupNumber() const { return q_.integer(RpGroupValue); }
    // The group's value equals a text read before (a whole number compared
    // as one: no text made for every line).
    bool sameGroup(const QString &text, bool whole, qint64 number) const {
        // NULL isn't whole, so it goes to the text comparison, where it reads as an empty text: it
        // equals another NULL and differs from group 0, whose text is "0".
        if (whole && groupWhole())
            return groupNumber() == number;
        return groupValue().toString() == text;
    }
    std::optional<qint64> goodsRow() const { return joins_.goodsRow(q_); }
    RpSums line() const { return rpLine(q_, joins_); }
    // The invoice's number, date and client (the detailed form's line).
    QString invoice() const {
        return QString::number(q_.integer(RpNumber)) + QStringLiteral("    ") + q_.value(RpDate).toString() +
               QStringLiteral("    ") + q_.value(RpClientName).toString();
    }

private:
    db::Query &q_;
    RpJoins &joins_;
};

// What the statement orders its lines by: the group, the goods code and the
// price, each NULL first, numbers by their value (a whole price and the
// same real one alike).
struct RpKey {
    // A NULL part keeps 0 in its number beside the true flag. Equality and order look at the
    // numbers too, so a leftover number under a NULL would split one key into several.
    bool groupNull = true, goodsNull = true, priceNull = true;
    qint64 group = 0, goods = 0;
    double price = 0;
    bool operator==(const RpKey &) const = default;
    bool operator<(const RpKey &o) const { return before(o); }
    // The three NULL flags go into the top bits of the first word, so that NULL and 0 start out
    // different. The price goes in by its bits while == compares by value; equal prices must
    // therefore have equal bits, which is why rpKey rewrites -0.0.
    quint64 hash() const {
        quint64 h = MixBits(quint64(group) ^ (quint64(groupNull) << 63 | quint64(goodsNull) << 62 | quint64(priceNull) << 61));
        h = MixBits(h ^ quint64(goods));
        return MixBits(h ^ std::bit_cast<quint64>(price));
    }

private:
    // NULL before any number.
    bool before(const RpKey &o) const {
        // The group decides before the goods code and the goods code before the price. A NULL
        // group comes before group 3; within group 3, goods 10 at 2.5 comes before goods 10 at
        // 3.0, and both come before goods 11.
        if (groupNull != o.groupNull)
            return groupNull;
        if (group != o.group)
            return group < o.group;
        if (goodsNull != o.goodsNull)
            return goodsNull;
        if (goods != o.goods)
            return goods < o.goods;
        if (priceNull != o.priceNull)
            return priceNull;
        return price < o.price;
    }
};

// The lines of one key summed in the order read.
struct RpSummed {
    RpSums sums;
    // Taken from the key's first line. The lines of one key share the goods code, so it serves
    // them all.
    std::optional<qint64> goodsRow;
};
using RpSummedTable = KeyedSums<RpKey, RpSummed>;
using RpEntry = RpSummedTable::Entry;

// The key of the statement's line; none when a value is of a kind the
// engine orders otherwise than by number (a text, a huge whole price).
std::optional<RpKey> rpKey(const db::Query &q, bool grouped) {
    RpKey k;
    using K = db::Query::Kind;
    // Without grouping the group part stays NULL for each line and has no say in the order.
    if (grouped) {
        const K g = q.kind(RpGroupValue);
        if (g != K::Null && g != K::Integer)
            return std::nullopt;
        k.groupNull = g == K::Null;
        k.group = k.groupNull ? 0 : q.integer(RpGroupValue);
    }
    const K goods = q.kind(RpGoods);
    if (goods != K::Null && goods != K::Integer)
        return std::nullopt;
    k.goodsNull = goods == K::Null;
    k.goods = k.goodsNull ? 0 : q.integer(RpGoods);
    const K price = q.kind(RpPrice);
    if (price == K::Integer) {
        const qint64 whole = q.integer(RpPrice);
        // Beyond 2^53 a double can't hold every whole number: 2^53 + 1 would become 2^53, and two
        // different prices would share a key. Within the bound, a whole price 5 and a real 5.0
        // meet in one key.
        if (whole > (qint64(1) << 53) || whole < -(qint64(1) << 53))
            return std::nullopt;
        k.priceNull = false;
        k.price = double(whole);
    } else if (price == K::Real) {
        k.priceNull = false;
        k.price = q.real(RpPrice);
        if (k.price == 0)
            k.price = 0;  // -0.0 orders as 0.0
    } else if (price != K::Null) {
        return std::nullopt;
    }
    return k;
}

// The summed keys in the statement's order, as lines of the same walk.
class RpSummedLines {
public:
    // Offers the same methods as RpStatementLines, so that the walk can take either. It reads
    // through the caller's vector of pointers: the vector and the table they lead into must stay
    // unchanged while it is in use.
    explicit RpSummedLines(const std::vector<const RpEntry *> &items) : items_(items) {}
    bool eof() const { return i_ >= items_.size(); }
    void next() { ++i_; }
    // As the statement's line reads them: NULL as 0.
    qint64 code() const { return at().key.goods; }
    double price() const { return at().key.price; }
    // As the statement reads a whole number (or NULL).
    QVariant groupValue() const { return at().key.groupNull ? QVariant() : QVariant(qint64(at().key.group)); }
    bool groupWhole() const { return !at().key.groupNull; }
    qint64 groupNumber() const { return at().key.group; }
    bool sameGroup(const QString &text, bool whole, qint64 number) const {
        if (whole && groupWhole())
            return groupNumber() == number;
        return groupValue().toString() == text;
    }
    std::optional<qint64> goodsRow() const { return at().value.goodsRow; }
    RpSums line() const { return at().value.sums; }
    // The walk asks for this only in form 1, which isn't fed from sums.
    QString invoice() const { return QString(); }

private:
    const RpEntry &at() const { return *items_[i_]; }
    const std::vector<const RpEntry *> &items_;
    size_t i_ = 0;
};

}  // namespace

// Form 0 gives a row for each goods item and price, form 1 lists the invoices under them, and form
// 2 gives one row for each group. After a cancel the totals stay 0, while the rows made until then
// remain and go to the work table.
void RealisationPrices::Calculate(core::WorkProgress *progress) {
    // The last run's rows go; the table is empty until this run's are there.
    if (table_)
        table_->writeRowsOnDemand(0, {});
    // The table's writer reads rows_ by index, so the table is emptied above before the rows are
    // taken away.
    rows_.clear();
    cancelled_ = false;
    totalQuantity = totalNet = totalVat = 0;
    core::WorkProgressScope scope(progress);
    const int form = p_.form;
    const RpGrouping *grouping = rpGrouping(p_.grouping);
    const int qd = maskDecimals(p_.decimals.quantity), pd = maskDecimals(p_.decimals.salePrice);
    // Every number as its display text shows it.
    const auto row = [&](RealisationRowKind kind, const std::optional<double> &price, const std::optional<RpSums> &s) {
        RealisationRow r;
        r.kind = kind;
        if (price)
            r.Kaina = core::RoundToDecimals(pd, *price);
        if (s) {
            r.Kiekis = core::RoundToDecimals(qd, s->quantity);
            r.PrSuma = r2(s->net);
            r.PVMSuma = r2(s->vat);
            // Made from the unrounded net and VAT, not from the two fields above, so it need not
            // equal their sum to the last digit.
            r.Suma = r2(s->net + s->vat);
        }
        return r;
    };

    db::Query q(p_.dataFolder);
    const auto open = [&](bool ordered) {
        q.prepare(statement(ordered));
        int b = 1;
        q.bind(b++, p_.periodStart);
        q.bind(b++, p_.periodEnd);
        // Mirrors the conditions in statement(): an empty range has no marks there and takes no
        // numbers here. With goods typed and no agents, the goods range is bound as 3 and 4, right
        // after the period.
        const auto bindRange = [&](const QString &typed, qint64 end) {
            if (typed.isEmpty())
                return;
            const SplitRange r = SplitCodeRange(typed, end);
            q.bind(b++, r.from);
            q.bind(b++, r.to);
        };
        bindRange(p_.agents, kRpSmallEnd);
        bindRange(p_.goods, kRpCodeEnd);
        bindRange(p_.groups, kRpSmallEnd);
        bindRange(p_.clients, kRpCodeEnd);
        bindRange(p_.departments, kRpSmallEnd);
        bindRange(p_.categories, kRpSmallEnd);
        q.exec();
    };

    // The group's name from its dictionary, read by its key.
    std::unique_ptr<db::Query> names;
    // A NULL group, or one missing from the dictionary, has an empty name. The statement is
    // prepared for the first name asked for and afterwards only bound anew.
    const auto groupName = [&](const QVariant &value) -> QString {
        if (!grouping || value.isNull())
            return QString();
        if (!names) {
            const db::SqlTable d(p_.dataFolder, rpL(grouping->table), QStringLiteral("d"));
            names = std::make_unique<db::Query>(p_.dataFolder);
            names->prepare(QStringLiteral("SELECT d.%1 FROM %2 WHERE %3")
                               .arg(rpL(grouping->name), d.from(),
                                    d.where(rpL(grouping->key), QStringLiteral("="), QStringLiteral(":k"))));
        }
        names->bind(QStringLiteral("k"), value);
        names->exec();
        return names->eof() ? QString() : names->value(0).toString();
    };

    // A goods item's name and unit, read once an item by its row.
    struct GoodsTexts {
        bool named = false;
        QString name, unit;
    };
    QHash<qint64, GoodsTexts> goodsTexts;
    std::unique_ptr<db::Query> goodsRead;
    // A missing goods item, or one whose name is NULL, comes back with named false, and the walk
    // then shows Nerasta without a unit. A row that was read is stored even when it has no name,
    // so it isn't read again.
    const auto textsOf = [&](const std::optional<qint64> &goodsRow) -> GoodsTexts {
        if (!goodsRow)
            return {};
        if (const auto it = goodsTexts.constFind(*goodsRow); it != goodsTexts.cend())
            return *it;
        if (!goodsRead) {
            const db::SqlTable g(p_.dataFolder, rpL(ddf::prekes::table_), QStringLiteral("g"));
            goodsRead = std::make_unique<db::Query>(p_.dataFolder);
            goodsRead->prepare(
                QStringLiteral("SELECT g.PrPav, g.Vienet FROM %1 WHERE %2 = :r").arg(g.from(), g.addedOrder()));
        }
        goodsRead->bind(QStringLiteral("r"), *goodsRow);
        goodsRead->exec();
        GoodsTexts t;
        if (!goodsRead->eof() && goodsRead->kind(0) != db::Query::Kind::Null) {
            t.named = true;
            t.name = goodsRead->value(0).toString();
            // Cut to the five characters that the Mvnt field of the work table holds.
            t.unit = goodsRead->value(1).toString().left(5);
        }
        return *goodsTexts.insert(*goodsRow, t);
    };

    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    qint64 done = 0;
    RpJoins joins(p_.dataFolder);

    // The forms without invoice lines need only each group, goods item and
    // price's sums: the lines are summed as read, in the order the engine's
    // sort keeps them (ties as read), and only the sums are ordered. A
    // value the engine orders otherwise than by number, or two prices
    // within a run's tolerance, leaves it to the ordered statement.
    RpSummedTable summed;
    std::vector<const RpEntry *> order;
    bool useSummed = false;
    if (form != 1) {
        open(false);
        useSummed = true;
        for (; !q.eof(); q.next()) {
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                break;
            }
            const std::optional<RpKey> key = rpKey(q, grouping != nullptr);
            // One such line ends the pass. What was summed so far is dropped below, and the
            // ordered statement reads everything from the start.
            if (!key) {
                useSummed = false;
                break;
            }
            bool added = false;
            RpSummed &s = summed.at(*key, &added).value;
            if (added)
                s.goodsRow = joins.goodsRow(q);
            s.sums.add(rpLine(q, joins));
        }
        q.close();
        if (useSummed && !cancelled_) {
            // The vector points into summed's entries, so it is filled only after the last key was
            // added; another key could move them.
            order.reserve(summed.entries().size());
            for (size_t i = 0; i < summed.entries().size(); ++i)
                order.push_back(&summed.entries()[i]);
            std::sort(order.begin(), order.end(), [](const RpEntry *a, const RpEntry *b) { return a->key < b->key; });
            for (size_t i = 1; i < order.size() && useSummed; ++i) {
                const RpKey &a = order[i - 1]->key, &b = order[i]->key;
                const bool sameGroup = !grouping || (a.groupNull == b.groupNull && a.group == b.group);
                // The walk reads a NULL goods code or price as 0, so the numbers are compared here
                // without their flags. It keeps a NULL group apart from group 0, hence the flag in
                // sameGroup. Prices 2.5 and 2.50000005 of one item differ by 0.00000005, below the
                // limit, and send the whole report to the ordered statement.
                if (sameGroup && a.goods == b.goods && std::abs(b.price - a.price) < 0.0000001)
                    useSummed = false;
            }
        }
        if (!useSummed && !cancelled_) {
            summed = RpSummedTable();
            order.clear();
        }
    }

    RpSums group, grand;
    QString groupValue;
    bool groupWhole = false;
    qint64 groupNumber = 0;
    bool groupStart = false;
    // A place and not a pointer, because rows_ grows while the group is open and growth can move
    // its rows.
    std::optional<size_t> heading;  // the open group heading of the last form
    // Closes the group whose sums are in group; the walk resets them afterwards. Form 2 writes
    // them into the heading row already made, the other forms add a subtotal row. The last group
    // gets no blank row after its subtotal, as the totals block puts one there itself.
    const auto finishGroup = [&](bool last) {
        if (form == 2) {
            const RealisationRow t = row(RealisationRowKind::GroupHeading, std::nullopt, group);
            if (!heading) {
                rows_.push_back(t);  // no rows at all: the group's row alone
            } else {
                // Only the sums are copied, so the heading keeps its group code and name.
                RealisationRow &h = rows_[*heading];
                h.Kiekis = t.Kiekis;
                h.PrSuma = t.PrSuma;
                h.PVMSuma = t.PVMSuma;
                h.Suma = t.Suma;
            }
        } else {
            rows_.push_back(row(RealisationRowKind::Subtotal, std::nullopt, group));
            if (!last)
                rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
        }
        heading.reset();
    };
    // The lines in order: runs of one goods item and price within a group.
    const auto walk = [&](auto &lines) {
        const auto takeGroupValue = [&] {
            groupValue = lines.groupValue().toString();
            groupWhole = lines.groupWhole();
            groupNumber = groupWhole ? lines.groupNumber() : 0;
        };
        if (grouping && !lines.eof()) {
            takeGroupValue();
            groupStart = true;
        }
        while (!lines.eof()) {
            const qint64 code = lines.code();
            const double price = lines.price();
            RpSums run;
            // Tested before the run is read, so the old group's sums are complete and hold nothing
            // of the new one.
            if (grouping && !lines.sameGroup(groupValue, groupWhole, groupNumber)) {
                finishGroup(false);
                takeGroupValue();
                group = {};
                groupStart = true;
            }
            if (grouping && groupStart) {
                RealisationRow h;
                h.kind = RealisationRowKind::GroupHeading;
                const QVariant value = lines.groupValue();
                // The heading carries the group's code in the goods code column; a NULL group
                // leaves it blank.
                if (!value.isNull())
                    h.Prkodas = value.toLongLong();
                h.Pavad = groupName(value);
                rows_.push_back(std::move(h));
                if (form == 2)
                    heading = rows_.size() - 1;
                groupStart = false;
            }
            const GoodsTexts texts = textsOf(lines.goodsRow());
            const bool named = texts.named;
            const QString name = named ? texts.name : QStringLiteral("Nerasta");
            const QString unit = named ? texts.unit : QString();
            bool first = true;
            // The price is compared with the run's first price, not with its neighbour: 1.0,
            // 1.00000008 and 1.00000016 give two runs, as the third is 0.00000016 away from the
            // first. eof() comes first because the other methods read the current line.
            while (!lines.eof() && lines.code() == code && std::abs(lines.price() - price) < 0.0000001 &&
                   (!grouping || lines.sameGroup(groupValue, groupWhole, groupNumber))) {
                if (scope.stepAndCancelled(++done)) {
                    cancelled_ = true;
                    break;
                }
                const RpSums line = lines.line();
                run.add(line);
                if (form == 1) {
                    if (first) {
                        RealisationRow g;
                        g.kind = RealisationRowKind::GoodsHeading;
                        g.Prkodas = code;
                        g.Pavad = name;
                        g.Mvnt = unit;
                        rows_.push_back(std::move(g));
                    }
                    RealisationRow i = row(RealisationRowKind::Invoice, price, line);
                    i.Pavad = lines.invoice();
                    rows_.push_back(std::move(i));
                }
                first = false;
                lines.next();
            }
            // A run cut short by a cancel gets no sum row and doesn't reach the group or grand
            // sums.
            if (cancelled_)
                break;
            // AddGoodsLine: a run of nothing leaves no row and adds nothing.
            if (std::abs(run.quantity) < 0.0000009 && std::abs(run.net) < 0.009)
                continue;
            if (form == 0) {
                RealisationRow g = row(RealisationRowKind::Goods, price, run);
                g.Prkodas = code;
                g.Pavad = name;
                g.Mvnt = unit;
                rows_.push_back(std::move(g));
            } else if (form == 1) {
                RealisationRow t = row(RealisationRowKind::GoodsTotal, price, run);
                t.Pavad = QStringLiteral("Iš viso: ") + name;
                rows_.push_back(std::move(t));
                rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
            }
            // The unrounded sums are added, so a total can differ from the sum of the rows shown.
            // With no decimals for quantity, three runs of 0.4 show 0 each, while their total of
            // 1.2 shows 1.
            group.add(run);
            grand.add(run);
        }
    };
    if (!cancelled_) {
        if (useSummed) {
            RpSummedLines lines(order);
            walk(lines);
        } else {
            // Form 1 comes here directly, the other forms only after their keyed sums were
            // dropped.
            open(true);
            RpStatementLines lines(q, joins);
            walk(lines);
        }
    }
    if (!cancelled_) {
        // Done even when there were no lines: the report then gets a closing group row with zero
        // sums.
        if (grouping)
            finishGroup(true);
        rows_.push_back(RealisationRow{RealisationRowKind::Empty, {}, {}, {}, {}, {}, {}, {}, {}});
        RealisationRow t = row(RealisationRowKind::Totals, std::nullopt, grand);
        t.Pavad = QStringLiteral("Iš viso:");
        rows_.push_back(t);
        // The row lambda fills these fields whenever it is given sums, so they hold values here.
        // The members get the rounded figures of the totals row, not those of grand.
        totalQuantity = *t.Kiekis;
        totalNet = *t.PrSuma;
        totalVat = *t.PVMSuma;
    }
    q.close();
    if (table_) {
        // Writes the fields by position, as rpWorkTableDef lists them. It works on this object's
        // rows_, so the report must exist and the rows stay unchanged for as long as the table may
        // call it.
        table_->writeRowsOnDemand(qint64(rows_.size()), [this](qint64 i, WorkTableRow &v) {
            const RealisationRow &r = rows_[size_t(i)];
            v.integer(i + 1);
            if (r.Prkodas)
                v.integer(*r.Prkodas);
            else
                v.null();
            v.text(r.Pavad);
            v.text(r.Mvnt);
            for (const std::optional<double> *a : {&r.Kaina, &r.Kiekis, &r.PrSuma, &r.PVMSuma, &r.Suma})
                v.real(*a);
        });
    }
}

// Rows 1 to 3 hold the heading lines and the titles, and the data starts in row 4 in the column
// order of titles(). The ranges D:H and A3:H3 count on eight columns, so another title means
// widening them.
void writeRealisationSheet(excel::Sheet &s, const RealisationPrices &report) {
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 30);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:H"), 10);
    s.setText(1, 1, report.params().heading);
    s.setText(2, 1, report.params().today);
    s.setText(2, 6, RealisationPrices::caption());
    const QStringList titles = RealisationPrices::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:H3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:H3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A3:H3"));
    // Three decimals give 0.000; none gives 0 without a point.
    const auto format = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString priceFormat = format(report.params().decimals.salePrice);
    const QString quantityFormat = format(report.params().decimals.quantity);
    int row = 4;
    for (const RealisationRow &r : report.rows()) {
        if (r.Prkodas)
            s.setNumber(row, 1, double(*r.Prkodas));
        if (!r.Pavad.isEmpty())
            s.setText(row, 2, r.Pavad);
        if (!r.Mvnt.isEmpty())
            s.setText(row, 3, r.Mvnt);
        // The format is set even where there is no value; the cell then stays empty instead of
        // showing 0.
        const auto put = [&](int column, const QString &fmt, const std::optional<double> &v) {
            s.setNumberFormat(excel::Range(row, column), fmt);
            if (v)
                s.setNumber(row, column, *v);
        };
        put(4, priceFormat, r.Kaina);
        put(5, quantityFormat, r.Kiekis);
        put(6, QStringLiteral("0.00"), r.PrSuma);
        put(7, QStringLiteral("0.00"), r.PVMSuma);
        put(8, QStringLiteral("0.00"), r.Suma);
        // Blank report rows move on as well, which leaves the gaps between blocks on the sheet.
        ++row;
    }
}

// Runs no query: it writes the rows as the last Calculate left them, so that has to be called
// first.
QString ExportRealisationPricesToExcel(const RealisationPrices &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pardavimai"));
    writeRealisationSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("UzsakPrek"));
}

}  // namespace stock
