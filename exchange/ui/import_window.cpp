/*
 * Gives the import windows their common controls, report saving and settings, and adds helpers for
 * period edits, export runs and editable grids. A derived window builds its controls with the
 * factory methods, hands a finished run's report to keepReport, and supplies its remembered values
 * through settingsChanges. Those values are written once, by the close event or by the derived
 * destructor, whichever comes first. The grid helpers share one convention: rowExit tries to write
 * the row being left, shows a refusal and returns false.
 */
#include "exchange/ui/import_window.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/period_keys.h"
#include "exchange/imports/import_report.h"
#include "platform/db/db_types.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QTableView>

namespace exchange {

// Keeps the two paths for the derived window and sets the default save dialog, whose empty answer
// SaveReportClick treats as a cancel.
ImportWindow::ImportWindow(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath) {
    chooseReportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Išsaugoti kaip"), QString(),
                                            QStringLiteral("Tekstinė byla (*.txt)"));
    };
}

// Defined here because the header only forward-declares ImportReport, and unique_ptr needs the
// full type to delete it. Settings cannot be written from here: the derived part is already gone,
// and settingsChanges is pure virtual in this class.
ImportWindow::~ImportWindow() = default;

// saveReport_ keeps the last button made, and keepReport enables that one. A second call would
// leave the first button disabled for good.
QPushButton *ImportWindow::makeSaveReportButton(QWidget *parent) {
    saveReport_ = new QPushButton(QStringLiteral("Išsaugoti protokolą"), parent);
    saveReport_->setObjectName(QStringLiteral("SaveReportButton"));
    saveReport_->setAutoDefault(true);
    saveReport_->setEnabled(false);
    connect(saveReport_, &QPushButton::clicked, this, [this] { SaveReportClick(); });
    return saveReport_;
}

void ImportWindow::putSaveReportInCorner(QTabWidget *pages) {
    auto *holder = new QWidget(pages);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeSaveReportButton(holder));
    pages->setCornerWidget(holder);
}

// Object names are read as Latin-1 and captions as UTF-8, so Lithuanian letters belong in the text
// and not in the name.
QLabel *ImportWindow::namedLabel(const char *name, const char *text) {
    auto *l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The filter object is this window, so the keys reach the eventFilter override of the derived
// class.
QLineEdit *ImportWindow::filteredEdit(const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    return e;
}

QLineEdit *ImportWindow::namedEdit(const char *name, const QString &text) {
    auto *e = new QLineEdit(text, this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton *ImportWindow::browseButton(const char *name) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

QPlainTextEdit *ImportWindow::reportMemo(const char *name, QWidget *parent) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    return m;
}

// The run button starts at row 2, which leaves rows 0 and 1 to the caller's own fields. The memo
// spans three columns, and its row takes the spare height.
QPlainTextEdit *ImportWindow::finishImportPage(QTabWidget *pages, QWidget *page, QGridLayout *grid, QPushButton *run) {
    grid->addWidget(run, 2, 1, Qt::AlignLeft);
    QPlainTextEdit *memo = reportMemo("Memo1", page);
    grid->addWidget(memo, 3, 0, 1, 3);
    grid->addWidget(makeSaveReportButton(page), 4, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    pages->addTab(page, QStringLiteral("Importas"));
    return memo;
}

QPushButton *ImportWindow::namedButton(const char *name, const char *text) {
    auto *b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // Outside a dialog a push button answers Space by default; autoDefault lets Enter press it too
    // while it has the focus.
    b->setAutoDefault(true);
    return b;
}

QPushButton *ImportWindow::makeImportButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("Importuoti"), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    b->setStyleSheet(QStringLiteral("color: blue"));
    return b;
}

// A cancelled choice returns before anything changes: the edit, the remembered folder and the
// settings all stay as they were. Choosing C:/data/a.txt puts that path in the edit and remembers
// C:/data.
bool ImportWindow::takeChosenFile(const std::function<QString(const QString &start)> &chooser, QLineEdit *fileEdit,
                                  QString *lastFolder, const QString &section, const QString &key) {
    const QString chosen = chooser ? chooser(*lastFolder) : QString();
    if (chosen.isEmpty()) return false;
    fileEdit->setText(chosen);
    *lastFolder = QFileInfo(chosen).absolutePath();
    // Written now and not with the other settings, so the folder is stored even before the window
    // closes.
    ini::IniFile pdb(pdbPath_);
    (void)pdb.writeString(section, key, *lastFolder);
    return true;
}

// Stores a copy, so the caller's report may go away, and replaces the report of an earlier run.
// The button is optional, since a window need not have made one.
void ImportWindow::keepReport(const ImportReport &report) {
    report_ = std::make_unique<ImportReport>(report);
    if (saveReport_) saveReport_->setEnabled(true);
}

void ImportWindow::SaveReportClick() {
    if (!report_ || !chooseReportFile) return;
    const QString path = chooseReportFile();
    if (path.isEmpty()) return;
    QString error;
    if (!report_->save(path, &error)) core::ShowErrorByCode(0, error);
}

// Gathers all changes first and passes them to the file in one update. An empty settings path
// means there is nowhere to write.
void ImportWindow::writeSettings() {
    if (settingsWritten_ || pdbPath_.isEmpty()) return;
    // Set before the write, so the destructor's call after a close event does nothing. Values
    // changed after the first call are not stored.
    settingsWritten_ = true;
    ini::IniFile::Changes c;
    settingsChanges(c);
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
}

void ImportWindow::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

// The code wins when both are given, and the message is then not shown. A true result tells the
// caller that the run was refused.
bool ShowFileRefusal(int fileErrorCode, const QString &message) {
    if (fileErrorCode) {
        core::ShowErrorByCode(fileErrorCode);
        return true;
    }
    if (message.isEmpty()) return false;
    core::ShowErrorByCode(0, message);
    return true;
}

// written and message are references because run fills them in: they must be read after run()
// returns. Passing a temporary copy of the flag would test its value from before the run.
// Exceptions other than DbError go on to the caller.
bool ExportWritten(const std::function<void()> &run, const bool &written, const QString &message) {
    try {
        run();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    if (written) return true;
    core::ShowErrorByCode(0, message);
    return false;
}

bool periodEditKey(QLineEdit *edit, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    // Keys such as the arrows carry no text, and at(0) needs at least one character.
    if (k->text().isEmpty()) return false;
    QChar key = k->text().at(0);
    core::PickPeriodOnKey(edit, &key);
    // The picker clears the character it has used, so a null one means the caller must swallow the
    // event. A key it leaves alone gives false and goes on to the edit.
    return key.isNull();
}

void normalizePeriodEdit(QLineEdit *edit, QString *from, QString *to) {
    QString text = edit->text();
    core::NormalizePeriodEdit(&text, from, to);
    // setText moves the cursor and drops the undo history, so text that is already normal is left
    // untouched.
    if (text != edit->text()) edit->setText(text);
}

// The session's paths are read when a window is opened, not at registration, so each window gets
// the company current at that moment.
void registerImportWindow(core::FormRegistry &registry, const QString &className,
                          ImportWindow *(*make)(const QString &dataFolder, const QString &pdbPath)) {
    registry.registerForm(className, core::FormKind::F,
                          [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = make(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

core::GridEditView *codeTableGrid(core::GridEditModel *codes, QWidget *parent) {
    auto *grid = new core::GridEditView(codes, parent);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->pickKinds = {{0, 4}, {1, 42}};
    // The lambda holds codes as a bare pointer, so the model must live as long as the grid can
    // leave a row.
    grid->rowExit = [codes](int row) {
        const core::ChangeCache::ApplyResult r = codes->leaveRow(row);
        if (!r) core::ShowErrorByCode(0, r.failure.message);
        return bool(r);
    };
    return grid;
}

// Returns true without writing when no row is in edit (-1) or when the row still lacks a required
// value. A half-typed row therefore does not hold the user back.
bool leaveCodeRow(core::GridEditModel *codes, core::GridEditView *grid) {
    if (!codes || !grid || codes->rowInEdit() < 0 || codes->lacksRequired(codes->rowInEdit())) return true;
    return grid->rowExit(codes->rowInEdit());
}

QTableView *stagedRowsGrid(const char *name, QWidget *parent) {
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    return g;
}

namespace {

// The staged rows are the selection's: the grid edits them, never adds or drops one.
class StagedRowsModel : public core::GridEditModel {
public:
    using core::GridEditModel::GridEditModel;
    bool insertRows(int, int, const QModelIndex & = QModelIndex()) override { return false; }
    bool removeRows(int, int, const QModelIndex & = QModelIndex()) override { return false; }
};

}  // namespace

core::GridEditView *stagedEditGrid(const char *name, const QString &folder, const QString &table,
                                   const QList<core::GridEditColumn> &columns, QWidget *parent) {
    auto *model = new StagedRowsModel(folder, table, {QStringLiteral("Nr")}, columns,
                                      core::GridEditModel::Writing::PostEachRow);
    auto *view = new core::GridEditView(model, parent);
    // The view needs the model at construction, so the model is made first without a parent and
    // handed over here. It is then deleted with the view, which also keeps the pointer in rowExit
    // valid.
    model->setParent(view);
    view->setObjectName(QString::fromLatin1(name));
    view->verticalHeader()->setDefaultSectionSize(20);
    view->verticalHeader()->hide();
    view->rowExit = [model](int row) {
        const core::ChangeCache::ApplyResult r = model->leaveRow(row);
        if (!r) core::ShowErrorByCode(0, r.failure.message);
        return bool(r);
    };
    // Removes only the double click from the triggers; the other ways to start editing stay as the
    // view set them.
    view->setEditTriggers(view->editTriggers() & ~QAbstractItemView::DoubleClicked);
    model->reload();
    return view;
}

// The open cell goes first, because its value belongs to the row that is written next. Call this
// before reading the work table, or the last typed value may be absent from it.
bool commitStagedEdits(core::GridEditView *grid) {
    if (core::hasOpenCellEditor(grid) && !core::commitOpenCellEditor(grid)) return false;
    // Asked after the cell is committed, since that commit can itself put a row in edit. A value
    // of -1 means nothing is left to write.
    const int row = grid->editModel()->rowInEdit();
    return row < 0 || grid->rowExit(row);
}

// kind is cast to the enum unchecked, so it must be a valid Kind value. Number columns get 2
// decimals, the others -1, and the field name doubles as the title.
core::GridEditColumn stagedColumn(const char *field, int kind, int maxLength, bool readOnly) {
    core::GridEditColumn c;
    c.field = QString::fromLatin1(field);
    c.title = c.field;
    c.kind = core::GridEditColumn::Kind(kind);
    c.maxLength = maxLength;
    c.decimals = c.kind == core::GridEditColumn::Kind::Number ? 2 : -1;
    c.readOnly = readOnly;
    return c;
}

}  // namespace exchange
