// The frame of the module menus: the items come from the modules as data.
#include "menus_test_support.h"

#include "core/menu_entries.h"
#include "core/prompter.h"

namespace {

using core::Module;
using core::ModuleTop;
using menus_test::S;

// What a window of the stand-in module reads from its request.
struct StandInValues : core::OpenPayload {
    // The default is what payloadOr yields for a request that carries no values, so it must differ
    // from the 7 the module sends.
    int value = 0;
};

// A module that brings a few items of the stock menus, two "&Apdorojimas"
// items and the "G" item of the stock module.
class StandInModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("stand-in"); }
    void registerMenus(core::MenuRegistry &menus) override {
        using namespace core::menu;
        StandInValues values;
        values.value = 7;
        // Only the first item carries values; the others name the class alone. The items inside
        // the sub-menu have tag 0, so their object names come from their position instead.
        menus.add(Module::Stock, ModuleTop::Operacijos,
                  {I(81, "&1. Pirmas", "Ctrl+J", F("TStandIn").carry(values)),
                   Sub(82, "&2. Daugiau", {I(0, "Vienas", N("TStandIn")), Sep(), I(0, "Du", N("TStandIn"))}),
                   Named(I(83, "&3. Vardas", N("TStandIn")), "mnuVardas")});
        // Place 21 is registered before place 4 on purpose: the menu must order the items by
        // number and not by the order of the calls.
        menus.addProcessing(21, Named(I(21, "&O. Vėlesnis", C("standInLater", "vėlesnis darbas")), "mnuLater"));
        // After the command name and the description of the work come the argument handed to the
        // command, "x", and the message shown once it has run.
        menus.addProcessing(4, Named(I(4, "&4. Ankstesnis", C("standInEarly", "ankstesnis darbas", "x",
                                                              "Baigta.")),
                                     "mnuEarly"));
        menus.setProcessingItem(Module::Stock, core::ProcessingSlot::G, U("&G. Atsargų darbas"),
                                C("standInG", "atsargų darbas"));
    }
};

class ModuleMenusFrameTest : public menus_test::MainWindowTest {
protected:
    // The base fixture calls this before it constructs the main window, so the module is already
    // registered when the menus are built.
    void registerModules() override { core::registerModule(std::make_unique<StandInModule>()); }
};

TEST_F(ModuleMenusFrameTest, ItemsOfAModuleGetTheirCaptionTagKeyAndName) {
    QMenu *ops = menus->topMenu(Module::Stock, ModuleTop::Operacijos);
    ASSERT_EQ(ops->actions().size(), 3);
    QAction *first = ops->actions().at(0);
    EXPECT_EQ(first->text(), S("&1. Pirmas"));
    EXPECT_EQ(first->objectName(), QStringLiteral("Operacijos4_81"));
    EXPECT_EQ(first->data().toInt(), 81);
    // The tag is readable in two ways, as the action's data and as a dynamic property, and both
    // must agree.
    EXPECT_EQ(first->property("tag").toInt(), 81);
    EXPECT_EQ(first->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
    // A name given through Named replaces the one built from the menu and the tag.
    EXPECT_EQ(ops->actions().at(2)->objectName(), QStringLiteral("mnuVardas"));
    // A sub-menu's items are named after it by position.
    QMenu *more = ops->actions().at(1)->menu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->objectName(), QStringLiteral("Operacijos4_82_menu"));
    ASSERT_EQ(more->actions().size(), 3);
    EXPECT_TRUE(more->actions().at(1)->isSeparator());
    // Separators count in the position: "Vienas" is first, the separator second, so "Du" ends in
    // n3.
    EXPECT_EQ(more->actions().at(2)->objectName(), QStringLiteral("Operacijos4_82_n3"));
    // Modules without items keep their empty menus.
    EXPECT_TRUE(menus->topMenu(Module::Ledger, ModuleTop::Zodynai)->actions().isEmpty());
    EXPECT_TRUE(menus->classNames().contains(QStringLiteral("TStandIn")));
}

TEST_F(ModuleMenusFrameTest, AnItemOpensItsClassWithTheModulesValues) {
    std::vector<core::OpenRequest> handed;
    core::FormRegistry::instance().addKnownName(QStringLiteral("TStandIn"));
    // The factory keeps a copy of each request and returns no widget, so the test sees what would
    // be opened without needing a real window.
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TStandIn"), core::FormKind::N, [&handed](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
            handed.push_back(r);
            return nullptr;
        });
    named("Operacijos4_81")->trigger();
    named("mnuVardas")->trigger();
    ASSERT_EQ(handed.size(), 2u);
    ASSERT_NE(handed[0].payloadAs<StandInValues>(), nullptr);
    EXPECT_EQ(handed[0].payloadAs<StandInValues>()->value, 7);
    // The second item was made without values, so payloadAs gives null and payloadOr falls back to
    // a default object.
    EXPECT_EQ(handed[1].payloadAs<StandInValues>(), nullptr);
    EXPECT_EQ(handed[1].payloadOr<StandInValues>().value, 0);
}

TEST_F(ModuleMenusFrameTest, ProcessingItemsOfModulesTakeTheirPlaces) {
    QStringList names;
    for (QAction *a : menus->apdorojimas()->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // Hidden items are listed too: N4Dok1 and Tieklik appear here although the module shown at the
    // start uses neither.
    EXPECT_EQ(names, (QStringList{"N3Duomenbaz1", "mnuEarly", "mnuUsers", "N3Sp1", "mnuSpausdinimoParametrai",
                                  "mnuSpausdinimoSriftas", "N4Dok1", "Tieklik", "mnuProgramosParametrai",
                                  "mnuVisuLikuciuPerskaiciavimas", "mnuPagalbaIsaugant", "mnuLater", "-",
                                  "mnuBaigti"}));
    // A module's command: the argument goes along, its message follows;
    // without a provider the work is named as not ready.
    QStringList ran;
    // The command is added after the menus were built, so an item has to look it up when it is
    // triggered. Nothing is registered for standInLater, which gives the "not ready" message.
    core::commands().add(QStringLiteral("standInEarly"), core::Command([&ran](const QString &a) { ran << a; }));
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    named("mnuEarly")->trigger();
    named("mnuLater")->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("x")});
    EXPECT_EQ(scripted.texts(), (QStringList{S("Baigta."), core::notAvailableText(S("vėlesnis darbas"))}));
}

// One pair of actions serves all modules. Switching the module changes their visibility, their
// caption and the command they run, so the same pointers stay valid throughout.
TEST_F(ModuleMenusFrameTest, TheGAndHItemsFollowTheModuleThatHasThem) {
    QAction *g = named("N4Dok1");
    QAction *h = named("Tieklik");
    // The ledger is shown first and brings neither here.
    EXPECT_FALSE(g->isVisible());
    EXPECT_FALSE(h->isVisible());
    menus->switchTo(Module::Stock);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->text(), S("&G. Atsargų darbas"));
    EXPECT_FALSE(h->isVisible());
    int runs = 0;
    core::commands().add(QStringLiteral("standInG"), std::function<void()>([&runs] { ++runs; }));
    g->trigger();
    EXPECT_EQ(runs, 1);
    menus->switchTo(Module::Sales);
    EXPECT_FALSE(g->isVisible());
    g->trigger();  // the shown module has no "G": nothing runs
    EXPECT_EQ(runs, 1);
}

using menus_test::MainWindowTest;

TEST_F(MainWindowTest, WithoutModulesTheFrameKeepsItsOwnItems) {
    for (int m = 0; m < core::kModuleCount; ++m)
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE(menus->topMenu(Module(m), ModuleTop(t))->actions().isEmpty()) << m << " " << t;
    EXPECT_EQ(menus->apdorojimas()->actions().size(), 12);
    EXPECT_EQ(named("N3Sp1")->data().toInt(), 12);
    EXPECT_EQ(named("mnuBaigti")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_NE(named("mnuApie"), nullptr);
    EXPECT_NE(named("mnuUzdarytiVisus"), nullptr);
}

}  // namespace

namespace {

// Characters are counted from 1, so tag 1 reads the first one. Only the character '0' disables an
// item.
TEST(MenuRights, TagTFollowsCharacterTAndTagZeroIsLeftAlone) {
    QMenu menu;
    QAction *items[4];
    const int tags[4] = {0, 1, 2, 5};
    for (int i = 0; i < 4; ++i) {
        items[i] = menu.addAction(QString::number(i));
        items[i]->setData(tags[i]);
    }
    // Switched off beforehand, so that a call which wrongly enabled tag 0 would be noticed.
    items[0]->setEnabled(false);
    core::ApplyMenuRights(&menu, QStringLiteral("0x"));
    EXPECT_FALSE(items[0]->isEnabled());  // tag 0 untouched
    EXPECT_FALSE(items[1]->isEnabled());  // '0'
    EXPECT_TRUE(items[2]->isEnabled());   // any other character allows
    EXPECT_TRUE(items[3]->isEnabled());   // beyond a short string allows
    core::ApplyMenuRights(&menu, QStringLiteral("1"));
    EXPECT_TRUE(items[1]->isEnabled());   // a later call enables again
    QString zeros(160, QChar(0));
    // Index 4 is the fifth character, the one tag 5 reads; tag 1 meets a null character and stays
    // enabled.
    zeros[4] = QLatin1Char('0');
    core::ApplyMenuRights(&menu, zeros);
    EXPECT_TRUE(items[1]->isEnabled());   // character code 0 allows
    EXPECT_FALSE(items[3]->isEnabled());
}

}  // namespace
