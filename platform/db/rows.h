// Rows read from SQLite kept compactly (cells plus one text arena), shared by
// the table cursor's pages and Query's results.
#pragma once

#include "platform/db/db_internal.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Counts a spill file made (spillFilesMade).
void countSpillFile();

// A result read whole (a buffered query, or a stream when this connection
// is about to write): up to kHeadBytes stays in memory, the rest goes in
// pages of about kChunkBytes to an unnamed temporary file (gone with the
// process, however it ends) and comes back a page at a time.
inline constexpr size_t kHeadBytes = 8u << 20;
inline constexpr size_t kChunkBytes = 1u << 20;

[[noreturn]] inline void spillFailed(const char *what) {
    fail(ErrorCode::IoError, QStringLiteral("Cannot keep a query result (%1): %2")
                                 .arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno))));
}

class SpillFile {
public:
    SpillFile() = default;
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;
    ~SpillFile() { close(); }

    bool isOpen() const { return fd_ >= 0; }
    // Bytes written so far.
    qint64 size() const { return writeAt_; }

    void open() {
        close();
        countSpillFile();
        const QByteArray dir = QFile::encodeName(QDir::tempPath());
        fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {  // no unnamed files there: a named one, unlinked at once
            QByteArray tmpl = dir + "/tarvel-q-XXXXXX";
            fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
            if (fd_ < 0)
                spillFailed("open");
            ::unlink(tmpl.constData());
        }
        writeAt_ = readAt_ = 0;
    }

    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // A page as its cells and its text arena, after a small header.
    void write(const Page &p) {
        const qint64 head[4] = {p.rows(), p.width, qint64(p.cells.size() * sizeof(Cell)), qint64(p.arena.size())};
        put(head, sizeof head);
        put(p.cells.data(), size_t(head[2]));
        put(p.arena.data(), size_t(head[3]));
    }

    // The next page; false after the last.
    bool read(Page *p) {
        p->clear();
        qint64 head[4];
        if (readAt_ >= writeAt_)
            return false;
        get(head, sizeof head);
        p->width = int(head[1]);
        p->cells.resize(size_t(head[2]) / sizeof(Cell));
        p->arena.resize(size_t(head[3]));
        get(p->cells.data(), size_t(head[2]));
        get(p->arena.data(), size_t(head[3]));
        return true;
    }

private:
    void put(const void *data, size_t n) {
        const char *c = static_cast<const char *>(data);
        while (n > 0) {
            const ssize_t w = ::pwrite(fd_, c, n, writeAt_);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                spillFailed("write");
            c += w;
            n -= size_t(w);
            writeAt_ += w;
        }
    }
    void get(void *data, size_t n) {
        char *c = static_cast<char *>(data);
        while (n > 0) {
            const ssize_t r = ::pread(fd_, c, n, readAt_);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                spillFailed("read");
            c += r;
            n -= size_t(r);
            readAt_ += r;
        }
    }

    int fd_ = -1;
    qint64 writeAt_ = 0, readAt_ = 0;
};


// A row of a result read whole: into head until it holds kHeadBytes, then
// into chunk, which goes to the spill file a page at a time.
inline void addBufferedRow(sqlite3_stmt *st, Page &head, Page &chunk, SpillFile &spill) {
    if (!spill.isOpen()) {
        head.addRow(st);
        if (head.bytes() > kHeadBytes)
            spill.open();
    } else {
        chunk.addRow(st);
        if (chunk.bytes() > kChunkBytes) {
            spill.write(chunk);
            chunk.clear();
        }
    }
}

}  // namespace db::detail
