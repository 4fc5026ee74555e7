/*
 * Builds the write-off report's query window and its report window, and registers the query under
 * its class name. The query window gathers its edits, grouping and form into one
 * WriteOffReportParams, from which the report window is constructed. The report window owns a
 * single StockWriteOffReport, and its grid model, text print, workbook and print forms all work
 * from that object. The constructor therefore builds the controls, calculates the report and
 * reloads the model, in that order.
 */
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
    : DocumentReportQuery(area, parent, "fAtsargNurasymUzkl", QStringLiteral("Atsargų nurašymai"), kWoHelp) {
    addWriteOffRows("Ataskaitinis &laikotarpis", {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8});
    // Edit9 is bound straight to params_.articles here, which is why parameters() hands just Edit1
    // to Edit8 to readWriteOffFilters().
    addEditRows({{&Edit9, "Edit9", "Artikulas", kWoArticlePick, &params_.articles}});
    // The empty entry ahead of the groupings means that p.grouping can be an empty text.
    documentFoot(QStringList{QString()} + writeOffGroupings(), Edit1, Edit8);
    opens<TfAtsargNurasymAtask>();
}

// Fills the bound parameters through a reference but returns them by value, so a caller's copy
// does not follow later changes in the window.
WriteOffReportParams TfAtsargNurasymUzkl::parameters() const {
    WriteOffReportParams &p = boundParameters();
    readWriteOffFilters(p, {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});
    p.grouping = ComboBoxGrupavimas->currentText();
    // A negative index is raised to 0: -1 gives WriteOffForm(0), never a value below the first
    // form.
    p.form = WriteOffForm(qMax(0, RadioGroupForma->index()));
    return p;
}

// ---------------------------------------------------------------- report window

TfAtsargNurasymAtask::TfAtsargNurasymAtask(const WriteOffReportParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new StockWriteOffReport(params)) {
    model_ = new WriteOffReportModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v =
        resultTop(QStringLiteral("fAtsargNurasymAtask"), report_->caption(), params.heading, &Label1, &sbXLS, &top);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    // The button exists in every form and is merely hidden outside the short one, so SpeedButton1
    // is a valid pointer either way.
    SpeedButton1->setVisible(params.form == WriteOffForm::Short);
    const StockWriteOffReport &r = *report_;
    // These texts are read before Calculate() runs, so they have to be ready once the report is
    // constructed.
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
    // The model was made over a report not yet calculated; reload() must come after this call for
    // the grid to show the result.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    focusReportGrid(AtaskGrid);
}

TfAtsargNurasymAtask::~TfAtsargNurasymAtask() = default;

void TfAtsargNurasymAtask::recordPrint() { PrintReport(); }

core::PageDescription TfAtsargNurasymAtask::PrintReport(const QString &pdfPath) {
    const StockWriteOffReport &r = *report_;
    const QString today = core::systemDateText(core::today());
    // Both callbacks capture local variables by reference, so they may be used only until this
    // call returns. Rows are fetched one at a time by index, from 0 to one below the count passed.
    return printDocumentReport(
        QStringLiteral("AtsNur"), pdfPath,
        [&](core::TextListPrinter &t) {
            t.skipLines(1);
            reportPageTop(t, r.params().heading, r.caption());
            core::printHeadLines(t, {{{0, r.LabelLaikotarpis}, {140, r.LabelPreke}},
                                     {{0, r.LabelPadalinys}, {140, r.LabelGrupe}}});
            // The project's line only where one was asked for.
            if (!r.LabelProjekt.isEmpty())
                core::printHeadLines(t, {{{0, r.LabelProjekt}}});
            // The account and today's date close the head whether or not the project's line was
            // printed.
            core::printHeadLines(t, {{{0, r.LabelSaskaita}, {140, today}}});
        },
        int(r.rows().size()), [&](int row) { return r.rows()[size_t(row)].cells; }, true);
}

QString TfAtsargNurasymAtask::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportWriteOffToExcel(*report_); });
}

// The list receives a plain pointer and the window keeps ownership of the report. The form is not
// checked here; the limit to the short form lies in the button's visibility.
void TfAtsargNurasymAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kWoWriteOffType, 1, report_.get()); }

void registerWriteOffReportWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfAtsargNurasymUzkl"),
                        [](QMdiArea *area) { return new TfAtsargNurasymUzkl(area); });
}

}  // namespace stock
