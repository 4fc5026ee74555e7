/*
 * Shows the asset cards in one grid and, for the current card, its value changes and repair costs
 * in two editable grids on tabs. A new current row, or a card number entered above, leads to
 * cardChanged, which has both detail grids leave their current rows and then points both row
 * models at the new card. The card table is opened read-only, and its cursor is shared by the
 * number search and the card grid through the data source. Closing the window first writes the
 * waiting rows and is refused if one of them cannot be left.
 */
#include "fixedassets/ui/value_changes_window.h"

#include "core/company_settings.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "fixedassets/detail_rows.h"
#include "fixedassets/ui/detail_grid.h"
#include "core/ui/window_parts.h"
#include "platform/db/table.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

QList<DetailColumn> amountColumns() {
    using K = DetailColumn::Kind;
    // The currency sign is read when the list is built: with the sign "EUR" the heading becomes
    // "Suma, EUR".
    return {{QStringLiteral("EilNr"), QStringLiteral("Eil. Nr."), K::Integer, -1, 0, true},
            {QStringLiteral("Data"), QStringLiteral("Data"), K::Date},
            // In the company's base currency (the litas was replaced by the euro).
            {QStringLiteral("Suma"), QStringLiteral("Suma, ") + core::companySettings().currencySign, K::Number, 2},
            {QStringLiteral("Priezastis"), QStringLiteral("Priežastis"), K::Text, -1, 60}};
}

// Both tables go through this one description, so each must have the key InvNr and EilNr and the
// amount columns. The parent owns the result. New rows are numbered from the card's last one:
// after 4 comes 5.
CardDetailRows *amountRows(const QString &folder, const char *table, QObject *parent) {
    auto *rows = new CardDetailRows(folder, QString::fromLatin1(table),
                                    {QStringLiteral("InvNr"), QStringLiteral("EilNr")}, amountColumns(), parent);
    rows->rule = amountRowRule;
    // The next row number runs on from the card's last row.
    rows->newRowValues = [rows] { return core::RowValues{{QStringLiteral("EilNr"), rows->lastNumber() + 1}}; };
    return rows;
}

// Given to both grids' addButtons as a callback, so the two ask the same question.
bool askRemove() { return core::AskYesNo(QStringLiteral("Naikinti šį įrašą?")); }

}  // namespace

TfrmITVerte::TfrmITVerte(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITVerte"));
    setWindowTitle(QStringLiteral("Ilg. turto kortelių vertės keitimas"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Inv. Nr."), this));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("edInvNr"));
    // Enter is handled in eventFilter, which sees only the keys of widgets that have this filter
    // installed.
    number_->installEventFilter(this);
    top->addWidget(number_);
    cardLabel_ = new QLabel(this);
    cardLabel_->setObjectName(QStringLiteral("lblKortele"));
    top->addWidget(cardLabel_, 1);
    layout->addLayout(top);

    table_ = std::make_unique<db::Table>(folder, QString::fromLatin1(ddf::AMORT::table_));
    // Read-only is enough, since the edits go to the change and repair tables and the cards are
    // just listed.
    table_->open(db::OpenMode::ReadOnly);
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    cards_ = new core::TDBSortGrid(this);
    cards_->setObjectName(QStringLiteral("dbgKorteles"));
    cards_->setDataSource(source_, {{QString::fromLatin1(ddf::AMORT::InvNr), QStringLiteral("Inv. Nr.")},
                                    {QString::fromLatin1(ddf::AMORT::Pavadinimas), QStringLiteral("Pavadinimas")},
                                    {QString::fromLatin1(ddf::AMORT::PradVerte), QStringLiteral("Prad. vertė"),
                                     QStringLiteral("0.00")}});
    cards_->setSelectionBehavior(QAbstractItemView::SelectRows);
    cards_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    cards_->installEventFilter(this);
    layout->addWidget(cards_, 1);
    // Bound to the selection model the view has now; a later setModel would replace it and the
    // signal would be lost. cardChanged uses the detail grids created below, so no row may become
    // current before they exist.
    connect(cards_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cardChanged(); });

    tabs_ = new QTabWidget(this);
    // view is a reference to the member pointer, so each call fills changes_ or repairs_ as well
    // as adding a tab.
    const auto page = [&](const char *caption, const char *name, CardDetailRows *rows, DetailGridView *&view) {
        auto *w = new QWidget(tabs_);
        auto *l = new QVBoxLayout(w);
        view = new DetailGridView(rows, w);
        view->setObjectName(QString::fromLatin1(name));
        l->addWidget(view);
        auto *buttons = new QHBoxLayout;
        view->addButtons(buttons, askRemove);
        l->addLayout(buttons);
        tabs_->addTab(w, QString::fromUtf8(caption));
    };
    // The row models must exist before the page calls, which take their pointers by value.
    changeRows_ = amountRows(folder, ddf::ITverte::table_, this);
    repairRows_ = amountRows(folder, ddf::ITRemont::table_, this);
    // Added first, so it gets tab index 0, which eventFilter relies on.
    page("Vertės keitimai", "dbgVerte", changeRows_, changes_);
    page("Remonto išlaidos", "dbgRemont", repairRows_, repairs_);
    layout->addWidget(tabs_, 1);

    if (cards_->gridModel()->rowCount() > 0) cards_->selectRow(0);
    // If selectRow has already led here through the signal, shownCard_ matches and the call
    // returns at once.
    cardChanged();
    resize(640, 560);
}

TfrmITVerte::~TfrmITVerte() {
    // table_ is destroyed right after this body, but the grid is a child widget and lives until
    // the QWidget base is destroyed. Detaching it here keeps it from using a table that is gone.
    cards_->setDataSource(nullptr);
}

// Reads the grid's current row, not the table's cursor; without a current row the result is an
// empty string.
QString TfrmITVerte::currentCard() const {
    const QModelIndex i = cards_->currentIndex();
    return i.isValid() ? cards_->gridModel()->text(i.row(), QString::fromLatin1(ddf::AMORT::InvNr)) : QString();
}

void TfrmITVerte::cardChanged() {
    const QString card = currentCard();
    // Moving to another row of the same card, or a second call for one move, must not disturb the
    // rows being edited.
    if (card == shownCard_) return;
    // Rows left waiting on the card before are written first.
    changes_->leaveCurrent();
    repairs_->leaveCurrent();
    shownCard_ = card;
    const QModelIndex i = cards_->currentIndex();
    cardLabel_->setText(i.isValid() ? card + QStringLiteral("  ") +
                                          cards_->gridModel()->text(i.row(), QString::fromLatin1(ddf::AMORT::Pavadinimas))
                                    : QString());
    // Both models get the card, whichever tab is in front, so switching tabs needs no reload.
    changeRows_->setCard(card);
    repairRows_->setCard(card);
}

void TfrmITVerte::locateCard() {
    const QString wanted = number_->text();
    // The text is searched as typed, without trimming. When it is not found, the grid and the
    // detail rows are left alone.
    if (!table_->findKey({wanted})) {
        core::ShowMessageBox(0, QStringLiteral("Tokios IT kortelės nėra !"));
        return;
    }
    // findKey moved only the table's cursor; the source is told first, then the grid follows, and
    // only then can cardChanged read the right row.
    source_->notifyRecordChanged();
    cards_->syncToCursor();
    cardChanged();
    cards_->setFocus();
}

bool TfrmITVerte::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == number_ && enter) {
            locateCard();
            return true;
        }
        if (o == cards_ && enter) {
            tabs_->setCurrentIndex(0);
            changes_->setFocus();
            // Without a current cell the first row is taken at column 1, the date, as column 0 is
            // the row number.
            if (!changes_->currentIndex().isValid() && changeRows_->rowCount() > 0)
                changes_->setCurrentIndex(changeRows_->index(0, 1));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmITVerte::recordOk() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmITVerte::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfrmITVerte::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

void TfrmITVerte::closeEvent(QCloseEvent *e) {
    // Both grids' waiting rows are written; a refused one keeps the window.
    if (!changes_->leaveCurrent() || !repairs_->leaveCurrent()) {
        e->ignore();
        return;
    }
    e->accept();
}

void registerValueChangesWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TfrmITVerte"), core::FormKind::N,
                            [](const core::OpenRequest &) -> QWidget * {
                                // The data folder is read when a window is created, not at
                                // registration, so each window uses the session's folder of that
                                // moment.
                                return new TfrmITVerte(core::session().dataFolder);
                            });
}

}  // namespace fixedassets
