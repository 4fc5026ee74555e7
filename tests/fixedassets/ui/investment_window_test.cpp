/*
 * Drives the investment window by mouse and keys over a small company set up by the fixture, and
 * checks each calculation on the grid and on the printed form, the second one in the Excel sheet
 * as well. The fixture replaces the form chooser with a hook that fills a container at once, so
 * the slots and rows can be read right after "Spausdinti". Each print follows a "Gerai", which
 * fills the grid for the year, group and mode chosen.
 */
#include "fa_window_fixture.h"

#include "fixedassets/report_company.h"

#include "fixedassets/ui/reports/investment_window.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class InvestmentWindow : public fatest::ReportCompany<fatest::WindowFixture> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addReportCompany();
        insert(ddf::itgrupe::table_, {{ddf::itgrupe::itgrupeid, 1}, {ddf::itgrupe::pavadinimas, "Pastatai"}});
        insert(ddf::itgrupe::table_, {{ddf::itgrupe::itgrupeid, 2}, {ddf::itgrupe::pavadinimas, "Mašinos"}});
        // An investment in the second group: its 75.00 and 2024.02.02 are what the second half of
        // the test looks for, and the first group's list must not show it.
        card("G2", {{AM::PradVerte, 75.0}, {AM::PirkData, "2024.02.02"}, {AM::TurtoGrupe, 2}, {AM::Investicija, true}});
        printforms::PrintingWindows p;
        // A failed ASSERT_TRUE leaves only this lambda, not the test, so the test checks the
        // container again before reading its slots.
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            container = printforms::CreateContainer(type);
            ASSERT_TRUE(container) << type;
            container->prepare(copies, source);
        };
        printforms::SetPrintingWindows(p);
    }
    // The hook captures this fixture, so it is taken out before the fixture goes.
    void TearDown() override {
        container.reset();
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    // Joins a row's cells with "|" so that whole rows compare as one text. The result of item() is
    // used directly, so each cell must hold an item, even one with no text.
    static QStringList gridRows(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c) cells << g->item(r, c)->text();
            out << cells.join(u'|');
        }
        return out;
    }
    QList<int> formLists;
    std::unique_ptr<printforms::Container> container;
};

TEST_F(InvestmentWindow, AcquiredOfTheFirstGroupByKeysThenInvestmentsOfTheSecondPrintAndExport) {
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    auto *w = open<TfrmITInvest>("TfrmITInvest");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Investicijų paskaičiavimas");
    EXPECT_EQ(w->seMetai->value(), 2025);
    EXPECT_EQ(w->Label2->text(), "m. įsigyto IT nusidėvėjimas");
    EXPECT_TRUE(w->Label5->text().isEmpty());
    // The year by keys; no group chosen: the first.
    QTest::mouseClick(w->seMetai, Qt::LeftButton);
    QTest::keyClick(w->seMetai, Qt::Key_Down);
    EXPECT_EQ(w->seMetai->value(), 2024);
    press(core::ActionGerai);
    EXPECT_EQ(gridRows(w->DBGrid1), (QStringList{"1|101|Turtas 101|2024.01.15|0.00|1320.00|53.00",
                                                 "2|102|Turtas 102|2024.06.01|0.00|800.00|0.00"}));
    // 1320.00 + 800.00 = 2120.00, the prices of both rows.
    EXPECT_EQ(w->Label5->text(), core::PadNumberLeft("2120.00", 12));
    EXPECT_EQ(w->Label6->text(), core::PadNumberLeft("53.00", 10));
    EXPECT_EQ(w->DBLookupComboBox1->currentText(), "Pastatai");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{34});
    ASSERT_TRUE(container);
    EXPECT_EQ(container->slot(101), "2024");
    // Slots 102 and 103 mark the mode: acquired assets here, investments after the switch below,
    // when 103 gets the cross.
    EXPECT_EQ(container->slot(102), "[X]");
    EXPECT_EQ(container->slot(103), "[ ]");
    EXPECT_EQ(container->slot(104), w->Label5->text());
    EXPECT_EQ(container->slot(106), "Pastatai");
    ASSERT_EQ(container->rows().count(), 2);
    EXPECT_EQ(container->rows().at(0).GetValue(122), "101");
    EXPECT_EQ(container->rows().at(0).GetValue(126), "1320.00");
    EXPECT_EQ(container->rows().at(0).GetValue(127), "53.00");

    // "Investicija" of the second group, by purchase date, chosen by mouse and keys.
    QTest::mouseClick(w->RadioGroup1->button(0), Qt::LeftButton);
    EXPECT_EQ(w->Label2->text(), "m. investicijų paskaičiavimas (mokestinė apskaita)");
    w->DBLookupComboBox1->setFocus();
    QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
    EXPECT_EQ(w->DBLookupComboBox1->currentText(), "Mašinos");
    QTest::mouseClick(w->rbPirkData, Qt::LeftButton);
    press(core::ActionGerai);
    EXPECT_EQ(gridRows(w->DBGrid1), QStringList{"1|G2|Turtas G2|2024.02.02|0.00|75.00|0.00"});
    press(core::ActionSpausdinti);
    EXPECT_EQ(container->slot(103), "[X]");
    EXPECT_EQ(container->slot(106), "Mašinos");

    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(3, 3).text, "2024 m. investicijų paskaičiavimas (mokestinė apskaita)");
    EXPECT_EQ(s.cell(5, 6).text, "Prad. vertė, EUR");
    EXPECT_EQ(s.cell(5, 7).text, "Am. suma, EUR");
    // Row 7 is the first card's; with a single card the total follows in row 8, so both show
    // 75.00.
    EXPECT_EQ(s.cell(7, 2).text, "G2");
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 75.0);
    EXPECT_EQ(s.cell(8, 5).text, "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(8, 6).number, 75.0);
    w->close();
}

}  // namespace
