/*
 * Drives the goods list and its printout over tables in the fixture's data folder. Set-up leaves
 * two goods, 101 and 102, and one price row for 102; a test adds what it needs, opens the list
 * window or the print dialog, sends keys or calls methods, and reads back the grid's model or the
 * tables. Questions go to a scripted prompter, so an answer is queued before the call that asks.
 * The printout test turns the dialog's texts into a range, the range into rows, and compares a
 * dump of the printed result with a stored golden text.
 */
#include "refdata/ui/goods_list_window.h"

#include "core/prompter.h"
#include "core/open_request.h"
#include "core/ui/dictionary_windows.h"
#include "core/widgets/sort_grid.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "core/company_settings.h"
#include "core/ui/text_list_printer.h"
#include "refdata/goods_list.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// For table and field names only. Each byte becomes one character, so a UTF-8 name with "š" would
// come out garbled; such texts go through fromUtf8 or QStringLiteral.
QString gl(const char *name) { return QString::fromLatin1(name); }

class GoodsListWindow : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        using namespace ddf;
        // Leftover rows would upset the delete test: a pard2 row with an item's code keeps that
        // item from being deleted, and the price count has to start from the single row added
        // below.
        emptyTables({prekes::table_, kainos::table_, pirkim2::table_, pard2::table_, pvid2::table_});
        addGoods(101, "Obuoliai");
        addGoods(102, "Kriaušės");
        // Only 102 has a price, so the count of price rows falling from 1 to 0 shows that deleting
        // the item took its prices too.
        addPrice(102, 1);
    }
    void addGoods(qint64 code, const char *name) {
        put(ddf::prekes::table_, {{ddf::prekes::PrKodas, code}, {ddf::prekes::PrPav, QString::fromUtf8(name)}});
    }
    void addPrice(qint64 goods, int list) {
        put(ddf::kainos::table_, {{ddf::kainos::Preke, goods}, {ddf::kainos::Kainorastis, list}});
    }
};

// Besides the columns' orders the list sorts by group, then code.
TEST_F(GoodsListWindow, CtrlSixSortsByGroupThenCode) {
    // With 100 added to group 2 below, group order gives 102 (group 1), then 100 and 101 (group
    // 2). Plain code order is 100, 101, 102, so the two sorts can't be mistaken for each other.
    const std::pair<qint64, int> groups[] = {{101, 2}, {102, 1}};
    for (const auto &[code, group] : groups)
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), gl(ddf::prekes::table_), {code}, {{gl(ddf::prekes::LNr), group}}));
    // The lowest code is inserted last: if equal groups kept the order of insertion, 101 would
    // come before 100.
    testsupport::InsertRow(dataFolder(), gl(ddf::prekes::table_),
                           {{gl(ddf::prekes::PrKodas), 100},
                            {gl(ddf::prekes::PrPav), QStringLiteral("Slyvos")},
                            {gl(ddf::prekes::LNr), 2}});
    core::DictionaryListWindow w(refdata::goodsListDef(), core::OpenRequest(QStringLiteral("TPrek")), nullptr);
    // Reads the model anew at each call, so the result follows the sort in force at that moment.
    auto codes = [&w] {
        QList<qint64> c;
        for (int r = 0; r < w.grid()->gridModel()->rowCount(); ++r)
            c << w.grid()->gridModel()->value(r, gl(ddf::prekes::PrKodas)).toLongLong();
        return c;
    };
    EXPECT_EQ(codes(), (QList<qint64>{100, 101, 102}));
    // The grid sorts on the key's release; no press is sent.
    QTest::keyRelease(w.grid(), Qt::Key_6, Qt::ControlModifier);
    EXPECT_EQ(codes(), (QList<qint64>{102, 100, 101}));
    QTest::keyRelease(w.grid(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(codes(), (QList<qint64>{100, 101, 102}));
}

TEST_F(GoodsListWindow, AnItemInUseStaysAndAnUnusedOneGoesWithItsPrices) {
    // This row puts 101 in use, which is what the first deletion must run into.
    testsupport::InsertRow(dataFolder(), gl(ddf::pard2::table_),
                           {{gl(ddf::pard2::PrKodas), 101}, {gl(ddf::pard2::FaktNr), 1}, {gl(ddf::pard2::EilNr), 1}});
    core::DictionaryListWindow list(refdata::goodsListDef(), core::OpenRequest("TPrek"), nullptr);
    ASSERT_EQ(list.grid()->gridModel()->rowCount(), 2);
    list.grid()->selectRow(0);
    ASSERT_EQ(list.currentKey().toLongLong(), 101);
    list.recordDelete();
    // The refusal is the only text: the question whether to delete is not reached for an item in
    // use.
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(rows(ddf::prekes::table_), 2);

    // The refused attempt's message is dropped here, or texts() would return it together with the
    // question below.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    // 101 was kept, so row 1 is still 102.
    list.grid()->selectRow(1);
    list.recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_EQ(rows(ddf::prekes::table_), 1);
    EXPECT_EQ(rows(ddf::kainos::table_), 0);
    EXPECT_EQ(list.grid()->gridModel()->rowCount(), 1);
}

TEST_F(GoodsListWindow, PrintDialogStartsWithBothPricesAndEnterWalksToGerai) {
    refdata::GoodsPrintDialog d;
    d.show();
    EXPECT_TRUE(d.salePriceBox()->isChecked());
    EXPECT_TRUE(d.costBox()->isChecked());
    d.codeEdit()->setFocus();
    QTest::keyClicks(d.codeEdit(), "100-");
    QTest::keyClick(d.codeEdit(), Qt::Key_Return);
    // focusWidget() is the dialog's own record of its focused child, so the check doesn't need the
    // dialog to be the active window.
    EXPECT_EQ(d.focusWidget(), d.groupEdit());
    EXPECT_TRUE(d.isVisible());
    // Escape in the second edit steps back to the first instead of closing the dialog.
    QTest::keyClick(d.groupEdit(), Qt::Key_Escape);
    EXPECT_EQ(d.focusWidget(), d.codeEdit());
    EXPECT_TRUE(d.isVisible());
    // Down moves on as Enter does; Enter in the last edit then accepts the dialog.
    QTest::keyClick(d.codeEdit(), Qt::Key_Down);
    QTest::keyClick(d.groupEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(GoodsListWindow, PrintoutNamesTheTypedRangesAboveTheFrame) {
    // The title is a shared setting that outlives the test, hence the reset once the printing is
    // done.
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), gl(ddf::prekes::table_), {102},
                                       {{gl(ddf::prekes::Artikulas), QStringLiteral("A-7")},
                                        {gl(ddf::prekes::RKaina), 12.5}}));
    refdata::GoodsPrintDialog d;
    d.codeEdit()->setText(QStringLiteral("102-"));
    d.costBox()->setChecked(false);
    // Declared before the printer, so the folder is removed only after the printer that writes
    // into it is gone.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("prek.pdf"));
    core::TextListPrinter p(printer);
    // The rows get their range from the same two edits that the layout finds in the dialog, so the
    // heading and the printed goods rest on the same input.
    const refdata::GoodsPrintRange range = refdata::goodsPrintRange(d.codeEdit()->text(), d.groupEdit()->text());
    EXPECT_EQ(core::printTextList(p, refdata::goodsPrintLayoutForDialog(d),
                                  refdata::goodsPrintRows(dataFolder(), range, true, false, 2, 2)),
              1);
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("refdata/goods_printout.txt"));
    for (const core::PageItem &it : p.description().page(0))
        if (it.text == QStringLiteral("A-7") || it.text == QStringLiteral("102"))
            EXPECT_EQ(it.pointSize, it.text == QStringLiteral("A-7") ? 9.0 : 10.0) << it.text.toStdString();
}

}  // namespace
