// What the act models share: the act numbers of a header table, the move
// over them and the deletion of an act's rows.
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

namespace fixedassets {

// The numbers of the header table's key field, in key order.
QList<int> ActNumbers(const QString &folder, const char *table, const char *field);

// The index in numbers the move goes to (0 first, 1 prior, 2 next, 3 last)
// from the act of number current (0: none, such as a new act: "prior" then
// goes to the last); -1 when there is nowhere to go.
qsizetype ActMoveTarget(const QList<int> &numbers, int current, bool isNew, int where);

// Deletes the rows of the act from each table in the order given (lines
// first, then the header), inside the caller's transaction.
void DeleteActRows(const QString &folder, std::initializer_list<const char *> tables, const char *field, int id);

}  // namespace fixedassets
