// The view of an editable dictionary grid: Enter and Tab go to the next
// editable cell (appending a row past the last), '+' or '*' opens the pick
// list of a column that has one, leaving a column runs its check (false keeps
// the grid on it), leaving a row writes it where the grid writes row by row
// (false keeps the row current and in edit). A cell is checked when it is
// left, never while it is typed into: a key that moves, a click on another
// cell or a record command first writes the open cell editor into the model
// and closes it, then runs the checks, and only then does the grid move.
#pragma once

#include "core/widgets/pick_list.h"

#include <QMap>
#include <QTableView>

#include <functional>

namespace core {

class GridEditModel;

class GridEditView : public QTableView, public PickReceiver {
    Q_OBJECT
public:
    explicit GridEditView(GridEditModel *model, QWidget *parent = nullptr);

    GridEditModel *editModel() const { return model_; }
    using QTableView::edit;
    std::function<bool(int row, int column)> columnExitCheck;
    std::function<bool(int row)> rowExit;
    std::function<void(int row)> rowEntered;
    QMap<int, int> pickKinds;  // column -> pick list kind

    // True while the checks of a cell the user leaves run (before the
    // grid moves): a check may then put the grid on another cell with
    // moveFromCheck, and the move starts from there.
    bool checkingLeave() const { return checkingLeave_; }
    // Moves the grid without running the checks of the cell left.
    void moveFromCheck(const QModelIndex &to);

    // PickReceiver
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return true; }
    void editRecord() override {}
    void setPickedText(const QString &value) override;
    QString selectedFieldName() const override;
    void columnExit() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Enter, Tab and Backtab: the open editor written first; false when the
    // model refused its text (the grid stays on the cell).
    void moveOn(bool forward);
    void goToPreviousCell();
    // The checks of leaving the current cell for a cell of row toRow (-1: the
    // same row): the open editor written, the column's check, the row's exit
    // when the row changes. False: the grid stays on the cell, with the focus.
    bool mayLeaveCell(int toRow);
    bool mayLeaveColumn();
    bool mayLeaveRow(int toRow);
    void stayOn(const QPersistentModelIndex &at);
    // Runs a move whose leaving was checked by mayLeaveCell.
    void moveChecked(const std::function<void()> &move);
    bool openPicker(int column);
    // '+' or '*' typed in a look-up column.
    void pickKey(QKeyEvent *e);
    GridEditModel *model_;
    bool returning_ = false;
    bool leaveChecked_ = false;
    bool checkingLeave_ = false;
};

// Writes the text of the cell editor open in view into the model and closes
// the editor (closed first, so the message of a refused value cannot make the
// editor write a second time). True when an editor was open and the model took
// its text.
bool commitOpenCellEditor(QAbstractItemView *view);
// True while a cell editor is open on view's current cell.
bool hasOpenCellEditor(QAbstractItemView *view);
// The same for every item view inside window (before a record command).
void commitOpenCellEditors(QWidget *window);
// Closes the cell editors inside window without writing them ("Nutraukti").
void dropOpenCellEditors(QWidget *window);

}  // namespace core
