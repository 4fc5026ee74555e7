/*
 * Asks for the conditions of a production costs report, then shows, prints and exports the result.
 * The query window gathers its edits into a query and opens a report window with it, and that
 * window builds the labels and rows once, in its constructor. The grid, the printout and the Excel
 * sheet all draw on those same rows, so none of them calculates the report again. The registration
 * at the end lets the form registry create the query window by name.
 */
#include "production/ui/costs_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"
#include "production/production_costs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace production {

namespace {

// These numbers are paired with the edits in keys.picks; the producing and the receiving
// department share one.
constexpr int kCostsPersonPick = 1, kCostsDepartmentPick = 16, kCostsGoodsPick = 7, kCostsGroupPick = 11;

const QString kCostsCaption = QStringLiteral("Gamybos išlaidos");

}  // namespace

// Builds the edits from top to bottom with a running row number. The keys fields are filled near
// the end because they hold pointers to widgets that must exist by then.
TfGamybosIslUzkl::TfGamybosIslUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfGamybosIslUzkl"));
    setWindowTitle(kCostsCaption);
    setProperty("helpContext", 23020);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", row++);
    EditPadal = labelledEdit(grid, "EditPadal", "Padalinys (pagamino)", row++);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys (priėmė)", row++);
    EditPreke = labelledEdit(grid, "EditPreke", "Pagaminta prekė", row++);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Atskaitingas asmuo", row++);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    ComboBoxGrupavimas->addItems(CostsGroupingItems());
    // The combo is made here and not by labelledEdit, so the window's event filter is put on it by
    // hand.
    ComboBoxGrupavimas->installEventFilter(this);
    auto *groupingLabel = new QLabel(QStringLiteral("Grupavimas"), this);
    groupingLabel->setBuddy(ComboBoxGrupavimas);
    grid->addWidget(groupingLabel, row, 0);
    grid->addWidget(ComboBoxGrupavimas, row++, 1);
    // Enter in the last edit runs the report.
    EditGrupe = labelledEdit(grid, "EditGrupe", "Grupė", row++);

    // The form is chosen with the mouse or its underlined letter; Enter walks
    // the edits.
    auto *box = new QGroupBox(QStringLiteral(" Forma "), this);
    box->setObjectName(QStringLiteral("RadioGroupForma"));
    auto *boxLayout = new QHBoxLayout(box);
    // The ids run 0, 1, 2 in the order of the texts below. recordOk casts the checked id straight
    // to CostsForm, so a text moved or inserted here must be matched in that enum.
    RadioGroupForma = new QButtonGroup(this);
    int id = 0;
    for (const QString &text : {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")}) {
        auto *b = new QRadioButton(text, box);
        b->setObjectName(QStringLiteral("RadioGroupFormaItem%1").arg(id));
        b->setFocusPolicy(Qt::NoFocus);
        RadioGroupForma->addButton(b, id++);
        boxLayout->addWidget(b);
    }
    RadioGroupForma->button(0)->setChecked(true);
    v->addWidget(box);
    // The row is given the addresses of both pointers and sets them, so the check box can be named
    // and captioned only after this line.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral(" Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    keys.picks = {{EditAsmuo, kCostsPersonPick},
                  {EditPadal, kCostsDepartmentPick},
                  {EditPadalinys, kCostsDepartmentPick},
                  {EditPreke, kCostsGoodsPick},
                  {EditGrupe, kCostsGroupPick}};
    keys.last = EditGrupe;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfGamybosIslUzkl::~TfGamybosIslUzkl() = default;

// Copies the edits into a query as they stand and opens the report in a new window.
void TfGamybosIslUzkl::recordOk() {
    runKeepingToolbar([this] {
        ProductionCostsQuery q;
        // It gets the edit itself and not its text, and it runs first, so the period text passed
        // to the report below is the one the edit holds afterwards.
        normalizePeriod(EditLaikotarpis, &q.from, &q.to);
        // checkedId() is -1 when no button is checked; qMax turns that into 0, the first form.
        q.form = CostsForm(qMax(0, RadioGroupForma->checkedId()));
        // The grouping is found by the text shown and not by its index, so CostsGroupingItems and
        // CostsGroupingOf must agree on the wording.
        q.grouping = CostsGroupingOf(ComboBoxGrupavimas->currentText());
        q.goods = EditPreke->text();
        q.groups = EditGrupe->text();
        q.producing = EditPadal->text();
        q.receiving = EditPadalinys->text();
        q.persons = EditAsmuo->text();
        // The local query may go out of scope afterwards: the report uses it only while its
        // constructor runs. The new window deletes itself when closed.
        openReport(new TfGamybosIslAtask(q, EditLaikotarpis->text()));
    });
}

// Does all the work while being constructed: the labels, the calculation, then the grid from the
// finished rows. Neither the query nor the period text is kept; what later steps need is in
// labels_ and result_.
TfGamybosIslAtask::TfGamybosIslAtask(const ProductionCostsQuery &query, const QString &periodText, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfGamybosIslAtask"));
    setWindowTitle(kCostsCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    labels_ = std::make_unique<ProductionCostsLabels>(CostsLabels(periodText, query));
    result_ = std::make_unique<ProductionCostsResult>();
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    Label1 = headLabel(left, "Label1");
    Label2 = headLabel(left, "Label2");
    LabelPadalinys = headLabel(left, "LabelPadalinys");
    LabelPreke = headLabel(left, "LabelPreke");
    LabelGrupe = headLabel(left, "LabelGrupe");
    LabelAsmuo = headLabel(left, "LabelAsmuo");
    Label1->setText(labels_->period);
    Label2->setText(labels_->producing);
    LabelPadalinys->setText(labels_->receiving);
    LabelPreke->setText(labels_->goods);
    LabelGrupe->setText(labels_->group);
    LabelAsmuo->setText(labels_->person);
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS, 0, Qt::AlignTop);
    v->addLayout(top);

    // Cancelled, the rows made so far stay on screen, without the total.
    const QString folder = core::session().dataFolder;
    // The rows are written straight into result_, which the printout and the Excel sheet read
    // later. The call must come before the model is filled, since the grid is not refreshed
    // afterwards.
    core::runWithProgress([&](core::WorkProgress &progress) { *result_ = BuildProductionCosts(folder, query, &progress); });

    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Kiekis"), QStringLiteral("Suma")});
    // The model takes ownership of the items. The quantity and sum texts come from the same
    // functions as in the printout, so screen and paper show a row alike.
    for (const ProductionCostsRow &r : result_->rows) {
        QList<QStandardItem *> items{new QStandardItem(r.Bsask), new QStandardItem(r.Pavad),
                                     new QStandardItem(CostsQuantityText(r)), new QStandardItem(CostsSumText(r))};
        items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(items);
    }
    Grid = reportGrid(model_, 2, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(Grid, {80, 320, 90, 100});
    v->addWidget(Grid, 1);
    resize(660, 460);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    Grid->setFocus();
}

// Defined here because the header only declares the labels and result types, and a unique_ptr
// needs the complete type to delete its object.
TfGamybosIslAtask::~TfGamybosIslAtask() = default;

void TfGamybosIslAtask::recordPrint() { Spausdinti(); }

// Prints the rows of result_ as text lines. The date, company heading and caption are read once
// beforehand, so all pages carry the same ones. The page head is set before begin(), to be ready
// for the first page.
core::PageDescription TfGamybosIslAtask::Spausdinti(const QString &pdfPath) {
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString caption = windowTitle();
    return core::PrintTextOutput(QStringLiteral("GamybIsl"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(60, caption, true);
            t.skipLines(2);
            t.text(0, Label1->text());
            t.text(140, LabelPreke->text());
            t.skipLines(1);
            t.text(0, Label2->text());
            t.text(140, LabelGrupe->text());
            // These two labels take a line only when they have text, so the head is up to two
            // lines taller or shorter from one query to another.
            for (const QLabel *l : {LabelPadalinys, LabelAsmuo})
                if (!l->text().isEmpty()) {
                    t.skipLines(1);
                    t.text(0, l->text());
                }
            t.skipLines(1);
            t.text(0, today);
            t.skipLines(1);
            // The inner positions 20, 110 and 140 fall between the captions at 5, 60, 120 and 155.
            // The rows below start their texts at 0, 20, 120 and 150, so a moved column must be
            // changed in all three places.
            t.frame(175, 3, {20, 110, 140});
            t.skipLines(1);
            t.text(5, QStringLiteral("Kodas"));
            t.text(60, QStringLiteral("Pavadinimas"));
            t.text(120, QStringLiteral("Kiekis"));
            t.text(155, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        // When the printout cannot begin, no row is written and end() is not called.
        if (!p.begin(20)) return;
        for (const ProductionCostsRow &r : result_->rows) {
            // Asked before the first text of the row, so that its cells stay together on one page.
            p.ensureRoom(3);
            if (!r.Bsask.isEmpty()) p.text(0, r.Bsask);
            if (!r.Pavad.isEmpty()) p.text(20, r.Pavad);
            if (const QString q = CostsQuantityText(r); !q.isEmpty()) p.text(120, core::PadNumberLeft(q, 9));
            if (const QString s = CostsSumText(r); !s.isEmpty()) p.text(150, core::PadNumberLeft(s, 9));
            p.skipLines(1);
        }
        p.end();
    });
}

// Exports the labels and rows already on screen. The returned text is what FinishExcel gives; the
// button's handler does not use it.
QString TfGamybosIslAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Gamybos islaidos"));
    FillCostsSheet(book.activeSheet(), windowTitle(), *labels_, result_->rows);
    return core::FinishExcel(book, QStringLiteral("GAMYBISL"));
}

// The registry gets a factory and not a window: each call makes a new query window, which deletes
// itself on closing.
void registerCostsWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfGamybosIslUzkl"),
                              [](QMdiArea *area) { return new TfGamybosIslUzkl(area); });
}

}  // namespace production
