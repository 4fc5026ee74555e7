// The payment journal by groups: nested levels with their total lines, the
// short form, cash expenses netting receipts, the remembered lists and the
// statements' plans.
#include "debts/debts_fixture.h"

#include "debts/journals/group_journal.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::GroupJournalParams;
using debts::PaymentJournalResult;
using debts::PaymentJournalRow;
using debtstest::FieldValues;

// Runs the payment journal over a few hand-made payments and receipts and compares the whole list
// of rows as text. Each row becomes "kind|number|code|name|sum", where the kind number, 0 to 7,
// picks a letter from the table, so a new kind needs a letter here too. A row without a sum ends
// in an empty field, which keeps it apart from a sum of 0.00. The tests write documents with pay,
// take the settings from params, change levels, form or filters, and get the texts from run, which
// can also hand back the full result for its captions and labels.
QString groupRowText(const PaymentJournalRow &r) {
    static const char kinds[] = "EPDAHTGS";
    return QStringList{QString(QLatin1Char(kinds[r.kind])), r.number, r.code, r.name,
                       r.amount ? QString::number(*r.amount, 'f', 2) : QString()}
        .join(QLatin1Char('|'));
}

class GroupJournalTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        client(102, QStringLiteral("UAB Tiekėjas"), 2);
        // Only 4430 is put into the chart; 4431 is left out on purpose, to get the "not given"
        // name.
        add("SASK.DB", {{"BSASK", "4430"}, {"SAPAV", "Skolos tiekėjams"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Department 11 belongs to 1 through PagrPadalinys, which the sub-department filter
        // follows.
        add("Padal.db", {{"Kodas", 11}, {"Pava", "Filialas"}, {"PagrPadalinys", 1}});
    }
    // Writes a payment by default, or a receipt when given the ipl tables. The date comes from the
    // number: 1 gives 2024.02.02 and 4 gives 2024.02.05, so numbers 1 to 28 stay inside the period
    // set by params. Fields in line are added last, after the defaults of the line row.
    void pay(int number, int client, const QString &account, double sum, const FieldValues &line = {},
             const char *headers = "mok1.db", const char *lines = "mok2.db") {
        settling(headers, lines, number, QStringLiteral("2024.02.%1").arg(number + 1, 2, 10, QLatin1Char('0')), client,
                 {{"Suma", sum}}, FieldValues{{"FaktNr", number}, {"Bsask", account}, {"Suma", sum}} + line);
    }
    // Mode 1 is the receipts journal, 2 the payments and 3 cash expenses, which takes both. Levels
    // are left empty, so a test that sets none gets a plain list.
    GroupJournalParams params(int mode = 2) const {
        GroupJournalParams p;
        p.dataFolder = dataFolder();
        p.mode = mode;
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.dateFrom = QStringLiteral("2024.02.01");
        p.dateTo = QStringLiteral("2024.02.29");
        return p;
    }
    static QStringList run(const GroupJournalParams &p, PaymentJournalResult *out = nullptr) {
        PaymentJournalResult r = debts::BuildPaymentJournalByGroups(p);
        QStringList rows;
        for (const PaymentJournalRow &row : r.rows) rows << groupRowText(row);
        // Moved out only after the rows were turned into text; moving earlier would leave nothing
        // to read.
        if (out) *out = std::move(r);
        return rows;
    }
};

// Two levels: client, then debt account. A change of the account writes its
// total; a change of the client the inner totals, the client's and an empty
// row; an account missing from the chart is "*** Nenurodyta ***".
TEST_F(GroupJournalTest, TwoLevelsInBothForms) {
    pay(1, 101, "4430", 10);
    pay(2, 101, "4430", 20);
    pay(3, 101, "4431", 7);
    pay(4, 102, "4430", 5);
    GroupJournalParams p = params();
    // The first name is no known field and is expected to be skipped: the rows below show two
    // levels, not three.
    p.levels = {QStringLiteral("Nežinomas"), QStringLiteral("Klientas"), QStringLiteral("Skolos sąskaita")};
    PaymentJournalResult r;
    // Only the outer level opens with a heading row; the account level shows just its totals. The
    // sums add up upwards: 10 + 20 = 30, with 7 it is 37 for client 101, and with 5 of client 102
    // it is 42.
    EXPECT_THAT(run(p, &r),
                testing::ElementsAre("H||101|UAB Pirkėjas|", "P|1|101||10.00", "P|2|101||20.00",
                                     "T|||Iš viso: 4430  Skolos tiekėjams|30.00", "P|3|101||7.00",
                                     "T|||Iš viso: 4431  *** Nenurodyta ***|7.00", "T|||Iš viso: 101  UAB Pirkėjas|37.00",
                                     "E||||", "H||102|UAB Tiekėjas|", "P|4|102||5.00",
                                     "T|||Iš viso: 4430  Skolos tiekėjams|5.00", "T|||Iš viso: 102  UAB Tiekėjas|5.00",
                                     "E||||", "G|||Iš viso:|42.00"));
    EXPECT_TRUE(r.byGroups);
    EXPECT_EQ(r.caption, QStringLiteral("Mokėjimų žurnalas"));
    p.form = 1;
    // The short form drops the payments and the empty rows, and the group totals lose their "Iš
    // viso:" prefix; the grand total keeps it.
    EXPECT_THAT(run(p), testing::ElementsAre("H||101|UAB Pirkėjas|", "T|||4430  Skolos tiekėjams|30.00",
                                             "T|||4431  *** Nenurodyta ***|7.00", "T|||101  UAB Pirkėjas|37.00",
                                             "H||102|UAB Tiekėjas|", "T|||4430  Skolos tiekėjams|5.00",
                                             "T|||102  UAB Tiekėjas|5.00", "G|||Iš viso:|42.00"));
    // One level in the short form: a line a group.
    p.levels = {QStringLiteral("Klientas")};
    // With a single level the heading row goes too, since the total line already names the client.
    EXPECT_THAT(run(p), testing::ElementsAre("T|||101  UAB Pirkėjas|37.00", "T|||102  UAB Tiekėjas|5.00",
                                             "G|||Iš viso:|42.00"));
    // Without levels: every payment, or only the grand total.
    p.levels.clear();
    EXPECT_THAT(run(p), testing::ElementsAre("G|||Iš viso:|42.00"));
    p.form = 0;
    // Four payments and the grand total.
    EXPECT_EQ(run(p).size(), 5);
    // The currency as a level groups by its code.
    p.levels = {QStringLiteral("Valiuta")};
    p.form = 1;
    // The payments carry no currency, so they fall into one group with an empty code; the two
    // spaces before the name are the separator after that code.
    EXPECT_THAT(run(p), testing::ElementsAre("T|||  *** Nenurodyta ***|42.00", "G|||Iš viso:|42.00"));
}

// Cash expenses: payments and receipts together, a receipt lowering the
// totals and counted apart.
TEST_F(GroupJournalTest, CashExpensesNetTheReceipts) {
    pay(1, 102, "4430", 100);
    // It has the same number as the payment above but lives in other tables, so the two must not
    // be mixed up.
    pay(1, 101, "2410", 30, {}, "ipl1.db", "ipl2.db");
    // The null Tpoz comes after the "T" that settling writes and takes its place; this receipt of
    // 5 must not be counted.
    settling("ipl1.db", "ipl2.db", 2, "2024.02.03", 101, {{"Suma", 5}, {"Tpoz", QVariant()}},
             {{"FaktNr", 2}, {"Bsask", "2410"}, {"Suma", 5}});
    // A header with neither lines nor Tpoz, which must not raise the count of receipts.
    add("ipl1.db", {{"Mnum", 9}, {"Mbud", 1}, {"Mdata", "2024.02.20"}, {"Tpkodas", 101}});
    GroupJournalParams p = params(3);
    PaymentJournalResult r;
    // The receipt enters with a minus: 100 - 30 = 70. The counts at the end are of documents, one
    // of each kind, and carry no sum.
    EXPECT_THAT(run(p, &r), testing::ElementsAre("P|1|102||100.00", "P|1|101||-30.00", "G|||Iš viso:|70.00",
                                                 "E||||", "T|||Iš viso 1 mokėjimų.|", "T|||Iš viso 1 įplaukų.|"));
    EXPECT_EQ(r.caption, QStringLiteral("Kasinės išlaidos"));
    p.levels = {QStringLiteral("Klientas")};
    p.form = 1;
    // Groups are ordered by client code, so 101 comes first although its only document is a
    // receipt, and its total is negative.
    EXPECT_THAT(run(p), testing::ElementsAre("T|||101  UAB Pirkėjas|-30.00", "T|||102  UAB Tiekėjas|100.00",
                                             "G|||Iš viso:|70.00", "E||||", "T|||Iš viso 1 mokėjimų.|",
                                             "T|||Iš viso 1 įplaukų.|"));
    // The receipts journal alone.
    EXPECT_THAT(run(params(1)), testing::ElementsAre("P|1|101||30.00", "G|||Iš viso:|30.00"));
}

// The filters and labels: the department with its sub-departments, value
// lists bound (letters find nothing), the one department's name.
TEST_F(GroupJournalTest, FiltersAndLabels) {
    pay(1, 101, "4430", 10, {{"Pkodas", 11}});
    pay(2, 101, "4430", 20, {{"Pkodas", 2}});
    GroupJournalParams p = params();
    p.department = QStringLiteral("1");
    PaymentJournalResult r;
    // No payment is booked on department 1 itself, so nothing is listed, but the grand total still
    // appears as 0.00.
    EXPECT_THAT(run(p, &r), testing::ElementsAre("G|||Iš viso:|0.00"));
    EXPECT_EQ(r.label1, QStringLiteral("Padalinys:1  Centras"));
    p.subDepartments = true;
    // Department 11 now counts as part of 1; the payment on department 2 stays out.
    EXPECT_THAT(run(p), testing::ElementsAre("P|1|101||10.00", "G|||Iš viso:|10.00"));
    // Starts from fresh settings, so that the department filter doesn't affect the next check.
    p = params();
    p.client = QStringLiteral("abc");
    p.debtAccount = QStringLiteral("44%");
    EXPECT_THAT(run(p, &r), testing::ElementsAre("G|||Iš viso:|0.00"));
    // The labels repeat the filters as they were typed, even when these find nothing.
    EXPECT_EQ(r.labelKlientas, QStringLiteral("Klientas: abc"));
    EXPECT_EQ(r.label1, QStringLiteral("Skolos sąskaita: 44%; "));
}

// The remembered lists: cp1257 with CR LF, read back; a missing file is
// nothing.
TEST_F(GroupJournalTest, RememberedLists) {
    const QString path = debts::groupJournalListFile(workFolder(), 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/MokAtaskaita1.txt")));
    // A missing file gives no value at all, which a caller can tell from an empty list.
    EXPECT_FALSE(debts::readGroupJournalList(path).has_value());
    ASSERT_TRUE(debts::writeGroupJournalList(path, {QStringLiteral("Išlaidų straipsniai"), QStringLiteral("Klientas")}));
    QFile f(path);
    // Opened without text mode, so the line ends are compared exactly as they were written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In cp1257 š is F0 and ų is F8. A hex escape takes in all hex digits after it, so changing
    // the letter that follows one can change the byte.
    EXPECT_EQ(f.readAll(), QByteArray("I\xf0laid\xf8 straipsniai\r\nKlientas\r\n"));
    // The line end after the last entry must not add an empty one to the list.
    EXPECT_EQ(debts::readGroupJournalList(path),
              (QStringList{QStringLiteral("Išlaidų straipsniai"), QStringLiteral("Klientas")}));
}

TEST_F(GroupJournalTest, TheStatementsUseTheIndexes) {
    pay(1, 101, "4430", 10);
    testsupport::QueryPlanCheck plans(dataFolder());
    for (int mode : {1, 2, 3}) {
        GroupJournalParams p = params(mode);
        // Groups by all fields the journal offers, so that the lookups behind each of them are
        // part of the checked statements.
        p.levels = debts::groupJournalFields();
        p.subDepartments = true;
        p.department = QStringLiteral("1-3");
        p.client = QStringLiteral("101");
        // The payment has no department, so the filter 1-3 leaves it out and only closing rows
        // remain: the grand total alone, or in mode 3 also an empty row and two count lines.
        EXPECT_EQ(debts::BuildPaymentJournalByGroups(p).rows.size(), mode == 3 ? 4u : 1u);
    }
    // Guards the next check: without a minimum of statements seen, an empty list of violations
    // would prove nothing.
    EXPECT_GE(plans.statements(), 6);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
