// The stock valuation reports over a year of a busy company:
//   bench_stock_valuation_bench <folder> [make | time | mem <run>]
// "make" generates the company of bench/stock_company.h. Each run times one
// report and, beside it, the same figures by one raw SQLite aggregate over
// the catalog, with the ratio. Without a command: make when missing, then
// each run in a process of its own with its peak memory.
#include "core/big_buffer.h"
#include "bench/report_bench_main.h"
#include "bench/stock_company.h"

#include "core/company_settings.h"
#include "printforms/banded_report.h"
#include "stock/reports/cost_balance_report.h"
#include "stock/reports/internal_movement_report.h"
#include "stock/reports/lot_balance_report.h"
#include "stock/reports/purchase_price_balance.h"
#include "stock/stocktaking_act.h"
#include "stock/stocktaking_printouts.h"
#include "tests/support/paradox_writer.h"

namespace {

constexpr char kYearEnd[] = "2025.01.31";

stock::ReportDecimals svDecimals() {
    stock::ReportDecimals d;
    d.quantity = 2;
    d.purchasePrice = 2;
    d.salePrice = 2;
    return d;
}

// The raw aggregate's time and the ratio printed after the report's own.
void svRaw(const QString &data, const QString &sql, const QVariantList &binds, double reportSeconds) {
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i + 1, binds[i]);
    q.exec();
    QStringList values;
    for (int c = 0; c < q.fieldCount(); ++c)
        values << q.value(c).toString();
    const double raw = clock.nsecsElapsed() / 1e9;
    std::printf("  report %.3f s; raw aggregate %.3f s (%s); ratio %.1f\n", reportSeconds, raw,
                qPrintable(values.join(QStringLiteral(", "))), raw > 0 ? reportSeconds / raw : 0.0);
}

template <class F>
double svTime(F &&f) {
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e9;
}

QString svOpenLots(const QString &data) {
    return QStringLiteral("SELECT count(*), sum(Kiekis - PardKie), sum(Suma - PardSum) FROM %1 "
                          "WHERE PardPoz IS NULL OR PardPoz = 0")
        .arg(cb(data, ddf::PrekJud::table_));
}

stock::LotBalanceParams svLotParams(const QString &data, const QString &work) {
    stock::LotBalanceParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.today = QString::fromLatin1(kYearEnd);
    p.decimals = svDecimals();
    return p;
}

stock::CostBalanceParams svCostParams(const QString &data, const QString &work) {
    stock::CostBalanceParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.date = QString::fromLatin1(kYearEnd);
    p.decimals = svDecimals();
    return p;
}

// The quantity the documents leave up to the year's end, as one aggregate.
QString svDocumentBalance(const QString &data, const QString &departmentCondition) {
    return QStringLiteral(
               "SELECT (SELECT sum(PrKiekis) FROM %1 WHERE FaktD <= ?1 %5) - "
               "(SELECT sum(Prkiekis) FROM %2) - (SELECT sum(Prkiekis) FROM %3 WHERE Data <= ?1) + "
               "(SELECT 0 * count(*) FROM %4 WHERE Data <= ?1)")
        .arg(cb(data, ddf::pirkim2::table_), cb(data, ddf::pard4::table_), cb(data, ddf::atsnur2::table_),
             cb(data, ddf::pvid2::table_), departmentCondition);
}

std::unique_ptr<stock::StocktakingAct> svAct(const QString &data, const QString &work) {
    stock::CostBalanceParams p = svCostParams(data, work);
    p.departments = QStringLiteral("1");
    stock::CostBalanceReport r(p);
    r.Calculate();
    stock::StocktakingHandover h;
    h.dataFolder = data;
    h.workFolder = work;
    h.reportDate = r.reportDate();
    h.total = r.grandTotal();
    h.totalText = r.totalText();
    h.departmentCode = QStringLiteral("1");
    h.rows = r.gridRows();
    h.decimals = p.decimals;
    return std::make_unique<stock::StocktakingAct>(h);
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    std::vector<bench::ReportRun> runs{
        {"stock balance of the lots, all goods, form 0 (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::StockLotBalanceReport r(svLotParams(d, w));
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows, total %.2f\n", r.rows().size(), r.grandTotal().value_or(0));
             svRaw(d, svOpenLots(d), {}, s);
         }},
        {"stock balance of the lots, form 1 with the lots (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::LotBalanceParams p = svLotParams(d, w);
             p.form = 1;
             stock::StockLotBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             svRaw(d, svOpenLots(d), {}, s);
         }},
        {"stock balance of the lots with zero rows (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::LotBalanceParams p = svLotParams(d, w);
             p.showZeros = true;
             stock::StockLotBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             svRaw(d,
                   QStringLiteral("SELECT count(*), sum(Kiekis - PardKie) FROM %1").arg(cb(d, ddf::PrekJud::table_)), {},
                   s);
         }},
        {"balances at cost, goods mode at the year's end (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::CostBalanceReport r(svCostParams(d, w));
             const double s = svTime([&] { r.Calculate(); });
             double q = 0;
             for (const stock::CostBalanceRow &row : r.rows())
                 q += row.quantity;
             std::printf("  %zu rows, quantity %.2f, total %.2f\n", r.rows().size(), q, r.grandTotal());
             svRaw(d, svDocumentBalance(d, QString()), {QString::fromLatin1(kYearEnd)}, s);
         }},
        {"balances at cost, department mode at the year's end (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::CostBalanceParams p = svCostParams(d, w);
             p.departmentMode = true;
             stock::CostBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows, total %.2f\n", r.rows().size(), r.grandTotal());
             svRaw(d, svDocumentBalance(d, QString()), {QString::fromLatin1(kYearEnd)}, s);
         }},
        {"balance at purchase prices of department 1 (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::PurchasePriceParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.date = QString::fromLatin1(kYearEnd);
             p.department = 1;
             p.decimals = svDecimals();
             stock::PurchasePriceBalance r(p);
             const double s = svTime([&] { r.CalculateBalances(); });
             std::printf("  %zu rows, total %.2f\n", r.rows().size(), r.total().value_or(0));
             svRaw(d,
                   QStringLiteral("SELECT sum(PrKiekis * PrKaina) FROM %1 WHERE FaktD <= ?1 AND Pkodas = 1")
                       .arg(cb(d, ddf::pirkim2::table_)),
                   {QString::fromLatin1(kYearEnd)}, s);
         }},
        {"internal movements of the year (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::InternalMovementParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.periodStart = QStringLiteral("2024.02.01");
             p.periodEnd = QString::fromLatin1(kYearEnd);
             p.decimals = svDecimals();
             stock::InternalMovementReport r(p);
             const double s = svTime([&] { r.BuildReport(); });
             std::printf("  %zu rows, %.2f units, %.2f\n", r.rows().size(), r.totalQuantity(), r.totalAmount());
             svRaw(d,
                   QStringLiteral("SELECT sum(l.Prkiekis), sum(l.Prsuma) FROM %1 l JOIN %2 h ON h.Nr = l.Nr "
                                  "WHERE h.Tpoz = 'T' AND l.Data BETWEEN '2024.02.01' AND ?1")
                       .arg(cb(d, ddf::pvid2::table_), cb(d, ddf::Pvid1::table_)),
                   {QString::fromLatin1(kYearEnd)}, s);
         }},
        {"act of department 1 with a 2,000-row collector import (goal 2 s)",
         [](const QString &d, const QString &w) {
             QList<QList<QVariant>> counts;
             for (int g = 1; g <= 2000; ++g)
                 counts.append({g, double(g % 7)});
             testsupport::WriteParadoxTable(QDir(d).filePath(QStringLiteral("Kaup_inv_datai.db")),
                                            {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}}, counts);
             std::unique_ptr<stock::StocktakingAct> act;
             const double formed = svTime([&] { act = svAct(d, w); });
             const double imported = svTime([&] { act->ImportCollector(); });
             std::printf("  act formed %.3f s (%zu rows), import %.3f s (%zu rows after)\n", formed,
                         act->rows().size(), imported, act->rows().size());
             svRaw(d, svOpenLots(d) + QStringLiteral(" AND Pkodas = 1"), {}, formed + imported);
         }},
        {"the act's stocktaking list described to pages (goal 2 s)",
         [](const QString &d, const QString &w) {
             std::unique_ptr<stock::StocktakingAct> act = svAct(d, w);
             act->Sulyginti();
             stock::ActPrintTexts t;
             t.actNumber = QStringLiteral("1");
             int pages = 0;
             const double s = svTime([&] {
                 pages = printforms::DescribeReport(stock::BuildStocktakingReport(*act, t, stock::StocktakingForm::List))
                             .pageCount();
             });
             std::printf("  %zu rows, %d pages\n", act->rows().size(), pages);
             svRaw(d, svOpenLots(d) + QStringLiteral(" AND Pkodas = 1"), {}, s);
         }},
    };
    return bench::ReportBenchMain(argc, argv, runs, [](const QString &root) { return make(root); },
                                  [] { core::companySettings().company.Pr_Kiek = 2; });
}
