#include "maintenance/closing/period_closing.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "stock/lot.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace closing {

struct LotsAtDate {
    std::vector<stock::RebuiltLot> lots;
    // The lots of each owner (kind, number) in the order of PrekJud.db's
    // owner index: line, goods, then as written.
    std::map<std::pair<int, int>, std::vector<size_t>> byOwner;
};

namespace {

using namespace ddf;

QString n(const char *name) { return QString::fromLatin1(name); }

// A lot whose remaining quantity is at most this is used up; a movement whose
// remaining quantities add up to at most the second is dropped.
constexpr double kUsedUp = 0.000001;
constexpr double kMovementEmpty = 0.00001;

// What a lot of a document before the date still holds, as the rebuild at
// the date left it.
struct Remaining {
    int line = 0, goods = 0, dept = 0;
    int faktNr = 0, faktLine = 0, sourceKind = 0;
    double price = 0, qty = 0, value = 0;
    QVariant textNr;
};

// "<date> < :d" on the date's index key, where a blank date sorts first and
// so counts as before the date.
QString before(const db::SqlTable &h, const char *dateField) { return h.key(n(dateField)) + QStringLiteral(" < :d"); }

// Deletes the rows of `table` whose `numberField` names a header before the
// date (header number `number`, date `date`), found through the header's
// date index and the rows' number index.
void deleteRowsOf(const QString &folder, const QString &closingDate, const db::SqlTable &h,
                  const char *number, const char *date, const char *table, const char *numberField) {
    if (!db::Folder::tableExists(folder, n(table)))
        return;
    const db::SqlTable r(folder, n(table), QStringLiteral("r"));
    DeleteClosedRows(folder, n(table),
                     QStringLiteral("SELECT r._rid FROM %1 JOIN %2 ON %3 WHERE %4")
                         .arg(h.from(), r.from(), r.where(n(numberField), QStringLiteral("="), h.field(number)),
                              h.key(n(date)) + QStringLiteral(" < :d")),
                     closingDate);
}

Remaining remainingOf(const stock::RebuiltLot &r) {
    const stock::Lot &l = r.lot;
    Remaining out;
    out.line = l.Eilnr;
    out.goods = l.Prkodas;
    out.dept = l.Pkodas;
    out.price = l.Kaina;
    out.qty = l.Kiekis - l.Pardkie;
    out.value = l.Suma - l.PardSum;
    out.textNr = r.TekstoNr;
    // Only movement lots name their origin.
    if (l.Dtipas == stock::kMovementLots) {
        out.faktNr = l.FaktNr;
        out.faktLine = l.FaktEilNr;
        out.sourceKind = l.Dtipas2;
    }
    return out;
}

// Each header before the date (number, date, mark) with every lot it owns
// under one of the kinds, in the order of the lots' owner index (kind, line,
// goods); the headers come through their date index.
template <typename Each>
void forEachLot(const QString &folder, const db::SqlTable &h, const LotsAtDate &atDate, const char *number,
                const char *date, const char *mark, std::initializer_list<int> kinds, const QString &closingDate,
                Each each) {
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                  .arg(h.field(number), h.field(date), mark ? h.field(mark) : QStringLiteral("NULL"), h.from(),
                       before(h, date)));
    q.bind(QStringLiteral(":d"), closingDate);
    for (q.exec(); !q.eof(); q.next()) {
        const int doc = q.value(0).toInt();
        for (const int kind : kinds) {
            const auto owned = atDate.byOwner.find({kind, doc});
            if (owned == atDate.byOwner.end())
                continue;
            for (const size_t i : owned->second)
                each(doc, q.value(1).toString(), q.value(2), kind, remainingOf(atDate.lots[i]));
        }
    }
}

// The headers before the date in their date index's order, read before any
// is written; `keep` gives the values of `fields` for a kept one (a blank
// QVariant writes a blank), nothing for one that goes. Each is then deleted
// or rewritten by its row id through one statement: the staging copy is the
// closing's alone, so no record lock or cursor edit is needed.
template <typename Keep>
void closeHeaders(const QString &folder, const char *table, const char *number, const char *date,
                  const QString &closingDate, std::initializer_list<const char *> fields, Keep keep) {
    std::vector<std::pair<qint64, qint64>> headers;  // row id, number
    {
        db::Table t(folder, n(table));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(n(date));
        for (t.first(); !t.eof() && dateBefore(t.field(date).asString(), closingDate); t.next())
            headers.emplace_back(t.bookmark().rid, t.field(number).asInteger());
    }
    const db::SqlTable named(folder, n(table), QString());
    QStringList sets;
    for (const char *f : fields)
        sets << named.field(n(f)) + QStringLiteral(" = ?");
    db::Query drop(folder), rewrite(folder);
    drop.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(named.sqlName()));
    rewrite.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE _rid = ?").arg(named.sqlName(), sets.join(QStringLiteral(", "))));
    for (const auto &[rid, doc] : headers) {
        const std::optional<QVariantList> values = keep(doc);
        if (!values) {
            drop.bindInteger(1, rid);
            drop.exec();
            continue;
        }
        for (int i = 0; i < values->size(); ++i)
            rewrite.bind(i + 1, values->at(i));
        rewrite.bindInteger(int(values->size()) + 1, rid);
        rewrite.exec();
    }
}

}  // namespace

std::shared_ptr<const LotsAtDate> RebuildLotsAtDate(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    RebuiltLots rebuilt = RebuildLots({folder, o.workFolder, o.date}, &p);
    if (rebuilt.cancelled)
        throw RecalcCancelled();
    auto out = std::make_shared<LotsAtDate>();
    out->lots = std::move(rebuilt.lots);
    for (size_t i = 0; i < out->lots.size(); ++i)
        out->byOwner[{out->lots[i].lot.Dtipas, out->lots[i].lot.Dnum}].push_back(i);
    for (auto &[owner, indexes] : out->byOwner)
        std::stable_sort(indexes.begin(), indexes.end(), [&lots = out->lots](size_t a, size_t b) {
            return std::tie(lots[a].lot.Eilnr, lots[a].lot.Prkodas) < std::tie(lots[b].lot.Eilnr, lots[b].lot.Prkodas);
        });
    return out;
}

void UzdarytiPirkim(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    // The lots as at the date: what the documents before it left of them.
    const std::shared_ptr<const LotsAtDate> atDate = o.lotsAtDate ? o.lotsAtDate : RebuildLotsAtDate(folder, o, p);
    p.start(QStringLiteral("Pirkimo faktūros"), 0);
    const stock::Formats f = stock::Formats::company();
    db::Query q(folder);
    const db::SqlTable h(folder, n(pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder, n(pirkim2::table_), QStringLiteral("l"));

    // Per header the lots of the kind its receipt makes (a sales return's or
    // a production's receipt keeps its own kind and mark).
    std::map<int, std::vector<Remaining>> lots;
    std::map<int, QString> dates;
    forEachLot(folder, h, *atDate, pirkim1::FaktNr, pirkim1::FaktD, pirkim1::Gpoz,
               {stock::kPurchaseLots, stock::kSalesReturnLots, stock::kProductionLots}, o.date,
               [&](int doc, const QString &date, const QVariant &gpoz, int lotKind, const Remaining &r) {
                   const int kind = markIs(gpoz, "P")   ? stock::kSalesReturnLots
                                    : markIs(gpoz, "G") ? stock::kProductionLots
                                                        : stock::kPurchaseLots;
                   if (lotKind != kind || r.qty <= kUsedUp)
                       return;
                   dates[doc] = date;
                   lots[doc].push_back(r);
               });
    // With option 3 the rewritten lines get back the project, object and
    // budget line of the line they replace.
    std::map<std::tuple<int, int, int>, std::tuple<QVariant, QVariant, QVariant>> projects;
    if (o.CheckBox3) {
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 WHERE %10")
                      .arg(l.field(pirkim2::FaktNr), l.field(pirkim2::EilNr), l.field(pirkim2::PrKodas),
                           l.field(pirkim2::Projekt), l.field(pirkim2::Objekt), l.field(pirkim2::Istraipsnis),
                           h.from(), l.from(),
                           l.where(n(pirkim2::FaktNr), QStringLiteral("="), h.field(pirkim1::FaktNr)),
                           before(h, pirkim1::FaktD)));
        q.bind(QStringLiteral(":d"), o.date);
        for (q.exec(); !q.eof(); q.next())
            projects.emplace(std::tuple(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()),
                             std::tuple(q.value(3), q.value(4), q.value(5)));
    }

    // Every closed invoice loses its lines, account lines, advances used and
    // additional costs, kept or not.
    for (const char *table : {pirkim2::table_, pirkim3::table_, pirkim5::table_, pirkim6::table_})
        deleteRowsOf(folder, o.date, h, pirkim1::FaktNr, pirkim1::FaktD, table, pirkim2::FaktNr);

    // One line per remaining lot, at the lot's cost, in the base currency.
    db::Table lines(folder, n(pirkim2::table_));
    lines.open();
    const int fNr = lines.fieldPos(pirkim2::FaktNr), fLine = lines.fieldPos(pirkim2::EilNr),
              fGoods = lines.fieldPos(pirkim2::PrKodas), fDate = lines.fieldPos(pirkim2::FaktD),
              fT = lines.fieldPos(pirkim2::TPoz), fPrice = lines.fieldPos(pirkim2::PrKaina),
              fQty = lines.fieldPos(pirkim2::PrKiekis), fSum = lines.fieldPos(pirkim2::PrSuma),
              fDept = lines.fieldPos(pirkim2::Pkodas), fText = lines.fieldPos(pirkim2::TekstoNr),
              fProj = lines.fieldPos(pirkim2::Projekt), fObj = lines.fieldPos(pirkim2::Objekt),
              fItem = lines.fieldPos(pirkim2::Istraipsnis);
    QVariantList row(lines.fieldCount());
    for (const auto &[doc, docLots] : lots) {
        for (const Remaining &r : docLots) {
            row.fill(QVariant());
            row[fNr] = doc;
            row[fLine] = r.line;
            row[fGoods] = r.goods;
            row[fDate] = dates[doc];
            row[fT] = QStringLiteral("T");
            row[fPrice] = r.price;
            row[fQty] = core::RoundToDecimals(f.quantityDecimals, r.qty);
            row[fSum] = core::RoundToDecimals(2, r.value);
            row[fDept] = r.dept;
            row[fText] = r.textNr;
            const auto it = projects.find({doc, r.line, r.goods});
            if (it != projects.end()) {
                row[fProj] = std::get<0>(it->second);
                row[fObj] = std::get<1>(it->second);
                row[fItem] = std::get<2>(it->second);
            }
            lines.appendRecord(row);
        }
    }
    lines.close();

    // A header with no lot left goes; the others become opening stock in the
    // base currency, without VAT, payment or book links.
    closeHeaders(folder, pirkim1::table_, pirkim1::FaktNr, pirkim1::FaktD, o.date,
                 {pirkim1::VKodas, pirkim1::Vkursas, pirkim1::Suma, pirkim1::SandSuma, pirkim1::PVMsu, pirkim1::PKnyg,
                  pirkim1::Matats, pirkim1::PKnyga, pirkim1::BuhPoz},
                 [&](qint64 doc) -> std::optional<QVariantList> {
                     const auto it = lots.find(int(doc));
                     if (it == lots.end())
                         return std::nullopt;
                     double total = 0;
                     for (const Remaining &r : it->second)
                         total += r.value;
                     total = core::RoundToDecimals(2, total);
                     p.step(1);
                     return QVariantList{0, 1.0, total, total < 0.009 ? 1.0 : total, 0.0, QVariant(), QVariant(), 0, 0};
                 });
}

void UzdarytiAtsjud(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    const std::shared_ptr<const LotsAtDate> atDate = o.lotsAtDate ? o.lotsAtDate : RebuildLotsAtDate(folder, o, p);
    p.start(QStringLiteral("Atsargų judėjimai"), 0);
    const stock::Formats f = stock::Formats::company();
    db::Query q(folder);  // the folder in use for its tables' SQL names
    const db::SqlTable h(folder, n(Pvid1::table_), QStringLiteral("h"));

    // The receiver lots of each movement, one line per origin: two lots of
    // one origin make one line with their quantities and values added.
    using Origin = std::tuple<int, int, int, int, int>;  // EilNr, Prkodas, FaktNr, FaktEilNr, Dtipas2
    std::map<int, std::map<Origin, Remaining>> lots;
    std::map<int, QString> dates;
    forEachLot(folder, h, *atDate, Pvid1::Nr, Pvid1::Data, nullptr, {stock::kMovementLots}, o.date,
               [&](int doc, const QString &date, const QVariant &, int, const Remaining &r) {
                   if (r.qty <= kUsedUp)
                       return;
                   dates[doc] = date;
                   auto [it, fresh] = lots[doc].try_emplace(Origin(r.line, r.goods, r.faktNr, r.faktLine, r.sourceKind), r);
                   if (!fresh) {
                       it->second.qty += r.qty;
                       it->second.value += r.value;
                   }
               });
    // A movement whose quantities add up to next to nothing goes, value or not.
    std::map<int, double> totals;
    for (auto it = lots.begin(); it != lots.end();) {
        double qty = 0, value = 0;
        for (const auto &[origin, r] : it->second) {
            qty += r.qty;
            value += r.value;
        }
        if (qty <= kMovementEmpty) {
            it = lots.erase(it);
            continue;
        }
        totals[it->first] = core::RoundToDecimals(2, value);
        ++it;
    }

    for (const char *table : {pvid2::table_, pvid3::table_})
        deleteRowsOf(folder, o.date, h, Pvid1::Nr, Pvid1::Data, table, pvid2::Nr);

    db::Table lines(folder, n(pvid2::table_));
    lines.open();
    const int fNr = lines.fieldPos(pvid2::Nr), fLine = lines.fieldPos(pvid2::Eilnr),
              fGoods = lines.fieldPos(pvid2::Prkodas), fDate = lines.fieldPos(pvid2::Data),
              fT = lines.fieldPos(pvid2::Tpoz), fPrice = lines.fieldPos(pvid2::Kaina),
              fQty = lines.fieldPos(pvid2::Prkiekis), fSum = lines.fieldPos(pvid2::Prsuma),
              fFakt = lines.fieldPos(pvid2::FaktNr), fFaktLine = lines.fieldPos(pvid2::FaktEilnr),
              fKind = lines.fieldPos(pvid2::Dtipas), fText = lines.fieldPos(pvid2::TekstoNr);
    QVariantList row(lines.fieldCount());
    for (const auto &[doc, origins] : lots) {
        for (const auto &[origin, r] : origins) {
            row.fill(QVariant());
            row[fNr] = doc;
            row[fLine] = r.line;
            row[fGoods] = r.goods;
            row[fDate] = dates[doc];
            row[fT] = QStringLiteral("T");
            row[fPrice] = core::RoundToDecimals(f.priceDecimals, r.price);
            row[fQty] = core::RoundToDecimals(f.quantityDecimals, r.qty);
            row[fSum] = core::RoundToDecimals(2, r.value);
            row[fFakt] = r.faktNr;
            row[fFaktLine] = r.faktLine;
            row[fKind] = r.sourceKind;
            row[fText] = r.textNr;
            lines.appendRecord(row);
        }
    }
    lines.close();

    // A kept movement is an opening stock: its lots are made in the receiving
    // department and nothing is issued from a sender.
    closeHeaders(folder, Pvid1::table_, Pvid1::Nr, Pvid1::Data, o.date, {Pvid1::Siuntejas, Pvid1::Suma, Pvid1::Rpoz},
                 [&](qint64 doc) -> std::optional<QVariantList> {
                     const auto it = totals.find(int(doc));
                     if (it == totals.end())
                         return std::nullopt;
                     p.step(1);
                     return QVariantList{-99, it->second, -99};
                 });
}

}  // namespace closing
