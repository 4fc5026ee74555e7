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
#include <map>
#include <optional>
#include <tuple>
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

// A number as the engine orders it: NULL first.
struct Ordered {
    bool null = true;
    double value = 0;
    static Ordered of(const db::Query &q, int i) {
        Ordered o;
        o.null = q.kind(i) == db::Query::Kind::Null;
        o.value = o.null ? 0 : cellReal(q, i);
        return o;
    }
    bool operator<(const Ordered &o) const { return null != o.null ? null : value < o.value; }
    bool operator!=(const Ordered &o) const { return null != o.null || value != o.value; }
};

struct SaleLine {
    int faktNr = 0;
    int goods = 0, eilNr = 0;
    double quantity = 0, kaina = 0, proc = 0;
    Ordered orderGoods, orderKaina, orderLine;  // the lines' order within the invoice
};

// A link of an invoice's line to a lot, with the lot line's cost.
struct LotLink {
    int faktNr = 0, goods = 0;
    bool hasLine = false;
    int eilNr2 = 0;
    double quantity = 0, amount = 0, cost = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool lotNull = false, lotLineNull = false, goodsNull = false;
    Ordered orderGoods, orderLot, orderLine;  // the links' order within the invoice
};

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

    // The stocked lines of the period's confirmed invoices: a goods item
    // missing from prekes.db is of group 0.
    std::vector<Invoice> invoices;
    std::vector<SaleLine> lines;
    lines.reserve(size_t(
        engineorder::keyRowCount(folder, QLatin1String(pard2::table_), QStringLiteral("FaktNr"), firstNr, lastNr)));
    engineorder::TextPool dates;
    q.prepare(QStringLiteral("SELECT pard1.FaktNr, pard1.FaktD, l.PrKodas, l.EilNr, l.PrKiekis, l.Kaina, l.Proc "
                             "FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 JOIN %6 ON %7 AND lentyna.Poz = 'S' "
                             "WHERE %8%9%10")
                  .arg(h.from(), l.from(),
                       l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                       g.from(),
                       g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))),
                       s.from(),
                       s.where(QStringLiteral("Lnr"), QStringLiteral("="),
                               QStringLiteral("coalesce(%1, 0)").arg(g.field(QStringLiteral("LNr")))),
                       period, confirmed, byNumber));
    bindPeriod(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        SaleLine line;
        line.faktNr = cellInt(q, 0);
        if (invoices.empty() || invoices.back().faktNr != line.faktNr) {
            if (!invoices.empty()) invoices.back().linesEnd = lines.size();
            Invoice inv;
            inv.faktNr = line.faktNr;
            inv.date = engineorder::cellText(q, 1, dates);
            inv.lines = lines.size();
            invoices.push_back(inv);
        }
        line.goods = cellInt(q, 2);
        line.eilNr = cellInt(q, 3);
        line.quantity = cellReal(q, 4);
        line.kaina = cellReal(q, 5);
        line.proc = cellReal(q, 6);
        line.orderGoods = Ordered::of(q, 2);
        line.orderLine = Ordered::of(q, 3);
        line.orderKaina = Ordered::of(q, 5);
        lines.push_back(line);
    }
    q.close();
    if (!invoices.empty()) invoices.back().linesEnd = lines.size();

    // Their links; the lot line's cost is matched in memory: a receipt lot's
    // purchase price on its pirkim2 line, a movement lot's price on its pvid2
    // line (several rows may share one movement line: the one whose price is
    // the link's unit cost, else the first).
    std::vector<LotLink> links;
    links.reserve(size_t(
        engineorder::keyRowCount(folder, QLatin1String(pard4::table_), QStringLiteral("Faktnr"), firstNr, lastNr)));
    qint64 receiptFrom = 0, receiptTo = -1, movementFrom = 0, movementTo = -1;
    q.prepare(QStringLiteral("SELECT pard1.FaktNr, k.Prkodas, k.EilNr2, k.Prkiekis, k.Prsuma, k.Pirknr, k.Eilnr, "
                             "coalesce(%1, 0) FROM %2 JOIN %3 ON %4 WHERE %5%6%7")
                  .arg(k.field(QStringLiteral("Dtipas")), h.from(), k.from(),
                       k.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                       period, confirmed, byNumber));
    bindPeriod(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        LotLink link;
        link.faktNr = cellInt(q, 0);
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
    std::map<LotKey, double> receiptPrices;
    std::map<LotKey, std::vector<std::optional<double>>> movementPrices;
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
        // The invoice's lines in goods, price and line order.
        std::vector<SaleLine> invoiceLines(lines.begin() + std::ptrdiff_t(inv.lines),
                                           lines.begin() + std::ptrdiff_t(inv.linesEnd));
        std::stable_sort(invoiceLines.begin(), invoiceLines.end(), [](const SaleLine &a, const SaleLine &b) {
            if (a.orderGoods != b.orderGoods) return a.orderGoods < b.orderGoods;
            if (a.orderKaina != b.orderKaina) return a.orderKaina < b.orderKaina;
            return a.orderLine < b.orderLine;
        });
        std::vector<LotLink> invoiceLinks(links.begin() + std::ptrdiff_t(inv.links),
                                          links.begin() + std::ptrdiff_t(inv.linksEnd));
        std::stable_sort(invoiceLinks.begin(), invoiceLinks.end(), [](const LotLink &a, const LotLink &b) {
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
            std::stable_sort(invoiceLinks.begin(), invoiceLinks.end(),
                             [&](const LotLink &a, const LotLink &b) { return lineKey(a) < lineKey(b); });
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
