/*
 * Builds list and card windows for dictionary tables from definitions, so a new dictionary needs a
 * definition and not a new window class. A list shows one table in a sortable grid and opens cards
 * through the FormRegistry; a card builds its controls from the definition and edits one record
 * through a DictionaryCardModel. The list hears of writes to its table and reads itself again,
 * keeping its row. Before a card shows another record or closes, it settles unsaved changes,
 * unless the closing was told to discard them.
 */
#include "core/ui/dictionary_windows.h"

#include "core/table_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/search_panel.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Null while there is no main window.
QMdiArea *programArea() { return TPforma::instance() ? TPforma::instance()->mdiArea() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- list

DictionaryListWindow::DictionaryListWindow(const DictionaryListDef &def, const OpenRequest &request,
                                           QMdiArea *area, QWidget *parent)
    : QWidget(parent),
      def_(def),
      description_(def.description ? def.description() : DictionaryDescription()),
      windowKind_(request.RequestedWindowKind),
      folder_(session().dataFolder),
      area_(area) {
    // Runs before the table is opened, but after the description was taken in the initialiser
    // list.
    if (def.opening) def.opening();
    setObjectName(def.className);
    setWindowTitle(def.caption);
    table_ = std::make_unique<db::Table>(folder_, def.table);
    table_->open();
    table_->setIndex(QString());
    // A list of one kind: the filter button adds its conditions to this one.
    const db::Condition kind = DictionaryCardModel(description_, folder_).kindFilter();
    if (!kind.isEmpty()) table_->setFilter(kind);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    search_ = new TSearchPanel(this);
    top->addWidget(search_);
    auto *filter = new TFilterButton(this);
    filter->setObjectName(QStringLiteral("FiltrasBtn"));
    filter->setText(QStringLiteral("Filtras"));
    filter->SetDBDataSet(table_.get());
    top->addWidget(filter);
    auto *find = new TFindButton(this);
    find->setObjectName(QStringLiteral("PaieskaBtn"));
    find->setText(QStringLiteral("Paieška"));
    find->SetDBDataSet(table_.get());
    top->addWidget(find);
    if (!def.exportCaption.isEmpty() && def.exportList) {
        auto *b = new QPushButton(def.exportCaption, this);
        b->setObjectName(QStringLiteral("ExcelBtn"));
        connect(b, &QPushButton::clicked, this, [this] {
            // An exception must not leave a slot and run into Qt's event loop, so a database error
            // is reported here.
            try {
                // The sort order goes along as one string, such as "A;B" for an index on fields A
                // and B.
                def_.exportList(folder_, windowTitle(), table_->indexFields().join(QLatin1Char(';')));
            } catch (const db::DbError &e) {
                HandleApplicationError(e);
            }
        });
        top->addWidget(b);
    }
    for (const auto &button : def.buttons) {
        auto *b = new QPushButton(button.first, this);
        // The action is copied into the lambda, because the loop variable is gone by the time the
        // button is pressed.
        connect(b, &QPushButton::clicked, this, [this, action = button.second] {
            try {
                action(folder_);
            } catch (const db::DbError &e) {
                HandleApplicationError(e);
            }
            // Also runs after a failed action, which may have changed rows before the error.
            refresh();
        });
        top->addWidget(b);
    }
    top->addStretch();
    layout->addLayout(top);

    source_ = new TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setIndexColumns(def.orders);
    grid_->setDataSource(source_, def.columns);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSearchPanel(search_);
    // The name column takes the room left.
    if (def.columns.size() > 1) grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    search_->setDBSortGrid(grid_);
    // Gives the record actions a row to work on from the start; an empty list has none.
    if (grid_->gridModel()->rowCount() > 0) grid_->selectRow(0);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    layout->addWidget(grid_);
    if (area) {
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // A list in an MDI area reads itself again each time it is activated. One without an
            // area does the same in changeEvent.
            if (w && w->widget() == this) refresh();
        });
    }
    // A card that saved or deleted a row of the list's table: the list shows
    // it without being clicked.
    tableListener_ = listenForTableWrites([this](const QString &table) {
        // Queued, so the list does not re-read the table in the middle of the writer's work. With
        // this window as the receiver, Qt drops the call if the list is destroyed first.
        if (sameTable(table, def_.table)) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    resize(560, 420);
}

DictionaryListWindow::~DictionaryListWindow() {
    // The order matters: first no more write notices, then the grid lets go of the data, then the
    // table closes. The grid is a child widget and is destroyed after the table_ member, so it
    // must not still be attached to it.
    stopListeningForTableWrites(tableListener_);
    grid_->setDataSource(nullptr);
    table_->close();
}

// Takes the grid's current row, or the row of the table's cursor when the grid has none. An empty
// list gives an invalid QVariant, which callers must test before using the key.
QVariant DictionaryListWindow::currentKey() const {
    GridModel *m = grid_->gridModel();
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : m->rowOfCurrent();
    if (row < 0 || row >= m->rowCount()) return QVariant();
    return m->value(row, description_.keyField);
}

void DictionaryListWindow::refresh() {
    // Taken before the re-read, because row numbers can shift when rows are added or deleted.
    const QVariant key = currentKey();
    table_->refresh();
    grid_->gridModel()->reload();
    bool found = false;
    // Without kind fields the key alone identifies the row. With them the kind is part of the
    // search: kind field K with value 2 and key 15 looks for K = 2 together with code 15.
    if (key.isValid() && description_.kindFields.isEmpty()) {
        found = table_->findKey({key});
    } else if (key.isValid()) {
        // The kind's rows are few; the current order need not start with the code.
        found = table_->locate(description_.kindFields + QStringList{description_.keyField},
                               description_.kindValues + QVariantList{key});
    }
    // A row that has been deleted is not found, and the grid then stays where the reload left it.
    if (found) grid_->syncToCursor();
    // A list re-read behind the card that saved keeps the card's toolbar.
    const bool active = area_ ? area_->activeSubWindow() && area_->activeSubWindow()->widget() == this
                              : isActiveWindow();
    if (RecordToolbar *t = RecordToolbar::instance(); t && active) t->setState(toolbarState());
}

void DictionaryListWindow::changeEvent(QEvent *e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !area_) refresh();
    QWidget::changeEvent(e);
}

bool DictionaryListWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter opens the card, as a double click does; returning true keeps the grid from
        // handling the key as well.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            recordOk();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Opening sends the current key with both flags 0. Copying sets both flags and sends the key too,
// as the card loads that record before copying it. A new record sends no key. The list's sort
// order goes along so that the card steps through records in the same order.
OpenRequest DictionaryListWindow::cardRequest(bool isNew, bool copy) const {
    OpenRequest r(def_.cardClass);
    r.NewRecordRequested = isNew ? 1 : 0;
    r.CopyRequested = copy ? 1 : 0;
    r.RequestedWindowKind = windowKind_;
    if (!isNew || copy) r.RecordKey = currentKey();
    r.ListIndexFields = table_->indexFields().join(QLatin1Char(';'));
    return r;
}

void DictionaryListWindow::openCard(bool isNew, bool copy) {
    // Opening needs a row, while a new record can be made from an empty list.
    if (!isNew && !currentKey().isValid()) return;
    // Held by QPointer because the queued call below runs later, when the card may already be
    // closed. A list without an area of its own opens the card in the main window's.
    QPointer<QWidget> card = FormRegistry::instance().open(cardRequest(isNew, copy), area_ ? area_ : programArea());
    // The keys go to the card, also after the click that opened it ends.
    if (card) {
        bringToFront(card);
        QMetaObject::invokeMethod(card, [card] {
            if (!card) return;
            bringToFront(card);
            focusFirstControl(card);
        }, Qt::QueuedConnection);
    }
}

void DictionaryListWindow::recordOk() { openCard(false, false); }
void DictionaryListWindow::recordNew() { openCard(true, false); }
void DictionaryListWindow::recordCopy() {
    if (def_.offersCopy) openCard(true, true);
}

void DictionaryListWindow::recordDelete() {
    const QVariant key = currentKey();
    if (!key.isValid()) return;
    // A deletion supplied by the definition replaces the general one completely.
    if (def_.deleteRow) {
        if (def_.deleteRow(folder_, key)) refresh();
        return;
    }
    // A temporary model is used so that a row deleted from the list goes through the same remove()
    // as one deleted on a card. If the record is already gone, load() fails and nothing happens.
    DictionaryCardModel m(def_.description(), folder_);
    if (!m.load(key)) return;
    if (m.remove()) refresh();
}

void DictionaryListWindow::recordPrint() {
    if (!def_.print) return;
    try {
        def_.print(folder_, table_->indexFields().join(QLatin1Char(';')));
    } catch (const db::DbError &e) {
        HandleApplicationError(e);
    }
}

// Depends on the definition alone; toolbarState() also takes into account whether there are rows.
std::array<bool, RecordActionCount> DictionaryListWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = a[ActionNaujas] = a[ActionPasalinti] = true;
    a[ActionKopija] = def_.offersCopy;
    a[ActionSpausdinti] = bool(def_.print);
    return a;
}

ToolbarState DictionaryListWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionNaujas] = 1;
    // In an empty list a new record is the one action left on.
    if (grid_->gridModel()->rowCount() > 0) {
        s[ActionGerai] = s[ActionPasalinti] = 1;
        s[ActionKopija] = def_.offersCopy ? 1 : 0;
        s[ActionSpausdinti] = def_.print ? 1 : 0;
    }
    return s;
}

// ---------------------------------------------------------------- card

DictionaryCardWindow::DictionaryCardWindow(const DictionaryCardDef &def, const OpenRequest &request,
                                           QWidget *parent)
    : QWidget(parent), def_(def) {
    setObjectName(def.className);
    model_ = std::make_unique<DictionaryCardModel>(def.description(), session().dataFolder);
    auto *layout = new QVBoxLayout(this);
    QFormLayout *form = nullptr;  // consecutive edits share one aligned form
    for (const CardControl &c : def.controls) {
        if (c.kind == CardControl::Kind::Edit) {
            if (!form) {
                form = new QFormLayout;
                layout->addLayout(form);
            }
            auto *e = new QLineEdit(this);
            e->setObjectName(c.field);
            e->setMinimumWidth(260);
            model_->setFieldCaption(c.field, c.label);
            form->addRow(c.label, e);
            edits_[c.field] = e;
            // showConditional looks up each control that has a condition in boxes_, so the
            // controls of all three kinds must be entered here when shownWhen is set.
            if (c.shownWhen) boxes_[c.field] = e;
            e->installEventFilter(this);
            connect(e, &QLineEdit::textEdited, this, [this, e, field = c.field](const QString &t) {
                if (showing_) return;
                const QString kept = model_->setText(field, t);
                // The model may keep something other than what was typed. The edit then shows the
                // kept text, with the cursor held within it: position 6 in a text cut to 5
                // characters becomes 5.
                if (kept != t) {
                    const int pos = qMin(e->cursorPosition(), int(kept.size()));
                    e->setText(kept);
                    e->setCursorPosition(pos);
                }
                updateState();
            });
        } else if (c.kind == CardControl::Kind::Check) {
            form = nullptr;
            auto *cb = new QCheckBox(c.label, this);
            cb->setObjectName(c.field);
            layout->addWidget(cb);
            checks_[c.field] = cb;
            if (c.shownWhen) boxes_[c.field] = cb;
            connect(cb, &QCheckBox::toggled, this, [this, field = c.field](bool on) {
                // toggled is also sent when showModel sets the box. Without this check, showing a
                // record would write its values back into the model as if the user had changed
                // them.
                if (showing_) return;
                model_->setValue(field, on);
                updateState();
            });
        } else {
            form = nullptr;
            auto *box = new QGroupBox(c.label, this);
            auto *bl = new QVBoxLayout(box);
            auto *group = new QButtonGroup(box);
            for (int i = 0; i < c.items.size(); ++i) {
                auto *rb = new QRadioButton(c.items.at(i), box);
                group->addButton(rb, i);
                bl->addWidget(rb);
            }
            layout->addWidget(box);
            radios_[c.field] = group;
            if (c.shownWhen) boxes_[c.field] = box;
            connect(group, &QButtonGroup::idClicked, this,
                    [this, field = c.field, base = c.firstValue, valueOf = c.valueOf, values = c.values](int id) {
                        if (showing_) return;
                        // The value comes from valueOf if given, else from the values list, else
                        // from the button number plus the first value: with firstValue 1 the third
                        // button, id 2, stores 3. showModel does the reverse and must be kept in
                        // step.
                        const QVariant v = valueOf            ? valueOf(id)
                                           : !values.isEmpty() ? QVariant(values.value(id))
                                                               : QVariant(id + base);
                        model_->setValue(field, v);
                        // Which other controls are shown may depend on this choice.
                        showConditional();
                        updateState();
                    });
        }
    }
    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const QString &text, auto onClick) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, onClick);
        buttons->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("Pirmas įrašas"), [this] { moveTo(DictionaryCardModel::Move::First); });
    addButton(QStringLiteral("Ankstesnis įrašas"), [this] { moveTo(DictionaryCardModel::Move::Prior); });
    addButton(QStringLiteral("Kitas įrašas"), [this] { moveTo(DictionaryCardModel::Move::Next); });
    addButton(QStringLiteral("Paskutinis įrašas"), [this] { moveTo(DictionaryCardModel::Move::Last); });
    saveButton_ = addButton(QStringLiteral("Užrašyti"), [this] { saveCard(); });
    saveButton_->setObjectName(QStringLiteral("UzrasytiBtn"));
    layout->addLayout(buttons);
    // Comes last because it fills the controls and sets the save button, which must all exist by
    // then.
    applyRequest(request);
}

DictionaryCardWindow::~DictionaryCardWindow() {
    // The controls go first, while the maps and the model are still here: a
    // control's last events (focus out as it goes) reach the helpers that
    // filter them, and those ask this card.
    QList<QPointer<QObject>> own;
    for (QObject *child : children())
        own.append(child);
    // Deleting one child may take another with it; its QPointer is then null, and deleting null
    // does nothing. The list is a copy because children() shrinks as they go.
    for (const QPointer<QObject> &child : own)
        delete child.data();
}

// Gives null for a field without an edit. The lookup uses find(), so asking never adds an empty
// entry to the map.
QLineEdit *DictionaryCardWindow::edit(const QString &field) const {
    auto it = edits_.find(field);
    return it == edits_.end() ? nullptr : it->second;
}

QButtonGroup *DictionaryCardWindow::radioGroup(const QString &field) const {
    auto it = radios_.find(field);
    return it == radios_.end() ? nullptr : it->second;
}

QCheckBox *DictionaryCardWindow::checkBox(const QString &field) const {
    auto it = checks_.find(field);
    return it == checks_.end() ? nullptr : it->second;
}

void DictionaryCardWindow::startCopy() {
    if (def_.startCopy) def_.startCopy(*model_); else model_->startCopy();
}

void DictionaryCardWindow::showConditional() {
    for (const CardControl &c : def_.controls) {
        if (!c.shownWhen) continue;
        QWidget *w = boxes_[c.field];
        const bool shown = c.shownWhen(*model_);
        // An edit is hidden as a whole form row so that its label goes with it. Other controls
        // split the edits into several forms (edit, check box, edit makes two), so the form that
        // holds this one is searched for.
        if (c.kind == CardControl::Kind::Edit) {
            for (QFormLayout *f : findChildren<QFormLayout *>())
                if (f->indexOf(w) >= 0) f->setRowVisible(w, shown);
        } else {
            w->setVisible(shown);
        }
    }
}

// Brings the card to the record a request asks for. A key that no longer loads, or a request with
// neither a key nor the new flag, falls back to the first record.
void DictionaryCardWindow::applyRequest(const OpenRequest &request) {
    // The card takes the pick target over.
    if (request.PickTarget) pickTarget_ = request.PickTarget;
    correctionMode_ = request.CorrectionMode != 0;
    // Set before loading or moving, so that the previous and next buttons follow the list's order.
    if (!request.ListIndexFields.isEmpty()) model_->setIndexOrder(request.ListIndexFields);
    if (request.RecordKey.isValid() && !model_->load(request.RecordKey)) model_->move(DictionaryCardModel::Move::First);
    if (!request.RecordKey.isValid() && !request.NewRecordRequested) model_->move(DictionaryCardModel::Move::First);
    // Follows the load above, because a copy is made from the record the model now holds.
    if (request.NewRecordRequested) {
        if (request.CopyRequested) startCopy(); else model_->startNew();
    }
    showModel();
}

void DictionaryCardWindow::reopen(const OpenRequest &request) {
    // If the user chooses to stay with unsaved changes, the whole request is dropped and the card
    // remains as it was.
    if (model_->resolvePending(def_.pendingQuestion) == DictionaryCardModel::Pending::Stay) return;
    applyRequest(request);
}

void DictionaryCardWindow::showModel() {
    // The hook runs for a stored record without changes; new, copied and modified records skip it.
    if (def_.loaded && model_->mode() == DictionaryCardModel::Mode::Showing && !model_->isModified())
        def_.loaded(*model_);
    // Marks the filling below as not coming from the user, so the change handlers leave the model
    // alone.
    showing_ = true;
    const DictionaryDescription &d = model_->description();
    for (const CardControl &c : def_.controls) {
        if (c.kind == CardControl::Kind::Edit) {
            QLineEdit *e = edits_[c.field];
            e->setText(model_->text(c.field));
            // The key can be typed for a new or copied record but is locked once the record is
            // stored.
            if (c.field == d.keyField) e->setReadOnly(model_->mode() == DictionaryCardModel::Mode::Showing);
        } else if (c.kind == CardControl::Kind::Check) {
            checks_[c.field]->setChecked(model_->value(c.field).toBool());
        } else {
            QButtonGroup *g = radios_[c.field];
            const QVariant v = model_->value(c.field);
            // Turns the stored value back into a button number: 3 with firstValue 1 gives id 2.
            // Listed values are compared trimmed and in upper case, so the definition must hold
            // them in upper case. A value that matches no item selects otherItem.
            const int id = c.itemOf            ? c.itemOf(v)
                           : c.values.isEmpty() ? v.toInt() - c.firstValue
                                                : int(c.values.indexOf(v.toString().trimmed().toUpper()));
            if (QAbstractButton *b = g->button(id < 0 || id >= int(c.items.size()) ? c.otherItem : id))
                b->setChecked(true);
        }
    }
    showConditional();
    showing_ = false;
    updateState();
}

void DictionaryCardWindow::updateState() {
    const bool isNew = model_->mode() != DictionaryCardModel::Mode::Showing;
    setWindowTitle(isNew ? def_.newCaption : def_.caption);
    saveButton_->setVisible(model_->isModified());
    if (RecordToolbar *t = RecordToolbar::instance()) {
        // The toolbar is shared by the windows, so a card behind the active one must not change
        // it.
        if (t->area() && t->area()->activeSubWindow() && t->area()->activeSubWindow()->widget() == this)
            t->setState(toolbarState());
    }
}

void DictionaryCardWindow::focusField(const QString &field) {
    if (QLineEdit *e = edit(field)) {
        e->setFocus();
        e->selectAll();
    }
}

// Sends the record's key to the control the card was opened for. Without such a control, or when
// it is not a widget, nothing happens.
void DictionaryCardWindow::putPick() {
    if (auto *w = qobject_cast<QWidget *>(pickTarget_.data())) PutPickedValue(w, model_->text(model_->description().keyField));
}

// A refused save keeps the card open at the field the model names. Otherwise the record is shown
// again, so that what the save changed becomes visible, and its key goes to the waiting control.
bool DictionaryCardWindow::saveCard() {
    const DictionaryCardModel::SaveResult r = model_->save();
    if (r == DictionaryCardModel::SaveResult::Refused) {
        focusField(model_->focusField());
        updateState();
        return false;
    }
    showModel();
    putPick();
    // A card opened for correction closes itself after a real save; discardOnClose_ keeps
    // closeEvent from asking about changes.
    if (r == DictionaryCardModel::SaveResult::Saved && correctionMode_) {
        discardOnClose_ = true;
        closeWithFrame(this);
    }
    return true;
}

// Unsaved changes are settled before the model leaves the record. Stay cancels the move and
// returns to the field in question.
void DictionaryCardWindow::moveTo(DictionaryCardModel::Move where) {
    if (model_->resolvePending(def_.pendingQuestion) == DictionaryCardModel::Pending::Stay) {
        focusField(model_->focusField());
        return;
    }
    model_->move(where);
    showModel();
}

void DictionaryCardWindow::recordNew() {
    if (model_->resolvePending(def_.pendingQuestion) == DictionaryCardModel::Pending::Stay) return;
    model_->startNew();
    showModel();
    focusField(model_->description().keyField);
}

void DictionaryCardWindow::recordCopy() {
    if (model_->resolvePending(def_.pendingQuestion) == DictionaryCardModel::Pending::Stay) return;
    // Comes after the pending question, so the copy is made from the record as that answer left
    // it.
    startCopy();
    showModel();
    focusField(model_->description().keyField);
}

void DictionaryCardWindow::recordDelete() {
    // A refused deletion leaves the card as it is; after a successful one the card shows the
    // record the model now stands on.
    if (model_->remove()) showModel();
}

void DictionaryCardWindow::recordCancel() {
    // Cancelling means the changes are given up, so closeEvent must not ask about them.
    discardOnClose_ = true;
    closeWithFrame(this);
}

std::array<bool, RecordActionCount> DictionaryCardWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = a[ActionNaujas] = a[ActionKopija] = a[ActionPasalinti] = true;
    a[ActionAnkstesnis] = a[ActionKitas] = a[ActionNutraukti] = true;
    return a;
}

ToolbarState DictionaryCardWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionNaujas] = s[ActionKopija] = s[ActionNutraukti] = s[ActionKitas] = s[ActionAnkstesnis] = 1;
    s[ActionPasalinti] = 1;
    s[ActionGerai] = model_->isModified() ? 1 : 0;
    return s;
}

void DictionaryCardWindow::closeEvent(QCloseEvent *e) {
    if (!discardOnClose_ && model_->resolvePending(def_.pendingQuestion) == DictionaryCardModel::Pending::Stay) {
        // The flag covers a single closing and is cleared on both paths, so that a later one asks
        // again.
        discardOnClose_ = false;
        focusField(model_->focusField());
        e->ignore();
        return;
    }
    discardOnClose_ = false;
    // Closing also hands over the key, so stepping to a record and closing the card is enough to
    // pick it.
    putPick();
    e->accept();
}

bool DictionaryCardWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        // Pick keys are tried first, so that a key the field uses to open its pick list is not
        // taken for movement between fields.
        for (const CardControl &c : def_.controls)
            if (c.pickKind && edit(c.field) == o && PickOnKey(c.pickKind, w, k)) return true;
        // Enter and Down go to the next control, Esc and Up to the previous one. Returning true
        // keeps Esc and Enter from having their usual effect.
        if (w && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (w && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerDictionaryList(FormRegistry &registry, const DictionaryListDef &list) {
    // The definition is captured by value, since the registry calls this long after the caller's
    // copy may be gone.
    registry.registerForm(list.className, FormKind::F, [list](const OpenRequest &r, QMdiArea *area) -> QWidget * {
        auto *w = new DictionaryListWindow(list, r, area);
        showWindow(w, area, {}, true);
        return w;
    });
}

// Registers a list together with its card. The list opens the card by name through the registry,
// so the cardClass of the list definition must equal the className of the card definition.
void registerDictionaryWindows(FormRegistry &registry, const DictionaryListDef &list,
                               const DictionaryCardDef &card) {
    registerDictionaryList(registry, list);
    registry.registerForm(card.className, FormKind::F, [card](const OpenRequest &r, QMdiArea *area) -> QWidget * {
        auto *w = new DictionaryCardWindow(card, r);
        showWindow(w, area, {}, true);
        return w;
    });
}

}  // namespace core
