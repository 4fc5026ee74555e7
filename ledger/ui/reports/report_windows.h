// What the ledger report windows add to the shared report windows
// (core/ui/report_windows.h): the period and the account, department,
// project and object range edits with their picks, their head labels, and
// the account page head and output of the printouts.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "core/forward.h"

#include <tuple>

class QFormLayout;

namespace ledger {

using WorkProgress = core::WorkProgress;
using core::registerQueryWindow;
struct RangeLabels;
struct LedgerReportParams;
struct RangeParams;

class ReportQueryWindow : public core::ReportQueryWindow {
protected:
    ReportQueryWindow(QMdiArea *area, QWidget *parent) : core::ReportQueryWindow(area, parent) {}

    // The period edit "Edit1" and the account edit "Edit2" over the remember
    // box, watched as those windows want it: a blank period stays blank,
    // Escape moves back, Enter on the account is "Gerai". Parameters restored.
    void periodAndAccount(const char *accountCaption, QLineEdit **period, QLineEdit **account, QCheckBox **remember);
    // Watches the period and the account, department, project and object
    // range edits with their picks.
    void watchRanges(QLineEdit *period, QLineEdit *account, QLineEdit *department, QLineEdit *project,
                     QLineEdit *object);
    // The period "EditLaikotarpis" and the range edits "EditSask",
    // "EditPadalinys", "EditProjektas", "EditObjektas" in rows of the form or
    // the grid under their captions, watched with their picks.
    using RangeEdits = std::tuple<QLineEdit *, QLineEdit *, QLineEdit *, QLineEdit *, QLineEdit *>;
    RangeEdits rangeEdits(QFormLayout *form);
    RangeEdits rangeEdits(QGridLayout *grid);
    // The period (normalised first) and the ranges of those edits.
    void readRanges(RangeParams *p);

private:
    QLineEdit *ranges_[5] = {};
};

class ReportResultWindow : public core::ReportResultWindow {
protected:
    ReportResultWindow(bool printable, QWidget *parent) : core::ReportResultWindow(printable, parent) {}

    // The head labels of the ranges "LabelLaikotarpis", "LabelPadalinys",
    // "LabelSask", "LabelProjektas", "LabelObjektas" added to the layout.
    using RangeHead = std::tuple<QLabel *, QLabel *, QLabel *, QLabel *, QLabel *>;
    RangeHead rangeLabels(QVBoxLayout *layout);
    // Their texts; a blank one hidden, the period only when hideBlankPeriod.
    void showRangeLabels(const RangeLabels &texts, bool hideBlankPeriod);
    // Draws in bold the rows whose model marks them (ReportTableModel::kBoldRole).
    static void boldRows(QTableView *grid);

private:
    QLabel *rangeHead_[5] = {};
};

// The page head of an account's report: the company, the caption (with the
// sheet number's blank on the first page), the account line.
void printAccountPageHead(core::TextListPrinter &p, const QString &caption, const QString &accountLabel);
// Two lines down, the finance officer's name and a line to sign on.
void printFinanceSignature(core::TextListPrinter &p);
// Draws on the default printer, or without one on a PDF in the work folder
// named from the stem and then opened (pdfPath forces a PDF there, opened by
// nobody). The drawing.
core::PageDescription printOrPdf(const QString &pdfStem, const QString &pdfPath,
                                 const std::function<void(core::TextListPrinter &)> &draw);

// Registers a report window of the ledger report parameter window: a new one
// each time, made from the parameters of the request's payload.
void registerParameterReport(core::FormRegistry &registry, const QString &className,
                             const std::function<QWidget *(const LedgerReportParams &params)> &make);

}  // namespace ledger
