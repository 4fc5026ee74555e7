/*
 * Runs the editor of a production receipt and the small window that chooses its printout. Edits go
 * into model_, and showLines or showDocument then draws the grid and totals again from it. The
 * materials and recipe pages are worked out when their tab is opened. Actions that put another
 * document in the window first settle unsaved changes through AskSaveChanges, and printing hands
 * the lines and planned materials to TGSpForm1 while the editor is disabled.
 */
#include "production/ui/receipt_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "production/production_helpers.h"
#include "printforms/printing.h"
#include "production/ui/window_parts.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace production {

namespace {

const QString kReceiptCaption = QStringLiteral("Gamyba.Dokumentas.");

}  // namespace

TGamDok2F::TGamDok2F(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ProductionEditor(dataFolder, parent), model_(dataFolder, pdbPath) {
    auto *layout = new QVBoxLayout(this);
    // Of the eight edits, 1 is the number, 2 the date, 3 to 6 hold codes, and 7 and 8 show the
    // value and quantity totals. Other methods address them by these numbers.
    startEditor(layout, QStringLiteral("GamDok2F"), kReceiptCaption, 8);

    auto *buttons = new QHBoxLayout;
    addButtons(buttons);
    buttons->addStretch(1);
    auto *notWrittenOff = new QLabel(QStringLiteral("Medžiagos nenurašomos"), this);
    notWrittenOff->setObjectName(QStringLiteral("Label13"));
    buttons->addWidget(notWrittenOff);
    layout->addLayout(buttons);

    makeProducts({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Kiekis"), QStringLiteral("Vnt"),
                  QStringLiteral("Suma"), QStringLiteral("Kaina"), QStringLiteral("Sask")});
    products_->setColumnWidth(1, 200);
    for (int c : {2, 4, 5}) products_->setColumnWidth(c, 80);
    makeMaterials({core::FieldCaption("GamprKod"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"),
                   QStringLiteral("Pl.kaina"), QStringLiteral("Kiekis"), QStringLiteral("Suma"), QStringLiteral("Sąskaita")});
    auto *recipePage = new QWidget(this);
    {
        auto *v = new QVBoxLayout(recipePage);
        auto *top = new QHBoxLayout;
        recipeHeading_ = new QLabel(recipePage);
        recipeHeading_->setObjectName(QStringLiteral("Label19"));
        recipeBase_ = new QLabel(recipePage);
        recipeBase_->setObjectName(QStringLiteral("Label20"));
        top->addWidget(recipeHeading_);
        top->addStretch(1);
        top->addWidget(recipeBase_);
        v->addLayout(top);
        recipe_ = editorGrid(recipePage,
                              {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Mat"),
                               QStringLiteral("Kiekis"), QStringLiteral("Recept.kiekis")},
                              "DBGrid2");
        recipe_->setSelectionBehavior(QAbstractItemView::SelectRows);
        recipe_->setColumnWidth(1, 220);
        v->addWidget(recipe_, 1);
    }
    // The tab order is fixed by use: 0 products, 1 materials, 2 recipe. The page handler below,
    // removeCurrentProduct and recordPrint compare against these indexes, so moving a tab means
    // changing them too.
    pages_->addTab(products_, QStringLiteral("Pagam.produkcija"));
    pages_->addTab(materials_, QStringLiteral("Medžiagos"));
    pages_->addTab(recipePage, QStringLiteral("Receptūra"));
    // Connected after the tabs are added, because QTabWidget already emits currentChanged for the
    // first tab. Both derived pages are rebuilt on each switch to them, so they follow the lines
    // as they stand at that moment.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        delBtn_->setEnabled(page == 0 && !readOnly_);
        if (page == 1) ShowMaterials();
        if (page == 2) ShowRecipe();
    });
    layout->addWidget(pages_, 1);

    finishEditor(layout, {{QStringLiteral("KIEKIS"), 8}, {QStringLiteral("SUMA"), 7}});
}

ProductionDocumentCore &TGamDok2F::document() { return model_; }

void TGamDok2F::StartNewProductionReceipt() {
    model_.StartNewProductionReceipt();
    showOpened(true);
}

// Unlike a new document or a copy, a stored one opens with the focus in the product grid. When the
// model cannot load the number, nothing on the screen is redrawn.
bool TGamDok2F::LoadProductionReceipt(int purchaseNumber) {
    if (!model_.LoadProductionReceipt(purchaseNumber)) return false;
    showDocument();
    products_->setFocus();
    if (products_->rowCount() > 0) products_->setCurrentCell(0, 0);
    return true;
}

bool TGamDok2F::StartProductionReceiptCopy(int purchaseNumber) {
    return showOpened(model_.StartProductionReceiptCopy(purchaseNumber));
}

void TGamDok2F::showDocument() {
    showing_ = true;
    showEditorHeader(head_, model_.header, model_.purchaseNumber(), headerNames());
    typingRow_ = false;
    showing_ = false;
    // Must come before showLines, which passes readOnly_ on to the product rows.
    setReadOnly(model_.confirmed());
    // The number of a stored document stays.
    edit(1)->setReadOnly(readOnly_ || !model_.isNew());
    // If another page was open, this fires the page handler, which sets the delete button from the
    // readOnly_ just stored. If page 0 was already open no signal comes, and the page index given
    // in setReadOnly covers that case.
    pages_->setCurrentIndex(0);
    showLines();
}

void TGamDok2F::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditorReadOnly(head_, products_, delBtn_, pages_->currentIndex(), readOnly);
}

// The order of the texts must match the captions given to makeProducts. A zero quantity is shown
// as an empty cell, so a line still waiting for its quantity does not read as 0.
void TGamDok2F::showLines() {
    const auto &lines = model_.lines;
    const auto texts = [&lines](int i) {
        const ReceiptLine &l = lines[size_t(i)];
        return QStringList{QString::number(l.PrKodas), l.PrPavad,
                           l.PrKiekis != 0 ? quantityText(l.PrKiekis) : QString(), l.PrVnt,
                           editorMoneyText(l.Suma), editorMoneyText(l.Kaina), l.Sask};
    };
    // The totals are written in the callback so that showing_ is still set while edits 7 and 8
    // change.
    showProducts(int(lines.size()), texts, [this] {
        edit(7)->setText(editorMoneyText(model_.valueTotal()));
        edit(8)->setText(quantityText(model_.quantityTotal()));
    });
}

void TGamDok2F::ShowMaterials() {
    // The plan is worked out anew from the model on every call, so a quantity changed on the first
    // page shows up here without any refresh of its own.
    const std::vector<PlannedMaterial> planned = model_.PlanDocumentMaterials();
    materials_->setUpdatesEnabled(false);
    materials_->setRowCount(int(planned.size()));
    for (int i = 0; i < int(planned.size()); ++i) {
        const PlannedMaterial &m = planned[size_t(i)];
        const QString texts[] = {QString::number(m.GamPrKod), QString::number(m.PrKodas), m.PrPavad,
                                 editorMoneyText(m.PrKaina), quantityText(m.PrKiekis), editorMoneyText(m.PrSuma),
                                 m.PrSask};
        // Columns 3 to 5 are price, quantity and sum, and get the last flag of cell; the codes in
        // columns 0 and 1 are identifiers and do not.
        for (int c = 0; c < 7; ++c) materials_->setItem(i, c, cell(texts[c], false, c >= 3 && c <= 5));
    }
    materials_->setUpdatesEnabled(true);
    if (materials_->rowCount() > 0) materials_->setCurrentCell(0, 0);
    materials_->setFocus();
}

void TGamDok2F::ShowRecipe() {
    const int row = products_->currentRow();
    // The grid can stand on the blank typing row or on no row at all. With 2 lines, rows 2 and -1
    // both fail this test, and the page then shows an empty heading, base and grid.
    const bool onLine = row >= 0 && row < int(model_.lines.size());
    recipeHeading_->setText(onLine ? QString::number(model_.lines[size_t(row)].PrKodas) + u' ' +
                                         model_.lines[size_t(row)].PrPavad
                                   : QString());
    double base = 0;
    const std::vector<ReceiptRecipeRow> rows = onLine ? model_.ShowRecipe(size_t(row), &base) : std::vector<ReceiptRecipeRow>();
    // base is shown only when there are rows; otherwise its starting 0 would look like a real
    // recipe base.
    recipeBase_->setText(rows.empty() ? QString() : QString::number(base));
    recipe_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const ReceiptRecipeRow &r = rows[size_t(i)];
        recipe_->setItem(i, 0, cell(r.Kodas, false));
        recipe_->setItem(i, 1, cell(r.Pavadinimas, false));
        recipe_->setItem(i, 2, cell(r.Mat, false));
        recipe_->setItem(i, 3, cell(quantityText(r.Kiekis), false, true));
        recipe_->setItem(i, 4, cell(r.Kiekis1 != 0 ? quantityText(r.Kiekis1) : QString(), false, true));
    }
    if (recipe_->rowCount() > 0) recipe_->setCurrentCell(0, 0);
    recipe_->setFocus();
}

// Only columns 0 and 2 change the model. An edit elsewhere, or a quantity typed in the blank row
// before it has a code, is dropped, and the redraw puts the model's text back.
void TGamDok2F::productCellEdited(int row, int column, const QString &text) {
    if (readOnly_) return;
    if (column == 0) {
        if (!model_.setProductCode(size_t(row), text)) {
            // The code is not taken: the code column again.
            reshowProductCell(this, products_, row, 0, [this] { showLines(); });
            return;
        }
        // Once the code is taken, the typing row has served its purpose if the edited row is now
        // the last line: with 4 lines, row 3 clears the flag. A code changed in row 1 leaves the
        // blank row in place.
        if (row >= int(model_.lines.size()) - 1) typingRow_ = false;
    } else if (column == 2 && row < int(model_.lines.size())) {
        model_.setProductQuantity(size_t(row), text);
    }
    // The rows are shown again once the cell's edit has ended.
    reshowProductCell(this, products_, row, column, [this] { showLines(); });
}

void TGamDok2F::stepInProducts() {
    if (readOnly_) return;
    // Enter in the quantity: the totals again, a new line, its code next.
    stepInProductGrid(products_, int(model_.lines.size()), [this] {
        // Both the totals and typingRow_ must be set before showLines, which writes the totals
        // into their edits and passes the flag to the grid.
        model_.RecalcTotals();
        typingRow_ = true;
        showLines();
    });
}

void TGamDok2F::pickProduct() {
    const int row = qMax(products_->currentRow(), 0);
    // The pick form answers through a callback, and the editor may be gone by then; the QPointer
    // turns null in that case. The row is fixed when the list opens, so moving the cursor
    // meanwhile does not redirect the code, which is then handled as if typed.
    QPointer<TGamDok2F> self(this);
    core::ShowPickFormWithCallback(42, [self, row](const QString &code) {
        if (!self || code.isEmpty()) return;
        self->productCellEdited(row, 0, code);
    });
}

bool TGamDok2F::leaveNumberEdit(QLineEdit *e) {
    if (!model_.isNew()) return true;
    bool ok = false;
    const int number = TrimBlanks(e->text()).toInt(&ok);
    // Text that is not a whole number leaves ok false and skips this check, so the focus may go.
    // Only a number already in use holds it.
    if (ok && numberTakenByOther(folder_, tiekOf(folder_), number, 0, 0, QString())) {
        model_.answers.show(core::Ask::refusal(0, ProductionMessage(19)));
        core::takeFocusInOwnWindow(e);
        // leaveHeaderEdit has just cleared this flag; without setting it again, a second attempt
        // to leave with the same taken number would be let through.
        e->setModified(true);
        return false;
    }
    return true;
}

void TGamDok2F::leaveDateEdit(QLineEdit *e) {
    const QString t = TrimBlanks(e->text());
    // Five characters or fewer count as no date and become today: "2024." is replaced, while
    // "2024.3.5" has eight and goes to NormalizeDateText.
    const QString full = t.size() <= 5 ? core::today().toString(QStringLiteral("yyyy.MM.dd")) : core::NormalizeDateText(t);
    e->setText(full);
    model_.header.date = full;
    touched();
}

// Keys in the product grid go first to productGridKey, and '+' is looked at only if that did not
// use them. For other widgets headerEvent has the first say, then the pick lists of edits 3 to 6.
// Events other than key presses pass through headerEvent too, since leaving an edit is noticed
// there.
bool TGamDok2F::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == products_) {
            const auto transfer = [this] {
                openProductTransfer(this, products_, [this](const std::vector<TransferredProduct> &products) {
                    model_.AddTransferredProducts(products);
                    showLines();
                });
            };
            if (productGridKey(products_, k, edit(1), readOnly_, [this] { stepInProducts(); }, transfer)) return true;
            if (k->text() == QLatin1String("+") && !readOnly_ && products_->currentColumn() == 0) {
                pickProduct();
                return true;
            }
        } else if (headerEvent(o, e)) {
            return true;
        } else if (auto *line = qobject_cast<QLineEdit *>(o);
                   line && (line == edit(3) || line == edit(4) || line == edit(5) || line == edit(6)) && !readOnly_) {
            // '+' opens the departments' pick list, '+' or '*' the employees'.
            const bool person = line == edit(4) || line == edit(6);
            if (k->text() == QLatin1String("+") || (person && k->text() == QLatin1String("*"))) {
                // leaveHeaderEdit ignores an unmodified edit, so without this mark a code put in
                // by the pick list would not be looked up when the edit is left.
                line->setModified(true);
                return core::PickOnKey(person ? 1 : 16, line, k);
            }
        }
    } else if (headerEvent(o, e)) {
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TGamDok2F::Uzrasyti() {
    // Takes in the text still being typed before the save. If that edit refuses to be left,
    // nothing is saved and the document stays modified, which askToSave reads as a failed save.
    if (!leaveFocusedControl()) return;
    // A confirmed document is not saved again.
    if (model_.confirmed()) return;
    const ProductionReceipt::SaveResult r = model_.Save();
    if (r == ProductionReceipt::SaveResult::Saved) {
        // Shown again from the model because saving can change its state: a document now confirmed
        // turns read-only, and one no longer new has its number locked.
        showDocument();
        edit(1)->setFocus();
        return;
    }
    // On a refused save the model names the field at fault, and the focus goes to the matching
    // header edit or to the grid.
    fieldWidget(model_.failedField(), head_.edits, products_)->setFocus();
    updateToolbar();
}

bool TGamDok2F::AskSaveChanges() {
    const bool goOn = askToSave([this] { Uzrasyti(); });
    if (!goOn) edit(1)->setFocus();
    return goOn;
}

// Removal sets the quantity to 0 through the same setter as typing 0 in the quantity column, so
// both ways have the same effect on the model.
void TGamDok2F::DelBtnClick() {
    if (removeCurrentProduct(
            int(model_.lines.size()), [this](int row) { return QString::number(model_.lines[size_t(row)].PrKodas); },
            [this](int row) { model_.setProductQuantity(size_t(row), QStringLiteral("0")); }))
        showLines();
}

void TGamDok2F::recordNew() {
    if (!AskSaveChanges()) return;
    StartNewProductionReceipt();
}

void TGamDok2F::recordCopy() {
    // Kopija works on the document already in the model, so changes to the original have to be
    // settled before it runs.
    if (!AskSaveChanges()) return;
    model_.Kopija();
    showDocument();
    if (products_->rowCount() > 0) products_->setCurrentCell(0, 0);
    edit(1)->setFocus();
}

void TGamDok2F::recordDelete() {
    if (model_.confirmed()) {
        model_.answers.show(core::Ask::refusal(0, ProductionMessage(10)));
    } else {
        const core::Answer a = model_.answers.answer(core::Ask::question(0, ProductionMessage(9)));
        if (a == core::Answer::No) {
            edit(1)->setFocus();
            return;
        }
        // A new document has nothing stored to delete, so Yes simply closes it. When deleting a
        // stored one fails, the return keeps the window open.
        if (a == core::Answer::Yes && !model_.isNew() &&
            !DeleteProductionReceipt(folder_, model_.purchaseNumber(), model_.answers))
            return;
    }
    // Set before the close so that closeEvent does not ask whether to save the document.
    closing_ = true;
    core::closeInFrame(this);
}

void TGamDok2F::moveTo(int direction) {
    if (!AskSaveChanges()) return;
    // A result of 0 means there is no document to move to, and the current one stays. Otherwise
    // the neighbour is loaded into this same window, which is why the save question comes first.
    if (const int to = productionDocumentToMoveTo(folder_, model_.purchaseNumber(), direction)) LoadProductionReceipt(to);
}

ProductionPrintValues TGamDok2F::printValues() const {
    // The confirmed value is then taken from the box being disabled and not from its tick: a box
    // ticked but still open to change prints as not confirmed.
    ProductionPrintValues v = headerPrintValues(head_, model_.header);
    // Confirmed: "Patvirtinti" can no longer be changed.
    v.confirmed = !head_.confirm->isEnabled();
    return v;
}

void TGamDok2F::recordPrint() {
    // The recipe page prints straight away for the current product line, and does nothing on the
    // blank row. The other two pages lead to the choice window.
    if (pages_->currentIndex() == 2) {
        const int row = products_->currentRow();
        if (row < 0 || row >= int(model_.lines.size())) return;
        printforms::ShowReportPreview(
            BuildReceiptRecipePrintout(printValues(), model_.lines[size_t(row)], model_.ShowRecipe(size_t(row))),
            QStringLiteral("Gamyba.Dokumentas.Spausdinimas.Receptūra"));
        return;
    }
    auto *w = new TGSpForm1(folder_, printValues(), model_.lines, model_.PlanDocumentMaterials());
    showInEditorsArea(w, this);
    // The editor waits for the choice.
    setEnabled(false);
    // The editor comes back only when w is destroyed, so the print window must be deleted on
    // closing and not just hidden. With this as context, the connection ends if the editor goes
    // first.
    connect(w, &QObject::destroyed, this, [this] {
        setEnabled(true);
        products_->setFocus();
    });
}

TGSpForm1::TGSpForm1(const QString &dataFolder, const ProductionPrintValues &values, std::vector<ReceiptLine> lines,
                     std::vector<PlannedMaterial> planned, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), values_(values), lines_(std::move(lines)), planned_(std::move(planned)) {
    setObjectName(QStringLiteral("GSpForm1"));
    setWindowTitle(QStringLiteral("Dokumentas.Spausdinimas"));
    auto *layout = new QHBoxLayout(this);
    auto *choice = new QVBoxLayout;
    // Radio buttons exclude each other within one parent. This pair belongs to the window and the
    // sorting pair to the group box, so choosing a report does not clear the sort order.
    products_ = new QRadioButton(QStringLiteral("Pagaminta produkcija"), this);
    products_->setObjectName(QStringLiteral("RadioButton1"));
    materials_ = new QRadioButton(QStringLiteral("Medžiagų nurašymas"), this);
    materials_->setObjectName(QStringLiteral("RadioButton2"));
    products_->setChecked(true);
    choice->addWidget(products_);
    choice->addWidget(materials_);
    choice->addStretch(1);
    layout->addLayout(choice);
    auto *sort = new QGroupBox(QStringLiteral("Rūšiavimas pagal"), this);
    sort->setObjectName(QStringLiteral("GroupBox1"));
    auto *v = new QVBoxLayout(sort);
    byMaterial_ = new QRadioButton(QStringLiteral("Medžiagas"), sort);
    byMaterial_->setObjectName(QStringLiteral("RadioButton4"));
    byProduct_ = new QRadioButton(QStringLiteral("Pagamintą produkciją"), sort);
    byProduct_->setObjectName(QStringLiteral("RadioButton5"));
    byMaterial_->setChecked(true);
    v->addWidget(byMaterial_);
    v->addWidget(byProduct_);
    layout->addWidget(sort);
    // The sort is for the materials only.
    const auto follow = [this] {
        byMaterial_->setEnabled(materials_->isChecked());
        byProduct_->setEnabled(materials_->isChecked());
    };
    connect(materials_, &QRadioButton::toggled, this, follow);
    // products_ starts checked, so materials_ has sent no toggled signal yet; this call sets the
    // first state, with the sort buttons disabled.
    follow();
    setMinimumSize(420, 120);
}

// The numbers follow the object names RadioButton1, 2, 4 and 5. Any other number, 3 included,
// gives the same button as 5.
QRadioButton *TGSpForm1::button(int n) const {
    switch (n) {
    case 1: return products_;
    case 2: return materials_;
    case 4: return byMaterial_;
    default: return byProduct_;
    }
}

printforms::BandedReport TGSpForm1::chosenReport() const {
    // The sort button is read only in this branch, so a sort order picked earlier has no effect on
    // the products report.
    if (materials_->isChecked())
        return BuildReceiptMaterialsPrintout(folder_, values_, planned_, lines_, byProduct_->isChecked());
    return BuildReceiptProductsPrintout(folder_, values_, lines_);
}

void TGSpForm1::Print() {
    printforms::ShowReportPreview(chosenReport(), materials_->isChecked() ? QStringLiteral("Gamyba.Medžiagos")
                                                                          : QStringLiteral("Ataskaita"));
}

void TGSpForm1::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TGSpForm1::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TGSpForm1::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

// The session folders are read inside the lambdas, when a window is made, and not at registration,
// so a folder set in between is used. TGamDF11 ignores the open request, while TGamDok2F goes
// through registerProductionEditor, which opens the requested document, its copy or a new one.
void registerProductionReceiptWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TGamDF11"), core::FormKind::F, [](const core::OpenRequest &) {
        return new TGamDF11(core::session().dataFolder, core::session().workFolder);
    });
    registerProductionEditor(registry, QStringLiteral("TGamDok2F"), [] {
        return new TGamDok2F(core::session().dataFolder, core::session().pdbPath);
    });
}

}  // namespace production
