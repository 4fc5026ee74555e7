/*
 * Free functions for entry grids and for plain-text printing, with no state shared between them.
 * An event filter owned by the grid turns the first character typed into an empty grid into a
 * begin key followed by that character. The cell walk asks the model's flags and the view's hidden
 * columns where the cursor may stop. The text functions compute a position and draw at it, and the
 * print function begins the painter before it measures the font, so the sizes are in the printer's
 * units.
 */
#include "core/ui/grid_print_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include "core/company_settings.h"

namespace core {

namespace {

// Watches the grid's keys: a printable one while the grid is empty first
// sends the key that begins a row, then is handed on.
class FirstRowOnTypedKey : public QObject {
public:
    FirstRowOnTypedKey(QAbstractItemView *grid, Qt::Key beginKey) : QObject(grid), grid_(grid), beginKey_(beginKey) {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override {
        // The begin key sent below comes through this same filter, and beginning_ lets it go on to
        // the grid.
        if (o != grid_ || e->type() != QEvent::KeyPress || beginning_) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Shift is not excluded, so capitals begin a row too; Enter and Tab carry control
        // characters as their text and fail isPrint.
        if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || k->text().isEmpty() ||
            !k->text().at(0).isPrint())
            return false;
        if (!grid_->model() || grid_->model()->rowCount() != 0)
            return false;
        beginning_ = true;
        // Pressed and let go: some grids act on the key's release.
        QKeyEvent press(QEvent::KeyPress, beginKey_, Qt::NoModifier);
        QCoreApplication::sendEvent(grid_, &press);
        QKeyEvent release(QEvent::KeyRelease, beginKey_, Qt::NoModifier);
        QCoreApplication::sendEvent(grid_, &release);
        beginning_ = false;
        // The beginning may have opened the cell's editor: the key is its.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus != grid_ && grid_->isAncestorOf(focus)) {
            QKeyEvent typed(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(focus, &typed);
            return true;
        }
        // No editor took the focus, so the original key goes on to the grid.
        return false;
    }

private:
    QAbstractItemView *grid_;
    Qt::Key beginKey_;
    bool beginning_ = false;
};

}  // namespace

// The filter is a child of the grid and is deleted with it, so no pointer is kept.
void beginFirstRowOnTypedKey(QAbstractItemView *grid, Qt::Key beginKey) { new FirstRowOnTypedKey(grid, beginKey); }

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
        // In a grid of 3 columns and 2 rows, leaving cell (1, 2) makes col 3, which wraps to row
        // 2, column 0; that is past the end, so a row is inserted at 2.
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
    // For a cell at x 10, 50 wide, and a text 20 wide: left gives 12, right gives 60 - 2 - 20 =
    // 38, centre gives 10 + 15 + 1 = 26.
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
    // drawText wants the baseline, so the ascent is added to the top of the text.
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
