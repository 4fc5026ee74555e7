/*
 * Builds the sales profit report of a period: invoice lines and their lot links are read in bulk,
 * ordered and matched in memory, and written as rows of quantity, price, sales without VAT, cost
 * and profit. ProfitBuild drives it: the period's invoice number range comes first, then the lot
 * links, then the sales lines held by SaleRows, which are walked either item by item or group by
 * group. Rows go into the packed ProfitRows store, and its operator[] unpacks them again for the
 * grid model, the cell formatting and the CSV. A cancel keeps the rows written so far and marks
 * the result.
 */
#include "reports/trade/sales_profit.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"
#include "reports/trade/engine_order.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"
#include "stock/lot.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <memory>
#include <optional>

namespace trade {

namespace {

// These texts are UTF-8 and are compared whole with the chosen grouping in isGrouping, so a
// spelling that differs here from the one in the parameters selects no grouping field.
inline constexpr char kGroupPreke[] = "Prekė";
inline constexpr char kGroupArtikulas[] = "Artikulas";
inline constexpr char kGroupGrupe[] = "Grupė";
inline constexpr char kGroupVadybininkas[] = "Vadybininkas";

// Upper limits handed to parseIntRange: kCodeUpper for agent, client, manager, goods and supplier
// codes, kSmallUpper for category, department and goods group. They lie just below the largest
// 32-bit and 16-bit signed numbers.
constexpr int kCodeUpper = 2147483640;
constexpr int kSmallUpper = 32760;

// The padding suits a fixed-width display; the grid model trims it from the number columns again
// and the CSV trims it from its cells.
QString padded(const QString &text) { return core::PadNumberLeft(text, 12); }

}  // namespace

// The first, empty entry means no grouping. Each other text needs its branch in ProfitBuild::run,
// which turns it into a database field; a text without one there gives the ungrouped report.
QStringList salesProfitGroupings() {
    return {QString(),
            QString::fromUtf8(kGroupKlientas),
            QString::fromUtf8(kGroupPreke),
            QString::fromUtf8(kGroupGrupe),
            QString::fromUtf8(kGroupPadalinys),
            QString::fromUtf8(kGroupAgentas),
            QString::fromUtf8(kGroupKategorija),
            QString::fromUtf8(kGroupVadybininkas),
            QString::fromUtf8(kGroupArtikulas)};
}

// The position of a title is the column number profitCell takes. The last column, the buyer, has
// an empty title, so there are nine entries; the model and the CSV loop use that nine as a plain
// number and have to change along with this list.
QStringList salesProfitTitles() {
    return {QStringLiteral("    Kodas"),      QStringLiteral("        Pavadinimas"), QStringLiteral("      Kiekis"),
            QStringLiteral("  Pard.kaina"),   QStringLiteral("  Pard.suma"),         QStringLiteral("  Savikaina"),
            QStringLiteral("  Svk.suma"),     QStringLiteral("Pelnas/nuost."),       QString()};
}

// An amount that was not set gives an empty cell, while a set amount of zero is printed as a
// number. This is how a heading stays blank and a total of nothing still shows zeros.
QString profitCell(const SalesProfitResult &r, const ProfitRow &row, int column) {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? padded(fixedNumber(*v, decimals)) : QString();
    };
    switch (column) {
    case 0: return row.code;
    case 1: return row.text;
    case 2: return num(row.quantity, r.quantityDecimals);
    case 3: return num(row.price, r.priceDecimals);
    case 4: return num(row.sales, 2);
    // Column 5 serves two amounts: the unit cost on ordinary lines and the profit percent on
    // totals. The percent wins when both are set, and it is recognised by its % sign, as in
    // "50.00%".
    case 5:
        if (row.percent) return padded(fixedNumber(*row.percent, 2) + u'%');
        return num(row.unitCost, r.priceDecimals);
    case 6: return num(row.cost, 2);
    case 7: return num(row.profit, 2);
    case 8: return row.buyer;
    default: return QString();
    }
}

// The invoice's own type decides first and the payment term is asked after it. Type "G" gives -1
// whatever the term; another type with term type "G" also gives -1; otherwise the sign is 1. Both
// texts are trimmed, so "G " counts as "G".
int profitLineSign(const QString &invoiceType, const QString &termType) {
    if (invoiceType.trimmed() == QLatin1String("G")) return -1;
    return termType.trimmed() == QLatin1String("G") ? -1 : 1;
}

// The line amount includes VAT. A zero rate means no VAT even if a VAT sum is stored; with a rate,
// a stored non-zero sum is taken as it is, else it is worked out of the amount: 121 at 21 percent
// gives 121 * 21 / 121 = 21.
double profitLineVat(double prSuma, double pvmSuma, double pvmPr2) {
    if (pvmPr2 == 0) return 0;
    if (pvmSuma != 0) return pvmSuma;
    return core::RoundToDecimals(2, prSuma * pvmPr2 / (pvmPr2 + 100));
}

// With a VAT rate the price is the net amount per unit: amount 121, VAT 21 and quantity 4 give 25,
// and a zero quantity gives 0. Without a rate it comes from the line's own price: kaina 10 with
// proc 5 gives 10.5 on a sale, while a return shows the plain 10.
double profitUnitPrice(double prSuma, double vat, double quantity, double pvmPr2, double kaina, double proc, int sign) {
    if (pvmPr2 != 0) return quantity == 0 ? 0 : (prSuma - vat) / quantity;
    return sign > 0 ? kaina + proc * kaina * 0.01 : kaina;
}

// Profit is measured against cost, not against sales: sales 150 and cost 100 give 50. A zero cost
// gives 0 instead of a division by zero.
double profitPercent(double sales, double cost) { return cost == 0 ? 0 : (sales - cost) / cost * 100; }

namespace {

// A row's amounts, in the order of their bits in ProfitRows' rows.
constexpr std::optional<double> ProfitRow::*kAmounts[] = {&ProfitRow::quantity, &ProfitRow::price,
                                                         &ProfitRow::sales,    &ProfitRow::unitCost,
                                                         &ProfitRow::cost,     &ProfitRow::profit,
                                                         &ProfitRow::percent};

}  // namespace

// Unpacks one row into a new ProfitRow, returned by value. The amounts of a row lie side by side
// from p.amounts on, and the bits of present tell which fields they belong to, so this loop must
// go through kAmounts in the same order as append does.
ProfitRow ProfitRows::operator[](size_t i) const {
    const Packed &p = rows_[i];
    ProfitRow r;
    r.kind = ProfitRow::Kind(p.kind);
    // The pointer moves on only for a bit that is set. A row with quantity, sales and cost has
    // bits 0, 2 and 4, present = 1 + 4 + 16 = 21, and takes three doubles; price, unit cost,
    // profit and percent stay unset.
    const double *amount = amounts_.data() + p.amounts;
    for (size_t f = 0; f < std::size(kAmounts); ++f)
        if (p.present & (1u << f)) r.*kAmounts[f] = *amount++;
    // The texts are rebuilt from the label the row refers to. One label may serve many rows, so
    // the strings of a goods item or an invoice are not stored again for each line.
    switch (p.texts) {
    case Texts::None: break;
    case Texts::Own: {
        const OwnTexts &o = own_[p.label];
        r.code = o.code;
        r.text = o.text;
        r.buyer = o.buyer;
        r.goodsCode = o.goodsCode;
        break;
    }
    case Texts::Goods: {
        const GoodsLabel &g = goods_[p.label];
        r.code = QString::number(g.code);
        r.text = g.name;
        r.goodsCode = g.code;
        break;
    }
    case Texts::Invoice: {
        const InvoiceLabel &v = invoices_[p.label];
        // The three parts make the row's text column, while the buyer goes to his own column. The
        // code column stays empty on an invoice row.
        r.text = v.date + QStringLiteral("  -  ") + QString::number(v.number) + QStringLiteral("  -  ") + v.documentNr;
        r.buyer = v.buyer;
        break;
    }
    case Texts::Lot: {
        const LotLabel &l = lots_[p.label];
        // "Pi." marks a receipt lot and "Pv." a movement lot, the same distinction that decided in
        // which table the lot was looked up.
        r.text = core::PadNumberLeft((l.receipt ? QStringLiteral("Pi.") : QStringLiteral("Pv.")) +
                                         QString::number(l.number) + QStringLiteral("  ") + l.date,
                                     15);
        break;
    }
    }
    return r;
}

// Packs a row at the end of the store. The code, texts and goods code set on the row itself are
// kept only with Texts::Own; with the other kinds they are dropped and the label supplies them
// when the row is read.
void ProfitRows::append(const ProfitRow &row, Texts texts, int label) {
    Packed p;
    p.kind = quint8(row.kind);
    p.amounts = quint32(amounts_.size());
    for (size_t f = 0; f < std::size(kAmounts); ++f)
        if (const std::optional<double> &v = row.*kAmounts[f]) {
            p.present |= quint8(1u << f);
            amounts_.push_back(*v);
        }
    if (texts == Texts::Own) {
        // A row with no text and no goods code needs no entry in own_, so blank rows and item
        // lines under a heading cost no strings. The test is for null strings: an empty but
        // non-null text is still stored.
        if (row.code.isNull() && row.text.isNull() && row.buyer.isNull() && !row.goodsCode) {
            texts = Texts::None;
        } else {
            // For own texts the label passed in is replaced by the place of the new entry.
            label = int(own_.size());
            own_.push_back({row.code, row.text, row.buyer, row.goodsCode});
        }
    }
    p.texts = texts;
    p.label = quint32(label);
    rows_.push_back(p);
}

// Adds a label without looking for an equal one. Making each label once is the caller's part, done
// in ProfitBuild through labelOf; the returned place is what append takes as its label.
int ProfitRows::goodsLabel(int code, const QString &name) {
    goods_.push_back({code, name});
    return int(goods_.size()) - 1;
}

int ProfitRows::invoiceLabel(int number, const QString &date, const QString &documentNr, const QString &buyer) {
    invoices_.push_back({number, date, documentNr, buyer});
    return int(invoices_.size()) - 1;
}

int ProfitRows::lotLabel(bool receipt, int number, const QString &date) {
    lots_.push_back({receipt, number, date});
    return int(lots_.size()) - 1;
}

void ProfitRows::reserve(size_t rows, size_t amounts) {
    rows_.reserve(rows);
    amounts_.reserve(amounts);
}

namespace {

// One sales line of the period, as the report reads it: its invoice's and
// goods item's texts are those SaleRows keeps once.
struct SaleLine {
    int faktNr = 0;
    int invoice = 0, goodsInfo = 0;  // its invoice's and goods item's places in SaleRows
    // The pointers here and below lead into the vectors of SaleRows. Those no longer change once
    // its constructor has finished, so a copy of a SaleLine stays usable after next(), but not
    // after the SaleRows is gone.
    const QString *faktD = nullptr;
    int sign = 1;  // of the invoice's type, else its payment term's
    int goods = 0;
    double kaina = 0, proc = 0, quantity = 0, amount = 0, vatAmount = 0, savik = 0, pvmPr2 = 0;
    const QString *documentNr = nullptr, *buyer = nullptr;
    // An empty optional means that no name was read for the goods item; ProfitBuild::goodsLabel
    // then writes "Nerasta".
    const std::optional<QString> *goodsName = nullptr;
    bool stocked = false;
    const QString *group = nullptr;
};

// The numbers are the places of the columns in the joined statement. ProfitBuild::run fills its
// column list by these names, so the order may change here without touching the statement.
enum SaleCol {
    sFaktNr, sFaktD, sTermType, sInvoiceType, sGoods, sKaina, sProc, sQuantity, sAmount, sVat, sSavik,
    sPvmPr2, sDocumentNr, sBuyer, sGoodsName, sPoz, sGroup, sLine, sCount
};

// The merged read's columns: the invoice heads, then the lines.
enum HeadCol { phFaktNr, phFaktD, phTermType, phInvoiceType, phDocumentNr, phBuyer, phGroup, phCount };
// Unlike the heads, whose list is filled by name, these columns follow the order written out in
// the SELECT text in ProfitBuild::run. A column added or moved here has to be added or moved there
// too.
enum LineCol { plFaktNr, plGoods, plKaina, plProc, plQuantity, plAmount, plVat, plSavik, plPvm, plLine, plCount };

// A lot link of an invoice's goods item, with what its lot document says.
struct Link {
    int goods = 0, faktNr = 0;
    double quantity = 0, amount = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool lotNull = false, lineNull = false;
    int lot = -1;  // its lot document in ProfitBuild::lots_, -1 when none was found
    unsigned seq = 0;  // its place as read and resolved
    // The sequence number as the last key makes every two links differ, so a plain std::sort keeps
    // links of one goods item and invoice in the order in which they were read.
    bool operator<(const Link &o) const { return std::tie(goods, faktNr, seq) < std::tie(o.goods, o.faktNr, o.seq); }
};

// A lot document as the links read it: a receipt line of pirkim2 (its
// department, unit price and date) or a movement of Pvid1 (receiver, date).
struct LotDocument {
    int number = 0;
    int department = 0;
    // Filled for receipt lines. A movement gets 0 here and its unit cost is taken from the link's
    // own amount and quantity in addLotCosts.
    double price = 0;
    QString date;
};

using engineorder::cellInt;
using engineorder::cellText;
using engineorder::OrderKey;
using engineorder::TextPool;

// The walk in memory after the reading, which fills the bar: its steps keep
// the bar full and read the cancel; its finish is the outer scope's.
class WalkProgress : public core::WorkProgress {
public:
    WalkProgress(core::WorkProgress &outer, qint64 end) : outer_(outer), end_(end) {}
    // The position of the walk is dropped on purpose: the bar was filled by the reading, and
    // reporting line numbers against a length counted in invoices would make it jump.
    void step(qint64) override { outer_.step(end_); }
    bool cancelRequested() override { return outer_.cancelRequested(); }

private:
    core::WorkProgress &outer_;
    qint64 end_;
};

// The period's sales lines, read once as the engine gives them and walked in
// the report's order (group, goods, date, invoice, line), so that the engine
// sorts nothing: the invoice's and the goods item's texts are kept once.
class SaleRows {
public:
    // Cancelled while reading, it holds no lines.
    SaleRows(db::Query &q, core::WorkProgressScope &progress, bool grouped, qint64 invoices);
    // The same lines from two walks in invoice number order, merged here: the
    // invoices passing the conditions (heads: ph* columns) and every line of
    // the number range in its key order, without a look-up per line; VAT
    // rates and goods items are read once each.
    SaleRows(db::Query &heads, db::Query &lines, const QString &folder, core::WorkProgressScope &progress,
             bool grouped, qint64 invoices);
    // A cancelled read leaves order_ empty, so a cancelled SaleRows is at its end from the start.
    bool atEnd() const { return pos_ >= order_.size(); }
    // Valid while atEnd() is false. The same object is refilled by next(), so a line needed later
    // has to be copied, as both walks do with the first line of an item.
    const SaleLine &cur() const { return cur_; }
    qint64 position() const { return qint64(pos_) + 1; }
    qint64 count() const { return qint64(order_.size()); }
    size_t goodsCount() const { return goods_.size(); }
    size_t groupCount() const { return groups_.size(); }
    bool cancelled() const { return cancelled_; }
    void next() {
        ++pos_;
        fetch();
    }

private:
    // One entry per run of lines with the same invoice number. A missing date has a flag of its
    // own because it sorts before the dates that are present.
    struct Invoice {
        int faktNr = 0;
        int sign = 1;
        QString faktD, documentNr, buyer;
        bool dateNull = false;
    };
    struct Goods {
        std::optional<QString> name;
        bool stocked = false;
        int code = 0;
        bool codeNull = false;  // the lines without a goods code
    };
    // One cache line: a year's lines are read at random in the report's
    // order. The goods code is its item's; the VAT rate a place in rates_.
    struct alignas(64) Line {
        double kaina = 0, proc = 0, quantity = 0, amount = 0, vatAmount = 0, savik = 0;
        int invoice = 0, goodsInfo = 0, group = 0;
        quint32 rate = 0;
    };
    // Six doubles, three ints and the rate place make 48 + 12 + 4 = 64 bytes. With the 64-byte
    // alignment one more field would double the size to 128, and this check would stop the build.
    static_assert(sizeof(Line) == 64);
    void fetch();
    void arrange(bool grouped, const std::map<OrderKey, int> &groupIndex);
    quint32 rateOf(double rate);

    std::vector<Invoice> invoices_;
    std::vector<Goods> goods_;
    std::vector<QString> groups_;
    core::BigVector<Line> lines_;
    // Place 0 holds the rate 0 from the start, so a Line whose rate was never assigned reads as a
    // line without VAT.
    std::vector<double> rates_{0.0};
    QHash<quint64, quint32> rateIndex_;
    // The line numbers, kept when the lines of an invoice are not read in
    // their order (the joined read): the order within an invoice is theirs.
    std::vector<qint64> lineNumbers_;
    // Runs parallel to lineNumbers_ and lines_: one entry per line read, at the same place.
    std::vector<bool> lineNulls_;
    // Places in lines_ in the report's order; pos_ counts within this list. The lines themselves
    // stay where they were read.
    std::vector<unsigned> order_;
    size_t pos_ = 0;
    SaleLine cur_;
    bool cancelled_ = false;
};

// Keeps each different rate once and returns its place. The key is the bit pattern, so rates are
// matched exactly and without comparing doubles; a plain zero takes place 0 at once, while a
// negative zero goes through the index like other values.
quint32 SaleRows::rateOf(double rate) {
    if (rate == 0 && !std::signbit(rate)) return 0;
    quint64 bits;
    std::memcpy(&bits, &rate, sizeof bits);
    const auto known = rateIndex_.constFind(bits);
    if (known != rateIndex_.constEnd()) return *known;
    rates_.push_back(rate);
    rateIndex_.insert(bits, quint32(rates_.size() - 1));
    return quint32(rates_.size() - 1);
}

// Reads the joined statement, where each row carries the line together with its invoice, goods
// item and VAT rate. Repeated texts are kept once, then arrange() puts the lines in order. The
// statement should bring an invoice's lines together: an invoice met again later gets a second
// entry, which arrange() ranks equal to the first.
SaleRows::SaleRows(db::Query &q, core::WorkProgressScope &progress, bool grouped, qint64 invoices) {
    invoices_.reserve(size_t(invoices));
    TextPool pool;
    QHash<int, int> goodsIndex;
    std::map<OrderKey, int> groupIndex;
    std::vector<OrderKey> groupKeys;
    int lastInvoice = -1;
    for (qint64 n = 1; !q.eof(); q.next(), ++n) {
        // The bar counts the invoices read.
        if (n % 4096 == 0 && progress.stepAndCancelled(qint64(invoices_.size()))) {
            // The three line vectors are emptied together, and arrange() is not reached, so order_
            // stays empty and the walk finds nothing to do.
            cancelled_ = true;
            lines_.clear();
            lineNumbers_.clear();
            lineNulls_.clear();
            return;
        }
        Line l;
        const int faktNr = cellInt(q, sFaktNr);
        // An invoice's lines come together: its texts are read once.
        if (lastInvoice < 0 || invoices_[size_t(lastInvoice)].faktNr != faktNr) {
            Invoice inv;
            inv.faktNr = faktNr;
            inv.dateNull = q.kind(sFaktD) == db::Query::Kind::Null;
            inv.faktD = cellText(q, sFaktD, pool);
            inv.sign = profitLineSign(cellText(q, sInvoiceType, pool), cellText(q, sTermType, pool));
            inv.documentNr = cellText(q, sDocumentNr);  // its own: not pooled
            inv.buyer = cellText(q, sBuyer, pool);
            invoices_.push_back(std::move(inv));
            lastInvoice = int(invoices_.size()) - 1;
        }
        l.invoice = lastInvoice;
        // A line without a goods code gets a Goods entry of its own that is not put in the index.
        // It therefore can't be mixed up with an item whose code equals the number read for the
        // null.
        const bool goodsNull = q.kind(sGoods) == db::Query::Kind::Null;
        const int goods = cellInt(q, sGoods);
        // The goods item's row (name, stocked) is one per code.
        const auto known = goodsIndex.constFind(goods);
        if (known != goodsIndex.constEnd() && !goodsNull) {
            l.goodsInfo = *known;
        } else {
            Goods g;
            g.code = goods;
            g.codeNull = goodsNull;
            // The goods item's row is missing: its name reads "Nerasta".
            if (q.kind(sGoodsName) != db::Query::Kind::Null) g.name = cellText(q, sGoodsName, pool).trimmed();
            g.stocked = cellText(q, sPoz, pool).trimmed() == QLatin1String("S");
            goods_.push_back(std::move(g));
            l.goodsInfo = int(goods_.size()) - 1;
            if (!goodsNull) goodsIndex.insert(goods, l.goodsInfo);
        }
        if (grouped) {
            // The key decides which lines belong together and how the groups are ordered; the text
            // shown for the group is the one read with the first line of that key.
            OrderKey key = OrderKey::of(q, sGroup);
            auto it = groupIndex.find(key);
            if (it == groupIndex.end()) {
                it = groupIndex.emplace(std::move(key), int(groups_.size())).first;
                groups_.push_back(cellText(q, sGroup, pool));
            }
            l.group = it->second;
        }
        lineNulls_.push_back(q.kind(sLine) == db::Query::Kind::Null);
        lineNumbers_.push_back(q.integer(sLine));
        l.kaina = q.real(sKaina);
        l.proc = q.real(sProc);
        l.quantity = q.real(sQuantity);
        l.amount = q.real(sAmount);
        l.vatAmount = q.real(sVat);
        l.savik = q.real(sSavik);
        l.rate = rateOf(q.real(sPvmPr2));
        lines_.push_back(l);
    }
    arrange(grouped, groupIndex);
}

// Puts the lines in the report's order: group, goods code, invoice date and number, line number,
// with nulls first. Groups and invoices are first reduced to ranks, so that the large sort
// compares whole numbers and not texts. It ends with fetch(), after which cur() holds the first
// line.
void SaleRows::arrange(bool grouped, const std::map<OrderKey, int> &groupIndex) {
    // The ranks of the group values and of the invoices in the report's order.
    std::vector<int> groupRank(groups_.size()), invoiceRank(invoices_.size());
    size_t ranks = 0;  // the invoices' distinct ranks
    {
        int rank = 0;
        // The map is walked in key order, so the counter is the rank. Groups read in the order 30,
        // 10, 20 have the places 0, 1, 2 and get the ranks 2, 0, 1.
        for (const auto &[key, index] : groupIndex) groupRank[size_t(index)] = rank++;
        std::vector<int> byDate(invoices_.size());
        for (size_t i = 0; i < byDate.size(); ++i) byDate[i] = int(i);
        // Invoices without a date come first, then they go by date and, within a date, by number.
        // The dates are compared as texts.
        std::sort(byDate.begin(), byDate.end(), [&](int a, int b) {
            const Invoice &x = invoices_[size_t(a)], &y = invoices_[size_t(b)];
            if (x.dateNull != y.dateNull) return x.dateNull;
            if (x.faktD != y.faktD) return x.faktD < y.faktD;
            return x.faktNr < y.faktNr;
        });
        // Lines of one invoice read apart share its rank.
        for (size_t i = 0, r = 0; i < byDate.size(); ++i) {
            // After the sort, equal entries are neighbours, so comparing with the one before is
            // enough. Four entries of which the middle two are the same invoice get the ranks 0,
            // 1, 1, 2.
            if (i > 0) {
                const Invoice &x = invoices_[size_t(byDate[i - 1])], &y = invoices_[size_t(byDate[i])];
                if (x.faktNr != y.faktNr || x.faktD != y.faktD || x.dateNull != y.dateNull) ++r;
            }
            invoiceRank[size_t(byDate[i])] = int(r);
            // The number of distinct ranks. In the example above it is 3 for 4 entries, and the
            // compact sort below is then not taken.
            ranks = r + 1;
        }
    }
    order_.resize(lines_.size());
    // When every invoice has a rank of its own and every line number fits
    // in 32 bits, a line's place is two whole numbers (group, goods;
    // invoice, line) and its index breaks ties as the stable sort would:
    // the sort compares keys side by side instead of reading the lines.
    const bool ownRanks = ranks == invoices_.size();
    // Without line numbers the lines of an invoice were read in their order.
    const bool numbered = !lineNumbers_.empty();
    // After the merged read there are no line numbers, so this gives 0 for each line and the
    // index, which is the reading order, decides between them.
    const auto lineOf = [&](size_t i) { return numbered ? lineNumbers_[i] : 0; };
    const auto lineNullOf = [&](size_t i) { return numbered && lineNulls_[i]; };
    // With no line numbers kept the test is true, so the merged read passes it without further
    // conditions.
    const bool shortLines = std::all_of(lineNumbers_.begin(), lineNumbers_.end(), [](qint64 line) {
        return line >= std::numeric_limits<qint32>::min() && line <= std::numeric_limits<qint32>::max();
    });
    if (ownRanks && shortLines) {
        struct Place {
            quint64 first, second;
            unsigned index;
            bool operator<(const Place &o) const {
                return std::tie(first, second, index) < std::tie(o.first, o.second, o.index);
            }
        };
        // Flipping the top bit makes signed numbers compare correctly as unsigned ones: -1 becomes
        // 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001.
        const auto ordered = [](qint64 v) { return quint64(quint32(qint32(v)) ^ 0x80000000u); };
        core::BigVector<Place> places(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Line &l = lines_[i];
            const Goods &g = goods_[size_t(l.goodsInfo)];
            // Without grouping the lines share group 0, so the goods code leads the order.
            const quint64 group = grouped ? quint64(groupRank[size_t(l.group)]) : 0;
            // The rank sits above bit 32, bit 32 tells that a value is present, and the low 32
            // bits hold the value. Group rank 2 with goods code 5 gives 2 << 33, bit 32 set and
            // 0x80000005 below it. A null leaves bit 32 clear and so sorts before any code of the
            // same group. The second number is packed alike from invoice rank and line number.
            places[i] = {group << 33 | quint64(g.codeNull ? 0 : 1) << 32 | ordered(g.code),
                         quint64(invoiceRank[size_t(l.invoice)]) << 33 | quint64(lineNullOf(i) ? 0 : 1) << 32 |
                             ordered(lineOf(i)),
                         unsigned(i)};
        }
        // std::sort is not stable, but no two places have the same index, so the outcome is fixed.
        std::sort(places.begin(), places.end());
        for (size_t i = 0; i < places.size(); ++i) order_[i] = places[i].index;
        fetch();
        return;
    }
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = unsigned(i);
    // The general form of the same order, used when an invoice shares its rank or a line number
    // does not fit in 32 bits. Changing the report's order means changing this comparison and the
    // packed keys above together.
    std::stable_sort(order_.begin(), order_.end(), [&](unsigned a, unsigned b) {
        const Line &x = lines_[a], &y = lines_[b];
        const Goods &gx = goods_[size_t(x.goodsInfo)], &gy = goods_[size_t(y.goodsInfo)];
        if (grouped && x.group != y.group) return groupRank[size_t(x.group)] < groupRank[size_t(y.group)];
        if (gx.codeNull != gy.codeNull) return gx.codeNull;
        if (gx.code != gy.code) return gx.code < gy.code;
        if (x.invoice != y.invoice) return invoiceRank[size_t(x.invoice)] < invoiceRank[size_t(y.invoice)];
        if (lineNullOf(a) != lineNullOf(b)) return lineNullOf(a);
        return lineOf(a) < lineOf(b);
    });
    fetch();
}

// Merges two reads that must both come in rising invoice number; in any other order the single
// pass over the heads would miss lines. The heads are stored first, then the lines are matched to
// them, then the names of the goods met are fetched. VAT rates and goods are looked up in memory.
SaleRows::SaleRows(db::Query &heads, db::Query &lines, const QString &folder, core::WorkProgressScope &progress,
                   bool grouped, qint64 invoices) {
    using namespace ddf;
    invoices_.reserve(size_t(invoices));
    TextPool pool;
    std::map<OrderKey, int> groupIndex;
    // Runs parallel to invoices_: the group belongs to the invoice here, because this read is
    // chosen only when the grouping field is the invoice's or its client's.
    std::vector<int> headGroup;
    for (qint64 n = 1; !heads.eof(); heads.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(qint64(invoices_.size()))) {
            // No line has been read yet at this point, so there is nothing to clear.
            cancelled_ = true;
            return;
        }
        if (heads.kind(phFaktNr) == db::Query::Kind::Null) continue;  // joins no line
        Invoice inv;
        inv.faktNr = cellInt(heads, phFaktNr);
        inv.dateNull = heads.kind(phFaktD) == db::Query::Kind::Null;
        inv.faktD = cellText(heads, phFaktD, pool);
        inv.sign = profitLineSign(cellText(heads, phInvoiceType, pool), cellText(heads, phTermType, pool));
        inv.documentNr = cellText(heads, phDocumentNr);  // its own: not pooled
        inv.buyer = cellText(heads, phBuyer, pool);
        invoices_.push_back(std::move(inv));
        int group = 0;
        if (grouped) {
            OrderKey key = OrderKey::of(heads, phGroup);
            auto it = groupIndex.find(key);
            if (it == groupIndex.end()) {
                it = groupIndex.emplace(std::move(key), int(groups_.size())).first;
                groups_.push_back(cellText(heads, phGroup, pool));
            }
            group = it->second;
        }
        headGroup.push_back(group);
    }
    // The second rates of the VAT codes, each code's place in rates_: a line
    // without code or with one missing reads 0, as the join gave it.
    QHash<int, quint32> codeRates;
    {
        const QHash<int, double> rates = engineorder::vatSecondRates(folder);
        for (auto it = rates.constBegin(); it != rates.constEnd(); ++it) codeRates.insert(it.key(), rateOf(it.value()));
    }
    QHash<int, int> goodsIndex;
    // The range starts empty, with the low end above the high one; noGoods is the place of the one
    // entry shared by the lines without a goods code, -1 until such a line comes.
    int noGoods = -1, lowGoods = 0, highGoods = -1;
    size_t head = 0;
    for (qint64 n = 1; !lines.eof(); lines.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(qint64(head))) {
            cancelled_ = true;
            lines_.clear();
            return;
        }
        // Both walks go up the invoice numbers: a line whose invoice did not
        // pass is left out.
        const int faktNr = cellInt(lines, plFaktNr);
        while (head < invoices_.size() && invoices_[head].faktNr < faktNr) ++head;
        // head never moves back. With heads 10, 12 and 15, a line of invoice 11 moves head to 12
        // and is dropped, and the lines of 12 then match without moving it. Once head has passed
        // the last invoice, the remaining lines are read and dropped.
        if (head >= invoices_.size() || invoices_[head].faktNr != faktNr) continue;
        Line l;
        l.invoice = int(head);
        l.group = headGroup[head];
        if (lines.kind(plGoods) == db::Query::Kind::Null) {
            // Without a code no goods item is found.
            if (noGoods < 0) {
                noGoods = int(goods_.size());
                // The name stays unset, so the item is shown as not found, and no query is made
                // for it.
                goods_.emplace_back().codeNull = true;
            }
            l.goodsInfo = noGoods;
        } else {
            const int goods = cellInt(lines, plGoods);
            const auto known = goodsIndex.constFind(goods);
            if (known != goodsIndex.constEnd()) {
                l.goodsInfo = *known;
            } else {
                l.goodsInfo = int(goods_.size());
                goods_.emplace_back().code = goods;
                goodsIndex.insert(goods, l.goodsInfo);
                // The first code sets both ends, later ones widen the range: the codes 40, 12 and
                // 75 give 12 to 75.
                if (lowGoods > highGoods) lowGoods = highGoods = goods;
                lowGoods = std::min(lowGoods, goods);
                highGoods = std::max(highGoods, goods);
            }
        }
        // The lines of an invoice come in their numbers' order: no number kept.
        l.kaina = lines.real(plKaina);
        l.proc = lines.real(plProc);
        l.quantity = lines.real(plQuantity);
        l.amount = lines.real(plAmount);
        l.vatAmount = lines.real(plVat);
        l.savik = lines.real(plSavik);
        // A code that is not in the table falls back to place 0, the zero rate; a null code leaves
        // the line at that place too.
        if (lines.kind(plPvm) != db::Query::Kind::Null) l.rate = codeRates.value(cellInt(lines, plPvm), 0);
        lines_.push_back(l);
    }
    // The goods items named, over the range of their codes, with their shelf.
    if (lowGoods <= highGoods) {
        const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
        const db::SqlTable s(folder, QLatin1String(Lentyna::table_), QStringLiteral("lentyna"));
        db::Query q(folder);
        // One read over the whole code range takes the place of a look-up per item. The price is
        // that items within the range which no line names are read as well; they are passed over
        // below.
        q.prepare(QStringLiteral("SELECT prekes.PrKodas, prekes.PrPav, lentyna.Poz FROM %1 LEFT JOIN %2 ON %3 WHERE %4")
                      .arg(g.from(), s.from(),
                           s.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr"))),
                           g.between(QStringLiteral("PrKodas"), QStringLiteral(":c1"), QStringLiteral(":c2"))));
        q.bind(QStringLiteral("c1"), lowGoods);
        q.bind(QStringLiteral("c2"), highGoods);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (q.kind(0) == db::Query::Kind::Null) continue;
            const auto known = goodsIndex.constFind(cellInt(q, 0));
            // An item of the range that was not sold in the period has no entry to fill. The other
            // way round, an entry whose code has no row here keeps an unset name and counts as not
            // stocked.
            if (known == goodsIndex.constEnd()) continue;
            Goods &g = goods_[size_t(*known)];
            if (q.kind(1) != db::Query::Kind::Null) g.name = cellText(q, 1, pool).trimmed();
            g.stocked = cellText(q, 2, pool).trimmed() == QLatin1String("S");
        }
    }
    arrange(grouped, groupIndex);
}

// Makes cur_ out of the compact line at pos_: numbers are copied, texts are pointed to. Past the
// last line it does nothing, and cur_ keeps the old values.
void SaleRows::fetch() {
    if (atEnd()) return;
    const Line &l = lines_[order_[pos_]];
    const Invoice &inv = invoices_[size_t(l.invoice)];
    const Goods &g = goods_[size_t(l.goodsInfo)];
    SaleLine &s = cur_;
    s.faktNr = inv.faktNr;
    s.invoice = l.invoice;
    s.goodsInfo = l.goodsInfo;
    s.faktD = &inv.faktD;
    s.sign = inv.sign;
    s.documentNr = &inv.documentNr;
    s.buyer = &inv.buyer;
    s.goods = g.code;
    s.kaina = l.kaina;
    s.proc = l.proc;
    s.quantity = l.quantity;
    s.amount = l.amount;
    s.vatAmount = l.vatAmount;
    s.savik = l.savik;
    s.pvmPr2 = rates_[l.rate];
    s.goodsName = &g.name;
    s.stocked = g.stocked;
    static const QString none;
    // Without grouping there are no group values, so the pointer leads to one lasting empty text
    // and the walks may follow it without a test.
    s.group = groups_.empty() ? &none : &groups_[size_t(l.group)];
}

// Quantities, sales without VAT and costs, already signed, so that a return lowers them. itemLine
// adds the finished sums of an item both to its group and to the whole report.
struct Sums {
    double quantity = 0, sales = 0, cost = 0;
    void add(const Sums &o) {
        quantity += o.quantity;
        sales += o.sales;
        cost += o.cost;
    }
};

// Builds one report and is used for one call of run(). Rows are written through row() and
// advance(): row() begins a row or returns the one begun, advance() stores it. Every sum in the
// report is carried by item_, group_ and grand_.
class ProfitBuild {
public:
    ProfitBuild(const SalesProfitParams &p, SalesProfitResult &r, core::WorkProgress *progress, bool joined)
        : p_(p), r_(r), progress_(progress), folder_(p.dataFolder), joined_(joined) {}
    void run();

private:
    void labels();
    void conditions(journalsql::Statement &st, const db::SqlTable &h, const db::SqlTable &k, bool links);
    void readLinks();
    void byNumber(journalsql::Statement &st, const db::SqlTable &h) const;
    // The lowest and highest invoice number of the period. This default is an empty range, kept
    // when the period has no invoices, and byNumber then selects nothing. run() sets it before
    // readLinks() and the sales statement use it.
    std::pair<qint64, qint64> numbers_{0, -1};
    // Every condition and the grouping are on the invoice or its client.
    bool headsOnly(const QString &groupField) const;
    bool plain(core::WorkProgressScope &progress, SaleRows &rows);
    bool grouped(core::WorkProgressScope &progress, SaleRows &rows);
    void addLotCosts(int goods, int faktNr, int sign, bool details);
    // The row being written; rows skipped by advance(n) are empty.
    ProfitRow &row() {
        if (!touched_) {
            while (r_.rows.size() < cur_) r_.rows.append(ProfitRow{}, ProfitRows::Texts::None, 0);
            // The same scratch row is used again and again, so a reference from row() must not be
            // used for the old row after advance(). texts_ and label_ are reset here too: set them
            // after calling row(), or they are lost.
            scratch_ = ProfitRow{};
            texts_ = ProfitRows::Texts::Own;
            label_ = 0;
            touched_ = true;
        }
        return scratch_;
    }
    // Stores the current row and moves on by n. With n = 2 one row is stored while cur_ goes two
    // ahead, and the next row() fills the gap with a blank row.
    void advance(size_t n = 1) {
        row();  // the row exists even when nothing is written on it
        r_.rows.append(scratch_, texts_, label_);
        touched_ = false;
        cur_ += n;
    }
    // A row begun and not advanced past (a cancel) is kept too.
    void finish() {
        if (touched_) r_.rows.append(scratch_, texts_, label_);
        touched_ = false;
    }
    // The labels the rows refer to, each made once.
    int goodsLabel(const SaleLine &s);
    int invoiceLabel(const SaleLine &s);
    int lotLabel(const Link &l, bool receipt, const QString &date);
    void goodsHeading(ProfitRow &row, const SaleLine &s);
    void salesLine(const SaleLine &s, int sign);
    void itemLine(const SaleLine &s);
    void totals(ProfitRow &row, const Sums &t);
    QString groupName(const QString &value);
    bool isGrouping(const char *name) const { return p_.grouping == QString::fromUtf8(name); }

    const SalesProfitParams &p_;
    SalesProfitResult &r_;
    core::WorkProgress *progress_;
    QString folder_;
    bool joined_ = false;
    size_t cur_ = 0;
    ProfitRow scratch_;
    ProfitRows::Texts texts_ = ProfitRows::Texts::Own;
    int label_ = 0;
    bool touched_ = false;
    // Indexed by goods item, invoice and lot document; each holds the label already made for it or
    // -1.
    std::vector<int> goodsLabels_, invoiceLabels_, lotLabels_;
    // Labels of lots whose document was not found, which have no place in lots_ to be indexed by.
    QHash<qint64, int> lostLotLabels_;
    bool detailed_ = false, totalsOnly_ = false, groupedReport_ = false;
    bool byDepartment_ = false;  // grouped by the lots' department
    // The links in goods and invoice order, then as read.
    core::BigVector<Link> links_;
    // The links of the goods item last looked up.
    size_t itemFirst_ = 0, itemLast_ = 0;
    // Each link's invoice number beside the links: a grouped walk searches
    // an item's links for each invoice, the numbers alone lie close together.
    std::vector<int> linkInvoices_;
    int itemGoods_ = 0;
    // Needed beside itemGoods_, because 0 may be a goods code and would otherwise look as if its
    // links had already been found.
    bool itemFound_ = false;
    std::unordered_map<int, std::pair<size_t, size_t>> itemLinks_;  // by goods code: its links' range
    std::vector<LotDocument> lots_;
    Sums item_, group_, grand_;
    // The quantity of one goods item on one invoice, once by its sales lines and once by its lot
    // links. The detailed walk compares the two for the error list.
    double invoiceLines_ = 0, invoiceLinks_ = 0;
    QString currentGroup_;
    std::unique_ptr<db::Table> dictionary_;
    // Holds empty names too, so a code that is not in the dictionary is searched once.
    QHash<QString, QString> names_;
};

// Writes the caption and the filter texts shown above the report. An empty client, goods, group or
// department filter is spelled out as "Visi;" or "Visos;", while an empty agent, manager,
// supplier, category or article filter is left out.
void ProfitBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.caption = QString::fromUtf8(kSalesProfitCaption);
    if (p_.salesKind == 1) r_.caption += QStringLiteral("  (neatėmus grąžinimų)");
    if (p_.salesKind == 2) r_.caption += QStringLiteral("  (tik grąžinimai)");
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelKlientas = QStringLiteral("Klientas: ") + (t(p_.client).isEmpty() ? QStringLiteral("Visi;") : t(p_.client));
    if (!t(p_.supplier).isEmpty()) r_.labelKlientas += QStringLiteral("  Tiekėjas:") + t(p_.supplier);
    if (!t(p_.category).isEmpty()) r_.labelKlientas += QStringLiteral("  Kategorija:") + t(p_.category);
    r_.labelPreke = QStringLiteral("Prekė: ") + (t(p_.goods).isEmpty() ? QStringLiteral("Visos;") : t(p_.goods));
    if (!t(p_.article).isEmpty()) r_.labelPreke += t(p_.article);
    r_.labelGrupe = QStringLiteral("Grupė: ") + (t(p_.group).isEmpty() ? QStringLiteral("Visos;") : t(p_.group));
    r_.labelPadalinys =
        QStringLiteral("Padalinys: ") + (t(p_.department).isEmpty() ? QStringLiteral("Visi;") : t(p_.department));
    if (!t(p_.agent).isEmpty()) r_.labelAgentas = QStringLiteral("Agentas: ") + t(p_.agent);
    if (!t(p_.manager).isEmpty()) {
        if (!r_.labelAgentas.isEmpty()) r_.labelAgentas += QStringLiteral(";   ");
        r_.labelAgentas += QStringLiteral("Vadybininkas: ") + t(p_.manager);
    }
}

// The filters both statements share (agent, client, category, manager), and
// for the sales lines the department, goods, kind and goods filters. Every
// value is bound.
void ProfitBuild::conditions(journalsql::Statement &st, const db::SqlTable &h, const db::SqlTable &k, bool links) {
    // Numbers the bound names, two for each range: the first range that is set uses r0 and r1, the
    // next r2 and r3. A range that is not set adds nothing and uses up no names.
    int n = 0;
    const auto range = [&](const QString &field, const QString &typed, int upper) {
        const IntRange r = parseIntRange(typed, upper);
        if (!r.set) return;
        const QString lo = QStringLiteral("r%1").arg(n++), hi = QStringLiteral("r%1").arg(n++);
        st.where += QStringLiteral(" AND %1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
        st.bind(lo, r.from);
        st.bind(hi, r.to);
    };
    range(h.field(QStringLiteral("Agentas")), p_.agent, kCodeUpper);
    range(h.field(QStringLiteral("TpKodas")), p_.client, kCodeUpper);
    range(k.field(QLatin1String(ddf::Pirktiek::PTKat)), p_.category, kSmallUpper);
    range(k.field(QStringLiteral("Vadybininkas")), p_.manager, kCodeUpper);
    // The statements of the lot links and of the invoice heads stop here: they do not join the
    // tables aliased l for sales lines, prekes, lentyna and padal that the conditions below rely
    // on. The sales kind is added by run() itself for the heads.
    if (links) return;
    const IntRange d = parseIntRange(p_.department, kSmallUpper);
    if (d.set) {
        st.bind(QStringLiteral("d1"), d.from);
        st.bind(QStringLiteral("d2"), d.to);
        // A line passes if its own department is in the range or the parent of its department is.
        // The padal table is joined in run() under the matching condition, so the two tests have
        // to be kept in step.
        if (p_.subDepartments)
            st.where += QStringLiteral(" AND ((l.PKodas >= :d1 AND l.PKodas <= :d2) OR "
                                       "(padal.PagrPadalinys >= :d1 AND padal.PagrPadalinys <= :d2))");
        else st.where += QStringLiteral(" AND l.PKodas >= :d1 AND l.PKodas <= :d2");
    }
    range(QStringLiteral("l.PrKodas"), p_.goods, kCodeUpper);
    // In SQL a comparison with NULL is not true, so without the IS NULL part the invoices without
    // a payment term would drop out. The same holds for goods without a shelf in the last
    // condition.
    if (p_.salesKind == 1) st.where += QStringLiteral(" AND (mter.Tipas <> 'G' OR mter.Tipas IS NULL)");
    if (p_.salesKind == 2) st.where += QStringLiteral(" AND mter.Tipas = 'G'");
    range(QStringLiteral("prekes.LNr"), p_.group, kSmallUpper);
    if (!p_.article.trimmed().isEmpty()) {
        QString text = p_.article.trimmed(), from, to;
        core::SplitCodeRange(&text, 255, &from, 255, &to, 255);
        st.where += QStringLiteral(" AND prekes.Artikulas >= :a1 AND prekes.Artikulas <= :a2");
        st.bind(QStringLiteral("a1"), from);
        st.bind(QStringLiteral("a2"), to);
    }
    range(QStringLiteral("prekes.Tiekejas"), p_.supplier, kCodeUpper);
    if (p_.goodsKind == 1) st.where += QStringLiteral(" AND lentyna.Poz = 'S'");
    if (p_.goodsKind == 2) st.where += QStringLiteral(" AND (lentyna.Poz <> 'S' OR lentyna.Poz IS NULL)");
}

// Tells whether the heads and the lines may be read apart. One filter on a line or its goods, or a
// grouping by them, makes this false, as the separate line read has no such conditions. A new
// filter on lines has to be tested here too, or the merged read would ignore it.
bool ProfitBuild::headsOnly(const QString &groupField) const {
    if (!groupField.isEmpty() && !groupField.startsWith(QLatin1String("pard1.")) &&
        !groupField.startsWith(QLatin1String("pirktiek.")))
        return false;
    return p_.department.trimmed().isEmpty() && !parseIntRange(p_.goods, kCodeUpper).set &&
           !parseIntRange(p_.group, kSmallUpper).set && p_.article.trimmed().isEmpty() &&
           !parseIntRange(p_.supplier, kCodeUpper).set && p_.goodsKind != 1 && p_.goodsKind != 2;
}

// The period's invoices walked in number order, on the range of their
// numbers: their lines and links, stored as the invoices were written, are
// then read in their own order instead of the dates'.
void ProfitBuild::byNumber(journalsql::Statement &st, const db::SqlTable &h) const {
    // Narrows the statement on top of its date condition; an invoice whose number is in the range
    // but whose date is not stays out. It also sets the order by invoice number that both ways of
    // reading the lines build on.
    st.where += QStringLiteral(" AND ") + h.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"));
    st.bind(QStringLiteral("n1"), numbers_.first);
    st.bind(QStringLiteral("n2"), numbers_.second);
    st.order = h.key(QStringLiteral("FaktNr"));
}

// The lot links of the period's invoices, then the lot documents they name,
// each read once over the range of the numbers named (receipt lines of
// pirkim2, movements of Pvid1), matched in memory; walked in goods and
// invoice order.
void ProfitBuild::readLinks() {
    using namespace ddf;
    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable l(folder_, QLatin1String(pard4::table_), QStringLiteral("l"));
    journalsql::Statement st;
    st.select = QStringLiteral("l.Prkodas, l.Faktnr, l.Prkiekis, l.Prsuma, l.Pirknr, l.Eilnr, coalesce(%1, 0)")
                    .arg(l.field(QStringLiteral("Dtipas")));
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), h.field(QStringLiteral("TpKodas")));
    // This statement tests neither the sales kind nor the filters on lines and goods, so it may
    // bring links that no sales line asks for. They do no harm, since addLotCosts looks links up
    // by goods item and invoice.
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    conditions(st, h, k, true);
    byNumber(st, h);
    // Not counted first: growing, the links are copied a few times in 2 MiB
    // pages, cheaper than a walk of their key.
    core::BigVector<Link> read;
    // Two number ranges, both empty at first: receipts and movements are in different tables and
    // are read separately, and a range that stays empty saves its query.
    qint64 receiptFrom = 0, receiptTo = -1, movementFrom = 0, movementTo = -1;
    {
        db::Query q(folder_);
        st.open(q);
        for (; !q.eof(); q.next()) {
            Link k;
            k.goods = cellInt(q, 0);
            k.faktNr = cellInt(q, 1);
            k.quantity = q.real(2);
            k.amount = q.real(3);
            k.lotNull = q.kind(4) == db::Query::Kind::Null;
            k.lineNull = q.kind(5) == db::Query::Kind::Null;
            k.lotNr = cellInt(q, 4);
            k.lotLine = cellInt(q, 5);
            k.kind = cellInt(q, 6);
            if (!k.lotNull) {
                const bool receipt = stock::IsReceiptLot(k.kind);
                qint64 &from = receipt ? receiptFrom : movementFrom, &to = receipt ? receiptTo : movementTo;
                // The first number sets both ends: lot 7 gives 7 to 7, and lot 3 after it widens
                // this to 3 to 7. Links without a lot number leave the ranges alone.
                if (from > to) from = to = k.lotNr;
                from = std::min<qint64>(from, k.lotNr);
                to = std::max<qint64>(to, k.lotNr);
            }
            read.push_back(k);
        }
    }
    // A receipt line is found by its number and line; of several rows with
    // that key (imported or older data) the row of the link's goods counts,
    // else the first in the index's order, so each link costs once.
    struct ReceiptRow {
        int goods;
        int lot;
    };
    TextPool dates;
    QHash<QPair<int, int>, QList<ReceiptRow>> receipts;
    QHash<int, int> movements;
    if (receiptFrom <= receiptTo) {
        const db::SqlTable pi(folder_, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT pi.FaktNr, pi.EilNr, pi.Pkodas, pi.PrKaina, pi.FaktD, pi.PrKodas FROM %1 "
                                 "WHERE %2 ORDER BY %3, %4, %5")
                      .arg(pi.from(),
                           pi.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                           pi.key(QStringLiteral("FaktNr")), pi.key(QStringLiteral("EilNr")),
                           pi.key(QStringLiteral("PrKodas"))));
        q.bind(QStringLiteral("n1"), receiptFrom);
        q.bind(QStringLiteral("n2"), receiptTo);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (q.kind(1) == db::Query::Kind::Null) continue;  // matches no link
            // The list keeps the rows of one number and line in the query's order, which the
            // choice of the first row below depends on. The second value is the place the document
            // gets in lots_ by the next statement.
            receipts[qMakePair(cellInt(q, 0), cellInt(q, 1))].append(ReceiptRow{cellInt(q, 5), int(lots_.size())});
            lots_.push_back(LotDocument{cellInt(q, 0), cellInt(q, 2), q.real(3), cellText(q, 4, dates)});
        }
    }
    if (movementFrom <= movementTo) {
        const db::SqlTable pv(folder_, QLatin1String(Pvid1::table_), QStringLiteral("pv"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT pv.Nr, pv.Gavejas, pv.Data FROM %1 WHERE %2")
                      .arg(pv.from(), pv.between(QStringLiteral("Nr"), QStringLiteral(":n1"), QStringLiteral(":n2"))));
        q.bind(QStringLiteral("n1"), movementFrom);
        q.bind(QStringLiteral("n2"), movementTo);
        q.exec();
        for (; !q.eof(); q.next()) {
            // The movement is keyed by its number alone; a later row with the same number takes
            // the earlier one's place.
            movements.insert(cellInt(q, 0), int(lots_.size()));
            lots_.push_back(LotDocument{cellInt(q, 0), cellInt(q, 1), 0, cellText(q, 2, dates)});
        }
    }
    // Each link finds its lot document where it was read.
    for (Link &k : read) {
        if (k.lotNull) continue;
        if (stock::IsReceiptLot(k.kind)) {
            const auto found = k.lineNull ? receipts.constEnd() : receipts.constFind(qMakePair(k.lotNr, k.lotLine));
            if (found == receipts.constEnd()) continue;
            k.lot = found->first().lot;
            for (const ReceiptRow &r : *found)
                if (r.goods == k.goods) {
                    k.lot = r.lot;
                    break;
                }
        } else {
            const auto found = movements.constFind(k.lotNr);
            if (found != movements.constEnd()) k.lot = *found;
        }
    }
    links_ = std::move(read);
    // The walk's order: goods, invoice, then as read (the links' key order).
    for (size_t i = 0; i < links_.size(); ++i) links_[i].seq = unsigned(i);
    // From here on the order of links_ is fixed: itemLinks_ holds places in it and linkInvoices_
    // runs parallel to it, so both would have to be rebuilt after another sort.
    std::sort(links_.begin(), links_.end());
    // Each goods item's links, found without a search over all of them (a
    // grouped walk meets the items again and again).
    for (size_t i = 0; i < links_.size();) {
        size_t end = i + 1;
        while (end < links_.size() && links_[end].goods == links_[i].goods) ++end;
        // The range takes in its start and leaves out its end: links of the goods 5, 5, 8 give 5
        // the range 0 to 2 and 8 the range 2 to 3.
        itemLinks_.emplace(links_[i].goods, std::pair(i, end));
        i = end;
    }
    linkInvoices_.reserve(links_.size());
    for (const Link &l : links_) linkInvoices_.push_back(l.faktNr);
}

namespace {

// Returns the label kept at the index, calling make the first time it is asked for. The vector
// grows as needed and its new places hold -1, which marks a label not yet made.
template <typename Make>
int labelOf(std::vector<int> &labels, int index, const Make &make) {
    if (size_t(index) >= labels.size()) labels.resize(size_t(index) + 1, -1);
    int &label = labels[size_t(index)];
    if (label < 0) label = make();
    return label;
}

}  // namespace

// The label is kept by the item's place in SaleRows, not by its code, so that items without a code
// have labels of their own.
int ProfitBuild::goodsLabel(const SaleLine &s) {
    return labelOf(goodsLabels_, s.goodsInfo, [&] {
        return r_.rows.goodsLabel(s.goods, *s.goodsName ? **s.goodsName : QStringLiteral("Nerasta"));
    });
}

int ProfitBuild::invoiceLabel(const SaleLine &s) {
    return labelOf(invoiceLabels_, s.invoice,
                   [&] { return r_.rows.invoiceLabel(s.faktNr, *s.faktD, *s.documentNr, *s.buyer); });
}

// A lot whose document was found is known by its place in lots_. One that was not is known by kind
// and number: bit 32 marks a receipt, so receipt 7 has the key 4294967303 and movement 7 the key
// 7, and the two do not share a label.
int ProfitBuild::lotLabel(const Link &l, bool receipt, const QString &date) {
    if (l.lot >= 0) return labelOf(lotLabels_, l.lot, [&] { return r_.rows.lotLabel(receipt, l.lotNr, date); });
    const qint64 key = (receipt ? (qint64(1) << 32) : 0) | quint32(l.lotNr);
    const auto found = lostLotLabels_.constFind(key);
    if (found != lostLotLabels_.constEnd()) return *found;
    const int label = r_.rows.lotLabel(receipt, l.lotNr, date);
    lostLotLabels_.insert(key, label);
    return label;
}

// The code, name and goods code of the row: the goods item's label.
void ProfitBuild::goodsHeading(ProfitRow &, const SaleLine &s) {
    // Nothing is written on the row itself; the choice is remembered for advance(). It therefore
    // has to follow the row() call of the same row, which resets both values.
    texts_ = ProfitRows::Texts::Goods;
    label_ = goodsLabel(s);
}

void ProfitBuild::salesLine(const SaleLine &s, int sign) {
    ProfitRow &row = this->row();
    row.kind = ProfitRow::SalesLine;
    const double vat = profitLineVat(s.amount, s.vatAmount, s.pvmPr2);
    texts_ = ProfitRows::Texts::Invoice;  // date, number and document; the buyer
    label_ = invoiceLabel(s);
    row.quantity = s.quantity * sign;
    row.price = profitUnitPrice(s.amount, vat, s.quantity, s.pvmPr2, s.kaina, s.proc, sign);
    row.sales = (s.amount - vat) * sign;
    if (sign < 0) {
        row.unitCost = s.savik;
        row.cost = sign * s.quantity * s.savik;
    }
    advance();
}

// The percent takes the place of the unit cost, and the price is left unset, since a mean price
// over different goods would say nothing.
void ProfitBuild::totals(ProfitRow &row, const Sums &t) {
    row.quantity = t.quantity;
    row.sales = t.sales;
    row.percent = profitPercent(t.sales, t.cost);
    row.cost = t.cost;
    row.profit = t.sales - t.cost;
}

// Closes a goods item: writes its line and passes its sums on. In the totals-only form the line is
// skipped, but the sums still have to reach group_ and grand_.
void ProfitBuild::itemLine(const SaleLine &s) {
    if (!totalsOnly_) {
        ProfitRow &row = this->row();
        row.kind = ProfitRow::ItemLine;
        const double q = item_.quantity;
        // A detailed report without grouping has its goods heading above.
        if (!detailed_ || groupedReport_) goodsHeading(row, s);
        row.quantity = q;
        // The quantity may be zero although there are sums, as when a sale and a return cancel
        // out; price and unit cost are then 0.
        row.price = q == 0 ? 0 : item_.sales / q;
        row.sales = item_.sales;
        row.unitCost = q == 0 ? 0 : item_.cost / q;
        row.cost = item_.cost;
        row.profit = item_.sales - item_.cost;
        advance();
    }
    group_.add(item_);
    grand_.add(item_);
}

// Goes through the lot links of one goods item on one invoice and adds their amounts to the cost
// of item_, when the sign is that of a sale. With details it also writes a row per link. The
// caller clears invoiceLinks_ beforehand if it wants to compare quantities.
void ProfitBuild::addLotCosts(int goods, int faktNr, int sign, bool details) {
    // The goods item's links first (the walk goes item by item), then the
    // invoice's among them.
    if (!itemFound_ || itemGoods_ != goods) {
        const auto found = itemLinks_.find(goods);
        // An item without links gets the empty range 0 to 0, and the search and the loop below
        // then find nothing.
        std::tie(itemFirst_, itemLast_) = found != itemLinks_.end() ? found->second : std::pair<size_t, size_t>(0, 0);
        itemGoods_ = goods;
        itemFound_ = true;
    }
    const auto numbers = linkInvoices_.cbegin();
    // Within one item the links go by invoice number, so a binary search over the bare numbers
    // finds the first link of the invoice, and the loop runs on while the number stays the same.
    const size_t at = size_t(std::lower_bound(numbers + std::ptrdiff_t(itemFirst_), numbers + std::ptrdiff_t(itemLast_),
                                              faktNr) - numbers);
    for (size_t i = at; i < itemLast_ && linkInvoices_[i] == faktNr; ++i) {
        const Link &l = links_[i];
        // Counted before the department test below, so the sum covers links of the other
        // departments as well.
        invoiceLinks_ += l.quantity * sign;
        // A receipt lot (purchase, sales return, production) is a line of
        // pirkim2; only a movement lot is a movement of pvid1.
        const bool receipt = stock::IsReceiptLot(l.kind);
        double unitCost = 0;
        int department = -1;
        const LotDocument *lot = l.lot >= 0 ? &lots_[size_t(l.lot)] : nullptr;
        if (lot) {
            department = lot->department;
            if (receipt) unitCost = lot->price;
        }
        // A movement has no price of its own, so it is taken from the link: amount 30 for quantity
        // 4 gives 7.5. A zero quantity leaves the unit cost at 0.
        if (!receipt && l.quantity != 0) unitCost = l.amount / l.quantity;
        // When grouped by department, a link counts in the group of its lot's department, compared
        // as text with the group value. A lot that was not found has department -1.
        if (byDepartment_ && QString::number(department) != currentGroup_) continue;
        if (details) {
            ProfitRow &row = this->row();
            row.kind = ProfitRow::LotPortion;
            texts_ = ProfitRows::Texts::Lot;
            label_ = lotLabel(l, receipt, lot ? lot->date : QString());
            row.quantity = l.quantity;
            row.unitCost = unitCost;
            row.cost = l.amount;
            advance();
        }
        // A return is costed from its own unit cost: its links are listed only.
        if (sign > 0) item_.cost += l.amount;
    }
}

// Without grouping: an item after another, in the detailed form with its
// sales lines, lot portions and the error list.
bool ProfitBuild::plain(core::WorkProgressScope &progress, SaleRows &rows) {
    const int qd = r_.quantityDecimals;
    while (!rows.atEnd()) {
        // A copy, because next() overwrites the current line and the item's code and name are
        // still needed once the walk has passed its last line.
        const SaleLine first = rows.cur();
        item_ = {};
        if (detailed_) {
            ProfitRow &h = row();
            h.kind = ProfitRow::GoodsHeading;
            goodsHeading(h, first);
            advance();
        }
        while (!rows.atEnd() && rows.cur().goods == first.goods) {
            // Asked once per invoice of the item. Returning false leaves the rows written so far
            // in place, and run() then marks the result as cancelled.
            if (progress.stepAndCancelled(rows.position())) return false;
            // The sign belongs to the invoice, so its first line speaks for the others.
            const int sign = rows.cur().sign;
            const int faktNr = rows.cur().faktNr;
            invoiceLines_ = invoiceLinks_ = 0;
            while (!rows.atEnd() && rows.cur().faktNr == faktNr && rows.cur().goods == first.goods) {
                const SaleLine &s = rows.cur();
                const int lineSign = s.sign;
                const double vat = profitLineVat(s.amount, s.vatAmount, s.pvmPr2);
                item_.quantity += s.quantity * lineSign;
                invoiceLines_ += s.quantity * lineSign;
                item_.sales += (s.amount - vat) * lineSign;
                // The cost of a return comes off line by line, each rounded to cents first:
                // quantity 3 at 1.234 is 3.702 and takes off 3.70.
                if (lineSign < 0) item_.cost -= core::RoundToDecimals(2, s.savik * s.quantity);
                if (detailed_) salesLine(s, lineSign);
                rows.next();
            }
            if (detailed_) {
                // Returns are passed on too in the detailed form, to have their lots listed. The
                // short form leaves them out, since for a return the call would add no cost.
                addLotCosts(first.goods, faktNr, sign, true);
                // Returns and goods that are not stocked are not compared. The small tolerance
                // absorbs the rounding of summed doubles: 5 sold against 3 in the lots is
                // reported, a difference in the last binary digits is not.
                if (first.stocked && sign != -1 && std::fabs(invoiceLines_ - invoiceLinks_) > 0.000001)
                    r_.errors << QStringLiteral("Fakt.numeris:  %1   Preke:  %2  Pard2:%3  Pard4:%4")
                                     .arg(faktNr)
                                     .arg(first.goods)
                                     .arg(fixedNumber(invoiceLines_, qd), fixedNumber(invoiceLinks_, qd));
            } else if (sign > 0) {
                addLotCosts(first.goods, faktNr, sign, false);
            }
        }
        itemLine(first);
    }
    return true;
}

QString ProfitBuild::groupName(const QString &value) {
    // Finds the name of a group value in the table that fits the grouping. The table is opened at
    // the first name asked for and kept open, which works because the grouping does not change
    // during a run.
    const auto cached = names_.constFind(value);
    if (cached != names_.constEnd()) return *cached;
    using namespace ddf;
    if (!dictionary_) {
        // The client table is the default and serves the grouping by client, which has no branch
        // below.
        QString table = QLatin1String(Pirktiek::table_), index;
        if (isGrouping(kGroupPadalinys)) table = QLatin1String(Padal::table_);
        else if (isGrouping(kGroupPreke)) table = QLatin1String(prekes::table_);
        else if (isGrouping(kGroupArtikulas)) {
            table = QLatin1String(prekes::table_);
            index = QStringLiteral("Artikulas");
        } else if (isGrouping(kGroupGrupe)) table = QLatin1String(Lentyna::table_);
        else if (isGrouping(kGroupAgentas) || isGrouping(kGroupVadybininkas)) table = QLatin1String(asmenys::table_);
        else if (isGrouping(kGroupKategorija)) table = QLatin1String(pirktiekkat::table_);
        dictionary_ = std::make_unique<db::Table>(folder_, table);
        dictionary_->open();
        if (!index.isEmpty()) dictionary_->setIndex(index);
    }
    QString name;
    bool ok = true;
    QVariant key = value;
    if (!isGrouping(kGroupArtikulas)) {
        // The tables are searched by a numeric code, except for articles, which are searched as
        // text through their own index. A value that is no number, or is empty, gets an empty name
        // without a search.
        const int number = value.toInt(&ok);
        key = number;
    }
    if (ok && !value.isEmpty() && dictionary_->findKey({key})) name = dictionary_->fieldByPos(1).asString().trimmed();
    names_.insert(value, name);
    return name;
}

// Grouped: a heading, the item lines and a total for each group value.
bool ProfitBuild::grouped(core::WorkProgressScope &progress, SaleRows &rows) {
    currentGroup_ = rows.atEnd() ? QString() : *rows.cur().group;
    // True while the heading of the current group has still to be begun.
    bool pending = true;
    while (!rows.atEnd()) {
        if (*rows.cur().group != currentGroup_) {
            ProfitRow &t = row();
            // In the totals-only form the heading was not advanced past, so row() returns that
            // same row: it keeps its heading kind, code and name and receives the totals beside
            // them. In the other forms this is a new row, and it becomes a total.
            if (t.kind == ProfitRow::Empty) t.kind = ProfitRow::GroupTotal;
            totals(t, group_);
            advance();
            currentGroup_ = *rows.cur().group;
            group_ = {};
            pending = true;
        }
        if (pending) {
            ProfitRow &h = row();
            h.kind = ProfitRow::GroupHeading;
            h.code = currentGroup_;
            h.text = groupName(currentGroup_);
            if (isGrouping(kGroupPreke)) {
                bool ok = false;
                const int code = currentGroup_.toInt(&ok);
                if (ok) h.goodsCode = code;
            }
            // Not advancing here is what puts the heading and total of a group on one row in the
            // totals-only form.
            if (!totalsOnly_) advance();
            pending = false;
        }
        while (!rows.atEnd() && *rows.cur().group == currentGroup_) {
            const SaleLine first = rows.cur();
            item_ = {};
            while (!rows.atEnd() && rows.cur().goods == first.goods && *rows.cur().group == currentGroup_) {
                if (progress.stepAndCancelled(rows.position())) return false;
                const int faktNr = rows.cur().faktNr;
                int sign = 1;
                // The group is tested at each level, as one invoice may hold the same goods in two
                // groups, for example under two departments.
                while (!rows.atEnd() && rows.cur().faktNr == faktNr && rows.cur().goods == first.goods &&
                       *rows.cur().group == currentGroup_) {
                    const SaleLine &s = rows.cur();
                    sign = s.sign;
                    item_.quantity += s.quantity * sign;
                    item_.sales += (s.amount - profitLineVat(s.amount, s.vatAmount, s.pvmPr2)) * sign;
                    if (sign < 0) item_.cost -= core::RoundToDecimals(2, s.savik * s.quantity);
                    rows.next();
                }
                if (sign > 0) addLotCosts(first.goods, faktNr, sign, false);
            }
            itemLine(first);
        }
    }
    // The last group's total.
    ProfitRow &t = row();
    // The loop writes a total when the next group begins, so the last one is written here. A
    // period without lines still gets one total row, of zeros.
    if (t.kind == ProfitRow::Empty) t.kind = ProfitRow::GroupTotal;
    totals(t, group_);
    // Leaves a gap of one row. With the blank row that run() adds, two blank rows stand between
    // the last group total and the grand total.
    advance(2);
    return true;
}

void ProfitBuild::run() {
    using namespace ddf;
    const auto &company = core::companySettings().company;
    r_.quantityDecimals = company.Pr_Kiek;
    r_.priceDecimals = company.Pirk_Kain;
    r_.form = p_.form;
    r_.dataFolder = folder_;
    detailed_ = p_.form == 1;
    totalsOnly_ = p_.form == 2;
    labels();

    QString groupField;
    if (isGrouping(kGroupKlientas)) groupField = QStringLiteral("pard1.TpKodas");
    else if (isGrouping(kGroupPadalinys)) groupField = QStringLiteral("l.PKodas");
    else if (isGrouping(kGroupPreke)) groupField = QStringLiteral("l.PrKodas");
    else if (isGrouping(kGroupArtikulas)) groupField = QStringLiteral("prekes.Artikulas");
    else if (isGrouping(kGroupGrupe)) groupField = QStringLiteral("prekes.LNr");
    else if (isGrouping(kGroupAgentas)) groupField = QStringLiteral("pard1.Agentas");
    else if (isGrouping(kGroupKategorija)) groupField = QStringLiteral("pirktiek.PTKat");
    else if (isGrouping(kGroupVadybininkas)) groupField = QStringLiteral("pirktiek.Vadybininkas");
    // A grouping text that matched no branch leaves the field empty, and the report is then the
    // ungrouped one.
    groupedReport_ = !groupField.isEmpty();
    byDepartment_ = isGrouping(kGroupPadalinys);
    r_.grouped = groupedReport_;

    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder_, QLatin1String(pard2::table_), QStringLiteral("l"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable v(folder_, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    const db::SqlTable g(folder_, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable s(folder_, QLatin1String(Lentyna::table_), QStringLiteral("lentyna"));
    const db::SqlTable d(folder_, QLatin1String(Padal::table_), QStringLiteral("padal"));
    // The parent departments are joined in only when the filter needs them.
    const bool parents = !p_.department.trimmed().isEmpty() && p_.subDepartments;

    journalsql::Statement st;
    QStringList cols(sCount);
    cols[sFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[sFaktD] = QStringLiteral("pard1.FaktD");
    cols[sTermType] = QStringLiteral("mter.Tipas");
    cols[sInvoiceType] = QStringLiteral("pard1.Tipas");
    cols[sGoods] = QStringLiteral("l.PrKodas");
    cols[sKaina] = QStringLiteral("l.Kaina");
    cols[sProc] = QStringLiteral("l.Proc");
    cols[sQuantity] = QStringLiteral("l.PrKiekis");
    cols[sAmount] = QStringLiteral("l.PrSuma");
    cols[sVat] = QStringLiteral("l.PVMsuma");
    cols[sSavik] = QStringLiteral("l.Savik");
    cols[sPvmPr2] = QStringLiteral("pvm.PVMPr2");
    cols[sDocumentNr] = QStringLiteral("pard1.DokumentoNr");
    cols[sBuyer] = QStringLiteral("pard1.TPav");
    cols[sGoodsName] = QStringLiteral("prekes.PrPav");
    cols[sPoz] = QStringLiteral("lentyna.Poz");
    cols[sGroup] = groupedReport_ ? groupField : QStringLiteral("NULL");
    cols[sLine] = QStringLiteral("l.EilNr");
    st.select = cols.join(QStringLiteral(", "));
    // The lines are joined strictly, but VAT code, goods item and shelf loosely: a sales line
    // whose code is missing from one of those tables has to stay in the report.
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              journalsql::termAndClientJoins(folder_, h) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("PVMKod"), QStringLiteral("="), l.field(QStringLiteral("PVM"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))) +
              QStringLiteral(" LEFT JOIN ") + s.from() + QStringLiteral(" ON ") +
              s.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr")));
    if (parents)
        st.from += QStringLiteral(" LEFT JOIN ") + d.from() + QStringLiteral(" ON ") +
                   d.where(QStringLiteral("Kodas"), QStringLiteral("="), l.field(QStringLiteral("PKodas")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    conditions(st, h, k, false);

    // The lines are ordered in memory (SaleRows); the bar's length is the
    // period's lines before the filters, counted on the keys alone.
    db::Query q(folder_);
    // The bar's length: the period's invoices, counted on the date's key alone.
    q.prepare(QStringLiteral("SELECT count(*), min(%3), max(%3) FROM %1 WHERE %2 >= :datap AND %2 <= :datag")
                  .arg(h.from(), h.key(QStringLiteral("FaktD")), h.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("datap"), p_.dateFrom);
    q.bind(QStringLiteral("datag"), p_.dateTo);
    q.exec();
    const qint64 total = q.eof() ? 0 : q.value(0).toLongLong();
    // With no invoices min and max have no value, so the empty default range is kept.
    if (total > 0) numbers_ = {q.integer(1), q.integer(2)};
    q.close();
    bool whole = false;
    {
        // Reading, then walking: each half of the bar.
        core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), total);
        readLinks();
        // Can't be done earlier with the other conditions, as the number range is known only after
        // the count above.
        byNumber(st, h);
        std::optional<SaleRows> read;
        if (joined_ || !headsOnly(groupField)) {
            // The joined read copes with any filter and grouping, because the statement tests
            // them. It is also taken when the caller asks for it through joined_.
            st.open(q);
            read.emplace(q, progress, groupedReport_, total);
        } else {
            // No condition or grouping on the lines or goods: the invoices and
            // the lines walked apart, each in number order, merged in memory.
            journalsql::Statement hs;
            QStringList heads(phCount);
            heads[phFaktNr] = cols[sFaktNr];
            heads[phFaktD] = cols[sFaktD];
            heads[phTermType] = cols[sTermType];
            heads[phInvoiceType] = cols[sInvoiceType];
            heads[phDocumentNr] = cols[sDocumentNr];
            heads[phBuyer] = cols[sBuyer];
            heads[phGroup] = cols[sGroup];
            hs.select = heads.join(QStringLiteral(", "));
            hs.from = h.from() + journalsql::termAndClientJoins(folder_, h);
            hs.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
                       QStringLiteral(" AND pard1.TPoz = 'T'");
            hs.bind(QStringLiteral("datap"), p_.dateFrom);
            hs.bind(QStringLiteral("datag"), p_.dateTo);
            // The short form of the conditions is enough: headsOnly() has made sure that no filter
            // on lines or goods is set. The sales kind, which it does not look at, is added next.
            conditions(hs, h, k, true);
            if (p_.salesKind == 1) hs.where += QStringLiteral(" AND (mter.Tipas <> 'G' OR mter.Tipas IS NULL)");
            if (p_.salesKind == 2) hs.where += QStringLiteral(" AND mter.Tipas = 'G'");
            byNumber(hs, h);
            hs.open(q);
            db::Query lq(folder_);
            lq.prepare(QStringLiteral("SELECT l.FaktNr, l.PrKodas, l.Kaina, l.Proc, l.PrKiekis, l.PrSuma, l.PVMsuma, "
                                      "l.Savik, l.PVM, l.EilNr FROM %1 WHERE %2 ORDER BY %3, %4, %5")
                           .arg(l.from(),
                                l.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                                l.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("EilNr")),
                                l.key(QStringLiteral("PrKodas"))));
            lq.bind(QStringLiteral("n1"), numbers_.first);
            lq.bind(QStringLiteral("n2"), numbers_.second);
            lq.exec();
            read.emplace(q, lq, folder_, progress, groupedReport_, total);
        }
        SaleRows &rows = *read;
        q.close();
        if (!rows.cancelled()) {
            // Room for every row at once, so that a year's rows are not
            // copied as they grow: an item line per line at most when
            // grouped, the sales lines and lot portions in the detailed form.
            const size_t lines = size_t(rows.count());
            // An upper estimate, not a limit. In the ungrouped detailed form 100 lines, 80 links
            // and 10 goods items give 180 + 20 + 8 = 208 rows. Six amounts a row suffice, as the
            // unit cost and the percent are not set together.
            const size_t most = (groupedReport_ ? lines : 0) + (detailed_ && !groupedReport_ ? lines + links_.size() : 0) +
                                2 * rows.goodsCount() + 3 * rows.groupCount() + 8;
            r_.rows.reserve(most, 6 * most);
            WalkProgress walk(progress.progress(), total);
            core::WorkProgressScope steps(&walk);
            // Stays false when the reading was cancelled, so a cancel in either phase ends in the
            // same branch below.
            whole = groupedReport_ ? grouped(steps, rows) : plain(steps, rows);
        }
    }
    if (detailed_ && !groupedReport_ && !p_.workFolder.isEmpty()) {
        // The error list is rewritten at every detailed run, kept after a cancel.
        r_.errorFile = QDir(p_.workFolder).filePath(QStringLiteral("KlaidosPard.TXT"));
        // Opening with Truncate empties the list of the run before, so after a run without errors
        // the file is there but empty.
        QFile f(r_.errorFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QString text;
            for (const QString &line : r_.errors) text += line + QStringLiteral("\r\n");
            f.write(text::toCp1257(text));
        }
    }
    // The rows stay for display, but without a grand total, which would cover just a part of the
    // period.
    if (!whole) {
        finish();
        r_.cancelled = true;
        return;
    }
    // Advancing without writing anything leaves a blank row before the grand total.
    advance();
    ProfitRow &t = row();
    t.kind = ProfitRow::GrandTotal;
    t.text = QStringLiteral("Iš viso:");
    totals(t, grand_);
    advance();
}

}  // namespace

// Lets the builder choose between the merged and the joined read by the filters and the grouping.
SalesProfitResult BuildSalesProfit(const SalesProfitParams &p, core::WorkProgress *progress) {
    SalesProfitResult r;
    ProfitBuild(p, r, progress, false).run();
    return r;
}

// Takes the joined read even where the filters would allow the merged one; the walk and the rows
// are built by the same code.
SalesProfitResult BuildSalesProfitJoined(const SalesProfitParams &p, core::WorkProgress *progress) {
    SalesProfitResult r;
    ProfitBuild(p, r, progress, true).run();
    return r;
}

// ---------------------------------------------------------------- the grid model

SalesProfitModel::SalesProfitModel(const SalesProfitResult &result, QObject *parent)
    : QAbstractTableModel(parent), result_(result), rows_(int(result.rows.size())) {}

// rows_ is the number of rows the views have been told of. After the result has been filled anew
// this has to be called, or the views go on with the old count.
void SalesProfitModel::reload() {
    beginResetModel();
    rows_ = int(result_.rows.size());
    endResetModel();
}

int SalesProfitModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int SalesProfitModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 9; }

QVariant SalesProfitModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= 9) return {};
    // operator[] returns a temporary; binding it to a const reference keeps it alive to the end of
    // the function. Each call unpacks the row again.
    const ProfitRow &row = result_.rows[size_t(index.row())];
    const bool number = index.column() >= 2 && index.column() <= 7;
    if (role == Qt::DisplayRole) {
        const QString text = profitCell(result_, row, index.column());
        // The right alignment does the work of the padding here, so the padded text is trimmed.
        return number ? text.trimmed() : text;
    }
    if (role == Qt::TextAlignmentRole) return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant SalesProfitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 9)
        return QAbstractTableModel::headerData(section, orientation, role);
    return salesProfitTitles().value(section);
}

// ---------------------------------------------------------------- CSV

QByteArray salesProfitCsv(const SalesProfitResult &r, const QString &companyHeading, const QString &today) {
    delimited::Writer w;
    WriteCsvHead(w, companyHeading, today, r.caption,
                 {{r.labelLaikotarpis}, {r.labelKlientas, r.labelPreke}, {r.labelPadalinys, r.labelGrupe}});
    // The titles carry leading spaces meant for the grid. Nine titles and nine cells a record keep
    // the columns in line, the untitled buyer column included.
    for (const QString &t : salesProfitTitles()) w.field(t.trimmed());
    w.endRecord();
    for (const ProfitRow &row : r.rows) {
        for (int c = 0; c < 9; ++c) w.field(profitCell(r, row, c).trimmed());
        w.endRecord();
    }
    return w.bytes();
}

}  // namespace trade
