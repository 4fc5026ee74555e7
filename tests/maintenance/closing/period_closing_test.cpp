/*
 * Runs the period closing, and the document renumbering KeistiNr on its own, against a fixture
 * company's tables and compares the stored rows with hand-worked figures. SetUp gives each test
 * the same opening balances and two ledger operations, and a test adds its own rows on top. The
 * closing tests then call at(), which recalculates the ledger balances and returns the options for
 * PeriodClosing, so extra operations have to be inserted before that call. Folders travel through
 * the shared core::session(), which TearDown resets. Results are read back as text rows, the
 * fields joined by "|".
 */
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "maintenance/closing/closing_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/transaction.h"

#include <QDir>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::InsertRow;

// Cancels at a chosen step: each start() takes one off the count, and cancelRequested() answers
// true once it reaches zero and from then on. CancelAt(1) cancels after the first start(),
// CancelAt(3) lets two steps begin and cancels after the third.
class CancelAt : public core::WorkProgress {
public:
    explicit CancelAt(int starts) : left_(starts) {}
    void start(const QString &, qint64) override { --left_; }
    bool cancelRequested() override { return left_ <= 0; }

private:
    int left_;
};

// Base data: account 2410 opens 2024 with a debit of 100, a balance of 7 is dated 2025.01.01, and
// two operations of March and May 2024 lie between them. The later balance shows that a closing
// leaves rows dated after its own date alone.
class PeriodClosingTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // The work folder lies beside the data folder, not in it, so staging files stay apart from
        // the company's tables. The tests derive the staging path from this same value.
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        const QString f = dataFolder();
        for (const char *a : {"2410", "2710", "5000"}) InsertRow(f, "SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", 100.0}});
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2025.01.01"}, {"Pkodas", 0}, {"Dsuma", 7.0}});
        operation(1, "2024.03.10", "2410", "5000", 50.0);
        operation(2, "2024.05.20", "2710", "2410", 30.0);
    }
    // The session outlives a single test, so it is reset here; otherwise the next test would begin
    // with this one's folders.
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // Stores a balanced manual operation (Dtip 1): one header in Buh1.db and two lines in buh2.db
    // with the same sum, Sapoz 1 for the debit account and Sapoz 2 for the credit account. Dtip
    // and Dnum together tie the lines to the header, so a number must not be used twice within a
    // test.
    void operation(int nr, const char *date, const char *debit, const char *credit, double sum) {
        InsertRow(dataFolder(), "Buh1.db", {{"Dtip", 1}, {"Dnum", nr}, {"Rdata", date}, {"Odata", date}});
        InsertRow(dataFolder(), "buh2.db",
                  {{"Dtip", 1}, {"Dnum", nr}, {"Sapoz", 1}, {"Bsask", debit}, {"Rdata", date}, {"Suma", sum}});
        InsertRow(dataFolder(), "buh2.db",
                  {{"Dtip", 1}, {"Dnum", nr}, {"Sapoz", 2}, {"Bsask", credit}, {"Rdata", date}, {"Suma", sum}});
    }
    // A field without a value comes back as empty text between the bars: "5000|2024.06.01|0||50"
    // has no Dsuma and a Ksuma of 50.
    std::vector<std::string> rows(const QString &table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), table, fields);
    }
    // Recalculates the balances from the rows present at this moment, so call it after the last
    // insert. A snapshot meant to show that a closing changed nothing has to be taken after this
    // call too, since the recalculation itself may write.
    closing::ClosingOptions at(const char *date) {
        ledger::RecalculateLedgerBalances(nullptr, dataFolder());
        closing::ClosingOptions o;
        o.date = date;
        return o;
    }
    QString work_;
};

TEST_F(PeriodClosingTest, TheLedgerBeforeTheFirstOfAMonthBecomesOpeningBalances) {
    const closing::ClosingResult r = closing::PeriodClosing(at("2024.06.01"));
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    // 2410: 100 + 50 - 30; the balance dated after the closing date stays.
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata", "Pkodas", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.06.01|0|120|", "2410|2025.01.01|0|7|", "2710|2024.06.01|0|30|",
                                     "5000|2024.06.01|0||50"));
    // Both operations are dated before 2024.06.01, so their headers, lines and monthly turnovers
    // all go; what they moved lives on in the opening balances above.
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).empty());
    EXPECT_TRUE(rows("buh2.db", {"Dnum"}).empty());
    EXPECT_TRUE(rows("dkapm.db", {"Bsask"}).empty());
    EXPECT_FALSE(QDir(closing::ClosingStagingFolder(work_)).exists());
}

TEST_F(PeriodClosingTest, InsideAMonthItsOperationsBeforeTheDateCountToo) {
    operation(3, "2024.05.10", "2410", "5000", 40.0);
    const closing::ClosingResult r = closing::PeriodClosing(at("2024.05.15"));
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    // Operations 1 and 3 precede the 15th: 2410 gets 100 + 50 + 40 = 190 and 5000 a credit of 50 +
    // 40 = 90. Operation 2 of 2024.05.20 is not counted, which is why 2710 has no opening row.
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata", "Pkodas", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.05.15|0|190|", "2410|2025.01.01|0|7|", "5000|2024.05.15|0||90"));
    EXPECT_THAT(rows("Buh1.db", {"Dnum", "Rdata"}), testing::ElementsAre("2|2024.05.20"));
    // The turnover of the closing month must now hold just operation 2, 30 on each side. Leaving
    // operation 3 in it would count its 40 twice, here and in the opening balance.
    EXPECT_THAT(rows("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.05|0|30", "2710|2024.05|30|0"));
}

TEST_F(PeriodClosingTest, ACancelOrABusyTableChangesNothing) {
    const closing::ClosingOptions o = at("2024.06.01");
    const QStringList before = testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"});
    // Cancels once at the first step and once further in. Both runs use the same company, so the
    // second also relies on the first having left the tables and the work folder as they were.
    for (int starts : {1, 3}) {
        CancelAt cancel(starts);
        EXPECT_EQ(closing::PeriodClosing(o, &cancel).outcome, closing::ClosingOutcome::Cancelled) << starts;
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"}), before);
        EXPECT_FALSE(QDir(closing::ClosingStagingFolder(work_)).exists());
    }
    {
        // Held only within this block, so that the table is free again for the last closing, which
        // must succeed. The message has to name the table, as the user needs to know which one is
        // in use.
        testsupport::HeldTable open(dataFolder(), "pard1.db");
        const closing::ClosingResult r = closing::PeriodClosing(o);
        EXPECT_EQ(r.outcome, closing::ClosingOutcome::TableBusy);
        EXPECT_TRUE(r.message.contains("pard1", Qt::CaseInsensitive)) << r.message.toStdString();
    }
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"}), before);
    // A staging folder a killed run left is cleared at the next start.
    QDir().mkpath(closing::ClosingStagingFolder(work_));
    EXPECT_EQ(closing::PeriodClosing(o).outcome, closing::ClosingOutcome::Closed);
}

TEST_F(PeriodClosingTest, RenumberingSkipsTakenNumbersAndMovesWhatNamesADocument) {
    const QString f = dataFolder();
    // Payments 5, 2 (a header without lines) and 9 (an advance) by date.
    InsertRow(f, "mok1.db", {{"Mnum", 5}, {"Mdata", "2024.01.05"}, {"Avans", 0}});
    // By date the payments stand 5, 2, 9 and become 1, 2, 3. Payment 2 already has the number of
    // its place and keeps it, so the others must be numbered around it without colliding.
    InsertRow(f, "mok1.db", {{"Mnum", 2}, {"Mdata", "2024.01.10"}, {"Avans", 0}});
    InsertRow(f, "mok1.db", {{"Mnum", 9}, {"Mdata", "2024.01.20"}, {"Avans", 1}});
    InsertRow(f, "mok2.db", {{"Mnum", 5}, {"Gkodas", 50}, {"FaktNr", 1}, {"Suma", 10.0}});
    InsertRow(f, "mok2.db", {{"Mnum", 9}, {"Gkodas", 50}, {"Suma", 20.0}, {"Avans", 1}});
    InsertRow(f, "mok3.db", {{"Mnum", 9}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 20.0}});
    InsertRow(f, "pirkim5.db", {{"FaktNr", 4}, {"SaskNr", 1}, {"MokNr", 9}, {"Suma", 20.0}});
    InsertRow(f, "ipl1.db", {{"Mnum", 1}, {"Mdata", "2024.01.25"}, {"Avans", 2}});
    // FaktNr 9 on this receipt line (Avans 2) names advance payment 9, not an invoice, so it has
    // to follow that payment to 3.
    InsertRow(f, "ipl2.db", {{"Mnum", 1}, {"Gkodas", 50}, {"FaktNr", 9}, {"Avans", 2}, {"Suma", 5.0}});
    InsertRow(f, "Buh1.db", {{"Dtip", 5}, {"Dnum", 5}, {"Rdata", "2024.01.05"}});
    InsertRow(f, "Buh1.db", {{"Dtip", 5}, {"Dnum", 9}, {"Rdata", "2024.01.20"}});
    InsertRow(f, "buh2.db", {{"Dtip", 5}, {"Dnum", 9}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Suma", 20.0}});
    // The purchase book numbered 1, 2, 3 in date order already.
    for (int n : {1, 2, 3})
        InsertRow(f, "pirknyg1.db", {{"FaktNr", n}, {"FaktD", QStringLiteral("2024.01.0%1").arg(n)}});
    // A manual operation after 1 and 2, with its history.
    operation(7, "2024.06.01", "2410", "5000", 5.0);
    InsertRow(f, "bh1.db", {{"Dtip", 1}, {"Dnum", 7}, {"RData", "2024.06.01"}});
    {
        // The insert above gives no Bh1Nr, so the stored row is read back to link the bh2 line to
        // it. The assertion guards last(), which needs a list that is not empty.
        const QList<testsupport::StoredRow> history = testsupport::ReadRows(f, "bh1.db");
        ASSERT_FALSE(history.isEmpty());
        InsertRow(f, "bh2.db", {{"Bh1Nr", history.last().integer("Bh1Nr")}, {"Dtip", 1}, {"Dnum", 7}, {"Suma", 5.0}});
    }
    for (const char *counters : {"PIRKSASK.DB", "PARDSASK.DB"}) {
        // A row is added only where the table has none. Its 77 differs from both numbers expected
        // at the end, so an untouched counter would fail the test.
        if (testsupport::RowCount(f, counters) == 0)
            InsertRow(f, counters, {{"Moknr", 77}});
    }

    core::WorkProgress none;
    {
        // KeistiNr is called directly here, so the test opens the transaction and commits it
        // itself. The block ends before the tables are read.
        db::Transaction tx;
        closing::KeistiNr(f, {}, none);
        tx.commit();
    }
    EXPECT_THAT(rows("mok1.db", {"Mnum", "Mdata"}),
                testing::UnorderedElementsAre("1|2024.01.05", "2|2024.01.10", "3|2024.01.20"));
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Avans"}), testing::UnorderedElementsAre("1|", "3|1"));
    EXPECT_THAT(rows("mok3.db", {"Mnum"}), testing::ElementsAre("3"));
    EXPECT_THAT(rows("pirkim5.db", {"MokNr"}), testing::ElementsAre("3"));
    EXPECT_THAT(rows("ipl2.db", {"FaktNr"}), testing::ElementsAre("3"));
    // Each Dtip has its own sequence. Manual operation 7 becomes 3, after 1 and 2, while the Dtip
    // 5 entries take their payments' new numbers, 5 to 1 and 9 to 3. There is no "5|2" because
    // payment 2 had no ledger entry.
    EXPECT_THAT(rows("Buh1.db", {"Dtip", "Dnum"}),
                testing::UnorderedElementsAre("1|1", "1|2", "1|3", "5|1", "5|3"));
    EXPECT_THAT(rows("buh2.db", {"Dtip", "Dnum", "Bsask"}),
                testing::UnorderedElementsAre("1|1|2410", "1|1|5000", "1|2|2710", "1|2|2410", "1|3|2410", "1|3|5000",
                                              "5|3|2410"));
    EXPECT_THAT(rows("bh1.db", {"Dnum"}), testing::ElementsAre("3"));
    EXPECT_THAT(rows("bh2.db", {"Dnum"}), testing::ElementsAre("3"));
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr", "FaktD"}),
                testing::ElementsAre("1|2024.01.01", "2|2024.01.02", "3|2024.01.03"));
    // The counters end at the highest numbers in use: book entry 3 and payment 3 on the purchase
    // side, receipt 1 on the sales side.
    EXPECT_THAT(rows("PIRKSASK.DB", {"Knygnr", "Moknr"}), testing::ElementsAre("3|3"));
    EXPECT_THAT(rows("PARDSASK.DB", {"Moknr"}), testing::ElementsAre("1"));
}

TEST_F(PeriodClosingTest, TheWholeClosingCarriesStockDebtsAndEmployeeBalances) {
    const QString f = dataFolder();
    InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}});
    InsertRow(f, "prekes.db", {{"PrKodas", 1}, {"LNr", 1}});
    InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
    InsertRow(f, "mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
    // 10 bought at 2.00, 7 of them sold on an invoice of 121.00 nobody paid.
    InsertRow(f, "pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.01.10"}, {"TpKodas", 50}, {"PKodas", 1}, {"TPoz", "T"},
                                {"Suma", 24.20}, {"PVMsu", 4.20}});
    InsertRow(f, "pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 10}, {"PrKaina", 2.00},
                                {"PrSuma", 20.00}});
    InsertRow(f, "pard1.db", {{"FaktNr", 100}, {"FaktD", "2024.03.01"}, {"TpKodas", 60}, {"TPoz", "T"},
                              {"Suma", 121.00}, {"Vsuma", 121.00}, {"Avans", 0}});
    InsertRow(f, "pard2.db", {{"FaktNr", 100}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 7}, {"PrSuma", 100.00}});
    // Ties the sale to the purchase it drew from: 7 pieces costing 14.00 out of invoice 10. That
    // leaves 10 - 7 = 3 pieces worth 20.00 - 14.00 = 6.00.
    InsertRow(f, "pard4.db", {{"Faktnr", 100}, {"Pirknr", 10}, {"Eilnr", 1}, {"Prkodas", 1}, {"Prkiekis", 7},
                              {"Prsuma", 14.00}, {"Dtipas", 1}});
    // Jonas was paid an advance of 200.00 without a client.
    InsertRow(f, "mok1.db", {{"Mnum", 10}, {"Mbud", 1}, {"Mdata", "2024.05.20"}, {"Tpoz", "T"}, {"MatAts", 5},
                             {"Suma", 200.00}});
    InsertRow(f, "mok2.db", {{"Mnum", 10}, {"Mbud", 1}, {"Gkodas", 1}, {"Suma", 200.00}, {"Bsask", "2440"}});

    const closing::ClosingResult r = closing::PeriodClosing(at("2024.06.01"));
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    // The purchase shrinks to its unsold part, 3 x 2.00 = 6, and carries no VAT any more.
    EXPECT_THAT(rows("pirkim1.db", {"FaktNr", "Suma", "SandSuma", "PVMsu"}), testing::ElementsAre("10|6|6|0"));
    EXPECT_THAT(rows("pirkim2.db", {"FaktNr", "PrKiekis", "PrKaina", "PrSuma"}), testing::ElementsAre("10|3|2|6"));
    // The sale before the date is gone from the lots: the 3 left are whole.
    EXPECT_THAT(rows("PrekJud.db", {"Dtipas", "Dnum", "Kiekis", "Suma", "PardKie"}), testing::ElementsAre("1|10|3|6|0"));
    EXPECT_THAT(rows("pard1.db", {"FaktNr", "Suma", "ASuma"}), testing::ElementsAre("100|121|0"));
    // The invoice stays as an open debt, and its line now holds the full 121 instead of 100
    // without VAT, so that lines and header agree.
    EXPECT_THAT(rows("pard2.db", {"FaktNr", "PrKodas", "PrSuma"}), testing::ElementsAre("100|1|121"));
    EXPECT_TRUE(rows("pard4.db", {"Faktnr"}).empty());
    // The payment went; the advance Jonas holds comes back the day before,
    // numbered from 1 with no method as no payment is left.
    EXPECT_THAT(rows("mok1.db", {"Mnum", "Mbud", "Mdata", "MatAts", "Suma", "Tekstas"}),
                testing::ElementsAre("1||2024.05.31|5|200|Avanso likutis"));
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Suma", "Bsask"}), testing::ElementsAre("1|200|2440"));
}

TEST_F(PeriodClosingTest, TheSplitByProjectSeesPaymentsTheClosingDeletes) {
    const QString f = dataFolder();
    // 121.00 in two projects; a receipt of 60.50 dated before the date paid
    // it in project 1, and the receipts step deletes that receipt before the
    // sales step splits the invoice.
    InsertRow(f, "pard1.db", {{"FaktNr", 201}, {"FaktD", "2024.02.01"}, {"TpKodas", 50}, {"TPoz", "T"}, {"BSask", "2410"},
                              {"Suma", 121.00}, {"Vsuma", 121.00}, {"Avans", 0}});
    InsertRow(f, "pard3.db", {{"FaktNr", 201}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Projekt", 1}, {"Suma", 72.60}});
    InsertRow(f, "pard3.db", {{"FaktNr", 201}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Projekt", 2}, {"Suma", 48.40}});
    InsertRow(f, "ipl1.db", {{"Mnum", 41}, {"Mbud", 1}, {"Mdata", "2024.03.01"}, {"Tpkodas", 50}, {"Tpoz", "T"},
                             {"Suma", 60.50}, {"Avans", 0}});
    InsertRow(f, "ipl2.db", {{"Mnum", 41}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", 50}, {"FaktNr", 201}, {"Mdata", "2024.03.01"},
                             {"Tpoz", "T"}, {"Avans", 0}, {"Suma", 60.50}, {"Projekt", 1}});
    closing::ClosingOptions o = at("2024.06.01");
    // No other test here sets this option. The open part is 121.00 - 60.50 = 60.50: project 1
    // keeps 72.60 - 60.50 = 12.10 and project 2 its whole 48.40. Dividing the rest by the
    // projects' shares, blind to the receipt, would give 36.30 and 24.20.
    o.CheckBox3 = true;
    const closing::ClosingResult r = closing::PeriodClosing(o);
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    EXPECT_TRUE(rows("ipl1.db", {"Mnum"}).empty());
    EXPECT_THAT(rows("pard1.db", {"FaktNr", "Suma"}), testing::ElementsAre("201|60.5"));
    EXPECT_THAT(rows("pard3.db", {"FaktNr", "Bsask", "Projekt", "Suma"}),
                testing::UnorderedElementsAre("201|2410|1|12.1", "201|2410|2|48.4"));
}

}  // namespace

namespace {

// Lines by code (a payroll payment's and its receipt's, numbered 1, 2, 3
// and marked as advance lines; a typed payment's, numbered by its place)
// name no document: a prepayment invoice or a book entry renumbered leaves
// them, while the advance line that names the prepayment invoice moves.
TEST_F(PeriodClosingTest, RenumberingLeavesLinesByCode) {
    const QString f = dataFolder();
    struct Side {
        const char *headers, *lines, *prepayments;
    };
    // Runs the same rows through the payment tables and the receipt tables. The payroll line with
    // n = 3 is the trap: it shares client 501, FaktNr 3 and Avans 1 with the advance line below,
    // and differs in Pnum, Mpoz and TfaktNr.
    for (const Side &s : {Side{"mok1.db", "mok2.db", "Pirkuz1.db"}, Side{"ipl1.db", "ipl2.db", "parduz1.db"}}) {
        InsertRow(f, s.headers, {{"Mnum", 1}, {"Mdata", "2024.01.01"}, {"Avans", 0}});
        for (int n : {1, 2, 3})
            InsertRow(f, s.lines, {{"Mnum", 1}, {"Mbud", 1}, {"Pnum", "8"}, {"Gkodas", 501}, {"FaktNr", n}, {"Avans", 1},
                                   {"Mpoz", "M"}, {"TfaktNr", "DU"}, {"Suma", 10.0 * n}});
        // An advance that pays prepayment invoice 3 of the same client.
        InsertRow(f, s.headers, {{"Mnum", 2}, {"Mdata", "2024.01.02"}, {"Avans", 1}});
        InsertRow(f, s.lines, {{"Mnum", 2}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", 501}, {"FaktNr", 3}, {"Avans", 1},
                               {"TfaktNr", "3"}, {"Suma", 50.0}});
        InsertRow(f, s.prepayments, {{"Faktnr", 3}, {"Faktd", "2024.01.01"}, {"Tpkodas", 501}});
    }
    // A typed payment by code to supplier 502, and book entry 2 of 502 that
    // becomes 1.
    InsertRow(f, "mok1.db", {{"Mnum", 3}, {"Mdata", "2024.01.03"}, {"Avans", 0}});
    for (int n : {1, 2})
        InsertRow(f, "mok2.db", {{"Mnum", 3}, {"Mbud", 1}, {"Pnum", QString::number(n)}, {"Gkodas", 502}, {"FaktNr", n},
                                 {"Avans", 0}, {"Mpoz", "M"}, {"TfaktNr", "DU"}, {"Suma", 5.0}});
    InsertRow(f, "pirknyg1.db", {{"FaktNr", 2}, {"FaktD", "2024.01.01"}, {"TpKodas", 502}});

    core::WorkProgress none;
    {
        db::Transaction tx;
        closing::KeistiNr(f, {}, none);
        tx.commit();
    }
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr"}), testing::ElementsAre("1"));
    for (const char *lines : {"mok2.db", "ipl2.db"}) {
        SCOPED_TRACE(lines);
        // Prepayment invoice 3 becomes 1, so the advance line changes in both FaktNr and TfaktNr
        // ("2|1|1") while the DU lines keep 1, 2, 3. A superset is enough because mok2.db also
        // holds the two lines of payment 3.
        EXPECT_THAT(rows(lines, {"Mnum", "FaktNr", "TfaktNr"}),
                    testing::IsSupersetOf({"1|1|DU", "1|2|DU", "1|3|DU", "2|1|1"}));
    }
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Pnum", "FaktNr"}), testing::IsSupersetOf({"3|1|1", "3|2|2"}));
    EXPECT_THAT(rows("Pirkuz1.db", {"Faktnr"}), testing::ElementsAre("1"));
    EXPECT_THAT(rows("parduz1.db", {"Faktnr"}), testing::ElementsAre("1"));
}

}  // namespace
