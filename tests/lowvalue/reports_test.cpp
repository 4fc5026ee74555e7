/*
 * Runs the balance, acquisition, write-off, movement and inventory reports over a small set of
 * cards whose totals can be worked out by hand, and then the printouts built from them. A report
 * takes the data folder, parameters and a department tree and returns lines with totals; a
 * printout is built from that finished result and is checked through the texts it puts on each
 * page. After a change of parameters the result therefore has to be built again before it is
 * printed. The three cards cover a purchase written off in two parts, an opening balance partly
 * passed to another department, and a plain later purchase. The last test runs the main reports
 * again to see how their queries use the indexes.
 */
#include "lowvalue/lv_fixture.h"

#include "lowvalue/code_names.h"
#include "lowvalue/reports/balance_printouts.h"
#include "lowvalue/reports/balance_reports.h"
#include "lowvalue/reports/inventory_printouts.h"
#include "lowvalue/reports/inventory_record.h"
#include "lowvalue/reports/movement_printouts.h"
#include "lowvalue/reports/movement_report.h"
#include "lowvalue/reports/report_support.h"
#include "printforms/banded_report.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using namespace lowvalue;

// Departments 1 with 2 and 3 under it, 4 under 2, and 5; cards 15, 16, 17.
class ReportsTest : public lvtest::Fixture {
protected:
    // Stock and documents are written directly into the tables, so what a saved document would
    // keep in step must agree by hand here: a batch's PardKie and PardSum with the rows in the
    // TTnur4 and TTVid4 tables.
    void SetUp() override {
        Fixture::SetUp();
        // The base fixture's departments have no parents and use the same codes 1 to 5; left in
        // place, they would stand beside the tree's rows as duplicates.
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "Padal.db"));
        // Pairs of code and parent. A parent of 0 is stored as null, which makes 1 and 5 the tops;
        // other parents are stored as text.
        const int tree[][2] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 0}};
        for (const auto &d : tree)
            insert("Padal.db", {{"Kodas", d[0]}, {"Pava", QStringLiteral("Padalinys %1").arg(d[0])},
                                {"PagrPadalinys", d[1] ? QVariant(QString::number(d[1])) : QVariant()}});
        insert("TTPrezas.db", {{"Poz", 0}, {"kodas", 1}, {"pavad", "Pirkimas"}});
        insert("TTPrezas.db", {{"Poz", 0}, {"kodas", 2}, {"pavad", "Likutis"}});
        // Card 15: bought 2024.03.05, written off 3 for 50.01 and 3 for 49.99.
        batch("15", 1, 2, 7, 6, 16.67, 100.00, "2024.03.05",
              {{"Priezastis", 1}, {"TPkodas", 501}, {"PardKie", 6.0}, {"PardSum", 100.0}, {"PardPoz", true}});
        // The two write-offs add up to the whole batch, 50.01 + 49.99 = 100.00 and 3 + 3 = 6,
        // matching the batch's PardKie and PardSum. The uneven cents show whether a report uses
        // the booked sums or multiplies a price again.
        move("TTnur4.db", "15", 1, "2024.04.30", 1, 2, 7, 3, 50.01, 4);
        move("TTnur4.db", "15", 1, "2024.05.31", 2, 2, 7, 3, 49.99, 4);
        // Card 16: an opening balance of 4 at 50.00, one passed to department 5 on 2024.04.10.
        batch("16", 1, 4, 8, 4, 50, 200, "2024.01.01",
              {{"Priezastis", 2}, {"DTipas", 0}, {"PardKie", 1.0}, {"PardSum", 50.0}});
        // The receiving side of the transfer. The unit also remains in batch 1's quantity of 4,
        // with PardKie 1 marking it as gone, so the card still holds 3 + 1 = 4 units worth 200.00.
        batch("16", 2, 5, 8, 1, 50, 50, "2024.04.10", {{"Priezastis", 2}, {"DTipas", 2}});
        // The transfer's header, which names both the giving department 4 and the receiving
        // department 5; the row below holds the quantity that left.
        insert("TTVid1.db", {{"DokNr", 1}, {"FaktNr", 1}, {"FaktD", "2024.04.10"}, {"TPoz", "T"}, {"Suma", 50.0},
                             {"Pkodas", 4}, {"MatAts", 8}, {"GPKodas", 5}, {"GMatats", 8}});
        move("TTVid4.db", "16", 1, "2024.04.10", 1, 4, 8, 1, 50.00, 2);
        // The same opening balance in the table that the opening balance report reads. It repeats
        // batch 1 as it stood at the start, before the transfer.
        insert("TTLikuc.db", {{"KortNr", "16"}, {"KortEil", 1}, {"Data", "2024.01.01"}, {"Pkodas", 4}, {"MatAts", 8},
                              {"Kaina", 50.0}, {"Kiekis", 4.0}, {"Suma", 200.0}, {"Priezastis", 2}, {"Klase", "K1"},
                              {"Tsask", "2044"}, {"Fondas", "2049"}});
        // Card 17: bought 2024.04.20, 2 at 15.00.
        batch("17", 1, 3, 7, 2, 15, 30, "2024.04.20", {{"Priezastis", 1}, {"DNum", 2}});
        for (const char *c : {"15", "16", "17"}) cardRow(c, QStringLiteral("Daiktas ") + c);
    }
    // Adds one outgoing row to a batch, identified by card and line. The document type follows the
    // table name: 3 for the TTnur tables, 2 for the others. The price comes from the sum, so 50.01
    // for 3 gives 16.67, and a quantity of 0 gives 0 instead of a division by zero.
    void move(const char *table, const char *card, int line, const char *date, int doc, int dept, int person,
              double qty, double sum, int reason) {
        insert(table, {{"KortNr", card}, {"KortEil", line}, {"DNum", doc}, {"FaktNr", doc}, {"Data", date},
                       {"PKodas", dept}, {"MatAts", person}, {"DTipas", QString::fromLatin1(table).startsWith("TTnur") ? 3 : 2},
                       {"Kaina", qty ? sum / qty : 0}, {"Kiekis", qty}, {"Suma", sum}, {"Priezastis", reason},
                       {"Klase", "K1"}, {"Tsask", "2044"}, {"Fondas", "2049"}});
    }
    // Goes through the same panel that turns captions into report fields, so the captions must be
    // spelled as the Reports mapping knows them.
    static core::ReportFieldTable sortedBy(std::initializer_list<const char *> captions) {
        core::SortGroupPanel panel(QStringList{}, core::CaptionMapping::Reports);
        for (const char *c : captions) panel.order << QString::fromUtf8(c);
        return panel.fieldTable();
    }
    // One text per line, as in "16|4|200.00": the chosen field, the quantity without trailing
    // zeros and the sum with two decimals. Comparing lists checks the order of the lines as well.
    static QStringList text(const ReportResult &r, const char *field) {
        QStringList out;
        for (const ReportLine &l : r.lines)
            out << QStringLiteral("%1|%2|%3").arg(l.value(QString::fromLatin1(field)).toString()).arg(l.Kiekis).arg(l.Suma, 0, 'f', 2);
        return out;
    }
};

// The tree decides which departments a filter selects and which top department a line is counted
// under, so the reports below lean on the results checked here.
TEST_F(ReportsTest, TheDepartmentTreeHasSubtreesRootsAndLoops) {
    DepartmentTree t(dataFolder());
    // Department 4 comes after 3 although it lies under 2: the result is not in depth-first order.
    EXPECT_EQ(t.subtree(1), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.subtree(2), (QList<int>{2, 4}));
    EXPECT_EQ(t.DepartmentRoot(4), 1);
    EXPECT_EQ(t.DepartmentRoot(5), 5);
    EXPECT_TRUE(t.problems().isEmpty());
    // A code brings its subtree along, so "2" gives 2 and 4, and "2-3" gives 2, 4 and then 3. A
    // part that is no number is passed over, and a text without a known department gives an empty
    // list. "1;2" yields four codes without repeating 2 and 4.
    const struct {
        const char *text;
        QList<int> codes;
    } cases[] = {{"2", {2, 4}}, {"3,5", {3, 5}}, {"2-3", {2, 4, 3}}, {"3,x", {3}}, {"abc", {}}, {"9", {}}, {"1;2", {1, 2, 3, 4}}};
    for (const auto &c : cases) EXPECT_EQ(t.expand(QString::fromLatin1(c.text)), c.codes) << c.text;
    // A department that is its own parent, and a loop through two.
    insert("Padal.db", {{"Kodas", 10}, {"Pava", "Savas"}, {"PagrPadalinys", "10"}});
    insert("Padal.db", {{"Kodas", 11}, {"Pava", "A"}, {"PagrPadalinys", "12"}});
    insert("Padal.db", {{"Kodas", 12}, {"Pava", "B"}, {"PagrPadalinys", "11"}});
    insert("Padal.db", {{"Kodas", 13}, {"Pava", "C"}, {"PagrPadalinys", "99"}});
    // Built after the inserts, so that it sees the faulty departments; `t` was created before
    // them.
    DepartmentTree loops(dataFolder());
    // A department caught in a loop has no top and gives 0. One whose parent does not exist, like
    // 13 under 99, counts as its own top.
    EXPECT_EQ(loops.DepartmentRoot(10), 0);
    EXPECT_EQ(loops.DepartmentRoot(11), 0);
    EXPECT_EQ(loops.DepartmentRoot(13), 13);
    // A loop is reported once with its members joined, not once per member; for a missing parent
    // the message names the parent, not the child.
    EXPECT_EQ(loops.problems(), (QStringList{"Blogai nurodytas padal. 10", "Blogai nurodytas padal. 11,12",
                                             "Nera pagr.padalinio 99"}));
    // Walking down a loop must end: each member appears once.
    EXPECT_EQ(loops.subtree(11), (QList<int>{11, 12}));
}

TEST_F(ReportsTest, TheBalancesDetailedAndShortByTopDepartment) {
    DepartmentTree tree(dataFolder());
    ReportParams p;
    const ReportResult detailed = CurrentBalances(dataFolder(), p, tree);
    // Card 15 is missing because nothing of it is left. Card 16 is one line although it lies in
    // two departments: 3 at 50.00 in 4 and 1 in 5.
    EXPECT_EQ(text(detailed, "KortNr"), (QStringList{"16|4|200.00", "17|2|30.00"}));
    EXPECT_DOUBLE_EQ(detailed.total, 230);
    p.form = ReportForm::Short;
    p.fields = sortedBy({"Padalinys"});
    p.detailByDepartment = false;
    // Department 4's 150.00 and department 3's 30.00 both count under 1, giving 5 units and
    // 180.00; 5 is a top of its own.
    EXPECT_EQ(text(CurrentBalances(dataFolder(), p, tree), "Pkodas"), (QStringList{"1|5|180.00", "5|1|50.00"}));
    p.detailByDepartment = true;
    EXPECT_EQ(text(CurrentBalances(dataFolder(), p, tree), "Pkodas"),
              (QStringList{"3|2|30.00", "4|3|150.00", "5|1|50.00"}));
    // The short form without a sort field builds nothing.
    p.fields.clear();
    EXPECT_FALSE(CurrentBalances(dataFolder(), p, tree).built);
}

// The opening balances: card 16 with one row (department 4, person 8, 4 at
// 50.00), card 18 with two (department 3, person 7, 2 at 10.00; department
// 5, person 8, 1 at 10.00). Selected by the filters (a department with its
// subtree), detailed in card order, short grouped by the panel's fields, the
// departments replaced by their top one or by the single one given.
TEST_F(ReportsTest, TheOpeningBalancesSelectGroupAndReplaceDepartments) {
    // The price is fixed at 10.00, so the sum follows from the quantity. The accounts are K2's,
    // and reason 2 is the same as in card 16's opening row.
    const auto opening = [this](const char *card, int line, int dept, int person, double qty, const char *klase) {
        insert("TTLikuc.db", {{"KortNr", card}, {"KortEil", line}, {"Data", "2024.01.01"}, {"Pkodas", dept},
                              {"MatAts", person}, {"Kaina", 10.0}, {"Kiekis", qty}, {"Suma", qty * 10.0},
                              {"Priezastis", 2}, {"Klase", klase}, {"Tsask", "2045"}, {"Fondas", "2059"}});
    };
    opening("18", 1, 3, 7, 2, "K2");
    opening("18", 2, 5, 8, 1, "K2");
    cardRow("18", QStringLiteral("Spinta"));
    DepartmentTree tree(dataFolder());
    const auto lines = [](const ReportResult &r) {
        QStringList out;
        for (const ReportLine &l : r.lines)
            out << QStringLiteral("%1/%2 d%3 p%4 %5 %6").arg(l.KortNr).arg(l.KortEil).arg(l.Pkodas).arg(l.MatAts)
                       .arg(l.Kiekis).arg(l.Suma, 0, 'f', 2);
        return out;
    };
    // The opening balances have a caption mapping of their own, so sortedBy with its Reports
    // mapping does not serve here.
    const auto grouped = [](std::initializer_list<const char *> captions) {
        core::SortGroupPanel panel(QStringList{}, core::CaptionMapping::OpeningBalances);
        for (const char *c : captions) panel.order << QString::fromUtf8(c);
        return panel.fieldTable();
    };

    // Every balance, in card order: 200.00 + 20.00 + 10.00.
    ReportParams p;
    ReportResult r = OpeningBalances(dataFolder(), p, tree);
    ASSERT_TRUE(r.built);
    EXPECT_EQ(lines(r), (QStringList{"16/1 d4 p8 4 200.00", "18/1 d3 p7 2 20.00", "18/2 d5 p8 1 10.00"}));
    EXPECT_DOUBLE_EQ(r.total, 230);
    EXPECT_DOUBLE_EQ(r.quantity, 7);

    // The selection: department 1 with its subtree (2, 3, 4), person 8, class K2, reason 1.
    const struct {
        // Filled by position in the cases below: departments first, persons second, classes third
        // and reasons sixth. The case with reason 1 is empty because the three opening rows carry
        // reason 2.
        ReportFilters filters;
        QStringList expected;
        double total;
        QString subtitle;
    } selections[] = {
        {{"1"}, {"16/1 d4 p8 4 200.00", "18/1 d3 p7 2 20.00"}, 220, " Padalinys: 1"},
        {{"3,5"}, {"18/1 d3 p7 2 20.00", "18/2 d5 p8 1 10.00"}, 30, " Padalinys: 3,5"},
        {{"", "8"}, {"16/1 d4 p8 4 200.00", "18/2 d5 p8 1 10.00"}, 210, " Asmuo: 8"},
        {{"", "", "K2"}, {"18/1 d3 p7 2 20.00", "18/2 d5 p8 1 10.00"}, 30, QStringLiteral(" Klasė: K2")},
        {{"", "", "", "", "", "1"}, {}, 0, QStringLiteral(" Prežast: 1")},
    };
    for (const auto &c : selections) {
        ReportParams s;
        s.filters = c.filters;
        const ReportResult got = OpeningBalances(dataFolder(), s, tree);
        EXPECT_EQ(lines(got), c.expected) << c.subtitle.toStdString();
        EXPECT_DOUBLE_EQ(got.total, c.total) << c.subtitle.toStdString();
        // The subtitle repeats the filter as it was typed, "1", and not the departments it expands
        // to.
        EXPECT_EQ(got.subtitle, c.subtitle);
    }

    // Departments replaced: each by its top one (4 and 3 under 1), or all by
    // the single one given.
    p.detailByDepartment = false;
    // Only the department shown changes. The lines stay separate and in card order, since this is
    // still the detailed form.
    EXPECT_EQ(lines(OpeningBalances(dataFolder(), p, tree)),
              (QStringList{"16/1 d1 p8 4 200.00", "18/1 d1 p7 2 20.00", "18/2 d5 p8 1 10.00"}));
    // Selects department 1 with its subtree, so 18/2 in department 5 drops out and the rest shows
    // the department given.
    p.filters.departments = "1";
    EXPECT_EQ(lines(OpeningBalances(dataFolder(), p, tree)), (QStringList{"16/1 d1 p8 4 200.00", "18/1 d1 p7 2 20.00"}));
    // The same parameters serve the short form below, which has to cover all three rows again.
    p.filters.departments.clear();

    // The brief form summed per department: 220.00 under the upper department
    // and 10.00; each department alone 20.00, 200.00 and 10.00; per holder
    // 20.00 and 210.00.
    p.form = ReportForm::Short;
    p.fields = grouped({"Padalinys"});
    const auto sums = [](const ReportResult &r, const char *field) {
        QStringList out;
        for (const ReportLine &l : r.lines)
            out << QStringLiteral("%1: %2 %3").arg(l.value(QString::fromLatin1(field)).toString()).arg(l.Kiekis)
                       .arg(l.Suma, 0, 'f', 2);
        return out;
    };
    // 4 units and 200.00 from department 4 with 2 units and 20.00 from department 3 make 6 and
    // 220.00 under 1.
    EXPECT_EQ(sums(OpeningBalances(dataFolder(), p, tree), "Pkodas"), (QStringList{"1: 6 220.00", "5: 1 10.00"}));
    p.detailByDepartment = true;
    // The groups come in the order of the sort field, 3 before 4, although card 16 in department 4
    // is read first in card order.
    EXPECT_EQ(sums(OpeningBalances(dataFolder(), p, tree), "Pkodas"),
              (QStringList{"3: 2 20.00", "4: 4 200.00", "5: 1 10.00"}));
    p.fields = grouped({"Mat. atsk. asmuo"});
    // Person 8 holds rows in two departments, 200.00 in 4 and 10.00 in 5, and they fall into one
    // group.
    EXPECT_EQ(sums(OpeningBalances(dataFolder(), p, tree), "MatAts"), (QStringList{"7: 2 20.00", "8: 5 210.00"}));
    // The short form without a sort field builds nothing.
    p.fields.clear();
    EXPECT_FALSE(OpeningBalances(dataFolder(), p, tree).built);
}

// A balance at a date is the batches taken in by then, less what has gone out of them. Card 15's
// last write-off, on 2024.05.31, lies after each date asked for, so the card is still there.
TEST_F(ReportsTest, TheBalancesAtADate) {
    DepartmentTree tree(dataFolder());
    ReportParams p;
    // At 2024.04.10 cards 15 and 16 give 100.00 + 200.00. At 2024.04.30 card 17 adds 30.00, and
    // the write-off dated that very day is not yet taken off. At 2024.05.15 it is: 330.00 - 50.01
    // = 279.99. With reason 1 card 16 drops out, leaving 49.99 + 30.00 = 79.99.
    const struct {
        const char *date, *reasons;
        double total;
    } cases[] = {{"2024.04.10", "", 300}, {"2024.04.30", "", 330}, {"2024.05.15", "", 279.99},
                 // The write-offs of the chosen batches count whatever their own reason.
                 {"2024.05.15", "1", 79.99}};
    for (const auto &c : cases) {
        p.date = QString::fromLatin1(c.date);
        p.filters.reasons = QString::fromLatin1(c.reasons);
        EXPECT_DOUBLE_EQ(BalancesAtDate(dataFolder(), p, tree).total, c.total) << c.date << " " << c.reasons;
    }
    p.filters.reasons.clear();
    p.date = "2024.05.15";
    EXPECT_EQ(text(BalancesAtDate(dataFolder(), p, tree), "KortNr"),
              (QStringList{"15|3|49.99", "16|4|200.00", "17|2|30.00"}));
    // "abc" selects nothing; "3,x" the department 3 alone.
    p.filters.departments = "abc";
    // A filter text that yields no department must select nothing. Treated like an empty filter,
    // it would return the whole company.
    EXPECT_TRUE(BalancesAtDate(dataFolder(), p, tree).lines.isEmpty());
    p.filters.departments = "3,x";
    EXPECT_EQ(text(BalancesAtDate(dataFolder(), p, tree), "KortNr"), QStringList{"17|2|30.00"});
    // A quote in a class list is a value like another.
    p.filters.departments.clear();
    p.filters.classes = "K1\";x";
    // The quote has to reach the database as data. No class has this name, so the result is empty
    // and the statement does not break.
    EXPECT_TRUE(BalancesAtDate(dataFolder(), p, tree).lines.isEmpty());
}

// Both ends of the period count: the second write-off is dated 2024.05.31, the last day asked for.
// Acquisitions are the batches taken in, 100.00 for card 15 and 30.00 for card 17. Card 16's
// opening balance is dated before the first period, and its transferred batch is not an
// acquisition.
TEST_F(ReportsTest, AcquisitionsAndWriteOffsOfAPeriod) {
    DepartmentTree tree(dataFolder());
    ReportParams p;
    p.from = "2024.03.01";
    p.to = "2024.04.30";
    const ReportResult bought = Acquisitions(dataFolder(), p, tree);
    ASSERT_EQ(bought.lines.size(), 2);
    EXPECT_EQ(bought.lines[0].KortNr, "15");
    EXPECT_EQ(bought.lines[0].TPkodas, 501);
    EXPECT_DOUBLE_EQ(bought.total, 130);
    p.from = "2024.04.01";
    p.to = "2024.05.31";
    const ReportResult gone = WriteOffs(dataFolder(), p, tree);
    EXPECT_EQ(text(gone, "DNum"), (QStringList{"1|3|50.01", "2|3|49.99"}));
    EXPECT_DOUBLE_EQ(gone.total, 100);
    // By department without detail, one department is one group.
    p.from = "2024.01.01";
    p.fields = sortedBy({"Padalinys"});
    p.detailByDepartment = false;
    // With the start moved to 2024.01.01 card 16's opening batch comes in too, but the batch
    // received by transfer still does not. The form is the detailed one, so the three lines stay
    // separate, each under top department 1.
    EXPECT_EQ(text(Acquisitions(dataFolder(), p, tree), "Pkodas"),
              (QStringList{"1|6|100.00", "1|4|200.00", "1|2|30.00"}));
}

// The texts of every page of a printout, in drawing order.
QStringList printedTexts(const printforms::BandedReport &r, int *pages = nullptr) {
    const core::PageDescription d = printforms::DescribeReport(r);
    // The page count is wanted by a few callers, so the pointer may be null.
    if (pages) *pages = d.pageCount();
    QStringList out;
    for (int i = 0; i < d.pageCount(); ++i)
        for (const core::PageItem &item : d.page(i))
            if (item.kind == core::PageItem::Kind::Text) out << item.text;
    return out;
}

TEST_F(ReportsTest, ThePrintoutsShowTheLinesGroupsAndTotals) {
    DepartmentTree tree(dataFolder());
    BalancePrintout out;
    out.dataFolder = dataFolder();
    // The default parameters give the detailed form with no filter. The result is built
    // separately, and the printout receives it ready-made.
    out.result = CurrentBalances(dataFolder(), out.params, tree);
    out.settings.subtitle = "2024.06.01";
    QStringList texts = printedTexts(BuildBalancePrintout(out));
    EXPECT_TRUE(texts.contains("TT.  Likučiai .(detali)."));
    const qsizetype card16 = texts.indexOf("16");
    ASSERT_GE(card16, 0);
    // The texts of a row follow its card number in drawing order: name, unit, price, quantity and
    // sum. The assertion before it matters, as a missing card gives index -1 and mid would then
    // start at the top of the page.
    EXPECT_EQ(texts.mid(card16 + 1, 5), (QStringList{"Daiktas 16", "vnt", "50.00", "4", "200.00"}));
    EXPECT_EQ(texts.mid(texts.indexOf("Iš viso:"), 2), (QStringList{"Iš viso:", "230.00"}));

    // Short by department with subtotals: the header names the department.
    core::SortGroupPanel panel(QStringList{"Padalinys", "Kort. Nr."});
    panel.AddSortField(0);
    panel.AddGroupField(0);
    out.params.form = ReportForm::Short;
    // The same fields go to both sides: the parameters group the result, and the settings lay out
    // its columns. If they differed, the columns would ask for something the lines were not
    // grouped by.
    out.params.fields = out.settings.fields = panel.fieldTable();
    out.settings.subtotals = true;
    out.params.detailByDepartment = false;
    // The form, the fields and the department setting have changed since the first result, so it
    // is built anew.
    out.result = CurrentBalances(dataFolder(), out.params, tree);
    int pages = 0;
    printforms::BandedReport shortForm = BuildBalancePrintout(out);
    EXPECT_FALSE(shortForm.landscape);
    texts = printedTexts(shortForm, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(texts.contains("TT.Likučiai (trumpa)  2024.06.01"));
    EXPECT_TRUE(texts.contains("1  Padalinys 1"));
    EXPECT_TRUE(texts.contains("Iš viso pagal :1  Padalinys 1"));
    EXPECT_TRUE(texts.contains("180.00"));
    EXPECT_EQ(texts.mid(texts.indexOf("Iš viso"), 2), (QStringList{"Iš viso", "230.00"}));

    // A column that starts beyond 190 turns the page.
    const struct {
        // Width decides, not the number of columns: three narrow columns stay upright, while three
        // with the name among them turn the page.
        QStringList captions;
        bool landscape;
    } cases[] = {{{"Kort. Nr.", "Padalinys"}, false},
                 {{"Kort. Nr.", "Padalinys", "Fondas"}, false},
                 {{"Kort. Nr.", "Padalinys", "Fondas", "Buh. klasė"}, true},
                 {{"Kort. Nr.", "Pavadinimas", "Padalinys"}, true}};
    for (const auto &c : cases) {
        core::SortGroupPanel columns(c.captions);
        for (int i = 0; i < c.captions.size(); ++i) columns.AddSortField(0);
        // The layout alone is changed here and the earlier result is kept, which is enough because
        // the orientation is all that is checked.
        out.settings.fields = columns.fieldTable();
        out.settings.subtotals = false;
        EXPECT_EQ(BuildBalancePrintout(out).landscape, c.landscape) << c.captions.join(u',').toStdString();
    }

    // The opening balances cut a name at 30, the balances at 50.
    for (const auto &[kind, cut] : {std::pair{BalanceReportKind::Opening, 30}, std::pair{BalanceReportKind::Balances, 50}}) {
        BalancePrintout names;
        names.kind = kind;
        ReportLine l;
        l.KortNr = "90";
        // Sixty letters are longer than both limits, so each kind of printout has to cut.
        l.pavad = QString(60, u'n');
        names.result.lines = {l};
        names.result.built = true;
        // The list is searched for a whole text, so a name cut at another length would not match.
        EXPECT_TRUE(printedTexts(BuildBalancePrintout(names)).contains(QString(cut, u'n'))) << cut;
    }

    // The write-offs' values keep their cents.
    ReportParams w;
    w.from = "2024.04.01";
    w.to = "2024.05.31";
    BalancePrintout off;
    off.kind = BalanceReportKind::WriteOffs;
    off.params = w;
    off.result = WriteOffs(dataFolder(), w, tree);
    off.settings.titleMode = 2;
    texts = printedTexts(BuildBalancePrintout(off));
    EXPECT_TRUE(texts.contains("50.01"));
    EXPECT_TRUE(texts.contains("49.99"));
    EXPECT_TRUE(texts.contains("100.00"));
}

// For each card, start, purchases, transfers in and out and write-offs add up to the end, with
// what goes out kept negative. Card 15: 6 - 3 = 3 and 100.00 - 50.01 = 49.99. The write-off on the
// period's last day is included.
TEST_F(ReportsTest, TheMovementsOfAMonth) {
    DepartmentTree tree(dataFolder());
    MovementParams p;
    p.from = "2024.04.01";
    p.to = "2024.04.30";
    const MovementResult r = BuildMovementTable(dataFolder(), p, tree);
    QStringList lines;
    for (const MovementLine &l : r.lines)
        lines << QStringLiteral("%1 start %2/%3 bought %4/%5 in %6/%7 out %8/%9 off %10/%11 end %12/%13")
                     .arg(l.key).arg(l.startQty).arg(l.start, 0, 'f', 2).arg(l.purchasedQty).arg(l.purchased, 0, 'f', 2)
                     .arg(l.inQty).arg(l.in, 0, 'f', 2).arg(l.outQty).arg(l.out, 0, 'f', 2).arg(l.writtenOffQty)
                     .arg(l.writtenOff, 0, 'f', 2).arg(l.endQty).arg(l.end, 0, 'f', 2);
    // Card 16's transfer shows both as 1 in and -1 out and cancels, since the unit stays on the
    // card and merely changes department.
    EXPECT_EQ(lines, (QStringList{
                         "15 start 6/100.00 bought 0/0.00 in 0/0.00 out 0/0.00 off -3/-50.01 end 3/49.99",
                         "16 start 4/200.00 bought 0/0.00 in 1/50.00 out -1/-50.00 off 0/0.00 end 4/200.00",
                         "17 start 0/0.00 bought 2/30.00 in 0/0.00 out 0/0.00 off 0/0.00 end 2/30.00"}));
    // The start is 6 + 4 units and the end 3 + 4 + 2; 300.00 + 30.00 - 50.01 gives 279.99, as the
    // balances at 2024.05.15 do.
    EXPECT_DOUBLE_EQ(r.total.startQty, 10);
    EXPECT_DOUBLE_EQ(r.total.start, 300);
    EXPECT_DOUBLE_EQ(r.total.endQty, 9);
    EXPECT_DOUBLE_EQ(r.total.end, 279.99);
    // Grouping 2 keys the lines by department, and without detail by the top one.
    p.grouping = 2;
    p.detailByDepartment = false;
    const MovementResult byDepartment = BuildMovementTable(dataFolder(), p, tree);
    ASSERT_EQ(byDepartment.lines.size(), 2);
    EXPECT_EQ(byDepartment.lines[0].key, "1");
    // Of card 16 only the 3 units still in department 4 belong here: 3 + 3 + 2 = 8 units and 49.99
    // + 150.00 + 30.00 = 229.99. The unit passed on makes up department 5's 50.00.
    EXPECT_DOUBLE_EQ(byDepartment.lines[0].endQty, 8);
    EXPECT_DOUBLE_EQ(byDepartment.lines[0].end, 229.99);
    EXPECT_EQ(byDepartment.lines[1].key, "5");
    EXPECT_DOUBLE_EQ(byDepartment.lines[1].end, 50);
}

// April by card: 15 starts 6/100.00 and writes 3/50.01 off, 16 starts
// 4/200.00 and passes one unit of 50.00 on (in and out), 17 is bought 2/30.00.
TEST_F(ReportsTest, TheMovementPrintoutsSortRowsIntoTheirColumns) {
    DepartmentTree tree(dataFolder());
    MovementPrintout out;
    out.params.from = "2024.04.01";
    out.params.to = "2024.04.30";
    out.dataFolder = dataFolder();
    out.result = BuildMovementTable(dataFolder(), out.params, tree);
    QStringList texts = printedTexts(BuildMovementPrintout(out));
    EXPECT_TRUE(texts.contains("TT.  Judėjimas už   2024.04.01-2024.04.30"));
    EXPECT_TRUE(texts.contains("Vidinis judėjimas ( + )"));
    // The short form's line of 15 and the totals: start, bought, off, in, out, end.
    const QStringList total{"10", "300.00", "2", "30.00", "-3", "-50.01", "1", "50.00", "-1", "-50.00", "9", "279.99"};
    const qsizetype at = texts.indexOf("Iš viso:");
    ASSERT_GE(at, 0);
    // Six pairs of quantity and value. The printed columns put the write-offs before the
    // transfers, unlike the order in which TheMovementsOfAMonth writes its lines.
    EXPECT_EQ(texts.mid(at + 1, 12), total);
    const qsizetype line15 = texts.indexOf("15");
    ASSERT_GE(line15, 0);
    // The first two texts of the row are the card number and the name, so the figures begin at the
    // third.
    EXPECT_EQ(texts.mid(line15 + 2, 12),
              (QStringList{"6", "100.00", "0", "0.00", "-3", "-50.01", "0", "0.00", "0", "0.00", "3", "49.99"}));

    // The detailed form: a line per row, each card's footer, the totals.
    out.params.detailed = true;
    // The result is not rebuilt: the detailed form is drawn from the same table as the short one.
    texts = printedTexts(BuildMovementPrintout(out));
    // One starting line each for cards 15 and 16; card 17 was bought within the month and has
    // none.
    EXPECT_EQ(texts.count("Likutis"), 2);
    EXPECT_EQ(texts.count("Nurašymas"), 1);
    EXPECT_EQ(texts.count("Pirkimai :"), 4);  // three cards and the totals
    EXPECT_TRUE(texts.contains("Iš viso : "));
    EXPECT_TRUE(texts.contains("-50.01"));
    EXPECT_TRUE(texts.contains("279.99"));
    // The transfer of 16: the received batch names the sender, the transfer's row the receiver.
    EXPECT_EQ(texts.count("VJ: 4:Padalinys 4"), 1);
    EXPECT_EQ(texts.count("VJ: 5:Padalinys 5"), 1);

    // May: only 15 moves (its last three written off), so 16 and 17 get no
    // footer; 15's and the totals' print.
    out.params.from = "2024.05.01";
    out.params.to = "2024.05.31";
    // A new period needs a new table, while `detailed` stays set from above.
    out.result = BuildMovementTable(dataFolder(), out.params, tree);
    texts = printedTexts(BuildMovementPrintout(out));
    // On 1 May there are four batches with something left, 15, both of 16 and 17, so four starting
    // lines. This holds even for the cards that do not move during the month.
    EXPECT_EQ(texts.count("Likutis"), 4);
    EXPECT_EQ(texts.count("Pirkimai :"), 2);
    EXPECT_EQ(texts.count("Nurašymas"), 1);

    // Nothing selected: headings and zero totals.
    out.params.cards = "99";
    // Back to the short form, where an empty selection must still print its totals line.
    out.params.detailed = false;
    out.result = BuildMovementTable(dataFolder(), out.params, tree);
    texts = printedTexts(BuildMovementPrintout(out));
    const qsizetype none = texts.indexOf("Iš viso:");
    ASSERT_GE(none, 0);
    EXPECT_EQ(texts.mid(none + 1, 2), (QStringList{"0", "0.00"}));
}

TEST_F(ReportsTest, AFreeBatchKeepsItsQuantityAndItsOutflow) {
    // A batch with no value at all. Selecting or dropping rows by their sum would lose it, so the
    // quantity has to decide.
    batch("18", 1, 2, 7, 5, 0, 0, "2024.01.10", {{"PardKie", 2.0}});
    // Takes 2 of the 5 units out at no value, matching the batch's PardKie; 5 - 2 = 3 remain at
    // the end of April.
    move("TTnur4.db", "18", 1, "2024.04.15", 3, 2, 7, 2, 0, 4);
    DepartmentTree tree(dataFolder());
    MovementParams p;
    p.from = "2024.04.01";
    p.to = "2024.04.30";
    p.cards = "18";
    const MovementResult r = BuildMovementTable(dataFolder(), p, tree);
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_DOUBLE_EQ(r.lines[0].startQty, 5);
    EXPECT_DOUBLE_EQ(r.lines[0].endQty, 3);
}

// The book side of the record is the balance at its date, so the first list equals that of
// BalancesAtDate for 2024.05.15. The counted side starts equal to the books and is then changed
// line by line.
TEST_F(ReportsTest, TheInventoryRecordCountsAndCompares) {
    DepartmentTree tree(dataFolder());
    InventoryRecord rec(dataFolder());
    // Messages go to the script, which the check of the wrong department further down reads back.
    rec.answers = script_.answering();
    rec.params.date = "2024.05.15";
    ASSERT_TRUE(rec.FormList(tree));
    QStringList rows;
    for (const InventoryLine &l : rec.lines()) rows << QStringLiteral("%1|%2|%3").arg(l.KortNr).arg(l.BuhKiekis).arg(l.BuhVerte, 0, 'f', 2);
    EXPECT_EQ(rows, (QStringList{"15|3|49.99", "16|4|200.00", "17|2|30.00"}));
    EXPECT_DOUBLE_EQ(rec.bookQuantity(), 9);
    EXPECT_DOUBLE_EQ(rec.bookValue(), 279.99);
    // The line is given by its index from 0, so 2 is card 17. Its counted value follows at the
    // unit price, 1 x 15.00, and the total becomes 49.99 + 200.00 + 15.00 = 264.99.
    rec.setCountedQuantity(2, 1);
    EXPECT_DOUBLE_EQ(*rec.lines()[2].FaktVerte, 15);
    EXPECT_DOUBLE_EQ(rec.CountedValueTotal(), 264.99);
    // By department without detail: department 1 in three lines, 5 in one.
    rec.params.sortBy = 2;
    // The list is formed anew with the new sorting. Card 16 now splits in two, 150.00 under
    // department 1 and 50.00 under 5.
    ASSERT_TRUE(rec.FormList(tree));
    rows.clear();
    for (const InventoryLine &l : rec.lines()) rows << QStringLiteral("%1|%2|%3").arg(l.Pkodas).arg(l.KortNr).arg(l.BuhVerte, 0, 'f', 2);
    EXPECT_EQ(rows, (QStringList{"1|15|49.99", "1|16|150.00", "1|17|30.00", "5|16|50.00"}));
    rec.markLastRow();
    EXPECT_TRUE(rec.lines().last().Poz);
    // A second call must leave one mark, on the last row, and not add another.
    rec.markLastRow();
    int marked = 0;
    for (const InventoryLine &l : rec.lines()) marked += l.Poz ? 1 : 0;
    EXPECT_EQ(marked, 1);
    // "x" as the department: the conversion message, no list.
    rec.params.department = "x";
    EXPECT_FALSE(rec.FormList(tree));
    EXPECT_EQ(script_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
    EXPECT_TRUE(rec.lines().isEmpty());
    rec.params.department = "9";
    // A number without a department is no input error: the list is formed and is empty. Text that
    // cannot be converted fails instead, and it also clears the previous list.
    EXPECT_TRUE(rec.FormList(tree));
    EXPECT_TRUE(rec.lines().isEmpty());
}

// The texts of one page of a printout.
QStringList pageTexts(const printforms::BandedReport &r, int page) {
    const core::PageDescription d = printforms::DescribeReport(r);
    QStringList out;
    // Pages count from 0 here, so in an inventory printout page 0 is the title sheet. A page that
    // does not exist gives an empty list, which fails the comparison instead of reading past the
    // end.
    if (page < d.pageCount())
        for (const core::PageItem &item : d.page(page))
            if (item.kind == core::PageItem::Kind::Text) out << item.text;
    return out;
}

// Compares beginnings because many of these sentences go on with the number in words, which the
// tests leave out.
qsizetype countStarting(const QStringList &texts, const QString &start) {
    return std::count_if(texts.begin(), texts.end(), [&](const QString &t) { return t.startsWith(start); });
}

TEST_F(ReportsTest, TheCountsResultIsInWholeUnits) {
    const struct {
        // An empty optional means that nobody counted the line, which is not the same input as a
        // counted 0, though the books' whole quantity is then short. The first case also shows
        // that the value follows the quantity: 4.4 against 4 makes no unit, so the 4.00 difference
        // in value is not reported either.
        std::optional<double> counted, countedValue;
        double book, bookValue;
        double shortQty, shortValue, surplusQty, surplusValue;
    } cases[] = {
        {4.4, 44, 4, 40, 0, 0, 0, 0},      // a fraction of a unit makes no result
        {5, 50, 4, 40, 0, 0, 1, 10},       // a surplus with the value difference
        {2, 20, 3, 30, 1, 10, 0, 0},       // a shortage of 1 with 10.00
        {2.5, 25, 2, 20, 0, 0, 0, 0},      // halves go to the even number
        {std::nullopt, std::nullopt, 2, 30, 2, 30, 0, 0},  // nothing counted: all short
    };
    for (const auto &c : cases) {
        InventoryLine l;
        l.FaktKiekis = c.counted;
        l.FaktVerte = c.countedValue;
        l.BuhKiekis = c.book;
        l.BuhVerte = c.bookValue;
        const InventoryResult r = inventoryResult(l);
        // Exact comparison works because the expected results are whole numbers. In the message -1
        // marks a line without a count.
        EXPECT_EQ(QList<double>({r.shortQty, r.shortValue, r.surplusQty, r.surplusValue}),
                  QList<double>({c.shortQty, c.shortValue, c.surplusQty, c.surplusValue}))
            << c.counted.value_or(-1) << " against " << c.book;
    }
}

// At 2024.05.15 the books hold 15 3/49.99, 16 4/200.00, 17 2/30.00; one
// unit of 17 is counted, so 17 is short of 1 unit worth 15.00.
TEST_F(ReportsTest, TheInventoryPrintoutsListCompareAndClose) {
    // Set before the printout is built, as the price heading takes its currency from the settings.
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    DepartmentTree tree(dataFolder());
    InventoryRecord rec(dataFolder());
    rec.params.date = "2024.05.15";
    ASSERT_TRUE(rec.FormList(tree));
    // Counting comes after FormList, which creates the lines, and before the printout, which is
    // given both the lines and the counted total.
    rec.setCountedQuantity(2, 1);
    rec.markLastRow();
    InventoryPrintTexts t;
    t.number = "7";
    t.chairman = "Pirmininkas";
    t.members = {"Narys A", "", "", ""};
    int pages = 0;
    // The printout is passed the counted total and does not take it from the record; it must
    // belong to the same state of the lines, so both are read in one call.
    const printforms::BandedReport statement =
        BuildInventoryPrintout(rec.lines(), t, InventoryForm::Statement, false, rec.CountedValueTotal(), dataFolder());
    EXPECT_TRUE(statement.landscape);
    QStringList texts = printedTexts(statement, &pages);
    // Title sheet, one list sheet without a footer, the closing sheet.
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(texts.contains("TRUMPALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS Nr. 7"));
    EXPECT_EQ(countStarting(texts, "Visų lape įrašytų"), 0);
    // The price in the base currency.
    EXPECT_TRUE(texts.contains("Kaina, EUR"));
    EXPECT_EQ(countStarting(texts, "Kaina, Lt"), 0);
    const qsizetype row17 = texts.indexOf("17");
    ASSERT_GE(row17, 0);
    // Price, counted, book, shortage and surplus after its unit.
    const qsizetype unit17 = texts.indexOf("vnt", row17);
    ASSERT_GT(unit17, row17);
    // Price, then quantity and value as counted (1, 15.00), by the books (2, 30.00), short (1,
    // 15.00) and in surplus. In a row a result of zero prints as a dash.
    EXPECT_EQ(texts.mid(unit17 + 1, 9), (QStringList{"15.00", "1", "15.00", "2", "30.00", "1", "15.00", "-", "-"}));
    const qsizetype total = texts.indexOf("IŠ  VISO:");
    ASSERT_GE(total, 0);
    // Counted 3 + 4 + 1 = 8 units against 9 in the books, 264.99 against 279.99. Unlike a row, the
    // totals print an empty surplus as "0" and "0.00".
    EXPECT_EQ(texts.mid(total + 1, 8), (QStringList{"8", "264.99", "9", "279.99", "1", "15.00", "0", "0.00"}));
    EXPECT_EQ(countStarting(texts, " KIEKIS : 8 ( "), 1);
    EXPECT_EQ(countStarting(texts, "Faktiškai rasta turto ir įrašyta į inventorizacijos aprašo lapus   KIEKIS : 8 ( "), 1);
    EXPECT_EQ(countStarting(texts, "Inventorizacijos aprašo Nr.  7  paskutiniojo įrašo Nr.  3 ("), 1);
    EXPECT_TRUE(pageTexts(statement, 2).contains("Baigiamasis lapas"));

    // With nothing counted the counted and result columns stay blank.
    InventoryRecord blank(dataFolder());
    blank.params.date = "2024.05.15";
    // Without this the counted side would be filled from the books and no column would stay blank.
    blank.params.countedEqualsBooks = false;
    ASSERT_TRUE(blank.FormList(tree));
    blank.markLastRow();
    texts = printedTexts(
        BuildInventoryPrintout(blank.lines(), t, InventoryForm::Statement, false, blank.CountedValueTotal(), dataFolder()));
    const qsizetype none = texts.indexOf("IŠ  VISO:");
    ASSERT_GE(none, 0);
    // The book figures follow the label directly, because the blank counted columns add no text at
    // all. The dashes of the result columns are missing as well.
    EXPECT_EQ(texts.mid(none + 1, 2), (QStringList{"9", "279.99"}));
    EXPECT_FALSE(texts.contains("-"));

    // By department: each department's subtotals at its head.
    rec.params.sortBy = 2;
    ASSERT_TRUE(rec.FormList(tree));
    // FormList has rebuilt the lines, so the count of card 17 is entered again before the totals
    // are taken.
    rec.setCountedQuantity(2, 1);  // 17, in department 1
    rec.markLastRow();
    texts = printedTexts(
        BuildInventoryPrintout(rec.lines(), t, InventoryForm::Statement, true, rec.CountedValueTotal(), dataFolder()));
    const qsizetype head1 = texts.indexOf("1 Padalinys 1");
    ASSERT_GE(head1, 0);
    // Department 1 counts 3 + 3 + 1 = 7 units and 49.99 + 150.00 + 15.00 = 214.99, against 8 and
    // 229.99 in the books.
    EXPECT_EQ(texts.mid(head1 + 1, 8), (QStringList{"7", "214.99", "8", "229.99", "1", "15.00", "-", "-"}));
    // The subtotals stand above the rows they sum, so the head must come before card 15.
    EXPECT_LT(head1, texts.indexOf("15"));
    EXPECT_GE(texts.indexOf("5 Padalinys 5"), 0);
}

// Forty lines of the description: the title, two list sheets (the first
// with its footer, the second holding the last row and the totals), the
// closing sheet.
TEST_F(ReportsTest, TheInventoryDescriptionRunsOverSheets) {
    // The lines are made by hand and not by a record, so their number, prices and remarks are
    // fixed by the test alone.
    QList<InventoryLine> lines;
    for (int i = 1; i <= 40; ++i) {
        InventoryLine l;
        l.KortNr = QString::number(100 + i);
        l.PavChar = QStringLiteral("Daiktas %1").arg(i);
        l.kaina = 2;
        // One unit each at 2.00, so a sum of quantities equals a number of rows; the footer checks
        // below rely on it.
        l.FaktKiekis = l.BuhKiekis = 1;
        l.FaktVerte = l.BuhVerte = 2;
        l.Pastabos = i == 3 ? QStringLiteral("sugedęs") : QString();
        lines << l;
    }
    // Marks the last row, as markLastRow does for a record's lines; these lines never pass through
    // a record.
    lines.last().Poz = true;
    InventoryPrintTexts t;
    int pages = 0;
    const printforms::BandedReport r =
        BuildInventoryPrintout(lines, t, InventoryForm::Description, false, 80, QString());
    EXPECT_FALSE(r.landscape);
    const QStringList texts = printedTexts(r, &pages);
    ASSERT_EQ(pages, 4);
    EXPECT_TRUE(texts.contains("sugedęs"));
    // Page 0 is the title, so the list sheets are pages 1 and 2.
    const QStringList first = pageTexts(r, 1), second = pageTexts(r, 2);
    EXPECT_EQ(countStarting(first, "Visų lape įrašytų turto objektų kiekių suma : "), 1);
    EXPECT_EQ(countStarting(second, "Visų lape įrašytų"), 0);
    // The footer counts the rows so far and sums the sheet's counted quantity.
    const qsizetype onFirst = countStarting(first, "Daiktas ");
    // The expected number is counted from the sheet itself, so the test does not fix how many rows
    // fit. On the first sheet the last row's number and the sum of quantities are both this count.
    const QString footer = QStringLiteral("Paskutinis lape esančio įrašo eilės numeris: %1 (").arg(onFirst);
    EXPECT_EQ(countStarting(first, footer), 1);
    EXPECT_EQ(countStarting(first, QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : %1 ( ").arg(onFirst)), 1);
    EXPECT_TRUE(second.contains("Daiktas 40"));
    const qsizetype total = second.indexOf("IŠ  VISO:");
    ASSERT_GE(total, 0);
    // The totals cover both sheets, 40 units and 80.00 counted and the same by the books, and not
    // just the rows of the second.
    EXPECT_EQ(second.mid(total + 1, 4), (QStringList{"40", "80.00", "40", "80.00"}));
    EXPECT_EQ(countStarting(pageTexts(r, 3), "Inventorizacijos aprašo Nr.    paskutiniojo įrašo Nr.  40 ("), 1);
}

// Batches of one card at different prices must be reduced separately. Taking the 2 units off the
// card as a whole, or off the wrong batch, would leave a wrong price or sum for the unit that
// remains.
TEST_F(ReportsTest, EachBatchesOutflowComesOffItsOwnLine) {
    // Card 30: 2 at 40.00 written off wholly, and 1 at 45.00.
    batch("30", 1, 2, 7, 2, 40, 80, "2024.01.10", {{"PardKie", 2.0}, {"PardSum", 80.0}, {"PardPoz", true}});
    batch("30", 2, 2, 7, 1, 45, 45, "2024.01.11");
    move("TTnur4.db", "30", 1, "2024.02.01", 5, 2, 7, 2, 80, 4);
    DepartmentTree tree(dataFolder());
    InventoryRecord rec(dataFolder());
    rec.params.date = "2024.05.15";
    rec.params.klase = "K1";
    ASSERT_TRUE(rec.FormList(tree));
    QStringList rows;
    for (const InventoryLine &l : rec.lines())
        if (l.KortNr == "30") rows << QStringLiteral("%1|%2|%3").arg(l.kaina).arg(l.BuhKiekis).arg(l.BuhVerte, 0, 'f', 2);
    // The emptied batch leaves no line with zeros behind; the second one keeps its own price and
    // quantity.
    EXPECT_EQ(rows, QStringList{"45|1|45.00"});
}

TEST_F(ReportsTest, ReportsReadOnTheirIndexes) {
    DepartmentTree tree(dataFolder());
    // Created before the reports run, so that it can watch their queries on the listed tables.
    testsupport::QueryPlanCheck plans(dataFolder(), {"ttkort", "TTLikuc", "Padal", "asmenys", "TTVid1"});
    ReportParams p;
    p.date = "2024.05.15";
    p.from = "2024.04.01";
    p.to = "2024.04.30";
    // The results are dropped, because the reports are run here for their queries. Their figures
    // are checked by the other tests.
    BalancesAtDate(dataFolder(), p, tree);
    Acquisitions(dataFolder(), p, tree);
    WriteOffs(dataFolder(), p, tree);
    MovementParams m;
    m.from = p.from;
    m.to = p.to;
    m.grouping = 1;
    MovementPrintout out;
    out.params = m;
    out.params.detailed = true;
    out.dataFolder = dataFolder();
    out.result = BuildMovementTable(dataFolder(), m, tree);
    // The detailed printout is built as well, since it is given the data folder and shows
    // department names beside the transfers.
    BuildMovementPrintout(out);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
