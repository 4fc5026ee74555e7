/*
 * Shows fixed asset cards from one table as a list, in two kinds that differ in filter, columns
 * and commands, and registers both kinds as forms. The grid, filter and find button all work on
 * the window's own read-only table, while the count and sums are read separately by
 * ReadCardListTotals(). Opening or adding a card sets refreshOnActivation_ and hands over to the
 * form registry; when the MDI area makes this window active again, activated() rereads the list. A
 * filter or find result clears the flag, which holds back that reread for the new cards only.
 */
#include "fixedassets/ui/card_list_windows.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_parts.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "fixedassets/print_types.h"
#include "fixedassets/settings.h"
#include "platform/db/table.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace LW = ddf::AMORT;

QString lw(const char *f) { return QString::fromLatin1(f); }

// Pads on the left to ten characters, so 12.5 becomes five spaces and "12.50"; a longer number is
// not cut.
QString amountText(double v) { return QString::asprintf("%10.2f", v); }

}  // namespace

CardListWindow::CardListWindow(CardListKind kind, const QString &folder, QWidget *parent)
    : QWidget(parent), kind_(kind), folder_(folder) {
    const bool balances = kind == CardListKind::Balances;
    setObjectName(balances ? QStringLiteral("frmITLikuc") : QStringLiteral("frmITurtas1"));
    setWindowTitle(balances ? QStringLiteral("Ilgalaikio turto likučiai") : QStringLiteral("Naujos ilgalaikio turto kortelės"));
    // The table is opened and filtered before any widget is built, because the filter button, the
    // find button and the data source below all take a plain pointer to it. The window stays its
    // owner.
    table_ = std::make_unique<db::Table>(folder, lw(LW::table_));
    table_->open(db::OpenMode::ReadOnly);
    table_->setFilter(CardListCondition(kind));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    filter_ = new core::TFilterButton(this);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    filter_->SetDBDataSet(table_.get());
    top->addWidget(filter_);
    find_ = new core::TFindButton(this);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    find_->SetDBDataSet(table_.get());
    top->addWidget(find_);
    top->addStretch(1);
    layout->addLayout(top);

    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(balances ? QStringLiteral("dbgL") : QStringLiteral("DBSortGrid1"));
    QList<core::GridColumn> columns{
        {lw(LW::InvNr), balances ? QStringLiteral("Inv. Nr.") : QStringLiteral("Inv.Nr")},
        {lw(LW::Pavadinimas), lw(LW::Pavadinimas)},
        {lw(LW::PirkData), balances ? QStringLiteral("Pirk. data") : QStringLiteral("Pirk.Data")},
        {lw(LW::PradVerte), balances ? QStringLiteral("Prad. vertė") : QStringLiteral("Prad.vertė"), QStringLiteral("0.00")}};
    // Only the balances show this fifth column; it goes with the depreciation total that the same
    // kind gets below the grid.
    if (balances) columns << core::GridColumn{lw(LW::PradNusdv), QStringLiteral("Prad. nusid."), QStringLiteral("0.00")};
    grid_->setDataSource(source_, columns);
    // The number comes first here, and refresh() counts on that when it goes back to index column
    // 0.
    grid_->setIndexColumns({lw(LW::InvNr), lw(LW::Pavadinimas), lw(LW::PirkData)});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Section 1 is Pavadinimas in both kinds, so the name takes the spare width. A column put
    // before it would need another number here.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The grid has the focus and gets Enter first, so the window watches its keys in
    // eventFilter().
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openSelectedCard(); });
    // search_ stays null for the balances, just as date_ and depreciation_ stay null for the new
    // cards. Code that uses them has to check the pointer or the kind.
    if (!balances) {
        search_ = new core::TSearchPanel(this);
        search_->setObjectName(QStringLiteral("SearchPanel1"));
        search_->setDBSortGrid(grid_);
        layout->addWidget(search_);
    }
    // A filter or find result stays in view until a card is opened again.
    connect(filter_, &core::TFilterButton::filterChanged, this, [this] {
        // A filter turned off clears the whole condition: the list keeps its
        // own cards.
        if (table_->filter().isEmpty()) table_->setFilter(CardListCondition(kind_));
        // Without this the next activation of the new cards list would call refresh(). The
        // balances list ignores the flag and is reread anyway.
        refreshOnActivation_ = false;
        source_->notifyDataSetChanged();
    });
    connect(find_, &core::TFindButton::recordFound, this, [this] {
        refreshOnActivation_ = false;
        // The find button moves the cursor of the table and knows nothing of the grid, so the grid
        // is brought to the record found.
        grid_->syncToCursor();
    });

    auto *info = new QGridLayout;
    // The balances put the date in row 0, the count in row 1 and the totals in row 2; without the
    // date the count is in row 0 and the total in row 1.
    int row = 0;
    if (balances) {
        info->addWidget(new QLabel(QStringLiteral("IT likučių kortelių data"), this), row, 0);
        date_ = new QLabel(moduleSettings().LIKUCIU_DATA, this);
        date_->setObjectName(QStringLiteral("lblData"));
        info->addWidget(date_, row++, 1);
    }
    info->addWidget(new QLabel(QStringLiteral("Kortelių skaičius"), this), row, 0);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblKiekis"));
    info->addWidget(count_, row++, 1);
    info->addWidget(new QLabel(QStringLiteral("Iš viso"), this), row, 0);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("lblSuma"));
    // The row is not advanced here, so that the depreciation total can stand beside this one in
    // column 2.
    info->addWidget(value_, row, 1);
    if (balances) {
        depreciation_ = new QLabel(this);
        depreciation_->setObjectName(QStringLiteral("lblNusid"));
        info->addWidget(depreciation_, row, 2);
    }
    info->setColumnStretch(3, 1);
    layout->addLayout(info);
    showTotals();
    resize(620, 520);
}

CardListWindow::~CardListWindow() {
    // The table is a member and is gone before QWidget deletes its children, which include the
    // grid and the source. Both are therefore detached first, so that neither reaches for a
    // destroyed table.
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
}

QString CardListWindow::recordFormName() const {
    return kind_ == CardListKind::Balances ? QStringLiteral("frmITLikuc") : QStringLiteral("frmITurtas1");
}

// Counts the rows of the grid model, not the records of the table. Opening a card, the date
// question in NewCard() and the toolbar all depend on this answer.
bool CardListWindow::empty() const { return grid_->gridModel()->rowCount() == 0; }

// Only the folder and the kind are passed on, so a filter the user sets in the window does not
// narrow the count or the sums.
void CardListWindow::showTotals() {
    const CardListTotals t = ReadCardListTotals(folder_, kind_);
    count_->setText(QString::number(t.count));
    value_->setText(amountText(t.pradVerte));
    if (depreciation_) depreciation_->setText(amountText(t.pradNusdv));
}

void CardListWindow::refresh() {
    if (kind_ == CardListKind::Balances) {
        // The balance date of the first card in the order in effect, then the number order again.
        table_->first();
        // With no card to show, eof() holds right after first() and the label is emptied.
        date_->setText(table_->eof() ? QString() : table_->field(lw(LW::KortData)).asString());
        grid_->setIndexColumn(0);
    }
    // The table is reread before the source and the grid model are told, so that they take up the
    // new rows and not the old ones.
    table_->refresh();
    source_->notifyDataSetChanged();
    grid_->gridModel()->reload();
    showTotals();
    core::showToolbarStateOf(this, *this);
}

void CardListWindow::activated() {
    // The flag starts as true and a refresh does not clear it: once a card has been opened, each
    // activation rereads the list until a filter or find result clears the flag.
    if (kind_ == CardListKind::Balances || refreshOnActivation_) refresh();
    core::showToolbarStateOf(this, *this);
}

void CardListWindow::openSelectedCard() {
    if (empty()) return;
    const QModelIndex i = grid_->currentIndex();
    // With no current cell the first row is taken; empty() has already ruled out a list without
    // rows.
    const int row = i.isValid() ? i.row() : 0;
    core::WaitCursor wait;
    core::OpenRequest r(kind_ == CardListKind::Balances ? QStringLiteral("TfrmLikuciai") : QStringLiteral("TfrmTurtas1"));
    // The card is asked for by its inventory number and not by its row, which may mean another
    // card in another order.
    r.RecordKey = grid_->gridModel()->value(row, lw(LW::InvNr));
    // Set before the card opens, so that coming back to this window shows what was changed there.
    refreshOnActivation_ = true;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void CardListWindow::NewCard() {
    core::OpenRequest r(kind_ == CardListKind::Balances ? QStringLiteral("TfrmLikuciai") : QStringLiteral("TfrmTurtas1"));
    r.NewRecordRequested = 1;
    if (kind_ == CardListKind::Balances) {
        table_->first();
        grid_->syncToCursor();
        // The date is asked for when the list has no rows or when the setting holds nothing but
        // spaces. Otherwise the new card opens at once.
        if (empty() || moduleSettings().LIKUCIU_DATA.trimmed().isEmpty()) {
            const QDate today = core::today();
            // Proposes the first day of the current month: on the 17th the text still ends in
            // ".01".
            const QString proposed = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy.MM.dd"));
            // A cancelled question leaves the balance date empty.
            const QString date = core::InputDate(QStringLiteral("Pasirinkimas"),
                                                 QStringLiteral("Pasirinkite datą arba spauskite <ENTER>"), proposed);
            // A date not written is told there: no card is opened without
            // it (the card takes its date from the file); "Naujas" again
            // once the file is free.
            if (!WriteBalanceDate(core::session().pdbPath, date, pdbWaitMs)) {
                // No card window follows, so the toolbar is set for this window again before
                // leaving.
                core::showToolbarStateOf(this, *this);
                return;
            }
            // The label shows the new date at once; a later refresh() takes it from the first card
            // instead.
            date_->setText(date);
        }
    }
    refreshOnActivation_ = true;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void CardListWindow::recordPrint() {
    // The window passes itself as the print source, so the form can take the label texts and
    // printedRows() from it. For the balances nothing happens, and their toolbar does not offer
    // printing either.
    if (kind_ == CardListKind::NewCards) printforms::ShowPrintFormList(kNewCardsListDocumentType, 1, this);
}

void CardListWindow::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> CardListWindow::offeredActions() const {
    if (kind_ == CardListKind::Balances)
        return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionNutraukti});
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti});
}

core::ToolbarState CardListWindow::toolbarState() const {
    if (kind_ == CardListKind::Balances) {
        // Without a row there is nothing for "Gerai" to open. The new cards list leaves it
        // available even then, and openSelectedCard() simply returns.
        if (empty()) return core::availableOnly({core::ActionNaujas, core::ActionNutraukti});
        return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionNutraukti});
    }
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionSpausdinti});
}

QString CardListWindow::balanceDateText() const { return date_ ? date_->text() : QString(); }
QString CardListWindow::countText() const { return count_->text(); }
QString CardListWindow::valueTotalText() const { return value_->text(); }
QString CardListWindow::depreciationTotalText() const { return depreciation_ ? depreciation_->text() : QString(); }

QList<CardListRow> CardListWindow::printedRows() const {
    QList<CardListRow> out;
    // A second table object does the reading, so the loop does not move the cursor of the table
    // behind the grid.
    db::Table t(folder_, lw(LW::table_));
    t.open(db::OpenMode::ReadOnly);
    const QString index = table_->indexName();
    // The order and the filter are copied from the window's table, so the print has the same cards
    // in the same order as the list. With no index name the table keeps the order it opened with.
    if (!index.isEmpty()) t.setIndex(index);
    t.setFilter(table_->filter());
    for (t.first(); !t.eof(); t.next())
        out << CardListRow{t.field(lw(LW::InvNr)).asString(), t.field(lw(LW::Pavadinimas)).asString(),
                           t.field(lw(LW::PirkData)).asString(), t.field(lw(LW::PradVerte)).asFloat(),
                           t.field(lw(LW::PradNusdv)).asFloat()};
    return out;
}

bool CardListWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSelectedCard();
            // The key counts as handled; passed on, it would reach the grid's own Enter handling
            // too.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerCardListWindows(core::FormRegistry &registry) {
    // Gives back a creator bound to one kind, so both registrations below share the same opening
    // steps.
    const auto make = [](CardListKind kind) {
        return [kind](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
            // The constructor reads the balance date from the module settings, so they are
            // reloaded before the window is made.
            reloadModuleSettings();
            auto *w = new CardListWindow(kind, core::session().dataFolder);
            core::showWindow(w, area, {}, true);
            if (area)
                QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *sub) {
                    // The area signals each change of active window, with null when none is
                    // active, so only this window's own turn counts. The window is also the
                    // context of the connection, which ends with it, so the captured pointer is
                    // not used after its deletion.
                    if (sub && sub->widget() == w) w->activated();
                });
            return w;
        };
    };
    registry.registerForm(QStringLiteral("TfrmITurtas1"), core::FormKind::F, make(CardListKind::NewCards));
    registry.registerForm(QStringLiteral("TfrmITLikuc"), core::FormKind::F, make(CardListKind::Balances));
}

}  // namespace fixedassets
