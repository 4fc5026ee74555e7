// Settlements under contracts: the documents of a contract gathered once
// however many versions it has, the six sums and the two debts per client,
// the forms with and without grouping, the period's bounds, the ranges and
// the sheet.
#include "contracts/reports/settlements_report.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::SettlementsParams;
using contracts::SettlementsReport;

// Stores three clients whose contracts cover the cases the report tells apart; run() then builds
// the report for the first half of 2024 and rows() flattens it into strings that are compared
// whole. A changed figure in SetUp moves the expected sums of several tests, totals included.
class SettlementsReportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        // PTKat and Miestas serve the range cases: client 7 is alone in category 1, client 9 alone
        // in city 4.
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"PTKat", 1}, {"Miestas", 3}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}, {"PTKat", 2}, {"Miestas", 3}});
        add("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "UAB Devyni"}, {"PTKat", 2}, {"Miestas", 4}});
        add("pirktiekkat.db", {{"Kodas", 1}, {"Pavadinimas", "Didmena"}});
        add("pirktiekkat.db", {{"Kodas", 2}, {"Pavadinimas", "Mažmena"}});
        // Sale 1007 names this term in MTerm, and its type "G" turns the sale's 100.00 into
        // -100.00.
        add("Mter.db", {{"Kodas", 3}, {"Tipas", "G"}});
        // Contract 12 of client 7 in two versions; its four invoices and two receipts.
        contract(0, 12, 0, 7, 5);
        // Invoices name the contract by number without a version, so gathering them per version
        // would count 2541.00 twice, as 5082.00.
        contract(0, 12, 1, 7, 5);
        sale(1001, "2024.01.15", 605.00, 12);
        sale(1002, "2024.02.15", 605.00, 12);
        sale(1003, "2024.03.15", 665.50, 12);
        sale(1004, "2024.04.15", 665.50, 12);
        // Enters the sums when confirmedOnly is off: 2541.00 + 999.00 = 3540.00 sold, and the debt
        // grows from 1331.00 to 2330.00.
        sale(1009, "2024.04.16", 999.00, 12, 7, "");  // not confirmed
        receipt(1, "2024.02.01", 1001, 605.00);
        receipt(2, "2024.03.01", 1002, 605.00);
        // Client 8: a sales contract with a return, receipts at the period's
        // end, an offset and advances; a purchase contract paid partly as
        // offset VAT.
        contract(0, 30, 0, 8, 6);
        sale(1007, "2024.02.01", 100.00, 30, 8, "T", 3);  // a "G" term: -100.00
        sale(1008, "2024.03.01", 300.00, 30, 8);
        receipt(3, "2024.06.30", 1008, 50.00);  // the period's last day: counts
        receipt(4, "2024.07.01", 1008, 70.00);  // the next day: does not
        add("Suder2.db", {{"Numeris", 77}, {"Tipas", 2}, {"SaskNr", 1008}, {"Data", "2024.05.01"}, {"DApmSuma", 20.0}});
        // The two advances name the contract, as text, and no invoice. The one in ipl1.db adds
        // 10.00 to the receipts and the one in mok1.db takes 4.00 off them.
        add("ipl1.db", {{"Mnum", 10}, {"Mdata", "2024.04.01"}, {"Tpkodas", 8}, {"Avans", 1}, {"Sutartis", "30"}, {"Suma", 10.0}});
        add("mok1.db", {{"Mnum", 11}, {"Mdata", "2024.04.02"}, {"Tpkodas", 8}, {"Avans", 2}, {"Sutartis", "30"}, {"Suma", 4.0}});
        contract(1, 40, 0, 8, 6);
        // The purchase counts with its VAT, 200.00 + 42.00 = 242.00. Its payments refer to it by
        // PKnyga 9001 and not by FaktNr 501.
        add("pirkim1.db", {{"FaktNr", 501}, {"FaktD", "2024.02.10"}, {"TpKodas", 8}, {"TPoz", "T"}, {"Sutartis", 40},
                           {"Suma", 200.0}, {"PVMsu", 42.0}, {"PKnyga", 9001}});
        add("mok2.db", {{"Mnum", 12}, {"FaktNr", 9001}, {"Gkodas", 8}, {"Mdata", "2024.03.01"}, {"Suma", 100.0}, {"Mbud", 1}});
        // Of the two payments this one is reported as offset VAT as well as paid; the one with
        // Mbud 1 counts as paid alone.
        add("mok2.db", {{"Mnum", 13}, {"FaktNr", 9001}, {"Gkodas", 8}, {"Mdata", "2024.03.01"}, {"Suma", 42.0}, {"Mbud", 4701}});
        // Client 9: a contract with nothing in the period.
        contract(0, 50, 0, 9, 6);
    }
    void contract(int side, int number, int version, int client, int kind) {
        add("sutart1.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", version}, {"Klientas", client},
                           {"Rusis", kind}, {"Data", "2024.01.01"}});
    }
    // A sale is confirmed and belongs to client 7 unless told otherwise. MTerm is written just for
    // a non-zero term, so an ordinary sale leaves that field unset.
    void sale(int number, const char *date, double sum, int contract, int client = 7, const char *confirmed = "T",
              int term = 0) {
        testsupport::FieldValues v{{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"TPoz", confirmed},
                                   {"Suma", sum}, {"Sutartis", contract}};
        if (term) v.push_back({QStringLiteral("MTerm"), term});
        add("pard1.db", v);
    }
    // The header names client 7 even for receipts of client 8's invoice 1008. The report still
    // puts them under client 8, so the tie that counts is the invoice number in the ipl2.db line.
    void receipt(int number, const char *date, int invoice, double sum) {
        add("ipl1.db", {{"Mnum", number}, {"Mdata", date}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Suma", sum}});
        add("ipl2.db", {{"Mnum", number}, {"FaktNr", invoice}, {"Mdata", date}, {"Suma", sum}});
    }
    // The callback runs after the period is filled in, so it may change the period too; an empty
    // one leaves the parameters at their defaults.
    SettlementsReport run(const std::function<void(SettlementsParams &)> &set = {}) {
        SettlementsParams p;
        p.from = "2024.01.01";
        p.to = "2024.06.30";
        if (set) set(p);
        return contracts::BuildSettlementsReport(dataFolder(), p);
    }
    // "code name: purchases sales offsets payments receipts | company's debt client's debt | VAT / mark".
    static QStringList rows(const SettlementsReport &r) {
        QStringList out;
        // An absent sum prints as "-" and a counted zero as 0.00, which lets the expectations tell
        // a blank cell from an empty result.
        const auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); };
        // The first arg call fills %1 to %9 together; the chained calls then take the lowest
        // markers left, %10 and %11, so their order matters.
        for (const auto &row : r.rows)
            out << QStringLiteral("%1 %2: %3 %4 %5 %6 %7 | %8 %9 | %10 / %11")
                       .arg(row.Kodas ? QString::number(*row.Kodas) : QStringLiteral("-"), row.Pavad, a(row.PirkSuma),
                            a(row.PardSuma), a(row.TarpDengSuma), a(row.MokSuma), a(row.IplSuma), a(row.PirkSkola),
                            a(row.PardSkola))
                       .arg(a(row.PVMSuma))
                       .arg(row.Pozymis);
        return out;
    }
};

// The mark that closes a row string tells the rows apart: 1 for a client, 0 for the blank row and
// 9 for the grand total, whose debts are the clients' added up, 1331.00 + 124.00 = 1455.00.
TEST_F(SettlementsReportTest, EachContractGatheredOnceWithTheSumsAndDebtsPerClient) {
    // 7: sales 605.00 + 605.00 + 665.50 + 665.50 = 2541.00 once (two
    // versions), receipts 1210.00, its debt 1331.00.
    // 8: purchases 242.00, paid 100.00 + 42.00 (42.00 offset VAT); sales
    // -100.00 + 300.00 = 200.00; offset 20.00; receipts 50.00 + 10.00 - 4.00;
    // the company's debt 242.00 - 20.00 - 142.00 = 80.00, the client's
    // 200.00 - 20.00 - 56.00 = 124.00. 9 has nothing: no row.
    EXPECT_EQ(rows(run()),
              (QStringList{"7 UAB Septyni: 0.00 2541.00 0.00 0.00 1210.00 | 0.00 1331.00 | 0.00 / 1",
                           "8 UAB Aštuoni: 242.00 200.00 20.00 142.00 56.00 | 80.00 124.00 | 42.00 / 1",
                           "- : - - - - - | - - | - / 0",
                           "- Iš viso:: 242.00 2741.00 20.00 142.00 1266.00 | 80.00 1455.00 | 42.00 / 9"}));
    // Every invoice: the unconfirmed 1009 counts too.
    EXPECT_EQ(rows(run([](auto &p) { p.confirmedOnly = false; })).first(),
              "7 UAB Septyni: 0.00 3540.00 0.00 0.00 1210.00 | 0.00 2330.00 | 0.00 / 1");
}

// A document row has its date and number in the name column, and the purchase shows its PKnyga.
// Receipt 4, dated a day after the period, is absent. The columns add up to the client's total
// row: -100.00 + 300.00 = 200.00 sold, and 50.00 + 10.00 - 4.00 = 56.00 received.
TEST_F(SettlementsReportTest, DetailedRowsPerDocument) {
    const QStringList r = rows(run([](auto &p) {
        p.form = 1;
        p.clients = "8";
    }));
    // Per contract: purchases with their payments, advances paid, sales with
    // their receipts and offsets, advances received.
    EXPECT_EQ(r, (QStringList{"8 UAB Aštuoni: - - - - - | - - | - / 1",
                              "- 2024.04.02 - 11: - - - - -4.00 | - - | - / 0",
                              "- 2024.02.01 - 1007: - -100.00 - - - | - - | - / 0",
                              "- 2024.03.01 - 1008: - 300.00 - - - | - - | - / 0",
                              "- 2024.06.30 - 3: - - - - 50.00 | - - | - / 0",
                              "- 2024.05.01 - 77: - - 20.00 - - | - - | - / 0",
                              "- 2024.04.01 - 10: - - - - 10.00 | - - | - / 0",
                              "- 2024.02.10 - 9001: 242.00 - - - - | - - | - / 0",
                              "- 2024.03.01 - 12: - - - 100.00 - | - - | - / 0",
                              "- 2024.03.01 - 13: - - - 42.00 - | - - | 42.00 / 0",
                              "- : 242.00 200.00 20.00 142.00 56.00 | 80.00 124.00 | 42.00 / 0",
                              "- : - - - - - | - - | - / 0",
                              "- : - - - - - | - - | - / 0",
                              "- Iš viso:: 242.00 200.00 20.00 142.00 56.00 | 80.00 124.00 | 42.00 / 9"}));
}

TEST_F(SettlementsReportTest, GroupsAndFinalSums) {
    // By category: 7 in "Didmena", 8 and 9 in "Mažmena".
    EXPECT_EQ(rows(run([](auto &p) {
                  p.grouping = "Kliento kategorija";
                  p.form = 2;
              })),
              (QStringList{"1 Didmena: 0.00 2541.00 0.00 0.00 1210.00 | 0.00 1331.00 | 0.00 / 9",
                           "2 Mažmena: 242.00 200.00 20.00 142.00 56.00 | 80.00 124.00 | 42.00 / 9",
                           "- : - - - - - | - - | - / 0",
                           "- Iš viso:: 242.00 2741.00 20.00 142.00 1266.00 | 80.00 1455.00 | 42.00 / 9"}));
    // Form 2 lists the groups' sums, so without a grouping nothing is left but the blank row and
    // the grand total.
    EXPECT_EQ(rows(run([](auto &p) { p.form = 2; })),
              (QStringList{"- : - - - - - | - - | - / 0",
                           "- Iš viso:: 242.00 2741.00 20.00 142.00 1266.00 | 80.00 1455.00 | 42.00 / 9"}));
    const QStringList trumpa = rows(run([](auto &p) { p.grouping = "Kliento kategorija"; }));
    // A category heading has no sums and mark 0. Its total follows the client's row, without a
    // code and with mark 9, and the next heading stands four rows after the first.
    ASSERT_EQ(trumpa.size(), 10);
    EXPECT_EQ(trumpa.at(0), "1 Didmena: - - - - - | - - | - / 0");
    EXPECT_EQ(trumpa.at(2), "- : 0.00 2541.00 0.00 0.00 1210.00 | 0.00 1331.00 | 0.00 / 9");
    EXPECT_EQ(trumpa.at(4), "2 Mažmena: - - - - - | - - | - / 0");
}

// City 4 holds client 9 alone, who has no documents in the period, so that case expects no client
// row. Kind 5 is the kind of contract 12. The lambdas capture nothing, which lets them be stored
// as plain function pointers.
TEST_F(SettlementsReportTest, RangesNarrowTheContracts) {
    const struct {
        const char *name;
        void (*set)(SettlementsParams &);
        QStringList codes;
    } cases[] = {
        {"client 8", [](auto &p) { p.clients = "8"; }, {"8"}},
        {"clients 7-8", [](auto &p) { p.clients = "7-8"; }, {"7", "8"}},
        {"category 2", [](auto &p) { p.categories = "2"; }, {"8"}},
        {"city 4", [](auto &p) { p.cities = "4"; }, {}},
        {"kind 5", [](auto &p) { p.kinds = "5"; }, {"7"}},
        {"a text is no bound", [](auto &p) { p.clients = "x"; }, {"7", "8"}},
    };
    for (const auto &c : cases) {
        QStringList codes;
        // Mark 1 picks the client rows; the blank row and the total have no Kodas, and reading it
        // there would be undefined.
        for (const auto &row : run(c.set).rows)
            if (row.Pozymis == 1) codes << QString::number(*row.Kodas);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

TEST_F(SettlementsReportTest, ReadsOnIndexesAndFillsTheSheet) {
    // Set up before the report is built, so that the report's statements are the ones it watches.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    const SettlementsReport r = run([](auto &p) { p.clients = "8"; });
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Without this bound, a run in which no statement was watched would also give an empty list of
    // violations.
    EXPECT_GE(plans.statements(), 6);
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    contracts::fillSettlementsSheet(sheet, r, {QStringLiteral("UAB Įmonė - 123"), QStringLiteral(" Atsiskaitymai pagal sutartis"),
                                               QStringLiteral("Klientas: 8"), QStringLiteral("Sutarties rūšis:"),
                                               QStringLiteral("Miestas/rajonas:")});
    // Titles stand in row 3 and the report's rows start in row 4.
    EXPECT_EQ(sheet.cell(3, 3).text, QStringLiteral("Pirk.suma"));
    EXPECT_EQ(sheet.cell(3, 10).text, QStringLiteral("Užskaitytas PVM"));
    EXPECT_DOUBLE_EQ(sheet.cell(4, 1).number, 8);
    // Payments without the offset VAT: 142.00 - 42.00.
    EXPECT_DOUBLE_EQ(sheet.cell(4, 6).number, 100.00);
    EXPECT_DOUBLE_EQ(sheet.cell(4, 10).number, 42.00);
    EXPECT_DOUBLE_EQ(sheet.cell(4, 9).number, 124.00);
}

}  // namespace
