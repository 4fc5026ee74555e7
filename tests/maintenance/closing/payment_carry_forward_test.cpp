/*
 * Checks which payments and receipts survive a closing when the split by project is off. Documents
 * are built from a header, an account line and payment lines, and the closing step then removes
 * what is settled and shrinks the rest to its open amount. A line stays open when the bill or
 * invoice it names is not found, and an advance stays open for the part not yet used. The fixture
 * supplies the one bill and the one invoice that lines can match.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "maintenance/closing/closing_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/db.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::FieldValues;
using testsupport::InsertRow;

class PaymentCarryForward : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // Payment lines find the bill by TFaktNr and receipt lines find the invoice by FaktNr, so
        // the two rows serve different tests.
        InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 1}, {"FaktD", "2024.01.01"}, {"TpKodas", 50}, {"TFaktNr", "AB-1"}});
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 201}, {"FaktD", "2024.01.01"}, {"TpKodas", 50}});
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // A document with one account line; lines are (supplier or invoice
    // number, amount, more).
    void document(const char *family, int nr, const char *date, double suma, FieldValues more = {}) {
        // BuhPoz starts as true so that the tests can see the closing clear it on the documents it
        // carries.
        FieldValues v{{"Mnum", nr}, {"Mdata", date}, {"Tpkodas", 50}, {"Tpoz", "T"}, {"Avans", 0}, {"Suma", suma},
                      {"VSuma", suma}, {"ASuma", 0}, {"AVsuma", 0}, {"BuhPoz", true}};
        v += more;
        // The family prefix picks the tables: "mok" gives mok1.db for the header and mok3.db for
        // the account line, while line() fills mok2.db.
        InsertRow(dataFolder(), QLatin1String(family) + QLatin1String("1.db"), v);
        InsertRow(dataFolder(), QLatin1String(family) + QLatin1String("3.db"),
                  {{"Mnum", nr}, {"Bsask", "2710"}, {"Sapoz", 1}, {"Suma", suma}});
    }
    void line(const char *family, int nr, int g, double suma, FieldValues more) {
        // Pnum is 1 on every line, so it is Gkodas that shows which line of a document was kept.
        FieldValues v{{"Mnum", nr}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", g}, {"Suma", suma}, {"VSuma", suma},
                      {"Avans", 0}};
        v += more;
        InsertRow(dataFolder(), QLatin1String(family) + QLatin1String("2.db"), v);
    }
    std::vector<std::string> rows(const QString &table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), table, fields);
    }
    // CheckBox3 is left unset, so an open advance comes back as one line and not as one per
    // project.
    void close(void (*step)(const QString &, const closing::ClosingOptions &, core::WorkProgress &)) {
        closing::ClosingOptions o;
        o.date = QStringLiteral("2024.06.01");
        core::WorkProgress none;
        // The revaluations have no date index: read whole, as they are few.
        testsupport::QueryPlanCheck plans(dataFolder(), {"kursoitaka1"});
        db::Transaction tx;
        step(dataFolder(), o, none);
        tx.commit();
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        EXPECT_GT(plans.statements(), 0);
    }
};

TEST_F(PaymentCarryForward, PaymentsKeepOpenAdvancesAndLinesThatPayNoBill) {
    document("mok", 1, "2024.02.01", 150.00);
    line("mok", 1, 1, 100.00, {{"TfaktNr", "ab-1"}});  // pays bill AB-1 (case apart)
    line("mok", 1, 2, 50.00, {{"TfaktNr", "ZZ-9"}});   // no such bill: stays open
    // The only line pays an existing bill, so nothing is left open and the whole document goes.
    document("mok", 2, "2024.02.02", 30.00);
    line("mok", 2, 1, 30.00, {{"TfaktNr", "AB-1"}});
    // An advance of 300 of which 120 is used: 180 open on its first line.
    document("mok", 3, "2024.02.03", 300.00, {{"Avans", 1}, {"ASuma", 120.00}, {"AVsuma", 120.00}});
    // The open 300.00 - 120.00 = 180.00 is written onto this line, and the second line is deleted.
    line("mok", 3, 1, 200.00, {{"Avans", 1}});
    line("mok", 3, 2, 100.00, {{"Avans", 1}});
    // An advance used up is a document like any other: its advance line goes.
    document("mok", 4, "2024.02.04", 100.00, {{"Avans", 1}, {"ASuma", 100.00}, {"AVsuma", 100.00}});
    line("mok", 4, 1, 100.00, {{"Avans", 1}});
    document("mok", 5, "2024.02.05", 20.00, {{"Tpkodas", 0}});  // no client
    line("mok", 5, 1, 20.00, {{"TfaktNr", "ZZ-9"}});
    document("mok", 6, "2024.02.06", 20.00);
    // Naming a bill that does not exist is not enough to stay open: the mark Mpoz "M" makes this
    // line go, and its document with it.
    line("mok", 6, 1, 20.00, {{"TfaktNr", "ZZ-9"}, {"Mpoz", "M"}});
    document("mok", 7, "2024.06.01", 10.00);  // on the date: stays as it is
    line("mok", 7, 1, 10.00, {{"TfaktNr", "AB-1"}});
    const QString f = dataFolder();
    // Revaluation 1 is dated the day before the closing date and goes with its kursoitaka2 row;
    // number 2 is on the date and stays.
    InsertRow(f, "kursoitaka1.db", {{"Tipas", 1}, {"Nr", 1}, {"Data", "2024.05.31"}});
    InsertRow(f, "kursoitaka1.db", {{"Tipas", 1}, {"Nr", 2}, {"Data", "2024.06.01"}});
    for (int nr : {1, 2})
        InsertRow(f, "kursoitaka2.db", {{"Tipas", 1}, {"Nr", nr}, {"Tpkodas", 50}, {"Faktnr", nr}});
    close(closing::UzdarytiMok);

    // Document 1 shrinks from 150.00 to the 50.00 of its unmatched line. Carried documents lose
    // their BuhPoz mark, while document 7, which the closing does not touch, keeps it.
    EXPECT_THAT(rows("mok1.db", {"Mnum", "Suma", "ASuma", "VSuma", "AVsuma", "BuhPoz"}),
                testing::ElementsAre("1|50|0|50|0|False", "3|180|0|180|0|False", "7|10|0|10|0|True"));
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Gkodas", "Suma", "VSuma"}),
                testing::ElementsAre("1|2|50|50", "3|1|180|180", "7|1|10|10"));
    // Document 1 stays without its account line, whereas the open advance 3 keeps the one it had.
    EXPECT_THAT(rows("mok3.db", {"Mnum"}), testing::ElementsAre("3", "7"));
    EXPECT_THAT(rows("kursoitaka1.db", {"Nr"}), testing::ElementsAre("2"));
    EXPECT_THAT(rows("kursoitaka2.db", {"Nr"}), testing::ElementsAre("2"));
}

// Deleting the last row of a table leaves the cursor on the row before it,
// which the walk has seen: it is not visited again.
TEST_F(PaymentCarryForward, AnOpenAdvanceWhoseLinesEndTheTableKeepsItsFirstLine) {
    document("mok", 3, "2024.02.03", 300.00, {{"Avans", 1}, {"ASuma", 120.00}, {"AVsuma", 120.00}});
    // These are the last rows of mok2, unlike in the test above, so deleting the second line is
    // the delete at the table's end. A second visit to the first line could remove it or change
    // its 180.00.
    line("mok", 3, 1, 200.00, {{"Avans", 1}});
    line("mok", 3, 2, 100.00, {{"Avans", 1}});
    close(closing::UzdarytiMok);
    EXPECT_THAT(rows("mok1.db", {"Mnum", "Suma"}), testing::ElementsAre("3|180"));
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Pnum", "Suma"}), testing::ElementsAre("3|1|180"));
}

// Receipts follow the same rule as payments, but match by the number in FaktNr.
TEST_F(PaymentCarryForward, ReceiptsKeepLinesNamingNoInvoice) {
    document("ipl", 1, "2024.03.01", 100.00);
    line("ipl", 1, 1, 40.00, {{"FaktNr", 201}});  // the invoice exists
    line("ipl", 1, 2, 60.00, {{"FaktNr", 999}});  // no such invoice: stays open
    // A null client is treated like the zero client of payment 5: the document goes although its
    // line names no existing invoice.
    document("ipl", 2, "2024.03.02", 60.00, {{"Tpkodas", QVariant()}});
    line("ipl", 2, 1, 60.00, {{"FaktNr", 999}});
    close(closing::UzdarytiIpl);

    // 100.00 less the 40.00 that paid invoice 201 leaves 60.00.
    EXPECT_THAT(rows("ipl1.db", {"Mnum", "Suma", "VSuma", "BuhPoz"}), testing::ElementsAre("1|60|60|False"));
    EXPECT_THAT(rows("ipl2.db", {"Mnum", "FaktNr", "Suma"}), testing::ElementsAre("1|999|60"));
    // Receipt 1 is carried without its account line, as payment 1 is, and receipt 2 is gone
    // altogether.
    EXPECT_TRUE(rows("ipl3.db", {"Mnum"}).empty());
}

}  // namespace
