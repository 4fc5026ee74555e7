// The payment and receipt journal: one row a payment or a paid document, the
// account lines and their sums, the kinds, the groupings with their totals,
// bad input and the statements' plans.
#include "debts/debts_fixture.h"

#include "debts/journals/payment_journal.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::PaymentJournalParams;
using debts::PaymentJournalResult;
using debts::PaymentJournalRow;
using debtstest::FieldValues;

// A row as text: a letter for its kind, then number, date, document, code,
// name and amount ("" when not written).
QString text(const PaymentJournalRow &r) {
    // The row's kind is used directly as the index here, so the letters have to stand in the
    // numeric order of the kinds. A kind inserted in the middle of that order shifts the letters
    // after it, and the expected texts in the tests below stop matching.
    static const char kinds[] = "EPDAHTGS";
    // Seven fields give six bars, so a blank separator row reads "E||||||". An amount of zero
    // still prints as "0.00", which keeps it apart from an amount that is not set.
    return QStringList{QString(QLatin1Char(kinds[r.kind])), r.number, r.date, r.document, r.code, r.name,
                       r.amount ? QString::number(*r.amount, 'f', 2) : QString()}
        .join(QLatin1Char('|'));
}

// Each test stores its payments through payment(), adjusts a copy of params() and compares the
// texts that run() returns. The comparison covers the order of the rows as well as their values,
// so a change in sorting fails these tests too.
class PaymentJournalTest : public debtstest::DebtsFixture {
protected:
    // The base set-up runs first, as the records here are added to the data folder it works with.
    // Client 102 gets a company code, agent 4 and category 3; the tests on company codes, client
    // managers and categories look for exactly these values.
    void SetUp() override {
        DebtsFixture::SetUp();
        client(102, QStringLiteral("UAB Tiekėjas"), 2, {{"Ikodas", "300111222"}, {"Agentas", 4}, {"PtKat", 3}});
        add("SASK.DB", {{"BSASK", "4430"}, {"SAPAV", "Skolos tiekėjams"}});
        add("SASK.DB", {{"BSASK", "2710"}, {"SAPAV", "Kasa"}});
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Nuoma"}});
        add("projekt.db", {{"Kodas", 7}, {"Pavadinimas", "Statyba"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Department 11 names department 1 as its parent, which is the link the sub-department
        // test follows. Department 2, used there as well, has no record here and stays outside
        // that branch.
        add("Padal.db", {{"Kodas", 11}, {"Pava", "Filialas"}, {"PagrPadalinys", 1}});
        add("asmenys.db", {{"Kodas", 4}, {"Pava", "Jonas"}});
        add("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
    }
    // A payment (mode 2) with its header values and the lines given.
    void payment(int number, const QString &date, int client, const FieldValues &header,
                 const QList<FieldValues> &lines, const char *headers = "mok1.db", const char *table = "mok2.db") {
        // The header's amount is added up from the lines, so the two agree unless a test passes
        // its own Suma. Lines of 30 and 20 give a header of 50.
        double sum = 0;
        for (const FieldValues &l : lines)
            for (const auto &[k, v] : l)
                if (k == QStringLiteral("Suma")) sum += v.toDouble();
        // The test's own header values are appended after the defaults, so a field named in both
        // occurs twice with the test's value last. The unconfirmed payment in TheKinds depends on
        // that later value taking effect: it passes an empty Tpoz against the default "T".
        add(headers, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date},
                                 {"Tpkodas", client}, {"Tpav", client == 101 ? "UAB Pirkėjas" : "UAB Tiekėjas"},
                                 {"Tpoz", "T"}, {"Suma", sum}} +
                         header);
        // Number and Mbud repeat the header's values, which ties the lines to their payment. For
        // receipts both table names must be passed, or the lines would land in the payments table.
        for (const FieldValues &l : lines)
            add(table, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Gkodas", client}, {"Mdata", date}} + l);
    }
    // The period is the whole of February 2024, a leap year, so its last day is the 29th. Kind,
    // form and grouping keep their defaults, which means a test that needs a fresh start calls
    // this again instead of resetting fields one by one.
    PaymentJournalParams params(int mode = 2) const {
        PaymentJournalParams p;
        p.dataFolder = dataFolder();
        p.mode = mode;
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.dateFrom = QStringLiteral("2024.02.01");
        p.dateTo = QStringLiteral("2024.02.29");
        return p;
    }
    // The row texts are made before the result is moved into out, since the rows are gone from r
    // afterwards. With out given, the labels and totals a test reads come from the same build as
    // the texts it compares.
    static QStringList run(const PaymentJournalParams &p, PaymentJournalResult *out = nullptr) {
        PaymentJournalResult r = debts::BuildPaymentJournal(p);
        QStringList rows;
        for (const PaymentJournalRow &row : r.rows) rows << text(row);
        if (out) *out = std::move(r);
        return rows;
    }
    // Payment 5 to client 101 of two paid documents (30.00 and 20.00) with
    // its account lines 4430 debit and 2710 credit.
    void paymentFive() {
        // The payment has a document number of its own, P5, and its lines have T11 and T12. The
        // document column shows one or the other depending on the form, so the three must differ.
        payment(5, "2024.02.10", 101, {{"Pnum", "P5"}},
                {{{"FaktNr", 11}, {"TfaktNr", "T11"}, {"Bsask", "4430"}, {"Suma", 30}},
                 {{"FaktNr", 12}, {"TfaktNr", "T12"}, {"Bsask", "4430"}, {"Suma", 20}}});
        // Sapoz 1 is the debit side and 2 the credit side. Both amounts are stored as positive
        // numbers, and the journal gives the credit its minus: 4430 shows 50.00 and 2710 shows
        // -50.00.
        add("mok3.db", {{"Mnum", 5}, {"Bsask", "4430"}, {"Sapoz", 1}, {"Suma", 50}});
        add("mok3.db", {{"Mnum", 5}, {"Bsask", "2710"}, {"Sapoz", 2}, {"Suma", 50}});
    }
};

// A payment of two lines is one row of their sum, a row a paid document in
// "Pagal apmok.dok.", and its account lines with the sums list in "Detali".
TEST_F(PaymentJournalTest, TheFormsOfOnePaymentOfTwoDocuments) {
    paymentFive();
    PaymentJournalParams p = params();
    PaymentJournalResult r;
    EXPECT_THAT(run(p, &r), testing::ElementsAre("P|5|2024.02.10|P5|101|UAB Pirkėjas|50.00", "E||||||",
                                                 "G|||||Iš viso:|50.00"));
    EXPECT_EQ(r.labelVisoSk, QStringLiteral("Iš viso  1  mokėjimų."));
    EXPECT_EQ(r.caption, QStringLiteral("Mokėjimų žurnalas"));
    // Three rows are built, but the blank row and the grand total after the payment are not
    // counted as body rows.
    EXPECT_EQ(r.bodyRows(), 1);
    // The cell texts are padded on the left to align the numbers, so the leading spaces are part
    // of the expected value.
    EXPECT_EQ(r.cell(r.rows[0], 0), QStringLiteral("                5"));
    EXPECT_EQ(r.cell(r.rows[0], 5), QStringLiteral("              50.00"));
    EXPECT_EQ(r.titles().at(2), QStringLiteral("Pavedimo nr."));

    // The rows now stand for paid documents: 30.00 and 20.00 replace the single 50.00, and the
    // title of the third column changes with them. The count stays 1, because it counts payments
    // and not rows.
    p.form = 3;
    EXPECT_THAT(run(p, &r), testing::ElementsAre("D|5|2024.02.10|T11|101|UAB Pirkėjas|30.00",
                                                 "D|5|2024.02.10|T12|101|UAB Pirkėjas|20.00", "E||||||",
                                                 "G|||||Iš viso:|50.00"));
    EXPECT_EQ(r.titles().at(2), QStringLiteral("Apm.dok.nr."));
    EXPECT_EQ(r.count, 1);

    // The account lines come out by account number, 2710 before 4430, though they were stored the
    // other way round. They do not enter the grand total, which stays 50.00; their sums per
    // account follow it after another blank row.
    p.form = 1;
    EXPECT_THAT(run(p), testing::ElementsAre("P|5|2024.02.10|P5|101|UAB Pirkėjas|50.00",
                                             "A||||2710|Kasa|-50.00", "A||||4430|Skolos tiekėjams|50.00", "E||||||",
                                             "G|||||Iš viso:|50.00", "E||||||", "S||||2710|Kasa|-50.00",
                                             "S||||4430|Skolos tiekėjams|50.00"));

    // The totals-only form has nothing to list without a grouping, so just the closing rows
    // remain, still with the full amount.
    p.form = 2;
    EXPECT_THAT(run(p), testing::ElementsAre("E||||||", "G|||||Iš viso:|50.00"));
}

// Each kind of the " Mokėjimai " box; an unused advance shows what is left
// of it, one never used counting whole.
TEST_F(PaymentJournalTest, TheKinds) {
    // Payments 2, 7 and 8 are advances of 100, 50 and 25, with 40, 50 and nothing used. Payment 3
    // returns an advance, 4 is a fixed payment marked by Mpoz "M", 6 is unconfirmed, and 9 falls
    // in March, outside the period.
    payment(1, "2024.02.02", 101, {}, {{{"FaktNr", 1}, {"Suma", 10}}});
    payment(2, "2024.02.03", 101, {{"Avans", 1}, {"ASuma", 40}}, {{{"Avans", 1}, {"Suma", 100}}});
    payment(3, "2024.02.04", 101, {{"Avans", 2}}, {{{"Suma", 5}}});
    payment(4, "2024.02.05", 101, {}, {{{"FaktNr", 4}, {"Mpoz", "M"}, {"Suma", 7}}});
    payment(6, "2024.02.06", 101, {{"Tpoz", QVariant()}}, {{{"FaktNr", 6}, {"Suma", 3}}});
    payment(7, "2024.02.07", 101, {{"Avans", 1}, {"ASuma", 50}}, {{{"Avans", 1}, {"Suma", 50}}});
    payment(8, "2024.02.08", 101, {{"Avans", 1}}, {{{"Avans", 1}, {"Suma", 25}}});
    payment(9, "2024.03.01", 101, {}, {{{"FaktNr", 9}, {"Suma", 99}}});
    // Kind 0 takes all confirmed payments of the period: 10 + 100 + 5 + 7 + 50 + 25 = 197. Kind 2
    // counts advances in full, 100 + 50 + 25 = 175, while kind 6 counts what is left, 60 + 25 =
    // 85, and drops payment 7, which is used up. The unconfirmed payment appears under kind 5
    // alone.
    struct Case {
        int kind;
        const char *numbers;
        double total;
        const char *caption;
    } cases[] = {
        {0, "1 2 3 4 7 8", 197, ""},         {1, "1", 10, " - (apmokėtos skolos)"},
        {2, "2 7 8", 175, " - (avansai)"},   {3, "3", 5, " - (avansų grąžinimai)"},
        {4, "4", 7, " - (pastovūs)"},        {5, "6", 3, " - (nepatvirtinti)"},
        {6, "2 8", 85, ""},
    };
    for (const Case &c : cases) {
        PaymentJournalParams p = params();
        p.kind = c.kind;
        const PaymentJournalResult r = debts::BuildPaymentJournal(p);
        QStringList numbers;
        // The blank row and the grand total carry no payment number and would add empty entries to
        // the list.
        for (const PaymentJournalRow &row : r.rows)
            if (row.kind == PaymentJournalRow::Payment) numbers << row.number;
        EXPECT_EQ(numbers.join(u' '), QString::fromLatin1(c.numbers)) << c.kind;
        EXPECT_DOUBLE_EQ(r.total, c.total) << c.kind;
        EXPECT_EQ(r.caption, QStringLiteral("Mokėjimų žurnalas") + QString::fromUtf8(c.caption)) << c.kind;
    }
}

// Grouped by client: a heading, the payments and the group total; "Galutinės
// sumos" one line a group; by currency the currency sums and no grand total.
TEST_F(PaymentJournalTest, GroupsWithTheirTotals) {
    add("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}});
    // The amount in currency 2 differs from the plain one, 12 against 10, so the test can tell
    // which of them a total was made from. This payment is also the earliest but belongs to the
    // higher client code, which shows that groups are ordered by client before date.
    payment(1, "2024.02.02", 102, {{"Vkodas", 2}}, {{{"FaktNr", 1}, {"Suma", 10}, {"VSuma", 12}}});
    payment(2, "2024.02.03", 101, {}, {{{"FaktNr", 2}, {"Suma", 20}, {"VSuma", 20}}});
    payment(3, "2024.02.04", 101, {}, {{{"FaktNr", 3}, {"Suma", 30}, {"VSuma", 30}}});
    PaymentJournalParams p = params();
    p.grouping = QStringLiteral("Klientas");
    PaymentJournalResult r;
    EXPECT_THAT(run(p, &r), testing::ElementsAre("H||||101|UAB Pirkėjas|", "P|2|2024.02.03||101|UAB Pirkėjas|20.00",
                                                 "P|3|2024.02.04||101|UAB Pirkėjas|30.00", "T||||||50.00",
                                                 "H||||102|UAB Tiekėjas|", "P|1|2024.02.02||102|UAB Tiekėjas|10.00",
                                                 "T||||||10.00", "E||||||", "G|||||Iš viso:|60.00"));
    EXPECT_TRUE(r.grouped);
    EXPECT_EQ(r.bodyRows(), 7);
    // In this form the heading row carries the group's total itself, so there is no separate total
    // row.
    p.form = 2;
    EXPECT_THAT(run(p), testing::ElementsAre("H||||101|UAB Pirkėjas|50.00", "H||||102|UAB Tiekėjas|10.00",
                                             "E||||||", "G|||||Iš viso:|60.00"));
    // Here the groups add up VSuma, giving 12.00 for the dollar payment instead of 10.00. Payments
    // without a currency code share a group with an empty heading, 20 + 30 = 50.00.
    p.grouping = QStringLiteral("Valiuta");
    EXPECT_THAT(run(p), testing::ElementsAre("H||||||50.00", "H||||2|USD|12.00", "E||||||"));
    // The company code in the client column (empty when the client has none);
    // the payments journal has no agent.
    p = params();
    // Grouping by agent has no effect in this mode: the rows come in plain date order without
    // headings, and grouped is false.
    p.companyCode = true;
    p.grouping = QStringLiteral("Agentas");
    EXPECT_THAT(run(p, &r), testing::ElementsAre("P|1|2024.02.02||300111222|UAB Tiekėjas|10.00",
                                                 "P|2|2024.02.03|||UAB Pirkėjas|20.00",
                                                 "P|3|2024.02.04|||UAB Pirkėjas|30.00", "E||||||",
                                                 "G|||||Iš viso:|60.00"));
    EXPECT_FALSE(r.grouped);
}

// The receipts journal: the agent of the paid invoice groups and filters;
// the client's manager and category come from the client joined beside it.
TEST_F(PaymentJournalTest, ReceiptsByAgentAndClientManager) {
    // The agent is reached through the invoice number on the receipt's line. Receipt 1 pays
    // invoice 21 and so gets agent 4; receipt 2 names invoice 22, which is not stored, and lands
    // in the group with the empty heading, sorted first.
    sale(21, "2024.01.10", 40, "2410", 102, {{"Agentas", 4}});
    payment(1, "2024.02.02", 102, {}, {{{"FaktNr", 21}, {"Suma", 40}}}, "ipl1.db", "ipl2.db");
    payment(2, "2024.02.03", 101, {}, {{{"FaktNr", 22}, {"Suma", 15}}}, "ipl1.db", "ipl2.db");
    PaymentJournalParams p = params(1);
    p.grouping = QStringLiteral("Agentas");
    PaymentJournalResult r;
    EXPECT_THAT(run(p, &r), testing::ElementsAre("H||||||", "P|2|2024.02.03||101|UAB Pirkėjas|15.00", "T||||||15.00",
                                                 "H||||4|Jonas|", "P|1|2024.02.02||102|UAB Tiekėjas|40.00",
                                                 "T||||||40.00", "E||||||", "G|||||Iš viso:|55.00"));
    EXPECT_EQ(r.labelVisoSk, QStringLiteral("Iš viso  2  įplaukų."));
    p.grouping.clear();
    p.agent = QStringLiteral("4");
    p.category = QStringLiteral("3");
    p.clientManager = QStringLiteral("4");
    EXPECT_THAT(run(p, &r), testing::ElementsAre("P|1|2024.02.02||102|UAB Tiekėjas|40.00", "E||||||",
                                                 "G|||||Iš viso:|40.00"));
    EXPECT_EQ(r.label1, QStringLiteral("  Agentas:4Kliento vadyb.: 4;Kliento kategorija: 3;"));
    p = params(1);
    p.grouping = QStringLiteral("Kliento kategorija");
    p.form = 2;
    EXPECT_THAT(run(p), testing::ElementsAre("H||||||15.00", "H||||3|Didmena|40.00", "E||||||",
                                             "G|||||Iš viso:|55.00"));
}

// Projects and expense items: a heading per project and per item, the item
// and project totals; a line without either under the "not given" names.
TEST_F(PaymentJournalTest, ProjectAndExpenseItem) {
    // One payment is split over two expense items, so it is listed twice, with 5.00 under 4430 and
    // 10.00 under 6110. The project's total brings the parts together again as 15.00.
    payment(1, "2024.02.02", 101, {},
            {{{"FaktNr", 1}, {"Projekt", 7}, {"Istraipsnis", "6110"}, {"Suma", 10}},
             {{"FaktNr", 2}, {"Projekt", 7}, {"Istraipsnis", "4430"}, {"Suma", 5}}});
    payment(2, "2024.02.03", 101, {}, {{{"FaktNr", 3}, {"Suma", 8}}});
    PaymentJournalParams p = params();
    p.grouping = QString::fromLatin1(debts::kGroupProjectItem);
    EXPECT_THAT(run(p), testing::ElementsAre(
                            "H|||||***Projektas nenurodytas***|", "H|||||***Straipsnis nenurodytas***|",
                            "P|2|2024.02.03||101|UAB Pirkėjas|8.00", "T|||||    Iš viso pagal išl. straipsnį:  |8.00",
                            "T|||||    Iš viso pagal projektą:  |8.00", "H||||7|Statyba|",
                            "H||||4430|Skolos tiekėjams|", "P|1|2024.02.02||101|UAB Pirkėjas|5.00",
                            "T|||||    Iš viso pagal išl. straipsnį:  4430|5.00", "H||||6110|Nuoma|",
                            "P|1|2024.02.02||101|UAB Pirkėjas|10.00",
                            "T|||||    Iš viso pagal išl. straipsnį:  6110|10.00",
                            "T|||||    Iš viso pagal projektą:  7|15.00", "E||||||", "G|||||Iš viso:|23.00"));
    // Only the innermost level moves its total into the heading. The item headings show 5.00 and
    // 10.00, while the project heading stays without an amount and keeps its own total row below.
    p.form = 2;
    EXPECT_THAT(run(p), testing::ElementsAre("H|||||***Projektas nenurodytas***|",
                                             "H|||||***Straipsnis nenurodytas***|8.00",
                                             "T|||||    Iš viso pagal projektą:  |8.00", "H||||7|Statyba|",
                                             "H||||4430|Skolos tiekėjams|5.00", "H||||6110|Nuoma|10.00",
                                             "T|||||    Iš viso pagal projektą:  7|15.00", "E||||||",
                                             "G|||||Iš viso:|23.00"));
}

// The department with its sub-departments: lines of department 11 under 1
// are taken, and so are their account lines; without the box they are not.
TEST_F(PaymentJournalTest, SubDepartmentsAndTheLabels) {
    payment(1, "2024.02.02", 101, {}, {{{"FaktNr", 1}, {"Pkodas", 11}, {"Suma", 10}}});
    payment(2, "2024.02.03", 101, {}, {{{"FaktNr", 2}, {"Pkodas", 2}, {"Suma", 20}}});
    // Both account lines belong to payment 1 but to different departments. With department 1 and
    // its sub-departments chosen, the line of 11 stays and the line of 2 is dropped, so 2710 is
    // missing from the account sums as well.
    add("mok3.db", {{"Mnum", 1}, {"Bsask", "4430"}, {"Sapoz", 1}, {"Suma", 10}, {"Pkodas", 11}});
    add("mok3.db", {{"Mnum", 1}, {"Bsask", "2710"}, {"Sapoz", 2}, {"Suma", 10}, {"Pkodas", 2}});
    PaymentJournalParams p = params();
    p.department = QStringLiteral("1");
    p.form = 1;
    PaymentJournalResult r;
    // Department 1 has no lines of its own. The blank row that introduces the account sums is
    // written even when no sums follow.
    EXPECT_THAT(run(p, &r), testing::ElementsAre("E||||||", "G|||||Iš viso:|0.00", "E||||||"));
    EXPECT_EQ(r.label1, QStringLiteral("Padalinys:1  Centras"));
    p.subDepartments = true;
    EXPECT_THAT(run(p), testing::ElementsAre("P|1|2024.02.02||101|UAB Pirkėjas|10.00",
                                             "A||||4430|Skolos tiekėjams|10.00", "E||||||", "G|||||Iš viso:|10.00",
                                             "E||||||", "S||||4430|Skolos tiekėjams|10.00"));
}

// Bad input finds nothing and changes nothing; the statements use the indexes.
TEST_F(PaymentJournalTest, BadInputAndPlans) {
    // A payment inside the period has to exist, or the empty results below would prove nothing
    // about the typed text.
    paymentFive();
    testsupport::QueryPlanCheck plans(dataFolder());
    const QStringList nothing{"E||||||", "G|||||Iš viso:|0.00"};
    // Letters, a range that runs backwards, a quoted number and a wildcard: none of them may match
    // a payment or be ignored as if the field were empty.
    for (const char *typed : {"abc", "5-3", "'1'", "%"}) {
        PaymentJournalParams p = params();
        p.client = QString::fromLatin1(typed);
        EXPECT_EQ(run(p), nothing) << typed;
        p = params();
        p.documents = QString::fromLatin1(typed);
        EXPECT_EQ(run(p), nothing) << typed;
    }
    PaymentJournalParams p = params();
    p.dateFrom = p.dateTo = QStringLiteral("2024.03.01");
    EXPECT_EQ(run(p), nothing);
    for (const QString &g : debts::paymentJournalGroupings())
        for (int mode : {1, 2}) {
            p = params(mode);
            p.grouping = g;
            p.form = 1;
            p.subDepartments = true;
            p.department = QStringLiteral("1-3");
            p.agent = QStringLiteral("4");
            p.clientManager = QStringLiteral("4");
            // No payment passes these filters, so only closing rows remain: blank, grand total,
            // blank. Grouping by currency has no grand total, which leaves two.
            EXPECT_EQ(debts::BuildPaymentJournal(p).rows.size(), g == QStringLiteral("Valiuta") ? 2u : 3u) << g.toStdString();
        }
    // An empty list of violations means something only if statements were really observed, so
    // their number is checked first.
    EXPECT_GE(plans.statements(), 40);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
