#include "stock/lot_engine.h"

#include "core/clock.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/row_lock_wait.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_read.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace stock {

namespace {

using namespace ddf;

double money(double v) { return core::RoundToDecimals(2, v); }

// What sets the kinds of issue apart: the tolerances and rules each one's
// document gives.
struct IssueRules {
    bool byDate;             // oldest first; else cost order from the chosen price
    bool openOnly;           // only lots not flagged used up are visited
    bool roundedRemaining;   // the remaining quantity rounded to the quantity decimals
    double passBelow;        // a lot is passed over below this remaining quantity...
    bool passAtThreshold;    // ...or at it
    bool waitForLock;        // each lot is waited for; still held ends the walk
    bool recheckAll;         // after the wait price and date are tested again, not only the quantity
    bool partAtRoundedCost;  // part of a lot at its cost rounded to the price decimals
    double usedUpBelow;      // after a take the lot is used up below this; 0: only a taken remainder
    double completeBelow;    // the issue is complete when the rest is below this (absolute for sales)
};

const IssueRules &rulesOf(IssueKind kind) {
    static const IssueRules sale{true, true, true, 0.00001, false, true, false, false, 0, 1e-9};
    static const IssueRules atPrice{false, false, false, 0.000001, false, true, true, true, 0.000001, 0};
    static const IssueRules movement{false, false, false, 0.0000009, true, true, false, true, 0.00001, 0};
    static const IssueRules fifo{true, true, false, 0.000001, false, false, false, true, 0.00001, 0.000001};
    static const IssueRules purchaseReturn{true, true, false, 0.000001, true, true, false, false, 0, 0.000001};
    switch (kind) {
    case IssueKind::Sale:
    case IssueKind::SaleAtCardCost: return sale;
    case IssueKind::WriteOffAtPrice: return atPrice;
    case IssueKind::MovementAtPrice: return movement;
    case IssueKind::WriteOffFifo: return fifo;
    case IssueKind::PurchaseReturnFifo: return purchaseReturn;
    }
    return sale;
}

bool complete(IssueKind kind, const IssueRules &r, double rest) {
    switch (kind) {
    case IssueKind::Sale:
    case IssueKind::SaleAtCardCost: return std::abs(rest) < r.completeBelow;
    case IssueKind::WriteOffAtPrice:
    case IssueKind::MovementAtPrice: return rest == 0;
    case IssueKind::WriteOffFifo:
    case IssueKind::PurchaseReturnFifo: return rest < r.completeBelow;
    }
    return true;
}

bool passedOver(const IssueRules &r, double remaining) {
    return r.passAtThreshold ? std::abs(remaining) <= r.passBelow : std::abs(remaining) < r.passBelow;
}

void requireTransaction(const char *what) {
    if (!db::inTransaction())
        throw LotError(LotErrorCode::OutsideTransaction,
                       QStringLiteral("%1 runs inside the caller's write transaction").arg(QLatin1String(what)));
}

void requireOwnerKind(int kind) {
    if (!IsOwnerKind(kind))
        throw LotError(LotErrorCode::UnknownOwnerKind, QStringLiteral("Unknown lot owner kind %1").arg(kind));
}

}  // namespace

struct LotEngine::Impl {
    QString folder;
    Formats f;
    db::Table walk;  // reads: its index and range change with every walk
    db::Table edit;  // writes: a lot found by its row
    std::optional<db::RowIdWriter> rows;  // writes: a lot read before, by its row
    std::optional<LotsLeftAtPrice> left;  // reads: the lots at a price with something left
    // readOpenLots: the open lots of each place not issued from since.
    QHash<QPair<int, int>, QList<Lot>> open;

    double quantity(double v) const { return core::RoundToDecimals(f.quantityDecimals, v); }
    double price(double v) const { return core::RoundToDecimals(f.priceDecimals, v); }
    QString priceText(double v) const { return QString::number(v, 'f', f.priceDecimals); }

    // Positions the edit cursor on the lot; false when it is gone.
    bool at(qint64 rid) { return rid != 0 && edit.gotoBookmark(db::Bookmark{rid}); }

    // The lot fields an issue writes, and those it computes them from.
    QList<int> issuedFields, readFields, readAndSaleFields;
    int salePriceField = -1;
    // The fields a receipt writes, found at its first lot (a missing field
    // fails as by name).
    struct ReceiveFields {
        int Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, PardPoz, PardKaina, TekstoNr,
            GaliojaIki, Bsask, Dvieta, Kdata, FaktNr, FaktEilNr, Dtipas2;
        explicit ReceiveFields(db::Table &t)
            : Pkodas(at(t, PrekJud::Pkodas)), PrKodas(at(t, PrekJud::PrKodas)), Data(at(t, PrekJud::Data)),
              Dtipas(at(t, PrekJud::Dtipas)), Dnum(at(t, PrekJud::Dnum)), Eilnr(at(t, PrekJud::Eilnr)),
              Kiekis(at(t, PrekJud::Kiekis)), Kaina(at(t, PrekJud::Kaina)), Suma(at(t, PrekJud::Suma)),
              PardPoz(at(t, PrekJud::PardPoz)), PardKaina(at(t, PrekJud::PardKaina)),
              TekstoNr(at(t, PrekJud::TekstoNr)), GaliojaIki(at(t, PrekJud::GaliojaIki)), Bsask(at(t, PrekJud::Bsask)),
              Dvieta(at(t, PrekJud::Dvieta)), Kdata(at(t, PrekJud::Kdata)), FaktNr(at(t, PrekJud::FaktNr)),
              FaktEilNr(at(t, PrekJud::FaktEilNr)), Dtipas2(at(t, PrekJud::Dtipas2)) {}
        static int at(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).position(); }
    };
    std::optional<ReceiveFields> receiveFields;

    // Writes the issued quantity and cost of a lot read before (its record
    // held or waited for already), the used-up flag set to `flag` when given,
    // without positioning: false, and nothing written, when the lot no
    // longer reads as it did. `salePrice`: the lot's, as stored.
    // With `seenSalePrice` (the sale price read with the lot), the write
    // expects it too and it is the one given back: no read after the write.
    bool writeIssued(const Lot &seen, double issued, double issuedCost, std::optional<bool> flag,
                     double *salePrice = nullptr, std::optional<double> seenSalePrice = std::nullopt) {
        QVariantList was{seen.Data, seen.Kiekis, seen.Kaina, seen.Suma, seen.Pardkie, seen.PardSum};
        const QList<int> written = flag ? issuedFields : issuedFields.mid(0, 2);
        const QVariantList values = flag ? QVariantList{issued, issuedCost, *flag} : QVariantList{issued, issuedCost};
        if (salePrice && seenSalePrice) {
            was << *seenSalePrice;
            if (!rows->write(seen.rid, written, values, readAndSaleFields, was))
                return false;
            *salePrice = *seenSalePrice;
            return true;
        }
        if (!salePrice)
            return rows->write(seen.rid, written, values, readFields, was);
        QVariantList back;
        if (!rows->write(seen.rid, written, values, readFields, was, {salePriceField}, &back))
            return false;
        *salePrice = back.value(0).toDouble();
        return true;
    }

    // The undo's two writes of a lot, after the wait for it.
    void lower(qint64 rid, double q, double s) {
        if (!at(rid))
            return;
        core::holdSourceRecord(edit);
        db::EditGuard e(edit);
        edit.field(PrekJud::PardKie).setAsFloat(quantity(edit.field(PrekJud::PardKie).asFloat() - q));
        edit.field(PrekJud::PardSum).setAsFloat(money(edit.field(PrekJud::PardSum).asFloat() - s));
        edit.field(PrekJud::PardPoz).setAsBoolean(false);
        e.post();
    }
    void clear(qint64 rid) {
        if (!at(rid))
            return;
        core::holdSourceRecord(edit);
        db::EditGuard e(edit);
        edit.field(PrekJud::PardKie).setAsFloat(0);
        edit.field(PrekJud::PardSum).setAsFloat(0);
        edit.field(PrekJud::PardPoz).setAsBoolean(false);
        e.post();
    }

    // Gives q and s back over the walk's lots from the current one on,
    // passing over those that issued less than minIssued (and, with a price,
    // those whose cost reads otherwise): a lot q covers is cleared, the first
    // one it does not takes the rest and ends the walk. Walking by price, a
    // lot issued exactly q takes the rest too, and the walk ends once q is
    // given back.
    void fillBack(double q, double s, double minIssued, const QString &priceText) {
        const bool byPrice = !priceText.isEmpty();
        for (; !walk.eof() && (!byPrice || std::abs(q) > 1e-9); walk.next()) {
            const double issued = walk.field(PrekJud::PardKie).asFloat();
            if (std::abs(issued) < minIssued ||
                (byPrice && this->priceText(walk.field(PrekJud::Kaina).asFloat()) != priceText))
                continue;
            const qint64 rid = walk.bookmark().rid;
            if (q < issued || (byPrice && q == issued)) {
                lower(rid, q, s);
                break;
            }
            q -= issued;
            s -= walk.field(PrekJud::PardSum).asFloat();
            clear(rid);
        }
    }
};

LotEngine::LotEngine(const QString &dataFolder, const Formats &formats) : d(std::make_unique<Impl>()) {
    requireTransaction("The lot engine");
    d->folder = dataFolder;
    d->f = formats;
    for (db::Table *t : {&d->walk, &d->edit}) {
        t->setFolder(dataFolder);
        t->setTableName(LotTable());
        t->open();
    }
    d->rows.emplace(d->edit);
    for (const char *f : {PrekJud::PardKie, PrekJud::PardSum, PrekJud::PardPoz})
        d->issuedFields << d->edit.fieldPos(QString::fromLatin1(f));
    for (const char *f : {PrekJud::Data, PrekJud::Kiekis, PrekJud::Kaina, PrekJud::Suma, PrekJud::PardKie, PrekJud::PardSum})
        d->readFields << d->edit.fieldPos(QString::fromLatin1(f));
    d->salePriceField = d->edit.fieldPos(QString::fromLatin1(PrekJud::PardKaina));
    d->readAndSaleFields = d->readFields;
    d->readAndSaleFields << d->salePriceField;
}

LotEngine::~LotEngine() = default;

bool LotEngine::tableHeldByOther() { return core::WaitForTableUnlock(d->edit); }

// ------------------------------------------------------------ receive

void LotEngine::receive(const NewLot &n) {
    d->open.clear();
    requireOwnerKind(n.kind);
    if (n.quantity < 0)
        throw LotError(LotErrorCode::NegativeQuantity,
                       QStringLiteral("A lot of goods %1 cannot receive %2").arg(n.goods).arg(n.quantity));
    // Appended whole: a cursor insert would position the cursor on the new
    // lot again, a search no caller uses (every write finds its lot first).
    db::Table &t = d->edit;
    if (!d->receiveFields)
        d->receiveFields.emplace(t);
    const Impl::ReceiveFields &f = *d->receiveFields;
    QVariantList v(t.fieldCount());
    v[f.Pkodas] = qint64(n.department);
    v[f.PrKodas] = qint64(n.goods);
    v[f.Data] = n.date;
    v[f.Dtipas] = qint64(n.kind);
    v[f.Dnum] = qint64(n.document);
    v[f.Eilnr] = qint64(n.line);
    v[f.Kiekis] = n.quantityAsGiven ? n.quantity : d->quantity(n.quantity);
    v[f.Kaina] = d->price(n.price);
    v[f.Suma] = money(n.sum);
    v[f.PardPoz] = false;
    v[f.PardKaina] = core::RoundToDecimals(d->f.salePriceDecimals, n.salePrice);
    v[f.TekstoNr] = qint64(n.textNumber);
    if (n.expiry.size() > 9)
        v[f.GaliojaIki] = n.expiry;
    if (!n.account.isEmpty())
        v[f.Bsask] = n.account;
    v[f.Dvieta] = n.user;
    v[f.Kdata] = core::today();
    if (n.kind == kMovementLots) {
        v[f.FaktNr] = qint64(n.sourceDocument);
        v[f.FaktEilNr] = qint64(n.sourceLine);
        v[f.Dtipas2] = qint64(n.sourceKind);
    }
    t.appendRecord(v);
}

bool LotEngine::removeReceipt(int kind, int document, bool nameGoods) {
    d->open.clear();
    requireOwnerKind(kind);
    db::Table &t = d->walk;
    t.setIndexFields(QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
    t.setRange({kind, document}, {kind, document});
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(PrekJud::PardKie).asFloat() > 0.000001) {
            const QString goods = t.field(PrekJud::PrKodas).asString();
            t.cancelRange();
            core::ShowErrorByCode(25, nameGoods ? QStringLiteral(" Prekė: ") + goods : QString());
            return false;
        }
    }
    core::removeSourceRange(t);
    t.cancelRange();
    return true;
}

namespace {

// A value at the precision of a 6-byte real (40 bits of mantissa), the
// precision the returned lots' costs are compared at.
double real48(double v) {
    if (v == 0 || !std::isfinite(v))
        return v;
    int exponent = 0;
    const double mantissa = std::frexp(v, &exponent);
    return std::ldexp(std::round(std::ldexp(mantissa, 40)), exponent - 40);
}

bool sameValue(double a, double b) { return std::abs(a - b) < 1e-9; }

}  // namespace

std::optional<int> LotEngine::replaceReceipt(int document, const QList<NewLot> &lots) {
    d->open.clear();
    for (const NewLot &n : lots) {
        requireOwnerKind(n.kind);
        if (n.quantity < 0)
            throw LotError(LotErrorCode::NegativeQuantity,
                           QStringLiteral("A lot of goods %1 cannot receive %2").arg(n.goods).arg(n.quantity));
    }
    const QList<Lot> stored = ReceiptLots(d->walk, document);
    QList<qint64> kept;
    QList<int> unchanged;
    db::Table &t = d->edit;
    for (const Lot &s : stored) {
        if (s.Pardkie <= 0.000001)
            continue;
        int same = -1;
        for (int i = 0; i < lots.size() && same < 0; ++i) {
            const NewLot &n = lots.at(i);
            if (unchanged.contains(i) || n.line != s.Eilnr || n.goods != s.Prkodas || n.department != s.Pkodas ||
                n.date != s.Data || !d->at(s.rid))
                continue;
            const QString expiry = n.expiry.size() > 9 ? n.expiry : QString();
            if (sameValue(s.Kiekis, n.quantityAsGiven ? n.quantity : d->quantity(n.quantity)) &&
                sameValue(s.Kaina, d->price(n.price)) && sameValue(s.Suma, money(n.sum)) &&
                sameValue(t.field(PrekJud::PardKaina).asFloat(),
                          core::RoundToDecimals(d->f.salePriceDecimals, n.salePrice)) &&
                t.field(PrekJud::TekstoNr).asInteger() == n.textNumber &&
                t.field(PrekJud::GaliojaIki).asString().trimmed() == expiry.trimmed())
                same = i;
        }
        if (same < 0)
            return s.Prkodas;
        kept.append(s.rid);
        unchanged.append(same);
    }
    for (const Lot &s : stored) {
        if (kept.contains(s.rid) || !d->at(s.rid))
            continue;
        core::holdSourceRecord(t);
        t.remove();
    }
    for (int i = 0; i < lots.size(); ++i)
        if (!unchanged.contains(i))
            receive(lots.at(i));
    return std::nullopt;
}

IssueResult LotEngine::takeForReturn(const ReturnRequest &q, const std::function<void(const Portion &)> &portion) {
    d->open.clear();
    IssueResult res;
    double need = q.quantity;
    if (need <= 0)
        return res;
    const double price = real48(q.price);
    const QList<Lot> lots = ReceiptLots(d->walk, q.document);
    db::Table &t = d->edit;
    for (const Lot &seen : lots) {
        if (need <= 1e-9)
            break;
        if (seen.Prkodas != q.goods || seen.Pkodas != q.department || std::abs(real48(seen.Kaina) - price) > 0.000001)
            continue;
        if (!d->at(seen.rid))
            continue;
        core::holdSourceRecord(t);
        db::EditGuard e(t);
        const Lot lot = LotAt(t);
        const double available = real48(lot.Kiekis - lot.Pardkie);
        if (std::abs(available) < 0.00001)
            continue;
        Portion p;
        p.lot = lot.key();
        p.department = lot.Pkodas;
        p.lotPrice = d->price(lot.Kaina);
        p.remainingBefore = available;
        p.remainingCostBefore = lot.Suma - lot.PardSum;
        if (need > available) {
            p.quantity = available;
            p.cost = money(lot.Suma - lot.PardSum);
            t.field(PrekJud::PardKie).setAsFloat(d->quantity(lot.Kiekis));
            t.field(PrekJud::PardSum).setAsFloat(money(lot.Suma));
            t.field(PrekJud::PardPoz).setAsBoolean(true);
            need -= available;
        } else {
            p.quantity = need;
            const double issued = d->quantity(lot.Pardkie + need);
            t.field(PrekJud::PardKie).setAsFloat(issued);
            if (lot.Kiekis - issued < 0.00001) {
                p.cost = money(lot.Suma - lot.PardSum);
                t.field(PrekJud::PardSum).setAsFloat(money(lot.Suma));
                t.field(PrekJud::PardPoz).setAsBoolean(true);
            } else {
                p.cost = money(need * lot.Kaina);
                t.field(PrekJud::PardSum).setAsFloat(money(lot.PardSum + p.cost));
            }
            need = 0;
        }
        e.post();
        res.cost += p.cost;
        if (portion)
            portion(p);
    }
    res.rest = need;
    res.shortage = need > 0.00001;
    return res;
}

// ------------------------------------------------------------ a purchase's own lot

bool LotEngine::takeFromLot(const LotKey &key, double q, double amount, bool *taken) {
    d->open.clear();
    requireTransaction("A purchase return's take");
    if (taken) *taken = false;
    db::Table &w = d->walk;
    RangeLotsOfKey(w, key);
    w.first();
    if (w.eof() || !d->at(w.bookmark().rid)) return true;
    db::Table &t = d->edit;
    core::holdSourceRecord(t);
    db::EditGuard e(t);
    const Lot lot = LotAt(t);
    if (d->quantity(lot.Kiekis - lot.Pardkie - q) < 0) return false;
    const double issued = d->quantity(lot.Pardkie + q);
    t.field(PrekJud::PardKie).setAsFloat(issued);
    if (std::abs(issued - lot.Kiekis) < 0.00001) t.field(PrekJud::PardPoz).setAsBoolean(true);
    t.field(PrekJud::PardSum).setAsFloat(money(lot.PardSum + amount));
    e.post();
    if (taken) *taken = true;
    return true;
}

bool LotEngine::takePlanned(const Lot &planned, double q, double issuedCost) {
    d->open.clear();
    requireTransaction("A planned take");
    if (!d->at(planned.rid)) return false;
    db::Table &t = d->edit;
    core::holdSourceRecord(t);
    const Lot lot = LotAt(t);
    if (!(lot.key() == planned.key()) || lot.Pkodas != planned.Pkodas || lot.Data != planned.Data) return false;
    db::EditGuard e(t);
    const double issued = d->quantity(lot.Pardkie + q);
    t.field(PrekJud::PardKie).setAsFloat(issued);
    t.field(PrekJud::PardSum).setAsFloat(money(issuedCost));
    if (d->quantity(lot.Kiekis - issued) == 0) t.field(PrekJud::PardPoz).setAsBoolean(true);
    e.post();
    return true;
}

QList<LotKey> LotEngine::setOpenLotsSalePrice(int goods, double salePrice) {
    d->open.clear();
    requireTransaction("A sale price write");
    db::Table &w = d->walk;
    RangeGoodsLots(w, goods, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    QList<Lot> open;
    for (w.first(); !w.eof(); w.next()) {
        if (!w.field(PrekJud::PardPoz).asBoolean()) open.append(LotAt(w));
    }
    const double price = core::RoundToDecimals(d->f.salePriceDecimals, salePrice);
    QList<LotKey> out;
    for (const Lot &lot : open) {
        if (!d->at(lot.rid)) continue;
        db::Table &t = d->edit;
        core::holdSourceRecord(t);
        db::EditGuard e(t);
        t.field(PrekJud::PardKaina).setAsFloat(price);
        e.post();
        out.append(lot.key());
    }
    return out;
}

// ------------------------------------------------------------ issue

namespace {

// One request's tests and walk, shared by the issue and its preview.
struct IssueWalk {
    const IssueRequest &q;
    const IssueRules &r;
    const Formats &f;
    double chosen;
    QString chosenText;

    IssueWalk(const IssueRequest &request, const Formats &formats)
        : q(request), r(rulesOf(request.kind)), f(formats),
          chosen(core::RoundToDecimals(formats.priceDecimals, request.price)),
          chosenText(QString::number(chosen, 'f', formats.priceDecimals)) {}

    QString priceText(double v) const {
        return QString::number(core::RoundToDecimals(f.priceDecimals, v), 'f', f.priceDecimals);
    }
    // Whether a lot may serve the request by its price and date.
    bool eligible(const Lot &lot) const {
        if (lot.Data > q.upToDate)
            return false;
        if (q.kind == IssueKind::SaleAtCardCost)
            return lot.Kaina >= chosen && core::RoundToDecimals(f.priceDecimals, lot.Kaina) == chosen;
        if (!r.byDate)
            return priceText(lot.Kaina) == chosenText;
        return true;
    }
    double remainingOf(const Lot &lot) const {
        return r.roundedRemaining ? core::RoundToDecimals(f.quantityDecimals, lot.Kiekis - lot.Pardkie)
                                  : lot.Kiekis - lot.Pardkie;
    }
    bool serves(const Lot &lot) const { return !passedOver(r, remainingOf(lot)) && eligible(lot); }

    // The portion a lot gives to `need`: part of it or its whole remainder.
    Portion portionOf(const Lot &lot, double need, bool *part) const {
        Portion p;
        const double remaining = remainingOf(lot);
        p.lot = lot.key();
        p.department = lot.Pkodas;
        p.lotPrice = core::RoundToDecimals(f.priceDecimals, lot.Kaina);
        p.remainingBefore = remaining;
        p.remainingCostBefore = lot.Suma - lot.PardSum;
        *part = remaining > need;
        if (*part) {
            p.quantity = need;
            p.cost = money(need * (r.partAtRoundedCost ? p.lotPrice : lot.Kaina));
        } else {
            // The whole remainder, also of a lot issued beyond its receipt,
            // which comes back to it: its unissued cost goes whole.
            p.quantity = remaining;
            p.cost = money(lot.Suma - lot.PardSum);
        }
        return p;
    }

    // Visits the lots the kind looks at, in its order, until visit says stop
    // or the need is met. By a chosen price, with `left` available, the lots
    // with nothing left are left out by one statement (none of them serves)
    // and each other lot is read by its row from `byRow` (the walk when not
    // given). With `salePrice`, the lots come whole from that statement,
    // each one's sale price in *salePrice while it is visited (none: the lot
    // was read by its row).
    void forEachCandidate(db::Table &walk, const std::function<bool()> &done,
                          const std::function<bool(const Lot &)> &visit, LotsLeftAtPrice *left = nullptr,
                          db::Table *byRow = nullptr, std::optional<double> *salePrice = nullptr,
                          std::optional<QList<Lot>> readBefore = std::nullopt) const {
        if (done())
            return;
        if (r.openOnly) {
            QList<Lot> lots =
                readBefore ? std::move(*readBefore) : OpenLots(walk, q.department, q.goods, LotOrder::ByDate, 0);
            if (q.kind == IssueKind::SaleAtCardCost) {
                // Lots of that cost, oldest first, then by document and line.
                lots.removeIf([&](const Lot &l) { return !eligible(l); });
                std::stable_sort(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) {
                    return std::tie(a.Data, a.Dnum, a.Eilnr) < std::tie(b.Data, b.Dnum, b.Eilnr);
                });
            }
            for (const Lot &lot : std::as_const(lots)) {
                if (done())
                    break;
                // Oldest first: every later lot is dated later still.
                if (lot.Data > q.upToDate)
                    break;
                if (!visit(lot))
                    break;
            }
            return;
        }
        // By a chosen price: every lot whose cost reads as the price, used up
        // or not, as the price order gives them.
        if (left && left->available() && salePrice && byRow) {
            // Read whole by the statement: no search by row per lot.
            const QList<LotLeft> lots =
                left->lotsAtPrice(q.department, q.goods, chosen, f.priceDecimals, r.passBelow / 2, q.from);
            std::optional<LotReader> read;
            for (const LotLeft &l : lots) {
                if (done())
                    break;
                salePrice->reset();
                if (l.plain) {
                    *salePrice = l.salePrice;
                    if (!visit(l.lot))
                        break;
                    continue;
                }
                if (!byRow->gotoBookmark(db::Bookmark{l.lot.rid}))
                    continue;  // gone meanwhile
                if (!read)
                    read.emplace(*byRow);
                if (!visit(read->at()))
                    break;
            }
            return;
        }
        if (left && left->available()) {
            // Half what the kind passes over: only lots it passes over go.
            const QList<qint64> rows =
                left->rowsAtPrice(q.department, q.goods, chosen, f.priceDecimals, r.passBelow / 2, q.from);
            db::Table &t = byRow ? *byRow : walk;
            if (!byRow)
                walk.setRange({}, {});  // each lot by its row: one look-up
            const LotReader read(t);
            for (const qint64 rid : rows) {
                if (done())
                    break;
                if (!t.gotoBookmark(db::Bookmark{rid}))
                    continue;  // gone meanwhile
                if (!visit(read.at()))
                    break;
            }
            return;
        }
        RangeLotsAtPrice(walk, q.department, q.goods, chosen, f.priceDecimals);
        const LotReader read(walk);
        for (walk.first(); !walk.eof(); walk.next()) {
            if (done())
                break;
            if (!visit(read.at()))
                break;
        }
    }
};

}  // namespace

void LotEngine::readOpenLots(const QList<LotPlace> &places) {
    d->open.clear();
    const QList<QList<Lot>> lots = OpenLotsByDate(d->edit, places);
    for (qsizetype i = 0; i < places.size(); ++i)
        d->open.insert({places.at(i).department, places.at(i).goods}, lots.at(i));
}

IssueResult LotEngine::issue(const IssueRequest &q, const std::function<void(const Portion &)> &portion) {
    // A sale's negative line gives back to its first lot (the sales
    // invoice's rule); any other issue of less than nothing would leave more
    // stock than was bought, and a NaN would take every lot whole.
    const bool sale = q.kind == IssueKind::Sale || q.kind == IssueKind::SaleAtCardCost;
    if (!std::isfinite(q.quantity) || (q.quantity < 0 && !sale))
        throw LotError(LotErrorCode::NegativeQuantity,
                       QStringLiteral("Goods %1 cannot be issued in a quantity of %2").arg(q.goods).arg(q.quantity));
    const IssueWalk w(q, d->f);
    const IssueRules &r = w.r;
    IssueResult res;
    double need = q.quantity;

    // The lot's portion and what it writes: issued quantity and cost, and
    // the used-up flag when the take empties it.
    struct Write {
        Portion p;
        bool part = false;
        double issued = 0, issuedCost = 0;
        bool usedUp = false;
    };
    auto writeOf = [&](const Lot &lot) {
        Write x;
        x.p = w.portionOf(lot, need, &x.part);
        x.issued = d->quantity(lot.Pardkie + x.p.quantity);
        x.issuedCost = money(lot.PardSum + x.p.cost);
        x.usedUp = r.usedUpBelow > 0 ? std::abs(lot.Kiekis - x.issued) < r.usedUpBelow : !x.part;
        return x;
    };

    // The sale price of the lot being visited, when read with it.
    std::optional<double> seenSalePrice;
    // The open lots read before, kept for the place's next issue with what
    // this one wrote; dropped when a lot no longer read as kept.
    const QPair<int, int> place{q.department, q.goods};
    QList<Lot> kept;
    bool keep = false;
    QHash<qint64, Write> written;
    // Takes from one lot read before; false ends the walk.
    auto take = [&](const Lot &seen) -> bool {
        if (!w.serves(seen) || seen.rid == 0)
            return true;
        if (r.waitForLock && core::WaitForRecordHold(*d->rows, seen.rid)) {
            res.lockedOut = true;
            keep = false;
            return false;
        }
        // Written from the lot as the walk read it, while it still reads so:
        // no positioning and no second read.
        Write x = writeOf(seen);
        if (d->writeIssued(seen, x.issued, x.issuedCost, x.usedUp ? std::optional<bool>(true) : std::nullopt,
                           &x.p.salePrice, seenSalePrice)) {
            if (keep)
                written.insert(seen.rid, x);
        } else {
            keep = false;
            // Changed since, or gone: read again by its row.
            if (!d->at(seen.rid))
                return true;
            db::Table &t = d->edit;
            db::EditGuard e(t);
            const Lot lot = LotAt(t);
            if (passedOver(r, w.remainingOf(lot)) || (r.recheckAll && !w.eligible(lot)))
                return true;
            x = writeOf(lot);
            x.p.salePrice = t.field(PrekJud::PardKaina).asFloat();
            t.field(PrekJud::PardKie).setAsFloat(x.issued);
            t.field(PrekJud::PardSum).setAsFloat(x.issuedCost);
            if (x.usedUp)
                t.field(PrekJud::PardPoz).setAsBoolean(true);
            e.post();
        }
        const Portion &p = x.p;
        const bool part = x.part;
        res.cost += p.cost;
        need = part ? 0 : need - p.quantity;
        if (portion)
            portion(p);
        return !part;
    };

    if (!r.openOnly && !d->left)
        d->left.emplace(d->folder);
    std::optional<QList<Lot>> readBefore;
    if (r.openOnly) {
        const auto it = d->open.find({q.department, q.goods});
        if (it != d->open.end()) {
            kept = std::move(*it);
            keep = true;
            readBefore = kept;
            d->open.erase(it);
        }
    }
    w.forEachCandidate(d->walk, [&] { return complete(q.kind, r, need); }, take, d->left ? &*d->left : nullptr,
                       &d->edit, &seenSalePrice, std::move(readBefore));
    if (keep) {
        // As the cursor would read them now: a lot flagged used up is no
        // longer open, the others issued what was written.
        kept.removeIf([&](const Lot &l) {
            const auto x = written.constFind(l.rid);
            return x != written.constEnd() && x->usedUp;
        });
        for (Lot &l : kept) {
            const auto x = written.constFind(l.rid);
            if (x == written.constEnd())
                continue;
            l.Pardkie = x->issued;
            l.PardSum = x->issuedCost;
        }
        // Lots tied in the walk's order may come in another order from a
        // new read: those places are read again.
        const auto tied = [](const Lot &a, const Lot &b) {
            return std::tie(a.Data, a.Dtipas, a.Dnum, a.Eilnr, a.FaktNr, a.FaktEilNr, a.Dtipas2) ==
                   std::tie(b.Data, b.Dtipas, b.Dnum, b.Eilnr, b.FaktNr, b.FaktEilNr, b.Dtipas2);
        };
        if (std::adjacent_find(kept.cbegin(), kept.cend(), tied) == kept.cend())
            d->open.insert(place, std::move(kept));
    }
    res.rest = need;
    res.shortage = need > 0.00001;
    return res;
}

IssueResult PreviewIssue(db::Table &lots, const IssueRequest &q, const Formats &formats,
                         const std::function<void(const Portion &)> &portion, LotsLeftAtPrice *left) {
    const IssueWalk w(q, formats);
    IssueResult res;
    double need = q.quantity;
    w.forEachCandidate(lots, [&] { return complete(q.kind, w.r, need); }, [&](const Lot &lot) {
        if (!w.serves(lot))
            return true;
        bool part = false;
        const Portion p = w.portionOf(lot, need, &part);
        res.cost += p.cost;
        need = part ? 0 : need - p.quantity;
        if (portion)
            portion(p);
        return !part;
    }, left);
    res.rest = need;
    res.shortage = need > 0.00001;
    return res;
}

QList<Lot> ServingLots(db::Table &lots, const IssueRequest &q, const Formats &formats, LotsLeftAtPrice *left) {
    IssueRequest all = q;
    all.quantity = 0;
    const IssueWalk w(all, formats);
    QList<Lot> out;
    w.forEachCandidate(lots, [] { return false; }, [&](const Lot &lot) {
        if (w.serves(lot))
            out.append(lot);
        return true;
    }, left);
    return out;
}

double RemainingAsIssued(const IssueRequest &q, const Lot &lot, const Formats &formats) {
    return IssueWalk(q, formats).remainingOf(lot);
}

// ------------------------------------------------------------ give back

void LotEngine::giveBack(const LotKey &key, int department, double q, double s, GiveBack how) {
    d->open.clear();
    if (how == GiveBack::ToLinkedLot) {
        const std::optional<Lot> lot = FindLinkedLot(d->walk, key, department);
        if (!lot)
            return;  // the lot is gone with its document: nothing to give back to
        core::holdSourceRecord(*d->rows, lot->rid);
        // Written from the lot as the walk read it, while it still reads so.
        const double left = d->quantity(lot->Pardkie - q);
        if (d->writeIssued(*lot, left, money(lot->PardSum - s),
                           std::abs(lot->Kiekis - left) >= 0.00001 ? std::optional<bool>(false) : std::nullopt))
            return;
        if (!d->at(lot->rid))
            return;
        db::Table &t = d->edit;
        db::EditGuard e(t);
        const double issued = d->quantity(t.field(PrekJud::PardKie).asFloat() - q);
        t.field(PrekJud::PardKie).setAsFloat(issued);
        t.field(PrekJud::PardSum).setAsFloat(money(t.field(PrekJud::PardSum).asFloat() - s));
        if (std::abs(t.field(PrekJud::Kiekis).asFloat() - issued) >= 0.00001)
            t.field(PrekJud::PardPoz).setAsBoolean(false);
        e.post();
        return;
    }
    db::Table &w = d->walk;
    RangeLotsOfKey(w, key);
    w.first();
    if (w.eof())
        return;  // the lot is gone: nothing to give back to
    if (key.kind != kMovementLots) {
        d->lower(w.bookmark().rid, q, s);
        return;
    }
    // Several movement lots can share one key: fill them back in order.
    d->fillBack(q, s, 0.00009, QString());
}

void LotEngine::giveBackByPrice(int department, int goods, double price, double q, double s, PriceGiveBack how) {
    d->open.clear();
    const bool movement = how == PriceGiveBack::Movement;
    db::Table &w = d->walk;
    w.setIndexFields(movement ? QStringLiteral("Pkodas;Prkodas;Kaina;Data") : QStringLiteral("Pkodas;Prkodas;Data"));
    w.setRange({department, goods}, {department, goods});
    w.first();
    d->fillBack(q, s, movement ? 0.00009 : 0.000009, d->priceText(price));
}

std::optional<int> LotEngine::takeOverIssue(const LotKey &named, double quantity, double cost) {
    d->open.clear();
    const std::optional<Lot> lot = FirstLotOfDocument(d->walk, named.kind, named.document, named.goods, std::nullopt);
    if (!lot || !d->at(lot->rid))
        return std::nullopt;
    db::Table &t = d->edit;
    core::holdSourceRecord(t);
    db::EditGuard e(t);
    t.field(PrekJud::PardKie).setAsFloat(d->quantity(t.field(PrekJud::PardKie).asFloat() + quantity));
    t.field(PrekJud::PardSum).setAsFloat(money(t.field(PrekJud::PardSum).asFloat() + cost));
    e.post();
    return lot->Eilnr;
}

}  // namespace stock
