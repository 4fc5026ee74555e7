// The client summary by departments, projects and objects: the worked
// example, the three layouts with opening balances from sales and receipts,
// the purchase book's sides (returns, charity terms, VAT), the exclusion
// switches, debt transfers, the account filter, the print form and the
// statements' plans. Every figure below is worked out by hand in the comments.
#include "debts/debts_fixture.h"

#include "debts/budget/dimension_printout.h"
#include "debts/budget/dimension_summary.h"
#include "support/query_plan_check.h"

#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::DimensionSummary;
using debts::DimensionSummaryParams;
using debts::DimensionSummaryRow;

// client|text (blanks squeezed)|six amounts ("" when not set)|mark
QString text(const DimensionSummaryRow &r) {
    QStringList cells{r.client ? QString::number(*r.client) : QString(), r.text.simplified()};
    for (int i = 0; i < 6; ++i) cells << debts::dimensionAmountText(r.amount(i));
    cells << QString::number(r.mark);
    return cells.join(QLatin1Char('|'));
}

class DimensionSummaryTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        client(7, QStringLiteral("UAB Septyni"));
        client(8, QStringLiteral("UAB Aštuoni"));
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Administracija"}});
    }
    // A purchase book entry with one line.
    void entry(int number, const QString &date, int client, const QVariant &department, double suma, double vat,
               const QString &item, const QString &term = QStringLiteral("30"), const FieldValues &more = {}) {
        FieldValues h{{"FaktNr", number}, {"FaktD", date}, {"OData", date}, {"TpKodas", client},
                      {"BSask", "4430"},  {"PVMSu", vat},  {"TPoz", "T"},   {"MTerm", term}};
        if (department.isValid()) h += FieldValues{{"PKodas", department}};
        add("pirknyg1.db", h + more);
        add("pirknyg2.db", {{"Faktnr", number}, {"Bsask", item}, {"Istraipsnis", item}, {"Suma", suma}, {"Otipas", "t"}});
    }
    void payOrReceive(const char *headers, const char *lines, int number, const QString &date, int client,
                      double suma, const FieldValues &line, const FieldValues &header = {}) {
        add(headers, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Mdata", date}, {"Tpkodas", client}, {"Tpoz", "T"}} +
                         header);
        add(lines, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Suma", suma}, {"Bsask", "4430"}} + line);
    }
    void pay(int number, const QString &date, int client, double suma, const FieldValues &line = {},
             const FieldValues &header = {}) {
        payOrReceive("mok1.db", "mok2.db", number, date, client, suma, line, header);
    }
    void receive(int number, const QString &date, int client, double suma, const FieldValues &line = {},
                 const FieldValues &header = {}) {
        payOrReceive("ipl1.db", "ipl2.db", number, date, client, suma, line, header);
    }
    // Client 7: entry 12 (department 1, item 6110, 100.00 + VAT 21.00) paid
    // 121.00 in March by a line of department 1 and item 6110.
    void example() {
        entry(12, "2024.03.05", 7, 1, 100, 21, "6110");
        pay(40, "2024.03.20", 7, 121, {{"Pkodas", 1}, {"Istraipsnis", "6110"}});
    }
    // Client 101: sale 1 in February (its debt line of 242.00 on department
    // 2; the credit lines, 200.00 and 42.00, add nothing), receipt 5 of 100.00 in February, an advance
    // receipt 6 of 20.00 in February, sale 2 of 50.00 and receipt 7 of 80.00
    // in March on department 2, receipt 8 of 10.00 in March without one.
    void sales() {
        sale(1, "2024.02.10", 242, "2410");
        add("pard3.db", {{"FaktNr", 1}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 242}, {"Pkodas", 2}});
        add("pard3.db", {{"FaktNr", 1}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 200}, {"Pkodas", 2}});
        add("pard3.db", {{"FaktNr", 1}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", 42}, {"Pkodas", 2}});
        receive(5, "2024.02.20", 101, 100, {{"Pkodas", 2}});
        receive(6, "2024.02.25", 101, 20, {{"Pkodas", 2}}, {{"Avans", 1}});
        sale(2, "2024.03.10", 50, "2410");
        add("pard3.db", {{"FaktNr", 2}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 50}, {"Pkodas", 2}});
        add("pard3.db", {{"FaktNr", 2}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 50}, {"Pkodas", 2}});
        receive(7, "2024.03.15", 101, 80, {{"Pkodas", 2}});
        receive(8, "2024.03.16", 101, 10);
    }
    DimensionSummaryParams params(int layout = 0) const {
        DimensionSummaryParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.periodFrom = QStringLiteral("2024.03.01");
        p.periodTo = QStringLiteral("2024.03.31");
        p.layout = layout;
        return p;
    }
    static QStringList run(const DimensionSummaryParams &p, DimensionSummary::Totals *totals = nullptr) {
        DimensionSummary s(p);
        EXPECT_TRUE(s.FillReport());
        if (totals) *totals = s.totals();
        QStringList out;
        for (const DimensionSummaryRow &r : s.rows()) out << text(r);
        return out;
    }
};

// The purchase's 100.00 and its VAT 21.00 on credit, the payment's 121.00 on
// debit, both on department 1 and item 6110: one row under the heading, the
// opening and closing balances 0 shown as credits, no client total.
TEST_F(DimensionSummaryTest, TheWorkedExample) {
    example();
    DimensionSummary::Totals t;
    EXPECT_THAT(run(params(0), &t),
                testing::ElementsAre("7|UAB Septyni|||||||1", "|1 6110||0.00|121.00|121.00||0.00|0",
                                     "|IŠ VISO:|0.00|0.00|121.00|121.00|0.00|0.00|3"));
    EXPECT_DOUBLE_EQ(t.debit, 121.00);
    EXPECT_DOUBLE_EQ(t.credit, 121.00);
    EXPECT_DOUBLE_EQ(t.openingDebit + t.openingCredit + t.closingDebit + t.closingCredit, 0.0);
}

// Client 101: the blank row (receipt 8) comes first and lands on the heading:
// credit 10.00, closing credit 10.00. Department 2: opening 242.00 - 100.00
// (receipt 5 lowers the debit) - 20.00 (the advance on credit) = 122.00,
// debit 50.00, credit 80.00, closing 92.00. Client total: 122.00, 0.00,
// 50.00, 90.00, 92.00, 10.00. Report totals add client 7's 121.00 turnovers.
TEST_F(DimensionSummaryTest, LayoutsWithOpeningBalances) {
    example();
    sales();
    const QStringList clients{"7|UAB Septyni|||||||1",
                              "|1 6110||0.00|121.00|121.00||0.00|0",
                              "101|UAB Pirkėjas||0.00|0.00|10.00||10.00|1",
                              "|2|122.00||50.00|80.00|92.00||0",
                              "|Iš viso:|122.00|0.00|50.00|90.00|92.00|10.00|2",
                              "||||||||0"};
    const QStringList common{"|||0.00|0.00|10.00||10.00|0", "|1 6110||0.00|121.00|121.00||0.00|0",
                             "|2|122.00||50.00|80.00|92.00||0", "||||||||0"};
    const QString grand = "|IŠ VISO:|122.00|0.00|171.00|211.00|92.00|10.00|3";
    EXPECT_EQ(run(params(0)), clients + QStringList{grand});
    EXPECT_EQ(run(params(1)), clients + common + QStringList{grand});
    EXPECT_EQ(run(params(2)), common + QStringList{grand});
    // The budget accumulation reads the common sums by item: "", "", "6110".
    DimensionSummary s(params(2));
    ASSERT_TRUE(s.FillReport());
    const std::vector<DimensionSummaryRow> byItem = s.commonRowsByItem();
    ASSERT_EQ(byItem.size(), 3u);
    EXPECT_EQ(text(byItem[0]), "|||0.00|0.00|10.00||10.00|0");
    EXPECT_EQ(text(byItem[1]), "|2|122.00||50.00|80.00|92.00||0");
    EXPECT_EQ(text(byItem[2]), "|1 6110||0.00|121.00|121.00||0.00|0");
}

// Client 8: a return entry (term "G") of 50.00 + VAT 10.50 without a
// department: the line becomes a debit of 50.00, the VAT a credit of -10.50,
// closing 50.00 + 10.50 = 60.50, filed under department 0. A payment of
// 30.00 without a department stays apart (blank department). A charity
// entry (term "L") adds nothing, not even its VAT; an entry with IsKur 99
// adds its line (20.00 credit) but no VAT.
TEST_F(DimensionSummaryTest, PurchaseSidesAndDepartmentZero) {
    entry(20, "2024.03.08", 8, QVariant(), 50, 10.5, "6120", QStringLiteral("G"));
    entry(21, "2024.03.09", 8, QVariant(), 70, 14.7, "6120", QStringLiteral("L"));
    entry(22, "2024.03.10", 8, 3, 20, 4.2, "6120", QStringLiteral("30"), {{"IsKur", 99}});
    pay(41, "2024.03.09", 8, 30, {{"Istraipsnis", "6120"}});
    EXPECT_THAT(run(params(0)),
                testing::ElementsAre("8|UAB Aštuoni|||||||1", "|6120||0.00|30.00|0.00|30.00||0",
                                     "|0 6120||0.00|50.00|-10.50|60.50||0", "|3 6120||0.00|0.00|20.00||20.00|0",
                                     "|Iš viso:|0.00|0.00|80.00|9.50|90.50|20.00|2", "||||||||0",
                                     "|IŠ VISO:|0.00|0.00|80.00|9.50|90.50|20.00|3"));
    // With every dimension left out the client has one row: on its heading.
    DimensionSummaryParams p = params(0);
    p.noDepartments = p.noProjects = p.noObjects = p.noItems = true;
    EXPECT_THAT(run(p), testing::ElementsAre("8|UAB Aštuoni||0.00|80.00|9.50|70.50||1",
                                             "|IŠ VISO:|0.00|0.00|80.00|9.50|70.50|0.00|3"));
}

// A debt transfer of -5.00 (method 9) is a payment line too (debit -5.00);
// the transfer pass adds -5.00 to both turnovers, leaving the closing as it was.
// Before the period, a payment that is no advance lowers the credit and an
// advance raises the debit: both give the same opening balance.
TEST_F(DimensionSummaryTest, DebtTransfersAndPaymentsBeforeThePeriod) {
    pay(42, "2024.03.12", 8, -5, {{"Istraipsnis", "6120"}}, {{"Mbud", 9}});
    pay(43, "2024.02.01", 8, 40, {{"Istraipsnis", "6120"}});
    pay(44, "2024.02.02", 7, 40, {{"Istraipsnis", "6120"}}, {{"Avans", 1}});
    DimensionSummaryParams p = params(0);
    p.clientRange = QStringLiteral("8");
    EXPECT_THAT(run(p), testing::ElementsAre("8|UAB Aštuoni|||||||1", "|6120|40.00||-5.00|0.00|35.00||0",
                                             "|IŠ VISO:|40.00|0.00|-5.00|0.00|35.00|0.00|3"));
    p.transferMethods = QStringLiteral("9");
    EXPECT_THAT(run(p), testing::ElementsAre("8|UAB Aštuoni|||||||1", "|6120|40.00||-10.00|-5.00|35.00||0",
                                             "|IŠ VISO:|40.00|0.00|-10.00|-5.00|35.00|0.00|3"));
    p.clientRange = QStringLiteral("7");
    p.transferMethods.clear();
    EXPECT_THAT(run(p), testing::ElementsAre("7|UAB Septyni|||||||1", "|6120|40.00||0.00|0.00|40.00||0",
                                             "|IŠ VISO:|40.00|0.00|0.00|0.00|40.00|0.00|3"));
}

// The debt account filter keeps the entries and payments on 4430; a filter
// that matches nothing, and letters in a code range, give the grand total alone.
TEST_F(DimensionSummaryTest, FiltersAndLabels) {
    example();
    entry(30, "2024.03.06", 7, 1, 60, 0, "6110", QStringLiteral("30"), {{"BSask", "4431"}});
    DimensionSummaryParams p = params(0);
    p.accountRange = QStringLiteral("4430");
    p.departmentRange = QStringLiteral("1");
    EXPECT_THAT(run(p), testing::ElementsAre("7|UAB Septyni|||||||1", "|1 6110||0.00|121.00|121.00||0.00|0",
                                             "|IŠ VISO:|0.00|0.00|121.00|121.00|0.00|0.00|3"));
    DimensionSummary s(p);
    ASSERT_TRUE(s.FillReport());
    EXPECT_EQ(s.departmentLabel(), "Padalinys: 1  Administracija");
    EXPECT_EQ(s.captionSuffix(), "  -  4430");
    EXPECT_EQ(s.periodLabel(), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    p.itemRange = QStringLiteral("6110");
    p.clientRange = QStringLiteral("7");
    EXPECT_EQ(DimensionSummary(p).clientLabel(), "Klientas: 7   Išl.straipsnis: 6110");
    p.accountRange = QStringLiteral("9999");
    EXPECT_THAT(run(p), testing::ElementsAre("|IŠ VISO:|0.00|0.00|0.00|0.00|0.00|0.00|3"));
    p.accountRange.clear();
    p.clientRange = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::ElementsAre("|IŠ VISO:|0.00|0.00|0.00|0.00|0.00|0.00|3"));
}

// The print form: bold heading and total lines; the grand total's credits
// on a second line below its debits.
TEST_F(DimensionSummaryTest, ThePrintFormPrintsTheGrandTotalOnTwoLines) {
    example();
    DimensionSummary s(params(0));
    ASSERT_TRUE(s.FillReport());
    debts::DimensionPrintHeading h;
    h.company = QStringLiteral("UAB Tarvelis - 111");
    h.caption = QStringLiteral("Klientų suvestinė pagal padalinius,projektus,objektus");
    h.period = s.periodLabel();
    const QString dump = printforms::DescribeReport(debts::BuildDimensionSummaryPrintout(s, h)).dump();
    EXPECT_TRUE(dump.contains("Lapas  1")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Pradinis likutis"));
    EXPECT_TRUE(dump.contains("UAB Septyni"));
    // The grand total (bold): its debit 121.00 on the line of "IŠ VISO:",
    // its credit 121.00 on the next; the row above it stays plain.
    const QRegularExpression item(QStringLiteral("^text \\d+,(\\d+) .*"));
    QList<int> boldAmounts;
    int totalY = -1;
    for (const QString &l : dump.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = item.match(l);
        if (!m.hasMatch()) continue;
        if (l.endsWith("\"IŠ VISO:\"")) {
            EXPECT_TRUE(l.contains(" bold ")) << l.toStdString();
            totalY = m.captured(1).toInt();
        }
        if (l.endsWith("\"121.00\"") && l.contains(" bold ")) boldAmounts << m.captured(1).toInt();
    }
    ASSERT_EQ(boldAmounts.size(), 2) << dump.toStdString();
    EXPECT_EQ(boldAmounts[0], totalY);
    EXPECT_GT(boldAmounts[1], totalY);
}

TEST_F(DimensionSummaryTest, EveryStatementReadsOnKeys) {
    example();
    sales();
    testsupport::QueryPlanCheck plans(dataFolder(), {"pirknyg1", "pard1", "mok1", "ipl1", "Pirktiek", "Mter"});
    DimensionSummaryParams p = params(1);
    p.transferMethods = QStringLiteral("9");
    run(p);
    p.clientRange = QStringLiteral("7-101");
    p.accountRange = QStringLiteral("4430");
    p.departmentRange = QStringLiteral("1");
    run(p);
    EXPECT_GE(plans.statements(), 10);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
