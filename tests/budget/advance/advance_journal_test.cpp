// The journal of advance reports: grouped by person in both forms, by
// account, ungrouped, the period's edges, value lists bound (quotes and '%'
// find nothing), and the statement's plan.
#include "budget/advance/advance_journal.h"

#include "budget/budget_test_print.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using budget::AdvanceJournalParams;

// Runs BuildJournal over three stored reports and compares its rows, total and count, and then the
// sheet written from them. SetUp stores reports 1 and 2 in March and report 3 in February; each
// test takes its parameters from march(), changes what it needs and reads the rows through
// lines(), which flattens them to text. The reports differ in person, account and date, so each
// filter and grouping gives its own result.
class AdvanceJournalTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}});
        add("asmenys.db", {{"Kodas", 14}, {"Pava", "Petraitė Ona"}});
        // Only 2440 gets a name here. 2441 is used by report 2 but has no row in SASK.DB, which
        // gives the grouping by account its empty name.
        add("SASK.DB", {{"BSASK", "2440"}, {"SAPAV", "Atskaitingi asmenys"}});
        report(1, "1", "2024.03.31", 12, "Jonaitis Jonas", "2440", 172.59, "Kelionė");
        report(2, "2", "2024.03.15", 14, "Petraitė Ona", "2441", 60.00, "");
        // This one ends on 28 February, outside march(), so it shows up only when a test moves
        // dateFrom back.
        report(3, "3", "2024.02.28", 12, "Jonaitis Jonas", "2440", 200.00, "");
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void report(int nr, const char *number, const char *date, int person, const char *name, const char *account,
                double sum, const char *comment) {
        add("AvansAp1.db", {{"Nr", nr}, {"ApyskNr", number}, {"DataIki", date}, {"matats", person},
                            {"Pavarde", QString::fromUtf8(name)}, {"bsask", account}, {"Suma", sum},
                            {"Komentaras", QString::fromUtf8(comment)}});
    }
    AdvanceJournalParams march(const QString &grouping, int form) const {
        AdvanceJournalParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.grouping = grouping;
        p.form = form;
        return p;
    }
    // Seven cells joined by six bars, empty ones included, so a blank separating row reads as
    // "||||||" and an amount stands after the fifth bar.
    static QStringList lines(const budget::AdvanceJournalResult &r) {
        QStringList out;
        for (const budget::AdvanceJournalLine &l : r.rows)
            out << QStringList{l.Numeris, l.Data, l.Kodas, l.Pavarde, l.Komentaras, l.Suma, l.Bsask}.join(u'|');
        return out;
    }
};

TEST_F(AdvanceJournalTest, ByPersonShort) {
    // Form 0 gives each person a heading, his reports and a total, with a blank row between groups
    // but none after the last. The count is of reports, 2, not of the 7 rows, and 172.59 + 60.00 =
    // 232.59.
    const auto r = budget::BuildJournal(march(budget::kGroupByPerson, 0));
    EXPECT_EQ(lines(r), (QStringList{"||12|Jonaitis Jonas|||", "1|2024.03.31|12|Jonaitis Jonas|Kelionė|172.59|2440",
                                     "|||||172.59|", "||||||", "||14|Petraitė Ona|||",
                                     "2|2024.03.15|14|Petraitė Ona||60.00|2441", "|||||60.00|"}));
    EXPECT_DOUBLE_EQ(r.total, 232.59);
    EXPECT_EQ(r.count, 2);
}

TEST_F(AdvanceJournalTest, ByPersonTotalsOnly) {
    // Form 1 folds a group into one row: the heading itself carries the sum, while the total and
    // the count stay those of form 0.
    const auto r = budget::BuildJournal(march(budget::kGroupByPerson, 1));
    EXPECT_EQ(lines(r), (QStringList{"||12|Jonaitis Jonas||172.59|", "||14|Petraitė Ona||60.00|"}));
    EXPECT_DOUBLE_EQ(r.total, 232.59);
    EXPECT_EQ(r.count, 2);
}

TEST_F(AdvanceJournalTest, ByAccountWithAMissingName) {
    const auto r = budget::BuildJournal(march(budget::kGroupByAccount, 1));
    EXPECT_EQ(lines(r), (QStringList{"||2440|Atskaitingi asmenys||172.59|", "||2441|||60.00|"}));
}

TEST_F(AdvanceJournalTest, UngroupedInNumberOrderAndTotalsFormEmpty) {
    AdvanceJournalParams p = march(QString(), 0);
    p.dateFrom = QStringLiteral("2024.02.28");  // the edges are inside
    auto r = budget::BuildJournal(p);
    ASSERT_EQ(r.rows.size(), 3);
    // Number order is the reverse of date order here: report 1 ends on 31 March and report 3 on 28
    // February, so sorting by date would fail these two lines.
    EXPECT_EQ(r.rows[0].Numeris, "1");
    EXPECT_EQ(r.rows[2].Numeris, "3");
    EXPECT_DOUBLE_EQ(r.total, 432.59);
    p.form = 1;
    r = budget::BuildJournal(p);
    EXPECT_TRUE(r.rows.isEmpty());
    // Without grouping the totals form has no row to show, yet the reports are still read and
    // counted.
    EXPECT_EQ(r.count, 3);
}

TEST_F(AdvanceJournalTest, ValueListsAreBound) {
    struct Case {
        const char *persons, *accounts;
        int count;
    };
    // Both ',' and ';' separate values, an empty list does not filter, and the two lists must both
    // match: person 12 with account 2441 finds nothing, as his March report is on 2440.
    for (const Case &k : {Case{"12", "", 1}, Case{"12,14", "", 2}, Case{"", "2441", 1}, Case{"", "2440;2441", 2},
                          Case{"12", "2441", 0}, Case{"", "2440' or '1'='1", 0}, Case{"", "%", 0},
                          Case{"12 or 1=1", "", 0}}) {
        SCOPED_TRACE(std::string(k.persons) + " / " + k.accounts);
        AdvanceJournalParams p = march(QString(), 0);
        p.persons = QString::fromLatin1(k.persons);
        p.accounts = QString::fromLatin1(k.accounts);
        EXPECT_EQ(budget::BuildJournal(p).count, k.count);
    }
}

TEST_F(AdvanceJournalTest, CancelKeepsTheRowsSoFar) {
    int asked = 0;
    // The callback answers false the first time and true the second, so one row is taken before
    // the stop and must stay in the result.
    const auto r = budget::BuildJournal(march(QString(), 0), [&asked] { return ++asked > 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.rows.size(), 1);
}

TEST_F(AdvanceJournalTest, TheSheetHoldsAmountsAsNumbers) {
    const auto r = budget::BuildJournal(march(budget::kGroupByPerson, 0));
    excel::Workbook wb;
    budget::WriteAdvanceJournalSheet(wb.activeSheet(), r,
                                     {QStringLiteral("Avanso apyskaitų registravimo žurnalas"),
                                      QStringLiteral("2024.03.01-2024.03.31"), QString(), QStringLiteral("2440")});
    // Rows 1 to 4 hold the title, period, filters and column headings, so journal row i lands on
    // sheet row 5 + i: the second person's total, index 6, is on row 11.
    const excel::Sheet &s = wb.activeSheet();
    EXPECT_EQ(s.cell(1, 2).text, QStringLiteral("Avanso apyskaitų registravimo žurnalas"));
    EXPECT_EQ(s.cell(2, 1).text, "2024.03.01-2024.03.31");
    EXPECT_EQ(s.cell(3, 1).text, "Atskaitingas asmuo: ");
    EXPECT_EQ(s.cell(3, 5).text, QStringLiteral("Sąskaita: 2440"));
    EXPECT_EQ(s.cell(4, 4).text, QStringLiteral("Vardas, pavardė"));
    EXPECT_EQ(s.cell(5, 3).text, "12");
    // A heading without a sum must leave its cell empty, not hold a zero or a text.
    EXPECT_EQ(s.cell(5, 6).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(6, 1).text, "1");
    EXPECT_DOUBLE_EQ(s.cell(6, 6).number, 172.59);
    EXPECT_EQ(s.format(6, 6).numberFormat, "0.00");
    EXPECT_DOUBLE_EQ(s.cell(11, 6).number, 60.0);
    EXPECT_TRUE(s.format(4, 1).bold);
}

TEST_F(AdvanceJournalTest, ThePeriodIsReadOnTheDateIndex) {
    // Set up before the journals are built so that it sees their statements. Exactly one statement
    // is expected for each grouping, so an added lookup query would fail the count.
    testsupport::QueryPlanCheck plans(dataFolder());
    for (const QString &g : {QString(), budget::kGroupByPerson, budget::kGroupByAccount})
        budget::BuildJournal(march(g, 0));
    EXPECT_EQ(plans.statements(), 3);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
