/*
 * Feeds a table view from a database cursor and keeps the two in step. The model maps row numbers
 * to blocks of cached rows and reads a block when a cell in it is first asked for, so any change
 * to the cursor's order, filter or rows has to be followed by a reload. The grid changes the
 * table's index order, reloads the model and then selects the cursor's record, in that order. Row
 * moves in the view travel back to the cursor, and the flag syncing_ keeps the two directions from
 * triggering each other. Searches move the cursor first and let the view follow.
 */
#include "core/widgets/sort_grid.h"

#include "core/widgets/field_captions.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/widgets/date_edit.h"
#include "core/widgets/search_panel.h"
#include "platform/db/table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <unordered_map>

namespace core {

namespace {

// Row r lives in block r / 128 at place r % 128: row 300 is place 44 of block 2. The arithmetic in
// fetch, row, learnCount and rowOfCurrent depends on this one size.
constexpr int kBlockRows = 128;
constexpr size_t kMaxBlocks = 64;  // rows kept around what is shown
// Rows counted when a list opens: a longer one shows this many and learns
// its count when the view or the user goes past them (a count of a million
// rows reads the whole index, longer than the first page takes).
constexpr qint64 kFirstCount = 10000;
constexpr QChar kGridDecimalSeparator = u',';

// Negative decimals ask for up to 15 significant digits without padding: 1234.5 gives "1234,5"
// with -1 and "1234,50" with 2.
QString numberText(double v, int decimals) {
    QString t = decimals >= 0 ? QString::number(v, 'f', decimals) : QString::number(v, 'g', 15);
    return t.replace(u'.', kGridDecimalSeparator);
}

// Decimals of a display format: the digits after its point.
int decimalsOf(const QString &format) {
    // For "0.00" the size is 4 and the point stands at 1, so 4 - 1 - 1 = 2 decimals; a format
    // without a point gives 0.
    const qsizetype dot = format.lastIndexOf(u'.');
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

}  // namespace

// ---------------------------------------------------------------- model

struct GridModel::Impl {
    // A rid of 0 means no record in a table; the rows of a fixed set carry it, so nothing tries to
    // move a cursor to them.
    struct Row {
        qint64 rid = 0;
        QVariantList values;  // one per column
    };
    // The value of tick at the last access is kept in used; the block with the smallest one is
    // dropped first.
    struct Block {
        std::vector<Row> rows;
        quint64 used = 0;
    };

    db::Table *table = nullptr;
    // Read fields: those of the columns, the inputs of calculated ones, the
    // extra ones. Position per read field, -1 for none.
    QStringList names;
    // Runs parallel to names: the slot of a name is also the place of its value in Row::values.
    QList<int> fields;
    QList<int> columnSlot;          // read field per column, -1 for calculated
    QList<QList<int>> inputSlots;   // per column, its calculation's inputs
    QList<db::FieldType> types;     // per column
    bool fixed = false;             // rows set by setRows
    std::vector<Row> fixedRows;
    // The rows the view is told about. While countKnown is false this is a lower bound, and fetch
    // still cuts its blocks at it.
    qint64 count = 0;
    bool countKnown = true;  // else count rows are known to be there, maybe more
    std::unordered_map<int, Block> blocks;
    quint64 tick = 0;
    int reads = 0;
    bool failureReported = false;

    // A read that fails while the view paints cannot show a message there:
    // the error goes to the application's handler once the event is done,
    // once per reload, and the rows read so far stay shown.
    void readFailed(const db::DbError &e) {
        if (failureReported)
            return;
        failureReported = true;
        // The caught error ends with its handler, before the timer fires, so the lambda owns a
        // copy.
        const db::DbError copy = e;
        QTimer::singleShot(0, [copy] { HandleApplicationError(copy); });
    }

    int slotOf(const QString &name) const {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Names are matched in any case, so a field that is shown, used as an input and listed as
    // extra is read once and shares one slot.
    int addSlot(const QString &name) {
        const int s = slotOf(name);
        if (s >= 0)
            return s;
        names << name;
        return int(names.size()) - 1;
    }

    std::vector<Row> rowsOf(const db::Table::Rows &in) {
        ++reads;
        std::vector<Row> out(size_t(in.rids.size()));
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].rid = in.rids[qsizetype(i)];
            out[i].values = in.values[qsizetype(i)];
        }
        return out;
    }

    // A block is read by a keyset step from a cached neighbour, or else by
    // position from the nearer end.
    std::vector<Row> fetch(int b) {
        // The last block may be short: with 300 rows, block 2 starts at 256 and asks for 44. A
        // block past the end asks for nothing.
        const qint64 start = qint64(b) * kBlockRows;
        const int n = int(qMin<qint64>(kBlockRows, count - start));
        if (n <= 0)
            return {};
        auto prev = blocks.find(b - 1);
        auto next = blocks.find(b + 1);
        // Only a full previous block will do: its last row then stands directly before start.
        // After a short one the step would begin at the wrong position.
        if (prev != blocks.end() && int(prev->second.rows.size()) == kBlockRows)
            return rowsOf(table->rowsNextTo(db::Bookmark{prev->second.rows.back().rid}, n, false, fields));
        if (next != blocks.end() && !next->second.rows.empty())
            return rowsOf(table->rowsNextTo(db::Bookmark{next->second.rows.front().rid}, n, true, fields));
        // Counting from the end needs the true count, so an unknown one forces the walk from the
        // front. With 1000 rows, block 6 starts at 768 and has 104 rows behind it, so it is
        // reached from the end.
        if (!countKnown || start <= count - start - n)
            return rowsOf(table->rowsAt(start, n, fields));
        return rowsOf(table->rowsAt(count - start - n, n, fields, true));
    }

    // Gives nullptr for a row outside the count or missing from its block. The pointer holds only
    // until a later call drops the block or the model reloads, so callers use it at once. Database
    // errors from fetch pass through to the caller.
    const Row *row(int r) {
        if (r < 0 || r >= count)
            return nullptr;
        if (fixed)
            return size_t(r) < fixedRows.size() ? &fixedRows[size_t(r)] : nullptr;
        const int b = r / kBlockRows;
        auto it = blocks.find(b);
        if (it == blocks.end()) {
            // At most 64 blocks of 128 rows, 8192 rows, stay in memory. The scan for the oldest is
            // linear, but runs only when a block is missing and the cache is full.
            if (blocks.size() >= kMaxBlocks) {
                auto oldest = blocks.begin();
                for (auto i = blocks.begin(); i != blocks.end(); ++i)
                    if (i->second.used < oldest->second.used)
                        oldest = i;
                blocks.erase(oldest);
            }
            // The block enters the map only after fetch has succeeded; a failed read leaves no
            // empty block behind and the next access tries again.
            Block blk;
            blk.rows = fetch(b);
            it = blocks.emplace(b, std::move(blk)).first;
        }
        it->second.used = ++tick;
        const size_t i = size_t(r % kBlockRows);
        // The table can return fewer rows than asked for, for example after deletions, so the
        // place is checked against what was really read.
        return i < it->second.rows.size() ? &it->second.rows[i] : nullptr;
    }
};

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent), d(new Impl) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
GridModel::~GridModel() = default;

void GridModel::setTable(db::Table *t, const QList<GridColumn> &columns) {
    beginResetModel();
    table_ = t;
    columns_ = columns;
    d->fixed = false;
    d->fixedRows.clear();
    // Needs an open table; a closed one given without columns leaves the model with no columns.
    if (t && t->isOpen() && columns_.isEmpty())
        for (const db::FieldDef &f : t->def().fields)
            columns_ << GridColumn{f.name, QString()};
    if (!t)
        columns_.clear();
    endResetModel();
    reload();
}

void GridModel::setColumns(const QList<GridColumn> &columns) {
    columns_ = columns;
    reload();
}

// The field list replaces the extra fields, and reload takes its order as the order of the values.
// The shown columns stay and find their values by field name.
void GridModel::setRows(const QStringList &fields, std::vector<QVariantList> rows) {
    beginResetModel();
    table_ = nullptr;
    extraFields_ = fields;
    d->fixed = true;
    d->fixedRows.clear();
    d->fixedRows.reserve(rows.size());
    for (QVariantList &r : rows)
        d->fixedRows.push_back({0, std::move(r)});
    endResetModel();
    reload();
}

void GridModel::clear() {
    beginResetModel();
    table_ = nullptr;
    d->fixed = false;
    d->fixedRows.clear();
    endResetModel();
    reload();
}

// Rebuilds all that is derived from the columns, the extra fields and the table: first the slots,
// then the types that need the slots, then the count. Cached blocks go too, since they are keyed
// by position and mean nothing in another order.
void GridModel::reload() {
    beginResetModel();
    d->failureReported = false;
    d->blocks.clear();
    d->reads = 0;
    d->count = 0;
    d->countKnown = true;
    d->names.clear();
    d->fields.clear();
    d->columnSlot.clear();
    d->inputSlots.clear();
    d->types.clear();
    d->table = table_;
    if (d->fixed) {
        // The row set's own field order is the read order.
        for (const QString &f : extraFields_)
            d->names << f;
    }
    // A column on field A followed by a calculated one with inputs B and A gives names A, B,
    // column slots 0 and -1, and input slots 1, 0 for the second column.
    for (const GridColumn &c : columns_) {
        QList<int> inputs;
        for (const QString &f : c.inputs)
            inputs << d->addSlot(f);
        d->inputSlots << inputs;
        d->columnSlot << (c.calc || c.field.isEmpty() ? -1 : d->addSlot(c.field));
        // Text is the starting type; it remains for calculated columns and for fields whose type
        // is not found below.
        d->types << db::FieldType::Alpha;
    }
    if (!d->fixed)
        for (const QString &f : extraFields_)
            if (!f.isEmpty())
                d->addSlot(f);
    if (d->fixed) {
        d->count = qint64(d->fixedRows.size());
        // A column may name a field the row set lacks; its slot lies past the given values, so
        // short rows are filled with nulls before they are indexed by slot.
        for (auto &r : d->fixedRows)
            while (r.values.size() < d->names.size())
                r.values << QVariant();
        for (int c = 0; c < columns_.size(); ++c) {
            const int s = d->columnSlot[c];
            if (s >= 0 && !d->fixedRows.empty()) {
                // The first row alone decides the type: if its value is null, the column is
                // treated as text and aligned left.
                const QVariant &v = d->fixedRows.front().values[s];
                if (v.typeId() == QMetaType::Double)
                    d->types[c] = db::FieldType::Number;
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    d->types[c] = db::FieldType::Integer;
            }
        }
    } else if (table_ && table_->isOpen()) {
        try {
            const db::TableDef &def = table_->def();
            for (const QString &n : d->names)
                d->fields << def.fieldIndex(n);
            for (int c = 0; c < columns_.size(); ++c) {
                const int s = d->columnSlot[c];
                const int p = s >= 0 ? d->fields[s] : -1;
                if (p >= 0)
                    d->types[c] = def.fields[p].type;
            }
            // Whether a row stands at the first count's end: a walk over
            // that much of the index, not the whole of it.
            if (table_->rowsAt(kFirstCount - 1, 1, {}).rids.isEmpty()) {
                // Reached when there are fewer than 10000 rows, so the full count is short. A list
                // of exactly 10000 takes the other branch, and learnCount later finds nothing to
                // add.
                d->count = table_->recordCount();
            } else {
                d->count = kFirstCount;
                d->countKnown = false;
            }
        } catch (const db::DbError &e) {
            d->count = 0;
            d->countKnown = true;
            d->readFailed(e);
        }
    }
    endResetModel();
}

int GridModel::blockReads() const { return d->reads; }

bool GridModel::countKnown() const { return d->countKnown; }

bool GridModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && !d->countKnown;
}

// One call adds all the remaining rows, not a page of them, so the view asks once per reload.
void GridModel::fetchMore(const QModelIndex &parent) {
    if (!parent.isValid())
        learnCount();
}

void GridModel::learnCount() {
    if (d->countKnown)
        return;
    // Set before counting, so that a failed count is not repeated each time the view reaches the
    // end; the list then keeps its first rows until a reload.
    d->countKnown = true;
    if (!table_ || !table_->isOpen())
        return;
    qint64 total = d->count;
    try {
        total = table_->recordCount();
    } catch (const db::DbError &e) {
        d->readFailed(e);
        return;
    }
    if (total > d->count) {
        // The block at the first count's end holds only the rows up to it.
        const int last = int((d->count - 1) / kBlockRows);
        // With a first count of 10000 the last block is 78, starting at 9984 and holding 16 rows.
        // Kept, it would leave rows 10000 to 10111 blank, so it is dropped and read again in full.
        auto it = d->blocks.find(last);
        if (it != d->blocks.end() && int(it->second.rows.size()) < kBlockRows)
            d->blocks.erase(it);
        // Qt wants the new rows announced before rowCount changes. For a total of 25000 the range
        // is 10000 to 24999; both ends are held within int, the type of Qt's row numbers.
        beginInsertRows(QModelIndex(), int(qMin<qint64>(d->count, INT_MAX)), int(qMin<qint64>(total, INT_MAX)) - 1);
        d->count = total;
        endInsertRows();
    } else if (total < d->count) {
        // Rows deleted since the list opened: read again from the count.
        beginResetModel();
        d->blocks.clear();
        d->count = total;
        endResetModel();
    }
}

int GridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(qMin<qint64>(d->count, INT_MAX));
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= d->types.size())
        return {};
    const GridColumn &col = columns_[index.column()];
    const db::FieldType type = col.calc ? db::FieldType::Alpha : d->types[index.column()];
    // Answered without reading a row. Logical fields are left out of the right alignment because
    // they show words.
    if (role == Qt::TextAlignmentRole)
        return db::isNumericType(type) && type != db::FieldType::Logical
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    const Impl::Row *r;
    try {
        r = d->row(index.row());
    } catch (const db::DbError &e) {
        d->readFailed(e);
        return {};
    }
    if (!r)
        return {};
    if (col.calc) {
        // The values go to calc in the order of the column's inputs, whatever their slots are.
        QVariantList in;
        for (int s : d->inputSlots[index.column()])
            in << r->values.value(s);
        return col.calc(in);
    }
    const int slot = d->columnSlot[index.column()];
    const QVariant v = slot >= 0 ? r->values.value(slot) : QVariant();
    // A formatted number keeps the point: 3.5 under "0.00" shows 3.50, while a Money field without
    // a format shows 3,50.
    if (!col.format.isEmpty() && db::isNumericType(type) && !v.isNull())
        return QString::number(v.toDouble(), 'f', decimalsOf(col.format));
    // Decided before the null test, so a blob field shows the mark even when it is empty.
    switch (type) {
    case db::FieldType::Graphic: case db::FieldType::Ole: case db::FieldType::Binary: case db::FieldType::Bytes:
        return QStringLiteral("(Blob)");
    default:
        break;
    }
    if (v.isNull())
        return QString();
    switch (type) {
    case db::FieldType::Money:
    case db::FieldType::Bcd:
        return numberText(v.toDouble(), 2);
    case db::FieldType::Number:
        return numberText(v.toDouble(), -1);
    case db::FieldType::Short: case db::FieldType::Integer: case db::FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case db::FieldType::Logical:
        return v.toLongLong() ? QStringLiteral("Taip") : QStringLiteral("Ne");
    default:
        return v.toString();  // texts; dates and times as stored, "yyyy.mm.dd"
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, o, role);
    return ColumnHeading(columns_[section].title, columns_[section].field);
}

// Looks through all read fields, not just the shown columns. An unknown name, a missing row and a
// failed read all give an invalid value.
QVariant GridModel::value(int row, const QString &field) const {
    const int s = d->slotOf(field);
    if (s < 0)
        return {};
    try {
        const Impl::Row *r = d->row(row);
        return r ? r->values.value(s) : QVariant();
    } catch (const db::DbError &e) {
        d->readFailed(e);
        return {};
    }
}

QString GridModel::text(int row, const QString &field) const {
    const QVariant v = value(row, field);
    if (!v.isValid() || v.isNull())
        return {};
    // Unlike the cell text, this keeps the decimal point and ignores column formats: a stored 2.5
    // gives "2.5" even where the cell shows "2,50".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 GridModel::ridAt(int row) const {
    try {
        const Impl::Row *r = d->row(row);
        return r ? r->rid : 0;
    } catch (const db::DbError &e) {
        d->readFailed(e);
        return 0;
    }
}

// Looks for the record among the cached blocks first, and asks the table for its record number
// only when it is not there. Errors of the table pass to the caller.
int GridModel::rowOfCurrent() const {
    if (d->fixed || !table_ || !table_->isOpen() || d->count == 0)
        return -1;
    const db::Bookmark bm = table_->bookmark();
    if (!bm.isValid())
        return -1;
    for (const auto &[b, blk] : d->blocks)
        for (size_t i = 0; i < blk.rows.size(); ++i)
            if (blk.rows[i].rid == bm.rid)
                return b * kBlockRows + int(i);
    // Record numbers start at 1 and rows at 0. A cursor on record 12000 gives row 11999, beyond a
    // first count of 10000, so the full count is learned before the row is judged.
    const qint64 n = table_->recNo() - 1;
    if (n >= d->count && !d->countKnown)
        const_cast<GridModel *>(this)->learnCount();
    return n >= 0 && n < d->count ? int(n) : -1;
}

// A rid of 0 stops the move, which covers rows out of range and failed reads. Errors from the move
// itself pass to the caller.
bool GridModel::moveCursorToRow(int row) const {
    if (d->fixed)
        return false;
    const qint64 rid = ridAt(row);
    return rid && table_ && table_->gotoBookmark(db::Bookmark{rid});
}

qint64 GridModel::findAfterCurrent(const db::Condition &c) const {
    if (!table_ || !table_->isOpen() || d->count == 0)
        return 0;
    return table_->findNext(table_->bookmark(), c).rid;
}

// ---------------------------------------------------------------- arrow

TRodykle::TRodykle(QWidget *parent) : QLabel(parent) {
    resize(16, 16);
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)}));
    // The painter has to let go of the pixmap before the label takes it.
    p.end();
    setPixmap(pm);
    // Clicks fall through to the title underneath, so clicking on the arrow still sorts.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---------------------------------------------------------------- grid

TDBSortGrid::TDBSortGrid(QWidget *parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The vertical header sets the row height even while hidden: the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // no resizing by the user
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBSortGrid::titleClick);
    // The arrow is a child of the grid and not of the header, so it does not move along with the
    // sections and is placed again on resizing and scrolling.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBSortGrid::placeArrow);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDBSortGrid::placeArrow);
    auto *arrow = new TRodykle(this);
    arrow->setObjectName(QStringLiteral("Rodykle"));
    arrow->hide();
    image_ = arrow;
}

TDBSortGrid::~TDBSortGrid() = default;

// Defined here, where TSearchPanel is a complete type. The panel is held by a QPointer, so a
// destroyed panel reads as null.
TSearchPanel *TDBSortGrid::searchPanel() const { return panel_; }
void TDBSortGrid::setSearchPanel(TSearchPanel *p) { panel_ = p; }

void TDBSortGrid::setDataSource(TDataSource *ds, const QList<GridColumn> &columns) {
    // The old source is cut off first; otherwise its signals would still reload this grid.
    disconnect(c1_);
    disconnect(c2_);
    source_ = ds;
    model_->setTable(ds ? ds->table() : nullptr, columns);
    if (ds) {
        c1_ = connect(ds, &TDataSource::dataSetChanged, this, &TDBSortGrid::reloadKeepingCurrent);
        // While this grid itself notifies the source, syncing_ is set, so a signal coming back
        // from that call does not start another sync.
        c2_ = connect(ds, &TDataSource::recordChanged, this, [this] {
            if (!syncing_)
                syncToCursor();
        });
    }
    syncToCursor();
    placeArrow();
}

void TDBSortGrid::reloadKeepingCurrent() {
    if (!source_)
        return;
    // The source may have been given another table since. The columns carry over; if there are
    // none, an open table supplies one per field.
    if (model_->table() != source_->table())
        model_->setTable(source_->table(), model_->columns());
    else
        model_->reload();
    syncToCursor();
}

void TDBSortGrid::syncToCursor() {
    int row = -1;
    try {
        row = model_->rowOfCurrent();
    } catch (const db::DbError &e) {
        // No current row to show; the error goes to the handler.
        HandleApplicationError(e);
    }
    // Setting the current index calls currentChanged, which would move the cursor again; the flag
    // holds it back.
    syncing_ = true;
    if (row >= 0) {
        // The current column is kept; with no current cell it is -1 and becomes 0.
        const QModelIndex ix = model_->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(ix, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(ix);
    }
    syncing_ = false;
    // Listeners are told even when no row was found, because the cursor may have moved all the
    // same.
    if (source_) {
        syncing_ = true;
        source_->notifyRecordChanged();
        syncing_ = false;
    }
}

void TDBSortGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // A move within the same row changes only the column and leaves the cursor alone.
    if (syncing_ || !current.isValid() || current.row() == previous.row())
        return;
    try {
        if (model_->moveCursorToRow(current.row()) && source_) {
            syncing_ = true;
            source_->notifyRecordChanged();
            syncing_ = false;
        }
    } catch (const std::exception &e) {
        // An error may come while the flag is set; left set, it would make the grid ignore later
        // row moves.
        syncing_ = false;
        HandleApplicationError(e);
    }
}

namespace {
// An index whose fields equal the list or begin with it.
bool hasIndexFor(const db::TableDef &def, const QString &line) {
    // "Dtip;Dnum" is served by an index on Dtip, Dnum and a third field, but not by one on Dnum,
    // Dtip. An empty line never matches, which makes the column unsortable.
    QStringList want = line.split(u';', Qt::SkipEmptyParts);
    for (QString &w : want)
        w = w.trimmed();
    want.removeAll(QString());
    if (want.isEmpty())
        return false;
    for (const db::IndexDef &ix : def.indexes) {
        if (ix.fields.size() < want.size())
            continue;
        bool ok = true;
        for (int i = 0; i < want.size() && ok; ++i)
            ok = ix.fields[i].compare(want[i], Qt::CaseInsensitive) == 0;
        if (ok)
            return true;
    }
    return false;
}
}  // namespace

void TDBSortGrid::setIndexColumn(int value) {
    if (!source_ || !source_->table() || value < 0 || value >= indexColumns_.size())
        return;
    try {
        db::Table *t = source_->table();
        if (!t->isOpen() || !hasIndexFor(t->def(), indexColumns_[value]))
            return;
        // May throw, so indexColumn_ changes only after it succeeds. The reload has to follow the
        // new order, and the sync the reload, or the row would be looked up among blocks of the
        // old order.
        t->setIndexFields(indexColumns_[value]);
        indexColumn_ = value;
        t->first();
        model_->reload();
        syncToCursor();
        if (panel_)
            panel_->clear();
        placeArrow();
        emit indexColumnChanged(value);
    } catch (const db::DbError &e) {
        // The order could not be set up: the grid lets go of the table
        // rather than show rows of a half-changed order.
        setDataSource(nullptr);
        HandleApplicationError(e);
    }
}

void TDBSortGrid::titleClick(int column) {
    // With no index lines the size less one is -1, so no column passes.
    if (column <= indexColumns_.size() - 1)
        setIndexColumn(column);
}

void TDBSortGrid::setImage(QWidget *image) {
    // Only a picture that is a child of the grid is hidden when replaced; one placed on a form is
    // left to the form.
    if (image_ && image_ != image && image_->parent() == this)
        image_->hide();
    image_ = image;
    placeArrow();
}

void TDBSortGrid::placeArrow() {
    if (!image_)
        return;
    const int n = model_->columnCount();
    if (indexColumn_ < 0 || indexColumn_ >= n || horizontalHeader()->isSectionHidden(indexColumn_)) {
        image_->hide();
        return;
    }
    const int colW = columnWidth(indexColumn_);
    // Right edge of the column in viewport coordinates; zero or less means it is scrolled out to
    // the left. For a right edge of 180, a width of 80, a 16 pixel arrow and a viewport at 1, p is
    // 1 + 180 - 8 - 40 + 1 = 134.
    const int right = horizontalHeader()->sectionViewportPosition(indexColumn_) + colW;
    const int p = viewport()->x() + right - image_->width() / 2 - colW / 2 + 1;
    if (right > 0 && p > 0 && p < width()) {
        // An arrow inside the grid is centred over the header's height. One with another parent
        // keeps its own height and has only x converted, for which mapTo needs that parent to be
        // an ancestor of the grid.
        const QPoint at = image_->parentWidget() == this
                              ? QPoint(p, qMax(0, (horizontalHeader()->height() - image_->height()) / 2))
                              : QPoint(mapTo(image_->parentWidget(), QPoint(p, 0)).x(), image_->y());
        image_->move(at);
        image_->show();
        image_->raise();
    } else {
        image_->hide();
    }
}

void TDBSortGrid::paintEvent(QPaintEvent *e) {
    QTableView::paintEvent(e);
    placeArrow();
}

void TDBSortGrid::searchFor(const QString &text) {
    // Kept so that a later search() can go on to the next match of the same text.
    searchText_ = text;
    search();
}

void TDBSortGrid::search() {
    if (indexColumn_ < 0 || indexColumn_ >= model_->columns().size() || !source_ || !source_->table())
        return;
    db::Table *t = source_->table();
    if (!t->isOpen())
        return;
    const QString name = model_->columns()[indexColumn_].field;
    const int pos = t->fieldPos(name);
    if (pos < 0)
        return;
    const db::FieldDef &f = t->def().fields[pos];
    switch (f.type) {
    case db::FieldType::Alpha: {
        // A short field matches at its start, a longer one anywhere.
        const db::Condition c = f.size <= 19 ? db::Condition::startsWith(f.name, searchText_, true)
                                             : db::Condition::contains(f.name, searchText_, true);
        // The search starts after the current record, so repeating it steps from match to match.
        // When none is left the cursor goes to the last record.
        const qint64 rid = model_->findAfterCurrent(c);
        if (!rid || !t->gotoBookmark(db::Bookmark{rid}))
            t->last();
        break;
    }
    case db::FieldType::Integer: {
        bool ok = false;
        // Text that is not a whole number searches for 0.
        const int n = searchText_.trimmed().toInt(&ok);
        t->findNearest({ok ? n : 0});
        break;
    }
    case db::FieldType::Date:
        // Text of fewer than 6 characters is replaced by today's date. The result is stored, so
        // searchText() then returns the expanded date and not what was typed.
        if (searchText_.size() < 6)
            searchText_ = systemDateText(today());
        searchText_ = ExpandDateText(searchText_);
        t->findNearest({searchText_});
        break;
    default:
        t->findNearest({searchText_});
        break;
    }
    syncToCursor();
}

void TDBSortGrid::keyPressEvent(QKeyEvent *e) {
    const QString text = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Typing over a read-only grid goes to the search panel. Codes up to 31 and 127 are control
    // characters such as Enter, Escape and Delete, which stay with the grid.
    if (editTriggers() == QAbstractItemView::NoEditTriggers && panel_ && plain && !text.isEmpty() &&
        text.at(0).unicode() > 31 && text.at(0).unicode() != 127) {
        QLineEdit *edit = panel_->edit();
        // The character is added by hand because this key press has already reached the grid; once
        // the edit has the focus, the following ones go there directly.
        edit->setText(edit->text() + text);
        edit->setFocus();
        edit->setCursorPosition(int(edit->text().size()));
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

QModelIndex TDBSortGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The end of a long list is where its count ends, not its first rows.
    if (action == MoveEnd)
        model_->learnCount();
    return QTableView::moveCursor(action, modifiers);
}

void TDBSortGrid::keyReleaseEvent(QKeyEvent *e) {
    // Ctrl+1 to Ctrl+9 sort by the first nine columns: Ctrl+3 gives column 2, provided a third
    // index line exists.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_1 && e->key() <= Qt::Key_9 &&
        e->key() - Qt::Key_1 < indexColumns_.size())
        setIndexColumn(e->key() - Qt::Key_1);
    QTableView::keyReleaseEvent(e);
}

}  // namespace core
