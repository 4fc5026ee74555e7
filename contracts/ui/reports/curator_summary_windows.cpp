/*
 * Asks for a period, goods and departments, builds the curators and initiators summary from them
 * and shows it in a window that can also print it and write it to a workbook. The query's
 * recordOk() passes parameters() to the report window, whose constructor runs the whole
 * calculation and fills the grid and totals. It leaves the rows in summary_ and the heading texts
 * in print_, and the printout and the workbook read those two instead of the grid.
 */
#include "contracts/ui/reports/curator_summary_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QCheckBox>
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

// Title of both windows. The report window's title in turn heads the printout and goes to the
// sheet, so a change here reaches those too.
const QString kCsCaption = QStringLiteral("Kuratorių/iniciatorių suvestinė");
// The pick numbers go into keys.picks and the name numbers below into ShowCodeWithName(). The two
// numberings differ, departments being 16 in one and 8 in the other, so they cannot be swapped.
constexpr int kCsGoodsPick = 7, kCsDepartmentPick = 16;
constexpr int kCsNameGoods = 5, kCsNameDepartment = 8;

// Two decimals, padded on the left to 10 characters: 1234.5 gives "1234.50" after three spaces.
QString csTotal(double v) { return core::PadLeftWith(QString::number(v, 'f', 2), QStringLiteral(" "), 10); }

}  // namespace

TfSutartKuratorUzkl::TfSutartKuratorUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSutartKuratorUzkl"));
    setProperty("helpContext", 73009);
    setWindowTitle(kCsCaption);
    QVBoxLayout *v = nullptr;
    // queryGrid() hands back the outer layout through v, which is null until then; the remember
    // row and the stretch are added to it below the grid.
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 1);
    EditPreke = labelledEdit(grid, "EditPreke", "Prekė (paslauga)", 2);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    keys.picks = {{EditPreke, kCsGoodsPick}, {EditPadalinys, kCsDepartmentPick}};
    keys.last = EditPreke;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfSutartKuratorUzkl::~TfSutartKuratorUzkl() = default;

CuratorSummaryParams TfSutartKuratorUzkl::parameters() {
    CuratorSummaryParams p;
    // Takes the edit itself, not its text, and gives the bounds back through p.from and p.to.
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    // Goods and departments are passed on as typed. The report window trims them for its labels
    // only, so BuildCuratorSummary() receives any spaces around them.
    p.goods = EditPreke->text();
    p.departments = EditPadalinys->text();
    return p;
}

// The report is calculated inside the constructor, so openReport() receives a window that is
// already filled.
void TfSutartKuratorUzkl::recordOk() { openReport(new TfSutartKuratorAtask(parameters())); }

// ---------------------------------------------------------------- report window

TfSutartKuratorAtask::TfSutartKuratorAtask(const CuratorSummaryParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfSutartKuratorAtask"));
    setWindowTitle(kCsCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = printFormsButton(this, "SpeedButton1");
    const QList<QLabel *> head = reportHead(this, v,
                                            {{QStringLiteral("Ataskaitinis laikotarpis: "), "Label6"},
                                             {QStringLiteral("Prekė (paslauga): "), "Label5"},
                                             {QStringLiteral("Padalinys:"), "Label7"}},
                                            {sbXLS, SpeedButton1});
    // The labels come back in the order of the list above, not of their numbers, so moving an
    // entry there shifts these indexes.
    Label6 = head.at(0);
    Label5 = head.at(1);
    Label7 = head.at(2);
    // The column count, the headers, the widths and the items built for each row are parallel
    // lists of five; a new column has to be added to all of them.
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels(
        {core::FieldCaption("EilNr"), QStringLiteral("Požymis"), QStringLiteral("Kodas"),
         QStringLiteral("Darbuotojo pavardė"), QStringLiteral("Priedas")});
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {50, 60, 60, 260, 90});
    v->addWidget(AtaskGrid, 1);
    auto *bottom = new QGridLayout;
    Edit2 = totalEdit(this, bottom, 0, QStringLiteral("Iš viso kuratorių:"), "Edit2");
    Edit3 = totalEdit(this, bottom, 1, QStringLiteral("Iš viso inciatorių:"), "Edit3");
    Edit1 = totalEdit(this, bottom, 2, QStringLiteral("Iš viso:"), "Edit1");
    v->addLayout(bottom);
    resize(620, 480);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    Label6->setText(params.from + QLatin1Char('-') + params.to);
    core::ShowCodeWithName(kCsNameGoods, params.goods.trimmed(), Label5);
    core::ShowCodeWithName(kCsNameDepartment, params.departments.trimmed(), Label7);
    // The lambda below uses this local and params by reference, so it must not be kept beyond the
    // constructor.
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { summary_ = BuildCuratorSummary(dataFolder, params, &progress); });
    for (const CuratorSummaryRow &r : std::as_const(summary_.rows)) {
        QList<QStandardItem *> items{new QStandardItem(r.EilNr), new QStandardItem(r.Pozymis),
                                     new QStandardItem(QString::number(r.Kodas)), new QStandardItem(r.Pavadinimas),
                                     new QStandardItem(QString::number(r.Priedas, 'f', 2))};
        items[0]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[1]->setTextAlignment(Qt::AlignCenter);
        items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes ownership of the items, so nothing here deletes them.
        model_->appendRow(items);
    }
    // The totals come from BuildCuratorSummary(), not from adding up the rounded texts in the
    // grid.
    Edit1->setText(csTotal(summary_.total));
    Edit2->setText(csTotal(summary_.curators));
    Edit3->setText(csTotal(summary_.initiators));
    // print_ points at summary_ and therefore sees its current content, while the texts that
    // follow are copies. They are read back from the labels, so these lines must stay after the
    // labels are filled.
    print_.summary = &summary_;
    print_.caption = windowTitle();
    print_.period = Label6->text();
    print_.department = Label7->text();
    print_.goods = Label5->text();
    AtaskGrid->setFocus();
}

void TfSutartKuratorAtask::recordPrint() { Spausdinti(); }

// Hands over the address of print_, which itself points at summary_, so this window has to stay
// alive while the forms use it.
void TfSutartKuratorAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kCuratorSummaryDocumentType, 1, &print_); }

core::PageDescription TfSutartKuratorAtask::Spausdinti(const QString &pdfPath) {
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString caption = windowTitle();
    const auto amount = [](double v) { return core::PadLeftWith(QString::number(v, 'f', 2), QStringLiteral(" "), 14); };
    return core::PrintTextOutput(QStringLiteral("KuratorAtask"), pdfPath, [&](core::TextListPrinter &p) {
        // Must be set before begin(). It captures today, heading and caption by reference, which
        // is sound only while Spausdinti() is running.
        p.pageHead = [&](core::TextListPrinter &t) {
            core::printPageTop(t, heading, caption, 60, 150, 1);
            t.text(66, print_.period);
            t.skipLines(2);
            // Department and goods each take a line only when present, so the page head is up to
            // two lines shorter without them.
            if (!print_.department.isEmpty()) {
                t.text(0, QStringLiteral("Padalinys: ") + print_.department);
                t.skipLines(1);
            }
            if (!print_.goods.isEmpty()) {
                t.text(0, QStringLiteral("Prekė (paslauga): ") + print_.goods);
                t.skipLines(1);
            }
            t.text(0, today);
            t.skipLines(1);
            // The positions 10, 30, 50 and 130 go with the columns of the rows below, which write
            // at 0, 20, 30, 52 and 130; change them together.
            t.frame(160, 3, {10, 30, 50, 130});
            t.skipLines(1);
            t.text(1, QStringLiteral("E.Nr."));
            t.text(13, QStringLiteral("Požymis"));
            t.text(35, QStringLiteral("Kodas"));
            t.text(73, QStringLiteral("Darbuotojo pavardė"));
            t.text(138, QStringLiteral("Priedas"));
            t.skipLines(2);
        };
        // If begin() returns false, no rows are written and end() is not called.
        if (!p.begin(25)) return;
        for (const CuratorSummaryRow &r : std::as_const(summary_.rows)) {
            p.ensureRoom(3);
            p.text(0, core::PadLeftWith(r.EilNr, QStringLiteral(" "), 4));
            p.text(20, r.Pozymis);
            p.text(30, core::PadLeftWith(QString::number(r.Kodas), QStringLiteral(" "), 9));
            p.text(52, r.Pavadinimas);
            // Amounts within 0.009 of zero are left blank on paper, though the grid shows them as
            // 0.00. The test uses the magnitude, so -5 is printed.
            if (std::abs(r.Priedas) > 0.009) p.text(130, amount(r.Priedas));
            p.skipLines(1);
        }
        // Printed without the near-zero test, so a total of zero still appears as 0.00.
        const std::pair<const char *, double> totals[] = {{"Iš viso kuratorių:", summary_.curators},
                                                          {"Iš viso iniciatorių:", summary_.initiators},
                                                          {"IŠ VISO:", summary_.total}};
        for (const auto &[label, value] : totals) {
            p.text(80, QString::fromUtf8(label), true);
            p.text(130, amount(value), true);
            p.skipLines(1);
        }
        p.end();
    });
}

QString TfSutartKuratorAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Darbuotojo ataskaita"));
    // The heading texts are positional: company, title, period, department, goods.
    fillCuratorSummarySheet(book.activeSheet(), summary_,
                            {core::companyHeadingLine(), windowTitle(), print_.period, print_.department, print_.goods});
    return core::FinishExcel(book, QStringLiteral("KuratorAtask"));
}

void registerCuratorSummaryWindows(core::FormRegistry &registry) {
    // Only the query is registered; the report window needs parameters and is created by
    // recordOk().
    registerReportQuery<TfSutartKuratorUzkl>(registry, QStringLiteral("TfSutartKuratorUzkl"));
}

}  // namespace contracts
