// What the ledger report windows share: the query window with its edits,
// picks, keys and remembered parameters, and the result window with its
// grid, progress and printout.
#pragma once

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace core {
class FormRegistry;
class TextListPrinter;
class TUzklParametrai;
class WorkProgress;
}  // namespace core

namespace ledger {

using WorkProgress = core::WorkProgress;
struct RangeLabels;
struct LedgerReportParams;
struct RangeParams;

// A report's query window: only "Gerai" on the toolbar, the parameters
// remembered in the database's settings file, the period edit normalised on
// leaving it, '+' and the keys of the period opening the picks, Enter and the
// arrows moving between the controls.
class ReportQueryWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    ~ReportQueryWindow() override;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    // How the keys of the watched controls behave; set by the window.
    struct Keys {
        QLineEdit *period = nullptr;
        // Also a blank period is normalised on leaving it.
        bool normalizeBlankPeriod = true;
        // The edits with their pick-list kinds.
        std::vector<std::pair<QLineEdit *, int>> picks;
        // Enter here is "Gerai".
        QObject *last = nullptr;
        // Keeps Up and Down for itself (a combo box).
        QObject *ownArrows = nullptr;
        // Escape moves back as Up does.
        bool escapeGoesBack = false;
    };

    // Where the report window goes; the area by default (tests replace it).
    std::function<void(QWidget *)> reportShown;

protected:
    ReportQueryWindow(QMdiArea *area, QWidget *parent);

    // A plain edit whose keys this window watches.
    QLineEdit *queryEdit(const char *name);
    // The same with its label in a row of a two-column grid.
    QLineEdit *labelledEdit(QGridLayout *grid, const char *name, const char *caption, int row);
    // The " Įsiminti parametrus" box.
    QCheckBox *rememberBox();
    // The "Išvalyti" button; clears the edits once rememberParameters() ties it.
    QPushButton *clearButton(const char *name);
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
    // The remember box and the clear button out of the focus chain, in a row
    // of their own (a layout to add where it belongs).
    QHBoxLayout *rememberRow(QCheckBox **box, QPushButton **clear, const char *clearName);
    // Restores the remembered controls; call when all of them exist. The
    // clear button, when given, empties the edits.
    void rememberParameters(QCheckBox *box, QPushButton *clear = nullptr);
    // Normalises the period edit in place; its first and last dates.
    static void normalizePeriod(QLineEdit *period, QString *from, QString *to);
    void showReport(QWidget *report);
    // Hands the report window to reportShown, else shows it in the area.
    void openReport(QWidget *report);
    QMdiArea *area() const { return area_; }

    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    Keys keys;
    bool resetToolbarOnClose = false;

private:
    QMdiArea *area_;
    core::TUzklParametrai *memory_ = nullptr;
    QLineEdit *ranges_[5] = {};
};

// A report's result window: "Spausdinti" on the toolbar unless there is no
// printout.
class ReportResultWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    ~ReportResultWindow() override;

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    ReportResultWindow(bool printable, QWidget *parent);

    // A named empty label added to the layout.
    QLabel *headLabel(QVBoxLayout *layout, const char *name);
    // The head labels of the ranges "LabelLaikotarpis", "LabelPadalinys",
    // "LabelSask", "LabelProjektas", "LabelObjektas" added to the layout.
    using RangeHead = std::tuple<QLabel *, QLabel *, QLabel *, QLabel *, QLabel *>;
    RangeHead rangeLabels(QVBoxLayout *layout);
    // Their texts; a blank one hidden, the period only when hideBlankPeriod.
    void showRangeLabels(const RangeLabels &texts, bool hideBlankPeriod);
    // The "Ataskaitą į EXCEL" and "CSV" buttons.
    QPushButton *excelButton(const char *name);
    QPushButton *csvButton(const char *name);
    // The read-only grid over the model; rows a little higher than the text.
    QTableView *reportGrid(QAbstractItemModel *model, int rowPadding, bool wholeRows);
    static void setColumnWidths(QTableView *grid, std::initializer_list<int> widths);
    // Draws in bold the rows whose model marks them (ReportTableModel::kBoldRole).
    static void boldRows(QTableView *grid);

    void closeEvent(QCloseEvent *e) override;

    bool resetToolbarOnClose = false;

private:
    bool printable_;
    QLabel *rangeHead_[5] = {};
};

// Runs a build behind the progress window (cancellable); an error is shown
// to the user and gives false.
bool buildWithProgress(const std::function<void(WorkProgress &progress)> &build);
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
// Registers a query window opened in the area by the menu.
void registerQueryWindow(core::FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make);

}  // namespace ledger
