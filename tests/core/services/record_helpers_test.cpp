/*
 * Exercises the helpers that copy records within a table and between tables, add the default
 * document forms, pack tables, delete files by mask and close cached lookup tables. Most tests use
 * a fixture that makes one table of lines in a company's data folder, act through a cursor or a
 * folder path, and then read the rows back as texts joined by "|". The last two tests need no
 * company and work on a temporary folder or on plain counters.
 */
#include "core/record_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "services_test_support.h"

namespace {

using servicestest::appendRow;
using servicestest::fieldDef;
using servicestest::rows;

const QString kLines = QStringLiteral("eilutes.db");

class RecordHelpers : public servicestest::Company {
protected:
    void SetUp() override {
        Company::SetUp();
        db::TableDef def;
        def.fields << fieldDef("Dnum", db::FieldType::Integer) << fieldDef("Eil", db::FieldType::Integer)
                   << fieldDef("Pav", db::FieldType::Alpha, 20) << fieldDef("Suma", db::FieldType::Number)
                   << fieldDef("Data", db::FieldType::Date);
        // The key is Dnum with Eil, so a copy can be posted only if it changes at least one of the
        // two.
        def.indexes << servicestest::primaryIndex({"Dnum", "Eil"});
        db::Folder::createTable(dataFolder(), kLines, def);
    }
    // Three lines of document 1; the third has a blank Pav, which shows how a blank field is
    // copied.
    void addLines() {
        appendRow(dataFolder(), kLines, {1, 1, "Pienas", 1.25, "2026.01.05"});
        appendRow(dataFolder(), kLines, {1, 2, "Duona", 0.8, "2026.01.05"});
        appendRow(dataFolder(), kLines, {1, 3, "", 3, "2026.01.06"});
    }
};

TEST_F(RecordHelpers, DuplicateCurrentRecordSetsNamedFieldsAndLeavesCopyUnposted) {
    addLines();
    struct Case {
        QString names;
        QVariantList values;
        QString expected;
    } cases[] = {
        {"Eil", {7}, "1|7|Duona|0.8|2026.01.05"},
        {"Dnum;Pav", {2, "Sviestas"}, "2|2|Sviestas|0.8|2026.01.05"},
        {"Dnum;Pav;Suma", {3, int(core::NoValueSentinel), core::NoValueSentinel}, "3|2|||2026.01.05"},
    };
    for (const Case &c : cases) {
        db::Table t(dataFolder(), kLines);
        t.open();
        ASSERT_TRUE(t.findKey({1, 2}));
        core::DuplicateCurrentRecord(t, c.names, c.values);
        EXPECT_EQ(t.state(), db::Table::State::Insert) << c.names.toStdString();
        // The helper leaves the copy in insert state, so the caller can still change it and has to
        // post it.
        t.post();
        QStringList r;
        for (int i = 0; i < t.fieldCount(); ++i)
            r << t.fieldByPos(i).asString();
        EXPECT_EQ(r.join('|'), c.expected) << c.names.toStdString();
    }
    // Three lines plus one copy from each of the three cases.
    EXPECT_EQ(rows(dataFolder(), kLines).size(), 6);
}

TEST_F(RecordHelpers, DuplicateAllRecordsCopiesEachOnceAndSentinelKeepsValue) {
    addLines();
    db::Table t(dataFolder(), kLines);
    t.open();
    // Here the sentinel keeps each record's own Pav instead of blanking it. The copies with Dnum 9
    // sort after the originals, so a plain walk to the end of the table would meet its own copies
    // and go on copying; each original must be copied once.
    core::DuplicateAllRecords(t, "Dnum;Pav", {9, core::NoValueSentinel});
    EXPECT_EQ(rows(dataFolder(), kLines),
              (QStringList{"1|1|Pienas|1.25|2026.01.05", "1|2|Duona|0.8|2026.01.05", "1|3||3|2026.01.06",
                           "9|1|Pienas|1.25|2026.01.05", "9|2|Duona|0.8|2026.01.05", "9|3||3|2026.01.06"}));
    // The cursor ends on the first record, not on the last copy.
    EXPECT_EQ(t.recNo(), 1);

    // Only the records in the cursor's range are copied.
    t.setRange({9}, {9});
    core::DuplicateAllRecords(t, "Dnum", {10});
    t.cancelRange();
    // The range holds the three records of document 9, so six rows become nine. Without the range
    // all six would be copied, giving twelve.
    EXPECT_EQ(t.recordCount(), 9);
}

TEST_F(RecordHelpers, DuplicateAllRecordsThroughAnExclusiveCursor) {
    addLines();
    db::Table t(dataFolder(), kLines);
    t.open(db::OpenMode::Exclusive);
    // The cursor holds the table exclusively, so the copying must manage with this cursor and not
    // depend on opening the table a second time.
    core::DuplicateAllRecords(t, "Dnum", {4});
    // Closed first because rows() gets only the folder and the name and cannot use this exclusive
    // cursor.
    t.close();
    EXPECT_EQ(rows(dataFolder(), kLines).size(), 6);
    EXPECT_EQ(rows(dataFolder(), kLines).last(), QStringLiteral("4|3||3|2026.01.06"));
}

TEST_F(RecordHelpers, DuplicateAllRecordsOfEmptyTableChangesNothing) {
    db::Table t(dataFolder(), kLines);
    t.open();
    core::DuplicateAllRecords(t, "Dnum", {2});
    EXPECT_TRUE(rows(dataFolder(), kLines).isEmpty());
}

TEST_F(RecordHelpers, TableOfSixtyOneFieldsIsRefusedByBothDuplications) {
    db::TableDef def;
    for (int i = 1; i <= 61; ++i)
        def.fields << fieldDef(QStringLiteral("F%1").arg(i), db::FieldType::Integer);
    db::Folder::createTable(dataFolder(), "platus.db", def);
    QVariantList row;
    for (int i = 1; i <= 61; ++i)
        row << i;
    appendRow(dataFolder(), "platus.db", row);
    db::Table t(dataFolder(), "platus.db");
    t.open();
    // Caught by hand because the message is checked too; EXPECT_THROW looks only at the type.
    try {
        core::DuplicateCurrentRecord(t, "F1", {5});
        FAIL() << "no exception";
    } catch (const core::TooManyFieldsError &e) {
        EXPECT_STREQ(e.what(), "Lentelėje per daug laukų.");
    }
    // The refusal leaves no half-made copy behind: the cursor is still browsing and the table
    // keeps its one record.
    EXPECT_EQ(t.state(), db::Table::State::Browse);
    EXPECT_THROW(core::DuplicateAllRecords(t, "F1", {5}), core::TooManyFieldsError);
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(RecordHelpers, UnknownFieldNameRaisesTheEngineError) {
    addLines();
    db::Table t(dataFolder(), kLines);
    t.open();
    EXPECT_THROW(core::DuplicateCurrentRecord(t, "Nera", {1}), db::DbError);
    // A wrong name must not leave the cursor in insert state, where a later post could write an
    // unfinished record.
    EXPECT_EQ(t.state(), db::Table::State::Browse);
}

TEST_F(RecordHelpers, CopyTableByFieldNamesCopiesSameNamedFieldsFromCurrentRecord) {
    addLines();
    db::TableDef def;
    // Pav is a number here: texts that do not convert stay blank.
    def.fields << fieldDef("Kita", db::FieldType::Alpha, 5) << fieldDef("Suma", db::FieldType::Number)
               << fieldDef("Pav", db::FieldType::Number) << fieldDef("Eil", db::FieldType::Integer);
    db::Folder::createTable(dataFolder(), "kopija.db", def);
    db::Table source(dataFolder(), kLines);
    source.open();
    source.next();  // from the second record on
    db::Table target(dataFolder(), "kopija.db");
    // The target is handed over unopened and the source open; both are closed afterwards, so a
    // caller must reopen the source to go on using it.
    core::CopyTableByFieldNames(source, target);
    EXPECT_FALSE(source.isOpen());
    EXPECT_FALSE(target.isOpen());
    EXPECT_EQ(rows(dataFolder(), "kopija.db"), (QStringList{"|0.8||2", "|3||3"}));
}

// The four tables are dokum1.db and dokum2.db, each in the program's "Uninst__.___" folder and in
// the data folder.
TEST_F(RecordHelpers, DefaultFormsAreAddedOnlyWhenAllFourTablesExist) {
    db::TableDef def;
    def.fields << fieldDef("Kodas", db::FieldType::Integer) << fieldDef("Pav", db::FieldType::Alpha, 20);
    const QString uninst = QDir(programFolder()).filePath("Uninst__.___");
    QDir().mkpath(uninst);
    for (const QString &t : {QStringLiteral("dokum1.db"), QStringLiteral("dokum2.db")}) {
        db::Folder::dropTable(uninst, t);
        db::Folder::createTable(uninst, t, def);
        // The row carries its table's name, so samples put into the wrong table would show.
        appendRow(uninst, t, {1, t});
        db::Folder::dropTable(dataFolder(), t);
    }
    db::Folder::createTable(dataFolder(), "dokum1.db", def);
    core::AppendDefaultDocumentForms(dataFolder());
    // dokum2.db is still absent from the data folder, so even dokum1.db, whose sample exists, gets
    // nothing.
    EXPECT_TRUE(rows(dataFolder(), "dokum1.db").isEmpty());

    db::Folder::createTable(dataFolder(), "dokum2.db", def);
    core::AppendDefaultDocumentForms(dataFolder());
    EXPECT_EQ(rows(dataFolder(), "dokum1.db"), QStringList{"1|dokum1.db"});
    EXPECT_EQ(rows(dataFolder(), "dokum2.db"), QStringList{"1|dokum2.db"});
    db::Folder::release(uninst);
}

// The shipped samples are read without writing beside them: the program
// folder may be read-only, and no lock file appears there.
TEST_F(RecordHelpers, DefaultFormsAreReadWithoutWritingIntoTheProgramFolder) {
    db::TableDef def;
    def.fields << fieldDef("Kodas", db::FieldType::Integer) << fieldDef("Pav", db::FieldType::Alpha, 20);
    const QString uninst = QDir(programFolder()).filePath("Uninst__.___");
    QDir().mkpath(uninst);
    for (const QString &t : {QStringLiteral("dokum1.db"), QStringLiteral("dokum2.db")}) {
        db::Folder::dropTable(uninst, t);
        db::Folder::createTable(uninst, t, def);
        appendRow(uninst, t, {7, t});
        db::Folder::dropTable(dataFolder(), t);
        db::Folder::createTable(dataFolder(), t, def);
    }
    db::Folder::release(uninst);
    // Only the catalog file is left, so any other file found at the end was made by the reading.
    for (const QString &f : QDir(uninst).entryList(QDir::Files))
        if (f != db::Folder::catalogFileName()) QFile::remove(QDir(uninst).filePath(f));
    const QFile::Permissions was = QFile(uninst).permissions();
    QFile(uninst).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    core::AppendDefaultDocumentForms(dataFolder());
    // Restored before the checks, so that a failure cannot leave a folder that later cleanup is
    // unable to empty.
    QFile(uninst).setPermissions(was);
    // This also catches a written file when the user, such as root, is not held back by the
    // permissions.
    EXPECT_EQ(QDir(uninst).entryList(QDir::Files), QStringList{db::Folder::catalogFileName()});
    EXPECT_EQ(rows(dataFolder(), "dokum1.db"), QStringList{"7|dokum1.db"});
    EXPECT_EQ(rows(dataFolder(), "dokum2.db"), QStringList{"7|dokum2.db"});
}

TEST_F(RecordHelpers, PackAllTablesKeepsTheRows) {
    addLines();
    core::PackAllTables();
    EXPECT_EQ(rows(dataFolder(), kLines).size(), 3);
}

TEST(FilesByMask, DeletesMatchingFilesAndTablesOnly) {
    QTemporaryDir dir;
    for (const char *name : {"a.txt", "b.TXT", "c.dat"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits the mask must be left standing.
    QDir(dir.path()).mkdir("d.txt");
    db::TableDef def;
    def.fields << fieldDef("A", db::FieldType::Integer);
    db::Folder::createTable(dir.path(), "darbo.db", def);
    core::DeleteFilesByMask(dir.filePath("*.txt"));
    // A table is removed by its mask as well, and the folder's catalog must no longer list it,
    // which tableExists checks below.
    core::DeleteFilesByMask(dir.filePath("*.db"));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.TXT")));
    EXPECT_TRUE(QFile::exists(dir.filePath("c.dat")));
    EXPECT_TRUE(QDir(dir.filePath("d.txt")).exists());
    EXPECT_FALSE(db::Folder::tableExists(dir.path(), "darbo.db"));
    // Released before the temporary folder is deleted at the end of the test.
    db::Folder::release(dir.path());
}

TEST(CachedLookupTables, EveryRegisteredCloserRunsUntilRemoved) {
    int a = 0, b = 0;
    // The closers capture local counters by reference, so both must be removed before the test
    // returns.
    const int ia = core::addCachedLookupCloser([&] { ++a; });
    const int ib = core::addCachedLookupCloser([&] { ++b; });
    core::CloseCachedLookupTables();
    core::removeCachedLookupCloser(ia);
    core::CloseCachedLookupTables();
    core::removeCachedLookupCloser(ib);
    core::CloseCachedLookupTables();
    // The first call runs both closers, the second only b's, the third neither: a ends at 1 and b
    // at 2.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

}  // namespace
