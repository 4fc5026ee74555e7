/*
 * Runs the employee report for a chosen period, department, employee and debt option, and offers
 * the result on screen, as a text printout, through printed forms and as a workbook. The query
 * window gathers the choices in parameters() and opens the report window, which calculates
 * everything in its constructor. From then on report_ holds the rows and the total, and print_
 * holds a pointer to it with the heading texts; the outputs are made from these two, so they match
 * the run and not later changes in the query.
 */
#include "contracts/ui/reports/employee_report_windows.h"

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

#include <QButtonGroup>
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

#include <cmath>

namespace contracts {

namespace {

// Also the name given to StartExcel(). The text printout does not use it and writes its own
// heading.
const QString kErCaption = QStringLiteral("Darbuotojo ataskaita");
// Two separate numberings: the employee is 1 for the pick list and 0 for ShowCodeWithName(), the
// department 16 and 8.
constexpr int kErEmployeePick = 1, kErDepartmentPick = 16;
constexpr int kErNameEmployee = 0, kErNameDepartment = 8;

// "0.00" when the value is not within 0.009 of zero, else empty.
QString erAmount(double v, int width = 0) {
    // The limit itself counts as zero: 0.009 gives an empty text, 0.0095 gives "0.01". Negative
    // amounts are kept because the magnitude is compared.
    if (std::abs(v) <= 0.009) return {};
    const QString text = QString::number(v, 'f', 2);
    // Width 0 means no padding. With width 7, 12.5 becomes "12.50" after two spaces, so amounts in
    // a column end at the same character position.
    return width ? core::PadLeftWith(text, QStringLiteral(" "), width) : text;
}

}  // namespace

TfSutartDarbuotAtaskUzkl::TfSutartDarbuotAtaskUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSutartDarbuotAtaskUzkl"));
    setProperty("helpContext", 73008);
    setWindowTitle(kErCaption);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 1);
    EditDarbuotojas = labelledEdit(grid, "EditDarbuotojas", "Darbuotojas", 2);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    // The order of the two options matters, because parameters() recognises the period end by its
    // button id.
    RadioGroupSkola = reportRadioBox(this, radios, "RadioGroupSkola", QStringLiteral("Klientų skola"),
                                     {QStringLiteral("Šiai dienai"), QStringLiteral("Atask.laik.pabaigoje")});
    // rememberRow() sets both pointers through their addresses, so the check box can be named and
    // captioned only after this call.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    // Ties each edit to the pick list that serves it; the period edit is given separately above.
    keys.picks = {{EditDarbuotojas, kErEmployeePick}, {EditPadalinys, kErDepartmentPick}};
    keys.last = EditDarbuotojas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfSutartDarbuotAtaskUzkl::~TfSutartDarbuotAtaskUzkl() = default;

EmployeeReportParams TfSutartDarbuotAtaskUzkl::parameters() {
    EmployeeReportParams p;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    // The employee is trimmed before the report is built, while the departments go on as typed and
    // are trimmed only for the label.
    p.employee = EditDarbuotojas->text().trimmed();
    p.departments = EditPadalinys->text();
    // Id 1 is the second option, debt at the end of the period. Qt returns -1 when no button is
    // checked, which counts as debt today, the same as id 0.
    p.debtAtPeriodEnd = RadioGroupSkola->checkedId() == 1;
    return p;
}

void TfSutartDarbuotAtaskUzkl::recordOk() { openReport(new TfSutartDarbuotAtask(parameters())); }

// ---------------------------------------------------------------- report window

TfSutartDarbuotAtask::TfSutartDarbuotAtask(const EmployeeReportParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfSutartDarbuotAtask"));
    setWindowTitle(kErCaption);
    // Qt deletes the window when it is closed, and report_ and print_ go with it, so no reference
    // to them may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = printFormsButton(this, "SpeedButton1");
    const QList<QLabel *> head = reportHead(this, v,
                                            {{QStringLiteral("Ataskaitinis laikotarpis: "), "Label6"},
                                             {QStringLiteral("Darbuotojas: "), "Label5"},
                                             {QStringLiteral("Padalinys:"), "Label7"}},
                                            {sbXLS, SpeedButton1});
    // The indexes follow the caption list passed to reportHead(), in which Label6 comes before
    // Label5.
    Label6 = head.at(0);
    Label5 = head.at(1);
    Label7 = head.at(2);
    // Seven columns, matched by the headers, the widths and the seven items per row; the alignment
    // loop also relies on the amounts being columns 3 to 6.
    model_ = new QStandardItemModel(0, 7, this);
    model_->setHorizontalHeaderLabels({core::FieldCaption("EilNr"), QStringLiteral("Pavadinimas"),
                                       QStringLiteral("Sutarties Nr."), QStringLiteral("Pajamų suma"),
                                       QStringLiteral("Procentas"), QStringLiteral("Priedas"),
                                       QStringLiteral("Kliento skola")});
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {44, 200, 90, 90, 70, 80, 90});
    v->addWidget(AtaskGrid, 1);
    auto *bottom = new QGridLayout;
    Edit1 = totalEdit(this, bottom, 0, QStringLiteral("Iš viso:"), "Edit1");
    v->addLayout(bottom);
    resize(820, 480);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    Label6->setText(params.from + QLatin1Char('-') + params.to);
    // The result lands in the label and is read back into print_ further down, so the printed
    // heading repeats what the window shows.
    core::ShowCodeWithName(kErNameEmployee, params.employee.trimmed(), Label5);
    core::ShowCodeWithName(kErNameDepartment, params.departments.trimmed(), Label7);
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildEmployeeReport(dataFolder, params, &progress); });
    using K = EmployeeReportRow::Kind;
    for (const EmployeeReportRow &r : std::as_const(report_.rows)) {
        // The row kind decides which amounts appear. A contract shows all four, even when zero; a
        // heading shows none; a row of another kind shows only PriedoSuma.
        const bool contract = r.kind == K::Contract;
        QList<QStandardItem *> items{new QStandardItem(r.EilNr), new QStandardItem(r.Pavadinimas),
                                     new QStandardItem(r.SutNumeris),
                                     new QStandardItem(contract ? QString::number(r.PajamuSuma, 'f', 2) : QString()),
                                     new QStandardItem(contract ? QString::number(r.Procentas, 'f', 2) : QString()),
                                     new QStandardItem(r.kind == K::Heading ? QString() : QString::number(r.PriedoSuma, 'f', 2)),
                                     new QStandardItem(contract ? QString::number(r.Skola, 'f', 2) : QString())};
        items[0]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (int k = 3; k < 7; ++k) items[k]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(items);
    }
    // Taken from the finished report, not added up from the grid; 250 becomes "250.00" after four
    // spaces.
    Edit1->setText(core::PadLeftWith(QString::number(report_.total, 'f', 2), QStringLiteral(" "), 10));
    // Has to follow the ShowCodeWithName() calls, since the heading texts are copied from the
    // labels. The report is held by pointer, so its rows are not copied.
    print_.report = &report_;
    print_.caption = windowTitle();
    print_.period = Label6->text();
    print_.employee = Label5->text();
    print_.department = Label7->text();
    AtaskGrid->setFocus();
}

// Goes straight to the text printout and drops the returned page description; the list of printed
// forms opens from SpeedButton1Click().
void TfSutartDarbuotAtask::recordPrint() { Spausdinti(); }

void TfSutartDarbuotAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kEmployeeReportDocumentType, 1, &print_); }

core::PageDescription TfSutartDarbuotAtask::Spausdinti(const QString &pdfPath) {
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    return core::PrintTextOutput(QStringLiteral("DarbAtask"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            // Stays empty without a department, so the line then starts with the employee;
            // otherwise four spaces separate the two.
            QString who;
            if (!print_.department.isEmpty()) who = QStringLiteral("Padalinio: ") + print_.department + QStringLiteral("    ");
            t.text(0, who + QStringLiteral("Darbuotojo: ") + print_.employee);
            t.skipLines(2);
            t.text(80, QStringLiteral("ATASKAITA"), true);
            t.skipLines(1);
            t.text(73, print_.period);
            t.skipLines(2);
            t.text(0, today);
            t.skipLines(1);
            // These positions are the column starts used by the rows below, except that SutNumeris
            // is written at 82, two to the right of 80. Move both together.
            t.frame(190, 3, {10, 80, 105, 130, 145, 165});
            t.skipLines(1);
            t.text(2, QStringLiteral("Nr."));
            t.text(30, QStringLiteral("Kliento pavadinimas"));
            t.text(88, QStringLiteral("Sutartis"));
            t.text(112, QStringLiteral("Pajamos"));
            t.text(135, QStringLiteral("Proc."));
            t.text(149, QStringLiteral("Priedas"));
            t.text(168, QStringLiteral("Klient.skola"));
            t.skipLines(2);
        };
        // Nothing is printed when begin() fails: the rows, the total and end() are all skipped.
        if (!p.begin(15)) return;
        for (const EmployeeReportRow &r : std::as_const(report_.rows)) {
            // Asked before the row writes anything, so that a page change falls between rows and
            // not inside one.
            p.ensureRoom(3);
            p.text(0, core::PadLeftWith(r.EilNr, QStringLiteral(" "), 4));
            // Names are cut to 40 characters to keep them inside their column: one of 45 loses its
            // last five here but is whole in the grid.
            p.text(10, r.Pavadinimas.left(40));
            p.text(82, r.SutNumeris);
            // Blanks depend on the value, not on the row kind as in the grid, so a contract
            // without debt prints nothing where the grid shows 0.00.
            p.text(105, erAmount(r.PajamuSuma, 12));
            p.text(130, erAmount(r.Procentas, 7));
            p.text(145, erAmount(r.PriedoSuma, 10));
            p.text(165, erAmount(r.Skola, 12));
            p.skipLines(1);
        }
        p.text(80, QStringLiteral("IŠ VISO:"), true);
        // Same position and width as PriedoSuma above, so the total stands under that column. It
        // bypasses erAmount() and prints 0.00 when there is nothing to add.
        p.text(145, core::PadLeftWith(QString::number(report_.total, 'f', 2), QStringLiteral(" "), 10), true);
        p.skipLines(1);
        p.end();
    });
}

QString TfSutartDarbuotAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(kErCaption);
    // The heading texts are matched by position: company, department, employee, period. This order
    // differs from that of the curator summary sheet.
    fillEmployeeReportSheet(book.activeSheet(), report_,
                            {core::companyHeadingLine(), print_.department, print_.employee, print_.period});
    return core::FinishExcel(book, QStringLiteral("DarbAtask"));
}

void registerEmployeeReportWindows(core::FormRegistry &registry) {
    // The report window is not registered, as it cannot be created without the parameters the
    // query collects.
    registerReportQuery<TfSutartDarbuotAtaskUzkl>(registry, QStringLiteral("TfSutartDarbuotAtaskUzkl"));
}

}  // namespace contracts
