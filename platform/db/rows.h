// Rows read from SQLite kept compactly (cells plus one text arena), shared by
// the table cursor's pages and Query's results.
#pragma once

#include "platform/db/db_internal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace db::detail {

// A value read from SQLite, kept without conversion until asked for.
struct Cell {
    union {
        qint64 i;
        double d;
        int off;
    };
    int len = 0;
    int type = SQLITE_NULL;
    Cell() : i(0) {}
};

// Rows of a select in cursor order: cells of _rid, key columns, fields.
struct Page {
    int width = 0;
    std::vector<Cell> cells;
    std::string arena;

    int rows() const { return width ? int(cells.size() / size_t(width)) : 0; }
    size_t bytes() const { return cells.size() * sizeof(Cell) + arena.size(); }
    const Cell &at(int r, int c) const { return cells[size_t(r) * size_t(width) + size_t(c)]; }
    void clear() {
        cells.clear();
        arena.clear();
    }
    void put(Cell x, const char *p) {
        if (x.type == SQLITE_TEXT || x.type == SQLITE_BLOB) {
            x.off = int(arena.size());
            arena.append(p, size_t(x.len));
        }
        cells.push_back(x);
    }
    void addRow(sqlite3_stmt *st) {
        for (int c = 0; c < width; ++c)
            readCell(st, c, &cells.emplace_back());
    }
    // A row of which only some columns are read: the statement's column j
    // into the row's column columns[j]; the others stay blank unasked.
    void addRow(sqlite3_stmt *st, const std::vector<int> &columns) {
        const size_t base = cells.size();
        // Inline appends: a resize constructs the cells out of line, for
        // each row of a walk.
        for (int c = 0; c < width; ++c)
            cells.emplace_back();
        for (size_t j = 0; j < columns.size(); ++j)
            readCell(st, int(j), &cells[base + size_t(columns[j])]);
    }
    void readCell(sqlite3_stmt *st, int c, Cell *x) {
        sqlite3_value *v = sqlite3_column_value(st, c);
        x->type = sqlite3_value_type(v);
        const char *p = nullptr;
        switch (x->type) {
        case SQLITE_INTEGER:
            x->i = sqlite3_value_int64(v);
            return;
        case SQLITE_FLOAT:
            x->d = sqlite3_value_double(v);
            return;
        case SQLITE_TEXT:
            p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            break;
        case SQLITE_BLOB:
            p = static_cast<const char *>(sqlite3_value_blob(v));
            break;
        default:
            return;
        }
        x->len = sqlite3_value_bytes(v);
        x->off = int(arena.size());
        arena.append(p, size_t(x->len));
    }
    // A value in stored form (see toStorage) as SQLite gives it back.
    void addValue(const QVariant &v) {
        Cell x;
        QByteArray bytes;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::Bool:
        case QMetaType::ULongLong:
            x.type = SQLITE_INTEGER;
            x.i = v.toLongLong();
            break;
        case QMetaType::Double:
            x.type = SQLITE_FLOAT;
            x.d = v.toDouble();
            break;
        case QMetaType::QByteArray:
            x.type = SQLITE_BLOB;
            bytes = v.toByteArray();
            break;
        default:
            if (v.isNull())
                break;
            x.type = SQLITE_TEXT;
            bytes = v.toString().toUtf8();
            break;
        }
        x.len = int(bytes.size());
        put(x, bytes.constData());
    }
    const char *data(const Cell &x) const { return arena.data() + x.off; }
    void copyRow(const Page &o, int r) {
        width = o.width;
        for (int c = 0; c < width; ++c)
            put(o.at(r, c), o.data(o.at(r, c)));
    }
    // Overwrites row r with row 0 of o (same width).
    void replaceRow(int r, const Page &o) {
        if (rows() == 1) {  // the common case after a find: no arena growth
            clear();
            copyRow(o, 0);
            return;
        }
        if (arena.size() > 65536 && arena.size() > 4 * liveBytes())
            compact();
        for (int c = 0; c < width; ++c) {
            Cell x = o.at(0, c);
            if (x.type == SQLITE_TEXT || x.type == SQLITE_BLOB) {
                const char *p = o.data(x);
                x.off = int(arena.size());
                arena.append(p, size_t(x.len));
            }
            cells[size_t(r) * size_t(width) + size_t(c)] = x;
        }
    }
    size_t liveBytes() const {
        size_t n = 0;
        for (const Cell &x : cells)
            if (x.type == SQLITE_TEXT || x.type == SQLITE_BLOB)
                n += size_t(x.len);
        return n;
    }
    // Drops the text of replaced rows from the arena.
    void compact() {
        std::string a;
        a.reserve(liveBytes());
        for (Cell &x : cells) {
            if (x.type == SQLITE_TEXT || x.type == SQLITE_BLOB) {
                const int off = int(a.size());
                a.append(arena.data() + x.off, size_t(x.len));
                x.off = off;
            }
        }
        arena.swap(a);
    }
    void reverseRows() {
        int n = rows();
        for (int a = 0, b = n - 1; a < b; ++a, --b)
            std::swap_ranges(cells.begin() + ptrdiff_t(a) * width, cells.begin() + ptrdiff_t(a + 1) * width,
                             cells.begin() + ptrdiff_t(b) * width);
    }
    QVariant value(int r, int c) const {
        const Cell &x = at(r, c);
        switch (x.type) {
        case SQLITE_INTEGER:
            return QVariant(x.i);
        case SQLITE_FLOAT:
            return QVariant(x.d);
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(data(x), x.len));
        case SQLITE_BLOB:
            return QVariant(QByteArray(data(x), x.len));
        default:
            return QVariant();
        }
    }
    void bind(sqlite3_stmt *st, int i, int r, int c) const {
        const Cell &x = at(r, c);
        int rc;
        switch (x.type) {
        case SQLITE_INTEGER:
            rc = sqlite3_bind_int64(st, i, x.i);
            break;
        case SQLITE_FLOAT:
            rc = sqlite3_bind_double(st, i, x.d);
            break;
        case SQLITE_TEXT:
            rc = sqlite3_bind_text(st, i, data(x), x.len, SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            rc = sqlite3_bind_blob(st, i, data(x), x.len, SQLITE_TRANSIENT);
            break;
        default:
            rc = sqlite3_bind_null(st, i);
        }
        if (rc != SQLITE_OK)
            Session::get().throwSql(rc, QStringLiteral("Binding a key"));
    }
    // The key column value of a field cell: a blank is the type's blank key.
    void bindKey(sqlite3_stmt *st, int i, int r, int c, FieldType t) const {
        if (at(r, c).type != SQLITE_NULL)
            return bind(st, i, r, c);
        bindValue(st, i, blankKey(t));
    }
};

}  // namespace db::detail
