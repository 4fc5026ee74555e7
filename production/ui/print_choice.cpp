/*
 * Offers four production printouts and builds the chosen one from print data the window holds
 * itself. choiceChanged shows the options that belong to the checked item, and chosenReport reads
 * the same buttons when Print asks for the report to preview. The Excel export takes a separate
 * path and fills a workbook sheet from the document's values and lines. Closing the window gives
 * the focus back to the editor it was opened from.
 */
#include "production/ui/print_choice.h"

#include "core/excel_handover.h"
#include "core/ui/window_parts.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"
#include "production/ui/window_parts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace production {

namespace {

// Writes the new buttons into the caller's array, which needs room for as many as there are items.
// The list must not be empty, since the first button is checked at the end.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                      QRadioButton **buttons) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *v = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        buttons[i] = new QRadioButton(items[i], box);
        buttons[i]->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item%1").arg(i));
        v->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return box;
}

}  // namespace

TGamDoSp::TGamDoSp(const QString &dataFolder, ProductionPrintData data, QWidget *editor, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), data_(std::move(data)), editor_(editor) {
    setObjectName(QStringLiteral("GamDoSp"));
    setWindowTitle(QStringLiteral("Gamyba.Dokumentas.Spausdinimas."));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(radioGroup(this, "RadioGroup1", QStringLiteral("Atrinkti"),
                              {QStringLiteral("Pagaminta produkcija"), QStringLiteral("Medžiagų nurašymas"),
                               QStringLiteral("Sąskaitos"), QStringLiteral("Receptūra")},
                              choice_));
    QRadioButton *sort[2] = {};
    sortGroup_ = radioGroup(this, "RadioGroup2", QStringLiteral("Rūšiavimas pagal"),
                            {QStringLiteral("Medžiagas"), QStringLiteral("Pagamintą produkciją")}, sort);
    // Keeping the second button is enough: when it is off, the first one of the pair applies.
    byProduct_ = sort[1];
    QRadioButton *recipe[2] = {};
    recipeGroup_ = radioGroup(this, "RadioGroup3", QStringLiteral("Atrinkti"),
                              {QStringLiteral("Pagal dokumentą"), QStringLiteral("Bazinė receptūra")}, recipe);
    baseRecipe_ = recipe[1];
    row->addWidget(sortGroup_);
    row->addWidget(recipeGroup_);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    excel_ = addRowButton(this, buttons, "SpeedButton1", QStringLiteral("Ataskaitą į EXCEL'į"),
                          QStringLiteral("Ataskaitą į EXCEL'į"), [this] { ExportToExcel(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // A change of choice toggles two buttons, one off and one on. Reacting to the one switched on
    // runs choiceChanged once.
    for (QRadioButton *b : choice_)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) choiceChanged();
        });
    // The first item was checked before the signals were connected, so the initial state has to be
    // applied by hand.
    choiceChanged();
    // Room for the choice and both groups beside it.
    setMinimumSize(520, 210);
}

// Hides all the options, then shows those of the checked item: Excel for products, sorting for
// materials, nothing for accounts.
void TGamDoSp::choiceChanged() {
    sortGroup_->hide();
    recipeGroup_->hide();
    excel_->hide();
    if (choice_[0]->isChecked()) excel_->show();
    if (choice_[1]->isChecked()) sortGroup_->show();
    // A confirmed document's recipe is always the one it was made with.
    if (choice_[3]->isChecked() && !data_.values.confirmed) recipeGroup_->show();
}

// The products printout is the fallback when none of the other three is checked. For a recipe, the
// confirmed test is repeated here because hiding the group does not uncheck its button: a
// confirmed document prints documentRecipe even if the base recipe is still checked.
printforms::BandedReport TGamDoSp::chosenReport() const {
    const ProductionPrintValues &v = data_.values;
    if (choice_[1]->isChecked()) return BuildMaterialsPrintout(folder_, v, data_.takes, data_.lines, byProduct_->isChecked());
    if (choice_[2]->isChecked()) return BuildAccountsPrintout(folder_, v, data_.accounts);
    if (choice_[3]->isChecked())
        return BuildRecipePrintout(folder_, v,
                                   baseRecipe_->isChecked() && !v.confirmed ? data_.baseRecipe : data_.documentRecipe);
    return BuildProductsPrintout(folder_, v, data_.lines);
}

// Exports values and lines without looking at the choice; the button that calls it is visible only
// while the products item is checked. Returns what FinishExcel gives.
QString TGamDoSp::ExportToExcel() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Produkcija"));
    FillProductionSheet(book.activeSheet(), data_.values, data_.lines);
    return core::FinishExcel(book, QStringLiteral("Produkcija"));
}

void TGamDoSp::Print() { printforms::ShowReportPreview(chosenReport(), QStringLiteral("Ataskaita")); }

void TGamDoSp::recordCancel() { core::closeInFrame(this); }

void TGamDoSp::closeEvent(QCloseEvent *e) {
    // The window can be opened without an editor, in which case the focus is left alone.
    if (editor_) editor_->setFocus();
    QWidget::closeEvent(e);
}

std::array<bool, core::RecordActionCount> TGamDoSp::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TGamDoSp::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

// The data is taken by value and moved into the window, so the caller need not keep its own copy
// alive. The window starts without a parent and is then passed to showInEditorsArea together with
// the editor.
TGamDoSp *ShowProductionPrintChoice(const QString &dataFolder, ProductionPrintData data, QWidget *editor) {
    auto *w = new TGamDoSp(dataFolder, std::move(data), editor);
    showInEditorsArea(w, editor);
    return w;
}

}  // namespace production
