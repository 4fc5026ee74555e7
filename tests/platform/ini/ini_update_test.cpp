// The locked read-modify-write: the test program runs itself as the other
// process.
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

using Result = ini::IniFile::UpdateResult;

int g_childHoldMs = 0;

void announceAndHold() {
    printf("ready\n");
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(g_childHoldMs));
}

// The other process, by TARVEL_INI_CHILD: "slow:<file>" writes [S] theirs=1
// through an update that holds the lock for half a second after its read;
// "hold:<file>" holds the lock until killed.
TEST(IniChild, Run) {
    const QString what = qEnvironmentVariable("TARVEL_INI_CHILD");
    if (what.isEmpty())
        return;
    const QString kind = what.section(u':', 0, 0);
    ini::IniFile file(what.section(u':', 1));
    if (kind == "plain") {
        // Every plain write path, 500 times, beside the other process.
        printf("ready\n");
        fflush(stdout);
        for (int i = 0; i < 500; ++i) {
            const QString k = QString::number(i);
            switch (i % 5) {
            case 0: EXPECT_TRUE(file.writeString("P", "s" + k, k)); break;
            case 1: EXPECT_TRUE(file.writeInteger("P", "i" + k, i)); break;
            case 2: EXPECT_TRUE(file.writeBool("P", "b" + k, true)); break;
            case 3:
                EXPECT_TRUE(file.writeString("Gone", "g" + k, k));
                EXPECT_TRUE(file.deleteKey("Gone", "g" + k));
                break;
            default:
                EXPECT_TRUE(file.writeString("Erased" + k, "e", k));
                EXPECT_TRUE(file.eraseSection("Erased" + k));
                break;
            }
        }
        return;
    }
    ini::IniFile::Changes changes;
    changes.writeString("S", "theirs", "1");
    g_childHoldMs = kind == "hold" ? 30000 : 500;
    ini::IniFile::UpdateOptions options;
    options.afterRead = announceAndHold;
    EXPECT_EQ(file.update(changes, options), Result::Done);
}

class IniUpdateTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("firma.pdb"); }
    void put(const QByteArray &bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void startChild(const QString &what) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEL_INI_CHILD", what + u':' + path());
        child_.setProcessEnvironment(env);
        child_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=IniChild.*"});
        ASSERT_TRUE(child_.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("ready") && child_.waitForReadyRead(10000))
            out += child_.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.toStdString();
    }
    void TearDown() override {
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished(5000);
        }
    }
    QTemporaryDir dir;
    QProcess child_;
};

// Exactly the keys given change (a key keeps its spelling): others, comments
// and order stay; deleting a missing key or section is no error.
TEST_F(IniUpdateTest, AppliesExactlyTheGivenKeys) {
    put("[TIK_DATA]\nE1=2020.01.01\nForeign=keep\n; note\n[PARAMETRAI]\nOP_NR=5\nPardavimoPP=1\n");
    ini::IniFile file(path());
    ini::IniFile::Changes c;
    c.writeString("tik_data", "e1", "2021.02.03");
    c.writeString("TIK_DATA", "E2", "");
    c.deleteKey("PARAMETRAI", "op_nr");
    c.deleteKey("NONE", "x");
    c.writeBool("PARAMETRAI", "DKPProjektus", true);
    c.writeInteger("NEW", "N", 7);
    ASSERT_EQ(file.update(c), Result::Done);
    EXPECT_EQ(bytes(), QByteArray("[TIK_DATA]\nE1=2021.02.03\nForeign=keep\n; note\nE2=\n"
                                  "[PARAMETRAI]\nPardavimoPP=1\nDKPProjektus=1\n[NEW]\nN=7\n"));
    EXPECT_EQ(file.readString("TIK_DATA", "E1"), "2021.02.03");  // the object sees the result
    EXPECT_TRUE(QFileInfo::exists(ini::IniFile::lockPathFor(path())));
}

// Another process writes a key between our read and our write: the update
// waits for its lock, reads again and keeps that key.
TEST_F(IniUpdateTest, KeepsAKeyAnotherProcessWroteMeanwhile) {
    put("[S]\nold=0\n");
    ini::IniFile file(path());
    EXPECT_EQ(file.readString("S", "old"), "0");  // our earlier read
    startChild("slow");
    ini::IniFile::Changes c;
    c.writeString("S", "ours", "2");
    c.deleteKey("S", "old");
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(file.update(c), Result::Done);
    EXPECT_GE(t.elapsed(), 200);  // it waited for the other writer
    ASSERT_TRUE(child_.waitForFinished(10000));
    EXPECT_EQ(child_.exitCode(), 0) << child_.readAllStandardError().toStdString();
    EXPECT_EQ(bytes(), QByteArray("[S]\ntheirs=1\nours=2\n"));
}

// One process updates its keys while another writes its own through every
// plain write path: no key of either is lost.
TEST_F(IniUpdateTest, PlainWritesBesideUpdatesLoseNoKey) {
    put("[S]\n");
    startChild("plain");
    ini::IniFile file(path());
    // What is tested is that no key is lost, not how long the other writer
    // holds the lock: on a loaded machine it may hold it past the default wait.
    ini::IniFile::UpdateOptions patient;
    patient.waitMs = 60000;
    for (int i = 0; i < 500; ++i) {
        ini::IniFile::Changes c;
        c.writeString("U", "u" + QString::number(i), QString::number(i));
        ASSERT_EQ(file.update(c, patient), Result::Done);
        // A person's updates come apart in time; back to back, on a loaded
        // machine, they could keep the other writer's polling out past its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(child_.waitForFinished(60000));
    EXPECT_EQ(child_.exitCode(), 0) << child_.readAllStandardOutput().toStdString();
    file.reload();
    int lost = 0;
    for (int i = 0; i < 500; ++i) {
        const QString k = QString::number(i);
        lost += file.readString("U", "u" + k) != k;
        switch (i % 5) {
        case 0: lost += file.readString("P", "s" + k) != k; break;
        case 1: lost += file.readInteger("P", "i" + k, -1) != i; break;
        case 2: lost += !file.readBool("P", "b" + k, false); break;
        case 3: lost += file.valueExists("Gone", "g" + k); break;
        default: lost += file.sectionExists("Erased" + k); break;
        }
    }
    EXPECT_EQ(lost, 0);
}

// A lock held past the wait gives Busy and writes nothing; it goes with its
// process.
TEST_F(IniUpdateTest, WaitsWithALimitThenReportsBusy) {
    put("[S]\na=1\n");
    startChild("hold");
    ini::IniFile file(path());
    ini::IniFile::Changes c;
    c.writeString("S", "a", "2");
    ini::IniFile::UpdateOptions o;
    o.waitMs = 150;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(file.update(c, o), Result::Busy);
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(bytes(), QByteArray("[S]\na=1\n"));
    child_.kill();
    child_.waitForFinished(5000);
    EXPECT_EQ(file.update(c, o), Result::Done);
    EXPECT_EQ(bytes(), QByteArray("[S]\na=2\n"));
}

// Two objects of one process exclude each other too (the lock is per open).
TEST_F(IniUpdateTest, ExcludesAnotherUpdateOfThisProcess) {
    put("[S]\na=1\n");
    static ini::IniFile *inner = nullptr;
    static Result innerResult = Result::Done;
    ini::IniFile outer(path());
    ini::IniFile second(path());
    inner = &second;
    ini::IniFile::UpdateOptions o;
    o.afterRead = [] {
        ini::IniFile::Changes c;
        c.writeString("S", "b", "2");
        ini::IniFile::UpdateOptions quick;
        quick.waitMs = 50;
        innerResult = inner->update(c, quick);
    };
    ini::IniFile::Changes c;
    c.writeString("S", "c", "3");
    EXPECT_EQ(outer.update(c, o), Result::Done);
    EXPECT_EQ(innerResult, Result::Busy);
    EXPECT_EQ(bytes(), QByteArray("[S]\na=1\nc=3\n"));
}

// Nothing is written over a file that cannot be read or in a folder where the
// lock cannot be made.
TEST_F(IniUpdateTest, RefusesWhatItCannotDoSafely) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    put("[S]\na=1\n");
    ini::IniFile::Changes c;
    c.writeString("S", "a", "2");
    {
        QFile::setPermissions(path(), QFileDevice::WriteOwner);
        ini::IniFile file(path());
        EXPECT_EQ(file.update(c), Result::Unreadable);
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(bytes(), QByteArray("[S]\na=1\n"));
    }
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    QFile::copy(path(), sub + "/firma.pdb");
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ini::IniFile file(sub + "/firma.pdb");
    EXPECT_EQ(file.update(c), Result::NoLock);
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
