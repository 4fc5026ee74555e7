/*
 * Checks password hashing: a stored text verifies its own password, carries its iteration count
 * with it, and differs each time it is made, while malformed texts are refused. The iteration
 * count is a setting that outlives a single test, so the fixture sets it to 1000 before each one
 * and puts the earlier value back afterwards.
 */
#include "core/password_hash.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = core::passwordHashIterations();
        core::setPasswordHashIterations(1000);
    }
    void TearDown() override { core::setPasswordHashIterations(saved_); }
    int saved_ = 0;
};

TEST_F(PasswordHashTest, VerifiesOnlyTheRightPassword) {
    const QString stored = core::hashPassword(QStringLiteral("mortak"));
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_FALSE(stored.contains("mortak"));
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_TRUE(core::verifyPassword(QStringLiteral("mortak"), stored));
    EXPECT_FALSE(core::verifyPassword(QStringLiteral("Mortak"), stored));
    EXPECT_FALSE(core::verifyPassword(QString(), stored));
    // Lithuanian letters hash as UTF-8.
    const QString lt = core::hashPassword(QStringLiteral("ąžuolas"));
    EXPECT_TRUE(core::verifyPassword(QStringLiteral("ąžuolas"), lt));
    EXPECT_FALSE(core::verifyPassword(QStringLiteral("azuolas"), lt));
}

TEST_F(PasswordHashTest, SaltDiffersEachTimeAndIterationsTravelWithTheHash) {
    const QString a = core::hashPassword("fenz");
    const QString b = core::hashPassword("fenz");
    EXPECT_NE(a, b);
    // The setting is now 5000 but a was made with 1000, so verifying works if the count is read
    // from the stored text and not from the setting.
    core::setPasswordHashIterations(5000);
    EXPECT_TRUE(core::verifyPassword("fenz", a));  // made with 1000
    EXPECT_LE(a.size(), 128);                      // fits the users table's field
}

TEST_F(PasswordHashTest, RejectsTextsThatAreNotHashes) {
    const QString good = core::hashPassword("x");
    // The two replaced counts, 0 and 99999999, rely on SetUp's 1000 being in the text; otherwise
    // replace would change nothing and the good hash would be tested as a bad one.
    const QStringList bad = {
        "x", "", "pbkdf2-sha256$1000$abc", "md5$1000$AAAA$AAAA",
        QString(good).replace("$1000$", "$0$"), QString(good).replace("$1000$", "$99999999$"),
        good.left(good.size() - 4),
    };
    for (const QString &s : bad) {
        EXPECT_FALSE(core::isPasswordHash(s)) << s.toStdString();
        EXPECT_FALSE(core::verifyPassword("x", s)) << s.toStdString();
    }
}

TEST_F(PasswordHashTest, IterationsNeverBelowTheFloor) {
    core::setPasswordHashIterations(1);
    EXPECT_EQ(core::passwordHashIterations(), 1000);
}

}  // namespace
