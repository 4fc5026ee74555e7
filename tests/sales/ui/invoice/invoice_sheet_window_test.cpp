// The two "Faktūrą į EXCEL" buttons of the sales invoice window clicked as a
// person does: the document number typed first and written with the
// unsaved edit, the goods by article, then by code.
#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "sales/ui/invoice_window.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class InvoiceSheetWindow : public salestest::InvoiceFixture {};

TEST_F(InvoiceSheetWindow, TheTwoButtonsWriteTheInvoiceByArticleAndByCode) {
    core::companySettings().XLS_AUTOSAVE = 1;
    // The article's leading zeros would be lost if it were ever turned into a number, which the
    // cell checks below rely on.
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"Artikulas", "00123"}});
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Vienas"}});
    // The fixture row gives the buyer's name but no document number AB-7; that exists only once it
    // is typed.
    addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
    // 3 x 2.00 = 6.00
    addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    r.ListIndexFields = "FaktNr";
    auto w = std::make_unique<sales::TPardavimas>(r);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    EXPECT_EQ(w->sbXLS->toolTip(), "Faktūrą į EXCEL p.prekės kodą");
    EXPECT_EQ(w->sbXLSArtikulas->toolTip(), "Faktūrą į EXCEL p.prekės artikulą");
    w->EditDokNr->setFocus();
    // Typed and not saved, so this number is known to the window alone.
    QTest::keyClicks(w->EditDokNr, "AB-7");

    QTest::mouseClick(w->sbXLSArtikulas, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->lastWorkbook.isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(w->lastWorkbook).fileName().startsWith("PARDFAKT"));
    {
        // The reader lives only inside these braces and is gone before the next click writes
        // another workbook.
        const testsupport::XlsxFile f(w->lastWorkbook);
        ASSERT_TRUE(f.ok());
        const testsupport::XlsxSheet s = f.sheet(0);
        EXPECT_EQ(s.name, "Pardavimas");
        EXPECT_EQ(s.cell("B1").text, "2024.03.01  Nr.1");
        // AB-7 is in no table, so the sheet must have been filled from the window's current state
        // and not from disk.
        EXPECT_EQ(s.cell("C1").text, "Dokumento nr.AB-7");
        EXPECT_EQ(s.cell("A7").text, "Pirkėjas: UAB Vienas    Įmonės kodas: ");
        // The type is checked as well as the text: a numeric cell would hold 123 instead of 00123.
        EXPECT_EQ(s.cell("A11").type, testsupport::XlsxCell::Text);
        EXPECT_EQ(s.cell("A11").text, "00123");
        EXPECT_EQ(s.cell("B11").text, "Varžtas");
        // Row 11 is the stored line, 3 pieces for 6.00; the total's title follows directly in row
        // 12.
        EXPECT_DOUBLE_EQ(s.cell("D11").number, 3);
        EXPECT_DOUBLE_EQ(s.cell("F11").number, 6);
        EXPECT_EQ(s.cell("E12").text, "Iš viso:");
        EXPECT_EQ(s.cell("E14").text, "Mokama suma:");
    }
    // Nothing stored: the number typed stays an edit.
    EXPECT_EQ(count("pard1.db", db::Condition::eq("DokumentoNr", "AB-7")), 0);

    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    QCoreApplication::processEvents();
    {
        // lastWorkbook is read again because the second click replaces it; the first workbook had
        // text in A11, so the old path would fail here.
        const testsupport::XlsxFile f(w->lastWorkbook);
        ASSERT_TRUE(f.ok());
        // The goods code goes out as a number, unlike the article.
        EXPECT_EQ(f.sheet(0).cell("A11").type, testsupport::XlsxCell::Number);
        EXPECT_DOUBLE_EQ(f.sheet(0).cell("A11").number, 10);
    }
    // Takes back the 1 set at the start, since companySettings() is shared and outlives this
    // window.
    core::companySettings().XLS_AUTOSAVE = 0;
    w->close();
}

}  // namespace
