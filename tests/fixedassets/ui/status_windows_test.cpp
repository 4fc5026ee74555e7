#include "fa_window_fixture.h"

#include "core/session_state.h"
#include "fixedassets/reports/report_parameters.h"
#include "fixedassets/ui/reports/status_windows.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class StatusWindows : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        reportParameters() = FixedAssetReportParameters();
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        card("402", {{AM::PradVerte, 650.0}, {AM::PirkData, "2023.05.10"}, {AM::Padal, 1}});
        double total = 0;
        for (int i = 0; i < 12; ++i)
            element("402", QDate(2023, 6, 1).addMonths(i).toString("yyyy.MM"), 50.0, total += 50.0);
        valueChange("402", 1, "2024.03.01", -50.0);
        card("403", {{AM::PradVerte, 500.0}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2023.05.10"}, {AM::Padal, 1}});
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            auto c = printforms::CreateContainer(type);
            ASSERT_TRUE(c) << type;
            c->prepare(copies, source);
            header = c->slot(101);
            printed.clear();
            for (int i = 0; i < c->rows().count(); ++i)
                printed << c->rows().at(i).GetValue(123) + u'|' + c->rows().at(i).GetValue(127).trimmed() + u'|' +
                               c->rows().at(i).GetValue(130) + u'|' + c->rows().at(i).GetValue(30);
        };
        printforms::SetPrintingWindows(p);
    }
    void TearDown() override {
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    QList<int> formLists;
    QString header;
    QStringList printed;
};

TEST_F(StatusWindows, DateDialogByKeysThenTheReportPrintsType45AndExports) {
    {
        TFrmITDlg1 d(host.get());
        d.setProperty("helpContext", 60110);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), "Pilnai nusidėvėjęs ilgalaikis turtas");
        EXPECT_EQ(d.Edit2->text(), "2025.06.15");  // today
        EXPECT_FALSE(d.Edit1->isVisible());  // "Bendras"
        typeInto(d.Edit2, "2024.06.01");
        QTest::mouseClick(d.RadioGroup1->button(2), Qt::LeftButton, {}, QPoint(8, d.RadioGroup1->button(2)->height() / 2));
        EXPECT_TRUE(d.Edit1->isVisible());
        EXPECT_EQ(d.lblParam->text(), "Padalinys");
        typeInto(d.Edit1, "x");
        QTest::mouseClick(d.btnBaigti, Qt::LeftButton);
        EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
        EXPECT_TRUE(d.isVisible());
        typeInto(d.Edit1, "1");
        QTest::keyClick(d.btnBaigti, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 1);
    EXPECT_EQ(reportParameters().reportDate, "2024.06.01");
    EXPECT_EQ(reportParameters().listingType, 2);
    auto *w = open<TfrmNusdTurt>("TfrmNusdTurt");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Panel4->text(), "Pilnai nusidėvėjęs ilgalaikis turtas (pagal padalinius)");
    EXPECT_EQ(w->Panel5->text(), "( 2024.06.01 dienai )");
    // 402 is used up; 403 (500.00 less 100.00) is not.
    ASSERT_EQ(w->sgA->rowCount(), 6);
    EXPECT_EQ(w->sgA->item(1, 3)->text(), "1");
    EXPECT_EQ(w->sgA->item(2, 2)->text(), "402");
    EXPECT_EQ(w->sgA->item(2, 4)->text().trimmed(), "600.00");
    EXPECT_EQ(w->sgA->item(3, 3)->text(), "iš viso pagal 1");
    EXPECT_TRUE(enabled(core::ActionGerai));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_FALSE(enabled(core::ActionNaujas));
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{45});
    EXPECT_EQ(header, "( 2024.06.01 dienai )");
    // The slots take the columns in order: 127 the value less depreciation, 130 empty.
    ASSERT_EQ(printed.size(), 6);
    EXPECT_EQ(printed.at(2), "402|0.00||402");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "( 2024.06.01 dienai )");
    EXPECT_EQ(s.cell(2, 9).text, "( Lt )");
    EXPECT_EQ(s.cell(4, 6).text, "N. iš viso");
    EXPECT_EQ(s.cell(7, 3).text, "402");
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, 600.0);
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(StatusWindows, ADateThatIsNoDateOpensNoReport) {
    reportParameters().reportDate = "2024.13.01";
    EXPECT_EQ(core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmNusdTurt")), area), nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
}

}  // namespace
