// The table cursor: pages through one index with keyset queries, edits with
// record locks, sees other writers through the session's stale flag.
#include "platform/db/rows.h"
#include "platform/db/row_id_writer.h"

#include <QVarLengthArray>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace db {

using namespace detail;

namespace {

constexpr int kMaxPage = 2048;
// Pages from this size on are walked live (see Table::Impl::Live).
constexpr int kLivePage = 512;
// The key column value of a blank number (blankKey).
constexpr double kBlankNumberKey = -1e308;
constexpr int kRecordLockRetryMs = 250;

enum class Mode { First, Last, After, AtOrAfter, Before, PrefixEq, PrefixGe, Extra, Rid, Offset, OffsetBack };

bool backward(Mode m) { return m == Mode::Last || m == Mode::Before || m == Mode::OffsetBack; }

// A stored text as a QString: codes, numbers and dates are plain ASCII,
// which needs no UTF-8 decoding.
QString textOf(const char *p, int len) {
    unsigned char any = 0;
    for (int i = 0; i < len; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80 ? QString::fromLatin1(p, len) : QString::fromUtf8(p, len);
}

// A field of the current row as read: from a page cell or from the running
// statement's row.
struct CellView {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    const char *p = nullptr;
    int len = 0;
};

QVariant variantOf(const CellView &c) {
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(c.i);
    case SQLITE_FLOAT:
        return QVariant(c.d);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(c.p, c.len));
    case SQLITE_BLOB:
        return QVariant(QByteArray(c.p, c.len));
    default:
        return QVariant();
    }
}

}  // namespace

namespace {

// The table's definition for an open: the one read before while nothing
// changed the catalog's structure (this process's structural changes and
// rollbacks bump the session's generation, another process's changes the
// catalog's schema version), else read from the catalog again.
bool knownTable(const FolderUse &fu, const QString &key, TableInfo *info) {
    if (!fu.hasCatalog())
        return false;
    Session &s = Session::get();
    qint64 version = -1;
    {
        Stmt st("PRAGMA \"" + fu.alias().toUtf8() + "\".schema_version");
        if (st.step())
            version = st.int64(0);
    }
    const QString id = fu.alias() + u'.' + key;
    auto it = s.knownTables.find(id);
    if (it != s.knownTables.end() && it->generation == s.structureGeneration() && it->schemaVersion == version) {
        *info = it->info;
        return true;
    }
    if (!loadTable(fu, key, info)) {
        s.knownTables.remove(id);
        return false;
    }
    KnownTable k;
    k.generation = s.structureGeneration();
    k.schemaVersion = version;
    k.info = *info;
    s.knownTables.insert(id, k);
    return true;
}

// The key columns an index holds (its own, then those of the primary key
// after the row id), kept with the table's definition while it stands.
QStringList indexColumns(const FolderUse &fu, const TableInfo &info, int idx) {
    Session &s = Session::get();
    const QString id = fu.alias() + u'.' + info.sqlName;
    auto it = s.knownTables.find(id);
    const bool known = it != s.knownTables.end() && it->generation == s.structureGeneration();
    if (known) {
        auto c = it->indexColumns.constFind(idx);
        if (c != it->indexColumns.constEnd())
            return *c;
    }
    QStringList cols;
    Stmt st("SELECT name FROM pragma_index_xinfo(?1, ?2) WHERE key = 1");
    st.bindText(1, info.indexSqlNames[idx]);
    st.bindText(2, fu.alias());
    while (st.step())
        cols << st.text(0);
    if (known)
        it->indexColumns.insert(idx, cols);
    return cols;
}

}  // namespace

struct Table::Impl : CursorWatch, ReadStream {
    Table *owner = nullptr;
    QString folder, name, key;
    OpenMode mode = OpenMode::Shared;
    bool open = false;
    FolderUse fu;
    TableInfo info;
    // Field positions by name as callers wrote them (one search of the
    // definition per name and open: a save looks fields up by name at every
    // line, and the definition's search compares every name without case).
    QHash<QString, int> fieldsByName;
    LockFile lf;
    QString lockFolder;  // folder key of lf
    bool tableLockExtra = false;
    qint64 lockedRid = 0;  // record locked on lf (outside write transactions)
    bool editHeld = false;  // the edited record's lock is held by the session

    // Order.
    int index = -1;  // into info.def.indexes; -1: insertion order
    QList<QByteArray> keyCols;
    QList<int> keyPos;
    QList<bool> keyCi;
    bool desc = false;
    QByteArray selectList, from, kRow, ordFwd, ordBwd;
    // The select of a live page in the order of a unique index, without the
    // row id: the key values name the row (a settle reads it again by them),
    // and a walk that asks for bookmarks reads it from then on (ridWanted).
    QByteArray narrowList;
    std::vector<int> narrowCols;  // readCols without the row id's
    bool ridWanted = false;
    // The fields the cursor reads: the key fields and those asked for so far
    // (a walk reads the few fields it uses, not the whole record); the others
    // come as blanks and are read when first asked for. Everything once the
    // cursor edits.
    std::vector<char> wanted;
    bool wantsAll = false;
    std::vector<int> readCols;  // the page column of each column the select reads (_rid, fields)
    // Per field, the key column of the chosen index holding its value (empty:
    // none). When the index holds every field read, the select reads the key
    // columns: SQLite then answers from the index alone, without looking
    // each row up in the table. A key column holds a blank as its blank key.
    std::vector<QByteArray> indexHolds;
    struct KeyedCol {
        int col;
        bool numeric;
    };
    std::vector<KeyedCol> keyedCols;  // page columns read from key columns
    std::vector<int> colOf;           // per field: its column in the select, -1 when not read
    std::vector<char> keyedField;     // per field: read from a key column
    QHash<int, QByteArray> sqlCache;

    // Range and filter.
    QVariantList rangeStart, rangeEnd;
    Condition filterCond;
    CompiledFilter filterSql;
    QByteArray baseSql;
    QVariantList baseBinds;
    struct {
        bool valid = false;
        int index = -1;
        qsizetype start = 0, end = 0;
        QByteArray filter;
    } baseShape;  // what baseSql was made for

    // Position.
    Page page;
    int pos = -1;
    bool eofFlag = true, bofFlag = true;
    bool pageOld = false;  // rows other than the current may be outdated
    // The write transaction the page was read in (Session::heldEpoch), 0 for
    // none: while it lasts no other process can have changed the rows.
    quint64 pageEpoch = 0;
    int nextLimit = 8;
    // The page ends the order: it was read in the running write transaction
    // with fewer rows than asked for, so no row can follow it (no other
    // station writes meanwhile, and a write of this one marks it stale).
    bool lastPage = false;

    // A walk reads its rows from the page statement while it runs: the
    // cursor stands on the statement's row, and a field is read from it when
    // asked for (no copy of rows nor of fields nobody reads). Anything else
    // than a step or a field read first settles the cursor: the current row
    // and the rest of the running statement's rows become the page, as a
    // page read whole would have been. So do a write or a transaction
    // statement of this connection, and the event loop a moment after the
    // work returned to it (the statement holds the catalog's read lock).
    struct Live {
        sqlite3_stmt *st = nullptr;  // one of readSts
        Mode mode = Mode::First;     // First, or After (a keyset seek)
        int equal = -1;              // the keyset seek running
        int left = 0;                // rows the page may still give
        int got = 0;                 // rows given so far
        bool narrow = false;         // selects narrowList: no row id
        int shift = 0;               // 1 when narrow: a field's column is colOf - 1
        Page anchor;                 // the row the keyset seeks start from
        quint64 epoch = 0;           // Session::heldEpoch at the start
    } live;
    bool isLive = false;
    // A walk went past the last row of a live page: the cursor still stands
    // on the last record, read again when asked for.
    bool pendingLast = false;
    // A range or filter was set (or the table opened): the cursor stands on
    // the first record, read when first needed (a first() right after reads
    // it once).
    bool needFirst = false;

    // Editing.
    State state = State::Inactive;
    int editLevel = 0;  // the transaction level the edit or insert began in
    QVector<QVariant> buf;
    QVector<bool> dirty;
    qint64 editRid = 0;

    // Fast append.
    sqlite3_stmt *insertSt = nullptr;
    bool autoInc = false;
    QVector<QVariant> rowVals;
    QVector<QByteArray> appendTexts;  // the UTF-8 of each text column bound by appendRecord
    Page spare;  // the next page is read into it, then swapped in
    Page one;    // a single row read back by a write

    // Prepared UPDATEs by the set of fields they write.
    QHash<QByteArray, sqlite3_stmt *> updateSts;

    ~Impl() override { closeAll(); }

    // ------------------------------------------------------------ live page

    // The statement's row into the page: the row and, with rest, the rows
    // the running statement still has for this page (bounded by the page's
    // limit); then the statement is reset and the cursor walks the page.
    void materialize(bool rest) {
        if (live.narrow)
            return materializeNarrow(rest);
        sqlite3_stmt *st = live.st;
        page.clear();
        page.width = 1 + int(info.def.fields.size());
        addRow(&page, st);
        int rc = SQLITE_DONE;
        if (rest) {
            while (live.left > 0 && (rc = Session::get().step(st, false)) == SQLITE_ROW) {
                addRow(&page, st);
                --live.left;
            }
        }
        endLive();
        pos = 0;
        pageOld = false;
        pageEpoch = live.epoch;
        // A failure of the rest keeps the rows read; the next move reads on
        // from the last of them.
        (void)rc;
    }

    // The narrow row comes in with its row id: read again by its key (the
    // index is unique) with the rows after it the page still had, before the
    // running statement, whose read lock keeps the rows as they were, goes.
    bool settlingNarrow = false;
    void materializeNarrow(bool rest) {
        Page a;
        a.width = 1 + int(info.def.fields.size());
        addRow(&a, live.st, narrowCols);
        Cell &rid = a.cells[0];
        rid.type = SQLITE_INTEGER;
        rid.i = desc ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        Page p;
        p.width = a.width;
        settlingNarrow = true;
        struct Done {
            bool &b;
            ~Done() { b = false; }
        } done{settlingNarrow};
        try {
            fetchKeyset(Mode::AtOrAfter, &p, 1 + (rest ? live.left : 0), &a, 0);
        } catch (...) {
            endLive();
            page.clear();
            pos = -1;
            pendingLast = false;
            throw;
        }
        endLive();
        std::swap(page, p);
        pos = page.rows() > 0 ? 0 : -1;
        pageOld = false;
        pageEpoch = live.epoch;
    }

    void endLive() {
        sqlite3_reset(live.st);
        sqlite3_clear_bindings(live.st);
        live.st = nullptr;
        isLive = false;
        if (Session::active())
            Session::get().removeLiveRead(this);
    }

    // Called before this connection writes or ends a transaction, and from
    // the event loop: the rows come into the page and the statement goes.
    void toBuffer() override {
        if (isLive)
            materialize(true);
    }

    // Any operation but a step and a field read starts here; rest: the
    // rest of the running statement's rows are read into the page too (a
    // walk goes on from them), else only the current row is kept.
    void settle(bool rest = true, bool position = true) {
        if (isLive) {
            materialize(rest);
            return;
        }
        if (needFirst) {
            if (position)
                first();
            return;
        }
        if (pendingLast) {
            pendingLast = false;
            Page a;
            if (fetch(Mode::Last, &a, 1) > 0) {
                std::swap(page, a);
                pos = 0;
                pageOld = false;
                pageEpoch = Session::get().heldEpoch();
            }
        }
    }

    // Positions on the first record when next needed.
    void deferFirst() {
        settle(false, false);
        page.clear();
        pos = -1;
        pendingLast = false;
        needFirst = true;
        stale = false;
        pageOld = false;
        eofFlag = bofFlag = false;
    }

    // The row just stepped to is current.
    void onLiveRow() {
        ++live.got;
        if (--live.left == 0)
            materialize(false);  // the page's last row: the statement is done
    }

    void becomeLive(sqlite3_stmt *st) {
        live.st = st;
        isLive = true;
        lastPage = false;
        page.clear();
        pos = -1;
        pendingLast = false;
        pageOld = false;
        stale = false;
        eofFlag = bofFlag = false;
        Session::get().addLiveRead(this);
    }

    // Steps a statement just bound for the first time; true with a row.
    bool firstStep(sqlite3_stmt *st) {
        Session &s = Session::get();
        const int rc = s.step(st, true);
        if (rc == SQLITE_ROW)
            return true;
        const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(s.db());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (code != SQLITE_OK)
            s.throwSql(code, QStringLiteral("Reading %1").arg(name));
        return false;
    }

    // A read statement of this cursor, taken and kept as reader() does.
    sqlite3_stmt *rawReader(int ck, const QByteArray &sql) {
        auto it = readSts.constFind(ck);
        sqlite3_stmt *st = it != readSts.constEnd() ? *it : nullptr;
        if (!st) {
            st = Session::get().take(sql);
            readSts.insert(ck, st);
        }
        return st;
    }

    // Opens the keyset seek `equal` of the live page from its anchor; true
    // when it has a row (the cursor then stands on it).
    bool openSeek(int equal) {
        const bool narrow = live.narrow;
        const Page *anchor = &live.anchor;
        const bool bounded = boundsNext(Mode::After, anchor, 0, equal);
        sqlite3_stmt *s = rawReader(seekSlot(Mode::After, equal, narrow, bounded),
                                    keysetSql(Mode::After, equal, narrow, bounded));
        int b = 1;
        for (int i = 0; i < equal; ++i)
            anchor->bindKey(s, b++, 0, fieldCol(keyPos[i]), keyType(i));
        if (equal == nk())
            anchor->bind(s, b++, 0, 0);
        else
            anchor->bindKey(s, b++, 0, fieldCol(keyPos[equal]), keyType(equal));
        if (bounded)
            bindValue(s, b++, rangeEnd[equal]);
        for (const QVariant &v : baseBinds)
            bindValue(s, b++, v);
        sqlite3_bind_int64(s, b, live.left);
        if (!firstStep(s))
            return false;
        live.equal = equal;
        becomeLive(s);
        onLiveRow();
        return true;
    }

    // The seeks from `equal` down; true when one has a row.
    bool seekFrom(int equal) {
        for (; equal >= 0; --equal) {
            if (pastBound(Mode::After, &live.anchor, 0, equal))
                return false;
            if (openSeek(equal))
                return true;
        }
        return false;
    }

    // A page of up to limit rows after the row of `from`, walked live.
    bool startAfter(const Page &from, int row, int limit) {
        live.anchor.clear();
        live.anchor.copyRow(from, row);
        live.mode = Mode::After;
        live.left = limit;
        live.got = 0;
        live.narrow = narrowWalk();
        live.shift = live.narrow ? 1 : 0;
        live.epoch = Session::get().heldEpoch();
        return seekFrom(nk());
    }

    void liveNext() {
        Session &s = Session::get();
        sqlite3_stmt *st = live.st;
        const int rc = s.step(st, false);
        if (rc == SQLITE_ROW) {
            bofFlag = false;
            onLiveRow();
            return;
        }
        if (rc != SQLITE_DONE) {
            // The current row is gone with the failed step: the cursor
            // stands on the last record read again when asked for.
            const int code = sqlite3_extended_errcode(s.db());
            endLive();
            pendingLast = false;
            s.throwSql(code, QStringLiteral("Reading %1").arg(name));
        }
        const Mode m = live.mode;
        const int equal = live.equal;
        endLive();
        if (m == Mode::After && seekFrom(equal - 1)) {
            bofFlag = false;
            return;
        }
        // Past the last row: it stays current, read again when asked for.
        page.clear();
        pos = -1;
        pendingLast = true;
        eofFlag = true;
    }

    // The last text read of each field: a walk's rows often repeat a text
    // (the document of its lines, a currency, an account), which then costs
    // no new string.
    struct LastText {
        std::string bytes;
        QString text;
    };
    std::vector<LastText> lastTexts;
    QString text(int p, const char *s, int len) {
        if (Q_UNLIKELY(lastTexts.size() <= size_t(p)))
            lastTexts.resize(size_t(info.def.fields.size()));
        LastText &l = lastTexts[size_t(p)];
        if (l.bytes.size() == size_t(len) && std::memcmp(l.bytes.data(), s, size_t(len)) == 0)
            return l.text;
        l.bytes.assign(s, size_t(len));
        l.text = textOf(s, len);
        return l.text;
    }

    // The field of the running page's row; null when the cursor is not
    // live or does not read the field yet. The walk's common case.
    sqlite3_value *liveValue(int p) const {
        return isLive && (wantsAll || wanted[size_t(p)])
                   ? sqlite3_column_value(live.st, colOf[size_t(p)] - live.shift)
                   : nullptr;
    }

    // The current row's field as read; false when there is no current row.
    bool view(int p, CellView *v) {
        if (isLive && (wantsAll || wanted[size_t(p)])) {
            sqlite3_value *x = sqlite3_column_value(live.st, colOf[size_t(p)] - live.shift);
            v->type = sqlite3_value_type(x);
            switch (v->type) {
            case SQLITE_INTEGER:
                v->i = sqlite3_value_int64(x);
                break;
            case SQLITE_FLOAT:
                v->d = sqlite3_value_double(x);
                if (keyedField[size_t(p)] && v->d == kBlankNumberKey)
                    v->type = SQLITE_NULL;
                break;
            case SQLITE_TEXT:
                v->p = reinterpret_cast<const char *>(sqlite3_value_text(x));
                v->len = sqlite3_value_bytes(x);
                if (keyedField[size_t(p)] && v->len == 0)
                    v->type = SQLITE_NULL;
                break;
            case SQLITE_BLOB:
                v->p = static_cast<const char *>(sqlite3_value_blob(x));
                v->len = sqlite3_value_bytes(x);
                break;
            default:
                break;
            }
            return true;
        }
        const Cell *c = cell(p);
        if (!c)
            return false;
        v->type = c->type;
        switch (c->type) {
        case SQLITE_INTEGER:
            v->i = c->i;
            break;
        case SQLITE_FLOAT:
            v->d = c->d;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            v->p = page.data(*c);
            v->len = c->len;
            break;
        default:
            break;
        }
        return true;
    }

    int nk() const { return int(keyCols.size()); }
    int fieldCol(int p) const { return 1 + p; }
    FieldType keyType(int i) const { return info.def.fields[keyPos[i]].type; }
    // Without the page's division: asked for each field read.
    bool hasCur() const {
        return pos >= 0 && page.width > 0 && size_t(pos + 1) * size_t(page.width) <= page.cells.size();
    }
    qint64 curRid() const { return hasCur() ? page.at(pos, 0).i : 0; }

    void needOpen() const {
        if (!open)
            fail(ErrorCode::NoCurrentRecord, QStringLiteral("Table %1 is not open").arg(name));
    }

    // Reads by their SQL's key in sqlCache, taken from the session's kept
    // statements and held while the SQL stands: no look-up of the statement
    // text per read. Given back when the SQL changes or the cursor closes,
    // so the next open of the table (any cursor's) prepares nothing.
    QHash<int, sqlite3_stmt *> readSts;

    static void giveBackAll(QHash<int, sqlite3_stmt *> &sts) {
        if (Session::active())
            for (sqlite3_stmt *st : std::as_const(sts))
                Session::get().giveBack(st);
        sts.clear();
    }

    void finalizeReaders() {
        if (isLive)
            materialize(false);
        giveBackAll(readSts);
    }

    void reader(std::optional<Stmt> &out, int ck, const QByteArray &sql) {
        if (isLive && !settlingNarrow)
            materialize(true);  // never bound again while it runs
        auto it = readSts.constFind(ck);
        sqlite3_stmt *st = it != readSts.constEnd() ? *it : nullptr;
        if (!st) {
            st = Session::get().take(sql);
            readSts.insert(ck, st);
        }
        out.emplace(st, sql, Stmt::Borrowed{});
    }

    void dropWriters() {
        if (insertSt && Session::active())
            Session::get().giveBack(insertSt);
        insertSt = nullptr;
        if (Session::active())
            for (sqlite3_stmt *st : std::as_const(updateSts))
                Session::get().giveBack(st);
        updateSts.clear();
    }

    void finalizeWriters() {
        finalizeReaders();
        dropWriters();
    }

    // The write transaction ended while this cursor was editing: its record
    // goes back to a lock of its own (best effort: another may have taken it).
    void heldLocksReleased() override {
        if (!editHeld)
            return;
        editHeld = false;
        if (state != State::Edit || !lf.isOpen())
            return;
        // Called from the end of a transaction, which must not fail for it:
        // the post checks the record again anyway.
        try {
            if (lf.lock(LockFile::recordOffset(key, editRid), true))
                lockedRid = editRid;
        } catch (const DbError &e) {
            qWarning("Record lock of %s not taken back: %s", qUtf8Printable(name),
                     qUtf8Printable(e.message()));
        }
    }

    // A rolled-back level voids the edits begun inside it (no SQL here: the
    // transaction is still being rolled back); a committed one hands them to
    // the enclosing level.
    void levelEnded(int level, bool committed) override {
        if (!open || !editing() || editLevel < level)
            return;
        if (committed) {
            editLevel = level - 1;
            return;
        }
        state = State::Browse;
        editLevel = 0;
        releaseRecordLock();
    }

    void sessionClosing() override {
        finalizeWriters();
        dropState();
        if (Session::active())
            Session::get().unwatch(this);
    }

    void dropState() {
        if (isLive)
            endLive();
        pendingLast = false;
        needFirst = false;
        open = false;
        state = State::Inactive;
        lf.close();
        lockedRid = 0;
        editHeld = false;
        tableLockExtra = false;
        page.clear();
        pos = -1;
        eofFlag = bofFlag = true;
        fu.clear();
    }

    void closeAll() {
        if (!open)
            return;
        finalizeWriters();
        if (Session::active())
            Session::get().unwatch(this);
        dropState();
    }

    // ------------------------------------------------------------ order

    void setOrder(int idx) {
        if (isLive)
            materialize(false);
        index = idx;
        keyCols.clear();
        keyPos.clear();
        keyCi.clear();
        desc = false;
        indexHolds.assign(size_t(info.def.fields.size()), QByteArray());
        if (idx >= 0) {
            const IndexDef &ix = info.def.indexes[idx];
            desc = ix.descending;
            for (const QString &f : ix.fields) {
                int p = info.def.fieldIndex(f);
                bool ci = keyIsNoCase(ix, info.def.fields[p].type);
                keyCols << keyColumn(p, ci);
                keyPos << p;
                keyCi << ci;
                indexHolds[size_t(p)] = keyCols.last();
            }
            // A unique index holds its key columns only; another may hold the
            // primary key's after the row id (indexes made before that do not).
            if (!ix.unique && !ix.primary) {
                for (const QString &col : indexColumns(fu, info, idx)) {
                    bool ok = false;
                    const int p = col.size() > 2 && col[0] == u'_' && (col[1] == u'k' || col[1] == u'c')
                                      ? col.mid(2).toInt(&ok)
                                      : -1;
                    if (ok && p >= 0 && p < info.def.fields.size() && indexHolds[size_t(p)].isEmpty())
                        indexHolds[size_t(p)] = col.toUtf8();
                }
            }
            for (int p = 0; p < info.def.fields.size(); ++p)
                if (isBlobType(info.def.fields[p].type))
                    indexHolds[size_t(p)].clear();
        }
        // Key values come from the fields (a blank is the blank key), so
        // the key columns are not read.
        buildSelect();
        dropReadsAndWrites();
        page.clear();
        page.width = 1 + int(info.def.fields.size());
        pos = -1;
        kRow = "(";
        ordFwd.clear();
        ordBwd.clear();
        for (const QByteArray &k : keyCols) {
            kRow += k + ", ";
            ordFwd += k + (desc ? " DESC, " : ", ");
            ordBwd += k + (desc ? ", " : " DESC, ");
        }
        kRow += "_rid)";
        ordFwd += desc ? "_rid DESC" : "_rid";
        ordBwd += desc ? "_rid" : "_rid DESC";
        rangeStart.clear();
        rangeEnd.clear();
        baseShape.valid = false;
        rebuildBase();
    }

    void buildSelect() {
        if (wanted.size() != size_t(info.def.fields.size()))
            wanted.assign(size_t(info.def.fields.size()), 0);
        for (int p : std::as_const(keyPos))
            wanted[size_t(p)] = 1;
        bool covered = !wantsAll && indexHolds.size() == wanted.size();
        for (size_t i = 0; covered && i < wanted.size(); ++i)
            covered = !wanted[i] || !indexHolds[i].isEmpty();
        selectList = "_rid";
        readCols.assign(1, 0);
        keyedCols.clear();
        colOf.assign(size_t(info.def.fields.size()), -1);
        keyedField.assign(size_t(info.def.fields.size()), 0);
        for (int i = 0; i < info.def.fields.size(); ++i) {
            const bool read = wantsAll || wanted[size_t(i)];
            if (!read)
                continue;
            if (covered)
                selectList += ", " + indexHolds[size_t(i)];
            else
                selectList += ", " + quoteIdent(info.def.fields[i].name);
            colOf[size_t(i)] = int(readCols.size());
            readCols.push_back(fieldCol(i));
            if (covered) {
                keyedCols.push_back({fieldCol(i), isNumericType(info.def.fields[i].type)});
                keyedField[size_t(i)] = 1;
            }
        }
        narrowList = selectList.size() > 4 ? selectList.mid(6) : QByteArray();  // "_rid, " off
        narrowCols.assign(readCols.begin() + 1, readCols.end());
    }

    // A live page without the row id: in a unique order, for a walk that
    // asked for no bookmark and edits nothing.
    bool narrowWalk() const {
        return index >= 0 && !wantsAll && !ridWanted && !narrowList.isEmpty() &&
               (info.def.indexes[index].unique || info.def.indexes[index].primary);
    }

    // Reads the statement's row into a page; a blank key read from a key
    // column is a blank field again.
    void addRow(Page *out, sqlite3_stmt *s) const { addRow(out, s, readCols); }
    void addRow(Page *out, sqlite3_stmt *s, const std::vector<int> &cols) const {
        out->addRow(s, cols);
        if (keyedCols.empty())
            return;
        Cell *row = &out->cells[out->cells.size() - size_t(out->width)];
        for (const KeyedCol &k : keyedCols) {
            Cell &x = row[k.col];
            if (k.numeric ? x.type == SQLITE_FLOAT && x.d == kBlankNumberKey : x.type == SQLITE_TEXT && x.len == 0)
                x.type = SQLITE_NULL;
        }
    }

    // The statements read other columns now: made again when next used.
    void dropReadsAndWrites() {
        sqlCache.clear();
        finalizeReaders();
        if (Session::active())
            for (sqlite3_stmt *st : std::as_const(updateSts))
                Session::get().giveBack(st);
        updateSts.clear();
    }
    void selectChanged() {
        if (isLive)
            materialize(false);  // read with the columns it was made for
        buildSelect();
        dropReadsAndWrites();
        rereadCurrent();
    }

    bool reads(int p) const { return wantsAll || wanted[size_t(p)]; }

    // Reads the fields from now on; false when it read them already.
    bool want(const QList<int> &fields) {
        bool changed = false;
        for (int f : fields)
            if (f >= 0 && f < info.def.fields.size() && !reads(f)) {
                wanted[size_t(f)] = 1;
                changed = true;
            }
        if (changed)
            selectChanged();
        return changed;
    }

    // A field not read yet: read from now on (the current row at once).
    void wantField(int p) {
        if (!reads(p))
            want({p});
    }

    // The current row read again with the fields read now; the other rows of
    // the page are read again at the next move.
    void rereadCurrent() {
        if (!hasCur())
            return;
        Page a;
        if (fetch(Mode::Rid, &a, 1, nullptr, 0, nullptr, nullptr, curRid()) > 0)
            page.replaceRow(pos, a);
        pageOld = true;
    }

    QByteArray fwdOp(bool inclusive) const {
        return QByteArray(desc ? "<" : ">") + (inclusive ? "=" : "");
    }
    QByteArray bwdOp(bool inclusive) const {
        return QByteArray(desc ? ">" : "<") + (inclusive ? "=" : "");
    }
    QByteArray prefixRow(int n) const {
        QByteArray r = "(";
        for (int i = 0; i < n; ++i)
            r += (i ? ", " : "") + keyCols[i];
        return r + ')';
    }
    static QByteArray params(int n) {
        QByteArray r = "(";
        for (int i = 0; i < n; ++i)
            r += i ? ",?" : "?";
        return r + ')';
    }

    // A user's key values in stored key form.
    QVariantList keyValues(const QVariantList &vals) const {
        if (index < 0)
            fail(ErrorCode::NoSuchIndex, QStringLiteral("Table %1 has no index chosen").arg(name));
        if (vals.size() > nk())
            fail(ErrorCode::BadArgument, QStringLiteral("Too many key values for %1").arg(name));
        QVariantList out;
        for (int i = 0; i < vals.size(); ++i) {
            const FieldDef &f = info.def.fields[keyPos[i]];
            QVariant v = toStorage(f, vals[i], false);
            if (!v.isValid() || v.isNull())
                v = blankKey(f.type);
            out << v;
        }
        return out;
    }

    // The range's and filter's condition; the prepared reads stay while its
    // text does (a new range of the same length binds other values only).
    void rebuildBase() {
        // A range of the same shape as before (a goods item's after
        // another's) binds other values only.
        const bool sameShape = baseShape.valid && baseShape.index == index &&
                               baseShape.start == rangeStart.size() && baseShape.end == rangeEnd.size() &&
                               baseShape.filter == filterSql.sql;
        if (sameShape) {
            baseBinds.clear();
            baseBinds << rangeStart << rangeEnd << filterSql.binds;
            return;
        }
        baseShape = {true, index, rangeStart.size(), rangeEnd.size(), filterSql.sql};
        const QByteArray oldSql = baseSql;
        baseSql.clear();
        baseBinds.clear();
        QList<QByteArray> parts;
        if (!rangeStart.isEmpty()) {
            parts << prefixRow(int(rangeStart.size())) + fwdOp(true) + params(int(rangeStart.size()));
            baseBinds << rangeStart;
        }
        if (!rangeEnd.isEmpty()) {
            parts << prefixRow(int(rangeEnd.size())) + bwdOp(true) + params(int(rangeEnd.size()));
            baseBinds << rangeEnd;
        }
        if (!filterSql.sql.isEmpty()) {
            parts << filterSql.sql;
            baseBinds << filterSql.binds;
        }
        for (int i = 0; i < parts.size(); ++i)
            baseSql += (i ? " AND " : "") + parts[i];
        if (baseSql != oldSql) {
            sqlCache.clear();
            finalizeReaders();
        }
    }

    QByteArray sqlFor(Mode m, int n, const CompiledFilter *extra) {
        int ck = int(m) * 64 + n;
        if (m != Mode::Extra) {
            auto it = sqlCache.constFind(ck);
            if (it != sqlCache.constEnd())
                return *it;
        }
        QByteArray cond;
        switch (m) {
        case Mode::First:
        case Mode::Last:
        case Mode::Offset:
        case Mode::OffsetBack:
            break;
        case Mode::After:
            cond = kRow + fwdOp(false) + params(nk() + 1);
            break;
        case Mode::AtOrAfter:
            cond = kRow + fwdOp(true) + params(nk() + 1);
            break;
        case Mode::Before:
            cond = kRow + bwdOp(false) + params(nk() + 1);
            break;
        case Mode::PrefixEq:
            cond = prefixRow(n) + '=' + params(n);
            break;
        case Mode::PrefixGe:
            cond = prefixRow(n) + fwdOp(true) + params(n);
            break;
        case Mode::Extra:
            cond = extra->sql;
            break;
        case Mode::Rid:
            cond = "_rid=?";
            break;
        }
        QByteArray sql = "SELECT " + selectList + " FROM " + from;
        if (m == Mode::Rid)
            return sql + " WHERE " + cond;
        if (!cond.isEmpty() || !baseSql.isEmpty())
            sql += " WHERE ";
        sql += cond;
        if (!cond.isEmpty() && !baseSql.isEmpty())
            sql += " AND ";
        sql += baseSql;
        sql += " ORDER BY " + (backward(m) ? ordBwd : ordFwd) + " LIMIT ?";
        if (m == Mode::Offset || m == Mode::OffsetBack)
            sql += " OFFSET ?";
        if (m != Mode::Extra)
            sqlCache.insert(ck, sql);
        return sql;
    }

    // The rows after (or before) an anchor whose leading `equal` key fields
    // equal the anchor's and whose next one (the _rid after all key fields)
    // lies beyond it. Each is an index seek whose rows need no comparison of
    // their own (a row-value condition would cost a collation call per row).
    // The statement slot of a keyset seek (its reader and its SQL text).
    static int seekSlot(Mode m, int equal, bool narrow, bool bounded) {
        return (narrow ? 200000 : 100000) + (bounded ? 300000 : 0) + int(m) * 64 + equal;
    }

    QByteArray keysetSql(Mode m, int equal, bool narrow = false, bool bounded = false) {
        const int ck = seekSlot(m, equal, narrow, bounded);
        auto it = sqlCache.constFind(ck);
        if (it != sqlCache.constEnd())
            return *it;
        QByteArray cond;
        for (int i = 0; i < equal; ++i)
            cond += keyCols[i] + "=? AND ";
        const bool last = equal == nk();
        cond += (last ? QByteArray("_rid") : keyCols[equal]) +
                (m == Mode::Before ? bwdOp(false) : fwdOp(m == Mode::AtOrAfter && last)) + '?';
        if (bounded)
            cond += " AND " + keyCols[equal] + (m == Mode::Before ? fwdOp(true) : bwdOp(true)) + '?';
        QByteArray sql = "SELECT " + (narrow ? narrowList : selectList) + " FROM " + from + " WHERE " + cond;
        if (!baseSql.isEmpty())
            sql += " AND " + baseSql;
        sql += " ORDER BY " + (backward(m) ? ordBwd : ordFwd) + " LIMIT ?";
        sqlCache.insert(ck, sql);
        return sql;
    }

    // Whether the anchor's key field i holds the bound v byte for byte.
    bool anchorKeyIs(const Page *anchor, int row, int i, const QVariant &v) const {
        const Cell &c = anchor->at(row, fieldCol(keyPos[i]));
        switch (c.type) {
        case SQLITE_NULL:
            return v == blankKey(keyType(i));
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const int t = v.typeId();
            if (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::UInt &&
                t != QMetaType::ULongLong && t != QMetaType::Double && t != QMetaType::Bool)
                return false;
            return (c.type == SQLITE_INTEGER ? double(c.i) : c.d) == v.toDouble();
        }
        case SQLITE_TEXT: {
            if (v.typeId() != QMetaType::QString)
                return false;
            const QByteArray u = v.toString().toUtf8();
            return c.len == u.size() && std::memcmp(anchor->data(c), u.constData(), size_t(c.len)) == 0;
        }
        default:
            return false;
        }
    }

    // The rows whose leading `equal` key fields equal the anchor's and whose
    // next one lies beyond it are all past the range's bound in the walk's
    // direction when the anchor's fields up to that one are the bound's: the
    // seek is skipped (SQLite would bound it by the leading fields only and
    // read every later row of them, e.g. all other goods of a department).
    bool pastBound(Mode m, const Page *anchor, int row, int equal) const {
        const QVariantList &bound = m == Mode::Before ? rangeStart : rangeEnd;
        if (equal >= nk() || equal >= bound.size())
            return false;
        for (int i = 0; i <= equal; ++i)
            if (!anchorKeyIs(anchor, row, i, bound[i]))
                return false;
        return true;
    }

    // Whether the anchor's leading `equal` key fields are the range bound's
    // in the walk's direction: the range then bounds the seek's next key
    // field by the bound's, which the seek says outright. SQLite bounds an
    // index walk by a row value only from the index's first column, so
    // without it a seek past a band of one field (the lots at a price
    // between two costs) read every later row under the equal fields (all
    // dearer lots of the goods item).
    bool boundsNext(Mode m, const Page *anchor, int row, int equal) const {
        const QVariantList &bound = m == Mode::Before ? rangeStart : rangeEnd;
        if (equal >= nk() || equal >= bound.size())
            return false;
        for (int i = 0; i < equal; ++i)
            if (!anchorKeyIs(anchor, row, i, bound[i]))
                return false;
        return true;
    }

    // Up to limit rows next to the anchor in cursor order: the rows of the
    // anchor's whole key first, then those of ever shorter leading keys.
    int fetchKeyset(Mode m, Page *out, int limit, const Page *anchor, int anchorRow) {
        for (int equal = nk(); equal >= 0 && out->rows() < limit; --equal) {
            if (pastBound(m, anchor, anchorRow, equal))
                break;
            const bool bounded = boundsNext(m, anchor, anchorRow, equal);
            std::optional<Stmt> use;
            reader(use, seekSlot(m, equal, false, bounded), keysetSql(m, equal, false, bounded));
            Stmt &st = *use;
            sqlite3_stmt *s = st.raw();
            int b = 1;
            for (int i = 0; i < equal; ++i)
                anchor->bindKey(s, b++, anchorRow, fieldCol(keyPos[i]), keyType(i));
            if (equal == nk())
                anchor->bind(s, b++, anchorRow, 0);
            else
                anchor->bindKey(s, b++, anchorRow, fieldCol(keyPos[equal]), keyType(equal));
            if (bounded)
                bindValue(s, b++, (m == Mode::Before ? rangeStart : rangeEnd)[equal]);
            for (const QVariant &v : baseBinds)
                bindValue(s, b++, v);
            st.bindInt(b, limit - out->rows());
            while (st.step())
                addRow(out, s);
        }
        if (backward(m))
            out->reverseRows();
        return out->rows();
    }

    // Reads up to limit rows in cursor order into out.
    int fetch(Mode m, Page *out, int limit, const Page *anchor = nullptr, int anchorRow = 0,
              const QVariantList *prefix = nullptr, const CompiledFilter *extra = nullptr,
              qint64 rid = 0, qint64 offset = 0) {
        out->clear();
        out->width = page.width;
        if (m == Mode::After || m == Mode::AtOrAfter || m == Mode::Before)
            return fetchKeyset(m, out, limit, anchor, anchorRow);
        const int n = prefix ? int(prefix->size()) : 0;
        std::optional<Stmt> use;
        if (m == Mode::Extra)
            use.emplace(sqlFor(m, n, extra));
        else
            reader(use, int(m) * 64 + n, sqlFor(m, n, extra));
        Stmt &st = *use;
        sqlite3_stmt *s = st.raw();
        int b = 1;
        switch (m) {
        case Mode::After:
        case Mode::AtOrAfter:
        case Mode::Before:
            for (int i = 0; i < nk(); ++i)
                anchor->bindKey(s, b++, anchorRow, fieldCol(keyPos[i]), keyType(i));
            anchor->bind(s, b++, anchorRow, 0);
            break;
        case Mode::PrefixEq:
        case Mode::PrefixGe:
            for (const QVariant &v : *prefix)
                bindValue(s, b++, v);
            break;
        case Mode::Extra:
            for (const QVariant &v : extra->binds)
                bindValue(s, b++, v);
            break;
        case Mode::Rid:
            st.bindInt(b++, rid);
            break;
        default:
            break;
        }
        if (m != Mode::Rid) {
            for (const QVariant &v : baseBinds)
                bindValue(s, b++, v);
            st.bindInt(b++, limit);
            if (m == Mode::Offset || m == Mode::OffsetBack)
                st.bindInt(b, offset);
        }
        while (st.step())
            addRow(out, s);
        if (backward(m))
            out->reverseRows();
        return out->rows();
    }

    void take(Page &p, int at) {
        pendingLast = false;
        needFirst = false;
        lastPage = false;
        std::swap(page, p);
        pos = at;
        pageOld = false;
        pageEpoch = Session::get().heldEpoch();
        stale = false;
        eofFlag = bofFlag = false;
    }

    void setEmpty() {
        pendingLast = false;
        needFirst = false;
        lastPage = false;
        page.clear();
        pageEpoch = 0;
        pos = -1;
        eofFlag = bofFlag = true;
        stale = false;
        pageOld = false;
    }

    // ------------------------------------------------------------ moves

    void checkBrowse() {
        if (editing())
            owner->post();
    }

    // Stands on the first or the last record in order (mode First or Last).
    void toEnd(Mode mode) {
        Page p;
        stale = false;
        if (fetch(mode, &p, 1) == 0)
            return setEmpty();
        take(p, 0);
        nextLimit = 8;
    }

    // The first page is walked live: a short range is one statement, and a
    // caller reading its first row only reads nothing more.
    // The first page holds up to 8 rows: a short range (a goods item's
    // lots, a document's lines) is one statement.
    void first() {
        needFirst = false;
        settle(false);
        Page p;
        stale = false;
        if (fetch(Mode::First, &p, 8) == 0)
            return setEmpty();
        const bool whole = p.rows() < 8;
        take(p, 0);
        lastPage = whole && pageEpoch != 0;
        nextLimit = 32;
    }

    void last() {
        needFirst = false;
        settle(false);
        toEnd(Mode::Last);
    }

    void next() {
        if (isLive && !stale)
            return liveNext();
        settle();
        if (!hasCur()) {
            if (!eofFlag)
                first();
            return;
        }
        if (!stale && !pageOld && pos + 1 < page.rows()) {
            ++pos;
            bofFlag = false;
            return;
        }
        if (lastPage && !stale && !pageOld && pageEpoch == Session::get().heldEpoch()) {
            eofFlag = true;
            return;
        }
        stale = false;
        // The first pages are read whole (no lock held between calls); a
        // walk past them reads its later pages live.
        if (nextLimit >= kLivePage) {
            if (!startAfter(page, pos, nextLimit)) {
                eofFlag = true;
                return;
            }
        } else {
            if (fetch(Mode::After, &spare, nextLimit, &page, pos) == 0) {
                eofFlag = true;
                return;
            }
            const bool whole = spare.rows() < nextLimit;
            take(spare, 0);
            lastPage = whole && pageEpoch != 0;
        }
        nextLimit = std::min(nextLimit * 4, kMaxPage);
    }

    void prior() {
        settle();
        if (!hasCur()) {
            if (!bofFlag)
                last();
            return;
        }
        if (!stale && !pageOld && pos > 0) {
            --pos;
            eofFlag = false;
            return;
        }
        stale = false;
        if (fetch(Mode::Before, &spare, nextLimit, &page, pos) == 0) {
            bofFlag = true;
            return;
        }
        nextLimit = std::min(nextLimit * 4, kMaxPage);
        take(spare, spare.rows() - 1);
    }

    // Stands on the record (or the next one in order when it is outside the
    // range or filter); false when it is gone.
    bool positionAt(qint64 rid) {
        Page a;
        stale = false;
        if (fetch(Mode::Rid, &a, 1, nullptr, 0, nullptr, nullptr, rid) == 0)
            return false;
        // Without a range or filter every row is in the order: stand on the
        // row read (one look-up by row id, as an edit by bookmark wants); the
        // next move reads on from it.
        if (baseSql.isEmpty()) {
            take(a, 0);
            nextLimit = 8;
            return true;
        }
        Page p;
        if (fetch(Mode::AtOrAfter, &p, 8, &a, 0) == 0) {
            last();
            return true;
        }
        take(p, 0);
        nextLimit = 8;
        return true;
    }

    // Re-reads the current record after another writer; other rows of the
    // page stay until the next move.
    void refreshCurrent() {
        stale = false;
        pageOld = true;
        pageEpoch = 0;
        if (!hasCur())
            return;
        Page a;
        if (fetch(Mode::Rid, &a, 1, nullptr, 0, nullptr, nullptr, curRid()) > 0)
            page.replaceRow(pos, a);
    }

    // Rows of a page as Table::Rows.
    Table::Rows rowsOf(const Page &p, const QList<int> &fields) const {
        Table::Rows out;
        const int n = p.rows();
        out.rids.reserve(n);
        out.values.reserve(n);
        for (int r = 0; r < n; ++r) {
            out.rids << p.at(r, 0).i;
            QVariantList v;
            v.reserve(fields.size());
            for (int f : fields)
                v << (f < 0 || f >= info.def.fields.size() || isBlobType(info.def.fields[f].type)
                          ? QVariant()
                          : p.value(r, fieldCol(f)));
            out.values << v;
        }
        return out;
    }

    // ------------------------------------------------------------ values

    void needCur() const {
        if (!hasCur())
            fail(ErrorCode::NoCurrentRecord, QStringLiteral("No current record in %1").arg(name));
    }

    bool editing() const { return state == State::Edit || state == State::Insert; }

    // The current row is as stored: read in the running write transaction
    // and not written by this connection since.
    bool rowFresh() const {
        return hasCur() && !stale && !pageOld && pageEpoch != 0 &&
               pageEpoch == Session::get().heldEpoch();
    }

    sqlite3_stmt *updater(bool returning) {
        // The fields written and the read back as bits (a text beyond 63 fields).
        QByteArray mask;
        if (dirty.size() < 63) {
            quint64 bits = returning ? 1 : 0;
            for (int i = 0; i < dirty.size(); ++i)
                if (dirty[i])
                    bits |= quint64(2) << i;
            mask = QByteArray(reinterpret_cast<const char *>(&bits), sizeof bits);
        } else {
            mask = QByteArray(dirty.size() + 1, '0');
            for (int i = 0; i < dirty.size(); ++i)
                if (dirty[i])
                    mask[i] = '1';
            mask[dirty.size()] = returning ? 'R' : '-';
        }
        auto it = updateSts.constFind(mask);
        if (it != updateSts.constEnd())
            return *it;
        QByteArray sql = "UPDATE " + from + " SET ";
        bool any = false;
        for (int i = 0; i < dirty.size(); ++i) {
            if (!dirty[i])
                continue;
            sql += (any ? ", " : "") + quoteIdent(info.def.fields[i].name) + "=?" + QByteArray::number(i + 1);
            any = true;
        }
        sql += " WHERE _rid=?" + QByteArray::number(dirty.size() + 1);
        if (returning)
            sql += " RETURNING " + selectList;
        sqlite3_stmt *st = Session::get().take(sql);
        updateSts.insert(mask, st);
        return st;
    }

    // Writes the changed fields of the record being edited; true with the
    // row as stored in `one`, false when the record is gone. A row read in
    // the running write transaction and written by nobody since is the
    // edit buffer once written: no read back (RETURNING costs a temporary
    // table per statement).
    bool updateRow(qint64 rid) {
        if (rowFresh() && curRid() == rid) {
            sqlite3_stmt *st = updater(false);
            for (int i = 0; i < dirty.size(); ++i)
                if (dirty[i])
                    bindValue(st, i + 1, buf[i]);
            sqlite3_bind_int64(st, int(dirty.size()) + 1, rid);
            Session &s = Session::get();
            const int rc = s.step(st, true);
            if (rc != SQLITE_DONE) {
                const int code = sqlite3_extended_errcode(s.db());
                sqlite3_reset(st);
                s.throwSql(code, QStringLiteral("Writing into %1").arg(name));
            }
            sqlite3_reset(st);
            if (sqlite3_changes(s.db()) != 1)
                return false;
            one.clear();
            one.width = page.width;
            one.addValue(QVariant(rid));
            for (const QVariant &v : std::as_const(buf))
                one.addValue(v);
            return true;
        }
        sqlite3_stmt *st = updater(true);
        for (int i = 0; i < dirty.size(); ++i)
            if (dirty[i])
                bindValue(st, i + 1, buf[i]);
        sqlite3_bind_int64(st, int(dirty.size()) + 1, rid);
        one.clear();
        one.width = page.width;
        Session &s = Session::get();
        int rc;
        while ((rc = s.step(st, one.rows() == 0)) == SQLITE_ROW)
            addRow(&one, st);
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(Session::get().db());
            sqlite3_reset(st);
            Session::get().throwSql(code, QStringLiteral("Writing into %1").arg(name));
        }
        sqlite3_reset(st);
        return one.rows() == 1;
    }

    // Null when there is no current record. A walk reads its fields here
    // once per row and field: the common case first, the rest out of line.
    const Cell *cell(int p) {
        if (open && !stale && hasCur() && (wantsAll || wanted[size_t(p)]))
            return &page.at(pos, fieldCol(p));
        return cellSlow(p);
    }
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE const Cell *cellSlow(int p) {
        if (!open)
            return nullptr;
        settle();
        if (stale)
            refreshCurrent();
        if (!hasCur())
            return nullptr;
        if (!reads(p))
            wantField(p);
        return &page.at(pos, fieldCol(p));
    }

    QVariant value(int p) {
        if (editing())
            return buf[p];
        CellView c;
        return view(p, &c) ? variantOf(c) : QVariant();
    }

    void setValue(int p, const QVariant &v) {
        if (!editing())
            fail(ErrorCode::NotEditing, QStringLiteral("Table %1 is not being edited").arg(name));
        buf[p] = toStorage(info.def.fields[p], v, true);
        dirty[p] = true;
    }

    // ------------------------------------------------------------ writes

    void needWritable() const {
        needOpen();
        if (mode == OpenMode::ReadOnly)
            fail(ErrorCode::TableReadOnly, QStringLiteral("Table %1 is open read-only").arg(name));
    }

    sqlite3_stmt *inserter() {
        if (insertSt)
            return insertSt;
        QByteArray sql = "INSERT INTO " + from + '(';
        QByteArray vals;
        for (int i = 0; i < info.def.fields.size(); ++i) {
            sql += (i ? ", " : "") + quoteIdent(info.def.fields[i].name);
            vals += (i ? ",?" : "?") + QByteArray::number(i + 1);
        }
        sql += ") VALUES(" + vals + ')';
        insertSt = Session::get().take(sql);
        return insertSt;
    }

    bool hasAutoInc() const { return autoInc; }

    // Inserts values already in stored form; returns the new _rid.
    qint64 insertRow(QVector<QVariant> &vals) {
        sqlite3_stmt *st = inserter();
        for (int i = 0; i < vals.size(); ++i) {
            const FieldDef &f = info.def.fields[i];
            if (f.type == FieldType::AutoInc) {
                qint64 given = vals[i].isNull() ? 0 : vals[i].toLongLong();
                vals[i] = QVariant(nextAutoInc(fu, key, f.name, given));
            }
            bindValue(st, i + 1, vals[i]);
        }
        return stepInsert(st);
    }

    // Binds a caller's value of an append the way toStorage() and then
    // bindValue() would, when it is a kind a posting gives (a text for a
    // text field, a date written yyyy.mm.dd, a whole number, a finite double
    // for a number field): no
    // QVariant made, a text's UTF-8 in its column's buffer (bound without a
    // copy: the statement reads it at the step only, and every append binds
    // every column again). False for any other case, which goes the long way.
    bool bindAppendValue(sqlite3_stmt *st, int col, const FieldDef &f, const QVariant &v, QByteArray &text) {
        const auto bound = [](int rc) {
            if (rc != SQLITE_OK)
                Session::get().throwSql(rc, QStringLiteral("Binding a value"));
            return true;
        };
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return bound(sqlite3_bind_null(st, col));
        case QMetaType::QString: {
            const QString &given = *static_cast<const QString *>(v.constData());
            QStringView t = given;
            if (f.type == FieldType::Date) {
                // A date written yyyy.mm.dd is stored as written (spaces
                // around it left out); any other text goes the long way.
                t = t.trimmed();
                if (t.size() != 10 || !textToDate(t.size() == given.size() ? given : t.toString()).isValid())
                    return false;
            } else if (f.type != FieldType::Alpha && f.type != FieldType::Memo && f.type != FieldType::FmtMemo) {
                return false;
            }
            if (t.isEmpty())
                return bound(sqlite3_bind_null(st, col));
            if (f.type == FieldType::Alpha && f.size > 0 && t.size() > f.size)
                t = t.first(f.size);
            char16_t any = 0;
            for (QChar c : t)
                any |= c.unicode();
            if (any < 0x80) {
                text.resize(t.size());
                char *out = text.data();
                for (qsizetype i = 0; i < t.size(); ++i)
                    out[i] = char(t[i].unicode());
            } else {
                text = t.toUtf8();
            }
            return bound(sqlite3_bind_text(st, col, text.constData(), int(text.size()), SQLITE_STATIC));
        }
        case QMetaType::Int:
        case QMetaType::LongLong: {
            const qint64 n = v.toLongLong();
            if (f.type == FieldType::Number || f.type == FieldType::Money || f.type == FieldType::Bcd)
                return bound(sqlite3_bind_double(st, col, double(n)));
            if (f.type == FieldType::AutoInc && n > 0)  // a number appendRecords took
                return bound(sqlite3_bind_int64(st, col, n));
            if (f.type != FieldType::Short && f.type != FieldType::Integer)
                return false;
            const qint64 lo = f.type == FieldType::Short ? -32768 : qint64(INT32_MIN);
            const qint64 hi = f.type == FieldType::Short ? 32767 : qint64(INT32_MAX);
            if (n < lo || n > hi)
                return false;  // refused the long way
            return bound(sqlite3_bind_int64(st, col, n));
        }
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (!std::isfinite(d) ||
                (f.type != FieldType::Number && f.type != FieldType::Money && f.type != FieldType::Bcd))
                return false;
            return bound(sqlite3_bind_double(st, col, d));
        }
        default:
            return false;
        }
    }

    // appendRecord of a table with an auto-increment field, inside the
    // caller's transaction.
    void appendNumbered(const QVariantList &values) {
        const int n = int(info.def.fields.size());
        rowVals.resize(n);
        for (int i = 0; i < n; ++i)
            rowVals[i] = i < values.size() ? toStorage(info.def.fields[i], values[i], true) : QVariant();
        insertRow(rowVals);
    }

    // appendRecord of a table without an auto-increment field.
    void appendBound(const QVariantList &values) {
        sqlite3_stmt *st = inserter();
        const int n = int(info.def.fields.size());
        appendTexts.resize(n);
        static const QVariant blank;
        for (int i = 0; i < n; ++i) {
            const FieldDef &f = info.def.fields[i];
            const QVariant &v = i < values.size() ? values[i] : blank;
            if (!bindAppendValue(st, i + 1, f, v, appendTexts[i]))
                bindValue(st, i + 1, toStorage(f, v, true));
        }
        stepInsert(st);
    }

    // Runs the bound insert; the new _rid.
    qint64 stepInsert(sqlite3_stmt *st) {
        Session &s = Session::get();
        const int rc = s.step(st, true);
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(s.db());
            sqlite3_reset(st);
            s.throwSql(code, QStringLiteral("Writing into %1").arg(name));
        }
        sqlite3_reset(st);
        const qint64 rid = sqlite3_last_insert_rowid(s.db());
        if (s.holdingLocks() && lf.isOpen())
            s.noteInserted(lockFolder, key, rid);
        return rid;
    }

    // A lock held by the session stays until its transaction ends.
    void releaseRecordLock() {
        editHeld = false;
        if (lockedRid) {
            lf.unlock(LockFile::recordOffset(key, lockedRid));
            lockedRid = 0;
        }
    }

    // After a write inside a write transaction the lock must outlast it (an
    // edit begun before the transaction holds it on this open).
    void releaseAfterWrite() {
        if (lockedRid && Session::get().holdingLocks()) {
            const qint64 off = LockFile::recordOffset(key, lockedRid);
            releaseRecordLock();
            Session::get().holdRecordLock(lockFolder, off);  // best effort
            return;
        }
        releaseRecordLock();
    }

    // Inside a write transaction the session takes and keeps the lock (no
    // call at all when it holds it already); outside, this open takes it
    // until post or cancel.
    bool lockRecord(qint64 rid) {
        if (lockedRid == rid)
            return true;
        if (!lf.isOpen())
            return true;
        Session &s = Session::get();
        if (s.holdingLocks() && s.insertedHere(lockFolder, key, rid)) {
            editHeld = true;  // locked at the commit if the edit is still open then
            return true;
        }
        const qint64 off = LockFile::recordOffset(key, rid);
        // Another writer lets go of its transaction's record locks right
        // after its COMMIT, so a record found locked is tried again for a
        // moment before it counts as held by another user.
        for (int pause = 1, waited = 0;; waited += pause, pause = std::min(pause * 2, 16)) {
            if (s.holdingLocks()) {
                if (s.holdsRecordLock(lockFolder, off) || s.holdRecordLock(lockFolder, off)) {
                    editHeld = true;
                    return true;
                }
            } else if (lf.lock(off, true)) {
                lockedRid = rid;
                return true;
            }
            if (waited >= kRecordLockRetryMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
    }

    // Locked by an open other than this one and the session's held locks.
    bool lockedByOther(qint64 rid) const {
        const qint64 off = LockFile::recordOffset(key, rid);
        const Session &s = Session::get();
        if (s.holdsRecordLock(lockFolder, off) || (s.holdingLocks() && s.insertedHere(lockFolder, key, rid)))
            return false;
        return lf.conflicts(off, true);
    }
};

// ---------------------------------------------------------------- Table

Table::Table() : d(new Impl) { d->owner = this; }

Table::Table(const QString &folder, const QString &name) : d(new Impl) {
    d->owner = this;
    d->folder = folder;
    d->name = name;
}

Table::~Table() {
    // close() cancels a pending edit; a destructor must not throw, and the
    // record lock goes with the closed lock file anyway.
    try {
        close();
    } catch (const DbError &e) {
        qWarning("Closing table %s: %s", qUtf8Printable(d->name), qUtf8Printable(e.message()));
    } catch (const std::exception &e) {
        qWarning("Closing table %s: %s", qUtf8Printable(d->name), e.what());
    }
}

void Table::setFolder(const QString &folder) {
    close();
    d->folder = folder;
}
QString Table::folder() const { return d->folder; }
void Table::setTableName(const QString &name) {
    close();
    d->name = name;
}
QString Table::tableName() const { return d->name; }

void Table::open(OpenMode mode) {
    close();
    d->key = tableKey(d->name);
    d->fu.reset(d->folder, false);
    d->fieldsByName.clear();
    if (!knownTable(d->fu, d->key, &d->info)) {
        d->fu.clear();
        fail(ErrorCode::NoSuchTable, QStringLiteral("Table %1 does not exist in %2").arg(d->name, d->folder));
    }
    try {
        d->lockFolder = folderKey(d->folder);
        d->lf.open(d->lockFolder);
    } catch (const DbError &) {
        // A read-only open of a folder we cannot write reads without locks.
        if (mode != OpenMode::ReadOnly) {
            d->fu.clear();
            throw;
        }
    }
    if (d->lf.isOpen() && !d->lf.lock(LockFile::tableOffset(d->key), mode == OpenMode::Exclusive)) {
        d->lf.close();
        d->fu.clear();
        fail(ErrorCode::TableBusy, QStringLiteral("Table %1 is in use").arg(d->name));
    }
    d->mode = mode;
    d->alias = d->fu.alias().toUtf8();
    d->table = d->key.toUtf8();
    d->from = d->fu.qualify(d->key);
    d->filterCond = Condition();
    d->filterSql = CompiledFilter();
    d->open = true;
    d->state = State::Browse;
    Session::get().watch(d.get());
    d->autoInc = false;
    for (const FieldDef &f : d->info.def.fields)
        d->autoInc = d->autoInc || f.type == FieldType::AutoInc;
    d->setOrder(d->info.def.primary() ? 0 : -1);
    try {
        d->deferFirst();
    } catch (...) {
        close();
        throw;
    }
}

void Table::close() {
    if (!d->open)
        return;
    if (d->editing() && Session::active())
        cancel();
    d->closeAll();
}

bool Table::isOpen() const { return d->open; }

bool Table::exists() const { return Folder::tableExists(d->folder, d->name); }

void Table::setIndex(const QString &indexName) {
    d->needOpen();
    d->checkBrowse();
    int idx = -1;
    if (indexName.isEmpty()) {
        idx = d->info.def.primary() ? 0 : -1;
    } else {
        for (int i = 0; i < d->info.def.indexes.size() && idx < 0; ++i)
            if (d->info.def.indexes[i].name.compare(indexName, Qt::CaseInsensitive) == 0)
                idx = i;
        if (idx < 0)
            fail(ErrorCode::NoSuchIndex, QStringLiteral("Table %1 has no index %2").arg(d->name, indexName));
    }
    d->settle(false);
    qint64 rid = d->curRid();
    d->setOrder(idx);
    if (!rid || !d->positionAt(rid))
        d->first();
}

void Table::setIndexFields(const QString &fieldList) {
    d->needOpen();
    QStringList want = fieldList.split(u';', Qt::SkipEmptyParts);
    for (QString &w : want)
        w = w.trimmed();
    if (want.isEmpty())
        return setIndex(QString());
    int best = -1;
    for (int i = 0; i < d->info.def.indexes.size(); ++i) {
        const IndexDef &ix = d->info.def.indexes[i];
        if (ix.fields.size() < want.size())
            continue;
        bool ok = true;
        for (int j = 0; j < want.size() && ok; ++j)
            ok = ix.fields[j].compare(want[j], Qt::CaseInsensitive) == 0;
        if (!ok)
            continue;
        if (best < 0 || (ix.fields.size() == want.size() &&
                         d->info.def.indexes[best].fields.size() != want.size()))
            best = i;
    }
    if (best < 0)
        fail(ErrorCode::NoSuchIndex, QStringLiteral("Table %1 has no index on %2").arg(d->name, fieldList));
    setIndex(d->info.def.indexes[best].name);
}

QString Table::indexName() const {
    return d->index >= 0 ? d->info.def.indexes[d->index].name : QString();
}

QStringList Table::indexFields() const {
    return d->index >= 0 ? d->info.def.indexes[d->index].fields : QStringList();
}

const TableDef &Table::def() const { return d->info.def; }
int Table::fieldCount() const { return int(d->info.def.fields.size()); }

Field Table::field(const QString &name) {
    const int p = fieldPos(name);
    if (p < 0)
        fail(ErrorCode::NoSuchField, QStringLiteral("Table %1 has no field %2").arg(d->name, name));
    return Field(this, p);
}

Field Table::fieldByPos(int pos) {
    if (pos < 0 || pos >= d->info.def.fields.size())
        fail(ErrorCode::NoSuchField, QStringLiteral("Table %1 has no field number %2").arg(d->name).arg(pos));
    return Field(this, pos);
}

bool Table::hasField(const QString &name) const { return fieldPos(name) >= 0; }
int Table::fieldPos(const QString &name) const {
    const auto it = d->fieldsByName.constFind(name);
    if (it != d->fieldsByName.constEnd())
        return *it;
    const int p = d->info.def.fieldIndex(name);
    d->fieldsByName.insert(name, p);
    return p;
}

void Table::first() {
    d->needOpen();
    d->checkBrowse();
    d->first();
}

void Table::last() {
    d->needOpen();
    d->checkBrowse();
    d->last();
}

void Table::next() {
    d->needOpen();
    d->checkBrowse();
    d->next();
}

void Table::prior() {
    d->needOpen();
    d->checkBrowse();
    d->prior();
}

bool Table::eof() const {
    if (d->needFirst)
        d->settle();
    return !d->open || d->eofFlag;
}
bool Table::bof() const {
    if (d->needFirst)
        d->settle();
    return !d->open || d->bofFlag;
}

bool Table::isEmpty() {
    d->needOpen();
    QByteArray sql = "SELECT EXISTS(SELECT 1 FROM " + d->from +
                     (d->baseSql.isEmpty() ? QByteArray() : " WHERE " + d->baseSql) + ')';
    Stmt st(sql);
    int b = 1;
    for (const QVariant &v : d->baseBinds)
        st.bind(b++, v);
    return !(st.step() && st.int64(0));
}

qint64 Table::recordCount() {
    d->needOpen();
    QByteArray sql = "SELECT count(*) FROM " + d->from +
                     (d->baseSql.isEmpty() ? QByteArray() : " WHERE " + d->baseSql);
    Stmt st(sql);
    int b = 1;
    for (const QVariant &v : d->baseBinds)
        st.bind(b++, v);
    return st.step() ? st.int64(0) : 0;
}

qint64 Table::recNo() {
    d->needOpen();
    d->settle();
    if (d->stale)
        d->refreshCurrent();
    if (!d->hasCur())
        return 0;
    QByteArray sql = "SELECT count(*) FROM " + d->from + " WHERE " + d->kRow + d->bwdOp(false) +
                     Impl::params(d->nk() + 1) +
                     (d->baseSql.isEmpty() ? QByteArray() : " AND " + d->baseSql);
    Stmt st(sql);
    int b = 1;
    for (int i = 0; i < d->nk(); ++i)
        d->page.bindKey(st.raw(), b++, d->pos, d->fieldCol(d->keyPos[i]), d->keyType(i));
    d->page.bind(st.raw(), b++, d->pos, 0);
    for (const QVariant &v : d->baseBinds)
        st.bind(b++, v);
    return st.step() ? st.int64(0) + 1 : 0;
}

bool Table::findKey(const QVariantList &key) {
    d->needOpen();
    d->checkBrowse();
    QVariantList k = d->keyValues(key);
    if (k.isEmpty()) {
        d->first();
        return d->hasCur() || d->isLive;
    }
    d->settle(false, false);
    if (d->fetch(Mode::PrefixEq, &d->spare, 1, nullptr, 0, &k) == 0)
        return false;
    d->take(d->spare, 0);
    d->nextLimit = 8;
    return true;
}

void Table::findNearest(const QVariantList &key) {
    d->needOpen();
    d->checkBrowse();
    QVariantList k = d->keyValues(key);
    if (k.isEmpty())
        return d->first();
    d->settle(false, false);
    Page p;
    if (d->fetch(Mode::PrefixGe, &p, 1, nullptr, 0, &k) == 0) {
        d->last();
        d->eofFlag = true;
        return;
    }
    d->take(p, 0);
    d->nextLimit = 8;
}

bool Table::keyMatches(const QVariantList &key) {
    d->needOpen();
    if (!d->isLive) {
        d->settle();
        if (d->stale)
            d->refreshCurrent();
        if (!d->hasCur())
            return false;
    }
    if (d->eofFlag && d->bofFlag)
        return false;
    QVariantList k = d->keyValues(key);
    for (int i = 0; i < k.size(); ++i) {
        CellView c;
        if (!d->view(d->keyPos[i], &c))
            return false;
        const QVariant &v = k[i];
        if (c.type == SQLITE_NULL) {  // blank: equal to the blank key only
            if (v != blankKey(d->keyType(i)))
                return false;
            continue;
        }
        if (c.type == SQLITE_TEXT) {
            QByteArray u = v.toString().toUtf8();
            if (d->keyCi[i]) {
                if (ltCompare(c.p, c.len, u.constData(), int(u.size())) != 0)
                    return false;
            } else if (c.len != u.size() || std::memcmp(c.p, u.constData(), size_t(c.len)) != 0) {
                return false;
            }
        } else if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) {
            double a = c.type == SQLITE_INTEGER ? double(c.i) : c.d;
            bool ok = false;
            double b = v.toDouble(&ok);
            if (!ok || a != b)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

void Table::setRange(const QVariantList &start, const QVariantList &end) {
    d->needOpen();
    d->checkBrowse();
    QVariantList s = d->keyValues(start), e = d->keyValues(end);
    d->settle(false, false);
    d->rangeStart = s;
    d->rangeEnd = e;
    d->rebuildBase();
    d->deferFirst();
}

void Table::cancelRange() {
    d->needOpen();
    d->checkBrowse();
    d->settle(false);
    qint64 rid = d->curRid();
    d->rangeStart.clear();
    d->rangeEnd.clear();
    d->rebuildBase();
    if (!rid || !d->positionAt(rid))
        d->first();
}

void Table::setFilter(const Condition &c) {
    d->needOpen();
    d->checkBrowse();
    CompiledFilter f = compileFilter(c, d->info.def);
    d->settle(false, false);
    d->filterCond = c;
    d->filterSql = f;
    d->rebuildBase();
    d->deferFirst();
}

Condition Table::filter() const { return d->filterCond; }

bool Table::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive,
                   bool partialKey) {
    d->needOpen();
    d->checkBrowse();
    if (fields.size() != values.size())
        fail(ErrorCode::BadArgument, QStringLiteral("Locate needs a value for each field"));
    QList<Condition> parts;
    for (int i = 0; i < fields.size(); ++i) {
        int p = d->info.def.fieldIndex(fields[i]);
        if (p < 0)
            fail(ErrorCode::NoSuchField, QStringLiteral("Table %1 has no field %2").arg(d->name, fields[i]));
        bool text = isTextType(d->info.def.fields[p].type);
        Condition c = partialKey && text && !values[i].toString().isEmpty()
                          ? Condition::startsWith(fields[i], values[i].toString(), caseInsensitive)
                          : Condition::eq(fields[i], values[i]);
        c.caseInsensitive = caseInsensitive;
        parts << c;
    }
    CompiledFilter f = compileFilter(Condition::all(parts), d->info.def);
    if (f.sql.isEmpty())
        f.sql = "1";
    d->settle(false, false);
    Page p;
    if (d->fetch(Mode::Extra, &p, 1, nullptr, 0, nullptr, &f) == 0)
        return false;
    d->take(p, 0);
    d->nextLimit = 8;
    return true;
}

Bookmark Table::bookmark() const {
    Bookmark b;
    if (!d->open)
        return b;
    if (d->isLive && !d->live.narrow) {
        b.rid = sqlite3_column_int64(d->live.st, 0);
        return b;
    }
    if (d->isLive)
        d->ridWanted = true;  // read with the rows from the next page on
    d->settle();
    if (d->hasCur())
        b.rid = d->curRid();
    return b;
}

bool Table::gotoBookmark(const Bookmark &b) {
    d->needOpen();
    d->checkBrowse();
    if (!b.isValid())
        return false;
    d->settle(false, false);
    qint64 keep = d->curRid();
    if (!d->positionAt(b.rid))
        return false;
    if (d->curRid() != b.rid) {  // outside the range or filter
        if (!keep || !d->positionAt(keep))
            d->first();
        return false;
    }
    return true;
}

Table::Rows Table::rowsAt(qint64 position, int count, const QList<int> &fields, bool fromEnd) {
    d->needOpen();
    if (count <= 0 || position < 0)
        return {};
    d->settle(true, false);
    d->want(fields);
    Page p;
    d->fetch(fromEnd ? Mode::OffsetBack : Mode::Offset, &p, count, nullptr, 0, nullptr, nullptr, 0,
             position);
    return d->rowsOf(p, fields);
}

Table::Rows Table::rowsNextTo(const Bookmark &b, int count, bool before, const QList<int> &fields) {
    d->needOpen();
    d->settle(true, false);
    Page anchor;
    if (count > 0)
        d->want(fields);
    if (count <= 0 || !b.isValid() || d->fetch(Mode::Rid, &anchor, 1, nullptr, 0, nullptr, nullptr, b.rid) == 0)
        return {};
    Page p;
    d->fetch(before ? Mode::Before : Mode::After, &p, count, &anchor, 0);
    return d->rowsOf(p, fields);
}

Bookmark Table::findNext(const Bookmark &after, const Condition &c) {
    d->needOpen();
    d->settle(true, false);
    const CompiledFilter f = compileFilter(c, d->info.def);
    CompiledFilter x;
    Page anchor;
    if (after.isValid() && d->fetch(Mode::Rid, &anchor, 1, nullptr, 0, nullptr, nullptr, after.rid) > 0) {
        x.sql = d->kRow + d->fwdOp(false) + Impl::params(d->nk() + 1);
        for (int i = 0; i < d->nk(); ++i) {
            const int col = d->fieldCol(d->keyPos[i]);
            x.binds << (anchor.at(0, col).type == SQLITE_NULL ? blankKey(d->keyType(i)) : anchor.value(0, col));
        }
        x.binds << anchor.at(0, 0).i;
    }
    if (!f.sql.isEmpty()) {
        x.sql += (x.sql.isEmpty() ? "(" : " AND (") + f.sql + ')';
        x.binds << f.binds;
    }
    if (x.sql.isEmpty())
        x.sql = "1";
    Page p;
    Bookmark out;
    if (d->fetch(Mode::Extra, &p, 1, nullptr, 0, nullptr, &x) > 0)
        out.rid = p.at(0, 0).i;
    return out;
}

Table::State Table::state() const { return d->open ? d->state : State::Inactive; }

void Table::readEveryField() {
    d->needOpen();
    if (d->wantsAll)
        return;
    d->wantsAll = true;
    d->selectChanged();
}

void Table::edit() {
    d->needWritable();
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    d->settle();
    d->needCur();
    qint64 rid = d->curRid();
    const bool fresh = d->rowFresh();
    if (!d->lockRecord(rid))
        fail(ErrorCode::RecordLocked, QStringLiteral("The record of %1 is locked by another user").arg(d->name));
    // An edit works on the whole record: the cursor reads every field from
    // now on, and the other rows of its page again at the next move.
    const bool narrow = !d->wantsAll;
    if (narrow) {
        d->wantsAll = true;
        d->buildSelect();
        d->dropReadsAndWrites();
        d->pageOld = true;
    }
    // A row read in the running write transaction is still as stored: no
    // other process can have written since, and this one would have marked it.
    if (!fresh || narrow) {
        if (d->fetch(Mode::Rid, &d->one, 1, nullptr, 0, nullptr, nullptr, rid) == 0) {
            d->releaseRecordLock();
            fail(ErrorCode::NoCurrentRecord, QStringLiteral("The record of %1 was deleted").arg(d->name));
        }
        d->page.replaceRow(d->pos, d->one);
    }
    int n = int(d->info.def.fields.size());
    d->buf.resize(n);
    d->dirty.fill(false, n);
    for (int i = 0; i < n; ++i)
        d->buf[i] = d->page.value(d->pos, d->fieldCol(i));
    d->editRid = rid;
    d->editLevel = Session::get().txLevel;
    d->state = State::Edit;
}

void Table::insert() {
    d->needWritable();
    d->checkBrowse();
    d->settle();
    int n = int(d->info.def.fields.size());
    d->buf.fill(QVariant(), n);
    d->dirty.fill(false, n);
    d->editRid = 0;
    d->editLevel = Session::get().txLevel;
    d->state = State::Insert;
}

void Table::post() {
    d->needOpen();
    if (!d->editing())
        fail(ErrorCode::NotEditing, QStringLiteral("Table %1 is not being edited").arg(d->name));
    qint64 rid = d->editRid;
    if (d->state == State::Insert) {
        QVector<QVariant> vals = d->buf;
        if (d->hasAutoInc()) {
            // Its first statement writes the counter, waiting for this
            // folder's write lock; other folders stay attached and unlocked.
            Transaction tx{Transaction::Deferred{}};
            rid = d->insertRow(vals);
            tx.commit();
        } else {
            rid = d->insertRow(vals);
        }
    } else if (d->dirty.contains(true)) {
        const bool wasStale = d->stale;
        const bool written = d->updateRow(rid);
        // Same key, no filter and nothing else written meanwhile: the record
        // keeps its place, so the row read back replaces it in the page.
        bool keyChanged = false;
        for (int p : std::as_const(d->keyPos))
            keyChanged = keyChanged || d->dirty[p];
        if (written && !wasStale && !keyChanged && d->filterSql.sql.isEmpty() && d->curRid() == rid) {
            d->page.replaceRow(d->pos, d->one);
            d->stale = false;
            d->eofFlag = d->bofFlag = false;
            // Outside a write transaction the other rows may have changed
            // since: the next move reads them again.
            if (d->pageEpoch == 0 || d->pageEpoch != Session::get().heldEpoch())
                d->pageOld = true;
            d->state = State::Browse;
            d->releaseAfterWrite();
            return;
        }
    } else if (d->rowFresh() && d->curRid() == rid) {
        d->eofFlag = d->bofFlag = false;
        d->state = State::Browse;
        d->releaseAfterWrite();
        return;
    }
    d->state = State::Browse;
    d->releaseAfterWrite();
    if (!d->positionAt(rid))
        d->first();
}

void Table::cancel() {
    if (!d->editing())
        return;
    d->state = State::Browse;
    d->releaseRecordLock();
    if (d->stale)
        d->refreshCurrent();
}

void Table::remove() {
    d->needWritable();
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    d->settle();
    d->needCur();
    qint64 rid = d->state == State::Edit ? d->editRid : d->curRid();
    if (!d->lockRecord(rid))
        fail(ErrorCode::RecordLocked, QStringLiteral("The record of %1 is locked by another user").arg(d->name));
    Page anchor;
    anchor.copyRow(d->page, d->pos);
    try {
        Stmt st("DELETE FROM " + d->from + " WHERE _rid=?");
        st.bindInt(1, rid);
        st.run();
    } catch (...) {
        if (d->state != State::Edit)
            d->releaseRecordLock();
        throw;
    }
    d->state = State::Browse;
    d->releaseAfterWrite();
    Page p;
    d->stale = false;
    if (d->fetch(Mode::After, &p, 8, &anchor, 0) > 0) {
        d->take(p, 0);
    } else {
        d->last();
    }
    d->nextLimit = 8;
}

void Table::refresh() {
    d->needOpen();
    if (d->editing())
        return;
    d->settle(false);
    qint64 rid = d->curRid();
    if (!rid) {
        d->first();
        return;
    }
    Page anchor;
    anchor.copyRow(d->page, d->pos);
    bool eof = d->eofFlag;
    Page p;
    d->stale = false;
    if (d->fetch(Mode::AtOrAfter, &p, 8, &anchor, 0) > 0) {
        d->take(p, 0);
        d->eofFlag = eof && d->curRid() == rid && d->page.rows() == 1;
    } else {
        d->last();
    }
}

void Table::appendRecord(const QVariantList &values) {
    d->needWritable();
    d->checkBrowse();
    d->settle(true, false);
    const int n = int(d->info.def.fields.size());
    if (values.size() > n)
        fail(ErrorCode::BadArgument, QStringLiteral("Too many values for %1").arg(d->name));
    if (!d->hasAutoInc()) {
        d->appendBound(values);
        return;
    }
    Transaction tx{Transaction::Deferred{}};  // as in post()
    d->appendNumbered(values);
    tx.commit();
}

void Table::appendRecords(const QList<QVariantList> &rows) {
    d->needWritable();
    d->checkBrowse();
    d->settle(true, false);
    const QList<FieldDef> &fields = d->info.def.fields;
    const int n = int(fields.size());
    for (const QVariantList &r : rows)
        if (r.size() > n)
            fail(ErrorCode::BadArgument, QStringLiteral("Too many values for %1").arg(d->name));
    if (rows.isEmpty())
        return;
    Transaction tx{Transaction::Deferred{}};
    if (!d->hasAutoInc()) {
        for (const QVariantList &r : rows)
            d->appendBound(r);
        tx.commit();
        return;
    }
    // One auto-numbered field whose value no row gives: the numbers are
    // taken together, in the rows' order; anything else row by row.
    int numbered = -1;
    bool together = true;
    for (int i = 0; i < n && together; ++i) {
        if (fields[i].type != FieldType::AutoInc)
            continue;
        together = numbered < 0;
        numbered = i;
        for (const QVariantList &r : rows) {
            if (i < r.size() && toStorage(fields[i], r[i], true).toLongLong() > 0) {
                together = false;
                break;
            }
        }
    }
    if (!together) {
        for (const QVariantList &r : rows)
            d->appendNumbered(r);
        tx.commit();
        return;
    }
    qint64 number = reserveAutoInc(d->fu, d->key, rows.size());
    QVariantList given;
    for (const QVariantList &r : rows) {
        given = r;
        given.resize(std::max<qsizetype>(given.size(), numbered + 1));
        given[numbered] = number++;
        d->appendBound(given);
    }
    tx.commit();
}

bool Table::isRecordLockedByOther() {
    d->needOpen();
    d->settle();
    if (!d->hasCur() || !d->lf.isOpen())
        return false;
    return d->lockedByOther(d->curRid());
}

bool Table::holdRecordForWrite() {
    d->needOpen();
    d->settle();
    if (!d->hasCur() || !d->lf.isOpen())
        return true;
    const qint64 rid = d->curRid();
    Session &s = Session::get();
    if (!s.holdingLocks() || d->lockedRid == rid)
        return !d->lockedByOther(rid);
    if (s.insertedHere(d->lockFolder, d->key, rid))
        return true;
    const qint64 off = LockFile::recordOffset(d->key, rid);
    return s.holdsRecordLock(d->lockFolder, off) || s.holdRecordLock(d->lockFolder, off);
}

bool Table::lockTable(bool exclusive) {
    d->needOpen();
    if (!d->lf.isOpen())
        return false;
    if (!exclusive || d->mode == OpenMode::Exclusive)
        return true;  // the open already holds the shared lock
    if (!d->lf.lock(LockFile::tableOffset(d->key), true))
        return false;
    d->tableLockExtra = true;
    return true;
}

void Table::unlockTable() {
    if (!d->open || !d->tableLockExtra)
        return;
    d->lf.lock(LockFile::tableOffset(d->key), false);  // back to the open's shared lock
    d->tableLockExtra = false;
}

// ---------------------------------------------------------------- guards

EditGuard::EditGuard(Table &table, Start start) : table_(table) {
    if (start == Start::Insert)
        table_.insert();
    else
        table_.edit();
}

EditGuard::~EditGuard() {
    if (!active_)
        return;
    // Unwinding past a pending edit: cancel it. A destructor must not throw;
    // a failed cancel still leaves the cursor out of editing.
    try {
        cancel();
    } catch (const DbError &e) {
        qWarning("Cancelling an edit of %s: %s", qUtf8Printable(table_.tableName()),
                 qUtf8Printable(e.message()));
    }
}

void EditGuard::post() {
    table_.post();
    active_ = false;
}

void EditGuard::cancel() {
    active_ = false;
    const Table::State st = table_.state();
    if (st == Table::State::Edit || st == Table::State::Insert)
        table_.cancel();
}

TableLockGuard::TableLockGuard(Table &table, bool exclusive) : table_(table) {
    locked_ = table_.lockTable(exclusive);
}

TableLockGuard::~TableLockGuard() {
    // A destructor must not throw; the lock goes at the latest with the
    // table's close.
    try {
        unlock();
    } catch (const DbError &e) {
        qWarning("Unlocking table %s: %s", qUtf8Printable(table_.tableName()), qUtf8Printable(e.message()));
    }
}

void TableLockGuard::unlock() {
    if (locked_)
        table_.unlockTable();
    locked_ = false;
}

// ---------------------------------------------------------------- Field

QString Field::name() const { return table_->d->info.def.fields[pos_].name; }
FieldType Field::type() const { return table_->d->info.def.fields[pos_].type; }
int Field::size() const { return table_->d->info.def.fields[pos_].size; }
bool Field::required() const { return table_->d->info.def.fields[pos_].required; }
int Field::position() const { return pos_; }

bool Field::isNull() const {
    Table::Impl *d = table_->d.get();
    if (d->editing())
        return d->buf[pos_].isNull();
    CellView c;
    return !d->view(pos_, &c) || c.type == SQLITE_NULL || (c.type == SQLITE_TEXT && c.len == 0);
}

QVariant Field::value() const { return table_->d->value(pos_); }

QString Field::asString() const {
    Table::Impl *d = table_->d.get();
    if (sqlite3_value *x = d->liveValue(pos_)) {
        const int t = sqlite3_value_type(x);
        if (t == SQLITE_NULL)
            return QString();
        if (t == SQLITE_TEXT) {
            const char *p = reinterpret_cast<const char *>(sqlite3_value_text(x));
            const int len = sqlite3_value_bytes(x);
            if (len == 0 && d->keyedField[size_t(pos_)])
                return QString();
            return d->text(pos_, p, len);
        }
    }
    if (!d->editing()) {
        CellView c;
        if (!d->view(pos_, &c) || c.type == SQLITE_NULL)
            return QString();
        if (c.type == SQLITE_TEXT)
            return d->text(pos_, c.p, c.len);
        return storageToString(type(), variantOf(c));
    }
    return storageToString(type(), d->value(pos_));
}

double Field::asFloat() const {
    Table::Impl *d = table_->d.get();
    if (sqlite3_value *x = d->liveValue(pos_)) {
        switch (sqlite3_value_type(x)) {
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(x);
            return v == kBlankNumberKey && d->keyedField[size_t(pos_)] ? 0 : v;
        }
        case SQLITE_INTEGER:
            return double(sqlite3_value_int64(x));
        case SQLITE_NULL:
            return 0;
        default:
            break;
        }
    }
    if (!d->editing()) {
        CellView c;
        if (!d->view(pos_, &c) || c.type == SQLITE_NULL)
            return 0;
        if (c.type == SQLITE_FLOAT)
            return c.d;
        if (c.type == SQLITE_INTEGER)
            return double(c.i);
        const QVariant v = variantOf(c);
        return v.toDouble();
    }
    QVariant v = d->value(pos_);
    return v.isNull() ? 0.0 : v.toDouble();
}

// A value of the edit buffer or of an unusual stored kind as a whole number.
namespace {
qint64 integerOfValue(const QVariant &v) {
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toString().trimmed().toLongLong();
}
}  // namespace

qint64 Field::asInteger() const {
    Table::Impl *d = table_->d.get();
    if (sqlite3_value *x = d->liveValue(pos_)) {
        switch (sqlite3_value_type(x)) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(x);
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(x);
            return v == kBlankNumberKey && d->keyedField[size_t(pos_)] ? 0 : std::llround(v);
        }
        case SQLITE_NULL:
            return 0;
        default:
            break;
        }
    }
    if (!d->editing()) {
        CellView c;
        if (!d->view(pos_, &c) || c.type == SQLITE_NULL)
            return 0;
        if (c.type == SQLITE_INTEGER)
            return c.i;
        if (c.type == SQLITE_FLOAT)
            return std::llround(c.d);
        return integerOfValue(variantOf(c));
    }
    return integerOfValue(d->value(pos_));
}

bool Field::asBoolean() const {
    // A stored number answers at once (a walk reads flags row after row).
    Table::Impl *d = table_->d.get();
    if (!d->editing()) {
        CellView c;
        if (!d->view(pos_, &c) || c.type == SQLITE_NULL)
            return false;
        if (c.type == SQLITE_INTEGER)
            return c.i != 0;
        if (c.type == SQLITE_FLOAT)
            return c.d != 0;
    }
    QVariant v = value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed().toLower();
        return s == u"true" || s == u"t" || s == u"1" || s == u"taip" || s == u"yes";
    }
    return v.toDouble() != 0;
}

QDate Field::asDate() const {
    QString s = asString();
    return textToDate(s.left(10));
}

void Field::setValue(const QVariant &v) { table_->d->setValue(pos_, v); }

void Field::setAsString(const QString &text) { table_->d->setValue(pos_, text); }

// ---------------------------------------------------------------- RowIdWriter

struct RowIdWriter::Impl {
    QString name;
    QString key;          // tableKey
    QString lockFolder;   // folderKey
    FolderUse fu;         // keeps the folder attached
    QByteArray from;      // "alias"."table"
    TableDef def;
    LockFile lf;          // locks taken outside a write transaction
    QHash<QByteArray, sqlite3_stmt *> sts;

    ~Impl() {
        if (Session::active())
            for (sqlite3_stmt *st : std::as_const(sts))
                Session::get().giveBack(st);
    }

    qint64 offset(qint64 rid) const { return LockFile::recordOffset(key, rid); }

    // As Table::Impl::lockRecord; true: locked by this writer's open (to be
    // let go after the write) in *own, or held by the session.
    bool lock(qint64 rid, bool *own) {
        *own = false;
        if (!lf.isOpen())
            return true;
        Session &s = Session::get();
        if (s.holdingLocks() && s.insertedHere(lockFolder, key, rid))
            return true;
        const qint64 off = offset(rid);
        for (int pause = 1, waited = 0;; waited += pause, pause = std::min(pause * 2, 16)) {
            if (s.holdingLocks()) {
                if (s.holdsRecordLock(lockFolder, off) || s.holdRecordLock(lockFolder, off))
                    return true;
            } else if (lf.lock(off, true)) {
                *own = true;
                return true;
            }
            if (waited >= kRecordLockRetryMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
    }

    // The last statement's lists: a run writes the same fields row after
    // row, and comparing them costs less than forming the key.
    QList<int> lastFields, lastExpect, lastReturn;
    sqlite3_stmt *lastSt = nullptr;

    sqlite3_stmt *statement(const QList<int> &fields, const QList<int> &expectFields, const QList<int> &returnFields) {
        if (lastSt && fields == lastFields && expectFields == lastExpect && returnFields == lastReturn)
            return lastSt;
        QByteArray k;
        for (const QList<int> *list : {&fields, &expectFields, &returnFields}) {
            for (int p : *list)
                k += QByteArray::number(p) + ',';
            k += '|';
        }
        sqlite3_stmt *st = sts.value(k);
        if (!st) {
            st = prepareWrite(fields, expectFields);
            sts.insert(k, st);
        }
        lastFields = fields;
        lastExpect = expectFields;
        lastReturn = returnFields;
        lastSt = st;
        return st;
    }

    sqlite3_stmt *prepareWrite(const QList<int> &fields, const QList<int> &expectFields) {
        QByteArray sql = "UPDATE " + from + " SET ";
        for (int i = 0; i < fields.size(); ++i)
            sql += (i ? ", " : "") + quoteIdent(def.fields[fields[i]].name) + "=?";
        sql += " WHERE _rid=?";
        // A blank reads as 0, "" or false: stored, it is a null.
        for (int p : expectFields) {
            const FieldDef &f = def.fields[p];
            sql += " AND ifnull(" + quoteIdent(f.name) + (isNumericType(f.type) ? ", 0)=?" : ", '')=?");
        }
        return Session::get().take(sql);
    }

    // The fields a write gives back, read after it by the row id: an UPDATE
    // with RETURNING opens a temporary table of its own at every run (a new
    // page cache, its memory allocated and touched anew), which cost more
    // than the write itself.
    sqlite3_stmt *readBack(const QList<int> &returnFields) {
        QByteArray k = "r|";
        for (int p : returnFields)
            k += QByteArray::number(p) + ',';
        if (sqlite3_stmt *st = sts.value(k))
            return st;
        QByteArray sql = "SELECT ";
        for (int i = 0; i < returnFields.size(); ++i)
            sql += (i ? ", " : "") + quoteIdent(def.fields[returnFields[i]].name);
        sql += " FROM " + from + " WHERE _rid=?";
        sqlite3_stmt *st = Session::get().take(sql);
        sts.insert(k, st);
        return st;
    }
};

RowIdWriter::RowIdWriter(Table &table) : d(std::make_unique<Impl>()) {
    if (!table.isOpen())
        fail(ErrorCode::NoCurrentRecord, QStringLiteral("Table %1 is not open").arg(table.tableName()));
    d->name = table.tableName();
    d->key = tableKey(d->name);
    d->fu.reset(table.folder(), false);
    d->from = d->fu.qualify(d->key);
    d->def = table.def();
    try {
        d->lockFolder = folderKey(table.folder());
        d->lf.open(d->lockFolder);
    } catch (const DbError &) {
        // A folder we cannot write: the write itself reports it.
    }
}

RowIdWriter::~RowIdWriter() = default;

QString RowIdWriter::tableName() const { return d->name; }

bool RowIdWriter::write(qint64 rid, const QList<int> &fields, const QVariantList &values,
                      const QList<int> &expectFields, const QVariantList &expected,
                      const QList<int> &returnFields, QVariantList *returned) {
    const int n = int(d->def.fields.size());
    bool good = !fields.isEmpty() && fields.size() == values.size() && expectFields.size() == expected.size() &&
                (returnFields.isEmpty() || returned);
    for (const QList<int> *list : {&fields, &expectFields, &returnFields})
        for (int p : *list)
            good = good && p >= 0 && p < n;
    if (!good)
        fail(ErrorCode::BadArgument, QStringLiteral("Bad fields for a write into %1").arg(d->name));
    if (returned)
        returned->clear();
    sqlite3_stmt *st = d->statement(fields, expectFields, returnFields);
    // Values converted before the lock: a refused value takes no lock.
    QVarLengthArray<QVariant, 12> binds;
    for (int i = 0; i < fields.size(); ++i)
        binds.append(toStorage(d->def.fields[fields[i]], values[i], true));
    for (int i = 0; i < expectFields.size(); ++i) {
        const FieldDef &f = d->def.fields[expectFields[i]];
        const QVariant v = toStorage(f, expected[i], true);
        binds.append(!v.isNull() ? v : isNumericType(f.type) ? QVariant(0) : QVariant(QString()));
    }
    bool own = false;
    if (!d->lock(rid, &own))
        fail(ErrorCode::RecordLocked, QStringLiteral("The record of %1 is locked by another user").arg(d->name));
    const auto letGo = [&] {
        if (own)
            d->lf.unlock(d->offset(rid));
    };
    int b = 1;
    for (int i = 0; i < fields.size(); ++i)
        bindValue(st, b++, binds[i]);
    sqlite3_bind_int64(st, b++, rid);
    for (qsizetype i = fields.size(); i < binds.size(); ++i)
        bindValue(st, b++, binds[i]);
    Session &s = Session::get();
    int rc;
    while ((rc = s.step(st, true)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(s.db());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        letGo();
        s.throwSql(code, QStringLiteral("Writing into %1").arg(d->name));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    const bool written = sqlite3_changes(s.db()) == 1;
    if (written && !returnFields.isEmpty()) {
        // Read back before the record lock goes: as stored by this write.
        sqlite3_stmt *r = d->readBack(returnFields);
        sqlite3_bind_int64(r, 1, rid);
        rc = s.step(r, true);
        if (rc == SQLITE_ROW)
            for (int i = 0; i < returnFields.size(); ++i)
                returned->append(columnValue(r, i));
        const int code = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(s.db());
        sqlite3_reset(r);
        sqlite3_clear_bindings(r);
        if (rc != SQLITE_ROW) {
            letGo();
            s.throwSql(code == SQLITE_OK ? SQLITE_CORRUPT : code, QStringLiteral("Reading back %1").arg(d->name));
        }
    }
    letGo();
    return written;
}

bool RowIdWriter::isLockedByOther(qint64 rid) {
    if (rid == 0 || !d->lf.isOpen())
        return false;
    const Session &s = Session::get();
    const qint64 off = d->offset(rid);
    if (s.holdsRecordLock(d->lockFolder, off) || (s.holdingLocks() && s.insertedHere(d->lockFolder, d->key, rid)))
        return false;
    return d->lf.conflicts(off, true);
}

bool RowIdWriter::holdForWrite(qint64 rid) {
    if (rid == 0 || !d->lf.isOpen())
        return true;
    Session &s = Session::get();
    if (!s.holdingLocks())
        return !isLockedByOther(rid);
    if (s.insertedHere(d->lockFolder, d->key, rid))
        return true;
    const qint64 off = d->offset(rid);
    return s.holdsRecordLock(d->lockFolder, off) || s.holdRecordLock(d->lockFolder, off);
}

}  // namespace db
