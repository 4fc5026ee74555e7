// The "Naujas" items of the modules panel as the modules bring them.
#include "app/modules/subsystem_modules.h"
#include "contracts/open_requests.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/widgets/lists/lists_test_support.h"

#include <QAction>
#include <QMenu>

namespace {

using core::Module;
using lists_test::S;

// Looks through the menu's own actions, not those of submenus, for an exactly equal caption. A
// null menu gives null, so the result of newDocumentsMenu() can be passed on unchecked for a
// module that has none.
QAction *itemOf(QMenu *menu, const QString &caption) {
    if (!menu) return nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

class ModulesPanelTest : public lists_test::ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        // The panel is made on the main window, so the base fixture's SetUp must have run first.
        panel = core::createModulePanel(main.get());
    }
    // Their menus only: the test puts stand-ins in place of the windows.
    void registerModules() override { app::registerSubsystemModules(); }
    core::TPoFModul *panel = nullptr;
};

TEST_F(ModulesPanelTest, NewMenuFollowsTheModuleAndTheRights) {
    core::ModuleMenus *menus = main->menus();
    // Fixed assets stand for a module without new documents: there is no menu, and the click on
    // the button must cope with that null.
    menus->switchTo(Module::FixedAssets);
    EXPECT_EQ(panel->newDocumentsMenu(), nullptr);
    panel->SPNaujasClick();  // nothing drops down

    menus->switchTo(Module::Purchases);
    QMenu *menu = panel->newDocumentsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("PMPirkimai"));
    // No right to purchase invoices: position 81 of the purchases string.
    QString rights(160, QLatin1Char('1'));
    // QString counts from 0, so position 81 is index 80. The other 159 positions stay '1', which
    // keeps the neighbouring invoice item enabled and shows that the two are governed apart.
    rights[80] = QLatin1Char('0');
    core::session().rights[core::RightsPurchases] = rights;
    // Rights put in the session are applied to the menus first, then the panel is refreshed. The
    // checks below use the menu pointer fetched before, so the refresh has to keep that menu
    // object.
    menus->applyRights();
    panel->Refresh();
    EXPECT_FALSE(itemOf(menu, S("Nauja faktūra"))->isEnabled());
    EXPECT_TRUE(itemOf(menu, S("Nauja sąskaita"))->isEnabled());
    // The return act is never governed.
    menus->switchTo(Module::Sales);
    EXPECT_TRUE(itemOf(panel->newDocumentsMenu(), S("Naujas grąžinimo aktas"))->isEnabled());
}

TEST_F(ModulesPanelTest, NewItemsOpenTheirWindowsWithTheirValues) {
    struct Case {
        Module module;
        const char *item;
        const char *cls;
        const char *order;  // expected ListIndexFields
        int document;       // expected DocumentToOpen
        int contractKind;   // expected ContractKind
    } cases[] = {
        {Module::Purchases, "Nauja faktūra", "TPirkimas", "FaktNr", 0, 0},
        {Module::Purchases, "Naujas mokėjimas", "TMokejimas", "Mnum", 0, 0},
        {Module::Purchases, "Naujas kasos išlaidų orderis", "TKioForm", "Nr", 0, 0},
        {Module::Stock, "Naujas atsargų nurašymas", "TNurasymas", "", 1, 0},
        {Module::Contracts, "Nauja pirkimo sutartis", "TPoFSutartis", "", 0, 1},
        {Module::Contracts, "Naujas užsakymas pirkimui", "TPoFUzsakymas", "", 0, 3},
        {Module::Ledger, "Nauja buhalterinė operacija", "TOperpForma", "", 0, 0},
    };
    for (const Case &c : cases) {
        core::resetSession();
        // The session is reset for each case so no value handed over by the last window remains;
        // the data folder has to be set again after it.
        core::session().dataFolder = dataFolder();
        lists_test::FakeDocuments docs;
        docs.registerAs(QString::fromLatin1(c.cls));
        main->menus()->switchTo(c.module);
        QAction *a = itemOf(panel->newDocumentsMenu(), S(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        a->trigger();
        // An ASSERT, because the front() calls below need an element.
        ASSERT_EQ(docs.made.size(), 1u) << c.item;
        const lists_test::Handed &h = docs.made.front();
        EXPECT_EQ(h.newRecord, 1) << c.item;
        EXPECT_EQ(h.indexFields, QString::fromLatin1(c.order)) << c.item;
        EXPECT_EQ(h.document, c.document) << c.item;
        // The same request type is read in the cases of other modules too, and there 0 is
        // expected.
        EXPECT_EQ(docs.requests.front().payloadOr<contracts::ContractRequest>().ContractKind,
                  c.contractKind)
            << c.item;
    }
}

TEST_F(ModulesPanelTest, WindowNotBuiltYetGetsTheNotAvailableMessage) {
    core::ScriptedPrompter p;
    core::ScopedPrompter scope(&p);
    main->menus()->switchTo(Module::Purchases);
    itemOf(panel->newDocumentsMenu(), S("Nauja sąskaita"))->trigger();
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].text, core::notAvailableText(QStringLiteral("TPirkFakt")));
}

}  // namespace
