/*
 * Asks for a period, department, goods and group, then calculates the receipts by department and
 * shows them in a grid with a text print and an Excel export. Pressing OK reads the controls into
 * a parameter object, and a new report window is built from it. That window owns the report; the
 * model, the print and the workbook read from the same object. The constructor calculates first
 * and reloads the model afterwards, since the model was already filled once while the report was
 * still uncalculated.
 */
#include "stock/ui/reports/department_receipts_windows.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kDrHelp = 43056;
constexpr int kDrGoodsPick = 7, kDrGroupPick = 11, kDrDepartmentPick = 16;

}  // namespace

// ---------------------------------------------------------------- grid model

DepartmentReceiptsModel::DepartmentReceiptsModel(const DepartmentReceipts &report, QObject *parent)
    : ReportCellsModel(DepartmentReceipts::titles(), true, parent), report_(report) {
    // Called here and not left to the base constructor: while the base is being built, report_ is
    // not yet bound and the overrides of this class cannot be reached.
    reload();
}

// ---------------------------------------------------------------- query window

TfPadalPajamUzkl::TfPadalPajamUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    // Filled in by queryWindowTop(); the labelled edits below are placed in this grid, so the call
    // has to come first.
    QGridLayout *grid = nullptr;
    QVBoxLayout *v = queryWindowTop(this, QStringLiteral("fPadalPajamUzkl"),
                                    DepartmentReceipts::caption(), kDrHelp, &grid);
    resetToolbarOnClose = true;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 1);
    EditPreke = labelledEdit(grid, "EditPreke", "Prekė", 2);
    EditGrupe = labelledEdit(grid, "EditGrupe", "Prekės grupė", 3);
    RadioGroupForma = std::make_unique<RadioChoice>(this, "RadioGroupForma", QStringLiteral(" Forma "),
                                                    QStringList{QStringLiteral("Detali"), QStringLiteral("Trumpa")});
    v->addWidget(RadioGroupForma->box());
    CheckBox4 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    // The window sees this box's key presses only through an installed event filter, and the box
    // is also the last control in the key handling set up below.
    CheckBox4->installEventFilter(this);
    v->addWidget(CheckBox4);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    // Ties each edit to the kind of pick list that serves it. The period is handled apart, through
    // keys.period.
    keys.picks = {{EditPadalinys, kDrDepartmentPick}, {EditPreke, kDrGoodsPick}, {EditGrupe, kDrGroupPick}};
    keys.last = CheckBox4;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfPadalPajamUzkl::~TfPadalPajamUzkl() = default;

// Collects the criteria, the session folders, the company heading and the decimals into one value,
// so the report window does not have to read these controls.
DepartmentReceiptsParams TfPadalPajamUzkl::parameters() const {
    DepartmentReceiptsParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    // The period is normalized before its text is read, because normalizePeriod() works on the
    // edit itself. In the opposite order periodText could differ from the start and end dates.
    normalizePeriod(EditLaikotarpis, &p.periodStart, &p.periodEnd);
    p.periodText = EditLaikotarpis->text();
    p.departments = EditPadalinys->text().trimmed();
    p.goods = EditPreke->text().trimmed();
    p.groups = EditGrupe->text().trimmed();
    // The choice is decided by position: index 0 is "Detali" and index 1 is "Trumpa", so
    // reordering the captions in the constructor would swap the two forms.
    p.shortForm = RadioGroupForma->index() == 1;
    p.subDepartments = CheckBox4->isChecked();
    p.decimals = ReportDecimals::company();
    return p;
}

// p is declared outside the two callbacks because the first fills it and the second builds the
// report window from it.
void TfPadalPajamUzkl::recordOk() {
    DepartmentReceiptsParams p;
    runReportQuery([&] { p = parameters(); }, [&] { openReport(new TfPadalPajamAtask(p)); });
}

// ---------------------------------------------------------------- report window

TfPadalPajamAtask::TfPadalPajamAtask(const DepartmentReceiptsParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new DepartmentReceipts(params)) {
    // The model keeps a reference to the report, so *report_ has to exist before this line and
    // must not be replaced while the model is in use.
    model_ = new DepartmentReceiptsModel(*report_, this);
    QVBoxLayout *v = reportWindowTop(this, QStringLiteral("fPadalPajamAtask"), DepartmentReceipts::caption(),
                                     params.heading, &Label1, &sbXLS);
    resetToolbarOnClose = true;
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelPadalinys = headLabel(v, "LabelPadalinys");
    LabelPreke = headLabel(v, "LabelPreke");
    LabelGrupe = headLabel(v, "LabelGrupe");
    // These captions are copied before Calculate() runs, so they have to be ready once the report
    // is constructed.
    LabelLaikotarpis->setText(report_->LabelLaikotarpis);
    LabelPadalinys->setText(report_->LabelPadalinys);
    LabelPreke->setText(report_->LabelPreke);
    LabelGrupe->setText(report_->LabelGrupe);
    Grid = reportGrid(model_, 2, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(720, 520);
    // An exception from the calculation leaves the constructor: C++ then destroys what was already
    // built, and openReport() in recordOk() is not reached. After a normal return the model must
    // be reloaded, as it still holds the rows from before the calculation.
    report_->Calculate();
    model_->reload();
    focusReportGrid(Grid, {60, 250, 40, 69, 68, 68, 68});
}

TfPadalPajamAtask::~TfPadalPajamAtask() = default;

void TfPadalPajamAtask::recordPrint() { PrintReport(); }

// Prints from the report's rows, not from the grid model. The page head is a callback set before
// begin(), so it is in place when printing starts.
core::PageDescription TfPadalPajamAtask::PrintReport(const QString &pdfPath) {
    const DepartmentReceipts &r = *report_;
    const auto pad = [](const QString &t) { return core::PadNumberLeft(t, 12); };
    return core::PrintTextOutput(QStringLiteral("PadalPajam"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.text(0, r.params().heading);
            t.text(175, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            t.text(50, DepartmentReceipts::caption(), true);
            t.skipLines(2);
            t.text(0, r.LabelLaikotarpis);
            t.skipLines(1);
            // The department line takes up space only when there is text for it; the other
            // criteria lines are printed even when empty.
            if (!r.LabelPadalinys.isEmpty()) {
                t.text(0, r.LabelPadalinys);
                t.skipLines(1);
            }
            t.text(0, r.LabelPreke);
            t.text(120, r.LabelGrupe);
            t.skipLines(1);
            goodsColumnsPrintHead(t, QStringLiteral("Kiekis"), QStringLiteral("Fiz.kiekis"));
        };
        if (!p.begin(5))
            return;
        for (const ReceiptRow &row : r.rows()) {
            p.ensureRoom(5);
            const QStringList c = r.cells(row);
            // An empty code stays empty and is not padded to nine characters.
            p.text(0, c[0].isEmpty() ? QString() : core::PadNumberLeft(c[0], 9));
            p.text(20, row.Pavad);
            p.text(92, row.Mvnt);
            if (row.Kaina)
                p.text(100, pad(c[3]));
            // The physical quantity is printed only along with the quantity. It is formatted from
            // the row itself with two decimals, not taken from the cells, and a missing value is
            // printed as zero.
            if (row.Kiekis) {
                p.text(125, pad(c[4]));
                p.text(150, pad(fixedText(row.FizinisKiekis.value_or(0), 2)));
            }
            if (row.Suma)
                p.text(175, pad(c[6]));
            p.skipLines(1);
        }
        p.end();
    });
}

// Catches standard exceptions here because they must not escape into Qt's signal handling. A
// failed export is reported and returns an empty path.
QString TfPadalPajamAtask::sbXLSClick() {
    try {
        return ExportDepartmentReceiptsToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

void registerDepartmentReceiptsWindows(core::FormRegistry &registry) {
    // Each request creates another query window; an open one is not looked up or reused. The
    // request's own data is ignored.
    registry.registerForm(QStringLiteral("TfPadalPajamUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfPadalPajamUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
