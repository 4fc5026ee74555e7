// The filter window: rows typed into its widgets select exactly the right
// records, saved filters come back as they were stored.
#include "core/widgets/filter_window.h"

#include <gtest/gtest.h>

#include "filters_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

using core::FilterRowValues;

// Creates the two tables that saved filters live in: one record per filter in the first, one per
// filter row in the second, tied to its filter by FiltravimasId. SavedFiltersRoundTrip calls this
// before its first click on the button; the other tests run without these tables.
void createSavedFilterTables(const QString &folder) {
    db::TableDef f;
    f.fields = {{"Id", db::FieldType::Integer, 0, false},
                {"Identas", db::FieldType::Alpha, 100, false},
                {"Pavadinimas", db::FieldType::Alpha, 100, false},
                {"Salyga1", db::FieldType::Alpha, 255, false},
                {"Raides", db::FieldType::Integer, 0, false},
                {"Pagrindinis", db::FieldType::Integer, 0, false}};
    f.indexes = {{"Id", {"Id"}, true, true, false, false}};
    db::Folder::createTable(folder, "Filtravimas", f);
    db::TableDef r;
    r.fields = {{"Idas", db::FieldType::AutoInc, 0, false},
                {"FiltravimasId", db::FieldType::Integer, 0, false},
                {"Laukas", db::FieldType::Integer, 0, false},
                {"Salyga", db::FieldType::Integer, 0, false},
                {"Reiksme", db::FieldType::Alpha, 255, false},
                {"Jungtis", db::FieldType::Integer, 0, false}};
    r.indexes = {{"Idas", {"Idas"}, true, true, false, false}};
    db::Folder::createTable(folder, "FiltravimasDetal.DB", r);
}

// Gives a test an open table of seven records in a temporary folder of its own, under a fixed
// clock. Tests fill a filter window through typeRow, press its button, and read the outcome back
// through codes, which sees the same table object the window has filtered.
class FilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short dates are completed from today's date, so today has to be fixed. With 10 June
        // 2026, "2026.04" becomes 2026.06.10 and K5, dated 2026.04.01, lies before it.
        core::setClock(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        folder = dir.path();
        db::Folder::createTable(folder, "sarasas", filterstest::listDef());
        db::Table t(folder, "sarasas");
        t.open();
        // The records come in near pairs that a wrong comparison would mix up: K1 and K2 differ in
        // case alone, "axb" would match "a_b" if the underscore were a wildcard, and "500" stands
        // beside "50%". K4 has no date, and the last record has a quote in its key and neither
        // name nor sum.
        const QVariantList rows[] = {{"K1", "ab", 99, "2026.03.05"},
                                     {"K2", "AB", 1000, "2026.03.01"},
                                     {"K3", "a_b", 150, "2026.02.28"},
                                     {"K4", "axb", 200, QVariant()},
                                     {"K5", "50%", 50, "2026.04.01"},
                                     {"K6", "500", 10, "2026.03.05"},
                                     {"O'Brien", QVariant(), QVariant(), "2026.01.01"}};
        for (const QVariantList &r : rows) t.appendRecord(r);
        t.close();
        table = std::make_unique<db::Table>(folder, "sarasas");
        table->open();
    }
    // The table is closed before the temporary folder holding its files is removed, which happens
    // when dir is destroyed after TearDown.
    void TearDown() override {
        table.reset();
        core::setClock(QDateTime());
    }

    // Walks the table through whatever filter is set on it, so the result is the list of records
    // the filter lets through, in table order. It leaves the table at its end, not on the record
    // it was on before.
    QStringList codes() {
        QStringList out;
        for (table->first(); !table->eof(); table->next()) out << table->field("Kodas").asString();
        return out;
    }

    // Types a row into the window's widgets, as a user does.
    static void typeRow(core::TFilterRow *row, int field, int condition, const QString &value,
                        int join) {
        row->fieldList()->setCurrentIndex(field);
        row->conditionList()->setCurrentIndex(condition);
        row->valueEdit()->clear();
        // Sends real key events instead of setting the text, so the editor's own key handling
        // runs. The '+' check below depends on that.
        QTest::keyClicks(row->valueEdit(), value);
        row->connectiveList()->setCurrentIndex(join);
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<db::Table> table;
};

using namespace filterstest;
// The values are positions in the condition list, passed straight to setCurrentIndex by typeRow,
// so their order must match the order of the entries in the window.
enum { Lygu, Nelygu, Daugiau, Maziau, DaugLygu, MazLygu, Prasideda, Baigiasi, Turi };
// Positions in the connective list. A row's connective ties it to the row after it, so the last
// row's choice has no effect: IR there is a mere filler.
enum { IR, ARBA };

TEST_F(FilterWindowTest, RowsSelectExactlyTheMatchingRecords) {
    struct Row {
        int field, condition;
        const char *value;
        int join;
    };
    // Several cases pin down one comparison rule. Suma > 200 must give K2 (1000): compared as
    // text, "1000" would sort before "200" and be lost, while "99" would get in. "a500" is longer
    // than the name "500" and must not match K6 by its ending. A missing name counts as different
    // from "ab", so O'Brien is selected there.
    const struct {
        const char *name;
        std::vector<Row> rows;
        bool caseSensitive;
        // The whole list is compared, so order matters too. In "and before or", Suma < 100 and a
        // name with "0" give K5 and K6, then "or" adds K2. Were "or" to bind first, K2 would fall
        // out because its sum is 1000.
        QStringList expected;
    } cases[] = {
        {"quote", {{Kodas, Lygu, "O'Brien", IR}}, false, {"O'Brien"}},
        {"percent literal", {{Pavad, Turi, "%", IR}}, false, {"K5"}},
        {"underscore literal", {{Pavad, Turi, "_", IR}}, false, {"K3"}},
        {"begins, any case", {{Pavad, Prasideda, "a", IR}}, false, {"K1", "K2", "K3", "K4"}},
        {"begins, case", {{Pavad, Prasideda, "a", IR}}, true, {"K1", "K3", "K4"}},
        {"ends, any case", {{Pavad, Baigiasi, "b", IR}}, false, {"K1", "K2", "K3", "K4"}},
        {"ends, case", {{Pavad, Baigiasi, "B", IR}}, true, {"K2"}},
        {"ends, literal, longer than a value", {{Pavad, Baigiasi, "0%", ARBA}, {Pavad, Baigiasi, "a500", IR}},
         false, {"K5"}},
        {"equal, case", {{Pavad, Lygu, "AB", IR}}, true, {"K2"}},
        {"not equal counts blanks",
         {{Pavad, Nelygu, "ab", IR}},
         false,
         {"K3", "K4", "K5", "K6", "O'Brien"}},
        {"and, date",
         {{Suma, Daugiau, "100", IR}, {Data, DaugLygu, "2026.03.01", IR}},
         false,
         {"K2"}},
        {"or", {{Kodas, Lygu, "K1", ARBA}, {Kodas, Lygu, "K6", IR}}, false, {"K1", "K6"}},
        {"and before or",
         {{Suma, Maziau, "100", IR}, {Pavad, Turi, "0", ARBA}, {Kodas, Lygu, "K2", IR}},
         false,
         {"K2", "K5", "K6"}},
        {"blank value takes no part",
         {{Kodas, Lygu, "   ", IR}, {Suma, Maziau, "50", IR}},
         false,
         {"K6"}},
        {"short date", {{Data, Lygu, "26.3.5", IR}}, false, {"K1", "K6"}},
        {"amounts compare as numbers", {{Suma, Daugiau, "200", IR}}, false, {"K2"}},
        // "2026.04" has no day part: month and day become today's.
        {"at most",
         {{Suma, MazLygu, "50", IR}, {Data, Maziau, "2026.04", IR}},
         false,
         {"K5", "K6"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is shared by the cases, so the filter left by the one before has to go first.
        // The window is built anew for the same reason.
        table->setFilter(db::Condition());
        core::TfFilterForm form;
        // The dataset comes before the rows, because typeRow picks a field by its position in a
        // list built from the dataset's fields.
        form.filterBox()->SetDBDataSet(table.get());
        for (const Row &r : c.rows)
            typeRow(form.filterBox()->AddRow(), r.field, r.condition, QString::fromUtf8(r.value),
                    r.join);
        form.findChild<QCheckBox *>("CheckBox1")->setChecked(c.caseSensitive);
        form.findChild<QPushButton *>("SBFilter")->click();
        EXPECT_EQ(codes(), c.expected);
    }
}

TEST_F(FilterWindowTest, ExpressionTextAndDateExpansionInTheRows) {
    core::TfFilterForm form;
    form.filterBox()->SetDBDataSet(table.get());
    typeRow(form.filterBox()->AddRow(), Kodas, Lygu, "AB", IR);
    typeRow(form.filterBox()->AddRow(), Suma, Daugiau, "100", IR);
    // Text values are quoted and numbers are not, the expression starts with a space, and the last
    // row's connective is left out.
    EXPECT_EQ(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText(), " Kodas='AB' and Suma>100");
    // The window has not been shown yet, so isVisible would be false for both rows. isVisibleTo
    // tells whether the list would appear once its row does.
    EXPECT_TRUE(
        form.filterBox()->rows()[0]->connectiveList()->isVisibleTo(form.filterBox()->rows()[0]));
    EXPECT_FALSE(
        form.filterBox()->rows()[1]->connectiveList()->isVisibleTo(form.filterBox()->rows()[1]));

    // Leaving the value of a date field shows the full date.
    form.show();
    core::TFilterRow *row = form.filterBox()->AddRow();
    typeRow(row, Data, Lygu, "26.3.5", IR);
    // The event is sent directly to the editor, so the check does not depend on the test window
    // really holding the keyboard focus.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(row->valueEdit(), &leave);
    EXPECT_EQ(row->valueEdit()->text(), "2026.03.05");

    // '+' on a field with a dictionary asks for its pick list and is dropped.
    core::TFilterBox box;
    // The last number of a field description is the dictionary kind; the hook below receives the
    // 12 given here for Kodas.
    box.SetDBDataSet(table.get(),
                     {{"Kodas", "Kodas", db::FieldType::Alpha, 12}, {"Nera", "", {}, 3}});
    ASSERT_EQ(box.FilterFields().size(), 1);  // a field the table lacks is not offered
    core::TFilterRow *r = box.AddRow();
    r->fieldList()->setCurrentIndex(0);
    int askedKind = 0;
    QWidget *askedFor = nullptr;
    core::pickListRequestHook() = [&](int kind, QWidget *target) {
        askedKind = kind;
        askedFor = target;
    };
    QTest::keyClicks(r->valueEdit(), "A+");
    // The hook outlives this test and its lambda holds references to local variables, so it must
    // be cleared before they go out of scope.
    core::pickListRequestHook() = nullptr;
    EXPECT_EQ(askedKind, 12);
    EXPECT_EQ(askedFor, r->valueEdit());
    EXPECT_EQ(r->valueEdit()->text(), "A");
}

TEST_F(FilterWindowTest, RemovingTheFocusedRowRestacksTheRows) {
    core::TfFilterForm form;
    form.filterBox()->SetDBDataSet(table.get());
    form.show();  // adds an empty row: no saved filters
    form.activateWindow();
    // A widget reports hasFocus as true only in the active window, so the focus checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Takes away the row that showing the window added, so that the typed rows get the indexes 0
    // to 2.
    form.SpeedButton3Click();
    for (const char *v : {"K1", "K2", "K3"})
        typeRow(form.filterBox()->AddRow(), Kodas, Lygu, v, ARBA);
    // Kept from before the removal, to prove that the same row object moves up and is not replaced
    // by a new one.
    core::TFilterRow *third = form.filterBox()->rows()[2];
    // The focus decides which row the remove button takes. Calling click() in code does not move
    // the focus, so the second row still has it when the button acts.
    form.filterBox()->rows()[1]->valueEdit()->setFocus();
    form.findChild<QPushButton *>("SpeedButton2")->click();
    const QList<core::TFilterRow *> rows = form.filterBox()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], third);
    EXPECT_EQ(rows[1]->y(), 21);
    EXPECT_TRUE(rows[1]->fieldList()->hasFocus());
    // The former third row is now the last one, with nothing after it to join, so its connective
    // list is hidden.
    EXPECT_FALSE(rows[1]->connectiveList()->isVisibleTo(rows[1]));
    EXPECT_EQ(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText(),
              " Kodas='K1' or Kodas='K3'");

    form.findChild<QPushButton *>("SpeedButton3")->click();
    EXPECT_TRUE(form.filterBox()->rows().isEmpty());
    EXPECT_TRUE(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText().isEmpty());
}

TEST_F(FilterWindowTest, BadRowsShowTheMessageAndKeepTheWindowOpen) {
    const struct {
        int field, condition;
        const char *value;
    } cases[] = {
        {Suma, Lygu, "abc"},  // no number
    };
    for (const auto &c : cases) {
        // Records the message instead of opening a dialog that would wait for a user. It is
        // declared before the scope that points to it, so it outlives that scope.
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        core::TfFilterForm form;
        form.filterBox()->SetDBDataSet(table.get());
        typeRow(form.filterBox()->AddRow(), c.field, c.condition, c.value, IR);
        form.show();
        form.SBFilterClick();
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].caption, "Klaida");
        EXPECT_EQ(p.asked[0].text, "Filtras yra neteisingas.");
        EXPECT_TRUE(form.isVisible());
        // All seven records are still there, so the rejected row left no filter on the table.
        EXPECT_EQ(codes().size(), 7);
    }
}

TEST_F(FilterWindowTest, ButtonJoinsThePriorFilterAndRightClickGivesItBack) {
    // Lets through K2, K3 and K4. K1 misses it by one with 99, and O'Brien has no sum to compare.
    table->setFilter(db::Condition::ge("Suma", 100));  // the list window's own filter
    QMdiArea area;
    auto *list = new QWidget;
    list->setObjectName("ListWindow");
    auto *button = new core::TFilterButton(list);
    button->setObjectName("FilterButton1");
    // mouseClick aims at the middle of the widget, so the button needs a real size.
    button->resize(24, 24);
    area.addSubWindow(list);
    area.show();
    int changes = 0;
    QObject::connect(button, &core::TFilterButton::filterChanged, [&] { ++changes; });
    button->SetDBDataSet(table.get());

    QTest::mouseClick(button, Qt::LeftButton);
    core::TfFilterForm *form = button->FilterForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());  // a document window's filter does not wait
    EXPECT_EQ(form->FilterIdentity, "ListWindow.FilterButton1");
    ASSERT_EQ(form->filterBox()->rows().size(), 2);  // the first click's row and the showing's
    typeRow(form->filterBox()->rows()[0], Pavad, Prasideda, "a", IR);
    form->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    form->findChild<QPushButton *>("SBFilter")->click();
    // Both filters hold together: K1 begins with "a" but fails the prior one, while K2 passes that
    // but its "AB" fails the case-sensitive match.
    EXPECT_EQ(codes(), QStringList({"K3", "K4"}));
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(form->isVisible());

    QTest::mouseClick(button, Qt::LeftButton);  // a left click does not release it
    EXPECT_TRUE(button->isChecked());
    form->hide();

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(codes(), QStringList({"K2", "K3", "K4"}));
    // One signal for applying the filter and one for releasing it; the left click in between sent
    // none.
    EXPECT_EQ(changes, 2);

    // No usable rows: the filtering is off (the prior filter too), the button released.
    form->SpeedButton3Click();
    form->SBFilterClick();
    EXPECT_EQ(codes().size(), 7);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(FilterWindowTest, SavedFiltersRoundTrip) {
    createSavedFilterTables(folder);
    QMdiArea area;
    auto *list = new QWidget;
    list->setObjectName("ListWindow");
    // The button also has list as its parent. Declared after area, it is destroyed first and
    // leaves its parent's children; in the other order both list and this pointer would delete it.
    auto button = std::make_unique<core::TFilterButton>(list);
    button->setObjectName("FilterButton1");
    area.addSubWindow(list);
    area.show();
    button->SetDBDataSet(table.get());
    // Tells the window where the saved filter tables are, so it is set before the first click
    // opens the window.
    core::session().dataFolder = folder;
    button->click();
    core::TfFilterForm *form = button->FilterForm();
    ASSERT_TRUE(form);

    auto *name = form->findChild<QLineEdit *>("Edit1");
    // Empties the window, types the rows and the name, then presses the given save button. The
    // name editor belongs to the first button's window, so this must not be used once the button
    // is replaced.
    auto save = [&](const QString &n, QList<FilterRowValues> rows, bool caseOn,
                    const char *buttonName) {
        form->SpeedButton3Click();
        for (const FilterRowValues &r : rows)
            typeRow(form->filterBox()->AddRow(), r.field, r.condition, r.value, r.connective);
        form->findChild<QCheckBox *>("CheckBox1")->setChecked(caseOn);
        name->setText(n);
        form->findChild<QPushButton *>(buttonName)->click();
    };
    {
        core::ScriptedPrompter p;
        core::ScopedPrompter scope(&p);
        save("  ", {{Kodas, Lygu, "K1", IR}}, false, "SpeedButton7");
        // A name of spaces counts as empty. Nothing is stored, as the list of exactly two filters
        // below confirms.
        EXPECT_EQ(p.texts(), QStringList({"Nėra filtro pavadinimo."}));
    }
    save("Pirmas", {{Kodas, Lygu, "O'Brien", ARBA}, {Suma, Daugiau, "100", IR}}, false,
         "SpeedButton4");
    // The second row has an empty value, to check after reloading that such rows are not stored.
    save("Antras", {{Pavad, Turi, "%", IR}, {Kodas, Lygu, "", IR}}, true, "SpeedButton7");
    QList<core::SavedFilter> saved = form->savedFilters();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].id, 1);
    EXPECT_EQ(saved[1].id, 2);
    EXPECT_TRUE(saved[0].main);  // the first of a window and button is its main filter
    EXPECT_FALSE(saved[1].main);
    EXPECT_EQ(saved[0].text, " Kodas='O'Brien' or Suma>100");
    EXPECT_TRUE(saved[1].caseSensitive);

    form->selectSavedFilter(2);
    form->findChild<QPushButton *>("Button1")->click();
    saved = form->savedFilters();
    // The main mark moves: giving it to the second filter takes it from the first.
    EXPECT_FALSE(saved[0].main);
    EXPECT_TRUE(saved[1].main);

    // A new button (the program started again) opens with the main filter.
    button = std::make_unique<core::TFilterButton>(list);
    // Saved filters are found by window and button name together, so the new button needs the old
    // one's name to see them.
    button->setObjectName("FilterButton1");
    button->SetDBDataSet(table.get());
    button->click();
    // The old button is gone, so the window has to be fetched again from the new one.
    form = button->FilterForm();
    ASSERT_EQ(form->filterBox()->rows().size(), 1);  // the blank row was not stored
    EXPECT_EQ(form->filterBox()->rows()[0]->rowValues().value, "%");
    EXPECT_EQ(form->filterBox()->rows()[0]->rowValues().condition, Turi);
    EXPECT_EQ(form->findChild<QLineEdit *>("Edit1")->text(), "Antras");
    EXPECT_TRUE(form->findChild<QCheckBox *>("CheckBox1")->isChecked());

    // Choosing the other one in the grid loads its rows; "Išsaugoti" rewrites it.
    form->selectSavedFilter(1);
    ASSERT_EQ(form->filterBox()->rows().size(), 2);
    EXPECT_EQ(form->filterBox()->rows()[0]->rowValues().value, "O'Brien");
    EXPECT_EQ(form->filterBox()->rows()[0]->rowValues().connective, ARBA);
    form->filterBox()->rows()[1]->valueEdit()->setText("500");
    form->findChild<QPushButton *>("SpeedButton4")->click();
    // Reads through a fresh object, so the value checked comes from the tables and not from the
    // window's widgets.
    EXPECT_EQ(core::SavedFilters(folder, "ListWindow.FilterButton1").rows(1)[1].value, "500");
    EXPECT_TRUE(core::SavedFilters(folder, "Other.FilterButton1").list().isEmpty());

    form->selectSavedFilter(2);
    form->findChild<QPushButton *>("SpeedButton5")->click();
    ASSERT_EQ(form->savedFilters().size(), 1);
    db::Query q(folder);
    q.exec("SELECT count(*) AS n FROM FiltravimasDetal WHERE FiltravimasId = 2");
    // Deleting a filter must take its rows along; 2 is the id "Antras" was given when saved.
    EXPECT_EQ(q.asInteger("n"), 0);
    q.close();
    // The session is shared by the whole program, so it must not go on pointing to a folder that
    // is about to be removed.
    core::session().dataFolder.clear();
}

}  // namespace
