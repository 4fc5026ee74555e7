/*
 * Builds the query windows that collect a report's parameters and the result windows that show the
 * report. A query window lays out its controls through the helper methods and binds them to
 * variables, which readBound() fills from the controls on demand. Keys and focus changes of the
 * watched edits go through eventFilter(), steered by the keys struct. A result window records in
 * cutShort_ whether its build was cancelled, and openReport() looks at that before showing it, so
 * the build has to run before the window is handed over. Closing a query window saves the
 * remembered parameters.
 */
#include "core/ui/report_windows.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "platform/output/output_file.h"

#include <QFontMetrics>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

namespace core {

namespace {

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool reportIsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------- query window

ReportQueryWindow::ReportQueryWindow(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {}

ReportQueryWindow::~ReportQueryWindow() = default;

QLineEdit *ReportQueryWindow::queryEdit(const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(200);
    // Without the filter none of the rules in eventFilter() reach the edit; a control made any
    // other way needs it installed separately.
    e->installEventFilter(this);
    return e;
}

// Call it once per window: it installs the window's top-level layout, and Qt refuses a second one
// on the same widget.
QGridLayout *ReportQueryWindow::queryGrid(QVBoxLayout **column) {
    setAttribute(Qt::WA_DeleteOnClose);
    // closeEvent() reads this flag; a window not laid out through here has to set it itself to get
    // the toolbar reset.
    resetToolbarOnClose = true;
    *column = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    (*column)->addLayout(grid);
    return grid;
}

QLineEdit *ReportQueryWindow::labelledEdit(QGridLayout *grid, const char *name, const char *caption, int row) {
    QLineEdit *e = queryEdit(name);
    auto *l = new QLabel(QString::fromUtf8(caption), this);
    // With a buddy set, an "&" mnemonic in the caption moves the focus to the edit.
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

QCheckBox *ReportQueryWindow::rememberBox() {
    auto *box = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    box->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    return box;
}

QPushButton *ReportQueryWindow::clearButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("Išvalyti"), this);
    b->setObjectName(QLatin1String(name));
    return b;
}

QHBoxLayout *ReportQueryWindow::rememberRow(QCheckBox **box, QPushButton **clear, const char *clearName) {
    *box = rememberBox();
    *clear = clearButton(clearName);
    (*clear)->setFocusPolicy(Qt::NoFocus);
    // The row has no parent until the caller adds it to another layout.
    auto *row = new QHBoxLayout;
    row->addWidget(*box);
    row->addStretch();
    row->addWidget(*clear);
    return row;
}

// Setting memory_ is also what makes closeEvent() save, so a window that never calls this neither
// loads nor saves parameters.
void ReportQueryWindow::rememberParameters(QCheckBox *box, QPushButton *clear) {
    memory_ = new TUzklParametrai(this);
    memory_->CheckBoxIsiminti = box;
    if (clear)
        connect(clear, &QPushButton::clicked, this, [this] { memory_->ClearEdits(this); });
    // Without an open database there is no settings file to read or write.
    if (!session().pdbPath.isEmpty())
        memory_->Load(session().pdbPath);
}

// The pointers are kept and used at each readBound(), so the edit and the variable must both still
// exist then. trimBoundTexts is looked up at the time of reading, so it may be set after the
// binding.
void ReportQueryWindow::bindValue(QLineEdit *edit, QString *value) {
    bindRead([this, edit, value] { *value = trimBoundTexts ? edit->text().trimmed() : edit->text(); });
}

// A combo's text is taken as it stands, whatever trimBoundTexts says.
void ReportQueryWindow::bindValue(QComboBox *combo, QString *value) {
    bindRead([combo, value] { *value = combo->currentText(); });
}

void ReportQueryWindow::bindValue(QCheckBox *box, bool *value) {
    bindRead([box, value] { *value = box->isChecked(); });
}

// Reads are only appended. When two of them write the same variable, both run and the later
// binding wins.
void ReportQueryWindow::bindRead(std::function<void()> read) { reads_.push_back(std::move(read)); }

// Although const, this writes through the stored pointers. The bound variables hold old values
// until it is called, so call it before using them.
void ReportQueryWindow::readBound() const {
    for (const auto &read : reads_)
        read();
}

// NormalizePeriodEdit works on a string, not on a widget, hence the copy out of the edit and back.
void ReportQueryWindow::normalizePeriod(QLineEdit *period, QString *from, QString *to) {
    QString text = period->text();
    NormalizePeriodEdit(&text, from, to);
    period->setText(text);
}

void ReportQueryWindow::showReport(QWidget *report) { showWindow(report, area_, {}, true); }

void ReportQueryWindow::openReport(QWidget *report) {
    // A report whose build was cancelled is not shown as if it were whole.
    if (!openReportUnlessCutShort(report)) return;
    if (reportShown)
        reportShown(report);
    else
        showReport(report);
}

// The braces start each action as false, so one not named here is not offered. Keep the choice in
// step with toolbarState(), which tests the same flag.
std::array<bool, RecordActionCount> ReportQueryWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = true;
    a[ActionSpausdinti] = a[ActionNutraukti] = printsItself;
    return a;
}

ToolbarState ReportQueryWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionGerai] = 1;
    s[ActionSpausdinti] = s[ActionNutraukti] = printsItself ? 1 : 0;
    return s;
}

// Without a printout of its own the window ignores the call, as recordCancel() does.
void ReportQueryWindow::recordPrint() {
    if (printsItself) recordOk();
}

void ReportQueryWindow::recordCancel() {
    if (printsItself) closeWithFrame(this);
}

// Only a ConvertError is handled here; any other exception goes on to the caller before the
// toolbar is set.
void ReportQueryWindow::runKeepingToolbar(const std::function<void()> &run) {
    try {
        run();
    } catch (const ConvertError &e) {
        HandleApplicationError(e);
    }
    const ToolbarState t = toolbarState();
    SetToolbarState(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
}

// True also comes back when there is nothing to judge: no period edit, a blank text, or a nested
// call made while the message box of the first one is up.
bool ReportQueryWindow::leavePeriod() {
    QLineEdit *period = keys.period;
    if (!period || leavingPeriod_) return true;
    const QString text = period->text();
    if (text.trimmed().isEmpty()) {
        // A blank period is the day's, where the window asks for it.
        if (keys.normalizeBlankPeriod) {
            QString from, to;
            normalizePeriod(period, &from, &to);
        }
        return true;
    }
    QString from, to;
    // The message box takes the focus from the edit while it is up: that is
    // no second leaving.
    leavingPeriod_ = true;
    // The check works on a copy of the text and the edit is rewritten only after acceptance, which
    // is how a refused text stays as typed.
    const bool ok = AcceptTypedPeriod(text, &from, &to);
    leavingPeriod_ = false;
    if (!ok) return false;
    period->setText(from + QLatin1Char('-') + to);
    return true;
}

// This matters while the period edit still holds the focus, when no leaving event has yet made
// eventFilter() check it.
bool ReportQueryWindow::leaveFocusedControl() {
    if (keys.period && keys.period->hasFocus() && !leavePeriod()) {
        takeFocusInOwnWindow(keys.period);
        return false;
    }
    return true;
}

bool ReportQueryWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == keys.period && keys.period && leavesField(e, o)) {
        if (!leavePeriod()) {
            // Refused: back into the edit once the focus has moved on.
            QPointer<QLineEdit> period = keys.period;
            // The timer fires from the event loop, when the edit may already be gone; the QPointer
            // is then null and nothing is touched. Passing this as context drops the call if the
            // window itself is destroyed first.
            QTimer::singleShot(0, this, [period] {
                if (period) takeFocusInOwnWindow(period);
            });
        }
        // False lets the edit finish its own handling of the event, whether the period was
        // accepted or refused.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Keys without text, such as the arrows, skip the period pick and fall through to the rules
    // below.
    if (o == keys.period && keys.period && !k->text().isEmpty()) {
        QChar key = k->text().at(0);
        // A key that comes back null counts as used, and returning true then keeps the character
        // out of the edit.
        PickPeriodOnKey(keys.period, &key);
        if (key.isNull())
            return true;
    }
    // The picks are asked before the movement rules, so a key that one of them takes neither moves
    // the focus nor gets typed.
    for (const auto &[edit, kind] : keys.picks)
        if (o == edit && PickOnKey(kind, edit, k))
            return true;
    // This has to stand before the general Enter rule, which would otherwise move the focus on
    // instead of running recordOk().
    if (o == keys.last && reportIsEnter(k)) {
        recordOk();
        return true;
    }
    // The control in keys.ownArrows keeps Down, Up and also Escape, but Enter still moves on from
    // it. With none set, o is never null and the arrows move everywhere.
    const bool arrows = o != keys.ownArrows;
    if (reportIsEnter(k) || (arrows && k->key() == Qt::Key_Down)) {
        focusNextChild();
        return true;
    }
    if (arrows && (k->key() == Qt::Key_Up || (keys.escapeGoesBack && k->key() == Qt::Key_Escape))) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Parameters are saved however the window is closed, not only after a report was run. The path is
// looked up afresh, so nothing is saved if no database is open by then.
void ReportQueryWindow::closeEvent(QCloseEvent *e) {
    if (memory_ && !session().pdbPath.isEmpty())
        memory_->Save(session().pdbPath);
    if (resetToolbarOnClose)
        ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- result window

ReportResultWindow::ReportResultWindow(bool printable, QWidget *parent) : QWidget(parent), printable_(printable) {}

ReportResultWindow::~ReportResultWindow() = default;

// The head row is created but not placed: the caller must add *top to *column, along with whatever
// stands beside the labels.
QVBoxLayout *ReportResultWindow::labelsHead(QVBoxLayout **column, QHBoxLayout **top) {
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    *column = new QVBoxLayout(this);
    *top = new QHBoxLayout;
    auto *labels = new QVBoxLayout;
    (*top)->addLayout(labels, 1);
    return labels;
}

QLabel *ReportResultWindow::headLabel(QVBoxLayout *layout, const char *name) {
    auto *l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    layout->addWidget(l);
    return l;
}

// The button comes back unconnected and in no layout, as does the one from csvButton(); the window
// places it and connects its click.
QPushButton *ReportResultWindow::excelButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPushButton *ReportResultWindow::csvButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("CSV"), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    return b;
}

void ReportResultWindow::setColumnWidths(QTableView *grid, std::initializer_list<int> widths) {
    // A report's model often gets its columns only when it is filled, and a
    // reset drops the header's section sizes: the widths go on again then.
    const std::vector<int> sizes(widths);
    // The sizes are captured as a vector copy because the lambda runs again on later model
    // signals, when the storage behind the initializer_list is gone.
    auto apply = [grid, sizes] {
        // A column is at least as wide as its heading, which is never cut.
        const QHeaderView *header = grid->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // Columns beyond the given widths are left as they are.
        for (int c = 0; c < int(sizes.size()); ++c) {
            const QString heading = grid->model() ? grid->model()->headerData(c, Qt::Horizontal).toString() : QString();
            // With a width of 60, a heading 75 pixels wide gives max(60, 75 + 12) = 87, while one
            // of 40 pixels leaves 60. Without a model the heading is empty.
            grid->setColumnWidth(c, qMax(sizes[c], metrics.horizontalAdvance(heading) + 12));
        }
    };
    apply();
    // Only the model present now is connected, so set it on the grid first. With grid as the
    // context, the connections end when the grid is destroyed.
    if (QAbstractItemModel *model = grid->model()) {
        QObject::connect(model, &QAbstractItemModel::modelReset, grid, apply);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, apply);
    }
}

QTableView *ReportResultWindow::reportGrid(QAbstractItemModel *model, int rowPadding, bool wholeRows) {
    auto *grid = new QTableView(this);
    // The view does not take ownership of the model, which has to be kept alive elsewhere for as
    // long as the grid shows it.
    grid->setModel(model);
    grid->verticalHeader()->hide();
    // A text height of 16 with a padding of 6 gives rows of 22 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + rowPadding);
    if (wholeRows)
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

std::array<bool, RecordActionCount> ReportResultWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionSpausdinti] = printable_;
    return a;
}

ToolbarState ReportResultWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionSpausdinti] = printable_ ? 1 : 0;
    return s;
}

void ReportResultWindow::closeEvent(QCloseEvent *e) {
    if (resetToolbarOnClose)
        ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- building

namespace {
// Remembers whether the build saw "Nutraukti": a cancel pressed after its
// last look did not cut it short.
class WatchedProgress : public ProgressWindowProgress {
public:
    // The answer is passed on unchanged; seen only ever turns true, so a later false does not
    // erase an earlier cancel.
    bool cancelRequested() override {
        const bool cancel = ProgressWindowProgress::cancelRequested();
        seen = seen || cancel;
        return cancel;
    }
    bool seen = false;
};
}  // namespace

// Failed takes precedence over Cancelled, because an exception returns before seen is looked at.
// Only exceptions derived from std::exception are turned into Failed.
BuildEnd runWithProgress(const std::function<void(WorkProgress &progress)> &build) {
    WatchedProgress progress;
    // A build that leaves its progress window up (it never said it was done)
    // does not leave the program behind a modal window; one shown before the
    // build is not this build's to close.
    const bool shownBefore = progressWindow() != nullptr;
    try {
        build(progress);
    } catch (const std::exception &e) {
        // Closed before the error is shown, and here regardless of shownBefore.
        CloseProgress();
        HandleApplicationError(e);
        return BuildEnd::Failed;
    }
    if (!shownBefore) CloseProgress();
    // A build that was told of the cancel but ran to its end anyway still counts as cancelled.
    return progress.seen ? BuildEnd::Cancelled : BuildEnd::Done;
}

bool ReportResultWindow::buildWithProgress(const std::function<void(WorkProgress &progress)> &build) {
    const BuildEnd end = runWithProgress(build);
    // A failure leaves cutShort_ false: the method returns false, yet openReportUnlessCutShort()
    // would still let the window open.
    cutShort_ = end == BuildEnd::Cancelled;
    return end == BuildEnd::Done;
}

// A null pointer or a widget of another class passes as true, since the cast then gives null.
bool openReportUnlessCutShort(QWidget *report) {
    const auto *result = qobject_cast<ReportResultWindow *>(report);
    if (!result || !result->cutShort()) return true;
    // Deleted at once, not through deleteLater(), so the caller must not touch its pointer after a
    // false.
    delete report;
    return false;
}

QString WriteReportFile(const QString &start, const std::function<QString(const QString &start)> &chooseFolder,
                        const QString &fileName, const QByteArray &bytes,
                        const std::function<void(const QString &folder)> &written) {
    // Without a chooser the file goes straight into start, and an empty start writes nothing.
    const QString folder = chooseFolder ? chooseFolder(start) : start;
    if (folder.isEmpty()) return QString();
    // "out" and "a.csv" give "out/a.csv"; an absolute fileName would be used as it is, ignoring
    // the folder.
    const QString path = QDir(folder).filePath(fileName);
    output::OutputFile file(path);
    // The chain stops at the first step that fails, so commit() is reached only after a complete
    // write, and file.reason() is asked right after the failure.
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        prompter().message(MessageKind::Error, catalogueCaption(),
                           QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, file.reason()));
        return QString();
    }
    if (written) written(folder);
    ShowErrorByCode(41, path);
    return path;
}

// An empty result does not say whether write threw or itself returned an empty path, as
// WriteReportFile() does when no folder is chosen.
QString writeTellingErrors(const std::function<QString()> &write) {
    try {
        return write();
    } catch (const std::exception &e) {
        HandleApplicationError(e);
        return QString();
    }
}

void registerQueryWindow(FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make) {
    // make is copied into the opener and runs when a window is opened, not at registration, so
    // whatever it refers to must still exist then.
    registry.registerForm(className, FormKind::F, [make](const OpenRequest &, QMdiArea *area) -> QWidget * {
        QWidget *w = make(area);
        showWindow(w, area, {}, true);
        return w;
    });
}

}  // namespace core
