/*
 * Runs one reusable window that lists a dictionary table and hands the chosen code or name back to
 * the control that asked. The entry functions at the end set kind, target and callback on that
 * window and then call showForKind, which loads the table through fill, layoutColumns and
 * sortByColumn. A choice goes through chooseCurrent into pickState, the target and the callback,
 * and hiding the window drops the rows, the table and the target. Kind, target and callback must
 * therefore be set before each showing. ShowCodeWithName stands apart: it looks up one name with a
 * query and needs no window.
 */
#include "core/widgets/pick_list.h"

#include "core/error_messages.h"

#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/messages.h"
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "core/widgets/dictionary_kinds.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace core {

// ---------------------------------------------------------------- targets

PickReceiver *pickReceiverOf(QWidget *w) { return dynamic_cast<PickReceiver *>(w); }

int controlTag(const QWidget *w) { return w ? w->property("tag").toInt() : 0; }

// The PickReceiver test comes before the Qt casts, so a data-aware control that is also a line
// edit answers by its own rule and not by isReadOnly alone. A null target is refused, and a plain
// table widget is accepted only while it has some edit trigger.
bool CanReceivePick(QWidget *target) {
    if (!target) return false;
    if (PickReceiver *r = pickReceiverOf(target)) return r->canReceivePick();
    if (qobject_cast<QLabel *>(target)) return true;
    if (auto *e = qobject_cast<QLineEdit *>(target)) return !e->isReadOnly();
    if (auto *g = qobject_cast<QTableWidget *>(target)) return g->editTriggers() != QAbstractItemView::NoEditTriggers;
    return false;
}

// Also used with an empty string to clear a control. Targets that CanReceivePick refuses are left
// untouched, so callers need no check of their own.
void PutPickedValue(QWidget *target, const QString &value) {
    if (!CanReceivePick(target)) return;
    if (PickReceiver *r = pickReceiverOf(target)) {
        // The record has to be in edit state before the value is set. A data grid then gets
        // columnExit, as if the user had left the cell after typing.
        r->editRecord();
        r->setPickedText(value);
        if (r->pickReceiverKind() == PickReceiver::Kind::DataGrid) r->columnExit();
        return;
    }
    if (auto *l = qobject_cast<QLabel *>(target)) {
        l->setText(value);
    } else if (auto *e = qobject_cast<QLineEdit *>(target)) {
        e->setText(value);
        // QLineEdit::setText resets the modified flag, so the flag has to be raised after it.
        e->setModified(true);
        // Change handlers listen to edits as typed; a picked value is one more.
        if (!value.isEmpty()) emit e->textEdited(value);
    } else if (auto *g = qobject_cast<QTableWidget *>(target)) {
        // The value goes into the current cell, and without a current cell nothing is written. A
        // cell that has no item yet gets a new one, which the table widget then owns.
        const int row = g->currentRow(), col = g->currentColumn();
        if (row < 0 || col < 0) return;
        if (QTableWidgetItem *it = g->item(row, col))
            it->setText(value);
        else
            g->setItem(row, col, new QTableWidgetItem(value));
    }
}

// ---------------------------------------------------------------- state

PickState &pickState() {
    static PickState s;
    return s;
}

void resetPickState() {
    PickState &s = pickState();
    // A fresh PickState holds zeros in PickSortColumns, and 0 would mean the code column; the fill
    // restores the default 1, the name column. sortColumnsRead falls back to false, so the next
    // fill of the list reads the .pdb again.
    s = PickState();
    s.PickSortColumns.fill(1);
}

QString &TPasFormText() {
    static QString text = QStringLiteral("0");
    return text;
}

// ---------------------------------------------------------------- window

namespace {

constexpr const char *kSection = "Pasirinkimas";

// Card windows that "Naujas" opens for a new dictionary entry.
QString cardOfKind(int kind) {
    // Kinds 5, 6 and 10 share one card. A kind without a card gives an empty string, on which
    // newEntry does nothing.
    switch (kind) {
    case 1: return QStringLiteral("TfAsmuo");
    case 2: return QStringLiteral("TNtekstas");
    case 4: return QStringLiteral("Tsaskpforma");
    case 5:
    case 6:
    case 10: return QStringLiteral("TTiekejas");
    case 11: return QStringLiteral("TfGrupe");
    case 14: return QStringLiteral("TMokTerp");
    case 15: return QStringLiteral("TOpForma");
    case 19: return QStringLiteral("TPoFBankas");
    case 23: return QStringLiteral("TfObjektas");
    default: return {};
    }
}

// The QPointer turns null when the window is deleted, so pickListWindow can tell that it must
// build a new one.
QPointer<TPoFPasirink> &windowRef() {
    static QPointer<TPoFPasirink> w;
    return w;
}

// Quotes a name for SQL by doubling the quotes inside it: a"b becomes "a""b". Names cannot be
// bound as parameters, so they pass through here.
QString sqlIdent(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The typed text as a value of the field's type; false when it does not convert.
bool valueForField(const db::FieldDef &f, const QString &text, QVariant *out) {
    // Number, Money and Bcd fields go through double, other numeric types through a 64-bit
    // integer: "12.5" fits the first group and is refused by the second. Numbers are trimmed
    // before conversion, while text is passed on exactly as typed. After a false result the value
    // in out must not be used.
    if (db::isNumericType(f.type)) {
        bool ok = false;
        if (f.type == db::FieldType::Number || f.type == db::FieldType::Money || f.type == db::FieldType::Bcd) {
            const double d = text.trimmed().toDouble(&ok);
            *out = d;
        } else {
            const qlonglong v = text.trimmed().toLongLong(&ok);
            *out = v;
        }
        return ok;
    }
    *out = text;
    return true;
}

}  // namespace

TPoFPasirink::TPoFPasirink() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("PoFPasirink"));
    setWindowTitle(QStringLiteral("Pasirinkti"));
    resize(500, 342);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    grid_ = new TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    model_ = grid_->gridModel();
    // Keys pressed in the grid go through eventFilter first, which handles Enter, Escape and
    // typing into the search.
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    lay->addWidget(grid_, 1);
    auto *bottom = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchEdit"));
    // textEdited fires for typing only, not for setText or clear. Emptying the field in hideEvent
    // therefore starts no search, and eventFilter has to call searchFor itself.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString &t) { searchFor(t); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { grid_->setFocus(); });
    bottom->addWidget(search_, 1);
    naujas_ = new QPushButton(QStringLiteral("Naujas"), this);
    naujas_->setObjectName(QStringLiteral("SBNaujas"));
    connect(naujas_, &QPushButton::clicked, this, [this] { newEntry(); });
    bottom->addWidget(naujas_);
    lay->addLayout(bottom);
}

TPoFPasirink::~TPoFPasirink() {
    // The grid and its model are children that the QWidget base destroys after the member table_
    // is gone. Emptying the model here keeps it from referring to a table that no longer exists.
    model_->clear();
}

// Runs once until resetPickState. Without a .pdb path each kind keeps column 1, and the columns
// still count as read.
void TPoFPasirink::readSortColumns() {
    PickState &s = pickState();
    if (s.sortColumnsRead) return;
    s.PickSortColumns.fill(1);
    const QString path = session().pdbPath;
    if (!path.isEmpty()) {
        // Kinds count from 1 and the array from 0: key E5 goes to element 4. A missing key gives
        // 1.
        ini::IniFile f(path);
        for (int k = 1; k <= kDictionaryKindCount; ++k)
            s.PickSortColumns[k - 1] = f.readInteger(kSection, QStringLiteral("E%1").arg(k), 1);
    }
    s.sortColumnsRead = true;
}

void TPoFPasirink::saveSortColumns() {
    PickState &s = pickState();
    // Before the columns have been read the array holds defaults, and writing those would
    // overwrite the stored choices.
    if (!s.sortColumnsRead || session().pdbPath.isEmpty()) return;
    ini::IniFile f(session().pdbPath);
    for (int k = 1; k <= kDictionaryKindCount; ++k)
        f.writeInteger(kSection, QStringLiteral("E%1").arg(k), s.PickSortColumns[k - 1]);
}

// fill returns false both for an unknown kind and for a missing table file. Only the unknown kind
// hides the window; with a missing file it appears empty, after the message.
void TPoFPasirink::showForKind() {
    bool ok = false;
    try {
        ok = fill();
    } catch (const db::DbError &e) {
        // A locked or damaged dictionary: say so and leave the list empty.
        model_->clear();
        table_.reset();
        // The message takes the activation away from this window, and changeEvent would hide it if
        // busy_ were not set meanwhile.
        busy_ = true;
        ShowErrorByCode(0, e.message());
        busy_ = false;
    }
    if (!ok && !dictionaryKind(kind_)) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
    grid_->setFocus();
}

// Needs table_ opened and a known kind, both of which fill has ensured. columnOrders_ runs
// parallel to the grid columns: entry i is the field list that a click on title i sorts by, so a
// column and its order are added together.
void TPoFPasirink::layoutColumns() {
    QList<GridColumn> cols{{keyField_, QStringLiteral("Kodas")}, {nameField_, QString()}};
    const DictionaryKind *d = dictionaryKind(kind_);
    columnOrders_ = {d->codeOrder, d->nameOrder};
    int nameWidth = 383, width = 495;
    const db::TableDef &def = table_->def();
    auto add = [&](const QString &field, const QString &title, const QString &order) {
        const QString f = resolveFieldName(def, field);
        // A field the table lacks keeps its given name, so the column stays in place and the
        // indexes of columnOrders_ still match.
        cols.append({f.isEmpty() ? field : f, title});
        columnOrders_ << order;
    };
    switch (kind_) {
    case 42:
        add(ddf::prekes::Artikulas, QStringLiteral("Artikulas"), ddf::prekes::Artikulas);
        add(ddf::prekes::Paieska, QStringLiteral("Paieska"), ddf::prekes::Paieska);
        nameWidth = 280;
        width = 640;
        break;
    case 13:
        // The payment kinds have no Kodas: this column does not sort.
        add(ddf::mokejim::bsask, QStringLiteral("Bsask"), QStringLiteral("Kodas"));
        nameWidth = 302;
        width = 535;
        break;
    case 20:
    case 41:
        add(ddf::pastmok::Bsask, QStringLiteral("Bsask"), ddf::pastmok::Kodas);
        nameWidth = 302;
        width = 535;
        break;
    case 5:
    case 6:
    case 10:
        add(ddf::Pirktiek::Ikodas, QStringLiteral("Įm.kodas"), ddf::Pirktiek::Ikodas);
        nameWidth = 320;
        width = 520;
        break;
    default:
        break;
    }
    cols[1].title = d->nameTitle;
    model_->setColumns(cols);
    nameWidth_ = nameWidth;
    grid_->setColumnWidth(1, nameWidth);
    resize(width, height());
}

// Loads the table of kind_ in a fixed order: release the old table, save the caret, check the
// file, resolve field names, open, lay out columns, filter, sort. sortByColumn comes last because
// it is the step that hands the table to the model.
bool TPoFPasirink::fill() {
    readSortColumns();
    SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    // The model may still show rows of the old table, so it is emptied before that table is
    // closed.
    model_->clear();
    if (table_) table_->close();
    const DictionaryKind *d = dictionaryKind(kind_);
    if (!d) return false;
    EnableNewAction(false);

    savedText_.clear();
    savedCaret_ = 0;
    // For tag 1 the text and caret are noted now, and chooseCurrent builds the new text from them.
    // ShowPickList has already emptied the control by this point, while PickOnKey and OpenPicker
    // leave its text in place.
    if (target_ && controlTag(target_) == 1) {
        if (PickReceiver *r = pickReceiverOf(target_); r && r->pickReceiverKind() == PickReceiver::Kind::DataEdit) {
            savedText_ = r->text();
            savedCaret_ = r->cursorPosition();
        } else if (auto *e = qobject_cast<QLineEdit *>(target_.data())) {
            savedText_ = e->text();
            savedCaret_ = e->cursorPosition();
        }
    }

    setWindowTitle(d->caption);
    const QString folder = session().dataFolder;
    if (folder.isEmpty() || !db::Folder::tableExists(folder, d->table)) {
        busy_ = true;
        ShowErrorByCode(0, QStringLiteral("Nerastas žodyno failas ") + d->table);
        busy_ = false;
        return false;
    }
    table_ = std::make_unique<db::Table>(folder, d->table);
    naujas_->setVisible(d->offersNew);
    // The results of the previous pick are dropped, so a cancelled list does not leave an old code
    // behind.
    pickState().PickedCode.clear();
    pickState().PickedName.clear();

    const db::TableDef def = db::Folder::tableDef(folder, d->table);
    keyField_ = resolveFieldName(def, d->keyField);
    nameField_ = resolveFieldName(def, d->nameField);
    // Tables whose fields are named otherwise: the key is the first field, the
    // name the second.
    if (keyField_.isEmpty() && !def.fields.isEmpty()) keyField_ = def.fields[0].name;
    if (nameField_.isEmpty() && def.fields.size() > 1) nameField_ = def.fields[1].name;

    table_->open(db::OpenMode::ReadOnly);
    layoutColumns();

    if (d->filter != DictionaryFilter::None) {
        // A filter field that the table lacks gives an empty list and not an unfiltered one, so
        // entries outside the filter are never offered by mistake.
        const QString ff = resolveFieldName(def, d->filterField);
        try {
            table_->setFilter(ff.isEmpty() ? noRowCondition()
                                           : dictionaryCondition(d->filter, ff, d->filterValue,
                                                                 pickState().PickFilterValue));
        } catch (const db::DbError &e) {
            // A value that does not fit the field: no row.
            if (e.code() != db::ErrorCode::ConvertError) throw;
            table_->setFilter(noRowCondition());
        }
    }
    // A stored column may not exist for this kind: 3 in a list with two columns falls back to 0,
    // the code. A column with an empty order does the same.
    int col = pickState().PickSortColumns[kind_ - 1];
    if (col < 0 || col >= columnOrders_.size() || columnOrders_[col].isEmpty()) col = 0;
    sortByColumn(col);
    return true;
}

// Called by fill and by title clicks. The order of the column, such as "A;B", is resolved field by
// field, and a single unknown field cancels the whole sort, so a partial order is never applied.
void TPoFPasirink::sortByColumn(int column) {
    if (!table_ || !table_->isOpen() || column < 0 || column >= columnOrders_.size()) return;
    const QString order = columnOrders_[column];
    if (order.isEmpty()) return;
    QStringList fields;
    const db::TableDef &def = table_->def();
    for (const QString &f : order.split(QLatin1Char(';'))) {
        const QString r = resolveFieldName(def, f);
        if (r.isEmpty()) {
            fields.clear();
            break;
        }
        fields << r;
    }
    try {
        if (fields.isEmpty()) return;
        table_->setIndexFields(fields.join(QLatin1Char(';')));
    } catch (const db::DbError &e) {
        // No index for that column: the order stays.
        if (e.code() != db::ErrorCode::NoSuchIndex) HandleApplicationError(e);
        return;
    }
    // Set only after the table has accepted the index, because searchFor and the remembered column
    // rely on it.
    sortColumn_ = column;
    QStringList extras;
    // Pareig is not a grid column, yet chooseCurrent reads it from the model for kind 26, so it
    // has to be loaded as an extra field.
    if (kind_ == 26) extras << resolveFieldName(def, ddf::asmenys::Pareig);
    table_->first();
    model_->setExtraFields(extras);
    model_->setTable(table_.get(), model_->columns());
    grid_->setColumnWidth(1, nameWidth_);
    if (model_->rowCount() > 0) grid_->selectRow(0);
}

// Uses the index when its first field is the sort column and holds text, and otherwise scans the
// rows for a value beginning with the text, ignoring case. The index path takes the row where
// findNearest stops. With no row found the selection stays where it was.
void TPoFPasirink::searchFor(const QString &text) {
    if (!table_ || !table_->isOpen() || text.isEmpty() || sortColumn_ >= model_->columns().size()) return;
    const QString field = model_->columns()[sortColumn_].field;
    int row = -1;
    const QStringList idx = table_->indexFields();
    const int pos = table_->fieldPos(field);
    if (!idx.isEmpty() && idx.first().compare(field, Qt::CaseInsensitive) == 0 && pos >= 0 &&
        db::isTextType(table_->def().fields[pos].type)) {
        table_->findNearest({text});
        if (!table_->eof()) row = model_->rowOfCurrent();
    } else {
        for (int r = 0; r < model_->rowCount(); ++r) {
            if (model_->text(r, field).startsWith(text, Qt::CaseInsensitive)) {
                row = r;
                break;
            }
        }
    }
    if (row >= 0) grid_->selectRow(row);
}

// Reads everything it needs from the model before hide, since hideEvent empties the model and
// forgets the target. Without a valid current row it does nothing and the window stays open.
void TPoFPasirink::chooseCurrent() {
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    if (row < 0 || row >= model_->rowCount()) return;
    PickState &s = pickState();
    s.PickedCode = model_->text(row, keyField_).left(255);
    s.PickedName = model_->text(row, nameField_);
    // Kind 26 puts Pareig before the name with two spaces between: "A" and "B" give "A  B". The
    // cut to 255 characters follows, so it covers the joined text.
    if (kind_ == 26 && table_) {
        const QString pareig = resolveFieldName(table_->def(), ddf::asmenys::Pareig);
        s.PickedName = model_->text(row, pareig) + QStringLiteral("  ") + s.PickedName;
    }
    s.PickedName = s.PickedName.left(255);
    QWidget *target = target_;
    if (target) {
        const QString value = controlTag(target) == 2 ? s.PickedName : s.PickedCode;
        PickReceiver *r = pickReceiverOf(target);
        auto *edit = qobject_cast<QLineEdit *>(target);
        // Insertion at the caret is for data edits and plain line edits with tag 1. A data grid or
        // a label with that tag gets the value through PutPickedValue, which replaces its content.
        if (controlTag(target) == 1 && ((r && r->pickReceiverKind() == PickReceiver::Kind::DataEdit) || (!r && edit))) {
            // With saved text "AB;CD", caret 3 and value "7" the result is "AB;7CD". The clamp
            // keeps a caret outside the saved text from splitting it wrongly.
            const int caret = std::clamp(savedCaret_, 0, static_cast<int>(savedText_.size()));
            const QString t = savedText_.left(caret) + value + savedText_.mid(caret);
            if (r) {
                r->editRecord();
                r->setTextAtEnd(t);
            } else {
                edit->setText(t);
                edit->setCursorPosition(static_cast<int>(t.size()));
            }
        } else {
            PutPickedValue(target, value);
        }
    }
    // Only the array in memory changes here; the .pdb is written when the window is closed or
    // destroyed.
    if (kind_ >= 1 && kind_ <= kDictionaryKindCount) s.PickSortColumns[kind_ - 1] = sortColumn_;
    // The callback is copied and runs after hide, so it may open this same window again: that
    // replaces callback_ without harming the running copy, and no later hide closes the new list.
    auto cb = callback_;
    hide();
    if (cb) cb(s.PickedCode);
}

void TPoFPasirink::newEntry() {
    // The card gets the target in its request and writes the new code there.
    const QString card = cardOfKind(kind_);
    if (card.isEmpty()) return;
    OpenRequest request(card);
    request.NewRecordRequested = 1;
    request.PickTarget = target_.data();
    request.PickKind = kind_;
    // Without a main window the area is null and the card is opened with no MDI area.
    QMdiArea *area = TPforma::instance() ? TPforma::instance()->mdiArea() : nullptr;
    FormRegistry::instance().open(request, area);
}

// Shared with the picker windows, so the keys act alike in all of them. Other keys return false
// and go on to the grid.
bool pickGridKey(QWidget *window, const QKeyEvent *key, const std::function<void()> &choose) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        choose();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        window->hide();
        return true;
    }
    return false;
}

bool TPoFPasirink::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (pickGridKey(this, k, [this] { chooseCurrent(); })) return true;
        // Arrow keys have no text and Backspace gives an unprintable character, so both stay with
        // the grid, as do Ctrl combinations.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            search_->setFocus();
            // setText leaves the caret at the end, so the next keys typed continue the text in the
            // search field.
            search_->setText(search_->text() + k->text());
            searchFor(search_->text());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The list hides as soon as another window becomes active, unless busy_ says that its own message
// took the activation.
void TPoFPasirink::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !busy_) hide();
}

// The common end of each showing, whether by choice, Escape, deactivation or closing. The model
// lets go of the table before it is closed; callback_ stays until the next entry function replaces
// it.
void TPoFPasirink::hideEvent(QHideEvent *e) {
    model_->clear();
    if (table_) table_->close();
    table_.reset();
    target_ = nullptr;
    search_->clear();
    QWidget::hideEvent(e);
}

void TPoFPasirink::closeEvent(QCloseEvent *e) {
    // Hiding alone writes nothing; the sort columns reach the .pdb here or in
    // destroyPickListWindow.
    saveSortColumns();
    QWidget::closeEvent(e);
}

TPoFPasirink &pickListWindow() {
    QPointer<TPoFPasirink> &w = windowRef();
    if (!w) {
        if (!pickState().sortColumnsRead) pickState().PickSortColumns.fill(1);
        w = new TPoFPasirink;
    }
    return *w;
}

void destroyPickListWindow() {
    QPointer<TPoFPasirink> &w = windowRef();
    if (!w) return;
    // Deleting a window sends no close event, so the columns are saved explicitly first.
    w->saveSortColumns();
    w->hide();
    delete w.data();
    w = nullptr;
}

// ---------------------------------------------------------------- entries

void ShowPickList(int kind, QWidget *target) {
    if (target && !CanReceivePick(target)) return;
    // The control is emptied before the list appears, so leaving the list without a choice leaves
    // it empty. A null target is allowed and the pick then lands in pickState alone.
    if (target) PutPickedValue(target, QString());
    TPoFPasirink &w = pickListWindow();
    w.setKind(kind);
    w.setTarget(target);
    w.setCallback({});
    w.showForKind();
}

bool PickOnKey(int kind, QWidget *target, QChar &key) {
    if (key != QLatin1Char('+') && key != QLatin1Char('*')) return false;
    // The key is consumed even when the target cannot take a value, so a '+' or '*' never ends up
    // as text in a code field.
    key = QChar(0);
    if (!CanReceivePick(target)) return true;
    TPoFPasirink &w = pickListWindow();
    w.setKind(kind);
    w.setTarget(target);
    w.setCallback({});
    w.showForKind();
    return true;
}

bool PickOnKey(int kind, QWidget *target, QKeyEvent *event) {
    if (!event || event->text().size() != 1) return false;
    // Works on a copy of the character, so the event itself is unchanged and the caller has to act
    // on the returned true.
    QChar key = event->text().at(0);
    return PickOnKey(kind, target, key);
}

void ShowPickFormWithCallback(int kind, std::function<void(const QString &)> callback) {
    TPoFPasirink &w = pickListWindow();
    w.setKind(kind);
    // No target: the chosen code goes to the callback, and a target left from an earlier request
    // must not receive it.
    w.setTarget(nullptr);
    w.setCallback(std::move(callback));
    w.showForKind();
}

void OpenPicker(int kind, QWidget *target) {
    TPoFPasirink &w = pickListWindow();
    w.setKind(kind);
    w.setTarget(target);
    w.setCallback({});
    w.showForKind();
}

// ---------------------------------------------------------------- captions

namespace {
bool &captionQueryOpen() {
    static bool open = false;
    return open;
}
}  // namespace

void OpenCaptionQuery() { captionQueryOpen() = true; }

void CloseCaptionQuery() { captionQueryOpen() = false; }

// The bare code is shown first and the name is added only when the lookup succeeds, so each early
// return leaves a usable label.
void ShowCodeWithName(int kind, const QString &code, QLabel *label) {
    if (!label) return;
    label->setText(code);
    if (code.isEmpty()) return;
    for (QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char(':'), QLatin1Char('-')})
        if (code.contains(c)) return;  // a list or a range
    const CaptionKind *ck = captionKind(kind);
    const QString folder = session().dataFolder;
    if (!ck || folder.isEmpty()) return;
    try {
        if (!db::Folder::tableExists(folder, ck->table)) return;
        const db::TableDef def = db::Folder::tableDef(folder, ck->table);
        const QString key = resolveFieldName(def, ck->keyField);
        QString name = resolveFieldName(def, ck->nameField);
        if (name.isEmpty() && def.fields.size() > 1) name = def.fields[1].name;
        if (key.isEmpty() || name.isEmpty()) return;
        QVariant keyValue;
        // A code such as "A1" against a numeric key cannot match any row, so no query is run.
        if (!valueForField(def.fields[def.fieldIndex(key)], code, &keyValue)) return;  // refused by the key's type
        db::Query q(folder);
        QString sql = QStringLiteral("SELECT ") + sqlIdent(name) + QStringLiteral(" FROM ") +
                      db::Folder::sqlName(folder, ck->table) + QStringLiteral(" WHERE ") + sqlIdent(key) +
                      QStringLiteral(" = ?");
        QVariantList binds{keyValue};
        // The filter's parameter is appended after the key in both the SQL and the bind list,
        // because question marks are bound by position starting at 1.
        if (ck->filter != DictionaryFilter::None) {
            const QString ff = resolveFieldName(def, ck->filterField);
            // Without the filter field the name could come from an entry outside the filter, so
            // the code stays alone.
            if (ff.isEmpty()) return;
            switch (ck->filter) {
            case DictionaryFilter::FieldEquals:
                sql += QStringLiteral(" AND ") + sqlIdent(ff) + QStringLiteral(" = ?");
                binds << ck->filterValue;
                break;
            case DictionaryFilter::FieldIsNull:
                sql += QStringLiteral(" AND ") + sqlIdent(ff) + QStringLiteral(" IS NULL");
                break;
            case DictionaryFilter::FieldEqualsPickFilter:
                sql += QStringLiteral(" AND ") + sqlIdent(ff) + QStringLiteral(" = ?");
                binds << pickState().PickFilterValue.trimmed();
                break;
            default:
                break;
            }
        }
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i) q.bind(i + 1, binds[i]);
        q.exec();
        // Only the first row counts: code 12 with name "Abc" shows "12 Abc".
        if (!q.eof()) label->setText(code + QLatin1Char(' ') + q.value(0).toString());
        q.close();
    } catch (const db::DbError &e) {
        // The label keeps the code alone; the user is told why.
        HandleApplicationError(e);
    }
}

}  // namespace core
