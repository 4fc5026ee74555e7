/*
 * Lets the user edit a card's detail rows and passes a row through CardDetailRows::leaveRow() when
 * the grid moves off it. Moves by mouse, key or button come together in currentChanged(), which
 * sends the grid back when the row is refused. A new row is started only after leaveCurrent() has
 * agreed. returning_ marks the way back to a refused row, so that this move is not checked itself.
 */
#include "fixedassets/ui/detail_grid.h"

#include "fixedassets/detail_rows.h"
#include "core/ui/window_parts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace fixedassets {

DetailGridView::DetailGridView(CardDetailRows *rows, QWidget *parent) : QTableView(parent), rows_(rows) {
    // The model and rows_ are one object: cells go through the model interface, writing and adding
    // rows through rows_. The view does not own it.
    setModel(rows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(true);
}

bool DetailGridView::leaveCurrent() {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) {
        // A row can still be waiting when no cell is current. A negative number means that none
        // is.
        const int pending = rows_->pendingRow();
        return pending < 0 || rows_->leaveRow(pending) != CardDetailRows::Leave::Refused;
    }
    // Text in an open editor has not reached the model yet, so it is committed before the row is
    // written. Without an index widget the editor is taken to be the focus widget inside the view.
    if (state() == QAbstractItemView::EditingState) commitData(indexWidget(i) ? indexWidget(i) : focusWidget());
    return rows_->leaveRow(i.row()) != CardDetailRows::Leave::Refused;
}

void DetailGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // Moves within a row write nothing; only a change of row does.
    if (returning_ || !previous.isValid() || current.row() == previous.row()) return;
    const int row = previous.row();
    if (rows_->leaveRow(row) == CardDetailRows::Leave::Refused) {
        // The refused row keeps the grid until it is mended.
        returning_ = true;
        // The step back waits for the event loop, because the change of the current cell is still
        // under way here. If row 2 refuses a move to row 5, the grid returns to row 2 in the
        // column it left. The flag is cleared after that, since setCurrentIndex() calls this
        // method again.
        QTimer::singleShot(0, this, [this, row, column = previous.column()] {
            setCurrentIndex(model()->index(row, column));
            returning_ = false;
        });
    }
}

void DetailGridView::keyPressEvent(QKeyEvent *e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        const QModelIndex i = currentIndex();
        // Enter goes one cell to the right. In the last column it falls through to the base class.
        if (i.isValid() && i.column() + 1 < model()->columnCount()) {
            setCurrentIndex(model()->index(i.row(), i.column() + 1));
            return;
        }
    }
    // An empty grid counts as being at its end, so Down starts the first row there.
    const bool atEnd = model()->rowCount() == 0 || currentIndex().row() == model()->rowCount() - 1;
    if ((e->key() == Qt::Key_Down && atEnd) || e->key() == Qt::Key_Insert) {
        // Below the last row a new one starts, once the last is written.
        if (!leaveCurrent()) return;
        const int row = rows_->appendRow();
        // A negative row means none was added. Otherwise editing starts in column 1, or in column
        // 0 if there is no other.
        if (row >= 0) setCurrentIndex(model()->index(row, 1 < model()->columnCount() ? 1 : 0));
        return;
    }
    QTableView::keyPressEvent(e);
}

void DetailGridView::moveTo(int where) {
    const int n = model()->rowCount();
    if (n == 0) return;
    const int at = currentIndex().isValid() ? currentIndex().row() : 0;
    int to = at;
    switch (where) {
    case 0: to = 0; break;
    case 1: to = std::max(0, at - 1); break;
    // Both steps stop at the ends: with 5 rows, next from row 4 gives min(4, 5) and stays there.
    case 2: to = std::min(n - 1, at + 1); break;
    default: to = n - 1; break;
    }
    setCurrentIndex(model()->index(to, currentIndex().isValid() ? currentIndex().column() : 0));
    setFocus();
}

void DetailGridView::removeCurrent(const std::function<bool()> &confirm) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    if (!confirm()) return;
    rows_->removeRowAt(i.row());
}

void DetailGridView::addButtons(QBoxLayout *layout, const std::function<bool()> &confirmRemove) {
    const char *names[] = {"sbPirmas", "sbAnkstesnis", "sbSekantis", "sbPaskutinis"};
    const char *captions[] = {"|<", "<", ">", ">|"};
    // The buttons belong to the view's parent and their names begin with the view's object name,
    // so both must be set before this call.
    QWidget *owner = parentWidget();
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(owner, layout, QString::fromLatin1(captions[i]), [this, i] { moveTo(i); })
            ->setObjectName(objectName() + QString::fromLatin1(names[i]));
    core::addPlainButton(owner, layout, QStringLiteral("Naikinti"), [this, confirmRemove] { removeCurrent(confirmRemove); })
        ->setObjectName(objectName() + QStringLiteral("Naikinti"));
    layout->addStretch(1);
}

}  // namespace fixedassets
