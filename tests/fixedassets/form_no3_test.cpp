// The data of the statistical form No. 3, worked by hand: three cards of one
// class over 2024 (an older asset with a change, one bought in the year, one
// written off on 1 January), the opening-balance cases, thousands, the
// preview and the sheet.
#include "fixedassets/fa_fixture.h"

#include "core/dates.h"
#include "fixedassets/reports/form_no3.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

QString Line(const FormNo3Row &r, int decimals = 2) {
    QStringList cells{r.klase};
    for (int c = 3; c <= 14; ++c) cells << QString::number(r.column(c) == 0 ? 0.0 : r.column(c), 'f', decimals);
    return cells.join(u'|');
}

class FormNo3Test : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // A: bought 2022, +1000.00 in March 2024, 4000.00 accumulated at
        // 2023.12 and 100.00 a month in 2024.
        card("A", {{AM::Klase, "K1"}, {AM::PradVerte, 10000.0}, {AM::PirkData, "2022.05.10"}});
        valueChange("A", 1, "2024.03.01", 1000);
        element("A", "2023.12", 100, 4000);
        for (int m = 1; m <= 12; ++m)
            element("A", QStringLiteral("2024.%1").arg(m, 2, 10, QChar(u'0')), 100, 4000 + 100 * m);
        // B: bought new in 2024, 300.00 of depreciation in the year.
        card("B", {{AM::Klase, "K1"}, {AM::PradVerte, 6000.0}, {AM::PirkData, "2024.02.15"}});
        element("B", "2024.10", 100, 100);
        element("B", "2024.11", 100, 200);
        element("B", "2024.12", 100, 300);
        // C: written off on the year's first day, after one more month.
        card("C", {{AM::Klase, "K1"}, {AM::PradVerte, 2000.0}, {AM::PirkData, "2020.01.10"}, {AM::Stovis, 3},
                   {AM::NursData, "2024.01.01"}});
        element("C", "2023.12", 50, 1800);
        element("C", "2024.01", 20, 1820);
    }
};

TEST_F(FormNo3Test, OneClassOverTheYearAndInThousands) {
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "itverte", "element"});
    // 3: A 10000 + C 2000 (in use on 1 January); 5: B; 6: A's change; 7: C;
    // 10: 4000 + 1800; 11: 1200 + 300 + 20 - C's 1820.
    FormNo3Result r = BuildFormNo3(dataFolder(), 2024, QString(), false);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(Line(r.rows[0]),
              "K1|12000.00|7000.00|6000.00|1000.00|2000.00|0.00|17000.00|5800.00|-300.00|5500.00|6200.00|11500.00");
    EXPECT_FALSE(r.incompleteYear);
    r = BuildFormNo3(dataFolder(), 2024, QString(), true);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(Line(r.rows[0], 1), "K1|12.0|7.0|6.0|1.0|2.0|0.0|17.0|5.8|-0.3|5.5|6.2|11.5");
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_GT(plans.statements(), 0);
}

TEST_F(FormNo3Test, TheOpeningBalanceDateDecidesTheStartDepreciation) {
    // Cards carry their initial depreciation: A 3000.00, C 1500.00.
    db::Query q(dataFolder());
    q.exec(QStringLiteral("UPDATE %1 SET PradNusdv = CASE InvNr WHEN 'A' THEN 3000 WHEN 'C' THEN 1500 ELSE 0 END")
               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("AMORT"))));
    const struct {
        const char *opening;
        double start;     // column 10
        bool incomplete;
    } cases[] = {
        {"", 5800, false},            // the rows before the year
        {"2023.06.30", 5800, false},  // opened earlier: the same
        {"2024.01.01", 4500, false},  // the cards' own
        {"2024.03.01", 0, true},      // within the year: none, and the message
        {"2025.02.01", 0, false},     // after it: none, no message
    };
    for (const auto &c : cases) {
        const FormNo3Result r = BuildFormNo3(dataFolder(), 2024, QString::fromLatin1(c.opening), false);
        ASSERT_EQ(r.rows.size(), 1) << c.opening;
        EXPECT_DOUBLE_EQ(r.rows[0].column(10), c.start) << c.opening;
        EXPECT_EQ(r.incompleteYear, c.incomplete) << c.opening;
    }
    EXPECT_THROW(BuildFormNo3(dataFolder(), 2024, QStringLiteral("ne data"), false), core::DateConversionError);
}

TEST_F(FormNo3Test, ClassesWithoutAPositiveSumAreLeftOut) {
    // K2 was written off in 2023: nothing in 2024. K3 only loses value.
    card("D", {{AM::Klase, "K2"}, {AM::PradVerte, 500.0}, {AM::PirkData, "2021.01.01"}, {AM::Stovis, 3},
               {AM::NursData, "2023.12.31"}});
    card("E", {{AM::Klase, "K3"}, {AM::PradVerte, 0.0}, {AM::PirkData, "2020.01.01"}});
    valueChange("E", 1, "2024.05.05", -10);
    // A class left blank is a class of its own.
    card("F", {{AM::PradVerte, 70.0}, {AM::PirkData, "2024.07.07"}});
    const FormNo3Result r = BuildFormNo3(dataFolder(), 2024, QString(), false);
    QStringList classes;
    for (const FormNo3Row &row : r.rows) classes << row.klase;
    EXPECT_EQ(classes, (QStringList{"", "K1"}));
}

TEST(FormNo3Card, EachStatementOfOneCard) {
    const auto sums = [](FormNo3Card c, FormNo3Opening opening = FormNo3Opening::FromRows) {
        FormNo3Sums s{};
        AddFormNo3Card(c, 2024, opening, s);
        FinishFormNo3Sums(s);
        QStringList out;
        for (double v : s) out << QString::number(v == 0 ? 0.0 : v, 'f', 2);
        return out.join(u'|');
    };
    FormNo3Card used;  // bought used in the year: its initial depreciation counts in 11
    used.pradVerte = 800, used.pradNusdv = 200, used.pirkData = "2024.04.04", used.stovis = 1;
    used.changesInYear = 50, used.changesAll = 50, used.depreciationInYear = 30;
    FormNo3Card sold;  // sold in the year with all its changes, its total taken out
    sold.pradVerte = 1000, sold.pirkData = "2019.01.01", sold.pardData = "2024.08.31", sold.stovis = 4;
    sold.changesBefore = 100, sold.changesAll = 100, sold.depreciationInYear = 70;
    sold.accumulatedBefore = 630, sold.accumulatedInYear = 700;
    FormNo3Card noDate;  // no purchase date: neither before nor in the year
    noDate.pradVerte = 99, noDate.stovis = 1, noDate.accumulatedBefore = 9;
    FormNo3Card future = used;  // state 9 bought in the year: the statements naming no state take it
    future.stovis = 9;
    const struct {
        const char *name;
        FormNo3Card card;
        FormNo3Opening opening;
        const char *sums;
    } cases[] = {
        {"used", used, FormNo3Opening::FromRows, "0.00|850.00|0.00|850.00|0.00|0.00|850.00|0.00|230.00|230.00|0.00|620.00"},
        {"sold", sold, FormNo3Opening::FromRows,
         "1100.00|0.00|0.00|0.00|0.00|1100.00|0.00|630.00|-630.00|0.00|470.00|0.00"},
        {"sold, opened on 1 January", sold, FormNo3Opening::FromCards,
         "1100.00|0.00|0.00|0.00|0.00|1100.00|0.00|0.00|-630.00|-630.00|1100.00|630.00"},
        {"no purchase date", noDate, FormNo3Opening::FromRows,
         "0.00|0.00|0.00|0.00|0.00|0.00|0.00|9.00|0.00|9.00|-9.00|-9.00"},
        {"state 9", future, FormNo3Opening::FromRows,
         "0.00|850.00|0.00|850.00|0.00|0.00|850.00|0.00|230.00|230.00|0.00|620.00"},
    };
    for (const auto &c : cases) EXPECT_EQ(sums(c.card, c.opening), c.sums) << c.name;
}

TEST(FormNo3Card, YearsAndThousands) {
    const struct {
        const char *text;
        int year;  // 0: refused
    } years[] = {{"2024", 2024}, {" 1976 ", 1976}, {"2080", 2080}, {"1975", 0}, {"2081", 0}, {"20x4", 0}, {"", 0}};
    for (const auto &y : years) EXPECT_EQ(ParseFormNo3Year(QString::fromLatin1(y.text)).value_or(0), y.year) << y.text;
    // Column 4 is the sum of the rounded 5 and 6, not the rounded sum.
    FormNo3Sums s{};
    s[2] = 1450, s[3] = 1450, s[0] = 1049.99, s[8] = 250;
    FinishFormNo3Sums(s);
    FormNo3InThousands(s);
    EXPECT_DOUBLE_EQ(s[1], 3.0);
    EXPECT_DOUBLE_EQ(s[0], 1.0);
    EXPECT_DOUBLE_EQ(s[6], 4.0);   // 9 = 1.0 + 3.0
    EXPECT_DOUBLE_EQ(s[8], 0.3);   // 11
    EXPECT_DOUBLE_EQ(s[9], 0.3);   // 12 = 0 + 0.3
    EXPECT_DOUBLE_EQ(s[11], 3.7);  // 14 = 4.0 - 0.3
}

TEST_F(FormNo3Test, PreviewAndSheet) {
    FormNo3Result r = BuildFormNo3(dataFolder(), 2024, QString(), false);
    FormNo3Row second = r.rows[0];
    second.klase = "K9";
    for (double &v : second.sums) v = 1;
    r.rows << second;
    const core::PageDescription d = printforms::DescribeReport(BuildFormNo3Printout(r, 2024, false, "UAB Testas - 123"));
    ASSERT_EQ(d.pageCount(), 1);
    QStringList texts;
    for (const core::PageItem &item : d.page(0))
        if (item.kind == core::PageItem::Kind::Text) texts << item.text;
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.startsWith("DUOMENYS APIE ILGALAIKĮ MATERIALŲJĮ IR NEMATERIALŲJĮ TURTĄ UŽ 2024 M.|UAB Testas - 123|"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("|K1|12000.00|7000.00|6000.00|1000.00|2000.00|0.00|17000.00|5800.00|-300.00|5500.00|6200.00|"
                             "11500.00|K9|1.00|"))
        << all.toStdString();
    EXPECT_TRUE(all.endsWith("|VISO:|12001.00|7001.00|6001.00|1001.00|2001.00|1.00|17001.00|5801.00|-299.00|5501.00|"
                             "6201.00|11501.00"))
        << all.toStdString();
    // In thousands the mask has one decimal; without rows the preview still has its page.
    const core::PageDescription empty =
        printforms::DescribeReport(BuildFormNo3Printout(FormNo3Result{}, 2024, true, "UAB Testas - 123"));
    EXPECT_EQ(empty.pageCount(), 1);
    QStringList emptyTexts;
    for (const core::PageItem &item : empty.page(0))
        if (item.kind == core::PageItem::Kind::Text) emptyTexts << item.text;
    EXPECT_EQ(emptyTexts.mid(emptyTexts.size() - 13, 2), (QStringList{"VISO:", "0.0"}));

    excel::Workbook book;
    WriteFormNo3Sheet(book.activeSheet(), r, 2024, "UAB Testas - 123");
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.name(), "DUOMENYS");
    EXPECT_EQ(s.cell(1, 1).text, "UAB Testas - 123");
    EXPECT_EQ(s.cell(3, 1).text, "DUOMENYS APIE ILGALAIKĮ MATERIALŲJĮ IR NEMATERIALŲJĮ TURTĄ UŽ 2024 M.");
    EXPECT_EQ(s.format(1, 20).horizontal, excel::HorizontalAlignment::CenterAcrossSelection);
    EXPECT_EQ(s.cell(5, 1).text, "klase");
    for (int c = 3; c <= 14; ++c) EXPECT_DOUBLE_EQ(s.cell(5, c - 1).number, c);
    const double k1[] = {12000, 7000, 6000, 1000, 2000, 0, 17000, 5800, -300, 5500, 6200, 11500};
    EXPECT_EQ(s.cell(6, 1).text, "K1");
    for (int c = 0; c < 12; ++c) EXPECT_DOUBLE_EQ(s.cell(6, c + 2).number, k1[c]) << c + 3;
    EXPECT_EQ(s.cell(7, 1).text, "K9");
    EXPECT_EQ(s.cell(8, 1).text, "VISO:");
    for (int c = 0; c < 12; ++c) EXPECT_DOUBLE_EQ(s.cell(8, c + 2).number, k1[c] + 1) << c + 3;
    EXPECT_EQ(s.lastRow(), 8);
    EXPECT_DOUBLE_EQ(s.format(8, 13).fontSize, 8);
    EXPECT_EQ(s.format(5, 1).top, excel::BorderStyle::Thin);
    EXPECT_EQ(s.format(8, 13).right, excel::BorderStyle::Thin);
    EXPECT_EQ(s.format(8, 14).right, excel::BorderStyle::None);
}

}  // namespace
