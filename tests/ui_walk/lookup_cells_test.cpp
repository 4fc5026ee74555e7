// Typing into look-up cells: in every grid with a column that holds a code of
// a dictionary, a four-character code typed (fast, or at a person's pace with
// the window's timers running between the keys) and a text typed into the
// cell after it are both stored. The code is checked when the cell is left,
// never while it is typed: a code not in the dictionary gives the message
// once, the grid stays on the cell and keeps what was typed; Escape in the
// open cell keeps what was committed; '+' or '*' opens the pick list.
// Messages are modal dialogs here, as in the program: they take the focus
// while they are up.
#include "walk_support.h"

#include "modal_prompter.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"

#include <gtest/gtest.h>

namespace {

const QString kNoAccount = QStringLiteral("Sąskaitos 4493 nėra žodynuose!");

class LookupCells : public walk::ProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        scope_ = std::make_unique<core::ScopedPrompter>(&messages_);
        for (const char *account : {"4492", "2410", "5000", "6000"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
    }
    void TearDown() override {
        core::pickListWindow().hide();
        scope_.reset();
        ProgramFixture::TearDown();
    }
    // Typed as the test's parameter says: all keys at once, or at a person's
    // pace with the event loop running between them.
    void typeText(const QString &text) const {
        for (const QChar c : text) {
            type(QString(c));
            if (GetParam()) QTest::qWait(15);
        }
    }
    template <class W>
    W *openWindow(const char *cls) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(cls)), area));
        if (!w) return nullptr;
        QCoreApplication::processEvents();
        core::bringToFront(w);
        core::focusFirstControl(w);
        QCoreApplication::processEvents();
        return w;
    }
    // "Gerai" from the control that has the focus.
    void gerai() {
        key(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    static QString cell(QAbstractItemView *v, int row, int column) {
        return v->model()->index(row, column).data().toString();
    }
    qint64 stored(const QString &table, const db::Condition &c) { return count(table, c); }

    walk::ModalPrompter messages_;
    std::unique_ptr<core::ScopedPrompter> scope_;
};

INSTANTIATE_TEST_SUITE_P(Typing, LookupCells, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "AtAPersonsPace" : "Fast"; });

// ---------------------------------------------------------------- VAT rates

TEST_P(LookupCells, VatRateRowKeepsTheAccountsAndTheCommentTypedAfterThem) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    for (const char *typed : {"3", "21", "0", "4492", "4492", "Lengvata"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(messages_.texts(), QStringList());
    EXPECT_EQ(cell(w->view(), 0, 4), "4492");
    EXPECT_EQ(cell(w->view(), 0, 5), "Lengvata");
    gerai();
    EXPECT_EQ(stored("pvm.db", db::Condition::all({db::Condition::eq("PVMKod", 3), db::Condition::eq("Pvmpirk", "4492"),
                                                   db::Condition::eq("Pvmpard", "4492"),
                                                   db::Condition::eq("Koment", "Lengvata")})),
              1);
    EXPECT_EQ(messages_.texts(), QStringList());
}

TEST_P(LookupCells, VatRateAccountNotInTheChartIsRefusedOnceWhenLeftAndKept) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    for (const char *typed : {"3", "21", "0", "4492"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    typeText(QStringLiteral("4493"));
    EXPECT_EQ(messages_.texts(), QStringList());  // nothing while typing
    key(Qt::Key_Return);
    EXPECT_EQ(messages_.texts(), QStringList{kNoAccount});
    EXPECT_EQ(w->view()->currentIndex(), w->view()->model()->index(0, 4));
    EXPECT_EQ(cell(w->view(), 0, 4), "4493");
    EXPECT_TRUE(w->view()->hasFocus());  // the keys go on into the grid
    // A click on another cell leaves it again: the message once more, the grid stays.
    const QRect comment = w->view()->visualRect(w->view()->model()->index(0, 5));
    QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, comment.center());
    QTest::qWait(GetParam() ? 20 : 0);
    EXPECT_EQ(messages_.texts(), (QStringList{kNoAccount, kNoAccount}));
    EXPECT_EQ(w->view()->currentIndex().column(), 4);
    // The code typed again over it, then the comment.
    typeText(QStringLiteral("4492"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("Lengvata"));
    key(Qt::Key_Return);
    EXPECT_EQ(messages_.texts().size(), 2);
    gerai();
    EXPECT_EQ(stored("pvm.db", db::Condition::all({db::Condition::eq("Pvmpard", "4492"),
                                                   db::Condition::eq("Koment", "Lengvata")})),
              1);
}

TEST_P(LookupCells, EscapeInAnOpenVatAccountCellKeepsWhatWasCommitted) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    for (const char *typed : {"3", "21", "0", "4492"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    key(Qt::Key_Left);  // back on the purchase account
    EXPECT_EQ(w->view()->currentIndex().column(), 3);
    typeText(QStringLiteral("2410"));
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(w->view(), 0, 3), "4492");
    EXPECT_EQ(messages_.texts(), QStringList());
}

TEST_P(LookupCells, PlusOrStarInAVatAccountCellOpensTheChartOfAccounts) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    for (const char *typed : {"3", "21", "0"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    for (const char *picker : {"+", "*"}) {
        SCOPED_TRACE(picker);
        typeText(QStringLiteral("44"));  // what was typed stays under the list
        typeText(QString::fromLatin1(picker));
        QCoreApplication::processEvents();
        ASSERT_TRUE(core::pickListWindow().isVisible());
        EXPECT_EQ(core::pickListWindow().kind(), 4);
        EXPECT_EQ(core::pickListWindow().target(), w->view());
        EXPECT_EQ(cell(w->view(), 0, 3), "44");
        core::pickListWindow().hide();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        w->view()->setFocus();
    }
    EXPECT_EQ(messages_.texts(), QStringList());
}

}  // namespace
