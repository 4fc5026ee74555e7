// The stock turnover reports over a year of a busy company:
//   bench_stock_turnover_bench <folder> [make | time | mem <run>]
// "make" generates the company of bench/stock_company.h. Each run times one
// report and, beside it, a raw SQLite statement of the same lines or
// documents, with the ratio, and checks the report's figures against the
// raw ones. Without a command: make when missing, then each run in a
// process of its own with its peak memory; "check": the self-check
// (report_bench_main.h).
#include "core/big_buffer.h"
#include "bench/report_bench_main.h"
#include "bench/process_median.h"
#include "bench/stock_company.h"

#include "core/company_settings.h"
#include "platform/db/sql_keys.h"
#include "printforms/banded_report.h"
#include "stock/reports/grouped_write_off.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "stock/reports/quantity_turnover.h"
#include "stock/reports/value_turnover.h"
#include "stock/reports/write_off_report.h"

namespace {

// Times the stock turnover and write-off reports and checks their totals against plain SQL over
// the same tables. Each run fills a report's parameters, clocks the report, then clocks a raw
// query for the same period and requires the figures to agree within a small tolerance. The
// turnover runs compare opening, receipts and issues gathered in an StFigures, the write-off runs
// a quantity and an amount. They share the period from kFirst to kLast, written year first so that
// comparing the texts compares the dates. main lists the runs and hands them to
// bench::ReportBenchMain.
constexpr char kFirst[] = "2024.02.01";
constexpr char kLast[] = "2025.01.31";

// The raw aggregate's time and the ratio printed after the report's own; its
// values (numbers).
std::vector<double> stRaw(const QString &data, const QString &sql, double reportSeconds) {
    // BeforeRaw comes ahead of the clock, so its work is not charged to the raw query. The clock
    // then covers opening the query, running it and reading its values.
    bench::BeforeRaw(data);
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    q.exec(sql);
    std::vector<double> values;
    QStringList texts;
    // Reads just the row the query stands on after exec, so the statement must be an aggregate of
    // one row. The values keep the order of its columns.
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

// A report's quantity and amount against the raw sums of the same lines.
void stCheckSums(double quantity, double amount, const std::vector<double> &raw) {
    // The size is tested first, so the indexing cannot run past a short result. A raw quantity of
    // zero fails too, as an empty period would otherwise pass with zero against zero. The small
    // tolerances leave room for the rounding of summed doubles.
    bench::Require(raw.size() == 2 && raw[0] > 0 && std::fabs(quantity - raw[0]) < 0.001 &&
                       std::fabs(amount - raw[1]) < 0.01,
                   "the totals differ from the raw sums of the lines");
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

// The quantity turnover's raw reference: the same lines of the four
// families up to the period's end joined to their headers (purchases to the
// payment term and the stocked groups, sales links to their lots), grouped
// by goods code and price as the report groups them, with the cost values
// the report counts summed as opening, receipts and issues (all departments,
// goods and groups: the report's defaults).
struct StFigures {
    double opening = 0, receipts = 0, issues = 0;
    // stQuantityRaw counts goods and price groups here, a pair found in two families twice;
    // stValueRaw counts the documents read.
    qint64 groups = 0;
};

// Runs one grouped statement per document family and adds the three sums of each row into the
// figures. In all four ?1 is the period's start and ?2 its end, so the same two binds serve them.
StFigures stQuantityRaw(const QString &d, double *seconds) {
    const db::SqlTable h(d, QString::fromLatin1(ddf::pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::pirkim2::table_), QStringLiteral("l"));
    const db::SqlTable m(d, QString::fromLatin1(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable g(d, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable t(d, QString::fromLatin1(ddf::Lentyna::table_), QStringLiteral("t"));
    const db::SqlTable vh(d, QString::fromLatin1(ddf::Pvid1::table_), QStringLiteral("h"));
    const db::SqlTable vl(d, QString::fromLatin1(ddf::pvid2::table_), QStringLiteral("l"));
    const db::SqlTable sh(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable sk(d, QString::fromLatin1(ddf::pard4::table_), QStringLiteral("k"));
    const db::SqlTable j(d, QString::fromLatin1(ddf::PrekJud::table_), QStringLiteral("j"));
    const db::SqlTable wh(d, QString::fromLatin1(ddf::Atsnur1::table_), QStringLiteral("h"));
    const db::SqlTable wl(d, QString::fromLatin1(ddf::atsnur2::table_), QStringLiteral("l"));
    const auto eq = [](const db::SqlTable &a, const char *field, const QString &value) {
        return a.where(QString::fromLatin1(field), QStringLiteral("="), value);
    };
    // A purchase is a return when its header or its payment term has type G. Its PrSuma then
    // lowers the opening or adds to the issues, without PiSuma. With PrSuma 100 and PiSuma 5, an
    // ordinary purchase in the period gives receipts of 105, a return gives issues of 100.
    const QString ret = QStringLiteral("(ifnull(h.Tipas, '') = 'G' OR ifnull(m.Tipas, '') = 'G')");
    // Over all departments a movement both enters and leaves: before the start it nets to nothing,
    // in the period it adds the same value to receipts and issues. With Rpoz -99 nothing is sent,
    // so a movement of 50 raises the opening or the receipts alone.
    const QString sends = QStringLiteral("ifnull(h.Rpoz, 0) <> -99");
    // Opening, receipts, issues: a date before the start (a blank one too) opens.
    const QStringList sql = {
        QStringLiteral("SELECT l.PrKodas, l.PrKaina, sum(CASE WHEN ifnull(h.FaktD, '') < ?1 THEN (CASE WHEN %1 THEN "
                       "-ifnull(l.PrSuma, 0) ELSE ifnull(l.PrSuma, 0) + ifnull(l.PiSuma, 0) END) END), "
                       "sum(CASE WHEN h.FaktD >= ?1 AND NOT %1 THEN ifnull(l.PrSuma, 0) + ifnull(l.PiSuma, 0) END), "
                       "sum(CASE WHEN h.FaktD >= ?1 AND %1 THEN l.PrSuma END) FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 "
                       "LEFT JOIN %7 ON %8 JOIN %9 ON t.Poz = 'S' AND ")
                .arg(ret, h.from(), l.from(), eq(l, "FaktNr", QStringLiteral("h.FaktNr")), m.from(),
                     eq(m, "Kodas", QStringLiteral("h.MTerm")), g.from(), eq(g, "PrKodas", QStringLiteral("l.PrKodas")),
                     t.from()) +
            eq(t, "Lnr", QStringLiteral("ifnull(g.LNr, 0)")) +
            QStringLiteral(" WHERE ifnull(h.FaktD, '') <= ?2 AND h.TPoz = 'T' GROUP BY l.PrKodas, l.PrKaina"),
        QStringLiteral("SELECT l.Prkodas, l.Kaina, sum(CASE WHEN ifnull(h.Data, '') < ?1 THEN (CASE WHEN %1 THEN 0 ELSE "
                       "l.Prsuma END) END), sum(CASE WHEN h.Data >= ?1 THEN l.Prsuma END), sum(CASE WHEN h.Data >= ?1 "
                       "AND %1 THEN l.Prsuma END) FROM %2 JOIN %3 ON %4 WHERE ifnull(h.Data, '') <= ?2 AND h.Tpoz = 'T' "
                       "GROUP BY l.Prkodas, l.Kaina")
            .arg(sends, vh.from(), vl.from(), eq(vl, "Nr", QStringLiteral("h.Nr"))),
        QStringLiteral("SELECT k.Prkodas, j.Kaina, sum(CASE WHEN ifnull(h.FaktD, '') < ?1 THEN -k.Prsuma END), 0, "
                       "sum(CASE WHEN h.FaktD >= ?1 THEN k.Prsuma END) FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 AND %6 "
                       "AND %7 AND %8 WHERE ifnull(h.FaktD, '') <= ?2 AND h.TPoz = 'T' GROUP BY k.Prkodas, j.Kaina")
            .arg(sh.from(), sk.from(), eq(sk, "Faktnr", QStringLiteral("h.FaktNr")), j.from(),
                 eq(j, "Dtipas", QStringLiteral("k.Dtipas")), eq(j, "Dnum", QStringLiteral("k.Pirknr")),
                 eq(j, "Eilnr", QStringLiteral("k.Eilnr")), eq(j, "Prkodas", QStringLiteral("k.Prkodas"))),
        QStringLiteral("SELECT l.Prkodas, l.PrKaina, sum(CASE WHEN ifnull(h.Data, '') < ?1 THEN -l.PrSuma END), 0, "
                       "sum(CASE WHEN h.Data >= ?1 THEN l.PrSuma END) FROM %1 JOIN %2 ON %3 WHERE ifnull(h.Data, '') <= "
                       "?2 AND h.Tpoz = 'T' GROUP BY l.Prkodas, l.PrKaina")
            .arg(wh.from(), wl.from(), eq(wl, "Nr", QStringLiteral("h.Nr"))),
    };
    bench::BeforeRaw(d);
    QElapsedTimer clock;
    clock.start();
    StFigures f;
    for (const QString &statement : sql) {
        db::Query q(d);
        q.prepare(statement);
        q.bind(1, QString::fromLatin1(kFirst));
        q.bind(2, QString::fromLatin1(kLast));
        // Grouping does not change the totals, as the groups' sums add up to the family's. The
        // loop header counts each row read.
        for (q.exec(); !q.eof(); q.next(), ++f.groups) {
            f.opening += q.real(2);
            f.receipts += q.real(3);
            f.issues += q.real(4);
        }
    }
    *seconds = clock.nsecsElapsed() / 1e9;
    return f;
}

// The order and the quantity-only switch must not affect the totals: stQuantityRaw takes neither,
// and its one result is the reference for every variant.
void stQuantityRun(const QString &d, const QString &w, stock::TurnoverOrder order, bool quantityOnly) {
    stock::QuantityTurnoverParams p = stQuantityParams(d, w);
    p.order = order;
    p.quantityAndValueOnly = quantityOnly;
    stock::QuantityTurnover r(p);
    QElapsedTimer clock;
    clock.start();
    r.Calculate();
    const double s = clock.nsecsElapsed() / 1e9;
    std::printf("  %zu rows, %s\n", r.rowCount(), qPrintable(r.totalText().simplified()));
    double raw = 0;
    const StFigures f = stQuantityRaw(d, &raw);
    std::printf("  report %.3f s; raw grouped lines %.3f s (%lld groups; opening %.2f, receipts %.2f, issues %.2f); "
                "ratio %.1f\n",
                s, raw, static_cast<long long>(f.groups), f.opening, f.receipts, f.issues, raw > 0 ? s / raw : 0.0);
    bench::PrintTime(s);
    bench::PrintRaw(raw);
    // A total the report leaves unset fails, even against a raw zero, because the optional is
    // tested before its value.
    const auto same = [](const std::optional<double> &a, double b) { return a && std::fabs(*a - b) < 0.01; };
    bench::Require(r.rowCount() > 0 && same(r.openingTotal(), f.opening) && same(r.receiptsTotal(), f.receipts) &&
                       same(r.issuesTotal(), f.issues),
                   "the totals differ from the raw sums of the lines");
}

// The value turnover's raw reference: the same documents up to the period's
// end (purchases with their stocked lines' values, sales with their header's
// cost or, for a department range, their lot links' values by the lots'
// receipts, movements and write-offs with their headers' values), one
// statement per family, each document's figure counted as the report
// counts it: opening (before the start), receipts, issues.
StFigures stValueRaw(const QString &d, int lo, int hi, double *seconds) {
    // The widest range lets sales be taken at the cost in their headers. A narrower one needs the
    // department of each lot a sale consumed, which the header does not give. The text in is
    // joined straight to a department expression, as in ifnull(h.Gavejas, 0) BETWEEN 1 AND 1.
    const bool all = lo == 0 && hi == 999999;
    const QString in = QStringLiteral(" BETWEEN %1 AND %2").arg(lo).arg(hi);
    const auto table = [&d](const char *name, const char *alias) {
        return db::SqlTable(d, QString::fromLatin1(name), QString::fromLatin1(alias));
    };
    const auto eq = [](const db::SqlTable &a, const char *field, const char *value) {
        return a.where(QString::fromLatin1(field), QStringLiteral("="), QString::fromLatin1(value));
    };
    const db::SqlTable h1 = table(ddf::pirkim1::table_, "h"), l2 = table(ddf::pirkim2::table_, "l"),
                       m = table(ddf::Mter::table_, "m"), g = table(ddf::prekes::table_, "g"),
                       s = table(ddf::Lentyna::table_, "s"), v1 = table(ddf::Pvid1::table_, "h"),
                       p1 = table(ddf::pard1::table_, "h"), k4 = table(ddf::pard4::table_, "k"),
                       ph = table(ddf::pirkim1::table_, "ph"), pl = table(ddf::pirkim2::table_, "pl"),
                       vr = table(ddf::Pvid1::table_, "v"), a1 = table(ddf::Atsnur1::table_, "h");
    // Tells where a lot came from: with types 1, 3 and 4 Pirknr is looked up among the purchases,
    // otherwise among the movements, so a link finds its department in one place only. A link
    // whose document is not found gets department -1, outside any range that starts at 0.
    const QString receiptLot = QStringLiteral("k.Dtipas IN (1, 3, 4)");
    // Per document: its date, its value and whether a sale is a return;
    // receipts first, then issues (their values negative as they lower the
    // stock).
    struct Family {
        QString sql;
        bool receipts;
    };
    // A purchase with Gpoz G is taken by its header's value and department. Others sum their lines
    // in stocked groups, a line's own department going before the header's. A payment term of type
    // G makes the lines negative, so a returned 100 lowers the receipts by 100, whereas
    // stQuantityRaw adds it to the issues. A purchase with nothing in the range yields NULL and is
    // skipped below.
    const Family families[] = {
        {QStringLiteral("SELECT h.FaktD, CASE WHEN ifnull(h.Gpoz, '') = 'G' THEN (CASE WHEN ifnull(h.PKodas, 0)%1 THEN "
                        "ifnull(h.Suma, 0) END) ELSE sum(CASE WHEN s.Lnr IS NOT NULL AND coalesce(l.Pkodas, h.PKodas, "
                        "0)%1 THEN (CASE WHEN ifnull(m.Tipas, '') = 'G' THEN -ifnull(l.PrSuma, 0) ELSE "
                        "ifnull(l.PrSuma, 0) + ifnull(l.PiSuma, 0) END) END) END, 0 FROM %2 LEFT JOIN %3 ON %4 LEFT "
                        "JOIN %5 ON %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON ")
                 .arg(in, h1.from(), m.from(), eq(m, "Kodas", "h.MTerm"), l2.from(), eq(l2, "FaktNr", "h.FaktNr"),
                      g.from(), eq(g, "PrKodas", "l.PrKodas"), s.from()) +
             eq(s, "Lnr", "g.LNr") +
             QStringLiteral(" AND trim(s.Poz) = 'S' WHERE ifnull(h.FaktD, '') <= ?2 AND trim(h.TPoz) = 'T' GROUP BY "
                            "h.FaktNr"),
         true},
        {QStringLiteral("SELECT h.Data, h.Suma, 0 FROM %1 WHERE ifnull(h.Data, '') <= ?2 AND trim(h.Tpoz) = 'T' AND "
                        "ifnull(h.Gavejas, 0)%2")
             .arg(v1.from(), in),
         true},
        {all ? QStringLiteral("SELECT h.FaktD, -(CASE WHEN ifnull(m.Tipas, '') = 'G' THEN -1 ELSE 1 END) * "
                              "ifnull(h.SandSuma, 0), ifnull(h.Tipas, '') = 'G' FROM %1 LEFT JOIN %2 ON %3 WHERE "
                              "ifnull(h.FaktD, '') <= ?2 AND trim(h.TPoz) = 'T'")
                   .arg(p1.from(), m.from(), eq(m, "Kodas", "h.MTerm"))
             : QStringLiteral("SELECT h.FaktD, -ifnull(sum(CASE WHEN (CASE WHEN %1 THEN (CASE WHEN ph.FaktNr IS NULL "
                              "THEN -1 ELSE coalesce(pl.Pkodas, ph.PKodas, 0) END) ELSE ifnull(v.Gavejas, -1) END)%2 "
                              "THEN k.Prsuma END), 0), ifnull(h.Tipas, '') = 'G' FROM %3 LEFT JOIN %4 ON %5 LEFT JOIN "
                              "%6 ON %1 AND %7 LEFT JOIN %8 ON %1 AND %9 AND ")
                       .arg(receiptLot, in, p1.from(), k4.from(), eq(k4, "Faktnr", "h.FaktNr"), ph.from(),
                            eq(ph, "FaktNr", "k.Pirknr"), pl.from(), eq(pl, "FaktNr", "k.Pirknr")) +
                   eq(pl, "EilNr", "k.Eilnr") +
                   QStringLiteral(" LEFT JOIN %1 ON NOT %2 AND %3 WHERE ifnull(h.FaktD, '') <= ?2 AND trim(h.TPoz) = "
                                  "'T' GROUP BY h.FaktNr")
                       .arg(vr.from(), receiptLot, eq(vr, "Nr", "k.Pirknr")),
         false},
        {QStringLiteral("SELECT h.Data, -h.Suma, 0 FROM %1 WHERE ifnull(h.Data, '') <= ?2 AND trim(h.Tpoz) = 'T' AND "
                        "ifnull(h.Rpoz, 0) <> -99 AND ifnull(h.Siuntejas, 0)%2")
             .arg(v1.from(), in),
         false},
        {QStringLiteral("SELECT h.Data, -ifnull(h.Suma, 0), 0 FROM %1 WHERE ifnull(h.Data, '') <= ?2 AND "
                        "trim(h.Tpoz) = 'T' AND ifnull(h.Pkodas, 0)%2")
             .arg(a1.from(), in),
         false},
    };
    bench::BeforeRaw(d);
    QElapsedTimer clock;
    clock.start();
    StFigures f;
    for (const Family &family : families) {
        db::Query q(d);
        q.prepare(family.sql);
        // Only ?2 stands in these statements: the end limits the rows in SQL, while the start is
        // compared row by row below, where the date picks the figure. Documents skipped by
        // continue still enter the count, which moves on in the loop header.
        q.bind(2, QString::fromLatin1(kLast));
        for (q.exec(); !q.eof(); q.next(), ++f.groups) {
            // A document of nothing is left out (but a sales return).
            const double v = q.real(1);
            // NULL means that no part of the document falls in the range. Values within 0.009 of
            // zero are dropped one by one, as many of them together could exceed the check's
            // tolerance. The third column is 1 for a sale of type G and keeps it in.
            if (q.kind(1) == db::Query::Kind::Null || (std::fabs(v) <= 0.009 && q.integer(2) == 0))
                continue;
            // v carries the sign of its effect on the stock. An issue of 120 arrives as -120:
            // before the start it lowers the opening by 120, in the period subtracting it raises
            // the issues by 120. A blank date sorts before kFirst and goes to the opening.
            if (q.value(0).toString() < QLatin1String(kFirst))
                f.opening += v;
            else if (family.receipts)
                f.receipts += v;
            else
                f.issues -= v;
        }
    }
    *seconds = clock.nsecsElapsed() / 1e9;
    return f;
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
    // The report takes the departments as text, the raw query as numbers, both from the same
    // argument. The limits 0 and 999999 are those stValueRaw recognises as all departments, so the
    // two places must change together.
    const stock::CodeRange range = stock::parseCodeRange(departments, 0, 999999);
    double raw = 0;
    const StFigures f = stValueRaw(d, int(range.from), int(range.to), &raw);
    std::printf("  report %.3f s; raw documents %.3f s (%lld; opening %.2f, receipts %.2f, issues %.2f); ratio %.1f\n",
                s, raw, static_cast<long long>(f.groups), f.opening, f.receipts, f.issues, raw > 0 ? s / raw : 0.0);
    bench::PrintTime(s);
    bench::PrintRaw(raw);
    const auto same = [](double a, double b) { return std::fabs(a - b) < 0.01; };
    bench::Require(!r.rows().empty() && same(r.opening(), f.opening) && same(r.receipts(), f.receipts) &&
                       same(r.issues(), f.issues),
                   "the figures differ from the raw sums of the documents");
}

// The benchmark's copy gives its write-off lines 10 accounts, projects and
// reasons (the generator writes none).
void stWriteOffAccounts(const QString &d) {
    // The values follow from the goods code, so both write-off runs can repeat the update with the
    // same outcome. Goods 1234 get account 6204, project 2 and reason 4.
    db::Query(d).exec(QStringLiteral("UPDATE %1 SET Bsask = '620' || (Prkodas % 10), Projekt = Prkodas % 7, "
                                     "Priezastis = Prkodas % 5")
                          .arg(cb(d, ddf::atsnur2::table_)));
}

// Quantity comes first and amount second, the order stCheckSums expects. The dates are written
// into the text because stRaw binds no parameters. BETWEEN includes both end days and leaves out
// documents without a date.
QString stWriteOffSums(const QString &d) {
    return QStringLiteral("SELECT sum(l.Prkiekis), sum(l.PrSuma) FROM %1 h JOIN %2 l ON l.Nr = h.Nr "
                          "WHERE h.Data BETWEEN '%3' AND '%4' AND h.Tpoz = 'T'")
        .arg(cb(d, ddf::Atsnur1::table_), cb(d, ddf::atsnur2::table_), QLatin1String(kFirst), QLatin1String(kLast));
}

// The year grouped by account in the detailed form.
void stWriteOffRun(const QString &d) {
    // The accounts must be in place before the report reads the lines, and setting them ahead of
    // the clock keeps their time out of the report's.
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
    stCheckSums(r.totalQuantity, r.totalAmount, stRaw(d, stWriteOffSums(d), s));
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
    // Here the constructor is timed as well. query holds the time up to the finished work table,
    // while the clock runs on through the printout or the act.
    QElapsedTimer clock;
    clock.start();
    stock::GroupedWriteOffReport r(p);
    r.Run();
    const double query = clock.nsecsElapsed() / 1e9;
    if (act) {
        // prepare fills these shared rows, so it must run before CreateActTable reads them. The
        // shared pointer keeps them alive after the temporary printout is gone.
        auto rows = std::make_shared<std::vector<stock::WriteOffActRow>>();
        stock::BuildWriteOffActPrintout(r, {true, true}, rows).prepare();
        stock::WriteOffActTable table(w);
        table.CreateActTable(*rows, p.decimals.quantity, p.decimals.purchasePrice);
        std::printf("  %zu work rows, %zu act rows; work table %.3f s\n", r.rows().size(), rows->size(), query);
    } else {
        const int pages = printforms::DescribeReport(stock::BuildWriteOffDetailPrintout(r)).pageCount();
        std::printf("  %zu work rows, %d pages; work table %.3f s\n", r.rows().size(), pages, query);
    }
    double quantity = 0, amount = 0;
    for (const stock::GroupedWriteOffRow &row : r.rows()) {
        quantity += row.PrKiekis;
        amount += row.PrSuma;
    }
    // The clock is read before stRaw starts, so the report's time includes the printout or act and
    // the summing above, but none of the raw query.
    stCheckSums(quantity, amount, stRaw(d, stWriteOffSums(d), clock.nsecsElapsed() / 1e9));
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
    // The self-check's changed rows: the amount of each department's first
    // purchase line, the amount and quantity of the first write-off line.
    bench::FaultChange() = [](const QString &d) {
        db::Query q(d);
        // One line in each department is changed, so that the value run for department 1 is
        // affected as well as those over all departments. The 100 is far beyond the 0.01
        // tolerance.
        q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 100 WHERE _rid IN (SELECT min(_rid) FROM %1 GROUP BY "
                              "Pkodas)")
                   .arg(cb(d, ddf::pirkim2::table_)));
        // Both columns change because the write-off check compares quantity and amount. The value
        // turnover takes write-offs from their headers and does not see this change; the purchase
        // lines above serve it.
        q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 100, Prkiekis = Prkiekis + 1 WHERE _rid = (SELECT "
                              "min(_rid) FROM %1)")
                   .arg(cb(d, ddf::atsnur2::table_)));
    };
    return bench::ReportBenchMain(argc, argv, runs, [](const QString &root) { return make(root); },
                                  [] { core::companySettings().company.Pr_Kiek = 2; });
}
