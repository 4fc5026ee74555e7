/*
 * Checks how a popup menu's captions gain the number of the variable each item stands for, and
 * when they do. Every test builds a fresh VariablesMenu, passes it to one of the two tagging
 * functions or both, and compares captions and status tips. Tagging depends on a way to hand work
 * to Word, either a registered command or an exporter file, so the fixture points the program
 * folder at a temporary directory and empties the command registry after each test.
 */
#include "core/app_paths.h"
#include "core/commands.h"
#include "core/ui/word_export_menu.h"
#include "core/word_handover.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The variables window's popup: tagged items, a sub-menu, a separator and
// items that stand for no variable.
struct VariablesMenu {
    QMenu menu;
    QAction *buyer;
    QAction *goods;
    QAction *code;
    QAction *quantity;
    QAction *plain;
    QAction *negative;

    // The number set as an item's data is the one shown in brackets. The cases that must stay bare
    // are 0, -4 and the sub-menu's own action, which gets no data at all.
    VariablesMenu() {
        buyer = menu.addAction(QStringLiteral("Pirkėjas"));
        buyer->setData(3);
        buyer->setStatusTip(QStringLiteral("  "));
        QMenu *sub = menu.addMenu(QStringLiteral("Prekės"));
        goods = sub->menuAction();
        code = sub->addAction(QStringLiteral("&Kodas"));
        code->setData(12);
        quantity = sub->addAction(QStringLiteral("Kiekis"));
        quantity->setData(13);
        quantity->setStatusTip(QStringLiteral("Parduotas kiekis"));
        menu.addSeparator();
        plain = menu.addAction(QStringLiteral("Be kintamojo"));
        plain->setData(0);
        negative = menu.addAction(QStringLiteral("Neigiama"));
        negative->setData(-4);
    }
};

class WordExportMenu : public ::testing::Test {
protected:
    void SetUp() override { core::setProgramFolder(dir_.path()); }
    void TearDown() override {
        core::setProgramFolder(QString());
        core::commands().clear();
    }
    QTemporaryDir dir_;
};

TEST_F(WordExportMenu, WithoutAHandoverCaptionsStayUnchanged) {
    VariablesMenu m;
    core::TagMenuItemsForWordExport(&m.menu);
    core::TagMenuItemsForWordExportDetail(&m.menu);
    EXPECT_EQ(m.buyer->text(), QStringLiteral("Pirkėjas"));
    EXPECT_EQ(m.code->text(), QStringLiteral("&Kodas"));
    EXPECT_EQ(m.buyer->statusTip(), QStringLiteral("  "));
    // A null menu must be accepted quietly; the call only has to return.
    core::TagMenuItemsForWordExport(nullptr);
}

TEST_F(WordExportMenu, EachTaggedItemShowsItsVariable) {
    const struct {
        bool detail;
        const char *buyer, *code, *quantity;
    } cases[] = {
        {false, "Pirkėjas [3]", "&Kodas [12]", "Kiekis [13]"},
        {true, "Pirkėjas [3_1]", "&Kodas [12_1]", "Kiekis [13_1]"},
    };
    // The command does nothing, as its presence under this name is enough to switch tagging on.
    core::commands().add(QString::fromLatin1(core::kWordHandoverCommand), [](const QString &) {});
    for (const auto &c : cases) {
        // Tagging rewrites the captions in place, so each case needs a new menu to start again
        // from plain text.
        VariablesMenu m;
        if (c.detail)
            core::TagMenuItemsForWordExportDetail(&m.menu);
        else
            core::TagMenuItemsForWordExport(&m.menu);
        EXPECT_EQ(m.buyer->text(), QString::fromUtf8(c.buyer));
        EXPECT_EQ(m.code->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(m.quantity->text(), QString::fromUtf8(c.quantity));
        // A blank tip takes the old caption; a tip of its own stays.
        EXPECT_EQ(m.buyer->statusTip(), QStringLiteral("Pirkėjas"));
        EXPECT_EQ(m.code->statusTip(), QStringLiteral("&Kodas"));
        EXPECT_EQ(m.quantity->statusTip(), QStringLiteral("Parduotas kiekis"));
        EXPECT_EQ(m.goods->text(), QStringLiteral("Prekės"));
        EXPECT_EQ(m.plain->text(), QStringLiteral("Be kintamojo"));
        EXPECT_EQ(m.negative->text(), QStringLiteral("Neigiama"));
        EXPECT_TRUE(m.plain->statusTip().isEmpty());
    }
}

TEST_F(WordExportMenu, ANativeExporterBesideTheProgramCounts) {
    QFile f(core::nativeWordExporterPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // No command is registered in this test, so the empty file with its owner's execute permission
    // is what brings the tags.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    VariablesMenu m;
    core::TagMenuItemsForWordExport(&m.menu);
    EXPECT_EQ(m.buyer->text(), QStringLiteral("Pirkėjas [3]"));
    EXPECT_EQ(m.code->text(), QStringLiteral("&Kodas [12]"));
}

}  // namespace
