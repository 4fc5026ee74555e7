// What the document line grids (the purchase and the sales invoice) share:
// Enter, Return and Tab move to the next stop on their release, so the
// release of the key that brought the focus, or that already moved from an
// open editor, is no second move; Escape calls onEscape; an open cell editor
// passes its keys through the grid's eventFilter. To the pickers the grid is
// a data grid: the picked value goes to the current line's field.
#pragma once

#include "core/widgets/pick_list.h"

#include <QList>
#include <QTableView>

#include <functional>

namespace core {

class LineGridKeys : public QTableView, public PickReceiver {
public:
    using QTableView::QTableView;

    std::function<void()> onEscape;

    // PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    void editRecord() override {}

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Hides every one of columnCount columns but shown, and puts those in
    // its order.
    void showColumnsInOrder(int columnCount, const QList<int> &shown);
    // The move of Enter, Return and Tab.
    virtual void moveByStop() = 0;

    bool firstKey_ = false;  // the next release is no move
};

}  // namespace core
