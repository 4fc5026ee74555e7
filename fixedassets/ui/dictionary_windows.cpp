/*
 * Builds the windows for the module's dictionaries: grid windows for the code lists, a tabbed
 * window for the reasons, a dialog that picks a card state, and the definitions of the class list
 * and its card. Code lists and reasons are edited through CodeListModel, which holds a pending row
 * until resolvePending() writes or drops it. Code lists ask before writing, while the reasons are
 * written without a question. The state dialog only reads its table and hands the choice to a
 * target widget as it closes. The registration at the end ties the windows to their class names.
 */
#include "fixedassets/ui/dictionary_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "fixedassets/list_print.h"
#include "fixedassets/print_types.h"
#include "fixedassets/settings.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/printing.h"
#include "core/ui/window_parts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

const QString kDeleteQuestion = QStringLiteral("Pašalinti šį įrašą?");

// The pending row's question; false when the window stays (a refused save).
bool askAndResolve(CodeListModel &m) {
    // With nothing edited there is no question, and the caller goes on.
    if (!m.grid().isModified()) return true;
    return m.resolvePending(core::AskYesNo(CodeListModel::pendingQuestion()));
}

void moveGrid(QAbstractItemView *view, int where) {
    QAbstractItemModel *m = view->model();
    const int n = m->rowCount();
    if (n == 0) return;
    const int at = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    // Previous and next stop at the ends: with 5 rows, next from row 4 gives min(4, 5) and stays
    // on 4. With no current cell the count starts from row 0, so next goes to row 1.
    const int to = where == 0 ? 0 : where == 1 ? std::max(0, at - 1) : where == 2 ? std::min(n - 1, at + 1) : n - 1;
    view->setCurrentIndex(m->index(to, view->currentIndex().isValid() ? view->currentIndex().column() : 0));
    view->setFocus();
}

// Leaving a row with edits asks the question; "Ne" drops them and the move goes on.
void askOnRowExit(core::GridEditView *view, CodeListModel *m) {
    view->rowExit = [view, m](int) {
        if (!m->grid().isModified()) return true;
        const bool write = core::AskYesNo(CodeListModel::pendingQuestion());
        // The position is noted before the edits are resolved, because dropping them can change
        // the rows of the grid.
        const QModelIndex target = view->currentIndex();
        if (!m->resolvePending(write)) return false;
        // A new index is made from the row and column numbers, since an old QModelIndex must not
        // be used once its model has changed.
        if (!write && target.isValid()) view->setCurrentIndex(m->grid().index(target.row(), target.column()));
        return true;
    };
}

// "Naujas" and "Gerai" stay usable after they are pressed.
class CodeListWindow : public core::GridDictionaryWindow {
public:
    using GridDictionaryWindow::GridDictionaryWindow;
    void recordNew() override {
        GridDictionaryWindow::recordNew();
        core::EnableNewAction(true);
    }
};

}  // namespace

core::GridDictionaryWindow *makeCodeListWindow(const CodeList &list, const QString &folder) {
    // The callbacks below hold only the plain pointer m. The shared pointer kept in d.owner is
    // what keeps the model alive for them, so it must stay in the definition.
    auto model = std::make_shared<CodeListModel>(folder, list.table, list.keyField, list.columns);
    CodeListModel *m = model.get();
    // The button callbacks are made before the window exists. They share this holder, which is
    // filled once the window is built and turns null by itself when the window is deleted.
    auto holder = std::make_shared<QPointer<core::GridDictionaryWindow>>();
    core::GridDictionaryDef d;
    d.className = list.className;
    d.caption = list.caption;
    d.grid = &m->grid();
    d.owner = model;
    d.stayOpenOnSave = true;
    d.save = [m] {
        // Saving here means settling the pending row. The window stays open whatever the result,
        // as stayOpenOnSave asks.
        const bool saved = askAndResolve(*m);
        // The button that was pressed stays usable.
        core::EnableOkAction(true);
        return saved;
    };
    d.deleteRow = [m](int row) {
        // An empty list refuses at once, without putting the question.
        if (m->grid().rowCount() == 0 || !core::AskYesNo(kDeleteQuestion)) return false;
        return m->deleteRow(row);
    };
    // Copied out of the list, as are the type, the fields and the table name below, so that the
    // callbacks do not depend on the reference after this function returns.
    const bool closeAsks = list.closeAsks;
    d.confirmClose = [m, closeAsks] {
        if (!closeAsks) {
            // Lists that do not ask on closing drop the pending row, and the close goes ahead. The
            // others ask, and a refused save keeps the window open.
            m->resolvePending(false);
            return true;
        }
        return askAndResolve(*m);
    };
    // The state list never offers "Naujas"; rows can still be typed in.
    d.actions = {core::ActionGerai, core::ActionSpausdinti, core::ActionPasalinti};
    if (list.offersNew) d.actions << core::ActionNaujas;
    const int type = list.documentType;
    // The print gets the fields in the order of the grid's columns, so a column added to the list
    // is passed on as well.
    QStringList fields;
    for (const core::GridEditColumn &c : list.columns) fields << c.field;
    const QString table = list.table;
    d.print = [folder, table, fields, type] {
        TablePrintSource source;
        source.folder = folder;
        source.table = table;
        source.fields = fields;
        printforms::ShowPrintFormList(type, 1, &source);
    };
    const char *captions[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i)
        d.buttons.append({QString::fromLatin1(captions[i]), [holder, m, i] {
                              core::GridDictionaryWindow *w = *holder;
                              // The pending row is settled before the cursor moves; if the save is
                              // refused, the cursor stays where it is.
                              if (!w || !askAndResolve(*m)) return;
                              moveGrid(w->view(), i);
                          }});
    d.buttons.append({QStringLiteral("Naikinti"), [holder] {
                          // Goes through the window's own delete command and not straight to the
                          // model, so the deletion keeps the steps of that command.
                          if (core::GridDictionaryWindow *w = *holder) w->recordDelete();
                      }});
    auto *w = new CodeListWindow(d);
    *holder = w;
    // Done last, because the view exists only once the window has been built.
    askOnRowExit(w->view(), m);
    return w;
}

TfrmNuPaPriez::TfrmNuPaPriez(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("TfrmNuPaPriez"));
    setWindowTitle(QStringLiteral("Pirkimo, nurašymo, pardavimo priežastys"));
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcPriez"));
    const char *names[] = {"dbgPi", "dbgNu", "dbgPa"};
    // One index serves the reason lists, models_, views_ and the tabs alike, so they must be
    // filled in step. names has three entries, so there may be no more than three lists.
    for (int i = 0; i < reasonLists().size(); ++i) {
        const ReasonList &l = reasonLists().at(i);
        models_.push_back(std::make_unique<CodeListModel>(folder, l.table, l.keyField, reasonColumns(l)));
        // The view keeps a pointer to the grid inside the model. Each model has its own
        // allocation, so it stays in place when models_ grows.
        auto *view = new core::GridEditView(&models_.back()->grid(), tabs_);
        view->setObjectName(QString::fromLatin1(names[i]));
        // Leaving a row writes it without a question.
        CodeListModel *m = models_.back().get();
        // A refused row is not left: the false from resolvePending() goes back to the view.
        view->rowExit = [m](int) { return m->resolvePending(true); };
        views_ << view;
        tabs_->addTab(view, l.tab);
    }
    // The grid takes the focus with its tab, because recordOk() and recordDelete() find their list
    // by the focus. Connecting after the loop keeps the adding of tabs from moving the focus.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { views_.at(i)->setFocus(); });
    layout->addWidget(tabs_, 1);
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, buttons, QString::fromLatin1(captions[i]), [this, i] {
            const int tab = tabs_->currentIndex();
            // Unlike in the code lists, no question comes here; a row that cannot be written stops
            // the move.
            if (!list(tab).resolvePending(true)) return;
            moveGrid(views_.at(tab), i);
        });
    core::addPlainButton(this, buttons, QStringLiteral("Naikinti"), [this] { recordDelete(); })
        ->setObjectName(QStringLiteral("SpeedButton7"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(560, 420);
}

TfrmNuPaPriez::~TfrmNuPaPriez() = default;

int TfrmNuPaPriez::focusedTab() const {
    for (int i = 0; i < views_.size(); ++i)
        if (views_.at(i)->hasFocus() || views_.at(i)->isAncestorOf(QApplication::focusWidget())) return i;
    return -1;
}

void TfrmNuPaPriez::recordOk() {
    // The pending row of the list whose grid has the focus, without a question.
    const int tab = focusedTab();
    // With the focus outside the grids nothing is written.
    if (tab >= 0) list(tab).resolvePending(true);
    core::EnableOkAction(true);
}

void TfrmNuPaPriez::recordNew() {
    // Works on the tab in view, wherever the focus is, unlike recordOk() and recordDelete().
    const int tab = tabs_->currentIndex();
    core::GridEditModel &g = list(tab).grid();
    const int row = g.rowCount();
    // The row goes after the last one: with 3 rows it is inserted at 3, and the current cell is
    // then set to row 3, column 0.
    g.insertRows(row, 1);
    views_.at(tab)->setCurrentIndex(g.index(row, 0));
    views_.at(tab)->setFocus();
    core::EnableNewAction(true);
}

void TfrmNuPaPriez::recordDelete() {
    // The list is settled before the question is put, since the question's box takes the focus
    // away from the grid.
    const int tab = focusedTab();
    if (tab < 0) return;
    const QModelIndex i = views_.at(tab)->currentIndex();
    if (!core::AskYesNo(kDeleteQuestion)) return;
    if (i.isValid()) list(tab).deleteRow(i.row());
}

void TfrmNuPaPriez::recordPrint() {
    ReasonsPrintSource source;
    source.folder = folder_;
    printforms::ShowPrintFormList(kReasonsDocumentType, 1, &source);
}

std::array<bool, core::RecordActionCount> TfrmNuPaPriez::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti, core::ActionPasalinti});
}

core::ToolbarState TfrmNuPaPriez::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti, core::ActionPasalinti});
}

void TfrmNuPaPriez::closeEvent(QCloseEvent *e) {
    // The pending rows of all three lists are written without asking.
    for (auto &m : models_)
        if (!m->resolvePending(true)) {
            // The first refusal stops the close. The lists before it are already written by then:
            // if the second refuses, the first is saved and the third has not been tried.
            e->ignore();
            return;
        }
    e->accept();
}

TfrmStovis::TfrmStovis(const QString &folder, QObject *target, QWidget *parent) : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("frmStovis"));
    setWindowTitle(QStringLiteral("IT kortelės stovis"));
    auto *layout = new QVBoxLayout(this);
    auto *rows = new core::GridModel(this);
    {
        // The rows are copied into the model and the table goes out of scope with this block, so
        // the open dialog does not hold it.
        db::Table t(folder, QString::fromLatin1(ddf::stovis::table_));
        t.open(db::OpenMode::ReadOnly);
        std::vector<QVariantList> values;
        for (t.first(); !t.eof(); t.next())
            values.push_back({t.field(QString::fromLatin1(ddf::stovis::stovisid)).value(),
                              t.field(QString::fromLatin1(ddf::stovis::pavadinimas)).value()});
        rows->setColumns({{QString::fromLatin1(ddf::stovis::stovisid), QStringLiteral("Kodas")},
                          {QString::fromLatin1(ddf::stovis::pavadinimas), QStringLiteral("Pavadinimas")}});
        // The code is put first here, and done() relies on finding it in column 0.
        rows->setRows({QString::fromLatin1(ddf::stovis::stovisid), QString::fromLatin1(ddf::stovis::pavadinimas)},
                      std::move(values));
    }
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid3"));
    grid_->setModel(rows);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The first state is selected from the start, so Enter alone already makes a choice.
    if (rows->rowCount() > 0) grid_->selectRow(0);
    connect(grid_, &QTableView::doubleClicked, this, [this] { accept(); });
    layout->addWidget(grid_);
    resize(360, 300);
}

TfrmStovis::~TfrmStovis() = default;

void TfrmStovis::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Other keys go on to QDialog, whose Escape also ends in done().
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmStovis::done(int r) {
    // The state of the current row is the choice, whichever way the window closes.
    const QModelIndex i = grid_->currentIndex();
    // accept() and reject() both come through here, so leaving with Escape hands over the current
    // state as well. With no current row chosen_ keeps what it had.
    if (i.isValid()) chosen_ = grid_->model()->index(i.row(), 0).data();
    // The value is passed on only if there is a target, it is a widget and it can take a pick.
    // This happens before the base class closes the dialog.
    if (target_ && chosen_.isValid())
        if (auto *w = qobject_cast<QWidget *>(target_.data()); w && core::CanReceivePick(w))
            core::PutPickedValue(w, chosen_.toString());
    QDialog::done(r);
}

core::DictionaryListDef classListDef() {
    using namespace ddf::klases;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfrmKlases");
    s.caption = QStringLiteral("IT klasės");
    s.cardClass = QStringLiteral("TfrmKlasNauj");
    s.table = QString::fromLatin1(table_);
    s.columns = {{QString::fromLatin1(klaseid), QStringLiteral("Kodas")},
                 {QString::fromLatin1(pavadinima), QStringLiteral("Pavadinimas")},
                 {QString::fromLatin1(TurtoSask), QStringLiteral("Turto sąsk.")},
                 {QString::fromLatin1(SandSask), QStringLiteral("Sąn. sąsk.")},
                 {QString::fromLatin1(NusdSask), QStringLiteral("Nusid. sąsk.")}};
    // Runs parallel to the columns above, five entries for five columns, so a new column needs an
    // entry here too.
    s.orders = {QString::fromLatin1(klaseid), QString::fromLatin1(pavadinima), QString(), QString(), QString()};
    // The list and the card share one description of the record, so a change to it reaches both.
    s.description = classDescription;
    s.offersCopy = false;
    s.print = [](const QString &folder, const QString &order) {
        TablePrintSource source;
        source.folder = folder;
        source.table = QString::fromLatin1(table_);
        source.order = order;
        source.fields = {QString::fromLatin1(klaseid), QString::fromLatin1(pavadinima), QString::fromLatin1(TurtoSask),
                         QString::fromLatin1(SandSask), QString::fromLatin1(NusdSask)};
        printforms::ShowPrintFormList(kClassesDocumentType, 1, &source);
    };
    s.deleteRow = [](const QString &folder, const QVariant &key) {
        // A class still in use is refused with a message before the user is asked anything.
        if (classInUse(folder, key.toString())) {
            core::ShowMessageBox(4, QStringLiteral("Negalima pašalinti šio įrašo!\r\nYra IT elementų, priklausiančių\r\n"
                                                   "šiai klasei."));
            return false;
        }
        if (!core::AskYesNo(QStringLiteral("Šalinsime įrašą?"))) return false;
        // The transaction starts only after the answer, so it is not held open while the question
        // waits on the screen.
        db::Transaction tx;
        db::Table t(folder, QString::fromLatin1(table_));
        t.open();
        // A record that is no longer there is passed over; the method still reports true, as the
        // row is gone either way.
        if (t.findKey({key})) t.remove();
        tx.commit();
        return true;
    };
    return s;
}

core::DictionaryCardDef classCardDef() {
    using namespace ddf::klases;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfrmKlasNauj");
    s.caption = QStringLiteral("Klasių peržiūra");
    s.newCaption = QStringLiteral("Nauja klasė");
    s.description = classDescription;
    // The accounts come in another order than in the list: NusdSask stands before SandSask here.
    // Fields are tied by name, so the order only affects the layout.
    s.controls = {{K::Edit, QString::fromLatin1(klaseid), QStringLiteral("Kodas")},
                  {K::Edit, QString::fromLatin1(pavadinima), QStringLiteral("Pavadinimas")},
                  {K::Edit, QString::fromLatin1(TurtoSask), QStringLiteral("Turto sąsk."), {}, 0, 4},
                  {K::Edit, QString::fromLatin1(NusdSask), QStringLiteral("Nusid. sąsk."), {}, 0, 4},
                  {K::Edit, QString::fromLatin1(SandSask), QStringLiteral("Sąn. sąsk."), {}, 0, 4}};
    return s;
}

void registerDictionaryWindows(core::FormRegistry &registry) {
    for (const CodeList &list : codeLists()) {
        // Only the name is kept for the creator, which looks the list up again at each opening.
        // The result is used without a check, so each name registered here must stay findable by
        // findCodeList().
        const QString className = list.className;
        registry.registerForm(className, core::FormKind::N, [className](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
            // The settings are read again before the window is built, so each opening starts from
            // their present state.
            reloadModuleSettings();
            core::GridDictionaryWindow *w = makeCodeListWindow(*findCodeList(className), core::session().dataFolder);
            core::showWindow(w, area, {}, true);
            return w;
        });
    }
    core::registerShownForm(registry, QStringLiteral("TfrmNuPaPriez"), core::FormKind::N,
                            [](const core::OpenRequest &) -> QWidget * {
                                reloadModuleSettings();
                                return new TfrmNuPaPriez(core::session().dataFolder);
                            });
    registry.registerForm(QStringLiteral("TfrmStovis"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              // The dialog is shown without blocking and show() returns at once,
                              // so the choice cannot come back as a result. It goes to the pick
                              // target of the request when the dialog closes.
                              auto *w = new TfrmStovis(core::session().dataFolder, r.PickTarget.data());
                              // The dialog gets no parent here that would delete it, so it deletes
                              // itself on closing.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              w->show();
                              return w;
                          });
    core::registerDictionaryWindows(registry, classListDef(), classCardDef());
}

}  // namespace fixedassets
