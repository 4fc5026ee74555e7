#include "stock/document_parts.h"

#include "core/lock_wait.h"
#include "platform/db/table.h"
#include "stock/stock_documents.h"

namespace stock {

std::optional<int> numberAfterMove(const QString &folder, const QString &table, const QString &numberField, int number,
                                   DocumentMove m, bool priorBelowUnstored) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty())
        return std::nullopt;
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
        t.remove();
    }
}

}  // namespace stock
