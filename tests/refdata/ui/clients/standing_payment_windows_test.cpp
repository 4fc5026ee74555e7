/*
 * Drives the list and card windows over pastmok.db, where a row is known by its kind (1 payments,
 * 2 receipts) together with its code. The fixture seeds two rows of each kind, registers the
 * window factories and gives the tests an MDI area. Most tests open a list through the registry,
 * act on it and then look in that area for the card it opened; the stepping test builds its card
 * directly. Answers are queued in prompter_ before the step that asks, and the questions asked are
 * read back from it. Results are checked in the windows, in the table on disk or in the exported
 * workbook.
 */
#include "refdata/ui/standing_payment_windows.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/process/launcher.h"
#include "refdata/ui/refdata_module.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

class StandingPaymentWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        core::companySettings().VerNr_E1 = 0;
        emptyTables({"pastmok.db", "SASK.DB"});
        add("SASK.DB", {{"BSASK", "6110"}});
        // Code C is in both kinds with different texts, so a lookup by code alone would show or
        // delete the wrong row. A belongs to the payments alone and B to the receipts alone.
        const std::tuple<int, const char *, const char *> seed[] = {
            {1, "A", "Nuoma"}, {1, "C", "Elektra"}, {2, "B", "Pajamos"}, {2, "C", "Palūkanos"}};
        QList<testsupport::FieldValues> rows;
        // The texts go through fromUtf8 because "Palūkanos" holds a letter outside Latin-1; the
        // codes are plain ASCII.
        for (const auto &[kind, code, text] : seed)
            rows.append({{"Pozymis", kind},
                         {"Kodas", QString::fromLatin1(code)},
                         {"Turinys", QString::fromUtf8(text)},
                         {"Bsask", QStringLiteral("6110")}});
        testsupport::InsertRows(dataFolder(), QStringLiteral("pastmok.db"), rows);
        refdata::RefdataModule().registerWindows(core::FormRegistry::instance());
    }
    // area_ is a member and outlives TearDown, so its windows are closed here first, before the
    // factories are cleared and the base takes the session down.
    void TearDown() override {
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        SessionFixture::TearDown();
    }
    // Gives null when the registry's window is not a list, so the callers assert on the result
    // before using it.
    core::DictionaryListWindow *openList(int kind) {
        core::OpenRequest r(QStringLiteral("TfPastMokSar"));
        r.RequestedWindowKind = kind;
        return qobject_cast<core::DictionaryListWindow *>(core::FormRegistry::instance().open(r, &area_));
    }
    // Walks the MDI area and returns the first card; list windows fail the cast and are passed
    // over. Null means that no card is open.
    core::DictionaryCardWindow *card() {
        for (QMdiSubWindow *sub : area_.subWindowList())
            if (auto *c = qobject_cast<core::DictionaryCardWindow *>(sub->widget())) return c;
        return nullptr;
    }
    QMdiArea area_;
};

// Each menu command opens a list of its kind; its card keeps to that kind.
TEST_F(StandingPaymentWindows, EachKindListsAndOpensItsOwnRows) {
    // Both lists are opened before either is checked. If the second request reused the first
    // window, both pointers would show the same title and this test would fail.
    core::DictionaryListWindow *payments = openList(1);
    core::DictionaryListWindow *receipts = openList(2);
    ASSERT_NE(payments, nullptr);
    ASSERT_NE(receipts, nullptr);
    EXPECT_EQ(payments->windowTitle(), "Pastovūs mokėjimai");
    EXPECT_EQ(receipts->windowTitle(), "Pastovios įplaukos");
    EXPECT_EQ(payments->grid()->gridModel()->rowCount(), 2);
    EXPECT_EQ(receipts->grid()->gridModel()->rowCount(), 2);
    // The list offers Gerai, Naujas and Pašalinti; copying is the card's.
    const core::ToolbarState bar = receipts->toolbarState();
    EXPECT_EQ(bar[core::ActionKopija], 0);
    EXPECT_EQ(bar[core::ActionGerai] + bar[core::ActionNaujas] + bar[core::ActionPasalinti], 3);

    // Row 1 is the second receipt, C after B. The payments also have a C, so the text "Palūkanos"
    // on the card proves that the kind was part of the lookup.
    receipts->grid()->selectRow(1);
    EXPECT_EQ(receipts->currentKey().toString(), "C");
    receipts->recordOk();
    core::DictionaryCardWindow *c = card();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Pastovios įplaukos");
    EXPECT_EQ(c->edit("Turinys")->text(), "Palūkanos");
    EXPECT_TRUE(c->edit("Kodas")->isReadOnly());

    // A new receipt may take a code the payments hold.
    c->recordNew();
    EXPECT_EQ(c->windowTitle(), "Pastovios įplaukos - nauja");
    QTest::keyClicks(c->edit("Kodas"), "A");
    QTest::keyClicks(c->edit("Bsask"), "6110");
    EXPECT_TRUE(c->saveCard());
    // Both lists are read again before counting: the receipts grow from 2 to 3, while the payments
    // stay at 2 although the new row has their code A.
    receipts->refresh();
    EXPECT_EQ(receipts->grid()->gridModel()->rowCount(), 3);
    payments->refresh();
    EXPECT_EQ(payments->grid()->gridModel()->rowCount(), 2);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
}

// An open card is brought forward by the other kind's list as it stands:
// its kind, its row and an unsaved edit stay.
TEST_F(StandingPaymentWindows, TheOpenCardComesForwardAsItStands) {
    core::DictionaryListWindow *payments = openList(1);
    core::DictionaryListWindow *receipts = openList(2);
    ASSERT_NE(payments, nullptr);
    ASSERT_NE(receipts, nullptr);
    // Row 0 is payment A, "Nuoma". The keys typed below are added at its end, giving "Nuoma ir
    // vanduo".
    payments->grid()->selectRow(0);
    payments->recordOk();
    core::DictionaryCardWindow *c = card();
    ASSERT_NE(c, nullptr);
    QTest::keyClicks(c->edit("Turinys"), " ir vanduo");
    receipts->grid()->selectRow(1);
    // Tries both ways a list can ask for a card, an existing row first and then a new one. Neither
    // may replace the payment or ask about its unsaved edit.
    for (bool fresh : {false, true}) {
        if (fresh) receipts->recordNew(); else receipts->recordOk();
        EXPECT_EQ(card(), c);
        EXPECT_EQ(area_.activeSubWindow() ? area_.activeSubWindow()->widget() : nullptr, c);
        EXPECT_EQ(c->windowTitle(), "Pastovūs mokėjimai");
        EXPECT_EQ(c->edit("Kodas")->text(), "A");
        EXPECT_EQ(c->edit("Turinys")->text(), "Nuoma ir vanduo");
    }
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    // Saved, the row stays a payment.
    EXPECT_TRUE(c->saveCard());
    // The key is kind, then code. Finding the edited text under kind 1 shows that the receipts'
    // requests did not change the kind the card saves with.
    const auto t = testsupport::FindRow(dataFolder(), QStringLiteral("pastmok.db"), {1, QStringLiteral("A")});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text("Turinys"), "Nuoma ir vanduo");
}

// Stepping with an edit asks question 2: "Atsisakyti" stays on the edit,
// "Ne" moves on without it.
TEST_F(StandingPaymentWindows, MovingWithAnEditAsksQuestionTwo) {
    // The card is built directly, without the registry or the MDI area, so the kind is given
    // twice: to the definition and in the request.
    core::OpenRequest r(QStringLiteral("TfPastMokejim"));
    r.RequestedWindowKind = 1;
    r.RecordKey = QStringLiteral("A");
    core::DictionaryCardWindow w(refdata::standingPaymentCardDef(1), r);
    QTest::keyClicks(w.edit("Turinys"), " ir vanduo");
    // Answers are used in order: the first step takes Cancel and the second takes No.
    prompter_.answers = {core::Answer::Cancel, core::Answer::No};
    w.recordNext();
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().first(), "Dokumentas buvo pakeistas. Ar išsaugoti?");
    EXPECT_EQ(w.edit("Turinys")->text(), "Nuoma ir vanduo");
    w.recordNext();
    // The next payment after A is C, since B is a receipt. "Elektra" rather than "Palūkanos"
    // confirms the kind.
    EXPECT_EQ(w.edit("Kodas")->text(), "C");
    EXPECT_EQ(w.edit("Turinys")->text(), "Elektra");
}

// The list deletes its kind's row after question 7; the other kind's row of
// the same code stays.
TEST_F(StandingPaymentWindows, TheListDeletesOnlyItsKindsRow) {
    core::DictionaryListWindow *receipts = openList(2);
    ASSERT_NE(receipts, nullptr);
    // Row 1 is receipt C. Of the four seeded rows three must remain, payment C among them.
    receipts->grid()->selectRow(1);
    prompter_.answers = {core::Answer::Yes};
    receipts->recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_EQ(receipts->grid()->gridModel()->rowCount(), 1);
    EXPECT_TRUE(testsupport::FindRow(dataFolder(), QStringLiteral("pastmok.db"), {1, QStringLiteral("C")}).has_value());
    EXPECT_FALSE(testsupport::FindRow(dataFolder(), QStringLiteral("pastmok.db"), {2, QStringLiteral("C")}).has_value());
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pastmok.db")), 3);
}

TEST_F(StandingPaymentWindows, TheExportWritesTheKindsRowsUnderTheHeading) {
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    // The launcher is declared before the object holding its address, so it is destroyed after it.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    core::DictionaryListWindow *receipts = openList(2);
    ASSERT_NE(receipts, nullptr);
    QPushButton *button = receipts->findChild<QPushButton *>(QStringLiteral("ExcelBtn"));
    ASSERT_NE(button, nullptr);
    button->click();
    // The file name is matched by its beginning alone. The session's folder is cleared right after
    // the listing, since a failed assertion below would leave the test at once and the temporary
    // folder is deleted with it.
    const QStringList files = QDir(dir.path()).entryList({"PASTMOK*"}, QDir::Files);
    core::session().workFolder.clear();
    ASSERT_EQ(files.size(), 1);
    testsupport::XlsxFile x(dir.filePath(files.first()));
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    // Row 1 holds the company, row 2 the heading, row 3 the column titles, and data starts at row
    // 4. B and C fill rows 4 and 5, so an empty A6 shows that no payment was written.
    EXPECT_EQ(s.cell("A1").text, "UAB Bandymas - 123");
    EXPECT_EQ(s.cell("B2").text, "Pastovios įplaukos");
    EXPECT_EQ(s.cell("A3").text, "Kodas");
    EXPECT_EQ(s.cell("E3").text, "Įmoka");
    EXPECT_EQ(s.cell("A4").text, "B");
    EXPECT_EQ(s.cell("B5").text, "Palūkanos");
    EXPECT_EQ(s.cell("C5").text, "6110");
    EXPECT_TRUE(s.cell("A6").text.isEmpty());
}

}  // namespace
