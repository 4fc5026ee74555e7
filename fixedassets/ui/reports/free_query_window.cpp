/*
 * Joins two halves that share only the window and the data folder. In the first, BitBtn1Click runs
 * the typed statement into a grid and keeps its text in sql_ once it has ended; the workbook and
 * CSV exports run sql_ again instead of copying the grid. In the second, choosing a table and then
 * an index sets up one cursor in browser_, which the table grid, the navigator, the find edit and
 * the record line all follow. While a record is in edit, updateNavigator locks the controls that
 * would move that cursor, until postRecord writes the record or a cancel drops it.
 */
#include "fixedassets/ui/reports/free_query_window.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/pdb_write.h"
#include "core/asks.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/sort_grid.h"
#include "core/dictionary/pending_changes.h"
#include "core/ui/grid_edit_view.h"
#include "fixedassets/reports/free_query.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"

#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// Where the settings file named by the session's pdbPath keeps the last folder used for loading a
// statement and for the CSV file.
const QString kSection = QStringLiteral("SYSTEM");
const QString kSqlFolderKey = QStringLiteral("SQLFailuAdresas");
const QString kCsvFolderKey = QStringLiteral("LaisvaFormaCSV");

// A run refused or failed: the write and reach refusals in their own words,
// the rest as any engine error.
void ShowRunError(const std::exception &e) {
    // The pointer form of dynamic_cast gives null for another type instead of throwing, so dbe has
    // to be tested before its code is read.
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    if (const auto *refused = dynamic_cast<const db::TypedFunctionRefused *>(&e))
        core::ShowMessageBox(0, FreeQueryFunctionText(refused->function()));
    else if (dbe && dbe->code() == db::ErrorCode::DbReadOnly)
        core::ShowMessageBox(0, FreeQueryWriteRefusedText());
    else if (dbe && dbe->code() == db::ErrorCode::NotAllowed)
        core::ShowMessageBox(0, FreeQueryReachText());
    else
        core::ShowTranslatedException(e);
}

// A statement stopped before its end says why; true when it ended.
bool Ended(const FreeQueryRun &run) {
    if (run.end == db::TypedQueryEnd::Done) return true;
    // A stopped statement returns normally, without an exception, so callers have to ask here
    // after a call that did not throw.
    core::ShowErrorByCode(0, FreeQueryStoppedText(run));
    return false;
}

// The record line: Enter closes a cell's editor and goes on to the next
// field (enterHit), Esc with no editor open drops the edit.
class RecordLine : public QTableView {
public:
    using QTableView::QTableView;
    // Both callbacks are optional: while one is unset, its key gets the table view's usual
    // handling.
    std::function<void()> enterHit;
    std::function<void()> escapeHit;

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // SubmitModelCache is the hint Qt's delegate sends for Enter. The base class would answer
        // it by calling the model's submit(), so it is told just to close the editor. Other hints,
        // such as Tab's step to the next cell, pass unchanged.
        QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache
                                            ? QAbstractItemDelegate::NoHint
                                            : hint);
        // Called after the base class has closed the editor: the value is already in the model,
        // and the handler may move to another cell or write the record.
        if (hint == QAbstractItemDelegate::SubmitModelCache && enterHit) enterHit();
    }
    void keyPressEvent(QKeyEvent *e) override {
        // With an editor open, Enter and Esc belong to it; Enter then comes back through
        // closeEditor.
        if (state() != EditingState) {
            if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enterHit) {
                enterHit();
                return;
            }
            if (e->key() == Qt::Key_Escape && escapeHit) {
                escapeHit();
                return;
            }
        }
        QTableView::keyPressEvent(e);
    }
};

}  // namespace

TfrmLaisvFrm::TfrmLaisvFrm(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmLaisvFrm"));
    setWindowTitle(QStringLiteral("IT Laisva forma"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Suformuokite užklausą"), this));
    mmQuery = new QPlainTextEdit(this);
    mmQuery->setObjectName(QStringLiteral("mmQuery"));
    mmQuery->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmQuery->setTabChangesFocus(true);
    layout->addWidget(mmQuery, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Vykdyti užklausą"), QStringLiteral("Vykdyti užklausą"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Nuskaityti SQL"), QStringLiteral("Nuskaityti SQL"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Excel"),
                          QStringLiteral("Perkelti užklausos rezultatus į Excel"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("CSV"), QStringLiteral("Ataskaitą į CSV formatą"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Užklausos rezultatai"), this));
    model_ = new FreeQueryModel(this);
    dbgQuery = new QTableView(this);
    dbgQuery->setObjectName(QStringLiteral("dbgQuery"));
    dbgQuery->setModel(model_);
    dbgQuery->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgQuery->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgQuery->verticalHeader()->setDefaultSectionSize(dbgQuery->fontMetrics().height() + 6);
    layout->addWidget(dbgQuery, 2);

    // The table browser: a table and an index picked from lists, a value to
    // find by that index.
    auto *pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("IT lentelė"), this));
    cbFiles = new QComboBox(this);
    cbFiles->setObjectName(QStringLiteral("cbFiles"));
    // Filled before its signal is connected below. The first entry becomes current here, and
    // cbFilesChange would otherwise run while browser_ does not exist yet.
    cbFiles->addItems(FreeQueryTableBrowser::entries());
    pick->addWidget(cbFiles, 2);
    pick->addWidget(new QLabel(QStringLiteral("Indeksas"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);
    pick->addWidget(ComboBox1, 1);
    pick->addWidget(new QLabel(QStringLiteral("Rasti"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The window watches this edit for the loss of focus, which is what starts a search; see
    // eventFilter.
    Edit1->installEventFilter(this);
    pick->addWidget(Edit1, 1);
    layout->addLayout(pick);
    auto *browse = new QHBoxLayout;
    browser_ = std::make_unique<FreeQueryTableBrowser>(folder);
    tableSource_ = new core::TDataSource(this);
    dbgTable = new core::TDBSortGrid(this);
    dbgTable->setObjectName(QStringLiteral("dbgTable"));
    dbgTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTable->installEventFilter(this);
    auto *tableSide = new QVBoxLayout;
    tableSide->addWidget(dbgTable, 1);
    // The navigator: moves, then the record's insert, delete, edit, post,
    // cancel and refresh.
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navRow = new QHBoxLayout(DBNavigator1);
    navRow->setContentsMargins(0, 0, 0, 0);
    navRow->setSpacing(0);
    // The three arrays are indexed by NavButton and must keep its order and length. For nbPost,
    // which is 7, the loop takes the name "nbPost", the text "✔" and the hint "Įrašyti
    // pakeitimus".
    static const char *const navNames[] = {"nbFirst", "nbPrior", "nbNext",  "nbLast",   "nbInsert",
                                           "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    const QString navTexts[] = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"),
                                QStringLiteral("▶|"), QStringLiteral("+"), QStringLiteral("−"),
                                QStringLiteral("▲"), QStringLiteral("✔"), QStringLiteral("✘"),
                                QStringLiteral("↻")};
    const QString navHints[] = {QStringLiteral("Pirmas įrašas"),    QStringLiteral("Ankstesnis įrašas"),
                                QStringLiteral("Kitas įrašas"),     QStringLiteral("Paskutinis įrašas"),
                                QStringLiteral("Įterpti įrašą"),    QStringLiteral("Pašalinti įrašą"),
                                QStringLiteral("Redaguoti įrašą"),  QStringLiteral("Įrašyti pakeitimus"),
                                QStringLiteral("Atšaukti pakeitimus"), QStringLiteral("Atnaujinti duomenis")};
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(navNames[i]));
        b->setText(navTexts[i]);
        b->setToolTip(navHints[i]);
        // A button that took the focus would make an open cell editor commit its text and close
        // before the click arrived. Without focus, cancel still finds the editor open and can drop
        // what was typed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(28);
        navRow->addWidget(b);
        nav_[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { DBNavigator1Click(NavButton(i)); });
    }
    navRow->addStretch(1);
    tableSide->addWidget(DBNavigator1);
    // Works on the browser's table through a reference, so browser_ has to exist first and record_
    // must not be used after it is gone.
    record_ = new FreeQueryRecordEdit(*browser_, this);
    auto *line = new RecordLine(this);
    // The header knows the record line only as a QTableView; the callbacks have to be set through
    // line, which has the full type.
    dbgRecord = line;
    dbgRecord->setObjectName(QStringLiteral("dbgRecord"));
    dbgRecord->setModel(record_);
    dbgRecord->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    dbgRecord->verticalHeader()->setDefaultSectionSize(dbgRecord->fontMetrics().height() + 8);
    // One row, its titles and the scroll bar, nothing hidden.
    dbgRecord->setFixedHeight(2 * dbgRecord->verticalHeader()->defaultSectionSize() + 8 +
                              dbgRecord->horizontalScrollBar()->sizeHint().height() + 2 * dbgRecord->frameWidth());
    dbgRecord->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed height above counts the scroll bar in, so the bar is kept visible instead of
    // coming and going with the width of the record.
    dbgRecord->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    line->enterHit = [this] { recordLineEnter(); };
    line->escapeHit = [this] { DBNavigator1Click(nbCancel); };
    tableSide->addWidget(dbgRecord);
    browse->addLayout(tableSide, 4);
    auto *fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Laukai"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumWidth(160);
    fields->addWidget(ListBox1);
    browse->addLayout(fields, 1);
    layout->addLayout(browse, 2);
    connect(tableSource_, &core::TDataSource::recordChanged, this, [this] {
        record_->showCurrent();
        updateNavigator();
    });
    // The buttons depend on the state of record_ as well as on the cursor, so a header change in
    // its model refreshes them too.
    connect(record_, &QAbstractItemModel::headerDataChanged, this, &TfrmLaisvFrm::updateNavigator);
    connect(cbFiles, &QComboBox::currentIndexChanged, this, &TfrmLaisvFrm::cbFilesChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmLaisvFrm::ComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLaisvFrm::BitBtn1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmLaisvFrm::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // Replaceable from outside. An empty string means that nothing was chosen, and the callers
    // then stop without a message.
    chooseSqlFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("TXT failai (*.txt);;Visi (*)"));
    };
    chooseCsvFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Ataskaitą į CSV formatą"), start);
    };
    resize(760, 720);
    // Comes last because it touches widgets from all over the constructor. With no table chosen
    // and nothing in edit, it turns every navigator button off.
    updateNavigator();
}

// Members such as browser_ are destroyed before QWidget deletes the child widgets. The children
// are therefore cut off from the table first, and the event filters go so that a child's late
// event cannot reach a half-destroyed window.
TfrmLaisvFrm::~TfrmLaisvFrm() {
    // The grid and the find edit outlive the browser's table otherwise.
    Edit1->removeEventFilter(this);
    dbgTable->removeEventFilter(this);
    dbgRecord->setModel(nullptr);
    dbgTable->setDataSource(nullptr);
    tableSource_->setTable(nullptr);
}

// Gives def in two cases: the session has no settings file, or the key reads as empty.
QString TfrmLaisvFrm::setting(const QString &key, const QString &def) const {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty()) return def;
    const QString v = ini::IniFile(pdb).readString(kSection, key);
    return v.isEmpty() ? def : v;
}

void TfrmLaisvFrm::writeSetting(const QString &key, const QString &value) {
    const QString pdb = core::session().pdbPath;
    // Without a settings file the folder is simply not remembered, and nothing is shown.
    if (pdb.isEmpty()) return;
    ini::IniFile::Changes ch;
    ch.writeString(kSection, key, value);
    // A folder not remembered is told, as every settings write is.
    core::SavePdbChanges(pdb, ch, pdbWaitMs);
}

// Each run starts from a fresh record: the limits go in, and how the statement ended comes back in
// it. Only the pointer to progress is kept, so the caller's progress object has to outlive the
// run. Changing limits takes effect from the next run.
FreeQueryRun TfrmLaisvFrm::newRun(core::WorkProgress *progress) const {
    FreeQueryRun run;
    run.limits = limits;
    run.progress = progress;
    return run;
}

void TfrmLaisvFrm::BitBtn1Click() {
    // Cleared before the run, so a statement that fails or is stopped does not leave the previous
    // text behind for the exports.
    sql_.clear();
    core::ProgressWindowProgress progress;
    FreeQueryRun run = newRun(&progress);
    try {
        model_->run(folder_, mmQuery->toPlainText(), &run);
    } catch (const std::exception &e) {
        // An error may come after an earlier result was shown; clearing keeps those rows from
        // standing under a statement that failed.
        model_->clear();
        ShowRunError(e);
        return;
    }
    // The memo is read here for the second time, now as the statement that belongs to the rows
    // shown. Later typing in the memo does not change what is exported.
    if (Ended(run)) sql_ = mmQuery->toPlainText();
}

QString TfrmLaisvFrm::SpeedButton1Click() {
    if (!model_->isOpen()) return QString();
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("Užklausos rezultatai"));
        core::ProgressWindowProgress progress;
        FreeQueryRun run = newRun(&progress);
        // False has two causes. If the statement was stopped, Ended says so and gives false; if it
        // did end, the result was too long for the sheet and that message follows. Either way
        // FinishExcel is not reached.
        if (!WriteFreeQuerySheet(book.activeSheet(), folder_, sql_, &run)) {
            if (Ended(run)) core::ShowMessageBox(0, FreeQueryTooLongText());
            return QString();
        }
        return core::FinishExcel(book, QStringLiteral("Užklausos rezultatai"));
    } catch (const std::exception &e) {
        ShowRunError(e);
        return QString();
    }
}

void TfrmLaisvFrm::SpeedButton2Click() {
    const QString path =
        chooseSqlFile(setting(kSqlFolderKey, QCoreApplication::applicationDirPath()));
    if (path.isEmpty()) return;
    QString text, error;
    // On failure the memo keeps its text and the folder is not remembered.
    if (!ReadFreeQuerySql(path, &text, &error)) {
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko perskaityti failo %1: %2").arg(path, error));
        return;
    }
    // Loading only fills the memo. The grid and sql_ still belong to the last run until
    // BitBtn1Click is used.
    mmQuery->setPlainText(text);
    writeSetting(kSqlFolderKey, QFileInfo(path).absolutePath());
}

QString TfrmLaisvFrm::SpeedButton3Click() {
    if (!model_->isOpen()) return QString();
    const QString folder = chooseCsvFolder(setting(kCsvFolderKey, core::session().workFolder));
    if (folder.isEmpty()) return QString();
    QString written, error;
    core::ProgressWindowProgress progress;
    FreeQueryRun run = newRun(&progress);
    try {
        written = WriteFreeQueryCsv(folder_, sql_, folder, &error, &run);
    } catch (const std::exception &e) {
        ShowRunError(e);
        return QString();
    }
    // Asked before the test for an empty name, so a stopped statement is not reported a second
    // time as a file that could not be written.
    if (!Ended(run)) return QString();
    if (written.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko įrašyti failo LaisvaForma.CSV: %1").arg(error));
        return QString();
    }
    // Remembered only once the file is written, so a folder that failed is not offered next time.
    writeSetting(kCsvFolderKey, folder);
    core::ShowErrorByCode(41, QStringLiteral("LaisvaForma.CSV"));
    return written;
}

// Sets up the lower half for the chosen entry: detach the old table, open the new one, attach it,
// fill the index list, then let ComboBox1Change apply the index.
void TfrmLaisvFrm::cbFilesChange() {
    Edit1->clear();
    ListBox1->clear();
    {
        // Clearing changes the current index, which would run ComboBox1Change in the middle of the
        // switch.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
    }
    // Source and grid let go of the old table before chooseTable changes it beneath them.
    tableSource_->setTable(nullptr);
    dbgTable->setDataSource(nullptr);
    try {
        browser_->chooseTable(cbFiles->currentIndex());
    } catch (const std::exception &e) {
        // No return here: the lines below look at what table the browser has, so the record line
        // and the buttons are brought up to date after a failure too.
        core::ShowTranslatedException(e);
    }
    record_->showCurrent();
    updateNavigator();
    if (!browser_->table()) return;
    tableSource_->setTable(browser_->table());
    dbgTable->setDataSource(tableSource_);
    {
        // Adding the first name makes it current and would emit the signal. It is blocked so that
        // the explicit call below runs exactly once, also for a table with no index names.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->addItems(browser_->indexNames());
    }
    ComboBox1Change();
}

void TfrmLaisvFrm::ComboBox1Change() {
    Edit1->clear();
    ListBox1->clear();
    if (!browser_->table()) return;
    try {
        browser_->chooseIndex(ComboBox1->currentIndex());
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return;
    }
    const QString fields = browser_->indexFields();
    // The field names come joined by semicolons, so "A;B" gives two rows. Splitting an empty
    // string would give one blank row, hence the test.
    if (!fields.isEmpty()) ListBox1->addItems(fields.split(u';'));
    // Another index means another order of rows, so the grid re-reads them before it looks for the
    // cursor's row.
    tableSource_->notifyDataSetChanged();
    dbgTable->syncToCursor();
}

// Pass true when rows may have been added, removed, changed or reordered, as after a post, a
// delete or a refresh; false is enough for a plain move.
void TfrmLaisvFrm::cursorMoved(bool rowsChanged) {
    if (rowsChanged)
        tableSource_->notifyDataSetChanged();  // the grid re-reads and follows the cursor
    else
        tableSource_->notifyRecordChanged();
    dbgTable->syncToCursor();
    record_->showCurrent();
    updateNavigator();
}

// Derives every button from two facts: whether record_ is browsing and whether the table has a
// current record. An open table with no current record, while browsing, has only insert and
// refresh on. During an edit just post and cancel are on.
void TfrmLaisvFrm::updateNavigator() {
    db::Table *t = browser_->table();
    const bool browsing = record_->state() == FreeQueryRecordEdit::State::Browse;
    const bool current = t && t->bookmark().isValid();
    for (NavButton b : {nbFirst, nbPrior, nbNext, nbLast, nbDelete, nbEdit}) nav_[b]->setEnabled(browsing && current);
    nav_[nbInsert]->setEnabled(browsing && t);
    nav_[nbRefresh]->setEnabled(browsing && t);
    nav_[nbPost]->setEnabled(!browsing);
    nav_[nbCancel]->setEnabled(!browsing);
    // A record in edit is written or dropped before the browser moves on.
    for (QWidget *w : {static_cast<QWidget *>(cbFiles), static_cast<QWidget *>(ComboBox1),
                       static_cast<QWidget *>(Edit1), static_cast<QWidget *>(dbgTable)})
        w->setEnabled(browsing);
    // Depends on the table alone: the record line must stay usable during an edit, when the grid
    // above it is locked.
    dbgRecord->setEnabled(bool(t));
}

bool TfrmLaisvFrm::postRecord() {
    // Text in a cell editor still open is not in record_ yet and would be missing from the write.
    core::commitOpenCellEditor(dbgRecord);
    try {
        record_->post();
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        const int column = record_->failedColumn();
        dbgRecord->setFocus();
        // A negative column means the failure is not tied to a field; the current cell then stays
        // where it was.
        if (column >= 0) dbgRecord->setCurrentIndex(record_->index(0, column));
        updateNavigator();
        return false;
    }
    // The written record may be new or may have moved in the index order, so the rows are read
    // again.
    cursorMoved(true);
    return true;
}

// Walks the editable fields to the right. With columns 0, 1 and 3 editable, Enter in 1 goes to 3,
// and Enter in 3 writes the record. With no current cell the column is -1, so the search starts at
// 0.
void TfrmLaisvFrm::recordLineEnter() {
    if (record_->state() == FreeQueryRecordEdit::State::Browse) return;
    // On to the next field typed into; from the last one the record is written.
    for (int c = dbgRecord->currentIndex().column() + 1; c < record_->columnCount(); ++c) {
        if (record_->flags(record_->index(0, c)) & Qt::ItemIsEditable) {
            dbgRecord->setCurrentIndex(record_->index(0, c));
            return;
        }
    }
    // After a refusal the focus stays where postRecord put it, on the record line.
    if (postRecord()) dbgTable->setFocus();
}

void TfrmLaisvFrm::DBNavigator1Click(NavButton b) {
    db::Table *t = browser_->table();
    if (!t) return;
    auto editFirstField = [this] {
        dbgRecord->setFocus();
        for (int c = 0; c < record_->columnCount(); ++c)
            if (record_->flags(record_->index(0, c)) & Qt::ItemIsEditable) {
                dbgRecord->setCurrentIndex(record_->index(0, c));
                break;
            }
    };
    try {
        switch (b) {
        case nbFirst: t->first(); break;
        // Stepping before the first record sets bof; first() puts the cursor back on a record. The
        // next case does the same at the other end with eof and last().
        case nbPrior: t->prior(); if (t->bof()) t->first(); break;
        case nbNext: t->next(); if (t->eof()) t->last(); break;
        case nbLast: t->last(); break;
        case nbInsert:
            record_->insert();
            // Has to precede editFirstField: it disables the grid, which may hold the focus, and
            // the focus is then set in the record line.
            updateNavigator();
            editFirstField();
            return;
        case nbEdit:
            // When no edit begins, the buttons and the focus stay as they are.
            if (record_->edit()) {
                updateNavigator();
                editFirstField();
            }
            return;
        case nbPost:
            postRecord();
            return;
        case nbCancel:
            // Editors are dropped before the cancel, so that their text is not committed to a
            // record already given up.
            core::dropOpenCellEditors(this);
            record_->cancel();
            updateNavigator();
            dbgTable->setFocus();
            return;
        case nbDelete:
            if (core::AskByCode(7) != core::Answer::Yes) return;
            record_->removeCurrent();
            cursorMoved(true);
            return;
        case nbRefresh:
            t->refresh();
            cursorMoved(true);
            return;
        }
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // Reached by the four moves and by a failure caught above, after which the cursor may stand
    // elsewhere. The other cases have returned after doing their own update.
    cursorMoved(false);
}

void TfrmLaisvFrm::Edit1Exit() {
    bool moved = false;
    try {
        // Moves the shared cursor itself; the grid is only brought to it afterwards.
        moved = browser_->find(Edit1->text());
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return;
    }
    // Without a move the focus stays where the user has taken it; after one it goes to the grid,
    // on the record found.
    if (!moved) return;
    dbgTable->syncToCursor();
    dbgTable->setFocus();
}

bool TfrmLaisvFrm::eventFilter(QObject *watched, QEvent *event) {
    // The event is only observed: it goes on to the edit, which still needs it to finish losing
    // the focus.
    if (watched == Edit1 && event->type() == QEvent::FocusOut && core::leftWithinItsWindow(Edit1)) Edit1Exit();
    if (watched == dbgTable && event->type() == QEvent::KeyPress) {
        // The grid's own keys of a record: Insert a new one, F2 to edit,
        // Ctrl+Delete to delete.
        const auto *k = static_cast<QKeyEvent *>(event);
        // Modifiers are compared exactly, so Shift+Insert is left to the grid. Returning true
        // keeps the grid from acting on the key as well.
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
            DBNavigator1Click(nbInsert);
            return true;
        }
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
            DBNavigator1Click(nbEdit);
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
            DBNavigator1Click(nbDelete);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmLaisvFrm::keyPressEvent(QKeyEvent *event) {
    // Enter steps on, except in the memo and the grid (which keep it).
    // (a cell editor of the record line lets it pass up here).
    const auto within = [](QWidget *w) { return w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()); };
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !mmQuery->hasFocus() &&
        !dbgQuery->hasFocus() && !dbgTable->hasFocus() && !within(dbgRecord)) {
        // From Edit1 this step takes the focus away, and through eventFilter that can start the
        // search, so Enter there serves as "find".
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmLaisvFrm::closeEvent(QCloseEvent *event) {
    // Committed first so that isModified also counts a value still being typed.
    core::commitOpenCellEditor(dbgRecord);
    // The question is asked only when something was changed. postRecord is handed over as the way
    // to save, and its false on a refused write lets the window stay open with the typed values.
    if (record_->isModified() && !core::resolvePendingChanges(6, [this] { return postRecord(); })) {
        event->ignore();
        return;
    }
    // Also ends an insert or edit in which nothing was typed, for which no question was asked.
    record_->cancel();
    QWidget::closeEvent(event);
}

bool mayOpenFreeQuery() { return FreeQueryAllowed(); }

void registerFreeQueryWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmLaisvFrm"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // Checked before the window is created, so a refused user gets a
                              // message and no browser is set up; the caller receives null in
                              // place of a window.
                              if (!mayOpenFreeQuery()) {
                                  core::ShowMessageBox(0, QStringLiteral("Jūs neturite teisių"));
                                  return nullptr;
                              }
                              auto *w = new TfrmLaisvFrm(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
