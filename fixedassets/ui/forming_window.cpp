/*
 * Forms asset cards from purchase lines. The left grid lists the lines, the right one the card
 * numbers of the chosen line, and the fields below edit a single card. Both the series forming and
 * the card live in the CardForming object; the window calls it and then redraws. Choosing a line
 * loads its cards and shows the last one, while forming a series shows the first. Moving to
 * another card and closing the window both save the card first, and a refused save keeps the user
 * where they are.
 */
#include "fixedassets/ui/forming_window.h"

#include "core/company_settings.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "fixedassets/ui/card_fields.h"
#include "core/ui/window_parts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace FW = ddf::AMORT;

// The lists are filled by code only, so editing is off and a click selects a whole row. The number
// of columns comes from the titles, so a new column needs a title here and a cell call where the
// rows are filled.
QTableWidget *readOnlyList(QWidget *parent, const char *name, const QStringList &titles) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// The table owns the item it is given and deletes the one it replaces, so refilling a list does
// not leak.
void cell(QTableWidget *g, int row, int column, const QString &text) { g->setItem(row, column, new QTableWidgetItem(text)); }

}  // namespace

// The order matters at the end: the first line is selected only after every widget exists, because
// the selection runs selectLine, which uses the series button, the card grid and the fields.
TfrmTurtas::TfrmTurtas(const QString &folder, const FixedAssetSettings &settings, QWidget *parent)
    : QWidget(parent), forming_(std::make_unique<CardForming>(folder, settings)) {
    setObjectName(QStringLiteral("frmTurtas"));
    setWindowTitle(CardForming::caption());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lineGrid_ = readOnlyList(this, "DBGrid2",
                             {QStringLiteral("Fakt. Nr."), QStringLiteral("Tiek. Fakt. Nr."), QStringLiteral("Data"),
                              QStringLiteral("Kiekis, vnt."),
                              // In the company's base currency (the litas was replaced by the euro).
                              QStringLiteral("Kaina, ") + core::companySettings().currencySign,
                              QStringLiteral("Turto sąsk. Nr.")});
    lineGrid_->installEventFilter(this);
    // The signal also comes when only the column changes. Without the row test, a click on another
    // cell of the same line would reload its cards and jump to the last one.
    connect(lineGrid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) selectLine(row);
    });
    // start_ is created further down; the lambda captures the window and reads the member only at
    // the double click.
    connect(lineGrid_, &QTableWidget::cellDoubleClicked, this, [this] { start_->setFocus(); });
    top->addWidget(lineGrid_, 3);
    cardGrid_ = readOnlyList(this, "DBGrid3", {QStringLiteral("Inv.Nr.")});
    top->addWidget(cardGrid_, 1);
    layout->addLayout(top, 1);

    auto *series = new QHBoxLayout;
    series->addWidget(new QLabel(QStringLiteral("Nustatykite pradinį Inv. Nr."), this));
    start_ = new QLineEdit(QStringLiteral("0"), this);
    start_->setObjectName(QStringLiteral("Edit1"));
    start_->installEventFilter(this);
    series->addWidget(start_);
    series_ = core::addPlainButton(this, series, QStringLiteral("Sukurti Inv. Nr. seriją"), [this] { btnInvNrClick(); });
    series_->setObjectName(QStringLiteral("btnInvNr"));
    const char *names[] = {"sbPirmas", "sbAnkstesnis", "sbSekantis", "sbPaskutinis"};
    const char *captions[] = {"|<", "<", ">", ">|"};
    // The button's index is cast straight to CardModel::Move, so the names and captions must stay
    // in the order of that enum.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, series, QString::fromLatin1(captions[i]), [this, i] { moveTo(CardModel::Move(i)); })
            ->setObjectName(QString::fromLatin1(names[i]));
    QPushButton *sums = core::addPlainButton(this, series, QStringLiteral("..."), [this] {
        fields_->otherSums()->setVisible(!fields_->otherSums()->isVisible());
    });
    sums->setObjectName(QStringLiteral("sbSumos"));
    sums->setToolTip(QStringLiteral("Kiti duomenys"));
    sums->setVisible(settings.SHOWNF);
    series->addStretch(1);
    layout->addLayout(series);

    // The fields work on the very card object that forming_ owns, not on a copy. Code that moves
    // or reloads the card must call showCard afterwards to bring the fields, the selected number
    // and the toolbar into step.
    fields_ = new CardFields(&forming_->card(), this);
    connect(fields_, &CardFields::edited, this, [this] { updateToolbar(); });
    layout->addWidget(fields_, 2);
    layout->addWidget(fields_->otherSums());
    fields_->otherSums()->hide();

    // Row r of the grid shows lines_[r]. The other methods rely on this match, so a line has to be
    // removed from both together.
    lines_ = forming_->lines();
    lineGrid_->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const PurchaseLine &l = lines_.at(r);
        cell(lineGrid_, r, 0, QString::number(l.FaktNr));
        cell(lineGrid_, r, 1, l.TFaktNr);
        cell(lineGrid_, r, 2, l.Data);
        cell(lineGrid_, r, 3, QString::number(l.Kiekis));
        cell(lineGrid_, r, 4, QString::number(l.Kaina, 'f', 2));
        cell(lineGrid_, r, 5, l.TurtoSaskNr);
    }
    // Making row 0 current fires currentCellChanged, which loads the first line's cards. With no
    // lines nothing is selected.
    if (!lines_.isEmpty()) lineGrid_->selectRow(0);
    resize(900, 720);
}

TfrmTurtas::~TfrmTurtas() = default;

// Null when no row is current. The pointer leads into lines_, so it must not be used after the
// list changes; recordDelete finishes with it before removing the line.
const PurchaseLine *TfrmTurtas::currentLine() const {
    const int r = lineGrid_->currentRow();
    return r >= 0 && r < lines_.size() ? &lines_.at(r) : nullptr;
}

void TfrmTurtas::selectLine(int row) {
    if (row < 0 || row >= lines_.size()) return;
    // When the call comes from code, this moves the grid's current row and the signal runs
    // selectLine for the same row. That inner call finds the row already current and goes no
    // deeper.
    if (lineGrid_->currentRow() != row) lineGrid_->selectRow(row);
    const PurchaseLine &l = lines_.at(row);
    forming_->card().setLine(l.ITurtID);
    series_->setEnabled(forming_->seriesOffered(l));
    showCards();
    forming_->card().move(CardModel::Move::Last);
    showCard();
}

void TfrmTurtas::showCards() {
    const QStringList numbers = forming_->card().numbers();
    cardGrid_->setRowCount(int(numbers.size()));
    for (int r = 0; r < numbers.size(); ++r) cell(cardGrid_, r, 0, numbers.at(r));
}

void TfrmTurtas::showCard() {
    fields_->showCard();
    const QString current = forming_->card().storedNumber();
    // The number is matched by its text. If the card has no number in the list, the selection
    // stays as it was and only the fields and the toolbar are refreshed.
    for (int r = 0; r < cardGrid_->rowCount(); ++r)
        if (cardGrid_->item(r, 0)->text() == current) cardGrid_->selectRow(r);
    updateToolbar();
}

void TfrmTurtas::updateToolbar() { core::showToolbarStateOf(this, *this); }

void TfrmTurtas::btnInvNrClick() {
    const PurchaseLine *line = currentLine();
    if (!line) return;
    // A start number refused as the edit was left forms nothing until it is mended.
    qint64 typed = 0;
    // This only tests the text. The number passed on below is startNumber_, which eventFilter
    // stored when the field was left.
    if (!CardForming::readStartNumber(start_->text(), &typed)) return;
    if (forming_->FormSeries(*line, startNumber_) == CardForming::Series::Mismatch) {
        core::ShowMessageBox(2, CardForming::mismatchText());
        return;
    }
    showCards();
    forming_->card().move(CardModel::Move::First);
    showCard();
    // Stops a second series for the same line; selectLine asks seriesOffered again when a line is
    // next selected.
    series_->setEnabled(false);
    fields_->focusFirst();
}

// Edits still in the fields are committed before the save, so that it sees them. False means the
// card was not saved, and moveTo then stays on it. After a save the number list is rebuilt before
// showCard, which looks the stored number up in it.
bool TfrmTurtas::saveCard() {
    if (!fields_->commitEdits()) return false;
    if (forming_->card().save() == CardModel::SaveResult::Refused) {
        fields_->focusFirst();
        return false;
    }
    showCards();
    showCard();
    return true;
}

void TfrmTurtas::moveTo(CardModel::Move where) {
    // The card is saved first (its checks; an edited card keeps its archive row).
    if (!saveCard()) return;
    forming_->card().move(where);
    showCard();
}

void TfrmTurtas::recordOk() {
    saveCard();
    // The OK action is enabled whether or not the save succeeded, so the user can correct a
    // refused card and try again.
    core::EnableOkAction(true);
}

// Works in two steps, each with its own question: first all cards of the line, then the purchase
// line itself. A no to the first question, or a failed removal of the cards, ends it with the line
// kept.
void TfrmTurtas::recordDelete() {
    const PurchaseLine *line = currentLine();
    if (!line) return;
    if (!core::AskYesNo(QStringLiteral("Bus pašalintos visos kortelės!\r\nNaikinsime korteles ?"))) return;
    if (!forming_->RemoveLineCards(line->ITurtID)) return;
    if (core::AskYesNo(QStringLiteral("Pašalinti pirkimo įrašą?"))) {
        forming_->RemoveLine(line->ITurtID);
        const int row = lineGrid_->currentRow();
        lines_.removeAt(row);
        lineGrid_->removeRow(row);
        if (!lines_.isEmpty()) {
            // Selects the line that moved into the gap, or the new last one. Of three lines,
            // removing row 0 selects min(0, 1) = 0, and removing row 2 selects min(2, 1) = 1.
            selectLine(std::min(row, int(lines_.size()) - 1));
        } else {
            // With no line left there is nothing for selectLine to load, so the card is emptied
            // and both views are redrawn directly.
            forming_->card().clear();
            showCards();
            showCard();
        }
        return;
    }
    // The purchase line was kept without its cards, so it is selected again to refresh the number
    // list and decide anew whether a series is offered.
    selectLine(lineGrid_->currentRow());
}

void TfrmTurtas::recordCancel() {
    // The edit is dropped and the window closes.
    forming_->card().discard();
    // Must be set before the close: otherwise closeEvent would commit what is still typed in the
    // fields and save it after all.
    discardOnClose_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfrmTurtas::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti, core::ActionPasalinti});
}

// Nothing is available without purchase lines. OK becomes available only once the card is
// modified, whereas cancel and delete are available for as long as there is a line.
core::ToolbarState TfrmTurtas::toolbarState() const {
    if (lines_.isEmpty()) return {};
    if (forming_->card().isModified())
        return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionPasalinti});
    return core::availableOnly({core::ActionNutraukti, core::ActionPasalinti});
}

void TfrmTurtas::showRequestedCard(const QString &invNr) {
    if (invNr.isEmpty()) return;
    CardModel &c = forming_->card();
    // The number is looked up in the list that the card grid shows. An empty or unknown number
    // leaves the present card on view.
    if (c.numbers().contains(invNr)) {
        c.load(invNr);
        showCard();
    }
}

void TfrmTurtas::reopen(const core::OpenRequest &request) { showRequestedCard(request.RecordKey.toString()); }

bool TfrmTurtas::eventFilter(QObject *o, QEvent *e) {
    // Returning true keeps Tab from the table, which would otherwise move to the next cell instead
    // of the start number field.
    if (o == lineGrid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab) {
        start_->setFocus();
        start_->selectAll();
        return true;
    }
    if (o == start_) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter does not form the series itself. It moves the focus to the button, and
                // leaving the field reads the number that the button will use.
                series_->setFocus();
                return true;
            }
        } else if (core::leavesField(e, o)) {
            // When no series is offered, the text does not matter: it is not checked and the start
            // number becomes 0. Otherwise text that is no number brings a message and returns the
            // focus to the field.
            if (!series_->isEnabled()) {
                startNumber_ = 0;
            } else if (!CardForming::readStartNumber(start_->text(), &startNumber_)) {
                core::ShowMessageBox(2, QStringLiteral("Klaida!.\r\nJūs įvedėte ne skaičių.\r\nPakartokite."));
                start_->setFocus();
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmTurtas::closeEvent(QCloseEvent *e) {
    // Closing saves the card's pending edit; a card the checks refuse keeps the window.
    if (!discardOnClose_ && forming_->card().hasCard()) {
        fields_->commitEdits();
        if (forming_->card().isModified() && forming_->card().save() == CardModel::SaveResult::Refused) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

void registerFormingWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmTurtas"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The window has to be built before the check, because its
                              // constructor reads the purchase lines. Without lines it is deleted
                              // before being shown and the caller gets null. The requested card is
                              // looked up last, when the first line's cards are loaded.
                              auto *w = new TfrmTurtas(core::session().dataFolder, reloadModuleSettings());
                              if (!w->hasLines()) {
                                  core::ShowMessageBox(3, QStringLiteral("Nebuvo IT elementų pirkimų!"));
                                  delete w;
                                  return nullptr;
                              }
                              core::showWindow(w, area, {}, true);
                              w->showRequestedCard(r.RecordKey.toString());
                              return w;
                          });
}

}  // namespace fixedassets
