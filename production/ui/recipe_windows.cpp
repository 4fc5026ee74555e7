/*
 * Shows the list of recipes and edits a single recipe with its materials and additional costs. The
 * list opens the editor through the form registry, with a product code for a stored recipe or a
 * new-record request. In the editor, typing goes into the RecipeModel, and showHeader and
 * showLines write the model back to the widgets while showing_ keeps that filling from being taken
 * for typing. Pickers are opened with the editor disabled and answer through reopen. Closing
 * passes through closeEvent, which asks about changes unless closing_ is already set.
 */
#include "production/ui/recipe_windows.h"

#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/text_helpers.h"
#include "production/pick_result.h"
#include "production/production_helpers.h"
#include "production/recipe_printouts.h"
#include "production/ui/window_parts.h"
#include "printforms/printing.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace production {

namespace {

// A code above 0 opens that product's recipe; 0, as NewRecipe passes it, asks for a new record
// instead.
void openRecipeEditor(QWidget *from, int productCode) {
    core::OpenRequest r(QStringLiteral("TGamRec"));
    if (productCode > 0)
        r.RecordKey = productCode;
    else
        r.NewRecordRequested = 1;
    core::FormRegistry::instance().create(r, areaOf(from));
}

}  // namespace

// ---- the list

TfGamReceptSar::TfGamReceptSar(const QString &dataFolder, QWidget *parent) : QWidget(parent), folder_(dataFolder) {
    setObjectName(QStringLiteral("fGamReceptSar"));
    setWindowTitle(QStringLiteral("Receptūros"));
    auto *layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Data"),
                                      QStringLiteral("Kiekis"), QStringLiteral("M.vnt.")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(1, 260);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { OpenRecipe(); });
    // The grid sorts by code and by name.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sorting moves only the grid's cells, not rows_, so after a click row n on screen need
        // not be rows_[n].
        if (column == 0 || column == 1) grid_->sortItems(column);
    });
    layout->addWidget(grid_);
    // Both tables matter because the rows show goods data beside the recipe data. The returned
    // handle has to be kept for the destructor.
    listener_ = core::listenForTableWrites([this](const QString &table) {
        if (core::sameTable(table, QStringLiteral("Gamrecpt.db")) || core::sameTable(table, QStringLiteral("prekes.db")))
            refresh();
    });
    refresh();
}

// The listener's callback holds this, so it must be taken off before the list is gone; a later
// table write would otherwise call into a destroyed widget.
TfGamReceptSar::~TfGamReceptSar() { core::stopListeningForTableWrites(listener_); }

void TfGamReceptSar::refresh() {
    // The code under the cursor is remembered before the rows are replaced, since its row may
    // change. With the cursor on code 12 in row 3 and a new recipe now listed above it, the loop
    // finds 12 in row 4 and puts the cursor there. A code that has vanished, or an empty grid,
    // leaves the cursor at row 0.
    const int current = grid_->currentRow() >= 0 && grid_->item(grid_->currentRow(), 0)
                            ? grid_->item(grid_->currentRow(), 0)->text().toInt()
                            : 0;
    rows_ = recipeList(folder_);
    grid_->setRowCount(int(rows_.size()));
    int at = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const RecipeListRow &r = rows_[size_t(i)];
        grid_->setItem(i, 0, cell(QString::number(r.PrKodas), false));
        grid_->setItem(i, 1, cell(r.PrPav, false));
        grid_->setItem(i, 2, cell(r.Data, false));
        // A row without a date gets a blank quantity instead of a formatted number.
        grid_->setItem(i, 3, cell(r.Data.isEmpty() ? QString() : quantityText(r.Kiekis), false));
        grid_->setItem(i, 4, cell(r.Vienet, false));
        if (r.PrKodas == current) at = i;
    }
    if (!rows_.empty()) grid_->setCurrentCell(at, 0);
    core::showToolbarStateOf(this, *this);
}

void TfGamReceptSar::OpenRecipe() {
    const int row = grid_->currentRow();
    if (row < 0 || !grid_->item(row, 0)) return;
    // The code is read from the cell and not from rows_, because a header click may have sorted
    // the grid into another order.
    openRecipeEditor(this, grid_->item(row, 0)->text().toInt());
}

void TfGamReceptSar::NewRecipe() { openRecipeEditor(this, 0); }

void TfGamReceptSar::recordCancel() { core::closeInFrame(this); }

void TfGamReceptSar::recordPrint() {
    core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TGamRSpF")), areaOf(this));
}

std::array<bool, core::RecordActionCount> TfGamReceptSar::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TfGamReceptSar::toolbarState() const {
    // With no rows there is no recipe to open, so "Gerai" stays offered but is not available.
    // refresh shows this state again after each reload.
    if (grid_->rowCount() == 0)
        return core::availableOnly({core::ActionNaujas, core::ActionSpausdinti, core::ActionNutraukti});
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti, core::ActionNutraukti});
}

bool TfGamReceptSar::event(QEvent *e) {
    // Coming back to the window reloads the list too, in addition to the reload on table writes.
    if (e->type() == QEvent::WindowActivate) refresh();
    return QWidget::event(e);
}

bool TfGamReceptSar::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
        OpenRecipe();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---- the editor

TGamRec::TGamRec(const QString &dataFolder, const QString &workFolder, int productCode, QWidget *parent)
    : QWidget(parent), model_(dataFolder, workFolder), folder_(dataFolder) {
    setObjectName(QStringLiteral("GamRec"));
    setWindowTitle(QStringLiteral("Receptas"));
    model_.answers = core::promptAnswers();
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    // The fields are used by number throughout: 1 is the product code, 2 its unit, 3 its name, 4
    // the quantity, 5 the date and 6 the sum of the material quantities. The order of creation
    // must therefore stay as it is.
    for (int i = 1; i <= 6; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i));
        e->installEventFilter(this);
        edits_.push_back(e);
    }
    head->addWidget(new QLabel(QStringLiteral("Gaminys"), this), 0, 0);
    head->addWidget(edit(1), 0, 1);
    head->addWidget(edit(3), 0, 2, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Mat.vnt."), this), 1, 0);
    head->addWidget(edit(2), 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Kiekis"), this), 1, 2);
    head->addWidget(edit(4), 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Data"), this), 2, 0);
    head->addWidget(edit(5), 2, 1);
    // These three only show values from the model. Without a focus policy they are also skipped
    // when Enter moves on through focusNextChild.
    for (int i : {2, 3, 6}) {
        edit(i)->setReadOnly(true);
        edit(i)->setFocusPolicy(Qt::NoFocus);
    }
    // textEdited comes only from the user's typing, not from setText, so showHeader can fill the
    // field without changing the model. The same holds for the date below.
    connect(edit(4), &QLineEdit::textEdited, this, [this](const QString &t) {
        model_.setQuantityText(t);
        updateToolbar();
    });
    connect(edit(5), &QLineEdit::textEdited, this, [this](const QString &t) {
        model_.setDateText(t);
        updateToolbar();
    });
    layout->addLayout(head);

    auto *buttons = new QHBoxLayout;
    addRecordButtons(
        this, buttons, [this](int to) { moveTo(to); }, QStringLiteral("Pašalinti recepto eilutę"),
        [this] { DelBtnClick(); });
    addRowButton(this, buttons, "sbXLS", QStringLiteral("Ataskaitą į EXCEL"), QString(), [this] { sbXLSClick(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);

    pages_ = new QTabWidget(this);
    const auto makeGrid = [this](const QStringList &captions, const char *name) {
        auto *g = new QTableWidget(0, captions.size(), this);
        g->setObjectName(QString::fromLatin1(name));
        g->setHorizontalHeaderLabels(captions);
        g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->setColumnWidth(1, 240);
        g->installEventFilter(this);
        // itemChanged also fires when showLines puts cells in, so the showing_ test is what keeps
        // a redraw from being written back as an edit.
        connect(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem *item) {
            if (showing_) return;
            cellEdited(g, item->row(), item->column(), item->text());
        });
        // Enter that ends a cell's edit steps on as Enter on the cell does.
        connect(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, g](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    // SubmitModelCache is the hint Qt's delegate gives for Enter; Tab, Escape and
                    // loss of focus end the edit with other hints and do not step on. Nothing is
                    // stepped once the editor is closing.
                    if (closing_ || hint != QAbstractItemDelegate::SubmitModelCache) return;
                    // The step waits for the event loop so that the cell's edit is over. The value
                    // was committed before this signal, so the redraw queued by cellEdited comes
                    // first and does not pull the cursor back after the step.
                    QTimer::singleShot(0, this, [this, g] { stepInGrid(g); });
                });
        return g;
    };
    materials_ = makeGrid({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Kiekis"),
                           QStringLiteral("Mat.vnt")},
                          "DBGrid1");
    costs_ = makeGrid({QStringLiteral("Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("Suma")}, "DBGrid2");
    pages_->addTab(materials_, QStringLiteral("Medžiagos"));
    pages_->addTab(costs_, QStringLiteral("Pap.išlaidos"));
    layout->addWidget(pages_, 1);
    auto *sum = new QHBoxLayout;
    sum->addStretch(1);
    sum->addWidget(new QLabel(QStringLiteral("Medžiagų kiekio suma"), this));
    sum->addWidget(edit(6));
    layout->addLayout(sum);

    // Without a positive code the model stays as constructed. The model must be filled before
    // showHeader and showLines, which only copy what it holds.
    if (productCode > 0) model_.openExisting(productCode);
    showHeader();
    showLines();
    if (!model_.hasRecipes())
        for (int i = 1; i <= 4; ++i) findChild<QToolButton *>(QStringLiteral("SBtn%1").arg(i))->hide();
    (productCode > 0 ? edit(4) : edit(1))->setFocus();
}

void TGamRec::showHeader() {
    showing_ = true;
    const bool existing = model_.mode() == RecipeModel::Mode::Existing;
    edit(1)->setText(model_.productCode() ? QString::number(model_.productCode()) : QString());
    // The product code can be typed only while the recipe is new; in an existing one it identifies
    // the stored record.
    edit(1)->setReadOnly(existing);
    edit(3)->setText(model_.productName());
    edit(2)->setText(model_.productUnit());
    edit(4)->setText(model_.quantityText());
    edit(5)->setText(model_.dateText());
    // leaveProductCode checks the code only when this flag is set, so a code that was merely shown
    // is not looked up again.
    edit(1)->setModified(false);
    showing_ = false;
}

void TGamRec::showLines() {
    showing_ = true;
    const auto &m = model_.materials();
    materials_->setRowCount(int(m.size()));
    for (int i = 0; i < int(m.size()); ++i) {
        const RecipeMaterial &r = m[size_t(i)];
        // A line that has no code yet shows blanks for code and quantity rather than zeros. Only
        // the code and the quantity can be edited; name and unit come from the model.
        materials_->setItem(i, 0, cell(r.MedzKod ? QString::number(r.MedzKod) : QString(), true));
        materials_->setItem(i, 1, cell(r.MedzPavad, false));
        materials_->setItem(i, 2, cell(r.MedzKod ? quantityText(r.MedzKiek) : QString(), true));
        materials_->setItem(i, 3, cell(r.MedzVnt, false));
    }
    const auto &c = model_.costs();
    costs_->setRowCount(int(c.size()));
    for (int i = 0; i < int(c.size()); ++i) {
        const RecipeCost &r = c[size_t(i)];
        costs_->setItem(i, 0, cell(r.Sask, true));
        costs_->setItem(i, 1, cell(r.Pavad, false));
        // As with the materials, a cost line without an account shows no sum.
        costs_->setItem(i, 2, cell(r.Sask.isEmpty() ? QString() : quantityText(r.Suma), true));
    }
    edit(6)->setText(model_.KiekiuSuma());
    showing_ = false;
    // Nearly every change of the lines ends in this method, so the toolbar is brought up to date
    // here rather than by each caller.
    updateToolbar();
}

// Column 0 is the code or account and column 2 the quantity or sum in both grids, so the same two
// numbers serve either one. Other columns change nothing in the model.
void TGamRec::cellEdited(QTableWidget *grid, int row, int column, const QString &text) {
    if (grid == materials_) {
        if (column == 0) model_.setMaterialCode(row, text);
        if (column == 2) model_.setMaterialQuantity(row, text);
    } else {
        if (column == 0) model_.setCostAccount(row, text);
        if (column == 2) model_.setCostSum(row, text);
    }
    // The rows are shown again once the cell's edit has ended.
    QTimer::singleShot(0, this, [this, grid, row, column] {
        showLines();
        // The row is limited to what the model still holds: row 3 of a grid that now has 3 rows
        // becomes row 2. The cursor has to be set again because showLines replaced the cells.
        if (grid->rowCount() > 0) grid->setCurrentCell(qMin(row, grid->rowCount() - 1), column);
    });
}

// Enter walks from the code in column 0 to column 2 and from there to column 0 of a new line.
void TGamRec::stepInGrid(QTableWidget *grid) {
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 0) return;
    if (column == 0) {
        grid->setCurrentCell(row, 2);  // the name is skipped
        return;
    }
    // The last column: a new line, unless this one has no code yet.
    const bool coded = grid == materials_ ? model_.materials()[size_t(row)].MedzKod != 0
                                          : !model_.costs()[size_t(row)].Sask.isEmpty();
    // A line without a code sends the cursor back to its code, so repeated Enter cannot pile up
    // empty lines.
    if (!coded) {
        grid->setCurrentCell(row, 0);
        return;
    }
    // The append returns the new line's index in the model. The grid has that row only after
    // showLines, so the cursor is set last.
    const int added = grid == materials_ ? model_.appendMaterial() : model_.appendCost();
    showLines();
    grid->setCurrentCell(added, 0);
}

// Returns true when the focus may go on. Only a changed code of a new recipe is looked up; an
// empty or untouched field passes.
bool TGamRec::leaveProductCode() {
    if (model_.mode() != RecipeModel::Mode::New || !edit(1)->isModified()) return true;
    // Cleared before anything moves the focus, because a message or setFocus below can make the
    // field lose focus and bring the event filter back into this method.
    edit(1)->setModified(false);
    const QString text = TrimBlanks(edit(1)->text());
    if (text.isEmpty()) return true;
    const bool found = model_.setProductCode(text.toInt());
    // The name is shown even when the code is refused, since the model puts the reason there.
    edit(3)->setText(model_.productName());
    if (!found) {
        if (model_.productName() == ProductionMessage(12))
            model_.answers.show(core::Ask::refusal(0, ProductionMessage(12)));
        core::takeFocusInOwnWindow(edit(1));
        // The flag is set again so that the refused code is checked anew at the next attempt to
        // leave, even if nothing more was typed.
        edit(1)->setModified(true);
        return false;
    }
    edit(2)->setText(model_.productUnit());
    // On success the focus is already on the quantity; the Enter handling in eventFilter relies on
    // this and does not step a second time.
    edit(4)->setFocus();
    updateToolbar();
    return true;
}

// An empty quantity may be left only while the recipe is unchanged, so a freshly opened form does
// not trap the cursor. Otherwise CheckQuantity decides, and a failure brings the focus back.
bool TGamRec::leaveQuantity() {
    if (TrimBlanks(edit(4)->text()).isEmpty() && !model_.modified()) return true;
    if (model_.CheckQuantity()) return true;
    core::takeFocusInOwnWindow(edit(4));
    return false;
}

// Runs the check of the field that still has the focus. Only the product code and the quantity
// have one; from elsewhere leaving is allowed.
bool TGamRec::leaveFocusedControl() {
    QWidget *f = focusWidget();
    if (f == edit(1)) return leaveProductCode();
    if (f == edit(4)) return leaveQuantity();
    return true;
}

// The target says where the pick goes: 1 the product code, 2 a material line, 3 a cost line. It is
// kept with the row until reopen delivers the answer.
void TGamRec::openPicker(int target, int row, const char *className, int kind) {
    core::OpenRequest r(QString::fromLatin1(className));
    r.RequestedWindowKind = kind;
    r.PickTarget = this;
    pickFor_ = target;
    pickRow_ = row;
    // The editor stays disabled while the picker is open, so the remembered row cannot be changed
    // under it. reopen enables it again, or the branch below does when no picker could be opened.
    setEnabled(false);
    if (!core::FormRegistry::instance().open(r, areaOf(this))) {
        pickFor_ = 0;
        setEnabled(true);
    }
}

// The typed text is compared, not the key code, so the main keyboard and the keypad both work. "*"
// opens the material picker and "+" the group picker; in the costs grid either opens the account
// picker. False leaves the key to its usual handling.
bool TGamRec::pickKey(QObject *o, const QKeyEvent *k) {
    const bool star = k->text() == QLatin1String("*");
    if (!star && k->text() != QLatin1String("+")) return false;
    if (o == edit(1)) {
        if (model_.mode() != RecipeModel::Mode::New) return false;
        star ? openPicker(1, -1, kMaterialPicker, 1) : openPicker(1, -1, kMaterialGroupPicker, 0);
        return true;
    }
    auto *grid = qobject_cast<QTableWidget *>(o);
    // While a cell is being edited the focus is in its inner field and not on the grid, so "+" and
    // "*" remain ordinary characters there.
    if (!grid || !grid->hasFocus() || grid->currentColumn() != 0 || grid->currentRow() < 0) return false;
    if (grid == costs_)
        openPicker(3, grid->currentRow(), kAccountPicker, 0);
    else
        star ? openPicker(2, grid->currentRow(), kMaterialPicker, 1)
             : openPicker(2, grid->currentRow(), kMaterialGroupPicker, 0);
    return true;
}

void TGamRec::reopen(const core::OpenRequest &request) {
    const ProductionPickResult *pick = request.payloadAs<ProductionPickResult>();
    if (!pick) return;  // opened again by name
    setEnabled(true);
    // Target and row are copied and reset first, so the calls below already run with no pick
    // pending.
    const int target = pickFor_;
    const int row = pickRow_;
    pickFor_ = 0;
    pickRow_ = -1;
    if (target == 1) {
        if (pick->Picked) {
            edit(1)->setText(QString::number(pick->Code));
            // setText clears the modified flag, and leaveProductCode would then pass the picked
            // code without looking it up.
            edit(1)->setModified(true);
            if (!leaveProductCode()) {
                // A product that has a recipe: the code goes, the name says why.
                if (model_.productName() == ProductionMessage(12)) edit(1)->clear();
                edit(1)->setFocus();
            }
        } else {
            edit(1)->setFocus();
        }
    } else if (target == 2 || target == 3) {
        QTableWidget *grid = target == 2 ? materials_ : costs_;
        if (pick->Picked) target == 2 ? model_.takeMaterialPick(row, *pick) : model_.takeCostPick(row, *pick);
        showLines();
        grid->setFocus();
        // After a pick the cursor goes on to the quantity or sum in column 2; after a cancelled
        // one it returns to the code. The row is tested because the grid was just rebuilt.
        if (row >= 0 && row < grid->rowCount()) grid->setCurrentCell(row, pick->Picked ? 2 : 0);
    } else {
        edit(1)->setFocus();
    }
    updateToolbar();
}

bool TGamRec::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Pick keys come first: the grid starts editing on any key, and "+" or "*" would otherwise
        // land in the cell as text.
        if (pickKey(o, k)) return true;
        auto *grid = qobject_cast<QTableWidget *>(o);
        if (grid) {
            if (isEnter(k) && grid->hasFocus()) {
                stepInGrid(grid);
                return true;
            }
            if (k->key() == Qt::Key_Escape && grid->hasFocus()) {
                edit(5)->setFocus();
                return true;
            }
            // In column 0 pickKey has already taken this key, so here it serves the other columns
            // and returns the cursor to the code. With no current row it goes to row 0.
            if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
                grid->setCurrentCell(qMax(grid->currentRow(), 0), 0);
                return true;
            }
        } else if (isEnter(k)) {
            if (o == edit(1) && !leaveProductCode()) return true;
            if (o == edit(4) && !leaveQuantity()) return true;
            if (o == edit(5)) {
                const QString t = TrimBlanks(edit(5)->text());
                if (!t.isEmpty()) {
                    const QString full = core::NormalizeDateText(t);
                    edit(5)->setText(full);
                    // The completed date was set by setText, which sends no textEdited, so the
                    // model has to be told separately.
                    model_.setDateText(full);
                }
                // Enter on the date leads into the grid of the open page. If that grid is empty,
                // its FocusIn below makes the first line.
                pages_->currentWidget()->setFocus();
                return true;
            }
            // An accepted new code has already moved the focus to the quantity, and stepping again
            // would skip that field. An untouched code moves nothing, so the step is made here.
            if (o != edit(1) || edit(4)->hasFocus() == false) focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        auto *grid = qobject_cast<QTableWidget *>(o);
        // An empty grid has no cell to type in, so it gets its first line as soon as it receives
        // the focus.
        if (grid && grid->rowCount() == 0) {
            grid == materials_ ? model_.appendMaterial() : model_.appendCost();
            showLines();
            grid->setCurrentCell(0, 0);
        }
    } else if (core::leavesField(e, o)) {
        // Covers leaving by mouse or Tab. The result is not needed, because leaveProductCode
        // itself takes the focus back on a refusal.
        if (o == edit(1)) leaveProductCode();
    }
    return QWidget::eventFilter(o, e);
}

void TGamRec::updateToolbar() { core::showToolbarStateOf(this, *this); }

void TGamRec::ConfirmRecipe() {
    // Without a date nothing is handed to the model for saving; the cursor goes to the date
    // instead.
    if (TrimBlanks(edit(5)->text()).isEmpty()) {
        edit(5)->setFocus();
        return;
    }
    model_.setDateText(edit(5)->text());
    const RecipeModel::SaveResult r = model_.ConfirmRecipe();
    // The focus goes to the likely cause: the product code when a new recipe's product already has
    // one, otherwise the quantity.
    if (r == RecipeModel::SaveResult::Refused) {
        (model_.mode() == RecipeModel::Mode::New && model_.CheckRecipeExists(model_.productCode()) ? edit(1) : edit(4))
            ->setFocus();
        return;
    }
    if (r == RecipeModel::SaveResult::Saved) {
        // The constructor hides these buttons when there are no recipes. After a successful save
        // there is at least one, so they are shown.
        for (int i = 1; i <= 4; ++i) findChild<QToolButton *>(QStringLiteral("SBtn%1").arg(i))->show();
        showHeader();
        showLines();
    }
}

QString TGamRec::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    model_.FillRecipeSheet(book.activeSheet());
    lastWorkbook_ = core::FinishExcel(book, QStringLiteral("GamRecept"));
    return lastWorkbook_;
}

void TGamRec::DelBtnClick() {
    // The line is taken from the grid of the open page, page 0 being the materials. With no
    // current row nothing is removed.
    QTableWidget *grid = pages_->currentIndex() == 0 ? materials_ : costs_;
    const int row = grid->currentRow();
    if (row < 0) return;
    const bool removed = grid == materials_ ? model_.removeMaterial(row) : model_.removeCost(row);
    if (removed) showLines();
}

void TGamRec::recordNew() {
    // False means no new recipe was started; the form is then left as it was and not redrawn.
    // recordCopy follows the same course, with true asking the model for a copy.
    if (!model_.StartNew(false)) {
        edit(1)->setFocus();
        return;
    }
    showHeader();
    showLines();
    edit(1)->setFocus();
}

void TGamRec::recordCopy() {
    if (!model_.StartNew(true)) {
        edit(1)->setFocus();
        return;
    }
    showHeader();
    showLines();
    edit(1)->setFocus();
}

void TGamRec::recordDelete() {
    const core::Answer a = model_.answers.answer(core::Ask::question(0, ProductionMessage(1)));
    if (a == core::Answer::No) {
        edit(1)->setFocus();
        return;
    }
    // Only an existing recipe is deleted from storage; for a new one Yes just closes the editor.
    // If the deletion fails, the editor stays open with its contents.
    if (a == core::Answer::Yes && model_.mode() == RecipeModel::Mode::Existing && !model_.DeleteRecipe()) return;
    // Set before closing so that closeEvent does not ask about saving changes to a recipe being
    // dropped.
    closing_ = true;
    core::closeInFrame(this);
}

void TGamRec::recordCancel() { core::closeInFrame(this); }

void TGamRec::moveTo(int direction) {
    // When the model does not move, the shown recipe stays and only the focus changes. After a
    // move the materials page is brought to the front.
    if (!model_.MoveToRecipe(direction)) {
        edit(1)->setFocus();
        return;
    }
    showHeader();
    showLines();
    pages_->setCurrentIndex(0);
    edit(1)->setFocus();
}

void TGamRec::closeEvent(QCloseEvent *e) {
    // A refusal from AskSaveChanges keeps the window open. Once closing_ is set, the question is
    // not repeated and a cell edit ended by the closing no longer steps through the grid.
    if (!closing_ && !model_.AskSaveChanges()) {
        e->ignore();
        edit(1)->setFocus();
        return;
    }
    closing_ = true;
    QWidget::closeEvent(e);
}

void TGamRec::recordPrint() {
    // A new recipe is printed from the model, as it stands in the editor. An existing one is
    // looked up by its code in the data folder instead.
    const RecipePrint recipe = model_.mode() == RecipeModel::Mode::New
                                   ? EditorRecipePrint(model_)
                                   : StoredRecipePrint(folder_, model_.productCode());
    printforms::ShowReportPreview(BuildRecipeSheetPrintout(recipe), QStringLiteral("Ataskaita"));
}

std::array<bool, core::RecordActionCount> TGamRec::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TGamRec::toolbarState() const {
    // "Gerai" becomes available only with a changed recipe, so each change of the model has to be
    // followed by updateToolbar.
    if (model_.modified())
        return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                                    core::ActionSpausdinti, core::ActionNutraukti});
    return core::availableOnly({core::ActionNaujas, core::ActionKopija, core::ActionPasalinti, core::ActionSpausdinti,
                                core::ActionNutraukti});
}

void registerRecipeWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TfGamReceptSar"), core::FormKind::N,
                            [](const core::OpenRequest &) { return new TfGamReceptSar(core::session().dataFolder); });
    core::registerShownForm(registry, QStringLiteral("TGamRec"), core::FormKind::N, [](const core::OpenRequest &r) {
        // The record key becomes the product code; a key that converts to 0 opens the editor on a
        // new recipe.
        return new TGamRec(core::session().dataFolder, core::session().workFolder, r.RecordKey.toInt());
    });
}

}  // namespace production
