// A sale through a register whose VAT groups count otherwise than the
// invoice: the invoice keeps its own figures, the user is told the
// difference, and what the save stores is what the recalculations of the
// paid amounts and of the stock lots make again.
#include "sales/ui/registers/fp550_sale_fixture.h"

#include "support/recalc_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class RegisterVatWindow : public salestest::Fp550SaleFixture {
protected:
    void SetUp() override {
        Fp550SaleFixture::SetUp();
        core::companySettings().PardavimuKasosID = "3";
        sim_.fp550Answers[113] = "OK,41";
    }
};

// Invoice: 1 unit of goods 10 at 9.00 with 21 % on top: 9.00 + 1.89 = 10.89,
// and the grid's blank last row. The register's group A counts no VAT: its
// receipt takes 10.89 with VAT 0.00, 1.89 apart (the rounding of one unit
// is a cent). The register is sent the one sale; the invoice keeps 1.89,
// the user is told 0.00, 1.89 and the difference; saved confirmed it holds
// 10.89 with 1.89 of VAT, issued from the purchase's lot, and the
// recalculations of the paid amounts and the lots change nothing.
TEST_F(RegisterVatWindow, ARegistersVatApartFromTheInvoicesIsToldAndTheInvoiceKeepsItsOwn) {
    sim_.fp550VatRates = {0, 9, 5, 0, 0, 0};
    auto inv = newInvoice();
    ASSERT_FALSE(HasFailure());
    sales::InvoiceModel &m = inv->model();
    ASSERT_DOUBLE_EQ(m.totals.vat, 1.89);
    ASSERT_EQ(inv->EditPVM->text().trimmed(), "1.89");

    ASSERT_TRUE(ringUp(*inv, [](sales::TFDATECS_FP550 *w) { QTest::mouseClick(w->BitBtnKortele, Qt::LeftButton); }));

    QStringList sales;
    for (const QString &call : sim_.journal())
        if (call.startsWith("CmdLine(52,")) sales << call;
    EXPECT_EQ(sales, QStringList{"CmdLine(52, \"Varžtas\tA10.89*1\")"});
    EXPECT_EQ(prompter_.texts(),
              QStringList{"PVM suma kasos aparate 0.00 nesutampa su PVM suma programoje 1.89 (skirtumas -1.89). "
                          "Sąskaitos sumos nekeičiamos: patikrinkite kasos aparato PVM tarifus ir kasos čekį."});
    EXPECT_EQ(inv->EditPVM->text().trimmed(), "1.89");
    EXPECT_DOUBLE_EQ(m.totals.vat, 1.89);
    EXPECT_EQ(inv->EditCekisNr->text(), "42");

    // Confirmed and saved by its buttons.
    prompter_.asked.clear();
    QTest::mouseClick(inv->Box1, Qt::LeftButton, {}, QPoint(5, inv->Box1->height() / 2));
    ASSERT_TRUE(inv->Box1->isChecked());
    QTest::mouseClick(inv->SBtn5, Qt::LeftButton);
    ASSERT_FALSE(m.changed) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "pard1.db", {"FaktNr", "Suma", "PVMSu", "TPoz", "KasosNr",
                                                                  "KasosID", "CekisNr"}),
              QStringList{"301|10.89|1.89|T|3|000789|42"});
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "pard2.db", {"FaktNr", "PrKodas", "PrSuma", "PVMsuma"}),
              QStringList{"301|10|9|1.89"});
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "pard4.db", {"Faktnr", "Pirknr", "Prkiekis", "Prsuma"}),
              QStringList{"301|1|1|4"});

    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

}  // namespace
