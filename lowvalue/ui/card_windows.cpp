/*
 * Builds five windows for low-value asset cards and their purchases and registers them under the
 * names by which other windows request them. Two of them edit a record: on leaving a field the
 * typed values are copied into a model object, the model works out the dependent values, and the
 * result is written back to the screen. The other three display data: the card list opens a card
 * view and gives it a callback for stepping through the list, while the purchase list shows the
 * lines of its selected link and opens one of them for editing. In the editors take() has to come
 * before a model call that relies on typed text, and showModel() after one that changes the model.
 * Closing an editor goes through the model's offerSave() unless discard_ was set beforehand.
 */
#include "lowvalue/ui/card_windows.h"

#include "core/asks.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/mdi_area.h"
#include "core/widgets/sort_grid.h"
#include "lowvalue/card_view.h"
#include "lowvalue/code_names.h"
#include "lowvalue/containers.h"
#include "lowvalue/open_requests.h"
#include "lowvalue/opening_card.h"
#include "lowvalue/purchase_forming.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace lowvalue {

namespace {

// Captions hold Lithuanian letters as UTF-8, so they must be decoded as such; read as Latin-1, the
// two bytes of "ė" would become two wrong characters. Object and field names are plain ASCII,
// which is why fromLatin1 serves for them elsewhere.
QString cwU(const char *s) { return QString::fromUtf8(s); }
// Zero stands for "no code" and is shown as an empty cell: 16 gives "16", 0 gives "".
QString cwCode(int c) { return c ? QString::number(c) : QString(); }

// Whole-row single selection lets the callers treat currentIndex().row() as the chosen record.
// Editing is switched off, so a double click is free to open a record. The view does not take
// ownership of the model, so the callers give the model a parent of its own.
QTableView *cwGrid(QWidget *parent, core::GridModel *model, const char *name) {
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The field name ties the column to a value: it has to be spelled as in the name list that is
// later passed to setRows().
core::GridColumn cwColumn(const char *field, const char *title, const QString &format = QString()) {
    return core::GridColumn{QString::fromLatin1(field), cwU(title), format};
}

// Four buttons moving through records.
void cwMoveButtons(QWidget *owner, QBoxLayout *row, QPushButton *(&b)[4], const std::function<void(int)> &move) {
    // The two arrays run in parallel, and their index is also the number passed to move: 0 first,
    // 1 previous, 2 next, 3 last. TfrmTTKorsar::moveCurrent() decodes the same numbers, so
    // reordering the captions would change what the buttons do.
    const char *captions[] = {"Pirmas įrašas", "Ankstesnis įrašas", "Kitas įrašas", "Paskutinis įrašas"};
    const char *names[] = {"FirstBtn", "PriorBtn", "NextBtn", "LastBtn"};
    for (int i = 0; i < 4; ++i) {
        b[i] = new QPushButton(cwU(captions[i]), owner);
        b[i]->setObjectName(QString::fromLatin1(names[i]));
        b[i]->setAutoDefault(false);
        // Without a focus policy the button does not take the focus on a click, so the edit being
        // typed in still has it when moveTo() calls leaveFocusedEdit().
        b[i]->setFocusPolicy(Qt::NoFocus);
        // move is copied into the connection because the caller's function object is a temporary.
        // With owner as context the connection ends when the window is destroyed.
        QObject::connect(b[i], &QPushButton::clicked, owner, [move, i] { move(i); });
        row->addWidget(b[i]);
    }
}

}  // namespace

// ---------------------------------------------------------------- TfrmLikKor

namespace {
// Describes one edit of the card window: its name, its caption, the OpeningCard string it shows
// and the pick number handed on to addEdit(). The pointer to member lets take() and showModel()
// run over the table instead of naming each field twice.
struct LikField {
    const char *field, *caption;
    QString OpeningCard::*member;
    int pick;
};
// The order here is the order in which the edits are added to the window. The names are compared
// as text in the exit handler, the label list and showModel(), so a renamed entry must be renamed
// there too; in the exit handler an unknown name would quietly fall through to codeExit().
const LikField kLikFields[] = {
    {"KortNr", "Kortelės Nr", &OpeningCard::KortNr, 0},   {"Data", "Data", &OpeningCard::Data, 0},
    {"Pavad", "Pavadinimas", &OpeningCard::Pavad, 0},     {"Artikulas", "Pap.char", &OpeningCard::Artikulas, 0},
    {"Matvnt", "Mat.vnt", &OpeningCard::Matvnt, 0},       {"Tpkodas", "Tiekėjas", &OpeningCard::Tpkodas, 6},
    {"DNUM", "Dok.Nr", &OpeningCard::DNUM, 0},            {"Priezastis", "Įsig.būdas", &OpeningCard::Priezastis, 47},
    {"Rusys", "Rūšys", &OpeningCard::Rusys, 50},          {"Klase", "Klasė", &OpeningCard::Klase, 44},
    {"TSask", "Turto sąsk.", &OpeningCard::TSask, 0},     {"Fondas", "Fondas", &OpeningCard::Fondas, 0},
    {"PKodas", "Padalinys", &OpeningCard::PKodas, 16},    {"Matats", "Mat.atsak.", &OpeningCard::Matats, 1},
    {"Kaina", "Kaina", &OpeningCard::Kaina, 0},           {"Kiekis", "Kiekis", &OpeningCard::Kiekis, 0},
    {"Suma", "Suma", &OpeningCard::Suma, 0},              {"PrData", "Pr.data", &OpeningCard::PrData, 0},
    {"Pabdata", "Pab.data", &OpeningCard::Pabdata, 0},
};
}  // namespace

// Builds the edits from kLikFields, then loads the model as the request asks and shows it. The
// edits must exist first, because take() and showModel() use every one of them without a null
// check.
TfrmLikKor::TfrmLikKor(const core::OpenRequest &request, QWidget *parent)
    : core::DocumentForm(parent), card_(std::make_unique<OpeningCard>()) {
    setObjectName(QStringLiteral("frmLikKor"));
    setWindowTitle(cwU("TT Kortelė."));
    OpeningCard &c = *card_;
    for (const LikField &f : kLikFields) {
        const QString field = QString::fromLatin1(f.field);
        // Runs when the field is left. The whole screen is taken over first, since an exit routine
        // may combine several fields, and showModel() then puts the computed values back into the
        // edits. Capturing c by reference refers to the OpeningCard held by card_, not to the
        // constructor's local name, so it stays valid after the constructor returns.
        QLineEdit *e = addEdit(QByteArray("Edit").append(f.field).constData(), cwU(f.caption), [this, &c, field] {
            take();
            bool ok = true;
            // Only dateExit() and classExit() can turn ok to false; the other routines leave it
            // true. Fields without a branch of their own, such as Pavad or Suma, end in
            // codeExit(), which gets the field name to tell them apart.
            if (field == QLatin1String("KortNr")) c.numberExit();
            else if (field == QLatin1String("Data")) ok = c.dateExit();
            else if (field == QLatin1String("Klase")) ok = c.classExit();
            else if (field == QLatin1String("Kaina") || field == QLatin1String("Kiekis")) c.amountsExit();
            else if (field == QLatin1String("Rusys") || field == QLatin1String("PrData") ||
                     field == QLatin1String("Pabdata")) c.lifeExit();
            else c.codeExit(field);
            // Set even when ok is false and without comparing the old and new text. toolbarState()
            // reads it to enable Gerai.
            c.changed = true;
            showModel();
            return ok;
        }, f.pick);
        // QLineEdit applies its maximum length to text set by the program as well as to typed
        // text, so the limit also holds for what showModel() writes.
        if (field == QLatin1String("Pavad") || field == QLatin1String("Artikulas")) e->setMaxLength(60);
        if (field == QLatin1String("KortNr") || field == QLatin1String("Matvnt")) e->setMaxLength(10);
        edits_ << qMakePair(field, e);
        // Only these six fields get a label beside them for the name behind the code. The label is
        // stored under the field's name, by which showModel() finds its text.
        for (const char *named : {"Tpkodas", "Priezastis", "Rusys", "Klase", "PKodas", "Matats"})
            if (field == QLatin1String(named))
                labels_ << qMakePair(field, addLabel(QByteArray("Label").append(f.field).constData()));
    }
    breakRow();
    auto *row = new QHBoxLayout;
    cwMoveButtons(this, row, buttons_, [this](int i) { moveTo(i); });
    auto *del = new QPushButton(cwU("Pašalinti dokumento eilutę"), this);
    del->setObjectName(QStringLiteral("DelBtn"));
    del->setAutoDefault(false);
    connect(del, &QPushButton::clicked, this, [this] { recordDelete(); });
    row->addWidget(del);
    auto *save = new QPushButton(cwU("Išsaugoti"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { recordOk(); });
    row->addWidget(save);
    row->addStretch();
    mainLayout()->addLayout(row);
    mainLayout()->addStretch();

    const OpeningCardRequest r = request.payloadOr<OpeningCardRequest>();
    bool shown = false;
    // Copy first has to show the source card and only then copies it; the && skips copyCard() when
    // the source could not be shown. Any mode other than Open and Copy starts a new card.
    if (r.mode == OpeningCardRequest::Mode::Open) shown = c.show(r.card, true);
    else if (r.mode == OpeningCardRequest::Mode::Copy) shown = c.show(r.card, false) && c.copyCard();
    else shown = c.newCard();
    if (!shown) {
        // With nothing to show the window closes itself. The close waits for the event loop
        // because the window is still being constructed here and is placed in its area only
        // afterwards, and discard_ keeps closeEvent() from offering to save a card that was never
        // loaded.
        discard_ = true;
        QTimer::singleShot(0, this, [this] { core::closeWithFrame(this); });
    }
    showModel();
}

// Defaulted here because destroying the unique_ptr needs the complete OpeningCard type, which this
// file includes.
TfrmLikKor::~TfrmLikKor() = default;

// Looks an edit up by its exact, case-sensitive field name and returns null when there is none.
// Callers passing a name from the table or a fixed one use the result directly; those passing
// card_->focus must test it, as it may name no field.
QLineEdit *TfrmLikKor::edit(const QString &field) const {
    for (const auto &e : edits_)
        if (e.first == field) return e.second;
    return nullptr;
}

// Copies the text of every edit into the model exactly as typed, without trimming or checking;
// that is left to the exit routines and save(). Calling it after the model has changed but before
// showModel() would overwrite the new values with the old screen.
void TfrmLikKor::take() {
    for (const LikField &f : kLikFields) (card_.get()->*f.member) = edit(QString::fromLatin1(f.field))->text();
}

// Writes the whole model to the screen: edits, names beside the codes, moving buttons and toolbar.
// It is the counterpart of take() and has to follow each change of the model.
void TfrmLikKor::showModel() {
    loading = true;
    const OpeningCard &c = *card_;
    for (const LikField &f : kLikFields) core::setEditText(edit(QString::fromLatin1(f.field)), c.*f.member);
    for (const auto &l : labels_) {
        const QString &f = l.first;
        // The last branch has no test and serves Matats. A field newly added to the label list
        // would show the person's name until it gets a branch here.
        l.second->setText(f == QLatin1String("Tpkodas")      ? c.supplierName
                          : f == QLatin1String("Priezastis") ? c.reasonName
                          : f == QLatin1String("Rusys")      ? c.kindName + cwU("  Gal.laikas ") + c.kindLife
                          : f == QLatin1String("Klase")      ? c.className
                          : f == QLatin1String("PKodas")     ? c.departmentName
                                                             : c.personName);
    }
    // First and previous are blocked together on the first record, next and last together on the
    // last one. When a card is both, all four are disabled.
    buttons_[0]->setEnabled(!c.atFirst);
    buttons_[1]->setEnabled(!c.atFirst);
    buttons_[2]->setEnabled(!c.atLast);
    buttons_[3]->setEnabled(!c.atLast);
    loading = false;
    refreshToolbar();
}

// The field being edited is left first so that its exit routine has run before the model goes to
// another card; if leaving is refused, the card stays.
void TfrmLikKor::moveTo(int where) {
    if (!leaveFocusedEdit()) return;
    card_->move(where);
    showModel();
}

// Saves the card. The screen is redrawn whether or not the save succeeds, because save() may have
// changed the model, and the focus is set after that.
void TfrmLikKor::recordOk() {
    if (!leaveFocusedEdit()) return;
    take();
    const bool saved = card_->save();
    showModel();
    if (!saved) {
        // After a failed save the model names the field to go to. If it names none that exists
        // here, the focus stays where it was.
        if (QLineEdit *e = edit(card_->focus)) e->setFocus();
    } else if (QLineEdit *e = edit(QStringLiteral("KortNr"))) {
        e->setFocus();
    }
}

// Typed values are taken over before newCard(), so the model knows the unsaved state of the card
// it is leaving. If newCard() returns false, neither screen nor focus changes.
void TfrmLikKor::recordNew() {
    if (!leaveFocusedEdit()) return;
    take();
    if (card_->newCard()) {
        showModel();
        edit(QStringLiteral("Pavad"))->setFocus();
    }
}

// Follows the same steps as recordNew(), but taking the screen over matters more here: the copy is
// made from the model, so typed text has to be in it first.
void TfrmLikKor::recordCopy() {
    if (!leaveFocusedEdit()) return;
    take();
    if (card_->copyCard()) {
        showModel();
        edit(QStringLiteral("Pavad"))->setFocus();
    }
}

// remove() reports two things: whether it removed something and, through close, whether the window
// should go too. Only both together close the window; a refused removal, or one after which the
// window stays, just redraws the model.
void TfrmLikKor::recordDelete() {
    bool close = false;
    if (card_->remove(&close) && close) {
        // Must be set before the close, as closeEvent() would otherwise take the screen over and
        // offer to save the removed card.
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

// Cancelling does not drop changes by itself: discard_ stays as it is, so closeEvent() still puts
// the question of saving.
void TfrmLikKor::recordCancel() { core::closeWithFrame(this); }

// Says which actions the window has at all, whereas toolbarState() says which of them can be used
// at the moment. An action enabled there should be listed here as well.
std::array<bool, core::RecordActionCount> TfrmLikKor::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] =
        a[core::ActionNutraukti] = true;
    return a;
}

// Gerai is enabled only while the card has changes; the other four are available all the time. The
// braces zero the array, so actions not set here stay disabled.
core::ToolbarState TfrmLikKor::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = card_->changed ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionKopija] = s[core::ActionPasalinti] = s[core::ActionNutraukti] = 1;
    return s;
}

// Takes over the last typed text and lets offerSave() decide. When that returns false the model is
// shown again and the close is ignored, so the window stays open with its data.
void TfrmLikKor::closeEvent(QCloseEvent *e) {
    if (!discard_) {
        leaveFocusedEdit();
        take();
        if (!card_->offerSave(true)) {
            showModel();
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- TfrmTTKorsar

TfrmTTKorsar::TfrmTTKorsar(QWidget *parent) : QWidget(parent) {
    // The widgets are created before build() is called at the end, because build() uses the combo
    // box, the model and the grid.
    setObjectName(QStringLiteral("frmTTKorsar"));
    setWindowTitle(cwU("TT.Kortelės. Sarašas"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("ComboBox1"));
    choice_->addItems({cwU("Eksploatacija"), cwU("Visa kartoteka")});
    // activated fires only on a choice made by the user, not on changes from code, so filling the
    // box above does not start a read.
    connect(choice_, &QComboBox::activated, this, [this] { build(); });
    top->addWidget(choice_);
    // The filter and search buttons of this list do nothing.
    for (const char *caption : {"Filtras", "Paieška"}) {
        auto *b = new QPushButton(cwU(caption), this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b);
    }
    top->addStretch();
    layout->addLayout(top);
    model_ = new core::GridModel(this);
    const Formats f = Formats::company();
    model_->setColumns({cwColumn("KortNr", "Kort.Nr"), cwColumn("Pavad", "Pavadinimas"),
                        cwColumn("kaina", "Kaina", f.priceMask()), cwColumn("Lkiekis", "Kiekis", f.quantityMask()),
                        cwColumn("LSuma", "Suma", QStringLiteral("0.00"))});
    grid_ = cwGrid(this, model_, "DBGrid1");
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    // Only the first two columns, KortNr and Pavad, can be sorted by. The column number doubles as
    // the sort key and also decides what the search field looks in.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c <= 1) sortBy(c);
    });
    layout->addWidget(grid_, 1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(cwU("Rasti"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchEdit"));
    // Finds the first row that begins with the typed text, ignoring case, in the column the list
    // is sorted by: after a click on Pavadinimas "st" looks for names, before it for card numbers.
    // Empty text matches the first row, and with no match the selection and the focus stay where
    // they are.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        const QString t = search_->text().trimmed();
        for (int i = 0; i < rows_.size(); ++i) {
            const QString v = sortColumn_ == 0 ? rows_[i].KortNr : rows_[i].Pavad;
            if (v.startsWith(t, Qt::CaseInsensitive)) {
                grid_->selectRow(i);
                grid_->setFocus();
                return;
            }
        }
    });
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);
    resize(640, 420);
    build();
}

// Reads the list again for the chosen scope; the first entry, "Eksploatacija", passes true and
// "Visa kartoteka" false. The last sort column is kept across the change.
void TfrmTTKorsar::build() {
    rows_ = readCardList(core::session().dataFolder, choice_->currentIndex() == 0);
    sortBy(sortColumn_);
    grid_->setFocus();
}

// Sorts rows_ itself and refills the grid from it, so that row n of the grid is always rows_[n];
// currentCard() and moveCurrent() depend on that.
void TfrmTTKorsar::sortBy(int column) {
    sortColumn_ = column;
    // Card numbers are compared as text, so "10" comes before "2", while names follow the
    // language's own order. The stable sort keeps rows with equal names in their previous order:
    // sorting by number and then by name leaves equal names ordered by number.
    std::stable_sort(rows_.begin(), rows_.end(), [column](const CardListRow &a, const CardListRow &b) {
        return column == 0 ? a.KortNr < b.KortNr : a.Pavad.localeAwareCompare(b.Pavad) < 0;
    });
    fill();
}

// The names passed to setRows() must stand in the same order as the values pushed for each row.
// The first row is selected afterwards, so a filled list has a current card.
void TfrmTTKorsar::fill() {
    std::vector<QVariantList> values;
    values.reserve(size_t(rows_.size()));
    for (const CardListRow &r : rows_) values.push_back({r.KortNr, r.Pavad, r.kaina, r.Lkiekis, r.LSuma});
    model_->setRows({QStringLiteral("KortNr"), QStringLiteral("Pavad"), QStringLiteral("kaina"),
                     QStringLiteral("Lkiekis"), QStringLiteral("LSuma")},
                    std::move(values));
    if (!rows_.isEmpty()) grid_->selectRow(0);
}

// Without a current row the index gives -1, and the answer is an empty string, which recordOk()
// takes as nothing to open.
QString TfrmTTKorsar::currentCard() const {
    const int row = grid_->currentIndex().row();
    return row >= 0 && row < rows_.size() ? rows_[row].KortNr : QString();
}

// Moves the selection for a card window opened from this list and returns the new card number, or
// nothing when the selection has nowhere to go.
std::optional<QString> TfrmTTKorsar::moveCurrent(int move) {
    if (rows_.isEmpty()) return std::nullopt;
    const int at = std::max(0, grid_->currentIndex().row());
    // The target is clamped to the list. With five rows and row 4 current, move 2 gives min(4, 5)
    // = 4, the same row, so nothing is returned; move 1 from there gives 3.
    const int to = move == 0 ? 0 : move == 1 ? std::max(0, at - 1) : move == 2 ? std::min(int(rows_.size()) - 1, at + 1)
                                                                               : int(rows_.size()) - 1;
    if (to == at && !(move == 0 && at != 0)) return std::nullopt;
    grid_->selectRow(to);
    return rows_[to].KortNr;
}

// Opens the selected card and hands its window a callback for stepping through this list, so the
// card view needs no knowledge of the list itself.
void TfrmTTKorsar::recordOk() {
    const QString card = currentCard();
    if (card.isEmpty()) return;
    core::OpenRequest r(QStringLiteral("TfrmTTKortel"));
    CardViewRequest p;
    p.card = card;
    // The card window can outlive the list. QPointer turns null when the list is destroyed, and
    // the callback then returns nothing instead of using a dead pointer.
    QPointer<TfrmTTKorsar> self(this);
    p.moveList = [self](int move) -> std::optional<QString> {
        if (!self) return std::nullopt;
        return self->moveCurrent(move);
    };
    r.carry(p);
    core::FormRegistry::instance().create(r, core::enclosingMdiArea(this));
}

void TfrmTTKorsar::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmTTKorsar::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfrmTTKorsar::toolbarState() const {
    core::ToolbarState s{};
    // Opening is possible only with at least one row, as recordOk() does nothing without a current
    // card.
    s[core::ActionGerai] = rows_.isEmpty() ? 0 : 1;
    s[core::ActionNutraukti] = 1;
    return s;
}

// Watches the keys pressed in the grid. Returning true ends the event here, so the grid's own
// handling, such as its keyboard search, does not also react.
bool TfrmTTKorsar::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        // Printable keys go to the search panel.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            // The typed character replaces the earlier search text and leaves the cursor behind
            // it, so the following keys continue the word in the edit. Keys pressed with Ctrl are
            // left to the grid.
            search_->setFocus();
            search_->setText(k->text());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfrmTTKortel

TfrmTTKortel::TfrmTTKortel(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), view_(std::make_unique<CardView>()) {
    setObjectName(QStringLiteral("frmTTKortel"));
    setWindowTitle(cwU("TT kortelė"));
    const CardViewRequest r = request.payloadOr<CardViewRequest>();
    // The callback may be empty when the card was not opened from a list; the moving buttons then
    // do nothing.
    moveList_ = r.moveList;
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    opening_ = new QCheckBox(cwU("Likutis"), this);
    opening_->setObjectName(QStringLiteral("CheckBox1"));
    opening_->setEnabled(false);
    head->addWidget(opening_, 0, 0);
    const char *fields[][2] = {{"KortNr", "Kortelės Nr"},   {"PrKodas", "Prekės kodas"}, {"Pavad", "Pavadinimas"},
                               {"Matvnt", "Mat.vnt"},       {"Artikulas", "Pap.char"},   {"Kaina", "Kaina"},
                               {"Klase", "Klasė"},          {"Sask", "Sąskaita"},        {"Fondas", "Fondas"},
                               {"Data", "Pirkimo data"},    {"PabData", "Pabaigos data"}, {"Rusys", "Rūšys"},
                               {"Kiekis", "Likutis: Kiekis"}, {"Suma", "Suma"}};
    // Counting starts at 1 because the check box holds the first place of the grid. Each place is
    // a label and an edit: at = 1 goes to row 0, columns 2 and 3, and at = 2 to row 1, columns 0
    // and 1.
    int at = 1;
    for (const auto &f : fields) {
        auto *l = new QLabel(cwU(f[1]), this);
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(f[0]));
        e->setReadOnly(true);
        head->addWidget(l, at / 2, (at % 2) * 2);
        head->addWidget(e, at / 2, (at % 2) * 2 + 1);
        // The key stored here is the one fill() looks up in its table of values; a key missing
        // there would leave the edit empty.
        header_ << qMakePair(QString::fromLatin1(f[0]), e);
        ++at;
    }
    layout->addLayout(head);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    const Formats f = Formats::company();
    movementModel_ = new core::GridModel(this);
    movementModel_->setColumns({cwColumn("DTipas", "Tipas"), cwColumn("pavad", "Tipas"), cwColumn("Data", "Data"),
                                cwColumn("DNum", "Dok.Nr"), cwColumn("Pkodas", "Perdavė Padalinys"),
                                cwColumn("matats", "Perdavė Mat.ats."), cwColumn("GPkodas", "Priemė Padalinys"),
                                cwColumn("Gmatats", "Priemė Mat.ats."), cwColumn("Kiekis", "Kiekis", f.quantityMask()),
                                cwColumn("Suma", "Suma", QStringLiteral("0.00")), cwColumn("Klase", "Klase"),
                                cwColumn("Rusys", "Rusys"), cwColumn("Priezastis", "Priezastis"),
                                cwColumn("Prdata", "Prdata"), cwColumn("Pabdata", "Pabdata")});
    movements_ = cwGrid(pages_, movementModel_, "DBGrid1");
    movements_->setToolTip(cwU("L - Likutis, P - Pirkimas, V -Vidinis perdavimas, N - nurašymas"));
    connect(movements_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Maps the clicked column to the field sorted by. Columns 1 and 3, pavad and DNum, have no
        // order of their own and sort by DTipas. The array has eight entries, so the test c < 8
        // also keeps the index within it.
        static const char *const order[] = {"DTipas", "DTipas", "Data", "DTipas", "Pkodas", "matats", "GPkodas", "Gmatats"};
        if (c < 8) {
            // The view sorts its own movements, so the grid must be filled again to show the new
            // order.
            view_->sortBy(QString::fromLatin1(order[c]));
            fill();
        }
    });
    pages_->addTab(movements_, cwU("Judėjimas"));
    auto *purchase = new QWidget(pages_);
    auto *pl = new QGridLayout(purchase);
    receipt_ = new QLineEdit(purchase);
    receipt_->setObjectName(QStringLiteral("EditDokNr"));
    supplier_ = new QLineEdit(purchase);
    supplier_->setObjectName(QStringLiteral("EditTiekejas"));
    for (QLineEdit *e : {receipt_, supplier_}) e->setReadOnly(true);
    pl->addWidget(new QLabel(cwU("Dok.Nr"), purchase), 0, 0);
    pl->addWidget(receipt_, 0, 1);
    pl->addWidget(new QLabel(cwU("Tiekėjas"), purchase), 1, 0);
    pl->addWidget(supplier_, 1, 1);
    pl->setRowStretch(2, 1);
    pages_->addTab(purchase, cwU("Pirkimai"));
    transferModel_ = new core::GridModel(this);
    transferModel_->setColumns({cwColumn("DokNr", "Dok.Nr"), cwColumn("FaktD", "Data"),
                                cwColumn("PKodas1", "Perdavė Padalinys"), cwColumn("Matats1", "Perdavė Mat.ats."),
                                cwColumn("Pkodas", "Priemė Padalinys"), cwColumn("matats", "Priemė Mat.ats."),
                                cwColumn("Kiekis", "Kiekis", f.quantityMask()),
                                cwColumn("Suma", "Suma", QStringLiteral("0.00")), cwColumn("Gklase", "Klasė"),
                                cwColumn("GRusys", "Rusys"), cwColumn("GPriezastis", "Priežastis"),
                                cwColumn("Prdata", "Pr.data"), cwColumn("Pabdata", "Pab.data")});
    transfers_ = cwGrid(pages_, transferModel_, "DBGrid2");
    pages_->addTab(transfers_, cwU("Vidinis judėjimas"));
    auto *writeOffPage = new QWidget(pages_);
    auto *wl = new QVBoxLayout(writeOffPage);
    writeOffModel_ = new core::GridModel(this);
    writeOffModel_->setColumns({cwColumn("DokNr", "Dok.Nr"), cwColumn("FaktD", "Data"), cwColumn("Pkodas", "Padalinys"),
                                cwColumn("matats", "Mat.ats."), cwColumn("Kiekis", "Kiekis", f.quantityMask()),
                                cwColumn("Suma", "Suma", QStringLiteral("0.00"))});
    writeOffs_ = cwGrid(writeOffPage, writeOffModel_, "DBGrid3");
    wl->addWidget(writeOffs_, 1);
    writeOffTotals_ = new QLabel(writeOffPage);
    writeOffTotals_->setObjectName(QStringLiteral("LabelNurasyta"));
    wl->addWidget(writeOffTotals_);
    pages_->addTab(writeOffPage, cwU("Nurašymas"));
    balanceModel_ = new core::GridModel(this);
    balanceModel_->setColumns({cwColumn("Data", "Data"), cwColumn("Pkodas", "Padalinys"), cwColumn("matats", "Mat.ats."),
                               cwColumn("Kiekis", "Kiekis", f.quantityMask()),
                               cwColumn("Suma", "Suma", QStringLiteral("0.00"))});
    balances_ = cwGrid(pages_, balanceModel_, "DBGrid4");
    pages_->addTab(balances_, cwU("Likučiai"));
    layout->addWidget(pages_, 1);
    auto *row = new QHBoxLayout;
    QPushButton *buttons[4] = {};
    cwMoveButtons(this, row, buttons, [this](int i) {
        if (!moveList_) return;
        const std::optional<QString> card = moveList_(i);
        // The list answers with nothing at its ends; a card equal to the one shown is not read
        // again.
        if (card && *card != view_->KortNr) showCard(*card);
    });
    row->addStretch();
    layout->addLayout(row);
    resize(860, 560);
    // As the constructor cannot refuse to create the window, a card that cannot be shown leads to
    // a close once the event loop runs.
    if (!showCard(r.card)) QTimer::singleShot(0, this, [this] { core::closeWithFrame(this); });
}

TfrmTTKortel::~TfrmTTKortel() = default;

// Loads the card into the view, passing its messages on to the user as notices. The screen is
// filled even after a failure, so it matches whatever the view then holds; the result matters only
// to the constructor, which closes the window on false.
bool TfrmTTKortel::showCard(const QString &card) {
    const core::Answers answers = core::promptAnswers();
    const bool ok = view_->show(card, [&](const QString &m) { answers.show(core::Ask::notice(0, m)); });
    fill();
    return ok;
}

// Rewrites the whole window from the view: header, purchase page and the four grids. For each grid
// the values are pushed in the same order as the names given to setRows(), so a new column needs
// an entry in both places and in setColumns().
void TfrmTTKortel::fill() {
    const CardView &v = *view_;
    const Formats &f = v.formats();
    // Kaina is left empty when no card is loaded, as a zero price would look like real data. The
    // numbers are formatted as text here, whereas the grids receive raw numbers and format them
    // through their column masks.
    const QHash<QString, QString> values{{QStringLiteral("KortNr"), v.KortNr},
                                         {QStringLiteral("PrKodas"), v.PrKodas},
                                         {QStringLiteral("Pavad"), v.Pavad},
                                         {QStringLiteral("Matvnt"), v.Matvnt},
                                         {QStringLiteral("Artikulas"), v.Artikulas},
                                         {QStringLiteral("Kaina"), v.KortNr.isEmpty() ? QString() : f.priceText(v.Kaina)},
                                         {QStringLiteral("Klase"), v.Klase},
                                         {QStringLiteral("Sask"), v.Sask},
                                         {QStringLiteral("Fondas"), v.Fondas},
                                         {QStringLiteral("Data"), v.PirkimoData},
                                         {QStringLiteral("PabData"), v.PabaigosData},
                                         {QStringLiteral("Rusys"), cwCode(v.Rusys)},
                                         {QStringLiteral("Kiekis"), f.quantityText(v.leftQuantity)},
                                         {QStringLiteral("Suma"), Formats::amountText(v.leftValue)}};
    for (const auto &h : header_) h.second->setText(values.value(h.first));
    opening_->setChecked(v.opening);
    receipt_->setText(cwCode(v.receiptDocument));
    // Supplier 0 means none and leaves the field empty; otherwise the code and the name are shown
    // together.
    supplier_->setText(v.supplier ? QString::number(v.supplier) + QStringLiteral("  ") + v.supplierName : QString());
    std::vector<QVariantList> moves;
    for (const CardMovement &m : v.movements())
        moves.push_back({m.DTipas, m.pavad, m.Data, cwCode(m.DNum), cwCode(m.Pkodas), cwCode(m.matats),
                         cwCode(m.GPkodas), cwCode(m.Gmatats), m.Kiekis, m.Suma, m.Klase, cwCode(m.Rusys),
                         cwCode(m.Priezastis), m.Prdata, m.Pabdata});
    movementModel_->setRows({QStringLiteral("DTipas"), QStringLiteral("pavad"), QStringLiteral("Data"),
                             QStringLiteral("DNum"), QStringLiteral("Pkodas"), QStringLiteral("matats"),
                             QStringLiteral("GPkodas"), QStringLiteral("Gmatats"), QStringLiteral("Kiekis"),
                             QStringLiteral("Suma"), QStringLiteral("Klase"), QStringLiteral("Rusys"),
                             QStringLiteral("Priezastis"), QStringLiteral("Prdata"), QStringLiteral("Pabdata")},
                            std::move(moves));
    std::vector<QVariantList> transfers;
    for (const CardTransfer &t : v.transfers())
        transfers.push_back({t.DokNr, t.FaktD, cwCode(t.PKodas1), cwCode(t.Matats1), cwCode(t.Pkodas), cwCode(t.matats),
                             t.Kiekis, t.Suma, t.Gklase, cwCode(t.GRusys), cwCode(t.GPriezastis), t.Prdata, t.Pabdata});
    transferModel_->setRows({QStringLiteral("DokNr"), QStringLiteral("FaktD"), QStringLiteral("PKodas1"),
                             QStringLiteral("Matats1"), QStringLiteral("Pkodas"), QStringLiteral("matats"),
                             QStringLiteral("Kiekis"), QStringLiteral("Suma"), QStringLiteral("Gklase"),
                             QStringLiteral("GRusys"), QStringLiteral("GPriezastis"), QStringLiteral("Prdata"),
                             QStringLiteral("Pabdata")},
                            std::move(transfers));
    std::vector<QVariantList> writeOffs;
    for (const CardWriteOff &w : v.writeOffs())
        writeOffs.push_back({w.DokNr, w.FaktD, cwCode(w.Pkodas), cwCode(w.matats), w.Kiekis, w.Suma});
    writeOffModel_->setRows({QStringLiteral("DokNr"), QStringLiteral("FaktD"), QStringLiteral("Pkodas"),
                             QStringLiteral("matats"), QStringLiteral("Kiekis"), QStringLiteral("Suma")},
                            std::move(writeOffs));
    writeOffTotals_->setText(cwU("Kiekis : ") + f.quantityText(v.writtenOffQuantity) + cwU("   Suma : ") +
                             Formats::amountText(v.writtenOffValue));
    std::vector<QVariantList> left;
    for (const CardLeft &b : v.balances()) left.push_back({b.Data, cwCode(b.Pkodas), cwCode(b.matats), b.Kiekis, b.Suma});
    balanceModel_->setRows({QStringLiteral("Data"), QStringLiteral("Pkodas"), QStringLiteral("matats"),
                            QStringLiteral("Kiekis"), QStringLiteral("Suma")},
                           std::move(left));
}

// The print forms work on the view itself, passed as a plain pointer; the window keeps ownership.
void TfrmTTKortel::recordPrint() { printforms::ShowPrintFormList(kCardPrintType, 1, view_.get()); }

void TfrmTTKortel::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmTTKortel::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfrmTTKortel::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = s[core::ActionNutraukti] = 1;
    return s;
}

// ---------------------------------------------------------------- TfrmTTPirkS

TfrmTTPirkS::TfrmTTPirkS(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTTPirkS"));
    setWindowTitle(cwU("TT.Pirkimai"));
    auto *layout = new QVBoxLayout(this);
    linkModel_ = new core::GridModel(this);
    linkModel_->setColumns({cwColumn("DokNr", "Dok.Nr"), cwColumn("FaktNr", "Pirkimo Nr."), cwColumn("FaktD", "Data"),
                            cwColumn("TPoz", "Patv"), cwColumn("TFaktNr", "TFaktNr"), cwColumn("TPkodas", "Tiekėjas"),
                            cwColumn("Tpav", "Pavadinimas"), cwColumn("Suma", "Suma", QStringLiteral("0.00"))});
    // The links grid must get its model here, before its selection model is used below.
    links_ = cwGrid(this, linkModel_, "DBGrid1");
    links_->installEventFilter(this);
    connect(links_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    // The selection model exists only once cwGrid() has set the model, and setting another one
    // would replace it and lose this connection. From here on a change of the current link reloads
    // the lines below it.
    connect(links_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });
    layout->addWidget(links_, 1);
    const Formats f = Formats::company();
    lineModel_ = new core::GridModel(this);
    lineModel_->setColumns({cwColumn("TPoz", "Patv"), cwColumn("Prkodas", "Pr.kodas"), cwColumn("KortNr", "Kort.Nr"),
                            cwColumn("Pavad", "Pavadinimas"), cwColumn("Kaina", "Kaina", f.priceMask()),
                            cwColumn("Kiekis", "Kiekis", f.quantityMask()), cwColumn("Suma", "Suma", QStringLiteral("0.00")),
                            cwColumn("Pkodas", "Padalinys"), cwColumn("MatAts", "Asmuo")});
    lines_ = cwGrid(this, lineModel_, "DBGrid2");
    lines_->installEventFilter(this);
    connect(lines_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    layout->addWidget(lines_, 1);
    resize(760, 520);
    refresh();
    // The links and lines re-read after a purchase or a forming wrote them.
    listener_ = core::listenForTableWrites([this](const QString &table) {
        // Only the two tables behind this window matter. The queued call runs the refresh later
        // from the event loop, not inside the write that reported the change, and Qt drops it if
        // the window is destroyed in the meantime.
        if (core::sameTable(table, QStringLiteral("ttpirk1.db")) || core::sameTable(table, QStringLiteral("ttpirk2.db")))
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
}

// The listener holds a bare pointer to this window, so it has to be removed here; a later table
// write would otherwise call into a destroyed object.
TfrmTTPirkS::~TfrmTTPirkS() { core::stopListeningForTableWrites(listener_); }

// Reads the links again while keeping the selection at about the same place, then shows the lines
// of the selected link.
void TfrmTTPirkS::refresh() {
    // Remembered before the rows are replaced. If row 5 was current and only three links remain,
    // min(5, 2) selects row 2, the last one; with no current row it becomes 0.
    const int at = std::max(0, links_->currentIndex().row());
    std::vector<QVariantList> rows;
    for (const PurchaseLink &l : readPurchaseLinks(core::session().dataFolder))
        rows.push_back({l.DokNr, l.FaktNr, l.FaktD, l.TPoz, l.TFaktNr, cwCode(l.TPkodas), l.supplierName, l.Suma});
    linkModel_->setRows({QStringLiteral("DokNr"), QStringLiteral("FaktNr"), QStringLiteral("FaktD"),
                         QStringLiteral("TPoz"), QStringLiteral("TFaktNr"), QStringLiteral("TPkodas"),
                         QStringLiteral("Tpav"), QStringLiteral("Suma")},
                        std::move(rows));
    if (linkModel_->rowCount() > 0) links_->selectRow(std::min(at, linkModel_->rowCount() - 1));
    // Needed although a selection change also calls it: selecting the row that is already current
    // sends no signal, and neither does an empty list, but the lines may have changed or have to
    // be cleared.
    showLines();
}

// Without a current link no lines are read and the lower grid is emptied. Fiktiv is stored with
// each row without being a visible column, because recordOk() needs it to say which line to open.
void TfrmTTPirkS::showLines() {
    const int row = links_->currentIndex().row();
    std::vector<QVariantList> rows;
    if (row >= 0)
        for (const PurchaseLine &l : readPurchaseLines(core::session().dataFolder, linkModel_->value(row, "DokNr").toInt()))
            rows.push_back({l.TPoz ? QStringLiteral("T") : QString(), cwCode(l.Prkodas), l.KortNr, l.Pavad, l.Kaina,
                            l.Kiekis, l.Suma, cwCode(l.Pkodas), cwCode(l.MatAts), l.Fiktiv});
    lineModel_->setRows({QStringLiteral("TPoz"), QStringLiteral("Prkodas"), QStringLiteral("KortNr"),
                         QStringLiteral("Pavad"), QStringLiteral("Kaina"), QStringLiteral("Kiekis"),
                         QStringLiteral("Suma"), QStringLiteral("Pkodas"), QStringLiteral("MatAts"),
                         QStringLiteral("Fiktiv")},
                        std::move(rows));
    if (lineModel_->rowCount() > 0) lines_->selectRow(0);
}

// Opens the purchase line editor, identifying the line by its Fiktiv value rather than by its row,
// which depends on the order of the grid.
void TfrmTTPirkS::recordOk() {
    if (lineModel_->rowCount() == 0) return;
    // From the links: the link's first line; from the lines: the current one.
    const int row = lines_->hasFocus() ? std::max(0, lines_->currentIndex().row()) : 0;
    core::OpenRequest r(QStringLiteral("TfrmTTpirDok"));
    PurchaseLineRequest p;
    p.line = lineModel_->value(row, "Fiktiv").toInt();
    r.carry(p);
    core::FormRegistry::instance().openSingle(r, core::enclosingMdiArea(this));
}

void TfrmTTPirkS::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmTTPirkS::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfrmTTPirkS::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = linkModel_->rowCount() > 0 ? 1 : 0;
    s[core::ActionNutraukti] = 1;
    return s;
}

// Enter opens a line from the upper grid only. Focus events are merely observed here and go on to
// the grid as usual.
bool TfrmTTPirkS::eventFilter(QObject *o, QEvent *e) {
    if (o == links_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            recordOk();
            return true;
        }
    }
    // Entering either grid sets the toolbar to this window's state. The zero timer lets the focus
    // change finish first, and the state is read when the timer fires, so it reflects the rows
    // present by then.
    if ((o == links_ || o == lines_) && e->type() == QEvent::FocusIn) QTimer::singleShot(0, this, [this] {
        const core::ToolbarState s = toolbarState();
        core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    });
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfrmTTpirDok

namespace {
// Describes one edit of the purchase line window. It has no pointer to member as LikField has,
// because the values come from several places: the line, separate code texts and formatted
// numbers.
struct PirField {
    const char *field, *caption;
    int pick;
    // Must agree with take(), which reads exactly the fields marked true. The others are only
    // displayed, and text typed into them would never reach the model.
    bool editable;
};
// The names here are the keys used by take(), showModel() and the labels, and case counts: the
// edit is TPkodas although the line's member is Tpkodas.
const PirField kPirFields[] = {
    {"KortNr", "Kort.Nr", 0, true},        {"Pavad", "Pavadinimas", 0, true},  {"Artikulas", "Pap.char.", 0, true},
    {"Matvnt", "Mat.vnt", 0, true},        {"Priezastis", "Įsig.būdas", 47, true}, {"Rusys", "Rūšys", 50, true},
    {"Klase", "Klasė", 44, true},          {"Pkodas", "Padalinys", 16, true},  {"MatAts", "Mat.atsak.", 1, true},
    {"Kaina", "Kaina", 0, false},          {"Kiekis", "Kiekis", 0, false},     {"Suma", "Suma", 0, false},
    {"PrData", "Pr.data", 0, true},        {"PabData", "Pab.data", 0, true},   {"DokNr", "Dok.Nr", 0, false},
    {"FaktNr", "Pirkimo Nr", 0, false},    {"TFaktNr", "Tiek.dok.Nr", 0, false}, {"FaktD", "Data", 0, false},
    {"TPkodas", "Tiekėjas", 0, false},     {"Prkodas", "Prekės kodas", 0, true},
};
}  // namespace

// Creates the edits from kPirFields, then the confirmation box and buttons, and finally loads the
// requested line through reopen(), which needs all of them in place.
TfrmTTpirDok::TfrmTTpirDok(const core::OpenRequest &request, QWidget *parent)
    : core::DocumentForm(parent), form_(std::make_unique<PurchaseLineForm>()) {
    setObjectName(QStringLiteral("frmTTpirDok"));
    setWindowTitle(cwU("TT.Pirkimai.Dokumentas"));
    PurchaseLineForm &f = *form_;
    for (const PirField &p : kPirFields) {
        const QString field = QString::fromLatin1(p.field);
        // Takes the screen over, recalculates and shows the result. Rusys, PrData and PabData go
        // together to lifeExit(); the rest only have the names behind their codes looked up again.
        // No field is refused here, as the handler returns true in every case.
        QLineEdit *e = addEdit(QByteArray("Edit").append(p.field).constData(), cwU(p.caption), [this, &f, field] {
            take();
            if (field == QLatin1String("Rusys") || field == QLatin1String("PrData") || field == QLatin1String("PabData"))
                f.lifeExit();
            else
                f.namesOfCodes();
            f.changed = true;
            showModel();
            return true;
        }, p.pick);
        edits_ << qMakePair(field, e);
        for (const char *named : {"Priezastis", "Rusys", "Klase", "Pkodas", "MatAts", "TPkodas"})
            if (field == QLatin1String(named))
                labels_ << qMakePair(field, addLabel(QByteArray("Label").append(p.field).constData()));
    }
    breakRow();
    // The box changes only the model; nothing is written until save(). The form becomes changed,
    // which enables saving.
    box_ = addBox("CheckBox1", cwU("Patvirtinta"), [this, &f](bool on) {
        f.confirmBox = on;
        f.changed = true;
        showModel();
    });
    breakRow();
    auto *row = new QHBoxLayout;
    cwMoveButtons(this, row, buttons_, [this](int i) { moveTo(i); });
    withdraw_ = new QPushButton(cwU("Nuimti patvirtinimą"), this);
    withdraw_->setObjectName(QStringLiteral("UnconfirmBtn"));
    withdraw_->setAutoDefault(false);
    connect(withdraw_, &QPushButton::clicked, this, [this] { recordDelete(); });
    row->addWidget(withdraw_);
    auto *save = new QPushButton(cwU("Išsaugoti"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    save->setAutoDefault(false);
    // The button follows the same rule as the toolbar's Gerai: without changes it does nothing.
    connect(save, &QPushButton::clicked, this, [this] {
        if (form_->changed) recordOk();
    });
    row->addWidget(save);
    row->addStretch();
    mainLayout()->addLayout(row);
    mainLayout()->addStretch();
    reopen(request);
}

TfrmTTpirDok::~TfrmTTpirDok() = default;

// Loads the requested line into the window. The line already held is offered for saving first, and
// if that returns false the request is dropped and the line stays.
void TfrmTTpirDok::reopen(const core::OpenRequest &request) {
    const PurchaseLineRequest r = request.payloadOr<PurchaseLineRequest>();
    if (!form_->offerSave(true)) return;
    if (!form_->show(r.line)) {
        // The line could not be loaded, so the window closes without asking to save. The close is
        // delayed because this may run inside the constructor, before the window is placed in its
        // area.
        discard_ = true;
        QTimer::singleShot(0, this, [this] { core::closeWithFrame(this); });
        return;
    }
    showModel();
}

QLineEdit *TfrmTTpirDok::edit(const QString &field) const {
    for (const auto &e : edits_)
        if (e.first == field) return e.second;
    return nullptr;
}

// Reads back only the fields that can be edited. Numeric codes go into separate text members
// rather than into the line, so unfinished or wrong input is kept as typed; Klase is a text code
// and goes straight into the line, trimmed.
void TfrmTTpirDok::take() {
    PurchaseLineForm &f = *form_;
    f.line.KortNr = edit(QStringLiteral("KortNr"))->text();
    f.line.Pavad = edit(QStringLiteral("Pavad"))->text();
    f.line.Artikulas = edit(QStringLiteral("Artikulas"))->text();
    f.line.Matvnt = edit(QStringLiteral("Matvnt"))->text();
    f.priezastisText = edit(QStringLiteral("Priezastis"))->text();
    f.rusysText = edit(QStringLiteral("Rusys"))->text();
    f.line.Klase = edit(QStringLiteral("Klase"))->text().trimmed();
    f.pkodasText = edit(QStringLiteral("Pkodas"))->text();
    f.matAtsText = edit(QStringLiteral("MatAts"))->text();
    f.line.PrData = edit(QStringLiteral("PrData"))->text();
    f.line.PabData = edit(QStringLiteral("PabData"))->text();
    f.prkodasText = edit(QStringLiteral("Prkodas"))->text();
}

// Shows the line, the names behind its codes and what may be done with it. A key missing from the
// table of values would show an empty edit, since value() returns an empty string for it.
void TfrmTTpirDok::showModel() {
    loading = true;
    const PurchaseLineForm &f = *form_;
    const Formats &fm = f.formats();
    const PurchaseLine &l = f.line;
    const QHash<QString, QString> values{
        {QStringLiteral("KortNr"), l.KortNr},       {QStringLiteral("Pavad"), l.Pavad},
        {QStringLiteral("Artikulas"), l.Artikulas}, {QStringLiteral("Matvnt"), l.Matvnt},
        {QStringLiteral("Priezastis"), f.priezastisText}, {QStringLiteral("Rusys"), f.rusysText},
        {QStringLiteral("Klase"), l.Klase},         {QStringLiteral("Pkodas"), f.pkodasText},
        {QStringLiteral("MatAts"), f.matAtsText},   {QStringLiteral("Kaina"), fm.priceText(l.Kaina)},
        {QStringLiteral("Kiekis"), fm.quantityText(l.Kiekis)}, {QStringLiteral("Suma"), Formats::amountText(l.Suma)},
        {QStringLiteral("PrData"), l.PrData},       {QStringLiteral("PabData"), l.PabData},
        {QStringLiteral("DokNr"), cwCode(l.DokNr)}, {QStringLiteral("FaktNr"), cwCode(l.FaktNr)},
        {QStringLiteral("TFaktNr"), l.TFaktNr},     {QStringLiteral("FaktD"), l.FaktD},
        {QStringLiteral("TPkodas"), cwCode(l.Tpkodas)}, {QStringLiteral("Prkodas"), f.prkodasText}};
    const bool ro = f.readOnly();
    for (const PirField &p : kPirFields) {
        QLineEdit *e = edit(QString::fromLatin1(p.field));
        core::setEditText(e, values.value(QString::fromLatin1(p.field)));
        // A field can be typed in only if it is marked editable and the form as a whole is not
        // read-only.
        e->setReadOnly(ro || !p.editable);
    }
    for (const auto &lb : labels_) {
        const QString &k = lb.first;
        // As in the card window, the last branch has no test; here it serves the supplier,
        // TPkodas.
        lb.second->setText(k == QLatin1String("Priezastis") ? f.reasonName
                           : k == QLatin1String("Rusys")    ? f.kindName + cwU("  ") + f.kindLife
                           : k == QLatin1String("Klase")    ? f.className + cwU("  Turto sąsk. ") + f.classAsset +
                                                               cwU("  Fondas ") + f.classFund
                           : k == QLatin1String("Pkodas")   ? f.departmentName
                           : k == QLatin1String("MatAts")   ? f.personName
                                                            : f.supplierName);
    }
    box_->setChecked(f.confirmBox);
    // The box and the withdraw button are never enabled together: a read-only form allows only
    // withdrawing, any other only confirming.
    box_->setEnabled(!ro);
    withdraw_->setEnabled(ro);
    buttons_[0]->setEnabled(!f.atFirst);
    buttons_[1]->setEnabled(!f.atFirst);
    buttons_[2]->setEnabled(!f.atLast);
    buttons_[3]->setEnabled(!f.atLast);
    loading = false;
    refreshToolbar();
}

// Takes the typed values over before moving, so the model has the latest text of the line it is
// leaving. Where 0 to 3 leads follows the order of the moving buttons.
void TfrmTTpirDok::moveTo(int where) {
    if (!leaveFocusedEdit()) return;
    take();
    form_->move(where);
    showModel();
}

void TfrmTTpirDok::recordOk() {
    if (!leaveFocusedEdit()) return;
    take();
    const bool saved = form_->save();
    showModel();
    // After a successful save, or a failed one that names no field, the focus goes to KortNr;
    // otherwise it goes to the field named by the model. It is set after showModel(), which may
    // have changed which edits are read-only.
    if (QLineEdit *e = edit(saved || form_->focus.isEmpty() ? QStringLiteral("KortNr") : form_->focus)) e->setFocus();
}

// Here the delete action withdraws the confirmation instead of removing the line. The screen is
// not taken over, since the action is enabled only for a read-only form, whose edits cannot have
// been changed.
void TfrmTTpirDok::recordDelete() {
    if (form_->withdraw()) showModel();
}

void TfrmTTpirDok::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmTTpirDok::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionPasalinti] = a[core::ActionNutraukti] = true;
    return a;
}

// Gerai depends on unsaved changes and Pasalinti on the form being read-only, the same condition
// that enables the withdraw button.
core::ToolbarState TfrmTTpirDok::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = form_->changed ? 1 : 0;
    s[core::ActionPasalinti] = form_->readOnly() ? 1 : 0;
    s[core::ActionNutraukti] = 1;
    return s;
}

void TfrmTTpirDok::closeEvent(QCloseEvent *e) {
    if (!discard_) {
        leaveFocusedEdit();
        take();
        if (!form_->offerSave(true)) {
            showModel();
            e->ignore();
            return;
        }
    }
    // Reached when the window is really going to close, whether after offerSave() or with discard_
    // set; an ignored close returns earlier and leaves the links alone.
    form_->closeLinks();
    e->accept();
}

// ---------------------------------------------------------------- registration

void registerCardWindows(core::FormRegistry &registry) {
    // Creates no window itself but places a finished one in its area and returns it. The
    // constructors have run completely before this, which is why they delay their own closing. It
    // is captured by value below, because the registry calls the functions long after this one has
    // returned.
    auto shown = [](QWidget *w, QMdiArea *area) {
        core::showWindow(w, area, {}, true);
        return w;
    };
    // The names must match the strings used in open requests, for example "TfrmTTKortel" in the
    // card list and "TfrmTTpirDok" in the purchase list. The two list windows ignore the request,
    // as they need no starting record.
    registry.registerForm(QStringLiteral("TfrmLikKor"), core::FormKind::N,
                          [shown](const core::OpenRequest &r, QMdiArea *a) { return shown(new TfrmLikKor(r), a); });
    registry.registerForm(QStringLiteral("TfrmTTKorsar"), core::FormKind::N,
                          [shown](const core::OpenRequest &, QMdiArea *a) { return shown(new TfrmTTKorsar, a); });
    registry.registerForm(QStringLiteral("TfrmTTKortel"), core::FormKind::N,
                          [shown](const core::OpenRequest &r, QMdiArea *a) { return shown(new TfrmTTKortel(r), a); });
    registry.registerForm(QStringLiteral("TfrmTTPirkS"), core::FormKind::F,
                          [shown](const core::OpenRequest &, QMdiArea *a) { return shown(new TfrmTTPirkS, a); });
    registry.registerForm(QStringLiteral("TfrmTTpirDok"), core::FormKind::F,
                          [shown](const core::OpenRequest &r, QMdiArea *a) { return shown(new TfrmTTpirDok(r), a); });
}

}  // namespace lowvalue
