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
constexpr int kWoArticlePick = 55;

}  // namespace

// ---------------------------------------------------------------- query window

TfAtsargNurasymUzkl::TfAtsargNurasymUzkl(QMdiArea *area, QWidget *parent)
    : StockQueryWindow(area, parent, "fAtsargNurasymUzkl", QStringLiteral("Atsargų nurašymai"), kWoHelp) {
    addWriteOffRows("Ataskaitinis &laikotarpis", {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8});
    addEditRows({{&Edit9, "Edit9", "Artikulas", kWoArticlePick}});
    ComboBoxGrupavimas = groupingRow(QStringList{QString()} + writeOffGroupings());
    RadioGroupForma = reportFormChoice(this, QStringLiteral(" Forma "));
    layout_->addWidget(RadioGroupForma->box());
    CheckBox1 = optionBox(layout_, "CheckBox1", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);
    keys.period = Edit1;
    keys.last = Edit8;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = [this](const WriteOffReportParams &p) { openReport(new TfAtsargNurasymAtask(p)); };
}

TfAtsargNurasymUzkl::~TfAtsargNurasymUzkl() = default;

WriteOffReportParams TfAtsargNurasymUzkl::parameters() const {
    WriteOffReportParams p;
    p.dataFolder = core::session().dataFolder;
    p.heading = core::companyHeadingLine();
    readWriteOffFilters(p, {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});
    p.articles = Edit9->text();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.form = WriteOffForm(qMax(0, RadioGroupForma->index()));
    p.subDepartments = CheckBox1->isChecked();
    p.decimals = ReportDecimals::company();
    return p;
}

void TfAtsargNurasymUzkl::RunReport() {
    const WriteOffReportParams p = parameters();
    openUnderWaitCursor(reportOpener, p);
}

// ---------------------------------------------------------------- report window

TfAtsargNurasymAtask::TfAtsargNurasymAtask(const WriteOffReportParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new StockWriteOffReport(params)) {
    model_ = new WriteOffReportModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v =
        resultTop(QStringLiteral("fAtsargNurasymAtask"), report_->caption(), params.heading, &Label1, &sbXLS, &top);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    SpeedButton1->setVisible(params.form == WriteOffForm::Short);
    const StockWriteOffReport &r = *report_;
    headLabels(v, {{&LabelLaikotarpis, "LabelLaikotarpis", r.LabelLaikotarpis},
                   {&LabelPadalinys, "LabelPadalinys", r.LabelPadalinys},
                   {&LabelSaskaita, "LabelSaskaita", r.LabelSaskaita},
                   {&LabelPreke, "LabelPreke", r.LabelPreke},
                   {&LabelGrupe, "LabelGrupe", r.LabelGrupe},
                   {&LabelProjekt, "LabelProjekt", r.LabelProjekt}});
    AtaskGrid = resultGrid(v, model_, {59, 239, 43, 83, 82, 75});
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
            reportPageTop(t, r.params().heading, r.caption());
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
            documentColumnsPrintHead(t);
        };
        if (!p.begin(20))
            return;
        for (const WriteOffRow &row : r.rows())
            printDocumentColumns(p, row.cells, true);
        p.end();
    });
}

QString TfAtsargNurasymAtask::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportWriteOffToExcel(*report_); });
}

void TfAtsargNurasymAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kWoWriteOffType, 1, report_.get()); }

void registerWriteOffReportWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfAtsargNurasymUzkl"),
                        [](QMdiArea *area) { return new TfAtsargNurasymUzkl(area); });
}

}  // namespace stock
