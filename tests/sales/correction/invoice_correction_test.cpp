// The sales invoice in the stock correction: un-confirmed it gives its lots
// back and loses its links and operation; confirmed again it takes the same
// lots and posts the same operation.
#include "sales/invoice_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "sales/invoice/invoice_model.h"
#include "sales/stock_correction_steps.h"
#include "sales/undo_steps.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "stock/stock_correction.h"

#include <gtest/gtest.h>

namespace {

class InvoiceCorrectionTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        sales::registerSalesUndoSteps();
        sales::registerStockCorrectionSteps();
        for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 3.0}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0)
            addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        setLastNumber(300);
        for (const auto &[n, date, qty, price] : {std::tuple{1, "2024.03.01", 5.0, 2.00}, std::tuple{2, "2024.03.03", 10.0, 2.40}})
            addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", date}, {"Dtipas", 1}, {"Dnum", n},
                                  {"Eilnr", 1}, {"Kiekis", qty}, {"Kaina", price}, {"Suma", qty * price},
                                  {"PardKie", 0.0}, {"PardSum", 0.0}, {"PardPoz", false}});
    }
    void TearDown() override {
        stock::setInvoiceCorrectionSteps({});
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }
    QStringList state() {
        QStringList s = testsupport::TableSnapshot(dataFolder(), {"PrekJud.db", "pard2.db", "pard4.db", "buh2.db"});
        db::Table t(dataFolder(), "pard1.db");
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            s << t.field("FaktNr").asString() + u'|' + t.field("TPoz").asString() + u'|' + t.field("ASuma").asString();
        return s;
    }
};

TEST_F(InvoiceCorrectionTest, UnconfirmedAndConfirmedAgainTheInvoiceTakesTheSameLots) {
    sales::InvoiceModel m;
    m.services = sales::ProgramInvoiceServices(m);
    m.NewInvoice();
    m.header.PKodas = 1;
    m.header.TpKodas = 5;
    m.header.FaktD = m.header.OData = "2024.03.05";
    sales::LineRow typed;
    typed.Kodas = 10;
    typed.Kiekis = 8;
    typed.Pkodas = 1;
    m.EnterLine(m.appendLine(typed), true);
    m.confirmed = true;
    m.changed = true;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    const int number = m.header.FaktNr;
    const QStringList before = state();
    ASSERT_EQ(count("pard4.db"), 2);

    stock::StockCorrection c;
    EXPECT_EQ(c.unconfirmSales(), 1);
    EXPECT_EQ(count("pard4.db"), 0);
    EXPECT_EQ(count("Buh1.db", db::Condition::eq("Dnum", number)), 0);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("PardKie", 0.0)), 2) << "the lots got their 8 units back";
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());

    EXPECT_EQ(c.reconfirmSales(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());
}

// What the built writers store as paid is what the recalculation computes:
// an invoice using part of an advance, one paid by nothing, the advance's use.
TEST_F(InvoiceCorrectionTest, TheDebtRecalculationAgreesWithTheSave) {
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2024.03.01"},
                       {"Suma", 100.0}, {"VSuma", 100.0}, {"ASuma", 0.0}, {"AVsuma", 0.0}, {"Vkodas", 0}});
    addRow("ipl2.db", {{"Mnum", 1}, {"Gkodas", 5}, {"Bsask", "4481"}, {"Suma", 100.0}, {"VSuma", 100.0}});
    for (const double advance : {5.0, 0.0}) {
        sales::InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = "2024.03.05";
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = 2;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        if (advance > 0) {
            QList<sales::AdvanceRow> offered = m.services.loadClientAdvances(m.header);
            ASSERT_EQ(offered.size(), 1);
            offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal = advance;
            m.setAdvances(offered);
        }
        m.RecalcTotals();
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    }
    const auto paid = [&] {
        QStringList out;
        for (const auto &[table, key, fields] :
             {std::tuple{"pard1.db", "FaktNr", QStringList{"ASuma", "Vapsuma", "APoz"}},
              std::tuple{"ipl1.db", "Mnum", QStringList{"ASuma", "AVsuma"}}}) {
            db::Table t(dataFolder(), table);
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                QStringList row{table, t.field(key).asString()};
                for (const QString &f : fields) row << t.field(f).asString();
                out << row.join(u'|');
            }
        }
        return out;
    };
    const QStringList stored = paid();
    EXPECT_EQ(stored, (QStringList{"pard1.db|301|5|5|", "pard1.db|302|0|0|", "ipl1.db|1|5|5"}));
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
        EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side)).cancelled);
    EXPECT_EQ(paid(), stored);
}

}  // namespace
