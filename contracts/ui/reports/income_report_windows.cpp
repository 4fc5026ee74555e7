/*
 * Runs a report on contract income or expenses whose amount columns are known only once it has
 * been calculated. The query window adds to the usual filters a grid of report definitions, read
 * from a table through a data source, and puts the code of the current row into the parameters.
 * The report window calculates in its constructor, builds its columns and rows from the result,
 * and keeps the result for printing and the workbook. The definitions are reloaded when the query
 * window becomes active again, and its destructor detaches the grid and the source before the
 * table goes.
 */
#include "contracts/ui/reports/income_report_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/excel_handover.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

const QString kIrCaption = QStringLiteral("Pajamos (išlaidos) pagal sutartis");
// These numbers choose a pick list, those below a dictionary of names, and the two don't agree:
// the client is 10 here and 1 there. The currency has only a pick number, as the report head shows
// no currency.
constexpr int kIrPickClient = 10, kIrPickEmployee = 1, kIrPickDepartment = 16, kIrPickCurrency = 17,
              kIrPickContractKind = 24, kIrPickCategory = 28;
constexpr int kIrNameEmployee = 0, kIrNameClient = 1, kIrNameContractKind = 4, kIrNameCategory = 7,
              kIrNameDepartment = 8;

}  // namespace

TPoFSutartPajamosUzkl::TPoFSutartPajamosUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TPoFSutartPajamosUzkl"));
    setProperty("helpContext", 73025);
    setWindowTitle(kIrCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 0);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 1);
    EditSutartiesRusis = labelledEdit(grid, "EditSutartiesRusis", "Sutarties rūšis", 2);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Atsakingas asmuo", 3);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 4);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 5);
    RadioGroupSutartys = reportRadioBox(this, top, "RadioGroupSutartys", QStringLiteral(" Sutartys "),
                                        {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});

    auto *box = new QGroupBox(QStringLiteral("Ataskaitos apibrėžimas"), this);
    auto *bl = new QVBoxLayout(box);
    // The grid reads from source_ and source_ from definitions_, so the chain is built from the
    // table upwards and the table is already open when the grid gets its columns.
    definitions_ = std::make_unique<db::Table>(core::session().dataFolder, QString::fromLatin1(ddf::sutpaj1::table_));
    definitions_->open(db::OpenMode::ReadOnly);
    source_ = new core::TDataSource(this);
    source_->setTable(definitions_.get());
    DBSortGrid1 = new core::TDBSortGrid(box);
    DBSortGrid1->setObjectName(QStringLiteral("DBSortGrid1"));
    DBSortGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid only serves to choose a row, and the table behind it is open read-only, so no edit
    // may start here.
    DBSortGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBSortGrid1->setDataSource(source_, {{QString::fromLatin1(ddf::sutpaj1::Kodas), QStringLiteral("Kodas")},
                                         {QString::fromLatin1(ddf::sutpaj1::Pavadinimas), QStringLiteral("Pavadinimas")}});
    DBSortGrid1->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see the grid's keys before the grid does; without it Enter in the grid
    // would not reach the code there that runs the report.
    DBSortGrid1->installEventFilter(this);
    connect(DBSortGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // With no definitions a double click does nothing, whereas Enter goes to recordOk and
        // brings up its message.
        if (definitionCount() > 0) recordOk();
    });
    bl->addWidget(DBSortGrid1);
    v->addWidget(box, 1);
    // Starts checked, so the total row is part of the report unless the box is cleared.
    CheckBoxIsViso = new QCheckBox(QStringLiteral("Eilutė „Iš viso“"), this);
    CheckBoxIsViso->setObjectName(QStringLiteral("CheckBoxIsViso"));
    CheckBoxIsViso->setChecked(true);
    CheckBoxIsViso->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBoxIsViso);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.picks = {{EditKlientas, kIrPickClient},     {EditKlientuGrupe, kIrPickCategory},
                  {EditSutartiesRusis, kIrPickContractKind}, {EditAsmuo, kIrPickEmployee},
                  {EditValiuta, kIrPickCurrency},    {EditPadalinys, kIrPickDepartment}};
    // Enter in the definitions is "Gerai"; the arrows move in them.
    keys.last = DBSortGrid1;
    keys.ownArrows = DBSortGrid1;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // Definitions added meanwhile show on return to the window.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // Qt emits this signal with a null pointer when no subwindow is active, hence the
            // first test. The second ignores the activation of other windows in the area.
            if (w && w->widget() == this) reloadDefinitions();
        });
    resize(620, 520);
    EditKlientas->setFocus();
}

// The body runs before the members are destroyed, while the grid and the source, being child
// objects, are deleted later still by the QWidget base. Without these two calls they would go on
// pointing at a table that definitions_ has already destroyed. The grid lets go of the source
// first, then the source of the table.
TPoFSutartPajamosUzkl::~TPoFSutartPajamosUzkl() {
    DBSortGrid1->setDataSource(nullptr);
    source_->setTable(nullptr);
}

// Without a model the count is 0, so callers can treat "not loaded" and "no definitions" alike.
int TPoFSutartPajamosUzkl::definitionCount() const {
    return DBSortGrid1->gridModel() ? DBSortGrid1->gridModel()->rowCount() : 0;
}

// The model reads its rows again before the source announces the change, so whoever reacts to the
// announcement finds the new rows.
void TPoFSutartPajamosUzkl::reloadDefinitions() {
    if (!DBSortGrid1->gridModel()) return;
    DBSortGrid1->gridModel()->reload();
    source_->notifyDataSetChanged();
}

// Covers activation of the window itself, which the signal of the MDI area doesn't report, for
// instance when there is no area. The event still goes on to the base class.
bool TPoFSutartPajamosUzkl::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) reloadDefinitions();
    return ReportQueryWindow::event(e);
}

// Key_Return is the main Enter key and Key_Enter the one on the keypad, so both are tested. Other
// keys pressed in the grid return false without asking the base filter, which leaves arrows and
// paging to the grid.
bool TPoFSutartPajamosUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == DBSortGrid1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        return false;  // the grid's own keys
    }
    return ReportQueryWindow::eventFilter(o, e);
}

IncomeReportParams TPoFSutartPajamosUzkl::parameters() const {
    IncomeReportParams p;
    // Spaces are trimmed first and the rest is cut to 255 characters, so outer spaces don't count
    // towards the limit.
    const auto typed = [](const QLineEdit *e) { return e->text().trimmed().left(255); };
    p.clients = typed(EditKlientas);
    p.category = typed(EditKlientuGrupe);
    p.kind = typed(EditSutartiesRusis);
    p.person = typed(EditAsmuo);
    p.currency = typed(EditValiuta);
    p.department = typed(EditPadalinys);
    p.side = RadioGroupSutartys->checkedId() == 1 ? 1 : 0;
    p.totalRow = CheckBoxIsViso->isChecked();
    if (definitionCount() > 0) {
        // Without a current row the first one is taken: with three definitions and none chosen,
        // the report runs for the Kodas of row 0. With an empty grid the definition keeps its
        // default, but recordOk stops before that matters.
        const int row = DBSortGrid1->currentIndex().isValid() ? DBSortGrid1->currentIndex().row() : 0;
        p.definition = DBSortGrid1->gridModel()->value(row, QString::fromLatin1(ddf::sutpaj1::Kodas)).toInt();
    }
    return p;
}

void TPoFSutartPajamosUzkl::recordOk() {
    // Tested before the report window is created, because its constructor starts the calculation
    // at once.
    if (definitionCount() == 0) {
        core::ShowMessageBox(3, QStringLiteral("Nėra nė vieno ataskaitos apibrėžimo."));
        return;
    }
    openReport(new TPoFSutartPajamosAts(parameters()));
}

// ---------------------------------------------------------------- report window

TPoFSutartPajamosAts::TPoFSutartPajamosAts(const IncomeReportParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TPoFSutartPajamosAts"));
    setProperty("helpContext", 73030);
    setWindowTitle(kIrCaption);
    QVBoxLayout *v = nullptr;
    QHBoxLayout *top = nullptr;
    QVBoxLayout *left = labelsHead(&v, &top);
    // Each label keeps its caption; the value (and a single code's name) follows.
    const auto labelled = [this, left](const char *name, const QString &caption, int kind, const QString &text,
                                       QString *value) {
        QLabel *l = headLabel(left, name);
        // A negative kind means plain text without a dictionary. The test has to include 0, which
        // is the number of the employee names.
        if (kind >= 0)
            core::ShowCodeWithName(kind, text, l);
        else
            l->setText(text);
        *value = l->text();
        // The caption is put in front only after the value has been copied out, so print_ gets
        // "Pirkimo" while the label reads "Sutartys: Pirkimo".
        l->setText(caption + QLatin1Char(' ') + l->text());
        return l;
    };
    LabelSutartys = labelled("LabelSutartys", QStringLiteral("Sutartys:"), -1,
                             params.side == 1 ? QStringLiteral("Pirkimo") : QStringLiteral("Pardavimo"), &print_.side);
    LabelKlientas = labelled("LabelKlientas", QStringLiteral("Klientas:"), kIrNameClient, params.clients, &print_.client);
    LabelKlientuKat = labelled("LabelKlientuKat", QStringLiteral("Klientų kategorija:"), kIrNameCategory, params.category,
                               &print_.category);
    LabelRusis = labelled("LabelRusis", QStringLiteral("Sutarties rūšis:"), kIrNameContractKind, params.kind, &print_.kind);
    LabelAsmuo = labelled("LabelAsmuo", QStringLiteral("Asmuo:"), kIrNameEmployee, params.person, &print_.person);
    // The department is shown in the head only; this local just gives the lambda a place to write
    // to.
    QString department;
    LabelPadalinys = labelled("LabelPadalinys", QStringLiteral("Padalinys:"), kIrNameDepartment, params.department,
                              &department);
    sbXLS = excelButton("sbXLS");
    top->addLayout(buttonColumn({sbXLS}));
    v->addLayout(top);

    // The calculation has to come before the model is made, since the titles after the first four
    // are taken from report_.columns.
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildIncomeReport(dataFolder, params, &progress); });
    QStringList titles{QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Klientas"),
                       QStringLiteral("Pavadinimas")};
    // Amount columns start at 4, so a result with three of them gives a grid of seven. The values
    // of a row are placed by position and must follow the order of report_.columns.
    for (const IncomeReportColumn &c : std::as_const(report_.columns)) titles << c.title;
    model_ = new QStandardItemModel(0, int(titles.size()), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int col = 0; col < titles.size(); ++col)
        model_->horizontalHeaderItem(col)->setTextAlignment(Qt::AlignCenter);
    for (const IncomeReportRow &r : std::as_const(report_.rows)) {
        // A client code of 0 is shown as an empty cell, not as "0".
        QList<QStandardItem *> items{new QStandardItem(r.SutNumeris), new QStandardItem(r.Data),
                                     new QStandardItem(r.Klientas ? QString::number(r.Klientas) : QString()),
                                     new QStandardItem(r.Pavadinimas)};
        items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (const std::optional<double> &value : r.values) {
            // An absent value gives an empty cell and a zero gives "0.00", so the two can be told
            // apart.
            auto *item = new QStandardItem(value ? QString::number(*value, 'f', 2) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    AtaskGrid->setColumnWidth(0, 80);
    AtaskGrid->setColumnWidth(1, 80);
    AtaskGrid->setColumnWidth(2, 60);
    AtaskGrid->setColumnWidth(3, 180);
    for (int col = 4; col < titles.size(); ++col) AtaskGrid->setColumnWidth(col, 84);
    v->addWidget(AtaskGrid, 1);
    resize(860, 480);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    // Only the address is stored, so the print source can be used only while this window and its
    // report_ exist.
    print_.report = &report_;
    AtaskGrid->setFocus();
}

void TPoFSutartPajamosAts::recordPrint() { printforms::ShowPrintFormList(kIncomeReportDocumentType, 1, &print_); }

// The heading texts come from print_, where they stand without captions but with the names looked
// up for the labels. Their order in the braces is the order the sheet receives them in.
QString TPoFSutartPajamosAts::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pajamos iš sutarčių"));
    fillIncomeReportSheet(book.activeSheet(), report_, {windowTitle(), print_.side, print_.client, print_.kind});
    return core::FinishExcel(book, QStringLiteral("SUTPAJ"));
}

// The report window is left out, because it can't be created without parameters; recordOk opens
// it.
void registerIncomeReportWindows(core::FormRegistry &registry) {
    registerReportQuery<TPoFSutartPajamosUzkl>(registry, QStringLiteral("TPoFSutartPajamosUzkl"));
}

}  // namespace contracts
