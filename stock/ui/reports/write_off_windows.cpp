#include "stock/ui/reports/write_off_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

constexpr int kWoHelp = 43075;
constexpr int kWoWriteOffType = 14;
constexpr int kWoDepartmentPick = 16, kWoAccountPick = 4, kWoGoodsPick = 7, kWoGroupPick = 11, kWoProjectPick = 22,
              kWoObjectPick = 23, kWoReasonPick = 46, kWoArticlePick = 55;

}  // namespace

// ---------------------------------------------------------------- query window

TfAtsargNurasymUzkl::TfAtsargNurasymUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("fAtsargNurasymUzkl"));
    setWindowTitle(QStringLiteral("Atsargų nurašymai"));
    setProperty("helpContext", kWoHelp);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", 0);
    Edit2 = labelledEdit(grid, "Edit2", "Padalinys", 1);
    Edit3 = labelledEdit(grid, "Edit3", "Sąnaudų sąskaita", 2);
    Edit4 = labelledEdit(grid, "Edit4", "Prekė", 3);
    Edit5 = labelledEdit(grid, "Edit5", "Prekės grupė", 4);
    Edit6 = labelledEdit(grid, "Edit6", "Projektas", 5);
    Edit7 = labelledEdit(grid, "Edit7", "Objektas", 6);
    Edit8 = labelledEdit(grid, "Edit8", "Nurašymo priežastis", 7);
    Edit9 = labelledEdit(grid, "Edit9", "Artikulas", 8);
    ComboBoxGrupavimas = queryCombo(this, "ComboBoxGrupavimas", QStringList{QString()} + writeOffGroupings());
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 9, 0);
    grid->addWidget(ComboBoxGrupavimas, 9, 1);
    RadioGroupForma = std::make_unique<RadioChoice>(
        this, "RadioGroupForma", QStringLiteral(" Forma "),
        QStringList{QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    v->addWidget(RadioGroupForma->box());
    CheckBox1 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBox1);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = Edit1;
    keys.picks = {{Edit2, kWoDepartmentPick}, {Edit3, kWoAccountPick}, {Edit4, kWoGoodsPick},
                  {Edit5, kWoGroupPick},      {Edit6, kWoProjectPick}, {Edit7, kWoObjectPick},
                  {Edit8, kWoReasonPick},     {Edit9, kWoArticlePick}};
    keys.last = Edit8;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = [this](const WriteOffReportParams &p) { openReport(new TfAtsargNurasymAtask(p)); };
}

TfAtsargNurasymUzkl::~TfAtsargNurasymUzkl() = default;

bool TfAtsargNurasymUzkl::eventFilter(QObject *o, QEvent *e) { return ReportQueryWindow::eventFilter(o, e); }

WriteOffReportParams TfAtsargNurasymUzkl::parameters() const {
    WriteOffReportParams p;
    p.dataFolder = core::session().dataFolder;
    p.heading = core::companyHeadingLine();
    normalizePeriod(Edit1, &p.periodStart, &p.periodEnd);
    p.periodText = Edit1->text();
    p.departments = Edit2->text();
    p.accounts = Edit3->text();
    p.goods = Edit4->text();
    p.groups = Edit5->text();
    p.projects = Edit6->text();
    p.objects = Edit7->text();
    p.reasons = Edit8->text();
    p.articles = Edit9->text();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.form = WriteOffForm(qMax(0, RadioGroupForma->index()));
    p.subDepartments = CheckBox1->isChecked();
    p.decimals = ReportDecimals::company();
    return p;
}

void TfAtsargNurasymUzkl::RunReport() {
    const WriteOffReportParams p = parameters();
    core::WaitCursor wait;
    if (reportOpener)
        reportOpener(p);
}

void TfAtsargNurasymUzkl::recordOk() {
    try {
        RunReport();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

// ---------------------------------------------------------------- report window

TfAtsargNurasymAtask::TfAtsargNurasymAtask(const WriteOffReportParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new StockWriteOffReport(params)) {
    model_ = new WriteOffReportModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v = reportWindowTop(this, QStringLiteral("fAtsargNurasymAtask"), report_->caption(), params.heading,
                                     &Label1, &sbXLS, &top);
    resetToolbarOnClose = true;
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    SpeedButton1->setVisible(params.form == WriteOffForm::Short);
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelPadalinys = headLabel(v, "LabelPadalinys");
    LabelSaskaita = headLabel(v, "LabelSaskaita");
    LabelPreke = headLabel(v, "LabelPreke");
    LabelGrupe = headLabel(v, "LabelGrupe");
    LabelProjekt = headLabel(v, "LabelProjekt");
    const StockWriteOffReport &r = *report_;
    LabelLaikotarpis->setText(r.LabelLaikotarpis);
    LabelPadalinys->setText(r.LabelPadalinys);
    LabelSaskaita->setText(r.LabelSaskaita);
    LabelPreke->setText(r.LabelPreke);
    LabelGrupe->setText(r.LabelGrupe);
    LabelProjekt->setText(r.LabelProjekt);
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {59, 239, 43, 83, 82, 75});
    v->addWidget(AtaskGrid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(760, 560);
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    focusReportGrid(AtaskGrid);
}

TfAtsargNurasymAtask::~TfAtsargNurasymAtask() = default;

void TfAtsargNurasymAtask::recordPrint() { PrintReport(); }

core::PageDescription TfAtsargNurasymAtask::PrintReport(const QString &pdfPath) {
    const StockWriteOffReport &r = *report_;
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("AtsNur"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, r.params().heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(50, r.caption(), true);
            t.skipLines(2);
            t.text(0, r.LabelLaikotarpis);
            t.text(140, r.LabelPreke);
            t.skipLines(1);
            t.text(0, r.LabelPadalinys);
            t.text(140, r.LabelGrupe);
            t.skipLines(1);
            if (!r.LabelProjekt.isEmpty()) {
                t.text(0, r.LabelProjekt);
                t.skipLines(1);
            }
            t.text(0, r.LabelSaskaita);
            t.text(140, today);
            t.skipLines(1);
            t.frame(190, 3, {20, 100, 115, 140, 165});
            t.skipLines(1);
            t.text(3, QStringLiteral("Kodas"));
            t.text(40, QStringLiteral("Pavadinimas"));
            t.text(102, QStringLiteral("M.vnt."));
            t.text(120, QStringLiteral("Kaina"));
            t.text(145, QStringLiteral("Kiekis"));
            t.text(170, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        if (!p.begin(20))
            return;
        const double x[] = {0, 20, 100, 115, 140, 165};
        for (const WriteOffRow &row : r.rows()) {
            p.ensureRoom(3);
            for (int c = 0; c < 6; ++c)
                if (!row.cells.value(c).isEmpty())
                    p.text(x[c], row.cells.value(c));
            p.skipLines(1);
        }
        p.end();
    });
}

QString TfAtsargNurasymAtask::sbXLSClick() {
    try {
        return ExportWriteOffToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

void TfAtsargNurasymAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kWoWriteOffType, 1, report_.get()); }

void registerWriteOffReportWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAtsargNurasymUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfAtsargNurasymUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
