// Saved rows announced to whoever shows their table: a list re-reads when a
// card, a grid or a document wrote the table it lists. Table names are file
// names ("SASK.DB", "pard1.db") compared without regard to case.
#pragma once

#include <QString>

#include <functional>

namespace core {

using TableWrittenListener = std::function<void(const QString &table)>;

// The listener is called after every committed write of a table; its id.
int listenForTableWrites(TableWrittenListener listener);
void stopListeningForTableWrites(int id);
// Called by the writers once their transaction has committed.
void noteTableWritten(const QString &table);
bool sameTable(const QString &a, const QString &b);

}  // namespace core
