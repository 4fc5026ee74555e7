/*
 * Checks that registering the module ties the windows together: a list opened by class name must
 * open the right card or editor for its current row. Set-up registers the windows and fills the
 * tables, a test opens a list in the MDI area and acts on a row, and find() then looks up the
 * resulting window by type. Tear-down closes the windows before the factories and the base fixture
 * go.
 */
#include "refdata/ui/refdata_module.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "refdata/price_list_rows.h"
#include "refdata/ui/goods_card_window.h"
#include "refdata/ui/price_list_windows.h"
#include "refdata/refdata_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

QString rg(const char *name) { return QString::fromLatin1(name); }

class GoodsRegistration : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        using namespace ddf;
        refdata::RefdataModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {prekes::table_, kainos::table_, kainrst::table_})
            db::Folder::emptyTable(dataFolder(), rg(t));
        QList<testsupport::FieldValues> goods;
        // 102 is the highest code, which is why a new item is expected to get 103.
        for (int code : {101, 102})
            goods.append({{rg(prekes::PrKodas), code},
                          {rg(prekes::PrPav), code == 101 ? QStringLiteral("Obuoliai") : QStringLiteral("Kriaušės")},
                          {rg(prekes::LNr), 1}});
        testsupport::InsertRows(dataFolder(), rg(prekes::table_), goods);
        // The only price list has code 4, so an editor showing 4 must have taken it from the row's
        // key and not from a row number or a default of 1.
        testsupport::InsertRow(dataFolder(), rg(kainrst::table_),
                               {{rg(kainrst::Kodas), 4}, {rg(kainrst::Pavadinimas), QStringLiteral("Didmena")}});
    }
    void TearDown() override {
        // Windows go first, while the session and its tables still exist. The shared pick list
        // window has a destroy call of its own.
        area_.closeAllSubWindows();
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        SessionFixture::TearDown();
    }
    // Gives the first open sub-window's widget of type W, or null if there is none, so callers
    // assert the result before using it.
    template <class W>
    W *find() {
        for (QMdiSubWindow *sub : area_.subWindowList())
            if (auto *w = qobject_cast<W *>(sub->widget())) return w;
        return nullptr;
    }
    QMdiArea area_;
};

TEST_F(GoodsRegistration, TheGoodsListOpensTheCardForItsRowAndForANewItem) {
    auto *list = qobject_cast<core::DictionaryListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TPrek")), &area_));
    ASSERT_NE(list, nullptr);
    list->grid()->selectRow(1);
    list->recordOk();
    auto *card = find<refdata::GoodsCardWindow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->edit(rg(ddf::prekes::PrKodas))->text(), "102");
    // The one card takes the next request: a new item after the last code.
    list->recordNew();
    // The same pointer as before: the open card was reused and no second one created.
    EXPECT_EQ(find<refdata::GoodsCardWindow>(), card);
    EXPECT_EQ(card->windowTitle(), "Atsargos (paslaugos) - nauja");
    EXPECT_EQ(card->edit(rg(ddf::prekes::PrKodas))->text(), "103");
    // Work queued by recordNew() gets its chance to run before the pick list is examined, with a
    // second round for anything queued during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(core::pickListWindow().kind(), 11);
    // Moving the unchanged card from 102 to a new item must not raise a question.
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(GoodsRegistration, ThePriceListsOpenTheEditorForTheirRow) {
    auto *list = qobject_cast<core::DictionaryListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TPoFKainSr")), &area_));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Kainoraščiai");
    list->grid()->selectRow(0);
    list->recordOk();
    auto *editor = find<refdata::PriceListEditorWindow>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->list(), 4);
    EXPECT_EQ(editor->nameEdit()->text(), "Didmena");
}

}  // namespace
