/*
 * Exercises the window that turns a purchase line into a series of asset cards, checking both its
 * widgets and the tables behind it. SetUp leaves one purchase line with a quantity of two and one
 * unrelated card, number 100. The tests form the series, complete and reopen its cards, delete
 * them with and without depreciation booked, and try to open the window with no purchase lines.
 * Messages collect in the prompter, so they are cleared between steps where the full list is
 * compared.
 */
#include "fa_window_fixture.h"

#include "fixedassets/ui/card_fields.h"
#include "fixedassets/ui/forming_window.h"
#include "platform/db/folder.h"

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class FormingWindow : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        assetClass("1", "Kompiuteriai", "1230", "1239", "6113");
        insert(ddf::prekes::table_, {{ddf::prekes::PrKodas, 77}, {ddf::prekes::PrPav, "Kompiuteris"}});
        using namespace ddf::ITurtas;
        insert(table_, {{ITurtID, 1}, {TFaktNr, "TF-1"}, {FaktNr, 501}, {Data, "2005.02.10"}, {Kiekis, 2}, {Kodas, 77},
                        {Kaina, 1000.0}, {TieKodas, 12}, {TurtoSaskNr, "1230"}});
        // This card occupies number 100 and does not belong to the purchase line, so it must
        // survive when the line's cards are deleted.
        card("100");
    }
};

TEST_F(FormingWindow, FormASeriesCompleteACardAndReopen) {
    auto *w = open<TfrmTurtas>("TfrmTurtas");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_TRUE(w->seriesButton()->isEnabled());
    w->lineGrid()->setFocus();
    QTest::keyClick(w->lineGrid(), Qt::Key_Tab);
    EXPECT_TRUE(w->startEdit()->hasFocus());
    QTest::keyClicks(w->startEdit(), "x");
    QTest::mouseClick(w->seriesButton(), Qt::LeftButton);  // leaving the edit reads the number first
    EXPECT_EQ(prompter_.texts().first(), "Klaida!.\r\nJūs įvedėte ne skaičių.\r\nPakartokite.");
    prompter_.asked.clear();
    typeInto(w->startEdit(), "100");
    QTest::keyClick(w->startEdit(), Qt::Key_Return);  // on to the button
    QTest::mouseClick(w->seriesButton(), Qt::LeftButton);
    // The message comes twice, matching the two cards formed without a class; both are still
    // created.
    EXPECT_EQ(prompter_.texts(), QStringList(2, "Nurodykite buhalterinę klasę."));
    EXPECT_EQ(w->cardGrid()->rowCount(), 2);
    EXPECT_FALSE(w->seriesButton()->isEnabled());
    // The series was started at 100, but that number is taken, so the cards become 101 and 102 and
    // the form stands on the first.
    EXPECT_EQ(w->fields()->edit(AM::InvNr)->text(), "101");
    EXPECT_TRUE(w->fields()->edit(AM::InvNr)->hasFocus());
    // The class typed, "Gerai": saved with its archive row.
    typeInto(w->fields()->edit(AM::Klase), "1");
    QTest::keyClick(w->fields()->edit(AM::Klase), Qt::Key_Return);
    EXPECT_EQ(w->fields()->nameLabel(AM::Klase)->text(), "Kompiuteriai");
    press(core::ActionGerai);
    // Saving touched only the card on the form: 102 still has an empty class.
    EXPECT_EQ(rows(AM::table_, "InvNr, Klase", "WHERE ITurtID = 1 ORDER BY InvNr"), (QStringList{"101|1", "102|"}));
    EXPECT_EQ(count(ddf::AMORTARX::table_), 3);
    // The next card: the move saves nothing when nothing changed.
    QTest::mouseClick(w->findChild<QPushButton *>("sbSekantis"), Qt::LeftButton);
    EXPECT_EQ(w->fields()->edit(AM::InvNr)->text(), "102");
    typeInto(w->fields()->edit(AM::PradNusdv), "2000");
    // Leaving the edit triggers the check: 2000 is refused and the field goes back to 0.00.
    QTest::keyClick(w->fields()->edit(AM::PradNusdv), Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts().last(), "Pradinis nusidėvėjimas negali būti\r\ndidesnis už pradinę vertę !");
    EXPECT_EQ(w->fields()->edit(AM::PradNusdv)->text(), "0.00");
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The earlier window is closed, so w must be reassigned before it is used again; the two cards
    // now come from the tables.
    w = open<TfrmTurtas>("TfrmTurtas");
    EXPECT_EQ(w->cardGrid()->rowCount(), 2);
    EXPECT_EQ(w->fields()->edit(AM::InvNr)->text(), "102");  // the line's last card
}

TEST_F(FormingWindow, DeletingTheLinesCardsAndTheLine) {
    auto *w = open<TfrmTurtas>("TfrmTurtas");
    QTest::mouseClick(w->seriesButton(), Qt::LeftButton);  // from 0: numbers 0 and 1
    EXPECT_EQ(rows(AM::table_, "InvNr", "WHERE ITurtID = 1 ORDER BY InvNr"), (QStringList{"0", "1"}));
    // Depreciation on card 1 alone is enough to block deletion of the whole series.
    element("1", "2005.03", 5, 5);
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts(), (QStringList{"Bus pašalintos visos kortelės!\r\nNaikinsime korteles ?",
                                              "Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas"}));
    // Nothing was deleted in part: 0, 1 and the unrelated 100 are all still there, although the
    // first question was answered "Yes".
    EXPECT_EQ(count(AM::table_), 3);
    db::Folder::emptyTable(dataFolder(), ddf::ELEMENT::table_);
    prompter_.asked.clear();
    // The answers are used in order: "Yes" to deleting the cards, "No" to deleting the purchase
    // line.
    prompter_.answers = {core::Answer::Yes, core::Answer::No};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Pašalinti pirkimo įrašą?");
    // The one card left is 100.
    EXPECT_EQ(count(AM::table_), 1);
    EXPECT_EQ(count(ddf::ITurtas::table_), 1);  // "Ne": the line stays and can be formed again
    EXPECT_TRUE(w->seriesButton()->isEnabled());
}

TEST_F(FormingWindow, NoPurchaseLinesNoWindow) {
    // The lines have to be gone before the window is opened, because opening is what gets refused.
    db::Folder::emptyTable(dataFolder(), ddf::ITurtas::table_);
    EXPECT_FALSE(open<TfrmTurtas>("TfrmTurtas"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Nebuvo IT elementų pirkimų!"});
}

}  // namespace
