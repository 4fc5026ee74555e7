// The period closing over a year of documents:
//   bench_closing_bench <folder> [make | run <n> | time]
// "make" generates (fixed seed) a company in the folder: 2,000 stocked goods
// in 4 departments, 1,000 clients and one year (2024.02.01-2025.01.31) of
// 100,000 documents with 1,000,000 document lines in all: purchase invoices
// of 25 lines with their lots and purchase-book entries, sales invoices of 13
// lines issued from the lots first in first out (lot links, one account line
// with a project, an advance used on every tenth), receipts paying them (two
// invoices each, one of them in part) and advance receipts, payments of the
// purchase-book entries, write-offs of 4 lines and movements of 5 linked to lots;
// each document with its ledger operation; then the lots and the turnovers
// rebuilt. "run <n>" runs one of the runs on a copy of the company's data
// folder in this process and prints each closing step's time and the peak
// memory (getrusage); "time" all of them here. Each run checks that what
// the lots hold (and, for the debts, what the buyers paid) is what it was
// before it. Without a command: make when missing, then each run in a
// process of its own, so that each peak is its own; "check": the self-check
// on a small company (process_median.h).
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "bench/stock_company.h"
#include "bench/report_bench_main.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/period_closing.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr char kClosingDate[] = "2025.01.01";

// The time of each step of the closing, named by its caption or the first
// caption it shows.
class StepClock : public core::WorkProgress {
public:
    void start(const QString &caption, qint64) override {
        if (current_.isEmpty())
            current_ = caption;
    }
    QString take() { return std::exchange(current_, QString()); }

private:
    QString current_;
};

// What the lots hold (quantity, value) and what the buyers paid on their
// invoices: a closing carries the stock forward and the recalculations
// rebuild them, so each must leave them as they were.
struct Held {
    double quantity = 0, value = 0, paid = 0;
};
Held held(const QString &data) {
    Held h;
    db::Query q(data);
    q.exec(QStringLiteral("SELECT total(Kiekis - PardKie), total(Suma - PardSum) FROM %1 WHERE PardPoz IS NULL OR "
                          "PardPoz = 0")
               .arg(cb(data, ddf::PrekJud::table_)));
    h.quantity = q.real(0);
    h.value = q.real(1);
    q.exec(QStringLiteral("SELECT total(ASuma) FROM %1").arg(cb(data, ddf::pard1::table_)));
    h.paid = q.real(0);
    return h;
}
// The figures after the run against those before it (the raw reference);
// the stock only where the paid amounts are not carried (a closing leaves
// the paid invoices behind).
void checkHeld(const QString &data, const Held &before, bool paid) {
    bench::BeforeRaw(data);
    const Held after = held(data);
    std::printf("  stock %.3f units %.2f before, %.3f units %.2f after", before.quantity, before.value, after.quantity,
                after.value);
    if (paid)
        std::printf("; paid %.2f before, %.2f after", before.paid, after.paid);
    std::printf("\n");
    bench::Require(before.quantity > 0 && std::fabs(before.quantity - after.quantity) < 0.001 &&
                       std::fabs(before.value - after.value) < 0.01 && (!paid || std::fabs(before.paid - after.paid) < 0.01),
                   "the run changed what the lots hold or what the buyers paid");
}

void closingRun(const QString &data, const QString &work, bool renumber, bool departments, bool split) {
    closing::ClosingOptions o;
    o.date = QString::fromLatin1(kClosingDate);
    o.CheckBox1 = renumber;
    o.CheckBox2 = departments;
    o.CheckBox3 = split;
    o.dataFolder = data;
    o.workFolder = work;
    StepClock progress;
    QList<closing::ClosingStep> steps = closing::ClosingSteps(o);
    double inSteps = 0;
    for (int i = 0; i < steps.size(); ++i) {
        closing::ClosingStep &s = steps[i];
        s.run = [run = s.run, caption = s.caption, i, &progress, &inSteps](const QString &f, const closing::ClosingOptions &op,
                                                                          core::WorkProgress &p) {
            QElapsedTimer c;
            c.start();
            progress.take();
            run(f, op, p);
            const double seconds = c.nsecsElapsed() / 1e9;
            inSteps += seconds;
            const QString shown = progress.take();
            std::printf("  step %2d %-45s %6.2f s\n", i + 1,
                        qPrintable(caption.isEmpty() ? shown : caption), seconds);
        };
    }
    const Held before = held(data);
    QElapsedTimer clock;
    clock.start();
    const closing::ClosingResult r = closing::PeriodClosing(o, &progress, steps);
    const double total = clock.nsecsElapsed() / 1e9;
    std::printf("  snapshot, pack, check and swap %27.2f s\n", total - inSteps);
    if (r.outcome != closing::ClosingOutcome::Closed)
        std::printf("  not closed: %s\n", qPrintable(r.message));
    bench::Require(r.outcome == closing::ClosingOutcome::Closed, "the period was not closed");
    checkHeld(data, before, false);
    db::Query q(data);
    for (const char *table : {ddf::pirkim2::table_, ddf::pard1::table_, ddf::ipl1::table_, ddf::buh2::table_, ddf::PrekJud::table_}) {
        q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(cb(data, table)));
        std::printf("  after: %s %lld rows\n", table, q.value(0).toLongLong());
    }
}

struct Run {
    const char *name;
    std::function<void(const QString &data, const QString &work)> run;
};

const Run kRuns[] = {
    {"closing at 2025.01.01, all three options (goal 20 s)",
     [](const QString &d, const QString &w) { closingRun(d, w, true, true, true); }},
    {"closing, renumbering only", [](const QString &d, const QString &w) { closingRun(d, w, true, false, false); }},
    {"closing, balances by department only", [](const QString &d, const QString &w) { closingRun(d, w, false, true, false); }},
    {"closing, debts split by project only", [](const QString &d, const QString &w) { closingRun(d, w, false, false, true); }},
    {"RecalculateStockLots",
     [](const QString &d, const QString &w) {
         const Held before = held(d);
         const closing::StockLotRebuildResult r = closing::RecalculateStockLots({d, w, QString()});
         std::printf("  %lld lots, %lld problems\n", r.lots, qint64(r.problems.size()));
         checkHeld(d, before, false);
     }},
    {"RecalculateClientDebts, both sides",
     [](const QString &d, const QString &w) {
         const Held before = held(d);
         QElapsedTimer c;
         c.start();
         const qint64 purchases = closing::RecalculateClientDebts(QString::fromLatin1(closing::kPurchaseSide), {d, w, QString()}).documentsWritten;
         std::printf("  purchases %.2f s, %lld rows changed\n", c.nsecsElapsed() / 1e9, purchases);
         c.restart();
         const qint64 sales = closing::RecalculateClientDebts(QString::fromLatin1(closing::kSalesSide), {d, w, QString()}).documentsWritten;
         std::printf("  sales %.2f s, %lld rows changed\n", c.nsecsElapsed() / 1e9, sales);
         checkHeld(d, before, true);
     }},
};
constexpr int kRunCount = int(std::size(kRuns));

// One run on a copy of the company's data folder.
int runOne(const QString &root, int index) {
    const QString data = bench::ReportDataFolder(root);
    QTemporaryDir scratch;
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("data"));
    const QString work = QDir(scratch.path()).filePath(QStringLiteral("work"));
    QDir().mkpath(copy);
    QDir().mkpath(work);
    db::Folder::snapshot(data, QDir(copy).filePath(db::Folder::catalogFileName()));
    core::session().dataFolder = copy;
    core::session().workFolder = work;
    db::setScratchFolder(core::session().workFolder);
    const Run &r = kRuns[index];
    std::printf("%s\n", r.name);
    const long before = bench::PeakKilobytes();
    QElapsedTimer clock;
    clock.start();
    r.run(copy, work);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%s: %.2f s, peak memory %.0f MB (%.0f MB at start), load %.2f\n", r.name, clock.nsecsElapsed() / 1e9,
                bench::PeakKilobytes() / 1024.0, before / 1024.0, load[0]);
    db::shutdown();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // The self-check's changed row: one open lot holds one more.
    bench::FaultChange() = [](const QString &d) {
        db::Query(d).exec(QStringLiteral("UPDATE %1 SET Kiekis = Kiekis + 1, Suma = Suma + 10 WHERE "
                                         "_rid = (SELECT min(_rid) FROM %1 WHERE PardPoz IS NULL OR PardPoz = 0)")
                              .arg(cb(d, ddf::PrekJud::table_)));
    };
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <folder> [make | run <n> | time]\n", argv[0]);
        return 2;
    }
    if (args[1] == QLatin1String("check")) {
        std::vector<QString> names;
        for (const Run &r : kRuns)
            names.push_back(QString::fromUtf8(r.name));
        return bench::SelfCheck(app.applicationFilePath(), make, names, std::vector<bool>(names.size(), true),
                                [](const QString &root, int i) {
                                    return QStringList{root, QStringLiteral("run"), QString::number(i)};
                                });
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString command = args.value(2);
    if (command == QLatin1String("make")) {
        const int rc = make(root);
        db::shutdown();
        return rc;
    }
    if (command == QLatin1String("run"))
        return runOne(root, args.value(3).toInt());
    if (command == QLatin1String("time")) {
        for (int i = 0; i < kRunCount; ++i) runOne(root, i);
        return 0;
    }
    if (!QFile::exists(QDir(root).filePath(QStringLiteral("Imone.pdb")))) {
        make(root);
        db::shutdown();
    }
    for (int i = 0; i < kRunCount; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), {root, QStringLiteral("run"), QString::number(i)});
        p.waitForFinished(-1);
    }
    return 0;
}
