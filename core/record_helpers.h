// Shared operations on tables and grids: duplicating records with some fields
// changed, copying a table by field names, packing the data folder, closing
// the cached look-up tables of other windows and file deletion by mask.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace core {

// Passed among the new values: the field gets no new value.
constexpr qint64 NoValueSentinel = -2147483647;

// Up to this many fields a record can be duplicated.
constexpr int kMaxDuplicatedFields = 60;

// "Lentelėje per daug laukų." for a table of more fields.
class TooManyFieldsError : public std::runtime_error {
public:
    TooManyFieldsError();
};

// One record's fields as texts, slot i for field i.
struct TMemoryTableRecord {
    QStringList values;
};

// Appends a copy of the current record and sets the named fields (names
// separated by ";"; values[i] for name i, one value for one name). A value
// equal to NoValueSentinel clears the field. The copy stays unposted.
// Auto-increment fields get their own new value.
void DuplicateCurrentRecord(db::Table &table, const QString &fieldNames, const QVariantList &values);

// Appends and posts a copy of every record of the cursor (within its range and
// filter) with the named fields set; NoValueSentinel keeps the copied value.
// Copies are never copied again.
void DuplicateAllRecords(db::Table &table, const QString &fieldNames, const QVariantList &values);

// Appends every record from the source's current one to its end into the
// target, copying same-named fields as text (a field that does not convert is
// left blank), then closes both.
void CopyTableByFieldNames(db::Table &source, db::Table &target);

// Copies the default printed forms (dokum1.db, dokum2.db of "Uninst__.___"
// beside the program) into the data folder's form tables when all four exist,
// both in one transaction. A failure is reported and copies nothing.
void AppendDefaultDocumentForms(const QString &dataFolder);

// Packs every table of the folder; the open database's when empty.
void PackAllTables(const QString &dataFolder = QString());

// Windows that cache look-up tables register a closer; CloseCachedLookupTables
// calls every one and closes the cursors of the program's posting and look-up
// services. The id removes the closer again.
int addCachedLookupCloser(std::function<void()> closer);
void removeCachedLookupCloser(int id);
void CloseCachedLookupTables();

// Deletes every file (and table) matching the mask in the mask's folder.
void DeleteFilesByMask(const QString &pathWithMask);

}  // namespace core
