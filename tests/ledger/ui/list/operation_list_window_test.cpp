/*
 * Drives the window that lists accounting operations, from the rows of Buh1.db to the requests it
 * makes to open a card. Tests add their rows first, then build the window with a cardOpener that
 * records requests instead of opening anything. They type searches or press keys and look at the
 * grid's current row, the search controls and the recorded requests. The clock is fixed because
 * the date search depends on today. The last test goes through the form registry instead, opening
 * the module's windows inside an MDI area.
 */
#include "core/clock.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "ledger/ui/ledger_module.h"
#include "ledger/ui/operation_list_window.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "support/company_fixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using ledger::OperationSearchMode;

class OperationListWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, as it provides the data folder that the session and the
        // table call use.
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Buh1.db"));
    }
    void TearDown() override {
        // Windows are closed while the session still has its data folder. The registry, clock and
        // session are shared by the whole process, so they are reset here to keep one test's state
        // out of the next.
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        core::setClock(QDateTime());
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    void add(int dtip, int dnum, const char *date, const char *comment) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Buh1.db"),
                               {{"Dtip", dtip}, {"Dnum", dnum}, {"Rdata", QString::fromLatin1(date)},
                                {"Koment", QString::fromUtf8(comment)}});
    }
    std::unique_ptr<ledger::Toperforma> makeList() {
        auto w = std::make_unique<ledger::Toperforma>(dataFolder(), nullptr);
        // The callback captures the fixture, which is safe to do because the window belongs to the
        // test body and is destroyed before the fixture.
        w->cardOpener = [this](const core::OpenRequest &r) { requests_.push_back(r); };
        w->show();
        return w;
    }
    // The "Numeris" cell of the grid's current row.
    static QString currentNumber(ledger::Toperforma &w) {
        // With no current row the result is an empty string, so a comparison with an expected
        // number fails instead of reading an invalid index.
        const QModelIndex at = w.grid()->currentIndex();
        return at.isValid() ? w.grid()->model()->index(at.row(), 0).data().toString() : QString();
    }
    static void typeSearch(ledger::Toperforma &w, const QString &text) {
        w.searchEdit()->setFocus();
        w.searchEdit()->setText(text);  // keyClicks types Latin-1 only
        QTest::keyClick(w.searchEdit(), Qt::Key_Return);
    }

    QMdiArea area_;
    std::vector<core::OpenRequest> requests_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(OperationListWindow, OnAnEmptyListGeraiDoesNothingAndNaujasOpensANewOperation) {
    auto w = makeList();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Buhalterinių operacijų sąrašas"));
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 0);
    EXPECT_EQ(w->toolbarState()[core::ActionNaujas], 1);
    w->recordOk();
    // Enter in the grid takes a different way in than recordOk, so both are tried on the empty
    // list.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    EXPECT_TRUE(requests_.empty());
    w->recordNew();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].className, QStringLiteral("TOperpForma"));
    EXPECT_EQ(requests_[0].NewRecordRequested, 1);
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(OperationListWindow, TypedNumbersFindTheOperationAndGeraiOpensIt) {
    add(1, 5, "2024.01.10", "Nuoma");
    add(1, 12, "2024.02.01", "Šildymas");
    add(2, 12, "2024.03.05", "Pardavimas");
    add(8, 7, "2024.03.10", "Nurašymas");
    auto w = makeList();
    EXPECT_EQ(currentNumber(*w), QStringLiteral("5"));
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 1);
    const struct {
        // The prefix chooses the document type: Pa is type 2, Pps type 8, and a bare number type
        // 1, so 12 and Pa.12 are different operations. Letter case and the dot do not matter. The
        // unknown prefix xy ends on 5, which is also the first row.
        const char *typed, *shown;
    } cases[] = {{"pa12", "Pa.12"}, {"Pa.12", "Pa.12"}, {"PA12", "Pa.12"},
                 {"12", "12"},      {"pps.7", "Pps.7"}, {"xy5", "5"}};
    for (const auto &c : cases) {
        typeSearch(*w, QString::fromUtf8(c.typed));
        EXPECT_EQ(currentNumber(*w), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_TRUE(w->searchEdit()->text().isEmpty());
    }
    // The loop left the grid on 5, so the search is repeated to bring it back to Pa.12 before
    // Enter.
    typeSearch(*w, QStringLiteral("pa12"));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    ASSERT_EQ(requests_.size(), 1u);
    // The request carries the stored pair of type and number, not the text shown in the cell.
    EXPECT_EQ(requests_[0].RecordKey.toList(), (QVariantList{2, 12}));
    EXPECT_EQ(requests_[0].NewRecordRequested, 0);
    // A key typed in the grid starts a new search text.
    w->grid()->setFocus();
    QTest::keyClicks(w->grid(), QStringLiteral("p"));
    EXPECT_EQ(w->searchEdit()->text(), QStringLiteral("p"));
}

TEST_F(OperationListWindow, ModesMoveTheMarkerAndTheCommentSearchContinues) {
    add(1, 5, "2024.01.10", "Nuoma sausio");
    add(1, 12, "2024.02.01", "Šildymas");
    add(8, 7, "2024.03.10", "Nurašymas ŠILDYMAS");
    add(2, 12, "2024.03.05", "Pardavimas");
    auto w = makeList();
    for (int mode = 1; mode <= 4; ++mode) {
        w->setSearchMode(OperationSearchMode(mode));
        const QPushButton *b = w->modeButton(OperationSearchMode(mode));
        // The marker's left edge is 8 pixels left of the button's middle and its top 16 above the
        // button: a button at x 100, 80 wide, puts it at x 132.
        EXPECT_EQ(w->marker()->pos(), QPoint(b->x() + b->width() / 2 - 8, b->y() - 16)) << mode;
    }
    // Key sequences are matched as shortcuts in the active window, so the test waits for
    // activation before sending one. The loop ended in mode 4, which makes Ctrl+3 a real change.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keySequence(w.get(), QKeySequence(QStringLiteral("Ctrl+3")));
    EXPECT_EQ(w->list().mode(), OperationSearchMode::Comment);
    EXPECT_FALSE(w->continueButton()->isVisibleTo(w.get()));
    typeSearch(*w, QStringLiteral("šildymas"));
    // Upper and lower case match, including the Š. Of the two hits the later one comes first:
    // Pps.7 of 10 March, then 12 of 1 February when the search is continued.
    EXPECT_EQ(currentNumber(*w), QStringLiteral("Pps.7"));
    EXPECT_TRUE(w->continueButton()->isVisibleTo(w.get()));
    EXPECT_EQ(w->continueButton()->text(), QStringLiteral("šildymas"));
    w->RBtnClick();
    EXPECT_EQ(currentNumber(*w), QStringLiteral("12"));
    QTest::keySequence(w.get(), QKeySequence(QStringLiteral("Ctrl+2")));
    EXPECT_EQ(w->list().mode(), OperationSearchMode::Date);
    // The fixture's clock stands at 5 March 2024, the date of Pa.12, so landing there shows that
    // today was used. No message is asked for either.
    typeSearch(*w, QStringLiteral("15"));  // today, not the 15th
    EXPECT_EQ(currentNumber(*w), QStringLiteral("Pa.12"));
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(OperationListWindow, TheModuleRegistersTheListAndTheTemplateWindows) {
    // Registration goes into the shared registry, which TearDown clears again. The windows opened
    // below get area_ as their parent and are closed there too.
    ledger::LedgerModule().registerWindows(core::FormRegistry::instance());
    for (const char *name : {"Toperforma", "TBopf1", "TOpForma"}) {
        SCOPED_TRACE(name);
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(name)), &area_);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->windowTitle().isEmpty());
    }
    EXPECT_TRUE(prompter_.asked.empty());
}

}  // namespace
