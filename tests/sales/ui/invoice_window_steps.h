// Steps the sales invoice window tests take as a person would.
#pragma once

#include "core/open_request.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/open_requests.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"

#include <QApplication>
#include <QTabWidget>
#include <QtTest/QTest>

#include <memory>

namespace salestest {

// Invoice `number` (0: a new one) in its window, shown and active.
inline std::unique_ptr<sales::TPardavimas> showInvoiceWindow(int number) {
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    if (number == 0) {
        r.NewRecordRequested = 1;
    } else {
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
    }
    auto w = std::make_unique<sales::TPardavimas>(r);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QApplication::setActiveWindow(w.get());
    return w;
}

// `typed` and Enter on the price of line `row` of the goods page; the price
// the grid then shows.
inline QString typeOverPrice(sales::TPardavimas &w, int row, const char *typed) {
    w.TabbedNote->setCurrentIndex(0);
    QApplication::setActiveWindow(&w);
    sales::LineGridView *g = w.LinesGrid[0];
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, int(sales::LineField::Kaina)));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return g->displayText(row, sales::LineField::Kaina);
}

}  // namespace salestest
