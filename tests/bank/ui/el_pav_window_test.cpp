// "Elektroniniai pavedimai" used as a person uses it: the period typed, a
// tab and its bank chosen, "Atrinkti", a row unmarked with the keyboard, the
// file exported, the payment opened.
#include "bank/ui/el_pav_window.h"

#include "bank/orders/order_selection.h"
#include "bank/ui/order_rows_model.h"
#include "core/clock.h"
#include "core/prompter.h"
#include "core/widgets/find_window.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>


namespace {

using testsupport::InsertRow;

// Works the payment orders window over two payments to one supplier, from the period and tab
// through the selection to the exported file. The company row gives the payer's side of the
// export, the supplier row the receiver's, and the invoice rows the purpose text. Messages go to a
// scripted prompter, so a test reads them instead of being stopped by a dialog. chooseTab has to
// run before a selection, because the window asks for a payment method first.
class ElPavWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed because the window opens with today as both ends of its period; the
        // first test expects 2024.03.20 twice.
        core::setClock(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        scope_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        testsupport::SetFirstRow(dataFolder(), QStringLiteral("IMONE.DB"),
                                 {{"IMPAV", "UAB Tarvelis"}, {"IMKOD", "111222333"}, {"BPAV1", "Mano bankas"},
                                  {"BKOD1", "73000"}, {"ASASK1", "LT601010012345678901"}},
                                 testsupport::SetBy::Text);
        InsertRow(dataFolder(), "Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Ąžuolas"}, {"Ikodas", "300111"},
                                                {"Sasknr1", "LT11"}, {"Banki", "70440"}, {"Boadr", "SEB"}});
        // Both number and amount come from n: payment 10 is dated 2024.03.05 with 110.00 and
        // payment 11 is dated 2024.03.06 with 111.00. Each pays one invoice, F10 or F11, of the
        // same amount.
        for (int n : {10, 11}) {
            InsertRow(dataFolder(), "mok1.db", {{"Mnum", n}, {"Mbud", 1}, {"Mdata", QStringLiteral("2024.03.0%1").arg(n - 5)},
                                                {"Tpkodas", 7}, {"VSuma", 100.0 + n}, {"Vkodas", 0}, {"Pnum", QString::number(n)},
                                                {"Tpoz", "T"}});
            InsertRow(dataFolder(), "mok2.db", {{"Mnum", n}, {"Mbud", 1}, {"FaktNr", n}, {"TfaktNr", QStringLiteral("F%1").arg(n)},
                                                {"Faktd", "2024.03.01"}, {"Suma", 100.0 + n}});
        }
    }
    void TearDown() override {
        // The prompter's scope ends before the session and the company folder go, the reverse of
        // the order in SetUp.
        scope_.reset();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // The tab's page shown and its bank, method and file typed.
    void chooseTab(bank::TPoFElPav &w, int tab, const QString &file) {
        QTabBar *bar = w.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(w.tabs()->currentIndex(), tab);
        const auto &c = w.tab(tab);
        c.bank->setFocus();
        // Home picks the first bank whatever was chosen before, so the index is known to be 0.
        QTest::keyClick(c.bank, Qt::Key_Home);
        ASSERT_EQ(c.bank->currentIndex(), 0);
        QTest::keyClicks(c.method, QStringLiteral("1"));
        QTest::keyClick(c.method, Qt::Key_Tab);
        c.file->clear();
        QTest::keyClicks(c.file, file);
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_, whose address it is given, so it is destroyed first.
    std::unique_ptr<core::ScopedPrompter> scope_;
};

TEST_F(ElPavWindowTest, SelectUnmarkExportAndOpen) {
    bank::TPoFElPav w(dataFolder(), work_.path(), pdbPath());
    std::vector<core::OpenRequest> opened;
    // Requests to open a document are collected here, so the payment's own window is not needed.
    w.opener = [&opened](const core::OpenRequest &r) { opened.push_back(r); };
    w.show();
    EXPECT_EQ(w.periodEdit()->text(), QStringLiteral("2024.03.20-2024.03.20"));
    EXPECT_FALSE(w.grid()->isEnabled());

    const QString file = work_.filePath(QStringLiteral("kiti.mok"));
    chooseTab(w, 7, file);
    // The bank code and the account belong to the first bank of the company row, BKOD1 and ASASK1,
    // filled in by choosing the bank.
    EXPECT_EQ(w.tab(7).bankCode->text(), QStringLiteral("73000"));
    EXPECT_EQ(w.tab(7).account->text(), QStringLiteral("LT601010012345678901"));
    // Exporting before a selection.
    QTest::mouseClick(w.tab(7).exportButton, Qt::LeftButton);
    // Must hold before the next line, as last() may not be called on an empty list.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Atrinkite pavedimus, kuriuos norėsite eksportuoti."));

    // Selected so that the typed period replaces the old one. The default period is the single day
    // 2024.03.20, which holds neither payment; all of March holds both.
    w.periodEdit()->selectAll();
    QTest::keyClicks(w.periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w.periodEdit(), Qt::Key_Return);
    QTest::mouseClick(w.selectButton(), Qt::LeftButton);
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_TRUE(w.grid()->isEnabled());
    // The field shows the purpose of the current row, here the first: invoice F10, its date with a
    // two-digit year, the amount 110.00 and a closing "; ".
    EXPECT_EQ(w.purposeEdit()->text(), QStringLiteral("Sask.F10-24.03.01-110.00; "));

    // The second row unmarked with the space bar on its "Formuoti" cell.
    w.grid()->setFocus();
    w.grid()->setCurrentIndex(w.model()->index(1, 8));
    QTest::keyClick(w.grid(), Qt::Key_Space);
    // Read from the work table and not from the grid, to show that the key changed the data behind
    // it.
    EXPECT_FALSE(w.workTable().rows().at(1).Formuoti);
    // "Mokesčiai" picked from its list.
    w.grid()->setCurrentIndex(w.model()->index(0, 14));
    QTest::keyClick(w.grid(), Qt::Key_F2);
    // An item view makes its cell editors children of the viewport, so the open list is found
    // there. It exists only while the cell is being edited.
    auto *charges = w.grid()->viewport()->findChild<QComboBox *>();
    ASSERT_NE(charges, nullptr);
    QTest::keyClick(charges, Qt::Key_Down);
    // Tab ends the editing and writes the choice to the row; the check below reads the row itself.
    QTest::keyClick(charges, Qt::Key_Tab);
    EXPECT_EQ(w.workTable().rows().at(0).Mokesciai, QStringLiteral("gavėjo"));
    // The purpose edited below the grid goes to the row.
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    QTest::keyClicks(w.purposeEdit(), QStringLiteral("X"));
    EXPECT_EQ(w.workTable().rows().at(0).Paskirtis, QStringLiteral("Sask.F10-24.03.01-110.00; X"));

    QTest::mouseClick(w.tab(7).exportButton, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Eksportas atliktas sėkmingai."));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One line only, since payment 11 was unmarked; it carries the X typed above. The supplier's
    // name is in the Windows-1257 code page, where the bytes C0 and FE are "Ą" and "ž". A string
    // read as UTF-8 would not match.
    EXPECT_EQ(bytes.toStdString(), QByteArray("10,2024.03.05,,\"UAB Tarvelis\",73000,LT601010012345678901,110.00,EUR,300111,"
                                "\"UAB \xC0\xFEuolas\",70440,LT11,,,\"Sask.F10-24.03.01-110.00; X\"\r\n").toStdString());

    QTest::mouseClick(w.openButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.at(0).className, QStringLiteral("TMokejimas"));
    // The current row is still the first, so its payment number 10 is asked for.
    EXPECT_EQ(opened.at(0).DocumentToOpen, 10);

    // "Atžymėti visus", then a tab change empties the selection.
    QTest::mouseClick(w.unmarkAllButton(), Qt::LeftButton);
    EXPECT_FALSE(w.workTable().rows().at(0).Formuoti);
    QTest::mouseClick(w.tabs()->tabBar(), Qt::LeftButton, {}, w.tabs()->tabBar()->tabRect(2).center());
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_FALSE(w.openButton()->isEnabled());
}

// The find and filter buttons above the grid work on the selected rows.
TEST_F(ElPavWindowTest, FindAndFilterOverTheSelection) {
    QMdiArea area;  // a document window: the search and filter windows do not wait
    // The sub-window takes the window over and the area on the stack destroys it, so it is not
    // deleted here.
    auto *w = new bank::TPoFElPav(dataFolder(), work_.path(), pdbPath());
    area.addSubWindow(w);
    area.show();
    w->show();
    EXPECT_FALSE(w->filterButton()->isEnabled());
    chooseTab(*w, 7, work_.filePath(QStringLiteral("kiti.mok")));
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Return);
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    ASSERT_EQ(w->model()->rowCount(), 2);
    // Reads the payment numbers from the model's rows, in their order, so the checks below see
    // what a filter leaves.
    const auto shown = [w] {
        QList<qint64> n;
        for (const bank::OrderRow &r : w->model()->rows()) n << r.MNum;
        return n;
    };

    // "MNum" equal to 11: that payment alone, also in the export.
    QTest::mouseClick(w->filterButton(), Qt::LeftButton);
    core::TfFilterForm *filter = w->filterButton()->FilterForm();
    ASSERT_TRUE(filter);
    ASSERT_TRUE(filter->isVisible());
    core::TFilterRow *row = filter->filterBox()->rows().value(0);
    ASSERT_TRUE(row);
    // The field is found by its text, so the test does not depend on its place in the list. A name
    // not found gives -1, which the next line catches.
    row->fieldList()->setCurrentIndex(row->fieldList()->findText(QStringLiteral("MNum")));
    ASSERT_GE(row->fieldList()->currentIndex(), 0);
    QTest::keyClicks(row->valueEdit(), QStringLiteral("11"));
    QTest::mouseClick(filter->findChild<QPushButton *>(QStringLiteral("SBFilter")), Qt::LeftButton);
    EXPECT_EQ(shown(), QList<qint64>{11});
    EXPECT_TRUE(w->filterButton()->isChecked());
    // With payment 10 filtered out, the purpose field has moved to payment 11's row.
    EXPECT_EQ(w->purposeEdit()->text(), QStringLiteral("Sask.F11-24.03.01-111.00; "));
    QTest::mouseClick(w->tab(7).exportButton, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Eksportas atliktas sėkmingai."));
    QFile f(w->tab(7).file->text());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Day 06 is 11 - 5 from the set-up. If the filter did not reach the export, the file would
    // begin with payment 10.
    EXPECT_TRUE(f.readAll().startsWith("11,2024.03.06,"));
    // A new selection keeps the filter; a right click lets it go.
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), QList<qint64>{11});
    QTest::mouseClick(w->filterButton(), Qt::RightButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element lists above do without them.
    EXPECT_EQ(shown(), (QList<qint64>{10, 11}));
    EXPECT_FALSE(w->filterButton()->isChecked());

    // The search for "MNum" 11 makes its row current.
    w->grid()->setCurrentIndex(w->model()->index(0, 0));
    QTest::mouseClick(w->findButton(), Qt::LeftButton);
    core::TfFindForm *find = w->findButton()->FindForm();
    ASSERT_TRUE(find);
    core::TFindRow *key = find->findBox()->rows().value(0);
    ASSERT_TRUE(key);
    key->fieldList()->setCurrentIndex(key->fieldList()->findText(QStringLiteral("MNum")));
    QTest::keyClicks(key->valueEdit(), QStringLiteral("11"));
    QTest::mouseClick(find->findChild<QPushButton *>(QStringLiteral("SBLocate")), Qt::LeftButton);
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);
    EXPECT_EQ(w->purposeEdit()->text(), QStringLiteral("Sask.F11-24.03.01-111.00; "));

    // A filter goes with the table at a tab change.
    QTest::mouseClick(w->filterButton(), Qt::LeftButton);
    // The filter window kept from before is used again with its condition not typed anew.
    QTest::mouseClick(filter->findChild<QPushButton *>(QStringLiteral("SBFilter")), Qt::LeftButton);
    ASSERT_TRUE(w->filterButton()->isChecked());
    QTest::mouseClick(w->tabs()->tabBar(), Qt::LeftButton, {}, w->tabs()->tabBar()->tabRect(2).center());
    EXPECT_FALSE(w->filterButton()->isChecked());
    EXPECT_FALSE(w->filterButton()->isEnabled());
    EXPECT_EQ(w->model()->rowCount(), 0);
    // The export gave the only message of the whole test; selecting, filtering and searching asked
    // nothing.
    EXPECT_TRUE(prompter_.texts().size() == 1) << prompter_.texts().join(u'|').toStdString();
}

TEST_F(ElPavWindowTest, TheSettingsOfTheTabsAreKept) {
    {
        // The inner block destroys this window before the next is built, so the second can only
        // know the values from what was kept at closing. The path is typed but nothing is
        // exported, so no such file is written.
        bank::TPoFElPav w(dataFolder(), work_.path(), pdbPath());
        chooseTab(w, 4, QStringLiteral("/tmp/sw.txt"));
        QTest::mouseClick(w.tab(4).asask20, Qt::LeftButton);
        w.close();
    }
    bank::TPoFElPav again(dataFolder(), work_.path(), pdbPath());
    EXPECT_EQ(again.tabs()->currentIndex(), 4);
    EXPECT_EQ(again.tab(4).method->text(), QStringLiteral("1"));
    EXPECT_EQ(again.tab(4).file->text(), QStringLiteral("/tmp/sw.txt"));
    EXPECT_TRUE(again.tab(4).asask20->isChecked());
    EXPECT_EQ(again.tab(4).bank->currentIndex(), 0);
    // "Atrinkti" without a method on another tab.
    QTest::mouseClick(again.tabs()->tabBar(), Qt::LeftButton, {}, again.tabs()->tabBar()->tabRect(5).center());
    QTest::mouseClick(again.selectButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nenurodytas mokėjimo būdas."));
    QTest::mouseClick(again.negativeButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nenurodytas mokėjimo būdas."));
}

}  // namespace
