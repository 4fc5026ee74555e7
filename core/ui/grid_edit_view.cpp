#include "core/ui/grid_edit_view.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTimer>

namespace core {

namespace {

QWidget *openEditorOf(QAbstractItemView *view) {
    if (!view) return nullptr;
    const QModelIndex at = view->currentIndex();
    QWidget *editor = at.isValid() ? view->indexWidget(at) : nullptr;
    return editor && editor->isVisible() ? editor : nullptr;
}

void closeEditorOf(QAbstractItemView *view, QWidget *editor) {
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

}  // namespace

bool commitOpenCellEditor(QAbstractItemView *view) {
    QWidget *editor = openEditorOf(view);
    if (!editor) return false;
    const QPersistentModelIndex at(view->currentIndex());
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        // An editor of another kind writes itself through its delegate.
        QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
        closeEditorOf(view, editor);
        return true;
    }
    const QString text = line->text();
    // The delegate would commit the editor once more when it loses the focus
    // on closing, after the view has let it go.
    if (QAbstractItemDelegate *d = view->itemDelegateForIndex(at)) editor->removeEventFilter(d);
    closeEditorOf(view, editor);
    return at.isValid() && view->model()->setData(at, text, Qt::EditRole);
}

bool hasOpenCellEditor(QAbstractItemView *view) { return openEditorOf(view) != nullptr; }

void commitOpenCellEditors(QWidget *window) {
    if (!window) return;
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (openEditorOf(v)) commitOpenCellEditor(v);
}

void dropOpenCellEditors(QWidget *window) {
    if (!window) return;
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (QWidget *editor = openEditorOf(v)) closeEditorOf(v, editor);
}

GridEditView::GridEditView(GridEditModel *model, QWidget *parent) : QTableView(parent), model_(model) {
    // A column titled with nothing but its field name is headed with words.
    if (model)
        for (int c = 0; c < model->columns().size(); ++c)
            if (model->columns().at(c).title == model->columns().at(c).field)
                model->setTitle(c, FieldCaption(model->columns().at(c).field));
    setModel(model);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    // Titles whole, and columns that fit what they show.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void GridEditView::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    // An editor still open on the cell would write its old text back.
    if (QWidget *editor = openEditorOf(this)) closeEditor(editor, QAbstractItemDelegate::NoHint);
    model_->setText(i.row(), i.column(), value);
}

QString GridEditView::selectedFieldName() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_->columns().at(i.column()).field : QString();
}

void GridEditView::columnExit() {
    const QModelIndex i = currentIndex();
    if (i.isValid() && columnExitCheck) columnExitCheck(i.row(), i.column());
}

void GridEditView::moveOn(bool forward) {
    // The cell's own check first: it may move the grid (a dictionary's exit
    // that goes back to a row), and the move starts from where it left it.
    if (!mayLeaveColumn()) return;
    // The row the move goes to: the next or previous editable cell, a new row
    // past the last; none when there is nowhere to go.
    const QModelIndex at = currentIndex();
    int toRow = -1;
    if (at.isValid()) {
        const int rows = model_->rowCount(), cols = model_->columnCount();
        int row = at.row(), col = at.column();
        for (;;) {
            col += forward ? 1 : -1;
            if (col >= cols) { col = 0; ++row; }
            if (col < 0) { col = cols - 1; --row; }
            if (row < 0) return;
            if (row >= rows) { toRow = rows; break; }
            if (!isColumnHidden(col) && (model_->flags(model_->index(row, col)) & Qt::ItemIsEditable)) {
                toRow = row;
                break;
            }
        }
    }
    if (!mayLeaveRow(toRow)) return;
    moveChecked([this, forward] {
        if (forward)
            GridGoToNextEditableCell(this);
        else
            goToPreviousCell();
    });
}

void GridEditView::goToPreviousCell() {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    int row = cur.row(), col = cur.column();
    for (;;) {
        if (--col < 0) {
            if (--row < 0) return;
            col = model_->columnCount() - 1;
        }
        const QModelIndex i = model_->index(row, col);
        if (!isColumnHidden(col) && (model_->flags(i) & Qt::ItemIsEditable)) {
            setCurrentIndex(i);
            return;
        }
    }
}

bool GridEditView::mayLeaveColumn() {
    if (state() == EditingState && !commitOpenCellEditor(this)) {
        takeFocusInOwnWindow(this);
        return false;
    }
    const QModelIndex at = currentIndex();
    if (!at.isValid() || !columnExitCheck) return true;
    checkingLeave_ = true;
    const bool ok = columnExitCheck(at.row(), at.column());
    checkingLeave_ = false;
    if (ok) return true;
    stayOn(at);
    return false;
}

bool GridEditView::mayLeaveRow(int toRow) {
    const QModelIndex at = currentIndex();
    if (!at.isValid() || toRow < 0 || toRow == at.row() || !rowExit) return true;
    checkingLeave_ = true;
    const bool ok = rowExit(at.row());
    checkingLeave_ = false;
    if (ok) return true;
    stayOn(at);
    return false;
}

bool GridEditView::mayLeaveCell(int toRow) { return mayLeaveColumn() && mayLeaveRow(toRow); }

void GridEditView::stayOn(const QPersistentModelIndex &at) {
    // The check showed its message; the grid stays on the cell and takes the
    // next keys (the message box had the focus while it was up).
    if (at.isValid() && currentIndex() != at) moveFromCheck(at);
    setFocus();
}

void GridEditView::moveFromCheck(const QModelIndex &to) {
    returning_ = true;
    setCurrentIndex(to);
    returning_ = false;
}

void GridEditView::moveChecked(const std::function<void()> &move) {
    leaveChecked_ = true;
    move();
    leaveChecked_ = false;
}

bool GridEditView::openPicker(int column) {
    if (!pickKinds.contains(column)) return false;
    ShowPickList(pickKinds.value(column), this);
    return true;
}

bool GridEditView::focusNextPrevChild(bool next) {
    if (!tabKeyNavigation() || !isVisible() || !isEnabled()) return QTableView::focusNextPrevChild(next);
    moveOn(next);
    return true;
}

bool GridEditView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    bool opened = QTableView::edit(index, trigger, event);
    // A key typed right after a click on the current cell, while the view
    // still waits to tell the click from a double click, would be dropped:
    // it opens the editor and goes into it.
    if (!opened && trigger == AnyKeyPressed && event && index.isValid() && !indexWidget(index) &&
        (model()->flags(index) & Qt::ItemIsEditable) && QTableView::edit(index, DoubleClicked, nullptr)) {
        opened = true;
        if (QWidget *editor = indexWidget(index)) QCoreApplication::sendEvent(editor, event);
    }
    // The keys that move are the grid's even while a cell editor has them.
    if (opened)
        if (QWidget *editor = indexWidget(index)) editor->installEventFilter(this);
    return opened;
}

bool GridEditView::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && o->parent() == viewport()) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            moveOn(true);
            return true;
        case Qt::Key_Tab:
            if (!plain) break;
            moveOn(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Backtab:
            if (!plain) break;
            moveOn(false);
            return true;
        default:
            // '+' or '*' in a look-up cell is no part of a code: the pick
            // list opens over what was typed.
            if (plain && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")) &&
                pickKinds.contains(currentIndex().column())) {
                commitOpenCellEditor(this);
                pickKey(k);
                return true;
            }
            break;
        }
    }
    return QTableView::eventFilter(o, e);
}

void GridEditView::pickKey(QKeyEvent *e) {
    const int column = currentIndex().column();
    // The keypad's '+' empties the cell first; '+' and '*' typed keep it.
    if (e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier)) {
        openPicker(column);
        return;
    }
    QChar c = e->text().at(0);
    PickOnKey(pickKinds.value(column), this, c);
}

void GridEditView::keyPressEvent(QKeyEvent *e) {
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        moveOn(true);
        return;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        moveOn(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (plain && (e->text() == QLatin1String("+") || e->text() == QLatin1String("*")) && currentIndex().isValid() &&
        pickKinds.contains(currentIndex().column())) {
        pickKey(e);
        return;
    }
    const int rows = model_->rowCount();
    const bool last = currentIndex().isValid() && currentIndex().row() == rows - 1;
    const bool typed = plain && !e->text().isEmpty() && e->text().at(0).isPrint();
    // Insert, Down past the last row and typing into an empty grid begin a
    // new row, as Enter past the last cell does.
    if (plain && (e->key() == Qt::Key_Insert || (e->key() == Qt::Key_Down && last && !model_->isUntouchedNewRow(rows - 1)) ||
                  (rows == 0 && (typed || e->key() == Qt::Key_Down)))) {
        if (!mayLeaveCell(rows)) return;
        if (!model_->insertRows(rows, 1)) return;
        int c = 0;
        while (c < model_->columnCount() && (isColumnHidden(c) || !(model_->flags(model_->index(rows, c)) & Qt::ItemIsEditable)))
            ++c;
        moveChecked([&] { setCurrentIndex(model_->index(rows, c < model_->columnCount() ? c : 0)); });
        if (!typed) return;
    }
    // The keys that move the cursor: the cell left is checked first.
    CursorAction action;
    bool moves = true;
    switch (e->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    default: moves = false; action = MoveUp; break;
    }
    if (moves && currentIndex().isValid()) {
        const QModelIndex to = moveCursor(action, e->modifiers());
        if (to.isValid() && to != currentIndex()) {
            if (!mayLeaveCell(to.row())) return;
            moveChecked([&] { QTableView::keyPressEvent(e); });
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void GridEditView::mousePressEvent(QMouseEvent *e) {
    const QModelIndex to = indexAt(e->position().toPoint());
    const QModelIndex at = currentIndex();
    if (to.isValid() && at.isValid() && to != at) {
        // A click on another cell leaves this one: checked first, and a
        // refusal keeps the grid where it was.
        if (!mayLeaveCell(to.row())) {
            e->accept();
            return;
        }
        moveChecked([&] { QTableView::mousePressEvent(e); });
        return;
    }
    QTableView::mousePressEvent(e);
}

void GridEditView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // A move whose cell was checked before it was made.
    if (leaveChecked_ && !returning_) {
        if (current.isValid() && rowEntered && (!previous.isValid() || previous.row() != current.row()))
            rowEntered(current.row());
        return;
    }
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
