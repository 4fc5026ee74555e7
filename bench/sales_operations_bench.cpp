// The sales operations run over many documents, each beside the raw SQLite
// statement of the same work, each kind in a process of its own for its peak
// memory:
//   bench_sales_operations_bench [invoices]      the approval of a month's
//       service invoices of 3 lines each, listed and approved (10,000)
//   bench_sales_operations_bench gather          a price change gathered over
//       5,000 goods with 100,000 lots (median of three)
//   bench_sales_operations_bench confirm         the same 5,000 lines
//       confirmed: prices, open lots, their lines, operation 19 (median of
//       three, each on a company of its own)
//   bench_sales_operations_bench waybill         the waybill of a 300-line
//       movement opened, new and stored (median of three)
//   bench_sales_operations_bench takeover        a DATECS register file of
//       10,000 records taken over into a new invoice (median of three)
#include "core/big_buffer.h"
#include "bench_company.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "platform/db/sql_keys.h"
#include "sales/approval/service_approval.h"
#include "sales/invoice/invoice_model.h"
#include "sales/takeover/line_takeover.h"
#include "sales/pricechange/price_change.h"
#include "sales/waybills/waybill_model.h"
#include "tests/support/dbf_writer.h"
#include "platform/db/engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Table names cannot be bound as values, so they are put into the statements as text through this
// helper, while the row values in the loops are bound.
QString table(const QString &folder, const char *name) { return db::Folder::sqlName(folder, QString::fromLatin1(name)); }

// Writes the approval's company in one transaction: two service groups, 50 services, 200 customers
// and the invoices with three lines each. The numbers follow from the loop counters, so each run
// gets the same data.
void fill(const QString &folder, int invoices) {
    db::Transaction tx;
    db::Query q(folder);
    for (const char *a : {"2410", "4492", "5000", "5010", "2710"}) {
        q.prepare(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES (:a, :a)").arg(table(folder, ddf::SASK::table_)));
        q.bind(QStringLiteral("a"), QString::fromLatin1(a));
        q.exec();
    }
    // The two codes carry their 21 in different columns, PVMPr1 for code 1 and PVMPr2 for code 2,
    // and the invoice lines below use both.
    q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2, Pvmpard) VALUES (1, 21, 0, '4492'), (2, 0, 21, '4492')")
               .arg(table(folder, ddf::pvm::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PardSa) VALUES (1, 'Paslaugos', '5000'), (2, 'Nuoma', '5010')")
               .arg(table(folder, ddf::Lentyna::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, LNr) VALUES (:g, 'Paslauga', :l)")
                  .arg(table(folder, ddf::prekes::table_)));
    for (int g = 1; g <= 50; ++g) {
        q.bind(QStringLiteral("g"), g);
        // Odd codes go to group 2 and even ones to group 1: goods 1 gets 1 % 2 + 1 = 2, goods 50
        // gets 1.
        q.bind(QStringLiteral("l"), g % 2 + 1);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, Ksask1, Poztp) VALUES (:c, 'Pirkėjas', '2410', 1)")
                  .arg(table(folder, ddf::Pirktiek::table_)));
    for (int c = 1; c <= 200; ++c) {
        q.bind(QStringLiteral("c"), c);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, OData, TpKodas, TPav, Suma) "
                             "VALUES (:n, :d, :d, :c, 'Pirkėjas', 363)")
                  .arg(table(folder, ddf::pard1::table_)));
    // A second query, so that the header statement stays prepared in q while the three lines of
    // its invoice are written.
    db::Query l(folder);
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PVM, PrSuma) VALUES (:n, :e, :g, :v, :s)")
                  .arg(table(folder, ddf::pard2::table_)));
    for (int n = 1; n <= invoices; ++n) {
        q.bind(QStringLiteral("n"), n);
        // Days run from 01 to 28 and are padded to two digits: n = 1 gives 2024.03.02, n = 28
        // gives 2024.03.01. Every invoice therefore lies inside the March period that approvalRun
        // asks for, and the dates compare correctly as text.
        q.bind(QStringLiteral("d"), QStringLiteral("2024.03.%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
        q.bind(QStringLiteral("c"), 1 + n % 200);
        q.exec();
        for (int e = 1; e <= 3; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            // The three lines name neighbouring goods, so each invoice has lines of both groups,
            // and with them both sales accounts. Invoice 1 takes goods 3, 4 and 5, of groups 2, 1
            // and 2.
            l.bind(QStringLiteral("g"), 1 + (n + e) % 50);
            // The third line takes VAT code 2, so each invoice mixes the two codes.
            l.bind(QStringLiteral("v"), e == 3 ? 2 : 1);
            // The lines are 101, 102 and 103, or 306 an invoice; the raw read in approvalRun
            // should thus print 3,060,000.00 for 10,000 invoices.
            l.bind(QStringLiteral("s"), 100.0 + e);
            l.exec();
        }
    }
    tx.commit();
}

// Linux reports ru_maxrss in KiB, hence the division. It is the highest level the process has
// reached and does not go down again, so it also includes the building of the test company.
double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

}  // namespace

// Times a raw read of the month's lines, then the building of the list, then the approval. It
// returns 1 when no company could be made, 2 when the outcome is not Approved, and 0 otherwise.
int approvalRun(int invoices) {
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Paslaugos"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    core::CompanySettings &cs = core::companySettings();
    // The account is chosen by its index in the array. The four accounts set here are among those
    // that fill writes to the chart; group 2's 5010 comes from the goods group instead.
    cs.salesAccounts[0] = QStringLiteral("2410");
    cs.salesAccounts[1] = QStringLiteral("4492");
    cs.salesAccounts[4] = QStringLiteral("5000");
    cs.salesAccounts[5] = QStringLiteral("2710");
    cs.company.Uzdata.clear();
    fill(folder, invoices);

    QElapsedTimer clock;
    clock.start();
    {
        // The block ends the raw query before the approval starts. Only reading is measured here,
        // while the approval also writes, so the two times are not for equal work.
        db::Query raw(folder);
        raw.exec(QStringLiteral("SELECT p.FaktNr, l.PrKodas, l.PVM, l.PrSuma FROM %1 p JOIN %2 l ON l.FaktNr = p.FaktNr "
                                "WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
                     .arg(table(folder, ddf::pard1::table_), table(folder, ddf::pard2::table_)));
        double sum = 0;
        for (; !raw.eof(); raw.next()) sum += raw.value(3).toDouble();
        std::printf("raw read of the month's lines: %.1f ms (sum %.2f)\n", clock.nsecsElapsed() / 1e6, sum);
    }

    sales::ServiceApproval approval(folder, dir.path());
    approval.setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    clock.restart();
    // The list is built when the period field is left, so the period text has to be set first. The
    // count printed should equal the number of invoices made.
    approval.leavePeriod();
    std::printf("list of %d service invoices built in %.1f ms\n", approval.rowCount(), clock.nsecsElapsed() / 1e6);
    clock.restart();
    const sales::ApprovalOutcome out = approval.ApproveInvoices(core::Answers{});
    std::printf("%lld invoices of 3 lines approved in one run: %.1f ms (status %d)\n",
                static_cast<long long>(out.approved.size()), clock.nsecsElapsed() / 1e6, int(out.status));
    std::printf("peak memory %.1f MiB\n", peakMiB());
    return out.status == sales::ApprovalOutcome::Status::Approved ? 0 : 2;
}

// The checks in confirmRun are computed from these three constants, so the counts expected there
// follow a change here.
constexpr int kGoods = 5000;
// The price that confirmRun expects, 2.70 plus the goods' part, is written there as a number. It
// comes from 2.50 + 20/100, so a change of this count needs a change of that number too.
constexpr int kLotsPerGoods = 20;  // 100,000 lots
constexpr int kOpenLots = 4;       // the last four of each goods item

// Takes a copy, because the callers also print the single times in the order they were run. The
// list must not be empty; of three values the middle one is returned, and of an even count the
// upper of the two middle ones.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A company for the price change: goods 1..5,000 (group account 2010, VAT
// code 1 of 21 %) selling at 2.00 + (code mod 50)/100; 20 purchases (FaktNr 1..20,
// a day apart from 2024.01.01), each with a line of every goods item
// (EilNr = goods) at resale price 2.50 + purchase/100 + (code mod 50)/100,
// so the latest (20) proposes 0.70 more; each line received a lot of 10 in
// department 1, all but the last four used up (the open ones 10 − 3 issued,
// 7 left: 28 on hand). Every fifth goods item's last lot came by movement 1
// line `goods` instead (its pvid2 line).
struct PcCompany {
    // Owns the folder the database lies in: when the object goes, the files go with it. A caller
    // keeps it for as long as a model or query uses the folder.
    QTemporaryDir dir;
    QString folder;
};

// Returns null when the company could not be made. The process-wide session and settings are
// pointed at the newest company, so only one can be worked with at a time, as confirmRun does.
std::unique_ptr<PcCompany> priceChangeCompany() {
    auto c = std::make_unique<PcCompany>();
    // Static, so that one prompter serves the three companies confirmRun makes and outlives them
    // all.
    static core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(c->dir.path(), QStringLiteral("Kainos"), quiet);
    if (company.folder.isEmpty()) return nullptr;
    c->folder = company.folder;
    core::session().dataFolder = company.folder;
    core::session().workFolder = c->dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    core::CompanySettings &cs = core::companySettings();
    cs.salesAccounts[12] = QStringLiteral("5910");
    cs.company.Uzdata.clear();
    cs.PirkimaiPardKaina = true;
    const QString &folder = c->folder;
    db::Transaction tx;
    db::Query q(folder);
    for (const char *a : {"2010", "5910"}) {
        q.prepare(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES (:a, :a)").arg(table(folder, ddf::SASK::table_)));
        q.bind(QStringLiteral("a"), QString::fromLatin1(a));
        q.exec();
    }
    q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 0)").arg(table(folder, ddf::pvm::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PirkSa, Poz) VALUES (1, 'Prekės', '2010', 'S')")
               .arg(table(folder, ddf::Lentyna::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, PVMKodas, KainaSuPVM, RKaina) "
                             "VALUES (:g, :p, 'vnt', 1, 1, :k, :r)")
                  .arg(table(folder, ddf::prekes::table_)));
    for (int g = 1; g <= kGoods; ++g) {
        q.bind(QStringLiteral("g"), g);
        q.bind(QStringLiteral("p"), QStringLiteral("Prekė %1").arg(g));
        q.bind(QStringLiteral("k"), 2.0 + (g % 50) / 100.0);
        // The net price is the gross one divided by 1.21 and rounded to cents: goods 1 sells at
        // 2.01, and 2.01 / 1.21 = 1.661, stored as 1.66.
        q.bind(QStringLiteral("r"), std::round((2.0 + (g % 50) / 100.0) / 1.21 * 100) / 100);
        q.exec();
    }
    // Dated like the twentieth purchase, so the lots this movement brought have the same date as
    // the last lots of the other goods.
    q.exec(QStringLiteral("INSERT INTO %1 (Nr, Data, Siuntejas, Gavejas) VALUES (1, '2024.01.20', 2, 1)")
               .arg(table(folder, ddf::Pvid1::table_)));
    // Three statements stay prepared side by side, since the loop writes a purchase line, at times
    // a movement line, and a lot in turn.
    db::Query p(folder), m(folder), l(folder);
    p.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrKiekis, PrKaina, PrSuma, PerkainKaina) "
                             "VALUES (:n, :g, :g, :d, 10, 1, 10, :k)")
                  .arg(table(folder, ddf::pirkim2::table_)));
    m.prepare(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Prkiekis, Kaina, Prsuma, PerkainKaina) "
                             "VALUES (1, :g, :g, 10, 1, 10, :k)")
                  .arg(table(folder, ddf::pvid2::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, "
                             "PardKie, PardPoz, PardKaina) VALUES (1, :g, :d, :t, :n, :g, 10, 1, 10, :ik, :u, :k)")
                  .arg(table(folder, ddf::PrekJud::table_)));
    const QDate start(2024, 1, 1);
    for (int g = 1; g <= kGoods; ++g) {
        // The same formula as the selling price given to the goods above. Lots and movement lines
        // start at this old price, so confirming has something to change in them.
        const double old = 2.0 + (g % 50) / 100.0;
        for (int n = 1; n <= kLotsPerGoods; ++n) {
            const QString date = db::dateToText(start.addDays(n - 1));
            // For goods 1 and purchase 20 this is 2.50 + 0.20 + 0.01 = 2.71 against the old 2.01.
            const double resale = 2.5 + n / 100.0 + (g % 50) / 100.0;
            p.bind(QStringLiteral("n"), n);
            p.bind(QStringLiteral("g"), g);
            p.bind(QStringLiteral("d"), date);
            p.bind(QStringLiteral("k"), resale);
            p.exec();
            const bool open = n > kLotsPerGoods - kOpenLots;
            // True for 1,000 goods. Their line in purchase 20 is written all the same, so the
            // latest purchase still proposes the new price, but the lot points to the movement.
            const bool moved = n == kLotsPerGoods && g % 5 == 0;
            if (moved) {
                m.bind(QStringLiteral("g"), g);
                m.bind(QStringLiteral("k"), old);
                m.exec();
            }
            l.bind(QStringLiteral("g"), g);
            l.bind(QStringLiteral("d"), date);
            // The type and the number together name the document a lot came from: 1 with the
            // purchase number, or 2 with movement 1. The line number is the goods code in both
            // cases. rawConfirm finds the lines to update through these columns.
            l.bind(QStringLiteral("t"), moved ? 2 : 1);
            l.bind(QStringLiteral("n"), moved ? 1 : n);
            // An open lot has 3 of its 10 issued and a closed one all 10, and the flag below must
            // agree: 0 for open, 1 for used up.
            l.bind(QStringLiteral("ik"), open ? 3.0 : 10.0);
            l.bind(QStringLiteral("u"), open ? 0 : 1);
            l.bind(QStringLiteral("k"), old);
            l.exec();
        }
    }
    tx.commit();
    return c;
}

// The gathering as one statement: the latest purchase's resale price of
// each goods item, its stock on hand, the goods whose price differs.
struct RawGather {
    int lines = 0;
    double total = 0;
};

// The purchases of a goods item are numbered from the newest date, and row 1 is the latest; their
// dates differ by a day, so there is no tie. Stock counts open lots only. The left join keeps
// goods that have none, whose quantity then comes back as null.
QString rawGatherSql(const QString &folder) {
    return QStringLiteral(
               "WITH latest AS (SELECT PrKodas, PerkainKaina, row_number() OVER (PARTITION BY PrKodas ORDER BY FaktD DESC) r "
               "FROM %1), onhand AS (SELECT PrKodas, total(Kiekis) - total(PardKie) q FROM %2 "
               "WHERE PardPoz IS NULL OR PardPoz = 0 GROUP BY PrKodas) "
               "SELECT g.PrKodas, g.KainaSuPVM, l.PerkainKaina, o.q FROM %3 g JOIN latest l ON l.PrKodas = g.PrKodas "
               "AND l.r = 1 LEFT JOIN onhand o ON o.PrKodas = g.PrKodas "
               "WHERE l.PerkainKaina > 0 AND l.PerkainKaina <> g.KainaSuPVM ORDER BY g.PrKodas")
        .arg(table(folder, ddf::pirkim2::table_), table(folder, ddf::PrekJud::table_),
             table(folder, ddf::prekes::table_));
}

RawGather rawGather(const QString &folder) {
    RawGather out;
    db::Query raw(folder);
    raw.exec(rawGatherSql(folder));
    for (; !raw.eof(); raw.next()) {
        ++out.lines;
        const double q = raw.value(3).toDouble();
        // Only goods with stock add to the sum, though each row counts as a line. Each amount is
        // rounded to cents before it is added: 0.70 x 28 = 19.60, and 5,000 such lines make
        // 98,000.00.
        if (q > 0) out.total += std::round((raw.value(2).toDouble() - raw.value(1).toDouble()) * q * 100) / 100;
    }
    return out;
}

// Starts a new operation and fills it, but does not save. gatherRun can therefore repeat it on one
// company, while confirmRun goes on to confirm the model it gets back.
std::unique_ptr<sales::PriceChangeModel> gathered(const QString &folder) {
    auto m = std::make_unique<sales::PriceChangeModel>(folder);
    m->NewOperation();
    m->GatherPriceDifferences();
    return m;
}

// Runs the raw statement and the model in turn on the same company, three times. The exit code is
// 2 when the last run's line counts differ or the sums are half a cent or more apart, so a fast
// but wrong gathering does not pass.
int gatherRun() {
    const auto c = priceChangeCompany();
    if (!c) return 1;
    std::vector<double> model, raw;
    RawGather r;
    int lines = 0;
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        r = rawGather(c->folder);
        raw.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        // The time includes making the model and starting the operation, not just the gathering.
        const auto m = gathered(c->folder);
        model.push_back(clock.nsecsElapsed() / 1e6);
        lines = int(m->lines().size());
        total = m->header().Suma;
    }
    std::printf("raw statement: %d lines, sum %.2f, median %.1f ms\n", r.lines, r.total, median(raw));
    std::printf("price change gathered over %d goods, %d lots: %d lines, sum %.2f, median %.1f ms (%.1f / %.1f / %.1f),"
                " ratio %.1f\n",
                kGoods, kGoods * kLotsPerGoods, lines, total, median(model), model[0], model[1], model[2],
                median(model) / median(raw));
    std::printf("peak memory %.1f MiB\n", peakMiB());
    return lines == r.lines && std::abs(total - r.total) < 0.005 ? 0 : 2;
}

// The same writes as raw statements in a transaction rolled back: the goods
// prices, the open lots' sale price, their purchase and movement lines.
double rawConfirm(const QString &folder) {
    QElapsedTimer clock;
    clock.start();
    db::Transaction tx;
    db::Query q(folder);
    const QString goods = table(folder, ddf::prekes::table_), lots = table(folder, ddf::PrekJud::table_);
    // The new prices into the goods; the lots and lines then take the
    // goods' price where theirs differs.
    q.exec(QStringLiteral("WITH latest AS (SELECT PrKodas, PerkainKaina k, row_number() OVER (PARTITION BY PrKodas "
                          "ORDER BY FaktD DESC) r FROM %2) UPDATE %1 SET KainaSuPVM = n.k, RKaina = round(n.k - n.k * "
                          "21 / 121, 2) FROM latest n WHERE n.r = 1 AND n.PrKodas = %1.PrKodas AND n.k > 0 AND "
                          "n.k <> %1.KainaSuPVM")
               .arg(goods, table(folder, ddf::pirkim2::table_)));
    // Runs before the two statements on the document lines, as they copy the price from the lots.
    // With four open lots for each of 5,000 goods it changes 20,000 lots.
    q.exec(QStringLiteral("UPDATE %1 SET PardKaina = g.KainaSuPVM FROM %2 g WHERE g.PrKodas = %1.PrKodas AND "
                          "(%1.PardPoz IS NULL OR %1.PardPoz = 0) AND %1.PardKaina <> g.KainaSuPVM")
               .arg(lots, goods));
    // Open lots of type 1 lead to their purchase lines by number, line and goods. That is 19,000
    // lines; the 4,000 of purchase 20 are written again with the price they already have.
    q.exec(QStringLiteral("UPDATE %1 SET PerkainKaina = j.PardKaina FROM %2 j WHERE (j.PardPoz IS NULL OR "
                          "j.PardPoz = 0) AND j.Dtipas = 1 AND %1.FaktNr = j.Dnum AND %1.EilNr = j.Eilnr AND "
                          "%1.PrKodas = j.PrKodas")
               .arg(table(folder, ddf::pirkim2::table_), lots));
    // The same for lots of type 2, which lead to the 1,000 movement lines.
    q.exec(QStringLiteral("UPDATE %1 SET PerkainKaina = j.PardKaina FROM %2 j WHERE (j.PardPoz IS NULL OR "
                          "j.PardPoz = 0) AND j.Dtipas = 2 AND %1.Nr = j.Dnum AND %1.Eilnr = j.Eilnr AND "
                          "%1.Prkodas = j.PrKodas")
               .arg(table(folder, ddf::pvid2::table_), lots));
    // Read before the rollback, so the time covers the four statements but neither a commit nor
    // the undoing.
    const double ms = clock.nsecsElapsed() / 1e6;
    tx.rollback();
    return ms;
}

// Returns the first column of the first row, or -1 when the statement gives no row, so that an
// empty result cannot be taken for a count of zero.
long long countOf(const QString &folder, const QString &sql) {
    db::Query q(folder);
    q.exec(sql);
    return q.eof() ? -1 : q.value(0).toLongLong();
}

// Confirming changes the prices for good, so each run needs a new company: a second run on the
// same one would find nothing to change. A failed check in one run lets the others finish and
// shows in the exit code, 2 instead of 0.
int confirmRun() {
    std::vector<double> model, raw;
    bool real = true;
    for (int i = 0; i < 3; ++i) {
        const auto c = priceChangeCompany();
        if (!c) return 1;
        const QString &folder = c->folder;
        raw.push_back(rawConfirm(folder));
        // Gathered before the clock starts, so the time below is that of the confirmed save alone.
        const auto m = gathered(folder);
        m->setConfirm(true);
        QElapsedTimer clock;
        clock.start();
        const sales::PriceChangeSaveResult r = m->Uzrasyti(core::Answers{});
        model.push_back(clock.nsecsElapsed() / 1e6);
        // Every goods item at its new price, every open lot and its line too
        // (purchase 20's lines carried it already: 17..19 and the movement's).
        const long long goods = countOf(folder, QStringLiteral("SELECT count(*) FROM %1 WHERE abs(KainaSuPVM - (2.70 + "
                                                               "(PrKodas % 50) / 100.0)) < 0.0001")
                                                    .arg(table(folder, ddf::prekes::table_)));
        // Looks at the lots still marked open, which have to be as many after the save as before:
        // 5,000 x 4 = 20,000.
        const long long lots = countOf(folder, QStringLiteral("SELECT count(*) FROM %1 WHERE PardPoz = 0 AND "
                                                              "abs(PardKaina - (2.70 + (PrKodas % 50) / 100.0)) < 0.0001")
                                                   .arg(table(folder, ddf::PrekJud::table_)));
        // Purchases 17 to 19 only, which makes 15,000 lines. Purchase 20 is left out because its
        // lines had this price from the start and would be counted even if the save had not
        // touched them.
        const long long purchaseLines = countOf(
            folder, QStringLiteral("SELECT count(*) FROM %1 WHERE FaktNr > %2 AND FaktNr < %3 AND abs(PerkainKaina - (2.70 + "
                                   "(PrKodas % 50) / 100.0)) < 0.0001")
                        .arg(table(folder, ddf::pirkim2::table_))
                        .arg(kLotsPerGoods - kOpenLots)
                        .arg(kLotsPerGoods));
        const long long moveLines = countOf(folder, QStringLiteral("SELECT count(*) FROM %1 WHERE abs(PerkainKaina - "
                                                                   "(2.70 + (Prkodas % 50) / 100.0)) < 0.0001")
                                                        .arg(table(folder, ddf::pvid2::table_)));
        // Counts the whole table without a condition, which works because the company is new and
        // holds this one operation.
        const long long stored = countOf(folder, QStringLiteral("SELECT count(*) FROM %1")
                                                     .arg(table(folder, ddf::KainKeitimas2::table_)));
        db::Query b(folder);
        // Sorted by account so that the printed postings come in the same order in each run. The
        // check below wants exactly two of them.
        b.exec(QStringLiteral("SELECT Bsask, Sapoz, Suma FROM %1 WHERE Dtip = 19 ORDER BY Bsask")
                   .arg(table(folder, ddf::buh2::table_)));
        QStringList postings;
        for (; !b.eof(); b.next())
            postings << QStringLiteral("%1 %2 %3").arg(b.value(0).toString(), b.value(1).toString(),
                                                        QString::number(b.value(2).toDouble(), 'f', 2));
        std::printf("run %d: saved %d, %lld lines stored, goods %lld, open lots %lld, purchase lines %lld, movement "
                    "lines %lld, postings %s (sum %.2f): %.1f ms; raw statements %.1f ms\n",
                    i + 1, int(r.saved), stored, goods, lots, purchaseLines, moveLines,
                    qPrintable(postings.join(QStringLiteral("; "))), m->header().Suma, model.back(), raw.back());
        // One failed figure in any run keeps this false to the end. With the constants as they
        // stand it wants 5,000 stored lines and goods, 20,000 lots, 15,000 purchase lines, 1,000
        // movement lines and two postings.
        real = real && r.saved && stored == kGoods && goods == kGoods && lots == kGoods * kOpenLots &&
               purchaseLines == kGoods * (kOpenLots - 1) && moveLines == kGoods / 5 && postings.size() == 2;
    }
    std::printf("price change of %d lines confirmed: median %.1f ms (%.1f / %.1f / %.1f); raw statements median %.1f "
                "ms, ratio %.1f\n",
                kGoods, median(model), model[0], model[1], model[2], median(raw), median(model) / median(raw));
    std::printf("peak memory %.1f MiB (three companies made and gathered in this process)\n", peakMiB());
    return real ? 0 : 2;
}

// Movement 3 of 300 lines, each of its own goods item (net 1.255, gross 1.3
// per unit), 2 of each: net 2.51 a line, 753.00 in all; gross 780.00.
int waybillRun() {
    // Opens the waybill three times unsaved, saves it once, then opens the stored one three times.
    // The exit code is 2 when a weight, a line count or the save is not as expected.
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Vaztarastis"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    core::CompanySettings &cs = core::companySettings();
    // Two decimals for weights, in the number and in its format; the expected 2.51 a line needs
    // that many.
    cs.company.Svoris_Decm = 2;
    cs.weightFormat = QStringLiteral("0.00");
    constexpr int kLines = 300;
    {
        db::Transaction tx;
        db::Query q(folder);
        q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, Poz) VALUES (1, 'Prekės', 'S')").arg(table(folder, ddf::Lentyna::table_)));
        q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, Svoris, SvorisBrutto) "
                                 "VALUES (:g, :p, 'vnt', 1, 1.255, 1.3)")
                      .arg(table(folder, ddf::prekes::table_)));
        for (int g = 1; g <= 20000; ++g) {
            q.bind(QStringLiteral("g"), g);
            q.bind(QStringLiteral("p"), QStringLiteral("Prekė %1").arg(g));
            q.exec();
        }
        q.exec(QStringLiteral("INSERT INTO %1 (Nr, Data, Siuntejas, Gavejas) VALUES (3, '2024.03.04', 1, 2)")
                   .arg(table(folder, ddf::Pvid1::table_)));
        q.prepare(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Prkiekis, Kaina, Prsuma) VALUES (:n, :e, :g, 2, 5, 10)")
                      .arg(table(folder, ddf::pvid2::table_)));
        // Other movements around it, so the lines are found by their index.
        for (int n = 1; n <= 200; ++n) {
            for (int e = 1; e <= kLines; ++e) {
                q.bind(QStringLiteral("n"), n);
                q.bind(QStringLiteral("e"), e);
                // Movement 3 takes goods 107, 114 and so on up to 2,200, no code twice. The other
                // movements take codes from the whole range 1..20,000. Together they make 60,000
                // lines, of which the waybill needs 300.
                q.bind(QStringLiteral("g"), n == 3 ? 100 + e * 7 : 1 + (n * 31 + e) % 20000);
                q.exec();
            }
        }
        tx.commit();
    }
    // The lines on the movement's key, each goods item on its own.
    const db::SqlTable lt(folder, QString::fromLatin1(ddf::pvid2::table_), QStringLiteral("l"));
    const db::SqlTable gt(folder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("g"));
    // The conditions and the sort key are built by SqlTable instead of being written by hand.
    const QString rawSql = QStringLiteral("SELECT l.Prkodas, l.Prkiekis, g.PrPav, g.Svoris, g.SvorisBrutto FROM %1 LEFT "
                                          "JOIN %2 ON %3 WHERE %4 ORDER BY %5")
                               .arg(lt.from(), gt.from(),
                                    gt.where(QStringLiteral("PrKodas"), QStringLiteral("="), QStringLiteral("l.Prkodas")),
                                    lt.where(QStringLiteral("Nr"), QStringLiteral("="), QStringLiteral("3")),
                                    lt.key(QStringLiteral("Nr")));
    {
        // SQLite gives the readable step in the fourth column. Printed before the timing, it shows
        // whether the raw statement searches by an index or scans the tables.
        db::Query plan(folder);
        plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + rawSql);
        for (; !plan.eof(); plan.next()) std::printf("plan: %s\n", qPrintable(plan.value(3).toString()));
    }
    std::vector<double> raw, fresh, stored;
    double rawNet = 0;
    QString shown;
    bool real = true;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        db::Query r(folder);
        r.exec(rawSql);
        // Set back to zero in each run, so the figure printed at the end is the sum of one run and
        // not of three.
        rawNet = 0;
        // Each line is rounded to two decimals before it is added: 2 x 1.255 = 2.51, and 300 of
        // them are 753.00.
        for (; !r.eof(); r.next()) rawNet += std::round(r.value(1).toDouble() * r.value(3).toDouble() * 100) / 100;
        r.close();
        raw.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        {
            // The model is dropped without saving, so the next pass finds no stored waybill and
            // measures a new one again.
            sales::WaybillModel m(folder);
            m.OpenFor(sales::kWaybillOfMovement, 3);
            // Read before the text is put together and the weights are checked, so neither is part
            // of the time.
            fresh.push_back(clock.nsecsElapsed() / 1e6);
            shown = QStringLiteral("%1 lines, net %2, gross %3")
                        .arg(m.header().lines.size())
                        .arg(m.header().Svoris, 0, 'f', 2)
                        .arg(m.header().SvorisBrutto, 0, 'f', 2);
            real = real && m.header().lines.size() == kLines && std::abs(m.header().Svoris - 753.0) < 0.005 &&
                   std::abs(m.header().SvorisBrutto - 780.0) < 0.005;
        }
    }
    {
        // Saved once, between the two groups of runs and outside the clocks; from here on, opening
        // the same movement finds the stored waybill.
        sales::WaybillModel m(folder);
        m.OpenFor(sales::kWaybillOfMovement, 3);
        if (!m.Uzrasyti(core::Answers{}).saved) real = false;
    }
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        sales::WaybillModel m(folder);
        m.OpenFor(sales::kWaybillOfMovement, 3);
        stored.push_back(clock.nsecsElapsed() / 1e6);
        // isNew tells that the waybill was really read from the tables; without this check the
        // loop could time a new one and still report it as stored.
        real = real && !m.isNew() && m.header().lines.size() == kLines;
    }
    std::printf("raw statement: 300 lines, net %.2f, median %.2f ms\n", rawNet, median(raw));
    std::printf("waybill of a %d-line movement opened (%s): new median %.2f ms (%.2f / %.2f / %.2f), ratio %.1f; stored "
                "median %.2f ms (%.2f / %.2f / %.2f)\n",
                kLines, qPrintable(shown), median(fresh), fresh[0], fresh[1], fresh[2], median(fresh) / median(raw),
                median(stored), stored[0], stored[1], stored[2]);
    std::printf("peak memory %.1f MiB\n", peakMiB());
    return real ? 0 : 2;
}

// 20,000 goods (group accounts 5000/6000/2040, VAT code 1 of 21 %) and a
// DATECS file of 10,000 records: goods 1 + (7 r mod 20,000), quantity 1 + r
// mod 5, total 3.00 a unit; every 1,000th record names goods 99,999 (not
// found). By hand: 9,990 lines, each priced 3.00, sum 3.00 x quantity:
// quantities 1..5 cycle, 10,000 records of them make 30,000 units (2,000
// cycles of 15); the ten records not found (r = 999, 1,999, ...: r mod 5 = 4)
// are 5 each, so 29,950 units and the lines total 89,850.00.
int takeoverRun() {
    // Compares the take-over with a plain read of the file and the goods. The exit code is 1 when
    // the company or the file cannot be made and 2 when a count or sum differs from the expected
    // one.
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Perkelimas"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    // The expected 9,990 lines, 10 codes not found and 89,850.00 are written out below and hold
    // for this number only.
    constexpr int kRecords = 10000;
    {
        db::Transaction tx;
        db::Query q(folder);
        q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PardSa, PardSvk, PirkSa) VALUES (1, 'Prekės', '5000', '6000', '2040')")
                   .arg(table(folder, ddf::Lentyna::table_)));
        q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 0)").arg(table(folder, ddf::pvm::table_)));
        // The goods' own price of 2.50 differs from the 3.00 a unit in the file, so the expected
        // sum is reached only when the lines are priced from the file.
        q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, PVMKodas, RKaina) VALUES (:g, :p, 'vnt', 1, 1, 2.5)")
                      .arg(table(folder, ddf::prekes::table_)));
        for (int g = 1; g <= 20000; ++g) {
            q.bind(QStringLiteral("g"), g);
            q.bind(QStringLiteral("p"), QStringLiteral("Prekė %1").arg(g));
            q.exec();
        }
        tx.commit();
    }
    QList<testsupport::DbfRecord> records;
    records.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        // 7 and 20,000 have no common factor, so 10,000 records in a row never repeat a code: r =
        // 0 gives 1, r = 2,857 gives 20,000 and r = 2,858 gives 7. The code 99,999 lies above the
        // last goods code and cannot be found.
        const int code = r % 1000 == 999 ? 99999 : 1 + (7 * r) % 20000;
        const double quantity = 1 + r % 5;
        // The values stand in the order of the columns given to WriteDbf below: code, quantity,
        // total. Record 4 has a quantity of 5 and a total of 15.00.
        records.append({{code, quantity, 3.0 * quantity}});
    }
    const QString file = QDir(dir.path()).filePath(QStringLiteral("kasa.dbf"));
    if (!testsupport::WriteDbf(file, {{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}, {"Totalvalue", 'N', 12, 2}}, records))
        return 1;
    // Raw: the file read, the goods with their group's accounts in one
    // statement, the lines priced in memory.
    std::vector<double> raw, runs;
    QString shown;
    bool real = true;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        {
            const sales::takeover::SourceRead read = sales::takeover::ReadDatecs(file);
            db::Query q(folder);
            // Reads all 20,000 goods in one pass and looks the codes up in memory, instead of one
            // query for each record.
            q.exec(QStringLiteral("SELECT g.PrKodas, g.PrPav, l.PardSa FROM %1 g LEFT JOIN %2 l ON l.Lnr = g.LNr")
                       .arg(table(folder, ddf::prekes::table_), table(folder, ddf::Lentyna::table_)));
            QHash<int, QString> names;
            for (; !q.eof(); q.next()) names.insert(q.value(0).toInt(), q.value(1).toString());
            q.close();
            double total = 0;
            // The records not found are read like the rest but add nothing: 90,000.00 for the
            // whole file less 10 x 15.00 gives 89,850.00.
            for (const sales::takeover::SourceLine &l : read.lines)
                if (names.contains(l.code)) total += std::round(l.sum * 100) / 100;
            if (read.lines.size() != kRecords || std::abs(total - 89850.0) > 0.005) real = false;
        }
        raw.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        // A new invoice in each run, never saved, so each take-over starts from an empty list of
        // lines. Making the model and its services is part of the time.
        sales::InvoiceModel m(folder, dir.path(), company.pdb);
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        sales::takeover::ModelHost host(m);
        const sales::takeover::Outcome o = sales::takeover::TakeOverFile(m, host, sales::takeover::Source::Datecs, file);
        runs.push_back(clock.nsecsElapsed() / 1e6);
        // Added up from the invoice's lines and not taken from the outcome, so the check covers
        // what really arrived in the model.
        double total = 0;
        for (const sales::LineRow &l : m.lines()) total += l.Suma;
        shown = QStringLiteral("%1 lines, %2 not found, lines total %3").arg(o.appended).arg(o.unknown.size()).arg(total, 0, 'f', 2);
        real = real && o.appended == 9990 && o.unknown.size() == 10 && std::abs(total - 89850.0) < 0.005;
    }
    std::printf("raw: the file read and its codes looked up: median %.2f ms\n", median(raw));
    std::printf("DATECS take-over of %d records (%s): median %.2f ms (%.2f / %.2f / %.2f), ratio %.1f\n", kRecords,
                qPrintable(shown), median(runs), runs[0], runs[1], runs[2], median(runs) / median(raw));
    std::printf("peak memory %.1f MiB\n", peakMiB());
    return real ? 0 : 2;
}

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Has to be set before QApplication is made, as the platform is chosen there; offscreen lets
    // the run go without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char *mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "gather") == 0) return gatherRun();
    if (std::strcmp(mode, "confirm") == 0) return confirmRun();
    if (std::strcmp(mode, "waybill") == 0) return waybillRun();
    if (std::strcmp(mode, "takeover") == 0) return takeoverRun();
    // An argument that is none of the four words above is read as the number of invoices. atoi
    // gives 0 for text that is not a number, so a mistyped word runs the approval over no
    // invoices.
    return approvalRun(argc > 1 ? std::atoi(argv[1]) : 10000);
}
