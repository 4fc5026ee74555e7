/*
 * Drives the element list window through its widgets against a seeded company and checks the grid,
 * the messages and what goes to printing. SetUp installs a print hook that records the form type
 * and prepares a real container, so the test can read the printed rows back without a form list on
 * screen. The single test takes one window through a refused filter, a department list, its
 * printout, a later month and closing, and each step starts from the state the last one left.
 */
#include "fa_window_fixture.h"

#include "fixedassets/report_company.h"

#include "fixedassets/ui/reports/element_list_window.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

class ElementListWindow : public fatest::ReportCompany<fatest::WindowFixture> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addReportCompany();
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            container = printforms::CreateContainer(type);
            // A failure here returns from the lambda only, so the test checks the container again
            // after printing.
            ASSERT_TRUE(container) << type;
            container->prepare(copies, source);
        };
        printforms::SetPrintingWindows(p);
    }
    void TearDown() override {
        container.reset();
        // The hook captures this and is held outside the fixture, so it has to be replaced before
        // the fixture goes away.
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    // The card lines: inventory number, value, accumulated, residual.
    static QStringList cards(QTableWidget *g) {
        QStringList out;
        // Rows with a blank column 2 are skipped, which keeps the closing total row out of the
        // list.
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 2) && !g->item(r, 2)->text().trimmed().isEmpty())
                out << QStringLiteral("%1 %2 / %3 / %4")
                           .arg(g->item(r, 2)->text().trimmed(), g->item(r, 4)->text().trimmed(),
                                g->item(r, 6)->text().trimmed(), g->item(r, 7)->text().trimmed());
        return out;
    }
    QList<int> formLists;
    std::unique_ptr<printforms::Container> container;
};

TEST_F(ElementListWindow, ByDepartmentOnTheFirstOfJuneByKeysThenJulyAndPrintType33) {
    auto *w = open<TfrmITSarasas>("TfrmITSarasas");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "IT elementų sąrašas");
    EXPECT_TRUE(w->sgA->isColumnHidden(5));
    EXPECT_FALSE(w->Edit1->isVisible());
    EXPECT_TRUE(w->Panel5->text().isEmpty());
    // 2024 "Birželio 1d." and the filter by department, by keys.
    QTest::mouseClick(w->seMetai, Qt::LeftButton);
    QTest::keyClick(w->seMetai, Qt::Key_Down);
    w->cbMenuo->setFocus();
    // Up and then Down comes back to the starting month, as long as that month is not the first in
    // the list.
    QTest::keyClick(w->cbMenuo, Qt::Key_Up);
    QTest::keyClick(w->cbMenuo, Qt::Key_Down);
    EXPECT_EQ(w->cbMenuo->currentText(), "Birželio 1d.");
    w->cbFilter->setFocus();
    QTest::keyClick(w->cbFilter, Qt::Key_Down);
    EXPECT_EQ(w->cbFilter->currentText(), "padalinį");
    EXPECT_TRUE(w->Edit1->isVisible());
    EXPECT_EQ(w->Label3->text(), "Pasirinkite padalinį");
    // A department that is no number: refused, nothing formed.
    typeInto(w->Edit1, "a");
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
    EXPECT_TRUE(w->Panel5->text().isEmpty());
    typeInto(w->Edit1, "1");
    press(core::ActionGerai);
    EXPECT_EQ(w->Panel5->text(), "( 2024 m. birželio 1d. )        Padalinys :1");
    EXPECT_EQ(cards(w->sgA), (QStringList{"101 1320.00 / 53.00 / 1267.00", "102 800.00 / 300.00 / 500.00",
                                          "205 2640.00 / 248.00 / 2392.00"}));
    // The last row totals the accumulated column: 53.00 + 300.00 + 248.00 = 601.00.
    EXPECT_EQ(w->sgA->item(w->sgA->rowCount() - 1, 6)->text().trimmed(), "601.00");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{33});
    ASSERT_TRUE(container);
    EXPECT_EQ(container->slot(101), "2024");
    EXPECT_EQ(container->slot(102), "Birželio 1d.");
    EXPECT_EQ(container->slot(103), "padalinį");
    EXPECT_EQ(container->slot(104), "");
    ASSERT_EQ(container->rows().count(), w->sgA->rowCount());
    // -1 means that card 102 was not found; the assertion after the loop stops the test before it
    // can be used as an index.
    int card = -1;
    for (int i = 0; i < container->rows().count(); ++i)
        if (container->rows().at(i).GetValue(123) == "102") card = i;
    ASSERT_GE(card, 0);
    EXPECT_EQ(container->rows().at(card).GetValue(126).trimmed(), "300.00");  // column 6: no period column printed
    EXPECT_EQ(container->rows().at(card).GetValue(127).trimmed(), "500.00");
    EXPECT_EQ(container->rows().at(card).GetValue(30), "102");

    // "Liepos 1d.": the cards written off in June are gone; forming again replaces the grid.
    QTest::keyClick(w->cbMenuo, Qt::Key_Down);
    press(core::ActionGerai);
    // Had the second forming appended to the grid, 101 and 102 from the June list would still show
    // here.
    EXPECT_EQ(cards(w->sgA), QStringList{"205 2640.00 / 248.00 / 2392.00"});
    // Back to all elements: the code edit hidden and cleared.
    w->cbFilter->setCurrentIndex(0);
    EXPECT_FALSE(w->Edit1->isVisible());
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

}  // namespace
