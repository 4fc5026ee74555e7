/*
 * Acts on the keys of a line grid when they are released and lays out its columns; the move itself
 * is left to the subclass's moveByStop.
 */
#include "core/ui/line_grid_keys.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace core {

void LineGridKeys::keyReleaseEvent(QKeyEvent *e) {
    // The release of any key clears the flag, so it holds back one move at most.
    const bool first = firstKey_;
    firstKey_ = false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (onEscape) onEscape();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!first) moveByStop();
        return;
    default:
        QTableView::keyReleaseEvent(e);
    }
}

bool LineGridKeys::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    const bool opened = QTableView::edit(index, trigger, event);
    // The cell editor has the keys while it is open: the grid's eventFilter
    // takes Enter and the picker keys.
    if (opened)
        if (QWidget *editor = indexWidget(index)) editor->installEventFilter(this);
    return opened;
}

void LineGridKeys::showColumnsInOrder(int columnCount, const QList<int> &shown) {
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < columnCount; ++c) setColumnHidden(c, true);
    for (int i = 0; i < shown.size(); ++i) {
        setColumnHidden(shown[i], false);
        // Places left of i are already filled and stay put: shown {4, 1} puts column 4 first, then
        // column 1 second.
        h->moveSection(h->visualIndex(shown[i]), i);
    }
}

}  // namespace core
