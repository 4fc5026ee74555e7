#include "reports/trade/below_cost.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "reports/trade/engine_order.h"
#include "reports/trade/journal_rows.h"
#include "stock/lot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace trade {

QStringList belowCostTitles() {
    return {QStringLiteral("Faktūra"),  QStringLiteral(" Data"), QStringLiteral(" Prekė"),
            QStringLiteral("Kiekis"),   QStringLiteral("Pard.kaina"), QStringLiteral("Suma"),
            QStringLiteral("Savikaina"), QStringLiteral("Suma"), QStringLiteral("Skirtumas")};
}

QString belowCostCell(const BelowCostResult &r, const BelowCostRow &row, int column) {
    const auto num = [](double v, int decimals, int width) { return core::PadNumberLeft(fixedNumber(v, decimals), width); };
    if (row.total) {
        if (column == 7) return QStringLiteral("Iš viso:");
        return column == 8 ? num(row.difference, 2, 10) : QString();
    }
    switch (column) {
    case 0: return core::PadNumberLeft(QString::number(row.faktNr), 9);
    case 1: return row.date;
    case 2: return core::PadNumberLeft(QString::number(row.goods), 9);
    case 3: return num(row.quantity, r.quantityDecimals, 10);
    case 4: return num(row.price, r.salePriceDecimals, 12);
    case 5: return num(row.salesSum, 2, 12);
    case 6: return num(row.cost, r.purchasePriceDecimals, 12);
    case 7: return num(row.costSum, 2, 12);
    case 8: return num(row.difference, 2, 10);
    default: return QString();
    }
}

double belowCostPrice(double kaina, double proc, int salePriceDecimals) {
    return kaina + core::RoundToDecimals(salePriceDecimals, kaina * proc * 0.01);
}

namespace {

using engineorder::cellInt;
using engineorder::cellReal;

// A number as the engine orders it: NULL first (minus infinity, equal to
// another NULL; the engine stores no infinite code, number or price).
struct Ordered {
    double value = -std::numeric_limits<double>::infinity();
    static Ordered of(const db::Query &q, int i) {
        Ordered o;
        if (q.kind(i) != db::Query::Kind::Null) o.value = cellReal(q, i);
        return o;
    }
    bool operator<(const Ordered &o) const { return value < o.value; }
    bool operator!=(const Ordered &o) const { return value != o.value; }
};

struct SaleLine {
    int faktNr = 0;
    int goods = 0, eilNr = 0;
    int goodsNumber = -1;  // among the goods items met, -1 without code
    double quantity = 0, kaina = 0, proc = 0;
    Ordered orderGoods, orderKaina, orderLine;  // the lines' order within the invoice
};

// A link of an invoice's line to a lot, with the lot line's cost.
struct LotLink {
    int faktNr = 0, goods = 0, eilNr2 = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool hasLine = false, lotNull = false, lotLineNull = false, goodsNull = false;
    double quantity = 0, amount = 0, cost = 0;
    Ordered orderGoods, orderLot, orderLine;  // the links' order within the invoice
};

// A stable sort of a few elements where they lie, without the buffer
// std::stable_sort takes: an invoice has a handful of lines.
template <class T, class Less>
void stableSort(std::span<T> v, Less less) {
    if (v.size() > 32) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    for (size_t i = 1; i < v.size(); ++i) {
        if (!less(v[i], v[i - 1])) continue;
        T x = std::move(v[i]);
        size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = std::move(v[j - 1]);
        v[j] = std::move(x);
    }
}

// An invoice of the period: its lines and links in the lists read.
struct Invoice {
    int faktNr = 0;
    QString date;
    size_t lines = 0, linesEnd = 0, links = 0, linksEnd = 0;
};

}  // namespace

BelowCostResult BuildBelowCost(const BelowCostParams &p, core::WorkProgress *progress) {
    using namespace ddf;
    BelowCostResult r;
    const auto &company = core::companySettings().company;
    r.quantityDecimals = company.Pr_Kiek;
    r.salePriceDecimals = company.Pard_Kain;
    r.purchasePriceDecimals = company.Pirk_Kain;
    r.caption = QString::fromUtf8(kBelowCostCaption);
    r.label2 = QStringLiteral("Ataskaitinis laikotarpis :  ") + p.periodText;

    const QString folder = p.dataFolder;
    const db::SqlTable h(folder, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder, QLatin1String(pard2::table_), QStringLiteral("l"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable s(folder, QLatin1String(Lentyna::table_), QStringLiteral("lentyna"));
    const db::SqlTable k(folder, QLatin1String(pard4::table_), QStringLiteral("k"));
    const db::SqlTable pi(folder, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
    const db::SqlTable pv(folder, QLatin1String(pvid2::table_), QStringLiteral("pv"));
    // The period's invoices are walked by number over the range of their
    // numbers, so that their lines and links are read in stored order; the
    // report's order (date, number) is made in memory.
    const QString period = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
                           QStringLiteral(" AND ") +
                           h.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"));
    const QString confirmed = QStringLiteral(" AND pard1.TPoz = 'T'");
    const QString byNumber = QStringLiteral(" ORDER BY ") + h.key(QStringLiteral("FaktNr"));

    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT count(*), min(%3), max(%3) FROM %1 WHERE %2 >= :datap AND %2 <= :datag")
                  .arg(h.from(), h.key(QStringLiteral("FaktD")), h.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("datap"), p.dateFrom);
    q.bind(QStringLiteral("datag"), p.dateTo);
    q.exec();
    const qint64 invoiceCount = q.eof() ? 0 : q.value(0).toLongLong();
    const qint64 firstNr = invoiceCount > 0 ? q.integer(1) : 0, lastNr = invoiceCount > 0 ? q.integer(2) : -1;
    q.close();
    const auto bindPeriod = [&](db::Query &q) {
        q.bind(QStringLiteral("datap"), p.dateFrom);
        q.bind(QStringLiteral("datag"), p.dateTo);
        q.bind(QStringLiteral("n1"), firstNr);
        q.bind(QStringLiteral("n2"), lastNr);
    };

    // The period's confirmed invoices, by number.
    struct Head {
        int faktNr = 0;
        QString date;
    };
    std::vector<Head> heads;
    heads.reserve(size_t(invoiceCount));
    engineorder::TextPool dates;
    q.prepare(QStringLiteral("SELECT pard1.FaktNr, pard1.FaktD FROM %1 WHERE %2%3%4").arg(h.from(), period, confirmed, byNumber));
    bindPeriod(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        if (q.kind(0) == db::Query::Kind::Null) continue;  // joins nothing
        heads.push_back({cellInt(q, 0), engineorder::cellText(q, 1, dates)});
    }
    q.close();

    // Their lines, read apart over the range of the numbers in the number
    // key's order (the one a look-up per invoice gives them in) and merged
    // up the numbers; a line of an invoice not read is left out.
    core::BigVector<SaleLine> lines;
    core::BigVector<int> lineHead;
    // Room for them at once: a year's lines are not copied as they grow.
    const size_t lineCount = size_t(
        engineorder::keyRowCount(folder, QLatin1String(pard2::table_), QStringLiteral("FaktNr"), firstNr, lastNr));
    lines.reserve(lineCount);
    lineHead.reserve(lineCount);
    engineorder::CodesMet goods;
    std::vector<std::optional<int>> goodsGroup;  // by the goods item's number: its group, none when prekes.db has none
    q.prepare(QStringLiteral("SELECT l.FaktNr, l.PrKodas, l.EilNr, l.PrKiekis, l.Kaina, l.Proc FROM %1 WHERE %2 ORDER BY %3")
                  .arg(l.from(), l.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                       l.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("n1"), firstNr);
    q.bind(QStringLiteral("n2"), lastNr);
    q.exec();
    size_t walked = 0;
    for (; !q.eof(); q.next()) {
        const int faktNr = cellInt(q, 0);
        while (walked < heads.size() && heads[walked].faktNr < faktNr) ++walked;
        if (walked >= heads.size() || heads[walked].faktNr != faktNr) continue;
        SaleLine line;
        line.faktNr = faktNr;
        line.goods = cellInt(q, 1);
        line.eilNr = cellInt(q, 2);
        line.quantity = cellReal(q, 3);
        line.kaina = cellReal(q, 4);
        line.proc = cellReal(q, 5);
        line.orderGoods = Ordered::of(q, 1);
        line.orderLine = Ordered::of(q, 2);
        line.orderKaina = Ordered::of(q, 4);
        line.goodsNumber = q.kind(1) == db::Query::Kind::Null ? -1 : goods.number(line.goods);
        if (size_t(line.goodsNumber + 1) > goodsGroup.size()) goodsGroup.emplace_back();
        lines.push_back(line);
        lineHead.push_back(int(walked));
    }
    q.close();
    // A line is stocked when its goods item's group (0 for an item without
    // one or missing from prekes.db) is a stocked shelf.
    std::unordered_set<int> stockedShelves;
    q.prepare(QStringLiteral("SELECT lentyna.Lnr FROM %1 WHERE lentyna.Poz = 'S'").arg(s.from()));
    q.exec();
    for (; !q.eof(); q.next())
        if (q.kind(0) != db::Query::Kind::Null) stockedShelves.insert(cellInt(q, 0));
    q.close();
    goods.read(folder,
               QStringLiteral("SELECT prekes.PrKodas, coalesce(%1, 0) FROM %2 WHERE %3")
                   .arg(g.field(QStringLiteral("LNr")), g.from(),
                        g.between(QStringLiteral("PrKodas"), QStringLiteral(":c1"), QStringLiteral(":c2"))),
               [&](const db::Query &q, int n) {
                   if (!goodsGroup[size_t(n)]) goodsGroup[size_t(n)] = cellInt(q, 1);
               });
    const auto stocked = [&](const SaleLine &line) {
        const int group = line.goodsNumber >= 0 ? goodsGroup[size_t(line.goodsNumber)].value_or(0) : 0;
        return stockedShelves.count(group) > 0;
    };
    // The invoices with a stocked line, each with the range of its lines.
    std::vector<Invoice> invoices;
    {
        size_t kept = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!stocked(lines[i])) continue;
            const Head &head = heads[size_t(lineHead[i])];
            if (invoices.empty() || invoices.back().faktNr != head.faktNr) {
                if (!invoices.empty()) invoices.back().linesEnd = kept;
                Invoice inv;
                inv.faktNr = head.faktNr;
                inv.date = head.date;
                inv.lines = kept;
                invoices.push_back(inv);
            }
            lines[kept++] = lines[i];
        }
        lines.resize(kept);
        if (!invoices.empty()) invoices.back().linesEnd = lines.size();
        // The heads are in the invoices now: their room goes before the links come.
        core::BigVector<int>().swap(lineHead);
        std::vector<Head>().swap(heads);
    }

    // Their links, read apart the same way; the lot line's cost is matched
    // in memory: a receipt lot's purchase price on its pirkim2 line, a
    // movement lot's price on its pvid2 line (several rows may share one
    // movement line: the one whose price is the link's unit cost, else the
    // first).
    core::BigVector<LotLink> links;
    links.reserve(size_t(
        engineorder::keyRowCount(folder, QLatin1String(pard4::table_), QStringLiteral("Faktnr"), firstNr, lastNr)));
    qint64 receiptFrom = 0, receiptTo = -1, movementFrom = 0, movementTo = -1;
    q.prepare(QStringLiteral("SELECT k.Faktnr, k.Prkodas, k.EilNr2, k.Prkiekis, k.Prsuma, k.Pirknr, k.Eilnr, "
                             "coalesce(%1, 0) FROM %2 WHERE %3 ORDER BY %4")
                  .arg(k.field(QStringLiteral("Dtipas")), k.from(),
                       k.between(QStringLiteral("Faktnr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                       k.key(QStringLiteral("Faktnr"))));
    q.bind(QStringLiteral("n1"), firstNr);
    q.bind(QStringLiteral("n2"), lastNr);
    q.exec();
    walked = 0;
    for (; !q.eof(); q.next()) {
        const int faktNr = cellInt(q, 0);
        while (walked < invoices.size() && invoices[walked].faktNr < faktNr) ++walked;
        if (walked >= invoices.size() || invoices[walked].faktNr != faktNr) continue;  // no stocked line: not walked
        LotLink link;
        link.faktNr = faktNr;
        link.goodsNull = q.kind(1) == db::Query::Kind::Null;
        link.goods = cellInt(q, 1);
        link.hasLine = q.kind(2) != db::Query::Kind::Null;
        link.eilNr2 = cellInt(q, 2);
        link.quantity = cellReal(q, 3);
        link.amount = cellReal(q, 4);
        link.lotNull = q.kind(5) == db::Query::Kind::Null;
        link.lotLineNull = q.kind(6) == db::Query::Kind::Null;
        link.lotNr = cellInt(q, 5);
        link.lotLine = cellInt(q, 6);
        link.kind = cellInt(q, 7);
        link.orderGoods = Ordered::of(q, 1);
        link.orderLot = Ordered::of(q, 5);
        link.orderLine = Ordered::of(q, 6);
        if (!link.lotNull && !link.lotLineNull && !link.goodsNull) {
            const bool receipt = stock::IsReceiptLot(link.kind);
            qint64 &from = receipt ? receiptFrom : movementFrom, &to = receipt ? receiptTo : movementTo;
            if (from > to) from = to = link.lotNr;
            from = std::min<qint64>(from, link.lotNr);
            to = std::max<qint64>(to, link.lotNr);
        }
        links.push_back(link);
    }
    q.close();

    // The lot lines the links name, each read once over the range of their numbers.
    using LotKey = std::tuple<int, int, int>;
    struct LotKeyHash {
        size_t operator()(const LotKey &k) const {
            const auto [a, b, c] = k;
            return std::hash<quint64>()((quint64(quint32(a)) << 32 | quint32(b)) * 0x9E3779B97F4A7C15ull ^ quint32(c));
        }
    };
    std::unordered_map<LotKey, double, LotKeyHash> receiptPrices;
    std::unordered_map<LotKey, std::vector<std::optional<double>>, LotKeyHash> movementPrices;
    if (receiptFrom <= receiptTo) {
        q.prepare(QStringLiteral("SELECT pi.FaktNr, pi.EilNr, pi.PrKodas, pi.PrKaina FROM %1 WHERE %2")
                      .arg(pi.from(), pi.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"))));
        q.bind(QStringLiteral("n1"), receiptFrom);
        q.bind(QStringLiteral("n2"), receiptTo);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (q.kind(1) == db::Query::Kind::Null || q.kind(2) == db::Query::Kind::Null) continue;  // matches no link
            receiptPrices.emplace(LotKey{cellInt(q, 0), cellInt(q, 1), cellInt(q, 2)}, cellReal(q, 3));
        }
        q.close();
    }
    if (movementFrom <= movementTo) {
        q.prepare(QStringLiteral("SELECT pv.Nr, pv.Eilnr, pv.Prkodas, pv.Kaina FROM %1 WHERE %2 ORDER BY %3, %4, %5")
                      .arg(pv.from(), pv.between(QStringLiteral("Nr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                           pv.key(QStringLiteral("Nr")), pv.key(QStringLiteral("Eilnr")), pv.key(QStringLiteral("Prkodas"))));
        q.bind(QStringLiteral("n1"), movementFrom);
        q.bind(QStringLiteral("n2"), movementTo);
        q.exec();
        for (; !q.eof(); q.next()) {
            if (q.kind(1) == db::Query::Kind::Null || q.kind(2) == db::Query::Kind::Null) continue;
            std::optional<double> price;
            if (q.kind(3) != db::Query::Kind::Null) price = cellReal(q, 3);
            movementPrices[LotKey{cellInt(q, 0), cellInt(q, 1), cellInt(q, 2)}].push_back(price);
        }
        q.close();
    }
    const int pd = r.purchasePriceDecimals;
    for (LotLink &link : links) {
        if (link.lotNull || link.lotLineNull || link.goodsNull) continue;
        const LotKey key{link.lotNr, link.lotLine, link.goods};
        if (stock::IsReceiptLot(link.kind)) {
            const auto found = receiptPrices.find(key);
            if (found != receiptPrices.end()) link.cost = found->second;
            continue;
        }
        const auto found = movementPrices.find(key);
        if (found == movementPrices.end()) continue;
        const double unit = link.quantity != 0 ? link.amount / link.quantity : 0;
        link.cost = found->second.front().value_or(0);
        for (const std::optional<double> &price : found->second)
            if (price && core::RoundToDecimals(pd, *price) == core::RoundToDecimals(pd, unit)) {
                link.cost = *price;
                break;
            }
    }
    // Each invoice's links, in the order of the links' key within it.
    for (size_t i = 0, at = 0; i < invoices.size(); ++i) {
        Invoice &inv = invoices[i];
        while (at < links.size() && links[at].faktNr < inv.faktNr) ++at;
        inv.links = at;
        while (at < links.size() && links[at].faktNr == inv.faktNr) ++at;
        inv.linksEnd = at;
    }
    std::stable_sort(invoices.begin(), invoices.end(), [](const Invoice &a, const Invoice &b) {
        return a.date != b.date ? a.date < b.date : a.faktNr < b.faktNr;
    });

    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), invoiceCount);
    qint64 step = 0;
    for (const Invoice &inv : invoices) {
        if (scope.stepAndCancelled(++step)) {
            r.cancelled = true;
            return r;
        }
        if (inv.links == inv.linksEnd) continue;
        // The invoice's lines in goods, price and line order, sorted where they lie.
        const auto invoiceLines = std::span(lines).subspan(inv.lines, inv.linesEnd - inv.lines);
        stableSort(invoiceLines, [](const SaleLine &a, const SaleLine &b) {
            if (a.orderGoods != b.orderGoods) return a.orderGoods < b.orderGoods;
            if (a.orderKaina != b.orderKaina) return a.orderKaina < b.orderKaina;
            return a.orderLine < b.orderLine;
        });
        const auto invoiceLinks = std::span(links).subspan(inv.links, inv.linksEnd - inv.links);
        stableSort(invoiceLinks, [](const LotLink &a, const LotLink &b) {
            if (a.orderGoods != b.orderGoods) return a.orderGoods < b.orderGoods;
            if (a.orderLot != b.orderLot) return a.orderLot < b.orderLot;
            if (a.orderLine != b.orderLine) return a.orderLine < b.orderLine;
            return a.kind < b.kind;
        });
        // Links written with their line number are matched by line, others by goods.
        const bool byLine = invoiceLinks.front().hasLine;
        // The links come in lot order within a goods item: when it sells on two
        // lines, one line's links may lie behind the other's. Matched by line,
        // each line reads its own links (still in lot order), so none is lost.
        const auto lineKey = [](const LotLink &k) { return std::pair(k.goods, k.eilNr2); };
        if (byLine)
            stableSort(invoiceLinks, [&](const LotLink &a, const LotLink &b) { return lineKey(a) < lineKey(b); });
        size_t at = 0;  // by goods, the links are read on from where the last line left them
        for (const SaleLine &line : invoiceLines) {
            const double price = belowCostPrice(line.kaina, line.proc, r.salePriceDecimals);
            double handled = 0;
            if (byLine)
                at = size_t(std::lower_bound(invoiceLinks.begin(), invoiceLinks.end(), std::pair(line.goods, line.eilNr),
                                             [&](const LotLink &k, const std::pair<int, int> &key) {
                                                 return lineKey(k) < key;
                                             }) -
                            invoiceLinks.begin());
            while (at < invoiceLinks.size() && invoiceLinks[at].goods == line.goods &&
                   (!byLine || invoiceLinks[at].eilNr2 == line.eilNr) && std::fabs(line.quantity - handled) >= 0.0001) {
                const LotLink &k = invoiceLinks[at++];
                handled += k.quantity;
                if (price < k.cost) {
                    BelowCostRow row;
                    row.faktNr = line.faktNr;
                    row.date = inv.date;
                    row.goods = line.goods;
                    row.quantity = k.quantity;
                    row.price = price;
                    row.salesSum = price * k.quantity;
                    row.cost = k.cost;
                    row.costSum = k.amount;
                    row.difference = k.amount - row.salesSum;
                    r.total += row.difference;
                    r.rows.push_back(row);
                }
            }
        }
    }
    BelowCostRow total;
    total.total = true;
    total.difference = r.total;
    r.rows.push_back(total);
    return r;
}

void writeBelowCostSheet(excel::Sheet &sheet, const BelowCostResult &r, const QString &companyHeading,
                         const QString &today) {
    using excel::Range;
    for (int c = 1; c <= 9; ++c) sheet.setColumnWidth(c, 10);
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(4, 1, r.label2);
    sheet.setText(5, 1, today);
    sheet.setVerticalAlignment(Range(6, 1, 6, 9), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(6, 1, 6, 9), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(Range(1, 1, 6, 9));
    const QString formats[9] = {QString(),
                                QString(),
                                QString(),
                                core::decimalsMask(r.quantityDecimals),
                                core::decimalsMask(r.salePriceDecimals),
                                QStringLiteral("0.00"),
                                core::decimalsMask(r.purchasePriceDecimals),
                                QStringLiteral("0.00"),
                                QStringLiteral("0.00")};
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c) {
            sheet.setHorizontalAlignment(Range(row, c + 1), excel::HorizontalAlignment::Left);
            if (!cells[c].isEmpty()) sheet.setText(row, c + 1, cells[c]);
        }
        for (int c = 3; c < 9; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), formats[c]);
            const QString v = cells[c].trimmed();
            if (!v.isEmpty()) sheet.setValue(row, c + 1, v);
        }
    };
    put(6, belowCostTitles());
    int row = 7;
    for (const BelowCostRow &br : r.rows) {
        QStringList cells;
        for (int c = 0; c < 9; ++c) cells << belowCostCell(r, br, c);
        put(row++, cells);
    }
}

QString ExportBelowCostToExcel(const BelowCostResult &r, const QString &today) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Parduota pigiau savikainos"));
    writeBelowCostSheet(wb.activeSheet(), r, core::companySettings().companyTitle, today);
    return core::FinishExcel(wb, QStringLiteral("PIGIAUSAVIK"));
}

}  // namespace trade
