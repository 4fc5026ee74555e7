// Production over a year of documents on a long lot history:
//   bench_production_bench [documents]   (default 1,000)
// One company: 2,000 materials of 50 lots each in department 1 (100,000
// lots, all but the last ten of each used up, stock enough for every
// document), 200 products of 20 materials and two cost accounts each (the
// documents make the first 50). Times one preview (the lot plan),
// `documents` confirmed documents spread over 2030 saved one after another
// (mean and slowest), and the needs calculation of 200 products by material.
// Then, with 10,000 purchases and 2,000 internal movements of the year added:
// the production statement of the issuing person on the year's last day, the
// detailed produced goods and written-off materials lists of the year and
// the costs report by product, each three times (median and best) beside a
// raw SQLite statement over the same rows (their ratio); 500 confirmed saves
// of documents that write no materials off (mean, median, slowest); the scan
// of a 100,000-row register sales file beside a plain read of it. Prints the
// load average before and after, and the peak memory. The saves, the produced
// goods and the written-off materials are checked against raw aggregates of
// the same rows, the other reports for rows (a difference ends the run with
// a failure, exit 3). "check": the self-check scripts/test runs, a small
// company (TARVEL_BENCH_SMALL) once as made and once with a row changed
// before each check's raw reference (TARVEL_BENCH_FAULT=<check>).
#include "core/big_buffer.h"
#include "bench/bench_company.h"
#include "bench/bench_database.h"
#include "bench/process_median.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/sql_keys.h"
#include "production/needs.h"
#include "production/produced_goods_list.h"
#include "production/production_costs.h"
#include "production/production_document.h"
#include "production/production_receipt.h"
#include "production/production_statement.h"
#include "production/register_sales.h"
#include "production/written_off_list.h"
#include "tests/support/dbf_writer.h"

#include <shapefil.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Goods codes 1..2000 are the materials and codes above kProductBase the products, so the two
// ranges must stay apart. kMaterials must also stay a multiple of kRecipeLines: the recipes take
// their materials in blocks of 20, and the last block ends exactly at code 2000.
constexpr int kMaterials = 2000;
constexpr int kProducts = 200;   // with recipes; the documents make the first 50
constexpr int kDocumentProducts = 50;
constexpr int kRecipeLines = 20;
constexpr int kProductBase = 10000;  // product codes 10001..10050

// A table's name for the text of a statement. It is put in with arg and not bound, since SQLite
// takes bound values but no bound table names.
QString sq(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

void fillReferenceData(const QString &folder) {
    // One transaction for the whole fill: 2,200 goods, 4,000 recipe lines and 200 pairs of cost
    // accounts. Outside a transaction SQLite would commit after each insert, and the fill would
    // take far longer.
    db::Transaction tx;
    db::Query q(folder);
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (1, 'Sandelis'), (2, 'Cechas')")
               .arg(sq(folder, ddf::Padal::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (5, 'Jonas'), (6, 'Petras')")
               .arg(sq(folder, ddf::asmenys::table_)));
    // The goods below point at these two rows by LNr: 1 for the materials (account 2010), 2 for
    // the products (account 2040).
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PirkSa, Poz) VALUES (1, 'Zaliavos', '2010', 'S'), "
                          "(2, 'Produkcija', '2040', 'S')")
               .arg(sq(folder, ddf::Lentyna::table_)));
    // The accounts the other rows name: 2010 and 2040 in the rows above, 6900 and 5900 in the
    // update below, 6110 and 6200 in the products' cost accounts. An account added to one of those
    // belongs here too.
    q.exec(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES ('2010', 'Zaliavos'), ('2040', 'Produkcija'), "
                          "('6900', 'Apvalinimas'), ('5900', 'Apvalinimas'), ('6110', 'Darbas'), ('6200', 'Energija')")
               .arg(sq(folder, ddf::SASK::table_)));
    // An update without a condition: it sets the rows the new company already has, and would do
    // nothing on an empty table.
    q.exec(QStringLiteral("UPDATE %1 SET Sask = '6900', SaskK = '5900', Tiek = 900").arg(sq(folder, ddf::Gamparam::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr) VALUES (:g, :n, 'kg', :l)")
                  .arg(sq(folder, ddf::prekes::table_)));
    for (int g = 1; g <= kMaterials + kProducts; ++g) {
        // g runs through both kinds of goods: 2000 stays code 2000, 2001 becomes 10001 and 2200
        // becomes 10200.
        const int code = g <= kMaterials ? g : kProductBase + g - kMaterials;
        q.bind(QStringLiteral("g"), code);
        q.bind(QStringLiteral("n"), QStringLiteral("Preke %1").arg(code));
        q.bind(QStringLiteral("l"), g <= kMaterials ? 1 : 2);
        q.exec();
    }
    // Product p takes 20 materials from ((p-1)*20 mod 2,000)+1 on, 1 each for a batch of 100.
    q.prepare(QStringLiteral("INSERT INTO %1 (GamPrKod, MedzKod, MedzKiek, MedzVnt, Kiekis) VALUES (:p, :m, 1, 'kg', 100)")
                  .arg(sq(folder, ddf::Gamrecpt::table_)));
    for (int p = 1; p <= kProducts; ++p)
        for (int i = 1; i <= kRecipeLines; ++i) {
            q.bind(QStringLiteral("p"), kProductBase + p);
            // Product 1 takes materials 1..20, product 100 takes 1981..2000 and product 101 starts
            // again at 1..20. Over 200 products each material thus stands in exactly two recipes.
            q.bind(QStringLiteral("m"), ((p - 1) * kRecipeLines) % kMaterials + i);
            q.exec();
        }
    // Two cost accounts a batch.
    q.prepare(QStringLiteral("INSERT INTO %1 (GamPrKod, Sask, Suma) VALUES (:p, '6110', 1.5), (:p, '6200', 0.8)")
                  .arg(sq(folder, ddf::RecpSask::table_)));
    for (int p = 1; p <= kProducts; ++p) {
        // One bound code serves both rows of the statement, so each product gets its two accounts
        // in one exec.
        q.bind(QStringLiteral("p"), kProductBase + p);
        q.exec();
    }
    tx.commit();
}

// Day n of `of` spread over 2030.
QString yearDay(int n, int of) { return db::dateToText(QDate(2030, 1, 1).addDays(qint64(n - 1) * 364 / std::max(of, 1))); }

// 10,000 confirmed purchases of two material lines each (persons 5 and 7 in
// turn) and 2,000 confirmed movements of two lines, over the year.
void fillPurchasesAndMovements(const QString &folder) {
    // One transaction again, here for 36,000 rows at full size: 10,000 purchases and 2,000
    // movements, each a header and two lines.
    db::Transaction tx;
    // Two queries, so that the header's and the line's statements both stay prepared while the
    // loops go from one to the other.
    db::Query h(folder), l(folder);
    // Gpoz is left empty here, while the raw statements for produced goods ask for Gpoz = 'G'.
    // These purchases therefore add to the rows read but not to the quantity compared in main.
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, TPoz, Gpoz, Matats, PKodas, TpKodas, TFaktNr) "
                             "VALUES (:n, :d, 'T', '', :p, 1, 7, :t)")
                  .arg(sq(folder, ddf::pirkim1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, FaktD, PrKodas, PrKiekis, PrKaina, PrSuma, Pkodas) "
                             "VALUES (:n, :e, :d, :g, 5, 1.25, 6.25, 1)")
                  .arg(sq(folder, ddf::pirkim2::table_)));
    const int purchases = bench::Sized(10000, 500), movements = bench::Sized(2000, 100);
    for (int i = 1; i <= purchases; ++i) {
        const QString date = yearDay(i, purchases);
        // The same number goes into the header and both of its lines; it is what the joins in main
        // match them by.
        h.bind(QStringLiteral("n"), 100000 + i);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), i % 2 ? 5 : 7);
        h.bind(QStringLiteral("t"), QStringLiteral("S-%1").arg(i));
        h.exec();
        for (int e = 1; e <= 2; ++e) {
            l.bind(QStringLiteral("n"), 100000 + i);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("d"), date);
            // Purchase 1 takes materials 8 and 14. 7 and 13 share no factor with 2000, so any
            // 2,000 purchases in a row reach every material once by each line. The two lines meet
            // on one material at every thousandth purchase: number 1000 has 1001 on both.
            l.bind(QStringLiteral("g"), (i * (e == 1 ? 7 : 13)) % kMaterials + 1);
            l.exec();
        }
    }
    // The same two queries are prepared anew for the movements' tables; the purchases' statements
    // are done with by now.
    h.prepare(QStringLiteral("INSERT INTO %1 (Nr, Data, Tpoz, Gavejas, IsKur) VALUES (:n, :d, 'T', 1, :p)")
                  .arg(sq(folder, ddf::Pvid1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Kaina, Prkiekis, Prsuma) VALUES (:n, :e, :g, 1.25, 2, 2.5)")
                  .arg(sq(folder, ddf::pvid2::table_)));
    for (int i = 1; i <= movements; ++i) {
        h.bind(QStringLiteral("n"), i);
        h.bind(QStringLiteral("d"), yearDay(i, movements));
        h.bind(QStringLiteral("p"), i % 2 ? QStringLiteral("5") : QStringLiteral("6"));
        h.exec();
        for (int e = 1; e <= 2; ++e) {
            l.bind(QStringLiteral("n"), i);
            l.bind(QStringLiteral("e"), e);
            // 3 and 11 share no factor with 2000 either, so the full 2,000 movements reach every
            // material once by each line. Movement 1 takes materials 4 and 12.
            l.bind(QStringLiteral("g"), (i * (e == 1 ? 3 : 11)) % kMaterials + 1);
            l.exec();
        }
    }
    tx.commit();
}

// Both values are seconds; best is the shortest run.
struct Timing {
    double median = 0, best = 0;
};

// Three runs: the median and the best, in seconds.
Timing threeRuns(const std::function<void()> &run) {
    std::vector<double> s;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer clock;
        clock.start();
        // run is called three times in the same process, so the later calls may find pages the
        // first one read already in memory. Whatever run adds up outside itself it must set back
        // to zero first, or the total comes out threefold.
        run();
        s.push_back(clock.nsecsElapsed() / 1e9);
    }
    std::sort(s.begin(), s.end());
    // Sorted, the middle of three is the median: runs of 0.9, 0.4 and 0.5 s give a median of 0.5
    // and a best of 0.4.
    return {s[1], s[0]};
}

// Raw statements read to their end, three times: the median.
double rawMedian(const QString &folder, const QStringList &statements) {
    // The statements of the list are timed together as one run, so a report that draws on several
    // tables is set against the sum of their raw reads.
    return threeRuns([&] {
               for (const QString &sql : statements) {
                   // Made and prepared within the run, so the preparing counts in the raw time as
                   // well.
                   db::Query q(folder);
                   q.prepare(sql);
                   // SQLite works out rows as they are stepped through. Stopping at the first one
                   // would leave most of the reading out of the time, so the loop goes to the end
                   // although it uses no value.
                   for (q.exec(); !q.eof(); q.next()) {
                   }
               }
           })
        .median;
}

// The ratio is the report's median over the raw one: 0.6 s against 0.2 s prints 3.0, and a raw
// time of 0 prints 0.0 instead of dividing by it. The goal is printed beside the time but not
// enforced: a slow report does not fail the run. rows is the report's count, not the raw
// statement's.
void printRun(const char *name, const Timing &t, double goal, double raw, int rows) {
    std::printf("%s: median %.3f s, best %.3f s of 3 (goal %.1f s), %d rows; raw statement %.3f s, ratio %.1f\n", name,
                t.median, t.best, goal, rows, raw, raw > 0 ? t.median / raw : 0.0);
}

// The self-check's row change k, made before check k's raw reference when
// TARVEL_BENCH_FAULT is k.
void changeBefore(int check, const QString &folder) {
    // An unset variable reads as 0 and the checks count from 1, so an ordinary run changes
    // nothing. With the variable at k only check k's row is changed: the checks before it still
    // pass and the run gets as far as its own.
    if (qEnvironmentVariableIntValue("TARVEL_BENCH_FAULT") != check)
        return;
    db::Query q(folder);
    // Picks one line, the one with the lowest _rid whose header meets the condition %4, and
    // applies %2 to it. A single row is enough: the smallest change made here, 1, is far above the
    // tolerance in same.
    const QString first = QStringLiteral("UPDATE %1 SET %2 WHERE _rid = (SELECT min(l._rid) FROM %1 l JOIN %3 h ON %4)");
    // One stored header loses its 'T'. Of the 20 documents of a self-check run the raw count then
    // finds 19 against 20 saved.
    if (check == 1)
        q.exec(QStringLiteral("UPDATE %1 SET Tpoz = 'N' WHERE _rid = (SELECT min(_rid) FROM %1 WHERE Npoz = 3)")
                   .arg(sq(folder, ddf::Atsnur1::table_)));
    // The report has added up its quantity by now, so 1 more on a produced line leaves the raw sum
    // 1 above it. Check 3 does the same on a write-off line.
    if (check == 2)
        q.exec(first.arg(sq(folder, ddf::pirkim2::table_), QStringLiteral("PrKiekis = PrKiekis + 1"),
                         sq(folder, ddf::pirkim1::table_), QStringLiteral("h.FaktNr = l.FaktNr AND h.Gpoz = 'G'")));
    if (check == 3)
        q.exec(first.arg(sq(folder, ddf::atsnur2::table_), QStringLiteral("Prkiekis = Prkiekis + 1"),
                         sq(folder, ddf::Atsnur1::table_), QStringLiteral("h.Nr = l.Nr AND h.Npoz = 3")));
}
// The number of branches in changeBefore, and so of the changed runs selfCheck makes. A new check
// needs its branch there, a rawValues call with its number in main, and this count raised; without
// the branch its run would end with 0 and the self-check would fail.
constexpr int kFaultChecks = 3;

// The values of a raw aggregate (after check k's change).
std::vector<double> rawValues(int check, const QString &folder, const QString &sql) {
    // Has to come before the query is run and after the caller has its report's figure, or both
    // sides would see the changed row and agree.
    changeBefore(check, folder);
    db::Query q(folder);
    q.prepare(sql);
    q.exec();
    std::vector<double> v;
    // Reads the columns of the first row. The callers' statements are aggregates without GROUP BY,
    // which give one row even when no line matches, so their [0] has a column to read.
    for (int c = 0; c < q.fieldCount(); ++c)
        v.push_back(q.real(c));
    return v;
}

// Both figures are printed before the check, because a failed Require ends the process at once. A
// raw figure of 0 fails as well: otherwise an empty report beside empty tables would pass as
// equal. The tolerance is half of the last decimal printed.
void same(double report, double raw, const char *what) {
    std::printf("  %s: %.3f, raw %.3f\n", what, report, raw);
    bench::Require(raw != 0 && std::fabs(report - raw) < 0.0005, "the figure differs from the raw one");
}

// The self-check: the small company as made must pass, and each row change
// must end its run with a failed check (exit 3).
int selfCheck(const QString &program) {
    int rc = 0;
    // A failed check ends its run at once, past its temporary folders'
    // clean-up: they go inside this one.
    QTemporaryDir root;
    // Run 0 is the company as made; runs 1 to 3 each have one row changed. The loop goes on after
    // a failure, so one call reports on all four.
    for (int k = 0; k <= kFaultChecks; ++k) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVEL_BENCH_SMALL"), QStringLiteral("1"));
        env.insert(QStringLiteral("TMPDIR"), root.path());
        if (k > 0)
            env.insert(QStringLiteral("TARVEL_BENCH_FAULT"), QString::number(k));
        p.setProcessEnvironment(env);
        // The child's errors join its output, which is shown when the child does not end as it
        // must.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The child gets a number of documents and not "check", so it runs the bench itself
        // instead of starting another self-check.
        p.start(program, {QStringLiteral("20")});
        p.waitForFinished(-1);
        const QByteArray out = p.readAll();
        const bool normal = p.exitStatus() == QProcess::NormalExit;
        // A changed run must end with exactly 3, the code Require exits with. A crash or another
        // code counts as a failure, since it would not show that the check noticed the row.
        if (k > 0 ? normal && p.exitCode() == 3 : normal && p.exitCode() == 0) {
            // "passes" has no place for k; printf ignores an argument left over.
            std::printf(k > 0 ? "fails on changed row %d\n" : "passes\n", k);
            continue;
        }
        std::printf("%s\nSELF-CHECK FAILED: %s %d\n", out.constData(), k > 0 ? "did not fail on changed row" : "did not pass", k);
        rc = 1;
    }
    return rc;
}

// getloadavg returns how many of the averages it could give; with fewer than three nothing is
// printed.
void printLoad(const char *when) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// The largest resident memory of this process so far, as Linux keeps it. From a line such as
// "VmHWM:   123456 kB" the label's six characters and the blanks are cut and the first word read:
// 123456. Returns 0 when the file or the line is not there.
long peakMemoryKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Taken from nanoseconds to keep the fraction; QElapsedTimer's elapsed() gives whole milliseconds.
double ms(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e6; }

// A filled but unsaved document, number `number` of `of`. It issues from department 1, where the
// lots are, and uses the departments and persons that fillReferenceData wrote, so that must have
// run before. The caller times Preview or Save on it, without the filling.
std::unique_ptr<production::ProductionDocument> document(const QString &folder, int number, int of) {
    auto d = std::make_unique<production::ProductionDocument>(folder, QString());
    d->header.numberText = QString::number(number);
    d->header.date = yearDay(number, of);
    d->header.issuingDepartment = 1;
    d->header.receivingDepartment = 2;
    d->header.issuingPerson = 5;
    d->header.receivingPerson = 6;
    d->header.confirm = true;
    d->header.recipeChoice = 1;  // the base recipe
    // The products come round every 50 documents: 1 makes 10001, 50 makes 10050 and 51 makes 10001
    // again.
    const int product = kProductBase + 1 + (number - 1) % kDocumentProducts;
    d->lines = {{product, QString(), 2, QString(), QString()}};
    d->ApplyProductAccounts();
    return d;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    // Decided before the company is made: the self-check only starts other processes and needs no
    // data of its own.
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return selfCheck(app.applicationFilePath());
    // A word or 0 gives no documents. The run then stops at the first comparison with exit 3, as
    // nothing saved can equal no raw count but 0, and same refuses a raw 0.
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Line by line even into a pipe, where the output would otherwise be held back in larger
    // blocks.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::ProgramCompany company;
    const QString folder = company.dataFolder;
    QTemporaryDir work;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::CompanySettings &cs = core::companySettings();
    cs.company.Pr_Kiek = cs.company.Pirk_Kain = cs.company.Pard_Kain = 2;
    // The prompter is a member of company, a local of main, so the pointer holds until main
    // returns.
    core::setPrompter(&company.prompter);

    printLoad("at start");
    QElapsedTimer clock;
    // Runs over both fills, so the time printed with the lots includes the reference data.
    clock.start();
    fillReferenceData(folder);
    const int lots = bench::Sized(50, 5);
    bench::FillLots(folder, kMaterials, lots);
    std::printf("%d lots written in %.2f s\n", kMaterials * lots, clock.nsecsElapsed() / 1e9);

    {
        auto d = document(folder, 1, documents);
        // Restarted after the document is built, so only the lot plan is timed. A plan that is not
        // ok adds SHORT to the line but does not end the run.
        clock.restart();
        const production::LotPlan plan = d->Preview();
        std::printf("preview of a 20-material document: %.1f ms (goal 30 ms)%s\n", ms(clock), plan.ok ? "" : " SHORT");
    }

    double total = 0, slowest = 0;
    int saved = 0;
    // The numbers rise and the dates with them, so the documents are saved in the order of their
    // days.
    for (int n = 1; n <= documents; ++n) {
        auto d = document(folder, n, documents);
        // Again only Save is timed; building the document and setting its accounts are done
        // before.
        clock.restart();
        const bool ok = d->Save() == production::ProductionDocument::SaveResult::Saved;
        const double t = ms(clock);
        total += t;
        slowest = std::max(slowest, t);
        saved += ok ? 1 : 0;
    }
    std::printf("%d confirmed saves (%d saved): mean %.1f ms, slowest %.1f ms (goal 100 ms each)\n", documents, saved,
                documents ? total / documents : 0.0, slowest);
    // What ends the run is a document not saved; a save slower than the goal is just shown.
    bench::Require(saved == documents, "a document not saved");
    same(saved, rawValues(1, folder, QStringLiteral("SELECT count(*) FROM %1 WHERE Npoz = 3 AND Tpoz = 'T'")
                                         .arg(sq(folder, ddf::Atsnur1::table_)))[0],
         "confirmed write-offs stored");

    {
        production::NeedsCalculation needs(folder, work.path());
        needs.CheckDepartment(QStringLiteral("1"));
        needs.setDate(QStringLiteral("2030.01.01"));
        const int products = bench::Sized(kProducts, 10);
        // 200 products of 20 materials are 4,000 recipe lines over 2,000 materials, each needed by
        // two products, so the calculation has lines to bring together. The small company asks for
        // 10 products.
        for (int p = 1; p <= products; ++p) {
            const int row = needs.appendProduct();
            needs.setProductCode(row, QString::number(kProductBase + p));
            needs.setProductQuantity(row, QStringLiteral("10"));
        }
        clock.restart();
        needs.CalculateNeeds(production::NeedsCalculation::Order::ByMaterial);
        std::printf("needs of %d products by material: %.1f ms (goal 1 s), %d rows\n", products, ms(clock),
                    int(needs.needs().size()));
    }

    // The saves and the needs above were timed without these rows; the reports below read them.
    clock.restart();
    fillPurchasesAndMovements(folder);
    std::printf("10,000 purchases and 2,000 movements written in %.2f s\n", clock.nsecsElapsed() / 1e9);
    printLoad("before the reports");
    const QString from = QStringLiteral("2030.01.01"), to = QStringLiteral("2030.12.31");
    // The raw statements write the aliases out in their text (h for the header, d for the line, r
    // for the costs), so the aliases given here must match them.
    const auto table = [&](const char *name, const char *alias) {
        return db::SqlTable(folder, QString::fromLatin1(name), QString::fromLatin1(alias));
    };
    const db::SqlTable p1 = table(ddf::pirkim1::table_, "h"), p2 = table(ddf::pirkim2::table_, "d");
    const db::SqlTable a1 = table(ddf::Atsnur1::table_, "h"), a2 = table(ddf::atsnur2::table_, "d");
    const db::SqlTable v1 = table(ddf::Pvid1::table_, "h"), v2 = table(ddf::pvid2::table_, "d");
    const db::SqlTable gr = table(ddf::Gamrecis::table_, "r");
    // Ends with a blank, because the statements put WHERE directly after it.
    const QString purchaseLines = QStringLiteral("FROM %1 JOIN %2 ON %3 ")
                                      .arg(p1.from(), p2.from(),
                                           p2.where(QStringLiteral("FaktNr"), QStringLiteral("="), p1.field(QStringLiteral("FaktNr"))));
    const QString writeOffLines = QStringLiteral("FROM %1 JOIN %2 ON %3 ")
                                      .arg(a1.from(), a2.from(),
                                           a2.where(QStringLiteral("Nr"), QStringLiteral("="), a1.field(QStringLiteral("Nr"))));
    {
        production::ProductionStatementQuery q;
        // yearDay stays short of 31 December: document 1,000 of 1,000 falls on 1 January plus 363
        // days, the 30th. The year's last day therefore takes in all that the bench has written.
        q.date = to;
        q.turnoverPerson = 5;
        int rows = 0;
        const Timing t = threeRuns([&] { rows = int(production::BuildProductionStatement(folder, q).size()); });
        // Every confirmed line up to the day by goods and price, of the three sources.
        const QString until = QStringLiteral("'2030.12.31'");
        const double raw = rawMedian(
            folder,
            {QStringLiteral("SELECT d.PrKodas, d.PrKaina, sum(d.PrKiekis), sum(d.PrSuma) %1WHERE %2 AND h.TPoz = 'T' "
                            "GROUP BY d.PrKodas, d.PrKaina")
                 .arg(purchaseLines, p1.where(QStringLiteral("FaktD"), QStringLiteral("<="), until)),
             QStringLiteral("SELECT d.Prkodas, d.PrKaina, sum(d.Prkiekis), sum(d.PrSuma) %1WHERE %2 AND h.Tpoz = 'T' "
                            "GROUP BY d.Prkodas, d.PrKaina")
                 .arg(writeOffLines, a1.where(QStringLiteral("Data"), QStringLiteral("<="), until)),
             QStringLiteral("SELECT d.Prkodas, d.Kaina, sum(d.Prkiekis), sum(d.Prsuma) FROM %1 JOIN %2 ON %3 WHERE %4 AND "
                            "h.Tpoz = 'T' GROUP BY d.Prkodas, d.Kaina")
                 .arg(v1.from(), v2.from(), v2.where(QStringLiteral("Nr"), QStringLiteral("="), v1.field(QStringLiteral("Nr"))),
                      v1.where(QStringLiteral("Data"), QStringLiteral("<="), until))});
        printRun("production statement of person 5 on 2030.12.31", t, 2, raw, rows);
        // The raw groups cover all persons and the statement is for person 5, so the two have no
        // figure to compare; more than one row is asked for instead.
        bench::Require(rows > 1, "no statement rows");
    }
    // The same days as from and to, here in quotes as they stand in the SQL text. With the year
    // first and zeros filled in, comparing them as text is comparing them as dates.
    const QString year = QStringLiteral("'2030.01.01'"), yearEnd = QStringLiteral("'2030.12.31'");
    {
        production::ProducedGoodsQuery q;
        q.from = from;
        q.to = to;
        q.detailed = true;
        int rows = 0;
        double produced = 0;
        const Timing t = threeRuns([&] {
            const production::ProducedGoodsResult r = production::BuildProducedGoodsList(folder, q);
            rows = int(r.rows.size());
            // Set back in each of the three runs, so that the total compared below is that of one
            // run.
            produced = 0;
            for (const production::ProducedGoodsRow &row : r.rows)
                produced += row.PrKiekis;
        });
        const double raw = rawMedian(
            folder, {QStringLiteral("SELECT d.FaktNr, d.PrKodas, d.PrKiekis, d.PrSuma %1WHERE %2 AND h.TPoz = 'T' AND "
                                    "h.Gpoz = 'G' ORDER BY d.FaktNr, d.EilNr")
                         .arg(purchaseLines, p1.between(QStringLiteral("FaktD"), year, yearEnd))});
        printRun("produced goods list of the year, detailed", t, 2, raw, rows);
        // The list's total against check 2's raw sum. The raw sum is taken after the timings, so a
        // changed row cannot reach the report.
        same(produced, rawValues(2, folder, QStringLiteral("SELECT sum(d.PrKiekis) %1WHERE %2 AND h.TPoz = 'T' AND "
                                                           "h.Gpoz = 'G'")
                                                .arg(purchaseLines, p1.between(QStringLiteral("FaktD"), year, yearEnd)))[0],
             "quantity produced");
    }
    {
        production::WrittenOffQuery q;
        q.from = from;
        q.to = to;
        q.detailed = true;
        int rows = 0;
        double written = 0;
        const Timing t = threeRuns([&] {
            const production::WrittenOffResult r = production::BuildWrittenOffList(folder, q);
            rows = int(r.rows.size());
            written = 0;
            for (const production::WrittenOffRow &row : r.rows)
                written += row.PrKiekis;
        });
        const double raw = rawMedian(
            folder, {QStringLiteral("SELECT d.Nr, d.Prkodas, d.Prkiekis, d.PrSuma %1WHERE %2 AND h.Tpoz = 'T' AND h.Npoz = 3 "
                                    "ORDER BY d.Prkodas")
                         .arg(writeOffLines, a1.between(QStringLiteral("Data"), year, yearEnd))});
        printRun("written-off materials list of the year, detailed (lots traced)", t, 2, raw, rows);
        // Check 3: the report's total comes from rows traced to their lots, the raw one from the
        // stored lines, so a quantity lost or doubled in the tracing would show here.
        same(written, rawValues(3, folder, QStringLiteral("SELECT sum(d.Prkiekis) %1WHERE %2 AND h.Tpoz = 'T' AND "
                                                          "h.Npoz = 3")
                                               .arg(writeOffLines, a1.between(QStringLiteral("Data"), year, yearEnd)))[0],
             "quantity written off");
    }
    {
        // The raw statement beside this report brings a cost line from its own quantity to the
        // produced one: 1.5 for 100 with 2 produced adds 1.5 * 2 / 100 = 0.03. It finds the cost
        // lines by the header's TFaktNr, cast to a number, together with the date and the product.
        production::ProductionCostsQuery q;
        q.from = from;
        q.to = to;
        q.grouping = production::CostsGrouping::Product;
        int rows = 0;
        const Timing t = threeRuns([&] { rows = int(production::BuildProductionCosts(folder, q).rows.size()); });
        // The cost lines of the year's receipts with their produced quantity, by product and account.
        const double raw = rawMedian(
            folder, {QStringLiteral("SELECT r.GamPrKod, r.Sask, sum(r.MedzKiek * d.PrKiekis / r.Kiekis) FROM %1 JOIN %2 ON %3 "
                                    "AND %4 JOIN %5 ON %6 AND %7 WHERE %8 AND h.TPoz = 'T' AND h.Gpoz = 'G' AND r.Poz = 1 "
                                    "GROUP BY r.GamPrKod, r.Sask")
                         .arg(p1.from(), gr.from(),
                              gr.where(QStringLiteral("FaktNr"), QStringLiteral("="), QStringLiteral("CAST(h.TFaktNr AS INTEGER)")),
                              gr.where(QStringLiteral("FaktD"), QStringLiteral("="), p1.field(QStringLiteral("FaktD"))), p2.from(),
                              p2.where(QStringLiteral("FaktNr"), QStringLiteral("="), p1.field(QStringLiteral("FaktNr"))),
                              p2.where(QStringLiteral("PrKodas"), QStringLiteral("="), gr.field(QStringLiteral("GamPrKod"))),
                              p1.between(QStringLiteral("FaktD"), year, yearEnd))});
        printRun("costs report of the year by product", t, 2, raw, rows);
        bench::Require(rows > 1, "no cost rows");
    }

    {
        std::vector<double> saves;
        int savedReceipts = 0;
        const int receipts = bench::Sized(500, 10);
        // These receipts are saved after the reports, so their lines are in none of the figures
        // compared above. Their numbers start at 50001.
        for (int n = 1; n <= receipts; ++n) {
            production::ProductionReceipt r(folder, QString());
            r.StartNewProductionReceipt();
            r.header.numberText = QString::number(50000 + n);
            r.header.date = yearDay(n, receipts);
            r.header.issuingDepartment = 1;
            r.header.receivingDepartment = 2;
            r.header.issuingPerson = 5;
            r.header.receivingPerson = 6;
            r.header.confirm = true;
            // The first line takes a product of 10100..10199 and the second one of 10001..10050,
            // so a receipt never has the same product twice: receipt 1 has 10101 and 10002.
            r.setProductCode(0, QString::number(kProductBase + 100 + n % 100));
            r.setProductQuantity(0, QStringLiteral("3"));
            r.setProductCode(1, QString::number(kProductBase + 1 + n % 50));
            r.setProductQuantity(1, QStringLiteral("2"));
            clock.restart();
            savedReceipts += r.Save() == production::ProductionReceipt::SaveResult::Saved ? 1 : 0;
            saves.push_back(ms(clock));
        }
        double sum = 0;
        for (double t : saves) sum += t;
        // Sorted for the median and the slowest. With an even count the median is the upper of the
        // two middle values: index 250 of 500.
        std::sort(saves.begin(), saves.end());
        std::printf("%d confirmed saves without write-off (%d saved): mean %.1f ms, median %.1f ms, slowest %.1f ms "
                    "(goal 50 ms each)\n",
                    receipts, savedReceipts, sum / receipts, saves[saves.size() / 2], saves.back());
        bench::Require(savedReceipts == receipts, "a receipt not saved");
    }
    {
        QList<testsupport::DbfRecord> records;
        const int fileRows = bench::Sized(100000, 1000);
        records.reserve(fileRows);
        // Every tenth record sells a material and the others a product: record 0 has code 1,
        // record 1 has 10002 and record 10 has 11. The 100,000 records come to 380 different
        // codes, 200 materials and 180 products, with quantities of 1 to 3.
        for (int i = 0; i < fileRows; ++i)
            records.push_back({{i % 10 ? kProductBase + 1 + i % 200 : 1 + i % kMaterials, 1 + i % 3,
                                QStringLiteral("Preke %1").arg(i % 200)}});
        const QString path = QDir(work.path()).filePath(QStringLiteral("kasa.dbf"));
        testsupport::WriteDbf(path, {{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}, {"Name", 'C', 40}}, records);
        int products = 0;
        const Timing t = threeRuns([&] { products = int(production::ScanRegisterFile(folder, path).products.size()); });
        // The plain read of every record's three fields.
        const double raw = threeRuns([&] {
                               // Opened and closed within each run, so that the raw time covers
                               // the file's opening too. The fields are read by position, in the
                               // order WriteDbf was given them.
                               DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
                               double sum = 0;
                               for (int r = 0; r < DBFGetRecordCount(h); ++r)
                                   sum += DBFReadIntegerAttribute(h, r, 0) + DBFReadDoubleAttribute(h, r, 1) +
                                          double(qstrlen(DBFReadStringAttribute(h, r, 2)));
                               DBFClose(h);
                               // Codes, quantities and lengths are not negative, so this prints
                               // nothing. It makes use of the sum, so that the compiler cannot
                               // drop the adding up as unused.
                               if (sum < 0) std::printf("-");
                           }).median;
        printRun("scan of a 100,000-row register sales file", t, 2, raw, products);
        bench::Require(products > 0, "no products scanned");
    }
    printLoad("at the end");
    std::printf("peak memory: %ld kB\n", peakMemoryKb());
    // Called while company and work still exist: their folders are locals of main and go after the
    // return.
    db::shutdown();
    return 0;
}
