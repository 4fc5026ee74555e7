/*
 * Registers the module's windows with the form registry and opens them by class name inside an MDI
 * area. SetUp fills the registry after the session is ready, and TearDown undoes this in reverse,
 * closing windows while their session still exists.
 */
#include "refdata/ui/refdata_module.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

class RefdataModuleWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The module is a temporary, gone after this line, so the factories must work without it.
        refdata::RefdataModule().registerWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        area_.closeAllSubWindows();
        // The registry is one shared instance; factories left in it would carry over into the next
        // test.
        core::FormRegistry::instance().clearFactories();
        SessionFixture::TearDown();
    }
    QMdiArea area_;
};

TEST_F(RefdataModuleWindows, EveryWindowOpensByItsClassName) {
    for (const char *name : {"TSaskForm", "Tsaskpforma", "TPVMForm", "TValiuta", "TAsmForm", "TfAsmuo", "TBankai",
                             "TPoFBankas"}) {
        SCOPED_TRACE(name);
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(name)), &area_);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->windowTitle().isEmpty());
    }
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(RefdataModuleWindows, TheListOpensTheCardOfItsCurrentRow) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
    // Row 1 is chosen below, so a card showing 5000 proves that the current row was used, not the
    // first.
    testsupport::InsertRows(dataFolder(), QStringLiteral("SASK.DB"), {{{"BSASK", "2411"}}, {{"BSASK", "5000"}}});
    auto *list = qobject_cast<core::DictionaryListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TSaskForm")), &area_));
    ASSERT_NE(list, nullptr);
    list->grid()->selectRow(1);
    list->recordOk();
    core::DictionaryCardWindow *card = nullptr;
    // recordOk() returns no pointer, so the card is looked for among the area's subwindows.
    for (QMdiSubWindow *sub : area_.subWindowList())
        if (auto *c = qobject_cast<core::DictionaryCardWindow *>(sub->widget())) card = c;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->edit("BSASK")->text(), "5000");
    EXPECT_EQ(card->windowTitle(), "Sąskaitos peržiūra");
}

}  // namespace
