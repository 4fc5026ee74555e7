#include "maintenance/closing/stock_lot_rebuild.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"
#include "stock/lot.h"
#include "stock/lot_replace.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace closing {

namespace {

using namespace ddf;

constexpr char kSetupCaption[] = "Prašom palaukti - perskaičiuoju...";
constexpr char kPurchasesCaption[] = "Perskaičiuoju pirkimus ir grąžinimus...";
constexpr char kMovementsCaption[] = "Perskaičiuoju vidinius judėjimus...";
constexpr char kReturnsCaption[] = "Perskaičiuojų pirkimų grąžinimus...";
constexpr char kSalesCaption[] = "Perskaičiuoju pardavimus...";
constexpr char kWriteOffsCaption[] = "Perskaičiuoju atsargų nurašymus...";
constexpr char kUnlinkedMovementsCaption[] = "Prašom palaukti - skaičiuoju judėjimus...";
constexpr char kUnlinkedWriteOffsCaption[] = "Prašom palaukti - skaičiuoju nurašymus...";

// How often a walk steps its progress and reads the cancel.
constexpr int kStepRows = 1024;

QString tableName(const char *t) { return QString::fromLatin1(t); }

// A purchase return line waiting for pass 3, in the order it was read.
struct ReturnLine {
    int Tpkodas = 0;
    QString Tfnr;
    int Kodas = 0;
    double Kiekis = 0, Kaina = 0, Suma = 0;
    int Dtipas = 0, EilNr2 = 0, Gfaktnr = 0;
    int Faktnr = 0;
    // A FIFO return's line (its header names no invoice) that names the lot
    // its save took: issued from that lot, whatever shares its number.
    bool takesNamedLot = false;
};

using OwnerKey = std::tuple<int, int, int, int>;  // Dtipas, Dnum, Eilnr, Prkodas
using DeptGoods = std::pair<int, int>;            // Pkodas, Prkodas

struct OwnerKeyHash {
    size_t operator()(const OwnerKey &k) const noexcept {
        quint64 h = quint32(std::get<0>(k));
        h = h * 0x9E3779B97F4A7C15ull ^ quint32(std::get<1>(k));
        h = h * 0x9E3779B97F4A7C15ull ^ quint32(std::get<2>(k));
        h = h * 0x9E3779B97F4A7C15ull ^ quint32(std::get<3>(k));
        return size_t(h ^ (h >> 29));
    }
};

class Rebuild {
public:
    Rebuild(const QString &folder, const QString &beforeDate, WorkProgress &p)
        : folder_(folder), before_(beforeDate), p_(p), f_(stock::Formats::company()) {}

    void run();
    std::vector<stock::RebuiltLot> &lots() { return lots_; }
    QStringList &problems() { return log_; }

private:
    double qty(double v) const { return core::RoundToDecimals(f_.quantityDecimals, v); }
    double price(double v) const { return core::RoundToDecimals(f_.priceDecimals, v); }
    static double money(double v) { return core::RoundToDecimals(2, v); }
    QString qtyText(double v) const { return QString::number(qty(v), 'f', f_.quantityDecimals); }
    bool counts(const QString &date) const { return before_.isEmpty() || dateBefore(date, before_); }

    void tick(qint64 n) {
        if (n % kStepRows == 0) {
            p_.step(n);
            if (p_.cancelRequested())
                throw RecalcCancelled();
        }
    }
    void pass(const char *caption, const char *table) {
        db::Query count(folder_);
        count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(folder_, tableName(table))));
        p_.start(QString::fromUtf8(caption), count.value(0).toLongLong());
        if (p_.cancelRequested())
            throw RecalcCancelled();
    }

    void readDictionaries();
    void purchases();
    void movementLots();
    void index();
    void returns();
    void sales();
    void issueLines(bool writeOffs);
    void unlinked(bool writeOffs);

    int receiptKind(const QVariant &gpoz) const {
        if (markIs(gpoz, "P"))
            return stock::kSalesReturnLots;
        if (markIs(gpoz, "G"))
            return stock::kProductionLots;
        return stock::kPurchaseLots;
    }
    bool isReturnTerm(const QVariant &term) const { return termKinds_.of(term) == QLatin1String("G"); }

    void wholeIssue(int lot, double q, double v);
    double spreadIssue(const OwnerKey &key, double q, bool markPartial = true);
    // Looked up once per issued line: by hash, not down the ordered tree.
    const std::vector<int> *ownerLots(const OwnerKey &key) const {
        const auto it = ownerAt_.find(key);
        return it == ownerAt_.end() ? nullptr : it->second;
    }
    void byPrice(int dept, int goods, double linePrice, double q);
    double takeFrom(int lot, double q, bool markPartial);
    void issueQuery(db::Query &q, bool writeOffs);
    bool takesPart(const db::Query &q) const;

    const QString folder_;
    const QString before_;
    WorkProgress &p_;
    const stock::Formats f_;

    const TermTypes termKinds_{folder_};
    QHash<int, bool> stocked_;       // goods whose group is stock
    QHash<QString, int> sources_;    // supplier and supplier number -> first purchase that is no return
    QHash<int, int> receiptKinds_;   // purchase number -> the owner kind its lots carry

    std::vector<stock::RebuiltLot> lots_;
    std::map<OwnerKey, std::vector<int>> byOwner_;
    std::unordered_map<OwnerKey, const std::vector<int> *, OwnerKeyHash> ownerAt_;  // into byOwner_
    std::map<DeptGoods, std::vector<int>> byDeptGoods_;  // lots by cost, then date
    std::vector<ReturnLine> returns_;
    QStringList log_;
    bool unlinkedMovements_ = false, unlinkedWriteOffs_ = false;
};

QString sourceKey(int supplier, const QString &number) {
    return QString::number(supplier) + QChar(0x1f) + number.toCaseFolded();
}

void Rebuild::readDictionaries() {
    p_.start(QString::fromUtf8(kSetupCaption), 0);
    db::Query q(folder_);
    // Goods are stocked when their group is; missing goods or groups are not.
    const db::SqlTable goods(folder_, tableName(prekes::table_), QStringLiteral("p"));
    const db::SqlTable groups(folder_, tableName(Lentyna::table_), QStringLiteral("g"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 JOIN %4 ON %5")
               .arg(goods.field(prekes::PrKodas), groups.field(Lentyna::Poz), goods.from(), groups.from(),
                    groups.where(QString::fromLatin1(Lentyna::Lnr), QStringLiteral("="),
                                 goods.field(prekes::LNr))));
    for (; !q.eof(); q.next())
        if (markIs(q.value(1), "S"))
            stocked_.insert(q.value(0).toInt(), true);
}

// Pass 1: a lot per stocked line of every confirmed purchase (its receipt
// kind kept), the lines of purchase returns set aside for pass 3.
void Rebuild::purchases() {
    pass(kPurchasesCaption, pirkim1::table_);
    const db::SqlTable h(folder_, tableName(pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder_, tableName(pirkim2::table_), QStringLiteral("l"));
    db::Query q(folder_);
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, "
                          "%9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19, %20, %21, h._rid, %28 "
                          "FROM %22 LEFT JOIN %23 ON %24 ORDER BY %25, %26, %27")
               .arg(h.field(pirkim1::FaktNr), h.field(pirkim1::FaktD), h.field(pirkim1::TpKodas),
                    h.field(pirkim1::TFaktNr), h.field(pirkim1::PKodas), h.field(pirkim1::MTerm),
                    h.field(pirkim1::Gpoz), h.field(pirkim1::TPoz))
               .arg(l.field(pirkim2::EilNr), l.field(pirkim2::PrKodas), l.field(pirkim2::Pkodas),
                    l.field(pirkim2::PrKiekis), l.field(pirkim2::PrKaina), l.field(pirkim2::PrSuma),
                    l.field(pirkim2::PiSuma), l.field(pirkim2::TekstoNr), l.field(pirkim2::bsask))
               .arg(l.field(pirkim2::PerkainKaina), l.field(pirkim2::Dtipas), l.field(pirkim2::EilNr2),
                    l.field(pirkim2::GrazFaktura), h.from(), l.from(),
                    l.where(QString::fromLatin1(pirkim2::FaktNr), QStringLiteral("="), h.field(pirkim1::FaktNr)),
                    h.key(pirkim1::FaktNr), l.key(pirkim2::EilNr))
               .arg(l.key(pirkim2::PrKodas), h.field(pirkim1::GrazFaktura)));
    qint64 n = 0;
    int lastHead = -1;
    // What the header gives its lines, read once per header row.
    qint64 headerRid = -1;
    QString date;
    int supplier = 0;
    bool isReturn = false, fifo = false, confirmedInTime = false;
    for (; !q.eof(); q.next()) {
        tick(++n);
        const int faktNr = q.value(0).toInt();
        if (const qint64 rid = q.value(21).toLongLong(); rid != headerRid) {
            headerRid = rid;
            date = q.value(1).toString();
            supplier = q.value(2).toInt();
            isReturn = isReturnTerm(q.value(5));
            fifo = isReturn && namesNoInvoice(q.value(22));
            confirmedInTime = markIs(q.value(7), "T") && counts(date);
        }
        if (faktNr != lastHead) {
            lastHead = faktNr;
            const QString number = q.value(3).toString();
            // The source of a return: the first purchase of the supplier with
            // that number that is no return, confirmed or not.
            if (!isReturn && !number.isEmpty()) {
                const QString key = sourceKey(supplier, number);
                if (!sources_.contains(key))
                    sources_.insert(key, faktNr);
            }
            receiptKinds_.insert(faktNr, receiptKind(q.value(6)));
        }
        if (q.value(8).isNull() || !confirmedInTime)
            continue;
        if (isReturn) {
            ReturnLine r;
            r.Tpkodas = supplier;
            r.Tfnr = q.value(3).toString();
            r.Kodas = q.value(9).toInt();
            r.Kiekis = q.value(11).toDouble();
            r.Kaina = price(q.value(12).toDouble());
            r.Suma = q.value(13).toDouble();
            r.Dtipas = q.value(18).toInt();
            r.EilNr2 = q.value(19).toInt();
            r.Gfaktnr = q.value(20).toInt();
            r.Faktnr = faktNr;
            r.takesNamedLot = fifo && r.Dtipas != 0;
            returns_.push_back(r);
            continue;
        }
        const int goods = q.value(9).toInt();
        if (!stocked_.contains(goods))
            continue;
        stock::RebuiltLot lot;
        const QString lineDept = q.value(10).toString().trimmed();
        lot.lot.Pkodas = lineDept.isEmpty() ? q.value(4).toInt() : lineDept.toInt();
        lot.lot.Prkodas = goods;
        lot.lot.Data = date;
        lot.lot.Dtipas = receiptKinds_.value(faktNr);
        lot.lot.Dnum = faktNr;
        lot.lot.Eilnr = q.value(8).toInt();
        lot.lot.Kiekis = qty(q.value(11).toDouble());
        lot.lot.Kaina = price(q.value(12).toDouble());
        lot.lot.Suma = money(q.value(13).toDouble() + q.value(14).toDouble());
        lot.TekstoNr = q.value(15);
        lot.Bsask = q.value(16).toString();
        lot.PardKaina = core::RoundToDecimals(f_.salePriceDecimals, q.value(17).toDouble());
        lots_.push_back(std::move(lot));
    }
}

// Pass 2: the receiver lots of every confirmed movement, whatever its date.
// Lines with one full lot key make one lot of their quantities and values.
void Rebuild::movementLots() {
    pass(kMovementsCaption, Pvid1::table_);
    const db::SqlTable h(folder_, tableName(Pvid1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder_, tableName(pvid2::table_), QStringLiteral("l"));
    db::Query q(folder_);
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16 "
                          "FROM %17 JOIN %18 ON %19 ORDER BY %20, l._rid")
               .arg(h.field(Pvid1::Nr), h.field(Pvid1::Data), h.field(Pvid1::Tpoz), h.field(Pvid1::Gavejas),
                    l.field(pvid2::Eilnr), l.field(pvid2::Prkodas), l.field(pvid2::Kaina),
                    l.field(pvid2::Prkiekis), l.field(pvid2::Prsuma))
               .arg(l.field(pvid2::FaktNr), l.field(pvid2::FaktEilnr), l.field(pvid2::Dtipas),
                    l.field(pvid2::TekstoNr), l.field(pvid2::Bsask), l.field(pvid2::PerkainKaina),
                    l.field(pvid2::Tpoz), h.from(), l.from(),
                    l.where(QString::fromLatin1(pvid2::Nr), QStringLiteral("="), h.field(Pvid1::Nr)))
               .arg(h.key(Pvid1::Nr)));
    using FullKey = std::tuple<int, int, QString, int, int, int, int, int>;
    std::map<FullKey, int> made;
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        tick(++n);
        if (!markIs(q.value(2), "T"))
            continue;
        const int nr = q.value(0).toInt();
        const FullKey key{q.value(3).toInt(), q.value(5).toInt(), q.value(1).toString(), nr, q.value(4).toInt(),
                          q.value(9).toInt(), q.value(10).toInt(), q.value(11).toInt()};
        const auto found = made.find(key);
        if (found != made.end()) {
            stock::Lot &same = lots_[found->second].lot;
            same.Kiekis = qty(same.Kiekis + q.value(7).toDouble());
            same.Suma = money(same.Suma + q.value(8).toDouble());
            continue;
        }
        stock::RebuiltLot lot;
        lot.lot.Pkodas = std::get<0>(key);
        lot.lot.Prkodas = std::get<1>(key);
        lot.lot.Data = std::get<2>(key);
        lot.lot.Dtipas = stock::kMovementLots;
        lot.lot.Dnum = nr;
        lot.lot.Eilnr = std::get<4>(key);
        lot.lot.FaktNr = std::get<5>(key);
        lot.lot.FaktEilNr = std::get<6>(key);
        lot.lot.Dtipas2 = std::get<7>(key);
        lot.lot.Kiekis = qty(q.value(7).toDouble());
        lot.lot.Kaina = price(q.value(6).toDouble());
        lot.lot.Suma = money(q.value(8).toDouble());
        lot.TekstoNr = q.value(12);
        lot.Bsask = q.value(13).toString();
        lot.PardKaina = core::RoundToDecimals(f_.salePriceDecimals, q.value(14).toDouble());
        made.emplace(key, int(lots_.size()));
        lots_.push_back(std::move(lot));
    }
}

// The lots of one owner key in the order of the table's primary key, as the
// index Dtipas;Dnum;Eilnr;Prkodas walks them.
bool primaryBefore(const stock::Lot &a, const stock::Lot &b) {
    return std::tie(a.Pkodas, a.Prkodas, a.Data, a.Dtipas, a.Dnum, a.Eilnr, a.FaktNr, a.FaktEilNr, a.Dtipas2) <
           std::tie(b.Pkodas, b.Prkodas, b.Data, b.Dtipas, b.Dnum, b.Eilnr, b.FaktNr, b.FaktEilNr, b.Dtipas2);
}

void Rebuild::index() {
    std::vector<int> order(lots_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return primaryBefore(lots_[a].lot, lots_[b].lot); });
    for (const int i : order) {
        const stock::Lot &l = lots_[i].lot;
        byOwner_[{l.Dtipas, l.Dnum, l.Eilnr, l.Prkodas}].push_back(i);
    }
    ownerAt_.reserve(byOwner_.size());
    for (const auto &[key, lots] : byOwner_)
        ownerAt_.emplace(key, &lots);
}

void Rebuild::wholeIssue(int lot, double q, double v) {
    stock::Lot &l = lots_[lot].lot;
    l.Pardkie = qty(l.Pardkie + q);
    l.PardSum = money(l.PardSum + v);
    if (std::abs(l.Kiekis - l.Pardkie) < 0.000001)
        l.Pardpoz = true;
}

// The issue over every lot of a movement line; what they could not give is
// returned. With markPartial false a lot taken from only in part stays open.
double Rebuild::spreadIssue(const OwnerKey &key, double q, bool markPartial) {
    const std::vector<int> *lots = ownerLots(key);
    if (!lots)
        return q;
    for (const int i : *lots) {
        q = takeFrom(i, q, markPartial);
        if (q == 0)
            return 0;
    }
    return q;
}

// Pass 3: purchase returns, from the lots of the purchase they return when
// it is known, else from the lot named on the line. A FIFO return returns
// no purchase, whatever shares its supplier number: its lines are issued
// from the lots they name, which its save took.
void Rebuild::returns() {
    p_.start(QString::fromUtf8(kReturnsCaption), qint64(returns_.size()));
    qint64 n = 0;
    for (const ReturnLine &r : returns_) {
        tick(++n);
        const auto source = r.takesNamedLot || r.Tfnr.isEmpty() ? sources_.constEnd()
                                                       : sources_.constFind(sourceKey(r.Tpkodas, r.Tfnr));
        if (source != sources_.constEnd()) {
            const int document = source.value();
            const int kind = receiptKinds_.value(document, stock::kPurchaseLots);
            bool matched = false;
            for (auto it = byOwner_.lower_bound({kind, document, INT_MIN, INT_MIN});
                 !matched && it != byOwner_.end() && std::get<0>(it->first) == kind &&
                 std::get<1>(it->first) == document;
                 ++it) {
                if (std::get<3>(it->first) != r.Kodas)
                    continue;
                for (const int i : it->second) {
                    stock::Lot &l = lots_[i].lot;
                    if (l.Pardpoz || price(l.Kaina) != r.Kaina)
                        continue;
                    wholeIssue(i, r.Kiekis, r.Suma);
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        } else {
            const OwnerKey key{r.Dtipas, r.Gfaktnr, r.EilNr2, r.Kodas};
            if (const std::vector<int> *lots = ownerLots(key)) {
                if (r.Dtipas == stock::kMovementLots)
                    spreadIssue(key, r.Kiekis);
                else
                    wholeIssue(lots->front(), r.Kiekis, r.Suma);
                continue;
            }
        }
        // A return nothing took: logged, found source or not.
        log_ << QStringLiteral("Pirk.grazinimas:  %1  Preke: %2  iš fakt..:%3 eilnr.%4")
                    .arg(r.Faktnr)
                    .arg(r.Kodas)
                    .arg(r.Gfaktnr)
                    .arg(r.EilNr2);
    }
}

// Pass 4: the lot links of confirmed sales invoices.
void Rebuild::sales() {
    pass(kSalesCaption, pard4::table_);
    const db::SqlTable s(folder_, tableName(pard4::table_), QStringLiteral("s"));
    const db::SqlTable h(folder_, tableName(pard1::table_), QStringLiteral("h"));
    db::Query q(folder_);
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, h._rid FROM %10 JOIN %11 ON %12 "
                          "ORDER BY %13, %14, %15, %16")
               .arg(s.field(pard4::Faktnr), s.field(pard4::Pirknr), s.field(pard4::Eilnr), s.field(pard4::Prkodas),
                    s.field(pard4::Prkiekis), s.field(pard4::Prsuma), s.field(pard4::Dtipas), h.field(pard1::TPoz),
                    h.field(pard1::FaktD))
               .arg(s.from(), h.from(),
                    h.where(QString::fromLatin1(pard1::FaktNr), QStringLiteral("="), s.field(pard4::Faktnr)),
                    s.key(pard4::Faktnr), s.key(pard4::Pirknr), s.key(pard4::Eilnr), s.key(pard4::Prkodas)));
    qint64 n = 0;
    // Whether the invoice's links count, decided once per header row.
    qint64 headerRid = -1;
    bool counted = false;
    for (; !q.eof(); q.next()) {
        tick(++n);
        if (const qint64 rid = q.value(9).toLongLong(); rid != headerRid) {
            headerRid = rid;
            counted = markIs(q.value(7), "T") && counts(q.value(8).toString());
        }
        if (!counted)
            continue;
        const double quantity = q.value(4).toDouble();
        const int kind = q.value(6).toInt();
        const OwnerKey key{kind, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        double shortage = quantity;
        if (const std::vector<int> *lots = ownerLots(key)) {
            if (kind == stock::kMovementLots) {
                shortage = spreadIssue(key, quantity);
            } else {
                const stock::Lot &l = lots_[lots->front()].lot;
                shortage = std::max(0.0, quantity - (l.Kiekis - l.Pardkie));
                wholeIssue(lots->front(), quantity, q.value(5).toDouble());
            }
        }
        if (shortage > 0.000001)
            log_ << QStringLiteral("Pardavimas:  %1  Preke: %2  %3  Pirk/Vid.:%4 eilnr.%5 - %6")
                        .arg(q.value(0).toInt())
                        .arg(std::get<3>(key))
                        .arg(qtyText(shortage))
                        .arg(std::get<1>(key))
                        .arg(std::get<2>(key))
                        .arg(kind);
    }
}

// The lines of movements or write-offs joined to their headers, in header
// number order, with the same columns: 0 Nr, 1 Data, 2 Tpoz, 3 Rpoz (0 for
// write-offs), 4 the department issued from (the sender, the write-off's),
// 5 Prkodas, 6 Prkiekis, 7 Prsuma, 8 FaktNr, 9 FaktEilNr, 10 Dtipas, 11 the
// line's price.
void Rebuild::issueQuery(db::Query &q, bool writeOffs) {
    const char *heads = writeOffs ? Atsnur1::table_ : Pvid1::table_;
    const char *lines = writeOffs ? atsnur2::table_ : pvid2::table_;
    const db::SqlTable h(folder_, tableName(heads), QStringLiteral("h"));
    const db::SqlTable l(folder_, tableName(lines), QStringLiteral("l"));
    const QStringList columns =
        writeOffs ? QStringList{h.field(Atsnur1::Nr), h.field(Atsnur1::Data), h.field(Atsnur1::Tpoz), QStringLiteral("0"),
                                h.field(Atsnur1::Pkodas), l.field(atsnur2::Prkodas), l.field(atsnur2::Prkiekis),
                                l.field(atsnur2::PrSuma), l.field(atsnur2::FaktNr), l.field(atsnur2::FaktEilNr),
                                l.field(atsnur2::Dtipas), l.field(atsnur2::PrKaina)}
                  : QStringList{h.field(Pvid1::Nr), h.field(Pvid1::Data), h.field(Pvid1::Tpoz), h.field(Pvid1::Rpoz),
                                h.field(Pvid1::Siuntejas), l.field(pvid2::Prkodas), l.field(pvid2::Prkiekis),
                                l.field(pvid2::Prsuma), l.field(pvid2::FaktNr), l.field(pvid2::FaktEilnr),
                                l.field(pvid2::Dtipas), l.field(pvid2::Kaina)};
    q.exec(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 ORDER BY %5, l._rid")
               .arg(columns.join(QStringLiteral(", ")), h.from(), l.from(),
                    l.where(QStringLiteral("Nr"), QStringLiteral("="), h.field("Nr")), h.key("Nr")));
}

bool Rebuild::takesPart(const db::Query &q) const {
    return markIs(q.value(2), "T") && q.value(3).toInt() != -99 && counts(q.value(1).toString());
}

// Passes 5 and 6: the linked lines of movements (not the opening stock of a
// closing, Rpoz -99) and of write-offs, issued from the lot they name.
void Rebuild::issueLines(bool writeOffs) {
    pass(writeOffs ? kWriteOffsCaption : kMovementsCaption, writeOffs ? Atsnur1::table_ : Pvid1::table_);
    db::Query q(folder_);
    issueQuery(q, writeOffs);
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        tick(++n);
        if (!takesPart(q))
            continue;
        if (q.value(8).isNull() || q.value(8).toString().trimmed().isEmpty()) {
            (writeOffs ? unlinkedWriteOffs_ : unlinkedMovements_) = true;
            continue;
        }
        const double quantity = q.value(6).toDouble();
        const int kind = q.value(10).toInt();
        const OwnerKey key{kind, q.value(8).toInt(), q.value(9).toInt(), q.value(5).toInt()};
        double shortage = quantity;
        if (const std::vector<int> *lots = ownerLots(key)) {
            if (kind == stock::kMovementLots) {
                shortage = spreadIssue(key, quantity);
            } else {
                wholeIssue(lots->front(), quantity, q.value(7).toDouble());
                shortage = 0;
            }
        }
        if (shortage > 0.000009)
            log_ << QStringLiteral("%1%2%3%4  %5  Pirk/Vid.:%6 eilnr.%7 - %8")
                        .arg(writeOffs ? QStringLiteral("Nurasymas:  ") : QStringLiteral("Vidinis: "))
                        .arg(q.value(0).toInt())
                        .arg(writeOffs ? QStringLiteral("   Preke:  ") : QStringLiteral("  Preke:  "))
                        .arg(std::get<3>(key))
                        .arg(qtyText(shortage))
                        .arg(std::get<1>(key))
                        .arg(std::get<2>(key))
                        .arg(kind);
    }
}

// One lot's part of a spread issue: all it has left, or q when it has more
// (then it is used up only when markPartial and nothing is left). Answers
// what of q is still to take.
double Rebuild::takeFrom(int lot, double q, bool markPartial) {
    stock::Lot &l = lots_[lot].lot;
    const double left = l.Kiekis - l.Pardkie;
    if (std::abs(left) < 0.00009)
        return q;
    if (left > q) {
        l.Pardkie = qty(l.Pardkie + q);
        l.PardSum = money(l.PardSum + core::RoundToDecimals(2, l.Kaina * q));
        if (markPartial && std::abs(l.Kiekis - l.Pardkie) < 0.000001)
            l.Pardpoz = true;
        return 0;
    }
    l.Pardkie = l.Kiekis;
    l.PardSum = l.Suma;
    l.Pardpoz = true;
    return q - left;
}

// By price from the lots of the department and goods (the cheapest first,
// equal costs oldest first): only lots whose cost reads as the price serve,
// and one taken from in part stays open. What is left is not logged.
void Rebuild::byPrice(int dept, int goods, double linePrice, double q) {
    const auto it = byDeptGoods_.find({dept, goods});
    if (it == byDeptGoods_.end())
        return;
    const double wanted = price(linePrice);
    for (const int i : it->second) {
        if (price(lots_[i].lot.Kaina) != wanted)
            continue;
        q = takeFrom(i, q, false);
        if (q == 0)
            return;
    }
}

// Passes 7 and 8: documents whose first line names no lot issue every line
// by price from the sending department (movements) or their own (write-offs).
void Rebuild::unlinked(bool writeOffs) {
    if (byDeptGoods_.empty()) {
        std::vector<int> order(lots_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            const stock::Lot &x = lots_[a].lot, &y = lots_[b].lot;
            if (x.Kaina != y.Kaina)
                return x.Kaina < y.Kaina;
            if (x.Data != y.Data)
                return x.Data < y.Data;
            return primaryBefore(x, y);
        });
        for (const int i : order) byDeptGoods_[{lots_[i].lot.Pkodas, lots_[i].lot.Prkodas}].push_back(i);
    }
    p_.start(QString::fromUtf8(writeOffs ? kUnlinkedWriteOffsCaption : kUnlinkedMovementsCaption), 0);
    db::Query q(folder_);
    issueQuery(q, writeOffs);
    qint64 n = 0;
    int lastDoc = INT_MIN;
    bool docUnlinked = false;
    for (; !q.eof(); q.next()) {
        tick(++n);
        const int nr = q.value(0).toInt();
        if (nr != lastDoc) {
            lastDoc = nr;
            docUnlinked = q.value(8).isNull() || q.value(8).toString().trimmed().isEmpty();
        }
        if (docUnlinked && takesPart(q))
            byPrice(q.value(4).toInt(), q.value(5).toInt(), q.value(11).toDouble(), q.value(6).toDouble());
    }
}

void Rebuild::run() {
    readDictionaries();
    purchases();
    movementLots();
    index();
    returns();
    sales();
    issueLines(false);
    issueLines(true);
    if (unlinkedMovements_)
        unlinked(false);
    if (unlinkedWriteOffs_)
        unlinked(true);
}

}  // namespace

RebuiltLots RebuildLots(const RecalcOptions &options, WorkProgress *progress) {
    core::WorkProgressScope scope(progress);
    RebuiltLots result;
    Rebuild rebuild(dataFolderOf(options), options.beforeDate, scope.progress());
    try {
        rebuild.run();
    } catch (const RecalcCancelled &) {
        result.cancelled = true;
        return result;
    }
    result.problems = rebuild.problems();
    writeProblemLog(workFolderOf(options), QString::fromLatin1(kLotProblemLog), result.problems);
    result.lots = std::move(rebuild.lots());
    return result;
}

StockLotRebuildResult RecalculateStockLots(const RecalcOptions &options, WorkProgress *progress) {
    const QString folder = dataFolderOf(options);
    const QString work = workFolderOf(options);
    core::WorkProgressScope scope(progress);
    StockLotRebuildResult result;

    // One write transaction from the first read: the documents read are the
    // ones the lots are written for, and the old lots stay until the commit.
    db::Transaction transaction;
    Rebuild rebuild(folder, options.beforeDate, scope.progress());
    try {
        rebuild.run();
    } catch (const RecalcCancelled &) {
        result.cancelled = true;
        return result;
    }
    stock::ReplaceAllLots(folder, rebuild.lots());
    transaction.commit();
    result.lots = qint64(rebuild.lots().size());
    result.problems = rebuild.problems();
    writeProblemLog(work, QString::fromLatin1(kLotProblemLog), result.problems);
    return result;
}

}  // namespace closing
