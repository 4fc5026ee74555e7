#include "reports/trade/below_cost.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "reports/trade/journal_rows.h"
#include "stock/lot.h"

#include <algorithm>
#include <cmath>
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

struct SaleLine {
    int faktNr = 0;
    QString date;
    int goods = 0, eilNr = 0;
    double quantity = 0, kaina = 0, proc = 0;
};

// A link of an invoice's line to a lot, with the lot line's cost.
struct LotLink {
    QString date;
    int faktNr = 0, goods = 0;
    bool hasLine = false;
    int eilNr2 = 0;
    double quantity = 0, amount = 0, cost = 0;
};

// The rows of a statement read one invoice at a time, in date and number order.
template <class Row, class Read>
class InvoiceStream {
public:
    InvoiceStream(db::Query &q, Read read) : q_(q), read_(read) { fetch(); }
    bool atEnd() const { return !has_; }
    const Row &cur() const { return cur_; }
    void next() { fetch(); }

private:
    void fetch() {
        has_ = !q_.eof();
        if (has_) {
            cur_ = read_(q_);
            q_.next();
        }
    }
    db::Query &q_;
    Read read_;
    Row cur_;
    bool has_ = false;
};

bool before(const QString &dateA, int nrA, const QString &dateB, int nrB) {
    return dateA < dateB || (dateA == dateB && nrA < nrB);
}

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
    const QString period = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    const QString confirmed = QStringLiteral(" AND pard1.TPoz = 'T'");
    const auto bindPeriod = [&](db::Query &q) {
        q.bind(QStringLiteral("datap"), p.dateFrom);
        q.bind(QStringLiteral("datag"), p.dateTo);
    };

    db::Query count(folder);
    count.prepare(QStringLiteral("SELECT count(*) FROM ") + h.from() + QStringLiteral(" WHERE ") + period);
    bindPeriod(count);
    count.exec();
    const qint64 invoices = count.eof() ? 0 : count.value(0).toLongLong();
    count.close();

    // The stocked lines of the period's confirmed invoices: a goods item
    // missing from prekes.db is of group 0.
    db::Query lines(folder);
    lines.prepare(QStringLiteral("SELECT pard1.FaktNr, pard1.FaktD, l.PrKodas, l.EilNr, l.PrKiekis, l.Kaina, l.Proc "
                                 "FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 JOIN %6 ON %7 AND lentyna.Poz = 'S' "
                                 "WHERE %8%9 ORDER BY pard1.FaktD, pard1.FaktNr, l.PrKodas, l.Kaina, l.EilNr")
                      .arg(h.from(), l.from(),
                           l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                           g.from(),
                           g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))),
                           s.from(),
                           s.where(QStringLiteral("Lnr"), QStringLiteral("="),
                                   QStringLiteral("coalesce(%1, 0)").arg(g.field(QStringLiteral("LNr")))),
                           period, confirmed));
    bindPeriod(lines);
    lines.exec();

    // Their links with the lot line's cost: a receipt lot's purchase price on
    // its pirkim2 line, a movement lot's price on its pvid2 line (several
    // rows may share one movement line: the one whose price is the link's
    // unit cost, else the first).
    const QString kind = QStringLiteral("coalesce(%1, 0)").arg(k.field(QStringLiteral("Dtipas")));
    const QString receipt = QStringLiteral("(%1 IN (%2, %3, %4))")
                                .arg(kind)
                                .arg(stock::kPurchaseLots)
                                .arg(stock::kSalesReturnLots)
                                .arg(stock::kProductionLots);
    const auto lotKey = [&](const db::SqlTable &t, const char *nr, const char *line, const char *goods) {
        return t.where(QLatin1String(nr), QStringLiteral("="), k.field(QStringLiteral("Pirknr"))) +
               QStringLiteral(" AND ") +
               t.where(QLatin1String(line), QStringLiteral("="), k.field(QStringLiteral("Eilnr"))) +
               QStringLiteral(" AND ") +
               t.where(QLatin1String(goods), QStringLiteral("="), k.field(QStringLiteral("Prkodas")));
    };
    db::Query links(folder);
    links.prepare(QStringLiteral("SELECT pard1.FaktD, pard1.FaktNr, k.Prkodas, k.EilNr2, k.Prkiekis, k.Prsuma, "
                                 "k.Pirknr, k.Eilnr, %1, pi.PrKaina, pv.Kaina "
                                 "FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 AND %7 LEFT JOIN %8 ON NOT %6 AND %9 "
                                 "WHERE %10%11 ORDER BY pard1.FaktD, pard1.FaktNr, k.Prkodas, k.Pirknr, k.Eilnr, %1")
                      .arg(kind, h.from(), k.from(),
                           k.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                           pi.from(), receipt, lotKey(pi, "FaktNr", "EilNr", "PrKodas"), pv.from(),
                           lotKey(pv, "Nr", "Eilnr", "Prkodas"))
                      .arg(period, confirmed));
    bindPeriod(links);
    links.exec();

    const int pd = r.purchasePriceDecimals;
    // A link may come on several rows (several pvid2 rows of its movement line).
    struct RawLink {
        LotLink link;
        int lotNr = 0, lotLine = 0, kind = 0;
        QVariant receiptPrice, movementPrice;
    };
    const auto readRaw = [](db::Query &q) {
        RawLink raw;
        LotLink &k = raw.link;
        k.date = q.value(0).toString();
        k.faktNr = q.value(1).toInt();
        k.goods = q.value(2).toInt();
        k.hasLine = !q.value(3).isNull();
        k.eilNr2 = q.value(3).toInt();
        k.quantity = q.value(4).toDouble();
        k.amount = q.value(5).toDouble();
        raw.lotNr = q.value(6).toInt();
        raw.lotLine = q.value(7).toInt();
        raw.kind = q.value(8).toInt();
        raw.receiptPrice = q.value(9);
        raw.movementPrice = q.value(10);
        return raw;
    };
    InvoiceStream<RawLink, decltype(readRaw)> rawLinks(links, readRaw);
    const auto nextLink = [&]() {
        RawLink first = rawLinks.cur();
        rawLinks.next();
        LotLink out = first.link;
        if (stock::IsReceiptLot(first.kind)) {
            out.cost = first.receiptPrice.toDouble();
            return out;
        }
        const double unit = out.quantity != 0 ? out.amount / out.quantity : 0;
        bool chosen = false;
        out.cost = first.movementPrice.toDouble();
        const auto take = [&](const QVariant &price) {
            if (chosen || price.isNull()) return;
            if (core::RoundToDecimals(pd, price.toDouble()) == core::RoundToDecimals(pd, unit)) {
                out.cost = price.toDouble();
                chosen = true;
            }
        };
        take(first.movementPrice);
        while (!rawLinks.atEnd()) {
            const RawLink &n = rawLinks.cur();
            if (n.link.faktNr != out.faktNr || n.link.goods != out.goods || n.lotNr != first.lotNr ||
                n.lotLine != first.lotLine || n.kind != first.kind)
                break;
            take(n.movementPrice);
            rawLinks.next();
        }
        return out;
    };
    const auto readLine = [](db::Query &q) {
        SaleLine s;
        s.faktNr = q.value(0).toInt();
        s.date = q.value(1).toString();
        s.goods = q.value(2).toInt();
        s.eilNr = q.value(3).toInt();
        s.quantity = q.value(4).toDouble();
        s.kaina = q.value(5).toDouble();
        s.proc = q.value(6).toDouble();
        return s;
    };
    InvoiceStream<SaleLine, decltype(readLine)> saleLines(lines, readLine);

    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), invoices);
    qint64 step = 0;
    std::vector<LotLink> invoiceLinks;
    while (!saleLines.atEnd()) {
        const SaleLine head = saleLines.cur();
        if (scope.stepAndCancelled(++step)) {
            r.cancelled = true;
            return r;
        }
        std::vector<SaleLine> invoiceLines;
        while (!saleLines.atEnd() && saleLines.cur().faktNr == head.faktNr && saleLines.cur().date == head.date) {
            invoiceLines.push_back(saleLines.cur());
            saleLines.next();
        }
        // The invoice's links, those of invoices before it passed over.
        invoiceLinks.clear();
        while (!rawLinks.atEnd() && before(rawLinks.cur().link.date, rawLinks.cur().link.faktNr, head.date, head.faktNr))
            rawLinks.next();
        while (!rawLinks.atEnd() && rawLinks.cur().link.faktNr == head.faktNr && rawLinks.cur().link.date == head.date)
            invoiceLinks.push_back(nextLink());
        if (invoiceLinks.empty()) continue;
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
                    row.date = line.date;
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
