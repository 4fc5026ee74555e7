// Another station reading a data folder's catalog in a transaction of its
// own, through the SQLite the engine has loaded: while it reads, no commit
// of this process gets through. With it a test makes a commit fail as a
// catalog held elsewhere makes it fail: failNextCommit() gives the next
// commit that meets the reading up at once (the engine's busy question
// answered "no") and ends the reading then, so later commits pass.
#pragma once

#include "platform/db/db_internal.h"
#include "platform/db/engine.h"

#include <QString>

#include <dlfcn.h>
#include <sqlite3.h>

namespace testsupport {

class OtherStation {
public:
    explicit OtherStation(const QString &dataFolder) {
        open_ = reinterpret_cast<decltype(open_)>(dlsym(RTLD_DEFAULT, "sqlite3_open"));
        exec_ = reinterpret_cast<decltype(exec_)>(dlsym(RTLD_DEFAULT, "sqlite3_exec"));
        close_ = reinterpret_cast<decltype(close_)>(dlsym(RTLD_DEFAULT, "sqlite3_close"));
        if (open_ && exec_ && close_) open_((dataFolder + QStringLiteral("/tarvel.sqlite")).toUtf8().constData(), &db_);
    }
    ~OtherStation() {
        end();
        if (db_) close_(db_);
        db::setBusyQuestion({});
        db::detail::setWaitLimits(db::detail::kPatienceMs, db::detail::kGiveUpMs);
    }
    OtherStation(const OtherStation &) = delete;
    OtherStation &operator=(const OtherStation &) = delete;

    // Begins the reading; false when the catalog could not be read.
    bool read() {
        reading_ = db_ && exec_(db_, "BEGIN; SELECT count(*) FROM _tv_tables", nullptr, nullptr, nullptr) == SQLITE_OK;
        return reading_;
    }
    void end() {
        if (reading_) exec_(db_, "COMMIT", nullptr, nullptr, nullptr);
        reading_ = false;
    }
    // The next commit that meets the reading gives up; the reading ends then.
    void failNextCommit() {
        db::detail::setWaitLimits(20, 200);
        db::setBusyQuestion([this](const QString &) {
            ++givenUp_;
            end();
            return false;
        });
    }
    int givenUp() const { return givenUp_; }

private:
    decltype(&sqlite3_open) open_ = nullptr;
    decltype(&sqlite3_exec) exec_ = nullptr;
    decltype(&sqlite3_close) close_ = nullptr;
    sqlite3 *db_ = nullptr;
    bool reading_ = false;
    int givenUp_ = 0;
};

}  // namespace testsupport
