/*
 * Joins the internal movement report to its two windows: one gathers the filters, the other builds
 * the rows and offers them on screen, in print, as a workbook and as print forms. The query binds
 * its filter edits to fields of one parameter object, and parameters() completes that object with
 * the period, grouping, form and weight decimals. The report window receives the result in its
 * constructor, owns the report object made from it and runs the calculation there. Grid, print and
 * exports then read that same object.
 */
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
    : DocumentReportQuery(area, parent, "fVidJudUzkl", QStringLiteral("Atsargų vidinis judėjimas"), kVjHelp) {
    // The rows below take addresses of fields in params_, so the object has to stay in place while
    // the edits are in use.
    InternalMovementParams &p = params_;
    // Edit1 has no pick code and no bound field, because one period text yields two values;
    // parameters() splits it into periodStart and periodEnd.
    addEditRows({{&Edit1, "Edit1", "Ataskaitinis &laikotarpis"},
                 {&Edit2, "Edit2", "Siuntėjas", kVjDepartmentPick, &p.sender},
                 {&Edit3, "Edit3", "Gavėjas", kVjDepartmentPick, &p.receiver},
                 {&Edit4, "Edit4", "Prekė", kVjGoodsPick, &p.goods},
                 {&Edit5, "Edit5", "Prekės grupė", kVjGroupPick, &p.groups},
                 {&Edit6, "Edit6", "Klientas", kVjClientPick, &p.client},
                 {&Edit7, "Edit7", "Priežastis", kVjReasonPick, &p.reason},
                 {&Edit8, "Edit8", "Artikulas", kVjArticlePick, &p.article}});
    // Comes after addEditRows, which sets the Edit1 pointer handed over here.
    documentFoot(movementGroupingCaptions(), Edit1);
    opens<TfVidJudAtask>();
}

// Although const, it writes through the reference from boundParameters(). The caller gets a copy,
// so later changes in the edits do not reach a report already opened.
InternalMovementParams TfVidJudUzkl::parameters() const {
    InternalMovementParams &p = boundParameters();
    normalizePeriod(Edit1, &p.periodStart, &p.periodEnd);
    // The combo box index is cast straight to the enum, so the captions must keep the enum's
    // order. With nothing selected Qt gives -1, which qMax turns into 0, the first grouping.
    p.grouping = MovementGrouping(qMax(0, ComboBoxGrupavimas->currentIndex()));
    p.form = RadioGroupForma->index();
    p.weightDecimals = core::companySettings().company.Svoris_Decm;
    return p;
}

// ---------------------------------------------------------------- report window

TfVidJudAtask::TfVidJudAtask(const InternalMovementParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new InternalMovementReport(params)) {
    model_ = new InternalMovementModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v =
        resultTop(QStringLiteral("fVidJudAtask"), report_->caption(), params.heading, &Label1, &sbXLS, &top);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    // These texts are read before BuildReport runs and are not set again here, so the report must
    // have them ready once it is constructed.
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
    // Calculation waits until the widgets exist. The model is reloaded right after it, since it
    // was created over a report that had not been built yet.
    buildWithProgress([this](core::WorkProgress &progress) { report_->BuildReport(&progress); });
    model_->reload();
    AtaskGrid->setFocus();
}

TfVidJudAtask::~TfVidJudAtask() = default;

void TfVidJudAtask::recordPrint() { PrintReport(); }

core::PageDescription TfVidJudAtask::PrintReport(const QString &pdfPath) {
    const InternalMovementReport &r = *report_;
    // Read once before printing starts, so a print that runs past midnight keeps a single date.
    const QString today = core::systemDateText(core::today());
    return printDocumentReport(
        QStringLiteral("VidJud"), pdfPath,
        [&](core::TextListPrinter &t) {
            // Both callbacks capture local variables by reference, so they may be called only
            // while printDocumentReport is still running.
            reportPageTop(t, r.params().heading, r.caption());
            core::printHeadLines(t, {{{0, r.senderLabel()}, {140, r.goodsLabel()}},
                                     {{0, r.receiverLabel()}, {140, r.groupLabel()}},
                                     {{0, today}, {140, r.reasonLabel()}}});
        },
        int(r.rows().size()), [&](int row) { return r.rows()[size_t(row)].cells; });
}

QString TfVidJudAtask::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportInternalMovementToExcel(*report_); });
}

void TfVidJudAtask::SpeedButton1Click() {
    // The form list gets a plain pointer; report_ keeps ownership, so the pointer is good only
    // while this window lives.
    printforms::ShowPrintFormList(kInternalMovementReportType, 1, report_.get());
}

void registerInternalMovementWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfVidJudUzkl"),
                        [](QMdiArea *area) { return new TfVidJudUzkl(area); });
}

}  // namespace stock
