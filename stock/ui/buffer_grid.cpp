/*
 * Shows rows that live outside the grid in an editable Qt table. The model keeps just the column
 * descriptions and a cached row count; cell texts come from the columns' text callbacks, and an
 * edit goes through setData to the column's set callback and then to written. Because the count is
 * cached, reload has to follow a change of the rows made elsewhere. The view sends keys from the
 * grid and from an open cell editor through one handler, which writes the open cell before onKey
 * sees the key. A separate cache at the end looks up goods names and units by code.
 */
#include "stock/ui/buffer_grid.h"

#include "core/ui/grid_edit_view.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace stock {

BufferGridModel::BufferGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The row count is read here once, so count has to be assigned before this call; otherwise the
// grid stays empty until reload.
void BufferGridModel::setColumns(const QList<BufferColumn> &columns) {
    beginResetModel();
    columns_ = columns;
    rows_ = count ? count() : 0;
    endResetModel();
}

void BufferGridModel::reload() {
    const int now = count ? count() : 0;
    // Rows are not announced one by one, so a changed count needs a full reset, which drops the
    // views' current cell. With the same count a repaint is enough: 3 rows before and 3 now
    // signals rows 0 to 2 and keeps the current cell.
    if (now != rows_) {
        beginResetModel();
        rows_ = now;
        endResetModel();
        return;
    }
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

// Field names match without regard to case and the first match wins; -1 means no such column,
// which hasField and setFieldValue test for.
int BufferGridModel::columnOf(const QString &field) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A flat table must report no children, so a valid parent gives 0.
int BufferGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int BufferGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant BufferGridModel::data(const QModelIndex &index, int role) const {
    // The row is checked against the cached count, not the buffer. If the buffer shrinks, reload
    // must run before the next paint, or text is asked for a row that is gone.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const BufferColumn &c = columns_.at(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return c.text ? c.text(index.row()) : QString();
    if (role == Qt::TextAlignmentRole && c.number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant BufferGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// A cell is editable when its column has a set callback and the grid's editable callback agrees;
// with no editable callback the column alone decides.
Qt::ItemFlags BufferGridModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && columns_.at(index.column()).set && (!editable || editable()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool BufferGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const BufferColumn &c = columns_.at(index.column());
    const QString now = c.text ? c.text(index.row()) : QString();
    // Leaving a cell as it was must not run the document's operations. The texts are compared, not
    // the numbers: with 5.00 shown, typing 5 counts as a change and set runs.
    if (now == value.toString())
        return false;
    // One write may change other cells or rows too, so showing the result is left to the written
    // callback.
    c.set(index.row(), value.toString());
    if (written)
        written(index.row(), index.column());
    return true;
}

// ---------------------------------------------------------------- view

BufferGridView::BufferGridView(BufferGridModel *model, QWidget *parent) : QTableView(parent), model_(model) {
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    viewport()->installEventFilter(this);
}

// Widths are counted in digits of the current font plus 8 pixels: width 10 with a 7-pixel digit
// gives 78.
void BufferGridView::fitColumns() {
    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < model_->columns().size(); ++c)
        setColumnWidth(c, w * model_->columns().at(c).width + 8);
}

bool BufferGridView::commitCell() { return core::commitOpenCellEditor(this); }

void BufferGridView::reload() {
    // The position is taken before the model reloads, because a reset clears the current cell. If
    // the row is gone the last one becomes current: from row 4 with 3 rows left it goes to row 2.
    // With no earlier cell the column is -1, which qMax turns into 0.
    const QModelIndex cur = currentIndex();
    model_->reload();
    if (cur.isValid() && cur.row() < model_->rowCount())
        setCurrentIndex(model_->index(cur.row(), cur.column()));
    else if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(model_->rowCount() - 1, qMax(0, cur.column())));
}

void BufferGridView::goTo(int row, int column) {
    commitCell();
    // Checked after the commit, since writing the cell can change the number of rows.
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount())
        return;
    setCurrentIndex(model_->index(row, column));
}

// Returns true when the key is used up. A false result lets the caller pass the key on to the
// editor or the table.
bool BufferGridView::handled(QKeyEvent *event) {
    if (!onKey)
        return false;
    const bool ours = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Tab || event->key() == Qt::Key_Escape ||
                      event->text() == QLatin1String("+") || event->text() == QLatin1String("*") ||
                      event->text() == QLatin1String("-") || event->key() == Qt::Key_Insert ||
                      event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // A key typed into an empty grid is the window's: it may begin a line.
    const bool firstLine = model_->rowCount() == 0 && !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!ours && !firstLine)
        return false;
    // A '-' typed into a number is the number's; the pick lists take it only
    // outside an open cell.
    if (event->text() == QLatin1String("-") && state() == EditingState)
        return false;
    // A refused write swallows the key, so the window does not act on a line whose cell is still
    // open and unwritten.
    if (state() == EditingState && !commitCell())
        return true;
    return onKey(event);
}

// The second attempt opens the editor without an event, so the key has to be sent to it by hand.
// The filter goes onto the editor after the delegate's own, and Qt runs the last installed filter
// first; that is how Return and Tab reach handled before the delegate would close the editor.
bool BufferGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    bool opened = QTableView::edit(index, trigger, event);
    // A key typed right after a click on the current cell opens the editor
    // and goes into it rather than being dropped.
    if (!opened && trigger == AnyKeyPressed && event && index.isValid() && !indexWidget(index) &&
        (model()->flags(index) & Qt::ItemIsEditable) && QTableView::edit(index, DoubleClicked, nullptr)) {
        opened = true;
        if (QWidget *editor = indexWidget(index))
            QCoreApplication::sendEvent(editor, event);
    }
    // The keys the window handles are the grid's even while a cell editor has them.
    if (opened)
        if (QWidget *editor = indexWidget(index))
            editor->installEventFilter(this);
    return opened;
}

bool BufferGridView::eventFilter(QObject *watched, QEvent *event) {
    // Cell editors are children of the viewport, so the parent test picks out their keys; keys on
    // the grid itself come through keyPressEvent.
    if (event->type() == QEvent::KeyPress && watched->parent() == viewport()) {
        if (handled(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QTableView::eventFilter(watched, event);
}

void BufferGridView::keyPressEvent(QKeyEvent *event) {
    if (handled(event))
        return;
    QTableView::keyPressEvent(event);
}

void BufferGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // Moving from row 2 to row 3 within a column is not an exit. Moving from column 3 to 4, or
    // losing the current cell, reports the old position.
    if (previous.isValid() && onColumnExit && (!current.isValid() || current.column() != previous.column()))
        onColumnExit(previous.row(), previous.column());
}

bool BufferGridView::canReceivePick() const {
    const QModelIndex i = currentIndex();
    return i.isValid() && (model_->flags(i) & Qt::ItemIsEditable);
}

// Goes through setData, so a picked value meets the same checks as a typed one and a read-only
// cell refuses it.
void BufferGridView::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (i.isValid())
        model_->setData(i, value, Qt::EditRole);
}

QString BufferGridView::selectedFieldName() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_->columns().at(i.column()).field : QString();
}

bool BufferGridView::hasField(const QString &field) const { return model_->columnOf(field) >= 0; }

// Writes another column of the current row, as text because the columns' set callbacks take text.
// An unknown field or no current cell leaves everything as it is.
void BufferGridView::setFieldValue(const QString &field, const QVariant &value) {
    const int c = model_->columnOf(field);
    const QModelIndex i = currentIndex();
    if (c >= 0 && i.isValid())
        model_->setData(model_->index(i.row(), c), value.toString(), Qt::EditRole);
}

void BufferGridView::columnExit() {
    const QModelIndex i = currentIndex();
    if (i.isValid() && onColumnExit)
        onColumnExit(i.row(), i.column());
}

// Code 0 gives an empty pair without opening the table. Other codes are read once and kept, the
// not-found answer included, so later changes in the table do not show in this object. The result
// refers into the cache, and a later insert may move it; name and unit copy from it at once.
const QPair<QString, QString> &GoodsNames::of(int code) {
    static const QPair<QString, QString> none;
    if (code == 0)
        return none;
    auto it = cache_.find(code);
    if (it == cache_.end()) {
        db::Table p(folder_(), QString::fromLatin1(ddf::prekes::table_));
        p.open(db::OpenMode::ReadOnly);
        QPair<QString, QString> v{QStringLiteral("Nerasta"), QString()};
        if (p.findKey({code}))
            v = {p.field(ddf::prekes::PrPav).asString(), p.field(ddf::prekes::Vienet).asString()};
        it = cache_.insert(code, v);
    }
    return *it;
}

}  // namespace stock
