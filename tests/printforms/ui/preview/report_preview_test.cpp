// The banded report's preview: titled "Ataskaita", paged, and printed from
// the first row again through the layer's print job.
#include "printforms/banded_report.h"
#include "printforms/printing.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/report_preview_window.h"
#include "support/printing_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace printforms;

// Builds a report whose one label shows the row number counted from 1. The raw prepared pointer is
// kept inside beforePrint, so the counter must outlive the report and the preview window that runs
// it.
BandedReport rows(int count, int *prepared) {
    BandedReport r;
    r.pageHeight = 400;
    r.rowCount = count;
    r.beforePrint = [prepared](ReportRun &) { ++*prepared; };
    r.detail.height = 40;
    ReportLabel l;
    l.width = 200;
    l.height = 14;
    l.name = QStringLiteral("v");
    r.detail.labels << l;
    r.detail.beforePrint = [](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("v"), QString::number(run.row + 1)); };
    return r;
}

TEST(ReportPreview, ShowsThePagesAndPrintsThemPreparedAgain) {
    int prepared = 0;
    ShowReportPreview(rows(20, &prepared));
    ReportPreviewWindow *w = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<ReportPreviewWindow *>(x))
            w = p;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ataskaita"));
    EXPECT_EQ(w->pageCount(), 3);  // 8 rows of 40 on 324 units a page
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("LastPage")), Qt::LeftButton);
    // Pages count from 0, so the last of 3 is 2; the 20 rows fall as 8, 8 and 4.
    EXPECT_EQ(w->currentPage(), 2);

    QTemporaryDir dir;
    SetPrinterFactory([&dir] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("ataskaita.pdf")));
        return p;
    });
    core::PageDescription record;
    w->recordPrintsInto(&record);
    // Showing the window may already have run the preparation, so the count is noted here and
    // printing has to add exactly one run, not one for each of the 3 pages.
    const int before = prepared;
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Print")), Qt::LeftButton);
    EXPECT_EQ(prepared, before + 1);
    EXPECT_EQ(record.pageCount(), 3);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("ataskaita.pdf"))).size() > 0);
    // The factory holds a reference to dir, so it is taken out before dir goes out of scope.
    SetPrinterFactory({});
    delete w;
}

}  // namespace
