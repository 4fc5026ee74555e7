// The receipt list window as a person uses it: opened by class name, the
// lines of the current receipt with their goods names, the totals, the keys
// that move between controls, and what its printout copies.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "reports/ui/register_receipts_window.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Drives the receipt list window inside a live QMdiArea, against three small tables filled before
// each test. Receipt 5 has three goods lines and receipt 6 has none, so moving the current row in
// the first grid must change the second. Both tests open the window through the form registry, so
// the registration in SetUp has to come first, and the area has to be the active window or the
// focus checks cannot work. One test follows the amounts from the tables to the labels, grids and
// printout container; the other follows the focus and the closing.
class ReceiptListWindow : public journaltest::JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // Emptied first, so that the row counts and sums below rest on the rows put here alone.
        for (const char *t : {"cekis1.db", "cekis2.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerReceiptListWindow(core::FormRegistry::instance());
        put("prekes.db", {{"PrKodas", 1}, {"PrPav", "Šokoladas"}});
        put("prekes.db", {{"PrKodas", 2}, {"PrPav", "Duona"}});
        // The two receipts add up to what the labels show: 18.10 + 24.20 = 42.30 in all, and 3.80
        // + 5.08 = 8.88 of VAT.
        for (auto [nr, total, vat] : {std::tuple{5, 18.10, 3.80}, std::tuple{6, 24.20, 5.08}})
            put("cekis1.db", {{"KasosNr", 2}, {"KasosID", "000123"}, {"CekisNr", nr}, {"CekisData", "2024.03.15"},
                              {"Kasininkas", 7}, {"BendraSuma", total}, {"PVMSuma", vat}, {"NuolAntkSuma", 0.0},
                              {"FaktNr", 301}});
        // The lines of receipt 5 come to its total, 12.10 + 6.00 = 18.10. Code 999 has no row in
        // prekes.db, which brings out the error text in the name column.
        for (auto [code, total] : {std::pair{1, 12.10}, std::pair{2, 6.00}, std::pair{999, 0.0}})
            put("cekis2.db", {{"KasosNr", 2}, {"KasosID", "000123"}, {"CekisNr", 5}, {"CekisData", "2024.03.15"},
                              {"PrekeKodas", code}, {"PrekeTotal", total}, {"PrekeQTY", 1.0}});
        area_.resize(900, 700);
        area_.show();
        QApplication::setActiveWindow(&area_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    void TearDown() override {
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    QString cell(core::TDBSortGrid *g, int row, int column) {
        return g->model()->index(row, column).data().toString();
    }
    QMdiArea area_;
    core::ScriptedPrompter prompter_;
    // Holds the address of prompter_, so it has to stay declared after it: members are built in
    // order and destroyed in reverse.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(ReceiptListWindow, ShowsReceiptsLinesAndTotals) {
    auto *w = qobject_cast<trade::TfrmKasosCekiai *>(
        core::FormRegistry::instance().open(core::OpenRequest{QStringLiteral("TfrmKasosCekiai")}, &area_));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kasos čekių sąrašas"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("42.30"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("8.88"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("0.00"));
    ASSERT_EQ(w->DBSortGrid1->model()->rowCount(), 2);
    // The amounts are the company's base currency, not the litas; the
    // columns without a title of their own are headed with words.
    const QString currency = core::companySettings().currencySign;
    ASSERT_FALSE(currency.isEmpty());
    EXPECT_EQ(w->DBSortGrid1->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Suma (iš viso), ") + currency);
    EXPECT_EQ(w->DBSortGrid1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("PVM suma, ") + currency);
    EXPECT_EQ(w->DBSortGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kasos ID"));
    EXPECT_EQ(w->DBSortGrid2->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kiekis"));
    ASSERT_EQ(w->DBSortGrid2->model()->rowCount(), 3);
    EXPECT_EQ(cell(w->DBSortGrid2, 0, 1), QStringLiteral("Šokoladas"));
    EXPECT_EQ(cell(w->DBSortGrid2, 2, 1), QStringLiteral(" Klaida !!! Tokios prekės nėra Prekių žodyne."));
    EXPECT_EQ(cell(w->DBSortGrid2, 0, 3), QStringLiteral("12.10"));
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfrmKasosCekiai.png"));
    // The second receipt has no lines.
    w->DBSortGrid1->setFocus();
    w->DBSortGrid1->setCurrentIndex(w->DBSortGrid1->model()->index(1, 0));
    // Polls instead of checking once, so a grid that refills only after events have run still
    // passes.
    QTRY_COMPARE(w->DBSortGrid2->model()->rowCount(), 0);
    // A filter keeping receipt 6: the sums cover it alone, the printout copies it alone.
    testsupport::SetCursorFilter(*w->receipts(), db::Condition::eq(QStringLiteral("CekisNr"), 6));
    QTest::mouseClick(w->bbSuma, Qt::LeftButton);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("24.20"));
    trade::TKasosCekiaiContainer c;
    const trade::ReceiptListSource s = w->printSource();
    c.prepare(1, &s);
    ASSERT_EQ(c.rows().count(), 1);
    // Slot 111 must agree with Label2, and value 124 of the single row is the number of the
    // receipt the filter kept.
    EXPECT_EQ(c.slot(111), QStringLiteral("24.20"));
    EXPECT_EQ(c.rows().at(0).GetValue(124), QStringLiteral("6"));
}

TEST_F(ReceiptListWindow, EnterAndDownMoveOnEscapeAndUpBack) {
    auto *w = qobject_cast<trade::TfrmKasosCekiai *>(
        core::FormRegistry::instance().open(core::OpenRequest{QStringLiteral("TfrmKasosCekiai")}, &area_));
    ASSERT_TRUE(w);
    w->DBSortGrid1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->DBSortGrid1);
    QTest::keyClick(w->DBSortGrid1, Qt::Key_Return);
    // Whichever widget takes the focus is remembered, not named: the later steps need only that
    // Down reaches the same one as Enter, and that Escape and Up lead back.
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, w->DBSortGrid1);
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->DBSortGrid1);
    QTest::keyClick(w->DBSortGrid1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), next);
    QTest::keyClick(next, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->DBSortGrid1);
    EXPECT_TRUE(area_.subWindowList().size() == 1);  // Escape did not close it
    // The record toolbar's "Nutraukti" closes it.
    w->recordCancel();
    // Polls because a subwindow may leave the list only once the event loop has run, for example
    // through a deferred delete.
    QTRY_VERIFY(area_.subWindowList().isEmpty());
}

}  // namespace
