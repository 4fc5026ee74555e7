/*
 * Gives the debts query and report windows their common frame: set-up, filling with progress,
 * grid, text printing, and the heads of printouts and workbooks. A report's constructor calls
 * startFrame(), which fills the report and returns the layout, then adds its labels, sets model_
 * and ends with finishGrid(). Summary reports can also be opened through the form registry, with
 * defaults put in for missing parameters.
 */
#include "debts/ui/report_frame.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/printer_setup.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "core/work_progress.h"
#include "debts/open_requests.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

DebtQueryWindow::DebtQueryWindow(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {}

DebtQueryWindow::~DebtQueryWindow() = default;

// The window deletes itself on closing, so it has to be created with new and no pointer to it may
// be used afterwards.
void DebtQueryWindow::setUp(const char *className, const QString &caption, int helpContext) {
    setObjectName(QString::fromLatin1(className));
    setWindowTitle(caption);
    setProperty("helpContext", helpContext);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
}

// The report is filled inside build(), by its constructor, so the wait cursor is set before it. A
// report that was cut short is not opened.
void DebtQueryWindow::openBuilt(const std::function<QWidget *()> &build) {
    core::WaitCursor wait;
    QWidget *report = build();
    if (core::openReportUnlessCutShort(report)) openReport(report);
}

DebtReportWindow::DebtReportWindow(QWidget *parent) : ReportResultWindow(true, parent) {}

DebtReportWindow::~DebtReportWindow() = default;

// Runs fill before the layout exists, so whatever fill uses must already be constructed in the
// derived class. The returned layout holds the button row, and what the caller adds goes below it.
QVBoxLayout *DebtReportWindow::startFrame(const char *className, const QString &caption,
                                          const std::function<void(core::WorkProgress &progress)> &fill) {
    setObjectName(QString::fromLatin1(className));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    buildWithProgress(fill);
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    sbXLS = excelButton("sbXLS");
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // sbXLSClick() is virtual and is called only at the click, so the derived report's version
    // runs.
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    return v;
}

// model_ must be set before this call. The stretch of 1 gives the grid the spare height, and an
// empty model gets no current cell because it has no first row.
void DebtReportWindow::finishGrid(QVBoxLayout *layout, std::initializer_list<int> widths, int width) {
    grid_ = reportGrid(model_, 2, true);
    grid_->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(grid_, widths);
    layout->addWidget(grid_, 1);
    resize(width, 500);
    grid_->setFocus();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

core::PageDescription DebtReportWindow::printText(const QString &pdfPath, const QString &fileStem,
                                                  const std::function<void(core::TextListPrinter &p)> &print,
                                                  bool landscape) {
    // The lambda names a file in the folder it is given: the stem "AtsakAsm" gives AtsakAsm, the
    // time tag and ".pdf".
    core::PrintJob job(pdfPath, [&](const QString &folder) {
        return QDir(folder).filePath(fileStem + core::TimeTag() + QStringLiteral(".pdf"));
    });
    // A job that does not start gives an empty description, and print is never called.
    if (!job.start()) return core::PageDescription();
    // A report wider than a sheet upright lies across the paper.
    if (landscape) job.printer().setPageOrientation(QPageLayout::Landscape);
    core::PageDescription description;
    {
        // The block ends the text printer's life before job.finish() is called; the description is
        // copied out while the printer still exists.
        core::TextListPrinter p(job.printer());
        print(p);
        description = p.description();
    }
    job.finish();
    return description;
}

// Meant to run for each page, as it prints the current page number. pageAt and selectionAt are
// horizontal positions, so reports of different widths can share the head.
void DebtReportWindow::summaryPageHead(core::TextListPrinter &pr, double pageAt, const QString &period,
                                       double selectionAt, const QString &selection) const {
    pr.text(0, core::companyHeadingLine());
    pr.text(pageAt, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
    pr.skipLines(1);
    pr.text(55, windowTitle(), true, 12);
    pr.skipLines(2);
    pr.text(0, period);
    pr.skipLines(1);
    pr.text(0, core::systemDateText(core::today()));
    pr.text(selectionAt, selection);
    pr.skipLines(1);
}

void DebtReportWindow::summarySheetHead(excel::Sheet &s, const QString &company, const QString &period,
                                        const QString &selection) const {
    s.setColumnWidth(excel::Range(QStringLiteral("A:F")), 10);
    // Follows the A:F setting because it replaces the 10 for the second column.
    s.setColumnWidth(2, 45);
    s.setText(QStringLiteral("A1"), company);
    s.setText(QStringLiteral("B2"), windowTitle());
    s.setText(QStringLiteral("A3"), period);
    s.setText(QStringLiteral("C1"), selection);
    // workbookTitles() writes row 4 and returns its range, which is made bold here; rows of data
    // can follow from row 5.
    s.setBold(workbookTitles(s, 4));
    s.select(excel::Range(QStringLiteral("A1:F4")));
}

excel::Range DebtReportWindow::workbookTitles(excel::Sheet &s, int row) const {
    // Model columns count from 0 and sheet columns from 1, so header 0 lands in column A. The
    // formatting below covers columns A to F whatever the number of headers.
    for (int c = 0; c < model_->columnCount(); ++c)
        s.setText(row, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    const excel::Range head(row, 1, row, 6);
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(row, 25);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    return head;
}

// The handler outlives this call inside the registry, so make is captured by copy.
void registerSummaryReport(core::FormRegistry &registry, const char *className,
                           const std::function<DebtReportWindow *(const DebtSummaryParams &params)> &make) {
    registry.registerForm(QString::fromLatin1(className), core::FormKind::N,
                          [make](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              DebtSummaryParams p = r.payloadOr<SummaryReportRequest>().params;
                              if (p.dataFolder.isEmpty()) p.dataFolder = core::session().dataFolder;
                              if (p.workFolder.isEmpty()) p.workFolder = core::session().workFolder;
                              // An empty end date replaces both ends of the period, so the report
                              // covers today alone even if a start was given.
                              if (p.periodTo.isEmpty()) p.periodFrom = p.periodTo = core::systemDateText(core::today());
                              DebtReportWindow *w = make(p);
                              // Returning nullptr tells the registry that no window was opened,
                              // and showWindow() is skipped.
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
