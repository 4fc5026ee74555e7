/*
 * Shows one grid model, with optional buttons under it, and carries out the record commands
 * through the callbacks of its definition. Saving commits the open cell, runs the column check and
 * then the save; a refused save leaves the window open, a successful one closes it unless the
 * definition says to stay. Closing ends in closeEvent, where closeWithoutQuestion_ tells whether a
 * command has already settled the question. Changes in the model bring the toolbar up to date.
 */
#include "core/ui/grid_dictionary_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/form_registry.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// The definition is copied, so its owner pointer, when set, keeps the model alive as long as the
// window. save, deleteRow and confirmClose are called untested and must be set; columnCheck, print
// and failedCell may be empty.
GridDictionaryWindow::GridDictionaryWindow(const GridDictionaryDef &def, QWidget *parent)
    : QWidget(parent), def_(def) {
    setObjectName(def.className);
    setWindowTitle(def.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    view_ = new GridEditView(def.grid, this);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->columnExitCheck = def.columnCheck;
    view_->pickKinds = def.pickKinds;
    layout->addWidget(view_);
    if (!def.buttons.isEmpty()) {
        auto *row = new QHBoxLayout;
        for (const GridDictionaryButton &b : def.buttons) {
            auto *button = new QPushButton(b.text, this);
            // The handler is copied into the lambda because the button list belongs to the caller
            // and may be gone by the time of the click.
            connect(button, &QPushButton::clicked, this, [onClick = b.onClick] { onClick(); });
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }
    // Gerai follows the edits where it is offered only with them.
    auto follow = [this] { updateToolbar(); };
    connect(def.grid, &QAbstractItemModel::dataChanged, this, follow);
    connect(def.grid, &QAbstractItemModel::rowsInserted, this, follow);
    connect(def.grid, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(def.grid, &QAbstractItemModel::modelReset, this, follow);
    resize(640, 360);
}

void GridDictionaryWindow::updateToolbar() {
    RecordToolbar *t = RecordToolbar::instance();
    if (!t) return;
    // Only the active child sets the toolbar.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) return;
    t->setState(toolbarState());
}

GridDictionaryWindow::~GridDictionaryWindow() = default;

void GridDictionaryWindow::closeWindow() {
    closeWithFrame(this);
}

void GridDictionaryWindow::recordOk() {
    commitOpenCellEditor(view_);
    const QModelIndex i = view_->currentIndex();
    // "Gerai" does not move the current cell, so its exit check has to be run here. It stands
    // before the flag in the condition and therefore runs even where a refusal does not stop the
    // save.
    if (i.isValid() && def_.columnCheck && !def_.columnCheck(i.row(), i.column()) && def_.refusedCheckStopsSave) {
        view_->setFocus();
        return;
    }
    if (!def_.save()) {
        // Refused: the window stays with its edits, on the row that failed.
        const QModelIndex failed = def_.failedCell ? def_.failedCell() : QModelIndex();
        const int row = def_.grid->failedRow();
        // The definition's own cell wins over the model's failed row. With row 3 failed and the
        // cursor in column 2 the grid goes to cell (3, 2), or to (3, 0) without a current cell.
        // moveFromCheck skips the exit checks, which could otherwise refuse this move.
        if (failed.isValid())
            view_->moveFromCheck(failed);
        else if (row >= 0)
            view_->moveFromCheck(def_.grid->index(row, i.isValid() ? i.column() : 0));
        view_->setFocus();
        updateToolbar();
        return;
    }
    if (def_.stayOpenOnSave) {
        updateToolbar();
        return;
    }
    // Set before closing, since closeEvent reads it to skip the question.
    closeWithoutQuestion_ = true;
    closeWindow();
}

void GridDictionaryWindow::recordNew() {
    GridEditModel *m = def_.grid;
    const int row = m->rowCount();
    m->insertRows(row, 1);
    // With 5 rows before, the new row has index 5. This move is not checked beforehand: the view
    // checks the cell left afterwards and, if refused, returns to it once the move is over.
    view_->setCurrentIndex(m->index(row, 0));
    view_->setFocus();
    updateToolbar();
}

void GridDictionaryWindow::recordDelete() {
    const QModelIndex i = view_->currentIndex();
    if (i.isValid()) def_.deleteRow(i.row());
    updateToolbar();
}

void GridDictionaryWindow::recordCancel() {
    // Closing without saving: what is being typed goes too, unread.
    dropOpenCellEditors(this);
    closeWithoutQuestion_ = true;
    closeWindow();
}

void GridDictionaryWindow::recordPrint() {
    if (def_.print) def_.print();
}

std::array<bool, RecordActionCount> GridDictionaryWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    const QList<RecordAction> actions = def_.actions.isEmpty()
        ? QList<RecordAction>{ActionGerai, ActionNaujas, ActionPasalinti, ActionNutraukti, ActionSpausdinti}
        : def_.actions;
    for (RecordAction action : actions) a[action] = true;
    return a;
}

ToolbarState GridDictionaryWindow::toolbarState() const {
    ToolbarState s{};
    const std::array<bool, RecordActionCount> a = offeredActions();
    for (int i = 0; i < RecordActionCount; ++i) s[i] = a[i] ? 1 : 0;
    // "Gerai" stays among the offered actions; only its state drops to 0 while the model has no
    // edits.
    if (def_.geraiWhileModified && !def_.grid->isModified()) s[ActionGerai] = 0;
    return s;
}

void GridDictionaryWindow::closeEvent(QCloseEvent *e) {
    // The question is about everything typed, the open cell too.
    if (!closeWithoutQuestion_) commitOpenCellEditor(view_);
    if (!closeWithoutQuestion_ && !def_.confirmClose()) {
        e->ignore();
        return;
    }
    // Cleared so that a window shown again after this close asks its question the next time.
    closeWithoutQuestion_ = false;
    e->accept();
}

}  // namespace core
