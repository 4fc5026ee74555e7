// The stock valuation reports over a year of a busy company:
//   bench_stock_valuation_bench <folder> [make | time | mem <run>]
// "make" generates the company of bench/stock_company.h. Each run times one
// report and, beside it, the same figures by one raw SQLite aggregate over
// the catalog, with the ratio, and checks the report's figure against the
// raw one. Without a command: make when missing, then each run in a process
// of its own with its peak memory; "check": the self-check
// (report_bench_main.h).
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

// Times the stock balance, movement and stocktaking reports and sets their figures beside plain
// SQL aggregates. A run builds its parameters, clocks the report through svTime and passes that
// time to svRaw, which clocks the aggregate, prints the ratio and returns the values to compare.
// Lot reports are held against the lot table, cost balances against sums of the documents, the act
// against department 1's balance. Where no single figure can match, a run checks bounds or merely
// that stock was found. The year's end below dates the balances and is bound into the raw queries
// that take a date.
constexpr char kYearEnd[] = "2025.01.31";

stock::ReportDecimals svDecimals() {
    stock::ReportDecimals d;
    d.quantity = 2;
    d.purchasePrice = 2;
    d.salePrice = 2;
    return d;
}

// The raw aggregate's time and the ratio printed after the report's own; its
// values (numbers).
std::vector<double> svRaw(const QString &data, const QString &sql, const QVariantList &binds, double reportSeconds) {
    bench::BeforeRaw(data);
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    q.prepare(sql);
    // SQL parameters count from 1 and the list from 0, so binds[0] becomes ?1. A statement that
    // repeats ?1 needs the value in the list only once.
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i + 1, binds[i]);
    q.exec();
    std::vector<double> values;
    QStringList texts;
    // Reads the single row of an aggregate. Callers pick a value by its column, so the order in
    // their SELECT matters: [2] of svOpenLots is the remaining value.
    for (int c = 0; c < q.fieldCount(); ++c) {
        values.push_back(q.real(c));
        texts << QString::number(values.back(), 'f', 2);
    }
    const double raw = clock.nsecsElapsed() / 1e9;
    std::printf("  report %.3f s; raw aggregate %.3f s (%s); ratio %.1f\n", reportSeconds, raw,
                qPrintable(texts.join(QStringLiteral(", "))), raw > 0 ? reportSeconds / raw : 0.0);
    bench::PrintTime(reportSeconds);
    bench::PrintRaw(raw);
    return values;
}

// A report's figure against the raw one (a quantity to the thousandth, an
// amount to the cent).
void svSame(double report, double raw, const char *what) {
    std::printf("  %s: %.3f, raw %.3f\n", what, report, raw);
    // A raw zero is refused, as it would agree with a report that found nothing. One tolerance
    // serves quantities and amounts: 12.344 agrees with 12.340, 12.346 does not.
    bench::Require(raw != 0 && std::fabs(report - raw) < 0.005, "the report's figure differs from the raw one");
}

template <class F>
double svTime(F &&f) {
    // Only the call of f is clocked. What the runs still need afterwards is declared outside f and
    // captured by reference.
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e9;
}

// Sums what is left of each lot: Kiekis 10 with PardKie 4 adds 6, and the value likewise. A lot
// counts as open when PardPoz is missing or 0.
QString svOpenLots(const QString &data) {
    return QStringLiteral("SELECT count(*), sum(Kiekis - PardKie), sum(Suma - PardSum) FROM %1 "
                          "WHERE PardPoz IS NULL OR PardPoz = 0")
        .arg(cb(data, ddf::PrekJud::table_));
}

stock::LotBalanceParams svLotParams(const QString &data, const QString &work) {
    stock::LotBalanceParams p;
    p.dataFolder = data;
    p.workFolder = work;
    // A fixed date keeps the result independent of the day the benchmark runs.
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
    // Purchases less sales less write-offs: 100 bought, 60 sold and 5 written off leave 35. A
    // movement only changes the department, so its subquery is multiplied by 0. Each sum needs at
    // least one line, since SQLite's sum over no rows is NULL and would make the whole figure
    // NULL.
    return QStringLiteral(
               "SELECT (SELECT sum(PrKiekis) FROM %1 WHERE FaktD <= ?1 %5) - "
               "(SELECT sum(Prkiekis) FROM %2) - (SELECT sum(Prkiekis) FROM %3 WHERE Data <= ?1) + "
               "(SELECT 0 * count(*) FROM %4 WHERE Data <= ?1)")
        .arg(cb(data, ddf::pirkim2::table_), cb(data, ddf::pard4::table_), cb(data, ddf::atsnur2::table_),
             cb(data, ddf::pvid2::table_), departmentCondition);
}

// The quantity the documents leave up to the year's end in the departments
// (optionally one): each document's lines by its department, the sales by
// the department of the lot each link consumed (a link to no lot counts for
// none).
QString svDepartmentBalance(const QString &data, const QString &department = QString()) {
    // Lists signed quantities in m, nets them by department and goods in b, then returns the sum
    // of all balances and the sum of the positive ones. With 10 of an item in one department and
    // -4 in another these are 6 and 10. UNION ALL is needed, as UNION would merge two equal lines
    // into one. A movement is added to Gavejas and taken from Siuntejas, unless Rpoz is -99, when
    // nothing is taken. The outer SELECT ends without a condition, so the department can be
    // appended as its WHERE.
    return QStringLiteral(
               "WITH m(d, g, q) AS (SELECT ifnull(l.Pkodas, h.PKodas), l.PrKodas, l.PrKiekis FROM %1 l JOIN %2 h ON h.FaktNr = "
               "l.FaktNr WHERE h.FaktD <= ?1 AND h.TPoz = 'T' UNION ALL SELECT h.Gavejas, l.Prkodas, l.Prkiekis FROM %3 l "
               "JOIN %4 h ON h.Nr = l.Nr WHERE h.Tpoz = 'T' AND h.Data <= ?1 UNION ALL SELECT h.Siuntejas, l.Prkodas, "
               "-l.Prkiekis FROM %3 l JOIN %4 h ON h.Nr = l.Nr WHERE h.Tpoz = 'T' AND h.Data <= ?1 AND "
               "ifnull(h.Rpoz, 0) <> -99 UNION ALL SELECT h.Pkodas, l.Prkodas, -l.Prkiekis FROM %5 l JOIN %6 h ON h.Nr = "
               "l.Nr WHERE h.Tpoz = 'T' AND h.Data <= ?1 UNION ALL SELECT j.Pkodas, k.Prkodas, -k.Prkiekis FROM %7 k JOIN %8 h ON h.FaktNr = k.Faktnr JOIN %9 j ON "
               "j.Dtipas = k.Dtipas AND j.Dnum = k.Pirknr AND j.Eilnr = k.Eilnr AND j.PrKodas = k.Prkodas WHERE "
               "h.TPoz = 'T' AND h.FaktD <= ?1), b(d, q) AS (SELECT d, sum(q) FROM m GROUP BY d, g) SELECT sum(q), "
               "sum(CASE WHEN q > 0 THEN q END) FROM b")
               .arg(cb(data, ddf::pirkim2::table_), cb(data, ddf::pirkim1::table_), cb(data, ddf::pvid2::table_),
                    cb(data, ddf::Pvid1::table_), cb(data, ddf::atsnur2::table_), cb(data, ddf::Atsnur1::table_),
                    cb(data, ddf::pard4::table_), cb(data, ddf::pard1::table_), cb(data, ddf::PrekJud::table_)) +
           (department.isEmpty() ? QString() : QStringLiteral(" WHERE d = ") + department);
}

std::unique_ptr<stock::StocktakingAct> svAct(const QString &data, const QString &work) {
    stock::CostBalanceParams p = svCostParams(data, work);
    // The act is formed from a cost balance of one department, so this code and departmentCode
    // below must stay the same.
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

// The book quantity of the act's goods rows.
double svActQuantity(const stock::StocktakingAct &act) {
    double q = 0;
    // Rows that are not goods are passed over, and a goods row without a quantity counts as 0.
    for (const stock::ActRow &r : act.rows())
        if (r.isGoods())
            q += r.Kiekis.value_or(0);
    return q;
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
             svSame(r.grandTotal().value_or(0), svRaw(d, svOpenLots(d), {}, s)[2], "value of the lots");
         }},
        {"stock balance of the lots, form 1 with the lots (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::LotBalanceParams p = svLotParams(d, w);
             // The form may change the rows but not the total, which is held against the same raw
             // value as form 0.
             p.form = 1;
             stock::StockLotBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             svSame(r.grandTotal().value_or(0), svRaw(d, svOpenLots(d), {}, s)[2], "value of the lots");
         }},
        {"stock balance of the lots with zero rows (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::LotBalanceParams p = svLotParams(d, w);
             p.showZeros = true;
             stock::StockLotBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             // With zero rows shown, the raw sum drops the condition on PardPoz and takes in every
             // lot, open or not.
             svSame(r.grandTotal().value_or(0),
                    svRaw(d,
                          QStringLiteral("SELECT count(*), sum(Kiekis - PardKie), sum(Suma - PardSum) FROM %1")
                              .arg(cb(d, ddf::PrekJud::table_)),
                          {}, s)[2],
                    "value of the lots");
         }},
        {"balances at cost, goods mode at the year's end (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::CostBalanceReport r(svCostParams(d, w));
             const double s = svTime([&] { r.Calculate(); });
             // Only goods rows are added up. The check rests on this quantity; the money total is
             // just printed.
             double q = 0;
             for (const stock::CostBalanceRow &row : r.rows())
                 if (row.kind == stock::CostRowKind::Goods)
                     q += row.quantity;
             std::printf("  %zu rows, quantity %.2f, total %.2f\n", r.rows().size(), q, r.grandTotal());
             svSame(q, svRaw(d, svDocumentBalance(d, QString()), {QString::fromLatin1(kYearEnd)}, s)[0],
                    "quantity the documents leave");
         }},
        {"balances at cost, department mode at the year's end (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::CostBalanceParams p = svCostParams(d, w);
             p.departmentMode = true;
             stock::CostBalanceReport r(p);
             const double s = svTime([&] { r.Calculate(); });
             double q = 0;
             for (const stock::CostBalanceRow &row : r.rows())
                 if (row.kind == stock::CostRowKind::Goods)
                     q += row.quantity;
             std::printf("  %zu rows, quantity %.2f, total %.2f\n", r.rows().size(), q, r.grandTotal());
             // A department's item whose sales took more than it holds (from
             // other departments' lots) is not shown at its negative balance:
             // the quantity lies between the documents' total and the sum of
             // the departments' positive balances.
             const std::vector<double> raw = svRaw(d, svDepartmentBalance(d), {QString::fromLatin1(kYearEnd)}, s);
             std::printf("  quantity %.3f, raw total %.3f, raw positive balances %.3f\n", q, raw[0], raw[1]);
             // With balances of 10 and -4 the quantity may lie from 6 to 10, with 0.005 to spare
             // at either end. The raw total must also be above zero, so an empty company fails.
             bench::Require(raw[0] > 0 && q > raw[0] - 0.005 && q < raw[1] + 0.005,
                            "the quantity lies outside the raw balances");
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
             double q = 0;
             for (const stock::At600aRow &row : r.rows())
                 if (row.PrKodas != 0)
                     q += row.Kiekis;
             std::printf("  %zu rows, quantity %.2f, total %.2f\n", r.rows().size(), q, r.total().value_or(0));
             // The department's sales are counted by their own department at
             // the cost of the lots they consumed, wherever those lie: no
             // plain aggregate gives the same quantity, so the run checks
             // only that it found stock.
             svRaw(d, svOpenLots(d) + QStringLiteral(" AND Pkodas = 1"), {}, s);
             bench::Require(q > 0 && r.total().value_or(0) > 0, "no balance");
         },
         false, false},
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
             // The line's date sets the period, both end days included, while the header's Tpoz
             // decides whether the movement counts, hence the join.
             const std::vector<double> raw = svRaw(d,
                   QStringLiteral("SELECT sum(l.Prkiekis), sum(l.Prsuma) FROM %1 l JOIN %2 h ON h.Nr = l.Nr "
                                  "WHERE h.Tpoz = 'T' AND l.Data BETWEEN '2024.02.01' AND ?1")
                       .arg(cb(d, ddf::pvid2::table_), cb(d, ddf::Pvid1::table_)),
                   {QString::fromLatin1(kYearEnd)}, s);
             svSame(r.totalQuantity(), raw[0], "units moved");
             svSame(r.totalAmount(), raw[1], "amount moved");
         }},
        {"act of department 1 with a 2,000-row collector import (goal 2 s)",
         [](const QString &d, const QString &w) {
             QList<QList<QVariant>> counts;
             // Codes 1 to 2000 get counts that cycle through 0 to 6, so every seventh code, such
             // as 7 or 14, is counted as zero.
             for (int g = 1; g <= 2000; ++g)
                 counts.append({g, double(g % 7)});
             // ImportCollector takes no file name, so the table has to be in the data folder
             // before the import. Writing it falls outside both clocks.
             testsupport::WriteParadoxTable(QDir(d).filePath(QStringLiteral("Kaup_inv_datai.db")),
                                            {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}}, counts);
             std::unique_ptr<stock::StocktakingAct> act;
             // This time includes the cost balance that svAct calculates first. The pointer is
             // declared outside because the import and the check still use the act.
             const double formed = svTime([&] { act = svAct(d, w); });
             const double imported = svTime([&] { act->ImportCollector(); });
             std::printf("  act formed %.3f s (%zu rows), import %.3f s (%zu rows after)\n", formed,
                         act->rows().size(), imported, act->rows().size());
             // The quantity is taken after the import, so the check also shows that the imported
             // counts left the book quantity as it was.
             svSame(svActQuantity(*act),
                    svRaw(d, svDepartmentBalance(d, QStringLiteral("1")), {QString::fromLatin1(kYearEnd)},
                          formed + imported)[0],
                    "book quantity of department 1");
         }},
        {"the act's stocktaking list described to pages (goal 2 s)",
         [](const QString &d, const QString &w) {
             std::unique_ptr<stock::StocktakingAct> act = svAct(d, w);
             // The act is formed and Sulyginti called before the clock starts, so the time holds
             // only building the printout and dividing it into pages.
             act->Sulyginti();
             stock::ActPrintTexts t;
             t.actNumber = QStringLiteral("1");
             int pages = 0;
             const double s = svTime([&] {
                 pages = printforms::DescribeReport(stock::BuildStocktakingReport(*act, t, stock::StocktakingForm::List))
                             .pageCount();
             });
             std::printf("  %zu rows, %d pages\n", act->rows().size(), pages);
             bench::Require(pages > 0, "no pages");
             svSame(svActQuantity(*act),
                    svRaw(d, svDepartmentBalance(d, QStringLiteral("1")), {QString::fromLatin1(kYearEnd)}, s)[0],
                    "book quantity of department 1");
         }},
    };
    // The self-check's changed rows: the remaining quantity and value of
    // department 1's first open lot, each department's first purchase line's
    // quantity (by more than any department's items hold below zero), one
    // movement line's quantity and amount.
    bench::FaultChange() = [](const QString &d) {
        db::Query q(d);
        // An open lot is chosen because svOpenLots passes over the others, and a change there
        // would not reach the runs that use it.
        q.exec(QStringLiteral("UPDATE %1 SET Kiekis = Kiekis + 1, Suma = Suma + 10 WHERE _rid = (SELECT min(_rid) "
                              "FROM %1 WHERE Pkodas = 1 AND (PardPoz IS NULL OR PardPoz = 0))")
                   .arg(cb(d, ddf::PrekJud::table_)));
        // The department mode check accepts a range, so a small change could go unnoticed: between
        // 6 and 10, one unit more may still fit. 10000 is meant to carry the figure past the
        // range.
        q.exec(QStringLiteral("UPDATE %1 SET PrKiekis = PrKiekis + 10000 WHERE _rid IN (SELECT min(_rid) FROM %1 "
                              "GROUP BY Pkodas)")
                   .arg(cb(d, ddf::pirkim2::table_)));
        // The line must belong to a movement with Tpoz T and be dated from the period's start on,
        // otherwise the raw sums would not count it. Quantity and amount both change, as each has
        // its own check.
        q.exec(QStringLiteral("UPDATE %1 SET Prkiekis = Prkiekis + 1, Prsuma = Prsuma + 10 WHERE _rid = (SELECT "
                              "min(l._rid) FROM %1 l JOIN %2 h ON h.Nr = l.Nr WHERE h.Tpoz = 'T' AND l.Data >= "
                              "'2024.02.01')")
                   .arg(cb(d, ddf::pvid2::table_), cb(d, ddf::Pvid1::table_)));
    };
    return bench::ReportBenchMain(argc, argv, runs, [](const QString &root) { return make(root); },
                                  [] { core::companySettings().company.Pr_Kiek = 2; });
}
