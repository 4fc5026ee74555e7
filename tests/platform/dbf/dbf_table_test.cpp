// The dBase reader over fixtures written with the same library: fields by
// name, Lithuanian letters, deleted records, files that are no dBase table.
#include "platform/dbf/dbf_table.h"

#include "support/dbf_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <shapefil.h>

namespace {

TEST(DbfTable, FieldsByNameLettersAndDeletedRecords) {
    QTemporaryDir dir;
    // The trailing true of the second record sets its deletion mark, while DEL is an ordinary
    // logical field. The two are checked apart below, by isDeleted and by logical.
    ASSERT_TRUE(testsupport::WriteDbf(dir.filePath(QStringLiteral("MENU.DBF")), {{"CODE", 'C', 10}, {"NAME", 'C', 40}, {"PRICE", 'N', 12, 2}, {"DEL", 'L', 1}},
                                      {{{QStringLiteral("1"), QStringLiteral("Šaltibarščiai"), 3.5, false}},
                                       {{QStringLiteral("2"), QStringLiteral("Ištrintas"), 1.0, true}, true}}));
    // Found without regard to the case of its name (the library writes ".dbf").
    const QString path = dbf::findFileIgnoringCase(dir.path(), QStringLiteral("Menu.DBF"));
    // The search for "Menu.DBF" must give back the spelling on disk, with the stem in capitals and
    // the extension in small letters.
    ASSERT_TRUE(path.endsWith(QStringLiteral("/MENU.dbf"))) << path.toStdString();
    dbf::Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    EXPECT_EQ(t.recordCount(), 2);
    const int name = t.fieldIndex(QStringLiteral("Name"));
    ASSERT_GE(name, 0);
    // A field that is not there gives -1, which is why the index of NAME is asserted to be at
    // least 0 before it is used.
    EXPECT_EQ(t.fieldIndex(QStringLiteral("nėra")), -1);
    EXPECT_EQ(t.text(0, name), QStringLiteral("Šaltibarščiai"));
    EXPECT_DOUBLE_EQ(t.number(0, t.fieldIndex(QStringLiteral("price"))), 3.5);
    EXPECT_FALSE(t.logical(0, t.fieldIndex(QStringLiteral("Del"))));
    EXPECT_TRUE(t.logical(1, t.fieldIndex(QStringLiteral("Del"))));
    EXPECT_FALSE(t.isDeleted(0));
    EXPECT_TRUE(t.isDeleted(1));
    // A null QString equals an empty one, so this holds for either when nothing is found.
    EXPECT_EQ(dbf::findFileIgnoringCase(dir.path(), QStringLiteral("kitas.dbf")), QString());
}

TEST(DbfTable, FilesThatAreNoDbaseTableAreRefused) {
    QTemporaryDir dir;
    dbf::Table t;
    EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("none.dbf"))));
    EXPECT_FALSE(t.error().isEmpty());
    // The extension is right and the content is not, so the refusal has to come from reading the
    // bytes. The same Table has already failed once and must now give the reason for this file.
    const QString text = dir.filePath(QStringLiteral("text.dbf"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Code;Name\r\n1;Sriuba\r\n");
    f.close();
    EXPECT_FALSE(t.open(text));
    EXPECT_TRUE(t.error().contains(QStringLiteral("dBase")));
    EXPECT_FALSE(t.isOpen());
}

}  // namespace

namespace {

// The code page named by the file's mark: UTF-8 when its .cpg says so, else Windows-1257.
TEST(DbfTable, CodePageFromTheFilesMark) {
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(QStringLiteral("utf8.dbf"));
    {
        DBFHandle h = DBFCreateEx(QFile::encodeName(utf8).constData(), "UTF-8");
        ASSERT_NE(h, nullptr);
        // DBFAddField returns the index of the new field, 0 here, or -1 on failure. The width
        // counts bytes: the 13 letters take 16 in UTF-8, well within 40.
        ASSERT_GE(DBFAddField(h, "NAME", FTString, 40, 0), 0);
        ASSERT_TRUE(DBFWriteStringAttribute(h, 0, 0, QStringLiteral("Šaltibarščiai").toUtf8().constData()));
        // Closing writes the table out, so it must come before the reads below.
        DBFClose(h);
    }
    const QString cp1257 = dir.filePath(QStringLiteral("cp1257.dbf"));
    ASSERT_TRUE(testsupport::WriteDbf(cp1257, {{"NAME", 'C', 40}}, {{{QStringLiteral("Šaltibarščiai")}}}));
    for (const QString &path : {utf8, cp1257}) {
        dbf::Table t;
        ASSERT_TRUE(t.open(path, dbf::Table::CodePage::FromMark)) << t.error().toStdString();
        EXPECT_EQ(t.text(0, 0), QStringLiteral("Šaltibarščiai")) << path.toStdString();
    }
    // Opened without FromMark, the mark is not followed and the UTF-8 bytes come out as other
    // letters.
    dbf::Table asCp1257;
    ASSERT_TRUE(asCp1257.open(utf8));
    EXPECT_NE(asCp1257.text(0, 0), QStringLiteral("Šaltibarščiai"));
}

}  // namespace
