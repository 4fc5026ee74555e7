// The edits of one table (or of one master's key range of it) kept in memory
// until a save writes them: rows changed, inserted and deleted. A row keeps
// the key it was read with, so an edited key updates the right row. A save
// applies the caches of one window in one write transaction; on any engine
// error nothing is written and every cache stays as it was.
#pragma once

#include "platform/db/db_types.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace core {

using RowValues = QMap<QString, QVariant>;  // field name -> value (null: blank)

// Two stored values are the same: null and empty text are one blank, as the
// engine stores them; values of other types compare as text.
bool sameStoredValue(const QVariant &a, const QVariant &b);

class ChangeCache {
public:
    enum class RowState { Inserted, Modified, Deleted };
    struct Row {
        int id = 0;                // stable handle of the cached row
        RowState state = RowState::Inserted;
        QVariantList originalKey;  // primary key as read; empty for an inserted row
        RowValues values;          // inserted: the whole row; modified: changed fields
    };

    // keyFields: the primary key of the table, in key order.
    ChangeCache(const QString &folder, const QString &table, const QStringList &keyFields);

    QString folder() const { return folder_; }
    QString table() const { return table_; }
    QStringList keyFields() const { return keyFields_; }

    // A detail cache: rows belong to the master whose key is held in
    // masterFields (leading fields of this table's key). Inserted rows take
    // the master's key when applied.
    void setMaster(const QStringList &masterFields, const QVariantList &masterKey);
    // A master not stored yet: it has no stored rows, so a later key edit moves
    // none (the key first proposed may belong to another master).
    void setNewMaster(const QStringList &masterFields, const QVariantList &masterKey);
    QVariantList masterKey() const { return masterKey_; }
    // The master's key was edited: the cached rows and, when applied, the
    // stored rows of the old key move to the new one.
    void rekeyMaster(const QVariantList &newMasterKey);

    // Returns the handle of the new row.
    int insertRow(const RowValues &values);
    // An edit of a stored row (by its key as read) or of an inserted one (by
    // handle); later edits of the same row merge. Returns the row's handle.
    int editStored(const QVariantList &originalKey, const RowValues &changes);
    void editInserted(int id, const RowValues &changes);
    // A stored row is marked deleted; an inserted one simply goes.
    void deleteStored(const QVariantList &originalKey);
    void deleteInserted(int id);

    bool isEmpty() const { return rows_.empty() && !rekeyPending(); }
    const std::vector<Row> &rows() const { return rows_; }
    const Row *findStored(const QVariantList &originalKey) const;
    const Row *findById(int id) const;
    bool isDeleted(const QVariantList &originalKey) const;
    void clear();

    // After a successful apply: the values of the auto-increment fields of
    // the rows inserted, in insertion order.
    const std::vector<RowValues> &insertedAutoValues() const { return autoValues_; }

    // What a refused apply reports: the table, the row (its key values) and
    // the engine error.
    struct Failure {
        QString table;
        QString row;
        db::ErrorCode code = db::ErrorCode::None;
        QString message;
        int rowId = 0;  // the cached row that failed; 0 when none
    };
    struct ApplyResult {
        bool ok = true;
        Failure failure;
        explicit operator bool() const { return ok; }
    };

    // Writes the caches in the given order in one write transaction (deleted
    // rows first, then changed, then inserted, per cache). On success the
    // caches are emptied; on an engine error everything is rolled back and
    // the caches are left exactly as they were. extraWork, when given, runs
    // inside the same transaction after the caches (other writes of the save).
    static ApplyResult apply(const std::vector<ChangeCache *> &caches,
                             const std::function<void()> &extraWork = {});

private:
    bool rekeyPending() const {
        return !masterFields_.isEmpty() && masterStored_ && masterKey_ != storedMasterKey_;
    }
    Row *findStoredRow(const QVariantList &originalKey);
    void writeRows(std::vector<RowValues> *autoValues, int *failedRow) const;
    void committed(std::vector<RowValues> autoValues);

    QString folder_;
    QString table_;
    QStringList keyFields_;
    QStringList masterFields_;
    QVariantList masterKey_;
    QVariantList storedMasterKey_;
    bool masterStored_ = true;
    std::vector<Row> rows_;
    std::vector<RowValues> autoValues_;
    int nextId_ = 1;
};

// The text of a key as a message names a row: values joined by "; ".
QString keyText(const QVariantList &key);

}  // namespace core
