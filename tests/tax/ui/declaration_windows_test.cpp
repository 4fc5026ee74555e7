/*
 * Drives the windows for the VAT declaration the way a user does, with keys, clicks and menu
 * actions, and then checks both what is shown and what is stored. Rows are inserted before a
 * window opens, because the window loads them from the data folder. The list window opens a card
 * for one definition line, and the period window opens the computed declaration. Questions and
 * messages go to the fixture's prompter, which replays prepared answers and records the texts, so
 * an answer must be queued before the action that triggers the question.
 */
#include "tax_window_fixture.h"

#include "core/ui/dictionary_windows.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "tax/ui/declaration_windows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Starts with VAT codes, the Mter table and the declaration definition empty, so a test sees only
// the rows it inserts. The base SetUp has to run first because it provides the data folder.
class DeclarationWindows : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (const char *t : {"pvm.db", "Mter.db", "pvmdekla.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    QStringList lines() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("pvmdekla.db"),
                                       {"EilNr", "Tekstas", "Formule1", "Formule2", "Tipas"});
    }
    // The item is the button's number from 0, while the stored Tipas counts from 1: item 5 is
    // stored as 6.
    void clickType(core::DictionaryCardWindow *card, int item) {
        // On the indicator: the button takes clicks on its indicator and text only.
        QAbstractButton *b = card->radioGroup(QStringLiteral("Tipas"))->button(item);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

// Creates the first line through the card. Button 1 is preselected, which is stored as Tipas 2,
// and after saving the title loses its "nauja" ending.
TEST_F(DeclarationWindows, NewLineOfAnEmptyDefinitionIsLineOneOfType2) {
    auto *list = open<core::DictionaryListWindow>("TfPVMdeklaAp");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("PVM deklaracijos apibrėžimas"));
    press(core::ActionNaujas);
    auto *card = find<core::DictionaryCardWindow>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("PVM deklaracijos eilutė - nauja"));
    EXPECT_EQ(card->edit(QStringLiteral("EilNr"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(card->radioGroup(QStringLiteral("Tipas"))->button(1)->isChecked());
    EXPECT_EQ(card->radioGroup(QStringLiteral("Tipas"))->button(1)->text(), QStringLiteral("Pardavimai pagal PVM tarifą"));
    typeInto(card->edit(QStringLiteral("Tekstas")), QStringLiteral("Pardavimai 21 %"));
    typeInto(card->edit(QStringLiteral("Formule1")), QStringLiteral("1-2"));
    press(core::ActionGerai);
    EXPECT_EQ(lines(), QStringList({"1|Pardavimai 21 %|1-2||2"}));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("PVM deklaracijos eilutė"));
}

// The same key has two meanings, depending on the line's type: it opens a picker for an account
// line and is an ordinary character in a sum line.
TEST_F(DeclarationWindows, PlusPicksForAccountAndCodeLinesAndIsTypedInSumLines) {
    insert("pvmdekla.db", {{"EilNr", 1}, {"Tekstas", "Sąskaita"}, {"Tipas", 1}});
    insert("pvmdekla.db", {{"EilNr", 2}, {"Tekstas", "Suma"}, {"Tipas", 6}});
    auto *list = open<core::DictionaryListWindow>("TfPVMdeklaAp");
    ASSERT_TRUE(list);
    press(core::ActionGerai);
    auto *card = find<core::DictionaryCardWindow>();
    ASSERT_TRUE(card);
    QLineEdit *f1 = card->edit(QStringLiteral("Formule1"));
    typeInto(f1, QStringLiteral("44"));
    typeKeys(f1, QStringLiteral("+"));
    EXPECT_EQ(f1->text(), QStringLiteral("44"));  // the key opened the account picker
    // The picker must be gone before the test goes on typing in the card.
    core::destroyPickListWindow();
    // A sum line: the operator is typed.
    clickType(card, 5);
    typeInto(f1, QStringLiteral("1+3*2"));
    EXPECT_EQ(f1->text(), QStringLiteral("1+3*2"));
}

TEST_F(DeclarationWindows, ChangingOnlyTheTypeAsksOnCloseAndADuplicateNumberIsRefused) {
    insert("pvmdekla.db", {{"EilNr", 1}, {"Tekstas", "Pirma"}, {"Tipas", 2}});
    insert("pvmdekla.db", {{"EilNr", 2}, {"Tekstas", "Antra"}, {"Tipas", 3}});
    auto *list = open<core::DictionaryListWindow>("TfPVMdeklaAp");
    ASSERT_TRUE(list);
    press(core::ActionGerai);
    auto *card = find<core::DictionaryCardWindow>();
    ASSERT_TRUE(card);
    // Only the radio button is touched, so the question on closing shows that a type change alone
    // marks the card as modified.
    clickType(card, 5);
    prompter_.answers = {core::Answer::Yes};
    card->close();
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList({"Dokumentas buvo pakeistas. Ar išsaugoti?"}));
    EXPECT_EQ(lines(), QStringList({"1|Pirma|||6", "2|Antra|||3"}));

    // A new line with the number of an existing one: the message, nothing written.
    activate(list);
    press(core::ActionNaujas);
    card = find<core::DictionaryCardWindow>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->edit(QStringLiteral("EilNr"))->text(), QStringLiteral("3"));
    typeInto(card->edit(QStringLiteral("EilNr")), QStringLiteral("2"));
    typeInto(card->edit(QStringLiteral("Tekstas")), QStringLiteral("Dublis"));
    press(core::ActionGerai);
    // The question from the first half is still in the recorded list, so only the last text is
    // compared.
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."));
    EXPECT_EQ(lines(), QStringList({"1|Pirma|||6", "2|Antra|||3"}));
}

// Follows one sale of 1000 with VAT code 1 at 21 percent through the period window into the grid,
// and then a typed correction into the stored row.
TEST_F(DeclarationWindows, ThePeriodOpensTheComputedDeclarationWhoseAmountsCanBeCorrected) {
    insert("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
    insert("Mter.db", {{"Kodas", "30"}});
    insert("pard1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.10"}, {"TPoz", "T"}, {"MTerm", "30"}});
    insert("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 1}, {"PVM", 1}, {"PrSuma", 1000}});
    insert("pvmdekla.db", {{"EilNr", 1}, {"Tekstas", "Pardavimai"}, {"Formule1", "1"}, {"Tipas", 2}});
    insert("pvmdekla.db", {{"EilNr", 2}, {"Tekstas", "Iš viso"}, {"Formule1", "1%50"}, {"Formule2", "="}, {"Tipas", 6}});
    auto *query = open<tax::TfPVMdeklaUzkl>("TfPVMdeklaUzkl");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("PVM deklaracija"));
    typeInto(query->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->periodEdit(), Qt::Key_Return);
    QApplication::processEvents();
    auto *decl = find<tax::TfPVMdekla>();
    ASSERT_TRUE(decl);
    EXPECT_EQ(decl->periodLabel()->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31"));
    QTableWidget *g = decl->grid();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("1000"));
    // The VAT is 21 percent of 1000.
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("210"));
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("500"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("500"));
    // A hand correction of the VAT amount reaches the row.
    activate(decl);
    g->setFocus();
    g->setCurrentCell(0, 3);
    // The first key opens the cell editor, which then has the focus. The remaining digits must go
    // to the focused widget instead of the grid, and together they make 211.
    typeKeys(g, QStringLiteral("2"));
    typeKeys(QApplication::focusWidget(), QStringLiteral("11"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    const auto line1 = testsupport::FindRow(dataFolder(), QStringLiteral("pvmdekla.db"), {1});
    ASSERT_TRUE(line1.has_value());
    EXPECT_EQ(line1->number(QStringLiteral("Suma2")), 211.0);
    // Correcting the VAT must leave the taxable amount of the same row unchanged.
    EXPECT_EQ(line1->number(QStringLiteral("Suma1")), 1000.0);
    // The period window stays open.
    EXPECT_TRUE(find<tax::TfPVMdeklaUzkl>());
}

// A new company has no declaration lines: the period gives an empty
// declaration that says where its lines are defined.
TEST_F(DeclarationWindows, AnEmptyDefinitionSaysWhereToFillIt) {
    // The definition table stays as SetUp left it, so the window still opens, with no rows, and
    // the message is the only sign of the reason.
    auto *query = open<tax::TfPVMdeklaUzkl>("TfPVMdeklaUzkl");
    ASSERT_TRUE(query);
    typeInto(query->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->periodEdit(), Qt::Key_Return);
    QApplication::processEvents();
    auto *decl = find<tax::TfPVMdekla>();
    ASSERT_TRUE(decl);
    EXPECT_EQ(decl->grid()->rowCount(), 0);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("PVM deklaracijos apibrėžimas tuščias: užpildykite jį "
                                                            "pardavimų meniu „Žodynai“ → „PVM deklaracijos apibrėžimas“.")});
}

// The sale and the declaration line both use code 4, and SetUp has emptied the VAT codes, so the
// lookup fails. The message has to name the missing code.
TEST_F(DeclarationWindows, AMissingVatCodeShowsMessage7) {
    insert("Mter.db", {{"Kodas", "30"}});
    insert("pard1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.10"}, {"TPoz", "T"}, {"MTerm", "30"}});
    insert("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 1}, {"PVM", 4}, {"PrSuma", 1000}});
    insert("pvmdekla.db", {{"EilNr", 1}, {"Tekstas", "Pardavimai"}, {"Formule1", "4"}, {"Tipas", 2}});
    auto *query = open<tax::TfPVMdeklaUzkl>("TfPVMdeklaUzkl");
    ASSERT_TRUE(query);
    typeInto(query->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList({"Kodo 4 nėra žodynuose!"}));
}

}  // namespace

namespace {

TEST_F(DeclarationWindows, MovingWithAPendingChangeAsksFirst) {
    insert("pvmdekla.db", {{"EilNr", 1}, {"Tekstas", "Pirma"}, {"Tipas", 2}});
    insert("pvmdekla.db", {{"EilNr", 2}, {"Tekstas", "Antra"}, {"Tipas", 3}});
    auto *list = open<core::DictionaryListWindow>("TfPVMdeklaAp");
    ASSERT_TRUE(list);
    press(core::ActionGerai);
    auto *card = find<core::DictionaryCardWindow>();
    ASSERT_TRUE(card);
    activate(card);
    typeInto(card->edit(QStringLiteral("Tekstas")), QStringLiteral("Pirmoji"));
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionKitas);
    EXPECT_EQ(prompter_.texts(), QStringList({"Dokumentas buvo pakeistas. Ar išsaugoti?"}));
    EXPECT_EQ(card->edit(QStringLiteral("Tekstas"))->text(), QStringLiteral("Antra"));
    EXPECT_EQ(lines(), QStringList({"1|Pirmoji|||2", "2|Antra|||3"}));
}

}  // namespace
