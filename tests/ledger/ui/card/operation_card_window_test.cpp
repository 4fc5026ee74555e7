#include "ledger/card_fixture.h"

#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "ledger/operation_card.h"
#include "ledger/ui/ledger_module.h"
#include "ledger/ui/operation_card_window.h"
#include "payments/undo_steps.h"
#include "support/table_rows.h"
#include "printforms/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest/QTest>

using ledger::TOperpForma;

namespace {

core::OpenRequest cardRequest(int dtip, int dnum) {
    core::OpenRequest r(QString::fromLatin1(ledger::kOperationCardClass));
    r.RecordKey = QVariantList{dtip, dnum};
    return r;
}

core::OpenRequest newCardRequest() {
    core::OpenRequest r(QString::fromLatin1(ledger::kOperationCardClass));
    r.NewRecordRequested = 1;
    r.DocumentToOpen = -1;
    return r;
}

class CardWindow : public cardtest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        core::FormRegistry::instance().clearFactories();
        ledger::LedgerModule().registerWindows(core::FormRegistry::instance());
        // The cash order's undo step is the payments module's.
        payments::registerPaymentUndoSteps();
    }
    void TearDown() override {
        delete window_;
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        CardFixture::TearDown();
    }
    TOperpForma *open(const core::OpenRequest &r) {
        window_ = qobject_cast<TOperpForma *>(core::FormRegistry::instance().open(r, nullptr));
        if (window_) {
            window_->setAttribute(Qt::WA_DeleteOnClose, false);
            window_->show();
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        }
        return window_;
    }
    // Types into the grid's current cell (the first key opens the editor) and
    // presses Enter there; the release reaches the grid, as the focus is back,
    // with no events run between them (a quick key, both delivered at once).
    void typeCell(TOperpForma *w, const char *text) {
        const QString t = QString::fromLatin1(text);
        QTest::keyClicks(w->PDBGrid, t.left(1));
        QWidget *editor = QApplication::focusWidget();
        if (t.size() > 1)
            QTest::keyClicks(editor, t.mid(1));
        QTest::keyPress(editor ? editor : w->PDBGrid, Qt::Key_Return);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    int column(TOperpForma *w) { return w->PDBGrid->currentIndex().column(); }
    QPointer<TOperpForma> window_;
};

TEST_F(CardWindow, ANewOperationOpensWithItsNamedControlsAndTheProposedNumber) {
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 41}});
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Naujos operacijos įvedimas");
    EXPECT_EQ(w->Edit3->text(), "42");
    EXPECT_FALSE(w->Edit3->isReadOnly());
    EXPECT_EQ(w->Edit4->text(), "2025.03.20");
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "PadalinysEdit",
                             "PadalinysLabel", "CheckBox1", "Box1", "PDBGrid", "SpeedButton1", "SpeedButton2",
                             "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6", "DelBtn"})
        EXPECT_TRUE(w->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(w->SpeedButton5->isVisible());
    EXPECT_TRUE(w->DelBtn->isVisible());
    EXPECT_TRUE(printforms::HasContainer(88));
}

TEST_F(CardWindow, TheLineWalkWithATemplateAndTheSave) {
    addTemplate(5, "Pirkimas", {{"6110", 1, "100"}, {"4480", 1, "21%"}, {"2410", 2, "x"}});
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    w->PDBGrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->model().lines.size(), 1);
    ASSERT_EQ(column(w), ledger::ColBsask);
    typeCell(w, "5");
    ASSERT_EQ(w->model().lines.size(), 3);
    EXPECT_EQ(w->Edit7->text(), "Pirkimas");
    EXPECT_EQ(column(w), ledger::ColDsuma);  // found: on to the amounts
    // Enter on the debit goes to the credit and, as the line has a debit,
    // straight on to the next line; the credit exit fills the percentage.
    QTest::keyClick(w->PDBGrid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->PDBGrid->currentIndex().row(), 1);
    EXPECT_EQ(column(w), ledger::ColBsask);
    EXPECT_DOUBLE_EQ(w->model().lines.at(1).Dsuma, 21.0);
    // 4480 to its debit and on; 2410 straight to its credit (its mark).
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w->PDBGrid, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(w->PDBGrid->currentIndex().row(), 2);
    EXPECT_EQ(column(w), ledger::ColKsuma);
    QTest::keyClick(w->PDBGrid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->PDBGrid->currentIndex().row(), 3);
    ASSERT_EQ(w->model().lines.size(), 4);
    EXPECT_DOUBLE_EQ(w->model().lines.at(2).Ksuma, 121.0);
    EXPECT_EQ(w->Edit1->text(), "0.00");
    EXPECT_TRUE(w->SpeedButton5->isVisible());
    EXPECT_TRUE(w->Uzrasyti());
    EXPECT_EQ(w->windowTitle(), "Operacijos peržiūra");
    EXPECT_FALSE(w->SpeedButton5->isVisible());
    EXPECT_EQ(rows("buh2.db"), 3);  // the empty fourth line is gone
    EXPECT_EQ(w->model().lines.size(), 3);
    expectTurnoversEqualLines();
}

TEST_F(CardWindow, ClosingAnUnbalancedOperationWithYesKeepsTheWindowOpen) {
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    auto &m = w->model();
    m.appendLine();
    m.setLineValue(0, ledger::ColBsask, "6110");
    m.setLineValue(0, ledger::ColDsuma, "10");
    w->showModel();
    prompter.answers = {core::Answer::Yes};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompter.texts().last(), "Klaidingai suvesta operacija - nėra balanso lygybės!");
    EXPECT_EQ(w->model().lines.size(), 1);
    prompter.answers = {core::Answer::No};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(rows("Buh1.db"), 0);
}

TEST_F(CardWindow, ARequestedOperationIsShownAndASourceDocumentsOneIsReadOnly) {
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 15}, {"Odata", "2025.03.02"}, {"Rdata", "2025.03.02"}, {"Koment", "Pardavimas"}});
    add("buh2.db", {{"Dtip", 2}, {"Dnum", 15}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Rdata", "2025.03.02"}, {"Suma", 12.1}});
    TOperpForma *w = open(cardRequest(2, 15));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Edit7->text(), "Pardavimas");
    EXPECT_EQ(w->Edit5->text(), "15");  // a sale's reference is its number
    EXPECT_TRUE(w->Edit4->isReadOnly());
    EXPECT_FALSE(w->CheckBox1->isVisible());
    EXPECT_EQ(w->Edit2->text().simplified(), "12.10 0.00");
    QTest::keyRelease(w, Qt::Key_F4);
    EXPECT_FALSE(w->Edit4->isReadOnly());
    // A later request on the open window shows the new operation.
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 3}, {"Odata", "2025.03.05"}, {"Rdata", "2025.03.05"}});
    core::FormRegistry::instance().open(cardRequest(1, 3), nullptr);
    EXPECT_EQ(w->Edit3->text(), "3");
    EXPECT_TRUE(w->CheckBox1->isVisible());
}

TEST_F(CardWindow, APickedCodeGoesIntoTheCurrentCellAndRunsItsColumnExit) {
    addTemplate(7, "Nuoma", {{"6300", 1, "50"}, {"2410", 2, "x"}});
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    w->model().appendLine();
    w->showModel();
    w->PDBGrid->setCurrentIndex(w->PDBGrid->model()->index(0, ledger::ColBsask));
    ASSERT_TRUE(core::CanReceivePick(w->PDBGrid));
    core::PutPickedValue(w->PDBGrid, "7");  // a template chosen from its pick list
    QApplication::processEvents();
    ASSERT_EQ(w->model().lines.size(), 2);
    EXPECT_EQ(w->model().lines.at(0).Sapav, "Nuoma");
    EXPECT_DOUBLE_EQ(w->model().lines.at(0).Dsuma, 50);
    w->PDBGrid->setCurrentIndex(w->PDBGrid->model()->index(1, ledger::ColPkod));
    core::PutPickedValue(w->PDBGrid, "2");
    EXPECT_EQ(w->model().lines.at(1).Pkod, "2");
    // A source document's operation is read-only: no pick.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 5}, {"Odata", "2025.03.02"}});
    add("buh2.db", {{"Dtip", 2}, {"Dnum", 5}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Rdata", "2025.03.02"}, {"Suma", 1}});
    w->model().showOperation(2, 5);
    w->showModel();
    w->PDBGrid->setCurrentIndex(w->PDBGrid->model()->index(0, ledger::ColBsask));
    EXPECT_FALSE(core::CanReceivePick(w->PDBGrid));
}

TEST_F(CardWindow, TheEnterThatBringsTheFocusIntoTheGridIsNotActedOn) {
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    w->model().appendLine();
    w->model().setLineValue(0, ledger::ColBsask, "6110");
    w->showModel();
    w->PDBGrid->setCurrentIndex(w->PDBGrid->model()->index(0, ledger::ColBsask));
    w->Edit5->setFocus();
    QApplication::processEvents();
    QTest::keyPress(w->Edit5, Qt::Key_Return);  // on to the next control: the lines
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == w->PDBGrid || w->PDBGrid->isAncestorOf(focused));
    QApplication::processEvents();
    QTest::keyRelease(w->PDBGrid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(column(w), ledger::ColBsask);  // stays
    QTest::keyClick(w->PDBGrid, Qt::Key_Return);  // the next Enter acts
    EXPECT_EQ(column(w), ledger::ColDsuma);
}

// The card's department typed after the lines, left by a click on the
// grid: the lines without one show it at once and are stored with it; 0
// there is none, taken without a word. "Užrašyti" on a card whose only line
// has an account and no amount says why it stores nothing and keeps it.
TEST_F(CardWindow, TheDepartmentTypedAfterTheLinesAndALineWithoutAnAmount) {
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(20);
    typeCell(w, "6110");
    typeCell(w, "10");
    typeCell(w, "2410");
    QTest::keyClick(w->PDBGrid, Qt::Key_Return);
    QTest::keyClick(w->PDBGrid, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_EQ(w->model().lines.size(), 3);
    const auto typeDepartment = [&](const char *typed) {
        QTest::mouseClick(w->PadalinysEdit, Qt::LeftButton);
        w->PadalinysEdit->selectAll();
        QTest::keyClicks(w->PadalinysEdit, QString::fromLatin1(typed));
        QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::qWait(20);
    };
    typeDepartment("0");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(w->PadalinysEdit->text(), QString());
    typeDepartment("1");
    EXPECT_EQ(w->PadalinysLabel->text(), QStringLiteral("Centras"));
    EXPECT_EQ(w->PDBGrid->model()->index(0, ledger::ColPkod).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(w->PDBGrid->model()->index(1, ledger::ColPkod).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(w->PDBGrid->model()->index(2, ledger::ColPkod).data().toString(), QString()) << "an empty line";
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    QStringList stored;
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "buh2.db"))
        stored << r.text("Bsask") + u' ' + r.text("Pkodas");
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"2410 1", "6110 1"}));

    // A new card: one line with an account and no amount.
    core::FormRegistry::instance().open(newCardRequest(), nullptr);
    QTest::qWait(10);
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Naujos operacijos įvedimas"));
    QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(20);
    typeCell(w, "6300");
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Operacijoje nėra eilutės su suma: įveskite debeto arba kredito sumą.")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Naujos operacijos įvedimas"));
    EXPECT_EQ(w->PDBGrid->model()->index(0, ledger::ColBsask).data().toString(), QStringLiteral("6300"));
    EXPECT_EQ(rows("Buh1.db"), 1);
    w->model().cancel();
}

// A code no dictionary holds, typed into the card as a person does: the
// card's department (left by the mouse, which says so and keeps the focus
// there, or not left before "Užrašyti"), a line's account, department,
// project or object typed over a line of the walk by a click on its cell.
// "Užrašyti" refuses with the field's message, the focus back in the field
// or on the cell, nothing stored; the code mended there, the save goes
// through.
TEST_F(CardWindow, AnUnknownCodeTypedIntoTheCardIsRefusedByTheSaveWithTheFocusOnIt) {
    core::CompanySettings &cs = core::companySettings();
    cs.OperPadalinys = true;         // the walk passes the department column
    cs.FAKTURA_NUO_Projektas = true;  // and the project and object
    const auto restore = qScopeGuard([&] {
        cs.OperPadalinys = false;
        cs.FAKTURA_NUO_Projektas = false;
    });
    enum Leave { NotLeft, ByMouse, ByTab };
    const struct {
        const char *name;
        int column;  // -1: the card's department
        Leave leave;
        const char *typed, *mended, *message;
    } cases[] = {
        {"the card's department, Užrašyti from it", -1, NotLeft, "9", "2", "Kodo 9 nėra žodynuose!"},
        {"the card's department, left by the mouse", -1, ByMouse, "9", "2", "Kodo 9 nėra žodynuose!"},
        {"a line's account", ledger::ColBsask, ByTab, "7777", "2410", "Sąskaitos 7777 nėra žodynuose!"},
        {"a line's department", ledger::ColPkod, NotLeft, "9", "2", "Kodo 9 nėra žodynuose!"},
        {"a line's project", ledger::ColProjekt, ByMouse, "9", "7", "Kodo 9 nėra žodynuose!"},
        {"a line's object", ledger::ColObjekt, ByTab, "4", "3", "Kodo 4 nėra žodynuose!"},
    };
    TOperpForma *w = open(newCardRequest());
    ASSERT_TRUE(w);
    const auto cellCenter = [&](int row, int column) {
        return w->PDBGrid->visualRect(w->PDBGrid->model()->index(row, column)).center();
    };
    const auto clickCell = [&](int row, int column) {
        QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, cellCenter(row, column));
        QApplication::processEvents();
    };
    int stored = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // Two lines by the walk: 6300 debit 10 of department 1, project 7,
        // object 3; 2410 credit 10 of department 1.
        w->PDBGrid->setFocus();
        QApplication::processEvents();
        for (const char *cell : {"6300", "1", "10", "7", "3", "2410", "1"})
            typeCell(w, cell);
        QTest::keyClick(w->PDBGrid, Qt::Key_Return);  // no debit
        typeCell(w, "10");
        ASSERT_EQ(w->model().lines.size(), 2);
        ASSERT_EQ(w->Edit1->text(), "0.00");
        EXPECT_EQ(prompter.texts(), QStringList());
        QWidget *field = w->PadalinysEdit;
        if (c.column < 0) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        } else {
            clickCell(1, c.column);
            // The first key opens the cell's editor, which takes the others.
            const QString typed = QString::fromLatin1(c.typed);
            QTest::keyClicks(w->PDBGrid, typed.left(1));
            QTest::keyClicks(QApplication::focusWidget(), typed.mid(1));
            field = w->PDBGrid;
        }
        int told = 0;
        if (c.leave == ByMouse) {
            QTest::mouseClick(w->Edit7, Qt::LeftButton);
            QTest::qWait(20);  // the focus coming back and the showing after it
            told = c.column < 0 ? 1 : 0;  // the card's department says so when left
        } else if (c.leave == ByTab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(20);
        }
        EXPECT_EQ(prompter.texts(), QStringList(told, QString::fromUtf8(c.message)));
        QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(prompter.texts(), QStringList(told + 1, QString::fromUtf8(c.message)))
            << prompter.texts().join('|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field);
        if (c.column >= 0) {
            EXPECT_EQ(w->PDBGrid->currentIndex().row(), 1);
            EXPECT_EQ(column(w), c.column);
        }
        EXPECT_EQ(w->windowTitle(), "Naujos operacijos įvedimas");
        EXPECT_TRUE(w->SpeedButton5->isVisible());
        EXPECT_EQ(rows("Buh1.db"), stored);
        EXPECT_EQ(rows("buh2.db"), 2 * stored);
        if (&c == &cases[2])
            w->grab().save(QStringLiteral("/tmp/operation_card_refused.png"));

        // Mended where the focus stands, then saved.
        if (c.column < 0) {
            QTest::keyClicks(field, QString::fromLatin1(c.mended));
            QTest::keyClick(field, Qt::Key_Tab);
        } else {
            typeCell(w, c.mended);
        }
        QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(prompter.texts().size(), told + 1) << prompter.texts().join('|').toStdString();
        EXPECT_EQ(w->windowTitle(), "Operacijos peržiūra");
        ++stored;
        EXPECT_EQ(rows("Buh1.db"), stored);
        EXPECT_EQ(rows("buh2.db"), 2 * stored);
        w->Nforma(false);
    }
    expectTurnoversEqualLines();
}

}  // namespace

namespace {

TEST_F(CardWindow, PasalintiDeletesTheShownOperationAndShowsTheOneBefore) {
    add("KASA.DB", {{"NR", 9}, {"Tpoz", "T"}});
    for (const auto &[dtip, dnum] : {std::pair{1, 3}, std::pair{7, 9}}) {
        add("Buh1.db", {{"Dtip", dtip}, {"Dnum", dnum}, {"Odata", "2025.03.02"}, {"Rdata", "2025.03.02"}});
        add("buh2.db", {{"Dtip", dtip}, {"Dnum", dnum}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Rdata", "2025.03.02"}});
    }
    TOperpForma *w = open(cardRequest(7, 9));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->offeredActions()[core::ActionPasalinti]);
    EXPECT_EQ(w->toolbarState()[core::ActionPasalinti], 1);
    prompter.answers.push_back(core::Answer::No);
    w->recordDelete();
    EXPECT_EQ(w->Edit3->text(), "9");
    prompter.answers.push_back(core::Answer::Yes);
    w->recordDelete();
    EXPECT_EQ(w->Edit3->text(), "3");
    EXPECT_EQ(rows("Buh1.db"), 1);
    EXPECT_EQ(rows("bh1.db"), 1);
    const auto kasa = testsupport::FindRow(dataFolder(), QStringLiteral("KASA.DB"), {9});
    ASSERT_TRUE(kasa.has_value());
    EXPECT_TRUE(kasa->isBlank(QStringLiteral("Tpoz")));
}

}  // namespace
