/*
 * Sums opening stock, receipts, issues and closing stock by goods item and price for chosen
 * departments over a period. Calculate loads the dictionaries, then five passes over purchases,
 * movements, sales and write-offs feed addLine, which books a quantity row and a value row through
 * AddRow. After the passes removeAndTotal marks the rows to leave out and makes the totals, and
 * putInOrder sorts what stays; a cancel goes straight to putInOrder. The result is kept as sums
 * plus a list of packed places, and row() builds a row when it is asked for, so the sums must live
 * as long as the rows are read.
 */
#include "stock/reports/quantity_turnover.h"

#include "core/lookups/payment_term_types.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/reports/place_index.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace stock {

namespace {

QString qtT(const char *name) { return QString::fromLatin1(name); }

// Figures closer to zero than this count as nothing when removeAndTotal decides which rows go;
// sums of doubles seldom cancel out to an exact zero.
constexpr double kEpsilon = 0.00001;

bool confirmed(const db::Query &q, int c) { return scanIs(q, c, 'T'); }

// The callback in putInOrder writes the fourteen fields by position, so the order here and there
// must agree. The three secondary indexes stand for the same orders putInOrder sorts by: code,
// name, or group.
db::TableDef padJudDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Einr"), T::AutoInc},         {QStringLiteral("Kod"), T::Integer},
                  {QStringLiteral("Kodas"), T::Integer},        {QStringLiteral("Kain"), T::Number},
                  {QStringLiteral("EilPoz"), T::Short},         {QStringLiteral("Pavadinimas"), T::Alpha, 50},
                  {QStringLiteral("M.Vnt."), T::Alpha, 5},      {QStringLiteral("Kaina"), T::Number},
                  {QStringLiteral("Plikut"), T::Number},        {QStringLiteral("Pajam"), T::Number},
                  {QStringLiteral("Islai"), T::Number},         {QStringLiteral("Glikut"), T::Number},
                  {QStringLiteral("Pavad"), T::Alpha, 50},      {QStringLiteral("Grupe"), T::Short}};
    // The secondary indexes ignore case, which is why putInOrder also ranks the names without
    // regard to case.
    const auto index = [](const QString &name, const QString &fields, bool primary) {
        db::IndexDef i;
        i.name = name;
        i.fields = fields.split(u';');
        i.primary = primary;
        i.caseInsensitive = !primary;
        return i;
    };
    // The last index has a shorter name than its field list: within a group and name it also goes
    // by code and price before EilPoz.
    def.indexes = {index(QStringLiteral("Einr"), QStringLiteral("Einr"), true),
                   index(QStringLiteral("Kod;Kain;EilPoz"), QStringLiteral("Kod;Kain;EilPoz"), false),
                   index(QStringLiteral("Pavad;Kod;Kain;EilPoz"), QStringLiteral("Pavad;Kod;Kain;EilPoz"), false),
                   index(QStringLiteral("Grupe;Pavad;EilPoz"), QStringLiteral("Grupe;Pavad;Kod;Kain;EilPoz"), false)};
    return def;
}

}  // namespace

// Stands in the sort name of the group total rows, so that sorting by name puts them after the
// goods of their group. Ž is the last letter of the Lithuanian alphabet.
QString turnoverGroupSortName() { return QStringLiteral("ŽŽZZ"); }

struct QuantityTurnover::Goods {
    bool found = false;
    QString name, unit;  // the unit as M.Vnt. holds it (five letters)
    int group = 0;
    qint64 supplier = 0;
    // Makes finding a pair a plain array read once the price has its number from Sums::priceOf.
    // The vector grows when a higher number is first met for this item, and new places are 0.
    std::vector<int> pairOfPrice;  // by price text, the row pair's place + 1 (0: none yet)
};

// A movement as read in pass 2, kept with its lines so that pass 4 can book the sending side
// without a second query. It holds unconfirmed and carried-forward movements too; AddSenderLines
// passes those over.
struct QuantityTurnover::MovementHead {
    int date = 0;
    int sender = 0;
    bool confirmed = false;
    bool carriedForward = false;  // Rpoz -99: no sending department
    std::vector<std::tuple<int, double, double, double>> lines;  // goods, Kaina, Prkiekis, Prsuma
};

// Turns the range texts into ranges and the period's dates into numbers once, so that the passes
// compare plain integers for every line read.
QuantityTurnover::QuantityTurnover(QuantityTurnoverParams params) : p_(std::move(params)) {
    departments_ = parseCodeRange(p_.departments, 0, 999999);
    groups_ = parseCodeRange(p_.groups, 0, 99999);
    goodsRange_ = parseCodeRange(p_.goods, 0, kTurnoverGroupTotalCode);
    suppliers_ = parseCodeRange(p_.suppliers, 0, kTurnoverGroupTotalCode);
    start_ = dateNumber(p_.periodStart);
    end_ = dateNumber(p_.periodEnd);
    table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PadJud"), padJudDef());
}

QuantityTurnover::~QuantityTurnover() = default;

QString QuantityTurnover::tableName() const { return table_->filledName(); }

// Four figures, each padded to 15 characters. The closing one isn't stored but worked out here:
// opening 100, receipts 50 and issues 30 give 120. The text is empty before a calculation and
// after a cancelled one, as totals_ is then not set.
QString QuantityTurnover::totalText() const {
    if (!totals_)
        return QString();
    const auto pad = [](double v) { return core::PadNumberLeft(fixedText(v, 2), 15); };
    return pad(totals_->opening) + pad(totals_->receipts) + pad(totals_->issues) +
           pad(totals_->opening + totals_->receipts - totals_->issues);
}

// May change its argument: with rolling up on, a department outside the range is replaced by its
// main department before the test. With the range 10 to 19, department 105 whose main one is 10
// becomes 10 and counts. One step up is made, not a whole chain, and a department already in the
// range is left as it is. Callers pass a local copy for this reason.
bool QuantityTurnover::departmentCounts(int &department) const {
    if (!departments_.contains(department) && p_.rollUp) {
        const auto it = mainDepartment_.constFind(department);
        if (it != mainDepartment_.constEnd())
            department = *it;
    }
    return departments_.contains(department);
}

// Gives an entry for any code, adding one when the code is unknown, so callers needn't test for a
// missing item. The map holds plain pointers and goodsStore_ owns the objects.
QuantityTurnover::Goods &QuantityTurnover::goodsOf(int code) {
    const auto it = goods_.constFind(code);
    if (it != goods_.constEnd())
        return **it;
    // Missing from prekes.db: no name, group 0, supplier 0, and rows of its own.
    auto item = std::make_unique<Goods>();
    // The reference is taken before the owner is moved into the store. Moving the pointer doesn't
    // move the object, so this reference, the map and the pairs' item pointers stay good while the
    // store grows.
    Goods &missing = *item;
    goods_.insert(code, item.get());
    goodsStore_.push_back(std::move(item));
    return missing;
}

// The row pairs by goods code and price, each price's text made once.
struct QuantityTurnover::Sums {
    // One goods item at one price, which becomes up to two rows of the report. The price is the
    // number of its text in priceTexts, not the price itself.
    struct Pair {
        int goods = 0, price = 0;
        const Goods *item = nullptr;
        // Plikut, Pajam, Islai of the quantity row and of the value row.
        std::array<double, 3> quantity{}, value{};
        // Set by removeAndTotal. A removed quantity row takes its value row with it, but the value
        // row can go alone. After a cancel both are still false and all the pairs are shown.
        bool quantityGone = false, valueGone = false;
    };
    // Grows while the passes run, so a pair is remembered by its place and not by address until
    // the summing is over.
    std::vector<Pair> pairs;
    // The price texts (0: none, "Tik kiekis ir suma"), found by the price
    // as read (its bits) and by the text, so prices equal at the display
    // precision share one.
    std::vector<QString> priceTexts{QString()};
    std::unordered_map<quint64, int> priceOfBits;
    QHash<QString, int> priceOfText;
    // Filled by putInOrder and read by row(); place 0 holds no value.
    std::vector<std::optional<double>> prices;  // each text's value (Kain), once in order

    // Gives the number of a price's text. The exact bits are looked up first, which spares
    // formatting a price already met; a new one is formatted and then looked up by text. With 2
    // decimals 1.5 and 1.5000001 both give "1.50" and share a number, so their lines land in one
    // row. Numbers start at 1, since 0 is the empty text.
    int priceOf(double price, int decimals) {
        quint64 bits;
        // Copies the bits of the double into an integer; reading it through a cast pointer would
        // be undefined behaviour.
        std::memcpy(&bits, &price, sizeof bits);
        const auto it = priceOfBits.find(bits);
        if (it != priceOfBits.end())
            return it->second;
        const QString text = fixedText(price, decimals);
        int id = priceOfText.value(text, -1);
        if (id < 0) {
            id = int(priceTexts.size());
            priceTexts.push_back(text);
            priceOfText.insert(text, id);
        }
        // Remembers these bits even when the text was already known, so the next line at this
        // price stops at the first look-up.
        priceOfBits.emplace(bits, id);
        return id;
    }
};

// Books one row of the line held in line_. The quantity call has to come first: it looks up the
// item and forgets the last pair, and the value call that follows relies on the item and pair it
// left. addLine keeps that order.
void QuantityTurnover::AddRow(int kind, double opening, double receipts, double issues) {
    if (kind == PjQuantity) {
        current_ = &goodsOf(line_.goods);
        currentPair_ = -1;
    }
    if (!current_)
        return;
    Goods &g = *current_;
    // The group and supplier ranges are tested here for all the passes, as every line is booked
    // through this function. The pair stays at -1 on this path, and the value call then leaves by
    // the same test.
    if (!groups_.contains(g.group) || !suppliers_.contains(g.supplier))
        return;
    Sums &s = *sums_;
    // True for the quantity call, which has just reset the pair; the value call of the same line
    // finds the pair already right and skips the look-up.
    if (currentPair_ < 0 || s.pairs[size_t(currentPair_)].goods != line_.goods ||
        s.pairs[size_t(currentPair_)].price != line_.price) {
        if (size_t(line_.price) >= g.pairOfPrice.size())
            g.pairOfPrice.resize(size_t(line_.price) + 1, 0);
        int &place = g.pairOfPrice[size_t(line_.price)];
        // Places are stored plus one, so 0 means that this item has no pair at this price yet. The
        // first pair of all is stored as 1 and used as place 0.
        if (place == 0) {
            Sums::Pair pair;
            pair.goods = line_.goods;
            pair.price = line_.price;
            pair.item = &g;
            s.pairs.push_back(pair);
            place = int(s.pairs.size());
            // A group's total row is made when the group's first pair appears, with the sort keys
            // alone; removeAndTotal fills in its figures or drops it.
            if (p_.order == TurnoverOrder::Group && !groupTotals_.count(g.group)) {
                PadJudRow t;
                t.Kod = kTurnoverGroupTotalCode;
                t.Grupe = g.group;
                t.Pavad = turnoverGroupSortName();
                t.EilPoz = PjGroupTotal;
                groupTotals_.emplace(g.group, t);
            }
        }
        currentPair_ = place - 1;
    }
    std::array<double, 3> &sums =
        kind == PjQuantity ? s.pairs[size_t(currentPair_)].quantity : s.pairs[size_t(currentPair_)].value;
    sums[0] += opening;
    sums[1] += receipts;
    sums[2] += issues;
}

// Books a line into opening stock, receipts or issues, once for the quantity and once for the
// value. Say 10 came in and 4 went out before the start: the opening is 6. If 3 more go out in the
// period, issues are 3 and the closing stock is 3. Callers have already left out lines dated after
// the end.
void QuantityTurnover::addLine(int goods, double price, int date, double quantity, double value, bool issue) {
    line_.goods = goods;
    // With quantities and values only, every price gets number 0, so all the lines of an item fall
    // into a single pair.
    line_.price = p_.quantityAndValueOnly ? 0 : sums_->priceOf(price, p_.decimals.purchasePrice);
    // A line dated on the first day belongs to the period. A blank date counts as earlier than any
    // start and so goes to the opening stock.
    const bool opening = date < start_;
    const double sign = issue ? -1 : 1;
    if (opening) {
        AddRow(PjQuantity, sign * quantity, 0, 0);
        AddRow(PjValue, sign * value, 0, 0);
    } else if (issue) {
        AddRow(PjQuantity, 0, 0, quantity);
        AddRow(PjValue, 0, 0, value);
    } else {
        AddRow(PjQuantity, 0, quantity, 0);
        AddRow(PjValue, 0, value, 0);
    }
}

// Books the lines of a movement as issues. The goods range is tested here because pass 2 keeps all
// the lines; the caller has already tested the sending department.
void QuantityTurnover::AddSenderLines(const MovementHead &head) {
    if (!head.confirmed || head.carriedForward || head.date > end_)
        return;
    for (const auto &[goods, price, quantity, value] : head.lines)
        if (goodsRange_.contains(goods))
            addLine(goods, price, head.date, quantity, value, true);
}

void QuantityTurnover::Calculate(core::WorkProgress *progress) {
    // The new sums replace the old ones before the goods are cleared below, since the old pairs
    // point into the goods store. order_ is emptied along with them because its entries are places
    // in these vectors.
    sums_ = std::make_unique<Sums>();
    groupTotals_.clear();
    order_.clear();
    totalRows_.clear();
    totals_.reset();
    cancelled_ = false;
    current_ = nullptr;
    currentPair_ = -1;
    const QString f = p_.dataFolder;
    core::WorkProgressScope scope(progress);
    db::Query q(f);

    // The dictionaries, each read once.
    goods_.clear();
    goodsStore_.clear();
    // The numbers of the groups marked "S". Pass 1 tests them; the later passes go by the ranges.
    QSet<int> stocked;
    {
        const db::SqlTable t(f, qtT(ddf::Lentyna::table_), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(t.field(qtT(ddf::Lentyna::Lnr)), t.field(qtT(ddf::Lentyna::Poz)), t.from()));
        q.exec();
        for (; !q.eof(); q.next())
            if (q.value(1).toString().trimmed() == QLatin1String("S"))
                stocked.insert(int(q.integer(0)));
        const db::SqlTable g(f, qtT(ddf::prekes::table_), QStringLiteral("g"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                      .arg(g.field(qtT(ddf::prekes::PrKodas)), g.field(qtT(ddf::prekes::PrPav)),
                           g.field(qtT(ddf::prekes::Vienet)), g.field(qtT(ddf::prekes::LNr)),
                           g.field(qtT(ddf::prekes::Tiekejas)), g.from()));
        q.exec();
        for (; !q.eof(); q.next()) {
            auto item = std::make_unique<Goods>();
            item->found = true;
            item->name = q.value(1).toString();
            item->unit = q.value(2).toString().left(5);
            item->group = int(q.integer(3));
            item->supplier = q.integer(4);
            goods_.insert(int(q.integer(0)), item.get());
            goodsStore_.push_back(std::move(item));
        }
        mainDepartment_.clear();
        const db::SqlTable d(f, qtT(ddf::Padal::table_), QStringLiteral("d"));
        // Only departments with a main one are kept, so a department missing from the map means
        // there is nothing to roll up to.
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                      .arg(d.field(qtT(ddf::Padal::Kodas)), d.field(qtT(ddf::Padal::PagrPadalinys)), d.from()));
        q.exec();
        for (; !q.eof(); q.next())
            mainDepartment_.insert(int(q.integer(0)), int(q.integer(1)));
    }
    // Looks the code up through goodsOf, so an unknown code is added to the goods with group 0 as
    // a side effect.
    const auto groupOf = [this](int code) { return goodsOf(code).group; };
    const auto inRanges = [&](int code) { return goodsRange_.contains(code) && groups_.contains(groupOf(code)); };
    // Header dates read as numbers yyyymmdd (scanDate: a blank date comes
    // first); headers dated after the period end are passed over unread.
    // Steps per header met; true when a cancel is asked.
    qint64 headers = 0;
    qint64 lastHead = 0;
    const auto stepHeader = [&](qint64 number) {
        // Lines come joined to their header, so a line with the same number as the one before it
        // is the same document and makes no step. The test on headers lets a first document
        // numbered 0 count, since lastHead also starts at 0.
        if (number == lastHead && headers > 0)
            return false;
        lastHead = number;
        return scope.stepAndCancelled(++headers);
    };
    const auto count = [&](const db::SqlTable &h) {
        // Uses a query of its own, so the one shared by the passes isn't disturbed.
        db::Query c(f);
        c.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(h.from()));
        c.exec();
        return c.integer(0);
    };
    const auto beginPass = [&](const QString &caption, const db::SqlTable &h) {
        scope.progress().start(caption, count(h));
        // Both must start afresh in every pass: the last number of one kind of document could
        // otherwise equal the first of the next, which would then not be counted.
        headers = 0;
        lastHead = 0;
    };
    // Keeps what was summed so far: the rows are put in order without removeAndTotal, so nothing
    // is left out, no totals are set and the closing balances stay blank.
    const auto stop = [&] {
        cancelled_ = true;
        putInOrder();
    };

    // Pass 1: purchases; a return (its own kind or its payment term's) is an
    // issue at PrSuma, any other line a receipt at PrSuma + PiSuma.
    {
        const db::SqlTable h(f, qtT(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::pirkim2::table_), QStringLiteral("l"));
        const db::SqlTable m(f, qtT(ddf::Mter::table_), QStringLiteral("m"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju pirkimus..."), h);
        // The second arg call goes on from the tenth placeholder, as one call takes nine texts.
        // The payment terms are joined from the left, so a purchase without a matching term is
        // still read.
        q.prepare(
            QStringLiteral(
                "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12 FROM %13 JOIN %14 ON %15 "
                "LEFT JOIN %16 ON %17")
                .arg(h.field(qtT(ddf::pirkim1::FaktNr)), h.field(qtT(ddf::pirkim1::FaktD)),
                     h.field(qtT(ddf::pirkim1::TPoz)), h.field(qtT(ddf::pirkim1::Tipas)),
                     m.field(qtT(ddf::Mter::Tipas)), h.field(qtT(ddf::pirkim1::PKodas)),
                     l.field(qtT(ddf::pirkim2::Pkodas)), l.field(qtT(ddf::pirkim2::PrKodas)),
                     l.field(qtT(ddf::pirkim2::PrKaina)))
                .arg(l.field(qtT(ddf::pirkim2::PrKiekis)), l.field(qtT(ddf::pirkim2::PrSuma)),
                     l.field(qtT(ddf::pirkim2::PiSuma)), h.from(), l.from(),
                     l.where(qtT(ddf::pirkim2::FaktNr), QStringLiteral("="),
                             h.field(qtT(ddf::pirkim1::FaktNr))),
                     core::PaymentTermsSql(f, m.alias()),
                     core::PaymentTermOn(m.alias(), h.field(qtT(ddf::pirkim1::MTerm)))));
        q.exec();
        for (; !q.eof(); q.next()) {
            // The date is tested before the step, so documents after the period neither move the
            // progress nor get looked at further.
            const int date = scanDate(q, 1);
            if (date > end_)
                continue;
            if (stepHeader(q.integer(0)))
                return stop();
            if (!confirmed(q, 2))
                continue;
            const bool isReturn = scanIs(q, 3, 'G') || scanIs(q, 4, 'G');
            // The line's own department is used, and the header's when the line has none. It is a
            // local copy, because departmentCounts may replace it with the main one.
            int department = q.kind(6) == db::Query::Kind::Null ? int(q.integer(5)) : int(q.integer(6));
            if (!departmentCounts(department))
                continue;
            const int code = int(q.integer(7));
            if (!stocked.contains(groupOf(code)) || !inRanges(code))
                continue;
            addLine(code, q.real(8), date, q.real(9), q.real(10) + (isReturn ? 0 : q.real(11)), isReturn);
        }
    }

    // Passes 2 and 4 read the movements once: the receiving side of every
    // line (carried-forward balances too), then the sending side by header.
    std::vector<MovementHead> movements;
    {
        const db::SqlTable h(f, qtT(ddf::Pvid1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::pvid2::table_), QStringLiteral("l"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju vidinius judėjimus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 JOIN %12 ON %13")
                      .arg(h.field(qtT(ddf::Pvid1::Nr)), h.field(qtT(ddf::Pvid1::Data)),
                           h.field(qtT(ddf::Pvid1::Tpoz)), h.field(qtT(ddf::Pvid1::Rpoz)),
                           h.field(qtT(ddf::Pvid1::Gavejas)), h.field(qtT(ddf::Pvid1::Siuntejas)),
                           l.field(qtT(ddf::pvid2::Prkodas)), l.field(qtT(ddf::pvid2::Kaina)),
                           l.field(qtT(ddf::pvid2::Prkiekis)))
                      .arg(l.field(qtT(ddf::pvid2::Prsuma)), h.from(), l.from(),
                           l.where(qtT(ddf::pvid2::Nr), QStringLiteral("="), h.field(qtT(ddf::Pvid1::Nr)))));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int date = scanDate(q, 1);
            if (date > end_)
                continue;
            // Must be worked out before stepHeader, which overwrites the last number; after that
            // call every line would look like a continuation.
            const bool newHead = q.integer(0) != lastHead || headers == 0;
            if (stepHeader(q.integer(0)))
                return stop();
            if (newHead) {
                MovementHead head;
                head.date = date;
                head.confirmed = confirmed(q, 2);
                // The null test comes first, so a movement with nothing in this field is an
                // ordinary one with a sender.
                head.carriedForward = q.kind(3) != db::Query::Kind::Null && q.integer(3) == -99;
                head.sender = int(q.integer(5));
                movements.push_back(std::move(head));
            }
            // There is an entry to take even for the first line, because headers is 0 then and
            // newHead is true.
            MovementHead &head = movements.back();
            const int code = int(q.integer(6));
            const double price = q.real(7), quantity = q.real(8), value = q.real(9);
            // The line is stored before the tests below, as those concern the receiving side: a
            // line whose receiver is out of range may still count for its sender in pass 4.
            head.lines.emplace_back(code, price, quantity, value);
            if (!head.confirmed)
                continue;
            int receiver = int(q.integer(4));
            if (!departmentCounts(receiver) || !inRanges(code))
                continue;
            // Booked as a receipt of the receiving department. When the sender counts too, pass 4
            // books the same line as an issue, so both turnovers grow and the closing stock
            // doesn't change.
            addLine(code, price, head.date, quantity, value, false);
        }
    }

    // Pass 3: sales at cost, through their links to the lots they consumed:
    // the lot's department and price; a lot missing (or its key shared by
    // several lots) counts for every department at the link's own price.
    {
        // What a sale link needs to know of its lot. If several lots share a key, the department
        // and price are those of the last one read, and the count above 1 keeps them from being
        // used.
        struct LotAt {
            int department = 0;
            double price = 0;
            int count = 0;
        };
        // By kind, number, line and goods code.
        using LotKey = std::array<qint64, 4>;
        struct LotHash {
            quint64 operator()(const LotKey &k) const {
                return mixHash(mixHash(mixHash(mixHash(0, quint64(k[0])), quint64(k[1])), quint64(k[2])),
                               quint64(k[3]));
            }
        };
        std::vector<LotKey> lotKeys;
        std::vector<LotAt> lots;
        // Sized for the expected number of lots at the start, which spares rebuilding the index
        // while it fills.
        PlaceIndex<LotKey, LotHash> lotIndex(size_t(rowsToReserve(f, db::SqlTable(f, qtT(ddf::PrekJud::table_), QStringLiteral("j")))));
        {
            const db::SqlTable j(f, qtT(ddf::PrekJud::table_), QStringLiteral("j"));
            q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %4 >= ? AND %4 <= ?")
                          .arg(j.field(qtT(ddf::PrekJud::Dtipas)), j.field(qtT(ddf::PrekJud::Dnum)),
                               j.field(qtT(ddf::PrekJud::Eilnr)), j.field(qtT(ddf::PrekJud::PrKodas)),
                               j.field(qtT(ddf::PrekJud::Pkodas)), j.field(qtT(ddf::PrekJud::Kaina)), j.from()));
            q.bind(1, goodsRange_.from);
            q.bind(2, goodsRange_.to);
            q.exec();
            for (; !q.eof(); q.next()) {
                const quint32 at = lotIndex.place(LotKey{q.integer(0), q.integer(1), q.integer(2), q.integer(3)}, lotKeys);
                // place() appends an unknown key at the end of lotKeys, so its place equals the
                // size of lots exactly when the key is new. Adding an entry then keeps the two
                // vectors in step.
                if (at == lots.size())
                    lots.emplace_back();
                LotAt &lot = lots[at];
                lot.department = int(q.integer(4));
                lot.price = q.real(5);
                ++lot.count;
            }
        }
        const db::SqlTable h(f, qtT(ddf::pard1::table_), QStringLiteral("h"));
        const db::SqlTable k(f, qtT(ddf::pard4::table_), QStringLiteral("k"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju pardavimus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 JOIN %11 ON %12")
                      .arg(h.field(qtT(ddf::pard1::FaktNr)), h.field(qtT(ddf::pard1::FaktD)),
                           h.field(qtT(ddf::pard1::TPoz)), k.field(qtT(ddf::pard4::Dtipas)),
                           k.field(qtT(ddf::pard4::Pirknr)), k.field(qtT(ddf::pard4::Eilnr)),
                           k.field(qtT(ddf::pard4::Prkodas)), k.field(qtT(ddf::pard4::Prkiekis)),
                           k.field(qtT(ddf::pard4::Prsuma)))
                      .arg(h.from(), k.from(),
                           k.where(qtT(ddf::pard4::Faktnr), QStringLiteral("="), h.field(qtT(ddf::pard1::FaktNr)))));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int date = scanDate(q, 1);
            if (date > end_)
                continue;
            if (stepHeader(q.integer(0)))
                return stop();
            if (!confirmed(q, 2))
                continue;
            const int code = int(q.integer(6));
            if (!goodsRange_.contains(code))
                continue;
            const double quantity = q.real(7), value = q.real(8);
            const qint64 at = lotIndex.find(LotKey{q.integer(3), q.integer(4), q.integer(5), code}, lotKeys);
            // The price used when no single lot is found: a value of 10 for a quantity of 4 gives
            // 2.5. A zero quantity gives price 0 instead of a division by zero.
            double price = quantity == 0 ? 0 : value / quantity;
            if (at >= 0 && lots[size_t(at)].count == 1) {
                // It is the lot's department that is tested here, not the sale's own. With a
                // single lot found its price replaces the one worked out above, so the issue lands
                // on the same row as the receipt of that price.
                int department = lots[size_t(at)].department;
                if (!departmentCounts(department))
                    continue;
                price = lots[size_t(at)].price;
            }
            // The value stays the link's own sum even where the price came from the lot.
            addLine(code, price, date, quantity, value, true);
        }
    }

    // Pass 4: the sending side, by sending department.
    for (const MovementHead &head : movements) {
        // Copied because departmentCounts may replace it, while the stored movement must not
        // change. This pass works from memory and makes no steps, so it can't be cancelled.
        int sender = head.sender;
        if (departmentCounts(sender))
            AddSenderLines(head);
    }

    // Pass 5: write-offs.
    {
        const db::SqlTable h(f, qtT(ddf::Atsnur1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, qtT(ddf::atsnur2::table_), QStringLiteral("l"));
        beginPass(QStringLiteral("Prašom palaukti - skaičiuoju nurašymus..."), h);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11")
                      .arg(h.field(qtT(ddf::Atsnur1::Nr)), h.field(qtT(ddf::Atsnur1::Data)),
                           h.field(qtT(ddf::Atsnur1::Tpoz)), h.field(qtT(ddf::Atsnur1::Pkodas)),
                           l.field(qtT(ddf::atsnur2::Prkodas)), l.field(qtT(ddf::atsnur2::PrKaina)),
                           l.field(qtT(ddf::atsnur2::Prkiekis)), l.field(qtT(ddf::atsnur2::PrSuma)))
                      .arg(h.from(), l.from(),
                           l.where(qtT(ddf::atsnur2::Nr), QStringLiteral("="), h.field(qtT(ddf::Atsnur1::Nr)))));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int date = scanDate(q, 1);
            if (date > end_)
                continue;
            if (stepHeader(q.integer(0)))
                return stop();
            int department = int(q.integer(3));
            // The department comes from the header, and the goods' group and supplier are left to
            // AddRow.
            if (!departmentCounts(department) || !confirmed(q, 2))
                continue;
            const int code = int(q.integer(4));
            if (!goodsRange_.contains(code))
                continue;
            addLine(code, q.real(5), date, q.real(6), q.real(7), true);
        }
    }

    // The order matters: putInOrder leaves out the rows marked here and moves the group totals
    // away, so nothing could be totalled after it.
    removeAndTotal();
    putInOrder();
}

// Rows with nothing (or, as chosen, without or with movement) go, a quantity
// row taking its value row along; group totals get their groups' value sums
// or go when these are all within 0.009; then the closing balances.
void QuantityTurnover::removeAndTotal() {
    using Figures = std::array<double, 3>;
    const auto empty = [](const Figures &r) {
        return std::fabs(r[0]) < kEpsilon && std::fabs(r[1]) < kEpsilon && std::fabs(r[2]) < kEpsilon;
    };
    const auto unmoved = [](const Figures &r) { return std::fabs(r[1]) < kEpsilon && std::fabs(r[2]) < kEpsilon; };
    const auto moved = [](const Figures &r) { return std::fabs(r[1]) > kEpsilon || std::fabs(r[2]) > kEpsilon; };
    // Tells whether a row is left out. With opening stock 5 and no turnover it goes when used
    // goods are asked for and stays when unused ones are; with receipts of 2 it is the other way
    // round. A row with all three figures near zero goes in any case.
    const auto goes = [&](const Figures &r) {
        return empty(r) || (p_.which == TurnoverGoods::Used && unmoved(r)) ||
               (p_.which == TurnoverGoods::Unused && moved(r));
    };
    // The walk in the order of the rows' key (goods code, price text), so
    // that every sum adds its figures in the order the table's walk did.
    std::vector<Sums::Pair *> byCode;
    // Pointers are fine from here on, since no more pairs are added and the vector no longer
    // moves.
    byCode.reserve(sums_->pairs.size());
    for (Sums::Pair &pair : sums_->pairs)
        byCode.push_back(&pair);
    {
        const std::vector<QString> &texts = sums_->priceTexts;
        // The rank of each price text, so that the sort below compares two integers instead of two
        // strings. The order is that of text, not of numbers: "10.00" comes before "9.50".
        std::vector<int> textRank(texts.size());
        std::vector<int> byText(texts.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(), [&texts](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; });
        for (size_t i = 0; i < byText.size(); ++i)
            textRank[size_t(byText[i])] = int(i);
        std::sort(byCode.begin(), byCode.end(), [&textRank](const Sums::Pair *a, const Sums::Pair *b) {
            return a->goods != b->goods ? a->goods < b->goods
                                        : textRank[size_t(a->price)] < textRank[size_t(b->price)];
        });
    }
    std::map<int, Totals> groupSums;
    Totals grand;
    for (Sums::Pair *p : byCode) {
        Sums::Pair &pair = *p;
        // The quantity row decides for both: without it the value row goes too. The value row is
        // then tested by itself, and a pair can keep its quantity row alone.
        if (goes(pair.quantity)) {
            pair.quantityGone = pair.valueGone = true;
            continue;
        }
        if (goes(pair.value)) {
            pair.valueGone = true;
            continue;
        }
        // Only the value rows that stay are summed, so a group's total agrees with the rows shown
        // under it. Quantities of different goods aren't added up.
        Totals &t = groupSums[pair.item->group];
        t.opening += pair.value[0];
        t.receipts += pair.value[1];
        t.issues += pair.value[2];
    }
    for (auto it = groupTotals_.begin(); it != groupTotals_.end();) {
        // A group with no value row left gets a zero sum here and its total row is dropped below.
        const Totals t = groupSums[it->first];
        if (p_.which == TurnoverGoods::Unused && moved({it->second.Plikut, it->second.Pajam, it->second.Islai})) {
            it = groupTotals_.erase(it);
            continue;
        }
        if (std::fabs(t.opening) > 0.009 || std::fabs(t.receipts) > 0.009 || std::fabs(t.issues) > 0.009) {
            it->second.Pavadinimas = QStringLiteral("Iš viso:") + QString::number(it->first);
            it->second.Plikut = t.opening;
            it->second.Pajam = t.receipts;
            it->second.Islai = t.issues;
            it->second.Glikut = t.opening + t.receipts - t.issues;
            ++it;
        } else {
            it = groupTotals_.erase(it);
        }
    }
    // The grand total is summed from the pairs and not from the group totals, which exist only
    // when the rows are ordered by group.
    for (const Sums::Pair *pair : byCode) {
        if (pair->valueGone)
            continue;
        grand.opening += pair->value[0];
        grand.receipts += pair->value[1];
        grand.issues += pair->value[2];
    }
    // The one place where the totals are set, so a cancelled calculation has none. When every row
    // was left out they are set to zeros.
    totals_ = grand;
}

// The rows in the order chosen: by goods code, price and kind, by sort name
// first (the names ranked once in the table's Lithuanian order), or by group
// and sort name, the group totals last in their group. A row is made when it
// is read; PadJud gets them when it is first asked for.
void QuantityTurnover::putInOrder() {
    Sums &s = *sums_;
    // A cancelled calculation is shown by code, whatever order was chosen, which spares the
    // ranking of names.
    const TurnoverOrder order = cancelled_ ? TurnoverOrder::Code : p_.order;
    totalRows_.clear();
    // Moved from the map into a vector because the entries of order_ point to a row by its place.
    // There are none unless the order is by group.
    for (auto &[group, r] : groupTotals_)
        totalRows_.push_back(std::move(r));
    groupTotals_.clear();
    // The sort names ranked: equal names (in the index's order) share a rank.
    QHash<QString, int> rank;
    if (order != TurnoverOrder::Code) {
        std::vector<QString> names;
        QSet<QString> seen;
        const auto note = [&](const QString &name) {
            if (!seen.contains(name)) {
                seen.insert(name);
                names.push_back(name);
            }
        };
        for (const Sums::Pair &pair : s.pairs)
            note(pair.item->name);
        for (const PadJudRow &r : totalRows_)
            note(r.Pavad);
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return db::compareNoCase(a, b) < 0; });
        // Gives each name a number to sort by, raised only when the name differs from the one
        // before it: "Alus", "alus" and "Batai" get 0, 0 and 1. Goods whose names differ only in
        // case are thus sorted among themselves by code.
        for (size_t i = 0, r = 0; i < names.size(); ++i) {
            if (i > 0 && db::compareNoCase(names[i - 1], names[i]) != 0)
                ++r;
            rank.insert(names[i], int(r));
        }
    }
    // The prices ranked by value, an absent one (group totals, "Tik kiekis ir
    // suma") first, as a blank comes in the table's order.
    s.prices.assign(s.priceTexts.size(), std::nullopt);
    std::vector<int> priceRank(s.priceTexts.size());
    {
        std::vector<int> byValue(s.priceTexts.size());
        std::iota(byValue.begin(), byValue.end(), 0);
        // Starts at 1 so that the empty text keeps no value. An absent optional compares as less
        // than any number, which puts it first.
        for (size_t i = 1; i < s.prices.size(); ++i)
            s.prices[i] = s.priceTexts[i].toDouble();
        // Here the prices go by their value, 9.50 before 10.00, unlike the text order used for
        // summing in removeAndTotal.
        std::sort(byValue.begin(), byValue.end(), [&s](int a, int b) { return s.prices[size_t(a)] < s.prices[size_t(b)]; });
        for (size_t i = 0; i < byValue.size(); ++i)
            priceRank[size_t(byValue[i])] = int(i);
    }
    struct Entry {
        int group, name;  // the sort name's rank
        qint64 code;
        int price;  // its rank
        // The kind takes the two low bits: pair 5 is stored as 20 plus its kind. As the last sort
        // key it also puts the rows of one pair in the order of their kinds.
        quint32 place;  // the pair's or group total's place << 2 | the kind
    };
    std::vector<Entry> entries;
    // A pair gives at most two rows, so the vector is never moved while it fills.
    entries.reserve(2 * s.pairs.size() + totalRows_.size());
    for (size_t i = 0; i < s.pairs.size(); ++i) {
        const Sums::Pair &pair = s.pairs[i];
        // Keys that the chosen order doesn't use are set to 0 for all the entries, so one
        // comparison serves all three orders.
        const int group = order == TurnoverOrder::Group ? pair.item->group : 0;
        const int name = order == TurnoverOrder::Code ? 0 : rank.value(pair.item->name);
        if (!pair.quantityGone)
            entries.push_back({group, name, pair.goods, priceRank[size_t(pair.price)], quint32(i) << 2 | PjQuantity});
        if (!pair.valueGone)
            entries.push_back({group, name, pair.goods, priceRank[size_t(pair.price)], quint32(i) << 2 | PjValue});
    }
    for (size_t i = 0; i < totalRows_.size(); ++i) {
        const PadJudRow &r = totalRows_[i];
        entries.push_back({order == TurnoverOrder::Group ? r.Grupe : 0,
                           order == TurnoverOrder::Code ? 0 : rank.value(r.Pavad), r.Kod, priceRank[0],
                           quint32(i) << 2 | PjGroupTotal});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::tie(a.group, a.name, a.code, a.price, a.place) < std::tie(b.group, b.name, b.code, b.price, b.place);
    });
    // Once sorted, the place with its kind is all that row() needs, at four bytes a row.
    order_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order_[i] = entries[i].place;
    // What only the summing needed.
    s.priceOfBits = {};
    s.priceOfText = {};
    const auto opt = [](const auto &v, WorkTableRow &row) {
        if (v)
            row.real(double(*v));
        else
            row.null();
    };
    // The callback runs later, when the table is first asked for, and reads order_, sums_ and the
    // total rows through this object. opt is captured by copy because the local one is gone by
    // then.
    table_->writeRowsOnDemand(qint64(order_.size()), [this, opt](qint64 i, WorkTableRow &v) {
        const PadJudRow r = row(size_t(i));
        v.integer(i + 1);
        v.integer(r.Kod);
        if (r.Kodas)
            v.integer(*r.Kodas);
        else
            v.null();
        opt(r.Kain, v);
        v.integer(r.EilPoz);
        v.textOrNull(r.Pavadinimas);
        v.textOrNull(r.MVnt);
        opt(r.Kaina, v);
        v.real(r.Plikut);
        v.real(r.Pajam);
        v.real(r.Islai);
        // A cancelled calculation leaves the closing balance null rather than showing a zero that
        // looks like a result.
        if (cancelled_)
            v.null();
        else
            v.real(r.Glikut);
        v.textOrNull(r.Pavad);
        v.integer(r.Grupe);
    });
}

// Unpacks the place and builds the row from the pair's sums: 22 means kind 2 of the entry at place
// 5. Group totals were already built whole and are returned as they are. The index must be below
// the size of order_; it isn't checked.
PadJudRow QuantityTurnover::row(size_t i) const {
    const quint32 place = order_[i];
    const int kind = int(place & 3);
    if (kind == PjGroupTotal)
        return totalRows_[place >> 2];
    const Sums::Pair &pair = sums_->pairs[place >> 2];
    const Goods &g = *pair.item;
    PadJudRow r;
    r.Kod = pair.goods;
    r.Grupe = g.group;
    r.Kain = sums_->prices[size_t(pair.price)];
    r.Pavad = g.name;
    r.EilPoz = kind;
    const std::array<double, 3> &f = kind == PjQuantity ? pair.quantity : pair.value;
    r.Plikut = f[0];
    r.Pajam = f[1];
    r.Islai = f[2];
    // The closing balance of a pair isn't stored: opening 6, receipts 0 and issues 3 give 3.
    if (!cancelled_)
        r.Glikut = f[0] + f[1] - f[2];
    // The name, unit, code and price are shown on the quantity row only, so the value row beneath
    // it reads as its continuation. Its sort fields Kod, Kain and Pavad are filled all the same.
    if (kind == PjQuantity) {
        r.Pavadinimas = g.name;
        r.MVnt = g.unit;
        r.Kodas = pair.goods;
        r.Kaina = r.Kain;
    }
    return r;
}

// Builds every row at once, in the order shown; for a few rows of a long report row() spares the
// copies. Empty until Calculate has run.
std::vector<PadJudRow> QuantityTurnover::rows() const {
    std::vector<PadJudRow> out;
    out.reserve(order_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        out.push_back(row(i));
    return out;
}

}  // namespace stock
