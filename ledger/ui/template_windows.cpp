/*
 * Lets the user edit operation templates, each a code, a comment and rows of account, debit and
 * credit, and registers the list they are opened from. TemplateCard holds the record being edited;
 * TemplateRowsModel exposes its rows to the grid, and TOpForma feeds typed text into the card and
 * redraws from it. Each accepted edit ends in updateState, which shows the save button and sets
 * the toolbar from isModified. Actions that replace the card first go through resolvePending, then
 * change the card, then call showCard. Keyboard movement through the fields and grid is handled in
 * one event filter.
 */
#include "ledger/ui/template_windows.h"

#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

QString tw(const char *name) { return QString::fromLatin1(name); }

constexpr int kAccountPickKind = 4;

// Cell edits of at most ten characters that reach the buffer as they are
// typed, so a save never misses an edit still open in the grid.
class TemplateCellDelegate : public QStyledItemDelegate {
public:
    // The watcher is not owned; the window passes itself, so keys typed in a cell editor reach the
    // same event filter as those of the grid.
    TemplateCellDelegate(QObject *keyWatcher, QObject *parent) : QStyledItemDelegate(parent), watcher_(keyWatcher) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(TemplateCard::kTextLength);
        e->setFrame(false);
        e->installEventFilter(watcher_);
        // Each typed character commits the editor: the view passes the text to setData, which
        // changes the card and emits edited, so the save button appears during typing. The cast is
        // needed because createEditor is const while the signal is not.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            emit const_cast<TemplateCellDelegate *>(this)->commitData(e);
        });
        return e;
    }

private:
    QObject *watcher_;
};

bool isGridEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The keypad modifier separates this key from the plus of the main keyboard, which stays an
// ordinary character.
bool isKeypadPlus(const QKeyEvent *k) { return k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier); }

}  // namespace

// ---------------------------------------------------------------- rows

TemplateRowsModel::TemplateRowsModel(TemplateCard &card, QString dataFolder, QObject *parent)
    : QAbstractTableModel(parent), card_(card), folder_(std::move(dataFolder)) {
    readNames();
}

// Looks up the names of all accounts on the card in one call and caches them by account, so data()
// never reads the database while painting.
void TemplateRowsModel::readNames() {
    QStringList accounts;
    for (const TemplateRow &r : card_.rows()) accounts << r.account;
    try {
        names_ = accountNames(folder_, accounts);
    } catch (const db::DbError &) {
        names_.clear();  // names are only shown; the chart may be locked for a moment
    }
}

void TemplateRowsModel::reset() {
    beginResetModel();
    // The cache is refilled inside the reset, so views that read again afterwards find names that
    // match the new rows.
    readNames();
    endResetModel();
}

void TemplateRowsModel::appendRow() {
    const int n = int(card_.rows().size());
    // The view must be told the position before the card grows, so n is taken first; with 3 rows
    // the new one is announced and added at index 3.
    beginInsertRows(QModelIndex(), n, n);
    card_.appendRow();
    endInsertRows();
}

int TemplateRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(card_.rows().size());
}

int TemplateRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TemplateRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const TemplateRow &r = card_.rows().at(index.row());
    switch (index.column()) {
    case Account: return r.account;
    // An account without a cached name gives an empty cell.
    case Name: return names_.value(r.account);
    case Debit: return r.debit;
    case Credit: return r.credit;
    }
    return QVariant();
}

bool TemplateRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == Name) return false;
    // The card counts only the stored texts, so the name column is skipped: account is 0, debit 1,
    // credit 2.
    const int column = index.column() == Account ? 0 : index.column() == Debit ? 1 : 2;
    card_.setRowText(index.row(), column, value.toString());
    if (index.column() == Account) {
        // Read back from the card instead of from the argument, so the lookup uses the text that
        // was really stored.
        const QString account = card_.rows().at(index.row()).account;
        // Since edits commit per character, typing 241 looks up 2, 24 and 241 in turn. An account
        // that is not found is cached with an empty name, so it is not searched again until the
        // next reset. A database error caches nothing, and the edit still stands.
        if (!account.isEmpty() && !names_.contains(account)) {
            try {
                names_.insert(account, accountNames(folder_, {account}).value(account));
            } catch (const db::DbError &) {
            }
        }
        // The range runs on to the name column, because a new account also changes the name beside
        // it.
        emit dataChanged(index, this->index(index.row(), Name));
    } else {
        emit dataChanged(index, index);
    }
    emit edited();
    return true;
}

Qt::ItemFlags TemplateRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() != Name) f |= Qt::ItemIsEditable;
    return f;
}

QVariant TemplateRowsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    static const char *const titles[] = {"Sąskaita", "Turinys", "Debetas", "Kreditas"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// ---------------------------------------------------------------- card

TOpForma::TOpForma(const QString &dataFolder, const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), card_(dataFolder) {
    setObjectName(QStringLiteral("OpForma"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(6);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    form->addRow(QStringLiteral("&Operacijos kodas"), Edit1);
    form->addRow(QStringLiteral("&Komentaras"), Edit2);
    layout->addLayout(form);

    rows_ = new TemplateRowsModel(card_, folder_, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(rows_);
    core::beginFirstRowOnTypedKey(DBGrid1, Qt::Key_Return);
    // The first argument makes this window the key watcher of the editors; the second makes the
    // grid the owner of the delegate.
    DBGrid1->setItemDelegate(new TemplateCellDelegate(this, DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(TemplateRowsModel::Name, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1);

    auto *buttons = new QHBoxLayout;
    const struct {
        const char *caption;
        const char *name;
        TemplateCard::Move where;
    } moves[] = {{"Pirmas įrašas", "FirstBtn", TemplateCard::Move::First},
                 {"Ankstesnis įrašas", "PriorBtn", TemplateCard::Move::Prior},
                 {"Kitas įrašas", "NextBtn", TemplateCard::Move::Next},
                 {"Paskutinis įrašas", "LastBtn", TemplateCard::Move::Last}};
    for (const auto &m : moves) {
        auto *b = new QPushButton(QString::fromUtf8(m.caption), this);
        b->setObjectName(tw(m.name));
        // A click on these buttons does not take the focus from the code field, so it does not set
        // off the code check in codeEditExit.
        b->setFocusPolicy(Qt::NoFocus);
        // The direction is captured by value because the moves array ends with the constructor.
        connect(b, &QPushButton::clicked, this, [this, where = m.where] { moveTo(where); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    Uzrasyti_ = new QPushButton(QStringLiteral("Užrašyti"), this);
    Uzrasyti_->setObjectName(QStringLiteral("UzrasytiBtn"));
    connect(Uzrasyti_, &QPushButton::clicked, this, [this] { Uzrasyti(); });
    buttons->addWidget(Uzrasyti_);
    layout->addLayout(buttons);

    for (QLineEdit *e : {Edit1, Edit2}) e->installEventFilter(this);
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (showing_) return;
        card_.setCodeText(t);
        updateState();
    });
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (showing_) return;
        card_.setComment(t);
        updateState();
    });
    connect(rows_, &TemplateRowsModel::edited, this, [this] { updateState(); });
    resize(600, 380);
    // Comes last: it fills the fields and the grid, and it calls updateState, which needs the save
    // button.
    applyRequest(request);
}

TOpForma::~TOpForma() = default;

// The order of the cases matters: a copy needs a key, a new record without a usable copy source
// starts empty, a plain key shows that template, and no key shows the first one. When there is no
// first template, an empty card is started.
void TOpForma::applyRequest(const core::OpenRequest &request) {
    // A request without a target keeps the earlier one, so reopening the window does not break a
    // pick in progress.
    if (request.PickTarget) pickTarget_ = request.PickTarget;
    try {
        const bool haveKey = request.RecordKey.isValid() && !request.RecordKey.isNull();
        if (request.NewRecordRequested && request.CopyRequested && haveKey)
            card_.startCopy(request.RecordKey.toInt());
        else if (request.NewRecordRequested)
            card_.startNew();
        else if (haveKey)
            card_.showTemplate(request.RecordKey.toInt());
        else if (!card_.move(TemplateCard::Move::First))
            card_.startNew();
    } catch (const db::DbError &e) {
        // After a database error the message is shown and the window displays whatever the card
        // holds at that point.
        core::HandleApplicationError(e);
    }
    showCard();
}

void TOpForma::reopen(const core::OpenRequest &request) {
    // If the user cancels or the save is refused, the request is dropped and the current card
    // stays.
    if (!resolvePending()) return;
    applyRequest(request);
}

void TOpForma::showCard() {
    // While the flag is set, the edit handlers and the code check ignore what happens in the
    // fields, so filling them does not count as user input.
    showing_ = true;
    setWindowTitle(card_.caption());
    Edit1->setText(card_.codeText());
    Edit1->setReadOnly(!card_.codeEditable());
    Edit2->setText(card_.comment());
    rows_->reset();
    // The rows reset drops the current cell, so the first one is selected again to give the
    // keyboard a place to start.
    if (rows_->rowCount() > 0) DBGrid1->setCurrentIndex(rows_->index(0, 0));
    showing_ = false;
    updateState();
}

void TOpForma::updateState() {
    Uzrasyti_->setVisible(card_.isModified());
    if (core::RecordToolbar *t = core::RecordToolbar::instance()) {
        // Only the window in the active frame may set the shared toolbar. While the constructor
        // runs without a parent, this is skipped.
        if (parentWidget() && t->area() && t->area()->activeSubWindow() == parentWidget()) t->setState(toolbarState());
    }
}

// True means the caller may replace the card. Without changes nothing is asked; otherwise the
// shared question decides, with Uzrasyti as its way to save, and false means the caller must stop.
bool TOpForma::resolvePending() {
    if (!card_.isModified()) return true;
    return core::resolvePendingChanges(6, [this] { return Uzrasyti(); });
}

void TOpForma::Nforma(bool copy) {
    if (!resolvePending()) return;
    try {
        // Copying an unsaved new card starts nothing, as there is no stored template to copy from;
        // the card is just shown again.
        if (copy && !card_.isNew())
            card_.startCopy(card_.shownCode());
        else if (!copy)
            card_.startNew();
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    showCard();
    if (card_.isNew()) Edit1->setFocus();
}

bool TOpForma::Uzrasyti() {
    // Both texts are taken from the fields once more, so the save does not depend on an earlier
    // edit signal.
    card_.setCodeText(Edit1->text());
    card_.setComment(Edit2->text());
    // Takes the focus out of a cell editor that may still be open before the card is saved.
    Edit1->setFocus();
    // A refused save returns before showCard, so the typed texts stay on screen for correction.
    if (!card_.save()) {
        updateState();
        return false;
    }
    showCard();
    return true;
}

// Removes a row of the template, not the template itself. Without a current cell the first row is
// taken.
void TOpForma::Pasalinti() {
    if (core::AskByCode(7) != core::Answer::Yes || rows_->rowCount() == 0) return;
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    card_.removeRow(row);
    // The row was removed from the card directly, past the model, so the model is reset to bring
    // the view in line.
    rows_->reset();
    updateState();
}

bool TOpForma::moveTo(TemplateCard::Move where) {
    if (!resolvePending()) return false;
    bool moved = false;
    try {
        moved = card_.move(where);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    // Runs whether or not the move succeeded, so the window matches the card in either case.
    showCard();
    return moved;
}

void TOpForma::Nutr() {
    // Must be set before closing, since closeEvent reads it to skip the question about unsaved
    // changes.
    discardOnClose_ = true;
    core::closeWithFrame(this);
}

// Checks the code of a new card when its field is left. A refused code is cleared and the focus is
// brought back, so the user has to enter another; existing templates are not checked.
void TOpForma::codeEditExit() {
    if (!card_.isNew() || showing_) return;
    card_.setCodeText(Edit1->text());
    if (card_.checkCode()) return;
    Edit1->clear();
    core::takeFocusInOwnWindow(Edit1);
    updateState();
}

std::array<bool, core::RecordActionCount> TOpForma::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] = true;
    a[core::ActionAnkstesnis] = a[core::ActionKitas] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TOpForma::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNaujas] = s[core::ActionKopija] = s[core::ActionPasalinti] = 1;
    s[core::ActionAnkstesnis] = s[core::ActionKitas] = s[core::ActionNutraukti] = 1;
    s[core::ActionGerai] = card_.isModified() ? 1 : 0;
    return s;
}

void TOpForma::closeEvent(QCloseEvent *e) {
    if (!discardOnClose_ && card_.isModified()) {
        const core::Answer answer = core::AskByCode(6);
        // Uzrasyti runs only after Yes, thanks to the order of the tests. The window then closes
        // after No or a successful save, and stays open after Cancel or a failed one.
        if (answer == core::Answer::Cancel || (answer == core::Answer::Yes && !Uzrasyti())) {
            e->ignore();  // "Atsisakyti", or a refused save: the edits stay
            return;
        }
    }
    // A window opened for picking hands its code back on closing, also when the edits were
    // discarded through Nutr. Without a target the cast gives null and nothing is sent.
    if (auto *target = qobject_cast<QWidget *>(pickTarget_.data())) core::PutPickedValue(target, card_.codeText());
    e->accept();
}

// Moves Enter along the cells to fill in: account or name to debit, debit to credit, credit to the
// account of the next row. On credit of the last of 3 rows, a fourth is appended and the cursor
// lands on row index 3. With no current cell it goes to the first one, adding a row if the grid is
// empty.
void TOpForma::gridEnter() {
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid()) {
        if (rows_->rowCount() == 0) rows_->appendRow();
        DBGrid1->setCurrentIndex(rows_->index(0, 0));
        return;
    }
    if (at.column() < TemplateRowsModel::Debit) {
        DBGrid1->setCurrentIndex(rows_->index(at.row(), TemplateRowsModel::Debit));
    } else if (at.column() == TemplateRowsModel::Debit) {
        DBGrid1->setCurrentIndex(rows_->index(at.row(), TemplateRowsModel::Credit));
    } else {
        if (at.row() == rows_->rowCount() - 1) rows_->appendRow();
        DBGrid1->setCurrentIndex(rows_->index(at.row() + 1, TemplateRowsModel::Account));
    }
}

bool TOpForma::eventFilter(QObject *o, QEvent *e) {
    // The code is checked only when the focus moves inside this window; switching to another
    // window does not set off the check.
    if (e->type() == QEvent::FocusOut && o == Edit1 && core::leftWithinItsWindow(Edit1)) codeEditExit();
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool press = e->type() == QEvent::KeyPress;
    if (o == Edit1 || o == Edit2) {
        if (!press) return false;
        if (isGridEnter(k) || k->key() == Qt::Key_Down) {
            // The check runs before the focus moves because it may clear the field. An empty code
            // on a new card then keeps the cursor here, and the key counts as handled.
            if (o == Edit1) codeEditExit();
            if (o == Edit1 && Edit1->text().isEmpty() && card_.isNew()) return true;
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        return false;
    }
    // The grid and its cell editors.
    const QModelIndex at = DBGrid1->currentIndex();
    if (isKeypadPlus(k) && at.isValid() && at.column() == TemplateRowsModel::Account) {
        // The press is swallowed so that no plus sign is typed into the account, and the pick list
        // opens on release.
        if (!press) {
            const int row = at.row();
            if (DBGrid1->indexWidget(at) == nullptr) DBGrid1->setFocus();
            // The row is remembered when the list opens, because the current cell may differ when
            // the choice arrives. The bound is tested again in case the grid has fewer rows by
            // then.
            core::ShowPickFormWithCallback(kAccountPickKind, [this, row](const QString &code) {
                if (row < rows_->rowCount()) rows_->setData(rows_->index(row, TemplateRowsModel::Account), code);
            });
        }
        return true;
    }
    // Applies to the grid only; Enter inside an open cell editor is left to the editor. The press
    // is consumed and the release does the move, so one keystroke makes one step.
    if (o == DBGrid1 && isGridEnter(k)) {
        if (!press) gridEnter();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- list

namespace {

core::DictionaryDescription templateListDescription() {
    core::DictionaryDescription d;
    d.table = tw(ddf::buhop::table_);
    d.keyField = tw(ddf::buhop::OKodas);
    d.fields = {{tw(ddf::buhop::OKodas)}, {tw(ddf::buhop::Koment), 50}};
    // Deletion from the list goes through deleteTemplate, with the key turned into the integer
    // template code.
    d.deleteRow = [](const QString &folder, const QVariant &key) { deleteTemplate(folder, key.toInt()); };
    return d;
}

}  // namespace

core::DictionaryListDef templateListDef() {
    core::DictionaryListDef s;
    s.className = QStringLiteral("TBopf1");
    s.caption = QStringLiteral("Operacijų šablonai");
    // Must equal the name under which registerTemplateWindows registers the card, or the list
    // could not open it.
    s.cardClass = QStringLiteral("TOpForma");
    s.table = tw(ddf::buhop::table_);
    s.columns = {{tw(ddf::buhop::OKodas), QStringLiteral("Kodas")},
                 {tw(ddf::buhop::Koment), QStringLiteral("Komentaras")}};
    s.orders = {tw(ddf::buhop::OKodas), QString()};
    s.description = templateListDescription;
    return s;
}

void registerTemplateWindows(core::FormRegistry &registry) {
    core::registerDictionaryList(registry, templateListDef());
    registry.registerForm(QStringLiteral("TOpForma"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The data folder is read from the session each time a card is
                              // opened, not at registration.
                              auto *w = new TOpForma(core::session().dataFolder, r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
