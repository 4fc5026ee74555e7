// The goods lists and the stock reports of issue-sized work over a year of a
// busy company:
//   bench_goods_list_bench <folder> [make | time | mem <run>]
// "make" generates the company of bench/stock_company.h. The runs that need
// minimum stocks, sub-departments or orders set them up on a copy of the
// data first (untimed). Each run times one report and, beside it, the same
// figures by one raw SQLite aggregate over the catalog, with the ratio, and
// checks the report's totals against it; "check": the self-check
// (report_bench_main.h).
#include "core/big_buffer.h"
#include "bench/report_bench_main.h"
#include "bench/stock_company.h"

#include "core/company_settings.h"
#include "platform/excel/workbook_reader.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/line_transfer.h"
#include "stock/reports/department_receipts.h"
#include "stock/reports/goods_list.h"
#include "stock/reports/movement_document_list.h"
#include "stock/reports/realisation_prices.h"
#include "stock/reports/stock_shortages.h"

#include <QFile>

#include <cmath>
#include <functional>

namespace {

// Both ends count, and the dates are text in year.month.day order with leading zeros, so SQL's
// BETWEEN on strings puts them in date order. The orders of glOrders are dated in the same form.
constexpr char kFrom[] = "2024.02.01";
constexpr char kTo[] = "2025.01.31";

stock::ReportDecimals glDecimals() { return stock::ReportDecimals{2, 2, 2}; }

// The process's processor seconds (user and system).
double glProcessor() {
    // RUSAGE_SELF covers the whole process with all its threads, so on a report that works in
    // parallel the processor seconds can exceed the wall seconds.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Whole seconds and microseconds are summed apart and joined at the end: 1 s 600,000 us of
    // user time and 0 s 700,000 us of system time give 1 + 1.3 = 2.3.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The wall seconds of f; its processor seconds printed beside (on a shared
// machine the wall time mostly measures the other processes).
template <class F>
double glTime(F &&f) {
    // Only what f does belongs in the measurement, so callers build the report object first and
    // pass just its calculation.
    QElapsedTimer clock;
    clock.start();
    const double processor = glProcessor();
    f();
    std::printf("  report processor %.2f s\n", glProcessor() - processor);
    return clock.nsecsElapsed() / 1e9;
}

// Every form and grouping's realisation prices into a file, each number to
// the last bit.
void glRealisationRows(stock::RealisationParams p, const QString &file) {
    // The parameters come by value, because the loops below overwrite the grouping and the form.
    // If the file can't be opened nothing is dumped; the caller's checks have passed by then.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Seventeen significant digits bring a double back exactly, so two dumps differ wherever a
    // single bit does. A missing value is written as "-", which keeps it apart from a real 0.
    const auto number = [](const std::optional<double> &v) {
        return v ? QByteArray::number(*v, 'g', 17) : QByteArray("-");
    };
    // Six groupings by three forms give 18 sections, each from a freshly built report, so nothing
    // carries over from the one before. The names hold Lithuanian letters and need fromUtf8.
    for (const char *grouping : {"", "Grupė", "Klientas", "Kliento kategorija", "Padalinys", "Agentas"})
        for (int form = 0; form < 3; ++form) {
            p.grouping = QString::fromUtf8(grouping);
            p.form = form;
            stock::RealisationPrices r(p);
            r.Calculate();
            out.write(QByteArray("# ") + grouping + ' ' + QByteArray::number(form) + '\n');
            for (const stock::RealisationRow &row : r.rows())
                out.write(QByteArray::number(int(row.kind)) + '|' +
                          (row.Prkodas ? QByteArray::number(*row.Prkodas) : QByteArray("-")) + '|' +
                          row.Pavad.toUtf8() + '|' + row.Mvnt.toUtf8() + '|' + number(row.Kaina) + '|' +
                          number(row.Kiekis) + '|' + number(row.PrSuma) + '|' + number(row.PVMSuma) + '|' +
                          number(row.Suma) + '\n');
            // The totals are members of the report and not rows, so they get a line of their own,
            // marked "=" to stand out from the "#" headings and the row lines.
            out.write("= " + QByteArray::number(r.totalQuantity, 'g', 17) + ' ' +
                      QByteArray::number(r.totalNet, 'g', 17) + ' ' + QByteArray::number(r.totalVat, 'g', 17) + '\n');
        }
}

// The raw aggregate's time and the ratio printed after the report's own;
// its values (numbers).
// sql: made after the self-check's change (which may attach the folder anew).
std::vector<double> glRaw(const QString &data, const std::function<QString()> &sql, double reportSeconds) {
    // This comes before the clock starts, so its work is not charged to the raw query. The report
    // has been calculated by now and keeps its figures if the data change here.
    bench::BeforeRaw(data);
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    // The statement is built only here, through the callback, and the clock covers building,
    // preparing, running and reading it.
    q.prepare(sql());
    q.exec();
    std::vector<double> values;
    QStringList texts;
    // Each aggregate gives a single row, whose columns are all read as real numbers, counts
    // included. Callers pick them by position, so the order of the SELECT columns is part of the
    // contract.
    for (int c = 0; c < q.fieldCount(); ++c) {
        values.push_back(q.real(c));
        texts << QString::number(values.back(), 'f', 2);
    }
    const double raw = clock.nsecsElapsed() / 1e9;
    // A report of 1.2 s beside a raw query of 0.3 s prints a ratio of 4.0. A raw time of zero
    // prints 0.0 instead of dividing by it.
    std::printf("  report %.3f s; raw aggregate %.3f s (%s); ratio %.1f\n", reportSeconds, raw,
                qPrintable(texts.join(QStringLiteral(", "))), raw > 0 ? reportSeconds / raw : 0.0);
    bench::PrintTime(reportSeconds);
    bench::PrintRaw(raw);
    return values;
}

// A report's figure against the raw one (to the cent; a report that sums
// rounded rows may lie a cent per row off, within `slack`).
void glSame(double report, double raw, const char *what, double slack = 0.005) {
    std::printf("  %s: %.3f, raw %.3f\n", what, report, raw);
    // A raw figure of 0 fails even when the report also gives 0, so a period without data can't
    // pass as agreement. The slack itself is already too much: the difference must stay below it.
    bench::Require(raw != 0 && std::fabs(report - raw) < slack, "the report's figure differs from the raw one");
}

QString glSalesSum(const QString &d) {
    // The columns are the line count, the quantity and the net amount, in the order glRunList and
    // the realisation run read them. All four texts go into one arg call, which replaces the
    // markers in a single pass, so a "%" and digit inside a table's name would not be taken for a
    // marker.
    return QStringLiteral("SELECT count(*), sum(l.PrKiekis), sum(l.PrSuma) FROM %1 l JOIN %2 h ON h.FaktNr = l.FaktNr "
                          "WHERE h.FaktD BETWEEN '%3' AND '%4' AND h.TPoz = 'T'")
        .arg(cb(d, ddf::pard2::table_), cb(d, ddf::pard1::table_), QString::fromLatin1(kFrom), QString::fromLatin1(kTo));
}

QString glPurchaseSum(const QString &d) {
    // The column order is the same as in glSalesSum, so glRunList can check either list without
    // knowing which one it has.
    return QStringLiteral("SELECT count(*), sum(l.PrKiekis), sum(l.PrSuma) FROM %1 l JOIN %2 h ON h.FaktNr = l.FaktNr "
                          "WHERE h.FaktD BETWEEN '%3' AND '%4' AND h.TPoz = 'T'")
        .arg(cb(d, ddf::pirkim2::table_), cb(d, ddf::pirkim1::table_), QString::fromLatin1(kFrom),
             QString::fromLatin1(kTo));
}

// The goods short and the quantity they miss.
std::pair<double, double> glShortage(const stock::StockShortages &r) {
    // Rows of other kinds are passed over, so the count is of goods and not of report rows. A
    // goods row without a missing quantity still counts, and adds 0.
    double count = 0, missing = 0;
    for (const stock::ShortageRow &row : r.rows())
        if (row.kind == stock::ShortageRowKind::Goods) {
            ++count;
            missing += row.TrukKiekis.value_or(0);
        }
    return {count, missing};
}

// The goods with a minimum whose lots hold less, and what they miss.
QString glShortageSql(const QString &d) {
    // What is left of a good is the sum of Kiekis - PardKie over its lots, and ifnull makes it 0
    // for a good without lots, which would otherwise give null and drop out. With a minimum of
    // 100,000 and lots holding 40 and 25.5, the good misses 99,934.5. The rounding keeps a tiny
    // binary remainder from counting as a shortage when the stock equals the minimum.
    return QStringLiteral("SELECT count(*), sum(m - b) FROM (SELECT g.MinRez m, ifnull((SELECT sum(l.Kiekis - "
                          "l.PardKie) FROM %2 l WHERE l.PrKodas = g.PrKodas), 0) b FROM %1 g WHERE g.MinRez > 0) "
                          "WHERE round(b - m, 2) < 0")
        .arg(cb(d, ddf::prekes::table_), cb(d, ddf::PrekJud::table_));
}

// The quantity the departments received: the period's purchases of stocked
// groups (returns taken off) and internal movements.
QString glReceiptSql(const QString &d) {
    // The LEFT JOIN keeps invoices whose MTerm has no match: Tipas is then null, the CASE falls to
    // ELSE and the quantity counts as positive. UNION ALL is needed because plain UNION would
    // merge equal quantities into one. Purchases of 10, a return of 4 and a movement of 3 sum to
    // 10 - 4 + 3 = 9. The Poz = 'S' condition applies to the purchases alone.
    return QStringLiteral("SELECT count(*), sum(q) FROM (SELECT CASE WHEN m.Tipas = 'G' THEN -l.PrKiekis ELSE "
                          "l.PrKiekis END q FROM %1 l JOIN %2 h ON h.FaktNr = l.FaktNr LEFT JOIN %3 m ON m.Kodas = "
                          "h.MTerm JOIN %4 g ON g.PrKodas = l.PrKodas JOIN %5 n ON n.Lnr = g.LNr WHERE h.FaktD "
                          "BETWEEN '%8' AND '%9' AND h.TPoz = 'T' AND n.Poz = 'S' UNION ALL SELECT l.Prkiekis FROM %6 l "
                          "JOIN %7 h ON h.Nr = l.Nr WHERE h.Data BETWEEN '%8' AND '%9' AND h.Tpoz = 'T')")
        .arg(cb(d, ddf::pirkim2::table_), cb(d, ddf::pirkim1::table_), cb(d, ddf::Mter::table_),
             cb(d, ddf::prekes::table_), cb(d, ddf::Lentyna::table_), cb(d, ddf::pvid2::table_),
             cb(d, ddf::Pvid1::table_), QString::fromLatin1(kFrom), QString::fromLatin1(kTo));
}

// Without a grand total row the result is 0, which glSame then rejects against a raw quantity that
// isn't 0.
double glReceived(const stock::DepartmentReceipts &r) {
    for (const stock::ReceiptRow &row : r.rows())
        if (row.kind == stock::ReceiptRowKind::GrandTotal)
            return row.Kiekis.value_or(0);
    return 0;
}

stock::TPrekiuSarasoParametrai glList(stock::GoodsListKind kind, const char *grouping) {
    stock::TPrekiuSarasoParametrai p;
    p.kind = kind;
    p.periodFrom = QString::fromLatin1(kFrom);
    p.periodTo = QString::fromLatin1(kTo);
    p.grouping = QString::fromUtf8(grouping);
    // The orders list is asked for without a sort; the sales and purchase lists are sorted by
    // "Data".
    p.sort = kind == stock::GoodsListKind::Orders ? QString() : QStringLiteral("Data");
    return p;
}

// Goods lists of several groupings, forms and sorts into a file, each
// number to the last bit.
void glListRows(stock::TPrekiuSarasoParametrai p, const QString &d, const QString &w, const QString &file) {
    // p is a copy, so the cases below can change its grouping, sort and form while the caller's
    // kind and period stay in force for all of them.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const auto number = [](const std::optional<double> &v) {
        return v ? QByteArray::number(*v, 'g', 17) : QByteArray("-");
    };
    struct Case {
        const char *grouping, *sort;
        int form;
    };
    // The cases are a selection, not every combination: forms 0 and 2, an empty sort, and one sort
    // by "Padalinys" within "Klientas". They replace the sort glList chose, for the orders list
    // too.
    const Case cases[] = {{"", "Data", 0},           {"", "Data", 2},          {"Klientas", "Data", 0},
                          {"Klientas", "Data", 2},   {"Klientas", "", 0},      {"Grupė", "Data", 0},
                          {"Padalinys", "Data", 0},  {"Agentas", "Data", 2},   {"PVM kodas", "Data", 0},
                          {"Klientas(Kliento padalinys)", "Data", 0},          {"Klientas", "Padalinys", 0}};
    for (const Case &c : cases) {
        p.grouping = QString::fromUtf8(c.grouping);
        p.sort = QString::fromUtf8(c.sort);
        p.form = c.form;
        stock::GoodsList list(d, w, p, stock::GoodsListDecimals{2, 2, 2, 3});
        list.Ataskaita();
        out.write(QByteArray("# ") + c.grouping + ' ' + c.sort + ' ' + QByteArray::number(c.form) + '\n');
        for (const stock::GoodsListRow &r : list.rows()) {
            QByteArray line = r.Kodas.toUtf8() + '|' + r.Pavadinimas.toUtf8() + '|' + r.Vnt.toUtf8() + '|' +
                              (r.Antraste ? QByteArray::number(*r.Antraste) : QByteArray("-")) + '|' +
                              r.Tekstas.toUtf8() + '|' + r.Artikulas.toUtf8();
            // Going through pointers writes the ten amounts in a fixed order, each one even when
            // it is missing, so a column keeps its place in every line.
            for (const stock::GoodsListAmount *a : {&r.Kiekis, &r.KainaBePVM, &r.KainaSuPVM, &r.SumaBePVM, &r.SumaSuPVM,
                                                    &r.PVMSuma, &r.SvorisNetto, &r.SvorisBrutto, &r.Fkiekis, &r.Litrazas})
                line += '|' + number(*a);
            out.write(line + '\n');
        }
        const stock::GoodsListSums &t = list.totals();
        out.write("= " + QByteArray::number(t.quantity, 'g', 17) + ' ' + QByteArray::number(t.net, 'g', 17) + ' ' +
                  QByteArray::number(t.gross, 'g', 17) + ' ' + QByteArray::number(t.vat, 'g', 17) + '\n');
    }
}

// Shared by the sales, purchase and orders runs. raw must return a query with the count, the
// quantity and the net amount in that order.
void glRunList(const QString &d, const QString &w, const stock::TPrekiuSarasoParametrai &p,
               const std::function<QString()> &raw) {
    stock::GoodsList list(d, w, p, stock::GoodsListDecimals{2, 2, 2, 3});
    const double s = glTime([&] { list.Ataskaita(); });
    std::printf("  %zu rows, %.2f units, %.2f with VAT\n", list.rows().size(), list.totals().quantity,
                list.totals().gross);
    // raw: the count, quantity and net amount of the same lines.
    const std::vector<double> r = glRaw(d, raw, s);
    // Quantities must agree to the default 0.005. The net amount gets a further half cent for each
    // line the raw query counted: 1,000 lines allow a difference below 5.005.
    glSame(list.totals().quantity, r[1], "quantity");
    glSame(list.totals().net, r[2], "net amount", 0.005 + 0.005 * r[0]);
    // GL_ROWS=<file>: several groupings, forms and sorts of the same list,
    // for comparing two builds (untimed).
    if (const QString file = qEnvironmentVariable("GL_ROWS"); !file.isEmpty())
        glListRows(p, d, w, file);
}

// Minimum stocks on every goods item (a tenth of them short).
void glMinimums(const QString &d) {
    // Goods 10, 20, 30 and so on get a minimum of 100,000, the others 1. The space after the
    // modulo sign matters: "%10" would be read by arg as a place marker.
    db::Query(d).exec(QStringLiteral("UPDATE %1 SET MinRez = CASE WHEN PrKodas % 10 = 0 THEN 100000 ELSE 1 END")
                          .arg(cb(d, ddf::prekes::table_)));
}

// 20,000 sales order lines: 2,000 orders of 10 lines over the year.
void glOrders(const QString &d) {
    // One transaction around all 22,000 inserts spares a commit for each of them, and nothing is
    // stored for good until the commit at the end.
    db::Transaction t;
    // Both inserts take their values by position, so the lists below must keep the order of these
    // column names.
    Insert head(d, ddf::sutart1::table_,
                {QStringLiteral("PirkPard"), QStringLiteral("Numeris"), QStringLiteral("Pakeitimas"),
                 QStringLiteral("Paskutinis"), QStringLiteral("Data"), QStringLiteral("Klientas")});
    Insert line(d, ddf::sutart3::table_,
                {QStringLiteral("PirkPard"), QStringLiteral("Numeris"), QStringLiteral("Pakeitimas"),
                 QStringLiteral("EilNr"), QStringLiteral("PrKodas"), QStringLiteral("Kiekis"), QStringLiteral("Kaina"),
                 QStringLiteral("Suma"), QStringLiteral("PVMKodas")});
    // The first day equals kFrom. The offsets run from 0 to 359 days, so the latest order is of
    // 2025.01.25 and every order falls within the period.
    const QDate start(2024, 2, 1);
    for (int o = 1; o <= 2000; ++o) {
        // Client codes run from 1 to 800: order 1 gets client 2, and order 800 gets client 1.
        head({2, o, 0, 1, start.addDays(o % 360).toString(QStringLiteral("yyyy.MM.dd")), 1 + o % 800});
        // The goods codes stay within 1 to 2,000, and the ten lines of an order have ten different
        // ones: order 1 takes 12 to 21. Each line is 3 at 1.21, which is 3.63, so the lines
        // together add 60,000 units and 72,600.00.
        for (int l = 1; l <= 10; ++l)
            line({2, o, 0, l, 1 + (o * 10 + l) % 2000, 3, 1.21, 3.63, 1});
    }
    t.commit();
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    using K = stock::GoodsListKind;
    // A run is a title, a function of the data and work folders, and up to two flags. The first is
    // true for the runs that set up data of their own or fill an invoice. The second is false for
    // the two whose raw query doesn't give the report's own figures. A new run that writes to the
    // data needs the first flag.
    std::vector<bench::ReportRun> runs{
        {"sales goods list of the year by client (goal 2 s)",
         [](const QString &d, const QString &w) { glRunList(d, w, glList(K::Sales, "Klientas"), [&] { return glSalesSum(d); }); }},
        {"purchase goods list of the year by group (goal 2 s)",
         [](const QString &d, const QString &w) { glRunList(d, w, glList(K::Purchases, "Grupė"), [&] { return glPurchaseSum(d); }); }},
        {"orders list with 20,000 order lines (goal 2 s)",
         [](const QString &d, const QString &w) {
             // The orders must be in place before the list is built, and stay outside its time.
             glOrders(d);
             glRunList(d, w, glList(K::Orders, ""), [&] {
                 // No period or header is needed here, as glOrders dates all its orders inside the
                 // period.
                 return QStringLiteral("SELECT count(*), sum(Kiekis), sum(Suma) FROM %1").arg(cb(d, ddf::sutart3::table_));
             });
         },
         true},
        {"realisation prices of the year (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::RealisationParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.periodStart = QString::fromLatin1(kFrom);
             p.periodEnd = QString::fromLatin1(kTo);
             p.decimals = glDecimals();
             stock::RealisationPrices r(p);
             const double s = glTime([&] { r.Calculate(); });
             std::printf("  %zu rows, %.2f units, %.2f net\n", r.rows().size(), r.totalQuantity, r.totalNet);
             // The realisation prices are checked against the same sums as the sales goods list,
             // since both cover the period's sales lines.
             const std::vector<double> raw = glRaw(d, [&] { return glSalesSum(d); }, s);
             glSame(r.totalQuantity, raw[1], "quantity sold");
             glSame(r.totalNet, raw[2], "net amount", 0.005 + 0.005 * raw[0]);
             // GL_ROWS=<file>: every form and grouping's rows, each number to
             // the last bit, for comparing two builds (untimed).
             if (const QString file = qEnvironmentVariable("GL_ROWS"); !file.isEmpty())
                 glRealisationRows(p, file);
         }},
        {"shortages below the minimum, all suppliers (goal 2 s)",
         [](const QString &d, const QString &w) {
             // Without this step the check has nothing to compare: the raw query looks only at
             // goods with a minimum above 0.
             glMinimums(d);
             stock::ShortageParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.decimals = glDecimals();
             stock::StockShortages r(p);
             const double s = glTime([&] { r.Calculate(); });
             // These figures come from the calculated rows, so a change glRaw makes to the data
             // afterwards shows up as a difference.
             const auto [count, missing] = glShortage(r);
             std::printf("  %zu rows\n", r.rows().size());
             const std::vector<double> raw = glRaw(d, [&] { return glShortageSql(d); }, s);
             glSame(count, raw[0], "goods short");
             // The allowance grows with the goods short, not with their lots: 200 goods allow a
             // difference below 1.005.
             glSame(missing, raw[1], "quantity missing", 0.005 + 0.005 * raw[0]);
         },
         true},
        {"shortages below the minimum, suppliers 1-50 (goal 2 s)",
         [](const QString &d, const QString &w) {
             glMinimums(d);
             stock::ShortageParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.suppliers = QStringLiteral("1-50");
             p.decimals = glDecimals();
             stock::StockShortages r(p);
             const double s = glTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             // A lot moved between departments counts for the supplier of
             // the receipt it came from: no plain aggregate follows it, so
             // the run checks only that the suppliers' goods are among all
             // the goods short.
             const std::vector<double> raw = glRaw(d, [&] { return glShortageSql(d); }, s);
             // Only the number of goods is compared, as an upper bound. A count of 0 fails as
             // well, so an empty report can't pass by being below the bound.
             const double count = glShortage(r).first;
             bench::Require(count > 0 && count <= raw[0], "no goods short, or more than of all suppliers");
         },
         true, false},
        {"receipts by department of the year (goal 2 s)",
         [](const QString &d, const QString &w) {
             stock::DepartmentReceiptsParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.periodStart = QString::fromLatin1(kFrom);
             p.periodEnd = QString::fromLatin1(kTo);
             p.decimals = glDecimals();
             stock::DepartmentReceipts r(p);
             const double s = glTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             // Only the sum, column 1, is compared. The two arguments may be evaluated in either
             // order, which does no harm because the report's rows are already calculated.
             glSame(glReceived(r), glRaw(d, [&] { return glReceiptSql(d); }, s)[1], "quantity received");
         }},
        {"receipts by department with sub-departments 3 and 4 under 1 (goal 2 s)",
         [](const QString &d, const QString &w) {
             // Placing departments under another one moves quantities between them but must leave
             // the grand total alone, so the raw query of the plain run serves here unchanged.
             db::Query(d).exec(QStringLiteral("UPDATE %1 SET PagrPadalinys = 1 WHERE Kodas IN (3, 4)")
                                   .arg(cb(d, ddf::Padal::table_)));
             stock::DepartmentReceiptsParams p;
             p.dataFolder = d;
             p.workFolder = w;
             p.periodStart = QString::fromLatin1(kFrom);
             p.periodEnd = QString::fromLatin1(kTo);
             p.subDepartments = true;
             p.decimals = glDecimals();
             stock::DepartmentReceipts r(p);
             const double s = glTime([&] { r.Calculate(); });
             std::printf("  %zu rows\n", r.rows().size());
             glSame(glReceived(r), glRaw(d, [&] { return glReceiptSql(d); }, s)[1], "quantity received");
         },
         true},
        {"internal-movement documents of the year (goal 2 s)",
         [](const QString &d, const QString &) {
             stock::MovementListParams p;
             p.dataFolder = d;
             p.periodStart = QString::fromLatin1(kFrom);
             p.periodEnd = QString::fromLatin1(kTo);
             stock::MovementDocumentList r(p);
             const double s = glTime([&] { r.Calculate(); });
             // Only document rows are summed, since adding total rows would count amounts twice.
             // The cost is read from the sixth cell, so a change in the list's column order must
             // be followed here.
             double documents = 0, cost = 0;
             for (const stock::MovementListRow &row : r.rows())
                 if (row.kind == stock::MovementListRowKind::Document) {
                     ++documents;
                     cost += bench::CellNumber(row.cells[5]);
                 }
             std::printf("  %zu rows\n", r.rows().size());
             const std::vector<double> raw = glRaw(
                 d,
                 [&] { return QStringLiteral("SELECT count(DISTINCT h.Nr), sum(l.Prsuma) FROM %1 l JOIN %2 h ON h.Nr = l.Nr "
                                "WHERE h.Data BETWEEN '%3' AND '%4' AND h.Tpoz = 'T'")
                     .arg(cb(d, ddf::pvid2::table_), cb(d, ddf::Pvid1::table_), QString::fromLatin1(kFrom),
                          QString::fromLatin1(kTo)); },
                 s);
             glSame(documents, raw[0], "documents");
             // raw[0] is the number of documents here, so the allowance is half a cent for each
             // document and not for each line.
             glSame(cost, raw[1], "their lines' amounts", 0.005 + 0.005 * raw[0]);
         }},
        {"a 5,000-row workbook into a purchase invoice (goal 2 s)",
         [](const QString &d, const QString &w) {
             // Rows and columns count from 1, and each row holds a goods code, quantity, price and
             // amount, all as text. The codes wrap after 2,000, so every good appears two or three
             // times and each repeat must still become a line of its own.
             excel::SheetCells cells;
             for (int r = 1; r <= 5000; ++r) {
                 cells.set(r, 1, QString::number(1 + r % 2000));
                 cells.set(r, 2, QStringLiteral("3"));
                 cells.set(r, 3, QStringLiteral("1.5"));
                 cells.set(r, 4, QStringLiteral("4.5"));
             }
             purchases::PurchaseInvoiceModel m(d, w, QString());
             // Creating the invoice and setting its PKodas come before the clock starts, so only
             // the transfer of the rows is timed.
             m.NewInvoice();
             m.header.PKodas = 1;
             purchases::LineTransfer t(m);
             const double s = glTime([&] { t.RunExcelRows(cells); });
             std::printf("  %d lines, %.2f net\n", t.appended(), m.totals.net);
             // This query over the goods only gives a time to set beside the report's, and its
             // values are dropped. The result is checked against plain arithmetic instead: 5,000
             // lines and 22,500.00 net.
             glRaw(d, [&] { return QStringLiteral("SELECT count(*), sum(Kaina) FROM %1").arg(cb(d, ddf::prekes::table_)); }, s);
             // Each row is 3 at 1.50: 4.50.
             bench::Require(t.appended() == 5000 && std::fabs(m.totals.net - 5000 * 4.5) < 0.005,
                            "the invoice's lines differ from the workbook's rows");
         },
         true, false},
    };
    // The self-check's changed rows: the first sales and purchase lines and
    // order line of the period, one goods item's lots (a shortage of another
    // size), the first internal-movement line.
    bench::FaultChange() = [](const QString &d) {
        db::Query q(d);
        // The same statement serves sales and purchases. One more unit is well above the 0.005
        // allowed for quantities, so the quantity check alone must fail.
        for (const auto &[lines, heads] : {std::pair{ddf::pard2::table_, ddf::pard1::table_},
                                           {ddf::pirkim2::table_, ddf::pirkim1::table_}})
            q.exec(QStringLiteral("UPDATE %1 SET PrKiekis = PrKiekis + 1, PrSuma = PrSuma + 10 WHERE _rid = (SELECT "
                                  "min(l._rid) FROM %1 l JOIN %2 h ON h.FaktNr = l.FaktNr WHERE h.FaktD >= '%3' AND "
                                  "h.TPoz = 'T')")
                       .arg(cb(d, lines), cb(d, heads), QString::fromLatin1(kFrom)));
        q.exec(QStringLiteral("UPDATE %1 SET Kiekis = Kiekis + 1 WHERE _rid = (SELECT min(_rid) FROM %1)")
                   .arg(cb(d, ddf::sutart3::table_)));
        // Good 10 has the minimum of 100,000 from glMinimums. While its lots hold less than that,
        // taking 7 from each leaves the number of goods short as it was and raises the missing
        // quantity by 7 for every lot.
        q.exec(QStringLiteral("UPDATE %1 SET Kiekis = Kiekis - 7 WHERE PrKodas = 10").arg(cb(d, ddf::PrekJud::table_)));
        // The quantity feeds the receipts by department and the amount feeds the list of movement
        // documents, so one changed line serves both checks.
        q.exec(QStringLiteral("UPDATE %1 SET Prkiekis = Prkiekis + 1, Prsuma = Prsuma + 10 WHERE _rid = (SELECT "
                              "min(l._rid) FROM %1 l JOIN %2 h ON h.Nr = l.Nr WHERE h.Data >= '%3' AND h.Tpoz = 'T')")
                   .arg(cb(d, ddf::pvid2::table_), cb(d, ddf::Pvid1::table_), QString::fromLatin1(kFrom)));
    };
    // The generator and the company setting are passed as functions, so ReportBenchMain decides
    // when each of them runs.
    return bench::ReportBenchMain(argc, argv, runs, [](const QString &root) { return make(root); },
                                  [] { core::companySettings().company.Pr_Kiek = 2; });
}
