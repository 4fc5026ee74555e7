// A closing killed at any moment leaves the data folder either as it was or
// as the finished closing leaves it, never a mix nor a broken catalog; the
// next closing start removes the staging folder the killed one left. The
// test program runs itself as the closing process.
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "platform/db/stress/child_process.h"

#include "core/session_state.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <iostream>
#include <random>

namespace {

using testsupport::InsertRow;

// Falls in the middle of the filled data, so documents lie on both sides of the closing date.
constexpr char kDate[] = "2024.06.01";

// The reference, the child and the later closings share these options; otherwise their resulting
// folders could not be compared.
closing::ClosingOptions killOptions(const QString &data, const QString &work) {
    closing::ClosingOptions o;
    o.date = QString::fromLatin1(kDate);
    o.CheckBox1 = o.CheckBox2 = o.CheckBox3 = true;
    o.dataFolder = data;
    o.workFolder = work;
    return o;
}

// The closing process: TARVEL_CLOSING_DATA names its data folder.
TEST(ClosingKillChild, Run) {
    // In an ordinary run of the test program the variable is not set, and this test passes without
    // doing anything.
    const QString data = qEnvironmentVariable("TARVEL_CLOSING_DATA");
    if (data.isEmpty())
        return;
    db::setTestDurability(false);  // killed: real journals and syncing
    // The parent counts its delay from this line, so process start-up is not part of the measured
    // time.
    stress::say("start");
    const closing::ClosingResult r = closing::PeriodClosing(killOptions(data, qEnvironmentVariable("TARVEL_CLOSING_WORK")));
    // The parent waits for "closed"; a failure is reported with its message instead.
    stress::say(r.outcome == closing::ClosingOutcome::Closed ? QByteArray("closed") : "failed " + r.message.toUtf8());
}

QByteArray self() { return QFile::encodeName(QCoreApplication::applicationFilePath()); }

// Every row of every table, sorted (the pack may store rows anew).
QStringList dump(const QString &folder) {
    // A flat list of rows makes two folders comparable with ==. The sort is needed because the row
    // order may differ, and the release lets go of the folder's files before they are copied,
    // removed or used by another process.
    QStringList out = testsupport::TableSnapshot(folder, db::Folder::listTables(folder));
    out.sort();
    db::Folder::release(folder);
    return out;
}

// Releases the source first, so the files are copied while this process has no hold on them. Only
// files directly in the folder are copied, and QFile::copy refuses to overwrite, so a target that
// already has them gives false.
bool copyFolder(const QString &from, const QString &to) {
    db::Folder::release(from);
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)))
            return false;
    return true;
}

class ClosingKillTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // Beside the data folder, not inside it, so the copies never become part of the company's
        // data.
        scratch_ = QDir(dataFolder()).filePath(QStringLiteral("../kills"));
        QDir().mkpath(scratch_);
        core::session().workFolder = scratch_;
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // A small company with something for every step: operations, a
    // purchase partly sold, an open sales invoice, an open advance, an
    // employee's advance, documents after the date.
    void fill() {
        const QString f = dataFolder();
        for (const char *a : {"2040", "2410", "2440", "2710", "4430", "5000"})
            InsertRow(f, "SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 1}, {"LNr", 1}});
        InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        InsertRow(f, "mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", 100.0}});
        // One transaction for the 400 documents and the rows after them; separate commits would
        // make the filling much slower.
        db::Transaction tx;
        db::Query h(f), l(f);
        h.prepare(QStringLiteral("INSERT INTO %1 (Dtip, Dnum, Rdata, Odata) VALUES (1, ?, ?, ?)")
                      .arg(db::Folder::sqlName(f, QStringLiteral("Buh1.db"))));
        l.prepare(QStringLiteral("INSERT INTO %1 (Dtip, Dnum, Sapoz, Bsask, Pkodas, Rdata, Suma) VALUES (1, ?, ?, ?, ?, ?, ?)")
                      .arg(db::Folder::sqlName(f, QStringLiteral("buh2.db"))));
        for (int n = 1; n <= 400; ++n) {
            // Spreads the documents over the whole year: n = 1 gives 2024.02.02 and n = 12 gives
            // 2024.01.13. Days stop at 28, so every date exists in every month.
            const QString date = QStringLiteral("2024.%1.%2").arg(1 + n % 12, 2, 10, QChar('0')).arg(1 + n % 28, 2, 10, QChar('0'));
            h.bind(1, n);
            h.bind(2, date);
            h.bind(3, date);
            h.exec();
            // Two lines of the same amount on opposite sides, so each document balances; document
            // 1 puts 11.00 on 2410 and on 5000.
            for (int side : {1, 2}) {
                l.bind(1, n);
                l.bind(2, side);
                l.bind(3, side == 1 ? QStringLiteral("2410") : QStringLiteral("5000"));
                l.bind(4, n % 3);
                l.bind(5, date);
                l.bind(6, 10.0 + n);
                l.exec();
            }
        }
        InsertRow(f, "pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.01.10"}, {"TpKodas", 50}, {"PKodas", 1}, {"TPoz", "T"},
                                    {"Suma", 24.20}, {"PVMsu", 4.20}});
        // 10 units at 2.00 make 20.00, and with 4.20 VAT the purchase total is 24.20.
        InsertRow(f, "pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 10}, {"PrKaina", 2.00},
                                    {"PrSuma", 20.00}});
        InsertRow(f, "pard1.db", {{"FaktNr", 100}, {"FaktD", "2024.03.01"}, {"TpKodas", 60}, {"TPoz", "T"},
                                  {"Suma", 121.00}, {"Vsuma", 121.00}, {"Avans", 0}});
        InsertRow(f, "pard2.db", {{"FaktNr", 100}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 7}, {"PrSuma", 100.00}});
        // Ties the sale to the purchase: 7 of its 10 units at 2.00 cost 14.00, so 3 units worth
        // 6.00 are still in stock at closing.
        InsertRow(f, "pard4.db", {{"Faktnr", 100}, {"Pirknr", 10}, {"Eilnr", 1}, {"Prkodas", 1}, {"Prkiekis", 7},
                                  {"Prsuma", 14.00}, {"Dtipas", 1}});
        // Dated after the closing date.
        InsertRow(f, "pard1.db", {{"FaktNr", 101}, {"FaktD", "2024.07.01"}, {"TpKodas", 60}, {"TPoz", "T"},
                                  {"Suma", 50.00}, {"Vsuma", 50.00}, {"Avans", 0}});
        InsertRow(f, "ipl1.db", {{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.02.01"}, {"Tpkodas", 60}, {"Tpoz", "T"},
                                 {"Suma", 300.00}, {"Avans", 1}});
        InsertRow(f, "ipl2.db", {{"Mnum", 7}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", 60}, {"Mdata", "2024.02.01"},
                                 {"Tpoz", "T"}, {"Avans", 1}, {"Suma", 300.00}});
        // MatAts 5 is the person added to asmenys.db above.
        InsertRow(f, "mok1.db", {{"Mnum", 10}, {"Mbud", 1}, {"Mdata", "2024.05.20"}, {"Tpoz", "T"}, {"MatAts", 5},
                                 {"Suma", 200.00}});
        InsertRow(f, "mok2.db", {{"Mnum", 10}, {"Mbud", 1}, {"Gkodas", 1}, {"Suma", 200.00}, {"Bsask", "2440"}});
        tx.commit();
        // Runs after the commit, since the balances are worked out from the documents just stored.
        ledger::RecalculateLedgerBalances(nullptr, f);
    }
    QString scratch_;
};

TEST_F(ClosingKillTest, AKilledClosingLeavesTheFolderBeforeOrFinishedAndItsStagingGoesNextTime) {
    fill();
    // An untouched copy from which every run starts, so no closing sees what another did.
    const QString pristine = QDir(scratch_).filePath(QStringLiteral("pristine"));
    ASSERT_TRUE(copyFolder(dataFolder(), pristine));
    const QStringList before = dump(pristine);

    // The finished state, closed here.
    const QString reference = QDir(scratch_).filePath(QStringLiteral("reference"));
    ASSERT_TRUE(copyFolder(pristine, reference));
    QDir().mkpath(reference + QStringLiteral("-work"));
    const closing::ClosingResult closed = closing::PeriodClosing(killOptions(reference, reference + QStringLiteral("-work")));
    ASSERT_EQ(closed.outcome, closing::ClosingOutcome::Closed) << closed.message.toStdString();
    const QStringList finished = dump(reference);
    // If closing changed nothing, the two states could not be told apart and the kills would prove
    // nothing.
    ASSERT_NE(before, finished);
    // Closes this process's databases before child processes are started.
    db::shutdown();

    // One closing process run to its end: its length, and the same result.
    const auto startChild = [&](stress::Child &c, const QString &dir) {
        // Each run gets its own data, work and temporary folders, so nothing left by one kill can
        // affect the next. The lambda returns true only once the child has said "start".
        QDir().mkpath(dir + QStringLiteral("/work"));
        QDir().mkpath(dir + QStringLiteral("/tmp"));
        return copyFolder(pristine, dir + QStringLiteral("/data")) &&
               c.start(self(), {"--gtest_filter=ClosingKillChild.*"},
                       {"TARVEL_CLOSING_DATA=" + QFile::encodeName(dir + QStringLiteral("/data")),
                        "TARVEL_CLOSING_WORK=" + QFile::encodeName(dir + QStringLiteral("/work")),
                        "TMPDIR=" + QFile::encodeName(dir + QStringLiteral("/tmp"))}) &&
               !c.waitLine("start", 30000).isEmpty();
    };
    qint64 runMs = 0;
    {
        const QString dir = QDir(scratch_).filePath(QStringLiteral("whole"));
        stress::Child c;
        ASSERT_TRUE(startChild(c, dir));
        // Started after "start" was received, the same point from which the kill delays are
        // counted.
        QElapsedTimer clock;
        clock.start();
        ASSERT_FALSE(c.waitLine("closed", 60000).isEmpty());
        ASSERT_EQ(c.wait(30000), 0);
        runMs = clock.elapsed();
        // The child closes with real journals and syncing, yet must reach the same rows as the
        // reference closed in this process.
        EXPECT_EQ(dump(dir + QStringLiteral("/data")), finished);
    }

    // Kills spread over the run and a little after it, each at a random
    // moment of its own stretch.
    constexpr int kills = 20;
    std::mt19937 random(std::random_device{}());
    int asBefore = 0, asFinished = 0, stagingLeft = 0;
    for (int k = 0; k < kills; ++k) {
        const QString dir = QDir(scratch_).filePath(QStringLiteral("kill%1").arg(k));
        const QString data = dir + QStringLiteral("/data"), work = dir + QStringLiteral("/work");
        // Divides 1.2 times the measured run into 20 equal stretches and picks a random moment in
        // stretch k. With runMs = 1000 each stretch is 60 ms: k = 0 gives 0 to 59 ms, k = 19 gives
        // 1140 to 1199 ms, after the run would have ended.
        const qint64 delayMs = (k * 12 * runMs + qint64(random() % 1000) * 12 * runMs / 1000) / (10 * kills);
        {
            stress::Child c;
            ASSERT_TRUE(startChild(c, dir));
            stress::sleepMs(int(delayMs));
            c.kill();
        }
        // As after a reboot: the process's temporary folder is gone.
        QDir(dir + QStringLiteral("/tmp")).removeRecursively();
        QStringList state;
        // Opening the folder lets the engine recover whatever the kill interrupted. A DbError
        // means it could not be read; the loop then moves on without counting this kill, so the
        // total at the end falls short too.
        try {
            state = dump(data);
            db::Folder::checkCatalogFile(QDir(data).filePath(db::Folder::catalogFileName()));
        } catch (const db::DbError &e) {
            ADD_FAILURE() << "kill " << k << " after " << delayMs << " ms: " << e.message().toStdString();
            continue;
        }
        const bool wasBefore = state == before, wasFinished = state == finished;
        EXPECT_TRUE(wasBefore || wasFinished) << "kill " << k << " after " << delayMs << " ms left a mix";
        asBefore += wasBefore;
        asFinished += wasFinished;
        const QString staging = closing::ClosingStagingFolder(work);
        // Counted for the printed summary but not required, since whether a staging folder remains
        // depends on the moment of the kill.
        stagingLeft += QDir(staging).exists();

        // The next start removes the staging folder, even when a table in
        // use stops it.
        {
            // The held table makes this closing stop with TableBusy, so the only change it may
            // make is to remove the staging folder; the rows must still equal state.
            testsupport::HeldTable held(data, QStringLiteral("pard1.db"));
            EXPECT_EQ(closing::PeriodClosing(killOptions(data, work)).outcome, closing::ClosingOutcome::TableBusy);
        }
        EXPECT_FALSE(QDir(staging).exists()) << "kill " << k;
        EXPECT_EQ(dump(data), state) << "kill " << k;
        // A folder left as it was closes as if nothing had happened (tried
        // on the first few).
        if (wasBefore && asBefore <= 3) {
            // Shows that a killed closing leaves nothing that hinders a later one: the same
            // options must lead to the same finished rows.
            const closing::ClosingResult again = closing::PeriodClosing(killOptions(data, work));
            EXPECT_EQ(again.outcome, closing::ClosingOutcome::Closed) << again.message.toStdString();
            EXPECT_EQ(dump(data), finished) << "kill " << k;
        }
        // The engine must let go of the files before their folder is removed.
        db::shutdown();
        QDir(dir).removeRecursively();
    }
    std::cout << "closing of " << runMs << " ms killed " << kills << " times: " << asBefore << " left as before, "
              << asFinished << " finished, " << stagingLeft << " staging folders left\n";
    EXPECT_EQ(asBefore + asFinished, kills);
    // At least one kill has to land before the closing took effect; otherwise the run tested only
    // finished folders.
    EXPECT_GT(asBefore, 0);
}

}  // namespace
