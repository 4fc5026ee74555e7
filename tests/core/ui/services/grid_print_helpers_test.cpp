/*
 * Covers three separate helpers for grids and printing: moving to the next editable cell, placing
 * text inside a cell, and starting a text print with its page measures. Expected values follow
 * from integer arithmetic, so rounding down is part of what is checked.
 */
#include "core/ui/grid_print_helpers.h"

#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GridEnterWalk, MovesToNextEditableCellAndAppendsPastTheEnd) {
    struct Case {
        int row, col, wantRow, wantCol, wantRows;
    } cases[] = {
        {0, 0, 0, 2, 2},  // column 1 is read-only
        {0, 2, 1, 0, 2},  // next row
        {1, 2, 2, 0, 3},  // past the last row: a new row
    };
    for (const Case &c : cases) {
        // Built anew for each case, because a walk past the end adds a row. Cells without an item
        // count as editable in this model, so column 1 is the one to skip.
        QStandardItemModel model(2, 3);
        for (int r = 0; r < 2; ++r) {
            auto *readOnly = new QStandardItem;
            readOnly->setEditable(false);
            model.setItem(r, 1, readOnly);
        }
        QTableView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(c.row, c.col));
        core::GridGoToNextEditableCell(&view);
        EXPECT_EQ(view.currentIndex().row(), c.wantRow) << c.row << "," << c.col;
        EXPECT_EQ(view.currentIndex().column(), c.wantCol) << c.row << "," << c.col;
        EXPECT_EQ(model.rowCount(), c.wantRows);
    }
    QWidget notAGrid;
    core::GridGoToNextEditableCell(&notAGrid);  // left alone
}

TEST(GridCellText, OriginByAlignment) {
    const QRect cell(10, 20, 101, 18);
    // The cell spans x from 10 up to 111 and has a margin of 2. Alignment 0 gives 10 + 2 = 12, 1
    // gives 69 and 2 gives 41; y is 20 + 2 in each.
    EXPECT_EQ(core::gridCellTextOrigin(cell, 0, 40), QPoint(12, 22));
    EXPECT_EQ(core::gridCellTextOrigin(cell, 1, 40), QPoint(111 - 2 - 40, 22));
    EXPECT_EQ(core::gridCellTextOrigin(cell, 2, 40), QPoint(10 + 30 + 1, 22));  // 61 / 2 rounds down
}

TEST(TextPrint, MetricsOfTheA4Page) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("t.pdf"));
    printer.setResolution(300);
    // Full page makes the whole sheet count, 2480 by 3508 dots at 300 dpi, without the printer's
    // margins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    int perMm = 0, lines = 0, height = 0;
    ASSERT_TRUE(core::BeginTextPrint(printer, painter, &perMm, &lines, &height));
    // 2480 dots over 210 mm is about 11.8, cut to 11.
    EXPECT_EQ(perMm, 11);  // 2480 dots across
    EXPECT_GT(height, 30);  // 10 points at 300 dpi is about 42 dots
    EXPECT_LT(height, 80);
    // Each line takes its text height and 2 dots more; a part of a line at the bottom is not
    // counted.
    EXPECT_EQ(lines, 3508 / (height + 2));
    EXPECT_EQ(printer.docName(), QStringLiteral("Rozarera"));
    painter.end();
}

}  // namespace
