#include "stock/ui/reports/internal_movement_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kVjHelp = 43045;
constexpr int kVjDepartmentPick = 16, kVjGoodsPick = 7, kVjGroupPick = 11, kVjClientPick = 10, kVjReasonPick = 46,
              kVjArticlePick = 55;

}  // namespace

// ---------------------------------------------------------------- query window

TfVidJudUzkl::TfVidJudUzkl(QMdiArea *area, QWidget *parent)
    : StockQueryWindow(area, parent, "fVidJudUzkl", QStringLiteral("Atsargų vidinis judėjimas"), kVjHelp) {
    addEditRows({{&Edit1, "Edit1", "Ataskaitinis &laikotarpis"},
                 {&Edit2, "Edit2", "Siuntėjas", kVjDepartmentPick},
                 {&Edit3, "Edit3", "Gavėjas", kVjDepartmentPick},
                 {&Edit4, "Edit4", "Prekė", kVjGoodsPick},
                 {&Edit5, "Edit5", "Prekės grupė", kVjGroupPick},
                 {&Edit6, "Edit6", "Klientas", kVjClientPick},
                 {&Edit7, "Edit7", "Priežastis", kVjReasonPick},
                 {&Edit8, "Edit8", "Artikulas", kVjArticlePick}});
    ComboBoxGrupavimas = groupingRow(movementGroupingCaptions());
    RadioGroupForma = reportFormChoice(this, QStringLiteral(" Forma "));
    layout_->addWidget(RadioGroupForma->box());
    CheckBox1 = optionBox(layout_, "CheckBox1", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);
    keys.period = Edit1;
    keys.last = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = [this](const InternalMovementParams &p) { openReport(new TfVidJudAtask(p)); };
}

TfVidJudUzkl::~TfVidJudUzkl() = default;

InternalMovementParams TfVidJudUzkl::parameters() const {
    InternalMovementParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    normalizePeriod(Edit1, &p.periodStart, &p.periodEnd);
    p.sender = Edit2->text();
    p.receiver = Edit3->text();
    p.goods = Edit4->text();
    p.groups = Edit5->text();
    p.client = Edit6->text();
    p.reason = Edit7->text();
    p.article = Edit8->text();
    p.grouping = MovementGrouping(qMax(0, ComboBoxGrupavimas->currentIndex()));
    p.form = RadioGroupForma->index();
    p.subDepartments = CheckBox1->isChecked();
    p.decimals = ReportDecimals::company();
    p.weightDecimals = core::companySettings().company.Svoris_Decm;
    return p;
}

void TfVidJudUzkl::RunReport() {
    const InternalMovementParams p = parameters();
    openUnderWaitCursor(reportOpener, p);
}

// ---------------------------------------------------------------- report window

TfVidJudAtask::TfVidJudAtask(const InternalMovementParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new InternalMovementReport(params)) {
    model_ = new InternalMovementModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v =
        resultTop(QStringLiteral("fVidJudAtask"), report_->caption(), params.heading, &Label1, &sbXLS, &top);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    headLabels(v, {{&LabelSiuntejas, "LabelSiuntejas", report_->senderLabel()},
                   {&LabelGavejas, "LabelGavejas", report_->receiverLabel()},
                   {&LabelPreke, "LabelPreke", report_->goodsLabel()},
                   {&LabelGrupe, "LabelGrupe", report_->groupLabel()},
                   {&LabelPriezastis, "LabelPriezastis", report_->reasonLabel()},
                   {&LabelKlientas, "LabelKlientas", report_->clientLabel()}});
    AtaskGrid = resultGrid(v, model_, {64, 256, 41, 70, 74, 73});
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(760, 560);
    core::buildWithProgress([this](core::WorkProgress &progress) { report_->BuildReport(&progress); });
    model_->reload();
    AtaskGrid->setFocus();
}

TfVidJudAtask::~TfVidJudAtask() = default;

void TfVidJudAtask::recordPrint() { PrintReport(); }

core::PageDescription TfVidJudAtask::PrintReport(const QString &pdfPath) {
    const InternalMovementReport &r = *report_;
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("VidJud"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            reportPageTop(t, r.params().heading, r.caption());
            t.text(0, r.senderLabel());
            t.text(140, r.goodsLabel());
            t.skipLines(1);
            t.text(0, r.receiverLabel());
            t.text(140, r.groupLabel());
            t.skipLines(1);
            t.text(0, today);
            t.text(140, r.reasonLabel());
            t.skipLines(1);
            documentColumnsPrintHead(t);
        };
        if (!p.begin(20))
            return;
        for (const VidJudRow &row : r.rows())
            printDocumentColumns(p, row.cells);
        p.end();
    });
}

QString TfVidJudAtask::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportInternalMovementToExcel(*report_); });
}

void TfVidJudAtask::SpeedButton1Click() {
    printforms::ShowPrintFormList(kInternalMovementReportType, 1, report_.get());
}

void registerInternalMovementWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfVidJudUzkl"),
                        [](QMdiArea *area) { return new TfVidJudUzkl(area); });
}

}  // namespace stock
