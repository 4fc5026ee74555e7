/*
 * Drives the payment term card and list, the payment method grid and the planned sums grid through
 * their widgets, then reads the tables back to see what was stored. The fixture empties the three
 * tables first, so the rows a test counts are its own. Questions and messages end up in a scripted
 * prompter: a test sets the answers before the step that asks and reads the texts afterwards. The
 * session's work folder, the clock and the form registry are shared between tests, so whatever
 * changes them puts them back.
 */
#include "refdata/ui/payment_windows.h"

#include "core/clock.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "refdata/ui/refdata_module.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QAbstractButton>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PaymentWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Terms, methods and planned sums start empty, which lets the tests use fixed row numbers
        // and exact row counts.
        for (const char *t : {"Mter.db", "mokejim.db", "MokKSum.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    void TearDown() override {
        // A null QDateTime replaces the fixed time that the planned sums test sets, so that its
        // date does not carry over into the next test.
        core::setClock(QDateTime());
        SessionFixture::TearDown();
    }
    // Leaves "Dienos" unset; a test that needs the days updates the row afterwards. The kind is
    // written as given, so a letter of no kind, or none, can be stored too.
    void addTerm(const char *code, const char *kind) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Mter.db"),
                               {{"Kodas", QString::fromLatin1(code)},
                                {"Pavad", QStringLiteral("Terminas")},
                                {"Tipas", QString::fromLatin1(kind)}});
    }
    QString storedKind(const char *code) {
        const auto row = testsupport::FindRow(dataFolder(), QStringLiteral("Mter.db"), {QString::fromLatin1(code)});
        if (!row) return QStringLiteral("<none>");
        return row->text("Tipas");
    }
    // A null code asks for a new record, any other code opens the stored term with that key. The
    // caller owns the window, which is already shown so that keys and clicks can be sent to it.
    std::unique_ptr<core::DictionaryCardWindow> card(const char *code) {
        core::OpenRequest r(QStringLiteral("TMokTerp"));
        if (code) r.RecordKey = QString::fromLatin1(code);
        else r.NewRecordRequested = 1;
        auto w = std::make_unique<core::DictionaryCardWindow>(refdata::paymentTermCardDef(), r);
        w->show();
        return w;
    }
};

// The kind buttons show the kind every reader takes the stored letter as: a
// letter of no kind (none too) is a normal term and is kept when only the
// name is changed; a kind picked is saved.
TEST_F(PaymentWindows, TheKindButtonsFollowTheStoredLetter) {
    // Three outcomes are told apart. "X" with no pick shows "Normalus" and stays "X"; an empty
    // letter with button 0 picked becomes "N", although that button was already the checked one;
    // "g" is written back as "G" without a pick.
    struct Case {
        const char *stored;
        const char *shown;
        const char *saved;
        int picked;  // the kind button clicked; -1 none
    } cases[] = {{"N", "Normalus", "N", -1}, {"K", "Kasa", "K", -1},         {"L", "Labdara", "L", -1},
                 {"G", "Grąžinimas", "G", -1}, {"g", "Grąžinimas", "G", -1}, {"", "Normalus", "", -1},
                 {"X", "Normalus", "X", -1},   {"", "Normalus", "N", 0},     {"X", "Normalus", "G", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.picked));
        // The cases share the code T1, so the row of the case before has to go first.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Mter.db"));
        addTerm("T1", c.stored);
        auto w = card("T1");
        QButtonGroup *g = w->radioGroup("Tipas");
        ASSERT_NE(g, nullptr);
        // Checked before the caption is read, as a group with no button checked returns null.
        ASSERT_NE(g->checkedButton(), nullptr);
        EXPECT_EQ(g->checkedButton()->text(), QString::fromUtf8(c.shown));
        // A change of the name gives the save something to write that has nothing to do with the
        // kind, so the last check shows what saving does to an untouched letter.
        QTest::keyClicks(w->edit("Pavad"), "x");
        if (c.picked >= 0) {
            QAbstractButton *b = g->button(c.picked);  // clicked on its mark
            // Without a position QTest clicks the middle of the widget, which on a wide button can
            // lie beside its mark and text. Six pixels from the left at half height is on the
            // mark.
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        }
        EXPECT_TRUE(w->saveCard());
        EXPECT_EQ(storedKind("T1"), QString::fromLatin1(c.saved));
    }
}

TEST_F(PaymentWindows, ANewTermIsStoredInUpperCaseWithTheChosenKind) {
    auto w = card(nullptr);
    EXPECT_EQ(w->windowTitle(), "Mokėjimo terminas - Naujas");
    QTest::keyClicks(w->edit("Kodas"), "ab");
    QTest::keyClicks(w->edit("Dienos"), "30");
    // Button 1 stands for "K", as the check of the stored row shows.
    w->radioGroup("Tipas")->button(1)->click();
    EXPECT_TRUE(w->saveCard());
    EXPECT_EQ(storedKind("AB"), "K");
    // An empty code is refused with the term's wording.
    auto second = card(nullptr);
    QTest::keyClicks(second->edit("Pavad"), "be kodo");
    EXPECT_FALSE(second->saveCard());
    // Stops the test here if no message came, because last() must not be called on an empty list.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains("mokėjimo termino"));
}

TEST_F(PaymentWindows, TheMethodGridDropsEmptyCodesAndRefusesDuplicates) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    // The unique_ptr owns the window. Were it deleted on closing, isVisible() below would read a
    // destroyed object and the pointer would delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    core::GridEditModel *m = w->view()->editModel();
    w->recordNew();
    m->setText(0, 0, "1");
    m->setText(0, 1, "Kasa");
    w->recordNew();
    // Row 1 gets a name but no code, so of the two rows entered one is stored, and no message is
    // shown about the other.
    m->setText(1, 1, "Be kodo");
    w->recordOk();
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("mokejim.db")), 1);
    std::unique_ptr<core::GridDictionaryWindow> again(refdata::makePaymentMethodsWindow(dataFolder()));
    again->setAttribute(Qt::WA_DeleteOnClose, false);
    again->show();
    // The model pointer is moved to the second window, which has read the stored row as row 0. The
    // new row is therefore row 1, and giving it code 1 makes the duplicate.
    m = again->view()->editModel();
    ASSERT_EQ(m->rowCount(), 1);
    again->recordNew();
    m->setText(1, 0, "1");
    again->recordOk();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_TRUE(again->isVisible());
    again->recordCancel();
}

TEST_F(PaymentWindows, TheMethodGridPicksAccountsCurrenciesAndBanks) {
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    QMap<int, int> kinds = w->view()->pickKinds;
    // QMap hands out its values in column order. Sorting them makes the test depend on which kinds
    // are offered and not on where the columns stand.
    QList<int> found = kinds.values();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{4, 17, 19}));
}

TEST_F(PaymentWindows, TheMethodExportButtonWritesTheMethods) {
    testsupport::InsertRow(dataFolder(), QStringLiteral("mokejim.db"),
                           {{"mkod", 4}, {"Koment", QStringLiteral("Kasa")}, {"bsask", QStringLiteral("2711")}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    // The recorder is declared before the scope object that refers to it, so it is destroyed after
    // it.
    process::ScopedLauncher scopedLauncher(&launcher);
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePaymentMethodsWindow(dataFolder()));
    QPushButton *button = nullptr;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == "Ataskaitą į EXCEL") button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    const QStringList files = QDir(dir.path()).entryList({"MBUD*"}, QDir::Files);
    // Cleared before the checks that follow, because a failed ASSERT leaves the test at once and
    // the folder would stay set for later tests.
    core::session().workFolder.clear();
    ASSERT_EQ(files.size(), 1);
    testsupport::XlsxFile x(dir.filePath(files.first()));
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("F1").text, "Valiuta");
    EXPECT_EQ(s.cell("A2").text, "4");
    EXPECT_EQ(s.cell("B2").text, "Kasa");
    EXPECT_EQ(s.cell("C2").text, "2711");
}

// "Kopija" in the term list opens the card on a copy of the term current in
// the list; the copy is saved under the code typed for it.
TEST_F(PaymentWindows, TheListsCopyTakesTheCurrentTerm) {
    addTerm("A1", "K");
    addTerm("B2", "L");
    // The days are set to 45 so that the copy can be seen to carry a value that addTerm does not
    // write.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Mter.db"), {QStringLiteral("B2")}, {{"Dienos", 45}}));
    core::DictionaryListWindow list(refdata::paymentTermListDef(), core::OpenRequest("TMokTer"), nullptr);
    // Rows count from 0, so this is B2, the second term.
    list.grid()->selectRow(1);
    // The request carries the key of the row to copy, yet the card opened with it has the title of
    // a new term.
    const core::OpenRequest r = list.cardRequest(true, true);
    EXPECT_EQ(r.RecordKey.toString(), "B2");
    core::DictionaryCardWindow w(refdata::paymentTermCardDef(), r);
    EXPECT_EQ(w.windowTitle(), "Mokėjimo terminas - Naujas");
    EXPECT_EQ(w.edit("Dienos")->text(), "45");
    EXPECT_EQ(w.radioGroup("Tipas")->checkedButton()->text(), "Labdara");
    // The copy keeps the code until it is changed: saving it so is refused.
    EXPECT_FALSE(w.saveCard());
    // The copied code is still in the field, and typed keys would be added to it instead of
    // replacing it.
    w.edit("Kodas")->clear();
    QTest::keyClicks(w.edit("Kodas"), "c3");
    EXPECT_TRUE(w.saveCard());
    EXPECT_EQ(storedKind("C3"), "L");
    // The original keeps its row, so the save added a term and did not rename B2.
    EXPECT_EQ(storedKind("B2"), "L");
}

// A new planned sum is dated today; "Gerai" keeps the rows given a method,
// drops the others and closes.
TEST_F(PaymentWindows, PlannedSumsKeepRowsWithAMethod) {
    core::setClock(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
    std::unique_ptr<core::GridDictionaryWindow> w(refdata::makePlannedSumsWindow(dataFolder()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Mokėjimų planinės sumos");
    EXPECT_EQ(w->view()->pickKinds.value(0), 13);
    core::GridEditModel *m = w->view()->editModel();
    w->recordNew();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "2026.05.04");
    m->setText(0, 0, "3");
    // The sum is typed with a decimal comma and read back from the table with a point, as 150.25.
    m->setText(0, 2, "150,25");
    w->recordNew();
    m->setText(1, 2, "99");
    w->recordNew();
    m->setText(2, 0, "2");
    m->setText(2, 1, "2026.06.01");
    w->recordOk();
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    QStringList stored;
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("MokKSum.db")))
        stored << r.text("Mbud") + ' ' + r.text("Data") + ' ' + r.text("Suma");
    // Row 0 keeps the date it was given, row 1 had a sum but no method and is gone, and row 2 is
    // stored without a sum, hence the space at the end. The rows stand in the order of entry, 3
    // before 2.
    EXPECT_EQ(stored, (QStringList{"3 2026.05.04 150.25", "2 2026.06.01 "}));

    // Opened again, in method and date order: an edit and a deletion go to
    // the rows read back.
    std::unique_ptr<core::GridDictionaryWindow> again(refdata::makePlannedSumsWindow(dataFolder()));
    again->setAttribute(Qt::WA_DeleteOnClose, false);
    again->show();
    m = again->view()->editModel();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->value(0, "Mbud").toInt(), 2);
    // Method 2 now comes first, so row 1 is method 3. Its sum goes from 150.25 to 12 and is not
    // saved separately; row 0 is then deleted. One row left with the sum 12 shows that both
    // changes reached the table.
    m->setText(1, 2, "12");
    again->view()->setCurrentIndex(m->index(0, 0));
    again->recordDelete();  // at once, with the edit
    ASSERT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("MokKSum.db")), 1);
    const auto t = testsupport::FirstRow(dataFolder(), QStringLiteral("MokKSum.db"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->number("Suma"), 12.0);
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

// The method grid's button opens the planned sums, one window at a time;
// closing them with edits asks question 6.
TEST_F(PaymentWindows, TheMethodGridOpensThePlannedSums) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    // The button opens its window through the registry, which needs the module's factories. The
    // registry is a single shared object, so they are cleared again at the end.
    refdata::RefdataModule().registerWindows(registry);
    std::unique_ptr<core::GridDictionaryWindow> methods(refdata::makePaymentMethodsWindow(dataFolder()));
    QPushButton *button = nullptr;
    for (QPushButton *b : methods->findChildren<QPushButton *>())
        if (b->text() == "Mokėjimų planinės sumos") button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    // The second click must not create another window, so the live count stays at 1.
    button->click();
    EXPECT_EQ(registry.liveCount("TfMokKontrolSum"), 1);
    core::GridDictionaryWindow *grid = nullptr;
    // The test did not create this window and has no pointer to it, so it is looked up by object
    // name among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "TfMokKontrolSum") grid = qobject_cast<core::GridDictionaryWindow *>(w);
    ASSERT_NE(grid, nullptr);
    grid->recordNew();
    grid->view()->editModel()->setText(0, 0, "1");
    // The answer has to be in place before close() asks. Cancel makes close() return false and the
    // window stays, after which recordCancel() closes it.
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(grid->close());
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"});
    grid->recordCancel();
    EXPECT_FALSE(grid->isVisible());
    registry.clearFactories();
}

}  // namespace
