// What the contract and order list does besides showing rows: the word that
// confirms the deletion of every shown record, and that deletion, one
// write transaction per header with its plan and lines.
#pragma once

#include "core/asks.h"
#include "platform/forward.h"

#include <QString>

namespace contracts {

// TPoFPasalinimasDlg: "taip" in any letter case confirms; anything else
// (a blank before it too) does not.
bool deletionConfirmed(const QString &typed);

// Deletes every header of sutart1.db the condition shows (the list's kind
// and the user's filter), each with its payment plan and goods lines in a
// transaction of its own. A header that cannot go stops the run with the
// engine's message; those deleted before stay. The count deleted.
int DeleteVisibleRecords(const QString &dataFolder, const db::Condition &shown, const core::Answers &answers);

}  // namespace contracts
