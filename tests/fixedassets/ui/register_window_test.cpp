/*
 * The tests drive the register of fixed assets with mouse clicks and keys over four seeded cards,
 * then compare its rows, totals, focus and selection with figures worked out from the seed. One of
 * them goes on into a card's editor and back, to see the list follow a saved value. The last one
 * skips the window: it fills an ElementRegister itself, exports it and reads the workbook back
 * cell by cell. SetUp seeds the same cards before each test.
 */
#include "fa_window_fixture.h"

#include "core/company_settings.h"
#include "fixedassets/element_register.h"
#include "fixedassets/ui/card_editor_window.h"
#include "fixedassets/ui/card_fields.h"
#include "fixedassets/ui/register_window.h"
#include "support/xlsx_reader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class Register : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        card("1", {{AM::PradVerte, 1000.0}, {AM::PradNusdv, 100.0}, {AM::Pavadinimas, "Kėdė"}, {AM::PirkData, "2005.01.10"}});
        card("10", {{AM::PradVerte, 2000.0}, {AM::Pavadinimas, "Stalas"}, {AM::PirkData, "2004.05.01"}});
        card("2", {{AM::PradVerte, 500.0}, {AM::Pavadinimas, "Stalčius"}, {AM::PirkData, "2006.02.02"}});
        // The one card in state 3, seeded with neither a name nor a purchase date. It stays out of
        // the first list and later shows a name made from its number, "Turtas 3".
        card("3", {{AM::PradVerte, 700.0}, {AM::Stovis, 3}});
        // The change lifts card 10 from 2000 to 2200, and the last running total of 40 below
        // leaves 2160.
        valueChange("10", 1, "2005.01.01", 200);
        element("10", "2005.01", 20, 20);
        element("10", "2005.02", 20, 40);
    }
    QStringList shown(TfrmITSaras *w) {
        QStringList out;
        for (const RegisterRow &r : w->list().rows())
            out << QStringList{r.invNr, r.name, r.purchaseDate, r.value, r.residual}.join(u'|');
        return out;
    }
};

TEST_F(Register, CardsOfTheStateWithValuesTotalsAndOrder) {
    auto *w = open<TfrmITSaras>("TfrmITSaras");
    ASSERT_TRUE(w);
    // Inventory numbers sort as text, which puts 10 before 2. Card 1 shows 1000 less its opening
    // 100.
    EXPECT_EQ(shown(w), (QStringList{"1|Kėdė|2005.01.10|1000.00|900.00", "10|Stalas|2004.05.01|2200.00|2160.00",
                                     "2|Stalčius|2006.02.02|500.00|500.00"}));
    EXPECT_EQ(w->totalLabel(0)->text(), "3");
    // 1000 + 2200 + 500; the next two labels hold 100 + 40 and the 3560 that remains.
    EXPECT_EQ(w->totalLabel(1)->text(), "3700.00");
    EXPECT_EQ(w->totalLabel(2)->text(), "140.00");
    EXPECT_EQ(w->totalLabel(3)->text(), "3560.00");
    QTest::mouseClick(w->findChild<QPushButton *>("btnStulpelis3"), Qt::LeftButton);
    EXPECT_EQ(w->list().rows().first().invNr, "10");
    // The state is found by its item data, so the test does not depend on the order of the list's
    // entries.
    w->stateList()->setCurrentIndex(w->stateList()->findData(2));
    EXPECT_EQ(w->list().cardCount(), 0);
    EXPECT_EQ(w->totalLabel(1)->text(), "0.00");
    w->stateList()->setCurrentIndex(w->stateList()->findData(3));
    EXPECT_EQ(shown(w), QStringList{"3|Turtas 3||700.00|700.00"});
}

TEST_F(Register, SearchByNumberAndName) {
    auto *w = open<TfrmITSaras>("TfrmITSaras");
    // A printable key in the grid starts the search with it.
    w->grid()->setFocus();
    QTest::keyClicks(w->grid(), "1");
    EXPECT_TRUE(w->searchEdit()->hasFocus());
    QTest::keyClicks(w->searchEdit(), "0");
    QTest::keyClick(w->searchEdit(), Qt::Key_Return);
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);  // "10" in the order 1, 10, 2
    QTest::mouseClick(w->findChild<QPushButton *>("btnStulpelis2"), Qt::LeftButton);
    // By name the order is Kėdė, Stalas, Stalčius, so "sta" fits two rows: card 10 is found first,
    // card 2 by the find-next button, and one more click meets the end of the list.
    typeInto(w->searchEdit(), "sta");
    QTest::keyClick(w->searchEdit(), Qt::Key_Return);
    EXPECT_TRUE(w->findNextButton()->isVisible());
    EXPECT_EQ(w->findNextButton()->text(), " sta");
    EXPECT_EQ(w->list().rows().at(w->grid()->currentIndex().row()).invNr, "10");
    QTest::mouseClick(w->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(w->list().rows().at(w->grid()->currentIndex().row()).invNr, "2");
    QTest::mouseClick(w->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Sąrašas pabaigtas!"});
    // A name no row holds selects the last row.
    typeInto(w->searchEdit(), "spinta");
    QTest::keyClick(w->searchEdit(), Qt::Key_Return);
    EXPECT_EQ(w->grid()->currentIndex().row(), 2);
}

TEST_F(Register, EnterOpensTheCardAndTheListFollowsItsSave) {
    auto *w = open<TfrmITSaras>("TfrmITSaras");
    w->grid()->selectRow(2);
    QTest::keyClick(w->grid(), Qt::Key_Return);
    auto *card = qobject_cast<TfrmITElmKrt *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->fields()->edit(AM::InvNr)->text(), "2");
    typeInto(card->fields()->edit(AM::PradVerte), "800");
    QTest::keyClick(card->fields()->edit(AM::PradVerte), Qt::Key_Return);
    press(core::ActionGerai);
    press(core::ActionNutraukti);
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    EXPECT_EQ(w->list().rows().at(2).value, "800.00");
    // 3700 less the old 500 plus the new 800.
    EXPECT_EQ(w->totalLabel(1)->text(), "4000.00");
    EXPECT_EQ(w->grid()->currentIndex().row(), 2);
}

TEST_F(Register, TheWorkbookES) {
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    core::companySettings().XLS_AUTOSAVE = 1;
    ElementRegister list(dataFolder());
    list.fill(1, ElementRegister::ColumnInvNr);
    const QString file = list.ExportToExcel();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("ES"));
    const testsupport::XlsxFile f(file);
    ASSERT_TRUE(f.ok());
    const testsupport::XlsxSheet &x = f.sheet(0);
    EXPECT_EQ(x.name, "ES");
    EXPECT_EQ(x.cell("A2").text, "IT elementų sąrašas");
    EXPECT_EQ(x.cell("D4").text, "Prad. vertė, EUR");
    EXPECT_TRUE(f.format(0, "A4").bold);
    // Headings stand on row 4 and the cards start below them, so card 10, second by number, is on
    // row 6.
    EXPECT_EQ(x.cell("B6").text, "Stalas");
    EXPECT_DOUBLE_EQ(x.cell("D6").number, 2200);
    EXPECT_EQ(f.format(0, "D6").numberFormat, "#0.00");
    EXPECT_EQ(x.cell("A10").text, "IT elementų skaičius, vnt");
    EXPECT_DOUBLE_EQ(x.cell("B10").number, 3);
    EXPECT_EQ(f.format(0, "B10").numberFormat, "#0");
    EXPECT_DOUBLE_EQ(x.cell("B13").number, 3560);
    EXPECT_TRUE(f.format(0, "B13").bold);
}

}  // namespace
