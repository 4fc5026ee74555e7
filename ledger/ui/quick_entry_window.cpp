/*
 * Lets the user key in accounting operations in a grid under a date and a comment, then post,
 * print or export them. The rows, date and comment live in QuickEntryModel; the window passes
 * edits to it and asks it whether posting or closing may go on. Text in an open cell editor is not
 * yet in the model, so code that reads the model for an action calls commitEdit first. In the
 * grid, Enter is split in two: the press or the closing editor sets enterPressed_, and the release
 * moves to the next cell.
 */
#include "ledger/ui/quick_entry_window.h"

#include "core/dates.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_print_helpers.h"
#include "ledger/quick_entry.h"
#include "ledger/ui/quick_entry_print.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

const char kQuickCaption[] = "Buhalterinių operacijų įvedimas";

// Compares the typed text rather than the key code, so the keypad and the main keyboard count
// alike.
bool quickPickKey(const QKeyEvent *e) {
    return e->text() == QLatin1String("+") || e->text() == QLatin1String("*");
}

// Every cell editor lets the grid see its keys first ('+' and '*').
class QuickEntryDelegate : public QStyledItemDelegate {
public:
    explicit QuickEntryDelegate(QObject *grid) : QStyledItemDelegate(grid), grid_(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Keys typed in a cell go to the editor, not the grid; this filter is what brings them to
        // QuickEntryGrid::eventFilter.
        if (editor) editor->installEventFilter(grid_);
        return editor;
    }

private:
    QObject *grid_;
};

}  // namespace

// ---------------------------------------------------------------- grid

QuickEntryGrid::QuickEntryGrid(QuickEntryModel *model, QWidget *parent) : QTableView(parent), model_(model) {
    setObjectName(QStringLiteral("DBGrid1"));
    setModel(model);
    core::beginFirstRowOnTypedKey(this, Qt::Key_Return);
    setItemDelegate(new QuickEntryDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void QuickEntryGrid::commitEdit() {
    // indexWidget also returns the open editor of a cell. If the current cell has none, the
    // focused widget inside the grid is taken instead.
    QWidget *editor = indexWidget(currentIndex());
    if (!editor) {
        QWidget *f = QApplication::focusWidget();
        if (f && f != this && isAncestorOf(f)) editor = f;
    }
    if (editor && state() == QAbstractItemView::EditingState) {
        // The value is written before the editor is closed, since closing alone would drop it.
        // NoHint keeps the current cell in place and leaves enterPressed_ alone.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool QuickEntryGrid::pickForCurrentColumn(QChar key) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return false;
    const int kind = QuickEntryModel::pickKind(i.column());
    // Kind 0 marks a column without a pick list; false tells the caller to treat the key as
    // ordinary typing.
    if (kind == 0) return false;
    return core::PickOnKey(kind, this, key);
}

void QuickEntryGrid::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (i.isValid()) model_->setText(i.row(), i.column(), value);
}

QString QuickEntryGrid::selectedFieldName() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? QuickEntryModel::fieldName(i.column()) : QString();
}

void QuickEntryGrid::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        enterPressed_ = true;  // the walk runs on the release
        return;
    }
    // When no pick takes the key, it falls through to the table, where it starts editing like any
    // other character.
    if (quickPickKey(e) && pickForCurrentColumn(e->text().at(0))) return;
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        const QModelIndex i = currentIndex();
        // The key is used up even if the answer is no, so it never reaches the table's own
        // handling.
        if (i.isValid() && core::AskYesNo(QStringLiteral("Pašalinti įrašą?"))) model_->removeRow(i.row());
        return;
    }
    QTableView::keyPressEvent(e);
}

void QuickEntryGrid::keyReleaseEvent(QKeyEvent *e) {
    // A held Enter also sends auto-repeat releases; these are passed on, so one long press makes
    // one step.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        // A release without a press seen by the grid is ignored. Enter in the comment edit, for
        // example, moves the focus here on the press, and its release must not move the cell as
        // well.
        if (!enterPressed_) return;
        enterPressed_ = false;
        if (model_->rowCount() == 0) {
            model_->appendRow();
            setCurrentIndex(model_->index(0, 0));
            return;
        }
        GridGoToNextEditableCell(this);
        return;
    }
    QTableView::keyReleaseEvent(e);
}

void QuickEntryGrid::focusInEvent(QFocusEvent *e) {
    // An empty grid has no cell to type into, so gaining the focus gives it a first row.
    if (model_->rowCount() == 0) {
        model_->appendRow();
        setCurrentIndex(model_->index(0, 0));
    }
    QTableView::focusInEvent(e);
}

void QuickEntryGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // Only the last row counts as new: with three rows, moving from a blank row 2 to row 1 removes
    // row 2, while a blank row 0 stays. Moving within a row changes nothing.
    if (previous.isValid() && current.isValid() && previous.row() != current.row() &&
        previous.row() == model_->rowCount() - 1 && model_->isBlank(previous.row())) {
        // A new row left empty is cancelled, once the view has finished moving.
        const int row = previous.row();
        QTimer::singleShot(0, this, [this, row] {
            // Tested again because the rows may have changed before the timer fires, or the user
            // may have come back to the row.
            if (row < model_->rowCount() && model_->isBlank(row) && currentIndex().row() != row) model_->removeRow(row);
        });
    }
}

// Tab, Esc and a lost focus close the editor with other hints, so they do not make a later Enter
// release move the cell.
void QuickEntryGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // The cell editor ends on Enter with its value submitted.
    if (hint == QAbstractItemDelegate::SubmitModelCache) enterPressed_ = true;
    QTableView::closeEditor(editor, hint);
}

bool QuickEntryGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    // The normal path comes first; the rest runs only for a typed key the view refused while no
    // editor was open on the cell. The DoubleClicked trigger then ends the pending wait, which
    // another AnyKeyPressed would not.
    if (QTableView::edit(index, trigger, event)) return true;
    // A key typed right after a click on the current cell (the click's own
    // editing still waits for a double click) opens the editor and goes into
    // it rather than being dropped.
    if (trigger != AnyKeyPressed || !event || !index.isValid() || indexWidget(index) ||
        !QTableView::edit(index, DoubleClicked, nullptr))
        return false;
    // The new editor has not seen the key that opened it, so the event is sent on; otherwise the
    // first character would be lost.
    if (QWidget *editor = indexWidget(index)) QCoreApplication::sendEvent(editor, event);
    return true;
}

bool QuickEntryGrid::eventFilter(QObject *o, QEvent *e) {
    // The release of an Enter pressed in the cell editor can come to the
    // editor itself, before its queued commit has closed it (keys typed
    // quickly): the cell is written and the walk runs as from the grid.
    if (e->type() == QEvent::KeyRelease && o != this) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat() && enterPressed_) {
            // The commit must come before the walk, because commitEdit looks for the editor at the
            // current cell and the walk changes that cell. Returning true keeps the release from
            // the editor.
            commitEdit();
            keyReleaseEvent(k);
            return true;
        }
    }
    // '+' or '*' typed into a cell's editor opens the pick list too.
    if (e->type() == QEvent::KeyPress && o != this) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (quickPickKey(k) && QuickEntryModel::pickKind(currentIndex().column()) != 0) {
            // Closed without commitData, so half-typed text is dropped and the cell keeps its
            // stored value until a pick replaces it.
            if (auto *editor = qobject_cast<QWidget *>(o)) closeEditor(editor, QAbstractItemDelegate::NoHint);
            pickForCurrentColumn(k->text().at(0));
            return true;
        }
    }
    return QTableView::eventFilter(o, e);
}

// ---------------------------------------------------------------- window

TfBuhOperIvedimas::TfBuhOperIvedimas(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TfBuhOperIvedimas"));
    setWindowTitle(QString::fromUtf8(kQuickCaption));
    // Created first because the date edit takes its starting text from the model. As a child of
    // the window it is destroyed with it.
    model_ = new QuickEntryModel(dataFolder, workFolder, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *head = new QGridLayout;
    editData_ = new QLineEdit(model_->dateText(), this);
    editData_->setObjectName(QStringLiteral("EditData"));
    editData_->setMaximumWidth(110);
    editKomentaras_ = new QLineEdit(this);
    editKomentaras_->setObjectName(QStringLiteral("EditKomentaras"));
    editKomentaras_->setMaxLength(100);
    auto *dataLabel = new QLabel(QStringLiteral("&Data"), this);
    dataLabel->setBuddy(editData_);
    auto *commentLabel = new QLabel(QStringLiteral("&Komentaras"), this);
    commentLabel->setBuddy(editKomentaras_);
    sbXLS_ = new QToolButton(this);
    sbXLS_->setObjectName(QStringLiteral("sbXLS"));
    sbXLS_->setText(QStringLiteral("XLS"));
    sbXLS_->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // Without focus the button does not pull it out of a cell being edited, and the Enter walk
    // from the comment goes straight to the grid.
    sbXLS_->setFocusPolicy(Qt::NoFocus);
    head->addWidget(dataLabel, 0, 0);
    head->addWidget(editData_, 0, 1);
    head->addWidget(commentLabel, 0, 2);
    head->addWidget(editKomentaras_, 0, 3);
    head->addWidget(sbXLS_, 0, 4);
    head->setColumnStretch(3, 1);
    layout->addLayout(head);
    grid_ = new QuickEntryGrid(model_, this);
    layout->addWidget(grid_, 1);

    editData_->installEventFilter(this);
    editKomentaras_->installEventFilter(this);
    connect(editData_, &QLineEdit::editingFinished, this, [this] {
        // A short date becomes a full one when the edit is left.
        const QString full = core::NormalizeDateText(editData_->text());
        if (full != editData_->text()) editData_->setText(full);
        // setText does not emit textEdited, so the handler below would not pass the completed date
        // on; it is given to the model here.
        model_->setDateText(full);
        updateToolbar();
    });
    // While the user types, the model gets the raw text at each change; the full date follows when
    // the edit is left.
    connect(editData_, &QLineEdit::textEdited, this, [this](const QString &t) {
        model_->setDateText(t);
        updateToolbar();
    });
    connect(editKomentaras_, &QLineEdit::textEdited, this, [this](const QString &t) {
        model_->setComment(t);
        updateToolbar();
    });
    connect(sbXLS_, &QToolButton::clicked, this, [this] { sbXLSClick(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateToolbar(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { updateToolbar(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateToolbar(); });
    connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { updateToolbar(); });
}

TfBuhOperIvedimas::~TfBuhOperIvedimas() = default;

void TfBuhOperIvedimas::updateToolbar() {
    core::RecordToolbar *toolbar = core::RecordToolbar::instance();
    if (!toolbar || !toolbar->area()) return;
    // In the MDI area the parent is the subwindow frame, which is what the active window is
    // compared with. An inactive window leaves the buttons alone.
    if (toolbar->area()->activeSubWindow() != parentWidget()) return;
    toolbar->setState(toolbarState());
}

void TfBuhOperIvedimas::recordOk() {
    // Without this, the cell still being typed would be missing from the posted rows.
    grid_->commitEdit();
    if (!model_->post()) {
        // Refused: the rows stay, the focus on the first unknown code of the
        // row that failed.
        const int row = model_->failedRow();
        // A negative row means the refusal belongs to no particular row, so the focus stays where
        // it is.
        if (row >= 0) {
            grid_->setCurrentIndex(model_->index(row, model_->failedColumn()));
            grid_->setFocus();
        }
    }
    updateToolbar();
}

void TfBuhOperIvedimas::recordNew() {
    grid_->commitEdit();
    // The comment is emptied and the focus moved to the date only if the model agreed to clear;
    // otherwise the entry stays as it was.
    if (model_->clearForNew()) {
        editKomentaras_->clear();
        editData_->setFocus();
    }
    updateToolbar();
}

void TfBuhOperIvedimas::recordPrint() {
    grid_->commitEdit();
    PrintQuickEntry(*model_, windowTitle());
}

void TfBuhOperIvedimas::recordCancel() {
    // Set before closing because closeEvent reads it to skip the model's question.
    closeWithoutQuestion_ = true;
    closeWindow();
}

void TfBuhOperIvedimas::sbXLSClick() {
    grid_->commitEdit();
    model_->exportToExcel();
}

std::array<bool, core::RecordActionCount> TfBuhOperIvedimas::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfBuhOperIvedimas::toolbarState() const {
    core::ToolbarState s{};
    // Gerai follows the model's modified state, so text in an open editor counts only once it is
    // committed.
    s[core::ActionGerai] = model_->isModified() ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionSpausdinti] = s[core::ActionNutraukti] = 1;
    return s;
}

void TfBuhOperIvedimas::closeWindow() {
    core::closeWithFrame(this);
}

void TfBuhOperIvedimas::closeEvent(QCloseEvent *e) {
    // Committed first so that confirmClose also takes the last typed cell into account.
    grid_->commitEdit();
    if (!closeWithoutQuestion_ && !model_->confirmClose()) {
        e->ignore();
        return;
    }
    // Reset so that a later close of the same window asks again.
    closeWithoutQuestion_ = false;
    // Reached only when the close goes ahead; a refused close leaves the lookup tables open for
    // further entry.
    model_->closeLookupTables();
    e->accept();
}

// Enter and Down go to the next field, Esc and Up to the previous one. From the date, Enter leads
// to the comment and then to the grid, whose focusInEvent adds the first row if there is none.
bool TfBuhOperIvedimas::eventFilter(QObject *o, QEvent *e) {
    if ((o == editData_ || o == editKomentaras_) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Escape || k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerQuickEntryWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfBuhOperIvedimas"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The session folders are read when the form is opened, so each
                              // window works on the folders current at that moment.
                              auto *w = new TfBuhOperIvedimas(core::session().dataFolder, core::session().workFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
