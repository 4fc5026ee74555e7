/*
 * Writes, reads and holds table rows through db::Table cursors. Functions that take a folder and a
 * table name open a cursor of their own and let it go on return, so calls share nothing but the
 * stored rows; those that take a db::Table work on the caller's cursor and may leave it moved or
 * filtered. Reads that return StoredRow go through CurrentRow, which copies the record so that it
 * outlives the cursor. Field writes run between an EditGuard and its post, while the Held classes
 * keep a cursor in their Impl so that an edit stays pending after the call that began it.
 */
#include "support/table_rows.h"

#include "platform/db/table.h"

namespace testsupport {

namespace {

// The cursor must already be in an insert or edit, and the caller still has to post. Pairs are
// applied in list order, so a name given twice ends with its later value.
void SetFields(db::Table &t, const FieldValues &values, SetBy by) {
    for (const auto &[name, value] : values) {
        // The text way turns the variant into a string first: the number 5 arrives as "5", and a
        // null variant as an empty string.
        if (by == SetBy::Text)
            t.field(name).setAsString(value.toString());
        else
            t.field(name).setValue(value);
    }
}

}  // namespace

void InsertRow(const QString &folder, const QString &table, const FieldValues &values) {
    db::Table t(folder, table);
    t.open();
    // Declared after the cursor, so it is destroyed before it: when a field or the post throws,
    // the guard still has a live cursor to work on.
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : values)
        t.field(name).setValue(value);
    row.post();
}

void InsertRows(const QString &folder, const QString &table, const QList<FieldValues> &rows) {
    db::Table t(folder, table);
    t.open();
    for (const FieldValues &values : rows) {
        // A guard for each row ends one insert before the next begins. If the third row throws,
        // the first two have already been posted.
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        SetFields(t, values, SetBy::Value);
        row.post();
    }
}

bool UpdateRow(const QString &folder, const QString &table, const QVariantList &key, const FieldValues &values,
               SetBy by) {
    db::Table t(folder, table);
    t.open();
    // The key is looked up before the guard exists, so a missing row returns with no edit begun.
    if (!t.findKey(key)) return false;
    db::EditGuard row(t, db::EditGuard::Start::Edit);
    SetFields(t, values, by);
    row.post();
    return true;
}

int UpdateRows(const QString &folder, const QString &table, const db::Condition &filter, const FieldValues &values) {
    db::Table t(folder, table);
    t.open();
    t.setFilter(filter);
    int changed = 0;
    for (t.first(); !t.eof(); t.next()) {
        // The guard's scope closes before the loop calls next(), so the cursor never moves with
        // this edit still open.
        db::EditGuard row(t, db::EditGuard::Start::Edit);
        SetFields(t, values, SetBy::Value);
        row.post();
        // Counts posts, not differences: a row that already held the values is counted too.
        ++changed;
    }
    return changed;
}

void AppendRow(const QString &folder, const QString &table, const FieldValues &values) {
    db::Table t(folder, table);
    t.open();
    // One null variant for each field, so fields not named stay null. With four fields and only
    // the third named, the row is null, null, value, null.
    QVariantList row(t.fieldCount());
    // Each name must be a field of the table, because its position is used directly as the index
    // into the list.
    for (const auto &[name, v] : values)
        row[t.fieldPos(name)] = v;
    t.appendRecord(row);
}

void AppendValues(const QString &folder, const QString &table, const QVariantList &values) {
    db::Table t(folder, table);
    t.open();
    t.appendRecord(values);
}

void AppendValueRows(const QString &folder, const QString &table, const QList<QVariantList> &rows) {
    db::Table t(folder, table);
    t.open();
    for (const QVariantList &values : rows) t.appendRecord(values);
}

// Tables come in the order given, and an empty one adds no line. A "|" inside a text is not
// escaped, so lines suit comparing whole rather than splitting.
QStringList TableSnapshot(const QString &folder, const QStringList &tables) {
    QStringList out;
    for (const QString &table : tables) {
        db::Table t(folder, table);
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            QStringList row{table};
            for (int i = 0; i < t.fieldCount(); ++i) row << t.fieldByPos(i).asString();
            out << row.join(u'|');
        }
    }
    return out;
}

int RowCount(const QString &folder, const QString &table, const db::Condition &filter) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(filter);
    return int(t.recordCount());
}

void SetFirstRow(const QString &folder, const QString &table, const FieldValues &values, SetBy by) {
    db::Table t(folder, table);
    t.open();
    // No first() is needed before the edit, since opening leaves the cursor on the first row.
    db::EditGuard row(t, t.isEmpty() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
    SetFields(t, values, by);
    row.post();
}

QStringList FieldTexts(const QString &folder, const QString &table, const QStringList &fields) {
    QStringList out;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        QStringList r;
        // Texts follow the order of the names asked for, not the table's field order.
        for (const QString &f : fields) r << t.field(f).asString();
        out << r.join(u'|');
    }
    return out;
}

// Going back to the first row before each test means the loop does not depend on where a deletion
// leaves the cursor.
void RemoveAllRows(const QString &folder, const QString &table) {
    db::Table t(folder, table);
    t.open();
    while (t.first(), !t.eof()) t.remove();
}

int RemoveRows(const QString &folder, const QString &table, const QVariantList &key) {
    db::Table t(folder, table);
    t.open();
    int removed = 0;
    // Searches afresh after each deletion until nothing matches: three matching rows take four
    // searches and return 3.
    while (t.findKey(key)) {
        t.remove();
        ++removed;
    }
    return removed;
}

namespace {

// The cursor must be on a record, which callers that move it check first. Cells are appended in
// field order, the same order as the definition, and StoredRow::cell relies on this to turn a
// field's index into a cell.
StoredRow CurrentRow(db::Table &t) {
    StoredRow row;
    row.def = t.def();
    row.cells.reserve(t.fieldCount());
    for (int i = 0; i < t.fieldCount(); ++i) {
        const db::Field f = t.fieldByPos(i);
        // The values fill Cell by position, so their order must stay that of its members. Every
        // conversion is taken now because the cursor will move on or close.
        row.cells.append({f.value(), f.asString(), f.asFloat(), f.asInteger(), f.asBoolean(), f.asDate(), f.isNull()});
    }
    return row;
}

}  // namespace

std::optional<StoredRow> FindRow(const QString &folder, const QString &table, const QVariantList &key,
                                 const QString &index) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    // The index is chosen before the search because the key's values are matched against the
    // current index.
    if (!index.isEmpty()) t.setIndex(index);
    if (!t.findKey(key)) return std::nullopt;
    return CurrentRow(t);
}

std::optional<StoredRow> FirstRow(const QString &folder, const QString &table, const db::Condition &filter) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(filter);
    t.first();
    if (t.eof()) return std::nullopt;
    return CurrentRow(t);
}

QList<StoredRow> ReadRows(const QString &folder, const QString &table, const QString &index) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (!index.isEmpty()) t.setIndex(index);
    QList<StoredRow> rows;
    for (t.first(); !t.eof(); t.next()) rows.append(CurrentRow(t));
    return rows;
}

QList<StoredRow> ReadKeyRows(const QString &folder, const QString &table, const QString &indexFields,
                             const QVariantList &key) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (!indexFields.isEmpty()) t.setIndexFields(indexFields);
    // The same key as both ends narrows the cursor to the rows it matches. On "A;B" a key of just
    // 5 gives the rows where A is 5, whatever B is.
    t.setRange(key, key);
    QList<StoredRow> rows;
    for (t.first(); !t.eof(); t.next()) rows.append(CurrentRow(t));
    return rows;
}

// All the named getters come through here, so an unknown field throws from each of them instead of
// reading as blank.
const StoredRow::Cell &StoredRow::cell(const QString &field) const {
    const int p = def.fieldIndex(field);
    // The second test covers a row with fewer cells than its definition has fields, as both
    // members are public and can be filled separately.
    if (p < 0 || p >= cells.size())
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("No field %1").arg(field));
    return cells[p];
}

QVariant StoredRow::value(const QString &field) const { return cell(field).value; }
QString StoredRow::text(const QString &field) const { return cell(field).text; }
double StoredRow::number(const QString &field) const { return cell(field).number; }
qint64 StoredRow::integer(const QString &field) const { return cell(field).integer; }
bool StoredRow::boolean(const QString &field) const { return cell(field).boolean; }
QDate StoredRow::date(const QString &field) const { return cell(field).date; }
bool StoredRow::isBlank(const QString &field) const { return cell(field).blank; }

struct HeldTable::Impl {
    db::Table table;
};

HeldTable::HeldTable(const QString &folder, const QString &table, Mode mode) : d(std::make_unique<Impl>()) {
    d->table.setFolder(folder);
    d->table.setTableName(table);
    d->table.open(mode == Mode::Exclusive ? db::OpenMode::Exclusive : db::OpenMode::Shared);
}

// Defined here, where Impl is a complete type, as its unique_ptr needs in order to delete it.
HeldTable::~HeldTable() = default;

// Calls edit directly, because an EditGuard would end with this function while the edit has to
// stay pending. The table needs at least one row.
void HeldTable::editFirstRow() {
    d->table.first();
    d->table.edit();
}

void HeldTable::release() { d->table.close(); }

// A row held in an edit by another station.
struct HeldRow::Impl {
    db::Table table;
    bool found = false;
};

HeldRow::HeldRow(const QString &folder, const QString &table, const QVariantList &key, const QString &indexFields)
    : d(std::make_unique<Impl>()) {
    d->table.setFolder(folder);
    d->table.setTableName(table);
    d->table.open();
    if (!indexFields.isEmpty()) d->table.setIndexFields(indexFields);
    // Remembered from construction, so found() still answers true after release().
    d->found = d->table.findKey(key);
    if (d->found) d->table.edit();
}

HeldRow::~HeldRow() = default;

bool HeldRow::found() const { return d->found; }

void HeldRow::release() {
    // Only a pending edit is cancelled; when no row was found there is none, and the table is just
    // closed.
    if (d->table.state() == db::Table::State::Edit) d->table.cancel();
    d->table.close();
}

// Rows through a filter, and the cursor a product object hands out.
QList<StoredRow> FilteredRows(const QString &folder, const QString &table, const db::Condition &filter) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(filter);
    QList<StoredRow> rows;
    for (t.first(); !t.eof(); t.next()) rows.append(CurrentRow(t));
    return rows;
}

QList<StoredRow> WalkRows(db::Table &cursor) {
    QList<StoredRow> rows;
    for (cursor.first(); !cursor.eof(); cursor.next()) rows.append(CurrentRow(cursor));
    return rows;
}

// Steps are not checked against the ends, so n should name an existing row. 2 goes to the first
// row and two forward, the third; -3 goes to the last and two back, the third from the end.
void MoveToRow(db::Table &cursor, int n) {
    if (n < 0) {
        cursor.last();
        for (int i = -1; i > n; --i) cursor.prior();
    } else {
        cursor.first();
        for (int i = 0; i < n; ++i) cursor.next();
    }
}

// Row ids, and deletion by a test of each row.
std::optional<qint64> FindRowId(const QString &folder, const QString &table, const QVariantList &key) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey(key)) return std::nullopt;
    return t.bookmark().rid;
}

int RemoveRowsIf(const QString &folder, const QString &table,
                 const std::function<bool(const StoredRow &)> &remove) {
    db::Table t(folder, table);
    t.open();
    int removed = 0;
    // The header has no step because a deletion already brings the next row under the cursor. Of
    // rows 1, 2, 3 with 2 removed, row 3 is tested next; stepping after the deletion would skip
    // it.
    for (t.first(); !t.eof();) {
        if (remove(CurrentRow(t))) {
            t.remove();
            ++removed;
        } else {
            t.next();
        }
    }
    return removed;
}

// A cursor a window or model hands out, and a caller's own work on a cursor.

StoredRow RowAtCursor(db::Table &cursor) { return CurrentRow(cursor); }

void EditAndCancelAtCursor(db::Table &cursor) {
    cursor.edit();
    cursor.cancel();
}

void InsertRowWith(const QString &folder, const QString &table, const std::function<void(db::Table &)> &fill) {
    db::Table t(folder, table);
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    // The insert has already begun and is posted below, so the callback should only set fields.
    fill(t);
    row.post();
}

bool ReadRowWith(const QString &folder, const QString &table, const QVariantList &key,
                 const std::function<void(db::Table &)> &read) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    // An empty key means the first row here and is not passed to findKey.
    if (key.isEmpty()) {
        t.first();
        if (t.eof()) return false;
    } else if (!t.findKey(key)) {
        return false;
    }
    // The cursor is destroyed on return, so the callback must not keep the reference.
    read(t);
    return true;
}

void SetCursorFilter(db::Table &cursor, const db::Condition &filter) { cursor.setFilter(filter); }

// A table's definition and orders as the cursor opens them, and rows found
// by their field values.
db::TableDef OpenedTableDef(const QString &folder, const QString &table) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    return t.def();
}

// The order belongs to a cursor that ends with the call, so all a caller can observe is whether it
// throws.
void SetIndexFields(const QString &folder, const QString &table, const QString &indexFields) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(indexFields);
}

bool UpdateLocatedRow(const QString &folder, const QString &table, const QStringList &fields,
                      const QVariantList &values, const FieldValues &changes) {
    db::Table t(folder, table);
    t.open();
    // Fields and values are paired by position.
    if (!t.locate(fields, values)) return false;
    db::EditGuard row(t, db::EditGuard::Start::Edit);
    SetFields(t, changes, SetBy::Value);
    row.post();
    return true;
}

struct HeldLocatedRow::Impl {
    db::Table table;
    bool found = false;
};

HeldLocatedRow::HeldLocatedRow(const QString &folder, const QString &table, const QStringList &fields,
                               const QVariantList &values)
    : d(std::make_unique<Impl>()) {
    d->table.setFolder(folder);
    d->table.setTableName(table);
    d->table.open();
    d->found = d->table.locate(fields, values);
    if (d->found) d->table.edit();
}

HeldLocatedRow::~HeldLocatedRow() = default;

bool HeldLocatedRow::found() const { return d->found; }

// Leaves the pending edit to close(), where HeldRow cancels it explicitly first.
void HeldLocatedRow::release() { d->table.close(); }

// A cursor a test hands to a product function, and its moves.
void TableCloser::operator()(db::Table *cursor) const { delete cursor; }

OpenedTable OpenTable(const QString &folder, const QString &table, bool readOnly) {
    // The pointer owns the cursor before it is opened, so a throwing open still deletes it.
    OpenedTable t(new db::Table(folder, table));
    t->open(readOnly ? db::OpenMode::ReadOnly : db::OpenMode::Shared);
    return t;
}

// Takes a row id such as FindRowId returns and wraps it in a bookmark again.
bool GotoRow(db::Table &cursor, qint64 rid) { return cursor.gotoBookmark(db::Bookmark{rid}); }

}  // namespace testsupport
