// The tests' rows by field names write what the cursor writes and read back
// what the cursor reads: blanks, dates, numbers and texts alike.
#include "db_test_util.h"
#include "support/table_rows.h"

#include <QDate>

namespace {

using T = db::FieldType;

// Checks the row helpers of testsupport against the db::Table cursor on one small table, r.db,
// which SetUp makes anew and empty for each test. Rows go in through the helpers, by field name,
// by position or through a caller's function, and are read back both by a helper and by a cursor
// opened on the same folder. cursorRow and supportRow turn the two readings into string lists of
// one layout, so a single comparison covers the whole row. Other tests open a second cursor beside
// a holder to see whether a table or row is locked.
class TableRowsTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        // The order here is the positional order that AppendValueRows, TableSnapshot and cursorRow
        // go by: K 0, N 1, I 2, D 3, L 4, S 5. Moving or adding a field means changing the value
        // lists, the snapshot texts and the name list in supportRow too. S holds three letters so
        // that a longer text shows the cut.
        def.fields = {dbtest::fieldDef("K", T::Alpha, 4), dbtest::fieldDef("N", T::Number),
                      dbtest::fieldDef("I", T::Integer), dbtest::fieldDef("D", T::Date),
                      dbtest::fieldDef("L", T::Logical), dbtest::fieldDef("S", T::Alpha, 3)};
        // The key has two parts, so {"b"} is a partial key and {"b", 1} a full one; the tests
        // search with both. ByN gives a second order in which blank numbers occur.
        def.indexes = {dbtest::primaryIndex({"K", "I"}), dbtest::secondaryIndex("ByN", {"N"})};
        db::Folder::createTable(folder, "r.db", def);
    }
    // What the cursor itself reads from the row of key `k`.
    QStringList cursorRow(const QVariantList &k) {
        db::Table t(folder, "r.db");
        t.open(db::OpenMode::ReadOnly);
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
        // can't stand in a function that returns a list.
        EXPECT_TRUE(t.findKey(k));
        QStringList out;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const db::Field f = t.fieldByPos(i);
            // Seven strings a field, 42 for the row, in the same sequence as supportRow. Seventeen
            // significant digits tell any two different doubles apart, so a number changed in its
            // last bit shows.
            out << f.asString() << QString::number(f.asFloat(), 'g', 17) << QString::number(f.asInteger())
                << QString::number(f.asBoolean()) << f.asDate().toString(Qt::ISODate) << QString::number(f.isNull())
                << f.value().toString();
        }
        return out;
    }
    static QStringList supportRow(const testsupport::StoredRow &r) {
        QStringList out;
        // Names in the order of the table's definition, because cursorRow goes by position and the
        // two lists are compared element by element.
        for (const QString f : {"K", "N", "I", "D", "L", "S"})
            out << r.text(f) << QString::number(r.number(f), 'g', 17) << QString::number(r.integer(f))
                << QString::number(r.boolean(f)) << r.date(f).toString(Qt::ISODate) << QString::number(r.isBlank(f))
                << r.value(f).toString();
        return out;
    }
};

TEST_F(TableRowsTest, WritesThreeWaysAndReadsBackWhatTheCursorReads) {
    // S is not named and must stay blank; row b is later checked for that.
    testsupport::InsertRows(folder, "r.db", {{{"K", "b"}, {"N", 2.5}, {"I", 1}, {"D", QDate(2024, 2, 29)}, {"L", true}}});
    // Fields out of table order, a date given as text and a text one letter too long: "xyzw" is
    // stored as "xyz". N and L stay blank.
    testsupport::AppendRow(folder, "r.db", {{"I", 2}, {"K", "a"}, {"S", "xyzw"}, {"D", "2024.03.01"}});
    // Values by position, K to S. An empty QVariant leaves the date blank, and the empty text
    // leaves S blank as well.
    testsupport::AppendValueRows(folder, "r.db", {{"c", -1.25, 3, QVariant(), false, ""}});
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 3);

    for (const QVariantList &k : {QVariantList{"a", 2}, QVariantList{"b", 1}, QVariantList{"c", 3}}) {
        const auto row = testsupport::FindRow(folder, "r.db", k);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(supportRow(*row), cursorRow(k));
    }
    // Only the first key field is given; one row has K "b", so the partial key is enough to find
    // it.
    const auto b = testsupport::FindRow(folder, "r.db", {"b"});
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->number("n"), 2.5);  // names as the cursor takes them
    EXPECT_EQ(b->date("D"), QDate(2024, 2, 29));
    EXPECT_TRUE(b->isBlank("S"));
    EXPECT_EQ(b->text("S"), "");
    const auto a = testsupport::FindRow(folder, "r.db", {"a"});
    EXPECT_EQ(a->text("S"), "xyz");
    EXPECT_TRUE(a->isBlank("N"));
    // A blank number reads as 0, so only isBlank tells it from a stored 0.
    EXPECT_EQ(a->number("N"), 0.0);
    EXPECT_EQ(dbtest::codeOf([&] { a->text("Nera"); }), db::ErrorCode::NoSuchField);
    EXPECT_FALSE(testsupport::FindRow(folder, "r.db", {"zz"}).has_value());
    // First in key order, not in order of writing: b was written before a.
    EXPECT_EQ(testsupport::FirstRow(folder, "r.db")->text("K"), "a");
    EXPECT_EQ(testsupport::FirstRow(folder, "r.db", db::Condition::eq("I", 3))->text("K"), "c");
    EXPECT_FALSE(testsupport::FirstRow(folder, "r.db", db::Condition::eq("I", 9)).has_value());
    // The last argument names the index, and the key values are then those of its fields, here N
    // alone.
    const auto byN = testsupport::FindRow(folder, "r.db", {-1.25}, "ByN");
    ASSERT_TRUE(byN.has_value());
    EXPECT_EQ(byN->text("K"), "c");

    QStringList keys;
    for (const auto &r : testsupport::ReadRows(folder, "r.db")) keys << r.text("K");
    // The rows were written as b, a, c, so this shows the primary key's order.
    EXPECT_EQ(keys, QStringList({"a", "b", "c"}));
    keys.clear();
    for (const auto &r : testsupport::ReadRows(folder, "r.db", "ByN")) keys << r.text("K");
    EXPECT_EQ(keys, QStringList({"a", "c", "b"}));  // a blank number sorts first

    // A line is the table name and then the fields by position, joined by bars. Blanks are empty
    // between their bars: in a's line N and L are missing, so "a||2" is K, blank N, I 2.
    EXPECT_EQ(testsupport::TableSnapshot(folder, {"r.db"}),
              QStringList({"r.db|a||2|2024.03.01||xyz", "r.db|b|2.5|1|2024.02.29|True|", "r.db|c|-1.25|3||False|"}));
    EXPECT_EQ(testsupport::RemoveRows(folder, "r.db", {"b"}), 1);
    // The same key again finds nothing: the count is 0 and no error is raised.
    EXPECT_EQ(testsupport::RemoveRows(folder, "r.db", {"b"}), 0);
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 2);
    EXPECT_EQ(testsupport::UpdateRows(folder, "r.db", db::Condition::eq("K", "a"), {{"S", "q"}}), 1);
    // An empty condition matches every row, here the two left after b was removed.
    EXPECT_EQ(testsupport::UpdateRows(folder, "r.db", db::Condition(), {{"L", false}}), 2);
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K", "S", "L"}), QStringList({"a|q|False", "c||False"}));
    testsupport::RemoveAllRows(folder, "r.db");
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 0);
}

TEST_F(TableRowsTest, AFailedInsertLeavesNoRow) {
    testsupport::InsertRow(folder, "r.db", {{"K", "a"}, {"I", 1}});
    EXPECT_EQ(dbtest::codeOf([&] { testsupport::InsertRow(folder, "r.db", {{"K", "a"}, {"I", 1}}); }),
              db::ErrorCode::KeyViolation);
    // The key is new here, so only the unknown name can stop the insert. K stands before it in the
    // list, and the row begun with it must not stay.
    EXPECT_EQ(dbtest::codeOf([&] { testsupport::InsertRow(folder, "r.db", {{"K", "b"}, {"Nera", 1}}); }),
              db::ErrorCode::NoSuchField);
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 1);
}

TEST_F(TableRowsTest, CountsByFilterSetsTheFirstRowListsFieldsAndHoldsTheTable) {
    testsupport::SetFirstRow(folder, "r.db", {{"K", "a"}, {"N", 1.5}});  // empty: a new row
    testsupport::AppendRow(folder, "r.db", {{"K", "b"}, {"I", 2}, {"N", 4.0}});
    testsupport::SetFirstRow(folder, "r.db", {{"N", 2.0}, {"S", "x"}});  // the first row edited
    // Two and not three: the second SetFirstRow changed row a and added none.
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 2);
    EXPECT_EQ(testsupport::RowCount(folder, "r.db", db::Condition::eq("N", 2.0)), 1);
    EXPECT_EQ(testsupport::RowCount(folder, "r.db", db::Condition::eq("N", 3.0)), 0);
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K", "N", "S"}), QStringList({"a|2|x", "b|4|"}));
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"I"}), QStringList({"", "2"}));
    {
        testsupport::HeldTable held(folder, "r.db", testsupport::HeldTable::Mode::Exclusive);
        db::Table t(folder, "r.db");
        // Only some failure is asked for, not a certain code. The same Table object must then open
        // once the holder lets go.
        EXPECT_NE(dbtest::codeOf([&] { t.open(); }), db::ErrorCode::None);
        held.release();
        EXPECT_EQ(dbtest::codeOf([&] { t.open(); }), db::ErrorCode::None);
    }
    EXPECT_TRUE(testsupport::UpdateRow(folder, "r.db", {"b", 2}, {{"S", "yy"}, {"L", true}}));
    // No row has this key: the answer is false and no row is added, as the later list of a and b
    // shows.
    EXPECT_FALSE(testsupport::UpdateRow(folder, "r.db", {"c"}, {{"S", "zz"}}));
    // By text, as typed: the field's own conversion, refused as the cursor refuses.
    EXPECT_TRUE(testsupport::UpdateRow(folder, "r.db", {"b"}, {{"D", "2024.05.06"}, {"N", "7.25"}},
                                       testsupport::SetBy::Text));
    EXPECT_EQ(testsupport::FindRow(folder, "r.db", {"b"})->date("D"), QDate(2024, 5, 6));
    EXPECT_EQ(testsupport::FindRow(folder, "r.db", {"b"})->number("N"), 7.25);
    EXPECT_EQ(dbtest::codeOf([&] {
                  testsupport::UpdateRow(folder, "r.db", {"b"}, {{"N", "abc"}}, testsupport::SetBy::Text);
              }),
              db::ErrorCode::ConvertError);
    // The refused text left the number written before it.
    EXPECT_EQ(testsupport::FindRow(folder, "r.db", {"b"})->number("N"), 7.25);
    testsupport::SetFirstRow(folder, "r.db", {{"N", "8.5"}}, testsupport::SetBy::Text);
    EXPECT_EQ(testsupport::FindRow(folder, "r.db", {"a"})->number("N"), 8.5);
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K", "S", "L"}), QStringList({"a|x|", "b|yy|True"}));
    // Empty index fields mean the primary key, and {"b"} is a partial key of it.
    const auto twoRows = testsupport::ReadKeyRows(folder, "r.db", {}, {"b"});
    ASSERT_EQ(twoRows.size(), 1);
    EXPECT_EQ(twoRows.first().integer("I"), 2);
    // "N" is the field that ByN is built on, not the name of an index; 8.5 is the number just set
    // in row a.
    EXPECT_EQ(testsupport::ReadKeyRows(folder, "r.db", "N", {8.5}).size(), 1);
    {
        // A row held in an edit by another cursor: a write of it waits and is refused.
        testsupport::HeldTable editing(folder, "r.db");
        editing.editFirstRow();
        db::Table t(folder, "r.db");
        t.open();
        // Both cursors must stand on the same row, a, since the lock is asked about the current
        // record.
        t.first();
        EXPECT_TRUE(t.isRecordLockedByOther());
        editing.release();
        EXPECT_FALSE(t.isRecordLockedByOther());
    }
    // Without a mode given, the holder lets another cursor open the table, unlike the exclusive
    // hold above.
    testsupport::HeldTable shared(folder, "r.db");
    db::Table t(folder, "r.db");
    EXPECT_EQ(dbtest::codeOf([&] { t.open(); }), db::ErrorCode::None);
}

TEST_F(TableRowsTest, HoldsTheRowOfAKeyInAnEditAsAnotherCursorSeesIt) {
    testsupport::AppendRow(folder, "r.db", {{"K", "a"}, {"I", 1}, {"N", 3.0}});
    testsupport::AppendRow(folder, "r.db", {{"K", "b"}, {"I", 2}, {"N", 1.0}});
    db::Table t(folder, "r.db");
    t.open();
    {
        testsupport::HeldRow held(folder, "r.db", {"b"});
        ASSERT_TRUE(held.found());
        ASSERT_TRUE(t.findKey({"a"}));
        // The table is not held as a whole: while b is in an edit, a stays free.
        EXPECT_FALSE(t.isRecordLockedByOther());
        ASSERT_TRUE(t.findKey({"b", 2}));
        EXPECT_TRUE(t.isRecordLockedByOther());
        held.release();
        EXPECT_FALSE(t.isRecordLockedByOther());
    }
    {
        // By another index's key; the edit goes with the holder.
        testsupport::HeldRow held(folder, "r.db", {1.0}, "N");
        ASSERT_TRUE(held.found());
        ASSERT_TRUE(t.findKey({"b", 2}));
        EXPECT_TRUE(t.isRecordLockedByOther());
    }
    // Here t still stands on b, so this shows that the holder's destructor ended the edit, with no
    // release called.
    EXPECT_FALSE(t.isRecordLockedByOther());
    // A key without a row still makes a holder; found() is false, and neither stored row may be
    // locked by it.
    testsupport::HeldRow missing(folder, "r.db", {"c"});
    EXPECT_FALSE(missing.found());
    ASSERT_TRUE(t.findKey({"a"}));
    EXPECT_FALSE(t.isRecordLockedByOther());
    ASSERT_TRUE(t.findKey({"b"}));
    EXPECT_FALSE(t.isRecordLockedByOther());
    // Holding rows in an edit has changed no stored value.
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K", "N"}), QStringList({"a|3", "b|1"}));
}

// Rows through a filter, and a cursor handed out: the rows and places the
// cursor itself gives.
TEST_F(TableRowsTest, FilteredRowsAndAHandedOutCursorReadWhatTheCursorReads) {
    testsupport::AppendValueRows(folder, "r.db", {{"a", 1.0, 1, QVariant(), false, "x"},
                                                  {"b", QVariant(), 2, QVariant(), true, ""},
                                                  {"c", 3.0, 3, QVariant(), false, "x"},
                                                  {"d", 4.0, 4, QVariant(), true, "y"}});
    // Rows a and c pass by S and b by its blank N; d, with "y" and 4.0, passes neither.
    const db::Condition filter = db::Condition::any({db::Condition::eq("S", "x"), db::Condition::isNull("N")});
    QStringList want;
    {
        db::Table t(folder, "r.db");
        t.open(db::OpenMode::ReadOnly);
        t.setFilter(filter);
        for (t.first(); !t.eof(); t.next()) want << t.field("K").asString();
    }
    QStringList got;
    for (const auto &r : testsupport::FilteredRows(folder, "r.db", filter)) got << r.text("K");
    EXPECT_EQ(got, want);
    // The fixed list is needed beside the cursor's own: without it, a filter wrong in both
    // readings alike would pass.
    EXPECT_EQ(got, QStringList({"a", "b", "c"}));
    EXPECT_TRUE(testsupport::FilteredRows(folder, "r.db", db::Condition::eq("S", "z")).isEmpty());

    db::Table cursor(folder, "r.db");
    cursor.open(db::OpenMode::ReadOnly);
    cursor.setIndex("ByN");
    cursor.setFilter(db::Condition::ne("K", "c"));
    const QList<testsupport::StoredRow> walked = testsupport::WalkRows(cursor);
    // The walk moves the caller's own cursor and leaves it past the last row, so the caller has to
    // place it again before reading a record.
    EXPECT_TRUE(cursor.eof());
    QStringList order;
    for (const auto &r : walked) order << r.text("K");
    EXPECT_EQ(order, QStringList({"b", "a", "d"}));  // the cursor's order and filter, a blank number first
    ASSERT_EQ(walked.size(), 3);
    EXPECT_EQ(supportRow(walked[1]), cursorRow({"a", 1}));
    // Numbers below zero count from the end: with three rows, -1 is order[2], "d", and -3 is
    // order[0], "b".
    for (int n : {0, 1, 2, -1, -2, -3}) {
        testsupport::MoveToRow(cursor, n);
        EXPECT_EQ(cursor.field("K").asString(), order[n < 0 ? 3 + n : n]) << n;
    }
}

TEST_F(TableRowsTest, RowIdsAndDeletionsByATest) {
    // Row b has no I, which the deletion by a test below relies on: its blank reads as 0 and so
    // passes "less than 2" along with a.
    testsupport::InsertRows(folder, "r.db", {{{"K", "c"}, {"I", 3}}, {{"K", "a"}, {"I", 1}}, {{"K", "b"}}});
    db::Table t(folder, "r.db");
    t.open();
    ASSERT_TRUE(t.findKey({"b"}));
    EXPECT_EQ(testsupport::FindRowId(folder, "r.db", {"b"}), t.bookmark().rid);
    EXPECT_FALSE(testsupport::FindRowId(folder, "r.db", {"d"}));
    t.close();
    // Blank: 0.
    EXPECT_EQ(testsupport::RemoveRowsIf(folder, "r.db", [](auto &r) { return r.integer("I") < 2; }), 2);
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K"}), QStringList{"c"});
}

// A handed-out cursor's current record reads as the cursor reads it; an edit
// of it is refused for a read-only cursor and leaves no lock otherwise; a
// caller's function writes and reads a row on the library's cursor.
TEST_F(TableRowsTest, ACursorsRowAndACallersWorkOnACursor) {
    // The function only sets fields; starting the new record and posting it is left to
    // InsertRowWith.
    testsupport::InsertRowWith(folder, "r.db", [](db::Table &t) {
        t.field("K").setValue("b");
        t.field("I").setValue(1);
        t.field("N").setValue(2.5);
        t.field("D").setValue(QDate(2024, 2, 29));
    });
    testsupport::InsertRow(folder, "r.db", {{"K", "a"}, {"I", 2}, {"S", "xyz"}, {"L", true}});
    for (const QVariantList &k : {QVariantList{"a", 2}, QVariantList{"b", 1}}) {
        db::Table t(folder, "r.db");
        t.open(db::OpenMode::ReadOnly);
        ASSERT_TRUE(t.findKey(k));
        EXPECT_EQ(supportRow(testsupport::RowAtCursor(t)), cursorRow(k));
        EXPECT_EQ(dbtest::codeOf([&] { testsupport::EditAndCancelAtCursor(t); }), db::ErrorCode::TableReadOnly);
        // The filter goes on the caller's cursor and stays there. One row has I 2, so the count is
        // 1 even when the cursor stood on b.
        testsupport::SetCursorFilter(t, db::Condition::eq("I", 2));
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_FALSE(t.filter().isEmpty());
    }
    {
        db::Table t(folder, "r.db");
        t.open();
        testsupport::EditAndCancelAtCursor(t);
        EXPECT_EQ(t.state(), db::Table::State::Browse);
        db::Table other(folder, "r.db");
        other.open();
        // Both cursors stand on the first row after opening, so this asks about the very record
        // whose edit was cancelled.
        EXPECT_FALSE(other.isRecordLockedByOther());
    }
    QStringList read;
    auto readK = [&](db::Table &t) { read << t.field("K").asString() + "|" + t.field("N").asString(); };
    EXPECT_TRUE(testsupport::ReadRowWith(folder, "r.db", {"b", 1}, readK));
    // An empty key takes the first row in key order, a, whose N is blank; hence "a|" in the list.
    EXPECT_TRUE(testsupport::ReadRowWith(folder, "r.db", {}, readK));  // the first row
    // The function is not called when no row is found, so the list keeps two entries.
    EXPECT_FALSE(testsupport::ReadRowWith(folder, "r.db", {"c"}, readK));
    EXPECT_EQ(read, QStringList({"b|2.5", "a|"}));
}

// The definition and orders the cursor opens, and located rows: the row
// the cursor's own locate finds is the one changed or held.
TEST_F(TableRowsTest, OpensOrdersAndLocatesAsTheCursorDoes) {
    testsupport::AppendValueRows(folder, "r.db", {{"a", 1.0, 1, QVariant(), false, "x"},
                                                  {"b", 2.0, 2, QVariant(), true, "x"}});
    EXPECT_EQ(testsupport::OpenedTableDef(folder, "r.db").fieldIndex("S"), 5);
    EXPECT_NE(dbtest::codeOf([&] { testsupport::OpenedTableDef(folder, "nera.db"); }), db::ErrorCode::None);
    // The order is chosen by field name in any case of letters: "n" leads to ByN. S is a field
    // too, but no index is built on it, so the next line is refused.
    EXPECT_EQ(dbtest::codeOf([&] { testsupport::SetIndexFields(folder, "r.db", "n"); }), db::ErrorCode::None);
    EXPECT_EQ(dbtest::codeOf([&] { testsupport::SetIndexFields(folder, "r.db", "S"); }), db::ErrorCode::NoSuchIndex);

    // Both rows have S "x"; the first in key order is changed and the other left, so N becomes 5
    // in a and stays 2 in b.
    EXPECT_TRUE(testsupport::UpdateLocatedRow(folder, "r.db", {"S"}, {"x"}, {{"N", 5.0}}));
    EXPECT_FALSE(testsupport::UpdateLocatedRow(folder, "r.db", {"S"}, {"z"}, {{"N", 6.0}}));
    EXPECT_EQ(testsupport::FieldTexts(folder, "r.db", {"K", "N"}), QStringList({"a|5", "b|2"}));
    // L is true in b alone, so the holder and the cursor's own locate below must meet on b.
    testsupport::HeldLocatedRow held(folder, "r.db", {"L"}, {true});
    EXPECT_TRUE(held.found());
    db::Table t(folder, "r.db");
    t.open();
    ASSERT_TRUE(t.locate({"L"}, {true}));
    EXPECT_EQ(t.field("K").asString(), "b");
    EXPECT_TRUE(t.isRecordLockedByOther());
    held.release();
    EXPECT_FALSE(t.isRecordLockedByOther());
    EXPECT_FALSE(testsupport::HeldLocatedRow(folder, "r.db", {"K"}, {"c"}).found());
}

// An opened cursor is the cursor's own, open as asked; a row id finds its row.
TEST_F(TableRowsTest, AnOpenedCursorGoesToARowByItsId) {
    testsupport::AppendValueRows(folder, "r.db", {{"a", 1.0, 1}, {"b", 2.0, 2}});
    db::Bookmark b;
    {
        testsupport::OpenedTable t = testsupport::OpenTable(folder, "r.db", true);
        EXPECT_EQ(t->field("K").asString(), "a");
        // The third argument of OpenTable opens the cursor read-only, so an edit must throw.
        EXPECT_THROW(t->edit(), db::DbError);
        ASSERT_TRUE(t->findKey({"b"}));
        b = t->bookmark();
        t->first();
        // The row id alone is enough to go back to b after first() has moved the cursor away.
        EXPECT_TRUE(testsupport::GotoRow(*t, b.rid));
        EXPECT_EQ(t->field("K").asString(), "b");
    }
    testsupport::OpenedTable w = testsupport::OpenTable(folder, "r.db");
    // A newly opened cursor stands on the first row, so a is deleted and b is the one row left.
    w->remove();
    EXPECT_EQ(testsupport::RowCount(folder, "r.db"), 1);
    // The bookmark comes from a cursor already gone; its row id must still lead another cursor to
    // the row, just as the whole bookmark does.
    EXPECT_EQ(testsupport::GotoRow(*w, b.rid), w->gotoBookmark(b));
    // Only b is left in the table, so the id just below its own belongs to no row and must not
    // lead to a neighbour.
    EXPECT_FALSE(testsupport::GotoRow(*w, b.rid - 1));
}

}  // namespace
