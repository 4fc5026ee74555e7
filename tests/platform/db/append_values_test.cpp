// A record appended in one call stores exactly what the same values give
// through insert(), setValue() and post(): texts cut to size (letters
// beyond ASCII too), blanks as nulls, whole numbers in and out of a field's
// range, numbers into whole-number fields and back, non-finite numbers,
// dates given as text or as dates; a value one way refuses, the other
// refuses with the same error and stores nothing.
#include "db_test_util.h"
#include "platform/db/db_internal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/stored_rows.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace {

using T = db::FieldType;

struct AppendCase {
    const char *field;
    QVariant value;
};

class AppendValuesTest : public dbtest::DbTest {
protected:
    void makeTable(const QString &in) {
        db::TableDef def;
        def.fields = {dbtest::fieldDef("A", T::Alpha, 5),  dbtest::fieldDef("M", T::Memo),
                      dbtest::fieldDef("S", T::Short),     dbtest::fieldDef("I", T::Integer),
                      dbtest::fieldDef("N", T::Number),    dbtest::fieldDef("Y", T::Money),
                      dbtest::fieldDef("D", T::Date),      dbtest::fieldDef("L", T::Logical)};
        db::Folder::createTable(in, "v.db", def);
    }
};

TEST_F(AppendValuesTest, OneCallStoresWhatAnInsertStores) {
    const QString posted = subFolder("posted"), appended = subFolder("appended");
    makeTable(posted);
    makeTable(appended);
    const double inf = std::numeric_limits<double>::infinity();
    const QList<AppendCase> cases = {
        {"A", "abc"}, {"A", ""}, {"A", QString()}, {"A", "abcdefgh"}, {"A", u"ąčęėįšųūž"_qs},
        {"A", u"ąb"_qs}, {"A", u"a\U0001F600bcd"_qs}, {"A", 42}, {"A", 1.5}, {"A", QDate(2026, 1, 15)},
        {"A", QVariant()}, {"A", qint64(-7)}, {"A", true},
        {"M", QString(300, u'x') + u"ė"_qs}, {"M", ""}, {"M", 12},
        {"S", 5}, {"S", -32768}, {"S", 32767}, {"S", 32768}, {"S", -40000}, {"S", 2.6}, {"S", "12"},
        {"S", ""}, {"S", qint64(7)}, {"S", "x"}, {"S", inf}, {"S", true},
        {"I", std::numeric_limits<int>::max()}, {"I", qint64(std::numeric_limits<int>::max()) + 1},
        {"I", 3.5}, {"I", -3.5}, {"I", "x"}, {"I", QVariant()}, {"I", uint(5)},
        {"N", 1.25}, {"N", 7}, {"N", qint64(1) << 40}, {"N", inf}, {"N", std::nan("")}, {"N", -0.0},
        {"N", "3.5"}, {"N", "abc"}, {"N", 0.1 + 0.2}, {"N", float(0.1f)},
        {"Y", 12.345}, {"Y", -1},
        {"D", "2026.01.15"}, {"D", QDate(2026, 1, 15)}, {"D", "bad"}, {"D", 5}, {"D", " 2026.01.16 "},
        {"D", "2026.02.30"}, {"D", "2026-01-17"}, {"D", ""}, {"D", "2026.01.18 10:00"}, {"D", "2026.1.19"},
        {"L", true}, {"L", 1}, {"L", "taip"},
    };
    db::Table p(posted, "v.db"), a(appended, "v.db");
    p.open();
    a.open();
    for (const AppendCase &c : cases) {
        const int at = p.fieldPos(QString::fromLatin1(c.field));
        QVariantList row(p.fieldCount());
        row[at] = c.value;
        // Another field set too, so that a row is never all blank.
        row[p.fieldPos("L")] = c.field == QByteArrayView("L") ? c.value : QVariant(0);
        const db::ErrorCode viaPost = dbtest::codeOf([&] {
            p.insert();
            for (int i = 0; i < row.size(); ++i)
                if (row[i].isValid())
                    p.fieldByPos(i).setValue(row[i]);
            p.post();
        });
        if (viaPost != db::ErrorCode::None)
            p.cancel();
        const db::ErrorCode viaAppend = dbtest::codeOf([&] { a.appendRecord(row); });
        EXPECT_EQ(viaAppend, viaPost) << c.field << " " << c.value.toString().toStdString();
    }
    const QString postedRows = testsupport::StoredRows(posted, {"v.db"});
    EXPECT_EQ(testsupport::StoredRows(appended, {"v.db"}), postedRows);
    // The cut texts as stored: five characters, a surrogate pair counting two.
    EXPECT_TRUE(postedRows.contains(u"\"ąčęėį\""_qs)) << postedRows.toStdString();
    EXPECT_TRUE(postedRows.contains(u"\"a\U0001F600bc\""_qs)) << postedRows.toStdString();
    EXPECT_TRUE(postedRows.contains(u"\"abcde\""_qs)) << postedRows.toStdString();
    EXPECT_TRUE(postedRows.contains(u"\"2026.01.16\""_qs)) << postedRows.toStdString();
    EXPECT_TRUE(postedRows.contains(u"\"2026.01.17\""_qs)) << postedRows.toStdString();
}

// A text bound from the append's own buffer is the one stored, appends one
// after another in a transaction and after a refused value.
TEST_F(AppendValuesTest, EachAppendStoresItsOwnTexts) {
    makeTable(folder);
    db::Table t(folder, "v.db");
    t.open();
    {
        db::Transaction tx;
        t.appendRecord({"first", u"pirmas ė"_qs});
        EXPECT_EQ(dbtest::codeOf([&] { t.appendRecord({"bad", "memo", "x"}); }), db::ErrorCode::ConvertError);
        t.appendRecord({"2nd", "antras"});
        t.appendRecord({u"ž"_qs});
        tx.commit();
    }
    db::Query q(folder);
    q.exec("SELECT A, M FROM " + db::Folder::sqlName(folder, "v.db") + " ORDER BY _rid");
    QStringList got;
    for (; !q.eof(); q.next())
        got << q.value(0).toString() + u'|' + q.value(1).toString();
    EXPECT_EQ(got, (QStringList{"first|pirmas ė", "2nd|antras", u"ž|"_qs}));
}

// Records appended together store what the same records appended one by
// one store: the numbers of an auto-numbered table in the rows' order and
// following on, a number a row gives, texts cut, blanks, dates as text; a
// value refused stores none of them and takes no number.
TEST_F(AppendValuesTest, RecordsAppendedTogetherStoreWhatOneByOneStores) {
    const auto numbered = [](const QString &in) {
        db::TableDef def;
        def.fields = {dbtest::fieldDef("Nr", T::AutoInc), dbtest::fieldDef("A", T::Alpha, 5),
                      dbtest::fieldDef("I", T::Integer), dbtest::fieldDef("N", T::Number),
                      dbtest::fieldDef("D", T::Date)};
        db::Folder::createTable(in, "n.db", def);
    };
    const QString single = subFolder("single"), together = subFolder("together");
    for (const QString &f : {single, together}) {
        numbered(f);
        makeTable(f);
    }
    db::Table s(single, "n.db"), t(together, "n.db");
    s.open();
    t.open();
    for (db::Table *x : {&s, &t}) {
        x->appendRecord({QVariant(), "pre"});
        x->appendRecord({QVariant(), "pre2"});
    }
    const QList<QVariantList> plain{
        {QVariant(), u"ąčęėįš"_qs, 5, 1.25, "2026.01.15"},
        {0, "abcdefgh", "12", 7, QDate(2026, 2, 1)},
        {QVariant(), QString(), QVariant(), "3.5", " 2026.01.16 "},
        {QVariant(), "x"},
        {},
    };
    const QList<QVariantList> withGiven{{QVariant(), "a"}, {20, "given"}, {QVariant(), "b"}};
    for (const QList<QVariantList> &rows : {plain, withGiven}) {
        for (const QVariantList &r : rows)
            s.appendRecord(r);
        t.appendRecords(rows);
    }
    // Refused at its third row: nothing of it stays, no number taken.
    const QList<QVariantList> refused{{QVariant(), "r1"}, {QVariant(), "r2"}, {QVariant(), "r3", "x"}};
    EXPECT_EQ(dbtest::codeOf([&] { t.appendRecords(refused); }), db::ErrorCode::ConvertError);
    t.appendRecords({});
    for (db::Table *x : {&s, &t})
        x->appendRecord({QVariant(), "post"});
    // And a table without a numbered field.
    db::Table sv(single, "v.db"), tv(together, "v.db");
    sv.open();
    tv.open();
    const QList<QVariantList> values{{"abcdefgh", u"ė"_qs, 3, 4, 1.5, 2, "2026.03.01", true}, {QVariant(), "m"}};
    for (const QVariantList &r : values)
        sv.appendRecord(r);
    tv.appendRecords(values);

    const QString stored = testsupport::StoredRows(single, {"n.db", "v.db"});
    EXPECT_EQ(testsupport::StoredRows(together, {"n.db", "v.db"}), stored);
    // Worked out: 1 and 2 before, 3 to 7 the plain rows, 8, the given 20,
    // 21; the refused rows none; 22 the last.
    QStringList numbers;
    db::Query q(together);
    q.exec("SELECT Nr, A FROM " + db::Folder::sqlName(together, "n.db") + " ORDER BY _rid");
    for (; !q.eof(); q.next())
        numbers << q.value(0).toString() + u' ' + q.value(1).toString();
    EXPECT_EQ(numbers, (QStringList{"1 pre", "2 pre2", u"3 ąčęėį"_qs, "4 abcde", "5 ", "6 x", "7 ", "8 a",
                                    "20 given", "21 b", "22 post"}));
}

}  // namespace

namespace {

// The rows a transaction inserted, as its locks ask for them: runs in either
// direction, row ids apart from the run, other tables and folders apart.
TEST_F(AppendValuesTest, InsertedRowsAreKnownByTableAndRowId) {
    makeTable(folder);
    db::Table t(folder, "v.db");
    t.open();  // the session is active
    db::detail::Session &s = db::detail::Session::get();
    for (qint64 rid : {10, 11, 12, 9, 8, 20, 5, 13, 11})
        s.noteInserted("F", "t", rid);
    s.noteInserted("F", "u", 100);
    s.noteInserted("G", "t", 7);
    const struct {
        const char *folder, *table;
        qint64 rid;
        bool inserted;
    } cases[] = {{"F", "t", 8, true},    {"F", "t", 13, true},  {"F", "t", 5, true},  {"F", "t", 20, true},
                 {"F", "t", 7, false},   {"F", "t", 14, false}, {"F", "t", 6, false}, {"F", "t", 19, false},
                 {"F", "t", 100, false}, {"F", "u", 100, true}, {"F", "u", 10, false}, {"G", "t", 7, true},
                 {"G", "t", 10, false},  {"H", "t", 10, false}};
    for (const auto &c : cases)
        EXPECT_EQ(s.insertedHere(c.folder, c.table, c.rid), c.inserted) << c.folder << c.table << c.rid;
    s.releaseHeldLocks();
    EXPECT_FALSE(s.insertedHere("F", "t", 10));
}

}  // namespace
