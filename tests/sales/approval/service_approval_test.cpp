// The approval of service invoices from the list, on a company database.
// Figures worked by hand: invoice 1 of 2024.03.10, buyer 5 (account 2410),
// a line of 100.00 under code 1 (21 % on top: VAT 21.00, net 100.00) and a
// line of 121.00 under code 2 (21 % contained: 121 × 21 / 121 = 21.00, net
// 100.00) post 2410 debit 242.00, 5000 credit 200.00, 4492 credit 42.00 in
// the account rows, the operation of type 2 and the turnovers of 2024.03.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/work_progress.h"
#include "support/table_rows.h"
#include "sales/approval/service_approval.h"
#include "support/query_plan_check.h"
#include "support/recalc_check.h"
#include "support/scripted_answers.h"

#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using sales::ApprovalOutcome;
using sales::ServiceApproval;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Cancels when the step reaches `at`.
class CancelAt : public core::WorkProgress {
public:
    // The limit is compared with the last reported step, which starts at 0. A limit of 1 or more
    // therefore lets the work begin before the cancel is asked for.
    explicit CancelAt(qint64 at) : at_(at) {}
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    qint64 at_;
    qint64 done_ = 0;
};

// Gives each test a small company: accounts, VAT codes, shelves with goods, two buyers, payment
// terms and one department. The tests add invoices to it and compare table contents as text.
class ServiceApprovalTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The gaps in this chart matter as much as its entries. 24101 and 50001 exist for the
        // department suffix "1" but 44921 does not, and 5999 and 5001 are absent for the failing
        // case.
        for (const char *a : {"2410", "24101", "2710", "4492", "5000", "50001"})
            addRow("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        // Code 1 holds its 21 % as VAT on top of the amount, code 2 as VAT contained in it, so
        // 100.00 and 121.00 both come to a net of 100.00.
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}, {"Pvmpard", "4492"}});
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}});
        // The mark "S" makes this a shelf of stocked goods. Item 20 lies on it, and one line with
        // that item keeps an invoice off the list.
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Prekės"}, {"PardSa", "5000"}, {"Poz", "S"}});
        // The sales account of this shelf is not in the chart. Item 12 leads here and is used to
        // make an approval fail.
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Kitos"}, {"PardSa", "5999"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Konsultacija"}, {"LNr", 1}});
        addRow("prekes.db", {{"PrKodas", 11}, {"PrPav", "Mokymai"}, {"LNr", 1}});
        addRow("prekes.db", {{"PrKodas", 12}, {"PrPav", "Kita"}, {"LNr", 3}});
        addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Kėdė"}, {"LNr", 2}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Poztp", 1}});
        // Poztp 7 marks a buyer who pays no VAT, against 1 for the ordinary buyer 5.
        addRow("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Ne PVM"}, {"Ksask1", "2410"}, {"Poztp", 7}});
        // Terms G and K change how an invoice is posted. A term that is not in this table, such as
        // X, brings up a notice.
        addRow("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        addRow("Mter.db", {{"Kodas", "K"}, {"Pavad", "Grynais"}, {"Tipas", "K"}});
        addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}, {"Subsask", "1"}});
        // The settings are shared state that outlives a test. Some tests change a sales account or
        // the closing date, so the values used here are set afresh each time.
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts[0] = "2410";
        cs.salesAccounts[1] = "4492";
        cs.salesAccounts[4] = "5000";
        cs.salesAccounts[5] = "2710";
        cs.company.Uzdata.clear();
    }

    // Suma is fixed at 242.00 whatever lines follow. The postings come from the lines: buyer 7 is
    // posted 221.00 although the header says 242.00.
    void invoice(int number, const QString &date, int client, const QList<QPair<QString, QVariant>> &more = {}) {
        addRow("pard1.db", QList<QPair<QString, QVariant>>{{"FaktNr", number},
                                                          {"FaktD", date},
                                                          {"OData", date},
                                                          {"TpKodas", client},
                                                          {"TPav", client == 7 ? "Ne PVM" : "UAB Pirkėjas"},
                                                          {"Suma", 242.0}} +
                               more);
    }
    // The department here belongs to the line and is separate from the one an invoice may carry in
    // its header.
    void line(int number, int row, int goods, int vat, double amount, int department = 0) {
        addRow("pard2.db", {{"FaktNr", number}, {"EilNr", row}, {"PrKodas", goods}, {"PVM", vat},
                            {"PrSuma", amount}, {"PKodas", department}});
    }
    void example(int number, const QString &date, int client = 5) {
        invoice(number, date, client);
        line(number, 1, 10, 1, 100.00);
        line(number, 2, 11, 2, 121.00);
    }

    // Rows as text, in key order.
    QStringList dump(const QString &table, const QStringList &fields) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), table)) {
            QStringList values;
            for (const QString &f : fields) {
                // A field name the table does not have gives a negative index and is then read as
                // text, so the bounds check must come before the type is looked up.
                const int at = t.def.fieldIndex(f);
                const bool number = at >= 0 && t.def.fields[at].type == db::FieldType::Number;
                // Number fields get two decimals and the rest their stored text, which is why an
                // invoice number reads "1" and an amount "242.00".
                values << (number ? QString::number(t.number(f), 'f', 2) : t.text(f));
            }
            // An empty field still takes its place, so it shows as two spaces in a row or as a
            // space at the end. "2   " is invoice 2 with three empty fields.
            out << values.join(' ');
        }
        return out;
    }
    QStringList accountRows() { return dump("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Suma"}); }
    QStringList ledgerLines() { return dump("buh2.db", {"Dnum", "Bsask", "Sapoz", "Tekstas", "Suma"}); }
    QStringList turnovers() { return dump("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}); }
    QStringList header(int number) {
        // The space after the number in the pattern keeps invoice 1 from also matching 10 or 12.
        return dump("pard1.db", {"FaktNr", "TPoz", "BSask", "BuhPoz"}).filter(QRegularExpression("^" + QString::number(number) + " "));
    }

    ApprovalOutcome approve(ServiceApproval &a) { return a.ApproveInvoices(answers_.answering()); }
    // A failed assertion here leaves this helper but not the calling test, which goes on with
    // whatever the list holds.
    void build(ServiceApproval &a, const QString &period) {
        a.setPeriodText(period);
        ASSERT_TRUE(a.leavePeriod());
    }

    // Answers the questions asked during an approval and keeps their texts, so a test can check
    // which notices were shown.
    testsupport::ScriptedAnswers answers_;
};

TEST_F(ServiceApprovalTest, TheExamplePostsTheHandWorkedFigures) {
    example(1, "2024.03.10");
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    ASSERT_EQ(a.rowCount(), 1);
    const ApprovalOutcome out = approve(a);
    ASSERT_EQ(out.status, ApprovalOutcome::Status::Approved) << out.error.toStdString();
    EXPECT_THAT(out.approved, ElementsAre(1));
    // The two lines are summed by account: 100 + 100 to sales, 21 + 21 to VAT, and the buyer owes
    // the total of 242.
    EXPECT_THAT(accountRows(), UnorderedElementsAre("1 2410 1 242.00", "1 4492 2 42.00", "1 5000 2 200.00"));
    // The credit lines name the opposite account 2410 in Tekstas. On the debit line it is empty,
    // hence the two spaces.
    EXPECT_THAT(ledgerLines(), UnorderedElementsAre("1 2410 1  242.00", "1 4492 2 2410 42.00", "1 5000 2 2410 200.00"));
    EXPECT_THAT(turnovers(), UnorderedElementsAre("2410 2024.03 242.00 0.00", "4492 2024.03 0.00 42.00",
                                                  "5000 2024.03 0.00 200.00"));
    // After approval the header holds the confirmed mark, the buyer account used and the mark that
    // it is posted.
    EXPECT_THAT(header(1), ElementsAre("1 T 2410 True"));
    EXPECT_THAT(dump("Buh1.db", {"Dtip", "Dnum", "Odata", "Rdata", "Koment", "Dokumentas"}),
                ElementsAre("2 1 2024.03.10 2024.03.10 5  UAB Pirkėjas 1"));
    // Adds up the ledger lines independently of the figures above and must find no difference from
    // the stored turnovers.
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), IsEmpty());
}

TEST_F(ServiceApprovalTest, TermsAndBuyersAsATable) {
    struct Case {
        const char *what;
        int client;
        const char *term;
        QStringList rows;
        const char *paid;
    };
    // The paid amount and mark are the invoice's own part, as its save and
    // the recalculation give it: a cash sale is paid whole at once.
    const Case cases[] = {
        {"a return term swaps the sides", 5, "G", {"1 2410 2 242.00", "1 4492 1 42.00", "1 5000 1 200.00"}, "0.00 "},
        {"a cash term debits cash", 5, "K", {"1 2710 1 242.00", "1 4492 2 42.00", "1 5000 2 200.00"}, "242.00 A"},
        {"a buyer who pays no VAT", 7, "", {"1 2410 1 221.00", "1 5000 2 221.00"}, "0.00 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case stores invoice 1, so each starts on a new database. The extra pair fits
        // between the framework's own SetUp before the test body and TearDown after it.
        TearDown();
        SetUp();
        invoice(1, "2024.03.10", c.client, {{"MTerm", c.term}});
        line(1, 1, 10, 1, 100.00);
        line(1, 2, 11, 2, 121.00);
        ServiceApproval a(dataFolder(), work_.path());
        build(a, "2024.03.01-2024.03.31");
        ASSERT_EQ(approve(a).status, ApprovalOutcome::Status::Approved);
        // For the buyer without VAT the line amounts are posted as they stand, 100 + 121 = 221,
        // and there is no row for 4492.
        EXPECT_THAT(accountRows(), testing::UnorderedElementsAreArray(c.rows));
        EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), IsEmpty());
        EXPECT_THAT(dump("pard1.db", {"ASuma", "APoz"}), ElementsAre(QString::fromUtf8(c.paid)));
        // Approval and recalculation must agree on what they store, or a later recalculation would
        // alter approved invoices.
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    }
}

TEST_F(ServiceApprovalTest, TheListHoldsUnconfirmedServiceInvoicesOfThePeriod) {
    example(1, "2024.03.10");
    invoice(2, "2024.03.11", 5);  // no lines: listed
    invoice(3, "2024.03.12", 5);  // a stocked line: left out
    line(3, 1, 10, 1, 10.00);
    // Item 20 is stocked. The service line before it does not help: a single stocked line leaves
    // the whole invoice out.
    line(3, 2, 20, 1, 10.00);
    example(4, "2024.03.13");
    addRow("pard1.db", {{"FaktNr", 5}, {"FaktD", "2024.03.14"}, {"TPoz", "T"}});  // approved already
    example(6, "2024.04.01");  // after the period
    ServiceApproval a(dataFolder(), work_.path());
    // Created before the list is built so that it watches the queries of the build.
    testsupport::QueryPlanCheck plans(dataFolder());
    build(a, "2024.03.01-2024.03.31");
    EXPECT_THAT(plans.violations(), IsEmpty());
    QStringList listed;
    // The last figure is the tick. Invoices come into the list ticked, so approving without
    // further choice takes them all.
    for (const sales::ApprovalListRow &r : a.rows())
        listed << QStringLiteral("%1 %2 %3 %4 %5").arg(r.Faktnr).arg(r.Faktd).arg(r.TpKodas).arg(r.TPav).arg(r.Tvirtinti);
    EXPECT_THAT(listed, ElementsAre("1 2024.03.10 5 UAB Pirkėjas 1", "2 2024.03.11 5 UAB Pirkėjas 1",
                                    "4 2024.03.13 5 UAB Pirkėjas 1"));
    // A completed build remembers its period text, so the period no longer counts as changed.
    EXPECT_FALSE(a.periodChanged());
    EXPECT_FALSE(a.leavePeriod());  // the same text builds nothing
}

TEST_F(ServiceApprovalTest, AnUntickedInvoiceStaysAndAVanishedOneIsPassedOver) {
    example(1, "2024.03.10");
    example(2, "2024.03.10");
    example(3, "2024.03.10");
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    // The tick is set by the row's own Nr, not by its place in the list. The row at index 1 is
    // invoice 2.
    a.setTicked(a.rows().at(1).Nr, false);
    // The invoice is removed after the build, so the list still holds it when the approval runs.
    // That must not count as a failure or stop invoice 1.
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), "pard1.db", {3}), 1);
    // Starts after the build, so it reports on the queries of the approval alone.
    testsupport::QueryPlanCheck plans(dataFolder());
    const ApprovalOutcome out = approve(a);
    EXPECT_THAT(plans.violations(), IsEmpty());
    ASSERT_EQ(out.status, ApprovalOutcome::Status::Approved);
    EXPECT_THAT(out.approved, ElementsAre(1));
    EXPECT_THAT(header(2), ElementsAre("2   "));
    EXPECT_THAT(dump("Buh1.db", {"Dnum"}), ElementsAre("1"));
}

TEST_F(ServiceApprovalTest, AMissingSalesAccountOnTheThirdOfFiveChangesNone) {
    for (int n = 1; n <= 5; ++n) {
        invoice(n, "2024.03.10", 5);
        // Invoice 3 sells item 12, whose shelf names the absent account 5999. The other four sell
        // item 10 and post to 5000.
        line(n, 1, n == 3 ? 12 : 10, 1, 100.00);
    }
    // The company's own sales account must be unusable too, so that invoice 3 is left with no
    // valid account from either place.
    core::companySettings().salesAccounts[4] = "5001";  // not in the chart
    const QStringList tables{"pard1.db", "pard2.db", "pard3.db", "Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    const ApprovalOutcome out = approve(a);
    EXPECT_EQ(out.status, ApprovalOutcome::Status::Failed);
    EXPECT_EQ(out.failedInvoice, 3);
    EXPECT_EQ(out.error, "Nesutvarkytos pardavimo sąskaitos. Faktūros Nr.: 3");
    // Invoices 1 and 2 are sound and stand before the failing one, so equal snapshots show that
    // the run is kept or dropped as a whole. The history tables are compared as well.
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
    EXPECT_EQ(a.rowCount(), 5);  // the list stays
}

TEST_F(ServiceApprovalTest, AnInvoiceBeforeTheClosingDateKeepsItsRows) {
    example(1, "2024.03.10");
    example(2, "2024.03.01");
    example(3, "2024.03.05");  // on the closing date: approved
    // No approval would produce this row. If it is still there afterwards, the account rows of the
    // skipped invoice were not rebuilt.
    addRow("pard3.db", {{"FaktNr", 2}, {"Bsask", "9999"}, {"Sapoz", 1}, {"Pkodas", 0}, {"Suma", 5.0}});
    core::companySettings().company.Uzdata = "2024.03.05";
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    const ApprovalOutcome out = approve(a);
    ASSERT_EQ(out.status, ApprovalOutcome::Status::Approved);
    // The list goes by date before number: invoice 3 of 03.05 comes ahead of invoice 1 of 03.10.
    EXPECT_THAT(out.approved, ElementsAre(3, 1));
    EXPECT_THAT(out.skipped, ElementsAre(2));
    EXPECT_THAT(accountRows().filter(QRegularExpression("^2 ")), ElementsAre("2 9999 1 5.00"));
    EXPECT_THAT(header(2), ElementsAre("2   "));
    // The text is passed through a notice first because the comparison is with what the user sees.
    const core::Ask shown = core::Ask::notice(1, ServiceApproval::skippedText(out));
    EXPECT_EQ(shown.shownText(),
              "Operacijų žurnalas uždarytas iki: 2024.03.05\nNepatvirtintos faktūros Nr.: 2");
}

TEST_F(ServiceApprovalTest, ApprovingAgainMovesTheEarlierOperationToTheHistory) {
    example(1, "2024.03.10");
    {
        ServiceApproval a(dataFolder(), work_.path());
        build(a, "2024.03.01-2024.03.31");
        ASSERT_EQ(approve(a).status, ApprovalOutcome::Status::Approved);
    }
    // Clearing the mark makes the invoice unconfirmed, so it is listed again, while its operation,
    // account rows and turnovers from the first approval are still stored.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {1}, {{"TPoz", QVariant()}}));
    // A new object starts with no period built. The first one would treat the same period text as
    // unchanged and build nothing.
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    ASSERT_EQ(approve(a).status, ApprovalOutcome::Status::Approved);
    EXPECT_THAT(dump("bh1.db", {"Dtip", "Dnum"}), ElementsAre("2 1"));
    EXPECT_THAT(accountRows(), UnorderedElementsAre("1 2410 1 242.00", "1 4492 2 42.00", "1 5000 2 200.00"));
    // The amounts of the earlier operation are taken out before the new ones count: 2410 shows
    // 242.00 and not 484.00.
    EXPECT_THAT(turnovers(), UnorderedElementsAre("2410 2024.03 242.00 0.00", "4492 2024.03 0.00 42.00",
                                                  "5000 2024.03 0.00 200.00"));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), IsEmpty());
}

TEST_F(ServiceApprovalTest, ADepartmentSuffixAndAMissingTerm) {
    // The department is on the header while the line below has none, and still both the buyer and
    // the sales account get the suffix. Term X is unknown, yet the approval goes through as an
    // ordinary sale, 100 + 21 = 121.
    invoice(1, "2024.03.10", 5, {{"PKodas", 1}, {"MTerm", "X"}});
    line(1, 1, 10, 1, 100.00);
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    ASSERT_EQ(approve(a).status, ApprovalOutcome::Status::Approved);
    // 2410 and 5000 followed by the department's "1" are in the chart; 4492 is not extended.
    EXPECT_THAT(accountRows(), UnorderedElementsAre("1 24101 1 121.00", "1 4492 2 21.00", "1 50001 2 100.00"));
    EXPECT_THAT(answers_.texts(), ElementsAre(core::Ask::notice(7, "Mok.term.X").shownText()));
    EXPECT_THAT(header(1), ElementsAre("1 T 24101 True"));
}

TEST_F(ServiceApprovalTest, ACancelLeavesEverythingAsItWas) {
    example(1, "2024.03.10");
    example(2, "2024.03.10");
    const QStringList tables{"pard1.db", "pard3.db", "Buh1.db", "buh2.db", "dkapm.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    ServiceApproval a(dataFolder(), work_.path());
    build(a, "2024.03.01-2024.03.31");
    // The cancel is due once step 2 is reported, when the run over the two invoices is under way,
    // so the unchanged tables show that work already begun is undone.
    CancelAt cancel(2);
    const ApprovalOutcome out = a.ApproveInvoices(answers_.answering(), &cancel);
    EXPECT_EQ(out.status, ApprovalOutcome::Status::Cancelled);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
}

TEST_F(ServiceApprovalTest, ACancelledBuildKeepsItsRowsAndBuildsAgain) {
    // More invoices than the 256 rows of one chunk, so that a cancel can fall between two chunks.
    // They need no lines to be listed.
    for (int n = 1; n <= 300; ++n) invoice(n, "2024.03.10", 5);
    ServiceApproval a(dataFolder(), work_.path());
    a.setPeriodText("2024.03.01-2024.03.31");
    CancelAt cancel(1);
    // A cancelled build still returns true, because the list has changed. Whether it is complete
    // is told by periodChanged.
    ASSERT_TRUE(a.leavePeriod(&cancel));
    EXPECT_EQ(a.rowCount(), 256);  // the first chunk is in the list
    EXPECT_TRUE(a.periodChanged());
    ASSERT_TRUE(a.leavePeriod());
    // The second build starts the list over. Adding to the rows already there would give 556.
    EXPECT_EQ(a.rowCount(), 300);
}

}  // namespace
