// The contract execution summary: each version billed by its own amount up
// to the next one's start, invoices and receipts per contract, advances,
// purchase invoices by their contract lines or header, the forms, the totals
// and their currencies, the choices, the sheet and the CSV file.
#include "contracts/reports/execution_summary.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/query_plan_check.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::ExecutionSummary;
using contracts::ExecutionSummaryParams;

// The tests start from one company: contract 12 of client 7 in two versions, its invoices and two
// receipts. A row added to SetUp for the sales side moves the expected sums of several tests, so a
// special case belongs in the test that needs it. Helpers write straight to the tables, with no
// model to fill in missing columns.
class ExecutionSummaryTest : public contractstest::ContractsFixture {
protected:
    // The fixture's date sets how far a periodic contract is billed: with 30 June as today, the
    // amended version counts for four months, March to June.
    void SetUp() override {
        ContractsFixture::SetUp();  // today 2024.06.30
        // Invoice lines hold a net sum and the code 21. With this rate 500.00 becomes 605.00 and
        // 550.00 becomes 665.50, the same amounts the two versions of contract 12 carry.
        add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        // The two clients differ in PTKat, so a choice by category can keep one and drop the
        // other.
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"PTKat", 1}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}, {"PTKat", 2}});
        // Contract 12: 605.00 a month from January, amended to 665.50 billed from March.
        periodic(12, 0, 605.00, "2024.01.01", "2024.01.01");
        // The two dates differ on purpose: version 1 is valid from 10 March but billed from 1
        // March. The expected 4 x 665.50 holds only if the billing date decides; March would
        // otherwise stay at 605.00.
        periodic(12, 1, 665.50, "2024.03.10", "2024.03.01");
        // Invoices 1001-1004: 500.00 and 550.00 with 21 % VAT; 1005 not confirmed.
        invoice(1001, "2024.01.15", 500.00, 12);
        invoice(1002, "2024.02.15", 500.00, 12);
        invoice(1003, "2024.03.15", 550.00, 12);
        invoice(1004, "2024.04.15", 550.00, 12);
        // Left in by mistake, this one would raise the invoiced sum from 2541.00 to 3206.50.
        invoice(1005, "2024.05.15", 550.00, 12, "");
        invoice(1006, "2024.05.20", 100.00, 0);  // no contract
        receipt(1, "2024.02.01", 1001, 605.00);
        receipt(2, "2024.03.01", 1002, 605.00);
    }
    // Writes one version of a monthly contract. Client 7, the number text A12 and the contract
    // date are fixed, so the helper suits further versions of contract 12 rather than other
    // contracts.
    void periodic(int number, int version, double amount, const char *from, const char *billing) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", version}, {"Klientas", 7},
                           {"Data", "2024.01.01"}, {"SutNumeris", "A12"}, {"Tipas", true}, {"VSuma", amount},
                           {"Period", 1}, {"KuriMenesi", 1}, {"NuoData", from}, {"SkaicNuoData", billing}});
    }
    // Writes a contract that is not periodic: its amount counts once, whatever the date. The side
    // is 0 for sales and 1 for purchases, and must agree with the side asked for in the
    // parameters.
    void plain(int side, int number, int client, double amount, int currency = 0, bool settled = false) {
        add("sutart1.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"Klientas", client},
                           {"Data", "2024.02.01"}, {"SutNumeris", QStringLiteral("S%1").arg(number)}, {"Tipas", false},
                           {"VSuma", amount}, {"VKodas", currency}, {"Atsiskaityta", settled}});
    }
    // The header gets the sum with VAT and the line the net sum. The contract is written on the
    // line alone, so these invoices reach their contract through pard2.db; contract 0 means none.
    void invoice(int number, const char *date, double net, int contract, const char *confirmed = "T", int client = 7) {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"TPoz", confirmed},
                         {"Suma", net * 1.21}, {"BSask", "2410"}});
        add("pard2.db", {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", date}, {"PrSuma", net},
                         {"PVM", 21}, {"Sutartis", contract}, {"TPoz", confirmed}});
    }
    // The receipt names an invoice and no contract, so its money reaches contract 12 by way of the
    // invoice. Mbud 1 is the payment method, whose account one test looks up in mokejim.db.
    void receipt(int number, const char *date, int invoice, double sum) {
        add("ipl1.db", {{"Mnum", number}, {"Mdata", date}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Suma", sum}, {"Mbud", 1}});
        add("ipl2.db", {{"Mnum", number}, {"FaktNr", invoice}, {"Mdata", date}, {"Suma", sum}});
    }
    // The callback runs after the form is set and before the summary is built, so a test changes
    // just the choices it is about. Without a callback the default choices stand.
    ExecutionSummary run(int form, const std::function<void(ExecutionSummaryParams &)> &set = {}) {
        ExecutionSummaryParams p;
        p.form = form;
        if (set) set(p);
        return contracts::BuildExecutionSummary(dataFolder(), p);
    }
    // "kind|text|amounts" with "-" for an amount not there.
    static QStringList rows(const ExecutionSummary &s) {
        // The amounts come out in the order Suma, Israsyta, Apmoketa, Nesumoketa, Skola. The text
        // and the amounts go into one arg() call, so a percent mark in a client's name is not
        // taken for a placeholder.
        QStringList out;
        for (const auto &r : s.rows) {
            QStringList values;
            for (const auto &v : {r.Suma, r.Israsyta, r.Apmoketa, r.Nesumoketa, r.Skola})
                values << (v ? QString::number(*v, 'f', 2) : QStringLiteral("-"));
            out << QStringLiteral("%1|%2|%3").arg(r.Tipas).arg(r.Klientas, values.join(u' '));
        }
        return out;
    }
};

// The number that opens an expected row is its kind: -1 client heading, 1 contract, 2 invoice, 3
// receipt, 4 invoice balance, 5 contract summary, 6 client total, 0 blank, 7 grand total, 8 the
// client's single row in form 0. The running debt adds up down the invoices: 665.50 after 1003,
// then 1331.00 after 1004.
TEST_F(ExecutionSummaryTest, VersionsBilledByTheirOwnAmountsAgainstInvoicesAndReceipts) {
    // 2 x 605.00 (January, February) + 4 x 665.50 (March to June) = 3872.00;
    // invoiced 605.00 + 605.00 + 665.50 + 665.50 = 2541.00 (1005 unconfirmed);
    // paid 1210.00; difference 3872.00 - 1210.00; debt 2541.00 - 1210.00.
    EXPECT_EQ(rows(run(0)), (QStringList{"8|7 UAB Septyni|3872.00 2541.00 1210.00 2662.00 1331.00",
                                         "7|IŠ VISO:|3872.00 2541.00 1210.00 2662.00 1331.00"}));
    // "Detali": a row per invoice, the debt running on.
    EXPECT_EQ(rows(run(2)),
              (QStringList{"-1|7 UAB Septyni|- - - - -",
                           "1|   2024.01.01  12  A12|3872.00 - - - -",
                           "2|   2024.01.15      Pa. 1001|- 605.00 605.00 - 0.00",
                           "2|   2024.02.15      Pa. 1002|- 605.00 605.00 - 0.00",
                           "2|   2024.03.15      Pa. 1003|- 665.50 0.00 - 665.50",
                           "2|   2024.04.15      Pa. 1004|- 665.50 0.00 - 1331.00",
                           "5|                       12  A12|3872.00 2541.00 1210.00 2662.00 1331.00",
                           "6|Iš viso: UAB Septyni|3872.00 2541.00 1210.00 2662.00 1331.00", "0||- - - - -",
                           "7|IŠ VISO:|3872.00 2541.00 1210.00 2662.00 1331.00"}));
    // "Išplėsta": each receipt under its invoice, then the invoice's balance;
    // with accounts the invoice's and the method's.
    add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
    // The invoice row ends in its header's account 2410; the receipt row ends in 2710, found by
    // its Mbud 1 in the mokejim row, which therefore has to be added before this run.
    const QStringList wide = rows(run(3, [](auto &p) { p.withAccounts = true; }));
    // Stops the test here if rows are missing, because at() must not be given an index past the
    // end.
    ASSERT_GE(wide.size(), 6);
    // In this form the invoice row shows the invoiced amount alone. What was paid moves to the
    // receipt row, and the difference and debt to the balance row.
    EXPECT_EQ(wide.at(2), "2|   2024.01.15      Pa. 1001  2410|- 605.00 - - -");
    EXPECT_EQ(wide.at(3), "3|   2024.02.01         Pg. 1  2710|- - 605.00 - -");
    EXPECT_EQ(wide.at(4), "4|                           Pa. 1001|- - 605.00 0.00 0.00");
    // "Trumpa": the contract's summary row carries its date.
    EXPECT_EQ(rows(run(1)).at(1), "5|   2024.01.01                       12  A12|3872.00 2541.00 1210.00 2662.00 1331.00");
}

TEST_F(ExecutionSummaryTest, AdvancesCurrenciesAndWhatIsLeftOut) {
    // Nothing is invoiced on contract 20. The advances leave 100.00 - 30.00 = 70.00 paid, so the
    // difference is 930.00 and the debt 0.00 - 70.00 = -70.00: money received ahead of any
    // invoice.
    plain(0, 20, 8, 1000.00);
    // 100.00 received in advance, 30.00 of it given back.
    add("ipl1.db", {{"Mnum", 5}, {"Mdata", "2024.03.01"}, {"Tpkodas", 8}, {"Tpoz", "T"}, {"Avans", 1}, {"Sutartis", "20"},
                    {"Suma", 100.0}});
    // Money given back is a payment in mok1.db with Avans 2, against Avans 1 for the one received.
    // Both name the contract in their header, so no line row is needed.
    add("mok1.db", {{"Mnum", 6}, {"Mdata", "2024.03.02"}, {"Tpkodas", 8}, {"Tpoz", "T"}, {"Avans", 2}, {"Sutartis", "20"},
                    {"Suma", 30.0}});
    add("ipl1.db", {{"Mnum", 7}, {"Mdata", "2024.03.03"}, {"Tpkodas", 8}, {"Tpoz", ""}, {"Avans", 1}, {"Sutartis", "20"},
                    {"Suma", 999.0}});  // not confirmed
    plain(0, 21, 8, 0.00);              // worth nothing, nothing against it: not listed
    plain(0, 22, 8, 50.00, 0, true);    // settled
    // The choices below are checked by which rows appear, so the texts are enough and the amounts
    // are left out.
    const auto clients = [](const ExecutionSummary &s) {
        QStringList out;
        for (const auto &r : s.rows) out << r.Klientas;
        return out;
    };
    // The grand total adds the clients column by column: 3872.00 + 1000.00 = 4872.00, and the
    // debts 1331.00 - 70.00 = 1261.00.
    const QStringList both = rows(run(0));
    EXPECT_EQ(both, (QStringList{"8|7 UAB Septyni|3872.00 2541.00 1210.00 2662.00 1331.00",
                                 "8|8 UAB Aštuoni|1000.00 0.00 70.00 930.00 -70.00",
                                 "7|IŠ VISO:|4872.00 2541.00 1280.00 3592.00 1261.00"}));
    EXPECT_EQ(clients(run(0, [](auto &p) { p.clients = "8"; })), QStringList{"8 UAB Aštuoni"});  // one client: no grand total
    // A range keeps its grand total even when one client is found in it. The form of the choice
    // decides this, not the number of rows.
    EXPECT_EQ(clients(run(0, [](auto &p) { p.clients = "8-9"; })), (QStringList{"8 UAB Aštuoni", "IŠ VISO:"}));
    EXPECT_EQ(clients(run(0, [](auto &p) { p.category = "2"; })), (QStringList{"8 UAB Aštuoni", "IŠ VISO:"}));
    EXPECT_EQ(clients(run(0, [](auto &p) { p.contract = "12"; })), (QStringList{"7 UAB Septyni", "IŠ VISO:"}));
    // Text that is neither a number nor a range gives an empty summary, without even a grand
    // total.
    EXPECT_EQ(clients(run(0, [](auto &p) { p.clients = "7) or 1=1"; })), QStringList{});
    // With settled contracts included, contract 22 adds its 50.00: 1000.00 + 50.00 = 1050.00, and
    // the difference grows to 980.00.
    EXPECT_EQ(rows(run(0, [](auto &p) {
                  p.clients = "8";
                  p.settledToo = true;
              })).first(),
              "8|8 UAB Aštuoni|1050.00 0.00 70.00 980.00 -70.00");
    // The advances under "Išplėsta", signed.
    const QStringList wide = rows(run(3, [](auto &p) { p.clients = "8"; }));
    EXPECT_THAT(wide, testing::Contains("3|   2024.03.01         Pg. 5|- - 100.00 - -"));
    EXPECT_THAT(wide, testing::Contains("3|   2024.03.02         Pg. 6|- - -30.00 - -"));

    // A second currency for client 8: no client total, no grand total.
    plain(0, 23, 8, 10.00, 2);
    // Sums in different currencies cannot be added. Client 7 has one currency and keeps its total,
    // while client 8 and the grand total would mix two.
    const QStringList two = clients(run(1));
    EXPECT_THAT(two, testing::Contains("Iš viso: UAB Septyni"));
    EXPECT_THAT(two, testing::Not(testing::Contains("Iš viso: UAB Aštuoni")));
    EXPECT_THAT(two, testing::Not(testing::Contains("IŠ VISO:")));
}

TEST_F(ExecutionSummaryTest, PurchaseInvoicesByTheirLinesOrHeaderAndReturnsNegative) {
    // A purchase contract, found only when the parameters ask for side 1; the sales rows of SetUp
    // then stay out of the result.
    plain(1, 30, 8, 500.00);
    add("Mter.db", {{"Kodas", 3}, {"Tipas", "G"}});
    // 501 names the contract in its header only: 200.00 + 42.00 VAT, half paid.
    add("pirkim1.db", {{"FaktNr", 501}, {"FaktD", "2024.02.10"}, {"TpKodas", 8}, {"TFaktNr", "T-1"}, {"TPoz", "T"},
                       {"Sutartis", 30}, {"Suma", 200.0}, {"PVMsu", 42.0}, {"PKnyga", 9001}});
    add("pirkim2.db", {{"FaktNr", 501}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 200.0}, {"PVM", 21}, {"TPoz", "T"}});
    add("mok1.db", {{"Mnum", 8}, {"Mdata", "2024.02.20"}, {"Tpkodas", 8}, {"Tpoz", "T"}, {"Suma", 121.0}});
    // The payment points at the invoice by its PKnyga 9001, not by its FaktNr 501.
    add("mok2.db", {{"Mnum", 8}, {"FaktNr", 9001}, {"Mdata", "2024.02.20"}, {"Suma", 121.0}});
    // 502 a return ("G" term) of a 100.00 contract line with VAT: -121.00.
    add("pirkim1.db", {{"FaktNr", 502}, {"FaktD", "2024.03.10"}, {"TpKodas", 8}, {"TFaktNr", "T-2"}, {"TPoz", "T"},
                       {"MTerm", 3}, {"Suma", 100.0}, {"PVMsu", 21.0}, {"PKnyga", 9002}});
    // Here the line names the contract and the header does not, the reverse of 501. The line's
    // 100.00 plus 21 % gives 121.00, and the term's type turns it negative.
    add("pirkim2.db", {{"FaktNr", 502}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 100.0}, {"PVM", 21}, {"Sutartis", 30},
                       {"TPoz", "T"}});
    // A production receipt is never an invoice of the contract.
    add("pirkim1.db", {{"FaktNr", 503}, {"FaktD", "2024.03.11"}, {"TpKodas", 8}, {"TPoz", "T"}, {"Gpoz", "G"},
                       {"Sutartis", 30}, {"Suma", 5.0}, {"PKnyga", 9003}});
    // Invoiced 242.00 - 121.00 = 121.00; paid 121.00; difference 379.00; debt 0.00.
    EXPECT_EQ(rows(run(2, [](auto &p) { p.side = 1; })),
              (QStringList{"-1|8 UAB Aštuoni|- - - - -", "1|   2024.02.01  30  S30|500.00 - - - -",
                           "2|   2024.02.10      Pi. T-1|- 242.00 121.00 - 121.00",
                           "2|   2024.03.10      Pi. T-2|- -121.00 0.00 - -121.00",
                           "5|                       30  S30|500.00 121.00 121.00 379.00 0.00",
                           "6|Iš viso: UAB Aštuoni|500.00 121.00 121.00 379.00 0.00", "0||- - - - -",
                           "7|IŠ VISO:|500.00 121.00 121.00 379.00 0.00"}));
}

TEST_F(ExecutionSummaryTest, ReadsOnIndexesAndWritesTheSheetAndTheFile) {
    // Has to exist before the summary is built, so that the statements of that run are the ones
    // checked.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    const ExecutionSummary s = run(0, [](auto &p) { p.clients = "7"; });
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join('\n').toStdString();
    // Without a lower bound the check above would also pass if no statement had been seen at all.
    EXPECT_GE(plans.statements(), 5);
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    // The headings stand in row 4 and the data begins in row 5: column 1 holds the client and
    // columns 2 to 6 the five amounts.
    contracts::fillExecutionSummarySheet(sheet, s, QStringLiteral("UAB Įmonė - 123"), QStringLiteral("Sutarčių vykdymo suvestinė"));
    EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("UAB Įmonė - 123"));
    EXPECT_EQ(sheet.cell(4, 2).text, QStringLiteral("Suma"));
    EXPECT_EQ(sheet.cell(4, 6).text, QStringLiteral("Įsiskolinimas"));
    EXPECT_EQ(sheet.cell(5, 1).text, QStringLiteral("7 UAB Septyni"));
    // Amounts are stored as numbers, not text, so they can be summed in the sheet.
    EXPECT_DOUBLE_EQ(sheet.cell(5, 2).number, 3872.00);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 6).number, 1331.00);
    // The bytes are compared, so the encoding counts too. Each line ends in a semicolon and CRLF,
    // and decimals use a point. One client was chosen, hence no total line.
    const QByteArray csv = contracts::executionSummaryCsv(s, QStringLiteral("2024.06.30"),
                                                          QStringLiteral("Sutarčių vykdymo suvestinė"), false);
    EXPECT_EQ(csv, text::toCp1257(QStringLiteral("2024.06.30;Sutarčių vykdymo suvestinė;\r\n"
                                                 "Klientas;Suma;Išrašyta;Apmokėta;Skirtumas;Įsiskolinimas;\r\n"
                                                 "7 UAB Septyni;3872.00;2541.00;1210.00;2662.00;1331.00;\r\n")));
}

}  // namespace
