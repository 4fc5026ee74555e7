// Waiting for a table or record lock that another user holds, before a
// document changes shared tables. A wait probes for about five seconds, then
// asks the user whether to keep waiting. The wait keeps the window painted.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace core {

// Probes per series before the question is asked.
constexpr int kLockProbesPerSeries = 10;

// Pause after a locked probe (500 ms); tests shorten it.
int lockProbeIntervalMs();
void setLockProbeIntervalMs(int ms);

// One probe of the table's current record: true when another cursor (of this
// or another process) holds its lock, or when this cursor itself is editing it.
// Engine errors propagate.
bool IsRecordLockedByOther(db::Table &table);

// True when the table (or record) is still locked and the user chose not to
// retry; false when it is free (or the table is missing). Engine errors of a
// probe propagate.
bool WaitForTableUnlock(db::Table &table);
bool WaitForRecordUnlock(db::Table &table);
// WaitForRecordUnlock before a write of the record: inside the caller's
// write transaction the free record is held at once (db::Table::holdRecordForWrite).
bool WaitForRecordHold(db::Table &table);

// The question the engine asks after a long wait for a folder another
// process writes (db::setBusyQuestion): retry or give up, as the lock wait
// asks. True: wait on. The save that waits stays intact either way.
bool AskBusyRetry(const QString &what);
// Makes AskBusyRetry the engine's busy question.
void installBusyQuestion();

// Deletes the rows of userName from the data folder's lock marks
// "uzrakintitable.db" (its second field holds the user); nothing when the
// folder has no such table.
void DeleteUserLockMarks(const QString &dataFolder, const QString &userName);

}  // namespace core
