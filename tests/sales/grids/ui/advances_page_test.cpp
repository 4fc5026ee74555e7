/*
 * Drives the advances page of the invoice window by keys, button clicks and direct calls on the
 * grid's model, then checks both the invoice model and the text the grid shows. The fixture stores
 * one invoice with a single goods line, opens the window on it and can put one advance into the
 * window's model. Changes made directly in the invoice model reach the widgets through showModel,
 * while edits travel the other way, from the grid's model into the advance rows. The header's rate
 * and the posted state decide what an edit does.
 */
#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "sales/invoice/invoice_model.h"
#include "sales/ui/invoice_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace sales;

class AdvancesPage : public salestest::InvoiceFixture {
protected:
    // Stored invoice 1 of one goods line opened in the window, unposted and
    // unconfirmed in its header.
    std::unique_ptr<sales::TPardavimas> openStoredInvoice() {
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        // The amounts agree, 2 x 3 = 6, and the codes 1 and 10 tie this line to the invoice and
        // goods rows added above.
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = 1;
        r.ListIndexFields = "FaktNr";
        auto w = std::make_unique<sales::TPardavimas>(r);
        // The unique_ptr owns the window, so Qt must not delete it on close as well, or it would
        // be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        sales::InvoiceModel &m = w->model();
        // A posted invoice refuses edits to the covered part, so these states are cleared before a
        // test starts typing.
        m.posted = m.locked = false;
        m.header.TPoz.clear();
        return w;
    }

    std::unique_ptr<sales::TPardavimas> openWithAdvance(double suma) {
        auto w = openStoredInvoice();
        sales::InvoiceModel &m = w->model();
        m.confirmed = false;
        sales::AdvanceRow a;
        a.MokNr = 12;
        a.Suma = a.VSuma = suma;
        // At a rate of 1 for 1 unit the base and currency amounts of the advance are equal, which
        // keeps the expected sums simple.
        a.Vkursas = a.Vkiekis = 1;
        m.setAdvances({a});
        // The advance was set behind the window's back, so the grid has to be filled again from
        // the model.
        w->showModel();
        return w;
    }
};

TEST_F(AdvancesPage, TypedCoveredPartGoesThroughTheOffsetsAndEnterOnTheUsedPartCapsIt) {
    auto w = openWithAdvance(100);
    sales::InvoiceModel &m = w->model();
    QAbstractItemModel *a = w->AdvancesGrid->model();
    // Only the covered part may be typed, in base currency or in invoice currency; the used part
    // is reached by Enter but not edited.
    for (int c = 0; c < a->columnCount(); ++c)
        EXPECT_EQ(bool(a->flags(a->index(0, c)) & Qt::ItemIsEditable), c == kAdvMokSuma2 || c == kAdvSumDokVal) << c;
    w->show();
    QApplication::setActiveWindow(w.get());
    // The page is brought to the front first, because a widget on a hidden tab cannot take the
    // keyboard focus.
    w->TabbedNote->setCurrentIndex(7);
    w->AdvancesGrid->setFocus();
    w->AdvancesGrid->setCurrentIndex(a->index(0, kAdvMokSuma2));
    // The first digit opens the editor and must survive as its first character, so 1 followed by
    // 50 has to read 150.
    QTest::keyClick(w->AdvancesGrid, Qt::Key_1);
    auto *editor = w->AdvancesGrid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "50");
    EXPECT_EQ(editor->text(), "150");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on a queued call
    ASSERT_EQ(m.advances().size(), 1);
    // One typed value fills all three amounts, since no currency conversion applies here. The 150
    // is accepted although the advance holds only 100; the cap comes later.
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma2, 150);
    EXPECT_DOUBLE_EQ(m.advances()[0].SumDokVal, 150);
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma, 150);
    EXPECT_EQ(a->index(0, kAdvMokSuma2).data().toString(), "150.00");
    EXPECT_TRUE(m.changed);
    EXPECT_FALSE(w->SBtn5->isHidden());

    // More used than the advance holds: Enter on the used part says so and caps it.
    w->AdvancesGrid->setFocus();
    w->AdvancesGrid->setCurrentIndex(a->index(0, kAdvMokSuma));
    QTest::keyClick(w->AdvancesGrid, Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{"Avanso suma negali būti didesnė už dokumento sumą!"});
    // The used part drops from 150 to the advance's own 100, and comparing the whole prompt list
    // above proves that one message was shown.
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma, 100);
    EXPECT_EQ(a->index(0, kAdvMokSuma).data().toString(), "100.00");
}

TEST_F(AdvancesPage, TheGridShowsTheAdvanceInFullWithTheCurrencyCodeHidden) {
    auto w = openWithAdvance(100);
    sales::InvoiceModel &m = w->model();
    QList<sales::AdvanceRow> rows = m.advances();
    rows[0].Data = QStringLiteral("2024.02.01");
    rows[0].Vkodas = 3;
    rows[0].Valiuta = QStringLiteral("USD");
    rows[0].Vkursas = 0.912345;
    rows[0].VSuma = 109.61;
    rows[0].Pkodas = 4;
    // A zero project is expected as an empty cell, unlike a zero amount, which shows as 0.00.
    rows[0].Projekt = 0;
    rows[0].Objekt = 9;
    m.setAdvances(rows);
    w->showModel();
    QAbstractItemModel *a = w->AdvancesGrid->model();
    // This title has a variable ending, so only its beginning is compared further down.
    const QString base = w->AdvancesGrid->model()->headerData(kAdvSuma, Qt::Horizontal).toString();
    ASSERT_EQ(a->columnCount(), 13);
    const struct {
        int column;
        const char *title;
        const char *shown;
    } cases[] = {
        {kAdvMokNr, "Įpl. Nr.", "12"},          {kAdvData, "Data", "2024.02.01"},
        {kAdvValiuta, "Valiuta", "USD"},         {kAdvVkursas, "Kursas", "0.912345"},
        {kAdvVSuma, "  Suma valiuta", "109.61"}, {kAdvSuma, nullptr, "100.00"},
        {kAdvMokSuma2, nullptr, "0.00"},         {kAdvSumDokVal, "Deng.sumaVal", "0.00"},
        {kAdvPkodas, "Padalinys", "4"},          {kAdvProjekt, "Projektas", ""},
        {kAdvObjekt, "Objektas", "9"},
    };
    // A null title skips the heading check for that column, but its cell text and visibility are
    // still checked.
    for (const auto &c : cases) {
        if (c.title) EXPECT_EQ(a->headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.title)) << c.column;
        EXPECT_EQ(a->index(0, c.column).data().toString(), QString::fromUtf8(c.shown)) << c.column;
        EXPECT_FALSE(w->AdvancesGrid->isColumnHidden(c.column)) << c.column;
    }
    EXPECT_TRUE(base.startsWith("   Suma ")) << base.toStdString();
    // The hidden column still carries the currency code, so code that reads the cell keeps
    // working.
    EXPECT_EQ(a->index(0, kAdvVkodas).data().toInt(), 3);
    EXPECT_TRUE(w->AdvancesGrid->isColumnHidden(kAdvVkodas));
    EXPECT_FALSE(w->AdvancesGrid->verticalHeader()->isVisible());
}

// On a foreign invoice the covered part typed in the invoice currency is
// kept as typed and its base part follows at the invoice's rate.
TEST_F(AdvancesPage, TheCoveredPartTypedInTheInvoiceCurrencyGoesThroughTheOffsets) {
    auto w = openWithAdvance(100);
    sales::InvoiceModel &m = w->model();
    m.header.VKodas = 2;
    // One unit of the invoice currency is worth 0.3 of the base, so 100.01 x 0.3 = 30.003, which
    // is kept as 30.00.
    m.header.Vkursas = 0.3;
    m.header.Vkiekis = 1;
    w->showModel();
    QAbstractItemModel *a = w->AdvancesGrid->model();
    ASSERT_TRUE(a->setData(a->index(0, kAdvSumDokVal), "100,01"));
    ASSERT_EQ(m.advances().size(), 1);
    EXPECT_DOUBLE_EQ(m.advances()[0].SumDokVal, 100.01);
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma2, 30);
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma, 30);
    EXPECT_EQ(a->index(0, kAdvSumDokVal).data().toString(), "100.01");
    EXPECT_EQ(a->index(0, kAdvMokSuma2).data().toString(), "30.00");
    EXPECT_TRUE(m.changed);
    // Text that is no number is refused and the amount entered before it stays.
    EXPECT_FALSE(a->setData(a->index(0, kAdvSumDokVal), "abc"));
    EXPECT_DOUBLE_EQ(m.advances()[0].SumDokVal, 100.01);
}

TEST_F(AdvancesPage, APostedInvoiceTakesNoTypedCoveredPart) {
    auto w = openWithAdvance(100);
    sales::InvoiceModel &m = w->model();
    m.posted = true;
    m.header.TPoz = "T";
    w->showModel();
    QAbstractItemModel *a = w->AdvancesGrid->model();
    EXPECT_FALSE(a->flags(a->index(0, kAdvMokSuma2)) & Qt::ItemIsEditable);
    // Clearing the editable flag only stops the view's editor, so setData has to refuse the value
    // by itself too.
    EXPECT_FALSE(a->setData(a->index(0, kAdvMokSuma2), "50"));
    EXPECT_FALSE(a->flags(a->index(0, kAdvSumDokVal)) & Qt::ItemIsEditable);
    EXPECT_FALSE(a->setData(a->index(0, kAdvSumDokVal), "50"));
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma2, 0);
}

TEST_F(AdvancesPage, ButtonsEqualiseAndDeleteThroughTheModel) {
    auto window = openStoredInvoice();
    sales::TPardavimas &w = *window;
    sales::InvoiceModel &m = w.model();
    sales::AdvanceRow a;
    a.MokNr = 12;
    a.Suma = a.VSuma = 100;
    // Two equal advances of 100 face a gross total that comes from a goods line of 6, so the first
    // can cover the invoice alone.
    m.setAdvances({a, a});
    const double gross = m.totals.gross;
    ASSERT_GT(gross, 0);

    auto *equalise = w.findChild<QPushButton *>(QStringLiteral("SBLygu"));
    auto *remove = w.findChild<QPushButton *>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(equalise, nullptr);
    ASSERT_NE(remove, nullptr);
    equalise->click();
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma2, gross);
    // Nothing is left to cover after the first row, so the second gets 0 instead of a repeated
    // gross amount.
    EXPECT_DOUBLE_EQ(m.advances()[1].MokSuma2, 0);
    EXPECT_EQ(w.AdvancesGrid->model()->rowCount(), 2);

    // The answer is queued before the click, because the question is asked and answered while
    // click() is still running.
    prompter_.answers.push_back(core::Answer::Yes);
    w.AdvancesGrid->setCurrentIndex(w.AdvancesGrid->model()->index(1, 0));
    remove->click();
    EXPECT_EQ(m.advances().size(), 1);
    EXPECT_EQ(w.AdvancesGrid->model()->rowCount(), 1);
}

}  // namespace
