// The data engine as a whole: one process-wide connection that every folder
// in use is attached to, used from one thread. Its hooks (waiting for other
// processes) and its end.
#pragma once

#include <QString>

#include <functional>

namespace db {

// While another process holds a folder, the engine waits with short growing
// sleeps. After about 10 s of waiting it asks this hook whether to go on
// (what: the folder or folders waited for); true waits again, false gives up
// with DbError(TableBusy). The hook runs between attempts, never inside an
// SQLite call, so it may use the engine, but not the cursor or query whose
// call is waiting. With no hook the engine waits up to 60 s before giving up.
// An empty function removes the hook.
void setBusyQuestion(std::function<bool(const QString &what)> ask);

// Tests only: no syncing and the rollback journal in memory, so a test
// process runs fast; rollback still works, a crash may corrupt. Never used by
// the program.
void setTestDurability(bool fast);

// The folder whose tables are buffers rebuilt when needed (the session's
// work folder; an empty name: none). Its commits keep their journal, so a
// crash of the program still rolls a half-written one back, but are not
// synced to the disk; a catalog of it found damaged (as an unsynced one may
// be after a power loss) is put aside as "<catalog>.damaged", and the folder
// starts with an empty one. A later call takes the place of the earlier.
void setScratchFolder(const QString &folder);

// For a period closing's working copy of a catalog, which only this process
// uses and which is packed into a new file or thrown away afterwards:
//
// The pages its deletes and drops free are not overwritten with zeros. The
// system SQLite overwrites them by default, sending every freed page through
// the rollback journal and back to the file. Lasts while the folder stays
// attached: call it inside the transaction that deletes.
void skipFreedPageOverwrite(const QString &folder);
// A copy of the folder's catalog as last committed, page for page (free
// pages too), into a new file: quicker than Folder::snapshot, which packs.
// Not inside a transaction; the target must not exist.
void copyCatalogPages(const QString &folder, const QString &targetFile);
// Folder::replaceCatalog for a file this process has just written with
// Folder::snapshot: its pages and trees are read through (quick_check), not
// every index entry compared with its row again. A file from elsewhere
// goes through Folder::replaceCatalog.
void replaceCatalogWithOwnCopy(const QString &folder, const QString &catalogFile);

// Closes every table and detaches every folder (program end, tests).
void shutdown();

}  // namespace db
