// A sale through a register whose VAT groups count otherwise than the
// invoice: the invoice keeps its own figures, the user is told the
// difference, and what the save stores is what the recalculations of the
// paid amounts and of the stock lots make again.
#include "sales/invoice_fixture.h"

#include "core/lock_wait.h"
#include "core/open_request.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/devices/simulator.h"
#include "sales/invoice/invoice_model.h"
#include "sales/ui/datecs_windows.h"
#include "sales/ui/invoice_window.h"
#include "support/recalc_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class RegisterVatWindow : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        addSellingCompany(9.0);
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "UAB Tiekėjas"}});
        addRow("KasosAp.db", {{"KasosNr", 3}, {"KasosID", "000789"}});
        setLastNumber(300);
        // Purchase 1 brought 5 units of goods 10 at 4.00; its lot is made by the rebuild.
        addRow("pirkim1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.01"}, {"TpKodas", 6}, {"TFaktNr", "T-1"},
                              {"PKodas", 1}, {"TPoz", "T"}});
        addRow("pirkim2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Pkodas", 1}, {"FaktD", "2024.03.01"},
                              {"PrKiekis", 5.0}, {"PrKaina", 4.0}, {"PrSuma", 20.0}, {"TPoz", "T"}});
        ASSERT_FALSE(closing::RecalculateStockLots({dataFolder(), work_.path(), QString()}).cancelled);
        ASSERT_EQ(count("PrekJud.db"), 1);
        core::companySettings().KasosAparatas = 5;
        core::companySettings().PardavimuKasosID = "3";
        core::companySettings().currencySign = "EUR";
        core::companySettings().company.Pard_Kain = 2;
        sim_.fp550Answers[113] = "OK,41";
    }
    void TearDown() override {
        sales::TFDATECS_FP550::releaseShared();
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }

    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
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
    core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
    req.NewRecordRequested = true;
    auto inv = std::make_unique<sales::TPardavimas>(req);
    inv->setAttribute(Qt::WA_DeleteOnClose, false);
    sales::InvoiceModel &m = inv->model();
    m.header.PKodas = 1;
    m.header.TpKodas = 5;
    m.header.FaktD = m.header.OData = "2024.03.05";
    sales::LineRow typed;
    typed.Kodas = 10;
    typed.Kiekis = 1;
    typed.Pkodas = 1;
    m.EnterLine(m.appendLine(typed), true);
    m.appendLine(sales::LineRow());  // the grid's blank last row
    m.RecalcTotals();
    inv->showModel();
    inv->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inv.get()));
    ASSERT_DOUBLE_EQ(m.totals.vat, 1.89);
    ASSERT_EQ(inv->EditPVM->text().trimmed(), "1.89");

    bool paid = false;
    QTimer::singleShot(0, [&] {
        auto *w = dynamic_cast<sales::TFDATECS_FP550 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        EXPECT_EQ(w->LabelSuma->text(), "10.89 EUR");
        QTest::mouseClick(w->BitBtnKortele, Qt::LeftButton);
        paid = w->result() == QDialog::Accepted;
    });
    QTest::keyClick(inv->Edit1, Qt::Key_K, Qt::AltModifier);
    ASSERT_TRUE(paid);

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
