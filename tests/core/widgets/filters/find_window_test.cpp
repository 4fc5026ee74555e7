// The search window: rows typed into it move the table to the next match.
#include "core/widgets/find_window.h"

#include <gtest/gtest.h>

#include "filters_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/clock.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace {

// Gives a test a table of five records and one search window attached to it. The helpers type
// rows, set the options, place the table on a starting record and press the search button; the
// outcome is the record the table then stands on, read with current.
class FindWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::setClock(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        db::Folder::createTable(dir.path(), "sarasas", filterstest::listDef());
        table = std::make_unique<db::Table>(dir.path(), "sarasas");
        table->open();
        // "med" occurs in the names of A1, B1 and C1, but in small letters in B1 alone. That
        // separates the case-sensitive searches from the others and gives a series of matches to
        // step through.
        const QVariantList rows[] = {{"A1", "Medis ir kt.", 10, "2026.03.05"},
                                     {"A2", "Akmuo", 20, "2026.03.06"},
                                     {"B1", "medinis stalas", 30, "2026.03.05"},
                                     {"B2", "Stiklas", 40, QVariant()},
                                     {"C1", "Medus", 50, "2026.04.01"}};
        for (const QVariantList &r : rows) table->appendRecord(r);
        table->first();
        form.findBox()->SetDBDataSet(table.get());
    }
    void TearDown() override { core::setClock(QDateTime()); }

    QString current() { return table->field("Kodas").asString(); }
    // A failed ASSERT in a helper leaves the helper alone, so the test itself goes on after it.
    void goTo(const QString &code) { ASSERT_TRUE(table->locate({"Kodas"}, {code})); }
    // Presses the add button until the row exists, so callers can use an index straight after the
    // rows were cleared.
    core::TFindRow *row(int i) {
        while (form.findBox()->rows().size() <= i) form.findChild<QPushButton *>("SBAdd")->click();
        return form.findBox()->rows()[i];
    }
    void type(int i, int field, const QString &value) {
        row(i)->fieldList()->setCurrentIndex(field);
        // A row may be used again within a test, and typed keys would otherwise be added to its
        // old text.
        row(i)->valueEdit()->clear();
        QTest::keyClicks(row(i)->valueEdit(), value);
    }
    void options(bool fromStart, bool inText, bool caseOn) {
        form.findChild<QCheckBox *>("CBFromStart")->setChecked(fromStart);
        form.findChild<QCheckBox *>("CBInText")->setChecked(inText);
        form.findChild<QCheckBox *>("CBCase")->setChecked(caseOn);
    }
    void search() { form.findChild<QPushButton *>("SBLocate")->click(); }

    QTemporaryDir dir;
    std::unique_ptr<db::Table> table;
    // Declared last and so destroyed first, while the table it points to still exists.
    core::TfFindForm form;
};

using namespace filterstest;

TEST_F(FindWindowTest, FindsTheMatchingRecord) {
    // Without the in-text option the current record plays no part: "med" from C1 goes back to A1.
    // With it the search runs forward from the current record and includes it, so B1 finds itself
    // again, unless the start option is set.
    const struct {
        const char *name;
        const char *start;
        bool fromStart, inText, caseOn;
        std::vector<std::pair<int, const char *>> rows;
        const char *expected;
    } cases[] = {
        {"locate: beginning, any case", "C1", false, false, false, {{Pavad, "med"}}, "A1"},
        {"locate: case", "A1", false, false, true, {{Pavad, "med"}}, "B1"},
        {"in text: from the current record", "A2", false, true, false, {{Pavad, "med"}}, "B1"},
        {"in text: the current one again", "B1", false, true, false, {{Pavad, "med"}}, "B1"},
        {"in text: from the start", "C1", true, true, false, {{Pavad, "ME"}}, "A1"},
        {"in text: case", "A1", false, true, true, {{Pavad, "Med"}}, "A1"},
        {"in text: number equals", "A1", false, true, false, {{Suma, "40"}}, "B2"},
        {"blank first row uses the second",
         "A1",
         false,
         false,
         false,
         {{Kodas, "  "}, {Suma, "30"}},
         "B1"},
        {"two fields", "A1", false, false, false, {{Pavad, "Med"}, {Suma, "50"}}, "C1"},
        {"short date in a single row", "C1", false, false, false, {{Data, "2026.3.6"}}, "A2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so rows of an earlier case would otherwise narrow the
        // next search.
        form.SBClearClick();
        for (int i = 0; i < int(c.rows.size()); ++i)
            type(i, c.rows[i].first, QString::fromUtf8(c.rows[i].second));
        options(c.fromStart, c.inText, c.caseOn);
        goTo(c.start);
        search();
        EXPECT_EQ(current(), c.expected);
    }
}

TEST_F(FindWindowTest, NextMatchAfterMovingOnAndNotFound) {
    form.show();
    type(0, Pavad, "med");
    options(false, true, false);
    QStringList seen;
    goTo("A1");
    search();
    seen << current();
    // The search includes the current record, so without this step it would find A1 again.
    table->next();
    search();
    seen << current();
    table->next();
    search();
    seen << current();
    EXPECT_EQ(seen, QStringList({"A1", "B1", "C1"}));
    EXPECT_FALSE(form.isVisible());  // found: the window closes

    // Past the last match: the message, back on the starting record, window open.
    form.show();
    goTo("C1");
    // The one match, B2, comes before C1, so the forward search runs out and must return to C1.
    type(0, Pavad, "stik");
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    search();
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].caption, "Paieška");
    EXPECT_EQ(p.asked[0].text, "Toks įrašas nerastas.");
    EXPECT_EQ(current(), "C1");
    EXPECT_TRUE(form.isVisible());

    // The engine's locate that finds nothing leaves the current record.
    options(false, false, false);
    goTo("A2");
    type(0, Kodas, "Z");
    search();
    EXPECT_EQ(current(), "A2");
    // The prompter keeps counting through the test: this is the second message.
    EXPECT_EQ(p.asked.size(), 2u);

    // No row: nothing happens.
    form.SBClearClick();
    search();
    // With no rows the count stays at two, so not even the "not found" message appears.
    EXPECT_EQ(p.asked.size(), 2u);
}

}  // namespace
