/*
 * Works out how much of each goods item is left on a date and at what cost, and lays the result
 * out as report rows. The constructor turns the typed ranges into filters and labels; Calculate
 * then does the work in two phases. First the Add... methods put purchases, movements, sales and
 * write-offs of one item into PriceSlots, which nets them per price text, and slots with no
 * quantity left are dropped. Then the items are walked in report order, and goods rows, subtotals
 * and headings go to rows_. The row and total accessors only read what the last Calculate left, so
 * they are empty before it.
 */
#include "stock/reports/cost_balance_report.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "stock/lot.h"
#include "stock/reports/cost_balance_purchases.h"
#include "stock/reports/sale_links.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace stock {

namespace {

QString cbT(const char *name) { return QString::fromLatin1(name); }

// An end of a range, the default when it is no whole number: a list typed
// into a range edit is read as "all".
qint64 cbEnd(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// Reads "5-10" as 5 to 10 and a single "7" as 7 to 7. An open end keeps its default: "7-" runs
// from 7 to the upper default. A list such as "3,5" has no dash and is no number, so both ends
// fall to the defaults, yet given is true. Only empty text leaves given false.
CodeRange cbRange(const QString &typed, qint64 from, qint64 to) {
    CodeRange r{from, to, false};
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return r;
    r.given = true;
    const qsizetype dash = t.indexOf(u'-');
    r.from = cbEnd(dash < 0 ? t : t.left(dash), from);
    r.to = cbEnd(dash < 0 ? t : t.mid(dash + 1, 10), to);
    return r;
}

bool cbIsList(const QString &text) { return text.contains(u',') || text.contains(u';'); }

// The codes of a small dictionary that a typed list names.
QSet<qint64> cbListed(const QString &folder, const char *table, const char *key, const QString &list) {
    core::SqlLines sql;
    const db::SqlTable t(folder, cbT(table), QStringLiteral("d"));
    sql.lines << QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(t.field(cbT(key)), t.from());
    // The "d." here has to match the alias given to the SqlTable above, since this column name is
    // put together by hand.
    core::AppendValueListCondition(QStringLiteral("d.") + cbT(key), list, QString(), &sql);
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    q.exec();
    QSet<qint64> out;
    for (; !q.eof(); q.next())
        out.insert(q.integer(0));
    return out;
}

// The limit itself counts as small: with 0.009 an amount of 0.009 is left out and 0.01 is shown.
bool cbSmall(double v, double limit) { return std::fabs(v) <= limit; }

// core::PadNumberLeft(t, 12) made in one piece: a grid of a year's goods
// pads three cells a row.
QString cbPadded(const QString &t) {
    // Every missing character becomes two blanks, and a minus sign widens the target by one, so a
    // number and its negative get the same padding: "5.00" and "-5.00" both get 16 blanks.
    const qsizetype width = t.startsWith(QLatin1Char('-')) ? 13 : 12;
    if (t.size() >= width)
        return t;
    const qsizetype pad = 2 * (width - t.size());
    QString out(pad + t.size(), Qt::Uninitialized);
    QChar *d = out.data();
    std::fill(d, d + pad, QLatin1Char(' '));
    std::copy(t.cbegin(), t.cend(), d + pad);
    return out;
}

// A goods item as the report walks it.
struct CbGoods {
    int code = 0;
    int group = 0;
    // Stays false for a code met in the department sums but not among the goods read; such an item
    // is given a placeholder name.
    bool found = false;
    // True when the position value of the item's group is "S"; other items get no entries in goods
    // mode.
    bool stocked = false;
    QString name, unit, article;
};

}  // namespace

// ---------------------------------------------------------------- entries

void PriceSlots::add(const QString &priceText, double quantity, double amount) {
    // The price text is the identity of a slot, and index_ holds its position in slots_. Slots are
    // never removed singly, so positions stay valid and the entries keep the order in which prices
    // were first met.
    const auto it = index_.constFind(priceText);
    if (it == index_.constEnd()) {
        index_.insert(priceText, slots_.size());
        slots_.push_back({priceText, quantity, amount});
        return;
    }
    slots_[*it].quantity += quantity;
    slots_[*it].amount += amount;
}

// Finds the slot by the bits of the price, so each distinct double is formatted only once.
// Different doubles may share a slot: 1.001 and 1.002 at two decimals both go to "1.00". The slot
// is the same one the text overload would use, so both overloads can be mixed on one object.
void PriceSlots::add(double price, int decimals, double quantity, double amount) {
    // The remembered positions were found through texts of another precision and would lead to the
    // wrong slot. The slots themselves stay.
    if (decimals != valueDecimals_) {
        byValue_.clear();
        valueDecimals_ = decimals;
    }
    quint64 bits = 0;
    std::memcpy(&bits, &price, sizeof bits);
    const auto it = byValue_.constFind(bits);
    if (it != byValue_.constEnd()) {
        slots_[*it].quantity += quantity;
        slots_[*it].amount += amount;
        return;
    }
    const QString text = fixedText(price, decimals);
    add(text, quantity, amount);
    // The text overload has just made or found the slot, so the index surely holds this text now.
    byValue_.insert(bits, index_.value(text));
}

void PriceSlots::clear() {
    // All three go together, because index_ and byValue_ hold positions in slots_. The decimals
    // may stay, as an empty byValue_ has nothing tied to them.
    slots_.clear();
    index_.clear();
    byValue_.clear();
}

// ---------------------------------------------------------------- the report

QStringList CostBalanceReport::titles() {
    return {QStringLiteral("    Kodas"), QStringLiteral("                   Pavadinimas"), QStringLiteral(" Mvnt"),
            QStringLiteral("   Savikaina"), QStringLiteral("       Kiekis"), QStringLiteral("       Suma")};
}

CostBalanceReport::CostBalanceReport(CostBalanceParams params) : p_(std::move(params)) {
    // Only the department mode insists on a valid date, and it throws before anything is read from
    // the database.
    if (p_.departmentMode && !QDate::fromString(p_.date.trimmed(), QStringLiteral("yyyy.MM.dd")).isValid())
        throw core::ConvertError(QStringLiteral("'%1' is not a valid date").arg(p_.date).toStdString());
    goods_ = cbRange(p_.goods, 0, 2147483640);
    groups_ = cbRange(p_.groups, 0, 32760);
    departments_ = cbRange(p_.departments, 0, 32760);
    articles_ = parseArticleRange(p_.article);
    const QString f = p_.dataFolder;
    labelGoods_ = QStringLiteral("Atsargos:  ") + (p_.goods.trimmed().isEmpty() ? QStringLiteral("Visos ; ") : p_.goods);
    if (articles_.set)
        labelGoods_ += p_.article;
    labelGroup_ = QStringLiteral("Grupės:    ") + (p_.groups.trimmed().isEmpty() ? QStringLiteral("Visos ; ") : p_.groups);
    labelDepartment_ =
        QStringLiteral("Padalinys:  ") + (p_.departments.trimmed().isEmpty() ? QStringLiteral("Visi ; ") : p_.departments);
    // A plain list such as "3,5" left its range at the defaults, so the range test lets all codes
    // from 0 to 32760 through and the set read below makes the choice.
    groupList_ = cbIsList(p_.groups);
    departmentList_ = cbIsList(p_.departments);
    if (groupList_)
        groupSet_ = cbListed(f, ddf::Lentyna::table_, ddf::Lentyna::Lnr, p_.groups);
    if (departmentList_)
        departmentSet_ = cbListed(f, ddf::Padal::table_, ddf::Padal::Kodas, p_.departments);
    {
        // Department to main department, one level only. Departments with an empty main department
        // get no entry, which departmentCounts takes as having none.
        db::Query q(f);
        const db::SqlTable d(f, cbT(ddf::Padal::table_), QStringLiteral("d"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                      .arg(d.field(cbT(ddf::Padal::Kodas)), d.field(cbT(ddf::Padal::PagrPadalinys)), d.from()));
        q.exec();
        for (; !q.eof(); q.next())
            mainDepartment_.insert(int(q.integer(0)), int(q.integer(1)));
    }
    // Name and responsible persons are looked up only when the range is one code. A list of plain
    // codes has the default ends, which differ, so it gets neither.
    if (departments_.given && departments_.from == departments_.to) {
        db::Table padal(f, cbT(ddf::Padal::table_));
        padal.open(db::OpenMode::ReadOnly);
        if (padal.findKey({departments_.from})) {
            departmentName_ = padal.field(cbT(ddf::Padal::Pava)).asString();
            departmentCode_ = QString::number(departments_.from);
            labelDepartment_ += QStringLiteral("  ") + departmentName_;
            for (const char *field : {ddf::Padal::MatAts, ddf::Padal::MatAts2, ddf::Padal::MatAts3})
                responsibleCodes_ << padal.field(cbT(field)).asString();
            db::Table people(f, cbT(ddf::asmenys::table_));
            people.open(db::OpenMode::ReadOnly);
            // The list has three entries at this point, one per field, so front() exists; an empty
            // first code means no person is looked up.
            if (!responsibleCodes_.front().isEmpty() && people.findKey({responsibleCodes_.front().toInt()}))
                responsible_ = people.field(cbT(ddf::asmenys::Pava)).asString();
        }
    }
}

CostBalanceReport::~CostBalanceReport() = default;

QString CostBalanceReport::caption() const {
    return QStringLiteral("Atsargų likučiai pagal savikainą - ") + p_.date;
}

QString CostBalanceReport::totalText() const {
    // No value until a Calculate has run to its end; a cancelled run shows an empty total.
    return total_ ? core::PadNumberLeft(fixedText(*total_, 2), 12) : QString();
}

QList<QStringList> CostBalanceReport::gridRows() const {
    QList<QStringList> out;
    for (const CostBalanceRow &r : rows_)
        out << r.cells;
    return out;
}

// One flag per row, in the order of gridRows. Headings and subtotals are false, so that adding up
// the flagged rows counts no amount twice.
std::vector<bool> CostBalanceReport::countedRows() const {
    std::vector<bool> out;
    out.reserve(rows_.size());
    for (const CostBalanceRow &r : rows_)
        out.push_back(r.kind == CostRowKind::Goods);
    return out;
}

// Tells whether a department is within the chosen ones, directly or, with subDepartments on,
// through its main department. With range 3-3 and department 12 under main department 3, 12
// counts. Only one step up is taken: if 3 is itself under 1, choosing 1 brings in 3 but not 12.
bool CostBalanceReport::departmentCounts(int department) const {
    if (departmentList_) {
        if (departmentSet_.contains(department))
            return true;
        return p_.subDepartments && mainDepartment_.contains(department) &&
               departmentSet_.contains(mainDepartment_.value(department));
    }
    int d = department;
    if (!departments_.contains(d) && p_.subDepartments && mainDepartment_.contains(d))
        d = mainDepartment_.value(d);
    return departments_.contains(d);
}

// A negative department means the whole stock: lines of all counted departments are taken.
// Otherwise only the returns of that one department are, because its entries already start from
// the sums read in Calculate. The filter given to PurchaseLinesKept repeats these tests, so a line
// let in here must be let in there too.
void CostBalanceReport::AddPurchases(int goods, DocLines lines, int department, PriceSlots &entries) const {
    const int pd = p_.decimals.purchasePrice;
    for (const DocLine &l : lines) {
        if (l.headMark != MarkT)
            continue;
        const int d = l.department();
        if (department < 0 ? !departmentCounts(d) : (!l.returnTerm || d != department))
            continue;
        double q = l.quantity, a = l.amount + l.costShare;
        // A return goes out at its bare amount, without the cost share. Quantity 2, amount 10 and
        // share 1 give +2 and +11 as a purchase, but -2 and -10 as a return.
        if (l.returnTerm) {
            q = -q;
            a = -l.amount;
        }
        entries.add(l.price, pd, q, a);
    }
    (void)goods;
}

// For the whole stock a movement is booked on both sides, so one between two counted departments
// nets to zero: +5 and -5 fall into the same price slot. If just one side counts, the stock rises
// or falls. For a single department only what it sent is taken off; receipts are not added here.
void CostBalanceReport::AddMovements(int goods, DocLines lines, int department, PriceSlots &entries) const {
    const int pd = p_.decimals.purchasePrice;
    for (const DocLine &l : lines) {
        if (l.headMark != MarkT)
            continue;
        const double price = l.price;
        if (department < 0) {
            if (departmentCounts(l.receiver))
                entries.add(price, pd, l.quantity, l.amount);
            // A sender of -99 is never booked out, so such a line can only add stock.
            if (l.sender != -99 && departmentCounts(l.sender))
                entries.add(price, pd, -l.quantity, -l.amount);
        } else if (l.sender == department) {
            entries.add(price, pd, -l.quantity, -l.amount);
        }
    }
    (void)goods;
}

// Books sales at the price and department of the lot they were taken from, not of the sale. Single
// links may be dated later than the report, so the date is tested here.
void CostBalanceReport::AddSales(int goods, std::span<const SaleLink> links, int department, PriceSlots &entries) const {
    const int pd = p_.decimals.purchasePrice;
    const int date = dateNumber(p_.date);
    for (const SaleLink &l : links) {
        if (l.headMark != MarkT || l.date > date)
            continue;
        if (department < 0 ? !departmentCounts(l.lotDepartment) : l.lotDepartment != department)
            continue;
        // A sale takes stock out and a return brings it back. A lot without a price goes to the
        // slot of price 0.
        const double sign = l.returnTerm ? 1 : -1;
        entries.add(l.lotPrice.value_or(0), pd, sign * l.quantity, sign * l.amount);
    }
    (void)goods;
}

// The same booking for sales already summed per lot. There is no date test, because Calculate has
// the sums made only up to the report date.
void CostBalanceReport::AddSales(int goods, std::span<const SaleLotSum> sums, int department,
                                 PriceSlots &entries) const {
    const int pd = p_.decimals.purchasePrice;
    for (const SaleLotSum &s : sums) {
        if (s.headMark != MarkT)
            continue;
        if (department < 0 ? !departmentCounts(s.lotDepartment) : s.lotDepartment != department)
            continue;
        const double sign = s.returnTerm ? 1 : -1;
        entries.add(s.lotPrice.value_or(0), pd, sign * s.quantity, sign * s.amount);
    }
    (void)goods;
}

// Goes by the header's department, unlike purchases. In department mode the line must both belong
// to that department and pass departmentCounts.
void CostBalanceReport::AddWriteOffs(int goods, DocLines lines, int department, PriceSlots &entries) const {
    const int pd = p_.decimals.purchasePrice;
    for (const DocLine &l : lines) {
        if (l.headMark != MarkT)
            continue;
        const int d = l.headDepartment;
        if (department >= 0 && d != department)
            continue;
        if (!departmentCounts(d))
            continue;
        entries.add(l.price, pd, -l.quantity, -l.amount);
    }
    (void)goods;
}

QStringList CostBalanceReport::goodsCells(int goods, const PriceSlots::Slot &s) const {
    (void)goods;
    // The first three cells stay blank here; writeSlots fills in code, name and unit.
    return {QString(), QString(), QString(), cbPadded(s.price), cbPadded(fixedText(s.quantity, p_.decimals.quantity)),
            cbPadded(fixedText(s.amount, 2))};
}

// An item computed: its goods, group and the entries left.
struct CostBalanceReport::Item {
    CbGoods goods;
    std::vector<PriceSlots::Slot> entries;
};

void CostBalanceReport::Calculate(core::WorkProgress *progress) {
    // Results of an earlier run are dropped first, so the same report can be calculated again.
    rows_.clear();
    total_.reset();
    cancelled_ = false;
    const QString f = p_.dataFolder;
    core::WorkProgressScope scope(progress);
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);

    // The goods with their groups, read once.
    QHash<int, CbGoods> goodsOf;
    std::vector<int> goodsOrder;
    QHash<int, QString> groupNames;
    {
        const db::SqlTable g(f, cbT(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable l(f, cbT(ddf::Lentyna::table_), QStringLiteral("l"));
        db::Query q(f);
        // The left join keeps goods whose group does not exist; their position value is then empty
        // and they count as not stocked. The order by goods code is needed, because
        // PurchaseLinesKept::linesOf only moves forward and would find nothing for a smaller code
        // asked later.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 WHERE %1 >= ? AND %1 <= ? "
                                 "ORDER BY %10")
                      .arg(g.field(cbT(ddf::prekes::PrKodas)), g.field(cbT(ddf::prekes::LNr)),
                           g.field(cbT(ddf::prekes::PrPav)), g.field(cbT(ddf::prekes::Vienet)),
                           g.field(cbT(ddf::prekes::Artikulas)), l.field(cbT(ddf::Lentyna::Poz)), g.from(), l.from(),
                           l.where(cbT(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(cbT(ddf::prekes::LNr))))
                      .arg(g.key(cbT(ddf::prekes::PrKodas))));
        q.bind(1, goods_.from);
        q.bind(2, goods_.to);
        q.exec();
        for (; !q.eof(); q.next()) {
            CbGoods x;
            x.code = int(q.integer(0));
            x.group = int(q.integer(1));
            x.found = true;
            x.name = q.value(2).toString();
            x.unit = q.value(3).toString();
            x.article = q.value(4).toString();
            x.stocked = q.value(5).toString().trimmed() == QLatin1String("S");
            goodsOf.insert(x.code, x);
            goodsOrder.push_back(x.code);
        }
        db::Query n(f);
        n.prepare(QStringLiteral("SELECT %1, %2 FROM %3").arg(l.field(cbT(ddf::Lentyna::Lnr)), l.field(cbT(ddf::Lentyna::LPav)), l.from()));
        n.exec();
        for (; !n.eof(); n.next())
            groupNames.insert(int(n.integer(0)), n.value(1).toString());
    }
    // Both tests are needed: the set decides for a list, the range for everything else.
    const auto groupCounts = [&](int group) {
        if (groupList_ && !groupSet_.contains(group))
            return false;
        return groups_.contains(group);
    };

    const QString last = p_.date.trimmed();
    // Only the purchase lines AddPurchases counts: marked "T", of a counted
    // department (per department: the returns).
    // The sales summed per lot up to the date, as AddSales over the single
    // links would count them; their lots' purchase lines come with the
    // purchases' read below.
    SaleLotFilter counted;
    counted.markedT = true;  // AddSales counts no other
    SaleLotSums sales(f, goods_, last, p_.decimals.purchasePrice, false, dateNumber(p_.date), counted, true);
    const bool departmentMode = p_.departmentMode;
    // Must be made after sales and before the first sumsOf: this one read of the purchase table
    // also hands the lots their purchase lines.
    PurchaseLinesKept purchases(
        f, goods_, last,
        [this, departmentMode](const DocLine &l) {
            return l.headMark == MarkT && (departmentMode ? l.returnTerm : departmentCounts(l.department()));
        },
        &sales);
    DocLineReader movements(f, DocFamily::Movements, goods_, last, false);
    DocLineReader writeOffs(f, DocFamily::WriteOffs, goods_, last, false);

    // The entries of an item, the thresholds applied.
    const auto kept = [](const PriceSlots &entries) {
        std::vector<PriceSlots::Slot> out;
        for (const PriceSlots::Slot &s : entries.entries())
            if (!cbSmall(s.quantity, 0.00001))
                out.push_back(s);
        return out;
    };

    // Phase 1: the items computed in goods order (the readers' order).
    std::vector<Item> items;                  // goods mode
    // The map gives the departments in rising code order, while each list keeps the goods order in
    // which its items were finished.
    std::map<int, std::vector<Item>> perDept;  // department mode
    qint64 done = 0;
    if (!p_.departmentMode) {
        for (int code : goodsOrder) {
            const CbGoods &g = goodsOf[code];
            if (!articles_.contains(g.article))
                continue;
            if (scope.stepAndCancelled(++done)) {
                // What was computed so far is still laid out as rows in phase 2; only the grand
                // total stays unset.
                cancelled_ = true;
                break;
            }
            if (groupList_ && !groupSet_.contains(g.group))
                continue;
            Item item{g, {}};
            if (groups_.contains(g.group) && g.stocked) {
                PriceSlots entries;
                AddPurchases(code, purchases.linesOf(code), -1, entries);
                AddMovements(code, movements.linesOf(code), -1, entries);
                AddSales(code, sales.sumsOf(code), -1, entries);
                AddWriteOffs(code, writeOffs.linesOf(code), -1, entries);
                item.entries = kept(entries);
            } else {
                // An item outside the group range or not stocked stays in the list without
                // entries, so it writes no goods row.
                item.goods.stocked = false;
            }
            items.push_back(std::move(item));
        }
        // Sorted only now, since the reading loop had to run in goods order. The stable sort keeps
        // that order within each group.
        if (p_.byGroup)
            std::stable_sort(items.begin(), items.end(),
                             [](const Item &a, const Item &b) { return a.goods.group < b.goods.group; });
    } else {
        const db::SqlTable j(f, cbT(ddf::PrekJud::table_), QStringLiteral("j"));
        db::Query q(f);
        // The starting balances per department, item and price, up to the date. Ordering by goods
        // before department keeps all departments of an item together, so its document lines are
        // fetched once and used for each of them.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, sum(%4), sum(%5) FROM %6 WHERE %7 <= ? AND %2 >= ? AND %2 <= ? "
                                 "GROUP BY %2, %1, %3 ORDER BY %2, %1, %3")
                      .arg(j.field(cbT(ddf::PrekJud::Pkodas)), j.field(cbT(ddf::PrekJud::PrKodas)),
                           j.field(cbT(ddf::PrekJud::Kaina)), j.field(cbT(ddf::PrekJud::Kiekis)),
                           j.field(cbT(ddf::PrekJud::Suma)), j.from(), j.field(cbT(ddf::PrekJud::Data))));
        q.bind(1, last);
        q.bind(2, goods_.from);
        q.bind(3, goods_.to);
        q.exec();
        const auto departmentPasses = [&](int d) {
            if (departmentList_)
                return departmentSet_.contains(d) ||
                       (p_.subDepartments && mainDepartment_.contains(d) && departmentSet_.contains(mainDepartment_.value(d)));
            if (!departments_.contains(d) && p_.subDepartments && mainDepartment_.contains(d))
                d = mainDepartment_.value(d);
            return departments_.contains(d);
        };
        // No item or department has been met yet: the first row differs from these values, and
        // finish does nothing while open is false.
        int goods = -1;
        DocLines pl, ml, wl;
        std::span<const SaleLotSum> sl;
        int dept = std::numeric_limits<int>::min();
        PriceSlots entries;
        CbGoods g;
        bool open = false;
        // Closes one pair of item and department by adding its document lines to the sums gathered
        // from the query. Pairs are opened only by a query row that passes the filters, so
        // documents alone never create an item here.
        const auto finish = [&] {
            if (!open)
                return;
            AddPurchases(goods, pl, dept, entries);
            AddMovements(goods, ml, dept, entries);
            AddSales(goods, sl, dept, entries);
            AddWriteOffs(goods, wl, dept, entries);
            perDept[dept].push_back({g, kept(entries)});
            entries.clear();
            open = false;
        };
        for (; !q.eof(); q.next()) {
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                break;
            }
            const int d = int(q.integer(0));
            const int code = int(q.integer(1));
            // Has to come before the block below: finish still needs the spans and goods data of
            // the previous item, and linesOf overwrites them.
            if (code != goods || d != dept)
                finish();
            if (code != goods) {
                goods = code;
                pl = purchases.linesOf(code);
                ml = movements.linesOf(code);
                wl = writeOffs.linesOf(code);
                sl = sales.sumsOf(code);
                // An unknown code gives an empty item of group 0, which must still pass the group
                // and article filters.
                g = goodsOf.value(code);
                if (!g.found) {
                    g.code = code;
                    g.name = QStringLiteral("Nerasta");
                }
            }
            dept = d;
            if (!departmentPasses(d) || !groupCounts(g.group) || !articles_.contains(g.article))
                continue;
            open = true;
            // Formatted with the same decimals as the document lines, so a later return or sale at
            // this price meets the same slot.
            entries.add(fixedText(q.real(2), p_.decimals.purchasePrice), q.real(3), q.real(4));
        }
        // After a cancel the last pair may lack some of its price sums, so it is left out.
        if (!cancelled_)
            finish();
    }

    // Phase 2: the rows in the report's order.
    double grand = 0;
    int currentGroup = 0;
    bool groupSet = false;
    double groupQ = 0, groupA = 0;
    struct Prefix {
        int length;
        bool used;
        QString value;
        double q = 0, a = 0;
    };
    // The longest prefix comes first, so inner totals are written before outer ones. Going from
    // code 12345 to 12410 closes "1234", then "123", while "12" runs on.
    Prefix prefixes[3] = {{4, p_.prefix4, {}}, {3, p_.prefix3, {}}, {2, p_.prefix2, {}}};
    // Returns the row just added; each caller fills in its numbers before adding another.
    const auto row = [this](CostRowKind kind, QStringList cells) -> CostBalanceRow & {
        // Made with its cells: a row's default cells would be a list made and dropped.
        rows_.push_back(CostBalanceRow{kind, std::move(cells)});
        return rows_.back();
    };
    // Called before an item's own rows are written, so a total covers just the rows before it. At
    // the start the values are empty and the sums zero, so nothing is written. With closing set
    // every used prefix is closed, whatever the code.
    const auto prefixCheck = [&](int code, bool closing) {
        const QString text = QString::number(code);
        for (Prefix &x : prefixes) {
            if (!x.used)
                continue;
            const QString v = closing ? QString() : text.left(x.length);
            if (!closing && v == x.value)
                continue;
            if (!cbSmall(x.q, 0.000001) || !cbSmall(x.a, 0.009)) {
                CostBalanceRow &r = row(CostRowKind::PrefixTotal,
                                        {QString(), QStringLiteral("    Iš viso: ") + x.value, QString(), QString(),
                                         core::PadNumberLeft(fixedText(x.q, p_.decimals.quantity), 12),
                                         core::PadNumberLeft(fixedText(x.a, 2), 12)});
                r.quantity = x.q;
                r.amount = x.a;
            }
            x.q = x.a = 0;
            x.value = v;
        }
    };
    const auto groupTotal = [&] {
        if (!cbSmall(groupQ, 0.000001) || !cbSmall(groupA, 0.009)) {
            CostBalanceRow &r = row(CostRowKind::GroupTotal,
                                    {QString(),
                                     QStringLiteral("    Iš viso: ") + QString::number(currentGroup) + QStringLiteral("  ") +
                                         groupNames.value(currentGroup),
                                     QString(), QString(), core::PadNumberLeft(fixedText(groupQ, p_.decimals.quantity), 12),
                                     core::PadNumberLeft(fixedText(groupA, 2), 12)});
            r.quantity = groupQ;
            r.amount = groupA;
        }
        // Cleared even when no row was written, or the remainder would be carried into the next
        // group.
        groupQ = groupA = 0;
    };
    const auto groupTest = [&](int group) {
        if (!p_.byGroup)
            return;
        // The first group is only remembered, as there is nothing to total yet.
        if (!groupSet) {
            currentGroup = group;
            groupSet = true;
        }
        if (group != currentGroup) {
            groupTotal();
            currentGroup = group;
        }
    };
    double departmentTotal = 0;
    const auto writeSlots = [&](const Item &item, const std::function<void()> &beforeFirst) {
        const QString code = item.entries.empty() ? QString() : QString::number(item.goods.code);
        for (const PriceSlots::Slot &s : item.entries) {
            // Called before every entry, not just the first; the callback itself has to see that
            // it acts once.
            if (beforeFirst)
                beforeFirst();
            QStringList cells = goodsCells(item.goods.code, s);
            cells[0] = code;
            cells[1] = item.goods.name;
            cells[2] = item.goods.unit;
            CostBalanceRow &r = row(CostRowKind::Goods, std::move(cells));
            r.goods = item.goods.code;
            r.quantity = s.quantity;
            r.amount = s.amount;
            // The sums add full amounts, not the rounded cell texts: two entries of 1.004 make
            // 2.008, which may differ by a cent from adding up the cells.
            grand += s.amount;
            departmentTotal += s.amount;
            groupQ += s.quantity;
            groupA += s.amount;
            for (Prefix &x : prefixes)
                if (x.used) {
                    x.q += s.quantity;
                    x.a += s.amount;
                }
        }
    };
    if (!p_.departmentMode) {
        if (!items.empty()) {
            currentGroup = items.front().goods.group;
            groupSet = true;
        }
        for (const Item &item : items) {
            prefixCheck(item.goods.code, false);
            groupTest(item.goods.group);
            writeSlots(item, {});
        }
    } else {
        DepartmentNames names(f);
        for (const auto &[d, list] : perDept) {
            // Group and department sums start afresh for each department, and groupSet is cleared
            // so that its first item sets the group without closing one.
            groupQ = groupA = 0;
            departmentTotal = 0;
            groupSet = false;
            bool headed = false;
            for (const Item &item : list) {
                groupTest(item.goods.group);
                prefixCheck(item.goods.code, false);
                writeSlots(item, [&, d = d] {
                    // Written only when a goods row is about to follow, so a department with no
                    // entries left gets no heading.
                    if (!headed) {
                        row(CostRowKind::DepartmentHeading,
                            {QString::number(d), names.name(d), QString(), QString(), QString(), QString()});
                        headed = true;
                    }
                });
            }
            // The last group of a department has no following group to close it.
            if (p_.byGroup && groupSet)
                groupTotal();
            // Only the amount decides here, and the empty row that separates departments comes
            // only with a total.
            if (!cbSmall(departmentTotal, 0.009)) {
                CostBalanceRow &r = row(CostRowKind::DepartmentTotal,
                                        {QString(), QStringLiteral("Viso pagal padalinį:") + QString::number(d), QString(),
                                         QString(), QString(), core::PadNumberLeft(fixedText(departmentTotal, 2), 12)});
                r.amount = departmentTotal;
                row(CostRowKind::Empty, QStringList(6));
            }
        }
    }
    // Closes the prefixes still running, then the last group. In department mode the groups were
    // already closed department by department.
    prefixCheck(0, true);
    if (p_.byGroup && groupSet && !p_.departmentMode)
        groupTotal();
    // Set even when there are no rows, so a finished empty report shows a zero total and a
    // cancelled one shows none.
    if (!cancelled_)
        total_ = grand;
}

}  // namespace stock
