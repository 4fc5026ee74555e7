/*
 * Fills the lock mark table with rows of two users and checks that deleting one user's marks
 * leaves the other's row.
 */
#include "core/ui/lock_wait_window.h"

#include <gtest/gtest.h>

#include "core/services/services_test_support.h"

namespace {

using servicestest::appendRow;
using LockWaitWindow = servicestest::Company;

TEST_F(LockWaitWindow, ClosingDeletesOnlyTheUsersLockMarks) {
    const QString marks = QStringLiteral("uzrakintitable.db");
    // Jonas has the first and the third row, so a delete that stops after one match would leave
    // buh2.db behind.
    appendRow(dataFolder(), marks, {"pard1.db", "Jonas", "2026.12.13 10:00:00"});
    appendRow(dataFolder(), marks, {"pirk1.db", "Ona", "2026.12.13 10:01:00"});
    appendRow(dataFolder(), marks, {"buh2.db", "Jonas", "2026.12.13 10:02:00"});
    core::TfUzrakintiTable w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Prašom palaukti..."));
    w.DeleteUserLockMarks(dataFolder(), QStringLiteral("Jonas"));
    EXPECT_EQ(servicestest::rows(dataFolder(), marks), QStringList{"pirk1.db|Ona|2026.12.13 10:01:00"});
}

}  // namespace
