#include "stock/lot_read.h"

#include "core/clock.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace stock {

namespace {

using namespace ddf;

// A blank number sorts before every number in the engine's keys.
constexpr double kBlankKey = -1e308;

// The positions of the lot fields a walk reads, found once per walk rather
// than by name on every row.
struct LotFields {
    int Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, PardKie, PardSum, PardPoz, FaktNr,
        FaktEilNr, Dtipas2;
    explicit LotFields(db::Table &t)
        : Pkodas(pos(t, PrekJud::Pkodas)), PrKodas(pos(t, PrekJud::PrKodas)), Data(pos(t, PrekJud::Data)),
          Dtipas(pos(t, PrekJud::Dtipas)), Dnum(pos(t, PrekJud::Dnum)), Eilnr(pos(t, PrekJud::Eilnr)),
          Kiekis(pos(t, PrekJud::Kiekis)), Kaina(pos(t, PrekJud::Kaina)), Suma(pos(t, PrekJud::Suma)),
          PardKie(pos(t, PrekJud::PardKie)), PardSum(pos(t, PrekJud::PardSum)), PardPoz(pos(t, PrekJud::PardPoz)),
          FaktNr(pos(t, PrekJud::FaktNr)), FaktEilNr(pos(t, PrekJud::FaktEilNr)), Dtipas2(pos(t, PrekJud::Dtipas2)) {}
    // As the lookup by name: a missing field fails the same way.
    static int pos(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).position(); }
};

Lot lotAt(db::Table &t, const LotFields &f) {
    Lot v;
    v.Pkodas = int(t.fieldByPos(f.Pkodas).asInteger());
    v.Prkodas = int(t.fieldByPos(f.PrKodas).asInteger());
    v.Data = t.fieldByPos(f.Data).asString();
    v.Dtipas = int(t.fieldByPos(f.Dtipas).asInteger());
    v.Dnum = int(t.fieldByPos(f.Dnum).asInteger());
    v.Eilnr = int(t.fieldByPos(f.Eilnr).asInteger());
    v.Kiekis = t.fieldByPos(f.Kiekis).asFloat();
    v.Kaina = t.fieldByPos(f.Kaina).asFloat();
    v.Suma = t.fieldByPos(f.Suma).asFloat();
    v.Pardkie = t.fieldByPos(f.PardKie).asFloat();
    v.PardSum = t.fieldByPos(f.PardSum).asFloat();
    v.Pardpoz = t.fieldByPos(f.PardPoz).asBoolean();
    v.FaktNr = int(t.fieldByPos(f.FaktNr).asInteger());
    v.FaktEilNr = int(t.fieldByPos(f.FaktEilNr).asInteger());
    v.Dtipas2 = int(t.fieldByPos(f.Dtipas2).asInteger());
    v.rid = t.bookmark().rid;
    return v;
}

double numberKey(db::Table &t, int field) {
    const db::Field f = t.fieldByPos(field);
    return f.isNull() ? kBlankKey : f.asFloat();
}

// A lot with the values its walk order compares, as the index stores them.
struct Ordered {
    Lot lot;
    QString date;
    double cost = 0;
    std::tuple<double, double, double, double, double, double> owner;  // Dtipas .. Dtipas2
};

Ordered orderedAt(db::Table &t, const LotFields &f) {
    Ordered o;
    o.lot = lotAt(t, f);
    o.date = o.lot.Data;
    o.cost = numberKey(t, f.Kaina);
    o.owner = {numberKey(t, f.Dtipas), numberKey(t, f.Dnum),      numberKey(t, f.Eilnr),
               numberKey(t, f.FaktNr), numberKey(t, f.FaktEilNr), numberKey(t, f.Dtipas2)};
    return o;
}

// The key order of Pkodas;Prkodas;Data (the primary key) or of
// Pkodas;Prkodas;Kaina;Data (its ties in the order of writing).
void sortInWalkOrder(std::vector<Ordered> &lots, LotOrder order) {
    if (order == LotOrder::ByDate)
        std::sort(lots.begin(), lots.end(), [](const Ordered &a, const Ordered &b) {
            return std::tie(a.date, a.owner) < std::tie(b.date, b.owner);
        });
    else
        std::sort(lots.begin(), lots.end(), [](const Ordered &a, const Ordered &b) {
            return std::tie(a.cost, a.date, a.lot.rid) < std::tie(b.cost, b.date, b.lot.rid);
        });
}

// The open lots of (department, goods): the used-up flag blank or false.
// Choosing an index positions the cursor (a read): only when it stands on
// another one. The fields name the whole index.
void useIndex(db::Table &lots, const QString &fields) {
    if (lots.indexFields().join(u';').compare(fields, Qt::CaseInsensitive) != 0)
        lots.setIndexFields(fields);
}

std::vector<Ordered> readOpen(db::Table &lots, int department, int goods, LotOrder order, double fromCost) {
    useIndex(lots, QStringLiteral("Pkodas;Prkodas;PardPoz"));
    lots.setRange({department, goods, QVariant()}, {department, goods, false});
    std::vector<Ordered> out;
    const LotFields f(lots);
    for (lots.first(); !lots.eof(); lots.next()) {
        Ordered o = orderedAt(lots, f);
        if (order == LotOrder::ByCost && o.cost < fromCost)
            continue;
        out.push_back(std::move(o));
    }
    sortInWalkOrder(out, order);
    return out;
}

QList<Lot> lotsOf(const std::vector<Ordered> &ordered) {
    QList<Lot> out;
    out.reserve(qsizetype(ordered.size()));
    for (const Ordered &o : ordered)
        out.append(o.lot);
    return out;
}

}  // namespace

QString LotTable() { return QString::fromLatin1(PrekJud::table_); }

void RangeLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost) {
    if (order == LotOrder::ByCost) {
        lots.setIndexFields(QStringLiteral("Pkodas;Prkodas;Kaina"));
        lots.setRange({department, goods, fromCost}, {department, goods});
    } else {
        lots.setIndexFields(QStringLiteral("Pkodas;Prkodas;Data"));
        lots.setRange({department, goods}, {department, goods});
    }
}

namespace {
// A cost reads as the price within half a unit of its last decimal; the band
// is a little wider, the caller compares the written costs.
double priceBand(int priceDecimals) { return 0.5 * std::pow(10.0, -std::max(0, priceDecimals)) * 1.000001; }
}  // namespace

void RangeLotsAtPrice(db::Table &lots, int department, int goods, double price, int priceDecimals) {
    const double half = priceBand(priceDecimals);
    useIndex(lots, QStringLiteral("Pkodas;Prkodas;Kaina;Data"));
    lots.setRange({department, goods, price - half}, {department, goods, price + half});
}

namespace {

// The fields a statement reads of a lot, in the order lotOfValues takes them.
constexpr int kLotValues = 16;
QString lotValueFields(const db::SqlTable &j) {
    QStringList fields;
    for (const char *f : {PrekJud::Pkodas, PrekJud::PrKodas, PrekJud::Data, PrekJud::Dtipas, PrekJud::Dnum,
                          PrekJud::Eilnr, PrekJud::Kiekis, PrekJud::Kaina, PrekJud::Suma, PrekJud::PardKie,
                          PrekJud::PardSum, PrekJud::PardPoz, PrekJud::FaktNr, PrekJud::FaktEilNr, PrekJud::Dtipas2,
                          PrekJud::PardKaina})
        fields << j.field(QString::fromLatin1(f));
    return fields.join(u',');
}

// A lot (all but its row id) and its sale price from the values of those
// fields, as Field::asInteger/asFloat/asBoolean/asString read the plain
// kinds; false when a value is of another kind, left to them (the lot is to
// be read by its row).
bool lotOfValues(const db::Query::Value *v, Lot &lot, double &salePrice) {
    bool plain = true;
    const auto whole = [&](const db::Query::Value &x) -> qint64 {
        if (x.kind == db::Query::Kind::Integer)
            return x.integer;
        if (x.kind == db::Query::Kind::Real && x.real != kBlankKey)
            return std::llround(x.real);
        if (x.kind != db::Query::Kind::Null)
            plain = false;
        return 0;
    };
    const auto number = [&](const db::Query::Value &x) -> double {
        if (x.kind == db::Query::Kind::Integer || (x.kind == db::Query::Kind::Real && x.real != kBlankKey))
            return x.real;
        if (x.kind != db::Query::Kind::Null)
            plain = false;
        return 0;
    };
    lot.Pkodas = int(whole(v[0]));
    lot.Prkodas = int(whole(v[1]));
    if (v[2].kind == db::Query::Kind::Text && !v[2].utf8.isEmpty())
        lot.Data = QString::fromUtf8(v[2].utf8);
    else if (v[2].kind != db::Query::Kind::Null)
        plain = false;
    lot.Dtipas = int(whole(v[3]));
    lot.Dnum = int(whole(v[4]));
    lot.Eilnr = int(whole(v[5]));
    lot.Kiekis = number(v[6]);
    lot.Kaina = number(v[7]);
    lot.Suma = number(v[8]);
    lot.Pardkie = number(v[9]);
    lot.PardSum = number(v[10]);
    lot.Pardpoz = number(v[11]) != 0;
    lot.FaktNr = int(whole(v[12]));
    lot.FaktEilNr = int(whole(v[13]));
    lot.Dtipas2 = int(whole(v[14]));
    salePrice = number(v[15]);
    return plain;
}

}  // namespace

// The statements differ in their bounds on the cost (and, from a lot on,
// on cost, date and row id together): each prepared once, when first used.
enum LotsLeftBounds { kFromTo, kFromBelow, kAboveTo, kFromLotTo, kBoundShapes };

struct LotsLeftAtPrice::Impl {
    QString folder;
    QString sql;  // with %1: the bounds
    std::unique_ptr<db::Query> q[kBoundShapes];
    // The same with every field a walk reads of a lot after the row id.
    QString lotsSql;
    std::unique_ptr<db::Query> lq[kBoundShapes];
    bool available = false;
    // The bands statement, @bands for the bands' rows of parameters.
    QString bandsSql;
    std::unique_ptr<db::Query> bands;

    db::Query &statement(LotsLeftBounds shape, const QString &cost, const QString &date, bool whole = false) {
        std::unique_ptr<db::Query> &made = whole ? lq[shape] : q[shape];
        if (!made) {
            static const char *const bounds[] = {"%1 >= ?3 AND %1 <= ?4", "%1 >= ?3 AND %1 < ?4",
                                                 "%1 > ?3 AND %1 <= ?4", "(%1, %2, j._rid) >= (?3, ?6, ?7) AND %1 <= ?4"};
            made = std::make_unique<db::Query>(folder);
            const QString b = QString::fromLatin1(bounds[shape]);
            made->prepare((whole ? lotsSql : sql).arg(shape == kFromLotTo ? b.arg(cost, date) : b.arg(cost)));
        }
        return *made;
    }
    QString cost, date;

    // Appends the lots of one statement, in the walk's order.
    void readLots(LotsLeftBounds shape, int department, int goods, double low, double high, double nothing,
                  const LotWalkStart *from, QList<LotLeft> &out) {
        db::Query &s = statement(shape, cost, date, true);
        bind(s, shape, department, goods, low, high, nothing, from);
        db::Query::Value v[kLotValues];
        for (s.exec(); !s.eof(); s.next()) {
            s.values(1, kLotValues, v);
            LotLeft l;
            l.plain = lotOfValues(v, l.lot, l.salePrice);
            l.lot.rid = s.integer(0);
            out.append(l);
        }
    }

    void bind(db::Query &s, LotsLeftBounds shape, int department, int goods, double low, double high, double nothing,
              const LotWalkStart *from) {
        s.bindInteger(1, department);
        s.bindInteger(2, goods);
        s.bindReal(3, low);
        s.bindReal(4, high);
        s.bindReal(5, nothing);
        if (shape == kFromLotTo) {
            s.bind(6, from->date);
            s.bindInteger(7, from->rid);
        }
    }

    // Appends the row ids of one statement's lots, in the walk's order.
    void read(LotsLeftBounds shape, int department, int goods, double low, double high, double nothing,
              const LotWalkStart *from, QList<qint64> &out, LotWalkStart *start) {
        db::Query &s = statement(shape, cost, date);
        bind(s, shape, department, goods, low, high, nothing, from);
        // Read to the end: the statement is reset, kept prepared for the next.
        for (s.exec(); !s.eof(); s.next()) {
            if (start && !start->any) {
                start->any = true;
                start->cost = s.value(1);
                start->date = s.value(2);
                start->rid = s.integer(0);
            }
            out.append(s.integer(0));
        }
    }
};

LotsLeftAtPrice::LotsLeftAtPrice(const QString &dataFolder) : d(std::make_unique<Impl>()) {
    d->folder = dataFolder;
    const db::Query use(dataFolder);  // the folder in use while its names are read
    const db::SqlTable j(dataFolder, LotTable(), QStringLiteral("j"));
    const auto name = [](const char *n) { return QString::fromLatin1(n); };
    const QString k0 = j.binaryKey(name(PrekJud::Pkodas)), k1 = j.binaryKey(name(PrekJud::PrKodas)),
                  cost = j.binaryKey(name(PrekJud::Kaina)), date = j.binaryKey(name(PrekJud::Data));
    if (k0.isEmpty() || k1.isEmpty() || cost.isEmpty() || date.isEmpty())
        return;
    // The index by department, goods, cost and date gives the range and the
    // walk's order (its ties by row id); SQLite tests the two quantities on
    // each row it reads there and hands back only the row ids that pass,
    // not whole rows. A blank quantity keeps the lot: the walk judges it.
    // The first test only settles the common case sooner: a lot whose two
    // quantities are equal has nothing left (`nothing` is never below 0)
    // and fails it without the subtraction and abs() of the second.
    d->sql = QStringLiteral("SELECT j._rid, %4, %5 FROM %1 WHERE %2 = ?1 AND %3 = ?2 AND %6 "
                            "AND (%7 IS NOT %8 OR %7 IS NULL) AND (%7 IS NULL OR %8 IS NULL OR abs(%7 - %8) > ?5) "
                            "ORDER BY %4, %5, j._rid")
                 .arg(j.from(), k0, k1, cost, date, QStringLiteral("%1"), j.field(name(PrekJud::Kiekis)),
                      j.field(name(PrekJud::PardKie)));
    d->lotsSql = QString(d->sql).replace(QStringLiteral("SELECT j._rid, "),
                                         QStringLiteral("SELECT j._rid, ") + lotValueFields(j) + QStringLiteral(", "));
    d->cost = cost;
    d->date = date;
    // The same lots, tests and order as above for many bands at once: each
    // band's lots are searched on the index as one statement would. The
    // bands come first by a cross join: left to itself SQLite may walk all
    // the department's lots and look each up in the bands.
    d->bandsSql = QStringLiteral("WITH w(n, g, lo, hi) AS (VALUES @bands) SELECT w.n, j._rid, %3, %4, %6, %8, %9, %7, "
                                 "@issuedCost FROM w AS w CROSS JOIN %1 ON %2 = ?1 AND %5 = w.g AND %3 >= w.lo AND %3 <= w.hi "
                                 "WHERE (%6 IS NOT %7 OR %6 IS NULL) AND (%6 IS NULL OR %7 IS NULL OR abs(%6 - %7) > ?2) ORDER BY w.n, %3, %4, j._rid")
                      .arg(j.from(), k0, cost, date, k1, j.field(name(PrekJud::Kiekis)), j.field(name(PrekJud::PardKie)),
                           j.field(name(PrekJud::Kaina)), j.field(name(PrekJud::Suma)))
                      .replace(QStringLiteral("@issuedCost"), j.field(name(PrekJud::PardSum)));
    d->available = true;
}

LotsLeftAtPrice::~LotsLeftAtPrice() = default;

bool LotsLeftAtPrice::available() const { return d->available; }

QList<qint64> LotsLeftAtPrice::rows(int department, int goods, double low, double high, double nothing,
                                    LotWalkStart *start) {
    QList<qint64> out;
    if (start)
        *start = LotWalkStart{low, high, false, {}, {}, 0};
    if (d->available)
        d->read(kFromTo, department, goods, low, high, nothing, nullptr, out, start);
    return out;
}

QList<qint64> LotsLeftAtPrice::rowsAtPrice(int department, int goods, double price, int priceDecimals, double nothing,
                                           const LotWalkStart *from) {
    const double half = priceBand(priceDecimals);
    const double low = price - half, high = price + half;
    if (!from || !d->available || from->low < low || from->high > high || from->low > from->high)
        return rows(department, goods, low, high, nothing);
    // Below the band read before, then from its first lot left in (or past
    // the band when none was) to the end.
    QList<qint64> out;
    d->read(kFromBelow, department, goods, low, from->low, nothing, nullptr, out, nullptr);
    if (from->any)
        d->read(kFromLotTo, department, goods, from->cost.toDouble(), high, nothing, from, out, nullptr);
    else
        d->read(kAboveTo, department, goods, from->high, high, nothing, nullptr, out, nullptr);
    return out;
}

QList<LotLeft> LotsLeftAtPrice::lotsAtPrice(int department, int goods, double price, int priceDecimals,
                                           double nothing, const LotWalkStart *from) {
    QList<LotLeft> out;
    if (!d->available)
        return out;
    const double half = priceBand(priceDecimals);
    const double low = price - half, high = price + half;
    if (!from || from->low < low || from->high > high || from->low > from->high) {
        d->readLots(kFromTo, department, goods, low, high, nothing, nullptr, out);
        return out;
    }
    // As rowsAtPrice: below the band read before, then from its first lot left in.
    d->readLots(kFromBelow, department, goods, low, from->low, nothing, nullptr, out);
    if (from->any)
        d->readLots(kFromLotTo, department, goods, from->cost.toDouble(), high, nothing, from, out);
    else
        d->readLots(kAboveTo, department, goods, from->high, high, nothing, nullptr, out);
    return out;
}

QList<QList<LotInBand>> LotsLeftAtPrice::lotsOfBands(int department, const QList<LotBand> &bands, double nothing) {
    QList<QList<LotInBand>> out(bands.size());
    if (!d->available)
        return out;
    // 32 bands a statement, the last one's spare rows an empty band: one
    // statement prepared, whatever the number of lines (the text of many
    // bands costs more to prepare than to run).
    constexpr int kChunk = 32;
    // As a cursor on the lot reads a number field.
    const auto number = [](const QVariant &v) { return v.toDouble(); };
    std::unique_ptr<db::Query> &q = d->bands;
    if (!q) {
        QStringList rows;
        for (int i = 0; i < kChunk; ++i)
            rows << QStringLiteral("(?%1, ?%2, ?%3, ?%4)").arg(3 + 4 * i).arg(4 + 4 * i).arg(5 + 4 * i).arg(6 + 4 * i);
        q = std::make_unique<db::Query>(d->folder);
        q->prepare(QString(d->bandsSql).replace(QStringLiteral("@bands"), rows.join(u',')));
    }
    for (qsizetype first = 0; first < bands.size(); first += kChunk) {
        q->bindInteger(1, department);
        q->bindReal(2, nothing);
        for (int i = 0; i < kChunk; ++i) {
            const bool spare = first + i >= bands.size();
            const LotBand b = spare ? LotBand{0, 1, 0} : bands.at(first + i);
            q->bindInteger(3 + 4 * i, first + i);
            q->bindInteger(4 + 4 * i, b.goods);
            q->bindReal(5 + 4 * i, b.low);
            q->bindReal(6 + 4 * i, b.high);
        }
        for (q->exec(); !q->eof(); q->next()) {
            LotInBand l;
            l.rid = q->integer(1);
            l.cost = q->value(2);
            l.date = q->value(3);
            l.Kiekis = number(q->value(4));
            l.Kaina = number(q->value(5));
            if (l.Kaina == kBlankKey)  // a keyed field's blank key reads as 0
                l.Kaina = 0;
            l.Suma = number(q->value(6));
            l.Pardkie = number(q->value(7));
            l.PardSum = number(q->value(8));
            out[q->integer(0)].append(l);
        }
    }
    return out;
}

void RangeGoodsLots(db::Table &lots, int goods, qint64 departmentFrom, qint64 departmentTo) {
    lots.setIndexFields(QStringLiteral("Prkodas;Pkodas"));
    lots.setRange({goods, departmentFrom}, {goods, departmentTo});
}

QHash<int, double> OnHandByGoods(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable j(dataFolder, LotTable(), QStringLiteral("j"));
    const QString used = j.field(QString::fromLatin1(PrekJud::PardPoz));
    const QString goods = j.field(QString::fromLatin1(PrekJud::PrKodas));
    q.prepare(QStringLiteral("SELECT %1, total(%2) - total(%3) FROM %4 WHERE (%5 IS NULL OR %5 = 0) GROUP BY %1")
                  .arg(goods, j.field(QString::fromLatin1(PrekJud::Kiekis)),
                       j.field(QString::fromLatin1(PrekJud::PardKie)), j.from(), used));
    q.exec();
    QHash<int, double> out;
    for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toDouble());
    q.close();
    return out;
}

double OnHandOfGoods(db::Table &lots, int goods) {
    RangeGoodsLots(lots, goods, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    double sum = 0;
    for (lots.first(); !lots.eof(); lots.next()) {
        if (!lots.field(PrekJud::PardPoz).asBoolean())
            sum += lots.field(PrekJud::Kiekis).asFloat() - lots.field(PrekJud::PardKie).asFloat();
    }
    return sum;
}

void RangeLotsOfKey(db::Table &lots, const LotKey &key) {
    useIndex(lots, QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
    lots.setRange({key.kind, key.document, key.line, key.goods}, {key.kind, key.document, key.line, key.goods});
}

Lot LotAt(db::Table &lots) { return lotAt(lots, LotFields(lots)); }

struct LotReader::Fields : LotFields {
    using LotFields::LotFields;
};

LotReader::LotReader(db::Table &lots) : lots_(lots), fields_(std::make_unique<const Fields>(lots)) {}

LotReader::~LotReader() = default;

Lot LotReader::at() const { return lotAt(lots_, *fields_); }

QList<Lot> OpenLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost) {
    return lotsOf(readOpen(lots, department, goods, order, fromCost));
}

static QList<QList<Lot>> openLotsByDateOnce(db::Table &lots, const QList<LotPlace> &places);

QList<QList<Lot>> OpenLotsByDate(db::Table &lots, const QList<LotPlace> &places) {
    // A place named again (another line of the same goods) is read once.
    QHash<QPair<int, int>, qsizetype> at;
    QList<LotPlace> distinct;
    QList<qsizetype> of;
    of.reserve(places.size());
    for (const LotPlace &p : places) {
        auto it = at.constFind({p.department, p.goods});
        if (it == at.constEnd()) {
            it = at.insert({p.department, p.goods}, distinct.size());
            distinct.append(p);
        }
        of.append(*it);
    }
    if (distinct.size() == places.size())
        return openLotsByDateOnce(lots, places);
    const QList<QList<Lot>> read = openLotsByDateOnce(lots, distinct);
    QList<QList<Lot>> out;
    out.reserve(places.size());
    for (const qsizetype i : of)
        out.append(read.at(i));
    return out;
}

static QList<QList<Lot>> openLotsByDateOnce(db::Table &lots, const QList<LotPlace> &places) {
    QList<QList<Lot>> out(places.size());
    if (places.isEmpty())
        return out;
    const QString folder = lots.folder();
    db::Query q(folder);
    const db::SqlTable j(folder, LotTable(), QStringLiteral("j"));
    const auto name = [](const char *n) { return QString::fromLatin1(n); };
    const QString k0 = j.binaryKey(name(PrekJud::Pkodas)), k1 = j.binaryKey(name(PrekJud::PrKodas)),
                  used = j.binaryKey(name(PrekJud::PardPoz));
    if (k0.isEmpty() || k1.isEmpty() || used.isEmpty()) {
        for (qsizetype i = 0; i < places.size(); ++i)
            out[i] = OpenLots(lots, places.at(i).department, places.at(i).goods, LotOrder::ByDate, 0);
        return out;
    }
    // The cursor's range of OpenLots on the same index: the flag's key from
    // blank to false. The places come first by a cross join, 32 a
    // statement (the last one's spare places match nothing).
    constexpr int kChunk = 32;
    QStringList rows;
    for (int i = 0; i < kChunk; ++i)
        rows << QStringLiteral("(?%1, ?%2, ?%3)").arg(1 + 3 * i).arg(2 + 3 * i).arg(3 + 3 * i);
    q.prepare(QStringLiteral("WITH w(n, p, g) AS (VALUES %1) SELECT w.n, j._rid, %2, %6 FROM w AS w CROSS JOIN %3 "
                             "ON %4 = w.p AND %5 = w.g AND %6 >= ?%7 AND %6 <= 0")
                  .arg(rows.join(u','), lotValueFields(j), j.from(), k0, k1, used)
                  .arg(3 * kChunk + 1));
    // Each place's lots as the cursor gives them (flag key, then row id),
    // then in the walk's order.
    struct Read {
        Ordered o;
        double used = 0;
    };
    std::vector<std::vector<Read>> read(size_t(places.size()));
    std::optional<LotFields> byRow;
    const auto key = [](const db::Query::Value &x) {
        return x.kind == db::Query::Kind::Null ? kBlankKey : x.real;
    };
    db::Query::Value v[kLotValues + 1];
    for (qsizetype first = 0; first < places.size(); first += kChunk) {
        for (int i = 0; i < kChunk; ++i) {
            const bool spare = first + i >= places.size();
            q.bindInteger(1 + 3 * i, first + i);
            if (spare) {
                q.bind(2 + 3 * i, QVariant());
                q.bind(3 + 3 * i, QVariant());
            } else {
                q.bindInteger(2 + 3 * i, places.at(first + i).department);
                q.bindInteger(3 + 3 * i, places.at(first + i).goods);
            }
        }
        q.bindReal(3 * kChunk + 1, kBlankKey);
        for (q.exec(); !q.eof(); q.next()) {
            q.values(2, kLotValues + 1, v);
            Read r;
            Ordered &o = r.o;
            double salePrice = 0;
            const qint64 rid = q.integer(1);
            if (lotOfValues(v, o.lot, salePrice)) {
                o.lot.rid = rid;
                o.date = o.lot.Data;
                o.cost = key(v[7]);
                o.owner = {key(v[3]), key(v[4]), key(v[5]), key(v[12]), key(v[13]), key(v[14])};
            } else {
                // Read as the cursor reads it.
                if (!lots.gotoBookmark(db::Bookmark{rid}))
                    continue;
                if (!byRow)
                    byRow.emplace(lots);
                o = orderedAt(lots, *byRow);
            }
            r.used = key(v[kLotValues]);
            read[size_t(q.integer(0))].push_back(std::move(r));
        }
    }
    for (size_t i = 0; i < read.size(); ++i) {
        std::vector<Read> &rs = read[i];
        std::sort(rs.begin(), rs.end(), [](const Read &a, const Read &b) {
            return std::tie(a.used, a.o.lot.rid) < std::tie(b.used, b.o.lot.rid);
        });
        std::vector<Ordered> ordered;
        ordered.reserve(rs.size());
        for (Read &r : rs)
            ordered.push_back(std::move(r.o));
        sortInWalkOrder(ordered, LotOrder::ByDate);
        out[qsizetype(i)] = lotsOf(ordered);
    }
    return out;
}

QList<Lot> OpenLotsOfDepartment(db::Table &lots, int department) {
    useIndex(lots, QStringLiteral("Pkodas;Prkodas;PardPoz"));
    lots.setRange({department}, {department});
    lots.setFilter(db::Condition::any({db::Condition::isNull(QString::fromLatin1(PrekJud::PardPoz)),
                                       db::Condition::eq(QString::fromLatin1(PrekJud::PardPoz), false)}));
    std::vector<Ordered> out;
    const LotFields f(lots);
    for (lots.first(); !lots.eof(); lots.next())
        out.push_back(orderedAt(lots, f));
    lots.setFilter(db::Condition());
    std::sort(out.begin(), out.end(), [](const Ordered &a, const Ordered &b) {
        return std::tie(a.lot.Prkodas, a.date, a.owner) < std::tie(b.lot.Prkodas, b.date, b.owner);
    });
    return lotsOf(out);
}

std::optional<Lot> FindLinkedLot(db::Table &lots, const LotKey &key, int department) {
    RangeLotsOfKey(lots, key);
    std::optional<Lot> chosen;
    for (lots.first(); !lots.eof(); lots.next()) {
        if (!chosen)
            chosen = LotAt(lots);
        if (lots.field(PrekJud::Pkodas).asInteger() == department) {
            chosen = LotAt(lots);
            break;
        }
    }
    return chosen;
}

std::optional<Lot> FirstLotOfDocument(db::Table &lots, int kind, int document, int goods,
                                      std::optional<int> department) {
    useIndex(lots, QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
    lots.setRange({kind, document}, {kind, document});
    for (lots.first(); !lots.eof(); lots.next()) {
        if (lots.field(PrekJud::PrKodas).asInteger() != goods)
            continue;
        if (department && lots.field(PrekJud::Pkodas).asInteger() != *department)
            continue;
        return LotAt(lots);
    }
    return std::nullopt;
}

bool LotExists(db::Table &lots, const LotKey &key, std::optional<int> department) {
    RangeLotsOfKey(lots, key);
    for (lots.first(); !lots.eof(); lots.next())
        if (!department || lots.field(PrekJud::Pkodas).asInteger() == *department)
            return true;
    return false;
}

QList<Lot> ReceiptLots(db::Table &lots, int document) {
    useIndex(lots, QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
    QList<Lot> out;
    const LotFields f(lots);
    for (const int kind : {kPurchaseLots, kSalesReturnLots, kProductionLots}) {
        lots.setRange({kind, document}, {kind, document});
        for (lots.first(); !lots.eof(); lots.next())
            out.append(lotAt(lots, f));
    }
    lots.cancelRange();
    return out;
}

Lot LotByKey(db::Table &lots, const LotKey &key) {
    RangeLotsOfKey(lots, key);
    lots.first();
    if (lots.eof()) {
        lots.cancelRange();
        throw LotError(LotErrorCode::NoSuchLot, QStringLiteral("No lot %1/%2/%3 of goods %4")
                                                    .arg(key.kind)
                                                    .arg(key.document)
                                                    .arg(key.line)
                                                    .arg(key.goods));
    }
    const Lot lot = LotAt(lots);
    lots.cancelRange();
    return lot;
}

// ------------------------------------------------------------ given back

struct LotsGivenBack::Impl {
    db::Table lots;   // the open lots
    db::Table byKey;  // the lots the links name
    // What went back, by (department, goods), summed per lot key.
    QHash<QPair<int, int>, QList<TakenFromLot>> taken;
    // The lots those links name, found once per (department, goods).
    QHash<QPair<int, int>, std::vector<Ordered>> named;
    // readOpenLots: the open lots by date of places nothing was taken from.
    QHash<QPair<int, int>, QList<Lot>> readByDate;
};

LotsGivenBack::LotsGivenBack(const QString &dataFolder) : d(std::make_unique<Impl>()) {
    for (db::Table *t : {&d->lots, &d->byKey}) {
        t->setFolder(dataFolder);
        t->setTableName(LotTable());
        t->open(db::OpenMode::ReadOnly);
    }
}

LotsGivenBack::~LotsGivenBack() = default;

void LotsGivenBack::setTaken(const QList<TakenFromLot> &taken) {
    d->taken.clear();
    d->named.clear();
    d->readByDate.clear();
    for (const TakenFromLot &t : taken) {
        QList<TakenFromLot> &same = d->taken[{t.department, t.lot.goods}];
        auto it = std::find_if(same.begin(), same.end(), [&](const TakenFromLot &o) { return o.lot == t.lot; });
        if (it == same.end()) {
            same.append(t);
        } else {
            it->quantity += t.quantity;
            it->cost += t.cost;
        }
    }
}

QList<Lot> LotsGivenBack::openLots(int department, int goods, LotOrder order, double fromCost) {
    const auto taken = d->taken.constFind({department, goods});
    if (taken == d->taken.constEnd()) {
        if (order == LotOrder::ByDate && fromCost == 0) {
            const auto read = d->readByDate.constFind({department, goods});
            if (read != d->readByDate.constEnd())
                return *read;
        }
        return OpenLots(d->lots, department, goods, order, fromCost);
    }
    std::vector<Ordered> lots = readOpen(d->lots, department, goods, order, fromCost);
    auto named = d->named.find({department, goods});
    if (named == d->named.end()) {
        // Each link goes back to the lot the give-back chooses for it.
        std::vector<Ordered> found;
        db::Table &k = d->byKey;
        const LotFields f(k);
        for (const TakenFromLot &t : *taken) {
            RangeLotsOfKey(k, t.lot);
            std::optional<Ordered> chosen;
            for (k.first(); !k.eof(); k.next()) {
                if (!chosen)
                    chosen = orderedAt(k, f);
                if (k.fieldByPos(f.Pkodas).asInteger() == t.department) {
                    chosen = orderedAt(k, f);
                    break;
                }
            }
            if (chosen && chosen->lot.Pkodas == department) {
                chosen->lot.Pardkie -= t.quantity;
                chosen->lot.PardSum -= t.cost;
                found.push_back(*chosen);
            }
        }
        named = d->named.insert({department, goods}, found);
    }
    for (const Ordered &n : *named) {
        if (order == LotOrder::ByCost && n.cost < fromCost)
            continue;
        auto same = std::find_if(lots.begin(), lots.end(), [&](const Ordered &o) { return o.lot.rid == n.lot.rid; });
        if (same == lots.end())
            lots.push_back(n);
        else
            *same = n;
    }
    sortInWalkOrder(lots, order);
    return lotsOf(lots);
}

void LotsGivenBack::readOpenLots(const QList<LotPlace> &places) {
    QList<LotPlace> read;
    for (const LotPlace &p : places)
        if (!d->taken.contains({p.department, p.goods}) && !d->readByDate.contains({p.department, p.goods}))
            read.append(p);
    const QList<QList<Lot>> lots = OpenLotsByDate(d->lots, read);
    for (qsizetype i = 0; i < read.size(); ++i)
        d->readByDate.insert({read.at(i).department, read.at(i).goods}, lots.at(i));
}

// ------------------------------------------------------------ shortages

QString missingShortageTableText() {
    return QStringLiteral("Nėra trūkumų failo.Padarykite duomenų atnaujinimą!");
}

bool WriteShortage(const QString &dataFolder, const Shortage &s, const Formats &formats) {
    const QString table = QString::fromLatin1(PrekTrukumai::table_);
    if (!db::Folder::tableExists(dataFolder, table)) {
        core::ShowErrorByCode(0, missingShortageTableText());
        return false;
    }
    db::Table t(dataFolder, table);
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    t.field(PrekTrukumai::FaktNr).setAsInteger(s.FaktNr);
    t.field(PrekTrukumai::Preke).setAsInteger(s.Preke);
    t.field(PrekTrukumai::Pkodas).setAsInteger(s.Pkodas);
    t.field(PrekTrukumai::Kiekis).setAsFloat(core::RoundToDecimals(formats.quantityDecimals, s.Kiekis));
    t.field(PrekTrukumai::Kaina).setAsFloat(core::RoundToDecimals(formats.salePriceDecimals, s.Kaina));
    t.field(PrekTrukumai::Suma).setAsFloat(core::RoundToDecimals(2, s.Suma));
    t.field(PrekTrukumai::Tpkodas).setAsInteger(s.Tpkodas);
    t.field(PrekTrukumai::TpPadalinys).setAsInteger(s.TpPadalinys);
    t.field(PrekTrukumai::Laikas).setAsString(core::now().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
    row.post();
    return true;
}

}  // namespace stock
