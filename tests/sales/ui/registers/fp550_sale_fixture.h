// A company that sells through the FP-550 register simulator: goods 10
// "Varžtas" at 9.00 with 21 % on top and 5 units in a purchase's lot, buyer
// 5, department 1, register 3 of identity 000789 registered, the last
// invoice number 300, the register kind set in memory; new invoices of one
// unit of the goods (10.89 with 1.89 of VAT) shown in their window and rung
// up on the register by keys and mouse.
#pragma once

#include "sales/invoice_fixture.h"

#include "core/lock_wait.h"
#include "core/open_request.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/devices/simulator.h"
#include "sales/invoice/invoice_model.h"
#include "sales/ui/datecs_windows.h"
#include "sales/ui/invoice_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace salestest {

class Fp550SaleFixture : public InvoiceFixture {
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
        core::companySettings().currencySign = "EUR";
        core::companySettings().company.Pard_Kain = 2;
    }
    void TearDown() override {
        sales::TFDATECS_FP550::releaseShared();
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }

    // A new invoice of one unit of goods 10 and the grid's blank last row.
    std::unique_ptr<sales::TPardavimas> newInvoice() {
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
        EXPECT_TRUE(QTest::qWaitForWindowExposed(inv.get()));
        return inv;
    }

    // Alt+K in the invoice: the register window's "Spausdinti" (the receipt of
    // 10.89), then `pay` in it; true when the window ended with a payment. A
    // window a failed step left open is closed.
    bool ringUp(sales::TPardavimas &inv, const std::function<void(sales::TFDATECS_FP550 *)> &pay) {
        bool paid = false;
        QTimer::singleShot(0, [&] {
            auto *w = dynamic_cast<sales::TFDATECS_FP550 *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
            EXPECT_EQ(w->LabelSuma->text(), "10.89 EUR");
            pay(w);
            paid = w->result() == QDialog::Accepted;
            if (w->isVisible()) w->reject();
        });
        QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);
        return paid;
    }

    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
};

}  // namespace salestest
