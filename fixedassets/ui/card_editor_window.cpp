/*
 * Shows and edits one fixed asset card through a CardModel that the window owns, with entry fields
 * on top, a hidden state panel and tabs of lists below. The model holds the data, and showCard()
 * refills the widgets from it after a move, save or removal. Moving to another card first saves
 * pending changes and stays put if the save is refused, while closing the window drops them. A
 * write-off or sale takes two saves: chooseState() stores the new state, then carryOut() adds the
 * date and reason. cancelOperation() puts back what showStatePanel() remembered.
 */
#include "fixedassets/ui/card_editor_window.h"

#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/field_captions.h"
#include "ddf/names.h"
#include "fixedassets/print_types.h"
#include "fixedassets/ui/card_fields.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "core/ui/window_parts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace KE = ddf::AMORT;

// The grid starts with no rows and one column for each title; fillDetails() sets the row count
// later. Switching off the edit triggers keeps the user from typing into the cells, so changes
// come in through the model alone.
QTableWidget *readOnlyGrid(QWidget *parent, const QString &name, const QStringList &titles) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// The grid takes ownership of the new item and deletes the one it replaces, so refilling a grid
// does not leak. The row must already exist, which is why callers set the row count first.
void setCell(QTableWidget *g, int row, int column, const QString &text) {
    g->setItem(row, column, new QTableWidgetItem(text));
}

// The rows of a code list (code, name) for a reason list box.
void fillCodes(QComboBox *box, const QString &folder, const char *table, const char *code, const char *name) {
    box->clear();
    // The blank first entry carries an invalid QVariant and stands for "no reason". chooseState()
    // relies on it being at index 0 when it resets the box, and carryOut() then passes that empty
    // value to the model.
    box->addItem(QString(), QVariant());
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        box->addItem(t.field(QString::fromLatin1(name)).asString(), t.field(QString::fromLatin1(code)).value());
}

}  // namespace

// The order of construction matters: the model comes before the fields that work on it, and the
// closing showCard() needs every grid and label to exist already.
TfrmITElmKrt::TfrmITElmKrt(const QString &folder, const FixedAssetSettings &settings, const QString &invNr,
                           QWidget *parent)
    : QWidget(parent),
      model_(std::make_unique<CardModel>(folder, settings, CardModel::Rules::Editor,
                                         QStringLiteral("IT elemento kortelė"))) {
    setObjectName(QStringLiteral("frmITElmKrt"));
    setWindowTitle(QStringLiteral("IT elemento kortelė"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    fields_ = new CardFields(model_.get(), this);
    layout->addWidget(fields_);
    // The label this handler writes to is created further down with the history page, so the
    // signal must not be emitted before the constructor gets there.
    connect(fields_, &CardFields::edited, this, [this] {
        // The format pads to eight characters with two decimals: 12.5 becomes "12.50" with three
        // spaces in front.
        residual_->setText(QString::asprintf("%8.2f", model_->balance().residual()));
        updateToolbar();
    });

    auto *buttons = new QHBoxLayout;
    // The loop index is cast straight to CardModel::Move, so both arrays must list the buttons in
    // the order of that enum's values.
    const char *names[] = {"btnPirmas", "btnAnkstesnis", "btnSekantis", "btnPaskutinis"};
    const char *captions[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = core::addPlainButton(this, buttons, QString::fromLatin1(captions[i]),
                                              [this, i] { moveTo(CardModel::Move(i)); });
        b->setObjectName(QString::fromLatin1(names[i]));
    }
    core::addPlainButton(this, buttons, QStringLiteral("Keisti IT kortelės stovį"), [this] { showStatePanel(); })
        ->setObjectName(QStringLiteral("btnStovis"));
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The state panel, hidden until asked for.
    statePanel_ = new QWidget(this);
    statePanel_->setObjectName(QStringLiteral("pnlStovis"));
    auto *stateRow = new QHBoxLayout(statePanel_);
    states_ = new QListWidget(statePanel_);
    states_->setObjectName(QStringLiteral("lbStovis"));
    {
        db::Table t(folder, QString::fromLatin1(ddf::stovis::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            auto *item = new QListWidgetItem(t.field(QString::fromLatin1(ddf::stovis::pavadinimas)).asString(), states_);
            // The row shows the name and keeps the code in UserRole. Both chooseState() and
            // showStatePanel() work with the code, so the names may repeat or change without harm.
            item->setData(Qt::UserRole, t.field(QString::fromLatin1(ddf::stovis::stovisid)).asInteger());
        }
    }
    // A state is applied on activation, not on selection. That lets showStatePanel() highlight the
    // current state with setCurrentRow() without changing the card, and lets the user walk the
    // list with the arrow keys.
    connect(states_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { chooseState(item->data(Qt::UserRole).toInt()); });
    stateRow->addWidget(states_);
    pages_ = new QStackedWidget(statePanel_);
    // Builds one operation page and hands its date, reason and state widgets back through the
    // reference parameters, which are bound to the window's members. The sale flag picks the
    // object names and is passed on to cancelOperation().
    const auto operationPage = [&](const char *name, const char *title, QLineEdit *&date, QComboBox *&reason,
                                   QLabel *&state, const char *run, const char *cancel, bool sale) {
        auto *page = new QWidget(pages_);
        page->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(page);
        g->addWidget(new QLabel(QString::fromUtf8(title), page), 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Stovis"), page), 1, 0);
        state = new QLabel(page);
        g->addWidget(state, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Data"), page), 2, 0);
        date = new QLineEdit(page);
        date->setObjectName(sale ? QStringLiteral("edPardData") : QStringLiteral("edNursData"));
        g->addWidget(date, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Priežastis"), page), 3, 0);
        reason = new QComboBox(page);
        reason->setObjectName(sale ? QStringLiteral("cbPardPrz") : QStringLiteral("cbNurasPrz"));
        g->addWidget(reason, 3, 1);
        auto *row = new QHBoxLayout;
        // Both pages run the same carryOut(), which tells a write-off from a sale by the page that
        // is current.
        core::addPlainButton(page, row, QString::fromUtf8(run), [this] { carryOut(); })
            ->setObjectName(sale ? QStringLiteral("btnParduoti") : QStringLiteral("btnNurasyti"));
        // The flag is captured by value because the click comes long after this lambda's
        // parameters are gone.
        core::addPlainButton(page, row, QString::fromUtf8(cancel), [this, sale] { cancelOperation(sale); })
            ->setObjectName(sale ? QStringLiteral("btnNaikinti") : QStringLiteral("btnAtsaukti"));
        g->addLayout(row, 4, 0, 1, 2);
        pages_->addWidget(page);
    };
    // The order of adding fixes the page numbers used elsewhere: 0 is the write-off, 1 the sale
    // and 2 the plain message. Inserting a page before these would make carryOut() and
    // showStatePanel() pick the wrong one.
    operationPage("Nurasyti", "Nurašymas", writeOffDate_, writeOffReason_, writeOffState_, "Įvykdyti nurašymą",
                  "Atšaukti operaciją", false);
    operationPage("Parduoti", "Pardavimas", saleDate_, saleReason_, saleState_, "Įvykdyti pardavimą",
                  "Naikinti operaciją", true);
    auto *other = new QLabel(QStringLiteral("Operacija įvykdyta"), pages_);
    other->setObjectName(QStringLiteral("Other"));
    pages_->addWidget(other);
    stateRow->addWidget(pages_, 1);
    core::addPlainButton(statePanel_, stateRow, QStringLiteral("Baigti"), [this] { finishStatePanel(); })
        ->setObjectName(QStringLiteral("btnBaigti"));
    statePanel_->hide();
    layout->addWidget(statePanel_);
    // The reason boxes are created by the page builder above, so they can be filled only after it
    // has run for both pages.
    fillCodes(writeOffReason_, folder, ddf::NurasPrz::table_, ddf::NurasPrz::NurasPrzID, ddf::NurasPrz::pavadinimas);
    fillCodes(saleReason_, folder, ddf::PardPrz::table_, ddf::PardPrz::PardPrzID, ddf::PardPrz::pavadinimas);

    tabs_ = new QTabWidget(this);
    auto *historyPage = new QWidget(tabs_);
    auto *hl = new QVBoxLayout(historyPage);
    // Makes 14 columns: an untitled one for the year at 0, the months at 1 to 12 and the year's
    // total at 13. The month number is padded with a zero, so 3 is headed "03" after three spaces.
    QStringList titles{QString()};
    for (int m = 1; m <= 12; ++m) titles << QStringLiteral("   %1").arg(m, 2, 10, QLatin1Char('0'));
    titles << QStringLiteral("   Per metus");
    history_ = readOnlyGrid(historyPage, QStringLiteral("sgIstorija"), titles);
    for (int c = 0; c < 13; ++c) history_->setColumnWidth(c, 50);
    history_->setColumnWidth(13, 90);
    hl->addWidget(history_);
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Likutinė vertė"), historyPage));
    residual_ = new QLabel(historyPage);
    residual_->setObjectName(QStringLiteral("lblLikutine"));
    totals->addWidget(residual_);
    totals->addWidget(new QLabel(QStringLiteral("Iš viso"), historyPage));
    total_ = new QLabel(historyPage);
    total_->setObjectName(QStringLiteral("lblIsViso"));
    totals->addWidget(total_);
    totals->addStretch(1);
    hl->addLayout(totals);
    tabs_->addTab(historyPage, QStringLiteral("Nusidėvėjimo istorija"));
    const QStringList changeTitles{QStringLiteral("Eil. Nr."), QStringLiteral("Data"), QStringLiteral("Suma"),
                                   QStringLiteral("Priežastis")};
    // The grids are filed under their table names, which is how detailGrid() finds them. A table
    // that fillDetails() fills must be entered here before the first showCard().
    details_[QString::fromLatin1(ddf::ITverte::table_)] = readOnlyGrid(tabs_, QStringLiteral("dbgVerte"), changeTitles);
    tabs_->addTab(details_[QString::fromLatin1(ddf::ITverte::table_)], QStringLiteral("Vertės keitimai"));
    details_[QString::fromLatin1(ddf::ITRemont::table_)] = readOnlyGrid(tabs_, QStringLiteral("dbgRemont"), changeTitles);
    tabs_->addTab(details_[QString::fromLatin1(ddf::ITRemont::table_)], QStringLiteral("Remonto išlaidos"));
    details_[QString::fromLatin1(ddf::ITRida::table_)] =
        readOnlyGrid(tabs_, QStringLiteral("dbgRida"), {QStringLiteral("Laikotarpis"), QStringLiteral("Rida, km")});
    tabs_->addTab(details_[QString::fromLatin1(ddf::ITRida::table_)], QStringLiteral("Rida"));
    // The page is created by fields_, and addTab() moves it under the tab widget. When the setting
    // is off it has no tab and is hidden instead.
    if (settings.SHOWNF) tabs_->addTab(fields_->otherSums(), QStringLiteral("Kiti duomenys"));
    else fields_->otherSums()->hide();
    {
        QStringList archiveTitles{QStringLiteral("Laikas"), QStringLiteral("Formos pavadinimas"),
                                  QStringLiteral("IT kortelės pavadinimas")};
        QStringList archived;
        // The archive's columns come from the table definition: three fixed columns first, then
        // the remaining fields in the order they are defined. With two further fields the grid has
        // five columns, and they take columns 3 and 4. A field added to the table therefore
        // appears without a change here.
        const db::TableDef def = db::Folder::tableDef(folder, QString::fromLatin1(ddf::AMORTARX::table_));
        for (const db::FieldDef &f : def.fields)
            if (f.name != QLatin1String(ddf::AMORTARX::DataARX) &&
                f.name != QLatin1String(ddf::AMORTARX::Forma) &&
                f.name != QLatin1String(ddf::AMORTARX::Pavadinimas)) {
                archiveTitles << core::FieldCaption(f.name);
                archived << f.name;
            }
        QTableWidget *archive = readOnlyGrid(tabs_, QStringLiteral("dbgArchyvas"), archiveTitles);
        // Each further column headed with words keeps the field it shows.
        for (int c = 0; c < archived.size(); ++c)
            archive->horizontalHeaderItem(c + 3)->setData(Qt::UserRole, archived.at(c));
        details_[QString::fromLatin1(ddf::AMORTARX::table_)] = archive;
        tabs_->addTab(details_[QString::fromLatin1(ddf::AMORTARX::table_)], QStringLiteral("Kortelės keitimai"));
    }
    layout->addWidget(tabs_, 1);

    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("pmSpausdinti"));
    printMenu_->addAction(QStringLiteral("Kortelė"), this, [this] {
        printforms::ShowPrintFormList(kCardDocumentType, 1, model_.get());
    });
    printMenu_->addAction(QStringLiteral("Visos korteles"), this, [this] {
        // Climbs the parent chain to the nearest MDI area so that the list opens beside this
        // window. If there is none, the pointer stays null and is passed on as such.
        QMdiArea *area = nullptr;
        for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmITKortSp")), area);
    });

    // An empty number skips the load. If the model holds no card afterwards, whether for that
    // reason or because the load brought none, the window falls back to the first card.
    if (!invNr.isEmpty()) model_->load(invNr);
    if (!model_->hasCard()) model_->move(CardModel::Move::First);
    showCard();
    resize(900, 720);
}

TfrmITElmKrt::~TfrmITElmKrt() = default;

// Gives nullptr for a table that has no grid. fillDetails() uses the result unchecked, which holds
// because it asks for tables the constructor has entered.
QTableWidget *TfrmITElmKrt::detailGrid(const char *table) const {
    auto it = details_.find(QString::fromLatin1(table));
    return it == details_.end() ? nullptr : it->second;
}

// The common redraw once the model holds another card or has been saved. The toolbar comes along
// because its state depends on whether the model is modified.
void TfrmITElmKrt::showCard() {
    fields_->showCard();
    fillDetails();
    updateToolbar();
}

// Setting each row count drops surplus rows left from the previous card, and the remaining cells
// get new items. Without a card the residual value is left blank rather than shown as zero.
void TfrmITElmKrt::fillDetails() {
    residual_->setText(model_->hasCard() ? QString::asprintf("%8.2f", model_->balance().residual()) : QString());
    const History h = model_->history();
    history_->setRowCount(int(h.rows.size()));
    for (int r = 0; r < h.rows.size(); ++r) {
        const HistoryRow &row = h.rows.at(r);
        setCell(history_, r, 0, row.year);
        // Column 0 holds the year, so the months shift by one: months[0] goes under "01" in column
        // 1 and months[11] under "12" in column 12.
        for (int m = 0; m < 12; ++m) setCell(history_, r, m + 1, row.months[size_t(m)]);
        setCell(history_, r, 13, row.yearTotal);
    }
    total_->setText(h.total);
    // One loop serves both tables, so each must supply the fields EilNr, Data, Suma and
    // Priezastis. An empty amount converts to 0 and shows as "0.00".
    for (const char *table : {ddf::ITverte::table_, ddf::ITRemont::table_}) {
        QTableWidget *g = detailGrid(table);
        const QList<core::RowValues> rows = model_->detailRows(table);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            setCell(g, r, 0, rows[r].value(QStringLiteral("EilNr")).toString());
            setCell(g, r, 1, rows[r].value(QStringLiteral("Data")).toString());
            setCell(g, r, 2, QString::number(rows[r].value(QStringLiteral("Suma")).toDouble(), 'f', 2));
            setCell(g, r, 3, rows[r].value(QStringLiteral("Priezastis")).toString());
        }
    }
    {
        QTableWidget *g = detailGrid(ddf::ITRida::table_);
        const QList<core::RowValues> rows = model_->detailRows(ddf::ITRida::table_);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            setCell(g, r, 0, rows[r].value(QString::fromLatin1(ddf::ITRida::Periodas)).toString());
            // Distances keep three decimals, unlike the two of the amounts: 12.5 shows as
            // "12.500".
            setCell(g, r, 1, QString::number(rows[r].value(QString::fromLatin1(ddf::ITRida::Km)).toDouble(), 'f', 3));
        }
    }
    {
        QTableWidget *g = detailGrid(ddf::AMORTARX::table_);
        const QList<core::RowValues> rows = model_->detailRows(ddf::AMORTARX::table_);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            setCell(g, r, 0, rows[r].value(QString::fromLatin1(ddf::AMORTARX::DataARX)).toString());
            setCell(g, r, 1, rows[r].value(QString::fromLatin1(ddf::AMORTARX::Forma)).toString());
            setCell(g, r, 2, rows[r].value(QString::fromLatin1(ddf::AMORTARX::Pavadinimas)).toString());
            // The columns after the three fixed ones read their field name from the header item,
            // since the visible heading is a caption and cannot be used as a key.
            for (int c = 3; c < g->columnCount(); ++c) {
                const QString field = g->horizontalHeaderItem(c)->data(Qt::UserRole).toString();
                setCell(g, r, c, rows[r].value(field).toString());
            }
        }
    }
}

void TfrmITElmKrt::updateToolbar() { core::showToolbarStateOf(this, *this); }

std::array<bool, core::RecordActionCount> TfrmITElmKrt::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionPasalinti, core::ActionSpausdinti, core::ActionNutraukti});
}

// Saving and printing exclude each other: a modified card can be saved but not printed, an
// unmodified one printed but not saved. Cancel and delete are available in both cases, even with
// no card, so recordDelete() checks for one itself.
core::ToolbarState TfrmITElmKrt::toolbarState() const {
    if (model_->isModified())
        return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionPasalinti});
    return core::availableOnly({core::ActionNutraukti, core::ActionSpausdinti, core::ActionPasalinti});
}

// Returns false when the fields do not accept what was typed or the model refuses to save. On a
// refusal the card is not redrawn; the cursor goes to the first field so the user can correct the
// entries.
bool TfrmITElmKrt::save() {
    if (!fields_->commitEdits()) return false;
    const CardModel::SaveResult r = model_->save();
    if (r == CardModel::SaveResult::Refused) {
        updateToolbar();
        fields_->focusFirst();
        return false;
    }
    showCard();
    return true;
}

// Calls the model's save directly instead of save(), so the window is redrawn once, for the card
// arrived at, and not also for the one being left.
void TfrmITElmKrt::moveTo(CardModel::Move where) {
    // A pending edit is saved first (its checks and its archive row).
    if (!fields_->commitEdits()) return;
    if (model_->isModified() && model_->save() == CardModel::SaveResult::Refused) {
        fields_->focusFirst();
        return;
    }
    model_->move(where);
    showCard();
}

void TfrmITElmKrt::recordDelete() {
    if (!model_->hasCard()) return;
    if (!core::AskYesNo(QStringLiteral("Bus pašalinta kortelė ir jos nusidėvėjimo istorija!\r\nŠalinsime kortelę?")))
        return;
    model_->remove();
    showCard();
}

// The menu opens at the lower left corner of the toolbar's print button, or at the window's own
// top left corner when there is no toolbar or it lacks that button.
void TfrmITElmKrt::recordPrint() {
    if (core::RecordToolbar *t = core::RecordToolbar::instance(); t && t->button(core::ActionSpausdinti)) {
        QPushButton *b = t->button(core::ActionSpausdinti);
        printMenu_->popup(b->mapToGlobal(QPoint(0, b->height())));
    } else {
        printMenu_->popup(mapToGlobal(QPoint(0, 0)));
    }
}

void TfrmITElmKrt::recordCancel() { core::closeWithFrame(this); }

void TfrmITElmKrt::closeEvent(QCloseEvent *e) {
    // A card still in edit is dropped without a question.
    model_->discard();
    e->accept();
}

void TfrmITElmKrt::showStatePanel() {
    if (!model_->hasCard()) return;
    fields_->commitEdits();
    // Taken when the panel opens and not at each choice, so after two choices in a row
    // cancelOperation() still gets the values from before the first. Pressing the state button
    // again takes them anew.
    rememberedState_ = model_->value(KE::Stovis);
    rememberedReason_ = model_->value(KE::Priezastis);
    const int state = rememberedState_.toInt();
    // A card already written off or sold opens on its own page; any other state shows the plain
    // message.
    pages_->setCurrentIndex(state == StateWrittenOff ? 0 : state == StateSold ? 1 : 2);
    for (int i = 0; i < states_->count(); ++i)
        if (states_->item(i)->data(Qt::UserRole).toInt() == state) states_->setCurrentRow(i);
    statePanel_->show();
    states_->setFocus();
}

// Applies the picked state and saves it at once, before any date or reason is entered; those
// follow in carryOut(). The model must take the code first, because the name shown beside it is
// then read back from the model's current state.
void TfrmITElmKrt::chooseState(int code) {
    const CardModel::StatePage page = model_->chooseState(code);
    const QString name = model_->codeName(KE::Stovis);
    writeOffState_->setText(QString::number(code) + QStringLiteral("  ") + name);
    saleState_->setText(QString::number(code) + QStringLiteral("  ") + name);
    const bool saved = model_->save() != CardModel::SaveResult::Refused;
    // A refused save leaves the operation page as it was and redraws just the fields and the
    // toolbar, as the stored lists have not changed.
    if (!saved) {
        fields_->showCard();
        updateToolbar();
        return;
    }
    switch (page) {
    case CardModel::StatePage::WriteOff:
        pages_->setCurrentIndex(0);
        // The date and reason are emptied so that entries from an earlier operation, perhaps on
        // another card, are not carried into this one.
        writeOffDate_->clear();
        writeOffReason_->setCurrentIndex(0);
        writeOffDate_->setFocus();
        break;
    case CardModel::StatePage::Sale:
        pages_->setCurrentIndex(1);
        saleDate_->clear();
        saleReason_->setCurrentIndex(0);
        saleDate_->setFocus();
        break;
    case CardModel::StatePage::Other:
        pages_->setCurrentIndex(2);
        break;
    }
    showCard();
}

// Its buttons sit on pages 0 and 1 alone, so a page other than 1 means a write-off. The message
// page appears only after a successful save; on a refusal the operation page stays open with its
// entries.
void TfrmITElmKrt::carryOut() {
    const bool sale = pages_->currentIndex() == 1;
    // The state is written again although chooseState() has stored it, because cancelOperation()
    // may have put the old one back while leaving this page open.
    model_->setValue(KE::Stovis, sale ? StateSold : StateWrittenOff);
    model_->setText(sale ? KE::PardData : KE::NursData, (sale ? saleDate_ : writeOffDate_)->text());
    model_->setValue(KE::Priezastis, (sale ? saleReason_ : writeOffReason_)->currentData());
    if (model_->save() != CardModel::SaveResult::Refused) pages_->setCurrentIndex(2);
    showCard();
}

// chooseState() has already saved the new state, so restoring the model is not enough: the old
// state and reason have to be saved as well.
void TfrmITElmKrt::cancelOperation(bool sale) {
    model_->restoreState(rememberedState_, rememberedReason_, sale);
    model_->save();
    showCard();
}

void TfrmITElmKrt::finishStatePanel() {
    // With changes pending, the panel closes only if they can be saved. An unmodified model skips
    // the save and the panel just hides.
    if (model_->isModified() && !save()) return;
    statePanel_->hide();
}

void registerCardEditorWindow(core::FormRegistry &registry) {
    // Every request opens a further card window.
    core::registerShownForm(registry, QStringLiteral("TfrmITElmKrt"), core::FormKind::N,
                            [](const core::OpenRequest &r) -> QWidget * {
                                // The settings are reloaded at each opening, and the optional tab
                                // is decided from them once, when the window is built. A request
                                // without a record key gives an empty number, which opens the
                                // first card.
                                return new TfrmITElmKrt(core::session().dataFolder, reloadModuleSettings(),
                                                        r.RecordKey.toString());
                            });
}

}  // namespace fixedassets
