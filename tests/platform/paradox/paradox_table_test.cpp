/*
 * Checks that Paradox tables are read, told from damaged files, found by name and have records
 * deleted in place. The tables are real files that a support writer makes in a temporary folder of
 * each test. Reading goes in a fixed order: open the file, read a record by its number from 0,
 * then ask for values of that record by field name or index. After a failed open the table must
 * count 0 records and give none. Deletion works on a path rather than an open table, so the tests
 * open the file anew to see its effect.
 */
#include "platform/paradox/paradox_table.h"

#include "support/bad_inputs.h"
#include "support/paradox_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::ParadoxField;

class ParadoxTableTest : public ::testing::Test {
protected:
    // Writes rows under one fixed set of fields, whose order gives the indexes used below: Kodas
    // 0, Kiekis 1, Pavad 2, Data 3, Nr 4. An invalid QVariant in a row stands for a blank field.
    // The path comes back even if writing failed, with the failure recorded.
    QString write(const QList<QList<QVariant>> &rows, const QString &name = QStringLiteral("Kaup_inv_datai.db")) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(testsupport::WriteParadoxTable(
            path,
            {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}, {"Pavad", pxfAlpha, 30}, {"Data", pxfDate, 4},
             {"Nr", pxfShort, 2}},
            rows));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ParadoxTableTest, ReadsFieldsByNameAndRecordsInOrder) {
    const QString path = write({{10, 2.5, QStringLiteral("Šaltibarščiai ąčę"), QStringLiteral("2024.03.31"), 7},
                                {11, QVariant(), QVariant(), QVariant(), QVariant()},
                                {-3, -0.125, QStringLiteral("x"), QStringLiteral("1999.12.01"), -2}});
    paradox::Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    EXPECT_EQ(t.fields().size(), 5);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("kiekis")), 1);  // names without regard to case
    EXPECT_EQ(t.fieldIndex(QStringLiteral("Nėra")), -1);
    ASSERT_EQ(t.recordCount(), 3);
    ASSERT_TRUE(t.read(0));
    EXPECT_EQ(t.value(QStringLiteral("Kodas")).toInt(), 10);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("KIEKIS")).toDouble(), 2.5);
    EXPECT_EQ(t.value(QStringLiteral("Pavad")).toString(), QStringLiteral("Šaltibarščiai ąčę"));
    EXPECT_EQ(t.value(QStringLiteral("Data")).toString(), QStringLiteral("2024.03.31"));
    EXPECT_EQ(t.value(QStringLiteral("Nr")).toInt(), 7);
    ASSERT_TRUE(t.read(1));
    EXPECT_EQ(t.value(QStringLiteral("Kodas")).toInt(), 11);
    // A blank field gives an invalid QVariant, not 0 or an empty text, so a caller can tell it
    // from a stored zero.
    for (const char *empty : {"Kiekis", "Pavad", "Data", "Nr"})
        EXPECT_FALSE(t.value(QLatin1String(empty)).isValid()) << empty;
    ASSERT_TRUE(t.read(2));
    EXPECT_EQ(t.value(0).toInt(), -3);
    EXPECT_DOUBLE_EQ(t.value(1).toDouble(), -0.125);
    EXPECT_EQ(t.value(3).toString(), QStringLiteral("1999.12.01"));
    EXPECT_EQ(t.value(4).toInt(), -2);
    EXPECT_FALSE(t.read(3));
    EXPECT_FALSE(t.value(QStringLiteral("Nėra")).isValid());
}

// A number field that holds no number is told from a blank one: NaN (in
// both of its stored forms) and the infinities are not a number, their texts
// those the file-number reader refuses; a blank field is empty, a stored
// zero 0.
TEST_F(ParadoxTableTest, ANumberThatIsNoNumberIsToldFromABlankField) {
    const QList<testsupport::StoredNumberCase> cases = testsupport::StoredNumberCases();
    QList<QList<QVariant>> rows;
    for (const testsupport::StoredNumberCase &c : cases) rows.append({1, c.value, QStringLiteral("x"), QVariant(), 1});
    const QString path = write(rows);
    paradox::Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    ASSERT_EQ(t.recordCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const testsupport::StoredNumberCase &c = cases.at(i);
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(t.read(i));
        EXPECT_EQ(t.isNotANumber(QStringLiteral("Kiekis")), c.notANumber);
        // Validity marks the blank field and isNotANumber the one that holds no number; a stored
        // zero is valid and is a number.
        EXPECT_EQ(t.value(QStringLiteral("Kiekis")).isValid(), c.value.isValid());
        EXPECT_EQ(t.value(QStringLiteral("Kiekis")).toString(), QLatin1String(c.shown));
        // The other fields of the record read as they stand.
        EXPECT_FALSE(t.isNotANumber(QStringLiteral("Kodas")));
        EXPECT_EQ(t.value(QStringLiteral("Kodas")).toInt(), 1);
    }
}

TEST_F(ParadoxTableTest, RefusesWhatIsNoWholeParadoxTable) {
    QList<QList<QVariant>> many;
    // A record takes 4 + 8 + 30 + 4 + 2 = 48 bytes, so 500 rows make at least 24000 bytes, and the
    // short pieces taken below clearly lack data.
    for (int i = 0; i < 500; ++i)
        many.append({i, double(i), QStringLiteral("prekė %1").arg(i), QVariant(), QVariant()});
    const QString whole = write(many, QStringLiteral("whole.db"));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    ASSERT_GT(bytes.size(), 4096);

    struct Case {
        const char *name;
        QByteArray content;
        const char *message;
    };
    // The message tells two failures apart: content without a full table head is no Paradox table,
    // while a file whose head is whole but whose last 1000 bytes are gone is a damaged one.
    const Case cases[] = {
        {"text.db", QByteArray("Kodas;Kiekis\r\n10;2\r\n"), "Failas nėra Paradox lentelė: "},
        {"empty.db", QByteArray(), "Failas nėra Paradox lentelė: "},
        {"head.db", bytes.left(40), "Failas nėra Paradox lentelė: "},
        {"cut.db", bytes.left(bytes.size() - 1000), "Paradox lentelės failas sugadintas: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        paradox::Table t;
        EXPECT_FALSE(t.open(path));
        EXPECT_TRUE(t.error().startsWith(QString::fromUtf8(c.message))) << t.error().toStdString();
        EXPECT_EQ(t.recordCount(), 0);
        EXPECT_FALSE(t.read(0));
    }
    paradox::Table missing;
    EXPECT_FALSE(missing.open(dir_.filePath(QStringLiteral("nera.db"))));
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("Nerastas failas: ")));

    paradox::Table t;
    // The uncut file opens with all its rows, so the refusal of cut.db comes from the missing end
    // and not from what was written.
    ASSERT_TRUE(t.open(whole)) << t.error().toStdString();
    ASSERT_EQ(t.recordCount(), 500);
    ASSERT_TRUE(t.read(499));
    EXPECT_EQ(t.value(QStringLiteral("Pavad")).toString(), QStringLiteral("prekė 499"));
}

TEST_F(ParadoxTableTest, FindsTheFileWithoutRegardToCase) {
    // The file on disk is all capitals, and the name returned must be that real one, since the
    // spelling asked for would not open on a file system that heeds case.
    write({}, QStringLiteral("KAUP_INV_DATAI.DB"));
    EXPECT_EQ(QFileInfo(paradox::FindTableFile(dir_.path(), QStringLiteral("Kaup_inv_datai.db"))).fileName(),
              QStringLiteral("KAUP_INV_DATAI.DB"));
    EXPECT_TRUE(paradox::FindTableFile(dir_.path(), QStringLiteral("kitas.db")).isEmpty());
}

// Rows deleted in place by a whole-number key, the rest read back by name
// (Lithuanian letters too); a table with an index file beside it, a field it
// lacks or a file that is no table left as it was.
TEST_F(ParadoxTableTest, DeletesRecordsByKeyInPlace) {
    const QString path = write({{1, 1.0, QStringLiteral("Ąžuolas"), QVariant(), 1},
                                {2, 2.0, QStringLiteral("Beržas"), QVariant(), 2},
                                {3, 3.0, QStringLiteral("Čiobrelis"), QVariant(), 3},
                                {4, 4.0, QStringLiteral("Ąžuolas"), QVariant(), 4},
                                {5, 5.0, QStringLiteral("Šermukšnis"), QVariant(), 5}});
    // Opens the table anew on each call, so the list shows what is in the file now. If it does not
    // open, the error text is the only entry and shows up in the comparison.
    auto names = [&] {
        QStringList out;
        paradox::Table t;
        if (!t.open(path)) return QStringList{t.error()};
        for (int i = 0; i < t.recordCount(); ++i)
            if (t.read(i)) out << QString::number(t.value(QStringLiteral("kodas")).toLongLong()) + u' ' + t.value(QStringLiteral("Pavad")).toString();
        return out;
    };
    int deleted = -1;
    QString error;
    // Key 9 matches no record, which is no failure: the call succeeds and counts only the 2 rows
    // removed.
    ASSERT_TRUE(paradox::DeleteRecordsByKey(path, QStringLiteral("KODAS"), {2, 4, 9}, &deleted, &error)) << error.toStdString();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1 Ąžuolas"), QStringLiteral("3 Čiobrelis"), QStringLiteral("5 Šermukšnis")}));
    // By a short field too.
    ASSERT_TRUE(paradox::DeleteRecordsByKey(path, QStringLiteral("Nr"), {5}, &deleted, &error));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1 Ąžuolas"), QStringLiteral("3 Čiobrelis")}));

    EXPECT_FALSE(paradox::DeleteRecordsByKey(path, QStringLiteral("Nera"), {1}, &deleted, &error));
    // An empty file with the table's base name is enough to stop the deletion, so its presence
    // counts, not its content. Deleting rows would leave a real index pointing at records that are
    // gone.
    QFile index(dir_.filePath(QStringLiteral("Kaup_inv_datai.X02")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_FALSE(paradox::DeleteRecordsByKey(path, QStringLiteral("Kodas"), {1}, &deleted, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Kaup_inv_datai.X02")));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(names().size(), 2);
    const QString text = dir_.filePath(QStringLiteral("tekstas.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(paradox::DeleteRecordsByKey(text, QStringLiteral("Kodas"), {1}, &deleted, &error));
    QFile again(text);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The 4096 bytes must match exactly, so a refused deletion may leave no write behind.
    EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));
}

}  // namespace
