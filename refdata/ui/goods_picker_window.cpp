/*
 * Runs a two-pane picker: the row current in the left grid sets the group that filters the right
 * grid, and choosing a goods row puts its code into the widget held as target_. showFor keeps the
 * target, clears both searches and calls openTables, which opens or reuses the read-only tables,
 * applies the one-shot requests and restores the last position. GoodsPickerState outlives single
 * showings; it carries the requests in, and the current group and last code out to the next
 * showing and to the goods card. The tables may be closed between showings through the registered
 * closer, and the next showing then opens them again.
 */
#include "refdata/ui/goods_picker_window.h"

#include "platform/db/table.h"
#include "refdata/open_requests.h"
#include "core/open_request.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace refdata {

namespace {
QString pw(const char *name) { return QString::fromLatin1(name); }
}  // namespace

// The state is one static object handed out by reference, so callers set the requests in place
// before a showing, and the last group and code survive even when the window itself is destroyed
// and made again.
GoodsPickerState &goodsPickerState() {
    static GoodsPickerState s;
    return s;
}

// Qt::Tool keeps the picker a window of its own even when it has a parent. No table is opened
// here; that waits for the first showFor.
GoodsPickerWindow::GoodsPickerWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TPasGrPrek"));
    setWindowTitle(QStringLiteral("Atsargos ir paslaugos"));
    auto *layout = new QVBoxLayout(this);
    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    groupSource_ = new core::TDataSource(this);
    goodsSource_ = new core::TDataSource(this);
    groups_ = new core::TDBSortGrid(this);
    goods_ = new core::TDBSortGrid(this);
    groupSearch_ = new core::TSearchPanel(this);
    goodsSearch_ = new core::TSearchPanel(this);
    // The event filter must sit on both grids: eventFilter gets from them the focus changes and
    // the Esc, Enter and arrow keys.
    for (core::TDBSortGrid *g : {groups_, goods_}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->installEventFilter(this);
    }
    groups_->setSearchPanel(groupSearch_);
    groupSearch_->setDBSortGrid(groups_);
    goods_->setSearchPanel(goodsSearch_);
    goodsSearch_->setDBSortGrid(goods_);
    left->addWidget(groups_);
    left->addWidget(groupSearch_);
    right->addWidget(goods_);
    right->addWidget(goodsSearch_);
    grids->addLayout(left, 2);
    grids->addLayout(right, 3);
    layout->addLayout(grids);
    auto *buttons = new QHBoxLayout;
    all_ = new QCheckBox(QStringLiteral("Visos"), this);
    auto *fresh = new QPushButton(QStringLiteral("Nauja"), this);
    auto *edit = new QPushButton(QStringLiteral("Koreguoti"), this);
    buttons->addWidget(all_);
    buttons->addStretch();
    buttons->addWidget(fresh);
    buttons->addWidget(edit);
    layout->addLayout(buttons);
    // A toggle before the first showing does no harm, because applyGoodsFilter returns while
    // goodsTable_ is null.
    connect(all_, &QCheckBox::toggled, this, [this] { applyGoodsFilter(); });
    connect(fresh, &QPushButton::clicked, this, &GoodsPickerWindow::newGoodsItem);
    connect(edit, &QPushButton::clicked, this, &GoodsPickerWindow::editGoodsItem);
    // A double click on a group only moves on to the goods; on a goods row it ends the pick.
    connect(groups_, &QTableView::doubleClicked, this, [this] { goods_->setFocus(); });
    connect(goods_, &QTableView::doubleClicked, this, [this] { choose(); });
    resize(760, 480);
    // The closer captures this, so its id is kept and must be removed before the window goes.
    closerId_ = core::addCachedLookupCloser([this] { closeTables(); });
}

// The closer is removed first, so it can't call into a window being destroyed. The tables are
// closed while the grids still exist, since child widgets are deleted only later, by the QWidget
// base.
GoodsPickerWindow::~GoodsPickerWindow() {
    core::removeCachedLookupCloser(closerId_);
    closeTables();
}

// The grids let go of their data sources before the tables are destroyed, so neither grid is bound
// to a table that is gone. Calling it again with the tables closed changes nothing.
void GoodsPickerWindow::closeTables() {
    if (groups_) groups_->setDataSource(nullptr);
    if (goods_) goods_->setDataSource(nullptr);
    groupTable_.reset();
    goodsTable_.reset();
    folder_.clear();
}

// Runs at every showing. Tables already open in the same data folder are reused, but the group
// filter, the columns and the cursor positions are set anew each time.
void GoodsPickerWindow::openTables() {
    using namespace ddf;
    // groupTable_ stands for both tables here, because they are opened and closed together.
    if (groupTable_ && folder_ != core::session().dataFolder) closeTables();
    folder_ = core::session().dataFolder;
    GoodsPickerState &s = goodsPickerState();
    const bool opened = !groupTable_;
    if (opened) {
        groupTable_ = std::make_unique<db::Table>(folder_, pw(Lentyna::table_));
        groupTable_->open(db::OpenMode::ReadOnly);
        groupTable_->setIndex(QString());
        goodsTable_ = std::make_unique<db::Table>(folder_, pw(prekes::table_));
        goodsTable_->open(db::OpenMode::ReadOnly);
        goodsTable_->setIndex(QString());
    }
    // The requests hold for this showing only.
    if (s.stockedOnlyRequest) groupTable_->setFilter(db::Condition::eq(pw(Lentyna::Poz), QStringLiteral("S")));
    else if (s.nonStockedOnlyRequest) groupTable_->setFilter(db::Condition::ne(pw(Lentyna::Poz), QStringLiteral("S")));
    else groupTable_->setFilter(db::Condition());
    // Both flags are dropped whichever was used. With both set, the stocked-only test comes first
    // and wins, and the other request is not kept for later.
    s.stockedOnlyRequest = s.nonStockedOnlyRequest = false;
    {
        // Signals of the group grid are held back while the grids are bound again; groupChanged is
        // called by hand further down, once the cursor is in place.
        const QSignalBlocker block(groups_);
        groupSource_->setTable(groupTable_.get());
        groups_->setIndexColumns({pw(Lentyna::Lnr), pw(Lentyna::LPav)});
        groups_->setDataSource(groupSource_, {{pw(Lentyna::Lnr), QStringLiteral("Kodas")},
                                              {pw(Lentyna::LPav), QStringLiteral("Pavadinimas")}});
        goodsSource_->setTable(goodsTable_.get());
        goods_->setIndexColumns({pw(prekes::PrKodas), pw(prekes::PrPav), pw(prekes::Artikulas), pw(prekes::Paieska)});
        goods_->setDataSource(goodsSource_, {{pw(prekes::PrKodas), QStringLiteral("Kodas")},
                                             {pw(prekes::PrPav), QStringLiteral("Pavadinimas")},
                                             {pw(prekes::Artikulas), QStringLiteral("Artikulas")},
                                             {pw(prekes::Paieska), QStringLiteral("Paieška")}});
    }
    // Because this line runs at each showing, UniqueConnection prevents a second connection that
    // would run groupChanged twice for one move. It can match only because the slot is a member
    // function; a lambda would not do.
    connect(groups_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GoodsPickerWindow::groupChanged, Qt::UniqueConnection);
    groupTable_->first();
    // The remembered group number is a fitting search key only when the index is exactly the Lnr
    // field. With an index on the name, or on Lnr plus another field, the joined names differ and
    // the cursor stays on the first group.
    if (!all_->isChecked() && s.newGoodsGroup > 0 && groupTable_->indexFields().join(u';') == pw(Lentyna::Lnr))
        groupTable_->findNearest({s.newGoodsGroup});
    groups_->syncToCursor();
    // With no current row after the sync the first one is selected, so a list that isn't empty
    // starts with a current group.
    if (groups_->gridModel()->rowCount() > 0 && !groups_->currentIndex().isValid()) groups_->selectRow(0);
    // Called directly because the current row may be the same as at the last showing, in which
    // case no signal would refresh the goods.
    groupChanged();
    const QStringList order = goodsTable_->indexFields();
    // Returns to the last picked code, again only if the order allows a search by code. It has to
    // follow groupChanged, since applyGoodsFilter puts the cursor back on the first goods row.
    if (!s.lastPickedCode.isEmpty() && (order.isEmpty() || order.join(u';').compare(pw(prekes::PrKodas), Qt::CaseInsensitive) == 0)) {
        goodsTable_->findNearest({s.lastPickedCode.toLongLong()});
        goods_->syncToCursor();
    }
}

// Takes the row from the grid's current index, or from the table cursor when there is none. A row
// out of range, as in an empty group list, leaves the remembered group as it was, and the goods
// are filtered by that one.
void GoodsPickerWindow::groupChanged() {
    const int row = groups_->currentIndex().isValid() ? groups_->currentIndex().row() : groups_->gridModel()->rowOfCurrent();
    if (row >= 0 && row < groups_->gridModel()->rowCount())
        goodsPickerState().newGoodsGroup = groups_->gridModel()->value(row, pw(ddf::Lentyna::Lnr)).toInt();
    applyGoodsFilter();
}

// Filters by the group in the shared state, so clearing the box after showing everything brings
// back the goods of the current group.
void GoodsPickerWindow::applyGoodsFilter() {
    if (!goodsTable_) return;
    if (all_->isChecked()) goodsTable_->setFilter(db::Condition());
    else goodsTable_->setFilter(db::Condition::eq(pw(ddf::prekes::LNr), goodsPickerState().newGoodsGroup));
    goodsTable_->first();
    goodsSource_->notifyDataSetChanged();
    // Selecting the first row gives choose a valid row, so Enter works without moving first.
    if (goods_->gridModel()->rowCount() > 0) goods_->selectRow(0);
}

// The target is replaced at each showing, so one window serves many controls. The final setFocus
// matters beyond the keyboard: the focus event it causes leads to enterGrid, which colours the
// group grid and shows its search panel.
void GoodsPickerWindow::showFor(QWidget *target) {
    target_ = target;
    groupSearch_->clear();
    goodsSearch_->clear();
    openTables();
    show();
    raise();
    activateWindow();
    groups_->setFocus();
}

// The request is taken before showFor, because openTables reads the flags and clears them.
void GoodsPickerWindow::reopen(const core::OpenRequest &request) {
    takeRequest(request);
    showFor(qobject_cast<QWidget *>(request.PickTarget.data()));
}

// Only ever sets the flag. A request without a payload, or with stockedOnly off, leaves alone what
// a caller has already put into the state.
void GoodsPickerWindow::takeRequest(const core::OpenRequest &request) {
    if (const auto *p = request.payloadAs<GoodsPickerRequest>(); p && p->stockedOnly)
        goodsPickerState().stockedOnlyRequest = true;
}

// Without a current row nothing happens and the picker stays open. Otherwise the code is
// remembered and the window hidden before the target is looked at, so the pick counts for the next
// showing even if nobody receives it.
void GoodsPickerWindow::choose() {
    const int row = goods_->currentIndex().isValid() ? goods_->currentIndex().row() : -1;
    if (row < 0) return;
    const QString code = goods_->gridModel()->text(row, pw(ddf::prekes::PrKodas));
    goodsPickerState().lastPickedCode = code;
    hide();
    // target_ is a QPointer, so it reads as null if the asking control was destroyed while the
    // picker was open.
    if (!target_ || !core::CanReceivePick(target_)) return;
    // A grid choosing into its article column takes the article and the code.
    core::PickReceiver *grid = core::pickReceiverOf(target_);
    const QString article = pw(ddf::prekes::Artikulas);
    if (grid && grid->pickReceiverKind() == core::PickReceiver::Kind::DataGrid &&
        grid->selectedFieldName().compare(article, Qt::CaseInsensitive) == 0) {
        // The record goes into edit before its fields are set, and columnExit comes last, when
        // both the article and the code are in place.
        grid->editRecord();
        grid->setFieldValue(article, goods_->gridModel()->text(row, article));
        grid->setFieldValue(QStringLiteral("Kodas"), code);
        grid->columnExit();
        return;
    }
    core::PutPickedValue(target_, code);
}

// Forgetting the last code makes the next showing start on the first goods row instead of
// searching. The target receives nothing.
void GoodsPickerWindow::dropChoice() {
    goodsPickerState().lastPickedCode.clear();
    hide();
}

// Asks for a goods card in new-record mode. With group 12 current, the request carries
// NewGoodsGroup 12. The picker isn't hidden, and the target is passed on with the request.
void GoodsPickerWindow::newGoodsItem() {
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.NewRecordRequested = 1;
    r.PickTarget = target_.data();
    GoodsCardRequest values;
    values.OpenedFromPicker = 1;
    values.PickContext = QStringLiteral("11");
    values.NewGoodsGroup = goodsPickerState().newGoodsGroup;
    r.carry(values);
    core::FormRegistry::instance().create(r, nullptr);
}

// The code is remembered as well as sent, so the next showing can return to the edited item.
// RecordKey is numeric: the text "00123" gives key 123.
void GoodsPickerWindow::editGoodsItem() {
    const int row = goods_->currentIndex().isValid() ? goods_->currentIndex().row() : -1;
    if (row < 0) return;
    goodsPickerState().lastPickedCode = goods_->gridModel()->text(row, pw(ddf::prekes::PrKodas));
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.RecordKey = goodsPickerState().lastPickedCode.toLongLong();
    r.PickTarget = target_.data();
    GoodsCardRequest values;
    values.OpenedFromPicker = 1;
    r.carry(values);
    core::FormRegistry::instance().create(r, nullptr);
}

void GoodsPickerWindow::enterGrid(core::TDBSortGrid *grid) {
    core::TDBSortGrid *other = grid == groups_ ? goods_ : groups_;
    core::TSearchPanel *own = grid == groups_ ? groupSearch_ : goodsSearch_;
    core::TSearchPanel *theirs = grid == groups_ ? goodsSearch_ : groupSearch_;
    grid->setFrameShadow(QFrame::Plain);
    grid->setStyleSheet(QStringLiteral("QTableView { background-color: #FFFFE1; }"));
    other->setFrameShadow(QFrame::Raised);
    other->setStyleSheet(QString());
    own->show();
    // Emptied before it is hidden, so no search text stays behind in a panel the user can't see.
    theirs->clear();
    theirs->hide();
}

// Focus events are looked at but passed on, so the grid still handles them. Keys that end the pick
// or change panes are consumed by returning true; the others go on to the grid.
bool GoodsPickerWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn && (o == groups_ || o == goods_)) enterGrid(static_cast<core::TDBSortGrid *>(o));
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto *ke = static_cast<QKeyEvent *>(e);
    const int k = ke->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Minus counts as Esc only on the numeric keypad; the minus of the main keyboard goes through
    // as an ordinary key.
    if (k == Qt::Key_Escape || (k == Qt::Key_Minus && (ke->modifiers() & Qt::KeypadModifier))) {
        dropChoice();
        return true;
    }
    // The search of the pane being entered is cleared before the focus moves there. Left does the
    // same in the other direction.
    if (o == groups_ && (enter || k == Qt::Key_Right)) {
        goodsSearch_->clear();
        goods_->setFocus();
        return true;
    }
    if (o == goods_ && k == Qt::Key_Left) {
        groupSearch_->clear();
        groups_->setFocus();
        return true;
    }
    if (o == goods_ && enter) {
        choose();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Made on first use and made again if it was deleted, which the QPointer shows as null. It has no
// parent to delete it, so aboutToQuit asks for its deletion; a plain static widget would outlive
// the application object.
GoodsPickerWindow &goodsPicker() {
    static QPointer<GoodsPickerWindow> window;
    if (!window) {
        window = new GoodsPickerWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
    return *window;
}

// The factory hands out the one shared picker instead of a new window and ignores the MDI area. As
// in reopen, the request has to be taken before the showing.
void registerGoodsPickerWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPasGrPrek"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              GoodsPickerWindow &w = goodsPicker();
                              w.takeRequest(request);
                              w.showFor(qobject_cast<QWidget *>(request.PickTarget.data()));
                              return &w;
                          });
}

}  // namespace refdata
