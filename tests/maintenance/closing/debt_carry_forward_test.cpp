/*
 * Runs the carry-forward of sales invoices and that of purchase bills one at a time on a small
 * company and checks which documents remain. Each test inserts documents through helpers that
 * supply an ordinary confirmed one and let the test override fields, runs a step inside a
 * transaction, and compares the remaining rows as joined text. A document dated before the closing
 * either shrinks to its open remainder or goes with its rows, while one dated on the closing date
 * or later stays as it was. Each run also checks the query plans of the step.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "maintenance/closing/closing_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/transaction.h"

#include <QDir>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::FieldValues;
using testsupport::InsertRow;

class DebtCarryForward : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        const QString f = dataFolder();
        // Term 1 is the ordinary one, 2 the cash term and 3 the return term. Client 50 is the
        // default of the helpers; client 60, of kind 10, is there for the documents that close
        // because of their client.
        InsertRow(f, "Mter.db", {{"Kodas", "1"}, {"Tipas", "P"}});
        InsertRow(f, "Mter.db", {{"Kodas", "2"}, {"Tipas", "K"}});
        InsertRow(f, "Mter.db", {{"Kodas", "3"}, {"Tipas", "G"}});
        InsertRow(f, "Pirktiek.db", {{"Tpkodas", 50}, {"Poztp", 0}});
        InsertRow(f, "Pirktiek.db", {{"Tpkodas", 60}, {"Poztp", 10}});
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // A sales invoice with two lines, a lot link, an advance used and an
    // account line.
    void invoice(int nr, const char *date, double suma, double paid, FieldValues more = {}) {
        // SandSuma, AvSuma and BuhPoz are set on purpose: a rewritten invoice must come out with
        // 0, 0 and False, an untouched one with 1, 5 and True, so the two cannot be confused.
        FieldValues v{{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 50}, {"TPoz", "T"}, {"MTerm", "1"},
                      {"Suma", suma}, {"ASuma", paid}, {"Vsuma", suma}, {"Vapsuma", paid}, {"SandSuma", 1.00},
                      {"PVMSu", 2.00}, {"AvSuma", 5.0}, {"BuhPoz", true}, {"Avans", 0}};
        // Appended last, so a field given by the test wins over the default of the same name:
        // {"MTerm", "2"} replaces the "1" above.
        v += more;
        const QString f = dataFolder();
        InsertRow(f, "pard1.db", v);
        for (int line : {1, 2})
            InsertRow(f, "pard2.db", {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", 7}, {"FaktD", date},
                                      {"PrSuma", suma / 2}, {"TPoz", "T"}});
        InsertRow(f, "pard4.db", {{"Faktnr", nr}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 7}, {"Dtipas", 1}});
        InsertRow(f, "pard5.db", {{"FaktNr", nr}, {"MokNr", 1}, {"Suma", 5.0}});
        InsertRow(f, "pard3.db", {{"FaktNr", nr}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", suma}});
    }
    void bill(int nr, const char *date, double suma, double paid, FieldValues more = {}) {
        FieldValues v{{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 50}, {"TFaktNr", QString::number(nr)},
                      {"TPoz", "T"}, {"MTerm", "1"}, {"Suma", suma}, {"ASuma", paid}, {"Vsuma", suma},
                      {"Vapsuma", paid}, {"PVMSu", 2.00}, {"AvSuma", 5.0}, {"BuhPoz", true},
                      {"Avans", 0}};
        v += more;
        InsertRow(dataFolder(), "pirknyg1.db", v);
        // Each account gets half of the full sum, not of the open part, which lets a test see
        // whether these rows are left alone when the bill shrinks.
        for (const char *account : {"6000", "2440"})
            InsertRow(dataFolder(), "pirknyg2.db",
                      {{"Faktnr", nr}, {"Bsask", account}, {"Sapoz", 1}, {"Suma", suma / 2}});
    }
    std::vector<std::string> rows(const QString &table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), table, fields);
    }
    void close(void (*step)(const QString &, const closing::ClosingOptions &, core::WorkProgress &)) {
        closing::ClosingOptions o;
        o.date = QStringLiteral("2024.06.01");
        // Differs from goods 7 of the inserted lines, so a line the step wrote is told from one it
        // left by its code.
        o.PardKodas = 5;
        core::WorkProgress none;
        // Has to exist before the step runs, so that the statements of the step are the ones it
        // sees.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        db::Transaction tx;
        step(dataFolder(), o, none);
        tx.commit();
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        // An empty list of violations proves nothing if no statement was observed, so at least one
        // is required.
        EXPECT_GT(plans.statements(), 0);
    }
};

TEST_F(DebtCarryForward, SalesInvoicesLeftOpenBecomeOneLineOfTheirRemainder) {
    invoice(201, "2024.02.01", 121.00, 21.00);                 // 100.00 open
    invoice(202, "2024.02.02", 50.00, 50.00);                  // paid, returned after the date
    invoice(203, "2024.02.03", 50.00, 50.00);                  // paid, returned on the date
    invoice(204, "2024.02.04", 80.00, 0, {{"MTerm", "2"}});    // cash term
    invoice(205, "2024.02.05", 80.00, 0, {{"Avans", 1}});      // advance document
    invoice(206, "2024.02.06", 80.00, 0, {{"TpKodas", 60}});   // client of kind 10
    invoice(207, "2024.02.07", 80.00, 0, {{"TPoz", ""}});      // not confirmed
    invoice(208, "2024.02.08", -30.00, 10.00, {{"MTerm", "3"}});  // return term: -30 + 10 = -20 open
    invoice(209, "2024.02.09", -30.00, 30.00, {{"MTerm", "3"}});  // return term: -30 + 30 = 0
    invoice(210, "2024.02.10", 345.00, 0,
            {{"VKodas", 2}, {"Vkursas", 3.45}, {"Vsuma", 100.00}, {"PerskaicKursas", 3.5}});
    invoice(212, "2024.02.12", -10.00, 0, {{"Tipas", "G"}});    // a return invoice
    // The two returns differ in date alone. 300 comes after the closing date, so paid invoice 202
    // is kept with a sum of 0; 301 falls on the date itself and does not keep 203. Both returns
    // stay unchanged.
    invoice(300, "2024.07.01", -50.00, 0, {{"Tipas", "G"}, {"GrazFaktura", 202}});
    invoice(301, "2024.06.01", -50.00, 0, {{"Tipas", "G"}, {"GrazFaktura", 203}});
    close(closing::UzdarytiPard);

    // For 210 the sum stays 345 and the currency sum 100, while the rate 3.5 moves from
    // PerskaicKursas to Vkursas and leaves the former blank. 212 is missing although nothing was
    // paid on it.
    EXPECT_THAT(rows("pard1.db", {"FaktNr", "Suma", "ASuma", "SandSuma", "AvSuma", "Vsuma", "Vapsuma", "BuhPoz",
                                  "Vkursas", "PerskaicKursas", "MTerm", "PVMSu"}),
                testing::UnorderedElementsAre("201|100|0|0|0|100|0|False|||1|2", "202|0|0|0|0|0|0|False|||1|2",
                                              "208|-20|0|0|0|-20|0|False|||3|2", "210|345|0|0|0|100|0|False|3.5||1|2",
                                              "300|-50|0|1|5|-50|0|True|||1|2", "301|-50|0|1|5|-50|0|True|||1|2"));
    // Two lines become one, numbered 1, with goods 5, the invoice's own date and the remainder in
    // both sums. The returns keep their two lines of -25 and a blank Vsuma.
    EXPECT_THAT(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "FaktD", "TPoz", "PrSuma", "Vsuma"}),
                testing::UnorderedElementsAre("201|1|5|2024.02.01|T|100|100", "202|1|5|2024.02.02|T|0|0",
                                              "208|1|5|2024.02.08|T|-20|-20", "210|1|5|2024.02.10|T|345|100",
                                              "300|1|7|2024.07.01|T|-25|", "300|2|7|2024.07.01|T|-25|",
                                              "301|1|7|2024.06.01|T|-25|", "301|2|7|2024.06.01|T|-25|"));
    // Invoices carried forward lose their account lines, lot links and advance links as well, not
    // just the closed ones.
    for (const char *t : {"pard3.db", "pard4.db", "pard5.db"})
        EXPECT_THAT(rows(t, {"FaktNr"}), testing::UnorderedElementsAre("300", "301")) << t;
}

// The last invoice in date order goes: the open one before it is rewritten
// once (deleting the last record leaves the cursor on the one before).
TEST_F(DebtCarryForward, TheLastInvoiceDeletedLeavesTheOneBeforeRewrittenOnce) {
    invoice(201, "2024.02.01", 121.00, 21.00);
    invoice(202, "2024.02.02", 50.00, 50.00);
    close(closing::UzdarytiPard);
    EXPECT_THAT(rows("pard1.db", {"FaktNr", "Suma", "ASuma"}), testing::ElementsAre("201|100|0"));
    // A second rewrite would find 100 with nothing paid and leave the same header, so it is the
    // single line here that can reveal a repeat.
    EXPECT_THAT(rows("pard2.db", {"FaktNr", "EilNr", "PrSuma"}), testing::ElementsAre("201|1|100"));
}

// Invoices formed from contract 12 and what each bills: a closed one (paid,
// or not approved) takes its bill with it, one kept open or dated on the
// date keeps its own.
TEST_F(DebtCarryForward, AClosedInvoiceTakesWhatItBilledOfAContractWithIt) {
    invoice(201, "2024.02.01", 121.00, 21.00, {{"Sutartis", 12}});         // kept: 100.00 open
    invoice(202, "2024.03.01", 121.00, 121.00, {{"Sutartis", 12}});        // paid: closed
    invoice(203, "2024.04.01", 121.00, 0, {{"Sutartis", 12}, {"TPoz", ""}});  // not approved: closed
    invoice(204, "2024.06.01", 121.00, 0, {{"Sutartis", 12}});             // on the date: stays
    const char *months[] = {"2024.01", "2024.02", "2024.03", "2024.05"};
    // All four rows name contract 12, so the step has to pick them by invoice number; going by
    // contract would take the rows of 201 and 204 too.
    for (int i = 0; i < 4; ++i)
        InsertRow(dataFolder(), "sutfakt.db", {{"FaktNr", 201 + i}, {"Sutartis", 12}, {"PajData", months[i]}});
    close(closing::UzdarytiPard);
    EXPECT_THAT(rows("pard1.db", {"FaktNr"}), testing::UnorderedElementsAre("201", "204"));
    EXPECT_THAT(rows("sutfakt.db", {"FaktNr", "Sutartis", "PajData"}),
                testing::UnorderedElementsAre("201|12|2024.01", "204|12|2024.05"));
}

TEST_F(DebtCarryForward, PurchaseBillsLeftOpenKeepTheirRemainderAndAccountLines) {
    bill(1, "2024.03.01", 242.00, 42.00, {{"MTerm", "3"}});  // 200.00 open, return term cleared
    bill(2, "2024.03.02", 100.00, 100.00);                   // paid
    bill(3, "2024.03.03", 100.00, 0, {{"Avans", 1}});
    bill(4, "2024.03.04", 100.00, 0, {{"MTerm", "2"}});
    bill(5, "2024.03.05", 100.00, 0, {{"TpKodas", 60}});
    bill(6, "2024.03.06", 100.00, 0, {{"TPoz", ""}});
    bill(7, "2024.03.07", 0.009, 0);                         // 0.009 counts as paid
    bill(8, "2024.06.01", 100.00, 0);                        // on the date: stays as it is
    close(closing::UzdarytiPirkSask);

    // For a bill the payment is subtracted under the return term as well, 242 - 42 = 200, and the
    // term is then blanked, whereas a sales invoice keeps its term 3.
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr", "Suma", "ASuma", "PVMSu", "AvSuma", "Vsuma", "Vapsuma", "BuhPoz", "MTerm"}),
                testing::UnorderedElementsAre("1|200|0|0|0|200|0|False|", "8|100|0|2|5|100|0|True|1"));
    // The account lines of bill 1 still add up to 242, the full sum, although its header now says
    // 200.
    EXPECT_THAT(rows("pirknyg2.db", {"Faktnr", "Bsask", "Suma"}),
                testing::UnorderedElementsAre("1|6000|121", "1|2440|121", "8|6000|50", "8|2440|50"));
}

// A document's term is the dictionary's whatever its case, as every other
// reader takes it: a return stays open by what is left of it, a cash sale
// closes, a purchase return loses its term.
TEST_F(DebtCarryForward, ATermIsTheDictionarysWhateverTheCaseItWasStoredIn) {
    InsertRow(dataFolder(), "Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    InsertRow(dataFolder(), "Mter.db", {{"Kodas", "KS"}, {"Tipas", "K"}});
    // If "gr" were not recognised as the return term, the payment would be subtracted, -30 - 10 =
    // -40, instead of added.
    invoice(208, "2024.02.08", -30.00, 10.00, {{"MTerm", "gr"}});  // -30 + 10 = -20 open
    // The stored term also has a trailing space, so matching it takes trimming as well as ignoring
    // case.
    invoice(209, "2024.02.09", 80.00, 0, {{"MTerm", "ks "}});      // cash term: closed
    close(closing::UzdarytiPard);
    // The term is matched without regard to case but kept as it was typed, "gr" and not "GR".
    EXPECT_THAT(rows("pard1.db", {"FaktNr", "Suma", "MTerm"}), testing::ElementsAre("208|-20|gr"));

    // The second step runs on the same folder; bills live in tables of their own, so the invoice
    // left above does not disturb the result.
    bill(1, "2024.03.01", 242.00, 42.00, {{"MTerm", "Gr"}});  // 200.00 open, return term cleared
    bill(4, "2024.03.04", 100.00, 0, {{"MTerm", "ks"}});
    close(closing::UzdarytiPirkSask);
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr", "Suma", "MTerm"}), testing::ElementsAre("1|200|"));
}

}  // namespace
