// Advance reports of accountable persons over the debts benchmark's second
// company (1,000 clients, 100 persons, 100,000 documents of 2023-2024,
// 5,000 advance reports of 4 lines, 4,000 approved):
//   bench_advance_bench <folder> [make | time [n [words]] | mem <run>]
// "make" has bench_debts_bench (beside this program) generate that company,
// then readies it for the advance reports as the program keeps them: the
// report totals and person names in the headers, item codes as numbers
// (items 1-4 in avansisl.db), the persons' documents on the advance account
// 2450 and twelve payments of 1,000.00 to each person in 2024. The runs: the
// journal of all reports grouped by person, the expenses of 2024, showing
// the busiest person's last report with its balance, the approving save of
// a 200-line report (on a copy) and the distribution build of that person;
// each beside raw SQLite statements of the same reads (the save: the same
// document rows inserted and committed) with the ratio, and the figures
// checked against raw sums of the same rows (a difference ends the run with
// a failure). "check": the self-check (report_bench_main.h) over the second
// company made small.
#include "bench_database.h"
#include "report_bench_main.h"

#include "budget/advance/advance_journal.h"
#include "budget/advance/advance_report.h"
#include "budget/advance/distribution.h"
#include "budget/reports/period_expenses.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Persons 6, 16, ..., 96 make the tenth of the purchases, payments and
// receipts made by persons; 6 is the first of them. Its reports go round by
// the person's number: the last is 4905, of December 2024, not approved
// (405 of August 2024 in the self-check's company of 500 reports).
constexpr int kPerson = 6, kSaveLines = 200;
// The two numbers are for the full company and the small one of the self-check; both leave 5 when
// divided by 100, so both fall to the same person.
int personReport() { return bench::Sized(4905, 405); }
const QString kAccount = QStringLiteral("2450");

// Runs one statement to its end and returns the seconds from opening the query to the last row.
// The count and the sum are set, not added to, so a caller with several statements adds them up
// itself. The sum is taken from the last column, so a statement whose sum is wanted must select
// its amount last.
double rawRead(const QString &folder, const QString &sql, qint64 *rows = nullptr, double *sum = nullptr) {
    // Called before the clock starts, so that this step is not part of the measured time.
    bench::BeforeRaw(folder);
    QElapsedTimer clock;
    clock.start();
    db::Query q(folder);
    q.prepare(sql);
    qint64 n = 0;
    double s = 0;
    // Every row is stepped through, because SQLite finds rows as they are asked for and stopping
    // early would time only a part of the read. An empty result leaves the count and the sum at 0.
    for (q.exec(); !q.eof(); q.next()) {
        ++n;
        // The value is fetched only when a sum is wanted; a run that passes no sum times the
        // stepping alone.
        if (sum) s += q.value(q.fieldCount() - 1).toDouble();
    }
    if (rows) *rows = n;
    if (sum) *sum = s;
    return clock.nsecsElapsed() / 1e9;
}

// Both times are in seconds: a run of 0.300 against raw statements of 0.100 prints a ratio of 3.0.
// A raw time of 0 prints 0.0 instead of dividing by it.
void printRatio(double run, double raw) {
    std::printf("  run %.3f s; raw statements %.3f s; ratio %.1f\n", run, raw, raw > 0 ? run / raw : 0.0);
}

QString sqlOf(const QString &d, const char *table) { return db::Folder::sqlName(d, QString::fromLatin1(table)); }

// For statements whose result is of no interest. It opens no transaction: in make() the statements
// run while that function's transaction is open.
void exec(const QString &d, const QString &sql) {
    db::Query q(d);
    q.prepare(sql);
    q.exec();
}

// Works in three steps that build on each other: the other program generates the company, the
// stored rows are changed by SQL, then the new payments are added. The changes of the last two
// steps share one transaction. The result is the exit code, 0 when all is done.
int make(const QString &root) {
    QDir().mkpath(root);
    QProcess p;
    // The generator's messages go straight to this program's console, so its progress shows during
    // the long wait.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_debts_bench")),
            {root, QStringLiteral("second"), QStringLiteral("make")});
    // -1 waits without a limit; the default of 30 seconds could end before a large company is
    // written.
    p.waitForFinished(-1);
    // A generator that fails ends the work here with its own code, before any row is changed.
    if (p.exitCode() != 0) return p.exitCode();
    const QString d = bench::ReportDataFolder(root);
    db::Transaction tx;
    {
        // The block closes both tables before the SQL statements below change rows of the same
        // folder.
        db::Table chart(d, QString::fromLatin1(ddf::SASK::table_));
        chart.open();
        // An account the generator has already written is kept as it is; only the absent ones are
        // added.
        for (const char *a : {"2450", "6110", "6120"})
            if (!chart.findKey({QString::fromLatin1(a)}))
                bench::AppendRow(chart, {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita %1").arg(QLatin1String(a))}});
        // The items are added without a look-up, unlike the accounts, so this counts on a company
        // just generated that has no items 1 to 4 yet.
        auto items = bench::OpenTable(d, ddf::avansisl::table_);
        for (int i = 1; i <= 4; ++i)
            bench::AppendRow(*items, {{"Kodas", i}, {"Tekstas", QStringLiteral("Išlaidos %1").arg(i)}, {"Bsask", "6110"}});
    }
    const QString h = sqlOf(d, ddf::AvansAp1::table_), l = sqlOf(d, ddf::AvansAp2::table_);
    // Cuts off the first character, so 'I3' becomes '3' and matches item 3 added above. Codes
    // without the letter are left alone by the condition. The percent sign of the pattern stands
    // before a quote, not a digit, so arg() does not take it for a place to fill.
    exec(d, QStringLiteral("UPDATE %1 SET IslKodas = substr(IslKodas, 2) WHERE IslKodas LIKE 'I%'").arg(l));
    // The period starts on the first day of the month in which it ends: '2024.12.17' gives
    // '2024.12.' and '01'. The total is the sum of the report's lines rounded to cents, which the
    // journal's check later relies on; a report without lines would get NULL. The outer number is
    // written with its table's name, since a bare Nr inside the subquery would mean the line's
    // own.
    exec(d, QStringLiteral("UPDATE %1 SET ApyskNr = Nr, DataNuo = substr(DataIki, 1, 8) || '01', "
                           "Suma = (SELECT round(sum(l.Suma), 2) FROM %2 l WHERE l.Nr = %1.Nr), "
                           "Pavarde = (SELECT a.Pava FROM %3 a WHERE a.Kodas = %1.matats)")
                .arg(h, l, sqlOf(d, ddf::asmenys::table_)));
    const QString p1 = sqlOf(d, ddf::pirkim1::table_), k1 = sqlOf(d, ddf::pirknyg1::table_);
    // Purchases keep the person and the account in the same row, so one condition is enough.
    // rawPerson() later picks these rows by person and account together.
    exec(d, QStringLiteral("UPDATE %1 SET BSask = '2450' WHERE Matats IS NOT NULL").arg(p1));
    exec(d, QStringLiteral("UPDATE %1 SET BSask = '2450' WHERE Matats IS NOT NULL").arg(k1));
    // Payments and receipts keep the person in the head row but the account in the lines, so the
    // lines to change are found through the heads' Mnum. The tables of both pairs share these
    // column names, which lets one statement serve them.
    for (const auto &[head, lines] : {std::pair{ddf::mok1::table_, ddf::mok2::table_}, {ddf::ipl1::table_, ddf::ipl2::table_}})
        exec(d, QStringLiteral("UPDATE %1 SET Bsask = '2450' WHERE Mnum IN (SELECT Mnum FROM %2 WHERE MatAts IS NOT NULL)")
                    .arg(sqlOf(d, lines), sqlOf(d, head)));
    {
        // Added after the updates above, so these rows have to name the account 2450 themselves.
        auto heads = bench::OpenTable(d, ddf::mok1::table_);
        auto lines = bench::OpenTable(d, ddf::mok2::table_);
        // Raised before each use, so the numbers run from 100001 to 101200, twelve in a row for
        // each person: person 6 gets 100061 to 100072.
        int m = 100000;
        for (int person = 1; person <= 100; ++person)
            for (int month = 1; month <= 12; ++month) {
                // The month is padded to two digits, as in 2024.03.02. Dates are compared as text
                // in the statements, and an unpadded 2024.3.02 would sort after 2024.12.02.
                const QString date = QStringLiteral("2024.%1.02").arg(month, 2, 10, QLatin1Char('0'));
                ++m;
                // The person stands only in the head and the account only in the line, joined by
                // the same Mnum; the balance needs both to find the payment.
                bench::AppendRow(*heads, {{"Mnum", m}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpoz", "T"},
                                          {"Suma", 1000.0}, {"MatAts", person}});
                bench::AppendRow(*lines, {{"Mnum", m}, {"Mbud", 1}, {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "2450"},
                                          {"Suma", 1000.0}, {"SumDokVal", 1000.0}});
            }
    }
    tx.commit();
    std::printf("readied for the advance reports: totals, items, persons' documents on 2450, 1,200 payments to persons\n");
    return 0;
}

// Totals are compared as this text and not as doubles. Sums of the same amounts added in another
// order can differ in the last bits: 0.1 + 0.2 is not exactly 0.3, yet both read 0.30.
QString money(double v) { return QString::number(v, 'f', 2); }

// The alias given here has to be the one written by hand in the statement's text, such as h in
// h.matats; the texts made by from(), where() and key() are put beside it.
db::SqlTable sql(const QString &d, const char *table, const char *alias) {
    return db::SqlTable(d, QString::fromLatin1(table), QString::fromLatin1(alias));
}
// The value is put between the quotes as it stands, so this suits dates and account numbers, which
// hold no apostrophe.
QString lit(const QString &v) { return QLatin1Char('\'') + v + QLatin1Char('\''); }
// Already quoted, ready to be put into a statement's text; the program's own parameters take the
// same dates without quotes.
const QString kFrom = lit(QStringLiteral("2024.01.01")), kTo = lit(QStringLiteral("2024.12.31"));

// The raw statements name the key columns as the program's statements do
// (db::SqlTable), so that they use the same indexes.
double rawJournal(const QString &d, qint64 *rows, double *sum) {
    // Gives one row for each report, with its total as the last column for rawRead() to sum. The
    // left join keeps a report whose person is not found, so that the count stays the number of
    // reports. The order is by person, then date, then number, and the dates are the ones given to
    // the journal in runs().
    const auto h = sql(d, ddf::AvansAp1::table_, "h"), a = sql(d, ddf::asmenys::table_, "a");
    return rawRead(d,
                   QStringLiteral("SELECT h.matats, a.Pava, h.Nr, h.DataIki, h.Komentaras, h.Suma FROM %1 LEFT JOIN %2 "
                                  "ON %3 WHERE %4 ORDER BY %5, %6, %7")
                       .arg(h.from(), a.from(), a.where(QStringLiteral("Kodas"), QStringLiteral("="), h.field(QStringLiteral("matats"))),
                            h.between(QStringLiteral("DataIki"), lit(QStringLiteral("2023.01.01")), kTo),
                            h.key(QStringLiteral("matats")), h.key(QStringLiteral("DataIki")), h.key(QStringLiteral("Nr"))),
                   rows, sum);
}

// The four sections' reads of 2024: the persons' purchase lines, the
// supplier payments with the paid invoice's lines, the approved reports'
// lines by item, the unpaid book entries' lines.
double rawExpenses(const QString &d, qint64 *rows, double *sum = nullptr) {
    // Each section is a statement of its own, and the returned time is the sum of the four. The
    // aliases h and l serve three of them.
    const auto h = sql(d, ddf::pirkim1::table_, "h"), l = sql(d, ddf::pirkim2::table_, "l");
    const auto m = sql(d, ddf::mok1::table_, "m"), ml = sql(d, ddf::mok2::table_, "ml");
    const auto k = sql(d, ddf::pirknyg1::table_, "k");
    const auto a = sql(d, ddf::AvansAp1::table_, "a"), al = sql(d, ddf::AvansAp2::table_, "al");
    const QString eq = QStringLiteral("=");
    const auto f = [](const char *c) { return QString::fromLatin1(c); };
    // n and part take one section's figures and are overwritten by the next, so each is added to
    // total and amounts at once.
    qint64 n = 0, total = 0;
    double part = 0, amounts = 0;
    double t = rawRead(d, QStringLiteral("SELECT h.Matats, h.FaktNr, l.PrKodas, l.Projekt, l.PrSuma FROM %1 JOIN %2 ON %3 "
                                         "WHERE h.TPoz = 'T' AND h.Matats IS NOT NULL AND %4 ORDER BY %5, %6")
                              .arg(h.from(), l.from(), l.where(f("FaktNr"), eq, h.field(f("FaktNr"))),
                                   h.between(f("FaktD"), kFrom, kTo), h.key(f("Matats")), h.key(f("FaktD"))),
                       &n, &part);
    total += n;
    amounts += part;

    // A payment is spread over the lines of the invoice it pays in proportion to their amounts:
    // for an invoice of 200 with a line of 50, a payment of 100 gives 50 * 100 / 200 = 25. The
    // lines are reached through the book entry, whose number the purchase keeps in PKnyga. The
    // first arg() call fills places 1 to 9 and the second the remaining 10 and 11, so the order of
    // the two calls matters.
    t += rawRead(d, QStringLiteral("SELECT m.Mbud, m.Mnum, h.FaktNr, l.PrKodas, l.PrSuma * ml.Suma / k.Suma FROM %1 "
                                   "JOIN %2 ON %3 JOIN %4 ON %5 JOIN %6 ON %7 JOIN %8 ON %9 WHERE m.Tpoz = 'T' "
                                   "AND m.Tpkodas IS NOT NULL AND %10 ORDER BY m.Mbud, %11")
                        .arg(m.from(), ml.from(), ml.where(f("Mnum"), eq, m.field(f("Mnum"))), k.from(),
                             k.where(f("FaktNr"), eq, ml.field(f("FaktNr"))), h.from(),
                             h.where(f("PKnyga"), eq, k.field(f("FaktNr"))), l.from(),
                             l.where(f("FaktNr"), eq, h.field(f("FaktNr"))))
                        .arg(m.between(f("Mdata"), kFrom, kTo), m.key(f("Mdata"))),
                 &n, &part);
    total += n;
    amounts += part;

    // Item codes are stored as text; the cast sorts them by value, so 10 comes after 9 and not
    // after 1. Reports not approved are left out.
    t += rawRead(d, QStringLiteral("SELECT al.IslKodas, a.Nr, al.Suma FROM %1 JOIN %2 ON %3 WHERE a.patvirt = 1 "
                                   "AND %4 ORDER BY CAST(trim(al.IslKodas) AS INTEGER), %5")
                        .arg(a.from(), al.from(), al.where(f("Nr"), eq, a.field(f("Nr"))),
                             a.between(f("DataIki"), kFrom, kTo), a.key(f("DataIki"))),
                 &n, &part);
    total += n;
    amounts += part;

    // An entry with no paid amount counts as paid 0. With a sum of 100, a paid 40 keeps the entry
    // in and a paid 100 leaves it out; the lines of an entry kept in count in full, not by the
    // unpaid rest.
    t += rawRead(d, QStringLiteral("SELECT k.FaktNr, l.PrKodas, l.PrSuma FROM %1 JOIN %2 ON %3 JOIN %4 ON %5 "
                                   "WHERE k.TPoz = 'T' AND coalesce(k.ASuma, 0) < k.Suma AND %6 ORDER BY %7")
                        .arg(k.from(), h.from(), h.where(f("PKnyga"), eq, k.field(f("FaktNr"))), l.from(),
                             l.where(f("FaktNr"), eq, h.field(f("FaktNr"))), k.between(f("FaktD"), kFrom, kTo),
                             k.key(f("FaktD"))),
                 &n, &part);
    total += n;
    amounts += part;

    if (sum) *sum = amounts;
    if (rows) *rows = total;
    return t;
}

// What the balance and the distribution read of one person: the approved
// reports, purchases, payments and receipts on the account up to the date.
double rawPerson(const QString &d, const QString &end) {
    // Only the time is returned; the rows are read and dropped. There is no lower date, because an
    // opening balance rests on everything before the period. The person goes in as a bare number,
    // the date and the account as quoted texts.
    const QString who = QString::number(kPerson), to = lit(end), acc = lit(kAccount), eq = QStringLiteral("=");
    const auto f = [](const char *c) { return QString::fromLatin1(c); };
    const auto a = sql(d, ddf::AvansAp1::table_, "h"), al = sql(d, ddf::AvansAp2::table_, "l");
    double t = rawRead(d, QStringLiteral("SELECT l.Bsask, l.Projekt, l.Objekt, l.Suma FROM %1 JOIN %2 ON %3 "
                                         "WHERE h.patvirt = 1 AND %4 AND %5 AND %6")
                              .arg(a.from(), al.from(), al.where(f("Nr"), eq, a.field(f("Nr"))),
                                   a.where(f("matats"), eq, who), a.where(f("bsask"), eq, acc),
                                   a.where(f("DataIki"), f("<="), to)));
    // The names h and l now stand for the purchase tables. The aliases can repeat those of the
    // statement above, since each statement is run separately.
    const auto h = sql(d, ddf::pirkim1::table_, "h"), l = sql(d, ddf::pirkim2::table_, "l");
    t += rawRead(d, QStringLiteral("SELECT h.FaktNr, h.FaktD, l.Istraipsnis, l.Projekt, l.PrSuma FROM %1 JOIN %2 ON %3 "
                                   "WHERE h.TPoz = 'T' AND %4 AND %5 AND %6 ORDER BY %7")
                        .arg(h.from(), l.from(), l.where(f("FaktNr"), eq, h.field(f("FaktNr"))),
                             h.where(f("Matats"), eq, who), h.where(f("BSask"), eq, acc),
                             h.where(f("FaktD"), f("<="), to), h.key(f("FaktD"))));
    // The person and date conditions fall on the head and the account condition on the line,
    // following where make() writes them. For purchases, above, all three are on the head.
    for (const auto &[head, lines] : {std::pair{ddf::mok1::table_, ddf::mok2::table_}, {ddf::ipl1::table_, ddf::ipl2::table_}}) {
        const auto mh = sql(d, head, "h"), ml = sql(d, lines, "l");
        t += rawRead(d, QStringLiteral("SELECT h.Mnum, h.Mdata, l.Istraipsnis, l.Suma FROM %1 JOIN %2 ON %3 "
                                       "WHERE h.Tpoz = 'T' AND %4 AND %5 AND %6 ORDER BY %7")
                            .arg(mh.from(), ml.from(), ml.where(f("Mnum"), eq, mh.field(f("Mnum"))),
                                 mh.where(f("MatAts"), eq, who), ml.where(f("Bsask"), eq, acc),
                                 mh.where(f("Mdata"), f("<="), to), mh.key(f("Mdata"))));
    }
    return t;
}

// The program's runs time the program's call first and read the raw rows after the clock is read,
// so the check adds nothing to the figure. Require() then compares the two. The runs named raw
// time the same statements alone.
std::vector<bench::ReportRun> runs() {
    std::vector<bench::ReportRun> r;
    r.push_back({"journal of all reports by person",
                 [](const QString &d, const QString &) {
                     QElapsedTimer clock;
                     clock.start();
                     budget::AdvanceJournalParams p;
                     p.dataFolder = d;
                     p.dateFrom = QStringLiteral("2023.01.01");
                     p.dateTo = QStringLiteral("2024.12.31");
                     p.grouping = budget::kGroupByPerson;
                     const budget::AdvanceJournalResult j = budget::BuildJournal(p);
                     // Taken before rawJournal(), whose time would otherwise be counted to the
                     // journal.
                     const double seconds = clock.nsecsElapsed() / 1e9;
                     qint64 rows = 0;
                     double sum = 0;
                     rawJournal(d, &rows, &sum);
                     std::printf("  %.3f s; %lld rows, %d reports, total %s; raw %lld reports, total %s: %s\n", seconds,
                                 qint64(j.rows.size()), j.count, qPrintable(money(j.total)), rows,
                                 qPrintable(money(sum)),
                                 j.count == rows && money(j.total) == money(sum) ? "equal" : "DIFFERENT");
                     // The count of reports is compared, not the number of journal rows, which is
                     // only printed. More than 0 rows are asked for, since an empty company would
                     // otherwise pass as equal with 0 on both sides.
                     bench::Require(rows > 0 && j.count == rows && money(j.total) == money(sum),
                                    "the journal differs from the raw reports");
                 }});
    // Without places for the count and the sum, this times the stepping through the rows alone.
    r.push_back({"raw: journal", [](const QString &d, const QString &) {
                     std::printf("  %.3f s\n", rawJournal(d, nullptr, nullptr));
                 },
                 false, false});
    r.push_back({"expenses of 2024",
                 [](const QString &d, const QString &) {
                     QElapsedTimer clock;
                     clock.start();
                     budget::PeriodExpensesParams p;
                     p.dataFolder = d;
                     p.from = QStringLiteral("2024.01.01");
                     p.to = QStringLiteral("2024.12.31");
                     const budget::PeriodExpensesResult e = budget::BuildPeriodExpenses(p);
                     const double seconds = clock.nsecsElapsed() / 1e9;
                     qint64 withAmount = 0;
                     double sum = 0;
                     // An amount can be absent, so it is tested before it is read. This first
                     // tally takes in the total rows too and is only printed; the check uses the
                     // narrower one below.
                     for (const budget::PeriodExpensesRow &row : e.rows)
                         if (row.amount) {
                             ++withAmount;
                             sum += *row.amount;
                         }
                     std::printf("  %.3f s; %zu rows, %lld with an amount, amounts %s\n", seconds, e.rows.size(),
                                 withAmount, qPrintable(money(sum)));
                     qint64 rawRows = 0;
                     double rawSum = 0;
                     // The returned time is not used here: this call serves the check, and the
                     // next run gives the time.
                     rawExpenses(d, &rawRows, &rawSum);
                     // The documents' rows (a total row has no kind) against the
                     // four sections' rows.
                     qint64 documents = 0;
                     double amounts = 0;
                     for (const budget::PeriodExpensesRow &row : e.rows)
                         if (row.kind && row.amount) {
                             ++documents;
                             amounts += *row.amount;
                         }
                     std::printf("  %lld document rows of %s; raw %lld rows of %s\n", documents,
                                 qPrintable(money(amounts)), rawRows, qPrintable(money(rawSum)));
                     bench::Require(rawRows > 0 && documents == rawRows && money(amounts) == money(rawSum),
                                    "the expenses differ from the raw rows");
                 }});
    r.push_back({"raw: expenses", [](const QString &d, const QString &) {
                     qint64 rows = 0;
                     const double seconds = rawExpenses(d, &rows);
                     std::printf("  %.3f s; raw rows %lld\n", seconds, rows);
                 },
                 false, false});
    r.push_back({"busiest person's report shown with its balance",
                 [](const QString &d, const QString &) {
                     QElapsedTimer clock;
                     clock.start();
                     // Creating the report object is inside the measured time together with
                     // showing it.
                     budget::AdvanceReport report(d);
                     const bool shown = report.ShowReport(personReport());
                     const double seconds = clock.nsecsElapsed() / 1e9;
                     std::printf("  report %d %s, person %d, %lld lines of %s; opening %s, received %s, spent %s, "
                                 "closing %s; %lld purchase rows, %lld payment rows\n",
                                 personReport(), shown ? "shown" : "NOT FOUND", report.header.MatAts,
                                 qint64(report.lines.size()), qPrintable(money(report.linesTotal)),
                                 qPrintable(money(report.balance.opening)), qPrintable(money(report.balance.received)),
                                 qPrintable(money(report.spent())), qPrintable(money(report.closing())),
                                 qint64(report.balance.purchases.size()), qint64(report.balance.payments.size()));
                     std::printf("  %.3f s\n", seconds);
                     qint64 lines = 0;
                     double stored = 0;
                     rawRead(d, QStringLiteral("SELECT l.Suma FROM %1 l WHERE l.Nr = %2").arg(sqlOf(d, ddf::AvansAp2::table_)).arg(personReport()),
                             &lines, &stored);
                     std::printf("  raw %lld lines of %s\n", lines, qPrintable(money(stored)));
                     // The lines' number and total are checked against the stored rows; the
                     // balance figures are printed without a comparison.
                     bench::Require(shown && lines > 0 && lines == report.lines.size() &&
                                        money(stored) == money(report.linesTotal),
                                    "the report's lines differ from the stored ones");
                 }});
    r.push_back({"raw: person's documents", [](const QString &d, const QString &) {
                     std::printf("  %.3f s\n", rawPerson(d, QStringLiteral("2024.12.31")));
                 },
                 false, false});
    r.push_back({"approving save of a 200-line report",
                 [](const QString &d, const QString &) {
                     // The whole report is made in memory before the clock starts, so only
                     // SaveReport() is measured.
                     budget::AdvanceReport report(d);
                     report.NewReport();
                     report.header.MatAts = kPerson;
                     report.header.Pavarde = QStringLiteral("Asmuo %1").arg(kPerson);
                     report.header.Bsask = kAccount;
                     report.header.DataNuo = QStringLiteral("2024.12.01");
                     report.header.DataIki = QStringLiteral("2024.12.31");
                     double total = 0;
                     for (int i = 0; i < kSaveLines; ++i) {
                         budget::AdvanceReportLine l;
                         // The codes go round 1 to 4, the items make() adds, and the days below 01
                         // to 28, all inside the report's period.
                         l.IslKodas = QString::number(1 + i % 4);
                         l.Data = QStringLiteral("2024.12.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                         l.Tekstas = QStringLiteral("Išlaidos %1").arg(i + 1);
                         // Amounts rise from 10.00 on the first line to 83.63 on the last, so the
                         // 200 lines make 9,363.00 together.
                         l.Vsuma = l.Suma = 10 + i * 0.37;
                         l.Bsask = i % 2 ? QStringLiteral("6120") : QStringLiteral("6110");
                         l.Projekt = 1 + i % 30;
                         total += l.Suma;
                         report.lines.append(l);
                     }
                     // The lines were put straight into the list, so the totals are worked out
                     // anew before the save. The approve box is set before it as well, to make
                     // this an approving save.
                     report.RecalcTotals();
                     report.setApproveBox(true);
                     QElapsedTimer clock;
                     clock.start();
                     const bool saved = report.SaveReport();
                     const double seconds = clock.nsecsElapsed() / 1e9;
                     // Read after the save, because the rows are looked up under the number the
                     // report then has.
                     const int nr = report.header.Nr;
                     qint64 lines = 0, postings = 0;
                     double stored = 0, posted = 0;
                     rawRead(d, QStringLiteral("SELECT l.Suma FROM %1 l WHERE l.Nr = %2").arg(sqlOf(d, ddf::AvansAp2::table_)).arg(nr),
                             &lines, &stored);
                     // The debit postings must add up to the report's total; their number is only
                     // printed.
                     rawRead(d, QStringLiteral("SELECT l.Suma FROM %1 l WHERE l.Dtip = 16 AND l.Dnum = %2 AND l.Sapoz = 1")
                                    .arg(sqlOf(d, ddf::buh2::table_))
                                    .arg(nr),
                             &postings, &posted);
                     std::printf("  save %.3f s, %s, report %d approved %s: %lld lines of %s (made %s), "
                                 "%lld debit postings of %s\n",
                                 seconds, saved ? "saved" : "NOT SAVED", nr, report.header.Patvirt ? "yes" : "NO", lines,
                                 qPrintable(money(stored)), qPrintable(money(total)), postings, qPrintable(money(posted)));
                     bench::Require(saved && lines == kSaveLines && money(stored) == money(total) &&
                                        money(posted) == money(total),
                                    "the stored lines or postings differ from the report's");
                     // The same document rows written raw and committed (into the copy).
                     clock.restart();
                     {
                         // The raw rows come after the checks and inside the clock, with their
                         // commit, since the program's save is also measured to its end.
                         db::Transaction tx;
                         db::Query h(d), l(d);
                         // The first parameter fills both Nr and ApyskNr. It is one above the
                         // saved report's number, so the two reports do not mix.
                         h.prepare(QStringLiteral("INSERT INTO %1 (Nr, ApyskNr, DataNuo, DataIki, matats, bsask, Suma, patvirt) "
                                                  "VALUES (?1, ?1, '2024.12.01', '2024.12.31', ?2, '2450', ?3, 1)")
                                       .arg(sqlOf(d, ddf::AvansAp1::table_)));
                         h.bindInteger(1, nr + 1);
                         h.bindInteger(2, kPerson);
                         h.bindReal(3, total);
                         h.exec();
                         // Prepared once and bound again for each line, so that the text is not
                         // parsed 200 times. The numbered parameters let the binds below come in
                         // any order, and the fifth fills both Vsuma and Suma, which are equal in
                         // the lines made above.
                         l.prepare(QStringLiteral("INSERT INTO %1 (Nr, IslKodas, Data, Tekstas, Vsuma, Suma, Bsask, Projekt, ID) "
                                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8)")
                                       .arg(sqlOf(d, ddf::AvansAp2::table_)));
                         int id = 0;
                         for (const budget::AdvanceReportLine &x : report.lines) {
                             l.bindInteger(1, nr + 1);
                             l.bindInteger(8, ++id);
                             l.bindText(2, x.IslKodas);
                             l.bindText(3, x.Data);
                             l.bindText(4, x.Tekstas);
                             l.bindReal(5, x.Suma);
                             l.bindText(6, x.Bsask);
                             l.bindInteger(7, x.Projekt);
                             l.exec();
                         }
                         tx.commit();
                     }
                     // Read after the block has closed, so the end of the transaction and of the
                     // queries is counted too.
                     printRatio(seconds, clock.nsecsElapsed() / 1e9);
                 },
                 true});
    r.push_back({"distribution build of the busiest person",
                 [](const QString &d, const QString &) {
                     QElapsedTimer clock;
                     clock.start();
                     budget::DistributionParams p;
                     p.dataFolder = d;
                     p.person = kPerson;
                     p.account = kAccount;
                     p.dateTo = QStringLiteral("2024.12.31");
                     const budget::PaymentDistribution dist = budget::BuildDistribution(p);
                     const double seconds = clock.nsecsElapsed() / 1e9;
                     // The sum is only for the printed line. The check below asks just that both
                     // the money rows and the document rows are there.
                     double documents = 0;
                     for (const budget::DistributionRow &row : dist.rows) documents += row.documents;
                     std::printf("  %zu money rows, %zu rows of documents %s, undistributed %s\n", dist.money.size(),
                                 dist.rows.size(), qPrintable(money(documents)), qPrintable(money(dist.undistributed)));
                     std::printf("  %.3f s\n", seconds);
                     bench::Require(!dist.money.empty() && !dist.rows.empty(), "no distribution");
                 },
                 false, false});
    return r;
}

// The self-check's changed rows: the first report's total, a line of the
// first approved report of 2024, of the busiest person's report and the
// newest line (the saved report's).
void changeRows(const QString &d) {
    // Each statement changes one row, picked by the smallest or largest number. The amounts added
    // are well above the cent to which money() rounds, so a changed row shows in the compared
    // totals.
    const QString h = sqlOf(d, ddf::AvansAp1::table_), l = sqlOf(d, ddf::AvansAp2::table_);
    // Only the header's total is raised, not its lines, so it no longer equals their sum.
    exec(d, QStringLiteral("UPDATE %1 SET Suma = Suma + 10 WHERE Nr = (SELECT min(Nr) FROM %1)").arg(h));
    // The row must be of an approved report dated in 2024, because the expenses count no other
    // report lines.
    exec(d, QStringLiteral("UPDATE %1 SET Suma = Suma + 10 WHERE _rid = (SELECT min(l._rid) FROM %1 l JOIN %2 h ON "
                           "h.Nr = l.Nr WHERE h.patvirt = 1 AND h.DataIki BETWEEN '2024.01.01' AND '2024.12.31')")
                .arg(l, h));
    exec(d, QStringLiteral("UPDATE %1 SET Suma = Suma + 1 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE Nr = %2)")
                .arg(l)
                .arg(personReport()));
    // The largest _rid is the saved report's line only after the save has run; before that it is
    // the last line of the generated ones.
    exec(d, QStringLiteral("UPDATE %1 SET Suma = Suma + 1 WHERE _rid = (SELECT max(_rid) FROM %1)").arg(l));
}

}  // namespace

int main(int argc, char **argv) {
    // Set before the call below, so that the changes are in place when the runs start.
    bench::FaultChange() = changeRows;
    return bench::ReportBenchMain(argc, argv, runs(), make);
}
