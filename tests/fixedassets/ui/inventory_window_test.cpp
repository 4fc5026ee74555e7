// "IT inventorizacijos aprašas" by the keyboard and the mouse: June 2024
// chosen, "Gerai" forms group 1, Enter runs row by row through the fact
// quantity, 0 typed on the second card, the totals follow; the group's name,
// a wrong code, the low-value tab, search, the remembered texts on reopening.
#include "fa_window_fixture.h"

#include "fixedassets/inventory_description.h"
#include "fixedassets/ui/inventory_window.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "support/held_settings_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class InventoryWindow : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        card("101", {{AM::PradVerte, 1200.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"}, {AM::Pavadinimas, "Staklės"}});
        valueChange("101", 1, "2024.03.10", 120);
        card("102", {{AM::PradVerte, 800.0}, {AM::EksplData, "2024.06.01"}, {AM::Pavadinimas, "Kompiuteris"}});
        card("205", {{AM::PradVerte, 2400.0}, {AM::Pavadinimas, "Automobilis"}});
        valueChange("205", 1, "2024.04.01", 240);
        card("700", {{AM::PradVerte, 15.0}, {AM::TurtoGrupe, 7}});
        insert(ddf::itgrupe::table_, {{ddf::itgrupe::itgrupeid, 1}, {ddf::itgrupe::pavadinimas, "Materialusis"}});
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 12}, {ddf::asmenys::Pava, "Jonaitis Jonas"},
                                      {ddf::asmenys::Pareig, "direktorius"}});
        printforms::ReportWindows windows;
        windows.showPreview = [this](printforms::BandedReport report, const QString &title, bool) {
            titles << title;
            const core::PageDescription d = printforms::DescribeReport(report);
            QStringList texts;
            for (int i = 0; i < d.pageCount(); ++i)
                for (const core::PageItem &item : d.page(i))
                    if (item.kind == core::PageItem::Kind::Text) texts << item.text;
            previews << texts.join(u'|');
            reports << report;
        };
        printforms::SetReportWindows(windows);
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            container = printforms::CreateContainer(type);
            ASSERT_TRUE(container) << type;
            container->prepare(copies, source);
        };
        printforms::SetPrintingWindows(p);
    }
    void TearDown() override {
        container.reset();
        printforms::SetPrintingWindows({});
        printforms::SetReportWindows({});
        WindowFixture::TearDown();
    }
    QStringList titles, previews;
    QList<int> formLists;
    std::unique_ptr<printforms::Container> container;
    QList<printforms::BandedReport> reports;
    TfrmITApyras *openJune() {
        auto *w = open<TfrmITApyras>("TfrmITApyras");
        if (!w) return nullptr;
        typeInto(w->seMetai, QStringLiteral("2024"));
        w->cbMenuo->setFocus();
        QTest::keyClick(w->cbMenuo, Qt::Key_Home);
        for (int i = 0; i < 5; ++i) QTest::keyClick(w->cbMenuo, Qt::Key_Down);
        return w;
    }
    static QStringList totals(const TfrmITApyras::DataTab &t) {
        QStringList out;
        for (QLabel *l : t.totals) out << l->text();
        return out;
    }
};

TEST_F(InventoryWindow, FormsTheGroupAndTakesTheFactsRowByRow) {
    TfrmITApyras *w = openJune();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cbMenuo->currentText(), "Birželio 1d.");
    EXPECT_EQ(w->ebITGrupe->text(), "1");
    EXPECT_EQ(w->lblITGrupe->text(), "Materialusis");
    typeInto(w->ebKP, QStringLiteral("12"));
    EXPECT_EQ(w->lblKP->text(), "Jonaitis Jonas, direktorius");

    press(core::ActionGerai);
    // The progress window has gone: the main window is active again.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tangible.page);
    QTableView *grid = w->tangible.grid;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), "1320.00");
    EXPECT_EQ(totals(w->tangible), (QStringList{"3", "4760.00", "3", "4760.00"}));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), 7);  // "Fakt.kiekis"

    // Enter to the row's end wraps to the next row's fact quantity.
    grid->setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 7);
    typeCell(grid, QStringLiteral("0"));
    EXPECT_EQ(grid->model()->index(1, 8).data().toString(), "0.00");
    EXPECT_EQ(totals(w->tangible), (QStringList{"3", "4760.00", "2", "3960.00"}));
    // On to the last row: 2 found doubles its fact value.
    grid->setCurrentIndex(grid->model()->index(2, 7));
    typeCell(grid, QStringLiteral("2"));
    EXPECT_EQ(grid->model()->index(2, 8).data().toString(), "5280.00");
    EXPECT_EQ(totals(w->tangible), (QStringList{"3", "4760.00", "3", "6600.00"}));
    // A letter is no quantity: the cell keeps its value.
    grid->setCurrentIndex(grid->model()->index(0, 7));
    typeCell(grid, QStringLiteral("x"));
    EXPECT_EQ(grid->model()->index(0, 7).data().toString(), "1");

    // The comparison statement of what was typed: the commission's facts
    // and the chairman from the title sheet.
    QTest::mouseClick(w->tangible.statement, Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(titles[0], "Ataskaita");
    EXPECT_TRUE(previews[0].contains(QStringLiteral("SUTIKRINIMO ŽINIARAŠTIS")));
    EXPECT_TRUE(previews[0].contains(QStringLiteral("Jonaitis Jonas, direktorius")));
    EXPECT_TRUE(previews[0].contains(QStringLiteral("|6600.00|")));
    EXPECT_TRUE(previews[0].contains(QStringLiteral("|5280.00|")));

    // Search by name: the row found, the continue button shown.
    QTest::mouseClick(w->tangible.order[1], Qt::LeftButton);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Automobilis");
    typeInto(w->tangible.find, QStringLiteral("komp"));
    QTest::keyClick(w->tangible.find, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(w->tangible.next->isVisible());
    EXPECT_EQ(w->tangible.next->text(), "komp");
    EXPECT_TRUE(w->tangible.find->text().isEmpty());
}

// "Spausdinti" offered once a description is formed: the form chooser of
// type 19 filled from the window's texts, totals and rows as edited (a
// cell still being typed into counts).
TEST_F(InventoryWindow, PrintsTheFormedDescriptionThroughTheFormChooser) {
    TfrmITApyras *w = openJune();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(enabled(core::ActionSpausdinti));
    typeInto(w->ebNr, QStringLiteral("7"));
    typeInto(w->ebKP, QStringLiteral("12"));
    typeInto(w->ebN[3], QStringLiteral("12"));
    typeInto(w->ebIsak, QStringLiteral("2024.05.20 Nr. 4"));
    press(core::ActionGerai);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    QTableView *grid = w->tangible.grid;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // 102 not found; 205 found twice, typed but not yet entered.
    grid->setCurrentIndex(grid->model()->index(1, 7));
    typeCell(grid, QStringLiteral("0"));
    grid->setCurrentIndex(grid->model()->index(2, 7));
    QTest::keyClick(grid, Qt::Key_2);
    press(core::ActionSpausdinti);
    ASSERT_EQ(formLists, QList<int>{19});
    ASSERT_TRUE(container);
    EXPECT_EQ(container->slot(101), "7");
    EXPECT_EQ(container->slot(102), "Materialusis");
    EXPECT_EQ(container->slot(104), "Jonaitis Jonas, direktorius");
    EXPECT_EQ(container->slot(117), "Jonaitis Jonas, direktorius");
    EXPECT_EQ(container->slot(105), "");
    EXPECT_EQ(container->slot(108), "2024.05.20 Nr. 4");
    EXPECT_EQ(container->slot(118), "2024 m.  Birželio 1d.");
    EXPECT_EQ(container->slot(115), w->lblV->text());
    // The tangible tab's totals; the other tabs show none.
    EXPECT_EQ(container->slot(171), "3");
    EXPECT_EQ(container->slot(172), "4760.00");
    EXPECT_EQ(container->slot(181), "3");
    EXPECT_EQ(container->slot(182), "6600.00");
    EXPECT_EQ(container->slot(177), "");
    EXPECT_EQ(container->slot(188), "");
    // One row per card: 4760.00 = 1320.00 + 800.00 + 2640.00 by the books;
    // the fact value of 102 is zero and left empty, 205's is 2 x 2640.00.
    ASSERT_EQ(container->rows().count(), 3);
    const struct {
        const char *nr, *inv, *name, *fact, *factValue, *book, *bookValue;
    } expected[] = {{"1", "101", "Staklės", "1", "1320.00", "1", "1320.00"},
                    {"2", "102", "Kompiuteris", "0", "", "1", "800.00"},
                    {"3", "205", "Automobilis", "2", "5280.00", "1", "2640.00"}};
    for (int i = 0; i < 3; ++i) {
        const printforms::TEilute &row = container->rows().at(i);
        SCOPED_TRACE(expected[i].inv);
        EXPECT_EQ(row.GetValue(121), expected[i].nr);
        EXPECT_EQ(row.GetValue(123), expected[i].inv);
        EXPECT_TRUE(row.GetValue(122).startsWith(QString::fromUtf8(expected[i].name)));
        EXPECT_EQ(row.GetValue(128), expected[i].fact);
        EXPECT_EQ(row.GetValue(129), expected[i].factValue);
        EXPECT_EQ(row.GetValue(130), expected[i].book);
        EXPECT_EQ(row.GetValue(131), expected[i].bookValue);
    }
    EXPECT_EQ(w->tangible.totals[3]->text(), "6600.00");
}

TEST_F(InventoryWindow, OtherGroupsAndWrongCodes) {
    TfrmITApyras *w = openJune();
    ASSERT_NE(w, nullptr);
    typeInto(w->ebITGrupe, QStringLiteral("7"));
    press(core::ActionGerai);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->lowValue.page);
    EXPECT_EQ(w->lowValue.grid->model()->rowCount(), 1);
    EXPECT_EQ(w->tangible.grid->model()->rowCount(), 0);
    EXPECT_EQ(totals(w->lowValue), (QStringList{"1", "15.00", "1", "15.00"}));
    // The wide sheet of the short-term list, written and opened.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    QTest::mouseClick(w->lowValue.excelWide, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_TRUE(launcher.calls[0].path.endsWith(QLatin1String(".xlsx")));

    // A group that is no number: the message, the list stays.
    typeInto(w->ebITGrupe, QStringLiteral("7x"));
    const size_t before = prompter_.asked.size();
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.asked.size(), before + 1);
    EXPECT_EQ(w->lowValue.grid->model()->rowCount(), 1);
    EXPECT_TRUE(w->lblITGrupe->text().isEmpty());
}

TEST_F(InventoryWindow, TheCommissionIsRememberedWhenAsked) {
    TfrmITApyras *w = openJune();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    typeInto(w->ebIsak, QStringLiteral("2024.05.20 Nr. 7"));
    typeInto(w->ebNr, QStringLiteral("15"));
    QTest::keyClick(w->ebNr, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());

    w = open<TfrmITApyras>("TfrmITApyras");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->ebIsak->text(), "2024.05.20 Nr. 7");
    EXPECT_TRUE(w->ebNr->text().isEmpty());  // the number is never kept
}

// Another workstation writing the settings file as the window closes: the
// commission not remembered is told, and the window closes all the same.
TEST_F(InventoryWindow, ACommissionNotRememberedIsTold) {
    TfrmITApyras *w = openJune();
    ASSERT_NE(w, nullptr);
    w->pdbWaitMs = 50;
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    typeInto(w->ebIsak, QStringLiteral("2024.05.20 Nr. 7"));
    testsupport::HeldSettingsFile elsewhere(pdbPath());
    ASSERT_TRUE(elsewhere.held());
    prompter_.asked.clear();
    QTest::keyClick(w->ebIsak, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList{"Duomenų bazės nustatymų failą " + pdbPath() +
                                             " šiuo metu rašo kita darbo vieta. Pakartokite vėliau."});
    EXPECT_TRUE(area->subWindowList().isEmpty());
    elsewhere.release();
    const ini::IniFile pdb(pdbPath());
    EXPECT_FALSE(pdb.valueExists("ITAPYRASAS_I", "Isiminti"));
    EXPECT_FALSE(pdb.valueExists("ITAPYRASAS_I", "Pagrindas"));
}

}  // namespace
