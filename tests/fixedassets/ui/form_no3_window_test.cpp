// "Duomenys formai Nr.3" by the keyboard and the mouse: the year typed, the
// thousands chosen, "Gerai" previews; a wrong year is refused; with the
// workbook chosen a year without data opens nothing, one with data the file.
#include "fa_window_fixture.h"

#include "fixedassets/ui/reports/form_no3_window.h"
#include "platform/excel/workbook.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Three cards of one class give 2024 an opening balance, a purchase, a value change and a
// write-off, so that the expected figures can be worked out by hand. The preview hook turns each
// report into text for the test to search.
class FormNo3Window : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        card("A", {{AM::Klase, "K1"}, {AM::PradVerte, 10000.0}, {AM::PirkData, "2022.05.10"}});
        valueChange("A", 1, "2024.03.01", 1000);
        element("A", "2023.12", 100, 4000);
        element("A", "2024.12", 1200, 5200);
        card("B", {{AM::Klase, "K1"}, {AM::PradVerte, 6000.0}, {AM::PirkData, "2024.02.15"}});
        element("B", "2024.12", 300, 300);
        card("C", {{AM::Klase, "K1"}, {AM::PradVerte, 2000.0}, {AM::PirkData, "2020.01.10"}, {AM::Stovis, 3},
                   {AM::NursData, "2024.01.01"}});
        element("C", "2023.12", 50, 1800);
        // C is written off on the first day of 2024, so this 1820 must not appear in the
        // accumulated depreciation at the year's end.
        element("C", "2024.01", 20, 1820);
        printforms::ReportWindows windows;
        windows.showPreview = [this](printforms::BandedReport report, const QString &title, bool) {
            titles << title;
            const core::PageDescription d = printforms::DescribeReport(report);
            QStringList texts;
            // The text items of all pages are joined with bars, so neighbouring cells can be
            // matched as one string.
            for (int i = 0; i < d.pageCount(); ++i)
                for (const core::PageItem &item : d.page(i))
                    if (item.kind == core::PageItem::Kind::Text) texts << item.text;
            previews << texts.join(u'|');
        };
        printforms::SetReportWindows(windows);
    }
    void TearDown() override {
        // The hook writes to this fixture's lists, so it is removed before they are destroyed.
        printforms::SetReportWindows({});
        WindowFixture::TearDown();
    }
    static void typeYear(QSpinBox *year, const QString &text) {
        QTest::mouseClick(year, Qt::LeftButton);
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        // No Delete is needed: the first digit replaces the selected year.
        QTest::keyClicks(year, text);
    }
    QStringList titles, previews;
};

TEST_F(FormNo3Window, AYearInThousandsPreviewedAWrongYearRefusedAndTheWorkbook) {
    process::RecordingLauncher launcher;
    // Declared after the launcher it points to, so it is destroyed first and never outlives it.
    process::ScopedLauncher scoped(&launcher);
    auto *w = open<TfrmITVartApyskaita>("TfrmITVartApyskaita");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Duomenys formai Nr.3");
    EXPECT_EQ(w->seMetai->value(), 2025);
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_FALSE(w->CheckBox2->isChecked());

    typeYear(w->seMetai, "2024");
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(w->CheckBox1->isChecked());
    press(core::ActionGerai);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(titles, QStringList{"Duomenys formai Nr.3"});
    // In thousands: the opening 12.0 is A's 10000 plus C's 2000; the 7.0 added is B's 6000 and A's
    // change of 1000; C takes away 2.0, which leaves 17.0. Accumulated depreciation goes from 5.8
    // (4000 + 1800) by -0.3 to 5.5 (5200 + 300). The residual therefore goes from 12.0 - 5.8 = 6.2
    // to 17.0 - 5.5 = 11.5.
    EXPECT_TRUE(previews[0].contains("|K1|12.0|7.0|6.0|1.0|2.0|0.0|17.0|5.8|-0.3|5.5|6.2|11.5|VISO:|12.0|"))
        << previews[0].toStdString();
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();

    // Outside 1976-2080: the message, nothing computed.
    typeYear(w->seMetai, "1975");
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidinga data."});
    EXPECT_EQ(previews.size(), 1);

    // The workbook of a year without data: nothing opens, nothing is said.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton);
    // This second click switches the thousands off again, so the later result is in whole units.
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    typeYear(w->seMetai, "2019");
    press(core::ActionGerai);
    EXPECT_TRUE(launcher.calls.empty());
    // The one message is still the refusal of 1975.
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(previews.size(), 1);

    typeYear(w->seMetai, "2024");
    // Called directly because the returned path is needed to compare with the one launched.
    const QString file = w->Calculate();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, file);
    ASSERT_EQ(w->result().rows.size(), 1);
    // 17000 - 5500, the same residual that the preview showed as 11.5.
    EXPECT_DOUBLE_EQ(w->result().rows[0].column(14), 11500);

    // "Nutraukti" closes the window.
    press(core::ActionNutraukti);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

}  // namespace
