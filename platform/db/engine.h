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

// Closes every table and detaches every folder (program end, tests).
void shutdown();

}  // namespace db
