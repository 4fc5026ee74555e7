// The preview of a banded report ("Ataskaita"): one page at a time, paged
// with buttons, printed whole through the layer's print job (a PDF in the
// work folder where there is no printer).
#pragma once

#include "printforms/banded_report.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

class QPrinter;

namespace printforms {

class ReportPreviewWindow : public QWidget {
public:
    explicit ReportPreviewWindow(BandedReport report, QWidget *parent = nullptr);
    int pageCount() const { return pages_; }
    int currentPage() const { return page_; }
    void showPage(int page);
    const BandedReport &report() const { return report_; }
    // Prepares the report again (its hooks run from the first row) and prints it.
    bool printReport();
    // Tests: the printed pages are also recorded here.
    void recordPrintsInto(core::PageDescription *record) { record_ = record; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    BandedReport report_;
    int pages_ = 0;
    int page_ = 0;
    QScrollArea *view_;
    int width_ = -1;  // the view's width the page was last drawn to
    QLabel *sheet_;
    QLabel *label_;
    core::PageDescription *record_ = nullptr;
};

// Prints the report's pages on the printer, each page scaled from report
// units to the printer's resolution; the pages are recorded too when asked.
bool PaintReport(const BandedReport &report, QPrinter &printer, core::PageDescription *record = nullptr);

// Makes printing.h's ShowReportPreview and PrintReport use these.
void InstallReportPreview();

}  // namespace printforms
