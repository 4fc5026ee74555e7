// Changing another program's dBase table in place: records appended by field
// in the table's own types and widths, marked deleted, and the table packed.
#include "platform/dbf/dbf_table.h"

#include "support/dbf_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DbfWriter, AppendsCutsNumbersAndLetters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PLU.dbf"));
    ASSERT_TRUE(testsupport::WriteDbf(path, {{"NAME", 'C', 5}, {"PRICE", 'N', 10, 2}, {"DEPT", 'N', 2}, {"ON", 'L', 1}},
                                      {{{QStringLiteral("Senas"), 1.0, 1, true}}}));
    dbf::Writer w;
    ASSERT_TRUE(w.open(path)) << w.error().toStdString();
    const int rec = w.appendRecord();
    EXPECT_EQ(rec, 1);
    EXPECT_TRUE(w.setText(rec, w.fieldIndex(QStringLiteral("name")), QStringLiteral("Šaltibarščiai")));
    EXPECT_TRUE(w.setText(rec, w.fieldIndex(QStringLiteral("price")), QStringLiteral("3,5")));
    EXPECT_TRUE(w.setNumber(rec, w.fieldIndex(QStringLiteral("dept")), 9));
    EXPECT_TRUE(w.setText(rec, w.fieldIndex(QStringLiteral("on")), QStringLiteral("T")));
    // A text that is no number is refused for a number field, the field named.
    EXPECT_FALSE(w.setText(rec, 1, QStringLiteral("abc")));
    EXPECT_TRUE(w.error().contains(QStringLiteral("PRICE")));
    w.close();
    dbf::Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.text(1, 0), QStringLiteral("Šalti"));  // cut to the width of 5, letters whole
    EXPECT_EQ(t.text(1, 1), QStringLiteral("3.50"));
    EXPECT_EQ(t.text(1, 2), QStringLiteral("9"));
    EXPECT_TRUE(t.logical(1, 3));
}

TEST(DbfWriter, PackKeepsTheLiveRecordsInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    ASSERT_TRUE(testsupport::WriteDbf(path, {{"CODE", 'C', 4}},
                                      {{{QStringLiteral("1")}}, {{QStringLiteral("2")}, true}, {{QStringLiteral("3")}}}));
    {
        dbf::Writer w;
        ASSERT_TRUE(w.open(path));
        EXPECT_TRUE(w.markDeleted(0));
        EXPECT_FALSE(w.markDeleted(7));
    }
    QString error;
    ASSERT_TRUE(dbf::PackTable(path, &error)) << error.toStdString();
    dbf::Table t;
    ASSERT_TRUE(t.open(path));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text(0, 0), QStringLiteral("3"));
    EXPECT_FALSE(t.isDeleted(0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("T.dbf")});
    // No dBase table: refused, the file left as it was.
    const QString text = dir.filePath(QStringLiteral("x.dbf"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no table");
    f.close();
    EXPECT_FALSE(dbf::PackTable(text, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("dBase")));
    dbf::Writer w;
    EXPECT_FALSE(w.open(dir.filePath(QStringLiteral("none.dbf"))));
}

}  // namespace
