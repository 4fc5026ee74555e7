// The free query: a statement the user writes, run over the data folder's
// tables to look at them. It runs on the engine's connection of typed
// statements, which only reads, and only the company's data tables: a
// statement that would change data, or read another table (the users'
// passwords and rights among them), is refused before it runs. It runs
// with the progress window, whose "Nutraukti" stops it, and stops by itself
// past a time limit or a cap on its temporary storage. Beside it a browser
// of the asset tables whose navigator inserts, edits and deletes single
// records.
#pragma once

#include "platform/db/typed_query.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

namespace fixedassets {

// Shown for a statement that would change data; nothing has run.
QString FreeQueryWriteRefusedText();
// Shown for a statement refused for what it reads (a table that is not the
// company's data, PRAGMA, ATTACH); nothing has run.
QString FreeQueryReachText();
// Shown for a statement refused for a function that is none of a report's
// (db::TypedFunctionRefused); nothing has run.
QString FreeQueryFunctionText(const QString &function);

// The tables a statement may read: those of the structure files but the
// users' table Secure.db.
QStringList FreeQueryTables();

// How a statement runs: its limits, the progress whose cancel stops it, and
// how it ended.
struct FreeQueryRun {
    // The typed connection's own: 60 s, 512 MB, 8 MB a value.
    db::TypedQueryLimits limits;
    core::WorkProgress *progress = nullptr;
    db::TypedQueryEnd end = db::TypedQueryEnd::Done;
    // How long a stopped statement ran before it stopped.
    qint64 ranMs = 0;
};
// Shown when a statement stopped before its end; empty when it ended. A
// statement past its time limit tells how long it ran.
QString FreeQueryStoppedText(const FreeQueryRun &run);

// The window and its record writes are for the supervisor or a user with
// the fixed-asset right 79.
bool FreeQueryAllowed();

// The result grid's rows: the statement runs read only, its whole result
// read at once and kept by the engine (a spill file beyond its memory share),
// the grid taking rows as it scrolls. The engine's own columns (the row
// number and key columns) are not shown. A statement stopped before its end
// leaves the grid empty (how->end says why).
class FreeQueryModel : public QAbstractTableModel {
public:
    explicit FreeQueryModel(QObject *parent = nullptr);
    ~FreeQueryModel() override;

    // Throws db::DbError: DbReadOnly for a statement that would write (see
    // FreeQueryWriteRefusedText), NotAllowed for what it may not read (see
    // FreeQueryReachText), BadArgument (two statements) or the engine's
    // error; the grid is then empty.
    void run(const QString &folder, const QString &sql, FreeQueryRun *how = nullptr);
    void clear();
    bool isOpen() const { return bool(query_); }
    QStringList fieldNames() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    std::unique_ptr<db::TypedQuery> query_;
    std::vector<int> columns_;  // the result's columns shown
    QStringList names_;
    QList<QStringList> rows_;
};

// The statement's result as "LaisvaForma.CSV" in `folder`: the upper-cased
// field names, then one line per row, each value followed by ';' as it
// stands (unquoted), cp1257, CR LF. The statement runs again, read only, its
// rows streamed to the file, whose bytes count against the storage cap; a
// file that cannot be written, or a statement stopped before or while its
// rows stream (how->end), leaves the target as it was. Returns the file
// written, or an empty text and *error (the stop's text for a stop).
QString WriteFreeQueryCsv(const QString &dataFolder, const QString &sql, const QString &folder, QString *error,
                          FreeQueryRun *how = nullptr);

// The statement's result on the sheet: row 1 the upper-cased field names in
// bold, from row 2 a row per result row (the statement runs again, read
// only, streamed; what the sheet keeps counts against the storage cap).
// False when the rows do not fit on a sheet or the statement stopped before
// or while its rows stream (how->end); the sheet is then no result.
bool WriteFreeQuerySheet(excel::Sheet &sheet, const QString &dataFolder, const QString &sql,
                         FreeQueryRun *how = nullptr);
// Shown when the result has more rows than a sheet holds.
QString FreeQueryTooLongText();

// An SQL text file's lines, each cut at 255 characters; UTF-8, or cp1257
// when it is no valid UTF-8. False and *error when it cannot be read, or
// unread when it is larger than the bound of outside files.
bool ReadFreeQuerySql(const QString &path, QString *text, QString *error);

// The table browser beside the statement: one of a fixed list of asset
// tables (and a few shared dictionaries), opened read only, its indexes and
// their fields, and a search by the chosen index. Table and index are picked
// from the catalog's own lists, never taken from typed text.
class FreeQueryTableBrowser {
public:
    explicit FreeQueryTableBrowser(const QString &folder);
    ~FreeQueryTableBrowser();

    // The list's entries; the first ("< Pasirinkite lentelę >") opens none.
    static QStringList entries();
    // The table's name of an entry: the text before its first '-'.
    static QString tableOfEntry(const QString &entry);

    // Closes the table shown; opens the entry's table on its primary index
    // and lists its indexes. Throws db::DbError (NoSuchTable) with nothing
    // open.
    void chooseTable(int entry);
    db::Table *table() const { return table_.get(); }
    // The table's index names, the primary as an empty name; none open: none.
    QStringList indexNames() const { return indexNames_; }
    // The index by its place in indexNames() (-1: the primary) becomes the
    // order; the cursor goes to the first row.
    void chooseIndex(int index);
    // The fields of the chosen index, "A;B".
    QString indexFields() const;
    // Moves to the row nearest the value by the index's first field; false
    // (nothing moved) for an empty value or no table or index. Throws
    // core::ConvertError when the value is no number for a number field.
    bool find(const QString &value);

    QString folder() const { return folder_; }

private:
    QString folder_;
    std::unique_ptr<db::Table> table_;
    QStringList indexNames_;
};

// The browser's record for the navigator: the current record's fields as
// text in one row, typed into, and written by post() in one transaction
// through a cursor of its own (the browsing cursor only reads). An edit
// writes only the fields typed into, so what another station changed in the
// others stays. A refused post or delete writes nothing and keeps the state
// and every typed value. Auto-increment and picture fields are not typed.
class FreeQueryRecordEdit : public QAbstractTableModel {
public:
    enum class State { Browse, Edit, Insert };

    explicit FreeQueryRecordEdit(FreeQueryTableBrowser &browser, QObject *parent = nullptr);
    ~FreeQueryRecordEdit() override;

    State state() const { return state_; }
    // Something typed and not yet written.
    bool isModified() const;
    // Shows the browsing cursor's current record (in browse state only).
    void showCurrent();
    // False when there is no current record.
    bool edit();
    void insert();
    // Writes the record. Throws db::DbError (a key that exists, a value the
    // field cannot take: failedColumn(), a record locked or gone, no right:
    // TableReadOnly); nothing is then written and the edit stays. Written:
    // browse state, the browsing cursor on the record.
    void post();
    void cancel();
    // Deletes the browsing cursor's current record in one transaction; the
    // cursor goes to the next one (the new last at the end). False when there
    // is none. Throws db::DbError as post().
    bool removeCurrent();
    // The column whose value the last refused post could not take; -1 none.
    int failedColumn() const { return failedColumn_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Typing into a browsed record begins its edit.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool typed(int column) const;
    void load();
    std::unique_ptr<db::Table> writer() const;

    FreeQueryTableBrowser &browser_;
    State state_ = State::Browse;
    qint64 rid_ = 0;          // the record edited
    QStringList names_;       // the fields shown
    QStringList read_;        // as read
    QStringList values_;      // as shown or typed
    QList<bool> dirty_;
    int failedColumn_ = -1;
};

}  // namespace fixedassets
