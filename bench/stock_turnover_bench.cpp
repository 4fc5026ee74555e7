// The stock turnover reports over a year of a busy company:
//   bench_stock_turnover_bench <folder> [make | time | mem <run>]
// "make" generates the company of bench/stock_company.h. Each run times one
// report and, beside it, the same figures by one raw SQLite aggregate over
// the catalog, with the ratio. Without a command: make when missing, then
// each run in a process of its own with its peak memory.
#include "core/big_buffer.h"
#include "bench/report_bench_main.h"
#include "bench/stock_company.h"

#include "core/company_settings.h"
#include "printforms/banded_report.h"
#include "stock/reports/grouped_write_off.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "stock/reports/quantity_turnover.h"
#include "stock/reports/value_turnover.h"
#include "stock/reports/write_off_report.h"

namespace {

constexpr char kFirst[] = "2024.02.01";
constexpr char kLast[] = "2025.01.31";

// The raw aggregate's time and the ratio printed after the report's own.
void stRaw(const QString &data, const QString &sql, double reportSeconds) {
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    q.exec(sql);
    QStringList values;
    for (int c = 0; c < q.fieldCount(); ++c)
        values << q.value(c).toString();
    const double raw = clock.nsecsElapsed() / 1e9;
    std::printf("  report %.3f s; raw aggregate %.3f s (%s); ratio %.1f\n", reportSeconds, raw,
                qPrintable(values.join(QStringLiteral(", "))), raw > 0 ? reportSeconds / raw : 0.0);
}

// The year's receipts and issues by quantity, as one aggregate.
QString stQuantities(const QString &d) {
    return QStringLiteral(
               "SELECT (SELECT sum(PrKiekis) FROM %1 WHERE FaktD BETWEEN '%5' AND '%6'), "
               "(SELECT sum(Prkiekis) FROM %2), (SELECT sum(Prkiekis) FROM %3 WHERE Data BETWEEN '%5' AND '%6'), "
               "(SELECT sum(Prkiekis) FROM %4 WHERE Data BETWEEN '%5' AND '%6')")
        .arg(cb(d, ddf::pirkim2::table_), cb(d, ddf::pard4::table_), cb(d, ddf::atsnur2::table_),
             cb(d, ddf::pvid2::table_), QLatin1String(kFirst), QLatin1String(kLast));
}

QString stValues(const QString &d) {
    return QStringLiteral("SELECT (SELECT sum(Suma) FROM %1 WHERE FaktD BETWEEN '%4' AND '%5'), "
                          "(SELECT sum(SandSuma) FROM %2 WHERE FaktD BETWEEN '%4' AND '%5'), "
                          "(SELECT sum(Suma) FROM %3 WHERE Data BETWEEN '%4' AND '%5')")
        .arg(cb(d, ddf::pirkim1::table_), cb(d, ddf::pard1::table_), cb(d, ddf::Atsnur1::table_),
             QLatin1String(kFirst), QLatin1String(kLast));
}

stock::QuantityTurnoverParams stQuantityParams(const QString &data, const QString &work) {
    stock::QuantityTurnoverParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.periodStart = QString::fromLatin1(kFirst);
    p.periodEnd = QString::fromLatin1(kLast);
    p.decimals = stock::ReportDecimals::company();
    return p;
}

void stQuantityRun(const QString &d, const QString &w, stock::TurnoverOrder order, bool quantityOnly) {
    stock::QuantityTurnoverParams p = stQuantityParams(d, w);
    p.order = order;
    p.quantityAndValueOnly = quantityOnly;
    stock::QuantityTurnover r(p);
    QElapsedTimer clock;
    clock.start();
    r.Calculate();
    const double s = clock.nsecsElapsed() / 1e9;
    std::printf("  %zu rows, %s\n", r.rows().size(), qPrintable(r.totalText().simplified()));
    stRaw(d, stQuantities(d), s);
}

void stValueRun(const QString &d, const QString &w, const QString &departments) {
    stock::ValueTurnoverParams p;
    p.dataFolder = d;
    p.workFolder = w;
    p.periodStart = QString::fromLatin1(kFirst);
    p.periodEnd = QString::fromLatin1(kLast);
    p.departments = departments;
    stock::ValueTurnover r(p);
    QElapsedTimer clock;
    clock.start();
    r.Calculate();
    const double s = clock.nsecsElapsed() / 1e9;
    std::printf("  %zu rows, opening %.2f, receipts %.2f, issues %.2f\n", r.rows().size(), r.opening(), r.receipts(),
                r.issues());
    stRaw(d, stValues(d), s);
}

// The benchmark's copy gives its write-off lines 10 accounts, projects and
// reasons (the generator writes none).
void stWriteOffAccounts(const QString &d) {
    db::Query(d).exec(QStringLiteral("UPDATE %1 SET Bsask = '620' || (Prkodas % 10), Projekt = Prkodas % 7, "
                                     "Priezastis = Prkodas % 5")
                          .arg(cb(d, ddf::atsnur2::table_)));
}

QString stWriteOffSums(const QString &d) {
    return QStringLiteral("SELECT sum(l.Prkiekis), sum(l.PrSuma) FROM %1 h JOIN %2 l ON l.Nr = h.Nr "
                          "WHERE h.Data BETWEEN '%3' AND '%4' AND h.Tpoz = 'T'")
        .arg(cb(d, ddf::Atsnur1::table_), cb(d, ddf::atsnur2::table_), QLatin1String(kFirst), QLatin1String(kLast));
}

// The year grouped by account in the detailed form.
void stWriteOffRun(const QString &d) {
    stWriteOffAccounts(d);
    stock::WriteOffReportParams p;
    p.dataFolder = d;
    p.periodStart = QString::fromLatin1(kFirst);
    p.periodEnd = QString::fromLatin1(kLast);
    p.grouping = QStringLiteral("Sąnaudų sąskaita");
    p.form = stock::WriteOffForm::Detailed;
    p.decimals = stock::ReportDecimals::company();
    stock::StockWriteOffReport r(p);
    QElapsedTimer clock;
    clock.start();
    r.Calculate();
    const double s = clock.nsecsElapsed() / 1e9;
    std::printf("  %zu rows, quantity %.2f, amount %.2f\n", r.rows().size(), r.totalQuantity, r.totalAmount);
    stRaw(d, stWriteOffSums(d), s);
}

// The grouped report of the year sorted by account and goods, grouped by
// account: its work table and the detailed printout described to pages, or
// the act prepared into its table.
void stGroupedRun(const QString &d, const QString &w, bool act) {
    stWriteOffAccounts(d);
    stock::GroupedWriteOffParams p;
    p.dataFolder = d;
    p.workFolder = w;
    p.heading = QStringLiteral("Bench");
    p.periodStart = QString::fromLatin1(kFirst);
    p.periodEnd = QString::fromLatin1(kLast);
    p.periodText = p.periodStart + u'-' + p.periodEnd;
    p.form = act ? stock::GroupedWriteOffForm::Act : stock::GroupedWriteOffForm::Detailed;
    p.sortOrder = {QStringLiteral("Sąskaita"), QStringLiteral("Prekė")};
    p.grouping = {QStringLiteral("Sąskaita")};
    p.decimals = stock::ReportDecimals::company();
    QElapsedTimer clock;
    clock.start();
    stock::GroupedWriteOffReport r(p);
    r.Run();
    const double query = clock.nsecsElapsed() / 1e9;
    if (act) {
        auto rows = std::make_shared<std::vector<stock::WriteOffActRow>>();
        stock::BuildWriteOffActPrintout(r, {true, true}, rows).prepare();
        stock::WriteOffActTable table(w);
        table.CreateActTable(*rows, p.decimals.quantity, p.decimals.purchasePrice);
        std::printf("  %zu work rows, %zu act rows; work table %.3f s\n", r.rows().size(), rows->size(), query);
    } else {
        const int pages = printforms::DescribeReport(stock::BuildWriteOffDetailPrintout(r)).pageCount();
        std::printf("  %zu work rows, %d pages; work table %.3f s\n", r.rows().size(), pages, query);
    }
    stRaw(d, stWriteOffSums(d), clock.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    using stock::TurnoverOrder;
    std::vector<bench::ReportRun> runs{
        {"quantity turnover of the year by code (goal 2 s)",
         [](const QString &d, const QString &w) { stQuantityRun(d, w, TurnoverOrder::Code, false); }},
        {"quantity turnover of the year by name (goal 2 s)",
         [](const QString &d, const QString &w) { stQuantityRun(d, w, TurnoverOrder::Name, false); }},
        {"quantity turnover of the year by group (goal 2 s)",
         [](const QString &d, const QString &w) { stQuantityRun(d, w, TurnoverOrder::Group, false); }},
        {"quantity turnover of the year, quantity and value only (goal 2 s)",
         [](const QString &d, const QString &w) { stQuantityRun(d, w, TurnoverOrder::Code, true); }},
        {"value turnover of the year, default departments (goal 2 s)",
         [](const QString &d, const QString &w) { stValueRun(d, w, QString()); }},
        {"value turnover of the year for department 1 (goal 2 s)",
         [](const QString &d, const QString &w) { stValueRun(d, w, QStringLiteral("1")); }},
        {"write-off report of the year by account, detailed (goal 2 s)",
         [](const QString &d, const QString &) { stWriteOffRun(d); }},
        {"grouped write-off report of the year: work table, detailed printout to pages (goal 2 s)",
         [](const QString &d, const QString &w) { stGroupedRun(d, w, false); }},
        {"grouped write-off act of the year: act table prepared (goal 2 s)",
         [](const QString &d, const QString &w) { stGroupedRun(d, w, true); }},
    };
    return bench::ReportBenchMain(argc, argv, runs, [](const QString &root) { return make(root); },
                                  [] { core::companySettings().company.Pr_Kiek = 2; });
}
