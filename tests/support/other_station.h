// Another station reading a data folder's catalog in a transaction of its
// own, through the SQLite the engine has loaded: while it reads, no commit
// of this process gets through. With it a test makes a commit fail as a
// catalog held elsewhere makes it fail: failNextCommit() gives the next
// commit that meets the reading up at once (the engine's busy question
// answered "no") and ends the reading then, so later commits pass. Its
// write() changes the catalog as another station's save would, committed at
// once (a dictionary row deleted while this station's question waits).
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
        busy_ = reinterpret_cast<decltype(busy_)>(dlsym(RTLD_DEFAULT, "sqlite3_busy_timeout"));
        if (open_ && exec_ && close_) open_((dataFolder + QStringLiteral("/tarvel.sqlite")).toUtf8().constData(), &db_);
        if (db_ && busy_) busy_(db_, 2000);
        // Its writes keep the case-insensitive indexes as the engine does.
        if (db_) db::detail::registerCollation(db_);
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
        if (writing_) exec_(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        reading_ = writing_ = false;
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
    // One statement in a transaction of its own (tables by their lower-case
    // names, `DELETE FROM pirktiek WHERE Tpkodas = 300`); false when it failed.
    bool write(const char *sql) { return db_ && !reading_ && exec_(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The statement in a write of its own left open: this station still
    // reads the rows as they were, and its next write transaction waits;
    // the write commits at that wait (the engine's busy question answered
    // "wait again"), so that it lands between this station's checks and
    // its write. False when the statement failed.
    bool writeWhenWaitedFor(const char *sql) {
        if (!db_ || reading_ || exec_(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        if (exec_(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            exec_(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        writing_ = true;
        db::detail::setWaitLimits(20, 5000);
        db::setBusyQuestion([this](const QString &) {
            if (writing_ && exec_(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                writing_ = false;
                ++committedOnWait_;
            }
            return true;
        });
        return true;
    }
    // How many writes committed at a wait of this station.
    int committedOnWait() const { return committedOnWait_; }

private:
    decltype(&sqlite3_open) open_ = nullptr;
    decltype(&sqlite3_exec) exec_ = nullptr;
    decltype(&sqlite3_close) close_ = nullptr;
    decltype(&sqlite3_busy_timeout) busy_ = nullptr;
    sqlite3 *db_ = nullptr;
    bool reading_ = false;
    bool writing_ = false;
    int givenUp_ = 0;
    int committedOnWait_ = 0;
};

}  // namespace testsupport
