/*
 * Asks for the filters of the supplier orders report and shows the rows found, with their total,
 * in a result window. That window builds the report in its constructor and keeps it in report_,
 * which then feeds the grid, the direct printout, the workbook, the CSV file and the printed
 * forms. The outputs therefore repeat the same rows without building them again, and a build that
 * was cancelled is also what gets printed or exported. Columns are addressed by position
 * throughout, so the cell order has to agree between the grid and the printout.
 */
#include "contracts/ui/reports/supplier_orders_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "platform/excel/workbook.h"
#include "platform/output/output_file.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

const QString kSoCaption = QStringLiteral("Pardavimų užsakymai tiekėjams");
// These numbers go with the supplier, goods, group and department fields in keys.picks.
constexpr int kSoSupplierPick = 6, kSoGoodsPick = 7, kSoGroupPick = 11, kSoDepartmentPick = 16;

}  // namespace

TfUzsakymTiekUzkl::TfUzsakymTiekUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfUzsakymTiekUzkl"));
    setProperty("helpContext", 73012);
    setWindowTitle(kSoCaption);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    LaikotarpisEdit = labelledEdit(grid, "LaikotarpisEdit", "Ataskaitinis laikotarpis", 0);
    TiekejasEdit = labelledEdit(grid, "TiekejasEdit", "Tiekėjas", 1);
    PrekeEdit = labelledEdit(grid, "PrekeEdit", "Prekė", 2);
    GrupeEdit = labelledEdit(grid, "GrupeEdit", "Grupė", 3);
    PadalinysEdit = labelledEdit(grid, "PadalinysEdit", "Padalinys", 4);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // The visible text is itself the grouping value handed to BuildSupplierOrders, so changing an
    // item's spelling changes the parameter too. The blank first item means an empty grouping.
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Tiekejas"), QStringLiteral("Prekė"), QStringLiteral("Grupė"),
                                  QStringLiteral("Padalinys")});
    ComboBoxGrupavimas->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 5, 0);
    grid->addWidget(ComboBoxGrupavimas, 5, 1);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupForma = reportRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "),
                                 {QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    RadioGroup1 = reportRadioBox(this, radios, "RadioGroup1", QStringLiteral("Prekės"),
                             {QStringLiteral("Su minimaliu kiekiu"), QStringLiteral("Visos")});
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = LaikotarpisEdit;
    // Pairs hold the edit pointers, so this has to follow the creation of the fields.
    keys.picks = {{TiekejasEdit, kSoSupplierPick}, {PrekeEdit, kSoGoodsPick}, {GrupeEdit, kSoGroupPick},
                  {PadalinysEdit, kSoDepartmentPick}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    LaikotarpisEdit->setFocus();
}

TfUzsakymTiekUzkl::~TfUzsakymTiekUzkl() = default;

SupplierOrdersParams TfUzsakymTiekUzkl::parameters() {
    SupplierOrdersParams p;
    normalizePeriod(LaikotarpisEdit, &p.from, &p.to);
    // The filter texts are passed on as typed, surrounding spaces included.
    p.suppliers = TiekejasEdit->text();
    p.goods = PrekeEdit->text();
    p.groups = GrupeEdit->text();
    p.departments = PadalinysEdit->text();
    p.grouping = ComboBoxGrupavimas->currentText();
    // With no button checked checkedId() is -1, which becomes 0, "Detali".
    p.form = qMax(0, RadioGroupForma->checkedId());
    // Ids 0 and -1 both mean goods with a minimum quantity only; just id 1, "Visos", turns the
    // limit off.
    p.minimumOnly = RadioGroup1->checkedId() <= 0;
    return p;
}

// The parameters are read and the report built before openReport is entered, since both happen
// while its argument is being made.
void TfUzsakymTiekUzkl::recordOk() { openReport(new TfUzsakymTiek(parameters())); }

// ---------------------------------------------------------------- report window

TfUzsakymTiek::TfUzsakymTiek(const SupplierOrdersParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfUzsakymTiek"));
    setWindowTitle(kSoCaption);
    QVBoxLayout *v = nullptr;
    QHBoxLayout *top = nullptr;
    QVBoxLayout *labels = labelsHead(&v, &top);
    LabelLaikotarpis = headLabel(labels, "LabelLaikotarpis");
    LabelTiekejas = headLabel(labels, "LabelTiekejas");
    LabelPreke = headLabel(labels, "LabelPreke");
    LabelGrupe = headLabel(labels, "LabelGrupe");
    LabelPadalinys = headLabel(labels, "LabelPadalinys");
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    SpeedButton1 = printFormsButton(this, "SpeedButton1");
    QVBoxLayout *buttons = buttonColumn({sbXLS, SpeedButton3, SpeedButton1});
    // The stretch below the buttons keeps them together at the top of the head.
    buttons->addStretch();
    top->addLayout(buttons);
    v->addLayout(top);
    const QStringList titles = supplierOrdersTitles();
    // The 6 here, the widths below, the cell loops and the print positions in Spausdinti() all
    // describe the same columns and must change together.
    model_ = new QStandardItemModel(0, 6, this);
    model_->setHorizontalHeaderLabels(titles);
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {65, 270, 93, 78, 92, 84});  // the dates and numbers whole in this font
    v->addWidget(AtaskGrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(140);
    bottom->addWidget(Edit1);
    v->addLayout(bottom);
    resize(720, 480);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // SpeedButton3Click() hands this function on to choose the CSV folder. The dialog returns an
    // empty string when the user cancels.
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };

    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildSupplierOrders(dataFolder, params, &progress); });
    // The label texts come out of the built report, so they can be set only after the build has
    // returned.
    LabelLaikotarpis->setText(report_.periodLabel);
    LabelTiekejas->setText(report_.supplierLabel);
    LabelPreke->setText(report_.goodsLabel);
    LabelGrupe->setText(report_.groupLabel);
    LabelPadalinys->setText(report_.departmentLabel);
    for (const SupplierOrderRow &row : std::as_const(report_.rows)) {
        QList<QStandardItem *> items;
        // value(c) yields an empty string for a cell the row lacks, so a short row still fills six
        // columns. Cells are trimmed for the grid only; the printout draws them with their spaces.
        for (int c = 0; c < 6; ++c) {
            auto *item = new QStandardItem(row.cells.value(c).trimmed());
            // Columns 0 and 3, the code and the quantity, are aligned right.
            if (c == 0 || c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    Edit1->setText(supplierOrdersTotalText(report_).trimmed());
    // Only a pointer is stored, so the print source sees report_ itself and needs this window to
    // stay alive while it is used.
    print_.report = &report_;
    AtaskGrid->setFocus();
}

// Prints directly, with no PDF path given; the list of printed forms is opened by
// SpeedButton1Click() instead.
void TfUzsakymTiek::recordPrint() { Spausdinti(); }

void TfUzsakymTiek::SpeedButton1Click() { printforms::ShowPrintFormList(kSupplierOrdersDocumentType, 1, &print_); }

core::PageDescription TfUzsakymTiek::Spausdinti(const QString &pdfPath) {
    // The date, heading and caption are fetched once before printing starts, so the page head
    // repeats the same values whenever it is drawn, even if midnight passes. The lambdas below
    // hold them by reference, which works because they run within this call.
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString caption = windowTitle();
    return core::PrintTextOutput(QStringLiteral("UzsakTiek"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin() so that the printer already has the head when the output starts.
        p.pageHead = [&](core::TextListPrinter &t) {
            core::printPageTop(t, heading, caption, 50);
            t.text(0, report_.periodLabel);
            t.text(140, report_.goodsLabel);
            t.skipLines(1);
            t.text(0, report_.departmentLabel);
            t.text(140, report_.groupLabel);
            t.skipLines(1);
            t.text(0, report_.supplierLabel);
            t.text(140, today);
            t.skipLines(1);
            // The inner positions 20 to 170 equal x[1] to x[5] used for the rows; moving a column
            // means changing both lists and its heading below.
            t.frame(190, 3, {20, 90, 120, 145, 170});
            t.skipLines(1);
            t.text(5, QStringLiteral("Kodas"));
            t.text(40, QStringLiteral("Pavadinimas"));
            t.text(97, QStringLiteral("Artikulas"));
            t.text(128, QStringLiteral("Kiekis"));
            t.text(146, QStringLiteral("Užsakymo Nr."));
            t.text(175, QStringLiteral("Data"));
            t.skipLines(2);
        };
        // If begin() refuses, nothing is drawn and end() is not called.
        if (!p.begin(10)) return;
        const double x[] = {0, 20, 90, 120, 145, 170};
        for (const SupplierOrderRow &row : std::as_const(report_.rows)) {
            // Asks for more room than the single line a row uses. The total after the loop makes
            // no request of its own, so it relies on what was asked for before the last row.
            p.ensureRoom(3);
            for (int c = 0; c < 6; ++c)
                if (!row.cells.value(c).isEmpty()) p.text(x[c], row.cells.value(c));
            p.skipLines(1);
        }
        p.text(20, QStringLiteral("Iš viso:"));
        // 120 is x[3], so the total starts where the quantities do. It gets two decimals first,
        // 1234.5 becoming "1234.50", and is then padded to a width of 12.
        p.text(120, core::PadNumberLeft(QString::number(report_.total, 'f', 2), 12));
        p.skipLines(1);
        p.end();
    });
}

QString TfUzsakymTiek::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Uzsakymai tiekejams"));
    // Takes the rows from report_, so sorting or changing the grid's display has no effect on the
    // sheet.
    fillSupplierOrdersSheet(book.activeSheet(), report_, windowTitle());
    return core::FinishExcel(book, QStringLiteral("UZSAKTIEK"));
}

QString TfUzsakymTiek::SpeedButton3Click() {
    // The CSV bytes are an argument and so are complete before the folder question appears;
    // cancelling there discards them and leaves report_ untouched.
    return writeReportCsv(chooseFolder, QStringLiteral("TiekejuUzsakymai.CSV"),
                          supplierOrdersCsv(report_, core::companyHeadingLine(), core::systemDateText(core::today()),
                                            windowTitle()));
}

void registerSupplierOrdersWindows(core::FormRegistry &registry) {
    // The name must match what callers ask the registry for; the result window is not registered,
    // as recordOk() creates it.
    registerReportQuery<TfUzsakymTiekUzkl>(registry, QStringLiteral("TfUzsakymTiekUzkl"));
}

}  // namespace contracts
