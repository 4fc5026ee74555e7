// The table cursor: order, key search, ranges, filters, editing, positions.
#include "db_test_util.h"
#include "platform/db/db_internal.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

using namespace dbtest;
using db::Condition;
using db::ErrorCode;
using db::FieldType;
using db::detail::Session;
using db::detail::Stmt;

namespace {

class TableTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        def.fields = {fieldDef("Dtip", FieldType::Alpha, 3), fieldDef("Dnum", FieldType::Alpha, 20),
                      fieldDef("Eil", FieldType::Integer), fieldDef("Data", FieldType::Date),
                      fieldDef("Saskd", FieldType::Alpha, 12), fieldDef("Suma", FieldType::Money),
                      fieldDef("Pastaba", FieldType::Alpha, 10)};
        db::IndexDef newestFirst = secondaryIndex("Naujausi", {"Data"});
        newestFirst.descending = true;
        def.indexes = {primaryIndex({"Dtip", "Dnum", "Eil"}), secondaryIndex("Data", {"Data"}),
                       secondaryIndex("Saskd", {"Saskd"}, true), newestFirst};
        db::Folder::createTable(folder, "EILUTES.DB", def);
        db::Table t(folder, "eilutes");
        t.open();
        const QList<QVariantList> rows = {
            {"PR", "0002", 2, QDate(2024, 3, 1), "Šarūnas", 12.5, "b"},
            {"PR", "0001", 1, QDate(2024, 1, 15), "andrius", -3, "a"},
            {"PR", "0002", 1, QDate(2024, 2, 29), "Zita", 0, ""},
            {"SF", "0001", 1, QDate(2023, 12, 31), "saulius", 100, "c"},
            {"PR", "0002", 3, QVariant(), "Ąžuolas", QVariant(), "d"},
            {"KA", "0009", 1, QDate(2024, 1, 2), "Žilvinas", 7, QVariant()},
        };
        for (const QVariantList &r : rows)
            t.appendRecord(r);
    }

    QString key(db::Table &t) {
        return t.field("Dtip").asString() + '/' + t.field("Dnum").asString() + '/' +
               t.field("Eil").asString();
    }
    QStringList keys(db::Table &t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << key(t);
        return out;
    }
};

TEST_F(TableTest, WalksInTheOrderOfEachIndex) {
    struct Case {
        QString index, field;
        QStringList expected;
    } cases[] = {
        {"", "Dnum", {"0009", "0001", "0002", "0002", "0002", "0001"}},
        {"Data", "Data", {"", "2023.12.31", "2024.01.02", "2024.01.15", "2024.02.29", "2024.03.01"}},
        {"saskd", "Saskd", {"andrius", "Ąžuolas", "saulius", "Šarūnas", "Zita", "Žilvinas"}},
        {"naujausi", "Data", {"2024.03.01", "2024.02.29", "2024.01.15", "2024.01.02", "2023.12.31", ""}},
    };
    db::Table t(folder, "eilutes.db");
    t.open();
    for (const Case &c : cases) {
        t.setIndex(c.index);
        EXPECT_EQ(walkAll(t, c.field), c.expected) << c.index.toStdString();
        // Backwards gives the same order reversed.
        QStringList back;
        for (t.last(); !t.bof(); t.prior())
            back.prepend(t.field(c.field).asString());
        EXPECT_EQ(back, c.expected) << c.index.toStdString();
    }
}

TEST_F(TableTest, NumbersOrderWithBlankFirst) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Kaina", FieldType::Number)};
    def.indexes = {secondaryIndex("Kaina", {"Kaina"})};
    db::Folder::createTable(folder, "kainos", def);
    db::Table t(folder, "kainos");
    t.open();
    for (const QVariant &v : {QVariant(10.5), QVariant(-2), QVariant(), QVariant(3), QVariant(100)})
        t.appendRecord({1, v});
    t.setIndex("Kaina");
    EXPECT_EQ(walkAll(t, "Kaina"), QStringList({"", "-2", "3", "10.5", "100"}));
}

TEST_F(TableTest, FindKeyOnPartialKeyThenWalkWhileKeyMatches) {
    db::Table t(folder, "eilutes");
    t.open();
    ASSERT_TRUE(t.findKey({"PR", "0002"}));
    QStringList seen;
    while (!t.eof() && t.keyMatches({"PR", "0002"})) {
        seen << t.field("Eil").asString();
        t.next();
    }
    EXPECT_EQ(seen, QStringList({"1", "2", "3"}));
    EXPECT_EQ(key(t), "SF/0001/1");

    ASSERT_TRUE(t.findKey({"PR", "0002", 3}));
    EXPECT_EQ(t.field("Pastaba").asString(), "d");
    EXPECT_FALSE(t.findKey({"PR", "0003"}));
    EXPECT_EQ(key(t), "PR/0002/3");  // a failed search keeps the position

    t.setIndex("Saskd");  // case-insensitive index finds any case
    ASSERT_TRUE(t.findKey({"ŠARŪNAS"}));
    EXPECT_EQ(key(t), "PR/0002/2");
}

TEST_F(TableTest, FindNearestStandsOnNextKeyOrEof) {
    struct Case {
        QVariantList key;
        QString expected;  // empty: eof
    } cases[] = {
        {{"PR", "0001", 5}, "PR/0002/1"},
        {{"PR"}, "PR/0001/1"},
        {{"L"}, "PR/0001/1"},
        {{"A"}, "KA/0009/1"},
        {{"SF", "0001", 1}, "SF/0001/1"},
        {{"ZZ"}, ""},
    };
    db::Table t(folder, "eilutes");
    t.open();
    for (const Case &c : cases) {
        t.findNearest(c.key);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(t.eof());
        } else {
            EXPECT_FALSE(t.eof());
            EXPECT_EQ(key(t), c.expected);
        }
    }
}

TEST_F(TableTest, RangesOnPartialKeysAndOpenEnds) {
    struct Case {
        QString index;
        QVariantList start, end;
        QStringList expected;
    } cases[] = {
        {"", {"PR"}, {"PR"}, {"PR/0001/1", "PR/0002/1", "PR/0002/2", "PR/0002/3"}},
        {"", {"PR", "0002", 2}, {}, {"PR/0002/2", "PR/0002/3", "SF/0001/1"}},
        {"", {}, {"PR", "0001"}, {"KA/0009/1", "PR/0001/1"}},
        {"Data", {QDate(2024, 1, 1)}, {QDate(2024, 2, 29)}, {"KA/0009/1", "PR/0001/1", "PR/0002/1"}},
        {"", {"X"}, {"Z"}, {}},
        {"Naujausi", {QDate(2024, 2, 29)}, {QDate(2024, 1, 2)}, {"PR/0002/1", "PR/0001/1", "KA/0009/1"}},
    };
    db::Table t(folder, "eilutes");
    t.open();
    for (const Case &c : cases) {
        t.setIndex(c.index);
        t.setRange(c.start, c.end);
        EXPECT_EQ(keys(t), c.expected);
        EXPECT_EQ(t.recordCount(), c.expected.size());
        t.cancelRange();
        EXPECT_EQ(t.recordCount(), 6);
    }
}

TEST_F(TableTest, FiltersCombineAndCountBlanksForNotEqual) {
    struct Case {
        Condition cond;
        QStringList expected;
    } cases[] = {
        {Condition::eq("dtip", "PR"), {"PR/0001/1", "PR/0002/1", "PR/0002/2", "PR/0002/3"}},
        {Condition::all({Condition::eq("Dtip", "PR"), Condition::gt("Suma", 0)}), {"PR/0002/2"}},
        {Condition::any({Condition::eq("Dtip", "SF"), Condition::lt("Suma", 0)}), {"PR/0001/1", "SF/0001/1"}},
        {Condition::ne("Pastaba", "a"), {"KA/0009/1", "PR/0002/1", "PR/0002/2", "PR/0002/3", "SF/0001/1"}},
        {Condition::isNull("Pastaba"), {"KA/0009/1", "PR/0002/1"}},
        {Condition::startsWith("Saskd", "ša", true), {"PR/0002/2"}},
        {Condition::startsWith("Saskd", "s"), {"SF/0001/1"}},
        {Condition::contains("Saskd", "U", true), {"PR/0001/1", "PR/0002/3", "SF/0001/1"}},
        {Condition::endsWith("Saskd", "ŪNAS", true), {"PR/0002/2"}},
        {Condition::endsWith("Saskd", "nas", true), {"KA/0009/1", "PR/0002/2"}},
        {Condition::endsWith("Saskd", "Nas"), {}},
        {Condition::endsWith("Saskd", "ius"), {"PR/0001/1", "SF/0001/1"}},
        {Condition::endsWith("Saskd", "xZita", true), {}},
        {Condition::negate(Condition::eq("Dtip", "PR")), {"KA/0009/1", "SF/0001/1"}},
        {Condition::ge("Data", QDate(2024, 2, 1)), {"PR/0002/1", "PR/0002/2"}},
    };
    db::Table t(folder, "eilutes");
    t.open();
    for (const Case &c : cases) {
        t.setFilter(c.cond);
        EXPECT_EQ(keys(t), c.expected);
        EXPECT_EQ(t.recordCount(), c.expected.size());
    }
    t.setFilter(Condition());
    EXPECT_EQ(t.recordCount(), 6);
    EXPECT_THROW(t.setFilter(Condition::eq("Nera", 1)), db::DbError);
}

TEST_F(TableTest, ValuesAreStoredInTheirTextForms) {
    db::Table t(folder, "eilutes");
    t.open();
    t.insert();
    t.field("Dtip").setValue("PRX-too-long");
    t.field("Dnum").setAsString("0100");
    t.field("Eil").setAsString("4");
    t.field("Data").setAsDate(QDate(2024, 5, 6));
    t.field("Suma").setAsString("1 234,50");
    t.field("Pastaba").setValue("");
    t.post();
    EXPECT_EQ(key(t), "PRX/0100/4");
    EXPECT_EQ(t.field("Data").asString(), "2024.05.06");
    EXPECT_EQ(t.field("Data").asDate(), QDate(2024, 5, 6));
    EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), 1234.5);
    EXPECT_TRUE(t.field("Pastaba").isNull());

    t.edit();
    EXPECT_THROW(t.field("Suma").setAsString("abc"), db::DbError);
    EXPECT_THROW(t.field("Data").setAsString("2024-13-45"), db::DbError);
    t.cancel();

    db::Query q(folder);
    q.exec("SELECT Data, typeof(Pastaba) AS tp FROM eilutes WHERE Dnum = '0100'");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asString("Data"), "2024.05.06");
    EXPECT_EQ(q.asString("tp"), "null");
    q.exec("SELECT count(*) AS n FROM eilutes WHERE Pastaba IS NULL");
    EXPECT_EQ(q.asInteger("n"), 3);  // "" and null are the same blank
}

// Whole-number fields hold what fits them: a value outside the field's range
// is refused with the conversion error, never stored wrapped or cut.
TEST_F(TableTest, WholeNumbersOutsideTheirFieldAreRefused) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::AutoInc), fieldDef("Trump", FieldType::Short),
                  fieldDef("Ilgas", FieldType::Integer)};
    db::Folder::createTable(folder, "RIBOS.DB", def);
    db::Table t(folder, "ribos");
    t.open();
    struct Case {
        const char *field;
        QVariant value;
        bool fits;
    };
    const Case cases[] = {
        {"Trump", "32767", true},           {"Trump", "-32768", true},
        {"Trump", "99999", false},          {"Trump", "-32769", false},
        {"Trump", qint64(40000), false},    {"Ilgas", "2147483647", true},
        {"Ilgas", "-2147483648", true},     {"Ilgas", "2147483648", false},
        {"Ilgas", "99999999999999999999", false}, {"Ilgas", 1e20, false},
        {"Ilgas", qint64(1) << 40, false},  {"Ilgas", "12,6", true},
        {"Nr", "2147483648", false},        {"Nr", "7", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        t.insert();
        const ErrorCode code = codeOf([&] { t.field(c.field).setValue(c.value); });
        EXPECT_EQ(code, c.fits ? ErrorCode::None : ErrorCode::ConvertError);
        if (c.fits)
            EXPECT_EQ(t.field(c.field).asInteger(), qint64(std::llround(c.value.toString().replace(',', '.').toDouble())));
        t.cancel();
        // appendRecord takes the same way.
        QVariantList row{QVariant(), QVariant(), QVariant()};
        row[QString(c.field) == "Nr" ? 0 : QString(c.field) == "Trump" ? 1 : 2] = c.value;
        EXPECT_EQ(codeOf([&] { t.appendRecord(row); }), c.fits ? ErrorCode::None : ErrorCode::ConvertError);
    }
    // Nothing wrapped was stored.
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_GE(t.field("Trump").asInteger(), -32768);
        EXPECT_LE(t.field("Trump").asInteger(), 32767);
        EXPECT_GE(t.field("Ilgas").asInteger(), qint64(INT32_MIN));
        EXPECT_LE(t.field("Ilgas").asInteger(), qint64(INT32_MAX));
    }
}

// An infinity or NaN is no value of any number field: every write path
// (a field set, a row appended, a bound query value) refuses it, and
// nothing of it is stored.
TEST_F(TableTest, NonFiniteNumbersAreRefusedInEveryNumberField) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::AutoInc), fieldDef("Skaic", FieldType::Number),
                  fieldDef("Pinigai", FieldType::Money), fieldDef("Bcd", FieldType::Bcd),
                  fieldDef("Trump", FieldType::Short), fieldDef("Ilgas", FieldType::Integer),
                  fieldDef("Loginis", FieldType::Logical)};
    db::Folder::createTable(folder, "BESIG.DB", def);
    db::Table t(folder, "besig");
    t.open();
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const char *fields[] = {"Nr", "Skaic", "Pinigai", "Bcd", "Trump", "Ilgas", "Loginis"};
    for (int f = 0; f < 7; ++f) {
        for (const double v : values) {
            SCOPED_TRACE(std::string(fields[f]) + " " + std::to_string(v));
            t.insert();
            EXPECT_EQ(codeOf([&] { t.field(fields[f]).setValue(v); }), ErrorCode::ConvertError);
            if (f >= 1 && f <= 3)
                EXPECT_EQ(codeOf([&] { t.field(fields[f]).setAsFloat(v); }), ErrorCode::ConvertError);
            t.cancel();
            QVariantList row(7);
            row[f] = v;
            EXPECT_EQ(codeOf([&] { t.appendRecord(row); }), ErrorCode::ConvertError);
            db::Query q(folder);
            q.prepare(QStringLiteral("UPDATE besig SET %1 = ?").arg(fields[f]));
            EXPECT_EQ(codeOf([&] { q.bind(1, v); }), ErrorCode::ConvertError);
            EXPECT_EQ(codeOf([&] { q.bindReal(1, v); }), ErrorCode::ConvertError);
        }
    }
    EXPECT_EQ(t.recordCount(), 0);
    // Finite values still go in, the largest ones too.
    t.insert();
    t.field("Pinigai").setAsFloat(999999999999.99);
    t.field("Skaic").setAsFloat(-1e300);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TableTest, UniqueIndexRejectsRepeatedKeysIncludingBlanks) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Pav", FieldType::Alpha, 20, true)};
    def.indexes = {primaryIndex({"Kodas"})};
    db::Folder::createTable(folder, "kodai", def);
    db::Table t(folder, "kodai");
    t.open();
    t.insert();
    t.field("Pav").setValue("pirmas");
    t.post();  // blank key
    t.insert();
    t.field("Kodas").setValue("");
    t.field("Pav").setValue("antras");
    try {
        t.post();
        FAIL() << "two blank keys accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    EXPECT_EQ(t.state(), db::Table::State::Insert);  // still editable
    t.field("Kodas").setValue("K1");
    t.post();

    t.insert();
    t.field("Kodas").setValue("K2");
    try {
        t.post();
        FAIL() << "blank required field accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::RequiredField);
    }
    t.cancel();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(TableTest, DeleteWhileWalking) {
    db::Table t(folder, "eilutes");
    t.open();
    for (t.first(); !t.eof();) {
        if (t.field("Dtip").asString() == "PR")
            t.remove();
        else
            t.next();
    }
    EXPECT_EQ(keys(t), QStringList({"KA/0009/1", "SF/0001/1"}));
    t.last();
    t.remove();
    EXPECT_EQ(key(t), "KA/0009/1");  // the new last
    t.remove();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(TableTest, ChangingAKeyOfAnotherIndexWhileWalking) {
    db::Table t(folder, "eilutes");
    t.open();  // primary order; Data is another index
    QStringList seen;
    for (t.first(); !t.eof(); t.next()) {
        seen << key(t);
        t.edit();
        t.field("Data").setValue(QDate(2020, 1, 1));
        t.post();
    }
    EXPECT_EQ(seen.size(), 6);
    t.setIndex("Data");
    t.setRange({QDate(2020, 1, 1)}, {QDate(2020, 1, 1)});
    EXPECT_EQ(t.recordCount(), 6);
}

TEST_F(TableTest, SwitchingIndexKeepsRecordAndBookmarksReturn) {
    db::Table t(folder, "eilutes");
    t.open();
    ASSERT_TRUE(t.findKey({"PR", "0002", 2}));
    EXPECT_EQ(t.recNo(), 4);
    db::Bookmark b = t.bookmark();
    t.setIndex("Data");
    EXPECT_EQ(key(t), "PR/0002/2");
    EXPECT_EQ(t.recNo(), 6);
    t.setIndexFields("Saskd");
    EXPECT_EQ(t.indexName(), "Saskd");
    EXPECT_EQ(key(t), "PR/0002/2");
    t.first();
    EXPECT_EQ(t.recNo(), 1);
    ASSERT_TRUE(t.gotoBookmark(b));
    EXPECT_EQ(key(t), "PR/0002/2");
    EXPECT_EQ(t.recordCount(), 6);
    t.setIndexFields("Dtip;Dnum");
    EXPECT_EQ(t.indexFields(), QStringList({"Dtip", "Dnum", "Eil"}));
    t.remove();
    EXPECT_FALSE(t.gotoBookmark(b));
    EXPECT_THROW(t.setIndex("Nera"), db::DbError);
}

// A bookmark taken in one order and returned to from the far end stands
// between the same neighbours the walk gives, after an edit too; inside a
// range one outside it is refused.
TEST_F(TableTest, BookmarksReturnBetweenTheirNeighboursInEveryOrder) {
    db::Table t(folder, "eilutes");
    t.open();
    for (const QString &order : {QString(), QStringLiteral("Data"), QStringLiteral("Saskd")}) {
        SCOPED_TRACE(order.toStdString());
        if (!order.isEmpty())
            t.setIndex(order);
        QStringList walk;
        QList<db::Bookmark> marks;
        for (t.first(); !t.eof(); t.next()) {
            walk << key(t);
            marks << t.bookmark();
        }
        ASSERT_EQ(walk.size(), 6);
        for (int i = 0; i < marks.size(); ++i) {
            i % 2 ? t.first() : t.last();
            ASSERT_TRUE(t.gotoBookmark(marks[i]));
            EXPECT_EQ(key(t), walk[i]);
            t.edit();
            t.post();
            QStringList after;
            for (t.next(); !t.eof(); t.next())
                after << key(t);
            EXPECT_EQ(after, walk.mid(i + 1));
            ASSERT_TRUE(t.gotoBookmark(marks[i]));
            QStringList before;
            for (t.prior(); !t.bof(); t.prior())
                before.prepend(key(t));
            EXPECT_EQ(before, walk.mid(0, i));
        }
    }
    t.setIndexFields("Dtip;Dnum;Eil");
    ASSERT_TRUE(t.findKey({"KA", "0009", 1}));
    const db::Bookmark outside = t.bookmark();
    ASSERT_TRUE(t.findKey({"PR", "0002", 2}));
    const db::Bookmark inside = t.bookmark();
    t.setRange({"PR"}, {"PR"});
    t.first();
    ASSERT_TRUE(t.gotoBookmark(inside));
    EXPECT_EQ(key(t), "PR/0002/2");
    EXPECT_FALSE(t.gotoBookmark(outside));
    EXPECT_EQ(key(t), "PR/0002/2");
}

TEST_F(TableTest, LocateSearchesInCurrentOrder) {
    db::Table t(folder, "eilutes");
    t.open();
    EXPECT_TRUE(t.locate({"Saskd"}, {"ZITA"}, true));
    EXPECT_EQ(key(t), "PR/0002/1");
    EXPECT_FALSE(t.locate({"Saskd"}, {"ZITA"}, false));
    EXPECT_TRUE(t.locate({"Dtip", "Saskd"}, {"PR", "an"}, false, true));
    EXPECT_EQ(key(t), "PR/0001/1");
}

TEST_F(TableTest, AutoIncAndInsertionOrderWithoutKey) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::AutoInc), fieldDef("Tekstas", FieldType::Alpha, 5)};
    db::Folder::createTable(folder, "zurnalas", def);
    db::Table t(folder, "zurnalas");
    t.open();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    for (const char *s : {"c", "a", "b"}) {
        t.insert();
        t.field("Tekstas").setValue(s);
        t.post();
        EXPECT_EQ(t.field("Tekstas").asString(), s);  // stands on the written record
    }
    t.appendRecord({QVariant(), "d"});
    t.appendRecord({10, "e"});
    t.appendRecord({QVariant(), "f"});
    EXPECT_EQ(t.indexName(), "");
    EXPECT_EQ(walkAll(t, "Tekstas"), QStringList({"c", "a", "b", "d", "e", "f"}));
    EXPECT_EQ(walkAll(t, "Nr"), QStringList({"1", "2", "3", "4", "10", "11"}));
}

// Numbers drawn inside a transaction follow those drawn outside; a level
// rolled back gives its numbers back, a committed one keeps them.
TEST_F(TableTest, AutoIncNumbersInsideTransactionsFollowOn) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::AutoInc), fieldDef("Tekstas", FieldType::Alpha, 5)};
    db::Folder::createTable(folder, "zurnalas2", def);
    db::Table t(folder, "zurnalas2");
    t.open();
    t.appendRecord({QVariant(), "a"});  // 1
    {
        db::Transaction tx;
        t.appendRecord({QVariant(), "b"});  // 2
        t.insert();
        t.field("Tekstas").setValue("c");  // 3
        t.post();
        {
            db::Transaction inner;
            t.appendRecord({QVariant(), "x"});  // 4, given back
            inner.rollback();
        }
        t.appendRecord({7, "d"});
        t.appendRecord({QVariant(), "e"});  // 8
        tx.commit();
    }
    {
        db::Transaction tx;
        t.appendRecord({QVariant(), "y"});  // 9, given back
        tx.rollback();
    }
    t.appendRecord({QVariant(), "f"});  // 9
    EXPECT_EQ(walkAll(t, "Tekstas"), QStringList({"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(walkAll(t, "Nr"), QStringList({"1", "2", "3", "7", "8", "9"}));
    // A table the catalog does not know draws no number.
    EXPECT_EQ(codeOf([&] {
                  db::Transaction tx;
                  db::Table u(folder, "nera");
                  u.open();
              }),
              ErrorCode::NoSuchTable);
}

TEST_F(TableTest, CursorSeesWritesOfOthers) {
    db::Table a(folder, "eilutes");
    db::Table b(folder, "eilutes");
    a.open();
    b.open();
    ASSERT_TRUE(a.findKey({"PR", "0002", 1}));
    ASSERT_TRUE(b.findKey({"PR", "0002", 1}));
    b.edit();
    b.field("Pastaba").setValue("naujas");
    b.post();
    EXPECT_EQ(a.field("Pastaba").asString(), "naujas");
    b.remove();  // a's current record goes: a moves on to the following one
    a.next();
    EXPECT_EQ(key(a), "PR/0002/2");

    db::Query q(folder);
    EXPECT_EQ(q.exec("UPDATE eilutes SET Saskd = 'x' WHERE Dtip = 'PR'"), 3);
    EXPECT_EQ(a.field("Saskd").asString(), "x");
    a.first();
    EXPECT_EQ(a.field("Saskd").asString(), "Žilvinas");
    a.next();
    EXPECT_EQ(a.field("Saskd").asString(), "x");
}

// Inside a write transaction edit() trusts a row read in it and post() keeps
// the cursor in place; the outcome must equal the re-reading path outside.
TEST_F(TableTest, EditsInsideAWriteTransactionSeeOtherCursorsAndKeepOrder) {
    for (const bool inTx : {false, true}) {
        SCOPED_TRACE(inTx ? "in transaction" : "autocommit");
        std::optional<db::Transaction> tx;
        if (inTx)
            tx.emplace();
        db::Table a(folder, "eilutes"), b(folder, "eilutes");
        a.open();
        b.open();
        ASSERT_TRUE(a.findKey({"PR", "0002", 1}));
        ASSERT_TRUE(b.findKey({"PR", "0002", 1}));
        b.edit();
        b.field("Pastaba").setValue(inTx ? "b-tx" : "b");
        b.post();
        a.edit();  // must see b's write
        EXPECT_EQ(a.field("Pastaba").asString(), inTx ? "b-tx" : "b");
        a.field("Suma").setValue(a.field("Suma").asFloat() + 2.5);
        a.post();
        EXPECT_EQ(key(a), "PR/0002/1");
        EXPECT_EQ(a.field("Pastaba").asString(), inTx ? "b-tx" : "b");
        EXPECT_DOUBLE_EQ(b.field("Suma").asFloat(), inTx ? 5.0 : 2.5);
        a.next();  // the walk goes on from the posted record
        EXPECT_EQ(key(a), "PR/0002/2");

        // A changed key moves the record; a duplicate key is refused.
        ASSERT_TRUE(a.findKey({"PR", "0002", 3}));
        a.edit();
        a.field("Eil").setValue(9);
        a.post();
        EXPECT_EQ(key(a), "PR/0002/9");
        a.next();
        EXPECT_EQ(key(a), "SF/0001/1");
        ASSERT_TRUE(a.findKey({"PR", "0002", 9}));
        a.edit();
        a.field("Eil").setValue(2);
        try {
            a.post();
            ADD_FAILURE() << "key violation expected";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
        }
        a.field("Eil").setValue(3);
        a.post();

        // Under a filter a record that leaves it gives way to the next one.
        const QString was = inTx ? "e" : "d";
        a.setFilter(Condition::eq("Pastaba", was));
        ASSERT_FALSE(a.eof());
        a.edit();
        a.field("Pastaba").setValue(inTx ? "f" : "e");
        a.post();
        EXPECT_TRUE(a.eof());
        a.setFilter(Condition());
        if (tx)
            tx->commit();
    }
}

// A cursor told to read every field, before its walk or in the middle of
// it (on the key order or another), gives every field of every row as a
// cursor finding each field anew does, from the row it stands on.
TEST_F(TableTest, ReadingEveryFieldGivesTheSameRowsFromWhereTheCursorStands) {
    const auto rowsOf = [](db::Table &t) {
        QStringList out;
        for (; !t.eof(); t.next()) {
            QStringList f;
            for (int p = 0; p < t.fieldCount(); ++p)
                f << (t.fieldByPos(p).isNull() ? QStringLiteral("<>") : t.fieldByPos(p).asString());
            out << f.join(u'|');
        }
        return out;
    };
    for (const QString order : {QString(), QStringLiteral("Saskd")}) {
        SCOPED_TRACE(order.toStdString());
        db::Table plain(folder, "eilutes");
        plain.open();
        if (!order.isEmpty())
            plain.setIndexFields(order);
        plain.first();
        const QStringList expected = rowsOf(plain);
        ASSERT_EQ(expected.size(), 6);
        for (const int at : {0, 2}) {
            db::Table t(folder, "eilutes");
            t.open();
            if (!order.isEmpty())
                t.setIndexFields(order);
            t.first();
            for (int i = 0; i < at; ++i)
                t.next();
            const QString standing = key(t);
            t.readEveryField();
            EXPECT_EQ(key(t), standing);
            EXPECT_EQ(rowsOf(t), expected.mid(at));
        }
    }
}

// A write by row id moves no cursor, and cursors on the row see it. With
// the fields it was computed from, it writes only while they still read so.
TEST_F(TableTest, WritesByRowIdTestWhatWasReadAndMoveNoCursor) {
    for (const bool inTx : {true, false}) {
        SCOPED_TRACE(inTx ? "in transaction" : "autocommit");
        std::optional<db::Transaction> tx;
        if (inTx)
            tx.emplace();
        db::Table a(folder, "eilutes"), t(folder, "eilutes");
        a.open();
        t.open();
        const QString writerAt = key(t);
        db::RowIdWriter w(t);
        ASSERT_TRUE(a.findKey({"PR", "0002", 3}));  // Data and Suma blank
        const qint64 blank = a.bookmark().rid;
        ASSERT_TRUE(a.findKey({"PR", "0002", 1}));  // Suma 0, Pastaba ""
        const qint64 rid = a.bookmark().rid;
        const int suma = t.fieldPos("Suma"), pastaba = t.fieldPos("Pastaba"), data = t.fieldPos("Data");

        EXPECT_FALSE(w.write(rid, {suma}, {9.5}, {pastaba}, {"x"}));
        EXPECT_DOUBLE_EQ(a.field("Suma").asFloat(), 0);
        EXPECT_TRUE(w.write(rid, {suma}, {4.5}, {suma, pastaba}, {0.0, ""}));
        EXPECT_FALSE(w.write(rid, {suma}, {6.0}, {suma}, {0.0}));  // reads 4.5 now
        // A blank reads as 0 and "" (stored, a null); text is cut to the
        // field; the fields asked come back as written.
        QVariantList back;
        EXPECT_TRUE(w.write(blank, {suma, pastaba}, {2.25, "abcdefghijklmn"}, {suma, data}, {0.0, ""},
                            {pastaba, t.fieldPos("Saskd")}, &back));
        EXPECT_EQ(back, (QVariantList{"abcdefghij", "Ąžuolas"}));
        EXPECT_FALSE(w.write(blank, {suma}, {1.0}, {suma}, {0.0}, {pastaba}, &back));
        EXPECT_TRUE(back.isEmpty());
        EXPECT_EQ(key(t), writerAt);
        EXPECT_EQ(key(a), "PR/0002/1");
        EXPECT_DOUBLE_EQ(a.field("Suma").asFloat(), 4.5);
        a.next();
        a.next();
        EXPECT_EQ(key(a), "PR/0002/3");
        EXPECT_EQ(a.field("Pastaba").asString(), "abcdefghij");
        EXPECT_DOUBLE_EQ(a.field("Suma").asFloat(), 2.25);
        EXPECT_TRUE(a.field("Data").isNull());
        EXPECT_TRUE(w.write(rid, {pastaba}, {QVariant()}));  // nothing tested: written as it stands

        // A row gone writes nothing; wrong field lists are refused.
        ASSERT_TRUE(a.findKey({"KA", "0009", 1}));
        const qint64 gone = a.bookmark().rid;
        a.remove();
        EXPECT_FALSE(w.write(gone, {suma}, {1.0}));
        EXPECT_EQ(codeOf([&] { w.write(rid, {}, {}); }), ErrorCode::BadArgument);
        EXPECT_EQ(codeOf([&] { w.write(rid, {suma}, {1.0, 2.0}); }), ErrorCode::BadArgument);
        EXPECT_EQ(codeOf([&] { w.write(rid, {99}, {1.0}); }), ErrorCode::BadArgument);
        EXPECT_EQ(codeOf([&] { w.write(rid, {suma}, {1.0}, {suma}, {}); }), ErrorCode::BadArgument);
        EXPECT_EQ(codeOf([&] { w.write(rid, {suma}, {1.0}, {}, {}, {suma}); }), ErrorCode::BadArgument);
        if (tx)
            tx->rollback();
    }
}

// Many writes by row id inside a save's transaction (the lots of an issue):
// each gives back the fields asked as stored, every row keeps its other
// fields and its place in each order, and a failure rolls back the whole
// save, an inner level only its own writes.
TEST_F(TableTest, WritesByRowIdKeepEveryRowAndRollBackWhole) {
    db::Table t(folder, "eilutes");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 1500; ++i)
            t.appendRecord({i % 3 ? "PR" : "SF", QStringLiteral("%1").arg(i / 4, 5, 10, QChar(u'0')), i % 4 + 1,
                            i % 5 ? QVariant(QDate(2024, 1, 1).addDays(i % 90)) : QVariant(),
                            i % 7 ? QVariant(QStringLiteral("S%1").arg(i % 13)) : QVariant(),
                            i % 6 ? QVariant(double(i % 50) / 4) : QVariant(), QStringLiteral("p%1").arg(i % 9)});
        tx.commit();
    }
    const int suma = t.fieldPos("Suma"), pastaba = t.fieldPos("Pastaba"), saskd = t.fieldPos("Saskd");
    // Every row by row id, all fields as text, and the row ids in Saskd order.
    const auto rows = [&] {
        QMap<qint64, QStringList> out;
        db::Table r(folder, "eilutes");
        r.open();
        for (r.first(); !r.eof(); r.next()) {
            QStringList f;
            for (int p = 0; p < r.fieldCount(); ++p)
                f << (r.fieldByPos(p).isNull() ? QStringLiteral("<blank>") : r.fieldByPos(p).asString());
            out.insert(r.bookmark().rid, f);
        }
        return out;
    };
    const auto order = [&] {
        QList<qint64> out;
        db::Table r(folder, "eilutes");
        r.open();
        r.setIndex("Saskd");
        for (r.first(); !r.eof(); r.next())
            out << r.bookmark().rid;
        return out;
    };
    const QMap<qint64, QStringList> before = rows();
    const QList<qint64> saskdOrder = order();
    ASSERT_EQ(before.size(), 1506);

    // Adds 1 to Suma of every row whose row id passes `which`, from what was read.
    const auto writeAll = [&](db::RowIdWriter &w, const std::function<bool(qint64)> &which, int *written) {
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!which(it.key()))
                continue;
            const double was = it.value()[suma] == "<blank>" ? 0 : it.value()[suma].toDouble();
            QVariantList back;
            ASSERT_TRUE(w.write(it.key(), {suma}, {was + 1}, {suma}, {was}, {pastaba, saskd}, &back));
            ASSERT_EQ(back.size(), 2);
            EXPECT_EQ(back[0].isNull() ? QStringLiteral("<blank>") : back[0].toString(), it.value()[pastaba]);
            EXPECT_EQ(back[1].isNull() ? QStringLiteral("<blank>") : back[1].toString(), it.value()[saskd]);
            ++*written;
        }
    };
    const auto expected = [&](const std::function<bool(qint64)> &which) {
        QMap<qint64, QStringList> out = before;
        for (auto it = out.begin(); it != out.end(); ++it)
            if (which(it.key())) {
                const double was = it.value()[suma] == "<blank>" ? 0 : it.value()[suma].toDouble();
                it.value()[suma] = QString::number(was + 1);
            }
        return out;
    };

    // A failure after every row was written: nothing of the save stays.
    int written = 0;
    EXPECT_THROW(
        {
            db::Transaction tx;
            db::RowIdWriter w(t);
            writeAll(w, [](qint64) { return true; }, &written);
            throw std::runtime_error("the save failed");
        },
        std::runtime_error);
    EXPECT_EQ(written, 1506);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(order(), saskdOrder);

    // An inner level rolled back takes only its own writes; the commit keeps
    // the others, each row once.
    {
        db::Transaction tx;
        db::RowIdWriter w(t);
        writeAll(w, [](qint64 rid) { return rid % 2 == 0; }, &written);
        {
            db::Transaction inner;
            writeAll(w, [](qint64 rid) { return rid % 2 != 0; }, &written);
            inner.rollback();
        }
        tx.commit();
    }
    EXPECT_EQ(rows(), expected([](qint64 rid) { return rid % 2 == 0; }));
    EXPECT_EQ(order(), saskdOrder);
}

TEST_F(TableTest, WalksPastManyPages) {
    db::TableDef def;
    def.fields = {fieldDef("N", FieldType::Integer), fieldDef("G", FieldType::Integer)};
    def.indexes = {secondaryIndex("G", {"G"})};
    db::Folder::createTable(folder, "daug", def);
    db::Table t(folder, "daug");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 3000; ++i)
            t.appendRecord({i, i % 7});
        tx.commit();
    }
    t.setIndex("G");
    qint64 n = 0, lastG = -1, sum = 0;
    for (t.first(); !t.eof(); t.next(), ++n) {
        EXPECT_GE(t.field("G").asInteger(), lastG);
        lastG = t.field("G").asInteger();
        sum += t.field("N").asInteger();
    }
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(sum, 3000 * 2999 / 2);
    n = 0;
    for (t.last(); !t.bof(); t.prior())
        ++n;
    EXPECT_EQ(n, 3000);
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_EQ(t.recNo(), 3000 / 7 * 3 + 4);  // G 0..2 have 429 rows each
}

// A range or filter just set stands on its first record without moving
// first: every reading call sees it, a following move goes on from it, a
// find that fails leaves it there, and an empty range is at both ends.
TEST_F(TableTest, ARangeJustSetStandsOnItsFirstRecord) {
    db::Table t(folder, "eilutes");
    t.open();
    t.setRange({"PR", "0002"}, {"PR", "0002"});
    EXPECT_EQ(key(t), "PR/0002/1");
    t.setRange({"PR", "0002"}, {"PR", "0002"});
    t.next();
    EXPECT_EQ(key(t), "PR/0002/2");
    t.setRange({"PR"}, {"PR"});
    EXPECT_FALSE(t.findKey({"PR", "0007"}));
    EXPECT_EQ(key(t), "PR/0001/1");
    EXPECT_FALSE(t.eof());
    EXPECT_FALSE(t.bof());
    t.setRange({"PR"}, {"PR"});
    EXPECT_TRUE(t.bookmark().isValid());
    EXPECT_EQ(t.recNo(), 1);
    t.setRange({"PR"}, {"PR"});
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(key(t), "PR/0001/1");
    t.setRange({"X"}, {"Z"});
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.field("Dtip").isNull());
    EXPECT_FALSE(t.bookmark().isValid());
    t.setFilter(db::Condition::eq("Pastaba", "c"));
    EXPECT_TRUE(t.eof());  // the range still holds
    t.cancelRange();
    EXPECT_EQ(key(t), "SF/0001/1");
    t.setFilter(db::Condition());
    EXPECT_EQ(keys(t).size(), 6);

    db::TableDef def;
    def.fields = {fieldDef("N", FieldType::Integer)};
    def.indexes = {primaryIndex({"N"})};
    db::Folder::createTable(folder, "tuscia", def);
    db::Table empty(folder, "tuscia");
    empty.open();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    empty.appendRecord({5});
    empty.first();
    EXPECT_EQ(empty.field("N").asInteger(), 5);
}

// A long walk reads its later pages while it walks them: every row and field
// comes as a walk of whole pages gives it, whatever happens between two
// steps (a field first asked for, a bookmark, a write of this connection to
// another table or to the walked one, a key test, a step back), and after
// the last row the cursor stands on it.
TEST_F(TableTest, LongWalksGiveEveryRowWhateverHappensBetweenSteps) {
    db::TableDef def;
    def.fields = {fieldDef("N", FieldType::Integer), fieldDef("G", FieldType::Integer),
                  fieldDef("T", FieldType::Alpha, 20)};
    def.indexes = {secondaryIndex("G", {"G"})};
    db::Folder::createTable(folder, "ilgas", def);
    db::Folder::createTable(folder, "kitas", def);
    const int rows = 6000;
    {
        db::Table t(folder, "ilgas");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < rows; ++i)
            t.appendRecord({i, i % 7, i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("t%1").arg(i))});
        tx.commit();
    }
    // Index G keeps equal keys in the order they were added.
    std::vector<int> order;
    for (int g = 0; g < 7; ++g)
        for (int i = g; i < rows; i += 7)
            order.push_back(i);
    const auto textOf = [](int i) { return i % 3 == 0 ? QString() : QStringLiteral("t%1").arg(i); };

    db::Table t(folder, "ilgas");
    t.open();
    t.setIndex("G");
    db::Table other(folder, "kitas");
    other.open();
    std::vector<int> seen;
    db::Bookmark mark;
    int markedN = -1;
    for (t.first(); !t.eof(); t.next()) {
        const int at = int(seen.size());
        seen.push_back(int(t.field("N").asInteger()));
        if (at >= 1000) {  // asked for from here on only
            EXPECT_EQ(t.field("T").asString(), textOf(seen.back())) << at;
            EXPECT_EQ(t.field("T").isNull(), seen.back() % 3 == 0) << at;
        }
        if (at == 1500) {
            mark = t.bookmark();
            markedN = seen.back();
        }
        if (at == 2100)
            other.appendRecord({at, 0, "kita"});
        if (at == 2700)
            EXPECT_TRUE(t.keyMatches({seen.back() % 7}));
        if (at == 3300) {
            db::Transaction tx;
            db::EditGuard edit(t);
            t.field("T").setAsString("pakeista");
            edit.post();
            tx.commit();
            EXPECT_EQ(t.field("T").asString(), "pakeista");
        }
        if (at == 3900) {
            t.prior();
            EXPECT_EQ(t.field("N").asInteger(), order[size_t(at) - 1]);
            t.next();
        }
        if (at == 4500) {
            db::Query q(folder);
            q.exec("SELECT count(*) AS n FROM " + db::Folder::sqlName(folder, "kitas"));
            EXPECT_EQ(q.asInteger("n"), 1);
        }
    }
    EXPECT_EQ(seen, order);
    EXPECT_EQ(t.field("N").asInteger(), order.back());
    t.prior();
    EXPECT_EQ(t.field("N").asInteger(), order[order.size() - 2]);
    ASSERT_TRUE(t.gotoBookmark(mark));
    EXPECT_EQ(t.field("N").asInteger(), markedN);

    // Key tests while walking a key's rows.
    ASSERT_TRUE(t.findKey({3}));
    int n = 0;
    for (; !t.eof() && t.keyMatches({3}); t.next())
        ++n;
    EXPECT_EQ(n, (rows - 3 + 6) / 7);
    EXPECT_EQ(t.field("G").asInteger(), 4);
}

// A long walk in the order of a unique index reads its live pages without
// the row id; whatever happens between its steps (a field first asked, a
// write elsewhere, a key test, a step back, a bookmark, an edit in a write
// transaction) it gives every row once, in order, blank keys included, in an
// ascending, a descending and a case-insensitive unique order.
TEST_F(TableTest, LongWalksInAUniqueOrderGiveEveryRowWhateverHappensBetweenSteps) {
    db::TableDef def;
    def.fields = {fieldDef("A", FieldType::Alpha, 4), fieldDef("N", FieldType::Integer),
                  fieldDef("T", FieldType::Alpha, 20), fieldDef("V", FieldType::Alpha, 12)};
    db::IndexDef newestFirst = secondaryIndex("Atv", {"N"}, false, true);
    newestFirst.descending = true;
    def.indexes = {primaryIndex({"A", "N"}), newestFirst, secondaryIndex("Vardas", {"V"}, true, true)};
    db::Folder::createTable(folder, "unikalus", def);
    db::Folder::createTable(folder, "kitas", def);
    const int rows = 5000;
    // Rows 0..9 have a blank A; row 7 a blank N; every fifth a blank T.
    const auto aOf = [](int i) { return i < 10 ? QString() : QStringLiteral("K%1").arg(i % 3); };
    const auto textOf = [](int i) { return i % 5 == 0 ? QString() : QStringLiteral("t%1").arg(i); };
    const auto nameOf = [](int i) {
        return QStringLiteral("%1%2").arg(i % 2 ? "Vardas" : "vardas").arg(i, 5, 10, QChar(u'0'));
    };
    {
        db::Table t(folder, "unikalus");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < rows; ++i)
            t.appendRecord({aOf(i), i == 7 ? QVariant() : QVariant(i), textOf(i), nameOf(i)});
        tx.commit();
    }
    std::vector<int> byKey(static_cast<size_t>(rows)), byN, byName(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        byKey[size_t(i)] = byName[size_t(i)] = i;
    // A blank text first, then "K0" < "K1" < "K2"; a blank number before 0.
    const auto nKey = [](int i) { return i == 7 ? -1 : i; };
    std::sort(byKey.begin(), byKey.end(), [&](int x, int y) {
        return std::make_pair(aOf(x), nKey(x)) < std::make_pair(aOf(y), nKey(y));
    });
    for (int i = rows - 1; i >= 0; --i)
        if (i != 7)
            byN.push_back(i);
    byN.push_back(7);
    struct Case {
        QString index;
        std::vector<int> order;
    } cases[] = {{QString(), byKey}, {"Atv", byN}, {"Vardas", byName}};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.index.isEmpty() ? std::string("primary") : c.index.toStdString());
        db::Table t(folder, "unikalus");
        t.open();
        if (!c.index.isEmpty())
            t.setIndex(c.index);
        db::Table other(folder, "kitas");
        other.open();
        const auto nOf = [&] { return t.field("N").isNull() ? 7 : int(t.field("N").asInteger()); };
        std::vector<int> seen;
        db::Bookmark mark;
        int markedN = -1;
        for (t.first(); !t.eof(); t.next()) {
            const int at = int(seen.size());
            seen.push_back(nOf());
            if (at >= 1000) {  // asked for from here on only
                EXPECT_EQ(t.field("T").asString(), textOf(seen.back())) << at;
                EXPECT_EQ(t.field("T").isNull(), seen.back() % 5 == 0) << at;
            }
            if (at == 1600)
                other.appendRecord({"X", at + int(&c - cases), "kita", QStringLiteral("kita%1").arg(&c - cases)});
            if (at == 2200) {
                const int i = seen.back();
                EXPECT_TRUE(c.index.isEmpty() ? t.keyMatches({aOf(i), i})
                            : c.index == "Atv" ? t.keyMatches({i})
                                               : t.keyMatches({nameOf(i).toUpper()}));
            }
            if (at == 2800) {
                t.prior();
                EXPECT_EQ(nOf(), c.order[size_t(at) - 1]);
                t.next();
                EXPECT_EQ(nOf(), c.order[size_t(at)]);
            }
            if (at == 3600) {
                mark = t.bookmark();
                markedN = seen.back();
            }
            if (at == 4200) {
                db::Transaction tx;
                db::EditGuard edit(t);
                t.field("T").setAsString("pakeista");
                edit.post();
                tx.commit();
                EXPECT_EQ(t.field("T").asString(), "pakeista");
            }
        }
        EXPECT_EQ(seen, c.order);
        EXPECT_EQ(nOf(), c.order.back());
        ASSERT_TRUE(t.gotoBookmark(mark));
        EXPECT_EQ(nOf(), markedN);
        EXPECT_EQ(t.field("V").asString(), nameOf(markedN));
        {  // the edited row back as it was
            db::Transaction tx;
            ASSERT_TRUE(t.locate({"T"}, {"pakeista"}, false, false));
            db::EditGuard edit(t);
            t.field("T").setAsString(textOf(nOf()));
            edit.post();
            tx.commit();
        }
    }
}

// A long walk whose index holds every field it reads gives blanks back as
// blanks from the live pages too (a blank key is stored as its blank key).
TEST_F(TableTest, LongWalksFromTheIndexGiveBlanksBack) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Pav", FieldType::Alpha, 20)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pav", {"Pav"}, true)};
    db::Folder::createTable(folder, "vardai", def);
    db::Table t(folder, "vardai");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 3000; ++i)
            t.appendRecord({i == 1500 ? QVariant() : QVariant(i),
                            i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')))});
        tx.commit();
    }
    t.setIndex("Pav");
    int n = 0, blankNames = 0, blankCodes = 0;
    qint64 codes = 0;
    for (t.first(); !t.eof(); t.next(), ++n) {
        const bool blank = t.field("Pav").isNull();
        blankNames += blank;
        EXPECT_EQ(t.field("Pav").asString().isEmpty(), blank);
        EXPECT_EQ(t.field("Pav").value().isNull(), blank);
        if (t.field("Kodas").isNull()) {
            ++blankCodes;
            EXPECT_EQ(t.field("Kodas").asInteger(), 0);
            EXPECT_EQ(t.field("Kodas").asFloat(), 0.0);
            EXPECT_EQ(t.field("Kodas").asString(), QString());
        }
        codes += t.field("Kodas").asInteger();
    }
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(blankNames, 600);
    EXPECT_EQ(blankCodes, 1);
    EXPECT_EQ(codes, 2999 * 3000 / 2 - 1500);
}

// A long walk in a unique order that reads only its key fields reads them
// from the index; settled in the middle of a live page (a write elsewhere, a
// bookmark) it still gives every row once, a blank key as a blank.
TEST_F(TableTest, LongWalksOfKeyFieldsInAUniqueOrderGiveEveryRowOnce) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Pav", FieldType::Alpha, 20)};
    def.indexes = {primaryIndex({"Kodas"})};
    db::Folder::createTable(folder, "kodai", def);
    db::Folder::createTable(folder, "kiti", def);
    db::Table t(folder, "kodai");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 3000; ++i)
            t.appendRecord({i == 1500 ? QVariant() : QVariant(i), QStringLiteral("P%1").arg(i)});
        tx.commit();
    }
    db::Table other(folder, "kiti");
    other.open();
    std::vector<int> seen;
    int blanks = 0;
    db::Bookmark mark;
    for (t.first(); !t.eof(); t.next()) {
        const int at = int(seen.size());
        blanks += t.field("Kodas").isNull();
        seen.push_back(t.field("Kodas").isNull() ? 1500 : int(t.field("Kodas").asInteger()));
        if (at == 1000)
            other.appendRecord({at, "kitas"});
        if (at == 2000)
            mark = t.bookmark();
    }
    // The blank key first (stored as the lowest number), then 0..2999 without 1500.
    std::vector<int> expected{1500};
    for (int i = 0; i < 3000; ++i)
        if (i != 1500)
            expected.push_back(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(blanks, 1);
    ASSERT_TRUE(t.gotoBookmark(mark));
    EXPECT_EQ(t.field("Kodas").asInteger(), expected[2000]);
    EXPECT_EQ(t.field("Pav").asString(), QStringLiteral("P%1").arg(expected[2000]));
}

// Ranges whose leading key fields are fixed, over many rows past them: each
// page after the first reads only the range (the keyset seeks stop at its
// bound), forward and backward, with blanks, a text key, a range bound
// shorter than the key and a range of the same shape after another (its
// prepared reads kept, other values bound).
TEST_F(TableTest, FixedLeadingKeysWalkOnlyTheirRange) {
    db::TableDef def;
    def.fields = {fieldDef("D", FieldType::Integer), fieldDef("G", FieldType::Integer),
                  fieldDef("P", FieldType::Logical), fieldDef("T", FieldType::Alpha, 4),
                  fieldDef("N", FieldType::Integer)};
    def.indexes = {secondaryIndex("DGP", {"D", "G", "P"}), secondaryIndex("TG", {"T", "G"}, true)};
    db::Folder::createTable(folder, "dalys", def);
    db::Table t(folder, "dalys");
    t.open();
    struct Row {
        int d, g, p;  // p: 0 blank, 1 false, 2 true
        QString text;
        int n;
    };
    std::vector<Row> rows;
    {
        db::Transaction tx;
        for (int i = 0; i < 4000; ++i) {
            const Row r{1 + i % 2, i % 40, i % 3, QStringList{"ab", "AB", "b", ""}[i % 4], i};
            t.appendRecord({r.d, r.g, r.p == 0 ? QVariant() : QVariant(r.p == 2), r.text.isEmpty() ? QVariant() : QVariant(r.text), r.n});
            rows.push_back(r);
        }
        tx.commit();
    }
    struct Case {
        QString index;
        QVariantList start, end;
        std::function<bool(const Row &)> in;
    } cases[] = {
        {"DGP", {1, 6, QVariant()}, {1, 6, false}, [](const Row &r) { return r.d == 1 && r.g == 6 && r.p < 2; }},
        {"DGP", {2, 7, QVariant()}, {2, 7, false}, [](const Row &r) { return r.d == 2 && r.g == 7 && r.p < 2; }},
        {"DGP", {1, 6}, {1, 6}, [](const Row &r) { return r.d == 1 && r.g == 6; }},
        {"DGP", {1, 6, true}, {1, 9}, [](const Row &r) { return r.d == 1 && ((r.g == 6 && r.p == 2) || (r.g > 6 && r.g <= 9)); }},
        {"DGP", {2, 39}, {2, 39, true}, [](const Row &r) { return r.d == 2 && r.g == 39; }},
        {"DGP", {1}, {1}, [](const Row &r) { return r.d == 1; }},
        {"TG", {"ab", 4}, {"ab", 12}, [](const Row &r) { return r.text.compare("ab", Qt::CaseInsensitive) == 0 && r.g >= 4 && r.g <= 12; }},
        {"TG", {QVariant()}, {QVariant()}, [](const Row &r) { return r.text.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.index + QLatin1Char(' ') + QString::number(c.start.size()) + QLatin1Char(' ') + QString::number(c.end.size())).toStdString());
        qint64 wantCount = 0, wantSum = 0;
        for (const Row &r : rows)
            if (c.in(r)) {
                ++wantCount;
                wantSum += r.n;
            }
        t.setIndex(c.index);
        t.setRange(c.start, c.end);
        qint64 n = 0, sum = 0;
        for (t.first(); !t.eof(); t.next(), ++n)
            sum += t.field("N").asInteger();
        EXPECT_EQ(n, wantCount);
        EXPECT_EQ(sum, wantSum);
        n = sum = 0;
        for (t.last(); !t.bof(); t.prior(), ++n)
            sum += t.field("N").asInteger();
        EXPECT_EQ(n, wantCount);
        EXPECT_EQ(sum, wantSum);
        t.cancelRange();
    }
}

// A range whose last field is a band (the lots at a price between two
// costs) walks exactly its rows in every direction and order, however many
// rows of the same leading fields lie beyond the band; and a walk past the
// band's end reads none of them (it costs what the walk of a band with
// nothing after it costs).
TEST_F(TableTest, BandsOfTheLastRangeFieldWalkOnlyTheirRows) {
    db::TableDef def;
    def.fields = {fieldDef("Pkodas", FieldType::Integer), fieldDef("Prkodas", FieldType::Integer),
                  fieldDef("Kaina", FieldType::Number), fieldDef("Data", FieldType::Date),
                  fieldDef("Pav", FieldType::Alpha, 4), fieldDef("N", FieldType::Integer)};
    db::IndexDef dearFirst = secondaryIndex("Brangiausi", {"Pkodas", "Prkodas", "Kaina"});
    dearFirst.descending = true;
    def.indexes = {secondaryIndex("Kainos", {"Pkodas", "Prkodas", "Kaina", "Data"}), dearFirst,
                   secondaryIndex("PavKaina", {"Pav", "Kaina"}, true)};
    db::Folder::createTable(folder, "partijos", def);
    struct Row {
        int dep, goods;
        double price;  // NaN: blank
        int day, n;
        QString name;
    };
    std::vector<Row> rows;
    const auto priceOf = [](int goods, int i) {
        // Goods 2: 700 lots at 1.75, 700 cheaper, the rest dearer or blank.
        if (goods == 2 && i % 11 < 2)
            return i % 11 == 0 ? 1.5 : 1.75;
        if (i % 97 == 0)
            return std::nan("");
        return goods == 2 ? 2.0 + (i % 3) * 0.25 : 1.0 + (i % 7) * 0.25;
    };
    {
        db::Table t(folder, "partijos");
        t.open();
        db::Transaction tx;
        int n = 0;
        for (int dep = 1; dep <= 2; ++dep)
            for (int goods = 1; goods <= 3; ++goods)
                for (int i = 0; i < (goods == 2 ? 7700 : 1400); ++i) {
                    const Row r{dep, goods, priceOf(goods, i), (i * 7) % 300, n++,
                                QStringList{"ab", "AB", "b", "", "Ab"}[i % 5]};
                    t.appendRecord({r.dep, r.goods, std::isnan(r.price) ? QVariant() : QVariant(r.price),
                                    QDate(2020, 1, 1).addDays(r.day), r.name.isEmpty() ? QVariant() : QVariant(r.name),
                                    r.n});
                    rows.push_back(r);
                }
        tx.commit();
    }
    // Blank prices order first; equal keys in the order the rows were added.
    const auto price = [](const Row &r) { return std::isnan(r.price) ? -1e300 : r.price; };
    const auto byPriceDate = [&](const Row &a, const Row &b) {
        return std::make_tuple(a.dep, a.goods, price(a), a.day, a.n) < std::make_tuple(b.dep, b.goods, price(b), b.day, b.n);
    };
    const auto dearFirstOrder = [&](const Row &a, const Row &b) {
        return std::make_tuple(b.dep, b.goods, price(b), b.n) < std::make_tuple(a.dep, a.goods, price(a), a.n);
    };
    const auto byName = [&](const Row &a, const Row &b) {
        const QString x = a.name.toLower(), y = b.name.toLower();
        return std::make_tuple(x, price(a), a.n) < std::make_tuple(y, price(b), b.n);
    };
    const auto inBand = [&](const Row &r, double lo, double hi) { return price(r) >= lo && price(r) <= hi; };
    struct Case {
        QString index;
        QVariantList start, end;
        std::function<bool(const Row &)> in;
        std::function<bool(const Row &, const Row &)> order;
    } cases[] = {
        {"Kainos", {1, 2, 1.745}, {1, 2, 1.755}, [&](const Row &r) { return r.dep == 1 && r.goods == 2 && inBand(r, 1.745, 1.755); }, byPriceDate},
        {"Kainos", {2, 2, QVariant()}, {2, 2, 1.5}, [&](const Row &r) { return r.dep == 2 && r.goods == 2 && price(r) <= 1.5; }, byPriceDate},
        {"Kainos", {2, 3, 2.5}, {2, 3, 2.5}, [&](const Row &r) { return r.dep == 2 && r.goods == 3 && price(r) == 2.5; }, byPriceDate},
        {"Kainos", {1, 2, 2.25}, {1, 3, 1.25}, [&](const Row &r) {
             return r.dep == 1 && ((r.goods == 2 && price(r) >= 2.25) || (r.goods == 3 && price(r) <= 1.25));
         }, byPriceDate},
        {"Kainos", {1, 1, 1.25, QDate(2020, 2, 1)}, {1, 1, 1.5, QDate(2020, 3, 1)}, [&](const Row &r) {
             const QDate d = QDate(2020, 1, 1).addDays(r.day);
             return r.dep == 1 && r.goods == 1 &&
                    ((price(r) == 1.25 && d >= QDate(2020, 2, 1)) || (price(r) == 1.5 && d <= QDate(2020, 3, 1)));
         }, byPriceDate},
        {"Brangiausi", {1, 2, 2.0}, {1, 2, 1.5}, [&](const Row &r) { return r.dep == 1 && r.goods == 2 && inBand(r, 1.5, 2.0); }, dearFirstOrder},
        {"Brangiausi", {2, 1, 2.0}, {2, 1, QVariant()}, [&](const Row &r) { return r.dep == 2 && r.goods == 1 && price(r) <= 2.0; }, dearFirstOrder},
        {"PavKaina", {"ab", 1.25}, {"AB", 1.75}, [&](const Row &r) { return r.name.toLower() == "ab" && inBand(r, 1.25, 1.75); }, byName},
    };
    db::Table t(folder, "partijos");
    t.open();
    for (const Case &c : cases) {
        SCOPED_TRACE((c.index + u' ' + QString::number(c.start.size()) + u' ' + c.start.value(2).toString()).toStdString());
        std::vector<Row> want;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(want), c.in);
        std::sort(want.begin(), want.end(), c.order);
        QList<qint64> expected;
        for (const Row &r : want)
            expected << r.n;
        t.setIndex(c.index);
        t.setRange(c.start, c.end);
        QList<qint64> forward, backward;
        for (t.first(); !t.eof(); t.next())
            forward << t.field("N").asInteger();
        for (t.last(); !t.bof(); t.prior())
            backward.prepend(t.field("N").asInteger());
        EXPECT_GT(expected.size(), 0);
        EXPECT_EQ(forward, expected);
        EXPECT_EQ(backward, expected);
        EXPECT_EQ(t.recordCount(), expected.size());
        t.cancelRange();
    }

    // Statements of the connection, their virtual machine steps since the
    // last call.
    const auto steps = [] {
        qint64 n = 0;
        for (sqlite3_stmt *st = sqlite3_next_stmt(Session::get().db(), nullptr); st;
             st = sqlite3_next_stmt(Session::get().db(), st))
            n += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        return n;
    };
    // 700 lots of goods 2 at 1.75 with about 6,200 dearer ones after them,
    // against the dearest lots of goods 3, the last of the index.
    const auto walkBand = [&](int goods, double lo, double hi) {
        t.setRange({2, goods, lo}, {2, goods, hi});
        steps();
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t.field("N").asInteger() >= 0;
        return std::make_pair(n, steps());
    };
    t.setIndex("Kainos");
    const auto [cheap, cheapSteps] = walkBand(2, 1.745, 1.755);
    const auto [dearest, dearestSteps] = walkBand(3, 2.495, 2.505);
    ASSERT_EQ(cheap, 700);
    ASSERT_EQ(dearest, 198);  // two of the 200 are blank
    EXPECT_LT(cheapSteps, dearestSteps * cheap / dearest * 3 / 2) << cheapSteps << " against " << dearestSteps;
}

// Flags, whole numbers and reals read from every kind of stored value,
// in a page read whole, in a long walk's live page and in the edit buffer.
TEST_F(TableTest, FieldReadsGiveTheSameFromEveryKindOfStoredValue) {
    db::TableDef def;
    def.fields = {fieldDef("N", FieldType::Integer), fieldDef("Pozymis", FieldType::Logical),
                  fieldDef("Kiekis", FieldType::Integer), fieldDef("Kaina", FieldType::Number),
                  fieldDef("Tekstas", FieldType::Alpha, 6)};
    def.indexes = {primaryIndex({"N"})};
    db::Folder::createTable(folder, "zymes", def);
    struct Kind {
        QVariantList stored;  // Pozymis, Kiekis, Kaina, Tekstas
        bool flag, quantityFlag, priceFlag, textFlag;
        qint64 price, text;
        double priceReal;
    } kinds[] = {
        {{true, 7, 2.5, "taip"}, true, true, true, true, 3, 0, 2.5},
        {{false, 0, -0.4, " T"}, false, false, true, true, 0, 0, -0.4},
        {{QVariant(), QVariant(), 0.0, "ne"}, false, false, false, false, 0, 0, 0},
        {{true, -3, QVariant(), " 12"}, true, true, false, false, 0, 12, 0},
        {{QVariant(), 1, 1e-9, "1"}, false, true, true, true, 0, 1, 1e-9},
        {{false, QVariant(), -2.5, QVariant()}, false, false, true, false, -3, 0, -2.5},
    };
    const int kindCount = int(std::size(kinds));
    db::Table t(folder, "zymes");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 1200; ++i) {
            QVariantList row{i};
            row << kinds[i % kindCount].stored;
            t.appendRecord(row);
        }
        tx.commit();
    }
    const auto check = [&](const Kind &k, int n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t.field("Pozymis").asBoolean(), k.flag);
        EXPECT_EQ(t.field("Kiekis").asBoolean(), k.quantityFlag);
        EXPECT_EQ(t.field("Kaina").asBoolean(), k.priceFlag);
        EXPECT_EQ(t.field("Tekstas").asBoolean(), k.textFlag);
        EXPECT_EQ(t.field("Kaina").asInteger(), k.price);
        EXPECT_EQ(t.field("Tekstas").asInteger(), k.text);
        EXPECT_EQ(t.field("Kaina").asFloat(), k.priceReal);
        EXPECT_EQ(t.field("Kiekis").asInteger(), k.stored[1].isNull() ? 0 : k.stored[1].toLongLong());
    };
    int n = 0;
    for (t.first(); !t.eof(); t.next(), ++n) {
        ASSERT_EQ(t.field("N").asInteger(), n);
        check(kinds[n % kindCount], n);
    }
    EXPECT_EQ(n, 1200);
    db::Transaction tx;
    for (int i = 0; i < kindCount; ++i) {
        ASSERT_TRUE(t.findKey({900 + i}));
        t.edit();
        check(kinds[(900 + i) % kindCount], 900 + i);
        t.cancel();
    }
    tx.rollback();
}

// A field asked by name finds its field in the definition the cursor has
// open now, in any case of letters, however often it was asked before and
// whatever another table or an earlier open of the same name held.
TEST_F(TableTest, FieldNamesFindTheirFieldInTheDefinitionOpenNow) {
    const auto make = [&](const QString &table, const QStringList &names) {
        db::TableDef def;
        for (const QString &n : names)
            def.fields << fieldDef(n, FieldType::Integer);
        db::Folder::createTable(folder, table, def);
        db::Table t(folder, table);
        t.open();
        QVariantList row;
        for (int i = 0; i < names.size(); ++i)
            row << (i + 1) * 10;
        t.appendRecord(row);
    };
    make("pirma", {"A", "Bb", "C"});
    make("antra", {"C", "Bb", "D", "A"});
    db::Table t(folder, "pirma");
    EXPECT_EQ(t.fieldPos("Bb"), -1);  // nothing open yet
    t.open();
    t.first();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(t.field("Bb").asInteger(), 20);
        EXPECT_EQ(t.field("bB").asInteger(), 20);
        EXPECT_EQ(t.fieldPos("C"), 2);
        EXPECT_FALSE(t.hasField("D"));
        EXPECT_EQ(codeOf([&] { t.field("D"); }), ErrorCode::NoSuchField);
    }
    t.setTableName("antra");
    t.open();
    t.first();
    EXPECT_EQ(t.field("Bb").asInteger(), 20);
    EXPECT_EQ(t.fieldPos("C"), 0);
    EXPECT_EQ(t.field("c").asInteger(), 10);
    EXPECT_TRUE(t.hasField("D"));
    EXPECT_EQ(t.field("A").asInteger(), 40);
    t.close();
    // The same name made again with another field order.
    db::Folder::dropTable(folder, "pirma");
    make("pirma", {"C", "A", "Bb"});
    t.setTableName("pirma");
    t.open();
    t.first();
    EXPECT_EQ(t.fieldPos("Bb"), 2);
    EXPECT_EQ(t.field("Bb").asInteger(), 30);
    EXPECT_EQ(t.field("A").asInteger(), 20);
    EXPECT_FALSE(t.hasField("D"));
}

}  // namespace

// A walk in the order of another index reading only fields that index holds
// (its own and the primary key's) is answered from the index: it must give
// what the table holds, blanks included (a text written as '' by SQL, a
// blank number, a blank date, a blank primary key), in new catalogs and in
// ones whose indexes were made before they held the primary key.
TEST_F(DbTest, WalksFromTheIndexGiveTheStoredValues) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 30),
                  fieldDef("Suma", FieldType::Money), fieldDef("Data", FieldType::Date),
                  fieldDef("Pastaba", FieldType::Alpha, 10)};
    db::IndexDef newest = secondaryIndex("Naujausi", {"Data", "Pavad"});
    newest.descending = true;
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pavad", {"Pavad"}, true), secondaryIndex("Suma", {"Suma"}),
                   newest, secondaryIndex("Pastaba", {"Pastaba"}, false, true)};
    db::Folder::createTable(folder, "klientai", def);
    {
        db::Table t(folder, "klientai");
        t.open();
        const QList<QVariantList> rows = {
            {1, "Ąžuolas", 5.0, QDate(2024, 1, 2), "a"},   {2, "ąžuolas", -1.25, QDate(2024, 1, 2), "b"},
            {3, QVariant(), 0, QVariant(), "c"},            {4, "  tarpas", QVariant(), QDate(2023, 5, 1), "d"},
            {QVariant(), "be kodo", 1e12, QDate(2025, 1, 1), "e"}, {-7, "Žemė", 3, QDate(2024, 1, 2), "f"},
            {6, "tuščias", 2.5, QDate(2024, 6, 30), "g"},
        };
        for (const QVariantList &r : rows)
            t.appendRecord(r);
    }
    db::Query q(folder);
    q.exec("UPDATE klientai SET Pavad = '' WHERE Kodas = 6");

    // Each field of the walked rows as the table holds it, read through the
    // primary key with every field asked for.
    const auto compare = [&](const QString &index, const QStringList &fields) {
        SCOPED_TRACE(index.toStdString());
        db::Table walked(folder, "klientai"), stored(folder, "klientai");
        walked.open();
        stored.open();
        walked.setIndex(index);
        int n = 0;
        for (walked.first(); !walked.eof(); walked.next(), ++n) {
            ASSERT_TRUE(stored.findKey({walked.field("Kodas").value()}));
            for (const QString &f : fields) {
                SCOPED_TRACE((f + u' ' + stored.field("Kodas").asString()).toStdString());
                const db::Field a = walked.field(f), b = stored.field(f);
                EXPECT_EQ(a.isNull(), b.isNull());
                EXPECT_EQ(a.asString(), b.asString());
                EXPECT_EQ(a.asFloat(), b.asFloat());
                if (!b.isNull()) {
                    EXPECT_EQ(a.value(), b.value());
                    EXPECT_EQ(a.value().typeId(), b.value().typeId());
                }
            }
        }
        EXPECT_EQ(n, 7);
    };
    const auto compareAll = [&] {
        compare("Pavad", {"Kodas", "Pavad"});
        compare("Suma", {"Kodas", "Suma"});
        compare("Naujausi", {"Data", "Kodas", "Pavad"});
        compare("Pastaba", {"Pastaba", "Kodas"});  // unique: Kodas from the table
        compare("Pavad", {"Pavad", "Kodas", "Suma"});  // Suma from the table
    };
    compareAll();

    // The other indexes hold the primary key after the row id; a unique one
    // does not (its uniqueness would widen).
    const QString alias = Session::get().aliasOf(folder);
    QStringList shapes;
    {
        Stmt st(("SELECT group_concat(x.name, ',') FROM \"" + alias + "\".sqlite_master m, pragma_index_xinfo(m.name, '" +
                 alias + "') x WHERE m.tbl_name = 'klientai' AND m.type = 'index' AND x.key = 1 "
                 "GROUP BY m.name ORDER BY m.name")
                    .toUtf8());
        while (st.step())
            shapes << st.text(0);
    }
    EXPECT_EQ(shapes, QStringList({"_k0", "_c1,_rid,_k0", "_k2,_rid,_k0", "_k3,_k1,_rid,_k0", "_k4"}));

    // An older catalog: the same indexes without the primary key.
    {
        QList<QPair<QString, QString>> old;
        Stmt st(("SELECT name, sql FROM \"" + alias + "\".sqlite_master WHERE tbl_name = 'klientai' AND "
                 "type = 'index' AND sql LIKE '%, _k0)'").toUtf8());
        while (st.step())
            old.append({st.text(0), st.text(1)});
        st.reset();
        ASSERT_EQ(old.size(), 3);
        for (const auto &[name, sql] : old) {
            Session::get().exec(("DROP INDEX \"" + alias + "\".\"" + name + '"').toUtf8());
            QString made = sql;
            made.replace(", _k0)", ")").replace("INDEX \"", "INDEX \"" + alias + "\".\"");
            Session::get().exec(made.toUtf8());
        }
    }
    compareAll();
}

// A walk answered from the index goes on across other cursors' writes as one
// read through the table does: rows renamed ahead of it and behind it, the
// current row and the next one deleted, a row inserted ahead, over pages.
TEST_F(DbTest, WalksFromTheIndexGoOnAcrossWritesAsThroughTheTable) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 20),
                  fieldDef("Pastaba", FieldType::Alpha, 10)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pavad", {"Pavad"}, true)};
    const auto run = [&](const QString &table, bool throughTable) -> QStringList {
        db::Folder::createTable(folder, table, def);
        db::Table a(folder, table), b(folder, table);
        a.open();
        b.open();
        for (int i = 0; i < 60; ++i)
            a.appendRecord({i, QStringLiteral("%1 %2").arg(i % 2 ? "Vardas" : "vardas").arg(i, 2, 10, QChar(u'0')),
                            "p"});
        a.setIndex("Pavad");
        QStringList seen;
        int step = 0;
        for (a.first(); !a.eof(); a.next(), ++step) {
            seen << a.field("Kodas").asString() + ' ' + a.field("Pavad").asString() +
                        (throughTable ? a.field("Pastaba").asString().left(0) : QString());
            const auto rename = [&](int kodas, const QString &name) {
                ASSERT_TRUE(b.findKey({kodas}));
                b.edit();
                b.field("Pavad").setValue(name);
                b.post();
            };
            if (step == 5) {
                rename(30, "Ąžuolas");  // moves behind the walk
                rename(2, "Žemė");      // moves ahead of it
                EXPECT_TRUE(b.findKey({6}));  // the next row
                b.remove();
                EXPECT_TRUE(b.findKey({5}));  // the current row
                b.remove();
            }
            if (step == 20) {
                b.append();
                b.field("Kodas").setValue(100);
                b.field("Pavad").setValue("VARDAS 44a");
                b.post();
            }
            if (step == 39)  // around the end of the second page
                rename(45, "vardas 01");
        }
        return seen;
    };
    const QStringList fromIndex = run("kl1", false), fromTable = run("kl2", true);
    EXPECT_EQ(fromIndex, fromTable);
    EXPECT_TRUE(fromIndex.contains("2 Žemė"));
    EXPECT_FALSE(fromIndex.contains("30 Ąžuolas"));
    EXPECT_EQ(fromIndex.mid(4, 3), QStringList({"4 vardas 04", "5 Vardas 05", "7 Vardas 07"}));
    EXPECT_TRUE(fromIndex.contains("100 VARDAS 44a"));
    EXPECT_EQ(fromIndex.size(), 60 - 3 + 2);  // 6 deleted, 30 and 45 moved behind; 2 again, 100 new
    EXPECT_EQ(fromIndex.last(), "2 Žemė");
}
