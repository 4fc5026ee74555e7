// What the reference-data models share: the next code of a numbered table,
// a save's failure shown, and for the cards with detail grids (clients,
// departments) the fields a save writes, the detail grids kept under the
// shown code and the question before edits are lost.
#pragma once

#include "core/dictionary/change_cache.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

namespace core {
class DictionaryCardModel;
class GridEditModel;
}  // namespace core

namespace refdata {

// The last code in the table's primary order + 1 (1 for an empty table).
qint64 NextCodeAfterLast(const QString &folder, const char *table, const char *codeField);

// True when the save wrote; otherwise a repeated key shows what keyExists
// shows (given the failing table), any other engine error its text.
bool SaveSucceeded(const core::ChangeCache::ApplyResult &result,
                   const std::function<void(const QString &table)> &keyExists);

// An empty code or grid cell: null or blanks only.
bool BlankCardValue(const QVariant &v);

// The card's edited fields as they stand, to compare a save with.
core::RowValues CardFieldValues(const core::DictionaryCardModel &card);
// The fields a save writes: all of them for a new row, otherwise only those
// changed since `loaded`, so another workstation's changes of other fields stay.
core::RowValues ChangedCardFields(const core::DictionaryCardModel &card, const core::RowValues &loaded, bool whole);

// Points a cached detail grid at the master's code and reads its rows; for
// a master not stored yet a later edit of the code moves only the cached rows.
void ShowDetailRows(core::GridEditModel &grid, const QString &masterField, const QVariant &code, bool stored);
// Drops the new rows whose own key (the second key field) is still empty.
void DropUnfinishedRows(std::initializer_list<core::GridEditModel *> grids);

// Question 6: "Taip" runs save (true when saved), "Ne" runs discard,
// "Atsisakyti" stays. True when the caller may go on.
bool ResolveCardEdits(const std::function<bool()> &save, const std::function<void()> &discard);

}  // namespace refdata
