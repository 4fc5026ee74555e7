/*
 * Lets the user list products to make for a department and a date, and shows the materials they
 * need. The products, needs and recipes are held by model_, and the three grids are redrawn from
 * it. Opening the second page starts the calculation; opening the third fetches the recipe of the
 * current product row. A typed cell goes to the model first and comes back through a redraw, so
 * the showing_ flag is needed to tell a redraw from typing. Enter, the focus and a few keys are
 * steered by one event filter.
 */
#include "production/ui/needs_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "printforms/printing.h"
#include "production/needs_printouts.h"
#include "production/production_helpers.h"
#include "production/ui/window_parts.h"

#include <QAbstractItemDelegate>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace production {

namespace {

// 17 significant digits carry a double over without loss, so the rounding is left to the quantity
// format: 0.1 is passed on as 0.10000000000000001.
QString needsQuantity(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}

// Cells are read-only unless asked otherwise; only the code and quantity of a product are made
// editable.
QTableWidgetItem *needsCell(const QString &text, bool editable = false) {
    auto *item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

bool needsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Makes an empty grid that cannot be edited; the products grid turns its edit triggers on
// afterwards.
QTableWidget *needsGridOf(QWidget *parent, const char *name, const QStringList &captions) {
    auto *g = new QTableWidget(0, captions.size(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // The wide column is the name: index 2 in the grid of seven columns, index 1 in those of four
    // and three.
    g->setColumnWidth(captions.size() > 4 ? 2 : 1, 260);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

}  // namespace

// Builds the head, then the three pages, and ends with focus in the department. The model is made
// first, as an initializer, because the head already passes it the date.
TGamkalF::TGamkalF(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : QWidget(parent), model_(dataFolder, workFolder) {
    setObjectName(QStringLiteral("GamkalF"));
    setWindowTitle(QStringLiteral("Žaliavų poreikių kalkuliacija"));
    model_.answers = core::promptAnswers();
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    department_ = new QLineEdit(this);
    department_->setObjectName(QStringLiteral("Edit1"));
    departmentName_ = new QLabel(this);
    departmentName_->setObjectName(QStringLiteral("Label5"));
    date_ = new QLineEdit(core::today().toString(QStringLiteral("yyyy.MM.dd")), this);
    date_->setObjectName(QStringLiteral("Edit2"));
    // Gives the model today's date at once, so it has one even if the user does not enter the date
    // edit.
    model_.setDate(date_->text());
    head->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 0, 0);
    head->addWidget(department_, 0, 1);
    head->addWidget(departmentName_, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 0);
    head->addWidget(date_, 1, 1);
    auto *sorting = new QGroupBox(QStringLiteral("Medžiagų rūšiavimas"), this);
    sorting->setObjectName(QStringLiteral("RadioGroup1"));
    auto *sortingLayout = new QVBoxLayout(sorting);
    byCode_ = new QRadioButton(QStringLiteral("Pagal kodą"), sorting);
    byProduct_ = new QRadioButton(QStringLiteral("Pagal  pagam.produkciją"), sorting);
    byCode_->setChecked(true);
    sortingLayout->addWidget(byCode_);
    sortingLayout->addWidget(byProduct_);
    head->addWidget(sorting, 0, 3, 2, 1);
    layout->addLayout(head);
    for (QLineEdit *e : {department_, date_}) e->installEventFilter(this);
    // One connection is enough for both buttons: choosing either one toggles byProduct_, on or
    // off.
    connect(byProduct_, &QRadioButton::toggled, this, [this](bool on) {
        // Only the order changes; the numbers follow at the next calculation.
        model_.setOrder(on ? NeedsCalculation::Order::ByProduct : NeedsCalculation::Order::ByMaterial);
        showNeeds();
    });

    pages_ = new QTabWidget(this);
    products_ = needsGridOf(this, "DBGrid1", {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"),
                                              QStringLiteral("Kiekis"), QStringLiteral("Vnt")});
    products_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    products_->installEventFilter(this);
    // itemChanged also fires when showProducts puts its items in; without the flag each redraw
    // would be taken for typing and would queue another redraw.
    connect(products_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!showing_) cellEdited(item->row(), item->column(), item->text());
    });
    // The delegate closes the editor with this hint on Enter; Esc and loss of focus give other
    // hints and do not step on. The zero timer puts the step off until the editor has finished
    // closing.
    connect(products_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) QTimer::singleShot(0, this, [this] { stepInGrid(); });
            });
    needs_ = needsGridOf(this, "DBGrid3",
                         {QStringLiteral("Prod.kodas"), QStringLiteral("Medžiagos"), QStringLiteral("Pavadinimas"),
                          QStringLiteral("Kiekis"), QStringLiteral("Likutis"), QStringLiteral("Skirtumas"),
                          QStringLiteral("Rec.Kiek")});
    auto *recipePage = new QWidget(this);
    auto *recipeLayout = new QVBoxLayout(recipePage);
    auto *recipeHead = new QHBoxLayout;
    recipeHeading_ = new QLabel(recipePage);
    recipeHeading_->setObjectName(QStringLiteral("Label19"));
    recipeBatch_ = new QLabel(recipePage);
    recipeBatch_->setObjectName(QStringLiteral("Label20"));
    recipeHead->addWidget(recipeHeading_, 1);
    recipeHead->addWidget(recipeBatch_);
    recipeLayout->addLayout(recipeHead);
    recipe_ = needsGridOf(recipePage, "DBGrid2",
                          {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Kiekis")});
    recipeLayout->addWidget(recipe_);
    pages_->addTab(products_, QStringLiteral("Pagam.produkcija"));
    pages_->addTab(needs_, QStringLiteral("Medžiagos"));
    pages_->addTab(recipePage, QStringLiteral("Receptūra"));
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    layout->addWidget(pages_, 1);
    // Nothing is calculated yet; this call hides the columns that do not belong to the current
    // order.
    showNeeds();
    department_->setFocus();
}

// Rebuilds the whole grid from the model. A code or quantity of 0 is shown as an empty cell, so a
// newly added row looks blank. The old items are deleted when replaced, so no pointer to an item
// may be kept across this call.
void TGamkalF::showProducts() {
    showing_ = true;
    const auto &p = model_.products();
    products_->setRowCount(int(p.size()));
    for (int i = 0; i < int(p.size()); ++i) {
        const NeedsProduct &r = p[size_t(i)];
        products_->setItem(i, 0, needsCell(r.PrKodas ? QString::number(r.PrKodas) : QString(), true));
        products_->setItem(i, 1, needsCell(r.PrPavad));
        products_->setItem(i, 2, needsCell(r.PrKiekis != 0 ? needsQuantity(r.PrKiekis) : QString(), true));
        products_->setItem(i, 3, needsCell(r.PrVnt));
    }
    showing_ = false;
}

// Goes by the order of the last calculation and not by the radio buttons, so the columns fit the
// numbers in them. By product, the product code and the recipe quantity are shown; by material,
// the stock and the difference. Short rows are marked only in the second case, where the
// difference can be seen.
void TGamkalF::showNeeds() {
    const bool byProduct = model_.computedOrder() == NeedsCalculation::Order::ByProduct;
    needs_->setColumnHidden(0, !byProduct);
    needs_->setColumnHidden(6, !byProduct);
    needs_->setColumnHidden(4, byProduct);
    needs_->setColumnHidden(5, byProduct);
    const std::vector<NeedRow> rows = model_.needs();
    needs_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const NeedRow &r = rows[size_t(i)];
        const QStringList texts{QString::number(r.GamPrKod), QString::number(r.PrKodas), r.PrPavad,
                                needsQuantity(r.PrKiekis), needsQuantity(r.Pardsum), needsQuantity(r.Skirtumas),
                                needsQuantity(r.RecKiek)};
        // A material short at the date: the whole row bold red.
        const bool shortRow = !byProduct && r.Skirtumas < 0;
        // Hidden columns are filled too, so a row has the same seven cells in either order.
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem *item = needsCell(texts.at(c));
            if (shortRow) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setForeground(Qt::red);
            }
            needs_->setItem(i, c, item);
        }
    }
    // Column 1 is visible in both orders, while column 0 is hidden when sorted by material.
    if (!rows.empty()) needs_->setCurrentCell(0, 1);
}

// Shows the recipe of the product the cursor stands on in the first page's grid. The batch
// quantity stays blank when the recipe has no lines.
void TGamkalF::showRecipe() {
    const int row = products_->currentRow();
    // The current row is -1 when no cell is current, so it is checked against the model's list
    // before use; code 0 then stands for no product and blanks the heading.
    const int product = row >= 0 && row < int(model_.products().size()) ? model_.products()[size_t(row)].PrKodas : 0;
    const NeedsRecipe r = model_.recipeOf(product);
    recipeHeading_->setText(product ? r.heading : QString());
    recipeBatch_->setText(r.lines.empty() ? QString() : QString::number(r.Kiekis));
    recipe_->setRowCount(int(r.lines.size()));
    for (int i = 0; i < int(r.lines.size()); ++i) {
        const NeedsRecipeLine &l = r.lines[size_t(i)];
        recipe_->setItem(i, 0, needsCell(QString::number(l.MedzKod)));
        recipe_->setItem(i, 1, needsCell(l.name));
        recipe_->setItem(i, 2, needsCell(needsQuantity(l.MedzKiek)));
    }
}

// Page 1 calculates anew on each visit, page 2 only reads a recipe, and page 0 needs nothing.
void TGamkalF::pageChanged(int page) {
    if (page == 1) {
        // The edit may have changed since the model last got its date, so it is passed again
        // before the calculation.
        model_.setDate(date_->text());
        const NeedsCalculation::CalcResult r = model_.CalculateNeeds(
            byProduct_->isChecked() ? NeedsCalculation::Order::ByProduct : NeedsCalculation::Order::ByMaterial);
        showProducts();
        showNeeds();
        if (r != NeedsCalculation::CalcResult::Done) {
            // Going back to page 0 calls this method again through currentChanged, where page 0
            // matches neither branch. Focus moves to the department only if that was the reason.
            pages_->setCurrentIndex(0);
            if (r == NeedsCalculation::CalcResult::BadDepartment) department_->setFocus();
        }
    } else if (page == 2) {
        showRecipe();
    }
}

// Passes a typed code or quantity to the model as text; these are the only editable columns.
void TGamkalF::cellEdited(int row, int column, const QString &text) {
    if (column == 0) model_.setProductCode(row, text);
    if (column == 2) model_.setProductQuantity(row, text);
    // The redraw is put off because it replaces the very item whose change is still being
    // reported.
    QTimer::singleShot(0, this, [this, row, column] {
        showProducts();
        // The model may hold fewer rows than before: with row 4 edited and three rows left, the
        // cursor goes to row 2.
        if (products_->rowCount() > 0) products_->setCurrentCell(qMin(row, products_->rowCount() - 1), column);
    });
}

// Enter walks from code to quantity to the code of a new row. It serves both the grid's own Enter
// and the one that closes a cell editor.
void TGamkalF::stepInGrid() {
    const int row = products_->currentRow();
    const int column = products_->currentColumn();
    if (row < 0 || row >= int(model_.products().size())) return;
    if (column == 0) {
        products_->setCurrentCell(row, 2);  // the name is skipped
        return;
    }
    // No new row is started while this one has no product; the cursor returns to its code.
    if (model_.products()[size_t(row)].PrKodas == 0) {
        products_->setCurrentCell(row, 0);
        return;
    }
    // A row of quantity 0 goes before the new one.
    if (model_.products()[size_t(row)].PrKiekis == 0) model_.removeProduct(row);
    // Appended after the removal, so the index returned is already right: with three rows, the
    // last of quantity 0, two are left and the new one is row 2.
    const int added = model_.appendProduct();
    showProducts();
    products_->setCurrentCell(added, 0);
}

// Returns whether the focus may move on. A text not modified since the last call passes at once,
// without a check.
bool TGamkalF::leaveDepartment() {
    if (!department_->isModified()) return true;
    // Cleared before the check, so that a focus change during or after it does not check the same
    // text twice.
    department_->setModified(false);
    const bool ok = model_.CheckDepartment(department_->text());
    departmentName_->setText(ok ? model_.departmentName() : QString());
    // Back to the products, since needs shown on the second page were calculated for the earlier
    // department.
    pages_->setCurrentIndex(0);
    if (!ok) core::takeFocusInOwnWindow(department_);
    return ok;
}

// Puts the normalized date back into the edit and gives the model that same text. An empty edit
// changes nothing here.
void TGamkalF::leaveDate() {
    const QString t = TrimBlanks(date_->text());
    if (t.isEmpty()) return;
    date_->setText(core::NormalizeDateText(t));
    model_.setDate(date_->text());
}

// Does for the focused edit what leaving it would do. The result is false only when the department
// is refused.
bool TGamkalF::leaveFocusedControl() {
    if (focusWidget() == department_) return leaveDepartment();
    if (focusWidget() == date_) leaveDate();
    return true;
}

bool TGamkalF::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // While a cell is being edited the focus is in its editor and not in the grid, so these
        // keys then keep their usual meaning there.
        if (o == products_ && products_->hasFocus()) {
            if (needsEnter(k)) {
                stepInGrid();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                department_->setFocus();
                return true;
            }
            // Only the plus of the keypad jumps to the code column; the one on the main keys can
            // still start typing. With no current row the jump goes to row 0.
            if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
                products_->setCurrentCell(qMax(products_->currentRow(), 0), 0);
                return true;
            }
            if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) {
                transferProducts();
                return true;
            }
        } else if (needsEnter(k)) {
            // A refused department uses up the key press, so the focus does not move to the next
            // control.
            if (o == department_ && !leaveDepartment()) return true;
            if (o == date_) {
                // Enter in the date goes straight to the products and not to the next control in
                // tab order.
                leaveDate();
                products_->setFocus();
                return true;
            }
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && o == products_ && products_->rowCount() == 0) {
        // An empty grid has no cell to type in, so it gets a blank row on receiving focus. The
        // event is not swallowed, and the grid still handles its own focus.
        model_.appendProduct();
        showProducts();
        products_->setCurrentCell(0, 0);
    } else if (core::leavesField(e, o)) {
        // Covers leaving by other means than Enter. After Enter the department comes through here
        // as well, but its modified mark is already cleared. The result is not needed, as
        // leaveDepartment takes the focus back itself.
        if (o == department_) leaveDepartment();
        if (o == date_) leaveDate();
    }
    return QWidget::eventFilter(o, e);
}

void TGamkalF::recordCancel() { core::closeInFrame(this); }

// The chosen products arrive through the callback and are added to the model's list. Only the
// products grid is redrawn, since opening the needs page calculates again.
void TGamkalF::transferProducts() {
    // The calculation waits for the transfer.
    openProductTransfer(this, products_, [this](const std::vector<TransferredProduct> &products) {
        model_.AddTransferredProducts(products);
        showProducts();
    });
}

// Prints the page in front from what the model already holds, without a new calculation.
void TGamkalF::recordPrint() {
    const NeedsPrintHeading h{TrimBlanks(department_->text()) + u' ' + departmentName_->text(), date_->text()};
    const QString folder = core::session().dataFolder;
    printforms::BandedReport report;
    switch (pages_->currentIndex()) {
    case 1:
        report = model_.order() == NeedsCalculation::Order::ByProduct
                     ? BuildNeedsByProductPrintout(folder, h, model_.needs(), model_.products())
                     : BuildNeedsByMaterialPrintout(h, model_.needs());
        break;
    case 2: {
        // The same rule as in showRecipe: with no current row the product is 0.
        const int row = products_->currentRow();
        const int product =
            row >= 0 && row < int(model_.products().size()) ? model_.products()[size_t(row)].PrKodas : 0;
        report = BuildNeedsRecipePrintout(folder, h, product, model_.recipeOf(product));
        break;
    }
    default:
        report = BuildNeedsProductsPrintout(h, model_.products());
    }
    printforms::ShowReportPreview(report, QStringLiteral("Ataskaita"));
    core::showToolbarStateOf(this, *this);
    department_->setFocus();
}

// Printing and cancelling are offered here and reported as available below, whichever page is in
// front.
std::array<bool, core::RecordActionCount> TGamkalF::offeredActions() const {
    return core::offeredOnly({core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TGamkalF::toolbarState() const {
    return core::availableOnly({core::ActionSpausdinti, core::ActionNutraukti});
}

// The folders are read from the session each time the form is opened, not when it is registered.
void registerNeedsWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TGamkalF"), core::FormKind::N, [](const core::OpenRequest &) {
        return new TGamkalF(core::session().dataFolder, core::session().workFolder);
    });
}

}  // namespace production
