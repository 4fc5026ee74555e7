/*
 * Lays out banded reports and compares the texts of each page with the expected ones. A report is
 * built from bands whose beforePrint hooks fill in labels and sums just before printing;
 * DescribeReport turns it into pages, and pageTexts reduces these to strings. rowsReport makes the
 * data-driven report that several tests share and logs the order in which its hooks run. The cases
 * cover page breaks, footers with sums, groups, empty data and the drawing of shapes and fonts.
 */
#include "printforms/banded_report.h"

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// The name is what a hook passes to setText to find the label, so bands with a fixed text can do
// without one.
ReportBand band(int height, const QString &text, const QString &name = QString()) {
    ReportBand b;
    b.height = height;
    ReportLabel l{0, 0, 200, 14, text};
    l.name = name;
    b.labels << l;
    return b;
}

// The texts of each page, joined with ','.
QStringList pageTexts(const BandedReport &r) {
    // Describing a report lays it out anew, so its hooks run again with each call.
    const core::PageDescription d = DescribeReport(r);
    QStringList out;
    for (int p = 0; p < d.pageCount(); ++p) {
        QStringList t;
        for (const core::PageItem &i : d.page(p))
            if (i.kind == core::PageItem::Kind::Text)
                t << i.text;
        out << t.join(u',');
    }
    return out;
}

TEST(BandedReportLayout, EveryPageHoldsADetailAndTheSummaryFits) {
    BandedReport r;
    r.pageHeight = 200;
    r.margin = 10;
    r.columnHeader.height = 20;
    ReportBand tall;
    // No page could ever hold 500 units, so the band is placed on an empty page regardless of its
    // height.
    tall.height = 500;  // taller than a page: it still gets one
    tall.labels << ReportLabel{0, 0, 50, 14, QStringLiteral("tall")};
    ReportBand row;
    row.height = 50;
    row.labels << ReportLabel{0, 0, 50, 14, QStringLiteral("row")};
    // Here the bands are listed one by one; rowsReport instead repeats the single detail band
    // rowCount times.
    r.details = {tall, row, row, row, row};
    r.summary.height = 60;
    r.summary.labels << ReportLabel{0, 0, 50, 14, QStringLiteral("sum")};
    // no title: page 1 holds the tall band, then three rows a page (20 + 150 <= 190)
    EXPECT_EQ(pageTexts(r), (QStringList{"tall", "row,row,row", "row,sum"}));
}

// A report over data rows 1..n: page header "Lapas N", a footer with the
// page sum, a title page of its own, a summary and a closing page.
BandedReport rowsReport(int rows, QStringList *log) {
    BandedReport r;
    r.pageHeight = 300;
    r.margin = 10;  // 280 high: header 20, footer 20, details 40 each: 6 a page
    r.rowCount = rows;
    r.titleOwnPage = true;
    r.title = band(30, QStringLiteral("title"));
    r.pageHeader = band(20, QString(), QStringLiteral("page"));
    r.pageHeader.beforePrint = [log](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas %1").arg(run.page));
        *log << QStringLiteral("header%1").arg(run.page);
    };
    r.pageFooter = band(20, QString(), QStringLiteral("sum"));
    r.pageFooter.beforePrint = [log](ReportBand &b, ReportRun &run) {
        // Column 0 of the sums the detail hook set, added up over the rows placed on this page.
        b.setText(QStringLiteral("sum"), QStringLiteral("f%1=%2").arg(run.page).arg(run.pageSum(0)));
        *log << QStringLiteral("footer%1").arg(run.page);
    };
    r.detail = band(40, QString(), QStringLiteral("v"));
    r.detail.beforePrint = [log](ReportBand &b, ReportRun &run) {
        // run.row counts from 0, the printed number from 1.
        b.setText(QStringLiteral("v"), QString::number(run.row + 1));
        b.sums = {double(run.row + 1)};
        *log << QStringLiteral("row%1").arg(run.row + 1);
    };
    r.summary = band(30, QString(), QStringLiteral("s"));
    r.summary.beforePrint = [log](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("s"), QStringLiteral("total=%1 rows=%2").arg(run.total(0)).arg(run.rowsPrinted));
        *log << QStringLiteral("summary");
    };
    r.closing = band(40, QStringLiteral("closing"));
    // Runs at the start of each layout, so the log holds the hooks of the latest one only.
    r.beforePrint = [log](ReportRun &) { log->clear(); };
    return r;
}

TEST(BandedReportLayout, TitlePageAloneFootersWithPageSumsAndAClosingPage) {
    QStringList log;
    BandedReport r = rowsReport(8, &log);
    // The title page counts as page 1 but has no header or footer, so the first header says 2. The
    // hook of row 7 runs before footer2, when the row is found not to fit, yet f2 is 1+2+3+4+5+6 =
    // 21: a row enters the page sum only on the page that takes it. Page 3 then has 7+8 = 15.
    EXPECT_EQ(pageTexts(r), (QStringList{"title",
                                         "Lapas 2,1,2,3,4,5,6,f2=21",
                                         "Lapas 3,7,8,total=36 rows=8,f3=15",
                                         "closing"}));
    // The hooks ran once each, in print order.
    EXPECT_EQ(log, (QStringList{"header2", "row1", "row2", "row3", "row4", "row5", "row6", "row7",
                                "footer2", "header3", "row8", "summary", "footer3"}));
    // Prepared again: from the first row with cleared running values.
    EXPECT_EQ(r.prepare(), 4);
    // Two headers, eight rows, two footers and the summary; leftovers of the first layout would
    // make it more.
    EXPECT_EQ(log.size(), 13);
    EXPECT_EQ(pageTexts(r)[2], QStringLiteral("Lapas 3,7,8,total=36 rows=8,f3=15"));
}

TEST(BandedReportLayout, KeepWithNextBreaksOnceAndEndsTheFooters) {
    QStringList log;
    BandedReport r = rowsReport(8, &log);
    // Row 5 must carry 100 more below it (the summary's room) and ends the
    // page footers: 4 rows fit on page 2 with it (4*40 + 20 header), so it
    // moves to page 3, and from there no footer prints.
    const BandHook detailHook = r.detail.beforePrint;
    // The original hook is kept in a copy and called first, since this assignment replaces it. On
    // page 2 row 5 would need 20 + 4*40 + 40 + 100 = 320 of the 280 units.
    r.detail.beforePrint = [detailHook](ReportBand &b, ReportRun &run) {
        detailHook(b, run);
        if (run.row == 4) {
            b.keepWithNext = 100;
            b.endsPageFooters = true;
        }
    };
    // Footer 2 still prints, with 1+2+3+4 = 10, although the hook of row 5 had already run: the
    // end of the footers counts from the page where the row lands.
    EXPECT_EQ(pageTexts(r), (QStringList{"title",
                                         "Lapas 2,1,2,3,4,f2=10",
                                         "Lapas 3,5,6,7,8,total=36 rows=8",
                                         "closing"}));
}

TEST(BandedReportLayout, GroupPairsBreakOnKeysWithTheirSums) {
    // rows: (A,x,1) (A,x,2) (A,y,3) (B,y,4)
    const QStringList outer{"A", "A", "A", "B"};
    const QStringList inner{"x", "x", "y", "y"};
    BandedReport r;
    // High enough to keep the whole report on one page; a break would show as '|' in the joined
    // text.
    r.pageHeight = 2000;
    r.rowCount = 4;
    r.detail = band(10, QString(), QStringLiteral("v"));
    r.detail.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("v"), QString::number(run.row + 1));
        b.sums = {double(run.row + 1)};
    };
    for (int g = 0; g < 2; ++g) {
        ReportGroup group;
        const QStringList keys = g == 0 ? outer : inner;
        // Each group's lambdas capture their own copy of the keys, as the list ends with the loop
        // pass.
        group.key = [keys](int row) { return keys[row]; };
        group.header = band(10, QString(), QStringLiteral("h"));
        group.header.beforePrint = [keys](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("h"), QStringLiteral("H%1:%2").arg(run.group).arg(keys[run.row]));
        };
        group.footer = band(10, QString(), QStringLiteral("f"));
        // In a footer hook run.row is still the last row of the group that ends, so keys[run.row]
        // names that group and not the next one.
        group.footer.beforePrint = [keys](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("f"),
                      QStringLiteral("F%1:%2=%3").arg(run.group).arg(keys[run.row]).arg(run.groupSum(run.group, 0)));
        };
        r.groups << group;
    }
    r.summary = band(10, QString(), QStringLiteral("s"));
    r.summary.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("s"), QStringLiteral("S=%1").arg(run.total(0)));
    };
    // Headers open from the outer group inwards, footers close from the inner one outwards.
    // Between rows 3 and 4 the inner key stays y, yet its group ends and starts again because the
    // outer key changes from A to B.
    EXPECT_EQ(pageTexts(r).join(u'|'),
              QStringLiteral("H0:A,H1:x,1,2,F1:x=3,H1:y,3,F1:y=3,F0:A=6,H0:B,H1:y,4,F1:y=4,F0:B=4,S=10"));

    // A hidden header (height 0) still runs its hook; a disabled group is left out.
    r.groups[1].header.height = 0;
    // The inner group keeps its index 1, so its footers still say F1. With no outer break, y now
    // runs over rows 3 and 4: 3+4 = 7.
    r.groups[0].enabled = false;
    EXPECT_EQ(pageTexts(r).join(u'|'), QStringLiteral("1,2,F1:x=3,3,4,F1:y=7,S=10"));
}

TEST(BandedReportLayout, NothingPrintsForNoRowsWhenAsked) {
    QStringList log;
    BandedReport r = rowsReport(0, &log);
    // Suppresses the title, summary and closing bands as well, which otherwise print without any
    // row.
    r.printsWhenEmpty = false;
    EXPECT_EQ(r.pageCount(), 0);
    EXPECT_TRUE(DescribeReport(r).pageCount() == 0);
    r.printsWhenEmpty = true;
    EXPECT_EQ(r.prepare(), 3);  // the title page, the summary's page, the closing page
}

TEST(BandedReportLayout, LandscapeTurnsThePageAndShapesAndFontsAreDrawn) {
    BandedReport r;
    r.landscape = true;
    EXPECT_EQ(r.width(), 1123);
    EXPECT_EQ(r.height(), 794);
    r.fontFamily = QStringLiteral("Times New Roman");
    ReportBand b = band(30, QStringLiteral("x"));
    b.labels[0].italic = true;
    b.labels[0].bold = true;
    b.labels[0].align = ReportLabel::Right;
    b.labels[0].width = 100;
    // The line spans the page between the margins: 1123 - 2*38 = 1047.
    b.shapes << ReportShape{ReportShape::Frame, 0, 0, 100, 20, 1} << ReportShape{ReportShape::Line, 0, 25, 1047, 0, 2};
    r.details << b;
    // Positions have the margin of 38 added. The right-aligned text, 7 wide, starts at 38 + 100 -
    // 7 = 131. Shapes come before texts, though the labels were set first.
    EXPECT_EQ(DescribeReport(r).dump(),
              QStringLiteral("page 1\n"
                             "rect 38,38 101x21 pen 1\n"
                             "line 38,63 -> 1085,63 pen 2\n"
                             "text 131,38 7x14 \"Times New Roman\" 9 bold italic \"x\"\n"));
}

}  // namespace
