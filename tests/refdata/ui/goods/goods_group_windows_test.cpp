/*
 * Drives the goods group card and list over two seeded groups, 1 "Prekės" and 2 "Paslaugos". Most
 * tests build a card directly from its definition and a request, press its buttons or type into
 * it, then read the stored field back from the table. They pin down how radio buttons turn into
 * stored values, what a copy or a move does to the record, and which fields depend on the settings
 * or on the kind. Questions are answered through prompter_, and the last test compares the
 * printout with a golden text.
 */
#include "refdata/ui/goods_group_windows.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "refdata/goods_groups.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QString gt(const char *name) { return QString::fromLatin1(name); }

class GoodsGroupWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    // The goods table is emptied so that the groups start without goods; the deletion test adds
    // the one item that blocks a group.
    void SetUp() override {
        SessionFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), gt(ddf::prekes::table_));
        seedGoodsGroups();
    }
    // The expense-item and printout tests change the shared company settings, so they are reset
    // after each test.
    void TearDown() override {
        core::resetCompanySettings();
        SessionFixture::TearDown();
    }
    static core::OpenRequest show(int group) {
        core::OpenRequest r(QStringLiteral("TfGrupe"));
        r.RecordKey = group;
        return r;
    }
};

TEST_F(GoodsGroupWindows, EachKindIsStoredAsItsCodeAndOnlyStockedShowsTheMethod) {
    using namespace ddf::Lentyna;
    struct Case {
        int item;
        const char *poz;
        bool method;
    };
    // Button number, stored code and whether the method box shows. Button 2 is stored as an empty
    // text, so an empty kind is a valid value and not a missing one.
    const Case cases[] = {{0, "1", false}, {1, "S", true}, {2, "", false}, {3, "T", false}, {4, "D", false}};
    // A new card is built each time on the same group, so from the second pass on it opens with
    // the kind the pass before stored.
    for (const Case &c : cases) {
        core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), show(1));
        card.show();
        card.radioGroup(gt(Poz))->button(c.item)->click();
        // Looks at the widget around the buttons, since it is the whole box that is shown or
        // hidden.
        EXPECT_EQ(card.radioGroup(gt(NurasMetodas))->buttons().first()->parentWidget()->isVisible(), c.method)
            << c.item;
        ASSERT_TRUE(card.saveCard()) << c.item;
        EXPECT_EQ(storedGroupField(1, Poz).toString(), QString::fromLatin1(c.poz)) << c.item;
        EXPECT_TRUE(storedGroupField(1, Rezerv).isNull());
    }
}

TEST_F(GoodsGroupWindows, AStoredGroupShowsItsKindMethodAndTara) {
    using namespace ddf::Lentyna;
    core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), show(1));
    card.show();
    EXPECT_EQ(card.windowTitle(), "Atsargų (paslaugų) grupė");
    EXPECT_EQ(card.radioGroup(gt(Poz))->checkedId(), 1);
    // Button numbers start at 0 and stored methods at 1, so stored 3 is button 2, and a click on
    // button 0 below stores 1.
    EXPECT_EQ(card.radioGroup(gt(NurasMetodas))->checkedId(), 2);
    EXPECT_FALSE(card.checkBox(gt(Tara))->isChecked());
    EXPECT_TRUE(card.edit(gt(Lnr))->isReadOnly());
    card.radioGroup(gt(NurasMetodas))->button(0)->click();
    card.checkBox(gt(Tara))->click();
    ASSERT_TRUE(card.saveCard());
    EXPECT_EQ(storedGroupField(1, NurasMetodas).toInt(), 1);
    EXPECT_TRUE(storedGroupField(1, Tara).toBool());
}

TEST_F(GoodsGroupWindows, MovingToAGroupWithEmptyTaraStoresFalseWithoutAsking) {
    using namespace ddf::Lentyna;
    core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), show(1));
    // Group 2 has no Tara value. Moving there writes false to the table at once, and the card must
    // not count that as the user's edit, or the next move would ask about it.
    card.moveTo(core::DictionaryCardModel::Move::Next);
    EXPECT_EQ(card.edit(gt(LPav))->text(), "Paslaugos");
    EXPECT_EQ(storedGroupField(2, Tara), QVariant(false));
    EXPECT_FALSE(card.model().isModified());
    EXPECT_EQ(card.radioGroup(gt(Poz))->checkedId(), 2);  // empty Poz: "Kitos"
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(GoodsGroupWindows, ACopyKeepsAccountsKindAndMethodUnderTheNextCode) {
    using namespace ddf::Lentyna;
    core::OpenRequest r = show(1);
    // Both flags are needed: the request names group 1 as the source, but the card opens as a new
    // record. Codes 1 and 2 are taken, so 3 is proposed.
    r.NewRecordRequested = 1;
    r.CopyRequested = 1;
    core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), r);
    EXPECT_EQ(card.windowTitle(), "Atsargų (paslaugų) grupė - nauja");
    EXPECT_EQ(card.edit(gt(Lnr))->text(), "3");
    EXPECT_FALSE(card.edit(gt(Lnr))->isReadOnly());
    ASSERT_TRUE(card.saveCard());
    EXPECT_EQ(storedGroupField(3, LPav).toString(), "Prekės");
    EXPECT_EQ(storedGroupField(3, PardSvk).toString(), "6000");
    EXPECT_EQ(storedGroupField(3, Poz).toString(), "S");
    EXPECT_EQ(storedGroupField(3, NurasMetodas).toInt(), 3);
}

TEST_F(GoodsGroupWindows, ExpenseItemsShowOnlyWithTheSettingAndKeepTheirValuesOtherwise) {
    using namespace ddf::Lentyna;
    // The setting is off first, so that the second pass still finds F1 stored. The other way round
    // the hidden field would hold F2.
    for (const bool on : {false, true}) {
        core::companySettings().IslaiduStraipsniai = on;
        core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), show(1));
        card.show();
        EXPECT_EQ(card.edit(gt(Istraipsnis))->isVisible(), on) << on;
        EXPECT_EQ(card.edit(gt(Fondas))->isVisible(), on) << on;
        // Gives the save something to write in both passes. With the setting off, that save must
        // leave the hidden IS1 and F1 as they were.
        QTest::keyClicks(card.edit(gt(LPav)), "X");
        if (on) {
            card.edit(gt(Fondas))->clear();
            QTest::keyClicks(card.edit(gt(Fondas)), "F2");
        }
        ASSERT_TRUE(card.saveCard());
        EXPECT_EQ(storedGroupField(1, Istraipsnis).toString(), "IS1") << on;
        EXPECT_EQ(storedGroupField(1, Fondas).toString(), on ? "F2" : "F1") << on;
    }
}

TEST_F(GoodsGroupWindows, AGroupWithGoodsCannotBeDeleted) {
    // One item in group 1 is enough to block its deletion. The list then reports the reason and
    // keeps the group.
    testsupport::InsertRow(dataFolder(), gt(ddf::prekes::table_),
                           {{gt(ddf::prekes::PrKodas), 101}, {gt(ddf::prekes::LNr), 1}});
    core::DictionaryListWindow list(refdata::goodsGroupListDef(), core::OpenRequest("TfGrupes"), nullptr);
    ASSERT_EQ(list.grid()->gridModel()->rowCount(), 2);
    list.grid()->selectRow(0);
    list.recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(storedGroupField(1, ddf::Lentyna::LPav).toString(), "Prekės");

    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    list.grid()->selectRow(1);
    list.recordDelete();
    EXPECT_EQ(storedGroupField(2, ddf::Lentyna::LPav).toString(), "<none>");
}

TEST_F(GoodsGroupWindows, KitasAfterAChangeAsksAndEachAnswerDoesItsPart) {
    using namespace ddf::Lentyna;
    struct Case {
        core::Answer answer;
        const char *shown;
        const char *stored;
    };
    // The order matters, as all cases share group 1: Cancel and No leave "Prekės" stored, while
    // Yes changes it and so comes last.
    const Case cases[] = {{core::Answer::Cancel, "PrekėsX", "Prekės"},
                          {core::Answer::No, "Paslaugos", "Prekės"},
                          {core::Answer::Yes, "Paslaugos", "PrekėsX"}};
    for (const Case &c : cases) {
        core::DictionaryCardWindow card(refdata::goodsGroupCardDef(), show(1));
        QTest::keyClicks(card.edit(gt(LPav)), "X");
        prompter_.asked.clear();
        prompter_.answers = {c.answer};
        card.moveTo(core::DictionaryCardModel::Move::Next);
        EXPECT_EQ(prompter_.asked.size(), 1u) << c.shown;
        EXPECT_EQ(card.edit(gt(LPav))->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(storedGroupField(1, LPav).toString(), QString::fromUtf8(c.stored));
    }
}

TEST_F(GoodsGroupWindows, PrintoutLayout) {
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // The output goes to a PDF in the temporary folder, so the test needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("grp.pdf"));
    core::TextListPrinter p(printer);
    EXPECT_EQ(core::printTextList(p, refdata::goodsGroupsPrintLayout(),
                                  refdata::goodsGroupsPrintRows(dataFolder(), gt(ddf::Lentyna::LPav))),
              2);
    // The golden text is compared with a dump of the list printer p, not with the PDF file.
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("refdata/goods_groups_printout.txt"));
}

}  // namespace
