// The statements the summary reads whole, read side by side on other
// threads: every line, sum and document row as when all are read on the
// engine's thread; a thread refused its read lock (another connection about
// to write) leaves its statement to the engine's thread with the same rows;
// a cancel stops and joins every thread.
#include "debts/debts_fixture.h"

#include "core/work_progress.h"
#include "debts/summary/debt_summary.h"
#include "debts/summary/summary_internal.h"
#include "platform/db/sql_keys.h"
#include "support/query_rows.h"

#include <QDir>

#include <sqlite3.h>

#include <dlfcn.h>

#include <gmock/gmock.h>

namespace summaryreads {

using debts::DebtSummary;
using debts::DebtSummaryParams;
using debts::SummaryContent;
using debts::SummaryReport;
using debts::detail::WholeReads;
using debtstest::FieldValues;

// Seventeen significant digits are enough to tell any two different doubles apart, so equal texts
// mean equal values. Adding the same amounts in another order can change the last digits, and a
// text with two decimals would hide that.
QString fullText(double v) { return QString::number(v, 'g', 17); }
// A missing amount becomes "-", which no number gives, so a blank and a zero never compare as
// equal.
QString fullText(const std::optional<double> &v) { return v ? fullText(*v) : QStringLiteral("-"); }

// Linux keeps one directory per running thread of the process here, so the count of entries is the
// count of threads, the main one included.
int threadsRunning() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

class SummaryReads : public debtstest::DebtsFixture {
protected:
    // The read mode and the hook are set through free functions and outlast the summary they were
    // set for. The hook also captures locals of a test body by reference, so it must not stay in
    // place for the next test.
    void TearDown() override {
        debts::detail::setWholeReads(WholeReads::Auto);
        debts::detail::setSharedReadHook({});
        DebtsFixture::TearDown();
    }
    // Buyers and suppliers with invoices and their lines, returns before
    // the period, advances used, receipts, payments and advances paid back,
    // some fields blank.
    void company() {
        add("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr2", 0.0}});
        for (int c = 102; c <= 112; ++c) client(c, QStringLiteral("Klientas %1").arg(c));
        // The remainders of k decide which features a document gets, so they combine in many ways
        // while the data stays the same on every run. Changing a divisor shifts several tables at
        // once, since lines, returns and receipts are tied to the same k.
        for (int k = 1; k <= 60; ++k) {
            // Spreads the invoices over the twelve buyers 101 to 112, so the rows of one buyer are
            // scattered through the tables.
            const int c = 101 + k % 12;
            // The month runs from 1 to 3 and the day from 1 to 27, so the date is always valid and
            // falls before, in or after the February period. For k = 22 the month is 1 + 22 % 3 =
            // 2 and the day 1 + 22 = 23, giving 2024.02.23.
            const QString date = QStringLiteral("2024.%1.%2").arg(1 + k % 3, 2, 10, QChar(u'0')).arg(1 + k % 27, 2, 10, QChar(u'0'));
            FieldValues more;
            if (k % 5 == 0) more += FieldValues{{"PKodas", 2}};
            if (k % 7 == 0) more += FieldValues{{"DokumentoNr", QStringLiteral("D-%1").arg(k)}};
            // A return names the invoice numbered just before it. The same k - 1 goes into its
            // goods line in pard2.db below, and the two must agree.
            if (k % 11 == 0) more += FieldValues{{"Tipas", "G"}, {"MTerm", "G"}, {"GrazFaktura", k - 1}};
            if (k % 9 == 0) more += FieldValues{{"AvSuma", 5.0}};
            sale(k, date, 10.5 * k, k % 4 ? "2410" : "2420", c, more);
            saleLine(k, "5000", 2, 8.0 * k);
            if (k % 3) saleLine(k, "4492", 2, 2.5 * k);
            if (k % 4 == 0) saleLine(k, "6000", 2, 1.0, "s");
            if (k % 11 == 0)
                add("pard2.db", {{"FaktNr", k}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 1.0 * k}, {"PVM", 1},
                                 {"PVMsuma", 0.21 * k}, {"GrazFaktura", k - 1}, {"Proc2", 0.0}});
            // The receipt number 500 + k matches the advances added after this loop: invoice 9
            // uses receipt 509, and both belong to buyer 101 + 9 % 12 = 110.
            if (k % 9 == 0) add("pard5.db", {{"FaktNr", k}, {"MokNr", 500 + k}, {"Suma", 5.0}});
            if (k % 2) receipt(100 + k, date, k, date, 4.0 * k, "2410", c);
            const int s = 201 + k % 3;
            // Every sixth purchase has a blank supplier's number, so the reads meet blank document
            // numbers too.
            purchase(k, date, 7.25 * k, "4430", s, k % 6 ? FieldValues{} : FieldValues{{"TFaktNr", ""}});
            add("pirknyg2.db", {{"Faktnr", k}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 6.0 * k}});
            // Every third purchase is settled in part, 3.0 against 7.25 for each unit of k, which
            // leaves a balance open.
            if (k % 3 == 0)
                settling("mok1.db", "mok2.db", 300 + k, date, s, {{"Suma", 3.0 * k}},
                         {{"FaktNr", k}, {"TfaktNr", QStringLiteral("T%1").arg(k)}, {"Faktd", date}, {"Bsask", "4430"},
                          {"Suma", 3.0 * k}});
        }
        for (int k = 1; k <= 4; ++k) {
            settling("ipl1.db", "ipl2.db", 500 + 9 * k, "2024.01.03", 101 + (9 * k) % 12, {{"Suma", 5.0}, {"Avans", 1}},
                     {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 5.0}});
            // An advance is paid back in the period. The payment line finds the advance by its
            // number held as text and by its date, so both must repeat what the receipt above was
            // given.
            settling("mok1.db", "mok2.db", 700 + k, "2024.02.20", 101 + k, {{"Suma", 1.0 * k}, {"Avans", 2}},
                     {{"TfaktNr", QString::number(500 + 9 * k)}, {"Faktd", "2024.01.03"}, {"Bsask", "2410"},
                      {"Suma", 1.0 * k}, {"Mpoz", "G"}});
        }
    }
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        // Both sides are asked for so that the supplier tables are read along with the buyers'
        // ones. A run that wants one side switches this off itself.
        p.bothSides = true;
        return p;
    }
    // Every line, the grand sums, the account table and the document rows.
    QStringList everything(const DebtSummary &s) const {
        // Flattens the whole result into texts, so two builds can be compared with one list
        // comparison and a difference shows the line it is in.
        QStringList out;
        for (const debts::SummaryRow &r : s.summaryRows(1, s.rowCount()))
            out << QStringList{QString::number(r.Enr), QString::number(r.Tpkodas), r.Tekstas, r.DokumentNr,
                               r.DokumentData, QString::number(r.DokumentTipas), r.Saskaita, fullText(r.DebetoLikutis),
                               fullText(r.KreditoLikutis), fullText(r.DebetoApyvarta), fullText(r.KreditoApyvarta),
                               fullText(r.DebetoGalutLikutis), fullText(r.KreditoGalutLikutis), r.Dpoz,
                               QString::number(r.Sutartis), r.SutNumeris}
                       .join(u'|');
        const debts::SummarySums g = s.grandSums();
        out << QStringLiteral("rows %1 from %2; %3 %4 %5 %6 %7 %8")
                   .arg(s.rowCount())
                   .arg(s.firstGrandTotalRow())
                   .arg(fullText(g.debitOpening), fullText(g.creditOpening), fullText(g.debitTurnover), fullText(g.creditTurnover),
                        fullText(g.debitClosing), fullText(g.creditClosing));
        // The account rows are read in the order they were added. Without an ORDER BY the database
        // promises no order, and the comparison could differ for no reason in the summary.
        const db::SqlTable a(workFolder(), s.accountsTable(), QStringLiteral("a"));
        for (const QString &row : testsupport::QueryRows(
                 workFolder(), QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(a.from(), a.addedOrder())))
            out << QStringLiteral("account ") + row;
        for (const debts::DebtDocumentRow &r : s.allDocumentRows())
            out << QStringList{QString::number(r.Enr), QString::number(r.Tpkodas), r.DokumentNr, r.DokumentData,
                               QString::number(r.DokumentTipas), r.MokejimNr, r.MokejimData, r.Saskaita,
                               fullText(r.DebetoLikutis), fullText(r.KreditoLikutis), fullText(r.DebetoApyvarta),
                               fullText(r.KreditoApyvarta), fullText(r.AvansoSuma), r.Dpoz, QString::number(r.Vkodas),
                               r.OperData, QString::number(r.Pkodas), r.DokumentoNr, QString::number(r.Dienos),
                               QString::number(r.Sutartis), r.SutNumeris}
                       .join(u'|');
        return out;
    }
    // The mode has to be set before build(), which does the reading. The result is returned as
    // texts, so it stays valid after the summary is gone. EXPECT is used because gtest's ASSERT
    // macros cannot stand in a function that returns a value.
    QStringList built(WholeReads mode, const std::function<void(DebtSummaryParams &)> &set = {}) {
        debts::detail::setWholeReads(mode);
        DebtSummaryParams p = params();
        if (set) set(p);
        DebtSummary s(p);
        EXPECT_TRUE(s.build());
        return everything(s);
    }
};

// The one-thread build is the yardstick for each set of parameters, and the other two modes must
// repeat it line for line and in the same order.
TEST_F(SummaryReads, OtherThreadsGiveEveryLineAsThisOne) {
    company();
    // The empty function in front stands for the plain parameters, which built() recognises by
    // testing the function before calling it.
    const std::vector<std::function<void(DebtSummaryParams &)>> runs = {
        {},
        [](DebtSummaryParams &p) { p.report = SummaryReport::ByDocuments; },
        [](DebtSummaryParams &p) { p.report = SummaryReport::TotalsOnly; p.documentCurrency = true; },
        [](DebtSummaryParams &p) { p.content = SummaryContent::Advances; },
        [](DebtSummaryParams &p) { p.accountRange = QStringLiteral("2400-2999"); p.departmentRange = QStringLiteral("2"); },
        [](DebtSummaryParams &p) { p.bothSides = false; p.buyers = false; p.splitBalances = true; },
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList here = built(WholeReads::OneThread, runs[i]);
        // The count has to start anew with a build: from the second round on, the builds before
        // this one have read on other threads, yet zero is expected here.
        EXPECT_EQ(debts::detail::wholeReadsElsewhere(), 0);
        // Guards the comparisons below against passing on two empty or nearly empty results.
        ASSERT_GT(here.size(), 20);
        EXPECT_EQ(built(WholeReads::Threads, runs[i]), here);
        EXPECT_GT(debts::detail::wholeReadsElsewhere(), 2);
        // Auto may choose either way of reading, so only its rows are checked and not its count.
        EXPECT_EQ(built(WholeReads::Auto, runs[i]), here);
    }
}

// The lock a writer takes to wait for the readers to go (after its first
// try to commit): no new reader passes it. Taken through the SQLite the
// engine has loaded.
class WaitingWriter {
public:
    // If one of the three functions is not found, db_ stays null and wait() answers false, so the
    // test reports that no writer waited.
    explicit WaitingWriter(const QString &catalog) {
        open_ = reinterpret_cast<decltype(open_)>(dlsym(RTLD_DEFAULT, "sqlite3_open"));
        exec_ = reinterpret_cast<decltype(exec_)>(dlsym(RTLD_DEFAULT, "sqlite3_exec"));
        close_ = reinterpret_cast<decltype(close_)>(dlsym(RTLD_DEFAULT, "sqlite3_close"));
        if (open_ && exec_ && close_) open_(catalog.toUtf8().constData(), &db_);
    }
    ~WaitingWriter() {
        if (db_) close_(db_);
    }
    // Works only while some reader holds its lock. BEGIN IMMEDIATE reserves the right to write,
    // and the UPDATE sets a column to itself so that there is something to commit without changing
    // data. The COMMIT then meets the reader and fails as busy, which leaves the lock that new
    // readers cannot pass. The mask reduces an extended result code to its primary one.
    bool wait() {
        return db_ &&
               exec_(db_, "BEGIN IMMEDIATE; UPDATE _tv_tables SET autoinc_next = autoinc_next", nullptr, nullptr,
                     nullptr) == SQLITE_OK &&
               (exec_(db_, "COMMIT", nullptr, nullptr, nullptr) & 0xff) == SQLITE_BUSY;
    }
    // A commit refused as busy leaves the transaction open, so the lock lasts until this rollback.
    void giveUp() { exec_(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    // decltype takes the signatures from sqlite3.h without using the functions, so these members
    // alone do not require linking to SQLite.
    decltype(&sqlite3_open) open_ = nullptr;
    decltype(&sqlite3_exec) exec_ = nullptr;
    decltype(&sqlite3_close) close_ = nullptr;
    sqlite3 *db_ = nullptr;
};

// The expected rows are built before the hook is set, so no writer disturbs them. In the second
// build the hook takes the writer's lock when it is called with true and gives it up when called
// with false. The other threads are refused in between, and a count of zero shows that the
// engine's thread did every one of these reads itself.
TEST_F(SummaryReads, AThreadRefusedItsLockLeavesTheReadHere) {
    company();
    const QStringList here = built(WholeReads::OneThread);
    WaitingWriter writer(dataFolder() + QStringLiteral("/tarvel.sqlite"));
    bool waited = false;
    debts::detail::setSharedReadHook([&](bool holding) {
        if (holding)
            waited = writer.wait();
        else
            writer.giveUp();
    });
    EXPECT_EQ(built(WholeReads::Threads), here);
    // Without this check the test could pass with no lock ever taken, because the rows would be
    // equal anyway.
    EXPECT_TRUE(waited);
    EXPECT_EQ(debts::detail::wholeReadsElsewhere(), 0);
}

TEST_F(SummaryReads, ACancelStopsAndJoinsEveryThread) {
    company();
    // Asks for a cancel from the very first question, at a point where the reading threads may
    // still be at work.
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } cancel;
    // Counted after the data is in, so threads that were already running belong to both sides of
    // the comparison.
    const int before = threadsRunning();
    for (WholeReads mode : {WholeReads::Threads, WholeReads::Auto}) {
        debts::detail::setWholeReads(mode);
        DebtSummary s(params());
        EXPECT_FALSE(s.build(&cancel));
        // No client line was made and no totals followed, so the place of the first grand total is
        // still the very first row.
        EXPECT_EQ(s.firstGrandTotalRow(), 1);
        // The summary is still in scope here, so the threads must have ended by the time build()
        // returned and not first in its destructor.
        EXPECT_EQ(threadsRunning(), before);
    }
}

}  // namespace summaryreads
