// The grouped write-off report: the condition and its subtitle, the level
// table from the sort and grouping lists, the detail and summary queries
// into a work table of each report, the detailed and short printouts as
// page lines, and the act with its table of rows in print order.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "printforms/banded_report.h"
#include "stock/reports/grouped_write_off.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using stock::GroupedWriteOffForm;
using stock::GroupedWriteOffParams;
using stock::GroupedWriteOffReport;

// The text items of every page, one line per row of the page: "a|b|c".
QStringList pageLines(const printforms::BandedReport &r, int *pages = nullptr) {
    // Reads the report back as text. Items are keyed by top and then by left, so the ordered maps
    // give rows from top to bottom and cells from left to right, whatever order the items were
    // drawn in.
    const core::PageDescription d = printforms::DescribeReport(r);
    if (pages)
        *pages = d.pageCount();
    QStringList out;
    for (int p = 0; p < d.pageCount(); ++p) {
        std::map<int, std::map<int, QString>> rows;
        for (const core::PageItem &i : d.page(p))
            if (i.kind == core::PageItem::Kind::Text && !i.text.trimmed().isEmpty())
                rows[i.rect.top()][i.rect.left()] = i.text.trimmed();
        for (const auto &[y, items] : rows) {
            QStringList cells;
            for (const auto &[x, t] : items)
                cells << t;
            out << cells.join(u'|');
        }
    }
    return out;
}

// Writes an act row as "Poz:code|name|unit|quantity|price|amount". An empty number becomes "-", so
// a missing price can be told from a price of 0.
QString actText(const stock::WriteOffActRow &a) {
    const auto n = [](const std::optional<double> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    // Poz is filled in first. The six texts then go in by one call, which replaces their markers
    // in a single pass, so a percent sign within a name is not taken for a marker.
    return QStringLiteral("%1:%2|%3|%4|%5|%6|%7")
        .arg(a.Poz)
        .arg(a.PrKodas, a.Pavadinimas, a.Vienet, n(a.PrKiekis), n(a.PrKaina), n(a.PrSuma));
}

// Runs the reports on two write-offs: number 1 takes 2 units of goods 10 at 3.00, number 2 takes 4
// units of goods 11 at 1.50. Each comes to 6.00, which is where the recurring total of 12.00 comes
// from.
class GroupedWriteOffTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // Set before params() asks for the company's decimals; the printouts expect quantities
        // with three of them, such as 2.000.
        core::companySettings().company.Pr_Kiek = 3;
        turnoverExample();
        // The two write-offs get different accounts, so a report sorted by account has two groups
        // to break on.
        sql(QStringLiteral("UPDATE %1 SET Bsask = '6209' WHERE Nr = 1"), ddf::atsnur2::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '6210' WHERE Nr = 2"), ddf::atsnur2::table_);
        // Account 6210 gets no name here. The act test relies on that: its heading for 6210 is the
        // code followed by an empty name.
        put(ddf::SASK::table_, {{"BSASK", "6209"}, {"SAPAV", "Nurašymų sąnaudos"}});
    }
    // The statement must hold %1 where the table name goes; the name is put in as sqlName() writes
    // it for the data folder.
    void sql(const QString &statement, const char *table) {
        db::Query(dataFolder()).exec(statement.arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(table))));
    }
    GroupedWriteOffParams params(GroupedWriteOffForm form, QStringList sortOrder, QStringList grouping = {}) const {
        GroupedWriteOffParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.periodStart = QStringLiteral("2024.03.01");
        p.periodEnd = QStringLiteral("2024.03.31");
        p.form = form;
        p.sortOrder = sortOrder;
        p.grouping = grouping;
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // For reports that are expected to run. A case where Run() returns false has to build the
    // report itself, as the level test does at its end.
    std::unique_ptr<GroupedWriteOffReport> run(const GroupedWriteOffParams &p) {
        // Must exist before the report is built and run, so that the check covers its queries; the
        // violations are read while it is still alive.
        testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("prekes")});
        auto r = std::make_unique<GroupedWriteOffReport>(p);
        EXPECT_TRUE(r->Run());
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        return r;
    }
    // The printout fills the shared vector while it is prepared, so prepare() has to come before
    // the rows are read. The caller gets a copy.
    std::vector<stock::WriteOffActRow> act(const GroupedWriteOffReport &r, stock::WriteOffActOptions o) {
        auto rows = std::make_shared<std::vector<stock::WriteOffActRow>>();
        printforms::BandedReport b = stock::BuildWriteOffActPrintout(r, o, rows);
        b.prepare();
        return *rows;
    }
};

TEST_F(GroupedWriteOffTest, TheLevelTableFollowsTheSortOrder) {
    struct Case {
        GroupedWriteOffForm form;
        QStringList sort, grouping;
        QString sortList;
        QStringList levels;  // field/group/code
    };
    const Case cases[] = {
        // The detailed form always has a goods-and-price level.
        {GroupedWriteOffForm::Detailed, {}, {}, "PrKodas,Prkaina", {"PrKodas/PrKodas/1"}},
        {GroupedWriteOffForm::Detailed, {"Padalinys"}, {}, "Pkodas,PrKodas,Prkaina",
         {"Pkodas//2", "PrKodas/PrKodas/1"}},
        // Goods anywhere add the price after them and group.
        {GroupedWriteOffForm::Short, {"Prekė", "Sąskaita"}, {}, "PrKodas,Prkaina,Bsask",
         {"PrKodas/PrKodas/1", "Bsask//5"}},
        // Groups nest by the sort order, whatever order they were chosen in;
        // an unknown caption is skipped.
        {GroupedWriteOffForm::Short, {"Padalinys", "Kita", " Projektas "}, {"Projektas", "Padalinys"},
         "Pkodas,Projekt", {"Pkodas/Pkodas/2", "Projekt/Projekt/3"}},
    };
    for (const Case &c : cases) {
        auto r = run(params(c.form, c.sort, c.grouping));
        EXPECT_EQ(r->sortList, c.sortList);
        QStringList levels;
        // The level table can hold entries without a field; they are passed over. An entry that is
        // sorted but not grouped has an empty middle part, as in "Pkodas//2".
        for (const stock::SortLevel &e : r->levels())
            if (!e.field.isEmpty())
                levels << e.field + u'/' + e.group + u'/' + e.code;
        EXPECT_EQ(levels, c.levels) << c.sortList.toStdString();
    }
    // "Trumpa" and "Aktas" without a sort order produce nothing.
    for (GroupedWriteOffForm f : {GroupedWriteOffForm::Short, GroupedWriteOffForm::Act}) {
        // Built directly, because run() expects Run() to succeed. The empty name shows that no
        // work table was assigned.
        GroupedWriteOffReport r(params(f, {}));
        EXPECT_FALSE(r.Run());
        EXPECT_TRUE(r.workTableName().isEmpty());
    }
}

TEST_F(GroupedWriteOffTest, FiltersTheSubtitleAndBoundValues) {
    // The last argument is the department: number 3 goes to department 2, while numbers 1 and 2
    // stay in department 1. The department filter below depends on this.
    writeOff(3, "2024.03.31", 10, 1, 3.00, 3.00, 2);  // the period's end counts
    writeOff(4, "2024.02.29", 10, 1, 3.00, 3.00);     // before it
    writeOff(5, "2024.03.15", 12, 1, 5.00, 5.00);     // goods group 6
    sql(QStringLiteral("UPDATE %1 SET Tpoz = '' WHERE Nr = 5"), ddf::Atsnur1::table_);
    // Takes the parameters by value and runs a new report for them, giving the document numbers in
    // row order.
    auto numbers = [&](GroupedWriteOffParams p) {
        auto r = run(p);
        QStringList out;
        for (const stock::GroupedWriteOffRow &x : r->rows())
            out << x.text(QStringLiteral("Nr"));
        return out;
    };
    GroupedWriteOffParams p = params(GroupedWriteOffForm::Detailed, {"Dok.Nr"});
    EXPECT_EQ(numbers(p), (QStringList{"1", "2", "3"}));  // unconfirmed 5 left out
    // The blanks around the list are dropped, as the subtitle shows. No write-off here belongs to
    // department 3, and number 3 is left out because its department is 2.
    p.departments = QStringLiteral(" 1,3 ");
    {
        auto r = run(p);
        EXPECT_EQ(r->subtitle, QStringLiteral("2024.03.01-2024.03.31 Padalinys: 1,3"));
        // Without a condition on the goods group the query does not touch the goods table; compare
        // the group filter below.
        EXPECT_FALSE(r->sql().contains(QLatin1String("prekes")));
    }
    EXPECT_EQ(numbers(p), (QStringList{"1", "2"}));
    p.departments.clear();
    p.accounts = QStringLiteral("6210");
    EXPECT_EQ(numbers(p), QStringList{"2"});
    p.accounts = QStringLiteral("6210' OR '1'='1");  // data, not SQL
    // The whole text is compared as one account, and none matches. Run() still returns true, so an
    // empty result is not a failure.
    EXPECT_EQ(numbers(p), QStringList{});
    p.accounts.clear();
    p.groups = QStringLiteral("5");  // the goods table joined for the group
    // Number 5 is confirmed now, so its absence from the result below is due to its goods group 6
    // and no longer to its state.
    sql(QStringLiteral("UPDATE %1 SET Tpoz = 'T' WHERE Nr = 5"), ddf::Atsnur1::table_);
    {
        auto r = run(p);
        EXPECT_TRUE(r->sql().contains(QLatin1String("prekes")));
        EXPECT_EQ(r->subtitle, QStringLiteral("2024.03.01-2024.03.31 grupė: 5"));
    }
    EXPECT_EQ(numbers(p), (QStringList{"1", "2", "3"}));
    p.groups.clear();
    // The range includes both ends and gives 2 and 3. The conditions apply together: number 2
    // holds goods 11, so with goods 10 number 3 remains.
    p.numbers = QStringLiteral("2-3");
    p.goods = QStringLiteral("10");
    EXPECT_EQ(numbers(p), QStringList{"3"});
    p = params(GroupedWriteOffForm::Detailed, {});
    // February has no 30th day. The constructor already refuses the date, before Run() is called.
    p.periodEnd = QStringLiteral("2024.02.30");
    // The braces matter: with parentheses the statement would declare a new variable named p
    // instead of building a report from p.
    EXPECT_THROW(GroupedWriteOffReport{p}, core::ConvertError);
}

TEST_F(GroupedWriteOffTest, EachReportHasItsOwnWorkTable) {
    auto a = run(params(GroupedWriteOffForm::Short, {"Sąskaita"}));
    auto b = run(params(GroupedWriteOffForm::Detailed, {"Prekė"}));
    ASSERT_NE(a->workTableName(), b->workTableName());
    EXPECT_TRUE(a->workTableName().startsWith(QStringLiteral("Tr")));
    // The summary: one row per account with summed quantity and amount.
    ASSERT_EQ(a->rows().size(), 2u);
    EXPECT_EQ(a->rows()[1].text(QStringLiteral("Bsask")), QStringLiteral("6210"));
    EXPECT_DOUBLE_EQ(a->rows()[1].PrKiekis, 4.0);
    EXPECT_DOUBLE_EQ(a->rows()[1].PrSuma, 6.0);
    // Copied while the report still exists, since the name is needed after reset() has destroyed
    // it.
    const QString name = a->workTableName();
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), name));
    // Destroying a report drops its work table. The other report's rows must survive that.
    a.reset();
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), name));
    EXPECT_EQ(b->rows().size(), 2u);
}

TEST_F(GroupedWriteOffTest, TheDetailedPrintoutBreaksOnGoodsAndPrice) {
    // Goods 10 again, at 2.00 instead of 3.00 and in department 2. It therefore comes after goods
    // 11 and gets a total of its own.
    writeOff(3, "2024.03.20", 10, 1, 2.00, 2.00, 2);
    writeOff(4, "2024.03.21", 99, 1, 1.00, 1.00, 2);  // no such goods: the code with an empty name
    auto r = run(params(GroupedWriteOffForm::Detailed, {"Padalinys", "Prekė"}));
    int pages = 0;
    // The last line adds all four write-offs: quantity 2 + 4 + 1 + 1 = 8 and amount 6 + 6 + 2 + 1
    // = 15.
    EXPECT_EQ(pageLines(stock::BuildWriteOffDetailPrintout(*r), &pages),
              (QStringList{
                  "UAB Bandymas - 123|Atsargų nurašymas (detali).|Lapas 1",
                  "2024.03.01-2024.03.31",
                  "Dok.Nr|Data|Prekės kodas ir pavadinimas|Kaina|Kiekis|Suma",
                  "1|2024.03.01|10|3.00|2.000|6.00",
                  "Iš viso pagal :|10 Varžtai|3.00|2.000|6.00",
                  "2|2024.03.10|11|1.50|4.000|6.00",
                  "Iš viso pagal :|11 Veržlės|1.50|4.000|6.00",
                  "3|2024.03.20|10|2.00|1.000|2.00",
                  "Iš viso pagal :|10 Varžtai|2.00|1.000|2.00",
                  "4|2024.03.21|99|1.00|1.000|1.00",
                  "Iš viso pagal :|99|1.00|1.000|1.00",
                  "Iš viso:|8.000|15.00",
              }));
    EXPECT_EQ(pages, 1);
    // Grouped by department too: its heading with the name, its total.
    r = run(params(GroupedWriteOffForm::Detailed, {"Padalinys"}, {"Padalinys"}));
    const QStringList lines = pageLines(stock::BuildWriteOffDetailPrintout(*r));
    EXPECT_THAT(lines, testing::Contains(QStringLiteral("1 Sandėlis")));
    // Numbers 1 and 2 make up department 1: 2 + 4 = 6 units and 6.00 + 6.00 = 12.00. Numbers 3 and
    // 4 belong to department 2.
    EXPECT_THAT(lines, testing::Contains(QStringLiteral("Iš viso pagal :|1 Sandėlis|6.000|12.00")));
}

TEST_F(GroupedWriteOffTest, TheShortPrintoutPlacesItsColumns) {
    auto r = run(params(GroupedWriteOffForm::Short, {"Padalinys", "Prekė"}));
    printforms::BandedReport b = stock::BuildWriteOffShortPrintout(*r);
    EXPECT_FALSE(b.landscape);
    // Goods get a heading and a total although no grouping was asked for. The total of a goods
    // code has quantity and amount, the grand total just the amount.
    EXPECT_EQ(pageLines(b), (QStringList{
                                "UAB Bandymas - 123|Atsargų nurašymas (trumpa)|Lapas 1",
                                "2024.03.01-2024.03.31",
                                "Padalinys|Pr.kodas|Kaina|Kiekis|Suma",
                                "10|Varžtai  vnt",
                                "1|10|3.00|2.000|6.00",
                                "Iš viso: 10|2.000|6.00",
                                "11|Veržlės  vnt",
                                "1|11|1.50|4.000|6.00",
                                "Iš viso: 11|4.000|6.00",
                                "Iš viso:|12.00",
                            }));
    // Without goods: no price or quantity; four sort fields turn the page.
    r = run(params(GroupedWriteOffForm::Short, {"Sąskaita", "Padalinys", "Projektas"}, {"Sąskaita"}));
    b = stock::BuildWriteOffShortPrintout(*r);
    EXPECT_FALSE(b.landscape);
    const QStringList lines = pageLines(b);
    EXPECT_EQ(lines.at(2), QStringLiteral("Sąskaita|Padalinys|Projektas|Suma"));
    EXPECT_THAT(lines, testing::Contains(QStringLiteral("6209|Nurašymų sąnaudos")));
    EXPECT_THAT(lines, testing::Contains(QStringLiteral("Iš viso: 6209|6.00")));
    r = run(params(GroupedWriteOffForm::Short, {"Sąskaita", "Padalinys", "Projektas", "Objektas"}));
    EXPECT_TRUE(stock::BuildWriteOffShortPrintout(*r).landscape);
    // Every column within the page, in portrait and in landscape.
    for (const QStringList &sort : {QStringList{"Padalinys", "Prekė"}, QStringList{"Sąskaita", "Padalinys", "Prekė"},
                                    QStringList{"Sąskaita", "Padalinys", "Projektas", "Objektas", "Prekė"}}) {
        r = run(params(GroupedWriteOffForm::Short, sort));
        b = stock::BuildWriteOffShortPrintout(*r);
        const core::PageDescription d = printforms::DescribeReport(b);
        // Checks the right edge of each item on the first page, not just of the texts, against the
        // right margin, with one unit of tolerance.
        for (const core::PageItem &i : d.page(0))
            EXPECT_LE(i.rect.left() + i.rect.width(), b.width() - b.margin + 1) << i.text.toStdString();
    }
}

TEST_F(GroupedWriteOffTest, TheActRowsInPrintOrder) {
    // The digit before the colon tells the kind of row: 1 a heading, 0 a goods line, 2 a group's
    // total, 3 the grand total. Totals close from the inside out, goods before account, and carry
    // no price.
    auto r = run(params(GroupedWriteOffForm::Act, {"Sąskaita", "Prekė"}, {"Sąskaita"}));
    const QStringList both = {
        "1:|6209    Nurašymų sąnaudos||-|-|-",
        "1:|10    Varžtai  vnt||-|-|-",
        "0:10|Varžtai|vnt|2|3|6",
        "2:Iš viso :|10   Varžtai  vnt||2|-|6",
        "2:Iš viso :|6209   Nurašymų sąnaudos||2|-|6",
        "1:|6210    ||-|-|-",
        "1:|11    Veržlės  vnt||-|-|-",
        "0:11|Veržlės|vnt|4|1.5|6",
        "2:Iš viso :|11   Veržlės  vnt||4|-|6",
        "2:Iš viso :|6210   ||4|-|6",
        "3:Iš viso :|||6|-|12",
    };
    QStringList got;
    for (const stock::WriteOffActRow &a : act(*r, {true, true}))
        got << actText(a);
    EXPECT_EQ(got, both);
    got.clear();
    for (const stock::WriteOffActRow &a : act(*r, {false, false}))
        got << actText(a);
    // With both options off the account code is gone from the heading while the name stays. The
    // total at index 3 has neither code nor name but keeps its sums, 2 and 6.
    EXPECT_EQ(got.at(0), QStringLiteral("1:|      Nurašymų sąnaudos||-|-|-"));
    EXPECT_EQ(got.at(3), QStringLiteral("2:Iš viso :|||2|-|6"));
    // Without group levels (goods not sorted: the summary adds goods and
    // price): the goods lines and the grand total.
    r = run(params(GroupedWriteOffForm::Act, {"Padalinys"}));
    got.clear();
    for (const stock::WriteOffActRow &a : act(*r, {}))
        got << actText(a);
    EXPECT_EQ(got, (QStringList{"0:10|Varžtai|vnt|2|3|6", "0:11|Veržlės|vnt|4|1.5|6", "3:Iš viso :|||6|-|12"}));
    // A preview writes no rows; the table keeps the rounded rows in order.
    printforms::BandedReport preview = stock::BuildWriteOffActPrintout(*r, {});
    EXPECT_EQ(preview.prepare(), 1);
    // Creating the object makes no table yet; CreateActTable() does that.
    stock::WriteOffActTable table(work_.path());
    EXPECT_FALSE(table.exists());
    std::vector<stock::WriteOffActRow> rows = act(*r, {});
    // Rounds to 2 when stored. Unrounded it would show up in the comparison, because
    // QString::number keeps six significant digits and would give 2.00049.
    rows[0].PrKiekis = 2.00049;
    table.CreateActTable(rows, 3, 2);
    got.clear();
    for (const stock::WriteOffActRow &a : table.rows())
        got << actText(a);
    // The grand total's price comes back as "-", so an empty value is stored as empty and not as
    // 0.
    EXPECT_EQ(got, (QStringList{"0:10|Varžtai|vnt|2|3|6", "0:11|Veržlės|vnt|4|1.5|6", "3:Iš viso :|||6|-|12"}));
    // Saved before the second call, which removes the earlier table and puts the rows under
    // another name.
    const QString first = table.name();
    table.CreateActTable(rows, 3, 2);
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), first));
    EXPECT_TRUE(table.name().startsWith(QStringLiteral("AtsNurV")));
}

}  // namespace
