// Date expansion, the date edits and the small data controls.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/clock.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/date_edit.h"
#include "core/widgets/period_keys.h"
#include "grid_fixture.h"
#include "platform/db/engine.h"
#include "platform/db/table.h"

namespace {

// Today is 14 July 2026.
class DateEditTest : public ::testing::Test {
protected:
    // The expected texts borrow today's month or day, so the clock is pinned to keep them valid on
    // whatever day the tests run.
    void SetUp() override { core::setClock(QDateTime(QDate(2026, 7, 14), QTime(9, 0))); }
    void TearDown() override {
        core::setClock(QDateTime());
        db::shutdown();
    }
};

// A missing, zero or impossible month becomes the current one, and a day past the month's end
// drops to its last day. So "2026.13.40" first gets month 07, then day 31, while "2025.2.31" gives
// the 28th. A missing or zero day becomes today's: "2025.03." ends in 14.
TEST_F(DateEditTest, ExpandDateTextCompletesShortDates) {
    const struct { const char *typed, *expected; } cases[] = {
        {"240315", "2024.03.15"},    {"26.3.5", "2026.03.05"},     {"20260305", "2026.03.05"},
        {"260305", "2026.03.05"},    {"2025.2.31", "2025.02.28"},  {"2024.2.31", "2024.02.29"},
        {"2025.4.31", "2025.04.30"}, {"2025.13.10", "2025.07.10"}, {"2025.03.", "2025.03.14"},
        {"2025.00.00", "2025.07.14"}, {"2026.13.40", "2026.07.31"}, {"abc", "2026.07.14"},
        {"2100.2.29", "2026.07.14"},  // no such day: today
        {"1.2", "0001.07.02"},        // one-digit year kept, no month part: this month
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::ExpandDateText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected)) << c.typed;
}

// Blank text must stay blank here, although ExpandDateText turns text without a date into today.
// dateExit is called directly, so the test needs no focus change.
TEST_F(DateEditTest, DateEditExpandsOnExitAndKeepsBlanksEmpty) {
    core::TDateEdit e;
    EXPECT_EQ(e.width(), 62);
    for (auto [typed, shown] : {std::pair{"240315", "2024.03.15"}, {"   ", ""}, {"2026.13.40", "2026.07.31"}}) {
        e.setText(QString::fromLatin1(typed));
        e.dateExit();
        EXPECT_EQ(e.text(), QString::fromLatin1(shown)) << typed;
    }
}

class DataControlTest : public DateEditTest {
protected:
    // The base SetUp comes first because it pins the clock. The five rows include K00001, row 1 of
    // the goods table, with date 2026.01.08 and type "B".
    void SetUp() override {
        DateEditTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        gridtest::makeGoods(dir.path(), 5);
        table.setFolder(dir.path());
        table.setTableName(QStringLiteral("prekes.db"));
        table.open();
        source.setTable(&table);
    }
    // Reads through a second Table object, so the answer is the posted record and not the edit
    // buffer of the table under test. Call it only after post().
    QString stored(const char *field) {
        db::Table t(dir.path(), QStringLiteral("prekes.db"));
        t.open();
        t.findKey({QStringLiteral("K00001")});
        return t.field(QString::fromLatin1(field)).asString();
    }
    QTemporaryDir dir;
    db::Table table;
    core::TDataSource source;
};

TEST_F(DataControlTest, DateDbEditWritesTheExpandedDateIntoTheField) {
    core::TDateDBEdit e;
    e.setDataSource(&source);
    e.setDataField("Data");
    ASSERT_TRUE(table.findKey({QStringLiteral("K00001")}));
    // findKey moves the cursor without telling the controls; this call makes them read the new
    // record.
    source.notifyRecordChanged();
    EXPECT_EQ(e.text(), "2026.01.08");
    e.selectAll();
    QTest::keyClicks(&e, "240315");
    EXPECT_EQ(table.state(), db::Table::State::Edit);
    // updateRecord makes the edit hand its text to the field, expanded on the way. It must come
    // before post(), which writes the record.
    source.updateRecord();
    EXPECT_EQ(e.text(), "2024.03.15");
    table.post();
    EXPECT_EQ(stored("Data"), "2024.03.15");

    // The space replaces the selected date, and a blank edit stores an empty date instead of
    // today's.
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Space);
    source.updateRecord();
    table.post();
    EXPECT_EQ(stored("Data"), "");
}

TEST_F(DataControlTest, ValueBoxShowsAndWritesStoredValues) {
    core::TPoDBComboBox box;
    box.addItems({"Pirmas", "Antras", "Trečias"});
    box.setValues({"A", "B", "C"});
    box.setDataSource(&source);
    box.setDataField("Tipas");
    EXPECT_TRUE(box.isEnabled());
    ASSERT_TRUE(table.findKey({QStringLiteral("K00001")}));
    source.notifyRecordChanged();
    EXPECT_EQ(box.currentIndex(), 1);  // "B"

    box.setCurrentIndex(2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to put the table into Edit.
    emit box.activated(2);
    EXPECT_EQ(table.state(), db::Table::State::Edit);
    QTest::keyClick(&box, Qt::Key_Escape);  // back to the field's value
    EXPECT_EQ(box.currentIndex(), 1);
    box.setCurrentIndex(2);
    emit box.activated(2);
    source.updateRecord();
    table.post();
    EXPECT_EQ(stored("Tipas"), "C");

    // The field now holds "C", which the new list lacks, so no item is selected.
    box.setValues({"X", "Y"});  // the value is not among them
    EXPECT_EQ(box.currentIndex(), -1);
    box.setDataField("NeraTokio");
    EXPECT_FALSE(box.isEnabled());
}

// The values are whole quarter millimetres: 400 is shown as 100,00, and getValues returns the same
// unit.
TEST(MillimetreControls, EditsRoundToQuarterMillimetres) {
    core::TCoords c;
    EXPECT_EQ(c.title(), " Koordinatės, mm ");
    c.setValues(400, 200, 3000, 1000);
    const char *shown[] = {"100,00", "50,00", "750,00", "250,00"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.edit(i)->text(), QString::fromLatin1(shown[i]));
    // 1,3 mm is 5.2 quarters, rounded to 5, which is 1,25 mm. The 5 comes back from getValues
    // below.
    c.edit(0)->setText("1,3");
    c.edit(0)->change();
    EXPECT_EQ(c.edit(0)->text(), "1,25");
    c.edit(1)->setText("  ");
    c.edit(1)->change();
    EXPECT_EQ(c.edit(1)->text(), "0,00");
    // The top is 2500 mm, so 9999 comes back as 10000 quarters.
    c.edit(2)->setText("9999");  // beyond the up-down's range
    c.edit(2)->change();
    EXPECT_EQ(c.edit(2)->text(), "2500,00");
    int l, t, w, h;
    c.getValues(&l, &t, &w, &h);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(w, 10000);
    EXPECT_EQ(h, 1000);
}

TEST(PeriodKeysTest, PickersOpenOnPlusOnly) {
    QLineEdit from, to;
    QLineEdit *gotFrom = nullptr;
    core::periodPickerHooks().pickRange = [&](QLineEdit *f, QLineEdit *) { gotFrom = f; };
    QChar key = QLatin1Char('a');
    core::PickPeriodRangeOnKey(&from, &to, &key);
    EXPECT_EQ(key, QLatin1Char('a'));
    EXPECT_EQ(gotFrom, nullptr);
    // A plus sign is consumed: the key is set to null so that the edit does not also receive it.
    key = QLatin1Char('+');
    core::PickPeriodRangeOnKey(&from, &to, &key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(gotFrom, &from);
    // The hooks are global and the lambda refers to the local gotFrom, so they must be cleared
    // before the test returns.
    core::periodPickerHooks() = {};
}

}  // namespace
