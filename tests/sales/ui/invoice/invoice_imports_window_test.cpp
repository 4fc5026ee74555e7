// The collector import of page "Kita" as a person uses it: the file and
// the document number typed, a click on "Importuoti", the line in the grid
// and the end told.
#include "sales/invoice_fixture.h"
#include "sales/ui/invoice_window_steps.h"

#include "core/company_settings.h"
#include "core/open_request.h"
#include "platform/ini/ini_file.h"
#include "support/dbf_writer.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

namespace {

// Adds nothing to the fixture: the type only gives these tests a suite name of their own, while
// the tables, work_ and prompter_ are inherited.
class InvoiceImportsWindow : public salestest::InvoiceFixture {};

TEST_F(InvoiceImportsWindow, TheCollectorFileTypedAndImported) {
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"RKaina", 0.5}});
    addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
    const QString file = QDir(work_.path()).filePath("kaup.dat");
    {
        // The braces end the QFile before the window opens, so its buffered bytes are on disk by
        // the time the import reads them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Document in columns 1-14, code 16-28, quantity 30-43.
        f.write(QByteArray("D1").leftJustified(14) + ' ' + QByteArray("10").leftJustified(13) + ' ' +
                QByteArray("4").rightJustified(14) + "\r\n");
    }
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    r.ListIndexFields = "FaktNr";
    auto w = std::make_unique<sales::TPardavimas>(r);
    // The unique_ptr owns the window; with this attribute on, close() would have Qt delete it as
    // well.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // The page is found by its title, so the test does not depend on the page order; edits on a
    // page that is not current are hidden and take no focus.
    for (int i = 0; i < w->TabbedNote->count(); ++i)
        if (w->TabbedNote->tabText(i) == "Kita") w->TabbedNote->setCurrentIndex(i);
    auto *path = w->findChild<QLineEdit *>("EditKaupiklis");
    auto *document = w->findChild<QLineEdit *>("EditKaupDokNr");
    auto *button = w->findChild<QPushButton *>("BitBtn1");
    ASSERT_TRUE(path && document && button);
    // The page has a second import button, clicked by the RKeeper test; here only its name is
    // checked.
    ASSERT_NE(w->findChild<QPushButton *>("btnImportuoti"), nullptr);
    path->setFocus();
    QTest::keyClicks(path, file);
    document->setFocus();
    QTest::keyClicks(document, "D1");
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, sales::LineField::Pavadinimas), "Varžtas");
    // The file gives no price: its quantity 4 at the goods card's 0.50 makes 2.00.
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, sales::LineField::Suma), "2.00");
    // last() needs a non-empty list, so this check has to stop the test first.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Duomenų importas įvykdytas.");
    // The number typed to pick the document out of the file also becomes the invoice's own.
    EXPECT_EQ(w->EditDokNr->text(), "D1");
    w->close();
}

// RKeeper's sales over the period typed on page "Kita": the line's price is
// the register's, 10.00 / 3 = 3.33, with KoreguotiKaina or without it;
// without it the price then takes no typing.
TEST_F(InvoiceImportsWindow, RKeeperSalesWriteTheirPriceTypedOverOnlyWithTheRight) {
    // The card's 1.23 is unlike the register's 3.33, so a price taken from the wrong place shows.
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Kava"}, {"Vienet", "vnt"}, {"RKaina", 1.23}});
    addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
    const QString file = QDir(work_.path()).filePath("Itemsa.dbf");
    // One sale of 3 pieces for 10.00, its dates inside the period typed below.
    ASSERT_TRUE(testsupport::WriteDbf(
        file,
        {{"Code", 'C', 10}, {"Count", 'N', 12, 3}, {"PaySumma", 'N', 12, 2}, {"StartDate", 'C', 8},
         {"FinishDate", 'C', 8}, {"modify", 'L', 1}},
        {{{"10", 3.0, 10.00, "20240301", "20240302", false}}}));
    ini::IniFile(pdbPath()).writeString("FAKTURA", "RKeeper_Adresas", file);
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        core::companySettings().KoreguotiKaina = adjust;
        auto w = salestest::showInvoiceWindow(1);
        for (int i = 0; i < w->TabbedNote->count(); ++i)
            if (w->TabbedNote->tabText(i) == "Kita") w->TabbedNote->setCurrentIndex(i);
        auto *period = w->findChild<QLineEdit *>("Edit34");
        auto *button = w->findChild<QPushButton *>("btnImportuoti");
        ASSERT_TRUE(period && button);
        period->setFocus();
        QTest::keyClicks(period, "2024.03.01-2024.03.31");
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        sales::LineGridView *g = w->LinesGrid[0];
        ASSERT_EQ(g->model()->rowCount(), 1) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(g->displayText(0, sales::LineField::Kaina), "3.33");
        // The register's own sum stays: 3 x 3.33 would give 9.99.
        EXPECT_EQ(g->displayText(0, sales::LineField::Suma), "10.00");
        EXPECT_EQ(salestest::typeOverPrice(*w, 0, "5"), adjust ? "5.00" : "3.33");
        // Drops the edit so that close() asks nothing; nothing was saved, and the second case
        // starts from an invoice without lines again.
        w->model().changed = false;
        w->close();
    }
}

}  // namespace
