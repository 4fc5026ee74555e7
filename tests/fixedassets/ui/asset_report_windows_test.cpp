/*
 * Drives the asset report windows by keys and mouse and checks the report as data, not as paper.
 * The fixture seeds two cards and opens each window through report(), which puts a recorder in
 * place of the window's printout; Gerai then adds an AssetPrintout to the fixture's list, and the
 * tests read lines, totals and group fields from it. The list belongs to one test, so its size
 * also tells how often something was printed. One passage puts the real preview back to see its
 * window open.
 */
#include "fixedassets/ui/fa_window_fixture.h"

#include "core/ui/sort_group_panel.h"
#include "fixedassets/reports/asset_report_printouts.h"
#include "fixedassets/ui/reports/asset_report_windows.h"
#include "support/printing_windows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace {

using fixedassets::AssetPrintout;
using fixedassets::AssetReportWindow;

// Card 101 bought 2024.01.15 for 1200.00 (+120.00 on 2024.03.10) in
// department 2, depreciated 10 a month in 2024.02-03, written off
// 2024.06.20; card 205 bought 2023.12.10 for 2400.00 in department 1.
class AssetReportWindows : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        using namespace ddf::AMORT;
        card("101", {{PirkData, "2024.01.15"}, {PradVerte, 1200.0}, {NursData, "2024.06.20"}, {Padal, 2}, {Stovis, 3}});
        card("205", {{PirkData, "2023.12.10"}, {PradVerte, 2400.0}, {Padal, 1}});
        valueChange("101", 1, "2024.03.10", 120);
        element("101", "2024.02", 10, 10);
        element("101", "2024.03", 10, 20);
    }
    // A null window is handed back as it is, for the ASSERT_NE of the caller, which can stop the
    // test.
    AssetReportWindow *report(const char *cls) {
        auto *w = open<AssetReportWindow>(cls);
        if (w) w->printout = [this](const AssetPrintout &p) { printed << p; };
        return w;
    }
    // A list row has no widget of its own, so the click goes to the viewport at the centre of the
    // row's rectangle. The caption has to match exactly one row.
    static void move(QListWidget *list, const QString &caption, QToolButton *button) {
        const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    QList<AssetPrintout> printed;
};

TEST_F(AssetReportWindows, TheBalancesAtADateTypedGroupedAndPreviewed) {
    AssetReportWindow *w = report("TfrmItLikSp");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IT. Likučiai datai"));
    EXPECT_EQ(QApplication::focusWidget(), w->ebLaikotarpis);
    // Selected first, so that the typed digits replace whatever the field holds; leaving it turns
    // 240401 into 2024.04.01.
    w->ebLaikotarpis->selectAll();
    typeKeys(w->ebLaikotarpis, "240401");
    QTest::keyClick(w->ebLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(w->ebLaikotarpis->text(), "2024.04.01");
    EXPECT_EQ(QApplication::focusWidget(), w->ebTurtogrupe);
    move(w->panel->lbSF, "Padalinys", w->panel->sbSOI);
    move(w->panel->lbGF, "Padalinys", w->panel->sbGOI);
    press(core::ActionGerai);
    ASSERT_EQ(printed.size(), 1);
    const AssetPrintout &p = printed.first();
    EXPECT_EQ(p.report, fixedassets::AssetReport::Balances);
    ASSERT_EQ(p.result.lines.size(), 2);
    EXPECT_EQ(p.result.lines[0].InvNr, "205");  // department 1 first
    // 1200.00 + 120.00 + 2400.00; the depreciation is the two months of 10 on 101, as 205 has
    // none.
    EXPECT_DOUBLE_EQ(p.result.value, 3720);
    EXPECT_DOUBLE_EQ(p.result.depreciation, 20);
    ASSERT_EQ(p.fields.size(), 1);
    EXPECT_EQ(p.fields[0].group, "Padal");

    // "Trumpa" without sort fields shows nothing and the window stays usable.
    QTest::mouseClick(w->panel->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(w->rbT, Qt::LeftButton);
    press(core::ActionGerai);
    EXPECT_EQ(printed.size(), 1);
    EXPECT_TRUE(enabled(core::ActionGerai));

    // As the menu opens it, "Gerai" previews "Ataskaita".
    QTest::mouseClick(w->rbD, Qt::LeftButton);
    // Replaces the recorder, so this Gerai shows a window and adds nothing to the list.
    w->printout = &fixedassets::ShowAssetPrintout;
    press(core::ActionGerai);
    printforms::ReportPreviewWindow *preview = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<printforms::ReportPreviewWindow *>(x)) preview = v;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ataskaita"));
    preview->close();
    EXPECT_TRUE(enabled(core::ActionGerai));
}

TEST_F(AssetReportWindows, TheWriteOffsOfAQuarterByTheKeyboard) {
    AssetReportWindow *w = report("TfrmItPirkSp");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pirktas,nurašytas arba parduotas IT"));
    EXPECT_TRUE(w->rbPirkimas->isChecked());
    QTest::mouseClick(w->rbNurasymas, Qt::LeftButton);
    w->ebLaikotarpis->setFocus();
    typeKeys(w->ebLaikotarpis, "2024.04.01-2024.06.30");
    QTest::keyClick(w->ebLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->ebTurtogrupe);
    press(core::ActionGerai);
    ASSERT_EQ(printed.size(), 1);
    const AssetPrintout &p = printed.first();
    EXPECT_EQ(p.report, fixedassets::AssetReport::WriteOffs);
    EXPECT_EQ(p.period, "2024.04.01-2024.06.30");
    // 101 alone was written off within the quarter, with the March change in its value and both
    // months in its depreciation.
    ASSERT_EQ(p.result.lines.size(), 1);
    EXPECT_DOUBLE_EQ(p.result.lines[0].PradVerte, 1320);
    EXPECT_DOUBLE_EQ(p.result.lines[0].PradNusdv, 20);
    // The purchases of the same quarter: none.
    QTest::mouseClick(w->rbPirkimas, Qt::LeftButton);
    press(core::ActionGerai);
    // Both cards were bought before April. An empty result is still handed to the printout, unlike
    // Trumpa without sort fields, so the count goes up.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[1].result.lines.isEmpty());
}

}  // namespace
