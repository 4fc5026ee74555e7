// A write of the company's settings file: written, or told in one of its two
// texts (held by another workstation; not written) with the file as it was.
#include "core/pdb_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/prompter.h"
#include "support/held_settings_file.h"

namespace {

using Result = ini::IniFile::UpdateResult;

// Each test gets its own folder with a small settings file and a prompter that records the
// messages. scoped_ points at prompter_, so it must be declared after it: members are built in
// order and destroyed in reverse.
class PdbWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile f(pdb());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DBAZE]\nAdresas=c:\\duom\n");
    }
    QString pdb() const { return dir_.filePath("firma.pdb"); }
    // A file that cannot be opened reads as empty, the same as an empty file.
    static QByteArray bytes(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The section is not in the file made by SetUp, so a write has to add it and leave [DBAZE]
    // alone. The value has a letter outside ASCII, which must survive the round trip.
    static ini::IniFile::Changes oneKey() {
        ini::IniFile::Changes c;
        c.writeString("SYSTEM", "KlientaiEXCEL", "/home/buhalterė");
        return c;
    }
    static QString busy(const QString &path) {
        return "Duomenų bazės nustatymų failą " + path + " šiuo metu rašo kita darbo vieta. Pakartokite vėliau.";
    }
    static QString notWritten(const QString &path) {
        return "Nepavyko įrašyti duomenų bazės nustatymų failo " + path + ".";
    }

    QTemporaryDir dir_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(PdbWrite, WrittenQuietlyAndSeenByTheFileObject) {
    ini::IniFile file(pdb());
    EXPECT_TRUE(core::SavePdbChanges(file, oneKey(), 50));
    // Read through the same object without reopening, so the save must also update what the object
    // holds.
    EXPECT_EQ(file.readString("SYSTEM", "KlientaiEXCEL"), "/home/buhalterė");
    EXPECT_TRUE(core::SavePdbChanges(pdb(), oneKey(), 50));
    // A fresh object reads the file from disk: the key that was there before the two writes is
    // still there.
    EXPECT_EQ(ini::IniFile(pdb()).readString("DBAZE", "Adresas"), "c:\\duom");
    EXPECT_EQ(prompter_.texts(), QStringList());
}

// Another workstation holds the file's lock for the whole wait.
TEST_F(PdbWrite, AHeldFileIsToldAndLeftAsItWas) {
    const QByteArray before = bytes(pdb());
    testsupport::HeldSettingsFile elsewhere(pdb());
    // Without the lock really held, the write below would go through and the test would say
    // nothing about waiting.
    ASSERT_TRUE(elsewhere.held());
    EXPECT_FALSE(core::SavePdbChanges(pdb(), oneKey(), 50));
    // The lock must be gone before the second write further down, which is expected to succeed.
    elsewhere.release();
    EXPECT_EQ(prompter_.texts(), QStringList{busy(pdb())});
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].kind, core::MessageKind::Error);
    EXPECT_EQ(bytes(pdb()), before);
    // Let go, the same write goes through.
    prompter_.asked.clear();
    EXPECT_TRUE(core::SavePdbChanges(pdb(), oneKey(), 50));
    EXPECT_EQ(prompter_.texts(), QStringList());
}

// A file that cannot be written (its folder gone, a folder in its place):
// the other text, nothing made.
TEST_F(PdbWrite, AFileThatCannotBeWrittenIsTold) {
    // The folder "nera" is never created, so the file has no place to go.
    const QString gone = dir_.filePath("nera/firma.pdb");
    const QString folder = dir_.filePath("katalogas.pdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {gone, folder}) {
        SCOPED_TRACE(path.toStdString());
        // texts() is built from asked, so clearing it leaves only the message of this path to
        // compare.
        prompter_.asked.clear();
        EXPECT_FALSE(core::SavePdbChanges(path, oneKey(), 50));
        EXPECT_EQ(prompter_.texts(), QStringList{notWritten(path)});
    }
    // A failed write must not create the missing folder and file on its way.
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Needs no fixture: the text depends only on the result and the path, and no file is touched.
// Success gives an empty text, "Busy" has its own, and the other three results share one.
TEST(PdbWriteText, EveryResultHasItsText) {
    const QString path = "/duom/firma.pdb";
    const struct {
        Result result;
        QString text;
    } cases[] = {
        {Result::Done, QString()},
        {Result::Busy, "Duomenų bazės nustatymų failą /duom/firma.pdb šiuo metu rašo kita darbo vieta. Pakartokite vėliau."},
        {Result::NoLock, "Nepavyko įrašyti duomenų bazės nustatymų failo /duom/firma.pdb."},
        {Result::Unreadable, "Nepavyko įrašyti duomenų bazės nustatymų failo /duom/firma.pdb."},
        {Result::WriteFailed, "Nepavyko įrašyti duomenų bazės nustatymų failo /duom/firma.pdb."},
    };
    for (const auto &c : cases) EXPECT_EQ(core::PdbWriteFailureText(c.result, path), c.text) << int(c.result);
}

}  // namespace
