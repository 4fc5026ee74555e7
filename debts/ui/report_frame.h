// The frame the debts report result windows share: the report filled behind
// the progress window, the "Ataskaitą į EXCEL" bar, the grid, the text
// printout's PDF fallback and the workbook's titles row; and the opening of
// a client periodic summary report by its class name.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <initializer_list>

class QStandardItemModel;

namespace excel {
struct Range;
}  // namespace excel

namespace debts {

struct DebtSummaryParams;

// A query window whose "Gerai" builds its report window from the parameters.
class DebtQueryWindow : public core::ReportQueryWindow {
    Q_OBJECT
public:
    ~DebtQueryWindow() override;

    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

protected:
    DebtQueryWindow(QMdiArea *area, QWidget *parent);

    // Names the window, its caption and help context (the remembered
    // section); it closes for good and leaves the toolbar as it found it.
    void setUp(const char *className, const QString &caption, int helpContext);

    // The parameters read first (their messages are not under the wait
    // cursor), then the Report built from them under it and opened unless
    // cut short.
    template <class Report, class Query>
    void openReportOf(Query &query) {
        runKeepingToolbar([this, &query] {
            const auto params = query.parameters();
            openBuilt([&params]() -> QWidget * { return new Report(params); });
        });
    }

private:
    void openBuilt(const std::function<QWidget *()> &build);
};

class DebtReportWindow : public core::ReportResultWindow {
    Q_OBJECT
public:
    ~DebtReportWindow() override;

    QTableView *grid() const { return grid_; }
    // The workbook; the file written, empty when none was.
    virtual QString sbXLSClick() = 0;

    QPushButton *sbXLS = nullptr;

protected:
    explicit DebtReportWindow(QWidget *parent);

    // Names the window, fills the report behind the progress window (cutShort
    // tells a cancelled one) and lays out the Excel bar: the layout the
    // heading goes on next.
    QVBoxLayout *startFrame(const char *className, const QString &caption,
                            const std::function<void(core::WorkProgress &progress)> &fill);
    // The read-only grid "Grid" over model_ in the layout, the window sized
    // to width, the first row current.
    void finishGrid(QVBoxLayout *layout, std::initializer_list<int> widths, int width);
    // The text printout: to the default printer, else (or when pdfPath is
    // given) a PDF, named fileStem with a time tag in the work folder and
    // announced. print lays the pages out.
    core::PageDescription printText(const QString &pdfPath, const QString &fileStem,
                                    const std::function<void(core::TextListPrinter &p)> &print,
                                    bool landscape = false);
    // The head of a summary printout's page: the company, the page number at
    // pageAt, the caption, the period, today and the selection at selectionAt.
    void summaryPageHead(core::TextListPrinter &pr, double pageAt, const QString &period, double selectionAt,
                         const QString &selection) const;
    // The grid's titles on the sheet's row, framed over columns A to F: that
    // range.
    excel::Range workbookTitles(excel::Sheet &s, int row) const;
    // The head of a summary workbook sheet: the company, the caption, the
    // period and the selection over the bold titles on row 4.
    void summarySheetHead(excel::Sheet &s, const QString &company, const QString &period,
                          const QString &selection) const;

    QStandardItemModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
};

// Registers a report the client periodic summary dialog opens by its class
// name with SummaryReportRequest: the folders and the period (today) filled
// in where the request left them empty; nothing opens when cancelled.
void registerSummaryReport(core::FormRegistry &registry, const char *className,
                           const std::function<DebtReportWindow *(const DebtSummaryParams &params)> &make);

}  // namespace debts
