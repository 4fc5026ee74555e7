/*
 * Shows and edits one client on three tabs: own fields, banks, departments. The widgets hold no
 * data of their own: typing goes through addEdit's handler into model_, and showModel() writes the
 * model back into the fields. updateState() then sets the title, the save button and the toolbar.
 * Before moving to another client, starting a new one or closing, unsaved edits are settled first.
 * Three flags keep the events apart: showing_ while the code fills fields, closing_ once the
 * closing is decided, returning_ while the focus goes back to a refused field.
 */
#include "refdata/ui/client_card_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "platform/process/url_opener.h"
#include "refdata/client_card.h"
#include "refdata/ui/window_parts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace refdata {

namespace {

QString ccw(const char *name) { return QString::fromLatin1(name); }

// These numbers are shared with the buttons made by core::addCardButtons, which arrive at moveTo()
// by the same route as the toolbar's previous and next.
constexpr int kMovePrior = 1, kMoveNext = 2;  // moveTo() as the buttons number the moves

// "Pridėti" and "Pašalinti" below a grid of the card.
void addGridButtons(QBoxLayout *into, QWidget *page, ClientCardWindow *card, void (ClientCardWindow::*add)(),
                    void (ClientCardWindow::*remove)()) {
    auto *row = new QHBoxLayout;
    auto *addButton = new QPushButton(QStringLiteral("Pridėti"), page);
    auto *removeButton = new QPushButton(QStringLiteral("Pašalinti"), page);
    QObject::connect(addButton, &QPushButton::clicked, card, add);
    QObject::connect(removeButton, &QPushButton::clicked, card, remove);
    row->addWidget(addButton);
    row->addWidget(removeButton);
    row->addStretch();
    into->addLayout(row);
}

}  // namespace

// The model is created in the initializer list because the grid views below take pointers to its
// accounts and departments.
ClientCardWindow::ClientCardWindow(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<ClientCardModel>(core::session().dataFolder)) {
    using namespace ddf::Pirktiek;
    setObjectName(QStringLiteral("TTiekejas"));
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // ---- the client's own fields
    auto *page = new QWidget(tabs_);
    auto *g = new QGridLayout(page);
    // Counts layout rows: the left field of a pair uses r and the right one r++, so a new field
    // must keep that pairing or two fields land in one cell.
    int r = 0;
    addEdit(g, r, 0, QStringLiteral("Kodas"), ccw(Tpkodas));
    addEdit(g, r++, 3, QStringLiteral("Įmonės kodas"), ccw(Ikodas));
    addEdit(g, r, 0, QStringLiteral("Pavadinimas"), ccw(TPav));
    addEdit(g, r++, 3, QStringLiteral("PVM mok.kodas"), ccw(PVMMokKodas));
    addEdit(g, r, 0, QStringLiteral("Miestas/šalis"), ccw(Adres));
    addEdit(g, r++, 3, QString(), ccw(Salis));
    addEdit(g, r, 0, QStringLiteral("Gatvė"), ccw(Gatve));
    addEdit(g, r++, 3, QStringLiteral("(Kodas DB importui į kitas programas)"), ccw(SaskNr2));
    addEdit(g, r, 0, QStringLiteral("Telefonas"), ccw(Telef));
    addEdit(g, r++, 3, QStringLiteral("Faksas"), ccw(Fax));
    addEdit(g, r, 0, QStringLiteral("Kontaktas"), ccw(Kontakt));
    addEdit(g, r++, 3, QStringLiteral("Elektroninis paštas"), ccw(Epastas));
    mailButton_ = new QPushButton(QStringLiteral("@"), page);
    mailButton_->setToolTip(QStringLiteral("Rašyti elektroninį laišką"));
    mailButton_->setObjectName(QStringLiteral("PastoBtn"));
    mailButton_->setMaximumWidth(40);
    connect(mailButton_, &QPushButton::clicked, this, &ClientCardWindow::writeMail);
    // r has already moved on, so r - 1 is the e-mail row: row 5, with r at 6.
    g->addWidget(mailButton_, r - 1, 5);
    addEdit(g, r, 0, QStringLiteral("Miestas/rajonas"), ccw(Miestas), 43);
    addEdit(g, r++, 3, QStringLiteral("Maršrutas"), ccw(Marsrutas), 52);
    addEdit(g, r, 0, QStringLiteral("Agentas"), ccw(Agentas), 1);
    addEdit(g, r++, 3, QStringLiteral("Vadybininkas"), ccw(Vadybininkas), 1);
    addEdit(g, r, 0, QStringLiteral("Sutarties numeris"), ccw(Sutart));
    addEdit(g, r++, 3, QStringLiteral("Sutarties data"), ccw(Sutad));
    addEdit(g, r, 0, QStringLiteral("Nuolaida/antkainis"), ccw(Pnuol));
    addEdit(g, r++, 3, QStringLiteral("Tiek/pirk. požymis"), ccw(Poztp))
        ->setToolTip(QStringLiteral("6-PVM kitam klientui, 7 - ne PVM mokėtojas, 10 - netraukti į skolų suvestinę, "
                                    "11 - vidinis padalinys(nesk.pajamos ir skola),12-augintojas"));
    addEdit(g, r, 0, QStringLiteral("Kategorija"), ccw(PTKat), 28);
    addEdit(g, r++, 3, QStringLiteral("Kainoraštis"), ccw(Kainorastis), 21);
    addEdit(g, r, 0, QStringLiteral("Valiuta"), ccw(Vkodas), 17);
    addEdit(g, r++, 3, QStringLiteral("Mokėjimo terminas"), ccw(Mterm), 14);
    addEdit(g, r, 0, QStringLiteral("PVM tarifo kodas"), ccw(PozPVM), 12)
        ->setToolTip(QStringLiteral("(jei kitoks negu nurodytas atsargų/paslaugų žodyne,pvz.: importo)"));
    addEdit(g, r++, 3, QStringLiteral("Rejestras"), ccw(Rejestras));
    addEdit(g, r, 0, QStringLiteral("Pirk.skolų sąskaita"), ccw(Ksask1), 4);
    addEdit(g, r++, 3, QStringLiteral("Skolų tiek. sąskaita"), ccw(Ksask2), 4);
    addEdit(g, r, 0, QStringLiteral("Pirk.avanso sąsk."), ccw(Ksask3), 4);
    addEdit(g, r++, 3, QStringLiteral("Tiek.avanso sąsk."), ccw(Ksask4), 4);
    addEdit(g, r, 0, QStringLiteral("Indėlis"), ccw(Indelis));
    addEdit(g, r++, 3, QStringLiteral("Pasas"), ccw(Pasas));
    addEdit(g, r++, 0, QStringLiteral("Pažymėjo Nr."), ccw(PazymNr));
    // Enter walks down the left column, then down the right one: the name
    // follows the code.
    QWidget *previous = nullptr;
    // Columns 1 and 4 hold the line edits. Each one found is chained to the one before, and the
    // last of the left column leads to the first of the right. Cells without a line edit are
    // skipped, as in the last row, which has only its left field.
    for (const int column : {1, 4}) {
        for (int row = 0; row < r; ++row) {
            QLayoutItem *item = g->itemAtPosition(row, column);
            auto *e = item ? qobject_cast<QLineEdit *>(item->widget()) : nullptr;
            if (!e) continue;
            if (previous) setTabOrder(previous, e);
            previous = e;
        }
    }
    // r is now the first row without fields (17); it takes the spare height and keeps the fields
    // together at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    tabs_->addTab(page, QStringLiteral("Rekvizitai"));

    // ---- the main bank and the other accounts
    page = new QWidget(tabs_);
    auto *bl = new QVBoxLayout(page);
    auto *bank = new QGroupBox(QStringLiteral("Pagrindinio banko duomenys"), page);
    auto *bg = new QGridLayout(bank);
    addEdit(bg, 0, 0, QStringLiteral("Kodas"), ccw(Banki), 19);
    addEdit(bg, 1, 0, QStringLiteral("Pavadinimas"), ccw(Boadr));
    addEdit(bg, 2, 0, QStringLiteral("Sąskaita"), ccw(Sasknr1));
    bg->setColumnStretch(1, 1);
    bl->addWidget(bank);
    accountGrid_ = new core::GridEditView(&model_->accounts(), page);
    accountGrid_->setObjectName(QStringLiteral("SaskGrid"));
    // Grid column to pick kind. These are the kinds the card's fields use: 19 as for the main
    // bank's code, 4 as for the four debt and advance accounts.
    accountGrid_->pickKinds = {{0, 19}, {3, 4}};
    accountGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    bl->addWidget(accountGrid_);
    addGridButtons(bl, page, this, &ClientCardWindow::addAccount, &ClientCardWindow::removeAccount);
    tabs_->addTab(page, QStringLiteral("Bankai"));

    // ---- the client's departments
    page = new QWidget(tabs_);
    auto *dl = new QVBoxLayout(page);
    departmentGrid_ = new core::GridEditView(&model_->departments(), page);
    departmentGrid_->setObjectName(QStringLiteral("PadalGrid"));
    // The same kinds as on the first tab: 28 as for the category, 43 for the town, 1 for the agent
    // and the manager. Inserting a grid column shifts these numbers.
    departmentGrid_->pickKinds = {{5, 28}, {6, 43}, {7, 1}, {8, 1}};
    dl->addWidget(departmentGrid_);
    addGridButtons(dl, page, this, &ClientCardWindow::addDepartment, &ClientCardWindow::removeDepartment);
    tabs_->addTab(page, QStringLiteral("Padaliniai"));

    // The two grids belong to the same card, so an edit in either must bring up the save button
    // just as a typed field does.
    for (core::GridEditModel *m : {&model_->accounts(), &model_->departments()})
        core::followGridEdits(this, m, [this] { updateState(); });

    saveButton_ = core::addCardButtons(this, layout, [this](int where) { moveTo(where); }, [this] { saveCard(); });
    resize(900, 600);
    // Comes last: it fills the fields and calls updateState(), which needs the tabs, the grids and
    // the save button to exist.
    applyRequest(request);
}

// Defined here because the unique_ptr needs the complete ClientCardModel to delete it.
ClientCardWindow::~ClientCardWindow() = default;

// Adds a field and connects its typing to the model. The model may keep a different text from the
// one typed, and the field then takes over what was kept.
QLineEdit *ClientCardWindow::addEdit(QGridLayout *grid, int row, int column, const QString &label,
                                     const QString &field, int pickKind) {
    // Names and symbols shown beside a code.
    static const QStringList named = {ccw(ddf::Pirktiek::Miestas), ccw(ddf::Pirktiek::Agentas),
                                      ccw(ddf::Pirktiek::Vadybininkas), ccw(ddf::Pirktiek::Vkodas)};
    QLineEdit *e = fields_.add(grid, row, column, label, field, pickKind, named.contains(field), this);
    // textEdited fires for the user's typing and not for setText(), so putting the kept text back
    // does not call this handler again.
    connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString &t) {
        if (showing_) return;
        const QString kept = model_->setText(field, t);
        if (kept != t) {
            // Read before setText(), which moves the cursor to the end. If six characters were
            // typed with the cursor at 6 and five are kept, the cursor goes to 5.
            const int pos = qMin(e->cursorPosition(), int(kept.size()));
            e->setText(kept);
            e->setCursorPosition(pos);
        }
        // A change of the bank code can change the bank's name in the model, so that field is
        // refreshed at once.
        if (field == ccw(ddf::Pirktiek::Banki)) fields_.edits[ccw(ddf::Pirktiek::Boadr)]->setText(
            model_->client().text(ccw(ddf::Pirktiek::Boadr)));
        updateState();
    });
    return e;
}

QLineEdit *ClientCardWindow::edit(const QString &field) const { return fields_.edit(field); }

QLabel *ClientCardWindow::nameLabel(const QString &field) const { return fields_.nameLabel(field); }

// Used for the first opening and for each reopening. A plain new record starts empty; a copy first
// loads the client it is made from and then turns it into a new one. With key 12 and both flags
// set, client 12 is loaded and startCopy() follows.
void ClientCardWindow::applyRequest(const core::OpenRequest &request) {
    // The card takes the request's pick target (the client-department pick
    // list's "Koreguoti" hands its target, the client and correction mode).
    if (request.PickTarget) pickTarget_ = request.PickTarget;
    correctionMode_ = request.CorrectionMode != 0;
    model_->setListIndexFields(request.ListIndexFields);
    if (request.NewRecordRequested && !request.CopyRequested) {
        model_->startNew();
    } else {
        // With no key, or a key that cannot be loaded, the card falls back to the first client.
        if (!request.RecordKey.isValid() || !model_->load(request.RecordKey.toLongLong()))
            model_->move(ClientCardModel::Move::First);
        if (request.NewRecordRequested && request.CopyRequested) model_->startCopy();
    }
    showModel();
    // A new client needs its code first, and that field is on the first tab.
    if (model_->isNew()) {
        tabs_->setCurrentIndex(0);
        focusField(ccw(ddf::Pirktiek::Tpkodas));
    }
}

void ClientCardWindow::reopen(const core::OpenRequest &request) {
    // Unsaved edits of the client on show are settled before the request may replace it; on Stay
    // the request is dropped.
    if (model_->resolvePending() == ClientCardModel::Pending::Stay) return;
    applyRequest(request);
}

// Fills the whole card from the model. It has to run after anything that changes which client the
// model holds, or the fields would show the previous one.
void ClientCardWindow::showModel() {
    showing_ = true;
    const core::DictionaryCardModel &c = model_->client();
    for (auto &[field, e] : fields_.edits) {
        QString text = c.text(field);
        // The discount is shown with two decimals, 5 as "5.00"; a null stays as the model's text
        // and does not turn into "0.00".
        if (field == ccw(ddf::Pirktiek::Pnuol) && !c.value(field).isNull())
            text = QString::number(c.value(field).toDouble(), 'f', 2);
        e->setText(text);
    }
    // The code can be typed only while the client is new. After a successful save showModel() runs
    // again and locks it.
    fields_.edits[ccw(ddf::Pirktiek::Tpkodas)]->setReadOnly(!model_->isNew());
    showNames();
    if (model_->hasClient()) {
        const std::optional<QString> symbol = model_->currencySymbol();
        fields_.names[ccw(ddf::Pirktiek::Vkodas)]->setText(symbol.value_or(QString()));
    }
    showing_ = false;
    updateState();
}

void ClientCardWindow::showNames() {
    for (auto &[field, label] : fields_.names)
        if (field != ccw(ddf::Pirktiek::Vkodas)) label->setText(model_->codeName(field));
}

// Called after each edit and each reload, since the title, the save button and the toolbar all
// depend on the model's state and do not follow it by themselves.
void ClientCardWindow::updateState() {
    setWindowTitle(model_->isNew() ? QStringLiteral("Naujas klientas") : QStringLiteral("Kliento peržiūra"));
    saveButton_->setVisible(model_->isModified());
    core::showToolbarStateOf(this, *this);
}

void ClientCardWindow::focusField(const QString &field) { fields_.focus(field, tabs_); }

// Returns false when the card could not be saved, and it then stays open with the edits. A success
// that wrote nothing returns true early, so the pick target is not filled and correction mode does
// not close the card.
bool ClientCardWindow::saveCard() {
    bool written = false;
    if (!saveShownCard(*model_, fields_, tabs_, &written)) {
        updateState();
        return false;
    }
    // The model is shown again before the written test, so the fields match it in both cases.
    showModel();
    if (!written) return true;
    // The target may have been destroyed since the request; the cast then gives null and the code
    // is not handed over.
    if (auto *w = qobject_cast<QWidget *>(pickTarget_.data()))
        core::PutPickedValue(w, QString::number(model_->code()));
    if (correctionMode_) closeCard();
    return true;
}

void ClientCardWindow::closeCard() {
    // Set before the close is asked for, so that closeEvent() does not ask about edits again and
    // the focus lost on the way does not start field checks.
    closing_ = true;
    core::closeInFrame(this);
}

void ClientCardWindow::writeMail() {
    // The model composes the address; only a result other than Opened is reported to the user.
    const process::OpenResult r = process::urlOpener().openUrl(model_->mailtoUrl());
    if (r != process::OpenResult::Opened)
        core::ShowMessageBox(2, QStringLiteral("Nepavyko atidaryti elektroninio pašto programos."));
}

void ClientCardWindow::addAccount() { core::appendGridRow(model_->accounts(), accountGrid_); }

void ClientCardWindow::removeAccount() {
    core::removeCurrentRow(model_->accounts(), accountGrid_, [](int) { return QStringLiteral("Ar tikrai pašalinti šį banką?"); });
}

void ClientCardWindow::addDepartment() { core::appendGridRow(model_->departments(), departmentGrid_); }

void ClientCardWindow::removeDepartment() {
    core::removeCurrentRow(model_->departments(), departmentGrid_,
                           [](int) { return QStringLiteral("Ar tikrai pašalinti šį kliento padalinį?"); });
}

void ClientCardWindow::moveTo(int where) {
    // Fields are redrawn only when the move took place; otherwise the card keeps what the user
    // sees.
    if (moveCard(*model_, where, fields_, tabs_)) showModel();
}

void ClientCardWindow::recordPrevious() { moveTo(kMovePrior); }
void ClientCardWindow::recordNext() { moveTo(kMoveNext); }

// Pending edits are settled before startNew() replaces the client in the model; on Stay nothing
// changes.
void ClientCardWindow::recordNew() {
    if (model_->resolvePending() == ClientCardModel::Pending::Stay) return;
    model_->startNew();
    showModel();
    tabs_->setCurrentIndex(0);
    focusField(ccw(ddf::Pirktiek::Tpkodas));
}

void ClientCardWindow::recordCopy() {
    if (model_->resolvePending() == ClientCardModel::Pending::Stay) return;
    // When no copy could be started the card stays as it was, without a redraw or a change of tab.
    if (!model_->startCopy()) return;
    showModel();
    tabs_->setCurrentIndex(0);
    focusField(ccw(ddf::Pirktiek::Tpkodas));
}

void ClientCardWindow::recordDelete() {
    // Redraws only if the client was removed, as the model then no longer holds the one on show.
    if (model_->remove()) showModel();
}

// The edits are thrown away first and the card then closes without a question.
void ClientCardWindow::recordCancel() {
    model_->discard();
    closeCard();
}

// Lists the actions this card has at all; toolbarState() says which of them are enabled at the
// moment.
std::array<bool, core::RecordActionCount> ClientCardWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionAnkstesnis, core::ActionKitas, core::ActionNutraukti});
}

core::ToolbarState ClientCardWindow::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNaujas] = s[core::ActionKopija] = s[core::ActionNutraukti] = 1;
    s[core::ActionKitas] = s[core::ActionAnkstesnis] = s[core::ActionPasalinti] = 1;
    // The save action follows the same condition as the card's own save button, so the two agree.
    s[core::ActionGerai] = model_->isModified() ? 1 : 0;
    return s;
}

void ClientCardWindow::closeEvent(QCloseEvent *e) {
    // A close that comes from the user must first pass the card's check; one from closeCard() has
    // closing_ set and goes straight through.
    if (!closing_ && !proceedFromCard(*model_, fields_, tabs_)) {
        e->ignore();
        return;
    }
    // Reset so that a card which is opened again after this asks about its edits as usual.
    closing_ = false;
    e->accept();
}

// Checks or completes a field once the user has left it. The order of the cases matters: the
// currency also has a name label and must be met before the general label case, or its missing
// symbol would not send the focus back.
void ClientCardWindow::fieldLeft(const QString &field) {
    namespace P = ddf::Pirktiek;
    if (showing_ || closing_) return;
    bool back = false;
    if (field == ccw(P::Ksask1) || field == ccw(P::Ksask2) || field == ccw(P::Ksask3) || field == ccw(P::Ksask4)) {
        back = !model_->checkAccountField(field);
    } else if (field == ccw(P::Vkodas)) {
        const std::optional<QString> symbol = model_->currencySymbol();
        fields_.names[field]->setText(symbol.value_or(QString()));
        // No value means the currency code was refused, which is different from a currency whose
        // symbol is empty.
        back = !symbol;
    } else if (field == ccw(P::Ikodas)) {
        // Only a warning: the focus is not sent back for a company code.
        model_->warnAboutCompanyCode();
    } else if (fields_.names.count(field)) {
        fields_.names[field]->setText(model_->codeName(field));
    } else if (field == ccw(P::Pnuol) || field == ccw(P::Sutad)) {
        // The value as it reads.
        showing_ = true;
        const QVariant v = model_->client().value(field);
        fields_.edits[field]->setText(v.isNull() ? QString()
                               : field == ccw(P::Pnuol) ? QString::number(v.toDouble(), 'f', 2)
                                                        : model_->client().text(field));
        showing_ = false;
    }
    if (back) {
        returning_ = field;
        // Posted to the event loop because the focus change is still under way here; setting the
        // focus at once would be overridden by the field that is just receiving it.
        QTimer::singleShot(0, this, [this, field] { focusField(field); });
    }
}

bool ClientCardWindow::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (!line) return QWidget::eventFilter(o, e);
    // The object name serves as the field name, so renaming a line edit would detach it from its
    // checks and keys.
    const QString field = line->objectName();
    if (e->type() == QEvent::FocusOut) {
        // Another window taking the focus (a pick list, a message) is not leaving the field.
        // Nor is the focus taken back to a refused field.
        if (core::leavesField(e, o) && (returning_.isEmpty() || returning_ == field)) fieldLeft(field);
    } else if (e->type() == QEvent::FocusIn && field == returning_) {
        // The focus has arrived back, so from now on leaving a field is checked again.
        returning_.clear();
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The company code has no pick list: Ctrl+Insert there comes before the pick and step keys.
        if (field == ccw(ddf::Pirktiek::Ikodas) && k->key() == Qt::Key_Insert &&
            (k->modifiers() & Qt::ControlModifier)) {
            line->setText(QString::number(model_->code()));
            // setText() alone does not emit textEdited, so it is sent by hand to carry the code
            // into the model and update the save button.
            emit line->textEdited(line->text());
            return true;
        }
        // Pick and step keys are left to the shared field set, which calls back here to move the
        // focus; a key it does not take goes on to the line edit.
        if (fields_.takeKey(field, line, k, [this](bool next) { next ? focusNextChild() : focusPreviousChild(); }))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// Makes the card available under the class name "TTiekejas"; the request goes to the constructor,
// which loads the client from it.
void registerClientCardWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TTiekejas"), core::FormKind::F,
                            [](const core::OpenRequest &r) { return new ClientCardWindow(r); });
}

}  // namespace refdata
