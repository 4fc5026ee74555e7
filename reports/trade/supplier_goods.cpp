/*
 * Builds the report of sold goods traced back to their suppliers, at cost or at the sales price,
 * and writes it out as CSV and workbook. SupplierBuild::run() turns the parameters into SQL, reads
 * invoices and lot links, arranges them in memory by integer ids and walks them once, filling
 * SupplierGoodsResult row by row. The short sales-price forms without a supplier or department
 * condition go through streamItems instead, which sums while reading and falls back to the full
 * reading when it cannot keep the order exact. Output functions need just the finished result and
 * share supplierGoodsCell for their cells.
 */
#include "reports/trade/supplier_goods.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "reports/trade/engine_order.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"
#include "stock/lot.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace trade {

namespace {

inline constexpr char kSgKlientas[] = "Klientas";
inline constexpr char kSgKategorija[] = "Kliento kategorija";
inline constexpr char kSgGrupe[] = "Grupė";
inline constexpr char kSgAgentas[] = "Agentas";

// Upper bounds given to parseIntRange: the first for goods, supplier and buyer codes, the second
// for categories, goods groups, departments and agents. A condition on a new field has to take the
// bound that suits its code's size.
constexpr int kSgCodeUpper = 2147483640;
constexpr int kSgSmallUpper = 32760;

}  // namespace

// The empty first entry stands for no grouping. The chosen text comes back in
// SupplierGoodsParams::grouping and is compared letter for letter with the same constants by is(),
// so a text changed in one place alone would silently turn its grouping off.
QStringList supplierGoodsGroupings() {
    return {QString(), QString::fromUtf8(kSgKlientas), QString::fromUtf8(kSgKategorija), QString::fromUtf8(kSgGrupe),
            QString::fromUtf8(kSgAgentas)};
}

int traceSupplier(int kind, int number, int line, int goods,
                  const std::function<std::optional<int>(int invoice)> &purchaseSupplier,
                  const std::function<std::optional<LotSource>(int number, int line, int goods)> &movementSource) {
    // Number and line are enough as a key: the goods code does not change during a trace, and the
    // receipt kinds have returned before this set is asked, so what is left is movement lines.
    QSet<QPair<int, int>> visited;
    for (;;) {
        if (kind == stock::kPurchaseLots) return purchaseSupplier(number).value_or(-1);
        // A return or production lot came from no supplier.
        if (stock::IsReceiptLot(kind)) return -1;
        // A movement line visited before would never end the trace.
        if (visited.contains({number, line})) return -1;
        visited.insert({number, line});
        // The line is marked as visited before its source is followed, so a movement line that
        // names itself as its source ends on the second pass with -1. A line that has no source
        // row also ends with -1.
        const std::optional<LotSource> source = movementSource(number, line, goods);
        if (!source) return -1;
        kind = source->kind;
        number = source->number;
        line = source->line;
    }
}

// The number of titles decides how many columns the CSV writes, eight at the sales price and six
// at cost, in the column order supplierGoodsCell answers. The leading spaces are padding for the
// grid; the CSV trims them.
QStringList supplierGoodsTitles(bool salesPrice) {
    if (salesPrice)
        return {QStringLiteral("     Kodas"),   QStringLiteral("                     Pavadinimas"),
                QStringLiteral("Vnt."),         QStringLiteral("    Kiekis"),
                QStringLiteral("Kaina be PVM"), QStringLiteral("Suma be PVM"),
                QStringLiteral("Kaina su PVM"), QStringLiteral("Suma su PVM")};
    return {QStringLiteral("     Kodas"), QStringLiteral("                       Pavadinimas"), QStringLiteral("Vnt."),
            QStringLiteral("       Kiekis"), QStringLiteral("       Kaina"), QStringLiteral("       Suma")};
}

// One formatting for the outputs that ask for cells. An unset value gives an empty string and a
// zero gives a padded "0.00", so a group's total row can leave its price blank while a real zero
// still shows. Columns 6 and 7 exist at the sales price alone and are empty otherwise.
QString supplierGoodsCell(const SupplierGoodsResult &r, const SupplierGoodsRow &row, int column) {
    const int width = r.salesPrice ? 11 : 12;
    const auto num = [&](const std::optional<double> &v, int decimals) {
        return v ? core::PadNumberLeft(fixedNumber(*v, decimals), width) : QString();
    };
    const int priceDecimals = r.salesPrice ? r.salePriceDecimals : r.purchasePriceDecimals;
    switch (column) {
    case 0: return row.code;
    case 1: return row.name;
    case 2: return row.unit;
    case 3: return num(row.quantity, r.quantityDecimals);
    case 4: return num(row.price, priceDecimals);
    case 5: return num(row.sum, 2);
    case 6: return r.salesPrice ? num(row.priceVat, r.salePriceDecimals) : QString();
    case 7: return r.salesPrice ? num(row.sumVat, 2) : QString();
    default: return QString();
    }
}

QString supplierGoodsTotal(double value) { return core::PadNumberLeft(fixedNumber(value, 2), 15); }

namespace {

// The links as read, kept lean: what an invoice or a goods item gives all
// its links is kept once.
struct LinkInvoice {
    int faktNr = 0;
    bool isReturn = false;  // a "G" type or payment term
    QString date, buyer;
};
struct LinkGoods {
    QString name, unit;
    // Becomes true when a row of prekes was read for the code; while it is false the item line
    // prints "Nerasta" as the name.
    bool found = false;
};

// A link as the walk reads it: its invoice's, goods item's and group's
// texts where they are kept.
struct LinkRow {
    int goods = 0, faktNr = 0;
    // Pointers into linkInvoices_, linkGoods_ and groupTexts_. They hold because the walk starts
    // after the reading is over; adding to one of those vectors during the walk could move its
    // elements and leave these dangling. The rows streamItems makes set goods and goodsInfo and
    // leave the others null.
    const LinkInvoice *invoice = nullptr;
    const LinkGoods *goodsInfo = nullptr;
    const QString *group = nullptr;
    double quantity = 0, amount = 0, vat = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool hasLine = false;
    int eilNr2 = 0;
    bool departmentFound = false;
    int department = 0;
};

// A "G" in either place makes the invoice a return, whose quantities and sums are later turned
// negative. The texts are trimmed first, so padded column values match as well.
bool isReturnInvoice(const QString &termType, const QString &invoiceType) {
    return termType.trimmed() == QLatin1String("G") || invoiceType.trimmed() == QLatin1String("G");
}

// A lot's key (kind, number, line, goods) as a hash key.
struct LotKey {
    int kind = 0, number = 0, line = 0, goods = 0;
    bool operator==(const LotKey &o) const {
        return kind == o.kind && number == o.number && line == o.line && goods == o.goods;
    }
};
struct LotKeyHash {
    // Packs the four ints into two 64-bit words and mixes them. The casts to quint32 keep a
    // negative number from spreading its sign bits over the other half of the word. Two keys with
    // one hash do no harm, since operator== still compares the four fields.
    size_t operator()(const LotKey &k) const {
        const quint64 a = quint64(quint32(k.number)) << 32 | quint32(k.line);
        const quint64 b = quint64(quint32(k.goods)) << 32 | quint32(k.kind);
        return size_t((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a >> 29)));
    }
};
// The report's order: group, goods, date or line, number, lot and its line.
constexpr size_t kOrderColumns = 6;
// A link kept for the whole reading. It refers to its invoice, goods entry and group by index
// instead of by pointer, because those vectors still grow while links are being added. The links
// stay in reading order, up the invoice numbers; the report's order lives apart in order_.
struct StoredLink {
    int invoice = 0, goodsInfo = 0, goods = 0, group = 0;
    // At the sales price: the portion's quantity, net value and VAT from its lines.
    double quantity = 0, amount = 0, vat = 0;
    int lotNr = 0, lotLine = 0, kind = 0, eilNr2 = 0, department = 0;
    bool hasLine = false, departmentFound = false;
    // Set by readApart and used by readDepartments. Without it a blank lot number, read as an int,
    // could be taken for a real document number.
    bool lotKeyed = false;  // the lot's receiving row can be named (no blank in its key)
    int order[kOrderColumns] = {};  // the ids of the report's order columns
};
// Many links are held at once, so the size is fixed on purpose: 16 bytes of indexes, 24 of
// doubles, 20 of ints, 3 bools padded to 4, and 24 of order ids make 88. A field that changes this
// stops the build and makes the cost visible.
static_assert(sizeof(StoredLink) == 88);

// These values are both the places in run()'s column list and the result columns readLinks reads.
// Since the SELECT is joined from that list, a column moved here moves there too. The same values
// name the order columns in the `order` vector.
enum LinkCol { lGoods, lFaktNr, lDate, lQty, lAmount, lClient, lTerm, lType, lLot, lLine, lKind, lLine2, lBuyer,
               lGroup, lReceiptDept, lMovementDept, lName, lUnit, lFound, lCount };
// The invoices and their links when read apart.
enum HeadCol { hFaktNr, hDate, hClient, hTerm, hType, hBuyer, hGroup, hCount };
// Unlike the other two lists, this one mirrors a SELECT written out as text in run(). A change to
// either the text or the enum has to be made in both, or quantities and keys are read from the
// wrong columns.
enum ApartCol { aFaktNr, aGoods, aQty, aAmount, aLot, aLine, aKind, aLine2, aCount };

// A sales line as the sales-price window reads it.
struct PriceLine {
    int goods = 0, eilNr = 0;
    double kaina = 0, quantity = 0, amount = 0, vat = 0, rate2 = 0;
};

// The sales lines of the numbers' range in the order the former look-up per
// invoice gave them (number, goods, price, as added; no sort by the engine).
void openPriceLines(db::Query &q, const QString &folder, int from, int to) {
    // Both callers merge these lines with invoices walked up their numbers, so the order by FaktNr
    // must stay first. The range may also cover numbers of invoices outside the report; the
    // callers pass over those lines.
    const db::SqlTable l(folder, QLatin1String(ddf::pard2::table_), QStringLiteral("l"));
    q.prepare(QStringLiteral("SELECT l.PrKodas, l.FaktNr, l.EilNr, l.Kaina, l.PrKiekis, l.PrSuma, l.PVMsuma, l.PVM FROM %1 "
                             "WHERE %2 ORDER BY %3, %4, %5, %6")
                  .arg(l.from(), l.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                       l.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("PrKodas")), l.key(QStringLiteral("Kaina")),
                       l.addedOrder()));
    q.bind(QStringLiteral("n1"), from);
    q.bind(QStringLiteral("n2"), to);
    q.exec();
}
enum PriceLineCol { plGoods, plFaktNr };
// The line openPriceLines' query stands on; `rates` the VAT codes' second rates.
PriceLine priceLineOf(const db::Query &q, const QHash<int, double> &rates) {
    using engineorder::cellInt;
    using engineorder::cellReal;
    // Columns 2 to 7 are read by position, in the order of the SELECT in openPriceLines. The
    // second rate stays 0 when the line has no VAT code or the code is not among the rates, and
    // priceLink then values the line by its price.
    PriceLine pl;
    pl.goods = cellInt(q, plGoods);
    pl.eilNr = cellInt(q, 2);
    pl.kaina = cellReal(q, 3);
    pl.quantity = cellReal(q, 4);
    pl.amount = cellReal(q, 5);
    pl.vat = cellReal(q, 6);
    if (q.kind(7) != db::Query::Kind::Null) pl.rate2 = rates.value(cellInt(q, 7), 0.0);
    return pl;
}

struct Totals {
    double quantity = 0, sum = 0, vat = 0;
};

class SupplierBuild {
public:
    SupplierBuild(const SupplierGoodsParams &p, SupplierGoodsResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), progress_(progress), folder_(p.dataFolder) {}
    void run();

private:
    bool is(const char *g) const { return grouping_ == QString::fromUtf8(g); }
    void labels();
    QString clientName(int code);
    void readPriceLines();
    void priceLinks(const std::vector<PriceLine> &lines, size_t from, size_t to);
    bool readLinks(db::Query &q, core::WorkProgressScope &progress, qint64 invoices, const std::vector<int> &order);
    bool readApart(db::Query &heads, db::Query &links, core::WorkProgressScope &progress, qint64 invoices,
                   const std::vector<int> &order, bool groupByGoods);
    // What a reading of the invoices and their links keeps while it reads.
    struct Reading {
        // For each order column, the values met are exchanged for small ids while reading and for
        // their sorted places once reading is done. Links then carry ints, and sorting compares
        // ints in place of database values.
        std::vector<engineorder::OrderRanks> ranks;  // by order column
        engineorder::OrderRanks groups;
        engineorder::TextPool pool;
        engineorder::CodesMet codes;
        std::vector<std::array<int, kOrderColumns>> headIds;  // by invoice: the ids of its order columns
        std::vector<int> headGroups;                          // by invoice: its group
        int noGoods = -1;                                     // the entry of the links without a goods code
        // Under "Grupė": by the goods code's number its group order id and group.
        std::vector<int> goodsOrder, goodsGroup, entryNumber;
        // The index of lGroup within the order columns, set by readGoods. It has to be set before
        // blankGoodsGroup or goodsGroupOf results are stored, as they address the ranking and the
        // link's ids with it.
        size_t groupPlace = 0;
        int nullOrder = -1, nullGroup = -1;
        explicit Reading(size_t columns) : ranks(columns) {}
    };
    // Again means that no row of the report was written and that both queries have been partly or
    // wholly consumed. The caller must clear the reading and open them again before reading whole.
    enum class Streamed { Done, Cancelled, Again };
    Streamed streamItems(db::Query &heads, db::Query &links, core::WorkProgressScope &progress, qint64 invoices,
                         const std::vector<int> &order, bool groupByGoods);
    void forgetReading();
    void walkEnd();
    void groupText(int id, QString text);
    bool readHeads(db::Query &heads, core::WorkProgressScope &progress, qint64 invoices, const std::vector<int> &order,
                   bool groupByHead, Reading &r);
    int goodsEntry(Reading &r, int goods, bool goodsNull);
    void readGoods(Reading &r, const std::vector<int> &order, bool groupByGoods);
    void blankGoodsGroup(Reading &r, int &orderId, int &group);
    void goodsGroupOf(Reading &r, int goodsInfo, int &orderId, int &group);
    void readDepartments();
    void arrange(std::vector<engineorder::OrderRanks> &ranks);
    void byNumber(journalsql::Statement &st, const db::SqlTable &h);
    qint64 invoiceCount_ = 0;
    // A range whose first number is above its second is empty. The period's number range starts
    // so, and if the period holds no invoice the bounds 0 and -1 are bound as they are, so the
    // queries find nothing.
    std::pair<qint64, qint64> numbers_{0, -1};
    std::vector<LinkInvoice> linkInvoices_;
    std::vector<LinkGoods> linkGoods_;
    std::vector<int> goodsEntries_;  // by the goods code's number as met: its entry in linkGoods_
    std::vector<QString> groupTexts_;
    core::BigVector<StoredLink> links_;
    // Indexes into links_ in the order the report walks them, filled by arrange. Leaving links_
    // itself unsorted lets readPriceLines merge it with the sales lines by invoice number after
    // the order has been made.
    std::vector<unsigned> order_;
    bool passes(const LinkRow &l);
    int supplierOf(const LinkRow &l);
    void addPortion(const LinkRow &l);
    void itemLine(const LinkRow &first);
    void heading();
    void closeGroup(int advanceBy);
    // The row being filled, created when first touched. The reference is good until the next
    // resize, so it must not be kept across an advance() and a later row().
    SupplierGoodsRow &row() {
        if (r_.rows.size() <= cur_) r_.rows.resize(cur_ + 1);
        return r_.rows[cur_];
    }
    // Each row passed over is a row of the grid, blank when nothing was written.
    void advance(size_t n = 1) {
        for (size_t i = 0; i < n; ++i) {
            row();
            ++cur_;
        }
    }

    const SupplierGoodsParams &p_;
    SupplierGoodsResult &r_;
    core::WorkProgress *progress_;
    QString folder_;
    QString grouping_;
    // At most one of detailed_ and totalsOnly_ is true, both being set from the one form number;
    // with neither set the report shows item lines without their portions.
    bool grouped_ = false, detailed_ = false, totalsOnly_ = false;
    IntRange supplier_, supplierCategory_, department_;
    size_t cur_ = 0;
    Totals item_, group_;
    double groupVat_ = 0;
    QString currentGroup_;
    // True while the current group's heading has not been written. It starts true for the first
    // group and is set again whenever the walk moves to a new one.
    bool pending_ = true;
    std::unique_ptr<db::Table> invoices_, movements_, clients_;
    void readLotSources();
    std::unordered_map<LotKey, int, LotKeyHash> suppliers_;  // each lot key traced once
    // The movement lines and purchase invoices the links name, read once over
    // the range of their numbers; a chain leading out of them is looked up.
    std::map<std::tuple<int, int, int>, std::optional<LotSource>> movementSources_;
    std::pair<qint64, qint64> movementRange_{0, -1}, purchaseRange_{0, -1};
    QHash<int, int> purchaseSuppliers_;
    QHash<int, std::optional<int>> categories_;
    std::unique_ptr<KeyedNames> dictionary_, names_;
};

// The name dictionary is made on first use, so a report without a single supplier or buyer never
// opens it. A code that is not found gives an empty name.
QString SupplierBuild::clientName(int code) {
    if (!names_) names_ = std::make_unique<KeyedNames>(folder_, QLatin1String(ddf::Pirktiek::table_), QStringLiteral("TPav"));
    return names_->find({code}).value_or(QString());
}

// Needs supplier_ and supplierCategory_ already parsed, which is why run() calls it after the
// ranges are set. An empty condition is shown as "Visi;" or "Visos;", and a range of one code also
// gets the client's name.
void SupplierBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.caption = QString::fromUtf8(p_.salesPrice ? kSupplierGoodsPriceCaption : kSupplierGoodsCostCaption);
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelTiekejas = QStringLiteral("Tiekėjas: ") + (t(p_.supplier).isEmpty() ? QStringLiteral("Visi;") : t(p_.supplier));
    if (supplier_.single()) r_.labelTiekejas += QStringLiteral("  ") + clientName(supplier_.from);
    if (supplierCategory_.set) r_.labelTiekejas += QStringLiteral("  Kategorija:") + t(p_.supplierCategory);
    r_.labelPreke = QStringLiteral("Prekė:") + (t(p_.goods).isEmpty() ? QStringLiteral("Visos;") : t(p_.goods));
    r_.labelGrupe = QStringLiteral("Grupė:") + (t(p_.group).isEmpty() ? QStringLiteral("Visos;") : t(p_.group));
    r_.labelPadalinys =
        QStringLiteral("Padalinys: ") + (t(p_.department).isEmpty() ? QStringLiteral("Visi;") : t(p_.department));
    if (!t(p_.agent).isEmpty()) r_.labelPadalinys += QStringLiteral("  Agentas:") + t(p_.agent);
    // The buyer's conditions belong to the cost report. At the sales price neither the label nor
    // the SQL conditions take them into account, so the buyer label stays empty there.
    if (!p_.salesPrice) {
        r_.labelPirkejas = QStringLiteral("Pirkėjas:");
        const IntRange buyer = parseIntRange(p_.buyer, kSgCodeUpper);
        if (buyer.set) {
            r_.labelPirkejas += t(p_.buyer);
            if (buyer.single()) r_.labelPirkejas += QStringLiteral("  ") + clientName(buyer.from);
        }
        if (!t(p_.buyerCategory).isEmpty()) r_.labelPirkejas += QStringLiteral("  Kategorija:") + t(p_.buyerCategory);
        r_.buyerFilter = buyer.set || !t(p_.buyerCategory).isEmpty();
    }
}

// The sales lines of the invoices the links were read from: every line of
// their numbers' range walked in the order the former look-up per invoice
// gave them (number, goods, price, as added) and merged up the numbers with
// the links (kept in their invoices' order), each invoice's lines held while
// its links take their quantity, value and VAT from them; the VAT codes'
// second rates read once.
void SupplierBuild::readPriceLines() {
    using namespace ddf;
    using engineorder::cellInt;
    using engineorder::cellReal;
    // A link whose invoice has no line of its goods counts nothing.
    const auto nothing = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) links_[i].quantity = links_[i].amount = links_[i].vat = 0;
    };
    // Taking front() and back() below needs at least one invoice. With links but no invoices their
    // values would be cleared; with no links there is nothing to do.
    if (linkInvoices_.empty() || links_.empty()) {
        nothing(0, links_.size());
        return;
    }
    const QHash<int, double> rates = engineorder::vatSecondRates(folder_);
    db::Query q(folder_);
    // The invoices were read up their numbers, so the first and last entries are the two ends of
    // the range to read.
    openPriceLines(q, folder_, linkInvoices_.front().faktNr, linkInvoices_.back().faktNr);
    const auto faktNrOf = [&](size_t i) { return linkInvoices_[size_t(links_[i].invoice)].faktNr; };
    std::vector<PriceLine> lines;  // one invoice's
    int linesOf = 0;
    size_t at = 0;  // the first link not yet given its lines
    // Gives the collected lines to their links and moves `at` past them. Take links of invoices
    // 10, 11, 11 and 13, and lines for 11 and 13: the flush for 11 first zeroes the link of 10,
    // which has no lines, then prices the two links of 11 and leaves `at` on 13. Both sides must
    // rise by number, since `at` never moves back.
    const auto flush = [&] {
        size_t skipped = at;
        while (at < links_.size() && faktNrOf(at) < linesOf) ++at;
        nothing(skipped, at);
        size_t to = at;
        while (to < links_.size() && faktNrOf(to) == linesOf) ++to;
        priceLinks(lines, at, to);
        at = to;
        lines.clear();
    };
    for (; !q.eof(); q.next()) {
        const int faktNr = cellInt(q, plFaktNr);
        if (!lines.empty() && faktNr != linesOf) {
            flush();
            // With the links used up the remaining lines are of no interest. The flush has just
            // emptied `lines`, so the steps after the loop then do nothing.
            if (at >= links_.size()) break;
        }
        linesOf = faktNr;
        lines.push_back(priceLineOf(q, rates));
    }
    // The last invoice's lines are still waiting, because a flush is set off by the next invoice's
    // first line. Links beyond the last line read then count as nothing.
    if (!lines.empty()) flush();
    nothing(at, links_.size());
}

// A portion against its invoice's lines: each line of its goods (only the
// one it names, when it names one) adds the portion's quantity, its value at
// the line's price and its share of the line's VAT.
void priceLink(const std::vector<PriceLine> &lines, int goods, bool hasLine, int eilNr2, int quantityDecimals,
               double &quantity, double &amount, double &vat) {
    // `quantity` comes in as the portion and goes out as the quantity counted, which differs when
    // several lines match. A portion of 3 that names no line, against two lines of its goods
    // priced 2.00 and 1.50, gives a quantity of 6 and a value of 6.00 + 4.50 = 10.50. With no
    // matching line the three results are 0.
    const double portion = quantity;
    double counted = 0, sum = 0, share = 0;
    for (const PriceLine &pl : lines) {
        if (pl.goods != goods) continue;
        // A link that names its line counts against that line only.
        if (hasLine && pl.eilNr != eilNr2) continue;
        // A line with a second VAT rate is valued from its own sums and not from its price. With
        // quantity 10, amount 121 and VAT 21, a portion of 5 is a half: 50 net and 10.50 VAT. A
        // line of zero quantity gives a part of 0, which avoids the division.
        if (pl.rate2 != 0) {
            // A VAT-inclusive line: the portion's share of its net amount and VAT.
            const double part = pl.quantity != 0 ? portion / pl.quantity : 0;
            sum += (pl.amount - pl.vat) * part;
            share += pl.vat * part;
        } else {
            sum += core::RoundToDecimals(quantityDecimals, pl.kaina * portion);
            // The portion's share of the line's VAT, rounded to cents: VAT 4.20 on a quantity of
            // 10 gives 1.26 for a portion of 3. A line of zero quantity adds no VAT.
            if (pl.quantity != 0) share += core::RoundToDecimals(2, pl.vat / pl.quantity * portion);
        }
        counted += portion;
    }
    quantity = counted;
    amount = sum;
    vat = share;
}

// Links [from, to) of one invoice against its lines.
void SupplierBuild::priceLinks(const std::vector<PriceLine> &lines, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        StoredLink &l = links_[i];
        priceLink(lines, l.goods, l.hasLine, l.eilNr2, r_.quantityDecimals, l.quantity, l.amount, l.vat);
    }
}

// The period's invoices walked by number over the range of their numbers:
// their lines and links are then read in stored order.
void SupplierBuild::byNumber(journalsql::Statement &st, const db::SqlTable &h) {
    // Called for both the joined statement and the one for invoices alone; once numbers have been
    // found the second call reuses them. The count and range come from the dates alone, so they
    // include invoices that later conditions drop. That makes the count an upper limit for the bar
    // and for reserving memory.
    if (numbers_.first > numbers_.second && invoiceCount_ == 0) {
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT count(*), min(%3), max(%3) FROM %1 WHERE %2 >= :datap AND %2 <= :datag")
                      .arg(h.from(), h.key(QStringLiteral("FaktD")), h.key(QStringLiteral("FaktNr"))));
        q.bind(QStringLiteral("datap"), p_.dateFrom);
        q.bind(QStringLiteral("datag"), p_.dateTo);
        q.exec();
        invoiceCount_ = q.eof() ? 0 : q.value(0).toLongLong();
        if (invoiceCount_ > 0) numbers_ = {q.integer(1), q.integer(2)};
    }
    // The number range is an addition to the date condition and not a replacement: an invoice of
    // another period whose number lies between the two ends is still left out by its date.
    st.where += QStringLiteral(" AND ") + h.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"));
    st.bind(QStringLiteral("n1"), numbers_.first);
    st.bind(QStringLiteral("n2"), numbers_.second);
    st.order = h.key(QStringLiteral("FaktNr"));
}

// The period's links read once as the engine gives them, then ordered in
// memory as the report walks them. The bar counts the invoices read; a
// cancel leaves no links.
bool SupplierBuild::readLinks(db::Query &q, core::WorkProgressScope &progress, qint64 invoices,
                              const std::vector<int> &order) {
    using namespace engineorder;
    std::vector<OrderRanks> ranks(order.size());
    OrderRanks groups;
    TextPool pool;
    QHash<int, int> goodsIndex;
    for (qint64 n = 1; !q.eof(); q.next(), ++n) {
        // The cancel is looked at once in 4096 links to keep reading fast. The bar shows invoices,
        // of which there are fewer than links, and is capped at the total.
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min<qint64>(qint64(linkInvoices_.size()), invoices))) {
            links_.clear();
            return false;
        }
        StoredLink l;
        for (size_t i = 0; i < order.size(); ++i) l.order[i] = ranks[i].id(q, order[i]);
        const int faktNr = cellInt(q, lFaktNr);
        // The statement is ordered by invoice number, so a number different from the last one
        // opens a new invoice. In any other order one invoice would be entered several times, and
        // the merge in readPriceLines would lose its rising numbers.
        if (linkInvoices_.empty() || linkInvoices_.back().faktNr != faktNr) {
            LinkInvoice inv;
            inv.faktNr = faktNr;
            inv.date = cellText(q, lDate, pool);
            inv.isReturn = isReturnInvoice(cellText(q, lTerm, pool), cellText(q, lType, pool));
            inv.buyer = cellText(q, lBuyer, pool);
            linkInvoices_.push_back(std::move(inv));
        }
        l.invoice = int(linkInvoices_.size()) - 1;
        const bool goodsNull = q.kind(lGoods) == db::Query::Kind::Null;
        l.goods = cellInt(q, lGoods);
        // A link without a goods code gets an entry of its own and is not put into the index;
        // otherwise it could share the entry of whatever number its empty cell reads as.
        const auto known = goodsNull ? goodsIndex.constEnd() : goodsIndex.constFind(l.goods);
        if (known != goodsIndex.constEnd()) {
            l.goodsInfo = *known;
        } else {
            LinkGoods g;
            g.found = q.kind(lFound) != db::Query::Kind::Null;
            g.name = cellText(q, lName, pool).trimmed();
            g.unit = cellText(q, lUnit, pool).trimmed();
            linkGoods_.push_back(std::move(g));
            l.goodsInfo = int(linkGoods_.size()) - 1;
            if (!goodsNull) goodsIndex.insert(l.goods, l.goodsInfo);
        }
        l.group = groups.id(q, lGroup);
        // Relies on the group ids being handed out as 0, 1, 2 and so on: an id equal to the list's
        // length is a new group, whose text is then appended at exactly that place.
        if (size_t(l.group) >= groupTexts_.size()) groupTexts_.push_back(cellText(q, lGroup, pool));
        l.quantity = cellReal(q, lQty);
        l.amount = cellReal(q, lAmount);
        l.lotNr = cellInt(q, lLot);
        l.lotLine = cellInt(q, lLine);
        l.kind = cellInt(q, lKind);
        l.hasLine = q.kind(lLine2) != db::Query::Kind::Null;
        l.eilNr2 = cellInt(q, lLine2);
        // The join fills one of the two department columns according to the lot's kind: the
        // purchase line's for a receipt lot, the movement's receiver for the others. Reading the
        // other one would make the department look missing.
        const int dept = stock::IsReceiptLot(l.kind) ? lReceiptDept : lMovementDept;
        l.departmentFound = q.kind(dept) != db::Query::Kind::Null;
        l.department = cellInt(q, dept);
        links_.push_back(l);
    }
    arrange(ranks);
    return true;
}

// The links in the report's order: the order columns' places, then the
// reading order.
void SupplierBuild::arrange(std::vector<engineorder::OrderRanks> &ranks) {
    // Exchanges ids, given in the order values were met, for places in sorted order. If goods 900,
    // 15 and 300 were met in that order, their ids are 0, 1 and 2 and their places 2, 0 and 1. It
    // must run after the last id has been added, since a new value can shift the places of the
    // others.
    std::vector<std::vector<int>> rank(ranks.size());
    std::vector<size_t> places(ranks.size());
    for (size_t i = 0; i < ranks.size(); ++i) {
        rank[i] = ranks[i].ranks();
        places[i] = rank[i].size();
    }
    order_ = engineorder::orderByPlaces(links_.size(), places,
                                        [&](size_t n, size_t c) { return rank[c][size_t(links_[n].order[c])]; });
}

void SupplierBuild::groupText(int id, QString text) {
    // Keeps the text of a new group and ignores that of a known one. The ids must arrive without
    // gaps, because a text is appended and not stored at its id.
    if (size_t(id) >= groupTexts_.size()) groupTexts_.push_back(std::move(text));
}

// The invoices passing the conditions (with their term and client), up the
// numbers: each one's ids of the order columns it gives, and its group.
bool SupplierBuild::readHeads(db::Query &heads, core::WorkProgressScope &progress, qint64 invoices,
                              const std::vector<int> &order, bool groupByHead, Reading &r) {
    using namespace engineorder;
    linkInvoices_.reserve(size_t(invoices));
    r.headIds.reserve(size_t(invoices));
    for (qint64 n = 1; !heads.eof(); heads.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min(qint64(linkInvoices_.size()), invoices))) return false;
        LinkInvoice inv;
        inv.faktNr = cellInt(heads, hFaktNr);
        inv.date = cellText(heads, hDate, r.pool);
        inv.isReturn = isReturnInvoice(cellText(heads, hTerm, r.pool), cellText(heads, hType, r.pool));
        inv.buyer = cellText(heads, hBuyer, r.pool);
        linkInvoices_.push_back(std::move(inv));
        // Columns that come from the links stay 0 here and are set by readApart for each link.
        // Under "Grupė" the group's id is 0 as well until the goods have been read.
        std::array<int, kOrderColumns> ids{};
        for (size_t i = 0; i < order.size(); ++i) {
            switch (order[i]) {
            case lDate: ids[i] = r.ranks[i].id(heads, hDate); break;
            case lFaktNr: ids[i] = r.ranks[i].id(heads, hFaktNr); break;
            case lGroup:
                if (groupByHead) ids[i] = r.ranks[i].id(heads, hGroup);
                break;
            default: break;
            }
        }
        r.headIds.push_back(ids);
        if (groupByHead) {
            const int g = r.groups.id(heads, hGroup);
            groupText(g, cellText(heads, hGroup, r.pool));
            r.headGroups.push_back(g);
        }
    }
    return true;
}

// A link's goods entry: one for the links without a goods code, the others
// numbered as met (the goods read later fills them in).
int SupplierBuild::goodsEntry(Reading &r, int goods, bool goodsNull) {
    // Adds an entry with blank texts and `found` still false; readGoods fills it when the code has
    // a row, and it stays as it is when not.
    const auto added = [&] {
        LinkGoods g;
        g.name = QString().trimmed();
        g.unit = QString().trimmed();
        linkGoods_.push_back(std::move(g));
        return int(linkGoods_.size()) - 1;
    };
    if (goodsNull) {
        if (r.noGoods < 0) r.noGoods = added();
        return r.noGoods;
    }
    // Entries and code numbers can differ, because the entry for links without a code takes a
    // place too. If codes 40, none and 55 are met, linkGoods_ has entries 0, 1 and 2, and
    // goodsEntries_ holds 0 and 2.
    const int number = r.codes.number(goods);
    if (size_t(number) >= goodsEntries_.size()) goodsEntries_.push_back(added());
    return goodsEntries_[size_t(number)];
}

// The goods items named, over the range of their codes; under "Grupė"
// each one's group order id and group (blank for a code prekes.db lacks
// and for the links without a code: see blankGoodsGroup).
void SupplierBuild::readGoods(Reading &r, const std::vector<int> &order, bool groupByGoods) {
    using namespace engineorder;
    // -1 marks a code for which no row has been seen; what still carries it after the reading is
    // given the blank group.
    if (groupByGoods) {
        r.goodsOrder.assign(size_t(r.codes.size()), -1);
        r.goodsGroup.assign(size_t(r.codes.size()), -1);
    }
    const db::SqlTable g(folder_, QLatin1String(ddf::prekes::table_), QStringLiteral("prekes"));
    r.codes.read(folder_,
                 QStringLiteral("SELECT prekes.PrKodas, prekes.PrPav, prekes.Vienet, prekes.LNr FROM %1 WHERE %2")
                     .arg(g.from(), g.between(QStringLiteral("PrKodas"), QStringLiteral(":c1"), QStringLiteral(":c2"))),
                 [&](const db::Query &q, int number) {
                     // `number` is the code's number as it was met, which leads through
                     // goodsEntries_ to the entry to fill. Of the selected columns, 1 is the name,
                     // 2 the unit and 3 the goods group.
                     LinkGoods &info = linkGoods_[size_t(goodsEntries_[size_t(number)])];
                     info.found = true;
                     info.name = cellText(q, 1, r.pool).trimmed();
                     info.unit = cellText(q, 2, r.pool).trimmed();
                     if (!groupByGoods) return;
                     for (size_t i = 0; i < order.size(); ++i)
                         if (order[i] == lGroup) r.goodsOrder[size_t(number)] = r.ranks[i].id(q, 3);
                     r.goodsGroup[size_t(number)] = r.groups.id(q, 3);
                     groupText(r.goodsGroup[size_t(number)], cellText(q, 3, r.pool));
                 });
    if (!groupByGoods) return;
    // Set before the next loop, as blankGoodsGroup uses it to pick the ranking it asks for a null
    // id.
    r.groupPlace = size_t(std::find(order.begin(), order.end(), int(lGroup)) - order.begin());
    for (size_t i = 0; i < r.goodsOrder.size(); ++i)
        if (r.goodsOrder[i] < 0) blankGoodsGroup(r, r.goodsOrder[i], r.goodsGroup[i]);
    // The way back from an entry to its code's number. For the codes 40, none and 55 it becomes 0,
    // -1 and 1, where -1 tells goodsGroupOf that the entry has no code and takes the blank group.
    r.entryNumber.assign(linkGoods_.size(), -1);
    for (size_t i = 0; i < goodsEntries_.size(); ++i) r.entryNumber[size_t(goodsEntries_[i])] = int(i);
}

// Under "Grupė" the group of a goods item without a row in prekes.db.
void SupplierBuild::blankGoodsGroup(Reading &r, int &orderId, int &group) {
    // The null ids are asked for once and at the first need, so a report whose goods have their
    // rows adds no blank group on this account. The order id and the group id come from separate
    // rankings and need not be equal.
    if (r.nullOrder < 0) {
        r.nullOrder = r.ranks[r.groupPlace].nullId();
        r.nullGroup = r.groups.nullId();
        groupText(r.nullGroup, QString());
    }
    orderId = r.nullOrder;
    group = r.nullGroup;
}

// Under "Grupė" a goods entry's group order id and group.
void SupplierBuild::goodsGroupOf(Reading &r, int goodsInfo, int &orderId, int &group) {
    const int number = r.entryNumber[size_t(goodsInfo)];
    if (number < 0) blankGoodsGroup(r, orderId, group);
    else {
        orderId = r.goodsOrder[size_t(number)];
        group = r.goodsGroup[size_t(number)];
    }
}

// The invoices passing the conditions (with their term and client) and the
// links of their numbers' range walked apart, both up the numbers, and
// merged; the goods items met read once over the range of their codes.
// Gives the links the join gives, in the same order.
bool SupplierBuild::readApart(db::Query &heads, db::Query &links, core::WorkProgressScope &progress, qint64 invoices,
                              const std::vector<int> &order, bool groupByGoods) {
    using namespace engineorder;
    Reading r(order.size());
    const bool groupByHead = !groupByGoods && grouped_;
    // A cancel while the invoices are read leaves before any link has been stored.
    if (!readHeads(heads, progress, invoices, order, groupByHead, r)) return false;
    // Without a grouping every link's group is blank.
    const int blankGroup = grouped_ ? -1 : r.groups.nullId();
    if (blankGroup >= 0) groupText(blankGroup, QString());
    // The invoice the merge stands on. It moves forward only, so both queries must rise by number.
    // With invoices 10 and 12 read, a link of 11 moves it to 12, does not match and is skipped,
    // and the following link of 12 finds it in place.
    size_t at = 0;
    for (qint64 n = 1; !links.eof(); links.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min(qint64(at), invoices))) {
            links_.clear();
            return false;
        }
        const int faktNr = cellInt(links, aFaktNr);
        while (at < linkInvoices_.size() && linkInvoices_[at].faktNr < faktNr) ++at;
        if (at >= linkInvoices_.size() || linkInvoices_[at].faktNr != faktNr) continue;  // its invoice did not pass
        StoredLink l;
        l.invoice = int(at);
        for (size_t i = 0; i < order.size(); ++i) {
            switch (order[i]) {
            case lGoods: l.order[i] = r.ranks[i].id(links, aGoods); break;
            case lLot: l.order[i] = r.ranks[i].id(links, aLot); break;
            case lLine: l.order[i] = r.ranks[i].id(links, aLine); break;
            case lLine2: l.order[i] = r.ranks[i].id(links, aLine2); break;
            // Date, number and group ids were made once per invoice in readHeads and are copied to
            // its links.
            default: l.order[i] = r.headIds[at][i];  // the goods' group comes later
            }
        }
        const bool goodsNull = links.kind(aGoods) == db::Query::Kind::Null;
        l.goods = cellInt(links, aGoods);
        l.goodsInfo = goodsEntry(r, l.goods, goodsNull);
        l.group = groupByHead ? r.headGroups[at] : blankGroup;
        l.quantity = cellReal(links, aQty);
        l.amount = cellReal(links, aAmount);
        l.lotNr = cellInt(links, aLot);
        l.lotLine = cellInt(links, aLine);
        l.kind = cellInt(links, aKind);
        l.hasLine = links.kind(aLine2) != db::Query::Kind::Null;
        l.eilNr2 = cellInt(links, aLine2);
        // A receipt lot is found by number, line and goods, so none of the three may be blank; a
        // movement is found by its number alone.
        const bool lotNumbered = links.kind(aLot) != db::Query::Kind::Null;
        l.lotKeyed = stock::IsReceiptLot(l.kind) ? lotNumbered && links.kind(aLine) != db::Query::Kind::Null && !goodsNull
                                                 : lotNumbered;
        links_.push_back(l);
    }
    // The order of these steps matters. The goods can be read once the links have shown which
    // codes occur, their groups can be given to the links after that, and arrange comes last
    // because the group step still changes the order ids.
    readGoods(r, order, groupByGoods);
    if (groupByGoods)
        for (StoredLink &l : links_) goodsGroupOf(r, l.goodsInfo, l.order[r.groupPlace], l.group);
    if (department_.set) readDepartments();
    arrange(r.ranks);
    return true;
}

// A key value's place in the engine's order: NULL, then numbers.
struct NumberPlace {
    int type = 0;  // 0 NULL, 1 number
    double number = 0;
    bool operator<(const NumberPlace &o) const { return type != o.type ? type < o.type : number < o.number; }
    bool operator==(const NumberPlace &o) const { return type == o.type && number == o.number; }
};
// False for a text or bytes.
bool numberPlace(const db::Query &q, int i, NumberPlace &place) {
    // Gives a value's sorting place without the ranking tables. A blank gets type 0 and so sorts
    // before the numbers, and whole and fractional numbers are compared as doubles. A text has no
    // place here, and its false result sends streamItems back to the full reading.
    bool isNumber = false;
    const double value = q.real(i, &isNumber);
    if (isNumber) {
        place = {1, value};
        return true;
    }
    switch (q.kind(i)) {
    case db::Query::Kind::Null: place = {}; return true;
    case db::Query::Kind::Integer:
    case db::Query::Kind::Real: place = {1, q.real(i)}; return true;
    default: return false;
    }
}

// Empties what a first reading has filled, so that the second one starts from entry 0 again;
// indexes and group ids count from the vectors' sizes. The number range and the invoice count
// describe the period and are kept.
void SupplierBuild::forgetReading() {
    linkInvoices_.clear();
    linkGoods_.clear();
    goodsEntries_.clear();
    groupTexts_.clear();
    links_.clear();
}

// The short forms at the sales price without a lot's supplier or department
// to ask: each goods item's (under a grouping: each group's goods item's)
// sums added up as the links are read, invoice by invoice up the numbers,
// each invoice's lines read beside its links and its links taken in the
// report's order (line, lot, lot line), so that every sum adds the same
// values in the same order as the walk over the ordered links; then the
// items walked in the report's order. No year's links are kept. Again
// (nothing written) when a key holds a text or two items would make one run
// of the walk: the links are then read and ordered whole.
SupplierBuild::Streamed SupplierBuild::streamItems(db::Query &heads, db::Query &links, core::WorkProgressScope &progress,
                                                   qint64 invoices, const std::vector<int> &order, bool groupByGoods) {
    using namespace engineorder;
    Reading r(order.size());
    const bool groupByHead = !groupByGoods && grouped_;
    if (!readHeads(heads, progress, invoices, order, groupByHead, r)) return Streamed::Cancelled;
    const int blankGroup = grouped_ ? -1 : r.groups.nullId();
    if (blankGroup >= 0) groupText(blankGroup, QString());
    const size_t goodsPlace = size_t(std::find(order.begin(), order.end(), int(lGoods)) - order.begin());
    // Without a grouping this equals the number of order columns, so it may be used as an index
    // under grouped_ only.
    const size_t headGroupPlace = size_t(std::find(order.begin(), order.end(), int(lGroup)) - order.begin());

    // One future item line: its goods, its group and the sums so far. Under "Grupė" the group
    // fields are filled after the goods have been read.
    struct Item {
        int groupOrder = -1, group = 0, goodsOrder = 0, goodsInfo = 0, goods = 0;
        Totals sums;
    };
    std::vector<Item> items;
    std::unordered_map<quint64, int> itemOf;  // by (group order id, goods order id)
    std::vector<int> itemByGoods;             // by goods order id, without a group from the invoice
    std::vector<int> goodsInfoOf;             // by goods order id: its goods entry

    // The invoices' lines, walked on the number key as the stored reading does.
    const QHash<int, double> rates = vatSecondRates(folder_);
    db::Query lineQuery(folder_);
    // With no invoices there are no range ends to take. The query is then never read either, since
    // each link is passed over as having no invoice.
    if (!linkInvoices_.empty())
        openPriceLines(lineQuery, folder_, linkInvoices_.front().faktNr, linkInvoices_.back().faktNr);
    std::vector<PriceLine> lines;
    // Collects one invoice's lines while moving the query forward. Lines of lower numbers are
    // skipped, and the first line of a higher number is left standing for the next call. The calls
    // must therefore come with rising invoice numbers, as addInvoice makes them.
    const auto linesOf = [&](int faktNr) {
        lines.clear();
        for (; !lineQuery.eof(); lineQuery.next()) {
            const int f = cellInt(lineQuery, plFaktNr);
            if (f < faktNr) continue;
            if (f > faktNr) break;
            lines.push_back(priceLineOf(lineQuery, rates));
        }
    };

    struct Pending {
        int goodsOrder = 0, goodsInfo = 0, goods = 0, eilNr2 = 0;
        bool hasLine = false;
        double quantity = 0, amount = 0, vat = 0;
        NumberPlace line2, lot, line;
    };
    std::vector<Pending> pending;  // one invoice's links
    // The index of the invoice that the pending links belong to. At the first change of invoice
    // the pending list may still be empty, in which case addInvoice returns at once.
    size_t pendingOf = 0;
    const int qd = r_.quantityDecimals;
    const auto addInvoice = [&] {
        if (pending.empty()) return;
        const LinkInvoice &inv = linkInvoices_[pendingOf];
        linesOf(inv.faktNr);
        for (Pending &p : pending) priceLink(lines, p.goods, p.hasLine, p.eilNr2, qd, p.quantity, p.amount, p.vat);
        // An item's links of one invoice in the report's order; ties as read.
        std::stable_sort(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) {
            if (!(a.line2 == b.line2)) return a.line2 < b.line2;
            if (!(a.lot == b.lot)) return a.lot < b.lot;
            return a.line < b.line;
        });
        // The group is the same for the whole batch when it comes from the invoice. Under "Grupė"
        // it is not known yet, so items are told apart by goods alone and get their group later.
        const int groupOrder = groupByHead ? r.headIds[pendingOf][headGroupPlace] : -1;
        const int group = groupByHead ? r.headGroups[pendingOf] : blankGroup;
        for (const Pending &p : pending) {
            // Without a group from the invoice an item is its goods' order id.
            int *known = nullptr;
            if (groupByHead) {
                // Group and goods ids together make the key, so the same goods sold to two clients
                // under "Klientas" give two items.
                known = &itemOf.try_emplace(quint64(quint32(groupOrder)) << 32 | quint32(p.goodsOrder), -1).first->second;
            } else {
                if (size_t(p.goodsOrder) >= itemByGoods.size()) itemByGoods.resize(size_t(p.goodsOrder) + 1, -1);
                known = &itemByGoods[size_t(p.goodsOrder)];
            }
            // The item is entered before its portion is tested for being negligible. An item whose
            // portions cancel out gets no line, but its group still gets a heading, just as in
            // run(), where the heading is written before the portions are added.
            if (*known < 0) {
                Item item;
                item.groupOrder = groupOrder;
                item.group = group;
                item.goodsOrder = p.goodsOrder;
                item.goodsInfo = p.goodsInfo;
                item.goods = p.goods;
                items.push_back(item);
                *known = int(items.size()) - 1;
            }
            // As the walk adds a portion (addPortion).
            double quantity = p.quantity, sum = p.amount, vat = p.vat;
            // Both must be negligible for a portion to be left out: a quantity of 0 with a value
            // of 5.00 still counts.
            if (std::fabs(quantity) < 0.000001 && std::fabs(sum) < 0.01) continue;
            if (inv.isReturn) {
                quantity = -quantity;
                sum = -sum;
                vat = -vat;
            }
            Item &item = items[size_t(*known)];
            item.sums.quantity += quantity;
            item.sums.sum += sum;
            item.sums.vat += vat;
        }
        pending.clear();
    };
    size_t at = 0;
    for (qint64 n = 1; !links.eof(); links.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min(qint64(at), invoices))) return Streamed::Cancelled;
        const int faktNr = cellInt(links, aFaktNr);
        while (at < linkInvoices_.size() && linkInvoices_[at].faktNr < faktNr) ++at;
        if (at >= linkInvoices_.size() || linkInvoices_[at].faktNr != faktNr) continue;  // its invoice did not pass
        // The links come grouped by invoice, so a change of invoice means the collected ones are
        // complete and can be priced and added.
        if (at != pendingOf) {
            addInvoice();
            pendingOf = at;
        }
        Pending p;
        // A text among the sorting keys has no place in the numeric comparison used here, so the
        // attempt is given up. Nothing has been written to the result by then.
        if (!numberPlace(links, aLine2, p.line2) || !numberPlace(links, aLot, p.lot) || !numberPlace(links, aLine, p.line))
            return Streamed::Again;
        bool goodsNumbered = false;  // a whole number, as a code mostly is
        const qint64 goods = links.integer(aGoods, &goodsNumbered);
        bool goodsNull = false;
        // The quick way for a whole number registers the value itself; anything else goes through
        // the cell, which also tells a blank code apart.
        if (goodsNumbered) {
            p.goodsOrder = r.ranks[goodsPlace].id(goods);
            p.goods = int(goods);
        } else {
            p.goodsOrder = r.ranks[goodsPlace].id(links, aGoods);
            goodsNull = links.kind(aGoods) == db::Query::Kind::Null;
            p.goods = cellInt(links, aGoods);
        }
        // A goods order id stands for one value: its entry is found once.
        if (size_t(p.goodsOrder) >= goodsInfoOf.size()) goodsInfoOf.resize(size_t(p.goodsOrder) + 1, -1);
        int &info = goodsInfoOf[size_t(p.goodsOrder)];
        if (info < 0) info = goodsEntry(r, p.goods, goodsNull);
        p.goodsInfo = info;
        p.quantity = cellReal(links, aQty);
        p.hasLine = p.line2.type != 0;
        p.eilNr2 = cellInt(links, aLine2);
        pending.push_back(p);
    }
    // The last invoice has no following one to set this off.
    addInvoice();
    lineQuery.close();
    // The goods are read after the links, when the codes are known, and the ranks below are taken
    // after the groups have been assigned, because a blank group may still add an id to the
    // ranking.
    readGoods(r, order, groupByGoods);
    if (groupByGoods)
        for (Item &item : items) goodsGroupOf(r, item.goodsInfo, item.groupOrder, item.group);

    // The items in the report's order.
    std::vector<int> groupRank, goodsRank = r.ranks[goodsPlace].ranks();
    if (grouped_) groupRank = r.ranks[headGroupPlace].ranks();
    std::vector<std::pair<quint64, int>> ordered(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        // Group place in the upper half and goods place in the lower, so one comparison sorts by
        // group and then by goods. Group place 2 and goods place 7 give 2 * 4294967296 + 7 =
        // 8589934599. Without a grouping the upper half is 0.
        const quint64 g = grouped_ ? quint64(quint32(groupRank[size_t(item.groupOrder)])) : 0;
        ordered[i] = {g << 32 | quint32(goodsRank[size_t(item.goodsOrder)]), int(i)};
    }
    std::sort(ordered.begin(), ordered.end());
    for (size_t i = 1; i < ordered.size(); ++i) {
        const Item &a = items[size_t(ordered[i - 1].second)], &b = items[size_t(ordered[i].second)];
        // Equal places (5 and 5.0) mix their links; equal codes and group
        // texts side by side make one run of the walk.
        if (ordered[i - 1].first == ordered[i].first) return Streamed::Again;
        if (a.goods == b.goods && (!grouped_ || groupTexts_[size_t(a.group)] == groupTexts_[size_t(b.group)]))
            return Streamed::Again;
    }

    // The walk over the items, as over their links.
    if (!ordered.empty()) currentGroup_ = groupTexts_[size_t(items[size_t(ordered.front().second)].group)];
    const qint64 total = invoiceCount_;
    for (const auto &[place, index] : ordered) {
        // The reading is over, so the bar stands at its full count and the call serves to notice a
        // cancel. Rows already written stay in the result.
        if (progress.stepAndCancelled(total)) return Streamed::Cancelled;
        const Item &item = items[size_t(index)];
        item_ = {};
        const QString &group = groupTexts_[size_t(item.group)];
        if (grouped_ && group != currentGroup_) {
            closeGroup(1);
            currentGroup_ = group;
            group_ = {};
            groupVat_ = 0;
            pending_ = true;
        }
        // Called without asking for the price kind, because run() takes this path at the sales
        // price alone, where a group's heading comes before its items are tested.
        heading();
        item_ = item.sums;
        // itemLine reads the goods code and the goods entry of this row and nothing else, so the
        // other fields can stay at their defaults. If itemLine comes to need more, it has to be
        // set here too.
        LinkRow first;
        first.goods = item.goods;
        first.goodsInfo = &linkGoods_[size_t(item.goodsInfo)];
        itemLine(first);
    }
    walkEnd();
    return Streamed::Done;
}

// The departments of the links' lots: a receipt lot's from its pirkim2 line,
// another's from its movement's receiver, each table read once over the
// range of the numbers named.
void SupplierBuild::readDepartments() {
    using namespace ddf;
    using engineorder::cellInt;
    std::pair<qint64, qint64> receipts{0, -1}, movements{0, -1};
    // Grows a range to take in a number. An empty one, with its first above its second, becomes
    // that number alone: 40, 12 and 77 give 40 to 40, 12 to 40 and 12 to 77.
    const auto widen = [](std::pair<qint64, qint64> &range, qint64 n) {
        if (range.first > range.second) range = {n, n};
        range.first = std::min(range.first, n);
        range.second = std::max(range.second, n);
    };
    for (const StoredLink &l : links_)
        if (l.lotKeyed) widen(stock::IsReceiptLot(l.kind) ? receipts : movements, l.lotNr);
    std::map<std::tuple<int, int, int>, std::optional<int>> lines;
    QHash<int, std::optional<int>> receivers;
    db::Query q(folder_);
    if (receipts.first <= receipts.second) {
        const db::SqlTable pi(folder_, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
        q.prepare(QStringLiteral("SELECT pi.FaktNr, pi.EilNr, pi.PrKodas, pi.Pkodas FROM %1 WHERE %2")
                      .arg(pi.from(), pi.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"))));
        q.bind(QStringLiteral("n1"), receipts.first);
        q.bind(QStringLiteral("n2"), receipts.second);
        q.exec();
        for (; !q.eof(); q.next()) {
            // A purchase row without a line number or goods code cannot be named by a keyed lot,
            // so it is left out of the map.
            if (q.kind(1) == db::Query::Kind::Null || q.kind(2) == db::Query::Kind::Null) continue;
            std::optional<int> department;
            if (q.kind(3) != db::Query::Kind::Null) department = cellInt(q, 3);
            // emplace keeps the row read first when several share number, line and goods.
            lines.emplace(std::tuple(cellInt(q, 0), cellInt(q, 1), cellInt(q, 2)), department);
        }
        q.close();
    }
    if (movements.first <= movements.second) {
        const db::SqlTable pv(folder_, QLatin1String(Pvid1::table_), QStringLiteral("pv"));
        q.prepare(QStringLiteral("SELECT pv.Nr, pv.Gavejas FROM %1 WHERE %2")
                      .arg(pv.from(), pv.between(QStringLiteral("Nr"), QStringLiteral(":n1"), QStringLiteral(":n2"))));
        q.bind(QStringLiteral("n1"), movements.first);
        q.bind(QStringLiteral("n2"), movements.second);
        q.exec();
        for (; !q.eof(); q.next()) {
            std::optional<int> department;
            if (q.kind(1) != db::Query::Kind::Null) department = cellInt(q, 1);
            receivers.insert(cellInt(q, 0), department);
        }
        q.close();
    }
    // A missing document and a document without a department end alike, with departmentFound
    // false, and passes() then drops the link. The loop also visits links whose lot could not be
    // named, so their fields are set as well.
    for (StoredLink &l : links_) {
        std::optional<int> department;
        if (l.lotKeyed) {
            if (stock::IsReceiptLot(l.kind)) {
                const auto found = lines.find(std::tuple(l.lotNr, l.lotLine, l.goods));
                if (found != lines.end()) department = found->second;
            } else {
                const auto found = receivers.constFind(l.lotNr);
                if (found != receivers.constEnd()) department = *found;
            }
        }
        l.departmentFound = department.has_value();
        l.department = department.value_or(0);
    }
}

void SupplierBuild::readLotSources() {
    using namespace ddf;
    using engineorder::cellInt;
    const auto widen = [](std::pair<qint64, qint64> &range, qint64 n) {
        if (range.first > range.second) range = {n, n};
        range.first = std::min(range.first, n);
        range.second = std::max(range.second, n);
    };
    // Purchase lots and movement lots are looked for in different tables, so their numbers widen
    // separate ranges. Return and production lots widen neither, as they have no supplier to find.
    for (const StoredLink &l : links_) {
        if (l.kind == stock::kPurchaseLots) widen(purchaseRange_, l.lotNr);
        else if (!stock::IsReceiptLot(l.kind)) widen(movementRange_, l.lotNr);
    }
    if (movementRange_.first <= movementRange_.second) {
        const db::SqlTable pv(folder_, QLatin1String(pvid2::table_), QStringLiteral("pv"));
        db::Query q(folder_);
        // Of several rows of one line, the first in the index's order.
        q.prepare(QStringLiteral("SELECT pv.Nr, pv.Eilnr, pv.Prkodas, pv.Dtipas, pv.FaktNr, pv.FaktEilnr FROM %1 "
                                 "WHERE %2 ORDER BY %3, %4, %5")
                      .arg(pv.from(), pv.between(QStringLiteral("Nr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                           pv.key(QStringLiteral("Nr")), pv.key(QStringLiteral("Eilnr")), pv.key(QStringLiteral("Prkodas"))));
        q.bind(QStringLiteral("n1"), movementRange_.first);
        q.bind(QStringLiteral("n2"), movementRange_.second);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (q.kind(1) == db::Query::Kind::Null || q.kind(2) == db::Query::Kind::Null) continue;
            const LotSource source{cellInt(q, 3), cellInt(q, 4), cellInt(q, 5)};
            // Since emplace keeps the first row of a key, the ORDER BY above decides which of
            // several rows is the source.
            movementSources_.emplace(std::tuple(cellInt(q, 0), cellInt(q, 1), cellInt(q, 2)), source);
            // A movement can lead to a purchase that no link names directly. Its number widens the
            // purchase range here, which is why the movements have to be read before the
            // purchases.
            if (source.kind == stock::kPurchaseLots) widen(purchaseRange_, source.number);
        }
    }
    if (purchaseRange_.first <= purchaseRange_.second) {
        const db::SqlTable pi(folder_, QLatin1String(pirkim1::table_), QStringLiteral("pi"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT pi.FaktNr, pi.TpKodas FROM %1 WHERE %2")
                      .arg(pi.from(), pi.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"))));
        q.bind(QStringLiteral("n1"), purchaseRange_.first);
        q.bind(QStringLiteral("n2"), purchaseRange_.second);
        q.exec();
        for (; !q.eof(); q.next()) purchaseSuppliers_.insert(cellInt(q, 0), cellInt(q, 1));
    }
}

// The lot key holds everything the trace starts from, so its result can be kept and reused by the
// many links that draw on one lot. A result of -1 is kept too, and a lot without a supplier is not
// traced again.
int SupplierBuild::supplierOf(const LinkRow &l) {
    const LotKey key{l.kind, l.lotNr, l.lotLine, l.goods};
    const auto cached = suppliers_.find(key);
    if (cached != suppliers_.end()) return cached->second;
    using namespace ddf;
    const auto purchase = [&](int invoice) -> std::optional<int> {
        // Inside the range that was read, a number missing from the map has no row, so the table
        // is not asked again. A number outside it was never read and is looked up in the table,
        // which is opened at the first such case.
        if (invoice >= purchaseRange_.first && invoice <= purchaseRange_.second) {
            const auto found = purchaseSuppliers_.constFind(invoice);
            if (found == purchaseSuppliers_.constEnd()) return std::nullopt;
            return *found;
        }
        if (!invoices_) {
            invoices_ = std::make_unique<db::Table>(folder_, QLatin1String(pirkim1::table_));
            invoices_->open();
        }
        if (!invoices_->findKey({invoice})) return std::nullopt;
        return int(invoices_->field(QLatin1String(pirkim1::TpKodas)).asInteger());
    };
    const auto movement = [&](int number, int line, int goods) -> std::optional<LotSource> {
        if (number >= movementRange_.first && number <= movementRange_.second) {
            const auto found = movementSources_.find(std::tuple(number, line, goods));
            if (found == movementSources_.end()) return std::nullopt;
            return found->second;
        }
        if (!movements_) {
            movements_ = std::make_unique<db::Table>(folder_, QLatin1String(pvid2::table_));
            movements_->open();
            movements_->setIndex(QStringLiteral("NrEilnrPrkodas"));
        }
        // Equal ends narrow the index to one line's rows, of which the first is taken. The range
        // is cancelled afterwards so that the table is free for the next look-up.
        movements_->setRange({number, line, goods}, {number, line, goods});
        movements_->first();
        std::optional<LotSource> source;
        if (!movements_->eof())
            source = LotSource{int(movements_->field(QLatin1String(pvid2::Dtipas)).asInteger()),
                               int(movements_->field(QLatin1String(pvid2::FaktNr)).asInteger()),
                               int(movements_->field(QLatin1String(pvid2::FaktEilnr)).asInteger())};
        movements_->cancelRange();
        return source;
    };
    const int supplier = traceSupplier(l.kind, l.lotNr, l.lotLine, l.goods, purchase, movement);
    suppliers_.emplace(key, supplier);
    return supplier;
}

// Supplier first, then its category, then the department. The trace is made only when a supplier
// or category condition is set; run() has read the lot sources in just those cases.
bool SupplierBuild::passes(const LinkRow &l) {
    if (supplier_.set || supplierCategory_.set) {
        const int supplier = supplierOf(l);
        if (supplier_.set && !supplier_.contains(supplier)) return false;
        if (supplierCategory_.set) {
            // Categories are kept by supplier, the missing ones included. A supplier of -1 is not
            // looked up in the client table and is remembered as having no category.
            auto it = categories_.constFind(supplier);
            if (it == categories_.constEnd()) {
                if (!clients_) {
                    clients_ = std::make_unique<db::Table>(folder_, QLatin1String(ddf::Pirktiek::table_));
                    clients_->open();
                }
                std::optional<int> category;
                if (supplier >= 0 && clients_->findKey({supplier}))
                    category = int(clients_->field(QLatin1String(ddf::Pirktiek::PTKat)).asInteger());
                it = categories_.insert(supplier, category);
            }
            // A supplier unknown has no category: the row does not pass.
            if (!*it || !supplierCategory_.contains(**it)) return false;
        }
    }
    // A lot whose receiving document is gone has no department: it does not pass.
    if (department_.set && (!l.departmentFound || !department_.contains(l.department))) return false;
    return true;
}

// Writes the current group's heading once. Other calls return at once, so callers may ask for it
// before each line without checking.
void SupplierBuild::heading() {
    if (!grouped_ || !pending_) return;
    SupplierGoodsRow &h = row();
    h.kind = SupplierGoodsRow::GroupHeading;
    h.code = currentGroup_;
    // The table of names follows from the grouping, which does not change during a build, so it is
    // chosen once. Clients are the default, and the other three groupings replace it.
    if (!dictionary_) {
        using namespace ddf;
        QString table = QLatin1String(Pirktiek::table_), name = QStringLiteral("TPav");
        if (is(kSgKategorija)) table = QLatin1String(pirktiekkat::table_), name = QStringLiteral("Pavadinimas");
        else if (is(kSgGrupe)) table = QLatin1String(Lentyna::table_), name = QStringLiteral("LPav");
        else if (is(kSgAgentas)) table = QLatin1String(asmenys::table_), name = QStringLiteral("Pava");
        dictionary_ = std::make_unique<KeyedNames>(folder_, table, name);
    }
    if (const auto key = KeyedNames::number(currentGroup_)) h.name = dictionary_->find({*key}).value_or(QString());
    // In the totals-only form the position stays on the heading, so closeGroup puts the group's
    // sums on the same row as its code and name.
    if (!totalsOnly_) advance();
    pending_ = false;
}

void SupplierBuild::addPortion(const LinkRow &l) {
    if (!passes(l)) return;
    // At the sales price the values its lines gave it (readPriceLines).
    double quantity = l.quantity, sum = l.amount, vat = l.vat;
    if (std::fabs(quantity) < 0.000001 && std::fabs(sum) < 0.01) return;
    // A return turns quantity, value and VAT together, so its price stays positive: 2 pieces for
    // 10.00 become -2 and -10.00, still at 5.00 each.
    if (l.invoice->isReturn) {
        quantity = -quantity;
        sum = -sum;
        vat = -vat;
    }
    item_.quantity += quantity;
    item_.sum += sum;
    item_.vat += vat;
    if (detailed_) {
        // At cost the heading waits for the first portion that passes, so a group whose portions
        // are all dropped gets none. At the sales price it was written before the portions were
        // read.
        if (!p_.salesPrice) heading();
        SupplierGoodsRow &d = row();
        d.kind = SupplierGoodsRow::Detail;
        d.name = QString::number(l.faktNr) + QStringLiteral("  ") + l.invoice->date + QStringLiteral("  ") + l.invoice->buyer;
        d.quantity = quantity;
        // A portion can have a value without a quantity; its price is then shown as 0 instead of
        // being divided.
        d.price = quantity == 0 ? 0 : sum / quantity;
        d.sum = sum;
        if (p_.salesPrice) {
            d.priceVat = quantity == 0 ? 0 : (sum + vat) / quantity;
            d.sumVat = sum + vat;
        }
        advance();
    }
}

void SupplierBuild::itemLine(const LinkRow &first) {
    // Tests the item's sums after returns: 3 sold and 3 returned for the same value leave nothing,
    // and the item adds no line and nothing to the totals. Portions already listed in the detailed
    // form remain.
    if (std::fabs(item_.quantity) < 0.000001 && std::fabs(item_.sum) < 0.01) return;
    const double price = item_.quantity == 0 ? 0 : item_.sum / item_.quantity;
    if (!p_.salesPrice) heading();
    if (!totalsOnly_) {
        SupplierGoodsRow &i = row();
        i.kind = SupplierGoodsRow::Item;
        i.code = QString::number(first.goods);
        i.name = first.goodsInfo->found ? first.goodsInfo->name : QStringLiteral("Nerasta");
        i.unit = first.goodsInfo->unit;
        i.quantity = item_.quantity;
        i.price = price;
        i.sum = item_.sum;
        if (p_.salesPrice) {
            // Prices are averages over the item. A quantity of 5 with 12.50 net and 2.63 VAT gives
            // 2.50 without VAT and 15.13 / 5 = 3.026 with it, before formatting.
            i.priceVat = item_.quantity == 0 ? 0 : (item_.sum + item_.vat) / item_.quantity;
            i.sumVat = item_.sum + item_.vat;
        }
        advance();
    }
    group_.quantity += item_.quantity;
    group_.sum += item_.sum;
    // Despite its short name this holds the sum including VAT and not the VAT alone, which is what
    // closeGroup prints in the last column. The VAT by itself is kept in item_ only as long as the
    // item is being summed.
    groupVat_ += item_.sum + item_.vat;
    r_.total += item_.sum;
    r_.totalVat += item_.sum + item_.vat;
    // Leaves a blank row between one item's block and the next in the detailed form.
    if (detailed_) advance();
}

void SupplierBuild::closeGroup(int advanceBy) {
    // At cost a group of 0.009 or less gets no total line.
    if (p_.salesPrice || std::fabs(group_.sum) > 0.009) {
        SupplierGoodsRow &t = row();
        // In the totals-only form the row already is the group's heading and keeps that kind while
        // it receives the sums; in the other forms the row is fresh and becomes a total row.
        if (t.kind == SupplierGoodsRow::Empty) t.kind = SupplierGoodsRow::GroupTotal;
        t.quantity = group_.quantity;
        t.sum = group_.sum;
        if (p_.salesPrice) t.sumVat = groupVat_;
        advance(size_t(advanceBy));
    }
}

void SupplierBuild::run() {
    using namespace ddf;
    const auto &company = core::companySettings().company;
    r_.salesPrice = p_.salesPrice;
    r_.quantityDecimals = company.Pr_Kiek;
    r_.purchasePriceDecimals = company.Pirk_Kain;
    r_.salePriceDecimals = company.Pard_Kain;
    // The parsed conditions and the grouping flags below are read by labels() and by the SQL and
    // the walk later on, so they are set before anything else runs.
    grouping_ = p_.grouping;
    // The sales-price window has no agent grouping.
    grouped_ = is(kSgKlientas) || is(kSgKategorija) || is(kSgGrupe) || (!p_.salesPrice && is(kSgAgentas));
    detailed_ = p_.form == 1;
    totalsOnly_ = p_.form == 2;
    supplier_ = parseIntRange(p_.supplier, kSgCodeUpper);
    supplierCategory_ = parseIntRange(p_.supplierCategory, kSgSmallUpper);
    department_ = parseIntRange(p_.department, kSgSmallUpper);
    labels();

    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable k(folder_, QLatin1String(pard4::table_), QStringLiteral("k"));
    const db::SqlTable g(folder_, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable pi(folder_, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
    const db::SqlTable pv(folder_, QLatin1String(Pvid1::table_), QStringLiteral("pv"));
    // A NULL stands in for the group when there is no grouping, so the column keeps its place in
    // the result.
    QString groupField = QStringLiteral("NULL");
    if (is(kSgKlientas)) groupField = QStringLiteral("pard1.TpKodas");
    else if (is(kSgKategorija)) groupField = QStringLiteral("pirktiek.PTKat");
    else if (is(kSgGrupe)) groupField = QStringLiteral("prekes.LNr");
    else if (grouped_) groupField = QStringLiteral("pard1.Agentas");
    const QString kind = QStringLiteral("coalesce(k.Dtipas, 0)");
    // The SQL test for a receipt lot, used to choose which department join applies. It must name
    // the same kinds as stock::IsReceiptLot, since readLinks picks between the two joined columns
    // by that function.
    const QString receipt = QStringLiteral("(%1 IN (%2, %3, %4))")
                                .arg(kind)
                                .arg(stock::kPurchaseLots)
                                .arg(stock::kSalesReturnLots)
                                .arg(stock::kProductionLots);
    QStringList cols(lCount);
    cols[lGoods] = QStringLiteral("k.Prkodas");
    cols[lFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[lDate] = QStringLiteral("pard1.FaktD");
    cols[lQty] = QStringLiteral("k.Prkiekis");
    cols[lAmount] = QStringLiteral("k.Prsuma");
    cols[lClient] = QStringLiteral("pard1.TpKodas");
    cols[lTerm] = QStringLiteral("mter.Tipas");
    cols[lType] = QStringLiteral("pard1.Tipas");
    cols[lLot] = QStringLiteral("k.Pirknr");
    cols[lLine] = QStringLiteral("k.Eilnr");
    cols[lKind] = kind;
    cols[lLine2] = QStringLiteral("k.EilNr2");
    cols[lBuyer] = QStringLiteral("pard1.TPav");
    cols[lGroup] = groupField;
    const bool departments = department_.set;
    cols[lReceiptDept] = departments ? QStringLiteral("pi.Pkodas") : QStringLiteral("NULL");
    cols[lMovementDept] = departments ? QStringLiteral("pv.Gavejas") : QStringLiteral("NULL");
    cols[lName] = QStringLiteral("prekes.PrPav");
    cols[lUnit] = QStringLiteral("prekes.Vienet");
    cols[lFound] = QStringLiteral("prekes.PrKodas");
    journalsql::Statement st;
    st.select = cols.join(QStringLiteral(", "));
    // Links are joined inwardly, but the goods with a LEFT JOIN: a link whose goods code has no
    // row still counts, and its item line says "Nerasta".
    st.from = h.from() + QStringLiteral(" JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              journalsql::termAndClientJoins(folder_, h) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), k.field(QStringLiteral("Prkodas")));
    if (departments)
        st.from += QStringLiteral(" LEFT JOIN ") + pi.from() + QStringLiteral(" ON ") + receipt + QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("FaktNr"), QStringLiteral("="), k.field(QStringLiteral("Pirknr"))) +
                   QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("EilNr"), QStringLiteral("="), k.field(QStringLiteral("Eilnr"))) +
                   QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("PrKodas"), QStringLiteral("="), k.field(QStringLiteral("Prkodas"))) +
                   QStringLiteral(" LEFT JOIN ") + pv.from() + QStringLiteral(" ON NOT ") + receipt +
                   QStringLiteral(" AND ") + pv.where(QStringLiteral("Nr"), QStringLiteral("="), k.field(QStringLiteral("Pirknr")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    int n = 0;
    // Adds a condition when something was typed and parsed. The counter runs on through all calls,
    // so the placeholders never clash: a goods range of 100 to 200 as the first one gives
    // "k.Prkodas >= :s0 AND k.Prkodas <= :s1", and the next starts at s2.
    const auto range = [&](journalsql::Statement &s, const QString &field, const QString &typed, int upper) {
        const IntRange r = parseIntRange(typed, upper);
        if (!r.set) return;
        const QString lo = QStringLiteral("s%1").arg(n++), hi = QStringLiteral("s%1").arg(n++);
        s.where += QStringLiteral(" AND %1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
        s.bind(lo, r.from);
        s.bind(hi, r.to);
    };
    // The invoice's conditions.
    const auto invoiceConditions = [&](journalsql::Statement &s) {
        if (!p_.salesPrice) {
            range(s, QStringLiteral("pard1.TpKodas"), p_.buyer, kSgCodeUpper);
            range(s, QStringLiteral("pirktiek.PTKat"), p_.buyerCategory, kSgSmallUpper);
        }
        range(s, QStringLiteral("pard1.Agentas"), p_.agent, kSgSmallUpper);
    };
    // Without a condition on the goods' group the invoices and the links are
    // read apart.
    const bool apart = !parseIntRange(p_.group, kSgSmallUpper).set;
    if (!apart) {
        range(st, QStringLiteral("k.Prkodas"), p_.goods, kSgCodeUpper);
        range(st, QStringLiteral("prekes.LNr"), p_.group, kSgSmallUpper);
        invoiceConditions(st);
    }
    // The report's order (group, goods, date or line, number, lot), made in memory.
    std::vector<int> order;
    // At the sales price the columns are goods, number, invoice line, lot and lot line; at cost
    // they are goods, date, number, lot and lot line. With the group in front that makes six, the
    // most a StoredLink has room for.
    if (grouped_) order.push_back(lGroup);
    order.push_back(lGoods);
    if (p_.salesPrice) order.insert(order.end(), {lFaktNr, lLine2});
    else order.insert(order.end(), {lDate, lFaktNr});
    order.insert(order.end(), {lLot, lLine});
    Q_ASSERT(order.size() <= kOrderColumns);

    // Comes before the progress bar and the reserving, which need the invoice count and the number
    // range it finds. This holds also when the invoices are read apart and the joined statement is
    // not opened.
    byNumber(st, h);
    db::Query q(folder_);
    core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), invoiceCount_);
    const auto reserveLinks = [&] {
        links_.reserve(size_t(engineorder::keyRowCount(folder_, QLatin1String(pard4::table_), QStringLiteral("Faktnr"),
                                                       numbers_.first, numbers_.second)));
    };
    // The short forms at the sales price need no link kept when no lot's
    // supplier or department is asked.
    const bool streamed = apart && p_.salesPrice && !detailed_ && !supplier_.set && !supplierCategory_.set && !department_.set;
    // The streamed way keeps no links, so their memory is reserved only if it has to give up.
    if (!streamed) reserveLinks();
    bool whole = false;
    if (apart) {
        journalsql::Statement hs;
        QStringList heads(hCount);
        heads[hFaktNr] = cols[lFaktNr];
        heads[hDate] = cols[lDate];
        heads[hClient] = cols[lClient];
        heads[hTerm] = cols[lTerm];
        heads[hType] = cols[lType];
        heads[hBuyer] = cols[lBuyer];
        const bool groupByGoods = is(kSgGrupe);
        // The goods' group cannot be told from an invoice, so under "Grupė" the column is left
        // empty here and the group is taken from the goods later.
        heads[hGroup] = groupByGoods ? QStringLiteral("NULL") : groupField;
        hs.select = heads.join(QStringLiteral(", "));
        hs.from = h.from() + journalsql::termAndClientJoins(folder_, h);
        hs.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
                   QStringLiteral(" AND pard1.TPoz = 'T'");
        hs.bind(QStringLiteral("datap"), p_.dateFrom);
        hs.bind(QStringLiteral("datag"), p_.dateTo);
        invoiceConditions(hs);
        byNumber(hs, h);
        hs.open(q);
        // The links of the numbers' range in their key's order: the order the
        // join's look-up per invoice gives them in.
        journalsql::Statement ls;
        ls.select = QStringLiteral("k.Faktnr, k.Prkodas, k.Prkiekis, k.Prsuma, k.Pirknr, k.Eilnr, %1, k.EilNr2").arg(kind);
        ls.from = k.from();
        // The range brings in links of invoices that the conditions left out; the merge drops
        // those. The goods condition is put on the links here, as the invoices know nothing of
        // goods.
        ls.where = k.between(QStringLiteral("Faktnr"), QStringLiteral(":n1"), QStringLiteral(":n2"));
        ls.bind(QStringLiteral("n1"), numbers_.first);
        ls.bind(QStringLiteral("n2"), numbers_.second);
        range(ls, QStringLiteral("k.Prkodas"), p_.goods, kSgCodeUpper);
        QStringList keys;
        for (const char *f : {"Faktnr", "Pirknr", "Eilnr", "Prkodas", "Dtipas"}) keys << k.key(QLatin1String(f));
        ls.order = keys.join(QStringLiteral(", "));
        db::Query lq(folder_);
        ls.open(lq);
        if (streamed) {
            switch (streamItems(q, lq, progress, invoiceCount_, order, groupByGoods)) {
            case Streamed::Done: return;
            case Streamed::Cancelled: r_.cancelled = true; return;
            case Streamed::Again:
                // Both queries have moved on, so they are opened anew after the clearing; reading
                // on from where they stand would lose the links already passed.
                forgetReading();
                reserveLinks();
                hs.open(q);
                ls.open(lq);
                break;
            }
        }
        whole = readApart(q, lq, progress, invoiceCount_, order, groupByGoods);
    } else {
        st.open(q);
        whole = readLinks(q, progress, invoiceCount_, order);
    }
    q.close();
    if (!whole) {
        r_.cancelled = true;
        return;
    }
    // Replaces the quantity and the cost stored in the links with the quantity, value and VAT at
    // the sales price. It has to come before the walk, which adds what the links hold.
    if (p_.salesPrice) readPriceLines();
    if (supplier_.set || supplierCategory_.set) readLotSources();
    const qint64 total = invoiceCount_;
    size_t pos = 0;
    std::optional<LinkRow> cur;
    // Puts the next link in the report's order into `cur`, or empties it at the end. The pointers
    // it sets stay good because nothing is added to the vectors from here on.
    const auto fetch = [&] {
        if (pos >= order_.size()) {
            cur.reset();
            return;
        }
        const StoredLink &s = links_[order_[pos++]];
        const LinkInvoice &inv = linkInvoices_[size_t(s.invoice)];
        const LinkGoods &g = linkGoods_[size_t(s.goodsInfo)];
        LinkRow l;
        l.goods = s.goods;
        l.faktNr = inv.faktNr;
        l.invoice = &inv;
        l.goodsInfo = &g;
        l.group = &groupTexts_[size_t(s.group)];
        l.quantity = s.quantity;
        l.amount = s.amount;
        l.vat = s.vat;
        l.lotNr = s.lotNr;
        l.lotLine = s.lotLine;
        l.kind = s.kind;
        l.hasLine = s.hasLine;
        l.eilNr2 = s.eilNr2;
        l.departmentFound = s.departmentFound;
        l.department = s.department;
        cur = l;
    };
    fetch();
    // Starting with the first link's group keeps the walk from closing a group that was never
    // opened.
    if (cur) currentGroup_ = *cur->group;
    // The walk in memory keeps the bar full and reads the cancel.
    while (cur) {
        if (progress.stepAndCancelled(total)) {
            r_.cancelled = true;
            return;
        }
        // A copy, because `cur` has moved on to another item by the time itemLine needs the goods.
        const LinkRow first = *cur;
        item_ = {};
        if (grouped_ && *first.group != currentGroup_) {
            closeGroup(1);
            currentGroup_ = *first.group;
            group_ = {};
            groupVat_ = 0;
            pending_ = true;
        }
        if (p_.salesPrice) heading();
        // One item is an unbroken run of links with the same goods in the same group, which the
        // ordering guarantees to lie together. The goods test alone would run on across a group
        // border when one group ends and the next begins with the same goods.
        while (cur && cur->goods == first.goods && (!grouped_ || *cur->group == currentGroup_)) {
            if (progress.stepAndCancelled(total)) {
                r_.cancelled = true;
                return;
            }
            addPortion(*cur);
            fetch();
        }
        itemLine(first);
    }
    walkEnd();
}

void SupplierBuild::walkEnd() {
    if (grouped_) {
        // Does nothing after a normal walk, where the heading is already written. With no links at
        // all it is still pending, so a grouped sales-price report then gets a blank heading and a
        // zero total.
        if (p_.salesPrice) heading();
        closeGroup(2);
    }
}

}  // namespace

SupplierGoodsResult BuildSupplierGoods(const SupplierGoodsParams &p, core::WorkProgress *progress) {
    SupplierGoodsResult r;
    // The builder holds references to the parameters and the result, both of which outlive it
    // here. It is used for one run, since its sums and positions are not reset.
    SupplierBuild(p, r, progress).run();
    return r;
}

QByteArray supplierGoodsCsv(const SupplierGoodsResult &r, const QString &companyHeading, const QString &today) {
    delimited::Writer w;
    WriteCsvHead(w, companyHeading, today, r.caption,
                 {{r.labelLaikotarpis}, {r.labelTiekejas}, {r.labelPadalinys, r.labelGrupe}});
    const QStringList titles = supplierGoodsTitles(r.salesPrice);
    for (const QString &t : titles) w.field(t.trimmed());
    w.endRecord();
    for (const SupplierGoodsRow &row : r.rows) {
        // The padding that lines up the grid is taken off, so the fields hold the bare numbers.
        // Blank rows of the grid are written as records of empty fields.
        for (int c = 0; c < titles.size(); ++c) w.field(supplierGoodsCell(r, row, c).trimmed());
        w.endRecord();
    }
    // Five empty fields place the total in the sixth column, under the sums.
    w.record({QString(), QString(), QString(), QString(), QString(), fixedNumber(r.total, 2)});
    return w.bytes();
}

QString ExportSupplierGoodsToExcel(const SupplierGoodsResult &r) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Tiekeju parduotos prekes"));
    excel::Sheet &sheet = wb.activeSheet();
    const int columns = r.salesPrice ? 8 : 6;
    sheet.setText(1, 1, r.labelLaikotarpis);
    sheet.setText(1, 4, r.labelPadalinys);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.labelTiekejas);
    sheet.setText(3, 4, r.labelGrupe);
    sheet.setVerticalAlignment(Range(4, 1, 4, columns), excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(Range(4, 1, 4, columns), excel::Outline | excel::InsideVertical);
    sheet.setBold(Range(1, 1, 4, columns));
    // Masks by column counted from 0. The first three columns are texts and need none, and the
    // last two are used at the sales price alone.
    const QString formats[8] = {QString(),
                                QString(),
                                QString(),
                                core::decimalsMask(r.quantityDecimals),
                                core::decimalsMask(r.salesPrice ? r.salePriceDecimals : r.purchasePriceDecimals),
                                QStringLiteral("0.00"),
                                core::decimalsMask(r.salePriceDecimals),
                                QStringLiteral("0.00")};
    // Used for the titles as well as the data. The first three columns are written as text, so a
    // goods code stays as printed; the others are trimmed of their padding before setValue. Empty
    // cells are left unset.
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c)
            if (!cells.value(c).isEmpty()) sheet.setText(row, c + 1, cells.value(c));
        for (int c = 3; c < columns; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), formats[c]);
            const QString v = cells.value(c).trimmed();
            if (!v.isEmpty()) sheet.setValue(row, c + 1, v);
        }
    };
    put(4, supplierGoodsTitles(r.salesPrice));
    // Data starts under the titles in row 4. Blank rows of the grid take a sheet row too, so the
    // sheet keeps the grid's layout and `row` ends on the line for the grand total.
    int row = 5;
    for (const SupplierGoodsRow &sr : r.rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << supplierGoodsCell(r, sr, c);
        put(row++, cells);
    }
    sheet.setText(row, 5, QStringLiteral("Iš viso:"));
    sheet.setNumberFormat(Range(row, 6), QStringLiteral("0.00"));
    // The grand totals go in as numbers from the result and not through the padded text, so they
    // keep their full precision under the mask.
    sheet.setNumber(row, 6, r.total);
    if (r.salesPrice) {
        sheet.setNumberFormat(Range(row, 8), QStringLiteral("0.00"));
        sheet.setNumber(row, 8, r.totalVat);
    }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 6);
    for (int c = 4; c <= columns; ++c) sheet.setColumnWidth(c, r.salesPrice ? 12 : 11);
    return core::FinishExcel(wb, r.salesPrice ? QStringLiteral("TIEKPARDPREKESPARDKAINA") : QStringLiteral("TIEKPARDPREKES"));
}

}  // namespace trade
