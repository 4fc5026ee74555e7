// What the file import windows share: the company's folder and settings file,
// the settings written once when the window closes (or goes away unclosed),
// and their registration by class name.
#pragma once

#include "core/ui/record_toolbar.h"
#include "platform/ini/ini_file.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"
#include "platform/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

class QEvent;

namespace exchange {

class ImportReport;

class ImportWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    ~ImportWindow() override;
    core::ToolbarState toolbarState() const override { return {}; }

    // "Išsaugoti protokolą": the last run's report (every line, imported or
    // refused) to a text file the user names; disabled until a run.
    QPushButton *saveReportButton() const { return saveReport_; }
    void SaveReportClick();
    // The file to save to (the dialog by default; tests replace it); empty cancels.
    std::function<QString()> chooseReportFile;

protected:
    ImportWindow(const QString &dataFolder, const QString &pdbPath, QWidget *parent);

    // The save button, made once by the window that places it.
    QPushButton *makeSaveReportButton(QWidget *parent);
    // The save button as the corner widget of the pages, laid out in a
    // holder of its own so that it is as wide as its caption needs.
    void putSaveReportInCorner(QTabWidget *pages);
    // A named label, and a named edit whose keys go through eventFilter.
    QLabel *namedLabel(const char *name, const char *text);
    QLineEdit *filteredEdit(const char *name);
    // A named edit, its keys the edit's own.
    QLineEdit *namedEdit(const char *name, const QString &text = QString());
    // A named "..." button that browses for a file.
    QToolButton *browseButton(const char *name);
    // A named read-only text of a run's report on parent.
    QPlainTextEdit *reportMemo(const char *name, QWidget *parent);
    // The foot of a page "Importas" added to pages: the run's button (grid
    // row 2), the report it gives back (row 3), the save button (row 4).
    QPlainTextEdit *finishImportPage(QTabWidget *pages, QWidget *page, QGridLayout *grid, QPushButton *run);
    // A named button taking Enter.
    QPushButton *namedButton(const char *name, const char *text);
    // "Importuoti" in bold blue, taking Enter.
    QPushButton *makeImportButton(const char *name = "ImportuotiButton");
    // The browse button's work: the file the chooser gives into the edit,
    // its folder remembered and written to the settings at once (section,
    // key); false when cancelled.
    bool takeChosenFile(const std::function<QString(const QString &start)> &chooser, QLineEdit *fileEdit,
                        QString *lastFolder, const QString &section, const QString &key);

    // Keeps the finished run's report for the save button.
    void keepReport(const ImportReport &report);

    // The window's remembered controls, as changes to the settings file.
    virtual void settingsChanges(ini::IniFile::Changes &c) = 0;
    // Writes them once; the derived window's destructor calls it too (a
    // window closed without a close event still keeps its settings).
    void writeSettings();
    void closeEvent(QCloseEvent *e) override;

    QString dataFolder_;
    QString pdbPath_;

private:
    bool settingsWritten_ = false;
    QPushButton *saveReport_ = nullptr;
    std::unique_ptr<ImportReport> report_;
};

// A period edit of the exports: '+' opens the period picker (true: the key
// event is taken); leaving it makes the text a full from-to period and keeps
// its two dates.
bool periodEditKey(QLineEdit *edit, QEvent *e);

// A file the run refused unread, shown: its error code (22, a missing file),
// else the message; false when there is neither.
bool ShowFileRefusal(int fileErrorCode, const QString &message);
// Runs an export: a database failure shown translated, a file not written
// (written false after the run) its message; true when it was written.
bool ExportWritten(const std::function<void()> &run, const bool &written, const QString &message);
void normalizePeriodEdit(QLineEdit *edit, QString *from, QString *to);

// The grid of an import's goods code table ("Grid"): '+' picks from the chart
// of accounts in the first column and the goods in the second; a row is
// written when the grid leaves it, a refusal shown.
core::GridEditView *codeTableGrid(core::GridEditModel *codes, QWidget *parent);
// Writes the code row being typed; false when it is refused.
bool leaveCodeRow(core::GridEditModel *codes, core::GridEditView *grid);

// A read-only grid of rows a run staged (rows selected whole).
QTableView *stagedRowsGrid(const char *name, QWidget *parent);
// The staged rows (key "Nr") of a two-step import edited in place between the
// selection and the forming: no row added or dropped, a value the column
// cannot take refused with the old one kept, a row written to the work table
// when the grid leaves it. A double click is left to the window.
core::GridEditView *stagedEditGrid(const char *name, const QString &folder, const QString &table,
                                   const QList<core::GridEditColumn> &columns, QWidget *parent);
// Writes the grid's open cell and row in edit; false when refused (the grid
// stays on it).
bool commitStagedEdits(core::GridEditView *grid);
// A column of such a grid: numbers shown with two decimals.
core::GridEditColumn stagedColumn(const char *field, int kind, int maxLength = 0, bool readOnly = false);

// Registers an import window opened by its class name over the session's company.
void registerImportWindow(core::FormRegistry &registry, const QString &className,
                          ImportWindow *(*make)(const QString &dataFolder, const QString &pdbPath));

}  // namespace exchange
