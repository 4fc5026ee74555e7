/*
 * Implements a list of report definitions and the editor that opens from it. The list reads its
 * table read-only and passes the selected code, or a request for a new record, to the form
 * registry, which builds the editor. The editor keeps its data in an IncomeDefinitionModel; the
 * code field, name field and column grid write into it, and the model decides whether a code, a
 * column, a save or a close is accepted. Before saving, starting a new record or closing, the
 * focused control is left first, so that typed text reaches the model. The list reloads on table
 * writes and on activation.
 */
#include "contracts/ui/income_definition_windows.h"

#include "contracts/income_definitions.h"
#include "core/asks.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/main_window.h"
#include "core/ui/window_parts.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace contracts {

namespace {

// Null while no main form exists; used only when the list was given no area of its own.
QMdiArea *mainArea() { return core::TPforma::instance() ? core::TPforma::instance()->mdiArea() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- TPoFSutPaj1

TPoFSutPaj1::TPoFSutPaj1(const QString &dataFolder, QMdiArea *area, QWidget *parent)
    : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TPoFSutPaj1"));
    setWindowTitle(QStringLiteral("Pajamų ataskaitų apibrėžimai"));
    table_ = std::make_unique<db::Table>(dataFolder, QString::fromLatin1(ddf::sutpaj1::table_));
    table_->open(db::OpenMode::ReadOnly);
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDataSource(source_, {{QString::fromLatin1(ddf::sutpaj1::Kodas), QStringLiteral("Kodas")},
                                   {QString::fromLatin1(ddf::sutpaj1::Pavadinimas), QStringLiteral("Pavadinimas")}});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { OpenDefinition(false); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(420, 320);
    // Registered last, when the grid and source that reload() uses already exist. The callback
    // captures this, so the destructor has to remove it.
    listener_ = core::listenForTableWrites([this](const QString &table) {
        if (core::sameTable(table, QString::fromLatin1(ddf::sutpaj1::table_))) reload();
    });
}

TPoFSutPaj1::~TPoFSutPaj1() {
    // The listener goes first so that no table write can call reload() during teardown. The grid
    // then lets go of the source and the source of the table, because table_ is destroyed as a
    // member before QWidget deletes the child source_ and grid_.
    core::stopListeningForTableWrites(listener_);
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
}

int TPoFSutPaj1::rowCount() const { return grid_->gridModel() ? grid_->gridModel()->rowCount() : 0; }

void TPoFSutPaj1::reload() {
    if (grid_->gridModel()) grid_->gridModel()->reload();
    source_->notifyDataSetChanged();
}

void TPoFSutPaj1::OpenDefinition(bool newOne) {
    core::OpenRequest r(QStringLiteral("TPoFSutPaj2"));
    if (newOne) {
        r.NewRecordRequested = 1;
    } else {
        // Without a current cell the first row is taken. In an empty list that gives row 0 against
        // a count of 0, so the next test returns and nothing opens.
        const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        if (row >= rowCount()) return;
        r.RecordKey = grid_->gridModel()->value(row, QString::fromLatin1(ddf::sutpaj1::Kodas)).toInt();
    }
    core::FormRegistry::instance().open(r, area_ ? area_ : mainArea());
}

std::array<bool, core::RecordActionCount> TPoFSutPaj1::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija});
}

core::ToolbarState TPoFSutPaj1::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = s[core::ActionNaujas] = s[core::ActionKopija] = 1;
    return s;
}

bool TPoFSutPaj1::event(QEvent *e) {
    // Definitions saved in the editor show on return.
    if (e->type() == QEvent::WindowActivate) reload();
    return QWidget::event(e);
}

bool TPoFSutPaj1::eventFilter(QObject *o, QEvent *e) {
    // The key press goes to the grid, not to this window, hence the filter. Returning true keeps
    // the grid from handling Enter as well.
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenDefinition(false);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- the grid

IncomeColumnsGrid::IncomeColumnsGrid(IncomeDefinitionModel *model, QWidget *parent)
    : QTableView(parent), model_(model) {
    setModel(model);
    core::beginFirstRowOnTypedKey(this, Qt::Key_Return);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(IncomeDefinitionModel::ColLetter, 40);
    setColumnWidth(IncomeDefinitionModel::ColName, 140);
    setColumnWidth(IncomeDefinitionModel::ColFrom, 90);
    setColumnWidth(IncomeDefinitionModel::ColTo, 90);
}

// Steps one cell to the right and, past the last column, to ColName of the next row, so the letter
// column is skipped. With 3 rows, leaving the last cell of row 2 gives row 3; 3 >= 3 adds a column
// first, and the cursor lands on the new row. If none can be added, the cursor stays put.
void IncomeColumnsGrid::moveNext() {
    QModelIndex at = currentIndex();
    if (!at.isValid()) {
        if (model_->rowCount() == 0 && !model_->addColumn()) return;
        setCurrentIndex(model_->index(0, IncomeDefinitionModel::ColName));
        return;
    }
    int row = at.row();
    int column = at.column() + 1;
    if (column >= IncomeDefinitionModel::ColumnCount) {
        column = IncomeDefinitionModel::ColName;
        ++row;
    }
    if (row >= model_->rowCount() && !model_->addColumn()) return;  // 26 columns: nothing added
    setCurrentIndex(model_->index(row, column));
}

void IncomeColumnsGrid::commitOpenEditor() {
    // Cell editors are children of the viewport, so the focused widget is taken as the editor only
    // if it lies inside it. Without an open, focused editor there is nothing to write.
    if (state() != EditingState) return;
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor)) return;
    commitData(editor);
    // NoHint closes the editor without moving the cursor, unlike Enter, which goes on to the next
    // cell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void IncomeColumnsGrid::keyPressEvent(QKeyEvent *e) {
    // While an editor is open Enter is left to the base class and the move comes from
    // closeEditor(), so one press moves one cell.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        moveNext();
        return;
    }
    QTableView::keyPressEvent(e);
}

void IncomeColumnsGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor: written, then on to the next cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache) moveNext();
}

void IncomeColumnsGrid::focusInEvent(QFocusEvent *e) {
    QTableView::focusInEvent(e);
    emit focusChanged(true);
}

void IncomeColumnsGrid::focusOutEvent(QFocusEvent *e) {
    QTableView::focusOutEvent(e);
    // A cell editor of the grid keeps the buttons on.
    if (!isAncestorOf(QApplication::focusWidget())) emit focusChanged(false);
}

// ---------------------------------------------------------------- TPoFSutPaj2

TPoFSutPaj2::TPoFSutPaj2(const QString &dataFolder, int kodas, bool newOne, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<IncomeDefinitionModel>(dataFolder)) {
    setObjectName(QStringLiteral("TPoFSutPaj2"));
    setWindowTitle(QStringLiteral("Pajamų ataskaitos apibrėžimas"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    kodas_ = new QLineEdit(this);
    kodas_->setObjectName(QStringLiteral("DBEditKodas"));
    kodas_->setMaximumWidth(80);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("DBEditPavadinimas"));
    name_->setMaxLength(40);
    head->addWidget(new QLabel(QStringLiteral("Kodas"), this), 0, 0);
    head->addWidget(kodas_, 0, 1, Qt::AlignLeft);
    head->addWidget(new QLabel(QStringLiteral("Pavadinimas"), this), 1, 0);
    head->addWidget(name_, 1, 1);
    layout->addLayout(head);
    grid_ = new IncomeColumnsGrid(model_.get(), this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(grid_, 1);
    auto *buttons = new QHBoxLayout;
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("SpeedButton1"));
    add_->setText(QStringLiteral("+"));
    add_->setToolTip(QStringLiteral("Pridėti stulpelį"));
    delete_ = new QToolButton(this);
    delete_->setObjectName(QStringLiteral("SpeedButton2"));
    delete_->setText(QStringLiteral("−"));
    delete_->setToolTip(QStringLiteral("Pašalinti stulpelį"));
    for (QToolButton *b : {add_, delete_}) {
        b->setFocusPolicy(Qt::NoFocus);  // a click leaves the grid its focus
        // Both start disabled and follow the grid's focusChanged signal from then on.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(grid_, &IncomeColumnsGrid::focusChanged, this, [this](bool in) {
        add_->setEnabled(in);
        delete_->setEnabled(in && model_->rowCount() > 0);
    });
    connect(add_, &QToolButton::clicked, this, [this] {
        if (!model_->addColumn()) return;
        // The new column is the last row; the cursor goes to its name, ready for typing.
        grid_->setCurrentIndex(model_->index(model_->rowCount() - 1, IncomeDefinitionModel::ColName));
        delete_->setEnabled(true);
    });
    connect(delete_, &QToolButton::clicked, this, [this] {
        const int row = grid_->currentIndex().row();
        if (!model_->deleteColumn(row)) return;
        // The cursor stays on the same row number, or on the last row if that one is gone:
        // deleting row 2 of 3 leaves 2 rows, and qMin(2, 1) selects row 1. After the only row is
        // deleted there is nothing to select and the button goes off.
        if (model_->rowCount() > 0)
            grid_->setCurrentIndex(model_->index(qMin(row, model_->rowCount() - 1), IncomeDefinitionModel::ColName));
        delete_->setEnabled(model_->rowCount() > 0);
    });
    // The selection model exists only since setModel() in the grid's constructor. Setting another
    // model on the grid would replace it and lose this connection.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                rowChanged(current.row(), previous.row());
            });
    // textEdited fires for typing only, so the setText() in showDefinition() does not write the
    // name back into the model.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &t) { model_->setPavadinimas(t); });
    kodas_->installEventFilter(this);
    name_->installEventFilter(this);
    // For a new definition the kodas argument is not used. The model has to be filled before
    // showDefinition() reads it.
    if (newOne)
        model_->newDefinition();
    else
        model_->openDefinition(kodas);
    showDefinition();
    resize(640, 420);
}

TPoFSutPaj2::~TPoFSutPaj2() = default;

void TPoFSutPaj2::showDefinition() {
    kodas_->setText(model_->kodasText());
    name_->setText(model_->pavadinimas());
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, IncomeDefinitionModel::ColName));
}

// Checks the typed code against the model and returns whether the field may be left. Text equal to
// the model's code, apart from outer spaces, passes without calling setKodasText(); a refused code
// takes the focus back with its text selected.
bool TPoFSutPaj2::kodasExit() {
    if (kodas_->text().trimmed() == model_->kodasText()) return true;
    if (model_->setKodasText(kodas_->text(), core::promptAnswers())) return true;
    core::takeFocusInOwnWindow(kodas_);
    kodas_->selectAll();
    return false;
}

void TPoFSutPaj2::rowChanged(int current, int previous) {
    // A column is posted when the grid leaves it: "Iki" before "Nuo" keeps it current.
    if (returning_ || previous < 0 || current == previous) return;
    if (model_->checkColumn(previous, core::promptAnswers())) return;
    // setCurrentIndex() emits currentRowChanged at once and so re-enters this method. If row 1 is
    // refused on the way to row 2, the return arrives as rowChanged(1, 2) and, without the flag,
    // would check row 2 too.
    returning_ = true;
    grid_->setCurrentIndex(model_->index(previous, IncomeDefinitionModel::ColTo));
    returning_ = false;
}

// Only a refused code returns false and stops the caller. In other cases an open cell editor is
// written into the model and the result is true.
bool TPoFSutPaj2::leaveFocusedControl() {
    if (kodas_->hasFocus()) return kodasExit();
    grid_->commitOpenEditor();
    return true;
}

void TPoFSutPaj2::recordOk() {
    if (!leaveFocusedControl()) return;
    if (model_->Issaugoti(core::promptAnswers())) {
        // The field is read back from the model, which holds the code as saved.
        kodas_->setText(model_->kodasText());
        return;
    }
    // A failed row of 0 or more points to a column, so the cursor goes to its ColTo cell; a
    // negative one sends the user to the code field.
    if (model_->failedRow() >= 0) {
        grid_->setFocus();
        grid_->setCurrentIndex(model_->index(model_->failedRow(), IncomeDefinitionModel::ColTo));
    } else {
        kodas_->setFocus();
        kodas_->selectAll();
    }
}

void TPoFSutPaj2::recordNew() {
    if (!leaveFocusedControl()) return;
    // When the model declines, the current definition stays on screen unchanged.
    if (!model_->Naujas(core::promptAnswers())) return;
    showDefinition();
    kodas_->setFocus();
    kodas_->selectAll();
}

void TPoFSutPaj2::recordDelete() {
    if (!model_->Pasalinti(core::promptAnswers())) return;
    if (model_->closeWanted()) {
        // Set before the close so that closeEvent() does not ask about pending changes to a
        // deleted definition and losing the focus does not check its code. If no close is wanted,
        // the model's present definition is shown instead.
        closing_ = true;
        core::closeInFrame(this);
        return;
    }
    showDefinition();
}

std::array<bool, core::RecordActionCount> TPoFSutPaj2::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti});
}

core::ToolbarState TPoFSutPaj2::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = s[core::ActionNaujas] = s[core::ActionPasalinti] = 1;
    return s;
}

bool TPoFSutPaj2::eventFilter(QObject *o, QEvent *e) {
    // Outside the grid Enter and the down arrow go to the next control, the up arrow back.
    if ((o == kodas_ || o == name_) && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool forward = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
        if (forward || k->key() == Qt::Key_Up) {
            // A refused code swallows the key and the focus stays. The up arrow in the code field,
            // which has no control before it, also keeps the focus there.
            if (o == kodas_ && !kodasExit()) return true;
            if (o == kodas_)
                (forward ? static_cast<QWidget *>(name_) : static_cast<QWidget *>(kodas_))->setFocus();
            else if (forward)
                grid_->setFocus();
            else
                kodas_->setFocus();
            return true;
        }
    }
    // Covers leaving by mouse or Tab. The check applies only when the focus moves within the
    // window, and not once the window is closing. The event itself still reaches the field.
    if (o == kodas_ && e->type() == QEvent::FocusOut && !closing_ && core::leftWithinItsWindow(kodas_)) kodasExit();
    return QWidget::eventFilter(o, e);
}

void TPoFSutPaj2::closeEvent(QCloseEvent *e) {
    if (!closing_) {
        // Must come before resolvePending(), so that text in an open cell editor counts among the
        // pending changes. If the model then returns false, the event is ignored and the window
        // stays open.
        leaveFocusedControl();
        if (!model_->resolvePending(core::promptAnswers())) {
            e->ignore();
            return;
        }
    }
    closing_ = true;
    e->accept();
}

// ---------------------------------------------------------------- registration

void registerIncomeDefinitionWindows(core::FormRegistry &registry) {
    // This factory shows the window itself, since the list also needs the area to open editors in;
    // the editor's factory below only returns its window.
    registry.registerForm(QStringLiteral("TPoFSutPaj1"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TPoFSutPaj1(core::session().dataFolder, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::registerShownForm(registry, QStringLiteral("TPoFSutPaj2"), core::FormKind::F,
                            [](const core::OpenRequest &r) -> QWidget * {
                                return new TPoFSutPaj2(core::session().dataFolder, r.RecordKey.toInt(),
                                                       r.NewRecordRequested != 0);
                            });
}

}  // namespace contracts
