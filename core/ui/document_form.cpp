/*
 * Runs a document entry form: header edits, combos, boxes and buttons laid out two fields to a
 * row, with grids below them. The grid model holds no rows itself; it asks callbacks for the row
 * count and values and hands typed text back to one, so the owner calls reload() after changing
 * rows from outside. The grid view walks the cursor through the editable cells and appends a row
 * past the last one. The form remembers each edit's text on entry and runs its exit rule when the
 * focus leaves with other text; while loading is set, exit rules and the combo and box handlers
 * stay quiet.
 */
#include "core/ui/document_form.h"

#include "core/asks.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/main_window.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// ---------------------------------------------------------------- grid model

void RowsGridModel::setColumns(const QList<RowsGridColumn> &columns) {
    beginResetModel();
    columns_ = columns;
    // shownRows_ is the row count last announced to the views, and reload() compares the live
    // count with it.
    shownRows_ = rowCount();
    endResetModel();
}

// Tells the views that the rows behind the callbacks changed. With 3 rows announced and still 3,
// only dataChanged goes out and the current cell stays; with 4, or none at all, the model resets
// and the view loses its current cell.
void RowsGridModel::reload() {
    const int now = rowCount();
    if (now == shownRows_ && now > 0 && !columns_.isEmpty()) {
        // A reset inside a cell's commit would take its editor away.
        emit dataChanged(index(0, 0), index(now - 1, int(columns_.size()) - 1));
        return;
    }
    beginResetModel();
    shownRows_ = now;
    endResetModel();
}

QString RowsGridModel::text(int row, int column) const {
    return data(index(row, column), Qt::DisplayRole).toString();
}

int RowsGridModel::rowCount(const QModelIndex &parent) const {
    // The count is read live from the callback, so it can differ from shownRows_ until reload()
    // runs. A model without the callback is empty.
    return parent.isValid() || !rows ? 0 : rows();
}

int RowsGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant RowsGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !value || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const RowsGridColumn &c = columns_.at(index.column());
    const QVariant v = value(index.row(), c.field);
    // Decimals are applied before the zero rule below: with 2 decimals an integer 0 shows as
    // "0.00", not blank. They apply to the edit role too, so the editor opens with the same
    // formatted text. A value that is not a number passes through unchanged.
    if (c.decimals >= 0 && v.isValid() && !v.isNull()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) return QString::number(d, 'f', c.decimals);
    }
    // Blanks an integer zero on display only; the editor still gets 0. A double zero in a column
    // without decimals is shown.
    if (v.typeId() == QMetaType::Int && v.toInt() == 0 && role == Qt::DisplayRole) return QString();
    return v;
}

bool RowsGridModel::setData(const QModelIndex &index, const QVariant &v, int role) {
    if (!index.isValid() || role != Qt::EditRole || !setText) return false;
    const bool ok = setText(index.row(), columns_.at(index.column()).field, v.toString());
    // Reloads after a refusal as well, so the cells show what is stored rather than what was
    // typed. The callback may also have changed other cells or the row count.
    reload();
    return ok;
}

Qt::ItemFlags RowsGridModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A read-only column is never editable; the others follow the editable callback, and without
    // one they are open.
    if (index.isValid() && !columns_.at(index.column()).readOnly && (!editable || editable())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant RowsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return ColumnHeading(columns_.at(section).title, columns_.at(section).field);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- grid view

RowsGridView::RowsGridView(RowsGridModel *model, QWidget *parent) : QTableView(parent), model_(model) {
    setModel(model);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool RowsGridView::canReceivePick() const { return currentIndex().isValid() && model_->flags(currentIndex()) & Qt::ItemIsEditable; }

void RowsGridView::setPickedText(const QString &value) {
    if (!currentIndex().isValid()) return;
    // A picked value takes the same way as a typed one, through setText and a reload.
    model_->setData(currentIndex(), value, Qt::EditRole);
}

QString RowsGridView::selectedFieldName() const {
    return currentIndex().isValid() ? model_->columns().at(currentIndex().column()).field : QString();
}

void RowsGridView::moveOn() {
    // Taken before the commit below, which may reset the model and clear the current cell; this
    // copy keeps its row and column numbers.
    const QModelIndex at = currentIndex();
    // Return typed in the cell editor comes here before the editor's own
    // commit, which Qt queues: written first, as a new row reloads the model
    // and would close the editor unwritten. Refused, the cursor stays.
    if (hasOpenCellEditor(this) && !commitOpenCellEditor(this)) {
        setFocus();
        return;
    }
    // Starts at the cell after the current one, or at the first cell when there is none. With
    // columns 0 and 2 editable, column 0 leads to 2, and column 2 leads to column 0 of the next
    // row.
    int row = at.isValid() ? at.row() : 0;
    int column = at.isValid() ? at.column() + 1 : 0;
    for (;;) {
        for (; column < model_->columnCount(); ++column) {
            const QModelIndex i = model_->index(row, column);
            if (model_->flags(i) & Qt::ItemIsEditable) {
                setCurrentIndex(i);
                return;
            }
        }
        ++row;
        column = 0;
        if (row >= model_->rowCount()) {
            // A negative result means no row was added, and the cursor stays where it was.
            if (!appendRow || appendRow() < 0) return;
            model_->reload();
            row = model_->rowCount() - 1;
            if (row < 0) return;
        }
    }
}

bool RowsGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    if (trigger == QAbstractItemView::AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString field = index.isValid() ? model_->columns().at(index.column()).field : QString();
        // A true answer means the handler took the key, so no editor opens over the cell.
        if (!k->text().isEmpty() && onPickerKey && onPickerKey(index.row(), field, k->text().at(0))) return false;
    }
    return QTableView::edit(index, trigger, event);
}

void RowsGridView::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab) {
        moveOn();
        return;
    }
    // A character typed into an empty grid begins its first row, as Enter
    // does, and goes on into the row's first cell.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && !e->text().isEmpty() && e->text().at(0).isPrint() && model_->rowCount() == 0 && appendRow &&
        state() != QAbstractItemView::EditingState) {
        if (appendRow() < 0) return;
        // The count goes from none to some, so this resets the model and leaves no current cell;
        // one has to be set before the key can go on to an editor.
        model_->reload();
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!isColumnHidden(c) && (model_->flags(model_->index(0, c)) & Qt::ItemIsEditable)) {
                setCurrentIndex(model_->index(0, c));
                break;
            }
        if (!currentIndex().isValid()) return;
    }
    if (e->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
        // Escape ends here even without a handler, as long as no cell is being edited.
        if (onEscape) onEscape();
        return;
    }
    if (!e->text().isEmpty() && (e->text() == QLatin1String("+") || e->text() == QLatin1String("*")) &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        const RowsGridColumn &c = model_->columns().at(currentIndex().column());
        // The handler comes before the column's own pick list. If it declines and no list opens,
        // the key goes on to the base class, whose call of edit() can ask it again.
        if (onPickerKey && onPickerKey(currentIndex().row(), c.field, e->text().at(0))) return;
        if (c.pickKind != 0 && canReceivePick()) {
            ShowPickList(c.pickKind, this);
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- form

DocumentForm::DocumentForm(QWidget *parent) : QWidget(parent) {
    main_ = new QVBoxLayout(this);
    header_ = new QGridLayout;
    main_->addLayout(header_);
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::breakRow() {
    // Does nothing at the start of a row, so repeated calls leave no empty rows.
    if (column_ != 0) {
        ++row_;
        column_ = 0;
    }
}

QLineEdit *DocumentForm::addEdit(const char *name, const QString &caption, std::function<bool()> onExit, int pickKind) {
    auto *label = new QLabel(caption, this);
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    label->setBuddy(e);
    // Each field takes two layout columns, label and edit. The second field of a row goes to
    // columns 2 and 3, then column_ reaches 2 and the next field starts a new row.
    header_->addWidget(label, row_, column_ * 2);
    header_->addWidget(e, row_, column_ * 2 + 1);
    if (++column_ == 2) breakRow();
    // Only edits with an exit rule are kept here; the others can be left freely.
    if (onExit) exits_.insert(e, std::move(onExit));
    if (pickKind != 0) pickKinds_.insert(e, pickKind);
    e->installEventFilter(this);
    return e;
}

QComboBox *DocumentForm::addCombo(const char *name, const QString &caption, const QStringList &items,
                                  std::function<void(int)> chosen) {
    auto *label = new QLabel(caption, this);
    auto *c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    label->setBuddy(c);
    header_->addWidget(label, row_, column_ * 2);
    header_->addWidget(c, row_, column_ * 2 + 1);
    if (++column_ == 2) breakRow();
    // The activated signal comes from the user's choice only, so setting the index in code does
    // not call the handler.
    connect(c, &QComboBox::activated, this, [this, chosen](int index) {
        if (!loading && chosen) chosen(index);
    });
    return c;
}

QLabel *DocumentForm::addLabel(const char *name, const QString &text) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    header_->addWidget(l, row_, column_ * 2, 1, 2);
    if (++column_ == 2) breakRow();
    return l;
}

QCheckBox *DocumentForm::addBox(const char *name, const QString &caption, std::function<void(bool)> clicked) {
    auto *b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    header_->addWidget(b, row_, column_ * 2, 1, 2);
    if (++column_ == 2) breakRow();
    // Unlike toggled, clicked is not emitted when code sets the box.
    connect(b, &QCheckBox::clicked, this, [this, clicked](bool on) {
        if (!loading && clicked) clicked(on);
    });
    return b;
}

QPushButton *DocumentForm::addButton(const char *name, const QString &caption, std::function<void()> clicked) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // An auto-default button in a dialog could answer a Return typed in another field, where
    // Return should move the focus on.
    b->setAutoDefault(false);
    header_->addWidget(b, row_, column_ * 2, 1, 2);
    if (++column_ == 2) breakRow();
    connect(b, &QPushButton::clicked, this, [clicked] {
        if (clicked) clicked();
    });
    return b;
}

RowsGridView *DocumentForm::addGrid(const char *name, RowsGridModel *model) {
    auto *g = new RowsGridView(model, this);
    g->setObjectName(QString::fromLatin1(name));
    // The stretch gives the grids the spare height, while the header keeps its own.
    main_->addWidget(g, 1);
    return g;
}

// An edit that was never entered is compared with its own text and so counts as unchanged.
bool DocumentForm::editChanged(QLineEdit *e) const { return entered_.value(e, e->text()) != e->text(); }

bool DocumentForm::runExit(QLineEdit *e) {
    if (loading) return true;
    const auto rule = exits_.constFind(e);
    const bool changed = editChanged(e);
    if (rule == exits_.constEnd() || !changed || e->isReadOnly()) return true;
    // Stored before the rule runs, so a focus change caused by the rule does not run it again for
    // the same text. Entered with "12" and left with "15", the rule runs once; a second call with
    // "15" returns true, even after a refusal.
    entered_.insert(e, e->text());
    return (*rule)();
}

void DocumentForm::pickedInto(QLineEdit *e) {
    if (!exits_.contains(e)) return;
    // A lone null character stands for the entered text, so the rule runs even when the value
    // picked equals the old one.
    entered_.insert(e, QString(QChar(0)));
    runExit(e);
}

// For commands that act while an edit still has the focus: runs its pending exit rule, and false
// means the rule refused. An edit without a rule, such as a grid's cell editor, does not hold the
// command back.
bool DocumentForm::leaveFocusedEdit() {
    auto *e = qobject_cast<QLineEdit *>(focusWidget());
    return !e || !exits_.contains(e) || runExit(e);
}

void DocumentForm::refreshToolbar() {
    const ToolbarState s = toolbarState();
    SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

bool DocumentForm::eventFilter(QObject *o, QEvent *ev) {
    auto *e = qobject_cast<QLineEdit *>(o);
    if (e) {
        if (ev->type() == QEvent::FocusIn) {
            entered_.insert(e, e->text());
        } else if (ev->type() == QEvent::FocusOut && leftWithinItsWindow(e)) {
            // A refused edit takes the focus back. That focus-in records the refused text as
            // entered, so the rule runs again only after another change.
            if (!runExit(e)) takeFocusInOwnWindow(e);
        } else if (ev->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(ev);
            const auto kind = pickKinds_.constFind(e);
            if (kind != pickKinds_.constEnd() && !e->isReadOnly() && PickOnKey(*kind, e, k)) return true;
        }
    }
    return QWidget::eventFilter(o, ev);
}

void DocumentForm::keyPressEvent(QKeyEvent *e) {
    // Keys reach the form only when the focused child ignored them. In a grid they keep their grid
    // meaning; elsewhere Return and Down step forward, Escape and Up back, and the focus change
    // sets off the exit rule of the edit being left.
    const bool inGrid = qobject_cast<QAbstractItemView *>(focusWidget()) != nullptr;
    if (!inGrid) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
            focusNextChild();
            return;
        }
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Up) {
            focusPreviousChild();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

QWidget *openDocumentWindow(const OpenRequest &request) {
    // Without a main window the registry opens the form directly.
    if (TPforma *main = TPforma::instance()) return main->OpenFormByClassName(request);
    return FormRegistry::instance().openSingle(request, nullptr);
}

void setEditText(QLineEdit *e, const QString &text) {
    // Keeps text-change handlers from taking a value set by code for typing. The earlier blocked
    // state is put back, so an edit already blocked by the caller stays blocked.
    const bool blocked = e->blockSignals(true);
    e->setText(text);
    e->blockSignals(blocked);
}

// Gives 0 for empty text and for anything but a whole number: " 12 " is 12, "12.5" is 0.
int editNumber(QLineEdit *e) { return e->text().trimmed().toInt(); }

// Blank text counts as an amount of 0. Text that does not parse is shown back to the user in a
// refusal, and the result is false.
bool typedAmount(const Answers &answers, const QString &text, double *value) {
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return true;
    }
    if (parseGridNumber(text, value)) return true;
    answers.show(Ask::refusal(5, text));
    return false;
}

}  // namespace core
