// Typing into a grid's cell as a person does: F2 (or the first key typed)
// opens the cell's editor, the editor takes the keys and Return ends it.
#pragma once

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>

namespace paytest {

enum class CellOpen { F2, FirstKey };

// False when no editor opened on the cell.
inline bool typeCellWithReturn(QAbstractItemView *grid, const QModelIndex &at, const QString &text, CellOpen open) {
    grid->setFocus();
    if (grid->currentIndex() != at) grid->setCurrentIndex(at);
    if (open == CellOpen::F2)
        QTest::keyClick(grid, Qt::Key_F2);
    else
        QTest::keyClicks(grid, text.left(1));
    QWidget *editor = grid->indexWidget(at);
    if (!editor) return false;
    QTest::keyClicks(editor, open == CellOpen::F2 ? text : text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

}  // namespace paytest
