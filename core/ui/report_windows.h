// What the report windows of every subsystem share: the query window with
// its edits, picks, keys and remembered parameters, and the result window
// with its grid and buttons; the run of a computation behind the progress
// window.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QByteArray;

namespace core {

class FormRegistry;
class TUzklParametrai;
class WorkProgress;

// A report's query window: only "Gerai" on the toolbar, the parameters
// remembered in the database's settings file, the period edit normalised on
// leaving it, '+' and the keys of the period opening the picks, Enter and the
// arrows moving between the controls.
class ReportQueryWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    ~ReportQueryWindow() override;

    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;
    bool leaveFocusedControl() override;
    // A window that previews its own printout prints as "Gerai" does and
    // closes on "Nutraukti".
    void recordPrint() override;
    void recordCancel() override;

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

    // Deleted on close, the toolbar set again; the window's column in
    // *column, the grid of its edits at the top of it returned.
    QGridLayout *queryGrid(QVBoxLayout **column);
    // A plain edit whose keys this window watches.
    QLineEdit *queryEdit(const char *name);
    // The same with its label in a row of a two-column grid.
    QLineEdit *labelledEdit(QGridLayout *grid, const char *name, const char *caption, int row);
    // The " Įsiminti parametrus" box.
    QCheckBox *rememberBox();
    // The "Išvalyti" button; clears the edits once rememberParameters() ties it.
    QPushButton *clearButton(const char *name);
    // The remember box and the clear button out of the focus chain, in a row
    // of their own (a layout to add where it belongs).
    QHBoxLayout *rememberRow(QCheckBox **box, QPushButton **clear, const char *clearName);
    // Restores the remembered controls; call when all of them exist. The
    // clear button, when given, empties the edits.
    void rememberParameters(QCheckBox *box, QPushButton *clear = nullptr);
    // The control's value read into *value each time readBound() runs (an
    // edit's text trimmed when trimBoundTexts says so).
    void bindValue(QLineEdit *edit, QString *value);
    void bindValue(QComboBox *combo, QString *value);
    void bindValue(QCheckBox *box, bool *value);
    // Any other read that readBound() runs, in the order bound.
    void bindRead(std::function<void()> read);
    void readBound() const;
    // Normalises the period edit in place; its first and last dates.
    static void normalizePeriod(QLineEdit *period, QString *from, QString *to);
    void showReport(QWidget *report);
    // Hands the report window to reportShown, else shows it in the area.
    void openReport(QWidget *report);
    QMdiArea *area() const { return area_; }

    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Leaving the period edit: a code or two dates joined by "-" are written
    // out in full; anything else is refused once with "Klaidinga data: " and
    // the edit keeps what was typed. False when refused.
    bool leavePeriod();

    // Runs the report with a conversion error shown; the toolbar is set again
    // after it (the preview is a window of its own: this one stays active and
    // its "Gerai" usable, whether anything was shown or not).
    void runKeepingToolbar(const std::function<void()> &run);

    Keys keys;
    bool resetToolbarOnClose = false;
    // The window previews its own printout: "Gerai", "Spausdinti" and
    // "Nutraukti" on the toolbar.
    bool printsItself = false;
    // The bound edits' texts trimmed.
    bool trimBoundTexts = false;

private:
    std::vector<std::function<void()>> reads_;
    QMdiArea *area_;
    TUzklParametrai *memory_ = nullptr;
    bool leavingPeriod_ = false;
};

// A report's result window: "Spausdinti" on the toolbar unless there is no
// printout.
class ReportResultWindow : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    ~ReportResultWindow() override;

    std::array<bool, RecordActionCount> offeredActions() const override;
    ToolbarState toolbarState() const override;

protected:
    ReportResultWindow(bool printable, QWidget *parent);

    // Deleted on close, the toolbar set again; the window's column in
    // *column and its head row in *top, the head's column of labels (taking
    // the row's spare width) returned.
    QVBoxLayout *labelsHead(QVBoxLayout **column, QHBoxLayout **top);
    // A named empty label added to the layout.
    QLabel *headLabel(QVBoxLayout *layout, const char *name);
    // The "Ataskaitą į EXCEL" and "CSV" buttons.
    QPushButton *excelButton(const char *name);
    QPushButton *csvButton(const char *name);
    // The read-only grid over the model; rows a little higher than the text.
    QTableView *reportGrid(QAbstractItemModel *model, int rowPadding, bool wholeRows);
    static void setColumnWidths(QTableView *grid, std::initializer_list<int> widths);

    void closeEvent(QCloseEvent *e) override;
    // The build of the window's result behind the progress window: false
    // when it failed or was cancelled (cutShort then tells the opener).
    bool buildWithProgress(const std::function<void(WorkProgress &progress)> &build);

    bool resetToolbarOnClose = false;

public:
    bool cutShort() const { return cutShort_; }

private:
    bool printable_;
    bool cutShort_ = false;
};

// Runs a build behind the progress window (cancellable), telling a build
// cut short by "Nutraukti" from a whole one; an error is shown to the user.
// A result window builds through its own buildWithProgress, so that a
// cancelled build opens nothing.
enum class BuildEnd { Done, Cancelled, Failed };
BuildEnd runWithProgress(const std::function<void(WorkProgress &progress)> &build);
// False (and the window deleted) for a result window whose build was
// cancelled: its opener shows nothing rather than a part under the report's
// title.
bool openReportUnlessCutShort(QWidget *report);

// A report's file written under its name into the folder the user chooses
// (start offered; none chosen writes nothing), message 41 naming its full
// path; a file that cannot be written is said so. written, when given, hears
// the folder before the message. The path written, else empty.
QString WriteReportFile(const QString &start, const std::function<QString(const QString &start)> &chooseFolder,
                        const QString &fileName, const QByteArray &bytes,
                        const std::function<void(const QString &folder)> &written = {});
// An output (a workbook, a file) made by write, a failure shown to the
// user: the file's path, empty on failure.
QString writeTellingErrors(const std::function<QString()> &write);

// Registers a query window opened in the area by the menu ("F": an open one
// is brought to the front).
void registerQueryWindow(FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make);

}  // namespace core
