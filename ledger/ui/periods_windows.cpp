/*
 * Builds the period editor window and runs the period pick list. The editor is a generic grid
 * window whose callbacks lead to one PeriodEditor, which holds the rows and decides about saving,
 * deleting and closing. The pick list is a single window shared by the period edits: showFor
 * stores the target edits and rereads the periods, Prisk writes the current row into them, and
 * hiding forgets them. registerPeriodWindows ties both to the program and has to run before the
 * period keys can open the list.
 */
#include "ledger/ui/periods_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/widgets/period_keys.h"
#include "ledger/periods.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The callbacks capture the bare pointer m and do not keep the editor alive themselves. The shared
// pointer travels in d.owner, so whoever holds the definition must keep that member as long as a
// callback can still run.
QWidget *makePeriodEditor(const QString &dataFolder, const QString &workFolder) {
    auto editor = std::make_shared<PeriodEditor>(dataFolder, workFolder);
    PeriodEditor *m = editor.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TPerForma");
    d.caption = QStringLiteral("Ataskaitiniai laikotarpiai");
    d.grid = &m->grid();
    d.save = [m] { return m->save(); };
    d.deleteRow = [m](int row) { return m->deleteRow(row); };
    d.confirmClose = [m] { return m->confirmClose(); };
    d.columnCheck = [m](int row, int column) { return m->columnExit(row, column); };
    d.refusedCheckStopsSave = true;
    d.failedCell = [m] { return m->grid().index(m->failedRow(), m->failedColumn()); };
    d.owner = editor;
    d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionNutraukti};
    d.geraiWhileModified = true;
    auto *w = new core::GridDictionaryWindow(d);
    w->view()->setColumnWidth(PeriodEditor::CodeColumn, 70);
    w->view()->setColumnWidth(PeriodEditor::StartColumn, 100);
    w->view()->setColumnWidth(PeriodEditor::EndColumn, 100);
    w->setMinimumSize(360, 280);
    // A change enables "Gerai" at once.
    const auto refresh = [w] {
        // The toolbar shows the state of the active window, so it is set only when that window
        // holds w. Without the test, a change in an inactive editor would overwrite the buttons of
        // another window.
        core::RecordToolbar *t = core::RecordToolbar::instance();
        if (t && t->area() && t->area()->activeSubWindow() && t->area()->activeSubWindow()->widget() == w)
            t->setState(w->toolbarState());
    };
    QObject::connect(&m->grid(), &QAbstractItemModel::dataChanged, w, refresh);
    QObject::connect(&m->grid(), &QAbstractItemModel::rowsInserted, w, refresh);
    QObject::connect(&m->grid(), &QAbstractItemModel::rowsRemoved, w, refresh);
    return w;
}

}  // namespace

TPasPerForma &TPasPerForma::instance() {
    // The QPointer turns null if the window is ever destroyed, and the next call then makes a new
    // one instead of returning a dangling reference.
    static QPointer<TPasPerForma> window;
    if (!window) window = new TPasPerForma;
    return *window;
}

TPasPerForma::TPasPerForma(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TPasPerForma"));
    setWindowTitle(QStringLiteral("Ataskaitiniai periodai"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pradžia"), QStringLiteral("Pabaiga")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    // The filter sees Enter and Esc before the table's own key handling does.
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Prisk(); });
    layout->addWidget(grid_);
    resize(320, 260);
}

void TPasPerForma::reread() {
    // Emptied before the folder is tested, so with no data folder the list is blank rather than
    // showing rows of an earlier one.
    grid_->setRowCount(0);
    const QString folder = core::session().dataFolder;
    if (folder.isEmpty()) return;
    const QList<PeriodRow> rows = readPeriods(folder);
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(rows.at(i).code));
        grid_->setItem(i, 1, new QTableWidgetItem(rows.at(i).start));
        grid_->setItem(i, 2, new QTableWidgetItem(rows.at(i).end));
    }
    // With a current row set, Enter chooses at once; without one Prisk finds row -1 and does
    // nothing.
    if (!rows.isEmpty()) grid_->setCurrentCell(0, 0);
}

void TPasPerForma::showFor(QLineEdit *fromTo, QLineEdit *from, QLineEdit *to) {
    fromTo_ = fromTo;
    from_ = from;
    to_ = to;
    reread();
    // Placed under the lower left corner of the edit: for an edit 22 pixels high, its local point
    // (0, 22) is turned into screen coordinates. With neither fromTo nor from, the window stays
    // where it was.
    if (QWidget *anchor = fromTo ? fromTo : from) move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    raise();
    activateWindow();
    grid_->setFocus();
}

void TPasPerForma::Prisk() {
    const int row = grid_->currentRow();
    if (row < 0) return;
    const QString start = grid_->item(row, 1)->text();
    const QString end = grid_->item(row, 2)->text();
    // The owner reacts as if the user had typed the value and left the edit.
    const auto fill = [](QLineEdit *e, const QString &value) {
        if (!e) return;
        // setText clears the modified flag, so the flag is set after it. Neither call emits
        // editingFinished, hence the explicit signal.
        e->setText(value);
        e->setModified(true);
        emit e->editingFinished();
    };
    // hide() runs hideEvent at once, which clears the three members, so the targets are copied
    // first. The copies are QPointers because a handler run by one fill may delete another edit,
    // which fill then skips as null.
    QPointer<QLineEdit> fromTo = fromTo_, from = from_, to = to_;
    hide();
    fill(fromTo, start + QLatin1Char('-') + end);
    fill(from, start);
    fill(to, end);
}

bool TPasPerForma::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Prisk();
            return true;
        }
        // Only the keypad minus hides the list; the one on the main keyboard goes on to the table.
        if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier))) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPasPerForma::hideEvent(QHideEvent *e) {
    // Dropping the targets here covers a choice, Esc and closing the window alike, so no edit
    // stays bound to a hidden list.
    fromTo_ = from_ = to_ = nullptr;
    QWidget::hideEvent(e);
}

void registerPeriodWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPerForma"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folders are taken from the session at each opening, not at
                              // registration.
                              QWidget *w = makePeriodEditor(core::session().dataFolder, core::session().workFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::periodPickerHooks().pickPeriod = [](QLineEdit *period) { TPasPerForma::instance().showFor(period, nullptr, nullptr); };
    core::periodPickerHooks().pickRange = [](QLineEdit *from, QLineEdit *to) { TPasPerForma::instance().showFor(nullptr, from, to); };
    // The pick list lives from the program's start, hidden until a '+'.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        TPasPerForma::instance();
}

}  // namespace ledger
