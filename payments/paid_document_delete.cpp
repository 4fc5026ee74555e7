/*
 * Deletes a stored receipt or payment and picks the document to show next. The question comes
 * first, then the delete under one DocumentSave, and the neighbour is looked up only after the
 * commit, when the header row is gone.
 */
#include "payments/paid_document_delete.h"

#include "core/asks.h"
#include "core/table_changes.h"
#include "documents/document_save.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "platform/db/table.h"

namespace payments::detail {

void deletePaidDocument(const QString &folder, PaidSide side, const PaidDocumentTables &tables, qint64 number,
                        const std::function<void()> &beforeCommit) {
    documents::DocumentSave save{QString()};
    // Has to come before the rows are removed, because what to take off is read from the stored
    // header and lines.
    reverseStoredPaid(folder, side, number);
    removeRows(folder, tables.operation, number);
    removeRows(folder, tables.lines, number);
    removeRows(folder, tables.header, number);
    save.commit(beforeCommit);
    core::noteTableWritten(tableName(tables.header));
}

std::optional<qint64> deleteAsked(const core::Answers &answers, const QString &folder, PaidSide side,
                                  const PaidDocumentTables &tables, qint64 number,
                                  const std::function<void()> &beforeCommit) {
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return std::nullopt;
    try {
        deletePaidDocument(folder, side, tables, number, beforeCommit);
    } catch (const db::DbError &e) {
        // Only a database error becomes a message here; other exceptions pass on to the caller.
        showSaveFailure(answers, e, 0);
        return std::nullopt;
    }
    return documentShownAfterDelete(folder, tables.header, number);
}

qint64 documentShownAfterDelete(const QString &folder, const char *header, qint64 number) {
    db::Table t(folder, tableName(header));
    t.open(db::OpenMode::ReadOnly);
    // With 5, 7 and 9 stored, deleting 7 shows 9; deleting 9 runs past the end and shows 7.
    t.findNearest({number});
    if (t.eof()) t.last();
    if (!t.eof() && !t.isEmpty()) return t.field(QStringLiteral("Mnum")).asInteger();
    return 0;
}

}  // namespace payments::detail
