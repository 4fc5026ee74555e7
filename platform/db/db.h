// The data engine: folders of tables on SQLite, in the manner of the old
// desktop table engines (tables named by file name, cursors walking an index,
// shared/exclusive/record locks between processes).
//
// The whole public interface in one include, for the engine's own sources.
// Other code includes only the narrow headers it uses, so that a change to
// one part of the interface rebuilds only its users:
//   db_types.h    errors, field and table definitions, filters
//   folder.h      Folder, FolderHold, BusyTableError
//   table.h       Table (the cursor), Field, Bookmark, EditGuard, TableLockGuard
//   query.h       Query
//   transaction.h Transaction, inTransaction
//   date_text.h   dateToText, textToDate
//   collation.h   compareNoCase, setReindexProgress
//   engine.h      setBusyQuestion, setTestDurability, shutdown
//   index_shape.h outdatedIndexes, remakeIndex
#pragma once

#include "platform/db/collation.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/index_shape.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
