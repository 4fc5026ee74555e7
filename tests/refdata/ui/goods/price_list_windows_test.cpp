/*
 * Tests price lists as a list of lists, in their editor with its filter and search windows, and as
 * a printout. All tests build on the same data: three goods, two lists, and two price rows that
 * belong to list 1. An editor is opened with a request whose key names the list, or whose flags
 * ask for a new one or a copy. Effects are checked in the window and, through rows() and price(),
 * in the stored tables. Answers to questions are queued before the action, which in the case of a
 * copy is the constructor itself.
 */
#include "refdata/ui/price_list_windows.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "ddf/names.h"
#include "refdata/price_list_rows.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

QString pw(const char *name) { return QString::fromLatin1(name); }

class PriceListWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        using namespace ddf;
        emptyTables({prekes::table_, kainos::table_, kainrst::table_, pvm::table_});
        // All three goods use this 21 percent rate, so a net price of 100 becomes 121.00 gross.
        put(pvm::table_, {{pvm::PVMKod, 1}, {pvm::PVMPr1, 21.0}});
        // Prices are ten times the code (100, 110, 120), so a computed price shows which item it
        // came from. Goods 12 alone is in group 2, which lets a group operation reach just that
        // item.
        for (int code : {10, 11, 12})
            put(prekes::table_, {{prekes::PrKodas, code}, {prekes::LNr, code == 12 ? 2 : 1}, {prekes::PVMKodas, 1},
                                 {prekes::RKaina, 10.0 * code}});
        put(kainrst::table_, {{kainrst::Kodas, 1}, {kainrst::Pavadinimas, "Didmena"}, {kainrst::KainosBudas, 3}});
        // List 2 is stored without a price method, and the editor shows that as no choice (-1).
        put(kainrst::table_, {{kainrst::Kodas, 2}, {kainrst::Pavadinimas, "Mažmena"}});
        // In list 1, goods 10 is selected and 11 is not; neither has a price yet and 12 has no row
        // at all. The whole-list test depends on these three different states.
        put(kainos::table_, {{kainos::Preke, 10}, {kainos::Kainorastis, 1}, {kainos::Pazymeta, true}});
        put(kainos::table_, {{kainos::Preke, 11}, {kainos::Kainorastis, 1}, {kainos::Pazymeta, false}});
    }
    // Counts the stored price rows of one list. The name hides the inherited rows(table), so in
    // this fixture rows(1) means list 1.
    qint64 rows(int list) {
        return testsupport::ReadKeyRows(dataFolder(), pw(ddf::kainos::table_), pw(ddf::kainos::Kainorastis), {list})
            .size();
    }
    // Returns -1 when the row is missing, which keeps it apart from a stored price of 0. The key
    // order is goods, then list.
    double price(int list, int goods) {
        const auto row = testsupport::FindRow(dataFolder(), pw(ddf::kainos::table_), {goods, list});
        return row ? row->number(pw(ddf::kainos::Kaina)) : -1;
    }
    core::OpenRequest editing(int list) {
        core::OpenRequest r(QStringLiteral("TPoFKainor"));
        r.RecordKey = list;
        return r;
    }
};

TEST_F(PriceListWindows, TheListDeletesAListWithItsPricesAfterTheQuestion) {
    core::DictionaryListWindow list(refdata::priceListListDef(), core::OpenRequest("TPoFKainSr"), nullptr);
    ASSERT_EQ(list.grid()->gridModel()->rowCount(), 2);
    list.grid()->selectRow(0);
    // "Ne" is tried first: the two price rows must still be there before the second attempt
    // removes them.
    prompter_.answers = {core::Answer::No};
    list.recordDelete();
    EXPECT_EQ(rows(1), 2);
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai norite pašalinti kainoraštį?"});
    prompter_.answers = {core::Answer::Yes};
    list.recordDelete();
    EXPECT_EQ(rows(1), 0);
    EXPECT_EQ(list.grid()->gridModel()->rowCount(), 1);
    // "Kopija" hands the current list to the editor.
    const core::OpenRequest r = list.cardRequest(true, true);
    EXPECT_EQ(r.className, "TPoFKainor");
    // With list 1 deleted, list 2 is the current row, and its key goes into the request.
    EXPECT_EQ(r.RecordKey.toInt(), 2);
}

TEST_F(PriceListWindows, TheEditorShowsAListAndMovesOverTheLists) {
    refdata::PriceListEditorWindow w(editing(1));
    EXPECT_EQ(w.nameEdit()->text(), "Didmena");
    EXPECT_EQ(w.countLabel()->text(), "Iš viso: 2");
    EXPECT_TRUE(w.codeEdit()->isReadOnly());
    // The index in the box equals the stored method, 3 for list 1.
    EXPECT_EQ(w.methodBox()->currentIndex(), 3);
    EXPECT_FALSE(w.methodBox()->isEnabled());
    EXPECT_TRUE(w.panel()->isHidden());
    // 560 is the width with the panel closed; opening the panel widens the window and closing it
    // must bring back exactly this width.
    EXPECT_EQ(w.width(), 560);
    w.togglePanel();
    EXPECT_FALSE(w.panel()->isHidden());
    EXPECT_EQ(w.panelButton()->text(), "Skaičiavimas <<");
    EXPECT_GT(w.width(), 560);
    w.togglePanel();
    EXPECT_EQ(w.width(), 560);
    EXPECT_EQ(w.panelButton()->text(), "Skaičiavimas >>");
    // The panel is opened again so that the move to the next list happens with it showing.
    w.togglePanel();
    w.moveTo(int(refdata::PriceListMove::Next));
    EXPECT_EQ(w.list(), 2);
    EXPECT_EQ(w.countLabel()->text(), "Iš viso: 0");
    EXPECT_TRUE(w.codeEdit()->isReadOnly());  // not a new list
    EXPECT_EQ(w.methodBox()->currentIndex(), -1);
}

TEST_F(PriceListWindows, NewAndCopiedLists) {
    core::OpenRequest fresh(QStringLiteral("TPoFKainor"));
    fresh.NewRecordRequested = 1;
    refdata::PriceListEditorWindow w(fresh);
    // Lists 1 and 2 exist, so the new one gets the next code, 3.
    EXPECT_EQ(w.list(), 3);
    EXPECT_EQ(w.nameEdit()->text(), "");
    // The new list is renamed and re-coded while it has no rows.
    w.nameEdit()->setText("Akcija");
    // setText() clears the edit's modified flag and doesn't emit editingFinished(), so the test
    // supplies both to look like a typed change.
    w.nameEdit()->setModified(true);
    emit w.nameEdit()->editingFinished();
    w.codeEdit()->setText("9");
    w.codeEdit()->setModified(true);
    emit w.codeEdit()->editingFinished();
    EXPECT_EQ(w.list(), 9);
    // The name is read from the table under the new code, which shows that both changes were saved
    // and that the name moved along with the code.
    EXPECT_EQ(refdata::priceListName(dataFolder(), 9), "Akcija");
    // Its first row fixes its code.
    EXPECT_FALSE(w.codeEdit()->isReadOnly());
    const int row = w.rows()->appendBlankRow();
    ASSERT_TRUE(w.rows()->setText(row, refdata::PriceListRows::Goods, "12"));
    EXPECT_TRUE(w.codeEdit()->isReadOnly());
    prompter_.asked.clear();

    core::OpenRequest copy = editing(1);
    // A copy needs both flags, with the record key naming the source list.
    copy.NewRecordRequested = copy.CopyRequested = 1;
    // Queued before the editor is built, because its constructor asks the question.
    prompter_.answers = {core::Answer::Yes};
    refdata::PriceListEditorWindow c(copy);
    EXPECT_EQ(prompter_.texts(), QStringList{"Daryti šio kainoračio kopiją?"});
    // The first half of the test left 9 as the highest code, so the copy becomes 10. It takes over
    // the two rows and the name of list 1.
    EXPECT_EQ(c.list(), 10);
    EXPECT_EQ(rows(10), 2);
    EXPECT_EQ(c.nameEdit()->text(), "Didmena");
}

// The filter and search windows work over the shown list's rows only.
TEST_F(PriceListWindows, TheFilterAndSearchWindowsKeepToTheShownList) {
    using namespace ddf;
    // In list 1 only goods 11 now costs more than 1. Goods 12 costs 9, but in list 2, so it would
    // turn up if the filter looked beyond the shown list.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), pw(kainos::table_), {11, 1}, {{pw(kainos::Kaina), 7.0}}));
    put(kainos::table_, {{kainos::Preke, 12}, {kainos::Kainorastis, 1}});
    put(kainos::table_, {{kainos::Preke, 12}, {kainos::Kainorastis, 2}, {kainos::Kaina, 9.0}});
    QMdiArea area;
    // The area takes over the editor, so the test doesn't delete it.
    auto *w = new refdata::PriceListEditorWindow(editing(1));
    area.addSubWindow(w);
    area.show();
    auto shown = [w] {
        QList<qint64> c;
        for (int r = 0; r < w->rows()->rowCount(); ++r) c << w->rows()->goodsCode(r);
        return c;
    };
    ASSERT_EQ(shown(), (QList<qint64>{10, 11, 12}));

    // "Kaina" above 1: only goods 11 of this list.
    QTest::mouseClick(w->filterButton(), Qt::LeftButton);
    core::TfFilterForm *filter = w->filterButton()->FilterForm();
    ASSERT_TRUE(filter);
    core::TFilterRow *row = filter->filterBox()->rows().value(0);
    ASSERT_TRUE(row);
    row->fieldList()->setCurrentIndex(2);
    row->conditionList()->setCurrentIndex(2);  // "Daugiau"
    QTest::keyClicks(row->valueEdit(), "1");
    filter->SBFilterClick();
    EXPECT_EQ(shown(), QList<qint64>{11});
    EXPECT_EQ(w->countLabel()->text(), "Iš viso: 1");
    EXPECT_TRUE(w->filterButton()->isChecked());
    // A right click shows every row again.
    QTest::mouseClick(w->filterButton(), Qt::RightButton);
    EXPECT_EQ(shown(), (QList<qint64>{10, 11, 12}));

    // "Kodas" 12: the row of this list becomes current.
    w->grid()->setCurrentIndex(w->rows()->index(0, 0));
    QTest::mouseClick(w->findButton(), Qt::LeftButton);
    core::TfFindForm *find = w->findButton()->FindForm();
    ASSERT_TRUE(find);
    core::TFindRow *key = find->findBox()->rows().value(0);
    ASSERT_TRUE(key);
    key->fieldList()->setCurrentIndex(0);
    QTest::keyClicks(key->valueEdit(), "12");
    find->SBLocateClick();
    ASSERT_TRUE(w->grid()->currentIndex().isValid());
    // The cursor was put on goods 10 beforehand, so standing on 12 shows that the search moved it.
    EXPECT_EQ(w->rows()->goodsCode(w->grid()->currentIndex().row()), 12);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join("|").toStdString();

    // On the next list a filtered view is let go; list 2 holds no goods 11.
    filter->SBFilterClick();
    ASSERT_EQ(shown(), QList<qint64>{11});
    w->moveTo(int(refdata::PriceListMove::Next));
    EXPECT_EQ(w->list(), 2);
    // Goods 12 costs 9 in list 2 and would pass the filter as well, so it is the released button
    // that shows the filter was dropped.
    EXPECT_FALSE(w->filterButton()->isChecked());
    EXPECT_EQ(shown(), QList<qint64>{12});
    key->valueEdit()->setText("11");
    // Searching from the start covers the whole list wherever the cursor stands. Goods 11 exists
    // in list 1 only, so finding it would mean the search had left the shown list.
    find->fromStartBox()->setChecked(true);
    find->SBLocateClick();
    EXPECT_EQ(prompter_.texts(), QStringList{"Toks įrašas nerastas."});
}

TEST_F(PriceListWindows, WholeListOperationsAskWhenWarnedAndKeepTheCurrentRow) {
    refdata::PriceListEditorWindow w(editing(1));
    // Row 1 is goods 11. Filling the list adds goods 12, and afterwards the cursor is identified
    // by goods code and column, not by the row number alone.
    w.grid()->setCurrentIndex(w.rows()->index(1, refdata::PriceListRows::Price));
    prompter_.answers = {core::Answer::Yes};
    w.fillAll();
    EXPECT_EQ(w.countLabel()->text(), "Iš viso: 3");
    EXPECT_EQ(w.rows()->goodsCode(w.grid()->currentIndex().row()), 11);
    EXPECT_EQ(w.grid()->currentIndex().column(), int(refdata::PriceListRows::Price));
    // Warned: "Ne" changes nothing; unwarned: no question.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::No};
    w.recalculate();
    EXPECT_EQ(prompter_.texts(), QStringList{"Pažymėtoms prekėms bus perskaičiuojama kaina. Tęsti?"});
    // Still 0, the price the row started with: the refused recalculation wrote nothing.
    EXPECT_EQ(price(1, 10), 0);
    prompter_.asked.clear();
    w.warnBox()->setChecked(false);
    w.recalculate();
    EXPECT_TRUE(prompter_.asked.empty());
    // Goods 10 takes its 100 from the goods table. 12 came in through fillAll() already selected,
    // while 11 was never selected and keeps 0.
    EXPECT_DOUBLE_EQ(price(1, 10), 100);
    EXPECT_DOUBLE_EQ(price(1, 12), 120);  // filled selected
    EXPECT_DOUBLE_EQ(price(1, 11), 0);    // not selected
    EXPECT_EQ(w.rows()->data(w.rows()->index(0, refdata::PriceListRows::GrossPrice)).toString(), "121.00");
    // Text that isn't a number is answered with a message, even though the warnings are switched
    // off.
    w.surchargeEdit()->setText("x");
    w.setSurcharge();
    EXPECT_EQ(prompter_.texts(), QStringList{"Blogas antkainio procentas."});
    // markGroup() applies the state of the box: the first call selects goods 12, the second, with
    // the box cleared, unselects it. That leaves only goods 10 selected for removal, so three rows
    // become two.
    w.markGroup(2);
    w.selectedBox()->setChecked(false);
    w.markGroup(2);
    w.removeSelected();
    EXPECT_EQ(rows(1), 2);  // goods 10 went, 12 was unselected
    w.grid()->setCurrentIndex(w.rows()->index(0, 0));
    w.recordDelete();
    EXPECT_EQ(rows(1), 1);
    EXPECT_EQ(w.countLabel()->text(), "Iš viso: 1");
}

TEST_F(PriceListWindows, ThePrintoutOfAList) {
    // The shared title is kept and put back after printing, so other tests see it unchanged.
    const QString title = core::companySettings().companyTitle;
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    // The figures agree with each other: 100 plus 12.5 percent is 112.5, and with 21 percent on
    // top 136.125, stored as 136.13.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), pw(ddf::kainos::table_), {10, 1},
                                       {{pw(ddf::kainos::Antkainis), 12.5},
                                        {pw(ddf::kainos::Kaina), 112.5},
                                        {pw(ddf::kainos::KainaSuPVM), 136.13}}));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("kain.pdf"));
    core::TextListPrinter p(printer);
    // The date is passed in as a constant, so the golden text doesn't depend on the day the test
    // runs.
    EXPECT_EQ(core::printTextList(p, refdata::priceListPrintLayout(QStringLiteral("Didmena"), QDate(2026, 12, 13)),
                                  refdata::priceListPrintRows(dataFolder(), 1, 2)),
              2);
    core::companySettings().companyTitle = title;
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("refdata/price_list_printout.txt"));
}

}  // namespace
