#include "core/ui/grid_print_helpers.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include "core/company_settings.h"

namespace core {

void GridGoToNextEditableCell(QWidget *grid) {
    auto *view = qobject_cast<QTableView *>(grid);
    if (!view || !view->model())
        return;
    QAbstractItemModel *model = view->model();
    const int cols = model->columnCount();
    const QModelIndex cur = view->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    int col = cur.isValid() ? cur.column() : -1;
    auto editable = [&](int r, int c) {
        return !view->isColumnHidden(c) && (model->flags(model->index(r, c)) & Qt::ItemIsEditable);
    };
    for (;;) {
        ++col;
        if (col >= cols) {
            col = 0;
            ++row;
        }
        if (row >= model->rowCount()) {
            const int newRow = model->rowCount();
            if (!model->insertRows(newRow, 1))
                return;
            int c = 0;
            while (c < cols && !editable(newRow, c))
                ++c;
            view->setCurrentIndex(model->index(newRow, c < cols ? c : 0));
            return;
        }
        if (cols == 0)
            return;
        if (editable(row, col)) {
            view->setCurrentIndex(model->index(row, col));
            return;
        }
    }
}

QPoint gridCellTextOrigin(const QRect &cell, int alignment, int textWidth) {
    const int right = cell.x() + cell.width();  // the edge past the last pixel
    int x = cell.x() + 2;
    if (alignment == 1)
        x = right - 2 - textWidth;
    else if (alignment == 2)
        x = cell.x() + (cell.width() - textWidth) / 2 + 1;
    return QPoint(x, cell.y() + 2);
}

void DrawGridCellText(QPainter &painter, const QRect &cell, int alignment, const QString &text) {
    const QFontMetrics fm(painter.font());
    const QPoint p = gridCellTextOrigin(cell, alignment, fm.horizontalAdvance(text));
    painter.drawText(p.x(), p.y() + fm.ascent(), text);
}

bool BeginTextPrint(QPrinter &printer, QPainter &painter, int *unitsPerMm, int *linesPerPage,
                    int *lineHeight) {
    printer.setDocName(QStringLiteral("Rozarera"));
    if (!painter.begin(&printer))
        return false;
    QFont font(companySettings().printFontName);
    font.setPointSize(10);
    painter.setFont(font);
    QString sample;
    for (int c = 32; c <= 255; ++c)
        sample += QChar(c);
    const int height = painter.fontMetrics().boundingRect(sample).height();
    *unitsPerMm = painter.device()->width() / 210;
    *lineHeight = height;
    *linesPerPage = painter.device()->height() / (height + 2);
    return true;
}

}  // namespace core
