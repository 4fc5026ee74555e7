/*
 * Steps through, renumbers and deletes stored documents, working on whichever header and line
 * tables the caller names. A delete asks the user first, waits for the tables, and then removes
 * line rows and header row inside one transaction, so nothing counts until the commit. A row held
 * elsewhere surfaces as an exception from the row removal, which the delete turns into a message
 * and a false result.
 */
#include "stock/document_parts.h"

#include "core/asks.h"
#include "core/lock_wait.h"
#include "core/table_changes.h"
#include "documents/numbering.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/stock_documents.h"

namespace stock {

// With documents 3, 5 and 9 stored and number 6 given, Next returns 9. Prior returns 9 too, or 5
// with priorBelowUnstored. From 12, past the end, both return 9.
std::optional<int> numberAfterMove(const QString &folder, const QString &table, const QString &numberField, int number,
                                   DocumentMove m, bool priorBelowUnstored) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty())
        return std::nullopt;
    // Stepping back from the first document stays on it, so the cursor is on a row when the number
    // is read at the end.
    auto stepBack = [&t] {
        t.prior();
        if (t.bof())
            t.first();
    };
    switch (m) {
    case DocumentMove::First: t.first(); break;
    case DocumentMove::Last: t.last(); break;
    case DocumentMove::Prior:
        if (t.findKey({number})) {
            stepBack();
        } else {
            // The search lands on the nearest higher number, or at the end of the table when there
            // is none.
            t.findNearest({number});
            if (t.eof())
                t.last();
            else if (priorBelowUnstored)
                stepBack();
        }
        break;
    case DocumentMove::Next:
        if (t.findKey({number})) {
            t.next();
            if (t.eof())
                t.last();
        } else {
            t.findNearest({number});
            if (t.eof())
                t.last();
        }
        break;
    }
    return int(t.field(numberField).asInteger());
}

void removeRangeWaiting(db::Table &t) {
    t.first();
    while (!t.eof()) {
        if (core::WaitForRecordUnlock(t))
            throw ENeraLikucio(lotLockedText());
        // The loop has no next(): it relies on the removal leaving the cursor on the following
        // row.
        t.remove();
    }
}

int typedNumberKept(const core::Answers &answers, const QString &folder, const QString &table,
                    const QString &numberField, int typed) {
    const documents::NumberSeries series{folder, table, QString(), {}, numberField};
    if (!documents::numberTaken(series, typed))
        return typed;
    // The notice only informs; the replacement number is returned whatever the user does with it.
    answers.show(core::Ask::notice(4, QString::number(typed)));
    return int(documents::freeNumberAfter(series, typed, 9));
}

bool deleteStoredDocument(const core::Answers &answers, const QString &folder, const char *header,
                          std::initializer_list<DocumentLines> lines, int number) {
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes)
        return false;
    QList<const char *> tables{header};
    for (const DocumentLines &l : lines)
        tables << l.table;
    for (const char *table : tables) {
        db::Table t(folder, QString::fromLatin1(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t))
            return false;
    }
    try {
        db::Transaction tr;
        db::Table h(folder, QString::fromLatin1(header));
        h.open();
        // Tested inside the transaction and before the first removal. A header that is not found
        // does not stop the delete: lines stored under the number still go.
        if (h.findKey({number}) && h.field(QStringLiteral("Tpoz")).asString().trimmed() == QLatin1String("T")) {
            tr.rollback();
            answers.show(core::Ask::refusal(0, QStringLiteral("Dokumentas patvirtintas.Pašalinti negalima!")));
            return false;
        }
        for (const DocumentLines &l : lines) {
            db::Table rows(folder, QString::fromLatin1(l.table));
            rows.open();
            if (l.index)
                rows.setIndexFields(QString::fromLatin1(l.index));
            // The number must be the leading field of the index in use, as the range is given by
            // it alone.
            rows.setRange({number}, {number});
            removeRangeWaiting(rows);
        }
        h.setRange({number}, {number});
        removeRangeWaiting(h);
        h.cancelRange();
        tr.commit();
    } catch (const ENeraLikucio &e) {
        answers.show(core::Ask::refusal(0, e.text()));
        return false;
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    // Reached only after the commit, so a refused or failed delete is not noted as a write.
    core::noteTableWritten(QString::fromLatin1(header));
    return true;
}

}  // namespace stock
