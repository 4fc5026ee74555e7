/*
 * Checks the menus themselves: captions, names, tags and shortcuts, the menu bar each module
 * shows, and which items are enabled. An item's tag links the menu to the rights, being the
 * 1-based position of its character in the rights string of a module, with '0' refusing it and tag
 * 0 leaving it ungoverned. Changed rights reach the menus through applyMenuRights or a module
 * switch, so the tests write session state first and then call one of these. The processing menu
 * is shared by the modules, so its captions, visibility and rights depend on the module shown
 * last.
 */
#include "program_menus.h"

namespace {

using core::Module;
using core::ModuleTop;
using program_menus::MainWindowTest;

using menus_test::S;

// One expected item. The caption is what it is looked up by, and the other fields are then
// compared with what was found.
struct ItemCase {
    Module module;
    ModuleTop top;
    const char *caption;
    const char *objectName;
    // Given on its own because it can't be worked out from the name: "Kainoraiai3" has 51 and
    // "Ataskaitos5_n23" has 0.
    int tag;
    // An empty text makes an empty key sequence, so such a row demands that the item has no
    // shortcut.
    const char *key;
};

TEST_F(MainWindowTest, ModuleMenuItemsCarryCaptionNameTagAndKey) {
    const ItemCase cases[] = {
        {Module::Ledger, ModuleTop::Zodynai, "&1. Sąskaitos", "Zodynai1_41", 41, "Ctrl+S"},
        {Module::Ledger, ModuleTop::Ataskaitos, "&1. Bendrasis žurnalas", "Ataskaitos1_121", 121, "Ctrl+U"},
        {Module::Ledger, ModuleTop::Operacijos, "&3. Buhalterinių operacijų įvedimas", "Operacijos1_83", 83, ""},
        {Module::Purchases, ModuleTop::Operacijos, "&1. Faktūros", "Operacijos2_81", 81, "Ctrl+I"},
        {Module::Purchases, ModuleTop::Operacijos, "&7. Ekstra mokėjimo pavedimai", "Operacijos2_87", 87, ""},
        {Module::Purchases, ModuleTop::Ataskaitos, "&S. Įsigytų prekių registravimo žurnalas", "Ataskaitos2_145", 145, ""},
        {Module::Sales, ModuleTop::Zodynai, "&B. Kainoraščiai", "Kainoraiai3", 51, ""},
        {Module::Sales, ModuleTop::Operacijos, "&C. Įplaukos iš elektroninio banko", "Operacijos3_92", 92, ""},
        {Module::Stock, ModuleTop::Ataskaitos, "&C. Atsargų nurašymai pagal grupes", "Ataskaitos4_132", 132, ""},
        {Module::FixedAssets, ModuleTop::Zodynai, "&1. IT elementų sąrašas", "Zodynai5_21", 21, ""},
        {Module::FixedAssets, ModuleTop::Zodynai, "&2. Buhalterinės sąskaitos", "Zodynai5_26", 26, ""},
        {Module::FixedAssets, ModuleTop::Ataskaitos, "&M. Duomenys formai Nr.3", "Ataskaitos5_n23", 0, ""},
        {Module::Production, ModuleTop::Operacijos, "&2. Gamyba", "Operacijos6_82", 82, "Ctrl+L"},
        {Module::Contracts, ModuleTop::Operacijos, "&5. Užsakymai pirkimui", "Operacijos7_85", 85, ""},
        {Module::Rent, ModuleTop::Ataskaitos, "&2. Netiesioginių išlaidų paskirstymo kontrolė", "Ataskaitos8_122", 122, ""},
        {Module::ShortTerm, ModuleTop::Operacijos, "&3. Nurašymas", "Operacijos9_n3", 0, ""},
        {Module::Budget, ModuleTop::Zodynai, "&2. Projektai", "Zodynai10_42", 42, ""},
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.objectName);
        // The search is limited to one top menu of one module, so finding the caption also proves
        // that the item sits in the right place.
        QAction *a = itemIn(menus->topMenu(c.module, c.top), S(c.caption));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->objectName(), QString::fromLatin1(c.objectName));
        EXPECT_EQ(a->data().toInt(), c.tag);
        // The tag is kept twice, as the action's data and as a property, and the two must stay
        // equal.
        EXPECT_EQ(a->property("tag").toInt(), c.tag);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key)));
    }
    // Sub-menu items are not governed: tag 0, except "Bankas" whose 52 is never read.
    QMenu *extra = named("Operacijos2_87")->menu();
    ASSERT_NE(extra, nullptr);
    // The exact count is required, so an item added to this sub-menu has to be reflected here.
    ASSERT_EQ(extra->actions().size(), 4);
    for (QAction *a : extra->actions()) EXPECT_EQ(a->data().toInt(), 0);
    EXPECT_EQ(named("Operacijos3_92")->menu()->actions().at(0)->data().toInt(), 52);
}

TEST_F(MainWindowTest, TopMenuCaptionsAndSharedMenus) {
    // The mnemonic mark is part of the comparison: it stands on a different letter from module to
    // module, and two of the short-term captions have none.
    const struct {
        Module m;
        const char *tops[3];
    } cases[] = {
        {Module::Ledger, {"Žo&dynai", "O&peracijos", "A&taskaitos"}},
        {Module::FixedAssets, {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
        {Module::ShortTerm, {"Ž&odynai", "Operacijos", "Ataskaitos"}},
    };
    for (const auto &c : cases) {
        // The cast relies on the enumeration running from 0 in the order of the captions above:
        // Zodynai, Operacijos, Ataskaitos.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(menus->topMenu(c.m, ModuleTop(t))->title(), S(c.tops[t]));
    }
    QStringList apdor;
    // Separators are actions too, so they are left out before counting and indexing.
    for (QAction *a : menus->apdorojimas()->actions())
        if (!a->isSeparator()) apdor << a->objectName();
    EXPECT_EQ(apdor.size(), 24);
    EXPECT_EQ(apdor.at(2), QStringLiteral("N3Duomenbaz1"));
    EXPECT_EQ(named("N3Sp1")->data().toInt(), 12);
    EXPECT_EQ(named("N3Sp1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
    EXPECT_EQ(named("mnuBaigti")->data().toInt(), 24);
    EXPECT_EQ(named("mnuBaigti")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QStringList records;
    for (QAction *a : menus->records()->actions()) records << a->text();
    EXPECT_EQ(records, (QStringList{S("&1. Gerai"), S("&2. Naujas"), S("&3. Kopija"), S("&4. Nutraukti"),
                                    S("&5. Pašalinti"), S("&6. Ankstesnis"), S("&7. Kitas")}));
    EXPECT_EQ(menus->records()->title(), S("Į&rašas"));
}

TEST_F(MainWindowTest, ModuleSwitchShowsTheModuleMenuWithTheSharedOnes) {
    // Ledger comes last on purpose: it is shown at the start, so in first place its trigger would
    // switch nothing. Ending with it also sets up the repeated trigger after the loop.
    const struct {
        Module m;
        const char *name;
        const char *mainMenu;
    } cases[] = {
        {Module::Purchases, "Pirkimai", "MenuPirkimai"},
        {Module::Sales, "Pardavimai", "MenuPardavimai"},
        {Module::Stock, "Atsargos", "MenuAtsargos"},
        {Module::FixedAssets, "Ilgalaikis turtas", "MenuIlgalaikisTurtas"},
        {Module::Production, "Gamyba", "MenuGamyba"},
        {Module::Contracts, "Sutartys", "MenuSutartys"},
        {Module::Rent, "Nuoma", "MenuNuoma"},
        {Module::ShortTerm, "Trumpalaikis turtas", "MenuTrumpT"},
        {Module::Budget, "Sąmata", "MenuSamata"},
        {Module::Ledger, "Didžioji knyga", "Pagrmenu1"},
    };
    QMenuBar *bar = main->menuBar();
    EXPECT_EQ(bar->property("mainMenu").toString(), QStringLiteral("Pagrmenu1"));
    EXPECT_TRUE(menus->moduleAction(Module::Ledger)->isChecked());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menus->moduleAction(c.m)->trigger();
        EXPECT_EQ(core::session().CurrentModuleName, S(c.name));
        EXPECT_EQ(bar->property("mainMenu").toString(), QString::fromLatin1(c.mainMenu));
        EXPECT_TRUE(menus->moduleAction(c.m)->isChecked());
        EXPECT_TRUE(main->windowTitle().contains(S(c.name)));
        const QList<QAction *> top = bar->actions();
        // The size is settled before the loop below indexes eight entries.
        ASSERT_EQ(top.size(), 8);
        const QMenu *expected[8] = {menus->apdorojimas(), menus->topMenu(c.m, ModuleTop::Zodynai),
                                    menus->topMenu(c.m, ModuleTop::Operacijos),
                                    menus->topMenu(c.m, ModuleTop::Ataskaitos), menus->records(),
                                    menus->modulesMenu(), menus->windowsMenu(), menus->helpMenu()};
        // Menus are compared by address, so the shared ones must be the same objects under every
        // module, with only places 1 to 3 changing.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(top[i]->menu(), expected[i]) << i;
    }
    // The module already shown: the bar stays as it is.
    const QList<QAction *> before = bar->actions();
    menus->moduleAction(Module::Ledger)->trigger();
    EXPECT_EQ(bar->actions(), before);
}

TEST_F(MainWindowTest, ProcessingItemsFollowTheModule) {
    // A null caption means that the item is hidden and its text is not checked. Fixed assets hide
    // both items and the ledger follows, so the last row also shows that hidden items come back.
    const struct {
        Module m;
        bool gVisible;
        const char *g;
        bool hVisible;
        const char *h;
    } cases[] = {
        {Module::Purchases, true, "&G. Pirkimų parametrai", true, "&H. Tiekėjų likučių perskaičiavimas"},
        {Module::Sales, true, "&G. Pardavimų faktūrų parametrai", true, "&H. Pirkėjų likučių perskaičiavimas"},
        {Module::Stock, true, "&G. Atsargų likučių perskaičiavimas", false, nullptr},
        {Module::FixedAssets, false, nullptr, false, nullptr},
        {Module::Ledger, true, "&F. Bendrojo žurnalo patikrinimas", true,
         "&D. Didžiosios knygos likučių perskaičiavimas"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.m));
        menus->switchTo(c.m);
        // Both names stay the same in every module while the captions change, so under the ledger
        // N4Dok1 carries the "&F." caption and Tieklik the "&D." one.
        QAction *g = named("N4Dok1");
        QAction *h = named("Tieklik");
        EXPECT_EQ(g->isVisible(), c.gVisible);
        EXPECT_EQ(h->isVisible(), c.hVisible);
        if (c.g) EXPECT_EQ(g->text(), S(c.g));
        if (c.h) EXPECT_EQ(h->text(), S(c.h));
    }
}

TEST_F(MainWindowTest, SalesPriceListsFollowTheSettingAfterTheSwitch) {
    core::companySettings().priceListsEnabled = false;
    menus->switchTo(Module::Sales);
    EXPECT_FALSE(main->priceListsAction()->isEnabled());
    EXPECT_EQ(main->priceListsAction()->objectName(), QStringLiteral("Kainoraiai3"));
    core::companySettings().priceListsEnabled = true;
    // Sales is already the module shown, yet the switch must still read the setting again. If it
    // returned early for an unchanged module, the item would stay disabled.
    menus->switchTo(Module::Sales);
    EXPECT_TRUE(main->priceListsAction()->isEnabled());
}

// ------------------------------------------------------------------ rights

TEST_F(MainWindowTest, ModuleRightsDisableExactlyTheTaggedItemsOfThatModule) {
    core::allowAllModuleRights();
    core::SessionState &s = core::session();
    // Tags count from 1 and the string from 0, so tag 81 is the character at index 80. With
    // everything allowed beforehand, this is the only refusal among the purchases.
    s.rights[core::RightsPurchases][81 - 1] = QLatin1Char('0');
    s.rights[core::RightsFixedAssets][21 - 1] = QLatin1Char('0');
    // Writing to the strings changes nothing on screen until this call passes them on to the
    // actions.
    main->applyMenuRights();

    QMenu *purchaseOps = menus->topMenu(Module::Purchases, ModuleTop::Operacijos);
    // Checks the neighbours as well as item 81, so a shift by one position would show up as two
    // failures.
    for (QAction *a : purchaseOps->actions())
        EXPECT_EQ(a->isEnabled(), a->data().toInt() != 81) << a->text().toStdString();
    // Their tag is 0, which has no position in the string, so they must be left alone.
    for (QAction *a : named("Operacijos2_87")->menu()->actions()) EXPECT_TRUE(a->isEnabled());
    // Position 81 of other strings stays allowed.
    EXPECT_TRUE(named("Operacijos3_81")->isEnabled());
    EXPECT_TRUE(named("Operacijos1_81")->isEnabled());
    EXPECT_FALSE(named("Zodynai5_21")->isEnabled());
    // Rent, short-term and budget menus are never governed.
    for (QString &r : s.rights) r = QString(160, QLatin1Char('0'));
    main->applyMenuRights();
    // Proves that the strings full of '0' were applied. Without it, the enabled items checked next
    // could simply mean that nothing had been refused.
    EXPECT_FALSE(named("Zodynai1_41")->isEnabled());
    for (Module m : {Module::Rent, Module::ShortTerm, Module::Budget})
        for (int t = 0; t < 3; ++t)
            for (QAction *a : menus->topMenu(m, ModuleTop(t))->actions())
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(MainWindowTest, ProcessingMenuTakesTheStringOfTheModuleShown) {
    core::allowAllModuleRights();
    core::SessionState &s = core::session();
    // Two strings refuse different positions, 21 for fixed assets and 2 for the ledger, so the
    // pair of items below reveals which string is in use.
    s.rights[core::RightsFixedAssets][21 - 1] = QLatin1Char('0');
    s.rights[core::RightsLedger][2 - 1] = QLatin1Char('0');
    // Filled with null characters, which are not the digit '0' and therefore refuse nothing.
    s.rights[core::RightsRentBudget] = QString(160, QChar(0));
    QAction *auto21 = named("mnuAutoPerskaiciavimas");
    QAction *export2 = named("mnuEksportas");

    // No applyMenuRights here: the switch itself has to apply the string of the new module to the
    // shared menu.
    menus->switchTo(Module::FixedAssets);
    EXPECT_FALSE(auto21->isEnabled());
    EXPECT_TRUE(export2->isEnabled());
    menus->switchTo(Module::ShortTerm);  // the fixed-asset string
    EXPECT_FALSE(auto21->isEnabled());
    menus->switchTo(Module::Ledger);
    // The item refused a moment ago must be enabled again, so a switch has to set both states and
    // not only disable.
    EXPECT_TRUE(auto21->isEnabled());
    EXPECT_FALSE(export2->isEnabled());
    menus->switchTo(Module::Rent);  // every governed item allowed
    for (QAction *a : menus->apdorojimas()->actions())
        if (a->data().toInt() > 0 && a->isVisible())  // a hidden action reads as disabled
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ModuleMaskEnablesTheSevenModulesAndShowsTheFirstAllowed) {
    // Bits count from the right, and bit m stands for module m: bits 2 and 4 are set, which gives
    // indexes 2 and 4 below. The ledger shown until now is not allowed, so the lowest allowed
    // module, sales, takes its place.
    menus->applyModuleMask(0b0010100);  // sales and fixed assets
    EXPECT_EQ(menus->current(), core::Module::Sales);
    EXPECT_EQ(core::session().CurrentModuleName, QStringLiteral("Pardavimai"));
    // The mask covers the first seven modules only. The last three are true here for other
    // reasons: two have no bit, and the short-term assets go with fixed assets.
    const bool expected[core::kModuleCount] = {false, false, true, false, true, false, false, true, true, true};
    for (int m = 0; m < core::kModuleCount; ++m)
        EXPECT_EQ(menus->moduleAction(core::Module(m))->isEnabled(), expected[m]) << m;
    const auto ops = menus->rightsMenuItems(2, 3);  // purchases "&Operacijos"
    // first() needs at least one entry, so an empty list stops the test here.
    ASSERT_FALSE(ops.isEmpty());
    EXPECT_EQ(ops.first(), std::make_pair(QString::fromUtf8("&1. Faktūros"), 81));
    // The list holds pairs of caption and tag. Index 11 is the twelfth item, and its tag is 12 as
    // well.
    EXPECT_EQ(menus->rightsMenuItems(1, 1).at(11).second, 12);  // "&C. Spausdinti"
    // The low-value assets follow the fixed-asset module's bit.
    menus->applyModuleMask(0b0000100);
    // Only bit 2, sales, is left in the mask. The fixed-asset bit is gone and takes the short-term
    // module with it, while rent stays enabled.
    EXPECT_FALSE(menus->moduleAction(core::Module::ShortTerm)->isEnabled());
    EXPECT_TRUE(menus->moduleAction(core::Module::Rent)->isEnabled());
}

}  // namespace
