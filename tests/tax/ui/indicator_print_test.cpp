/*
 * Prints hand-made indicator results and examines the returned page description, the list of
 * positioned items on each page, without opening the PDF. The results are filled in directly, so
 * no database rows or windows are needed for the figures. Rows carry a style letter that decides
 * whether they are printed and how, and texts() finds items by their exact wording so that a test
 * can count them or check their font.
 */
#include "tax_window_fixture.h"

#include "core/page_description.h"
#include "tax/indicators/asset_indicators.h"
#include "tax/ui/indicator_print.h"

#include <gtest/gtest.h>

namespace {

// Nothing here uses the windows the base fixture sets up; it supplies the session and application
// the printing runs in.
class IndicatorPrint : public taxtest::WindowFixture {
protected:
    // Builds a result with numbered rows whose amounts tell them apart: row 3 has "3.50". Row 2
    // gets the style "N" and row 3 "R", so any count of three or more covers a hidden, a bold and
    // a plain row.
    tax::IndicatorResult report(int rows) {
        tax::IndicatorResult r;
        r.caption = QStringLiteral("Likvidumo rodikliai");
        r.companyHeading = QStringLiteral("UAB Įmonė - 300123456");
        r.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.12.31");
        for (int i = 1; i <= rows; ++i) {
            tax::IndicatorRow row;
            row.Kodas = QStringLiteral("K%1").arg(i);
            row.Pavadinimas = QStringLiteral("Eilutė %1").arg(i);
            row.SpPoz = i == 2 ? QStringLiteral("N") : i == 3 ? QStringLiteral("R") : QString();
            row.amounts[tax::Suma] = QStringLiteral("%1.50").arg(i);
            // Filled even when turnovers are not asked for, so a test can see that the switch, not
            // the presence of data, brings the column.
            row.amounts[tax::DSuma] = QStringLiteral("7.00");
            r.rows.push_back(row);
        }
        return r;
    }
    // Finds the text items of a page whose whole trimmed text matches, so "Eilutė 1" does not also
    // find "Eilutė 10". The result holds addresses of the page's items: keep the description alive
    // as long as the list is in use.
    static QList<const core::PageItem *> texts(const core::PageDescription &d, int page, const QString &text) {
        QList<const core::PageItem *> out;
        for (const core::PageItem &i : d.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.trimmed() == text) out << &i;
        return out;
    }
    QTemporaryDir out_;
};

TEST_F(IndicatorPrint, PageHeadsColumnsAndRowsByTheirStyle) {
    // 120 rows are too many for one page, which is what makes the page break testable.
    const core::PageDescription d = tax::PrintIndicators(report(120), out_.filePath(QStringLiteral("fin.pdf")));
    // Stops the test here if there is no second page, since page 1 is read further down.
    ASSERT_GE(d.pageCount(), 2);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Lapas 1")).size(), 1);
    ASSERT_EQ(texts(d, 0, QStringLiteral("Likvidumo rodikliai")).size(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Likvidumo rodikliai"))[0]->pointSize, 14);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Suma")).size(), 1);
    EXPECT_TRUE(texts(d, 0, QStringLiteral("Debetas")).isEmpty());  // no turnovers asked for
    EXPECT_TRUE(texts(d, 0, QStringLiteral("Eilutė 2")).isEmpty());  // "N": not printed
    ASSERT_EQ(texts(d, 0, QStringLiteral("Eilutė 3")).size(), 1);
    EXPECT_TRUE(texts(d, 0, QStringLiteral("Eilutė 3"))[0]->bold);
    EXPECT_FALSE(texts(d, 0, QStringLiteral("Eilutė 1"))[0]->bold);
    // "13.50" and "23.50" do not count, as the whole text has to match.
    EXPECT_EQ(texts(d, 0, QStringLiteral("3.50")).size(), 1);
    // The next page: its head and column box, not the name.
    EXPECT_EQ(texts(d, 1, QStringLiteral("Lapas 2")).size(), 1);
    EXPECT_EQ(texts(d, 1, QStringLiteral("Kodas")).size(), 1);
    EXPECT_TRUE(texts(d, 1, QStringLiteral("Likvidumo rodikliai")).isEmpty());
    // Every printed row once in all.
    int rows = 0;
    // Goes over all pages because a row may land on either side of a break.
    for (int p = 0; p < d.pageCount(); ++p)
        for (const core::PageItem &i : d.page(p))
            if (i.text.startsWith(QStringLiteral("Eilutė "))) ++rows;
    // 120 rows less the one with "N"; a row lost or repeated at a page break would change the
    // count.
    EXPECT_EQ(rows, 119);
}

TEST_F(IndicatorPrint, TurnoversBringTheirColumns) {
    tax::IndicatorResult r = report(3);
    // The same rows as before; only this switch differs from the first test.
    r.params.turnovers = true;
    const core::PageDescription d = tax::PrintIndicators(r, out_.filePath(QStringLiteral("fin2.pdf")));
    // Printing the title with the failure tells which of the five headings was missing or doubled.
    for (const char *title : {"Kodas", "Pavadinimas", "Debetas", "Kreditas", "Likutis"})
        EXPECT_EQ(texts(d, 0, QString::fromUtf8(title)).size(), 1) << title;
    EXPECT_EQ(texts(d, 0, QStringLiteral("7.00")).size(), 2);  // rows 1 and 3
    EXPECT_EQ(texts(d, 0, QStringLiteral("Eilutė 1"))[0]->pointSize, 9);
}

// The fixed-asset indicators' printout: the same head, the two amount
// columns, rows by their style.
TEST_F(IndicatorPrint, AssetIndicatorsPrintTheirTwoAmountColumns) {
    // Filled by hand because report() makes a result of another type.
    tax::assets::AssetIndicatorResult r;
    r.caption = QStringLiteral("Turtas");
    r.companyHeading = QStringLiteral("UAB Įmonė - 300123456");
    r.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.12.31");
    for (int i = 1; i <= 3; ++i) {
        tax::assets::AssetIndicatorRow row;
        row.Nr = i;
        row.Pavadinimas = QStringLiteral("Eilutė %1").arg(i);
        row.SpPoz = i == 2 ? QStringLiteral("N") : i == 3 ? QStringLiteral("R") : QString();
        // Puts the row number before "200.00": row 1 has "1200.00" and row 3 "3200.00".
        row.MSuma = QString::number(i) + QStringLiteral("200.00");
        // An amount in row 1 only, so the single "500.00" must come from the second amount column.
        row.NSuma = i == 1 ? QStringLiteral("500.00") : QString();
        r.rows.push_back(row);
    }
    const core::PageDescription d = tax::PrintAssetIndicators(r, out_.filePath(QStringLiteral("it.pdf")));
    // With a single page, the searches of page 0 below cover the whole printout.
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Turtas")).size(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Mat.turtas")).size(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("Nemat.turtas")).size(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("1200.00")).size(), 1);
    EXPECT_EQ(texts(d, 0, QStringLiteral("500.00")).size(), 1);
    EXPECT_TRUE(texts(d, 0, QStringLiteral("Eilutė 2")).isEmpty());  // "N"
    ASSERT_EQ(texts(d, 0, QStringLiteral("3200.00")).size(), 1);
    // The style "R" makes the amounts bold, not only the name.
    EXPECT_TRUE(texts(d, 0, QStringLiteral("3200.00"))[0]->bold);
}

}  // namespace
