/*
 * Shows a list of cards above the mileage rows of the selected card, with a year and a month that
 * give the period. The cards are read once, in the constructor; selecting one passes its number to
 * the detail model, which then serves that card's rows. The chosen period does not filter either
 * grid: it pre-fills new mileage rows and heads the printout. While a mileage row is pending the
 * toolbar allows nothing but OK, and it is refreshed after edits, card changes and deletions. For
 * printing, the window acts as the data source and reads the kilometres from the table itself.
 */
#include "fixedassets/ui/mileage_window.h"

#include "core/clock.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "fixedassets/detail_rows.h"
#include "fixedassets/print_types.h"
#include "fixedassets/routines.h"
#include "fixedassets/sql_names.h"
#include "fixedassets/ui/detail_grid.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "core/ui/window_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// January stands at index 0, so the combo index is the month number less one; period() adds that
// one back. The text is UTF-8 and must be read with fromUtf8.
const char *const kMonths[] = {"Sausis",  "Vasaris", "Kovas",    "Balandis", "Gegužė",  "Birželis",
                               "Liepa",   "Rugpjūtis", "Rugsėjis", "Spalis", "Lapkritis", "Gruodis"};

}  // namespace

TfrmITRida::TfrmITRida(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITRida"));
    setWindowTitle(QStringLiteral("Ridos reikšmės"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Transporto priemonių ridos periodas"), this));
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("seMetai"));
    year_->setRange(1990, 2100);
    year_->setValue(core::today().year());
    top->addWidget(year_);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("cbMenuo"));
    for (const char *m : kMonths) month_->addItem(QString::fromUtf8(m));
    month_->setCurrentIndex(core::today().month() - 1);
    top->addWidget(month_);
    top->addStretch(1);
    layout->addLayout(top);

    // The mileage cards.
    cardRows_ = new core::GridModel(this);
    {
        namespace A = ddf::AMORT;
        // Cards whose SkaicMetodas is 2 are listed, in card number order.
        db::Query q(folder);
        const Sql s{folder};
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = 2 ORDER BY %7")
                      .arg(L(A::InvNr), L(A::Pavadinimas), L(A::PirkData), L(A::PradVerte), s.table(A::table_),
                           L(A::SkaicMetodas), s.primary(A::table_, A::InvNr)));
        q.exec();
        std::vector<QVariantList> rows;
        // The query stands on its first row after exec, so the loop reads before it steps; an
        // empty result leaves the list empty.
        for (; !q.eof(); q.next()) rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
        cardRows_->setColumns({{L(A::InvNr), QStringLiteral("Inv. Nr.")},
                               {L(A::Pavadinimas), QStringLiteral("Pavadinimas")},
                               {L(A::PirkData), QStringLiteral("Pirk. data")},
                               {L(A::PradVerte), QStringLiteral("Prad. vertė"), QStringLiteral("0.00")}});
        // The field names must follow the order of the SELECT, because each row is a plain list
        // matched to them by position.
        cardRows_->setRows({L(A::InvNr), L(A::Pavadinimas), L(A::PirkData), L(A::PradVerte)}, std::move(rows));
    }
    cards_ = new QTableView(this);
    cards_->setObjectName(QStringLiteral("dbgRes"));
    cards_->setModel(cardRows_);
    cards_->setSelectionBehavior(QAbstractItemView::SelectRows);
    cards_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Section 1 is the name column. It exists only once the model is set, so this must stay below
    // setModel.
    cards_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(cards_, 1);
    // setModel installs a new selection model, so the connection has to come after it. The slot
    // uses rows_ and mileage_, so no row may be selected until both are created.
    connect(cards_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cardChanged(); });

    using K = DetailColumn::Kind;
    rows_ = new CardDetailRows(folder, QString::fromLatin1(ddf::ITRida::table_),
                               {QStringLiteral("InvNr"), QStringLiteral("Periodas")},
                               {{QStringLiteral("Periodas"), QStringLiteral("Periodas"), K::Text, -1, 7},
                                {QStringLiteral("Km"), QStringLiteral("Nuvažiuota, km"), K::Number, 3}},
                               this);
    // A new row is for the window's period.
    rows_->newRowValues = [this] { return core::RowValues{{QStringLiteral("Periodas"), period()}}; };
    connect(rows_, &QAbstractItemModel::dataChanged, this, [this] { updateToolbar(); });
    connect(rows_, &QAbstractItemModel::rowsInserted, this, [this] { updateToolbar(); });
    mileage_ = new DetailGridView(rows_, this);
    mileage_->setObjectName(QStringLiteral("dbgRida"));
    layout->addWidget(mileage_, 1);
    auto *buttons = new QHBoxLayout;
    mileage_->addButtons(buttons, [] { return core::AskYesNo(QStringLiteral("Pašalinti šį įrašą ?")); });
    layout->addLayout(buttons);

    // Selecting the first row makes it current, which runs cardChanged through the connection
    // above and loads that card's mileage.
    if (cardRows_->rowCount() > 0) cards_->selectRow(0);
    cardChanged();
    resize(600, 520);
}

TfrmITRida::~TfrmITRida() = default;

// Year 2024 with combo index 2 gives "2024.03". The month is padded to two digits so that periods
// sorted as text are also in time order.
QString TfrmITRida::period() const {
    return QStringLiteral("%1.%2").arg(year_->value()).arg(month_->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

// With no current row the result is an empty string, which is also the starting value of
// shownCard_.
QString TfrmITRida::currentCard() const {
    const QModelIndex i = cards_->currentIndex();
    return i.isValid() ? cardRows_->text(i.row(), QString::fromLatin1(ddf::AMORT::InvNr)) : QString();
}

void TfrmITRida::cardChanged() {
    const QString card = currentCard();
    // A repeated call for the same card stops here, so its rows are not reloaded under an edit in
    // progress.
    if (card == shownCard_) return;
    // The edited row is left before the model moves to another card, while it still belongs to the
    // old one.
    mileage_->leaveCurrent();
    shownCard_ = card;
    rows_->setCard(card);
    updateToolbar();
}

void TfrmITRida::updateToolbar() { core::showToolbarStateOf(this, *this); }

// Leaving the current row is what ends its edit. If a row is still pending afterwards, the
// refreshed toolbar keeps OK as the one available action.
void TfrmITRida::recordOk() {
    mileage_->leaveCurrent();
    updateToolbar();
}

// Removes the current mileage row, never the card. The toolbar is refreshed by hand because the
// constructor connects changed and inserted rows, but not removed ones.
void TfrmITRida::recordDelete() {
    const QModelIndex i = mileage_->currentIndex();
    if (!i.isValid()) return;
    if (core::AskByCode(3) != core::Answer::Yes) return;
    rows_->removeRowAt(i.row());
    updateToolbar();
}

// Gives one printed row per listed card, in the order of the card grid, whatever period is chosen.
// The kilometres come from the table, not from the grid's model, so a pending edit would not be in
// them; the toolbar allows printing only when no row is pending.
QList<MileagePrintSource::Row> TfrmITRida::mileageRows() const {
    QList<Row> out;
    db::Table t(folder_, QString::fromLatin1(ddf::ITRida::table_));
    t.open(db::OpenMode::ReadOnly);
    for (int r = 0; r < cardRows_->rowCount(); ++r) {
        Row p;
        p.invNr = cardRows_->text(r, QString::fromLatin1(ddf::AMORT::InvNr));
        p.name = cardRows_->text(r, QString::fromLatin1(ddf::AMORT::Pavadinimas));
        p.purchaseDate = cardRows_->text(r, QString::fromLatin1(ddf::AMORT::PirkData));
        // Numbers are formatted with a decimal point whatever the locale: 1234.5 becomes "1234.50"
        // here, and 12.5 km becomes "12.500" below.
        p.value = QString::number(cardRows_->value(r, QString::fromLatin1(ddf::AMORT::PradVerte)).toDouble(), 'f', 2);
        // The card's first row in period order, as the grid stands on it.
        t.setRange({p.invNr}, {p.invNr});
        // The range limits the table to this card's rows and first() steps to the start of it. A
        // card without mileage is at eof at once and is still printed, with km left unset.
        t.first();
        if (!t.eof()) p.km = QString::number(t.field(QString::fromLatin1(ddf::ITRida::Km)).asFloat(), 'f', 3);
        out << p;
    }
    return out;
}

// Year 2024 and March give "2024 m.  Kovas", unlike the numeric form that period() puts in the
// rows.
QString TfrmITRida::printedPeriod() const {
    return QString::number(year_->value()) + QStringLiteral(" m.  ") + month_->currentText();
}

void TfrmITRida::recordPrint() { printforms::ShowPrintFormList(kMileageDocumentType, 1, this); }

void TfrmITRida::recordCancel() {
    // An edit not written is dropped.
    rows_->reload();
    core::closeWithFrame(this);
}

// The fixed set of buttons this window has; toolbarState decides which of them can be used at the
// moment.
std::array<bool, core::RecordActionCount> TfrmITRida::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionPasalinti, core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TfrmITRida::toolbarState() const {
    // pendingRow is negative when no row is being edited. A pending row must be finished with OK
    // before deleting, printing or cancelling becomes available.
    if (rows_->pendingRow() >= 0) return core::availableOnly({core::ActionGerai});
    return core::availableOnly({core::ActionNutraukti, core::ActionPasalinti, core::ActionSpausdinti});
}

void registerMileageWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TfrmITRida"), core::FormKind::N,
                            [](const core::OpenRequest &) -> QWidget * {
                                // The data folder is taken from the session each time the window
                                // is opened, not when the form is registered.
                                return new TfrmITRida(core::session().dataFolder);
                            });
}

}  // namespace fixedassets
