// The sales invoice in the stock correction: un-confirmed it gives its lots
// back and loses its links and operation; confirmed again it takes the same
// lots and posts the same operation.
#include "sales/invoice_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "sales/invoice/invoice_model.h"
#include "sales/stock_correction_steps.h"
#include "sales/undo_steps.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "stock/movement_model.h"
#include "stock/stock_correction.h"
#include "stock/write_off_model.h"
#include "support/scripted_answers.h"

#include <gtest/gtest.h>

namespace {

// Sets up a small firm for the correction: accounts, a shelf with its posting accounts, goods 10
// at 3.00 with 21% VAT, buyer 5 and two lots in department 1. The tests save invoices through the
// model, run the correction or the debt recalculation, and compare table contents before and
// after.
class InvoiceCorrectionTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The probe interval is a setting outside the fixture. It is zero during these tests, and
        // the teardown sets it to 500 again.
        core::setLockProbeIntervalMs(0);
        // The stock correction reaches the sales invoices through registered steps, so these must
        // be in place before a test calls it. The teardown replaces the correction steps with
        // empty ones.
        sales::registerSalesUndoSteps();
        sales::registerStockCorrectionSteps();
        for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        // Goods 10 below name shelf 3, and through it the accounts 5000, 6000 and 2010.
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 3.0}});
        // Emptied first so that code 1 with 21% is the one VAT row the tests work with.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
        // Added when it is missing, so that the department does not get a second row.
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0)
            addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        // New invoices are numbered from here: the first one saved in a test is 301, then 302 and
        // 303. The expected rows further down name these numbers.
        setLastNumber(300);
        // Two lots of goods 10 with nothing sold from them yet: 5 units at 2.00 and 10 units at
        // 2.40. A sale larger than 5 units has to reach into the second lot.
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
    // A new invoice of buyer 5 dated 2024.03.05 with 8 units of goods 10.
    void newInvoice(sales::InvoiceModel &m) {
        // The services are bound to this very model, so the model has to stay alive as long as
        // they are used. The caller therefore creates it and passes it in by reference.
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
    }
    // Four tables are taken whole, but of the invoice header just three fields. A change in
    // another header field would not show in this comparison.
    QStringList state() {
        QStringList s = testsupport::TableSnapshot(dataFolder(), {"PrekJud.db", "pard2.db", "pard4.db", "buh2.db"});
        s << testsupport::FieldTexts(dataFolder(), "pard1.db", {"FaktNr", "TPoz", "ASuma"});
        return s;
    }
};

TEST_F(InvoiceCorrectionTest, UnconfirmedAndConfirmedAgainTheInvoiceTakesTheSameLots) {
    sales::InvoiceModel m;
    newInvoice(m);
    m.confirmed = true;
    m.changed = true;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    const int number = m.header.FaktNr;
    // Taken after the save and before the correction, so it holds the lots, links and operation
    // that have to come back.
    const QStringList before = state();
    // The first lot has 5 units, so the 8 units sold take 5 from it and 3 from the second: two
    // link rows. With one row the test would not cover a sale split over lots.
    ASSERT_EQ(count("pard4.db"), 2);

    stock::StockCorrection c;
    EXPECT_EQ(c.unconfirmSales(), 1);
    // The links are gone, the operation under the invoice's number is gone, and both lots show
    // nothing sold. The three checks cover the separate places where a confirmed invoice leaves
    // its traces.
    EXPECT_EQ(count("pard4.db"), 0);
    EXPECT_EQ(count("Buh1.db", db::Condition::eq("Dnum", number)), 0);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("PardKie", 0.0)), 2) << "the lots got their 8 units back";
    // Checked between the two halves too. Turnovers left behind by the removed operation would be
    // hidden again once the same operation is posted.
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());

    EXPECT_EQ(c.reconfirmSales(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());
}

// A line without goods (delivery 5.00 on 5000 with 21 % VAT, 1.05) is in no
// line row: un-confirmed and confirmed again the invoice keeps it, its
// header total 8 x 3.00 + 5.04 + 5.00 + 1.05 = 35.09, its account rows, its
// operation and the turnovers.
TEST_F(InvoiceCorrectionTest, ALineWithoutGoodsSurvivesTheUnconfirmAndReconfirm) {
    sales::InvoiceModel m;
    newInvoice(m);
    // The row has no goods code, just a text, an amount, an account and a VAT code. Pvm is the
    // code 1, not a rate; the 1.05 follows from its 21%.
    sales::LineRow delivery;
    delivery.Suma = 5.00;
    delivery.Pavadinimas = "Pristatymas";
    delivery.SasP = "5000";
    delivery.Pvm = 1;
    delivery.Pkodas = 1;
    // This line is appended without EnterLine, so the totals are recalculated by hand before the
    // save.
    m.appendLine(delivery);
    m.RecalcTotals();
    m.confirmed = true;
    m.changed = true;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    const int number = m.header.FaktNr;
    // The header table is compared whole here, not by three fields as in state(), so a change of
    // its total would be seen.
    const QStringList tables{"PrekJud.db", "pard1.db", "pard2.db", "pard3.db", "pard4.db", "buh2.db", "dkapm.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    // Makes sure that the delivery was in the total to begin with. Had the save dropped it, the
    // comparison below would pass on two equally incomplete invoices.
    ASSERT_EQ(count("pard1.db", db::Condition::all({db::Condition::eq("FaktNr", number),
                                                    db::Condition::eq("Suma", 35.09)})),
              1);

    stock::StockCorrection c;
    EXPECT_EQ(c.unconfirmSales(), 1);
    EXPECT_EQ(c.reconfirmSales(), 1);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());
}

// What the built writers store as paid is what the recalculation computes:
// an invoice using part of an advance, one paid by nothing, the advance's use.
TEST_F(InvoiceCorrectionTest, TheDebtRecalculationAgreesWithTheSave) {
    // One advance of buyer 5 for 100.00 with nothing used yet. Its account 4481 is the one set as
    // Ksask3 for the buyer.
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2024.03.01"},
                       {"Suma", 100.0}, {"VSuma", 100.0}, {"ASuma", 0.0}, {"AVsuma", 0.0}, {"Vkodas", 0}});
    addRow("ipl2.db", {{"Mnum", 1}, {"Gkodas", 5}, {"Bsask", "4481"}, {"Suma", 100.0}, {"VSuma", 100.0}});
    // Saves invoice 301 using 5.00 of the advance and invoice 302 using none. Both total 2 x 3.00
    // + 1.26 = 7.26, so neither is paid in full.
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
            // Stops the test before offered[0] could reach into an empty list.
            ASSERT_EQ(offered.size(), 1);
            // The four amounts get the same figure, since this use of the advance involves no
            // conversion. They are set before RecalcTotals runs.
            offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal = advance;
            m.setAdvances(offered);
        }
        m.RecalcTotals();
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    }
    // Gives one text per row: table, key and the paid fields, joined by bars. A row that ends in a
    // bar has an empty paid mark, as in "pard1.db|301|5|5|".
    const auto paid = [&] {
        QStringList out;
        for (const auto &[table, key, fields] :
             {std::tuple{"pard1.db", "FaktNr", QStringList{"ASuma", "Vapsuma", "APoz"}},
              std::tuple{"ipl1.db", "Mnum", QStringList{"ASuma", "AVsuma"}}}) {
            for (const QString &row : testsupport::FieldTexts(dataFolder(), table, QStringList{key} + fields))
                out << QString::fromLatin1(table) + u'|' + row;
        }
        return out;
    };
    const QStringList stored = paid();
    // Fixed values first, so that the later comparison does not rest on two equally wrong
    // readings. The 5 used by invoice 301 appears in its own row and in the row of the advance.
    EXPECT_EQ(stored, (QStringList{"pard1.db|301|5|5|", "pard1.db|302|0|0|", "ipl1.db|1|5|5"}));
    // A cancelled run would leave the rows as they were and look like agreement, so it counts as a
    // failure. Both sides are run because the two share the table of advances.
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
        EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side)).cancelled);
    EXPECT_EQ(paid(), stored);
}

// Saved, saved again and deleted through the model, the invoices keep what
// the recalculation would compute: it changes no paid amount or mark on
// either side. Each invoice is 2 units of 3.00 with 21% VAT: 7.26.
TEST_F(InvoiceCorrectionTest, AfterSavesResavesAndDeletesTheDebtRecalculationChangesNothing) {
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2024.03.01"},
                       {"Suma", 100.0}, {"VSuma", 100.0}, {"ASuma", 0.0}, {"AVsuma", 0.0}, {"Vkodas", 0}});
    addRow("ipl2.db", {{"Mnum", 1}, {"Gkodas", 5}, {"Bsask", "4481"}, {"Suma", 100.0}, {"VSuma", 100.0}});
    // 301 takes its whole total from the advance, 302 part of it, 303 none.
    // 302 is saved inside the closed sales period: confirmed, not posted, so
    // it can be deleted.
    const auto closedUntil = [&](const QString &date) {
        // Returns the date that was there, so the caller can put it back after the save. If the
        // table has no row, the result is an empty text.
        const auto first = testsupport::FirstRow(dataFolder(), "PARDSASK.DB");
        const QString was = first ? first->text("Fdata") : QString();
        testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Fdata", date}});
        return was;
    };
    for (const double advance : {7.26, 5.0, 0.0}) {
        // Comparing a double with == holds here, because the value is one of the literals in the
        // loop. The period is closed until the end of the year, so the invoice date 2024.03.05
        // lies inside it.
        const QString open = advance == 5.0 ? closedUntil(QStringLiteral("2024.12.31")) : QString();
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
            // The advance is still offered for the second invoice: 100.00 less the 7.26 used by
            // the first leaves 92.74.
            ASSERT_EQ(offered.size(), 1);
            offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal = advance;
            m.setAdvances(offered);
        }
        m.RecalcTotals();
        m.confirmed = true;
        m.changed = true;
        // Saving into the closed period asks whether the date is right. The answer has to be ready
        // before Uzrasyti is called.
        if (advance == 5.0)
            prompter_.answers = {core::Answer::Yes};  // the date is right
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        // The old date is put back at once, so that invoice 303 is saved in an open period again.
        if (advance == 5.0)
            closedUntil(open);
    }
    {
        // Loads invoice 301 and saves it again. A save that added its use of the advance without
        // first taking the old one off would leave 14.52 on the advance instead of 7.26.
        sales::InvoiceModel again;
        again.services = sales::ProgramInvoiceServices(again);
        again.header.FaktNr = 301;
        ASSERT_TRUE(again.ShowInvoice());
        again.changed = true;
        ASSERT_TRUE(again.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    }
    {
        // Deleting invoice 302 has to give its 5.00 back. The advance had 7.26 + 5.00 = 12.26 in
        // use and returns to 7.26.
        sales::InvoiceModel gone;
        gone.services = sales::ProgramInvoiceServices(gone);
        gone.header.FaktNr = 302;
        ASSERT_TRUE(gone.ShowInvoice());
        // The deletion asks for confirmation, so its answer is prepared first.
        prompter_.answers = {core::Answer::Yes};
        ASSERT_TRUE(gone.Pasalinti()) << prompter_.texts().join('\n').toStdString();
    }
    const auto paid = [&] {
        QStringList out;
        for (const auto &[table, key, fields] :
             {std::tuple{"pard1.db", "FaktNr", QStringList{"ASuma", "Vapsuma", "APoz"}},
              std::tuple{"ipl1.db", "Mnum", QStringList{"ASuma", "AVsuma"}}}) {
            for (const QString &row : testsupport::FieldTexts(dataFolder(), table, QStringList{key} + fields))
                out << QString::fromLatin1(table) + u'|' + row;
        }
        return out;
    };
    // Invoice 302 has no row any more. Invoice 301 carries the mark A because its 7.26 covers the
    // whole total, while 303 stays at zero without a mark.
    EXPECT_EQ(paid(), (QStringList{"pard1.db|301|7.26|7.26|A", "pard1.db|303|0|0|", "ipl1.db|1|7.26|7.26"}));
    // The receipt head laid out here has no rate: the recalculation may
    // fill it; the invoices' rows and the advance uses stay as saved.
    const QStringList tables{"pard1.db", "pard5.db", "ipl2.db", "pirknyg1.db", "mok2.db"};
    // The table ipl1.db is not in the list; its paid fields are compared through paid(), which
    // leaves room for the rate.
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables) + paid();
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
        EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side)).cancelled);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables) + paid(), before);
}

// Invoices of 03.04, 03.05 and 03.06 of 2 units each, movement 12 of 03.05
// of 3 units at 2.00 and write-off 7 of 03.06 of 1 unit, over lots B1 (5 at
// 2.00) and B2 (10 at 2.40). In date order the first invoice takes 2 of B1,
// the movement the 3 left of B1, the write-off and the later invoices 5 of
// B2. Invoices re-confirmed before the movement would leave it nothing at 2.00.
TEST_F(InvoiceCorrectionTest, EverythingUnconfirmedAndConfirmedAgainComesBackAsItWas) {
    // The movement and the write-off need accounts of their own, and the movement needs department
    // 2 as its receiver.
    for (const char *account : {"2040", "6900", "2041"})
        addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
    if (count("Padal.db", db::Condition::eq("Kodas", 2)) == 0)
        addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Parduotuvė"}});
    testsupport::ScriptedAnswers script;
    // An ASSERT inside the lambda returns from the lambda alone. A failed save is recorded, but
    // the test goes on, and the lot check further down then fails as well.
    const auto invoice = [&](const char *date) {
        sales::InvoiceModel m;
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = date;
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = 2;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    };
    invoice("2024.03.04");
    {
        // The methods are called in the order in which the fields would be filled: number, date,
        // sender, receiver, then the line. The models of stock take their answers from the script,
        // not from prompter_ as the invoices do.
        stock::MovementModel m;
        m.answers = script.answering();
        m.Nforma();
        m.numberText = QStringLiteral("12");
        m.CheckNumber();
        m.date = QStringLiteral("2024.03.05");
        m.senderText = QStringLiteral("1");
        m.senderExit();
        m.receiverText = QStringLiteral("2");
        m.receiverExit();
        const int enr = m.appendLine();
        m.goodsEntered(enr, 10);
        // The price 2.00 points at lot B1. The first invoice took 2 of its 5 units, so the 3 units
        // entered next use up exactly what is left.
        m.priceExit(enr, 2.00);
        m.quantityExit(enr, 3);
        m.confirmClicked(true);
        ASSERT_TRUE(m.Uzrasyti()) << script.texts().join(u'\n').toStdString();
    }
    invoice("2024.03.05");
    {
        stock::WriteOffModel w;
        w.answers = script.answering();
        w.ClearForNew();
        w.numberText = QStringLiteral("7");
        w.numberExit();
        w.date = QStringLiteral("2024.03.06");
        w.departmentText = QStringLiteral("1");
        w.EnterDepartment();
        const int nr = w.appendLine();
        w.goodsChanged(nr, 10);
        // The price 2.40 points at lot B2, as B1 is used up by now.
        w.priceChanged(nr, 2.40);
        w.quantityChanged(nr, 1);
        w.confirmBox = true;
        w.SetChanged();
        ASSERT_TRUE(w.Uzrasyti());
    }
    invoice("2024.03.06");
    // Lists document number, quantity sold and sum sold of the lots in department 1. The filter is
    // needed because the movement also brings goods into department 2.
    const auto lots = [&] {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "PrekJud.db"))
            if (t.integer("Pkodas") == 1)
                out << t.text("Dnum") + u' ' + t.text("PardKie") + u' ' + t.text("PardSum");
        return out;
    };
    // B1 gave 2 + 3 = 5 units at 2.00, which is 10. B2 gave 1 unit to the write-off and 2 to each
    // of the later invoices, 5 units at 2.40, which is 12.
    ASSERT_EQ(lots(), (QStringList{"1 5 10", "2 5 12"}));
    // Adds the tables of movements, write-offs and turnovers to state(), so that the final
    // comparison covers the three kinds of documents.
    const auto full = [&] {
        QStringList s = state();
        s << testsupport::TableSnapshot(dataFolder(), {"Pvid1.db", "pvid2.db", "Atsnur1.db", "atsnur2.db", "dkapm.db"});
        return s;
    };
    const QStringList before = full();
    // Called after each step below, so a kind of document that leaves wrong turnovers is found at
    // its own step and not at the end.
    const auto agree = [&] { return core::CompareTurnoversWithLines(dataFolder()).empty(); };

    stock::StockCorrection c;
    // The three kinds are un-confirmed one after another, and each call returns how many documents
    // it treated. The lots are whole again after the last one, which the check for zero sold
    // verifies.
    EXPECT_EQ(c.unconfirmSales(), 3);
    EXPECT_TRUE(agree());
    EXPECT_EQ(c.unconfirmWriteOffs(), 1);
    EXPECT_TRUE(agree());
    EXPECT_EQ(c.unconfirmMovements(), 1);
    EXPECT_TRUE(agree());
    EXPECT_EQ(lots(), (QStringList{"1 0 0", "2 0 0"}));
    EXPECT_EQ(count("pard4.db"), 0);

    // One call for the three kinds together, since the dates interleave: invoice, movement,
    // invoice, write-off, invoice. Going through them kind by kind would hand the lots out
    // differently.
    EXPECT_EQ(c.reconfirmAll(), 5);  // the invoices, the movement and the write-off
    EXPECT_TRUE(agree());
    // Equal rows mean that the documents took the same units from the same lots at the same cost,
    // not merely the same totals.
    EXPECT_EQ(full(), before);
}

}  // namespace
