/*
 * Fills a company folder with a few documents whose sums can be checked by hand, runs one closing
 * step over it and compares the rows left behind. The fixture adds the client and the MTerm row
 * that the documents refer to, and its close() runs a step with the split switched on, inside a
 * transaction and under a query plan check. Rows are read back only after that commit. In the
 * split tests the paid amounts that count add up to the header's ASuma, so the carried lines add
 * up to the header's open amount. A new row has to keep that balance, or be one that the step must
 * ignore.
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

using testsupport::InsertRow;

// Carried debts and advances split by department and project (option 3):
// each figure below is the group's lines less what paid or used it.
class DebtSplit : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // Bills and invoices below name this row through MTerm "1", and the documents use client
        // 50 from the next one.
        InsertRow(dataFolder(), "Mter.db", {{"Kodas", "1"}, {"Tipas", "P"}});
        InsertRow(dataFolder(), "Pirktiek.db", {{"Tpkodas", 50}, {"Poztp", 0}});
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    std::vector<std::string> rows(const char *table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), QString::fromLatin1(table), fields);
    }
    // Takes the step as a function pointer because the purchase, sales, payment and receipt
    // closings share one signature. PardKodas 5 comes back as PrKodas in the pard2 rows, and
    // CheckBox3 turns on the split by department and project.
    void close(void (*step)(const QString &, const closing::ClosingOptions &, core::WorkProgress &)) {
        closing::ClosingOptions o;
        o.date = QStringLiteral("2024.06.01");
        o.PardKodas = 5;
        o.CheckBox3 = true;
        core::WorkProgress none;
        // The copy of the payment and advance-use rows reads them whole, as the
        // payments step reads the currency revaluations.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "mok2", "ipl2", "pirkim5", "pard5", "kursoitaka1"});
        // The step runs in the transaction opened here, and the commit has to come before the
        // tests read the tables back.
        db::Transaction tx;
        step(dataFolder(), o, none);
        tx.commit();
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
    }
    // A payment (mok2) or receipt (ipl2) row.
    void money(const char *table, int mnum, int pnum, testsupport::FieldValues v) {
        // The caller's fields are added after these defaults, so a test can set its own Gkodas or
        // Avans, as payments 33 and 34 do.
        testsupport::FieldValues row{{"Mnum", mnum}, {"Pnum", pnum}, {"Tpoz", "T"}, {"Gkodas", 50}, {"Avans", 0}};
        row += v;
        InsertRow(dataFolder(), table, row);
    }
};

TEST_F(DebtSplit, PurchaseBillKeepsOneLinePerProjectLessWhatPaidIt) {
    const QString f = dataFolder();
    // 121.00 with VAT 21.00, 61.00 paid: 60.00 open.
    InsertRow(f, "pirknyg1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.01"}, {"TpKodas", 50}, {"TPoz", "T"}, {"MTerm", "1"},
                                 {"Suma", 121.00}, {"ASuma", 61.00}, {"PVMSu", 21.00}, {"Avans", 0}});
    // The account lines hold 60.00 + 40.00 = 100.00 without VAT, and the 21.00 in the header makes
    // up the rest of the 121.00.
    InsertRow(f, "pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Pkodas", 10}, {"Projekt", 1}, {"Suma", 60.00}});
    InsertRow(f, "pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6010"}, {"Sapoz", 1}, {"Pkodas", 10}, {"Projekt", 2}, {"Suma", 40.00}});
    // Suma and KursoPasikeit together count as paid: 49.50 + 0.50 = 50.00.
    money("mok2.db", 31, 1, {{"FaktNr", 1}, {"Mdata", "2024.03.10"}, {"Suma", 49.50}, {"KursoPasikeit", 0.50},
                             {"Pkodas", 10}, {"Projekt", 1}});                              // 60 - 50 = 10
    // This row and the next two must not be deducted. The 61.00 in ASuma is already covered by
    // payment 31 with 50.00 and the advance use of 11.00.
    money("mok2.db", 32, 1, {{"FaktNr", 1}, {"Mdata", "2024.06.01"}, {"Suma", 5.00}, {"Projekt", 1}});  // on the date
    money("mok2.db", 33, 1, {{"FaktNr", 1}, {"Mdata", "2024.03.10"}, {"Suma", 5.00}, {"Gkodas", 51}});  // other client
    money("mok2.db", 34, 1, {{"FaktNr", 1}, {"Mdata", "2024.03.10"}, {"Suma", 5.00}, {"Avans", 1}});    // an advance
    // The use belongs to the bill through SaskNr 1; FaktNr 70 is a different number and matches no
    // bill here.
    InsertRow(f, "pirkim5.db", {{"FaktNr", 70}, {"SaskNr", 1}, {"MokNr", 35}, {"Suma", 11.00}, {"Pkodas", 10}, {"Projekt", 2}});
    close(closing::UzdarytiPirkSask);

    // Project 2: 40.00 + the VAT 21.00 (the last line's group) - 11.00 = 50.00.
    EXPECT_THAT(rows("pirknyg2.db", {"Faktnr", "Bsask", "Pkodas", "Projekt", "Istraipsnis", "Sapoz", "Odata", "Suma"}),
                testing::UnorderedElementsAre("1|6000|10|1||1|2024.03.01|10", "1|6010|10|2||1|2024.03.01|50"));
    // The header now carries the open amount, equal to its two lines: 10.00 + 50.00 = 60.00.
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr", "Suma"}), testing::ElementsAre("1|60"));
}

TEST_F(DebtSplit, SalesInvoiceKeepsItsDebtorLinesPerProjectOthersGo) {
    const QString f = dataFolder();
    // 121.00, 60.50 paid: 60.50 open.
    InsertRow(f, "pard1.db", {{"FaktNr", 201}, {"FaktD", "2024.02.01"}, {"TpKodas", 50}, {"TPoz", "T"}, {"MTerm", "1"},
                              {"BSask", "2410"}, {"Suma", 121.00}, {"ASuma", 60.50}, {"Vsuma", 121.00},
                              {"Vapsuma", 60.50}, {"Avans", 0}});
    // Side 1 adds to a group and side 2 takes from it, as the two project 2 lines on 2410 show.
    const auto line = [&](const char *account, int side, int project, double sum) {
        InsertRow(f, "pard3.db", {{"FaktNr", 201}, {"Bsask", account}, {"Sapoz", side}, {"Pkodas", 10},
                                  {"Projekt", project}, {"Suma", sum}});
    };
    // The debtor lines net to the invoice total, 72.60 + 56.80 - 8.40 = 121.00, which is also the
    // 100.00 + 21.00 on the other side.
    line("2410", 1, 1, 72.60);
    line("2410", 1, 2, 56.80);
    line("2410", 2, 2, 8.40);   // a credit on the debtor account: 48.40 in project 2
    line("5000", 2, 1, 100.00);  // revenue and VAT are not carried
    line("4492", 2, 1, 21.00);
    money("ipl2.db", 41, 1, {{"FaktNr", 201}, {"Mdata", "2024.03.01"}, {"Suma", 40.00}, {"KursoPasikeit", 0.50},
                             {"Pkodas", 10}, {"Projekt", 1}});                               // 72.60 - 40.50
    // Neither this row, marked Mpoz "M", nor the next, dated on the closing date, counts as paid;
    // either would take 9.00 more than ASuma allows.
    money("ipl2.db", 42, 1, {{"FaktNr", 201}, {"Mdata", "2024.03.01"}, {"Suma", 9.00}, {"Mpoz", "M"}, {"Projekt", 1}});
    money("ipl2.db", 43, 1, {{"FaktNr", 201}, {"Mdata", "2024.06.01"}, {"Suma", 9.00}, {"Projekt", 1}});
    // With the 40.50 of receipt 41 this use makes 60.50, the header's ASuma.
    InsertRow(f, "pard5.db", {{"FaktNr", 201}, {"MokNr", 44}, {"Suma", 20.00}, {"Pkodas", 10}, {"Projekt", 2}});  // 48.40 - 20
    close(closing::UzdarytiPard);

    // The two lines make 32.10 + 28.40 = 60.50, and FaktD is filled in from the invoice header.
    EXPECT_THAT(rows("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Pkodas", "Projekt", "FaktD", "Suma"}),
                testing::UnorderedElementsAre("201|2410|1|10|1|2024.02.01|32.1", "201|2410|1|10|2|2024.02.01|28.4"));
    // However many projects the invoice is split into, its debt is a single pard2 row holding the
    // whole open amount.
    EXPECT_THAT(rows("pard2.db", {"FaktNr", "PrKodas", "PrSuma"}), testing::ElementsAre("201|5|60.5"));
    // The use is already taken off the carried line, so leaving its row would count the 20.00
    // twice at a later closing.
    EXPECT_THAT(rows("pard5.db", {"FaktNr"}), testing::IsEmpty());
}

// Amounts with a third decimal (old imports) that cancel to 0.009 or less:
// a group writes no line, a document whose groups all cancel keeps none, and
// a remainder of exactly 0.009 is paid.
TEST_F(DebtSplit, GroupsThatCancelToACentOrLessWriteNoLine) {
    const QString f = dataFolder();
    // VAT is zero here, because VAT joins the last line's group and would keep that group from
    // cancelling.
    const auto bill = [&](int nr, double sum, double paid) {
        InsertRow(f, "pirknyg1.db", {{"FaktNr", nr}, {"FaktD", "2024.03.01"}, {"TpKodas", 50}, {"TPoz", "T"}, {"MTerm", "1"},
                                     {"Suma", sum}, {"ASuma", paid}, {"PVMSu", 0.0}, {"Avans", 0}});
    };
    // Writes an account line and a payment in the same project, so the group's remainder is simply
    // sum less paid.
    const auto line = [&](int nr, int project, double sum, int payment, double paid) {
        InsertRow(f, "pirknyg2.db", {{"Faktnr", nr}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Projekt", project}, {"Suma", sum}});
        money("mok2.db", payment, 1, {{"FaktNr", nr}, {"Mdata", "2024.03.10"}, {"Suma", paid}, {"Projekt", project}});
    };
    // 2: 100.00 - 59.991 = 40.009 open; project 1 60.00 - 59.991 = 0.009: no line.
    bill(2, 100.00, 59.991);
    // The header rounds 40.009 to 40.01 while the one line left holds 40.00, so header and lines
    // may differ by a cent when a tiny group is dropped.
    line(2, 1, 60.00, 21, 59.991);
    line(2, 2, 40.00, 22, 0.0);
    // 3: 0.01 open, each project 25.00 - 24.995 = 0.005: no line at all.
    bill(3, 50.00, 49.99);
    // The limit applies to each group and to the document separately: 0.005 per project is
    // dropped, but the 0.01 they make together is above 0.009 and keeps the header.
    line(3, 1, 25.00, 31, 24.995);
    line(3, 2, 25.00, 32, 24.995);
    // 4: 100.00 - 99.991 = 0.009 open: paid, deleted.
    bill(4, 100.00, 99.991);
    // Document and group both come to exactly 0.009 here, which shows that the limit itself still
    // counts as paid.
    line(4, 1, 100.00, 41, 99.991);
    close(closing::UzdarytiPirkSask);
    EXPECT_THAT(rows("pirknyg1.db", {"FaktNr", "Suma"}), testing::ElementsAre("2|40.01", "3|0.01"));
    EXPECT_THAT(rows("pirknyg2.db", {"Faktnr", "Projekt", "Suma"}), testing::ElementsAre("2|2|40"));

    // The same on a sales invoice: 30.00 - 29.99 open, both projects 15.00 -
    // 14.995: one debt line of 0.01, no account line.
    InsertRow(f, "pard1.db", {{"FaktNr", 202}, {"FaktD", "2024.02.01"}, {"TpKodas", 50}, {"TPoz", "T"}, {"MTerm", "1"},
                              {"BSask", "2410"}, {"Suma", 30.00}, {"ASuma", 29.99}, {"Vsuma", 30.00}, {"Vapsuma", 29.99},
                              {"Avans", 0}});
    for (int project : {1, 2}) {
        InsertRow(f, "pard3.db", {{"FaktNr", 202}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Projekt", project}, {"Suma", 15.00}});
        // Two receipts of 14.995 make the 29.99 in ASuma. Their numbers are 51 and 52.
        money("ipl2.db", 50 + project, 1, {{"FaktNr", 202}, {"Mdata", "2024.03.01"}, {"Suma", 14.995}, {"Projekt", project}});
    }
    close(closing::UzdarytiPard);
    // The debt row is written from the header's remainder, so it exists even though no pard3 line
    // does.
    EXPECT_THAT(rows("pard2.db", {"FaktNr", "PrKodas", "PrSuma"}), testing::ElementsAre("202|5|0.01"));
    EXPECT_THAT(rows("pard3.db", {"FaktNr"}), testing::IsEmpty());
}

TEST_F(DebtSplit, OpenAdvancesKeepOneLinePerProjectNumberedFromOne) {
    const QString f = dataFolder();
    // Payment 300.00 at rate 2, 120.00 used: 180.00 open.
    InsertRow(f, "mok1.db", {{"Mnum", 11}, {"Mdata", "2024.03.01"}, {"Tpkodas", 50}, {"Avans", 1}, {"Tpoz", "T"},
                             {"Suma", 300.00}, {"ASuma", 120.00}, {"VSuma", 150.00}, {"AVsuma", 60.00}, {"Vkursas", 2}});
    // Project 2 stands first in the payment but second in the result, so the carried lines are
    // numbered by group and not by their old Pnum.
    money("mok2.db", 11, 1, {{"Bsask", "4430"}, {"Pkodas", 10}, {"Projekt", 2}, {"Suma", 100.00}, {"Avans", 1}});
    money("mok2.db", 11, 2, {{"Bsask", "4430"}, {"Pkodas", 10}, {"Projekt", 1}, {"Suma", 200.00}, {"Avans", 1}});
    // Returned and used: all from the payment's last line (project 1).
    money("ipl2.db", 51, 1, {{"FaktNr", 11}, {"Avans", 2}, {"Mdata", "2024.04.01"}, {"Suma", 20.00}, {"Projekt", 2}});
    InsertRow(f, "pirkim1.db", {{"FaktNr", 77}, {"FaktD", "2024.02.01"}});
    InsertRow(f, "pirkim1.db", {{"FaktNr", 79}, {"FaktD", "2024.07.01"}});
    // With the 20.00 returned this makes the 120.00 of ASuma. Both rows name project 2, yet the
    // amount comes off project 1: 200.00 - 120.00 = 80.00, while project 2 keeps its 100.00.
    InsertRow(f, "pirkim5.db", {{"FaktNr", 77}, {"MokNr", 11}, {"Suma", 100.00}, {"Projekt", 2}});
    // Neither this use nor the next is deducted; with them the uses would pass the 120.00 recorded
    // as used.
    InsertRow(f, "pirkim5.db", {{"FaktNr", 78}, {"MokNr", 11}, {"Suma", 50.00}});  // no such invoice
    InsertRow(f, "pirkim5.db", {{"FaktNr", 79}, {"MokNr", 11}, {"Suma", 30.00}});  // invoiced after the date
    close(closing::UzdarytiMok);
    // VSuma is Suma divided by the rate of 2, so 80.00 gives 40.00 and 100.00 gives 50.00. FaktNr
    // takes the new line number.
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Pnum", "FaktNr", "Gkodas", "Pkodas", "Projekt", "Mdata", "Suma", "Tpoz",
                                 "Avans", "Bsask", "VSuma", "SumDokVal"}),
                testing::ElementsAre("11|1|1|50|10|1|2024.03.01|80|T|1|4430|40|80",
                                     "11|2|2|50|10|2|2024.03.01|100|T|1|4430|50|100"));

    // Receipt 300.00, 120.00 used: returns and uses in their own projects;
    // a use whose invoice is missing counts.
    InsertRow(f, "ipl1.db", {{"Mnum", 21}, {"Mdata", "2024.03.01"}, {"Tpkodas", 50}, {"Avans", 1}, {"Tpoz", "T"},
                             {"Suma", 300.00}, {"ASuma", 120.00}, {"VSuma", 300.00}, {"AVsuma", 120.00}});
    money("ipl2.db", 21, 1, {{"Bsask", "4480"}, {"Projekt", 1}, {"Suma", 200.00}, {"Avans", 1}});
    money("ipl2.db", 21, 2, {{"Bsask", "4480"}, {"Projekt", 2}, {"Suma", 100.00}, {"Avans", 1}});
    // Inserted after the payments have been closed and checked, so it cannot disturb the exact
    // mok2 list above.
    money("mok2.db", 61, 1, {{"FaktNr", 21}, {"Avans", 2}, {"Mdata", "2024.04.01"}, {"Suma", 20.00}, {"Projekt", 2}});
    // Project 1 keeps 200.00 - 100.00 = 100.00, and the 20.00 returned above leaves project 2 with
    // 80.00.
    InsertRow(f, "pard5.db", {{"FaktNr", 88}, {"MokNr", 21}, {"Suma", 100.00}, {"Projekt", 1}});
    close(closing::UzdarytiIpl);
    // Contains is used because ipl2 was also given row 51 for the payment half of this test.
    EXPECT_THAT(rows("ipl2.db", {"Mnum", "Pnum", "FaktNr", "Projekt", "Suma", "Bsask", "VSuma"}),
                testing::Contains("21|1|1|1|100|4480|100"));
    EXPECT_THAT(rows("ipl2.db", {"Mnum", "Pnum", "FaktNr", "Projekt", "Suma", "Bsask", "VSuma"}),
                testing::Contains("21|2|2|2|80|4480|80"));
    // The open 180.00 becomes the receipt's new amount, and ASuma restarts at zero because the use
    // is already deducted.
    EXPECT_THAT(rows("ipl1.db", {"Mnum", "Suma", "ASuma"}), testing::ElementsAre("21|180|0"));
}

}  // namespace
