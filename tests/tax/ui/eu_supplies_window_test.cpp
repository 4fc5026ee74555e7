/*
 * Checks the window that sums sales to buyers in other EU states, from the selection through the
 * grid to the CSV and form files. The fixture stores buyers and sales, and openForm() types the
 * period and output folder before it starts the selection. One test writes the files with
 * triangular trade marked for a buyer. The other searches and filters the grid and shows that
 * hidden rows still count in the total and the CSV.
 */
#include "tax_window_fixture.h"

#include "core/clock.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "core/widgets/find_window.h"
#include "tax/ui/eu_supplies_window.h"
#include "tax/ui/selection_grid_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class EuSupplies : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A fixed day after the sales keeps the results from depending on when the tests run.
        core::setClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        // Emptied first, so that rows already in these tables cannot affect how the buyers and
        // items below are read.
        for (const char *t : {"Pirktiek.db", "Mter.db", "Lentyna.db", "prekes.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        insert("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}});
        insert("Lentyna.db", {{"Lnr", 1}, {"Poz", "1"}});  // kept in stock: goods
        insert("Lentyna.db", {{"Lnr", 2}});                // services
        // An item reaches goods or services through its LNr: item 10 leads to row 1 of Lentyna.db
        // and counts as goods, item 20 to row 2 and counts as services.
        insert("prekes.db", {{"PrKodas", 10}, {"LNr", 1}});
        insert("prekes.db", {{"PrKodas", 20}, {"LNr", 2}});
        // Buyers 1 and 5 are to be listed. The others must be left out: a Lithuanian code, the
        // same prefix in small letters, and no code at all.
        const std::tuple<int, const char *, const char *> buyers[] = {
            {1, "PL5210001", "Polska Sp. z o.o."}, {2, "LT111", "Lietuvos UAB"}, {3, "lt222", "Kita UAB"},
            {4, "", "Be kodo"}, {5, "DE123", "Deutsche GmbH"}};
        for (const auto &[code, vat, name] : buyers)
            insert("Pirktiek.db", {{"Tpkodas", code}, {"PVMMokKodas", vat}, {"TPav", QString::fromUtf8(name)}});
        // Sales 1 and 2 add up for one buyer: goods 100.40 + 200 = 300.40, services 50.10. The
        // sales to be left out carry 999, so one let in by mistake would stand out in the sums.
        sale(1, 1, "T", {{10, 100.40}, {20, 50.10}});
        sale(2, 1, "T", {{10, 200}});
        sale(3, 2, "T", {{10, 999}});
        sale(4, 3, "T", {{10, 999}});
        sale(5, 4, "T", {{10, 999}});
        sale(6, 5, "T", {{99, 30}});  // an unknown item counts as services
        sale(7, 1, "", {{10, 999}});  // not confirmed
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override {
        // Replaces the fixed time with a null one, so that April 2024 does not stay set for later
        // tests.
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    // Stores a sale header and its lines, numbered from 1. The date is within the period that
    // openForm() types, so a sale is left out because of its buyer or an empty `tpoz`, not its
    // date.
    void sale(int nr, int buyer, const char *tpoz, std::initializer_list<std::pair<int, double>> lines) {
        insert("pard1.db", {{"FaktNr", nr}, {"FaktD", "2024.03.10"}, {"TpKodas", buyer}, {"MTerm", "30"}, {"TPoz", tpoz}});
        int n = 0;
        for (const auto &[item, amount] : lines)
            insert("pard2.db", {{"FaktNr", nr}, {"EilNr", ++n}, {"PrKodas", item}, {"PrSuma", amount}});
    }
    // The period and the folder must be typed before Button1 is clicked, because the selection
    // works from them. Returns null if the window did not open, which the tests assert on.
    tax::TfForma0564 *openForm() {
        auto *w = open<tax::TfForma0564>("TfForma0564");
        if (!w) return nullptr;
        typeInto(w->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
        typeInto(w->edit("EditFailas"), out_.path());
        QTest::mouseClick(w->button("Button1"), Qt::LeftButton);
        QApplication::processEvents();
        activate(w);
        return w;
    }
    // Takes the first five columns; the one after them holds the triangular trade box.
    QStringList shown(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << g->item(r, c)->text();
            out << cells.join(u'|');
        }
        return out;
    }
    QTemporaryDir out_;
};

TEST_F(EuSupplies, BuyersOfOtherStatesSummedAndWrittenWithTriangularTrade) {
    // Set before the window opens and in force until the test ends, so program starts are recorded
    // in `calls` and not carried out.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::TfForma0564 *w = openForm();
    ASSERT_TRUE(w);
    QTableWidget *g = w->grid();
    // The VAT code is split into state and number, "PL5210001" into PL and 5210001. The unknown
    // item 99 puts the German buyer's 30 under services.
    EXPECT_EQ(shown(g), QStringList({"PL|5210001|Polska Sp. z o.o.|300.40|50.10", "DE|123|Deutsche GmbH|0.00|30.00"}));
    // 300.40 + 50.10 + 30.00, padded on the left to a fixed width.
    EXPECT_EQ(w->totalText(), QStringLiteral("         380.50"));
    // Triangular trade for the first buyer, by the mouse on its box.
    const QRect cell = g->visualItemRect(g->item(0, 5));
    // The box sits at the left of its cell, so the click goes 10 pixels in from that edge and not
    // to the middle.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_TRUE(w->selection().rows()[0].TrikampP);

    QTest::mouseClick(w->button("SpeedButton3"), Qt::LeftButton);
    QFile csv(QDir(out_.path()).filePath(QStringLiteral("Forma0564.CSV")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file is in code page 1257 and is decoded before comparing. Just its ending is compared,
    // so text ahead of the column titles does not matter.
    EXPECT_TRUE(text::fromCp1257(csv.readAll()).endsWith(
        QStringLiteral("Valstybė;Klientas;Pavadinimas;Prekių suma;Paslaugų suma;\r\n"
                       "PL;5210001;Polska Sp. z o.o.;300.40;50.10;\r\nDE;123;Deutsche GmbH;0.00;30.00;\r\n")));

    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(w->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    QFile f(QDir(out_.path()).filePath(QStringLiteral("FR0564.ffdata")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The number after the dash is the buyer's row. For the marked buyer goods and services go
    // together into E18-1, 350.50 rounded to 351, and E13-1 stays empty; the unmarked buyer's 30
    // is found in E14-2.
    EXPECT_TRUE(xml.contains("<Field Name=\"E18-1\">351</Field>"));  // 300.40 + 50.10
    EXPECT_TRUE(xml.contains("<Field Name=\"E13-1\"></Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E11-2\">DE</Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E14-2\">30</Field>"));
    // Answering "Ne" starts no program, yet the file has been written and the window closes.
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_FALSE(find<tax::TfForma0564>());
}

TEST_F(EuSupplies, SearchAndFilterOverTheGridLeaveTotalAndCsvOnEveryRow) {
    tax::TfForma0564 *w = openForm();
    ASSERT_TRUE(w);
    QTableWidget *g = w->grid();
    ASSERT_EQ(g->rowCount(), 2);
    core::TFilterButton *filterButton = w->gridSearch()->filterButton();
    core::TFindButton *findButton = w->gridSearch()->findButton();
    EXPECT_EQ(filterButton->toolTip(), QStringLiteral("Filtras"));
    EXPECT_EQ(findButton->toolTip(), QStringLiteral("Paieška"));
    // The filter hides rows and does not remove them, so row numbers stay the same and the visible
    // ones are found by asking the grid.
    auto visible = [g] {
        QList<int> rows;
        for (int r = 0; r < g->rowCount(); ++r)
            if (!g->isRowHidden(r)) rows << r;
        return rows;
    };

    // "Paieška": the name typed, the buyer's row becomes current.
    g->setCurrentCell(0, 2);
    QTest::mouseClick(findButton, Qt::LeftButton);
    core::TfFindForm *find = findButton->FindForm();
    ASSERT_TRUE(find && find->isVisible());
    core::TFindRow *key = find->findBox()->rows().value(0);
    ASSERT_TRUE(key);
    QTest::keyClicks(key->fieldList(), "Pav");
    EXPECT_EQ(key->fieldList()->currentText(), QStringLiteral("Pavadinimas"));
    // Small letters and a part of the name are enough to find "Deutsche GmbH".
    QTest::keyClicks(key->valueEdit(), "deut");
    QTest::mouseClick(find->findChild<QPushButton *>("SBLocate"), Qt::LeftButton);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_FALSE(find->isVisible());

    // "Filtras": goods above 100 leave the Polish buyer alone in the grid.
    QTest::mouseClick(filterButton, Qt::LeftButton);
    core::TfFilterForm *filter = filterButton->FilterForm();
    ASSERT_TRUE(filter && filter->isVisible());
    core::TFilterRow *row = filter->filterBox()->rows().value(0);
    ASSERT_TRUE(row);
    QTest::keyClicks(row->fieldList(), "Prek");
    EXPECT_EQ(row->fieldList()->currentText(), QStringLiteral("Prekių suma"));
    QTest::keyClicks(row->conditionList(), "Daugiau");
    EXPECT_EQ(row->conditionList()->currentText(), QStringLiteral("Daugiau"));
    QTest::keyClicks(row->valueEdit(), "100");
    QTest::mouseClick(filter->findChild<QPushButton *>("SBFilter"), Qt::LeftButton);
    // Goods of 300.40 pass "above 100" and 0.00 does not. The search had left row 1 current, and
    // as that row is now hidden, the current row moves to 0.
    EXPECT_EQ(visible(), QList<int>{0});
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_TRUE(filterButton->isChecked());
    // The total, its recount and the CSV file stay on every row.
    QTest::mouseClick(w->findChild<QPushButton *>("SpeedButton9"), Qt::LeftButton);
    EXPECT_EQ(w->totalText(), QStringLiteral("         380.50"));
    QTest::mouseClick(w->button("SpeedButton3"), Qt::LeftButton);
    QFile csv(QDir(out_.path()).filePath(QStringLiteral("Forma0564.CSV")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text::fromCp1257(csv.readAll()).endsWith(
        QStringLiteral("PL;5210001;Polska Sp. z o.o.;300.40;50.10;\r\nDE;123;Deutsche GmbH;0.00;30.00;\r\n")));

    // A right click shows every row; an edited sum counts in the next filter.
    QTest::mouseClick(filterButton, Qt::RightButton);
    EXPECT_EQ(visible(), (QList<int>{0, 1}));
    activate(w);
    const QRect cell = g->visualItemRect(g->item(1, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(g, Qt::Key_F2);
    QWidget *editor = g->indexWidget(g->currentIndex());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "150");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor's data is committed queued
    // The edit reaches the selection's own row and not just the cell, so the next filter compares
    // 150 with 100 and keeps the German buyer.
    EXPECT_DOUBLE_EQ(w->selection().rows()[1].Suma, 150);
    QTest::mouseClick(filterButton, Qt::LeftButton);
    // The filter window still holds the earlier condition, so it is applied again without
    // retyping.
    QTest::mouseClick(filter->findChild<QPushButton *>("SBFilter"), Qt::LeftButton);
    EXPECT_EQ(visible(), (QList<int>{0, 1}));
    // A new selection keeps the filter: the sum typed is gone again.
    QTest::mouseClick(w->button("Button1"), Qt::LeftButton);
    QApplication::processEvents();
    // The sales are read anew, so the German buyer's goods are back at 0.00 and the condition
    // hides the row.
    EXPECT_EQ(visible(), QList<int>{0});
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("CSV failas suformuotas: ") + csv.fileName()});
}

}  // namespace
