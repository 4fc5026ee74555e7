// Deleting a ledger operation of any type: the checks and the question
// first, then one transaction that undoes the source document's
// confirmation and takes the operation out (history copy, turnovers lowered).
// No window: the card calls it and shows what follows.
#pragma once

#include <QString>

namespace ledger {

enum class DeleteResult {
    Deleted,
    Stopped,  // closed period, a negative answer or another user's operation
    Refused,  // an undo step refused or an error: everything rolled back
};

// The message shown when only the operation's author may delete it.
inline constexpr char kOnlyOwnerDeletesMessage[] = "Šią operaciją gali pašalinti tik vartotojas: ";

// Deletes the operation (Dtip, Dnum) of the data folder (empty: the open
// database), asking first. Every message goes through the prompter.
DeleteResult deleteOperation(const QString &dataFolder, int Dtip, int Dnum);

}  // namespace ledger
