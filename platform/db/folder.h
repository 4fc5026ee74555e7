// Folders of tables: making, copying, moving and restructuring tables, the
// folder's catalog file, and holding a whole folder. Table names are file
// names ("pard1.db", "PIRKTIEK.DB") in the manner of the old desktop table
// engines.
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {

// A value appendRecordsByName could not carry over whole.
struct ValueLoss {
    QString key;       // the source record's primary key values joined by "; ", else "#<row>"
    QString field;
    QString oldValue;  // its text form
    bool cut = false;  // a text cut shorter; otherwise it did not convert and stays blank
};

// A folder holding tables. Paths are kept as given (absolute recommended).
// Table names are file names ("pard1.db", "PIRKTIEK.DB") matched without
// regard to case; the extension ".db" is optional when naming a table.
class Folder {
public:
    // Mask matching with '?' and '*' without regard to case.
    static bool matchesMask(const QString &name, const QString &mask);

    static bool tableExists(const QString &folder, const QString &table);
    // "param.px" exists when table "param" has its primary index; any other
    // name is looked up as a table, then as a real file of the folder.
    static bool fileExists(const QString &folder, const QString &fileName);
    // Table file names ("name.db", as created) matching the mask, in name order.
    static QStringList listTables(const QString &folder, const QString &mask = "*.db");
    // Real files and table files ("x.db" and "x.px" for a table with a primary
    // index) of the folder matching the mask.
    static QStringList listFiles(const QString &folder, const QString &mask);

    static void createTable(const QString &folder, const QString &table, const TableDef &def);
    static void dropTable(const QString &folder, const QString &table);  // no error when missing
    static void renameTable(const QString &folder, const QString &from, const QString &to);
    // Copies a whole table (structure, indexes and rows) into another folder,
    // replacing a table of that name there.
    static void copyTable(const QString &fromFolder, const QString &table, const QString &toFolder,
                          const QString &newName = QString());
    static void moveTable(const QString &fromFolder, const QString &table, const QString &toFolder);
    static void emptyTable(const QString &folder, const QString &table);

    // Acts on a table when the name is a table file (".db"; ".px" and other
    // index files are part of their table), otherwise on the real file.
    static bool copyFile(const QString &fromFolder, const QString &fileName, const QString &toFolder);
    static bool moveFile(const QString &fromFolder, const QString &fileName, const QString &toFolder);
    static bool removeFile(const QString &folder, const QString &fileName);

    static TableDef tableDef(const QString &folder, const QString &table);
    static void addIndex(const QString &folder, const QString &table, const IndexDef &index);
    static void dropIndex(const QString &folder, const QString &table, const QString &indexName);
    static void dropAllIndexes(const QString &folder, const QString &table);
    // Every index of every table of the folder (what deleting index files did).
    static void dropAllIndexesInFolder(const QString &folder);
    // Rebuilds the table to a new definition, copying fields by name through
    // their text conversion; a value that does not convert is left blank.
    static void restructure(const QString &folder, const QString &table, const TableDef &newDef);
    // Appends every row of a table to a table of another folder (or the same),
    // field by field by equal names in row order: values pass as they are
    // where the types agree, else through their text form. A value that does
    // not convert stays blank, a text longer than its new field is cut; each
    // is reported to onLoss. One transaction.
    static void appendRecordsByName(const QString &fromFolder, const QString &fromTable,
                                    const QString &toFolder, const QString &toTable,
                                    const std::function<void(const ValueLoss &)> &onLoss = {});
    static void pack(const QString &folder, const QString &table);
    // Gives back the free space of the whole catalog once (packing every
    // table); TableBusy while another open of any table exists. Nothing
    // happens inside a transaction.
    static void packAll(const QString &folder);
    // A consistent copy of the folder's whole catalog, as last committed, written
    // to a new file (backups and database copies read this, never the live
    // file). Not inside a transaction; the target must not exist.
    static void snapshot(const QString &folder, const QString &targetFile);
    // The catalog file's name inside a data folder.
    static QString catalogFileName();
    // Throws DbError(IoError) naming the fault unless the file is a sound
    // catalog holding only what the engine makes (no views or triggers).
    static void checkCatalogFile(const QString &file);
    // Puts a checked copy of the catalog file in place of the folder's
    // catalog in one write transaction: it completes or the old catalog stays.
    // Not inside a transaction; hold the folder (FolderHold) around it.
    static void replaceCatalog(const QString &folder, const QString &catalogFile);

    // True when another open of the table (in this or another process) holds
    // a lock that keeps an exclusive open out.
    static bool isTableBusy(const QString &folder, const QString &table);
    // Closes the folder's catalog if nothing uses it (before a folder is
    // moved or deleted).
    static void release(const QString &folder);
    // Qualified SQL name of a table ("f2"."pard1") for queries joining folders.
    static QString sqlName(const QString &folder, const QString &table);
};

// TableBusy naming the table in use.
class BusyTableError : public DbError {
public:
    explicit BusyTableError(const QString &table);
    QString table() const { return table_; }

private:
    QString table_;
};

// Holds every table of a folder exclusively from acquire() until the hold
// ends, so that no other open (another process's, or a cursor of this one)
// gets at a table between a busy check and the work that follows it. The
// folder operations of this process (drop, copy over, move, restructure,
// index changes, pack) go on meanwhile. Tables made during the hold are not
// held. A second hold of a folder this process already holds acquires
// nothing of its own.
class FolderHold {
public:
    FolderHold();
    // Acquires at once; BusyTableError names the first table in use.
    explicit FolderHold(const QString &folder);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;
    // False, holding nothing, when a table is in use; *busyTable then names it.
    bool acquire(const QString &folder, QString *busyTable = nullptr);
    void release();
    bool isHeld() const;
    QStringList tables() const;  // the tables held

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
