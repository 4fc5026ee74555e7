// A company with the sales invoice 501 of the FIFO example: 8 units of goods
// 10 at 3.00 (VAT 21 %) issued 5 from the lot of purchase 1 at 2.00 and 3
// from the lot of purchase 2 at 2.40, confirmed and posted; the sales return
// model over it.
#pragma once

#include "sales/invoice_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "ledger/operation_delete.h"
#include "platform/db/folder.h"
#include "sales/invoice/invoice_model.h"
#include "sales/returns/return_model.h"
#include "sales/undo_steps.h"
#include "support/scripted_answers.h"

#include <QMap>

#include <gtest/gtest.h>

namespace salestest {

// Builds the invoice through the real invoice model, so its lots, ledger lines and turnovers come
// from the program's own save, while the purchases behind it are written straight into the tables.
// Some tests call TearDown and SetUp themselves between cases, so both must be repeatable within
// one test.
class ReturnFixture : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        sales::registerSalesUndoSteps();
        // The accounts that the shelf, VAT and buyer rows below refer to; a save is refused when
        // an account it posts to is not in this table.
        for (const char *account : {"2410", "5000", "6000", "2010", "4492"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 3.0}});
        // Emptied first, so that code 1 can only mean the 21 % row added next.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        // Department 1 may be stored already, and a second row of the same code must not be added.
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0) addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        addRow("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        purchaseLot(1, "2024.03.01", 5, 2.00);
        purchaseLot(2, "2024.03.03", 10, 2.40);
        // Both counters hold the last number used: the first return's receiving purchase becomes
        // 41 and the invoice below 501.
        setPurchaseCounter(40);
        setLastNumber(500);
        sales::InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = "2024.03.05";
        // Only goods, quantity and department are typed; EnterLine completes the row, with the
        // price 3.00 from the goods card.
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = 8;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        ASSERT_EQ(m.header.FaktNr, 501);
        // Drops what the invoice's save asked, so a test sees only its own prompts.
        prompter_.asked.clear();
    }
    void TearDown() override {
        // The interval is not a member of the fixture, so the 0 from SetUp would otherwise stay in
        // force for later tests.
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }

    // Header, line and lot must agree on document and line number 1, since a return row takes its
    // cost from the purchase line that opened the lot. The lot starts with nothing issued; the
    // first one has the sum 5 x 2.00 = 10.00.
    void purchaseLot(int document, const char *date, double quantity, double price) {
        addRow("pirkim1.db", {{"FaktNr", document}, {"FaktD", date}, {"TPoz", "T"}});
        addRow("pirkim2.db", {{"FaktNr", document}, {"EilNr", 1}, {"PrKodas", 10}, {"PrKaina", price},
                              {"PrKiekis", quantity}, {"TekstoNr", 0}});
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", date}, {"Dtipas", 1}, {"Dnum", document},
                              {"Eilnr", 1}, {"Kiekis", quantity}, {"Kaina", price}, {"Suma", quantity * price},
                              {"PardKie", 0.0}, {"PardSum", 0.0}, {"PardPoz", false}});
    }
    void setPurchaseCounter(int n) {
        testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Faktnr", n}});
    }
    double invoicePaid(int invoice) {
        const auto row = testsupport::FindRow(dataFolder(), "pard1.db", {invoice});
        // A missing row fails the test here, so the 0.0 returned cannot pass for an unpaid
        // invoice.
        EXPECT_TRUE(row.has_value());
        return row ? row->number("ASuma") : 0.0;
    }
    // A new return of buyer 5 against invoice 501 with `quantity` returned
    // from its first row, confirmed as asked.
    void startReturn(sales::SalesReturnModel &r, double quantity, bool confirm) {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        // Rows after the first keep 0 returned.
        r.answers = answers_.answering();
        r.NewReturn();
        ASSERT_TRUE(r.LeaveBuyer(5));
        r.LeaveInvoice(QStringLiteral("501"));
        const QList<sales::SalesReturnLine> rows = r.lines();
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_TRUE(r.SetReturnedQuantity(rows.first().Nr, quantity));
        r.ClickConfirm(confirm);
    }
    // Net debit less credit per account of the operation's ledger lines.
    QMap<QString, double> ledgerNet(int type, int number) {
        QMap<QString, double> net;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "buh2.db")) {
            // Number alone is not enough, as operations of different types may share one.
            if (r.integer("Dtip") != type || r.integer("Dnum") != number) continue;
            const double sum = r.number("Suma");
            net[r.text("Bsask").trimmed()] += r.integer("Sapoz") == 1 ? sum : -sum;
        }
        // Rounded after summing, so that binary remainders don't break the exact comparison of
        // maps. An account that nets to 0 stays in the map, so an empty map means the operation
        // has no lines.
        for (double &v : net) v = core::RoundToDecimals(2, v);
        return net;
    }
    QStringList tableRows(const char *table) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table))) {
            QStringList row;
            for (const testsupport::StoredRow::Cell &cell : r.cells) row << cell.text;
            // Tests filter on this separator, for instance "|3|41|" for the lot of kind 3 under
            // document 41.
            out << row.join(u'|');
        }
        return out;
    }
    // Every table a return's save or delete may write.
    QStringList snapshot() {
        // Includes both counter tables, so it suits saves that must write nothing. After a save
        // and a delete the counters stay raised and the snapshots would differ.
        QStringList out;
        for (const char *table : {"pard1.db", "pard2.db", "pard3.db", "pard4.db", "pirkim1.db", "pirkim2.db",
                                  "pirkim3.db", "PrekJud.db", "Buh1.db", "buh2.db", "dkapm.db", "PARDSASK.DB",
                                  "PIRKSASK.DB"})
            out << tableRows(table);
        return out;
    }
    void expectTurnoversMatchLines() {
        const QList<core::TurnoverDifference> d = core::CompareTurnoversWithLines(dataFolder());
        EXPECT_TRUE(d.isEmpty()) << (d.isEmpty() ? std::string() : d.first().toString().toStdString());
    }

    // Answers and records what the return model asks through the function handed to it; questions
    // from code such as ledger::deleteOperation go to prompter_ instead.
    testsupport::ScriptedAnswers answers_;
};

}  // namespace salestest
