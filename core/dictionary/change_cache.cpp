/*
 * Collects edits to a table's rows in memory and writes them out in one transaction. The edit
 * methods keep at most one entry per stored row, found by the key it was read with, while inserted
 * rows are found by handle. apply runs writeRows for each cache and calls committed after the
 * commit, so a failed save can be corrected and repeated. A master key that differs from
 * storedMasterKey_ marks a move of rows that the next apply has to write.
 */
#include "core/dictionary/change_cache.h"

#include "core/table_changes.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace core {

namespace {

void putValues(db::Table &t, const RowValues &values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        t.field(it.key()).setValue(it.value());
}

// Fields and key values pair up by position; the shorter list ends the loop.
void putMaster(db::Table &t, const QStringList &fields, const QVariantList &key) {
    for (int i = 0; i < fields.size() && i < key.size(); ++i)
        t.field(fields.at(i)).setValue(key.at(i));
}

}  // namespace

// A key of 2 and "A7" gives "2; A7".
QString keyText(const QVariantList &key) {
    QStringList parts;
    for (const QVariant &v : key)
        parts << (v.typeId() == QMetaType::QDate ? db::dateToText(v.toDate()) : v.toString());
    return parts.join(QStringLiteral("; "));
}

ChangeCache::ChangeCache(const QString &folder, const QString &table, const QStringList &keyFields)
    : folder_(folder), table_(table), keyFields_(keyFields) {}

// Both copies of the key start equal, so no move is pending until rekeyMaster changes masterKey_.
void ChangeCache::setMaster(const QStringList &masterFields, const QVariantList &masterKey) {
    masterFields_ = masterFields;
    masterKey_ = masterKey;
    storedMasterKey_ = masterKey;
    masterStored_ = true;
}

// setMaster turns masterStored_ on, so it is turned off after that call; rekeyPending then stays
// false through later key edits until committed turns it on again.
void ChangeCache::setNewMaster(const QStringList &masterFields, const QVariantList &masterKey) {
    setMaster(masterFields, masterKey);
    masterStored_ = false;
}

// Leaves storedMasterKey_ alone: its difference from masterKey_ is what rekeyPending reports, and
// writeRows needs it to find the old rows. Each originalKey stays too, as the table still holds
// the row under it.
void ChangeCache::rekeyMaster(const QVariantList &newMasterKey) {
    masterKey_ = newMasterKey;
    for (Row &r : rows_) {
        if (r.state == RowState::Deleted) continue;
        for (int i = 0; i < masterFields_.size() && i < newMasterKey.size(); ++i)
            r.values[masterFields_.at(i)] = newMasterKey.at(i);
    }
}

int ChangeCache::insertRow(const RowValues &values) {
    Row r;
    r.id = nextId_++;
    r.state = RowState::Inserted;
    r.values = values;
    // The master fields go in last and win over what the caller passed for them.
    for (int i = 0; i < masterFields_.size() && i < masterKey_.size(); ++i)
        r.values[masterFields_.at(i)] = masterKey_.at(i);
    rows_.push_back(r);
    return r.id;
}

// Inserted rows are passed over because their originalKey is empty and names no stored row.
ChangeCache::Row *ChangeCache::findStoredRow(const QVariantList &originalKey) {
    for (Row &r : rows_)
        if (r.state != RowState::Inserted && r.originalKey == originalKey) return &r;
    return nullptr;
}

const ChangeCache::Row *ChangeCache::findStored(const QVariantList &originalKey) const {
    return const_cast<ChangeCache *>(this)->findStoredRow(originalKey);
}

const ChangeCache::Row *ChangeCache::findById(int id) const {
    for (const Row &r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

bool ChangeCache::isDeleted(const QVariantList &originalKey) const {
    const Row *r = findStored(originalKey);
    return r && r->state == RowState::Deleted;
}

int ChangeCache::editStored(const QVariantList &originalKey, const RowValues &changes) {
    Row *r = findStoredRow(originalKey);
    if (!r) {
        Row n;
        n.id = nextId_++;
        n.state = RowState::Modified;
        n.originalKey = originalKey;
        rows_.push_back(n);
        // push_back may move the vector's storage, so the pointer is taken after it. Pointers got
        // earlier from findStored or findById may no longer be valid either.
        r = &rows_.back();
    }
    // A row marked deleted comes back as modified with just these changes, since deleteStored
    // emptied its values.
    r->state = RowState::Modified;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) r->values[it.key()] = it.value();
    return r->id;
}

// Does nothing when the handle is unknown or belongs to a stored row.
void ChangeCache::editInserted(int id, const RowValues &changes) {
    for (Row &r : rows_)
        if (r.id == id && r.state == RowState::Inserted)
            for (auto it = changes.cbegin(); it != changes.cend(); ++it) r.values[it.key()] = it.value();
}

// The mark replaces earlier edits of the row; a row not cached yet gets an entry holding just its
// key.
void ChangeCache::deleteStored(const QVariantList &originalKey) {
    Row *r = findStoredRow(originalKey);
    if (!r) {
        Row n;
        n.id = nextId_++;
        n.originalKey = originalKey;
        rows_.push_back(n);
        r = &rows_.back();
    }
    r->state = RowState::Deleted;
    r->values.clear();
}

void ChangeCache::deleteInserted(int id) {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [id](const Row &r) { return r.id == id && r.state == RowState::Inserted; }),
                rows_.end());
}

void ChangeCache::clear() {
    rows_.clear();
    // The current master key now counts as the stored one, so a pending move is dropped along with
    // the rows.
    storedMasterKey_ = masterKey_;
}

// failedRow is set before each row is touched, so that when an engine error leaves this method
// apply can tell which row caused it.
void ChangeCache::writeRows(std::vector<RowValues> *autoValues, int *failedRow) const {
    db::Table t(folder_, table_);
    t.open();
    t.setIndex(QString());
    // A changed row must still be in the table, else the save ends with this error; a row to be
    // deleted may be missing.
    auto locate = [&](const Row &r) {
        if (!t.findKey(r.originalKey))
            throw db::DbError(db::ErrorCode::NoCurrentRecord,
                              QStringLiteral("Įrašas %1 pašalintas").arg(keyText(r.originalKey)));
    };
    const bool rekey = rekeyPending();
    // Deletions go first to free their keys: with row 5 deleted and a new row 5 inserted, the old
    // one is gone before the new one is posted.
    for (const Row &r : rows_) {
        if (r.state != RowState::Deleted) continue;
        *failedRow = r.id;
        if (t.findKey(r.originalKey)) t.remove();  // gone already: nothing to do
    }
    for (const Row &r : rows_) {
        if (r.state != RowState::Modified) continue;
        *failedRow = r.id;
        locate(r);
        db::EditGuard g(t);
        putValues(t, r.values);
        // An entry made after rekeyMaster lacks the new master fields, so they are put in here for
        // every changed row.
        if (rekey) putMaster(t, masterFields_, masterKey_);
        g.post();
    }
    if (rekey) {
        // Rows of the old master key the cache did not touch move along.
        *failedRow = 0;
        t.setRange(storedMasterKey_, storedMasterKey_);
        // Posting the new master key takes the row out of the range, so each pass starts again at
        // the first row left; stepping with next could skip one. The loop ends when the range is
        // empty.
        for (t.first(); !t.eof(); t.first()) {
            db::EditGuard g(t);
            putMaster(t, masterFields_, masterKey_);
            g.post();
        }
        t.cancelRange();
    }
    QStringList autoFields;
    for (const db::FieldDef &f : t.def().fields)
        if (f.type == db::FieldType::AutoInc) autoFields << f.name;
    for (const Row &r : rows_) {
        if (r.state != RowState::Inserted) continue;
        *failedRow = r.id;
        db::EditGuard g(t, db::EditGuard::Start::Insert);
        putValues(t, r.values);
        putMaster(t, masterFields_, masterKey_);
        g.post();
        // Read after the post, when the engine has given the row its numbers.
        RowValues back;
        for (const QString &f : autoFields) back[f] = t.field(f).value();
        autoValues->push_back(back);
    }
}

void ChangeCache::committed(std::vector<RowValues> autoValues) {
    // Modified and deleted entries go as well, so their handles find nothing from here on.
    rows_.clear();
    storedMasterKey_ = masterKey_;
    masterStored_ = true;
    autoValues_ = std::move(autoValues);
}

// Catches db::DbError alone; another exception from extraWork passes to the caller, with committed
// not yet called.
ChangeCache::ApplyResult ChangeCache::apply(const std::vector<ChangeCache *> &caches,
                                            const std::function<void()> &extraWork) {
    ApplyResult result;
    // Held outside the caches until the commit, so a failure leaves their earlier
    // insertedAutoValues in place.
    std::vector<std::vector<RowValues>> autoValues(caches.size());
    const ChangeCache *current = nullptr;
    int failedRow = 0;
    try {
        db::Transaction tr;
        for (size_t i = 0; i < caches.size(); ++i) {
            current = caches[i];
            failedRow = 0;
            current->writeRows(&autoValues[i], &failedRow);
        }
        // An error in extraWork or in the commit belongs to no cache, so the failure then names no
        // table or row.
        current = nullptr;
        if (extraWork) extraWork();
        tr.commit();
    } catch (const db::DbError &e) {
        result.ok = false;
        result.failure.code = e.code();
        result.failure.message = e.message();
        if (current) {
            result.failure.table = current->table_;
            result.failure.rowId = failedRow;
            // Handles start at 1, so a failedRow of 0 finds no row and the row text stays empty.
            if (const Row *r = current->findById(failedRow)) {
                QVariantList key = r->originalKey;
                // An inserted row has no original key; the message names it by the key values
                // typed for it.
                if (r->state == RowState::Inserted || key.isEmpty()) {
                    key.clear();
                    for (const QString &f : current->keyFields_) key << r->values.value(f);
                }
                result.failure.row = keyText(key);
            }
        }
        return result;
    }
    for (size_t i = 0; i < caches.size(); ++i) caches[i]->committed(std::move(autoValues[i]));
    for (const ChangeCache *c : caches) noteTableWritten(c->table_);
    return result;
}

}  // namespace core
