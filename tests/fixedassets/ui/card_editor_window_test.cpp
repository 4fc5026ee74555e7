/*
 * Opens the card editor on one of two seeded cards, changes fields by typing and by buttons, and
 * compares the tables with what the editor shows. A typed change stays in the window until Gerai
 * or a move to another card saves it. Saving a changed card also puts its former values in the
 * archive table, so the tests count archive rows to see how often something was saved. The state
 * panel stores a chosen state at once. Reopening a card checks that what was stored is what is
 * read back.
 */
#include "fa_window_fixture.h"

#include "fixedassets/ui/card_editor_window.h"
#include "fixedassets/ui/card_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using fixedassets::TfrmITElmKrt;
namespace AM = ddf::AMORT;

namespace {

class CardEditor : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        assetClass("1", "Staklės", "1210", "1219", "6113");
        // Card 5 is the first and card 6 the last, which the tests that move between cards rely
        // on.
        card("5", {{AM::PradVerte, 1200.0}, {AM::KortData, "2005.01.10"}, {AM::PirkData, "2005.01.10"},
                   {AM::EksplData, "2005.01.10"}, {AM::Klase, "1"}, {AM::AmNorma, 10.0}});
        card("6", {{AM::PradVerte, 600.0}, {AM::KortData, "2005.01.10"}, {AM::PirkData, "2005.01.10"},
                   {AM::EksplData, "2005.01.10"}, {AM::Klase, "1"}});
    }
    // The card to show travels as the record key of the request. The key is the inventory number,
    // so a renamed card has to be opened by its new one.
    TfrmITElmKrt *openCard(const char *invNr) {
        core::OpenRequest r(QStringLiteral("TfrmITElmKrt"));
        r.RecordKey = QString::fromLatin1(invNr);
        return open<TfrmITElmKrt>(r);
    }
    QLineEdit *edit(TfrmITElmKrt *w, const char *field) { return w->fields()->edit(field); }
};

TEST_F(CardEditor, TypedChangesAreSavedWithTheirArchiveRowAndShownAgainOnReopening) {
    // Two months of one year: they share one history row, add up to 20.00 and leave 1200.00 -
    // 20.00 = 1180.00.
    element("5", "2005.02", 10, 10);
    element("5", "2005.03", 10, 20);
    TfrmITElmKrt *w = openCard("5");
    ASSERT_TRUE(w);
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "5");
    EXPECT_EQ(edit(w, AM::PradVerte)->text(), "1200.00");
    EXPECT_EQ(w->fields()->nameLabel(AM::Klase)->text(), "Staklės");
    EXPECT_EQ(w->fields()->accountLabel(1)->text(), "1219");
    EXPECT_EQ(w->historyGrid()->rowCount(), 1);
    EXPECT_EQ(w->historyGrid()->item(0, 2)->text(), " 10.00");
    EXPECT_EQ(w->totalLabel()->text(), "     20.00");
    EXPECT_EQ(w->residualLabel()->text(), " 1180.00");
    EXPECT_FALSE(enabled(core::ActionGerai));

    typeInto(edit(w, AM::Pavadinimas), "Frezavimo staklės");
    QTest::keyClick(edit(w, AM::Pavadinimas), Qt::Key_Return);  // on to the next field
    EXPECT_TRUE(edit(w, AM::PradVerte)->hasFocus());
    // Typed with a comma, shown with a point once the edit is left. The residual follows before
    // any saving: 1300.50 - 20.00 = 1280.50.
    typeInto(edit(w, AM::PradVerte), "1300,5");
    QTest::keyClick(edit(w, AM::PradVerte), Qt::Key_Tab);
    EXPECT_EQ(edit(w, AM::PradVerte)->text(), "1300.50");
    EXPECT_EQ(edit(w, AM::LikvVerte)->text(), "1.00");  // DEFAULT_LV "1.0Lt"
    EXPECT_EQ(w->residualLabel()->text(), " 1280.50");
    EXPECT_TRUE(enabled(core::ActionGerai));
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_FALSE(enabled(core::ActionGerai));
    EXPECT_EQ(rows(AM::table_, "Pavadinimas, PradVerte, LikvVerte", "WHERE InvNr = '5'"),
              QStringList{"Frezavimo staklės|1300.50|1.00"});
    // The archive row holds the name from before the change, and the caption of the form it was
    // changed in.
    EXPECT_EQ(rows(ddf::AMORTARX::table_, "Pavadinimas, Forma"), QStringList{"Turtas 5|IT elemento kortelė"});
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());

    w = openCard("5");
    ASSERT_TRUE(w);
    EXPECT_EQ(edit(w, AM::Pavadinimas)->text(), "Frezavimo staklės");
    EXPECT_EQ(w->detailGrid(ddf::AMORTARX::table_)->rowCount(), 1);
    EXPECT_EQ(w->detailGrid(ddf::AMORTARX::table_)->item(0, 2)->text(), "Turtas 5");
    // The archived fields under their words, each with its value.
    QTableWidget *archive = w->detailGrid(ddf::AMORTARX::table_);
    QStringList headings;
    for (int c = 0; c < archive->columnCount(); ++c)
        headings << archive->horizontalHeaderItem(c)->text();
    // Columns are found by heading, so their order may change. indexOf gives -1 for a missing
    // heading, which the ASSERTs catch before it is used as a column.
    const int number = int(headings.indexOf("Inv. Nr.")),
              value = int(headings.indexOf(QString::fromUtf8("Prad. vertė")));
    ASSERT_GE(number, 0) << headings.join(", ").toStdString();
    ASSERT_GE(value, 0) << headings.join(", ").toStdString();
    EXPECT_FALSE(headings.contains("InvNr"));
    EXPECT_EQ(archive->item(0, number)->text(), "5");
    // The value from before 1300.50 was saved.
    EXPECT_EQ(archive->item(0, value)->text().toDouble(), 1200.0);
}

// The inventory number typed over: the card keeps its history and value
// changes under the new number when it is opened again.
TEST_F(CardEditor, ARenamedCardKeepsItsHistoryAndValueChanges) {
    element("5", "2005.02", 10, 10);
    element("5", "2005.03", 10, 20);
    valueChange("5", 1, "2005.02.01", 100);
    TfrmITElmKrt *w = openCard("5");
    ASSERT_TRUE(w);
    typeInto(edit(w, AM::InvNr), "5A");
    QTest::keyClick(edit(w, AM::InvNr), Qt::Key_Tab);
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // The depreciation rows went over to the new number; none stays behind under the old one.
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "InvNr", "WHERE InvNr = '5'"), QStringList{});
    press(core::ActionNutraukti);

    w = openCard("5A");
    ASSERT_TRUE(w);
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "5A");
    EXPECT_EQ(w->historyGrid()->item(0, 2)->text(), " 10.00");
    EXPECT_EQ(w->totalLabel()->text(), "     20.00");
    // 1200.00 + 100.00 - 20.00.
    EXPECT_EQ(w->residualLabel()->text(), " 1280.00");
    EXPECT_EQ(w->detailGrid(ddf::ITverte::table_)->rowCount(), 1);
}

TEST_F(CardEditor, AFailedCheckKeepsTheCardInEditAndClosingDropsIt) {
    TfrmITElmKrt *w = openCard("5");
    // Not a date, so leaving the edit reports it and takes the focus back. Gerai checks again and
    // refuses, which makes the second message.
    typeInto(edit(w, AM::GamIslMetai), "19a5");
    QTest::keyClick(edit(w, AM::GamIslMetai), Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts(), QStringList{"Bloga data!"});
    EXPECT_TRUE(edit(w, AM::GamIslMetai)->hasFocus());
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), (QStringList{"Bloga data!", "Bloga data!"}));
    EXPECT_TRUE(enabled(core::ActionGerai));
    EXPECT_EQ(count(ddf::AMORTARX::table_), 0);
    press(core::ActionNutraukti);  // closing drops the edit without a question
    // Still the two messages from before, so closing asked nothing; the table below has the field
    // as empty as it was.
    EXPECT_EQ(prompter_.asked.size(), 2u);
    EXPECT_EQ(rows(AM::table_, "GamIslMetai", "WHERE InvNr = '5'"), QStringList{""});
}

TEST_F(CardEditor, MovingSavesThePendingEditWithItsArchiveRow) {
    TfrmITElmKrt *w = openCard("5");
    typeInto(edit(w, AM::TechDuomenys), "5 kW");
    // Moving on first saves the edit of 5, with one archive row, and then shows 6.
    QTest::mouseClick(w->findChild<QPushButton *>("btnSekantis"), Qt::LeftButton);
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "6");
    EXPECT_EQ(rows(AM::table_, "TechDuomenys", "WHERE InvNr = '5'"), QStringList{"5 kW"});
    EXPECT_EQ(count(ddf::AMORTARX::table_), 1);
    QTest::mouseClick(w->findChild<QPushButton *>("btnSekantis"), Qt::LeftButton);  // the last card: stays
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "6");
    QTest::mouseClick(w->findChild<QPushButton *>("btnPirmas"), Qt::LeftButton);
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "5");
    EXPECT_EQ(count(ddf::AMORTARX::table_), 1);  // an unchanged card writes none
}

TEST_F(CardEditor, WritingOffThroughTheStatePanel) {
    TfrmITElmKrt *w = openCard("5");
    QTest::mouseClick(w->findChild<QPushButton *>("btnStovis"), Qt::LeftButton);
    ASSERT_TRUE(w->statePanel()->isVisible());
    QListWidget *list = w->stateList();
    // Rows count from 0 and states from 1, so row 2 is state 3.
    list->setCurrentRow(2);  // "Nurašytas"
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w->statePages()->currentWidget()->objectName(), "Nurasyti");
    // The state is stored on Enter already, before the date and the reason are given. This is the
    // first of the three archive rows counted at the end.
    EXPECT_EQ(rows(AM::table_, "Stovis", "WHERE InvNr = '5'"), QStringList{"3"});
    auto *date = w->findChild<QLineEdit *>("edNursData");
    EXPECT_TRUE(date->hasFocus());
    // Six digits become a full date: 050620 is stored as 2005.06.20.
    QTest::keyClicks(date, "050620");
    w->findChild<QComboBox *>("cbNurasPrz")->setCurrentIndex(1);
    QTest::mouseClick(w->findChild<QPushButton *>("btnNurasyti"), Qt::LeftButton);
    EXPECT_EQ(rows(AM::table_, "Stovis, NursData, Priezastis", "WHERE InvNr = '5'"), QStringList{"3|2005.06.20|1"});
    EXPECT_EQ(edit(w, AM::NursData)->text(), "2005.06.20");
    EXPECT_EQ(w->statePages()->currentWidget()->objectName(), "Other");
    // Cancelling puts back the state remembered when the panel opened.
    QTest::mouseClick(w->findChild<QPushButton *>("btnStovis"), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton *>("btnAtsaukti"), Qt::LeftButton);
    // The panel was opened again after the write-off, so the state it remembered is 3; the date is
    // emptied and the reason kept.
    EXPECT_EQ(rows(AM::table_, "Stovis, NursData, Priezastis", "WHERE InvNr = '5'"), QStringList{"3||1"});
    QTest::mouseClick(w->findChild<QPushButton *>("btnBaigti"), Qt::LeftButton);
    EXPECT_FALSE(w->statePanel()->isVisible());
    // Each save that changed the card left one archive row.
    EXPECT_EQ(count(ddf::AMORTARX::table_), 3);
}

TEST_F(CardEditor, DeletionAsksAndIsRefusedWithDepreciation) {
    // This row is what blocks the deletion of 5. The question is still asked first, and the
    // refusal comes after the Yes.
    element("5", "2005.02", 10, 10);
    TfrmITElmKrt *w = openCard("5");
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts(), (QStringList{"Bus pašalinta kortelė ir jos nusidėvėjimo istorija!\r\nŠalinsime kortelę?",
                                              "Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas"}));
    EXPECT_EQ(count(AM::table_), 2);
    // Card 6 has no depreciation, so the same Yes deletes it and the editor goes to the card that
    // is left.
    QTest::mouseClick(w->findChild<QPushButton *>("btnSekantis"), Qt::LeftButton);
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(count(AM::table_), 1);
    EXPECT_EQ(edit(w, AM::InvNr)->text(), "5");
}

TEST_F(CardEditor, KeypadPlusOpensThePickListOfTheCode) {
    TfrmITElmKrt *w = openCard("5");
    QLineEdit *klase = edit(w, AM::Klase);
    klase->setFocus();
    // The keypad plus is taken as a command and does not end up in the code.
    QTest::keyClick(klase, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 38);
    // One class is seeded, so the current row is code 1. Events are run so that the choice reaches
    // the edit.
    core::pickListWindow().chooseCurrent();
    QApplication::processEvents();
    EXPECT_EQ(klase->text(), "1");
}

}  // namespace
