/*
 * Builds the query windows for three production reports, the first of which also serves as a
 * second, simpler list. Each constructor lays out the filters and choices, wires the key handling
 * and sets a preview as the printout hook. "Gerai" reaches a report method through
 * runKeepingToolbar; that method copies the controls into a query, lets a builder gather the rows,
 * turns them into a BandedReport and hands it to the hook. The sort choices travel as numbers from
 * 1 up, with 1 for the first button. The registration at the end lets the form registry open the
 * windows by name.
 */
#include "production/ui/produced_goods_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "printforms/printing.h"
#include "core/excel_handover.h"
#include "core/prompts.h"
#include "production/produced_goods_list.h"
#include "production/recipe_consumption.h"
#include "production/written_off_list.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace production {

namespace {

// Pick list numbers, paired with the edits in keys.picks. One number may serve two edits, as
// kGoodsPick does for the material and the product in TGamAt2.
constexpr int kGoodsPick = 7, kGroupPick = 11, kDepartmentPick = 16, kPersonPick = 1;

// A box of two or three exclusive choices, the first checked.
QGroupBox *choiceBox(QWidget *parent, const char *name, const QString &caption,
                     std::initializer_list<std::pair<QRadioButton **, const char *>> buttons,
                     std::initializer_list<const char *> names = {}) {
    // At least one button must be given, because the first one is dereferenced after the loop to
    // check it. The box owns the layout, the button group and the buttons, so they go when it
    // goes.
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *l = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    auto n = names.begin();
    // Each pair holds the address of a window's member pointer. The new button is stored there,
    // which is how the windows can later ask it isChecked().
    for (const auto &[slot, text] : buttons) {
        *slot = new QRadioButton(QString::fromUtf8(text), box);
        // Object names are matched to the buttons by position. When the list of names is shorter
        // or empty, the remaining buttons stay unnamed.
        if (n != names.end()) (*slot)->setObjectName(QString::fromLatin1(*n++));
        group->addButton(*slot);
        l->addWidget(*slot);
    }
    (*buttons.begin()->first)->setChecked(true);
    return box;
}

// The item order is relied on: index 0 is "Ne" and 1 is "Taip", and the windows compare
// currentIndex() with 1.
QComboBox *yesNo(QWidget *parent, const char *name, int current) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems({QStringLiteral("Ne"), QStringLiteral("Taip")});
    c->setCurrentIndex(current);
    return c;
}

// A code typed as one whole number; empty is 0. Anything else stops the
// report with the conversion message.
int wholeCode(const QString &typed) {
    // Blanks around the number are dropped, so " 12 " gives 12, while "12,15" or a number too big
    // for an int throws. Both callers convert their codes before the rows are gathered, so a bad
    // code ends the report before a printout exists.
    const QString t = typed.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t).toStdString());
    return n;
}

// On a choice (not an edit) Esc closes the window and Enter moves on.
bool choiceKey(QWidget *window, QObject *o, QEvent *e, const std::function<void()> &next) {
    // Keys typed in a line edit are left alone here and go on to the base class filter, which the
    // windows call when this returns false.
    if (e->type() != QEvent::KeyPress || qobject_cast<QLineEdit *>(o)) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Escape) {
        core::closeWithFrame(window);
        return true;
    }
    // Key_Return is the main Enter key and Key_Enter the keypad one. Returning true consumes the
    // press, so the choice itself does not react to it as well.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        next();
        return true;
    }
    return false;
}

}  // namespace

// The order of the steps matters. The controls come first, since the event filters, keys.picks and
// the remembered parameters all take their pointers; the edits are cleared after the parameters
// are attached, and the visibility is worked out last from the choices as they then stand.
TGamAt1::TGamAt1(QMdiArea *area, bool receipts, QWidget *parent) : ReportQueryWindow(area, parent), receipts_(receipts) {
    printsItself = true;
    setObjectName(receipts ? QStringLiteral("GamAt4F") : QStringLiteral("GamAt1"));
    setWindowTitle(QStringLiteral("Ataskaitos.Pagamintos produkcijos sąrašas"));
    if (!receipts) setProperty("helpContext", 60010);
    // Qt deletes the window once it is closed, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis laikotarpis", row++);
    Edit2 = labelledEdit(grid, "Edit2", "Prekė", row++);
    Edit3 = labelledEdit(grid, "Edit3", "Grupė", row++);
    Edit4 = labelledEdit(grid, "Edit4", "Padalinys", row++);
    Edit5 = labelledEdit(grid, "Edit5", "Mat.atsakingas", row++);

    auto *sides = new QHBoxLayout;
    sides->addWidget(choiceBox(this, "RadioGroup1", QStringLiteral("Padalinys"),
                               {{&Dep0, "Priėmė"}, {&Dep1, "Pagamino"}}, {"RadioGroup1_0", "RadioGroup1_1"}));
    sides->addWidget(choiceBox(this, "RadioGroup2", QStringLiteral("Mat.atsakingas"),
                               {{&Per0, "Priėmė"}, {&Per1, "Pagamino"}}, {"RadioGroup2_0", "RadioGroup2_1"}));
    v->addLayout(sides);

    auto *forms = new QHBoxLayout;
    forms->addWidget(choiceBox(this, "FormBox", QString(), {{&TrumpBtn, "Trumpai"}, {&DetalBtn, "Detaliai"}},
                               {"TrumpBtn", "DetalBtn"}));
    forms->addWidget(choiceBox(this, "GroupBox1", QStringLiteral("Rūšiavimas"),
                               {{&PrekBtn, "Gaminys"}, {&FaktBtn, "Faktūros Nr"}, {&DataBtn, "Data"}},
                               {"PrekBtn", "FaktBtn", "DataBtn"}));
    v->addLayout(forms);

    auto *combos = new QGridLayout;
    // The starting choices are no grouping, quantities summed and prices hidden. The second and
    // third take effect only when the first is switched to "Taip".
    ComboBox1 = yesNo(this, "ComboBox1", 0);
    ComboBox2 = yesNo(this, "ComboBox2", 1);
    ComboBox3 = yesNo(this, "ComboBox3", 0);
    Label1 = new QLabel(QStringLiteral("Grupuoti  pagal grupes"), this);
    Label2 = new QLabel(QStringLiteral("Sumuoti kiekius pagal grupe"), this);
    Label3 = new QLabel(QStringLiteral("Rodyti kainos,sumos"), this);
    int c = 0;
    for (auto [label, combo] : {std::pair{Label1, ComboBox1}, std::pair{Label2, ComboBox2}, std::pair{Label3, ComboBox3}}) {
        label->setBuddy(combo);
        combos->addWidget(label, c, 0);
        combos->addWidget(combo, c++, 1);
    }
    v->addLayout(combos);
    CheckBox1 = new QCheckBox(QStringLiteral("Kiekis ir svoris"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    v->addWidget(CheckBox1);
    QPushButton *clear = nullptr;
    // For receipts the hidden CheckBox1 keeps its unchecked state, so q.weight comes out false. No
    // remember row is made either, which leaves CheckBoxIsiminti and clear null; that is why
    // rememberParameters is skipped below for this variant.
    if (receipts) {
        CheckBox1->hide();
    } else {
        v->addLayout(rememberRow(&CheckBoxIsiminti, &clear, "SpeedButton1"));
        CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Dep0, Dep1, Per0, Per1, TrumpBtn, DetalBtn, PrekBtn, FaktBtn,
                                                       DataBtn, ComboBox1, ComboBox2, ComboBox3, CheckBox1})
        w->installEventFilter(this);

    keys.period = Edit1;
    keys.picks = {{Edit2, kGoodsPick}, {Edit3, kGroupPick}, {Edit4, kDepartmentPick}, {Edit5, kPersonPick}};
    for (QRadioButton *b : {TrumpBtn, DetalBtn, PrekBtn, FaktBtn, DataBtn})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice fires toggled twice, once for the button going off and once for
            // the one going on. Acting on the second alone updates the window once, when the new
            // choice is in place.
            if (on) updateVisibility();
        });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { updateVisibility(); });
    // This has to come before the edits are cleared, or remembered filter texts would be left
    // standing in them.
    if (!receipts) rememberParameters(CheckBoxIsiminti, clear);
    // The edits start empty whatever was remembered.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
    // Needed even if no choice has changed yet. With "Trumpai" checked at the start, this call is
    // what hides the grouping controls.
    updateVisibility();
    // A replaceable hook. MakeReport tests it first, so with an empty hook the report is still
    // built and true is returned, but nothing is shown.
    printout = [](printforms::BandedReport &r) { printforms::ShowReportPreview(r, QStringLiteral("Ataskaita")); };
    Edit1->setFocus();
}

TGamAt1::~TGamAt1() = default;

// The grouping choices belong to the detailed list by product only.
void TGamAt1::updateVisibility() {
    const bool grouping = DetalBtn->isChecked() && PrekBtn->isChecked();
    // Going back to "Ne" fires currentIndexChanged, which calls this method again from inside
    // itself. The inner call finds index 0 and does not set it again, so the nesting ends there.
    // The reset also keeps a hidden "Taip" from sending MakeReport down its grouped path.
    if (!grouping && ComboBox1->currentIndex() != 0) ComboBox1->setCurrentIndex(0);
    ComboBox1->setVisible(grouping);
    Label1->setVisible(grouping);
    // For example, "Detaliai" with "Gaminys" shows ComboBox1 alone; choosing "Taip" in it adds
    // ComboBox2 and ComboBox3. Changing the sort to "Data" then hides all three and resets the
    // first.
    const bool more = grouping && ComboBox1->currentIndex() == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBox2, ComboBox3, Label2, Label3}) w->setVisible(more);
}

// choiceKey is asked first, and only events it declines go to the base class.
bool TGamAt1::eventFilter(QObject *o, QEvent *e) {
    return choiceKey(this, o, e, [this] { focusNextChild(); }) || ReportQueryWindow::eventFilter(o, e);
}

// There are two paths. The grouped list has its own builder and printout and returns early;
// otherwise the remaining choices are read and the plain list is built. False means the user
// cancelled while the rows were being gathered.
bool TGamAt1::MakeReport() {
    ProducedGoodsQuery q;
    normalizePeriod(Edit1, &q.from, &q.to);
    q.goods = Edit2->text();
    q.groups = Edit3->text();
    q.departments = Edit4->text();
    q.persons = Edit5->text().trimmed();
    // This stands before the conversion to single codes, so the grouped list gets the edits' text
    // in either variant. The side choices, the sort and the weight are not passed on this path.
    if (DetalBtn->isChecked() && PrekBtn->isChecked() && ComboBox1->currentIndex() == 1) {
        // The grouped list takes the typed lists as they stand.
        q.grouped = q.detailed = true;
        ProducedGoodsResult result;
        {
            // The inner braces end the life of the progress object before the result is examined,
            // so it is gone by the time a preview opens.
            core::ProgressWindowProgress progress;
            result = BuildProducedGoodsList(core::session().dataFolder, q, &progress);
        }
        if (result.cancelled) return false;
        // The heading is filled by position and takes the persons before the departments, so Edit5
        // stands ahead of Edit4. Keep this order when adding a field.
        const ProducedGoodsHeading h{q.from + QStringLiteral(" - ") + q.to, Edit2->text(), Edit3->text(), Edit5->text(),
                                     Edit4->text()};
        printforms::BandedReport r =
            BuildGroupedGoodsPrintout(h, ComboBox3->currentIndex() == 1, ComboBox2->currentIndex() == 1, result.rows);
        if (printout) printout(r);
        return true;
    }
    if (receipts_) {
        // One whole number each (empty or 0: none); a product leaves the group out.
        const auto code = [](const QString &typed) {
            // The number is written back as text, which tidies it: "007" becomes "7", and "0"
            // becomes an empty filter.
            const int n = wholeCode(typed);
            return n == 0 ? QString() : QString::number(n);
        };
        q.goods = code(q.goods);
        // The converted product decides here, so a typed "0" counts as no product and the group is
        // still read. With product 12 the group is dropped without being parsed, and even a group
        // text that is not a number does not stop the report.
        q.groups = q.goods.isEmpty() ? code(q.groups) : QString();
        q.departments = code(q.departments);
        q.persons = code(q.persons);
        q.singleCodes = true;
    }
    q.departmentMade = Dep1->isChecked();
    q.personMade = Per1->isChecked();
    q.detailed = DetalBtn->isChecked();
    // Sort 2 is by invoice number, 3 by date and 1 by product, the last being what remains when
    // neither of the other buttons is checked.
    q.sort = FaktBtn->isChecked() ? 2 : DataBtn->isChecked() ? 3 : 1;
    q.weight = CheckBox1->isChecked();
    // The summary's weight titles and figures belong to the sort by product.
    if (!q.detailed && q.sort != 1) q.weight = false;
    ProducedGoodsResult result;
    {
        core::ProgressWindowProgress progress;
        result = BuildProducedGoodsList(core::session().dataFolder, q, &progress);
    }
    if (result.cancelled) return false;
    // Receipts print the codes as they were understood, so a group dropped in favour of a product
    // is missing from the heading too. The other variant prints the edits' own text.
    const ProducedGoodsHeading h = receipts_
                                       ? ProducedGoodsHeading{q.from + QStringLiteral(" - ") + q.to, q.goods, q.groups,
                                                              q.persons, q.departments}
                                       : ProducedGoodsHeading{Edit1->text(), Edit2->text(), Edit3->text(), Edit5->text(),
                                                              Edit4->text()};
    printforms::BandedReport r = BuildProducedGoodsPrintout(core::session().dataFolder, q, h, result.rows);
    if (printout) printout(r);
    return true;
}

void TGamAt1::recordOk() {
    runKeepingToolbar([this] { MakeReport(); });
}

// Built in the same order as TGamAt1, with a sixth filter, a fourth sort and the XLS button placed
// in the remember row.
TGamAt2::TGamAt2(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    printsItself = true;
    setObjectName(QStringLiteral("GamAt2"));
    setWindowTitle(QStringLiteral("Ataskaita.Nurašytos medžiagos"));
    setProperty("helpContext", 60020);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis laikotarpis", row++);
    Edit2 = labelledEdit(grid, "Edit2", "Medžiagos kodas", row++);
    Edit3 = labelledEdit(grid, "Edit3", "Grupė", row++);
    Edit4 = labelledEdit(grid, "Edit4", "Padalinys", row++);
    Edit5 = labelledEdit(grid, "Edit5", "Gaminys", row++);
    Edit6 = labelledEdit(grid, "Edit6", "Asmuo", row++);
    auto *forms = new QHBoxLayout;
    forms->addWidget(choiceBox(this, "FormBox", QString(), {{&TrumpBtn, "Trumpai"}, {&DetalBtn, "Detaliai"}},
                               {"TrumpBtn", "DetalBtn"}));
    forms->addWidget(choiceBox(this, "RadioGroup1", QStringLiteral("Rūšiavimas"),
                               {{&SortMaterial, "Medžiagos"}, {&SortNumber, "Faktūros Nr"}, {&SortDate, "Data"},
                                {&SortProduct, "Gaminys"}},
                               {"RadioGroup1_0", "RadioGroup1_1", "RadioGroup1_2", "RadioGroup1_3"}));
    v->addLayout(forms);
    QPushButton *clear = nullptr;
    QHBoxLayout *bottom = rememberRow(&CheckBoxIsiminti, &clear, "SpeedButton1");
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    sbXLS = new QPushButton(QStringLiteral("XLS"), this);
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // Without focus the button is skipped by Tab, and a click on it leaves the cursor in the edit
    // being typed.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(sbXLS);
    v->addLayout(bottom);
    connect(sbXLS, &QPushButton::clicked, this, [this] { runKeepingToolbar([this] { sbXLSClick(); }); });
    for (QWidget *w : std::initializer_list<QWidget *>{TrumpBtn, DetalBtn, SortMaterial, SortNumber, SortDate, SortProduct})
        w->installEventFilter(this);
    keys.period = Edit1;
    // Edit2 and Edit5 both use the goods pick list, one to filter the materials and the other the
    // products made from them.
    keys.picks = {{Edit2, kGoodsPick}, {Edit3, kGroupPick}, {Edit4, kDepartmentPick}, {Edit5, kGoodsPick},
                  {Edit6, kPersonPick}};
    rememberParameters(CheckBoxIsiminti, clear);
    // The edits start empty whatever was remembered.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    printout = [](printforms::BandedReport &r) { printforms::ShowReportPreview(r, QStringLiteral("Ataskaita")); };
    Edit1->setFocus();
}

TGamAt2::~TGamAt2() = default;

bool TGamAt2::eventFilter(QObject *o, QEvent *e) {
    return choiceKey(this, o, e, [this] { focusNextChild(); }) || ReportQueryWindow::eventFilter(o, e);
}

// The query is filled in the caller's object, because MakeReport needs the same one again for the
// printout. The form is a parameter, not read here, so that the sheet can ask for detailed rows
// under either choice. The progress object ends on return, before the caller shows anything.
WrittenOffResult TGamAt2::build(WrittenOffQuery &q, bool detailed) {
    normalizePeriod(Edit1, &q.from, &q.to);
    q.materials = Edit2->text();
    q.groups = Edit3->text();
    q.departments = Edit4->text();
    q.products = Edit5->text();
    q.persons = Edit6->text();
    q.detailed = detailed;
    q.sort = SortNumber->isChecked() ? 2 : SortDate->isChecked() ? 3 : SortProduct->isChecked() ? 4 : 1;
    core::ProgressWindowProgress progress;
    return BuildWrittenOffList(core::session().dataFolder, q, &progress);
}

bool TGamAt2::MakeReport() {
    WrittenOffQuery q;
    const WrittenOffResult result = build(q, DetalBtn->isChecked());
    if (result.cancelled) return false;
    const WrittenOffHeading h{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
    printforms::BandedReport r = BuildWrittenOffPrintout(q, h, result.rows);
    if (printout) printout(r);
    return true;
}

// The workbook is started only after the rows are gathered, so a cancelled run returns an empty
// name without having opened one.
QString TGamAt2::sbXLSClick() {
    WrittenOffQuery q;
    // The sheet groups the detailed rows whatever form is chosen.
    const WrittenOffResult result = build(q, true);
    if (result.cancelled) return QString();
    excel::Workbook book = core::StartExcel(QStringLiteral("GamNuras"));
    FillWrittenOffSheet(book.activeSheet(), result.rows);
    return core::FinishExcel(book, QStringLiteral("GAMNURAS"));
}

void TGamAt2::recordOk() {
    runKeepingToolbar([this] { MakeReport(); });
}

TGamAt5F::TGamAt5F(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    printsItself = true;
    setObjectName(QStringLiteral("GamAt5F"));
    setWindowTitle(QStringLiteral("Ataskaita.Nurašytos medžiagos."));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis laikotarpis", row++);
    Edit2 = labelledEdit(grid, "Edit2", "Prekė", row++);
    Edit3 = labelledEdit(grid, "Edit3", "Grupė", row++);
    Edit4 = labelledEdit(grid, "Edit4", "Padalinys", row++);
    Edit3->setEnabled(false);  // shown, not used
    auto *forms = new QHBoxLayout;
    forms->addWidget(choiceBox(this, "FormBox", QString(), {{&TrumpBtn, "Trumpai"}, {&DetalBtn, "Detaliai"}},
                               {"TrumpBtn", "DetalBtn"}));
    forms->addWidget(choiceBox(this, "GroupBox1", QStringLiteral("Rūšiavimas"),
                               {{&PrekBtn, "Medžiagos"}, {&faktBtn, "Faktūros Nr"}, {&DataBtn, "Data"},
                                {&Pagbtn, "Pagam.produkcija"}},
                               {"PrekBtn", "faktBtn", "DataBtn", "Pagbtn"}));
    v->addLayout(forms);
    for (QWidget *w : std::initializer_list<QWidget *>{TrumpBtn, DetalBtn, PrekBtn, faktBtn, DataBtn, Pagbtn})
        w->installEventFilter(this);
    keys.period = Edit1;
    // Edit3 is disabled and therefore has no pick list entry.
    keys.picks = {{Edit2, kGoodsPick}, {Edit4, kDepartmentPick}};
    printout = [](printforms::BandedReport &r) { printforms::ShowReportPreview(r, QStringLiteral("Ataskaita")); };
    Edit1->setFocus();
}

TGamAt5F::~TGamAt5F() = default;

bool TGamAt5F::eventFilter(QObject *o, QEvent *e) {
    return choiceKey(this, o, e, [this] { focusNextChild(); }) || ReportQueryWindow::eventFilter(o, e);
}

bool TGamAt5F::Gerai() {
    // The period must read as dates: "yyyy.mm.dd..." at least.
    const QString typed = Edit1->text();
    // The length is tested first, since at(4) and at(7) need those characters to exist.
    // "yyyy.mm.d" has nine characters and is refused, "yyyy.mm.dd" has ten and passes. Only the
    // dots are checked here, not the digits.
    if (typed.size() <= 9 || typed.at(4) != u'.' || typed.at(7) != u'.') {
        core::ShowMessageBox(2, QStringLiteral("Bloga data!"));
        Edit1->setFocus();
        return false;
    }
    RecipeConsumptionQuery q;
    normalizePeriod(Edit1, &q.from, &q.to);
    // Unlike the lists of the other windows, these filters take one number each. An empty edit
    // gives 0, and a text such as "12,15" throws before the consumption is worked out.
    q.material = wholeCode(Edit2->text());
    q.department = wholeCode(Edit4->text());
    q.detailed = DetalBtn->isChecked();
    q.sort = faktBtn->isChecked() ? 2 : DataBtn->isChecked() ? 3 : Pagbtn->isChecked() ? 4 : 1;
    const RecipeConsumptionResult result = BuildRecipeConsumption(core::session().dataFolder, q);
    printforms::BandedReport r = BuildRecipeConsumptionPrintout(q, result);
    if (printout) printout(r);
    return true;
}

void TGamAt5F::recordOk() {
    runKeepingToolbar([this] { Gerai(); });
}

// The names are the ones an open request must carry. TGamAt4F is registered separately although it
// only passes a different flag to TGamAt1's constructor.
void registerProducedGoodsWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TGamAt5F"), [](QMdiArea *area) { return new TGamAt5F(area); });
    core::registerQueryWindow(registry, QStringLiteral("TGamAt2"), [](QMdiArea *area) { return new TGamAt2(area); });
    core::registerQueryWindow(registry, QStringLiteral("TGamAt1"), [](QMdiArea *area) { return new TGamAt1(area); });
    core::registerQueryWindow(registry, QStringLiteral("TGamAt4F"), [](QMdiArea *area) { return new TGamAt4F(area); });
}

}  // namespace production
