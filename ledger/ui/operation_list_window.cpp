/*
 * Shows the operations of one data folder in a grid over an OperationList, lets the user search
 * them by one of four modes, and opens the operation card for the current row or for a new entry.
 * The list owns the table and its cursor; the data source, grid, filter and find buttons all work
 * on that same table. Code that moves the cursor or changes the rows must therefore tell the
 * source or grid afterwards, as showCurrent and refresh do. Typed characters gather in Edit1,
 * Enter there starts the search, and focus then returns to the grid.
 */
#include "ledger/ui/operation_list_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <functional>

namespace ledger {

namespace {

QString lw(const char *name) { return QString::fromLatin1(name); }

QMdiArea *programArea() { return core::TPforma::instance() ? core::TPforma::instance()->mdiArea() : nullptr; }

bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A printable character typed without Ctrl or Alt.
bool isPrintableKey(const QKeyEvent *k) {
    // The empty test must come first, since arrows and bare modifier keys carry no text and at(0)
    // needs a character. Shift is allowed, so capitals count as typing, while the control
    // character of Enter fails isPrint.
    return !k->text().isEmpty() && k->text().at(0).isPrint() &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Runs a step of the list's search; an engine error goes to the
// application's handler and the window carries on.
void runListStep(const std::function<void()> &step) {
    // Only db::DbError stops here; other exceptions pass on to the caller. Callers can't tell that
    // a step failed, so what follows must be valid with the list in whatever state it was left.
    try {
        step();
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
}

}  // namespace

Toperforma::Toperforma(const QString &dataFolder, QMdiArea *area, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), area_(area), list_(std::make_unique<OperationList>(dataFolder)) {
    setObjectName(QStringLiteral("operforma"));
    setWindowTitle(QStringLiteral("Buhalterinių operacijų sąrašas"));
    setMinimumSize(640, 260);
    resize(640, 460);

    const struct {
        const char *caption;
        const char *name;
        int left, width;
    } modes[] = {{"Numeris", "SortBtn1", 8, 96},
                 {"Data", "SortBtn2", 108, 96},
                 {"Komentaras", "SortBtn3", 208, 110},
                 {"Dokumento Nr.", "SortBtn4", 322, 120}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(modes[i].caption), this);
        b->setObjectName(lw(modes[i].name));
        b->setGeometry(modes[i].left, 22, modes[i].width, 24);
        b->setFocusPolicy(Qt::NoFocus);
        // Modes count from 1 and the buttons from 0: i = 2 gives mode 3, Ctrl+3 and
        // modeButtons_[2], and modeButton() subtracts the 1 again. The order of the rows in modes
        // must therefore match the values of OperationSearchMode.
        const auto mode = OperationSearchMode(i + 1);
        connect(b, &QPushButton::clicked, this, [this, mode] { setSearchMode(mode); });
        auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        // Limits Ctrl+1 to Ctrl+4 to this window and its children, so that other windows open at
        // the same time don't react to them.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, mode] { setSearchMode(mode); });
        modeButtons_[size_t(i)] = b;
    }
    SpBt = new QPushButton(QStringLiteral("▼"), this);
    SpBt->setObjectName(QStringLiteral("SpBt"));
    SpBt->setFlat(true);
    SpBt->setFocusPolicy(Qt::NoFocus);
    SpBt->resize(16, 16);

    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->SetDBDataSet(&list_->table());
    FilterButton1->setGeometry(460, 22, 80, 24);
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    FindButton1->SetDBDataSet(&list_->table());
    FindButton1->setGeometry(544, 22, 80, 24);

    source_ = new core::TDataSource(this);
    source_->setTable(&list_->table());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    using namespace ddf::Buh1;
    // This column has no field of its own: its text is computed from Dtip and Dnum, which reach
    // calc in the order of inputs.
    core::GridColumn number{QString(), QStringLiteral("Numeris")};
    number.inputs = {lw(Dtip), lw(Dnum)};
    number.calc = [](const QVariantList &v) -> QVariant {
        return typedOperationNumber(v.value(0).toInt(), v.value(1).toInt());
    };
    grid_->gridModel()->setExtraFields({lw(Dtip), lw(Dnum)});
    grid_->setDataSource(source_, {number,
                                   {lw(Rdata), QStringLiteral("Data")},
                                   {lw(Koment), QStringLiteral("Komentaras")},
                                   {lw(Dokumentas), lw(Dokumentas)}});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid_->setGeometry(8, 52, width() - 16, height() - 52 - 40);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    // A new filter changes the set of rows, so the source is told first, then refresh() reloads
    // the grid and updates the toolbar, whose state depends on the row count.
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] {
        source_->notifyDataSetChanged();
        refresh();
    });
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { showCurrent(); });

    Label1 = new QLabel(QStringLiteral("&Rasti"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, height() - 30, 40, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(52, height() - 32, 160, 24);
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);
    RBtn = new QPushButton(this);
    RBtn->setObjectName(QStringLiteral("RBtn"));
    RBtn->setToolTip(QStringLiteral("Tęsti paiešką pagal nurodytą tekstą"));
    RBtn->setGeometry(220, height() - 32, 200, 24);
    RBtn->hide();
    connect(RBtn, &QPushButton::clicked, this, [this] { RBtnClick(); });

    // Distances from the bottom edge, kept by resizeEvent. QRect::bottom() is y + height - 1, so
    // at height 460 the grid (top 52, height 368) ends at 419 and its gap is 41; resizeEvent adds
    // the 1 back: 460 - 41 - 52 + 1 = 368.
    gridBottomGap_ = height() - grid_->geometry().bottom();
    labelBottomGap_ = height() - Label1->y();
    editBottomGap_ = height() - Edit1->y();

    placeMarker();
    // Inside an MDI area the list is reread whenever its subwindow becomes active, which picks up
    // changes made in other windows meanwhile. Without an area, changeEvent does this.
    if (area) {
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w->widget() == this) refresh();
        });
    }
    showCurrent();
}

// The member list_ is destroyed right after this body, but the child widgets only later, in the
// QWidget destructor. Detaching them here keeps the grid and source from holding a table that is
// already gone.
Toperforma::~Toperforma() {
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
}

QPushButton *Toperforma::modeButton(OperationSearchMode mode) const { return modeButtons_[size_t(int(mode) - 1)]; }

void Toperforma::placeMarker() {
    // The mode is read from the list, not passed in, so after a failed setMode the marker still
    // shows the mode the list reports. The 8 is half of the marker's width: for SortBtn1, x is 8 +
    // 48 - 8 = 48 and y is 22 - 16 = 6.
    const QPushButton *b = modeButton(list_->mode());
    SpBt->move(b->x() + b->width() / 2 - 8, b->y() - 16);
}

void Toperforma::showCurrent() {
    source_->notifyRecordChanged();
    grid_->syncToCursor();
}

void Toperforma::setSearchMode(OperationSearchMode mode) {
    runListStep([&] { list_->setMode(mode); });
    source_->notifyDataSetChanged();
    grid_->gridModel()->reload();
    showCurrent();
    placeMarker();
}

void Toperforma::Edit1KeyUp() {
    const QString text = Edit1->text();
    // Painting is held back while the search moves the cursor, so each way out has to switch it on
    // again. After an engine error the typed text and the focus stay as they are, and the user can
    // correct the text and retry.
    grid_->setUpdatesEnabled(false);
    try {
        list_->search(text);
    } catch (const db::DbError &e) {
        grid_->setUpdatesEnabled(true);
        core::HandleApplicationError(e);
        return;
    }
    if (!list_->continueText().isEmpty()) {
        RBtn->setText(list_->continueText());
        RBtn->show();
    }
    showCurrent();
    grid_->setUpdatesEnabled(true);
    grid_->setFocus();
    Edit1->clear();
}

void Toperforma::RBtnClick() {
    runListStep([&] { list_->continueSearch(); });
    showCurrent();
    grid_->setFocus();
}

// The order matters: the list is reread, the model reloads from it, the grid selects the cursor's
// row, and only then is the toolbar computed from the new row count.
void Toperforma::refresh() {
    runListStep([&] { list_->refresh(); });
    grid_->gridModel()->reload();
    grid_->syncToCursor();
    if (core::RecordToolbar *t = core::RecordToolbar::instance()) t->setState(toolbarState());
}

void Toperforma::openCard(bool isNew) {
    std::optional<OperationKey> operation;
    if (!isNew) {
        const QModelIndex at = grid_->currentIndex();
        // The grid's selected row may differ from the table's cursor, and current() reads the
        // operation at the cursor, so the cursor is moved to the selected row first. For a new
        // operation the key stays empty.
        if (at.isValid()) grid_->gridModel()->moveCursorToRow(at.row());
        operation = list_->current();
        if (!operation) return;  // an empty list
    }
    const core::OpenRequest request = operationCardRequest(operation);
    // When set, cardOpener takes the request in place of the form registry. Otherwise the card
    // opens in this window's own area, or in the main window's if it has none.
    if (cardOpener)
        cardOpener(request);
    else
        core::FormRegistry::instance().open(request, area_ ? area_ : programArea());
}

std::array<bool, core::RecordActionCount> Toperforma::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = true;
    return a;
}

core::ToolbarState Toperforma::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNaujas] = 1;
    // An empty list has nothing to open, so Gerai is off there, while Naujas stays on.
    s[core::ActionGerai] = grid_->gridModel()->rowCount() > 0 ? 1 : 0;
    return s;
}

bool Toperforma::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == Edit1 && isEnter(k)) {
        // The search waits for the key release because it moves the focus to the grid. Run on the
        // press, it would let the grid receive the release of the same Enter and call recordOk at
        // once.
        if (e->type() == QEvent::KeyRelease) Edit1KeyUp();
        return true;
    }
    if (o == grid_) {
        if (isEnter(k)) {
            // The press is swallowed too, so the table view doesn't act on Enter itself; releases
            // from a held key are skipped, and recordOk runs once.
            if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) recordOk();
            return true;
        }
        if (e->type() == QEvent::KeyPress && isPrintableKey(k)) {
            Edit1->setText(Edit1->text() + k->text());
            Edit1->setFocus();
            Edit1->setCursorPosition(int(Edit1->text().size()));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void Toperforma::keyPressEvent(QKeyEvent *e) {
    // Catches typing that reaches the window when neither the grid's filter nor Edit1 took it, so
    // a search can start from wherever the focus is.
    if (!Edit1->hasFocus() && isPrintableKey(e)) {
        Edit1->setText(Edit1->text() + e->text());
        Edit1->setFocus();
        Edit1->setCursorPosition(int(Edit1->text().size()));
        return;
    }
    QWidget::keyPressEvent(e);
}

void Toperforma::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (!grid_) return;
    const int h = height();
    grid_->setGeometry(grid_->x(), grid_->y(), width() - 2 * grid_->x(), h - gridBottomGap_ - grid_->y() + 1);
    Label1->move(Label1->x(), h - labelBottomGap_);
    Edit1->move(Edit1->x(), h - editBottomGap_);
    RBtn->move(RBtn->x(), h - editBottomGap_);
    // The filter and search buttons stay at the right edge, clear of the mode buttons.
    const int right = std::max(width() - 8, modeButtons_[3]->geometry().right() + 8 + 2 * 84);
    // At width 640, right is max(632, 441 + 8 + 168 = 617) = 632, which puts FindButton1 at 552
    // and FilterButton1 at 468.
    FindButton1->move(right - FindButton1->width(), FindButton1->y());
    FilterButton1->move(FindButton1->x() - 4 - FilterButton1->width(), FilterButton1->y());
}

void Toperforma::changeEvent(QEvent *e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !area_) refresh();
    QWidget::changeEvent(e);
}

void registerOperationListWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("Toperforma"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folder is read from the session each time a window is opened,
                              // and the request itself isn't used.
                              auto *w = new Toperforma(core::session().dataFolder, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
