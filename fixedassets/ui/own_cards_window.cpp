/*
 * Edits fixed asset cards one at a time, in two variants of one window: cards formed by hand and
 * cards formed from opening balances. The card model holds the current card, and the field panel
 * writes edits into it and reports when a field is left. Moving, searching, adding and copying
 * first go through saveCard and stop if it fails, so an edited card is not left behind unsaved.
 * After the model changes card, showCard redraws the fields and the toolbar. A flag kept by the
 * window marks a card just started, whose number is checked for duplicates as soon as its field is
 * left.
 */
#include "fixedassets/ui/own_cards_window.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/window_parts.h"
#include "ddf/names.h"
#include "fixedassets/routines.h"
#include "fixedassets/ui/card_fields.h"
#include "platform/db/date_text.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace OC = ddf::AMORT;

QString ownCardsField(const char *f) { return QString::fromLatin1(f); }

// Three options are the same for both kinds; each kind then switches off one rule of its own and
// leaves the other at its default.
CardFieldOptions ownCardsOptions(OwnCardsWindow::Kind kind) {
    CardFieldOptions o;
    o.pradNusdvChecksValue = false;
    o.supplierEditable = true;
    o.investicija = false;
    if (kind == OwnCardsWindow::Kind::Hand) {
        o.spaceInSuPvmJumps = false;
    } else {
        o.normLeftRule = false;
    }
    return o;
}

}  // namespace

OwnCardsWindow::OwnCardsWindow(Kind kind, const QString &folder, const FixedAssetSettings &settings, QWidget *parent)
    : QWidget(parent), kind_(kind) {
    const bool hand = kind == Kind::Hand;
    setObjectName(hand ? QStringLiteral("frmTurtas1") : QStringLiteral("frmLikuciai"));
    const QString caption =
        hand ? QStringLiteral("IT kortelių formavimas") : QStringLiteral("IT kortelių formavimas iš likučių");
    setWindowTitle(caption);
    // The model must exist before the field panel, which is given a plain pointer to it. Its kind
    // is set right after, before the first move to a card.
    card_ = std::make_unique<CardModel>(folder, settings, CardModel::Rules::Forming, caption);
    if (hand)
        card_->setLine(kHandFormedCard);
    else
        card_->setOpeningBalances(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The handler uses search_ and panel_, which are created below; this works because it runs on
    // a click, when both are set.
    openSearch_ = core::addPlainButton(this, top, QStringLiteral("?"), [this] {
        search_->clear();
        panel_->show();
        search_->setFocus();
    });
    openSearch_->setObjectName(QStringLiteral("SpeedButton1"));
    openSearch_->setToolTip(QStringLiteral("Ieškoti Inv. Nr."));
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    auto *pl = new QHBoxLayout(panel_);
    pl->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(panel_);
    search_->setObjectName(QStringLiteral("Edit1"));
    // Lets eventFilter catch Enter in the search edit.
    search_->installEventFilter(this);
    pl->addWidget(search_);
    QPushButton *find = core::addPlainButton(panel_, pl, QStringLiteral("Ieškoti Inv. Nr."), [this] { searchNow(); });
    find->setObjectName(QStringLiteral("sbS"));
    top->addWidget(panel_);
    panel_->hide();
    const char *names[] = {"sbPirmas", "sbAnkstesnis", "sbSekantis", "sbPaskutinis"};
    const char *captions[] = {"|<", "<", ">", ">|"};
    // The loop index is cast straight to CardModel::Move, so the names and captions must keep the
    // order of that enum's values.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, top, QString::fromLatin1(captions[i]), [this, i] { moveTo(CardModel::Move(i)); })
            ->setObjectName(QString::fromLatin1(names[i]));
    top->addStretch(1);
    layout->addLayout(top);

    fields_ = new CardFields(card_.get(), this, ownCardsOptions(kind));
    connect(fields_, &CardFields::edited, this, [this] { updateToolbar(); });
    connect(fields_, &CardFields::fieldExited, this, [this](const QString &f) { fieldExited(f); });
    layout->addWidget(fields_, 1);
    // The five free amounts stand on the window itself, shown by SHOWNF.
    layout->addWidget(fields_->otherSums());
    // The amounts are always created and in the layout; the setting only hides them, and the
    // window is opened 80 pixels lower without them.
    fields_->otherSums()->setVisible(settings.SHOWNF);
    // When numbers are given by class, the class comes first, because leaving it fills in the
    // number.
    if (settings.DEFAULT_Nr) fields_->putFirst(OC::Klase);

    card_->move(CardModel::Move::First);
    showCard();
    resize(900, settings.SHOWNF ? 640 : 560);
}

OwnCardsWindow::~OwnCardsWindow() = default;

QString OwnCardsWindow::recordFormName() const {
    return kind_ == Kind::Hand ? QStringLiteral("frmTurtas1") : QStringLiteral("frmLikuciai");
}

void OwnCardsWindow::showCard() {
    fields_->showCard();
    updateToolbar();
}

void OwnCardsWindow::updateToolbar() { core::showToolbarStateOf(this, *this); }

// Returns true when the card was saved or there was nothing to save, and false when an edit could
// not be committed or the model refused the card. Callers that go on to another card must stop on
// false, or they would leave the refused one.
bool OwnCardsWindow::saveCard() {
    // Edits go into the model first; the modified test and the number below would otherwise miss
    // what was just typed.
    if (!fields_->commitEdits()) return false;
    if (!card_->hasCard()) return true;
    // A card saved here stays among the opening balances.
    if (kind_ == Kind::Balances && card_->isModified()) card_->setValue(OC::Likutis, true);
    const QString number = card_->value(OC::InvNr).toString();
    switch (card_->save()) {
    case CardModel::SaveResult::Refused:
        // The card checks point at the name; a number already taken at the number.
        if (card_->isNew() && card_->numberTaken(number))
            fields_->edit(OC::InvNr)->setFocus();
        else
            fields_->edit(OC::Pavadinimas)->setFocus();
        return false;
    case CardModel::SaveResult::Saved:
        newCard_ = false;
        break;
    case CardModel::SaveResult::NothingToSave:
        break;
    }
    showCard();
    return true;
}

// Saves the shown card, then starts another with the defaults of this window's kind. If the save
// fails, the shown card stays and nothing is started.
void OwnCardsWindow::NewCard() {
    if (!saveCard()) return;
    const FixedAssetSettings &s = card_->settings();
    const bool byClass = s.DEFAULT_Nr;
    core::RowValues v;
    const QString today = db::dateToText(core::today());
    if (kind_ == Kind::Hand) {
        v.insert(ownCardsField(OC::ITurtID), kHandFormedCard);
        v.insert(ownCardsField(OC::Likutis), false);
        v.insert(ownCardsField(OC::SuPVM), false);
        v.insert(ownCardsField(OC::KortData), today);
        v.insert(ownCardsField(OC::PirkData), today);
        v.insert(ownCardsField(OC::EksplData), today);
    } else {
        v.insert(ownCardsField(OC::ITurtID), kOpeningBalanceCard);
        v.insert(ownCardsField(OC::Likutis), true);
        // The balance date as the list last left it.
        const QString date = moduleSettings().LIKUCIU_DATA.trimmed();
        // With no balance date in the settings, the card date is not among the starting values.
        if (!date.isEmpty()) v.insert(ownCardsField(OC::KortData), date);
    }
    for (const char *f : {OC::SkaicMetodas, OC::Stovis, OC::TurtoGrupe}) v.insert(ownCardsField(f), 1);
    // With numbering by class the number is left out: fieldExited fills it when the class field is
    // left, and does so only if it is still blank.
    if (!byClass) v.insert(ownCardsField(OC::InvNr), NextInventoryNumber(card_->folder()));
    card_->startNew(v);
    // Set after saveCard, which clears the flag on a successful save.
    newCard_ = true;
    showCard();
    if (byClass) {
        fields_->edit(OC::Klase)->setFocus();
        return;
    }
    // The proposed number is shown in its edit, which takes the focus: no
    // message before the user has done anything.
    fields_->edit(OC::InvNr)->setFocus();
}

void OwnCardsWindow::CopyCard() {
    // Without a card nothing is attempted, and a refused save keeps the original on screen instead
    // of copying it.
    if (!card_->hasCard() || !saveCard()) return;
    card_->startCopy({ownCardsField(OC::Investicija)});
    newCard_ = true;
    showCard();
    fields_->focusFirst();
}

// Handles the two fields that need action on leaving: the class, which may supply a number, and
// the number, which is checked for being blank or taken. Leaving other fields ends without effect.
void OwnCardsWindow::fieldExited(const QString &field) {
    if (!card_->hasCard()) return;
    QLineEdit *number = fields_->edit(OC::InvNr);
    // A number already present is kept, so changing the class later does not renumber the card.
    if (field == ownCardsField(OC::Klase) && card_->settings().DEFAULT_Nr &&
        card_->value(OC::InvNr).toString().trimmed().isEmpty()) {
        // Numbering by class: the class's next number, else the next of all.
        QString next = NextInventoryNumberInClass(card_->folder(), card_->value(OC::Klase).toString());
        if (next.trimmed().isEmpty()) next = NextInventoryNumber(card_->folder());
        card_->setValue(OC::InvNr, next);
        fields_->showCard();
        updateToolbar();
        return;
    }
    if (field != ownCardsField(OC::InvNr)) return;
    const QString typed = card_->value(OC::InvNr).toString().trimmed();
    // Only the opening balances window insists on a number here; in the other one a blank number
    // passes this point.
    if (kind_ == Kind::Balances && typed.isEmpty()) {
        core::ShowMessageBox(1, QStringLiteral("Įveskite Inv. Nr.!"));
        core::takeFocusInOwnWindow(number);
        return;
    }
    // A card no longer new would find its own number taken, so the duplicate check is for new
    // cards. A blank number and the text "Keisti!" are not checked either.
    if (!newCard_ || typed.isEmpty() || typed == QLatin1String("Keisti!")) return;
    if (card_->numberTaken(typed)) {
        core::ShowMessageBox(2, kind_ == Kind::Hand
                                    ? QStringLiteral("Toks Inv. Nr. jau yra sukurtas!\r\nPasirinkite kitą.")
                                    : QStringLiteral("Klaida!\r\nToks Inv. Nr. jau yra sukurtas.\r\nPasirinkite kitą Inv. Nr."));
        core::takeFocusInOwnWindow(number);
        // The whole number is selected so that typing replaces it.
        number->selectAll();
    }
}

void OwnCardsWindow::moveTo(CardModel::Move where) {
    // The shown card is saved first, with its archive row.
    if (!saveCard()) return;
    // saveCard leaves the flag alone when there was nothing to save, so it is cleared here before
    // another card is shown.
    newCard_ = false;
    card_->move(where);
    showCard();
}

// Finds a card by its whole number, without surrounding spaces: "12" does not find "125". If the
// save fails, the search panel stays open.
void OwnCardsWindow::searchNow() {
    const QString typed = search_->text().trimmed();
    if (!saveCard()) return;
    // The first card is the fallback, shown when the search text is empty or the number is
    // unknown.
    card_->move(CardModel::Move::First);
    if (!typed.isEmpty() && card_->numbers().contains(typed)) card_->load(typed);
    panel_->hide();
    newCard_ = false;
    showCard();
}

// An empty or unknown number leaves the card on screen as it is.
void OwnCardsWindow::showRequestedCard(const QString &invNr) {
    if (invNr.isEmpty()) return;
    if (card_->numbers().contains(invNr)) {
        card_->load(invNr);
        showCard();
    }
}

// Serves a newly created window as well as one already open. The requested card is shown before a
// new one is started, so a request for both ends on the new card.
void OwnCardsWindow::reopen(const core::OpenRequest &r) {
    showRequestedCard(r.RecordKey.toString());
    if (r.NewRecordRequested) NewCard();
}

void OwnCardsWindow::recordOk() {
    saveCard();
    // After a refused save the card is still modified, so OK stays enabled for another try.
    core::EnableOkAction(card_->isModified());
}

void OwnCardsWindow::recordDelete() {
    if (core::AskYesNo(QStringLiteral("Pašalinti šį įrašą?")) && card_->hasCard()) card_->remove();
    newCard_ = false;
    showCard();
}

void OwnCardsWindow::recordCancel() {
    // A pending edit is dropped with the window.
    card_->discard();
    core::closeInFrame(this);
}

std::array<bool, core::RecordActionCount> OwnCardsWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionNutraukti});
}

core::ToolbarState OwnCardsWindow::toolbarState() const {
    // Tested first: a modified card must be saved, deleted or cancelled before New and Copy become
    // available.
    if (card_->isModified())
        return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionPasalinti});
    if (!card_->hasCard()) return core::availableOnly({core::ActionNaujas, core::ActionNutraukti});
    return core::availableOnly({core::ActionNaujas, core::ActionKopija, core::ActionNutraukti, core::ActionPasalinti});
}

bool OwnCardsWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == search_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchNow();
            // Enter is consumed here, so it does not also reach the edit or the window's own key
            // handling.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerOwnCardsWindows(core::FormRegistry &registry) {
    const auto make = [](OwnCardsWindow::Kind kind) {
        // The kind is captured by value because the returned function runs long after make has
        // ended. The module settings are reloaded at each opening, so a new window works with the
        // current ones.
        return [kind](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
            auto *w = new OwnCardsWindow(kind, core::session().dataFolder, reloadModuleSettings());
            core::showWindow(w, area, {}, true);
            // Called once the window is shown, so that a new card's focus is set in a window
            // already on screen.
            w->reopen(r);
            return w;
        };
    };
    registry.registerForm(QStringLiteral("TfrmTurtas1"), core::FormKind::F, make(OwnCardsWindow::Kind::Hand));
    registry.registerForm(QStringLiteral("TfrmLikuciai"), core::FormKind::F, make(OwnCardsWindow::Kind::Balances));
}

}  // namespace fixedassets
