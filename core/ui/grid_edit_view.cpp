#include "core/ui/grid_edit_view.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_print_helpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace core {

GridEditView::GridEditView(GridEditModel *model, QWidget *parent) : QTableView(parent), model_(model) {
    setModel(model);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Titles whole, and columns that fit what they show.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void GridEditView::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (i.isValid()) model_->setText(i.row(), i.column(), value);
}

QString GridEditView::selectedFieldName() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_->columns().at(i.column()).field : QString();
}

void GridEditView::columnExit() {
    const QModelIndex i = currentIndex();
    if (i.isValid() && columnExitCheck) columnExitCheck(i.row(), i.column());
}

void GridEditView::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        GridGoToNextEditableCell(this);
        return;
    }
    if (e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier) && currentIndex().isValid() &&
        pickKinds.contains(currentIndex().column())) {
        ShowPickList(pickKinds.value(currentIndex().column()), this);
        return;
    }
    QTableView::keyPressEvent(e);
}

void GridEditView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    if (returning_ || !previous.isValid()) {
        if (current.isValid() && rowEntered && (!previous.isValid() || previous.row() != current.row()) && !returning_)
            rowEntered(current.row());
        return;
    }
    bool back = false;
    if (previous.column() != current.column() || previous.row() != current.row())
        if (columnExitCheck && !columnExitCheck(previous.row(), previous.column())) back = true;
    if (!back && previous.row() != current.row() && rowExit && !rowExit(previous.row())) back = true;
    if (back) {
        // Back to the cell left, once the view has finished moving.
        returning_ = true;
        const QPersistentModelIndex target(previous);
        QTimer::singleShot(0, this, [this, target] {
            if (target.isValid()) setCurrentIndex(target);
            returning_ = false;
        });
        return;
    }
    if (current.isValid() && previous.row() != current.row() && rowEntered) rowEntered(current.row());
}

}  // namespace core
