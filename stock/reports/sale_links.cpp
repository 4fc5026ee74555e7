#include "stock/reports/sale_links.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/lot.h"
#include "stock/reports/place_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace stock {

namespace {

QString slT(const char *name) { return QString::fromLatin1(name); }

int slDate(const QString &text) {
    return text.size() >= 10 ? (text.left(4) + text.mid(5, 2) + text.mid(8, 2)).toInt() : 0;
}

QString slTrimmed(const db::Query &q, int c) { return QString::fromUtf8(q.utf8(c)).trimmed(); }

// slDate of a column's text: a date of ten ASCII characters with digits
// where the numbers stand (every stored date) is read from its bytes, any
// other text as slDate reads it.
int slDateOf(const db::Query &q, int c) {
    const QByteArrayView v = q.utf8(c);
    const auto digit = [&v](qsizetype i) { return v[i] >= '0' && v[i] <= '9'; };
    if (v.size() == 10 && digit(0) && digit(1) && digit(2) && digit(3) && uchar(v[4]) < 0x80 && digit(5) &&
        digit(6) && uchar(v[7]) < 0x80 && digit(8) && digit(9)) {
        int n = 0;
        for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
            n = n * 10 + (v[i] - '0');
        return n;
    }
    return slDate(QString::fromUtf8(v));
}

// A column's text trimmed is exactly the one letter: plain ASCII is
// compared as bytes, any other text as a trimmed string.
bool slTrimmedIs(const db::Query &q, int c, char letter) {
    QByteArrayView v = q.utf8(c);
    if (!std::all_of(v.begin(), v.end(), [](char x) { return uchar(x) < 0x80; }))
        return QString::fromUtf8(v).trimmed() == QLatin1Char(letter);
    const auto blank = [](char x) { return x == ' ' || (x >= '\t' && x <= '\r'); };
    while (!v.isEmpty() && blank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    return v.size() == 1 && v[0] == letter;
}

// Whether a column's text trimmed is empty, as slTrimmedIs reads it.
bool slTrimmedEmpty(const db::Query &q, int c) {
    const QByteArrayView v = q.utf8(c);
    if (!std::all_of(v.begin(), v.end(), [](char x) { return uchar(x) < 0x80; }))
        return QString::fromUtf8(v).trimmed().isEmpty();
    return std::all_of(v.begin(), v.end(), [](char x) { return x == ' ' || (x >= '\t' && x <= '\r'); });
}

// A key column as the joins compare it: only a whole number joins; a blank
// joins nothing.
bool slKey(const db::Query &q, int c, qint64 &out) {
    bool whole = false;
    const qint64 v = q.integer(c, &whole);
    if (whole)
        out = v;
    return whole;
}

// A department that may be blank (read as 0).
struct SlValue {
    bool given = false;
    int value = 0;
    void read(const db::Query &q, int c) {
        given = q.kind(c) != db::Query::Kind::Null;
        value = int(q.integer(c));
    }
};

// A link as its table holds it, and what the joined tables add to it; kept
// small (no SaleLink inside: its fields stand here once, the flags in bits),
// as every link of the year is held at once. Keys that are no whole number
// hold 0, as the reports read them.
enum SlKey { KInvoice, KLot, KLine, KGoods, KSaleLine };
enum SlFlag : quint8 {
    FHeaded = 1,
    FReturnTerm = 2,
    FLotPrice = 4,               // lotPrice read
    FPurchaseHeadDepartment = 8,  // not blank
    FPurchaseLineDepartment = 16,
};
struct SlRaw {
    qint64 keys[5] = {};  // by SlKey
    double quantity = 0, amount = 0;
    double lotPrice = 0;
    int lotKind = 1;
    int date = 0;
    int headDepartment = 0;
    int lotDepartment = 0;  // a movement lot's receiver
    int saleFirst = -1, saleCount = 0;  // its sales lines among SlSaleLine
    int purchaseHeadDepartment = 0, purchaseLineDepartment = 0;
    quint8 given = 0;  // a bit per SlKey: not blank
    quint8 flags = 0;
    DocMark headMark = MarkBlank;
    qint64 key(SlKey k) const { return keys[k]; }
    bool has(SlFlag f) const { return flags & f; }
    void set(SlFlag f, bool on) { flags = on ? quint8(flags | f) : quint8(flags & ~f); }
};

struct SlSaleLine {
    SlValue department;
    bool notStocked = false;
};

// A movement line's row: number, line and goods (a blank read as 0), price.
struct SlMovementPrice {
    qint64 number, line, goods;
    double price;
    auto key() const { return std::tuple(number, line, goods); }
    bool operator<(const SlMovementPrice &o) const { return key() < o.key(); }
};

// The links that take part in a join, each beside its key (sorted as pairs,
// so a comparison reads no link), with the ends of the key's first column.
template <size_t N>
struct SlJoin {
    using Key = std::array<qint64, N>;
    std::vector<std::pair<Key, quint32>> links;
    qint64 lo = 0, hi = -1;
};

// Fills j (its room kept from an earlier join of the same width: memory
// already touched costs no page faults).
template <size_t N, class Take>
SlJoin<N> &slJoin(SlJoin<N> &j, const std::vector<SlRaw> &raws, const std::array<SlKey, N> &keys, Take take) {
    j.links.clear();
    // Room for every link at once: a growing vector would write its rows
    // again at each move, in fresh memory.
    j.links.reserve(raws.size());
    j.lo = 0;
    j.hi = -1;
    for (size_t i = 0; i < raws.size(); ++i) {
        const SlRaw &r = raws[i];
        bool given = take(r);
        for (SlKey k : keys)
            given = given && (r.given & (1u << k));
        if (!given)
            continue;
        typename SlJoin<N>::Key key;
        for (size_t c = 0; c < N; ++c)
            key[c] = r.key(keys[c]);
        if (j.links.empty() || key[0] < j.lo)
            j.lo = key[0];
        if (j.links.empty() || key[0] > j.hi)
            j.hi = key[0];
        j.links.emplace_back(key, quint32(i));
    }
    return j;
}

// Walks the statement's rows, read in the order of their key columns,
// beside the join's links sorted by the same key: onRow(link, row number)
// for each link of each row's key (a row whose key holds a blank joins
// nothing), links of one key in their table's order. The statement binds
// :lo and :hi, the ends of the first key.
template <size_t N, class OnRow>
void slMerge(std::vector<SlRaw> &raws, SlJoin<N> &j, db::Query &q, const std::array<int, N> &columns, OnRow onRow) {
    if (j.links.empty())
        return;
    std::sort(j.links.begin(), j.links.end());
    q.bind(QStringLiteral("lo"), j.lo);
    q.bind(QStringLiteral("hi"), j.hi);
    const auto &links = j.links;
    size_t at = 0;
    qint64 rowNo = 0;
    typename SlJoin<N>::Key row{};
    for (q.exec(); !q.eof() && at < links.size(); q.next(), ++rowNo) {
        bool whole = true;
        for (size_t c = 0; c < N && whole; ++c)
            whole = slKey(q, columns[c], row[c]);
        if (!whole)
            continue;
        while (at < links.size() && links[at].first < row)
            ++at;
        for (size_t i = at; i < links.size() && links[i].first == row; ++i)
            onRow(raws[links[i].second], rowNo);
    }
    q.close();
    j.links.clear();
}

}  // namespace

struct SaleLinkReader::Held {
    std::vector<SlRaw> raws;
    std::vector<SlSaleLine> saleLines;  // a link's stand together
    std::vector<SlMovementPrice> movementPrices;  // by key, a key's rows in their table's order
    // The headed links by goods, a goods item's in their table's order.
    std::vector<std::pair<int, quint32>> order;
    double scale = 1;  // of the purchase-price decimals
};

QStringList SaleLinkReader::tablesReadWhole() {
    return {slT(ddf::pard4::table_), slT(ddf::pvid2::table_), slT(ddf::Mter::table_)};
}

// The links are read in their table's order. Each table they join (the
// invoice headers with their payment terms, the sales lines, the purchase
// headers and lines, the movement headers) is read once, in its key's order
// within the keys the links name, and walked in step with the links sorted
// by that key: not five look-ups per link. The rows are those the one joined
// statement over the links gave: the links in their table's order, a link
// once for each sales line its key names, then in goods order.
SaleLinkReader::SaleLinkReader(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                               int priceDecimals)
    : held_(std::make_unique<Held>()) {
    using namespace ddf;
    const QString f = dataFolder;
    std::vector<SlRaw> &raws = held_->raws;
    {
        const db::SqlTable s(f, slT(pard4::table_), QStringLiteral("s"));
        QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, coalesce(%7, 1), %8 FROM %9")
                          .arg(s.field(slT(pard4::Prkodas)), s.field(slT(pard4::Faktnr)), s.field(slT(pard4::Pirknr)),
                               s.field(slT(pard4::Eilnr)), s.field(slT(pard4::Prkiekis)),
                               s.field(slT(pard4::Prsuma)), s.field(slT(pard4::Dtipas)),
                               s.field(slT(pard4::EilNr2)), s.from());
        if (goods.given)
            sql += QStringLiteral(" WHERE %1 >= ?1 AND %1 <= ?2").arg(s.field(slT(pard4::Prkodas)));
        sql += QStringLiteral(" ORDER BY ") + s.addedOrder();
        db::Query q(f);
        raws.reserve(rowsToReserve(f, s));
        q.prepare(sql);
        if (goods.given) {
            q.bind(1, goods.from);
            q.bind(2, goods.to);
        }
        for (q.exec(); !q.eof(); q.next()) {
            SlRaw &r = raws.emplace_back();
            r.quantity = q.real(4);
            r.amount = q.real(5);
            r.lotKind = int(q.integer(6));
            // A key that is not a whole number joins nothing.
            qint64 v = 0;
            for (auto [k, c] : {std::pair{KInvoice, 1}, {KLot, 2}, {KLine, 3}, {KGoods, 0}, {KSaleLine, 7}}) {
                if (slKey(q, c, v))
                    r.given |= quint8(1u << k);
                r.keys[k] = q.integer(c);
            }
        }
    }

    const auto any = [](const SlRaw &) { return true; };
    const auto receipt = [](const SlRaw &r) { return r.has(FHeaded) && r.lotKind != kMovementLots; };
    const auto movement = [](const SlRaw &r) { return r.has(FHeaded) && r.lotKind == kMovementLots; };

    SlJoin<1> join1;  // the joins on one key share their room

    // The invoice headers dated up to the last date, with their payment terms.
    {
        const db::SqlTable h(f, slT(pard1::table_), QStringLiteral("h"));
        const db::SqlTable t(f, slT(Mter::table_), QStringLiteral("t"));
        constexpr std::array<SlKey, 1> keys{KInvoice};
        auto &j = slJoin(join1, raws, keys, any);
        db::Query q(f);
        q.prepare(
            QStringLiteral(
                "SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 WHERE %9 AND %10 <= :last "
                "ORDER BY %11")
                .arg(h.field(slT(pard1::FaktNr)), h.field(slT(pard1::FaktD)),
                     h.field(slT(pard1::TPoz)), t.field(slT(Mter::Tipas)),
                     h.field(slT(pard1::PKodas)), h.from(), core::PaymentTermsSql(f, t.alias()),
                     core::PaymentTermOn(t.alias(), h.field(slT(pard1::MTerm))),
                     h.between(slT(pard1::FaktNr), QStringLiteral(":lo"), QStringLiteral(":hi")))
                .arg(h.field(slT(pard1::FaktD)), h.key(slT(pard1::FaktNr))));
        q.bind(QStringLiteral("last"), lastDate);
        // A header's values are read once for all its links.
        qint64 lastRow = -1;
        int date = 0, department = 0;
        DocMark headMark = MarkBlank;
        bool returnTerm = false;
        slMerge(raws, j, q, std::array<int, 1>{0}, [&](SlRaw &r, qint64 rowNo) {
            if (rowNo != lastRow) {
                date = slDate(QString::fromUtf8(q.utf8(1)));
                const QString mark = slTrimmed(q, 2);
                headMark = mark == QLatin1String("T") ? MarkT : mark.isEmpty() ? MarkBlank : MarkOther;
                returnTerm = slTrimmed(q, 3) == QLatin1String("G");
                department = int(q.integer(4));
                lastRow = rowNo;
            }
            r.set(FHeaded, true);
            r.date = date;
            r.headMark = headMark;
            r.set(FReturnTerm, returnTerm);
            r.headDepartment = department;
        });
    }

    // The sales lines a link names by its invoice and the line's number (a
    // key may name several, one per goods code): department and flag.
    std::vector<SlSaleLine> &saleLines = held_->saleLines;
    saleLines.reserve(raws.size());
    {
        const db::SqlTable sl(f, slT(pard2::table_), QStringLiteral("sl"));
        constexpr std::array<SlKey, 2> keys{KInvoice, KSaleLine};
        SlJoin<2> join2;
        auto &j = slJoin(join2, raws, keys, [](const SlRaw &r) { return r.has(FHeaded); });
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 ORDER BY %7, %8, %9")
                      .arg(sl.field(slT(pard2::FaktNr)), sl.field(slT(pard2::EilNr)), sl.field(slT(pard2::PKodas)),
                           sl.field(slT(pard2::PNur)), sl.from(),
                           sl.between(slT(pard2::FaktNr), QStringLiteral(":lo"), QStringLiteral(":hi")),
                           sl.key(slT(pard2::FaktNr)), sl.key(slT(pard2::EilNr)), sl.key(slT(pard2::PrKodas))));
        // The rows of a key come one after another, so each link's rows
        // stand together in saleLines.
        qint64 lastRow = -1;
        slMerge(raws, j, q, std::array<int, 2>{0, 1}, [&](SlRaw &r, qint64 rowNo) {
            if (rowNo != lastRow) {
                SlSaleLine line;
                line.department.read(q, 2);
                line.notStocked = slTrimmed(q, 3) == QLatin1String("3");
                saleLines.push_back(line);
                lastRow = rowNo;
            }
            if (r.saleCount == 0)
                r.saleFirst = int(saleLines.size() - 1);
            ++r.saleCount;
        });
    }

    // A receipt lot's purchase header and line.
    {
        const db::SqlTable ph(f, slT(pirkim1::table_), QStringLiteral("ph"));
        constexpr std::array<SlKey, 1> keys{KLot};
        auto &j = slJoin(join1, raws, keys, receipt);
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                      .arg(ph.field(slT(pirkim1::FaktNr)), ph.field(slT(pirkim1::PKodas)), ph.from(),
                           ph.between(slT(pirkim1::FaktNr), QStringLiteral(":lo"), QStringLiteral(":hi")),
                           ph.key(slT(pirkim1::FaktNr))));
        slMerge(raws, j, q, std::array<int, 1>{0}, [&q](SlRaw &r, qint64) {
            r.set(FPurchaseHeadDepartment, q.kind(1) != db::Query::Kind::Null);
            r.purchaseHeadDepartment = int(q.integer(1));
        });
    }
    {
        const db::SqlTable pl(f, slT(pirkim2::table_), QStringLiteral("pl"));
        constexpr std::array<SlKey, 3> keys{KLot, KLine, KGoods};
        SlJoin<3> join3;
        auto &j = slJoin(join3, raws, keys, receipt);
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 ORDER BY %8, %9, %10")
                      .arg(pl.field(slT(pirkim2::FaktNr)), pl.field(slT(pirkim2::EilNr)),
                           pl.field(slT(pirkim2::PrKodas)), pl.field(slT(pirkim2::Pkodas)),
                           pl.field(slT(pirkim2::PrKaina)), pl.from(),
                           pl.between(slT(pirkim2::FaktNr), QStringLiteral(":lo"), QStringLiteral(":hi")),
                           pl.key(slT(pirkim2::FaktNr)), pl.key(slT(pirkim2::EilNr)))
                      .arg(pl.key(slT(pirkim2::PrKodas))));
        slMerge(raws, j, q, std::array<int, 3>{0, 1, 2}, [&q](SlRaw &r, qint64) {
            r.set(FPurchaseLineDepartment, q.kind(3) != db::Query::Kind::Null);
            r.purchaseLineDepartment = int(q.integer(3));
            if (q.kind(4) != db::Query::Kind::Null) {
                r.set(FLotPrice, true);
                r.lotPrice = q.real(4);
            }
        });
    }

    // A movement lot's receiver, from its movement's header.
    {
        const db::SqlTable mh(f, slT(Pvid1::table_), QStringLiteral("mh"));
        constexpr std::array<SlKey, 1> keys{KLot};
        auto &j = slJoin(join1, raws, keys, movement);
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                      .arg(mh.field(slT(Pvid1::Nr)), mh.field(slT(Pvid1::Gavejas)), mh.from(),
                           mh.between(slT(Pvid1::Nr), QStringLiteral(":lo"), QStringLiteral(":hi")),
                           mh.key(slT(Pvid1::Nr))));
        slMerge(raws, j, q, std::array<int, 1>{0},
                [&q](SlRaw &r, qint64) { r.lotDepartment = int(q.integer(1)); });
    }

    join1 = {};

    // A movement lot's price: the movement line's rows by number, line and
    // goods (a blank read as 0), each line's rows in their table's order.
    std::vector<SlMovementPrice> &movementPrices = held_->movementPrices;
    {
        db::Query q(f);
        const db::SqlTable l(f, slT(pvid2::table_), QStringLiteral("l"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6")
                      .arg(l.field(slT(pvid2::Nr)), l.field(slT(pvid2::Eilnr)), l.field(slT(pvid2::Prkodas)),
                           l.field(slT(pvid2::Kaina)), l.from(), l.addedOrder()));
        movementPrices.reserve(rowsToReserve(f, l));
        for (q.exec(); !q.eof(); q.next())
            movementPrices.push_back({q.integer(0), q.integer(1), q.integer(2), q.real(3)});
    }
    std::stable_sort(movementPrices.begin(), movementPrices.end());
    held_->scale = std::pow(10.0, priceDecimals);

    // The links of a header, in goods order (a goods item's links in their
    // table's order), each once per sales line.
    std::vector<std::pair<int, quint32>> &order = held_->order;
    order.reserve(raws.size());
    for (size_t i = 0; i < raws.size(); ++i)
        if (raws[i].has(FHeaded)) {
            order.emplace_back(int(raws[i].keys[KGoods]), quint32(i));
            count_ += std::max(1, raws[i].saleCount);
        }
    std::sort(order.begin(), order.end());
}

SaleLinkReader::~SaleLinkReader() = default;

std::span<const SaleLink> SaleLinkReader::linksOf(int goods) {
    const Held &h = *held_;
    const double scale = h.scale;
    const auto same = [scale](double a, double b) { return std::llround(a * scale) == std::llround(b * scale); };
    item_.clear();
    while (at_ < h.order.size() && h.order[at_].first < goods)
        ++at_;
    for (; at_ < h.order.size() && h.order[at_].first == goods; ++at_) {
        const SlRaw &r = h.raws[h.order[at_].second];
        SaleLink l;
        l.goods = int(r.keys[KGoods]);
        l.invoice = r.keys[KInvoice];
        l.date = r.date;
        l.headMark = r.headMark;
        l.returnTerm = r.has(FReturnTerm);
        l.lotKind = r.lotKind;
        l.lotNumber = r.keys[KLot];
        l.lotLine = r.keys[KLine];
        l.quantity = r.quantity;
        l.amount = r.amount;
        if (r.has(FLotPrice))
            l.lotPrice = r.lotPrice;
        if (l.lotKind == kMovementLots) {
            l.lotDepartment = r.lotDepartment;
            const SlMovementPrice key{l.lotNumber, l.lotLine, qint64(l.goods), 0};
            const auto [from, to] = std::equal_range(h.movementPrices.begin(), h.movementPrices.end(), key);
            if (from != to) {
                l.lotPrice = from->price;
                if (to - from > 1 && l.quantity != 0)
                    for (auto p = from; p != to; ++p)
                        if (same(p->price, l.amount / l.quantity)) {
                            l.lotPrice = p->price;
                            break;
                        }
            }
        } else {
            l.lotDepartment = r.has(FPurchaseLineDepartment) ? r.purchaseLineDepartment : r.purchaseHeadDepartment;
        }
        if (r.saleCount == 0) {
            l.saleDepartment = r.headDepartment;
            item_.push_back(l);
            continue;
        }
        for (int s = r.saleFirst; s < r.saleFirst + r.saleCount; ++s) {
            const SlSaleLine &line = h.saleLines[size_t(s)];
            l.saleDepartment = line.department.given ? line.department.value : r.headDepartment;
            l.notStocked = line.notStocked;
            item_.push_back(l);
        }
    }
    return item_;
}

}  // namespace stock

// ---------------------------------------------------------------- sums per lot

namespace stock {

namespace {

// A sales line as a link finds it: its invoice and line number (whole
// numbers; others join nothing), the order of its goods code in its key,
// its department and flag.
struct SlSalesLine {
    qint64 invoice = 0, line = 0;
    double goodsOrder = 0;  // the key's order: a blank first
    SlValue department;
    bool notStocked = false;
    bool operator<(const SlSalesLine &o) const {
        return std::tie(invoice, line, goodsOrder) < std::tie(o.invoice, o.line, o.goodsOrder);
    }
};

// An invoice header dated up to the last date.
struct SlHead {
    int date = 0;
    int department = 0;
    DocMark mark = MarkBlank;
    bool returnTerm = false;
};

// What tells one sum from another.
struct SlSumKey {
    qint64 lotNumber = 0, lotLine = 0;
    int goods = 0, lotKind = 1;
    int saleDepartment = 0;
    int price = -1;  // a movement lot's price row among the line's rows
    quint8 given = 0;  // lot number, line, goods: whole numbers
    DocMark mark = MarkBlank;
    bool returnTerm = false, notStocked = false;
    bool operator==(const SlSumKey &) const = default;
};

quint64 slHash(const SlSumKey &k) {
    quint64 h = mixHash(0, quint64(k.lotNumber));
    h = mixHash(h, quint64(k.lotLine));
    h = mixHash(h, (quint64(quint32(k.goods)) << 32) | quint32(k.lotKind));
    h = mixHash(h, (quint64(quint32(k.saleDepartment)) << 32) | quint32(k.price));
    return mixHash(h, quint64(k.given) | quint64(k.mark) << 8 | quint64(k.returnTerm) << 16 |
                          quint64(k.notStocked) << 24);
}
struct SlHash {
    quint64 operator()(const SlSumKey &k) const { return slHash(k); }
};
using SlSumIndex = PlaceIndex<SlSumKey, SlHash>;

enum : quint8 { SlgLot = 1, SlgLine = 2, SlgGoods = 4 };

bool slIsThree(QByteArrayView v) {
    if (v.size() == 1)
        return v[0] == '3';
    return !v.isEmpty() && QString::fromUtf8(v).trimmed() == QLatin1String("3");
}

}  // namespace

// A lot's department and cost price, as the lot tables give them.
struct SlLot {
    int department = 0;
    bool priced = false;
    double price = 0;
};

struct SaleLotSums::Held {
    std::vector<SlSumKey> keys;
    std::vector<std::pair<double, double>> totals;  // quantity, amount
    std::vector<SlLot> lots;
    std::vector<quint32> order;  // the keys by goods, an item's in the order of their first links
};

QStringList SaleLotSums::tablesReadWhole() {
    using namespace ddf;
    return {slT(pard4::table_),   slT(pard2::table_),   slT(pvid2::table_), slT(Pvid1::table_),
            slT(pirkim1::table_), slT(pirkim2::table_), slT(Mter::table_)};
}

// The headers, sales lines and movement prices are read first, each once;
// the links are then read in their table's order and summed in memory as
// they come (a sum's place is that of its first link); last the purchase
// lines (read here or handed in) and movement headers give each sum's lot
// its department and price.
SaleLotSums::SaleLotSums(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                         int priceDecimals, bool bySalesLine, int lastDateNumber, const SaleLotFilter &filter,
                         bool purchaseLinesHandedIn) {
    using namespace ddf;
    const QString f = dataFolder;
    held_ = std::make_unique<Held>();

    // The invoice headers dated up to the last date, with their payment terms.
    QHash<qint64, SlHead> heads;
    {
        const db::SqlTable h(f, slT(pard1::table_), QStringLiteral("h"));
        const db::SqlTable t(f, slT(Mter::table_), QStringLiteral("t"));
        db::Query q(f);
        q.prepare(
            QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 WHERE %9")
                .arg(h.field(slT(pard1::FaktNr)), h.field(slT(pard1::FaktD)),
                     h.field(slT(pard1::TPoz)), t.field(slT(Mter::Tipas)),
                     h.field(slT(pard1::PKodas)), h.from(), core::PaymentTermsSql(f, t.alias()),
                     core::PaymentTermOn(t.alias(), h.field(slT(pard1::MTerm))),
                     h.where(slT(pard1::FaktD), QStringLiteral("<="), QStringLiteral(":last"))));
        q.bind(QStringLiteral("last"), lastDate);
        for (q.exec(); !q.eof(); q.next()) {
            qint64 number = 0;
            if (!slKey(q, 0, number))
                continue;
            SlHead head;
            head.date = slDateOf(q, 1);
            head.mark = slTrimmedIs(q, 2, 'T') ? MarkT : slTrimmedEmpty(q, 2) ? MarkBlank : MarkOther;
            head.returnTerm = slTrimmedIs(q, 3, 'G');
            head.department = int(q.integer(4));
            heads.insert(number, head);
        }
    }

    // The sales lines by invoice, line and goods key. Without their
    // departments and flags only the keys that name several lines count (a
    // link adds once for each): they are read from the key's index alone.
    std::vector<SlSalesLine> salesLines;
    if (bySalesLine) {
        const db::SqlTable sl(f, slT(pard2::table_), QStringLiteral("sl"));
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                      .arg(sl.field(slT(pard2::FaktNr)), sl.field(slT(pard2::EilNr)), sl.field(slT(pard2::PrKodas)),
                           sl.field(slT(pard2::PKodas)), sl.field(slT(pard2::PNur)), sl.from()));
        salesLines.reserve(rowsToReserve(f, sl));
        const SlHead *lineHead = nullptr;
        qint64 lineHeadInvoice = 0;
        bool lineHeadKnown = false;
        for (q.exec(); !q.eof(); q.next()) {
            SlSalesLine l;
            if (!slKey(q, 0, l.invoice) || !slKey(q, 1, l.line))
                continue;
            switch (q.kind(2)) {
            case db::Query::Kind::Null: l.goodsOrder = -1e308; break;
            case db::Query::Kind::Integer:
            case db::Query::Kind::Real: l.goodsOrder = q.real(2); break;
            default: l.goodsOrder = std::numeric_limits<double>::infinity(); break;
            }
            l.department.read(q, 3);
            l.notStocked = slIsThree(q.utf8(4));
            if (filter.department) {
                // Only lines that count are held, and those that keep a
                // link from its header's department ("a line elsewhere" is
                // not "no line"); a line without its header names no link.
                // An invoice's lines mostly stand together: its header is
                // looked up once.
                if (!lineHeadKnown || l.invoice != lineHeadInvoice) {
                    const auto h = heads.constFind(l.invoice);
                    lineHead = h == heads.constEnd() ? nullptr : &*h;
                    lineHeadInvoice = l.invoice;
                    lineHeadKnown = true;
                }
                const SlHead *h = lineHead;
                if (!h)
                    continue;
                const int department = l.department.given ? l.department.value : h->department;
                if (l.notStocked || department != *filter.department) {
                    if (h->department != *filter.department)
                        continue;
                    l.notStocked = true;  // counts for no department
                }
            }
            salesLines.push_back(l);
        }
        // Read in the order added, which is mostly the key's already.
        if (!std::is_sorted(salesLines.begin(), salesLines.end()))
            std::stable_sort(salesLines.begin(), salesLines.end());
    } else {
        const db::SqlTable sl(f, slT(pard2::table_), QStringLiteral("sl"));
        db::Query q(f);
        const QString invoice = sl.key(slT(pard2::FaktNr)), line = sl.key(slT(pard2::EilNr));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2, %4")
                      .arg(invoice, line, sl.from(), sl.key(slT(pard2::PrKodas))));
        SlSalesLine run;
        int count = 0;
        const auto flush = [&] {
            for (int i = 0; count > 1 && i < count; ++i)
                salesLines.push_back(run);
        };
        for (q.exec(); !q.eof(); q.next()) {
            SlSalesLine l;
            if (!slKey(q, 0, l.invoice) || !slKey(q, 1, l.line))
                continue;
            if (count > 0 && l.invoice == run.invoice && l.line == run.line) {
                ++count;
                continue;
            }
            flush();
            run = l;
            count = 1;
        }
        flush();
    }

    // A movement lot's prices: the movement line's rows by number, line and
    // goods (a blank read as 0), each line's rows in their table's order.
    std::vector<SlMovementPrice> movementPrices;
    {
        db::Query q(f);
        const db::SqlTable l(f, slT(pvid2::table_), QStringLiteral("l"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6")
                      .arg(l.field(slT(pvid2::Nr)), l.field(slT(pvid2::Eilnr)), l.field(slT(pvid2::Prkodas)),
                           l.field(slT(pvid2::Kaina)), l.from(), l.addedOrder()));
        for (q.exec(); !q.eof(); q.next())
            movementPrices.push_back({q.integer(0), q.integer(1), q.integer(2), q.real(3)});
        std::stable_sort(movementPrices.begin(), movementPrices.end());
    }
    const double scale = std::pow(10.0, priceDecimals);
    const auto same = [scale](double a, double b) { return std::llround(a * scale) == std::llround(b * scale); };

    // The links, summed: each sum's key and its quantity and amount, in the
    // order of their first links.
    std::vector<SlSumKey> &keys = held_->keys;
    std::vector<std::pair<double, double>> &totals = held_->totals;
    {
        const db::SqlTable s(f, slT(pard4::table_), QStringLiteral("s"));
        // Most lots are named by a few links each.
        const size_t expected = rowsToReserve(f, s) / 2;
        keys.reserve(expected);
        totals.reserve(expected);
        SlSumIndex index(expected);
        QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, coalesce(%7, 1), %8 FROM %9")
                          .arg(s.field(slT(pard4::Prkodas)), s.field(slT(pard4::Faktnr)), s.field(slT(pard4::Pirknr)),
                               s.field(slT(pard4::Eilnr)), s.field(slT(pard4::Prkiekis)),
                               s.field(slT(pard4::Prsuma)), s.field(slT(pard4::Dtipas)),
                               s.field(slT(pard4::EilNr2)), s.from());
        if (goods.given)
            sql += QStringLiteral(" WHERE %1 >= ?1 AND %1 <= ?2").arg(s.field(slT(pard4::Prkodas)));
        sql += QStringLiteral(" ORDER BY ") + s.addedOrder();
        db::Query q(f);
        q.prepare(sql);
        if (goods.given) {
            q.bind(1, goods.from);
            q.bind(2, goods.to);
        }
        // The links are summed a few at a time, in the order read: their
        // keys' places are asked for together first.
        struct Pending {
            SlSumKey key;
            quint64 hash;
            double quantity, amount;
        };
        std::array<Pending, 16> pending;
        size_t pendingCount = 0;
        const auto flush = [&] {
            for (size_t i = 0; i < pendingCount; ++i) {
                pending[i].hash = slHash(pending[i].key);
                index.prefetchSlot(pending[i].hash);
            }
            for (size_t i = 0; i < pendingCount; ++i)
                index.prefetchKey(pending[i].hash, keys);
            for (size_t i = 0; i < pendingCount; ++i) {
                const Pending &p = pending[i];
                const quint32 at = index.place(p.key, p.hash, keys);
                if (at == totals.size())
                    totals.emplace_back(0.0, 0.0);
                auto &[q, a] = totals[at];
                q += p.quantity;
                a += p.amount;
            }
            pendingCount = 0;
        };
        const auto add = [&](const SlSumKey &key, double quantity, double amount) {
            pending[pendingCount++] = {key, 0, quantity, amount};
            if (pendingCount == pending.size())
                flush();
        };
        qint64 lastInvoice = std::numeric_limits<qint64>::min();
        const SlHead *head = nullptr;
        // The invoice's sales lines (a link's invoice mostly that of the link before).
        auto invoiceFrom = salesLines.cbegin(), invoiceTo = salesLines.cbegin();
        for (q.exec(); !q.eof(); q.next()) {
            qint64 invoice = 0;
            if (!slKey(q, 1, invoice))
                continue;
            if (invoice != lastInvoice) {
                const auto h = heads.constFind(invoice);
                head = h == heads.constEnd() ? nullptr : &*h;
                lastInvoice = invoice;
                const SlSalesLine probe{invoice, 0, 0, {}, false};
                std::tie(invoiceFrom, invoiceTo) =
                    std::equal_range(salesLines.cbegin(), salesLines.cend(), probe,
                                     [](const SlSalesLine &a, const SlSalesLine &b) { return a.invoice < b.invoice; });
            }
            if (!head || head->date > lastDateNumber)
                continue;
            if ((filter.markedT && head->mark != MarkT) || (filter.marked && head->mark == MarkBlank))
                continue;
            SlSumKey key;
            // A key that is no whole number reads as 0 and is not given.
            bool whole = false;
            key.lotNumber = q.integer(2, &whole);
            key.given |= whole ? SlgLot : 0;
            key.lotLine = q.integer(3, &whole);
            key.given |= whole ? SlgLine : 0;
            key.goods = int(q.integer(0, &whole));
            key.given |= whole ? SlgGoods : 0;
            key.lotKind = int(q.integer(6));
            key.mark = head->mark;
            key.returnTerm = head->returnTerm;
            const double quantity = q.real(4), amount = q.real(5);
            if (key.lotKind == kMovementLots) {
                const SlMovementPrice probe{key.lotNumber, key.lotLine, qint64(key.goods), 0};
                const auto [from, to] = std::equal_range(movementPrices.begin(), movementPrices.end(), probe);
                if (from != to) {
                    auto chosen = from;
                    if (to - from > 1 && quantity != 0)
                        for (auto p = from; p != to; ++p)
                            if (same(p->price, amount / quantity)) {
                                chosen = p;
                                break;
                            }
                    key.price = int(chosen - movementPrices.begin());
                }
            }
            qint64 line = 0;
            auto from = invoiceTo, to = invoiceTo;
            if (slKey(q, 7, line)) {
                from = invoiceFrom;
                while (from != invoiceTo && from->line < line)
                    ++from;
                for (to = from; to != invoiceTo && to->line == line;)
                    ++to;
            }
            // A link naming no sales line counts for its header's department.
            const bool byDepartment = bySalesLine && filter.department.has_value();
            if (from == to) {
                key.saleDepartment = bySalesLine ? head->department : 0;
                if (!byDepartment || key.saleDepartment == *filter.department)
                    add(key, quantity, amount);
                continue;
            }
            for (auto l = from; l != to; ++l) {
                if (bySalesLine) {
                    key.saleDepartment = l->department.given ? l->department.value : head->department;
                    key.notStocked = l->notStocked;
                    if (byDepartment && (key.notStocked || key.saleDepartment != *filter.department))
                        continue;
                }
                add(key, quantity, amount);
            }
        }
        flush();
    }
    salesLines = {};

    // The keys in goods order, a goods item's in the order of their first links.
    {
        std::vector<quint64> order(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = (quint64(quint32(keys[i].goods) ^ 0x80000000u) << 32) | quint64(i);
        if (!std::is_sorted(order.begin(), order.end()))
            std::sort(order.begin(), order.end());
        held_->order.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            held_->order[i] = quint32(order[i]);
    }
    std::vector<SlLot> &lots = held_->lots;
    lots.resize(keys.size());

    // The lots' departments and prices: a receipt lot's purchase line and
    // header, a movement lot's header and the price chosen above.
    QHash<qint64, int> purchaseHeads, movementHeads;
    {
        const db::SqlTable ph(f, slT(pirkim1::table_), QStringLiteral("ph"));
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(ph.field(slT(pirkim1::FaktNr)), ph.field(slT(pirkim1::PKodas)), ph.from()));
        for (q.exec(); !q.eof(); q.next()) {
            qint64 n = 0;
            if (slKey(q, 0, n))
                purchaseHeads.insert(n, int(q.integer(1)));
        }
        const db::SqlTable mh(f, slT(Pvid1::table_), QStringLiteral("mh"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(mh.field(slT(Pvid1::Nr)), mh.field(slT(Pvid1::Gavejas)), mh.from()));
        for (q.exec(); !q.eof(); q.next()) {
            qint64 n = 0;
            if (slKey(q, 0, n))
                movementHeads.insert(n, int(q.integer(1)));
        }
    }
    // The receipt lots named, each once, with the sums that name it.
    std::vector<NamedLot> &named = named_;
    for (size_t i = 0; i < keys.size(); ++i) {
        const SlSumKey &k = keys[i];
        SlLot &s = lots[i];
        if (k.lotKind == kMovementLots) {
            if (k.given & SlgLot)
                s.department = movementHeads.value(k.lotNumber, 0);
            if (k.price >= 0) {
                s.priced = true;
                s.price = movementPrices[size_t(k.price)].price;
            }
            continue;
        }
        if (k.given & SlgLot)
            s.department = purchaseHeads.value(k.lotNumber, 0);
        if ((k.given & (SlgLot | SlgLine | SlgGoods)) == (SlgLot | SlgLine | SlgGoods))
            named.push_back({k.lotNumber, k.lotLine, k.goods, quint32(i)});
    }
    std::sort(named.begin(), named.end(), [](const NamedLot &a, const NamedLot &b) { return a.key() < b.key(); });
    if (purchaseLinesHandedIn || named.empty())
        return;
    const db::SqlTable pl(f, slT(pirkim2::table_), QStringLiteral("pl"));
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                      .arg(pl.field(slT(pirkim2::FaktNr)), pl.field(slT(pirkim2::EilNr)),
                           pl.field(slT(pirkim2::PrKodas)), pl.field(slT(pirkim2::Pkodas)),
                           pl.field(slT(pirkim2::PrKaina)), pl.from());
    if (goods.given)
        sql += QStringLiteral(" WHERE ") + pl.between(slT(pirkim2::PrKodas), QStringLiteral(":lo"), QStringLiteral(":hi"));
    db::Query q(f);
    q.prepare(sql);
    if (goods.given) {
        q.bind(QStringLiteral("lo"), goods.from);
        q.bind(QStringLiteral("hi"), goods.to);
    }
    for (q.exec(); !q.eof(); q.next()) {
        qint64 number = 0, line = 0, g = 0;
        if (!slKey(q, 0, number) || !slKey(q, 1, line) || !slKey(q, 2, g))
            continue;
        takePurchaseLine(number, line, g,
                         q.kind(3) != db::Query::Kind::Null ? std::optional<int>(int(q.integer(3))) : std::nullopt,
                         q.kind(4) != db::Query::Kind::Null ? std::optional<double>(q.real(4)) : std::nullopt);
    }
    named_ = {};
}

void SaleLotSums::takePurchaseLine(qint64 number, qint64 line, qint64 goods, std::optional<int> department,
                                   std::optional<double> price) {
    const NamedLot row{number, line, int(goods), 0};
    auto it = std::lower_bound(named_.begin(), named_.end(), row,
                               [](const NamedLot &a, const NamedLot &b) { return a.key() < b.key(); });
    for (; it != named_.end() && it->key() == row.key(); ++it) {
        SlLot &s = held_->lots[it->sum];
        if (department)
            s.department = *department;
        if (price) {
            s.priced = true;
            s.price = *price;
        }
    }
}

SaleLotSums::~SaleLotSums() = default;

size_t SaleLotSums::size() const { return held_->keys.size(); }

std::span<const SaleLotSum> SaleLotSums::sumsOf(int goods) {
    item_.clear();
    const Held &h = *held_;
    while (at_ < h.order.size() && h.keys[h.order[at_]].goods < goods)
        ++at_;
    for (; at_ < h.order.size() && h.keys[h.order[at_]].goods == goods; ++at_) {
        const quint32 i = h.order[at_];
        const SlSumKey &key = h.keys[i];
        const SlLot &lot = h.lots[i];
        SaleLotSum &n = item_.emplace_back();
        n.goods = key.goods;
        n.lotKind = key.lotKind;
        n.lotNumber = key.lotNumber;
        n.lotLine = key.lotLine;
        n.headMark = key.mark;
        n.returnTerm = key.returnTerm;
        n.notStocked = key.notStocked;
        n.saleDepartment = key.saleDepartment;
        n.quantity = h.totals[i].first;
        n.amount = h.totals[i].second;
        n.lotDepartment = lot.department;
        if (lot.priced)
            n.lotPrice = lot.price;
    }
    return item_;
}

}  // namespace stock
