// The contract list: versions by form, date pairs open at one end, the curator
// range over four fields, contracts common to both sides, the grouped table's
// layout, the orders' own filters, codes bound as typed, the sheet.
#include "contracts/open_requests.h"
#include "contracts/reports/contract_list_report.h"
#include "contracts_fixture.h"
#include "core/error_messages.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::BuildContractList;
using contracts::ContractListReport;
using contracts::ContractListRequest;
using contracts::ContractListRow;
using Kind = ContractListRow::Kind;

// Stores contracts in a fresh company folder, builds the list from a request and compares its rows
// in order. The contract() helper writes a version with the fields these tests share, and
// numbers() turns the report's rows into short texts, so one comparison covers filtering, sorting
// and grouping. The fixture's two clients fall into different categories, which the filter and
// grouping tests rely on. Further tests cover the query plans and the filled sheet.
class ContractListReportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"PTKat", 1}, {"Miestas", 2}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}, {"PTKat", 3}});
        add("pirktiekkat.db", {{"Kodas", 1}, {"Pavadinimas", "Didmena"}});
        add("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Mažmena"}});
        add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Euras"}, {"Zenklas", "EUR"}});
    }
    // side goes to PirkPard: 0 and 1 are the two sides of the contracts, 2 and 3 are used for
    // orders. The area is set to a tenth of the sum, so its expected total follows from the sums.
    // Fields a test needs besides these are appended from more.
    void contract(int side, int number, int version, bool newest, int client, double sum,
                  const testsupport::FieldValues &more = {}) {
        testsupport::FieldValues v{{"PirkPard", side},    {"Numeris", number}, {"Pakeitimas", version},
                                   {"Paskutinis", newest}, {"Klientas", client}, {"VSuma", sum},
                                   {"VKodas", 1},          {"NuomPlotas", sum / 10}};
        for (const auto &f : more) v.push_back(f);
        add("sutart1.db", v);
    }
    ContractListReport run(const ContractListRequest &r) { return BuildContractList(dataFolder(), r); }
    // A contract becomes "number/version", a heading "H" with its code and name, a group total "T"
    // with two decimals, and the spacer row "-". Totals are rounded here for display alone; the
    // report keeps the full value.
    static QStringList numbers(const ContractListReport &rep) {
        QStringList out;
        for (const ContractListRow &row : rep.rows)
            out << (row.kind == Kind::Contract ? QStringLiteral("%1/%2").arg(row.Numeris).arg(row.Pakeitimas)
                    : row.kind == Kind::Heading ? QStringLiteral("H%1 %2").arg(row.Klientas, row.TPav)
                    : row.kind == Kind::Total   ? QStringLiteral("T%1").arg(row.VSuma, 0, 'f', 2)
                                                : QStringLiteral("-"));
        return out;
    }
};

TEST_F(ContractListReportTest, ShortFormListsNewestVersionsDetailedEveryOne) {
    contract(0, 1, 0, false, 7, 100);
    contract(0, 1, 1, true, 7, 110);
    contract(0, 2, 0, true, 8, 50);
    contract(1, 3, 0, true, 8, 70);  // a purchase contract
    ContractListRequest r;
    // A default request means side 0 in the short form: version 1/0 is dropped because 1/1 is the
    // newest, and contract 3 is on the other side.
    EXPECT_EQ(numbers(run(r)), (QStringList{"1/1", "2/0"}));
    r.form = 1;
    const ContractListReport detailed = run(r);
    EXPECT_EQ(numbers(detailed), (QStringList{"1/0", "1/1", "2/0"}));
    EXPECT_EQ(detailed.recordCount, 3);
    // 100 + 110 + 50 = 260: in the detailed form the superseded version counts in the sum too, and
    // the purchase contract's 70 does not.
    EXPECT_DOUBLE_EQ(detailed.totalSum, 260.0);
    EXPECT_EQ(detailed.rows.at(1).TPav, QStringLiteral("UAB Septyni"));
    EXPECT_EQ(detailed.rows.at(1).Zenklas, QStringLiteral("EUR"));
}

TEST_F(ContractListReportTest, FiltersAsTyped) {
    contract(0, 1, 0, true, 7, 10, {{"IkiData", "2024.05.31"}, {"Kuratorius1", 4}});
    contract(0, 2, 0, true, 7, 10, {{"IkiData", "2024.07.01"}, {"Kuratorius3", 5}});
    // Contracts 3 and 4 have no end date, so both end-date cases must keep them. The curators sit
    // in four different fields, one per contract, so a filter that missed a field would lose a
    // row.
    contract(0, 3, 0, true, 8, 10, {{"Kuratorius4", 7}, {"Atsiskaityta", true}});  // no end date
    // Stored on side 1 but marked as common, so it also shows up in the cases that leave the side
    // at 0.
    contract(1, 4, 0, true, 8, 10, {{"PozymisBendra", true}, {"Kuratorius2", 5}});  // common to both sides
    // Each case changes a default request and names the rows left. For example "5-" means 5 and
    // above: it finds the 5s of contracts 2 and 4 and the 7 of contract 3, but not the 4 of
    // contract 1. The SQL text would match every contract if it were pasted into the statement;
    // bound as a value it matches none.
    struct Case {
        const char *what;
        std::function<void(ContractListRequest &)> set;
        QStringList want;
    } cases[] = {
        {"ends from only: on or after, and without a date", [](auto &r) { r.endsFrom = "2024.06.01"; },
         {"2/0", "3/0", "4/0"}},
        {"ends to only", [](auto &r) { r.endsTo = "2024.06.01"; }, {"1/0", "3/0", "4/0"}},
        {"curator 5 in any of the four", [](auto &r) { r.curators = "5"; }, {"2/0", "4/0"}},
        {"curator 5- up to the top", [](auto &r) { r.curators = "5-"; }, {"2/0", "3/0", "4/0"}},
        {"purchase side also lists the common one", [](auto &r) { r.side = 1; }, {"4/0"}},
        {"clients as a list", [](auto &r) { r.clients = "8; 9"; }, {"3/0", "4/0"}},
        {"client categories", [](auto &r) { r.clientCategories = "1"; }, {"1/0", "2/0"}},
        {"settled", [](auto &r) { r.state = 2; }, {"3/0"}},
        {"not settled", [](auto &r) { r.state = 1; }, {"1/0", "2/0", "4/0"}},
        {"a code list that is SQL is bound as typed", [](auto &r) { r.clients = "5) or 1=1"; }, {}},
        {"a quote in a code list", [](auto &r) { r.kinds = "'"; }, {}},
        {"sorted by client then date", [](auto &r) { r.sort = 2; r.clients = "7-8"; }, {"1/0", "2/0", "3/0", "4/0"}},
    };
    for (const Case &c : cases) {
        // A new request for each case, so no filter carries over to the next.
        ContractListRequest r;
        c.set(r);
        EXPECT_EQ(numbers(run(r)), c.want) << c.what;
    }
    ContractListRequest bad;
    // A date that cannot be read raises an error; it is not taken as an open end.
    bad.signedFrom = QStringLiteral("2024.x");
    EXPECT_THROW(run(bad), core::ConvertError);
}

TEST_F(ContractListReportTest, GroupedTableHeadingsContractsTotalsAndAnEmptyRow) {
    // The third decimal is deliberate: the group total shows as 50.01, while the overall total
    // must keep the 0.006.
    contract(0, 2, 0, true, 8, 50.006);
    contract(0, 1, 0, false, 7, 100);
    contract(0, 1, 1, true, 7, 110.10);
    contract(0, 5, 0, true, 7, 20);
    contract(0, 6, 0, true, 99, 1);  // a client no table holds: no category
    ContractListRequest r;
    r.grouping = QStringLiteral("Kliento kategorija");
    r.form = 1;
    const ContractListReport rep = run(r);
    EXPECT_TRUE(rep.grouped);
    // Groups come in order of category code, the group without a category first under a heading
    // with no code or name. Within a group the contracts are ordered by number, whatever the order
    // they were stored in.
    EXPECT_EQ(numbers(rep), (QStringList{"H ", "6/0", "T1.00", "-", "H1 Didmena", "1/0", "1/1", "5/0", "T230.10", "-",
                                        "H3 Mažmena", "2/0", "T50.01", "-"}));
    // 50.006 + 100 + 110.10 + 20 + 1 = 281.106, added from unrounded sums.
    EXPECT_NEAR(rep.totalSum, 281.106, 1e-9);
    // Row 8 is the total of category 1. The areas are a tenth of the sums, so 230.10 gives 23.01.
    EXPECT_NEAR(rep.rows.at(8).Plotas, 23.01, 1e-9);

    r.clients = QStringLiteral("12345");
    const ContractListReport empty = run(r);
    // With no contract found, a grouped list still has a zero total and the spacer row, but no
    // heading.
    EXPECT_EQ(numbers(empty), (QStringList{"T0.00", "-"}));

    r.clients.clear();
    r.grouping = QStringLiteral("Valiuta");
    // Currency groups are headed by the code and the sign EUR, not by the name Euras.
    EXPECT_EQ(numbers(run(r)).first(), QStringLiteral("H1 EUR"));
}

TEST_F(ContractListReportTest, OrdersModeFiltersByDriverAndClientDepartmentInThePeriod) {
    contract(2, 41, 0, true, 7, 10, {{"Data", "2024.03.05"}, {"Vairuotojas", "V1"}, {"TpPadalinys", 2}});
    contract(2, 42, 0, true, 7, 10, {{"Data", "2024.03.06"}, {"Vairuotojas", "V2"}, {"TpPadalinys", 3}});
    // Driver V1 again, but dated after the period, so the driver filter must still leave it out.
    contract(2, 43, 0, true, 7, 10, {{"Data", "2024.04.01"}, {"Vairuotojas", "V1"}});
    contract(3, 44, 0, true, 7, 10, {{"Data", "2024.03.07"}});
    contract(0, 45, 0, true, 7, 10, {{"Data", "2024.03.07"}});
    ContractListRequest r;
    // Orders mode has filters of its own. The side stays exact: order 44 and contract 45 are
    // inside the period but belong to sides 3 and 0.
    r.contractsMode = false;
    r.side = 2;
    r.signedFrom = QStringLiteral("2024.03.01");
    r.signedTo = QStringLiteral("2024.03.31");
    EXPECT_EQ(numbers(run(r)), (QStringList{"41/0", "42/0"}));
    r.drivers = QStringLiteral("V1");
    EXPECT_EQ(numbers(run(r)), (QStringList{"41/0"}));
    // Cleared before the next filter; otherwise both would apply, and order 42 has driver V2.
    r.drivers.clear();
    r.clientDepartments = QStringLiteral("3");
    EXPECT_EQ(numbers(run(r)), (QStringList{"42/0"}));
    r.clientDepartments.clear();
    r.side = 3;
    EXPECT_EQ(numbers(run(r)), (QStringList{"44/0"}));
    const auto cols = contracts::contractListColumns(false);
    QStringList titles;
    for (const auto &c : cols) titles << c.title;
    EXPECT_EQ(titles, (QStringList{"Numeris", "Užsak. numeris", "Data", "Klientas", "Pavadinimas", "Suma", "Valiuta"}));
}

TEST_F(ContractListReportTest, SubDepartmentsMatchTheParentDepartment) {
    add("Padal.db", {{"Kodas", 11}, {"Pava", "Skyrius"}, {"PagrPadalinys", 10}});
    contract(0, 1, 0, true, 7, 10, {{"Padalinys", 11}});
    contract(0, 2, 0, true, 7, 10, {{"Padalinys", 10}});
    ContractListRequest r;
    r.departments = QStringLiteral("10");
    EXPECT_EQ(numbers(run(r)), (QStringList{"2/0"}));
    // With the switch on, the filter compares the parent's code: department 11 has parent 10 and
    // is listed, while the contract placed directly in 10 is not.
    r.addSubDepartments = true;
    EXPECT_EQ(numbers(run(r)), (QStringList{"1/0"}));
}

TEST_F(ContractListReportTest, TheListReadsContractsOnceAndLooksUpByKeys) {
    contract(0, 1, 0, true, 7, 10);
    add("Padal.db", {{"Kodas", 11}, {"Pava", "Skyrius"}, {"PagrPadalinys", 10}});
    // The list walks the contracts of a side: sutart1 is read whole.
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("sutart1")});
    // The empty text is the ungrouped list. The groupings run one by one because each may join
    // other tables, and the department filter is set so that the lookup of parents is checked too.
    for (const char *g : {"", "Kliento kategorija", "Miestas", "Agentas", "Valiuta"}) {
        ContractListRequest r;
        r.grouping = QString::fromUtf8(g);
        r.departments = QStringLiteral("10");
        r.addSubDepartments = true;
        run(r);
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // At least one statement per run; without this, a check that saw no statements at all would
    // pass.
    EXPECT_GE(plans.statements(), 5);
}

TEST_F(ContractListReportTest, TheSheetPutsEachValueUnderItsTitle) {
    core::companySettings().companyTitle = QStringLiteral("UAB Tarvelis - 123");
    contract(0, 1, 0, true, 7, 110.1, {{"SutNumeris", "S-1"}, {"Data", "2024.01.02"}});
    ContractListRequest r;
    r.grouping = QStringLiteral("Kliento kategorija");
    const ContractListReport rep = run(r);
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    // The sheet has the company in row 1, the date and heading in row 2, the column titles in row
    // 3 and the report's rows from row 4 on.
    contracts::fillContractListSheet(sheet, rep, contracts::contractListColumns(true), QStringLiteral("Sutarčių sąrašas"),
                                     QStringLiteral("Įrašų skaičius: 1"));
    EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("UAB Tarvelis - 123"));
    EXPECT_EQ(sheet.cell(2, 1).text, QStringLiteral("2024.06.30"));
    EXPECT_EQ(sheet.cell(2, 6).text, QStringLiteral("Sutarčių sąrašas"));
    EXPECT_EQ(sheet.cell(3, 3).text, QStringLiteral("Sutarties numeris"));
    EXPECT_EQ(sheet.cell(3, 9).text, QStringLiteral("Suma"));
    EXPECT_EQ(sheet.cell(3, 11).text, QStringLiteral("Plotas"));
    EXPECT_EQ(sheet.cell(4, 6).text, QStringLiteral("Didmena"));  // the heading row
    EXPECT_EQ(sheet.cell(5, 3).text, QStringLiteral("S-1"));
    EXPECT_DOUBLE_EQ(sheet.cell(5, 9).number, 110.1);
    // The group holds a single contract, so its total repeats the sum; the area beside it is 110.1
    // / 10 = 11.01.
    EXPECT_DOUBLE_EQ(sheet.cell(6, 9).number, 110.1);  // the group's total
    EXPECT_NEAR(sheet.cell(6, 11).number, 11.01, 1e-9);
    // The four report rows, from heading to spacer, fill rows 4 to 7. Row 8 stays free and the
    // count line follows in row 9.
    EXPECT_EQ(sheet.cell(9, 6).text, QStringLiteral("Įrašų skaičius: 1"));
}

}  // namespace
