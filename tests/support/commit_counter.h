// The commits of the engine's connection while the counter lives, counted
// through SQLite's commit hook (looked up in the SQLite the engine loaded):
// a test checks that many rows went in one write, not one commit each.
#pragma once

#include "platform/db/db_internal.h"

#include <dlfcn.h>
#include <sqlite3.h>

namespace testsupport {

class CommitCounter {
public:
    CommitCounter() {
        hook_ = reinterpret_cast<decltype(hook_)>(dlsym(RTLD_DEFAULT, "sqlite3_commit_hook"));
        if (hook_ && db::detail::Session::active()) hook_(db::detail::Session::get().db(), &CommitCounter::count, this);
    }
    ~CommitCounter() {
        if (hook_ && db::detail::Session::active()) hook_(db::detail::Session::get().db(), nullptr, nullptr);
    }
    CommitCounter(const CommitCounter &) = delete;
    CommitCounter &operator=(const CommitCounter &) = delete;

    // False when the hook could not be set (the count then means nothing).
    bool counting() const { return hook_ && db::detail::Session::active(); }
    int commits() const { return commits_; }

private:
    static int count(void *self) {
        ++static_cast<CommitCounter *>(self)->commits_;
        return 0;  // the commit goes on
    }
    decltype(&sqlite3_commit_hook) hook_ = nullptr;
    int commits_ = 0;
};

}  // namespace testsupport
