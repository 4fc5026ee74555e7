// The save of a purchase invoice: the worked example, the round trip with an
// advance and another supplier's cost through the undo of its operation, a
// return, the lot that was sold from, the refused and failed saves, the
// numbers of two stations, and the edge cases of the book.
#include "support/blank_check.h"
#include "purchases/purchase_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "ledger/operation_delete.h"
#include "platform/db/folder.h"
#include "support/recalc_check.h"
#include "support/table_rows.h"
#include "purchases/invoice/invoice_save.h"
#include "purchases/undo_steps.h"

#include <gtest/gtest.h>

namespace {

using purchases::PurchaseInvoiceModel;

// Every table a save or a delete may write, row by row.
QStringList savedSnapshot(const QString &folder) {
    QStringList out;
    for (const char *table : {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirkim4.db", "pirkim5.db", "pirkim6.db",
                              "pirkim7.db", "pirknyg1.db", "pirknyg2.db", "PrekJud.db", "mok1.db", "Buh1.db", "buh2.db",
                              "dkapm.db", "bh1.db", "bh2.db", "PIRKSASK.DB", "prekinfo.db"}) {
        const QString name = QString::fromLatin1(table);
        // A table missing from the folder is skipped, so the snapshot can also be taken where some
        // of these tables do not exist.
        if (!db::Folder::tableExists(folder, name)) continue;
        // Tables are added one at a time in the order of the list, so two snapshots compare equal
        // only if the same rows stand in the same order. The low-value link tables ttpirk1.db and
        // ttpirk2.db are not among them; the test that needs them adds them itself.
        out << testsupport::TableSnapshot(folder, {name});
    }
    return out;
}

// Holds what the save tests share. Model saves take their answers from answers_ and leave their
// messages there, while the ledger's delete uses prompter_; an answer queued in one is not seen by
// the other.
class PurchaseSaveTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The deletes in these tests go through the ledger, which knows of purchases only by the
        // steps registered here. Without them the lots, advances and book rows would not be taken
        // back.
        purchases::registerPurchaseUndoSteps();
    }
    void TearDown() override {
        // An empty text or date is NULL in every table the invoice journals read.
        EXPECT_TRUE(testsupport::EmptyTextColumns(dataFolder()).isEmpty())
            << testsupport::EmptyTextColumns(dataFolder()).join(u'\n').toStdString();
        // The base teardown comes last because the check above still reads the data folder.
        PurchaseFixture::TearDown();
    }
    // Messages pile up in answers_ from one save to the next. A test that compares texts() after
    // an earlier message must clear answers_.met first, and a reply to an expected question must
    // be queued before the call.
    bool save(PurchaseInvoiceModel &m) {
        m.answers = answers_.answering();
        return m.Uzrasyti(m.answers);
    }
    // The worked example saved confirmed to the book; its book number.
    int saveWorkedExample(PurchaseInvoiceModel &m) {
        // The example is 10 units of goods 10 at 2.00: 20.00 net, 4.20 VAT and 24.20 in all. Most
        // amounts expected below derive from these.
        typeWorkedExample(m);
        m.ClickBookBox(true);
        // EXPECT is used because an ASSERT macro returns without a value, which does not compile
        // in a function returning int. A failed save therefore still returns whatever PKnyga
        // holds.
        EXPECT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
        return m.header.PKnyga;
    }
    // What has been taken out of one purchase lot: the quantity, its cost and the flag that the
    // lot is used up.
    struct LotState {
        double issued = 0, cost = 0;
        bool usedUp = false;
    };
    // Finds the lot by document number and line only, without the document type, so a test must
    // not have two documents of different types under one number. The values are listed in the
    // order of LotState's fields.
    LotState lot(int invoice, int line = 1) {
        const auto r = row("PrekJud.db", both(eq("Dnum", invoice), eq("Eilnr", line)));
        return {r.value("PardKie").toDouble(), r.value("PardSum").toDouble(), r.value("PardPoz").toBool()};
    }
    // Deletes the ledger operation, not the invoice. The 4 is the operation type, the same value
    // the tests look for in Dtip, and the Yes is queued before the call.
    void deleteOperation(int book) {
        prompter_.answers.push_back(core::Answer::Yes);
        EXPECT_EQ(ledger::deleteOperation(dataFolder(), 4, book), ledger::DeleteResult::Deleted)
            << prompter_.texts().join(u'\n').toStdString();
    }
};

// Follows one confirmed save through each table it writes: the invoice, the counters, the lot, the
// invoice's account rows, the ledger, the purchase book and the turnovers.
TEST_F(PurchaseSaveTest, WorkedExampleIsStoredBookedAndPosted) {
    PurchaseInvoiceModel m;
    const int book = saveWorkedExample(m);
    EXPECT_EQ(m.header.FaktNr, 15);
    EXPECT_EQ(book, 1);
    const db::Condition invoice = eq("FaktNr", 15);
    EXPECT_DOUBLE_EQ(number("pirkim1.db", invoice, "Suma"), 20.00);
    EXPECT_DOUBLE_EQ(number("pirkim1.db", invoice, "PVMsu"), 4.20);
    EXPECT_DOUBLE_EQ(number("pirkim1.db", invoice, "SandSuma"), 20.00);
    EXPECT_EQ(text("pirkim1.db", invoice, "TPoz"), "T");
    EXPECT_EQ(text("pirkim1.db", invoice, "PKnyg"), "T");
    EXPECT_EQ(number("pirkim1.db", invoice, "PKnyga"), book);
    EXPECT_TRUE(row("pirkim1.db", invoice).value("BuhPoz").toBool());
    // The counters hold the numbers last given, not the next free ones: after invoice 15 the
    // counter reads 15, and the following invoice gets 16.
    EXPECT_DOUBLE_EQ(number("PIRKSASK.DB", db::Condition(), "Faktnr"), 15);
    EXPECT_DOUBLE_EQ(number("PIRKSASK.DB", db::Condition(), "Knygnr"), 1);

    // The row below is read without a condition, so it is the right lot only if there is exactly
    // one.
    ASSERT_EQ(count("PrekJud.db"), 1);
    const auto l = row("PrekJud.db", db::Condition());
    EXPECT_EQ(l.value("Pkodas").toInt(), 1);
    EXPECT_EQ(l.value("Dtipas").toInt(), 1);
    EXPECT_EQ(l.value("PrKodas").toInt(), 10);
    EXPECT_EQ(l.value("Data").toString(), "2024.03.01");
    EXPECT_EQ(l.value("Dnum").toInt(), 15);
    EXPECT_EQ(l.value("Eilnr").toInt(), 1);
    EXPECT_DOUBLE_EQ(l.value("Kiekis").toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value("Kaina").toDouble(), 2.00);
    EXPECT_DOUBLE_EQ(l.value("Suma").toDouble(), 20.00);
    EXPECT_DOUBLE_EQ(l.value("PardKie").toDouble(), 0);

    EXPECT_EQ(count("pirkim3.db", invoice), 3);
    EXPECT_DOUBLE_EQ(number("pirkim3.db", both(invoice, eq("Bsask", "2040")), "Suma"), 20.00);
    // The account rows of the invoice hold plain positive amounts, credit side included; the sign
    // appears only in the ledger net, where 4430 is -24.20.
    EXPECT_DOUBLE_EQ(number("pirkim3.db", both(invoice, eq("Bsask", "4430")), "Suma"), 24.20);
    // Debits count as positive and credits as negative, so a balanced operation adds up to
    // nothing: 20.00 + 4.20 - 24.20 = 0. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ((ledgerNet(book)), (QMap<QString, double>{{"2040", 20.00}, {"2441", 4.20}, {"4430", -24.20}}));
    EXPECT_EQ(count("buh2.db", both(eq("Dtip", 4), eq("Bsask", "4430"))), 1);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "Suma"), 24.20);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "PVMSu"), 4.20);
    // Only the goods account gets a row here. The VAT of 4.20 stays in the PVMSu of the book row,
    // not in a row of its own.
    EXPECT_EQ(count("pirknyg2.db", eq("Faktnr", book)), 1);
    EXPECT_DOUBLE_EQ(number("pirknyg2.db", both(eq("Faktnr", book), eq("Bsask", "2040")), "Suma"), 20.00);
    EXPECT_EQ((turnovers()), (QMap<QString, double>{{"2040", 20.00}, {"2441", 4.20}, {"4430", -24.20}}));
    // The stored turnovers are compared with the ledger lines; an empty result means that they
    // agree.
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    // Shown again: confirmed, read-only.
    EXPECT_TRUE(m.confirmed);
    EXPECT_FALSE(m.editable);
    EXPECT_FALSE(m.modified);
}

// One model goes through four stages: saved, saved again unchanged, its operation deleted,
// confirmed again. Each stage relies on the tables and the book number left by the one before, so
// the order matters.
TEST_F(PurchaseSaveTest, RoundTripWithAnAdvanceAndAnotherSuppliersCost) {
    // An advance of 50.00 paid to supplier 100, more than the invoice needs. ASuma, not given
    // here, is where the covered part is kept.
    addRow("mok1.db", {{"Mnum", 7}, {"Tpkodas", 100}, {"Mdata", "2024.02.01"}, {"Suma", 50.00}, {"VSuma", 50.00},
                       {"Avans", 1}, {"Tpoz", "T"}});
    addRow("mok2.db", {{"Mnum", 7}, {"Gkodas", 100}, {"Suma", 50.00}, {"VSuma", 50.00}, {"Avans", 1}});
    // Taken before anything is posted, to compare with the turnovers once the operation is
    // deleted.
    const QMap<QString, double> before = turnovers();
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    purchases::CostRow cost;
    cost.Kodas = QStringLiteral("TR");
    cost.Suma = 3.00;
    cost.Tiekejas = 200;
    cost.Tfaktnr = QStringLiteral("V-1");
    m.CostRowChanged(cost, QStringLiteral("Tiekejas"));
    cost.Nr = m.appendCost(cost);
    // With a single goods line the whole cost falls on it, so the lot's value becomes 20.00 + 3.00
    // = 23.00.
    m.DistributeCosts(0);
    EXPECT_TRUE(m.costsDistributed);
    m.LoadAdvances();
    ASSERT_EQ(m.advances().size(), 1);
    m.CoverAdvances();
    // Of the 50.00 only 24.20 is used. The 3.00 is owed to supplier 200, so supplier 100's advance
    // does not cover it.
    EXPECT_DOUBLE_EQ(m.totals.advancesCovered, 24.20);
    EXPECT_TRUE(m.advanceFlag);  // the advance covers the supplier's part exactly
    m.ClickBookBox(true);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    const int book = m.header.PKnyga;
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 24.20);
    EXPECT_EQ(count("pirknyg1.db"), 2);  // one row per supplier
    // The cost supplier's row in the book has a number of its own, and the cost row keeps it in
    // SaskNr. This is the link by which a later save finds the same book row.
    const int costBook = int(number("pirkim6.db", eq("FaktNr", 15), "SaskNr"));
    EXPECT_NE(costBook, 0);
    EXPECT_NE(costBook, book);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "Suma"), 24.20);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", costBook), "Suma"), 3.00);
    EXPECT_EQ(number("pirknyg1.db", eq("FaktNr", costBook), "IsKur"), purchases::kCostSupplierBookRow);
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "APoz"), "A");
    EXPECT_DOUBLE_EQ(number("PrekJud.db", eq("Dnum", 15), "Suma"), 23.00);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    const QMap<QString, double> posted = ledgerNet(book);
    EXPECT_DOUBLE_EQ(posted.value("2040"), 23.00);
    // The debt to the cost supplier is posted in the invoice's own operation, though it has a
    // separate row in the book.
    EXPECT_DOUBLE_EQ(posted.value("4431"), -3.00);

    // Saved again unchanged: the same amounts, rows and lots.
    const QStringList lotsBefore = savedSnapshot(dataFolder()).filter(QStringLiteral("PrekJud.db|"));
    // The save cleared this flag; setting it by hand stands for an edit that changes no amount.
    m.modified = true;
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(m.header.PKnyga, book);
    // A second save must first take back what the first one did. If it only added, the advance
    // would show 48.40 covered and the book four rows.
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 24.20);
    EXPECT_EQ(count("pirknyg1.db"), 2);
    EXPECT_EQ(number("pirkim6.db", eq("FaktNr", 15), "SaskNr"), costBook);
    // Only the number of lot rows is compared here; the lot's value is checked on its own in the
    // next line.
    EXPECT_EQ(savedSnapshot(dataFolder()).filter(QStringLiteral("PrekJud.db|")).size(), lotsBefore.size());
    EXPECT_DOUBLE_EQ(number("PrekJud.db", eq("Dnum", 15), "Suma"), 23.00);
    EXPECT_EQ(ledgerNet(book), posted);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());

    // The operation deleted from the ledger card takes everything back.
    deleteOperation(book);
    EXPECT_EQ(count("PrekJud.db", both(eq("Dtipas", 1), eq("Dnum", 15))), 0);
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", 15), "TPoz"), "");
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", 15), "PKnyg"), "");
    EXPECT_EQ(text("pirkim2.db", eq("FaktNr", 15), "TPoz"), "");
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "TPoz"), "");
    // The row of the cost supplier is removed, while the invoice's own row is kept with its mark
    // blank, ready for the same number to be used again.
    EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", costBook)), 0);
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 0.00);
    EXPECT_EQ(turnovers(), before);

    // Confirmed again: the book number is used again.
    m.header.FaktNr = 15;
    // The delete worked on the tables and not through this model, which still holds the confirmed
    // state. It must be loaded again before its boxes are set.
    ASSERT_TRUE(m.ShowInvoice());
    EXPECT_FALSE(m.confirmed);
    m.modified = true;
    m.ClickQuantitiesBox(false);
    m.ClickBookBox(true);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(m.header.PKnyga, book);
    EXPECT_DOUBLE_EQ(number("mok1.db", eq("Mnum", 7), "ASuma"), 24.20);
    EXPECT_EQ(count("pirknyg1.db"), 2);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

// Returns 4 of the 10 units bought: cost 4 x 2.00 = 8.00, VAT 1.68, total 9.68. The same take is
// then saved twice, undone through the ledger, and finally undone by deleting the invoice itself.
TEST_F(PurchaseSaveTest, AReturnTakesFromThePurchaseLotsAndGivesBackExactly) {
    // Type G is what makes the document a return. The term must be in its dictionary before
    // LeaveTerm reads the type from there.
    addRow("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    {
        // The purchase's model ends with this block, so the return can reach the purchase only
        // through the stored tables.
        PurchaseInvoiceModel purchase;
        saveWorkedExample(purchase);
    }
    PurchaseInvoiceModel r;
    typeWorkedExample(r, 4);
    r.header.MTerm = QStringLiteral("GR");
    ASSERT_TRUE(r.LeaveTerm());
    EXPECT_EQ(r.termType, "G");
    r.ClickBookBox(true);
    ASSERT_TRUE(save(r)) << answers_.texts().join(u'\n').toStdString();
    const int returnBook = r.header.PKnyga;
    EXPECT_EQ(r.header.FaktNr, 16);
    EXPECT_DOUBLE_EQ(lot(15).issued, 4);
    EXPECT_DOUBLE_EQ(lot(15).cost, 8.00);
    // A return makes no lot of its own; it only raises the issued quantity and cost of the
    // purchase's lot.
    EXPECT_EQ(count("PrekJud.db", eq("Dnum", 16)), 0);
    // The return pays the purchase's book row down by its total.
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);
    // The signs are those of the purchase turned round, for 4 units: -8.00 - 1.68 + 9.68 = 0.
    EXPECT_EQ((ledgerNet(returnBook)), (QMap<QString, double>{{"2040", -8.00}, {"2441", -1.68}, {"4430", 9.68}}));

    r.modified = true;
    ASSERT_TRUE(save(r)) << answers_.texts().join(u'\n').toStdString();
    // Saving again gives back the former take before taking anew. Otherwise the lot would show 8
    // issued and the purchase's book row 19.36 paid.
    EXPECT_DOUBLE_EQ(lot(15).issued, 4);
    EXPECT_DOUBLE_EQ(lot(15).cost, 8.00);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);

    deleteOperation(returnBook);
    EXPECT_DOUBLE_EQ(lot(15).issued, 0);
    EXPECT_DOUBLE_EQ(lot(15).cost, 0.00);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0.00);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());

    // An unposted return (quantities only) deleted gives its take back.
    r.header.FaktNr = 16;
    ASSERT_TRUE(r.ShowInvoice());
    // Saved with quantities only, the return has no ledger operation to delete, so its take must
    // be given back by the invoice's own delete below.
    r.ClickQuantitiesBox(true);
    ASSERT_TRUE(save(r)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(lot(15).issued, 4);
    r.ClickQuantitiesBox(false);
    // This Yes goes to answers_ and not to prompter_, because the model's delete asks through the
    // answers handed to it.
    answers_.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(r.Pasalinti(answers_.answering()));
    EXPECT_EQ(count("pirkim1.db", eq("FaktNr", 16)), 0);
    EXPECT_DOUBLE_EQ(lot(15).issued, 0);
    EXPECT_DOUBLE_EQ(lot(15).cost, 0.00);
}

// The rule is kept in two places: the shown invoice is read-only, and the save refuses a changed
// line even when the model is altered directly, as here.
TEST_F(PurchaseSaveTest, ALotSoldFromRefusesAChangeAndShowsReadOnly) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    m.ClickQuantitiesBox(true);
    ASSERT_TRUE(save(m));
    // Stands in for a sale by writing the lot row directly: 3 units taken at 2.00, cost 6.00.
    testsupport::SetFirstRow(dataFolder(), "PrekJud.db", {{"PardKie", 3.0}, {"PardSum", 6.00}});
    m.header.FaktNr = 15;
    ASSERT_TRUE(m.ShowInvoice());
    EXPECT_TRUE(m.lotsIssued);
    EXPECT_FALSE(m.editable);
    // Unchanged it saves; changed it is refused with message 25.
    m.modified = true;
    EXPECT_TRUE(save(m));
    // The unchanged save must keep what was issued; a lot written afresh would show 0 here and
    // lose the sale.
    EXPECT_DOUBLE_EQ(lot(15).issued, 3);
    purchases::LineRow l = m.lines().first();
    // Eight units would still cover the 3 issued, and 16.00 agrees with 8 x 2.00. So the refusal
    // comes from the change itself, not from a shortage or a wrong sum.
    l.Kiekis = 8;
    l.Suma = 16.00;
    m.updateLine(l);
    m.modified = true;
    const QStringList before = savedSnapshot(dataFolder());
    answers_.met.clear();
    EXPECT_FALSE(save(m));
    EXPECT_EQ(answers_.texts(),
              QStringList{QStringLiteral("Negalima pašalinti iš šio pirkimo jau nurašyta savikaina. Prekė: 10")});
    EXPECT_EQ(savedSnapshot(dataFolder()), before);
    EXPECT_TRUE(m.modified);
    EXPECT_DOUBLE_EQ(m.lines().first().Kiekis, 8);
}

// Three ways to fail, one after another on the same model: an unknown code in a line, a missing
// supplier, and an error at the end of the write. After each one the tables must equal the single
// snapshot taken before the first.
TEST_F(PurchaseSaveTest, RefusedOrFailedSaveLeavesEveryTableAndTheEdits) {
    addRow("projekt.db", {{"Kodas", 5}, {"Pavadinimas", "Projektas"}});
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    const int nr = m.appendLine(m.NewLine());
    m.EnterGoodsCode(nr, 20);
    purchases::LineRow second = m.lines().at(1);
    second.Kiekis = 1;
    second.Projekt = 77;  // not in projekt.db
    m.updateLine(second);
    m.LeaveLineColumn(nr, QStringLiteral("Kiekis"));
    m.ClickBookBox(true);
    const QStringList before = savedSnapshot(dataFolder());
    EXPECT_FALSE(save(m));
    EXPECT_EQ(answers_.texts(), (QStringList{QStringLiteral("Klaidingas projekto kodas: 77")}));
    EXPECT_EQ(savedSnapshot(dataFolder()), before);
    EXPECT_TRUE(m.modified);
    // The invoice is still new after the refusal, so the next attempt is again a first save.
    EXPECT_TRUE(m.isNew);
    EXPECT_EQ(m.lineCount(), 2);

    // A refusal of the checks: no supplier.
    answers_.met.clear();
    // Project 77 is still wrong in the second line, yet only the supplier's message is expected:
    // this check comes first and stops the save.
    m.header.TpKodas = 0;
    EXPECT_FALSE(save(m));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Būtina nurodyti tiekėją")});
    EXPECT_EQ(savedSnapshot(dataFolder()), before);
    EXPECT_TRUE(m.modified);

    // A failure just before the commit rolls all of it back too.
    m.header.TpKodas = 100;
    second = m.lines().at(1);
    // Project 5 exists, so the checks now pass and the save gets as far as its write.
    second.Projekt = 5;
    m.updateLine(second);
    answers_.met.clear();
    m.answers = answers_.answering();
    // The second argument is called just before the commit, when the rows are already written.
    // Throwing there shows that the whole write is one transaction. The save() helper cannot pass
    // it, so the answers are set by hand above.
    EXPECT_FALSE(m.Uzrasyti(m.answers, [] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("Įrašas užblokuotas")); }));
    EXPECT_EQ(savedSnapshot(dataFolder()), before);
    EXPECT_TRUE(m.modified);
    // A record another station holds, in the lock wait's words, as every
    // document says it.
    EXPECT_EQ(answers_.texts(), (QStringList{QStringLiteral("Dokumento nepavyko išsaugoti. Bandykite dar kartą!"),
                                             QStringLiteral("Įrašas užblokuotas")}));
}

// Once a card is formed from a low-value line, the invoice may be saved unchanged, but neither
// that line may be changed nor the invoice deleted.
TEST_F(PurchaseSaveTest, ALowValueLinkWithFormedCardsKeepsItsLines) {
    addRow("SASK.DB", {{"BSASK", "2044"}, {"SAPAV", "Trumpalaikis turtas"}});
    // Goods 30 belong to shelf 5, and the shelf carries the mark T and account 2044. The chair
    // line gets its low-value link through this chain.
    addRow("Lentyna.db", {{"Lnr", 5}, {"LPav", "Trumpalaikis turtas"}, {"Poz", "T"}, {"PirkSa", "2044"}});
    addRow("prekes.db", {{"PrKodas", 30}, {"PrPav", "Kėdė"}, {"Vienet", "vnt"}, {"LNr", 5}, {"PVMKodas", 1}});
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    const int nr = m.appendLine(m.NewLine());
    m.EnterGoodsCode(nr, 30);
    purchases::LineRow chair = m.lines().at(1);
    chair.Kiekis = 6;
    chair.Kaina = 16.67;
    m.updateLine(chair);
    m.LeaveLineColumn(nr, QStringLiteral("Kiekis"));
    m.ClickBookBox(true);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    // Kept to prove that the next save retains this link and does not make another under a new
    // number.
    const QString link = text("ttpirk1.db", eq("FaktNr", 15), "DokNr");
    ASSERT_FALSE(link.isEmpty());
    // Card 15 is formed from the link's line.
    testsupport::SetFirstRow(dataFolder(), "ttpirk2.db", {{"KortNr", "15"}, {"TPoz", true}});
    // Saved again as it was, the link and its formed line stay.
    m.header.FaktNr = 15;
    ASSERT_TRUE(m.ShowInvoice());
    m.modified = true;
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(text("ttpirk1.db", eq("FaktNr", 15), "DokNr"), link);
    EXPECT_EQ(count("ttpirk2.db", eq("DokNr", link.toInt())), 1);
    EXPECT_TRUE(row("ttpirk2.db", eq("DokNr", link.toInt())).value("TPoz").toBool());
    // A changed low-value line is refused before anything is written.
    purchases::LineRow l = m.lines().at(1);
    l.Kiekis = 5;
    // 5 x 16.67 = 83.35, so the sum agrees with the price and only the formed card can stop the
    // save.
    l.Suma = 83.35;
    m.updateLine(l);
    m.modified = true;
    const QStringList before = savedSnapshot(dataFolder());
    answers_.met.clear();
    EXPECT_FALSE(save(m));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Trumpalaikio turto kortelės jau suformuotos: 15")});
    EXPECT_EQ(savedSnapshot(dataFolder()), before);
    EXPECT_EQ(count("ttpirk2.db", eq("DokNr", link.toInt())), 1);
    // Its operation deleted in the ledger, the invoice may be deleted, but
    // not under the formed cards: refused as the re-save is, before the
    // question, and the invoice, its link and the formed line stay.
    deleteOperation(m.header.PKnyga);
    ASSERT_TRUE(m.ShowInvoice());
    ASSERT_TRUE(m.editable && m.deleteAllowed);
    // The link tables are added because the delete would touch them too, and savedSnapshot leaves
    // them out.
    const QStringList unposted = savedSnapshot(dataFolder()) +
                                 testsupport::TableSnapshot(dataFolder(), {"ttpirk1.db", "ttpirk2.db"});
    answers_.met.clear();
    // The Yes is queued although no question is expected. If the question came before the check,
    // the delete would be confirmed and its text would show up in the messages.
    answers_.answers.push_back(core::Answer::Yes);
    EXPECT_FALSE(purchases::DeleteInvoiceBody(m, answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Trumpalaikio turto kortelės jau suformuotos: 15")});
    EXPECT_EQ(savedSnapshot(dataFolder()) + testsupport::TableSnapshot(dataFolder(), {"ttpirk1.db", "ttpirk2.db"}),
              unposted);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder());
}

// Both invoices are typed before either is saved, so both show 15. The number is settled only at
// the save: the second is told that 15 exists and is stored as 16.
TEST_F(PurchaseSaveTest, TwoStationsWithOneTypedNumberGetTwoNumbers) {
    PurchaseInvoiceModel first, second;
    typeWorkedExample(first);
    typeWorkedExample(second);
    EXPECT_EQ(first.numberText, "15");
    EXPECT_EQ(second.numberText, "15");
    ASSERT_TRUE(save(first));
    answers_.met.clear();
    ASSERT_TRUE(save(second));
    EXPECT_EQ(first.header.FaktNr, 15);
    EXPECT_EQ(second.header.FaktNr, 16);
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Numeris  15  jau yra!")});
    EXPECT_EQ(count("pirkim1.db"), 2);
}

// A line's sum may differ slightly from quantity times price. 10 x 1.234 = 12.34, so 12.36 is
// saved and 12.38 refused: the limit lies between 0.02 and 0.04.
TEST_F(PurchaseSaveTest, ChecksOfTheLinesAndTheDates) {
    core::companySettings().company.Pirk_Kain = 3;
    const struct {
        const char *name;
        double sum;
        QStringList refused;  // empty: saved
    } cases[] = {
        {"12.36 is 0.02 off 1.234 x 10", 12.36, {}},
        {"12.38 is 0.04 off", 12.38, {QStringLiteral("Klaidinga prekės 10 suma. Taisykite..")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        purchases::LineRow l = m.lines().first();
        l.Kaina = 1.234;
        l.Suma = c.sum;
        m.updateLine(l);
        answers_.met.clear();
        // The empty list serves twice, as the sign that the save succeeds and as the messages
        // expected of it.
        EXPECT_EQ(save(m), c.refused.isEmpty());
        EXPECT_EQ(answers_.texts(), c.refused);
    }
}

TEST_F(PurchaseSaveTest, ConfirmedBeforeTheJournalStartIsBookedButNotPosted) {
    // Moves the journal start to a month after the example's date, 2024.03.01, so the save asks
    // before it goes on.
    testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Fdata", QStringLiteral("2024.04.01")}},
                             testsupport::SetBy::Text);
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    m.ClickBookBox(true);
    answers_.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(save(m));
    EXPECT_EQ(answers_.texts(),
              QStringList{QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?")});
    EXPECT_FALSE(row("pirkim1.db", eq("FaktNr", 15)).value("BuhPoz").toBool());
    // The invoice still enters the purchase book; only the ledger is left out, so BuhPoz stays
    // false in both the invoice and its book row.
    EXPECT_EQ(count("pirknyg1.db"), 1);
    EXPECT_FALSE(row("pirknyg1.db", eq("FaktNr", 1)).value("BuhPoz").toBool());
    EXPECT_EQ(count("buh2.db"), 0);
    // F4 opens it for editing: dated before the journal start, not posted.
    EXPECT_TRUE(m.UnlockForEditing());
    EXPECT_TRUE(m.editable);
}

// The blocks share one data folder and their rows add up. Each therefore looks for its own book
// number or counts from what was there before.
TEST_F(PurchaseSaveTest, BookRowsOfTermsVatAndCostSuppliers) {
    addRow("Mter.db", {{"Kodas", "KA"}, {"Tipas", "K"}});
    addRow("Pirktiek.db", {{"Tpkodas", 300}, {"TPav", "UAB Sandėliai"}, {"Ksask2", "4431"}});
    {
        SCOPED_TRACE("cash term");
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.header.MTerm = QStringLiteral("KA");
        m.LeaveTerm();
        m.ClickBookBox(true);
        ASSERT_TRUE(save(m));
        const db::Condition b = eq("FaktNr", m.header.PKnyga);
        EXPECT_EQ(text("pirknyg1.db", b, "APoz"), "A");
        // With a term of type K the invoice counts as paid at once: the whole 24.20 is covered,
        // and the book row carries account 2710 in place of the supplier's.
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", b, "ASuma"), 24.20);
        EXPECT_EQ(text("pirknyg1.db", b, "BSask"), "2710");
    }
    {
        SCOPED_TRACE("VAT paid by the buyer");
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBuyerPaysVat(true);
        m.ClickBookBox(true);
        ASSERT_TRUE(save(m));
        const db::Condition b = eq("FaktNr", m.header.PKnyga);
        // The supplier is owed only the net 20.00 when the buyer pays the VAT. The 4.20 is still
        // recorded, but apart from the total, which would otherwise be 24.20.
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", b, "Suma"), 20.00);
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", b, "Vsuma"), 20.00);
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", b, "PVMSu"), 4.20);
        EXPECT_EQ(number("pirknyg1.db", b, "IsKur"), 1);
        EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    }
    {
        SCOPED_TRACE("two cost suppliers");
        const qint64 books = count("pirknyg1.db");
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        for (const int supplier : {200, 300}) {
            purchases::CostRow c;
            c.Kodas = QStringLiteral("TR");
            c.Suma = 1.00;
            c.Tiekejas = supplier;
            m.CostRowChanged(c, QStringLiteral("Tiekejas"));
            m.appendCost(c);
        }
        m.DistributeCosts(1);
        m.ClickBookBox(true);
        ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
        // One row for the invoice and one for each of the two cost suppliers, all under a single
        // ledger operation.
        EXPECT_EQ(count("pirknyg1.db"), books + 3);
        EXPECT_EQ(count("Buh1.db", both(eq("Dtip", 4), eq("Dnum", m.header.PKnyga))), 1);
        QMap<QString, double> posted = ledgerNet(m.header.PKnyga);
        // Both costs of 1.00 meet on account 4431 and are netted to -2.00, while the goods take
        // them on: 20.00 + 2.00 = 22.00.
        EXPECT_DOUBLE_EQ(posted.value("4431"), -2.00);
        EXPECT_DOUBLE_EQ(posted.value("2040"), 22.00);
        EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    }
}

TEST_F(PurchaseSaveTest, AFewThingsTheSaveLeavesOut) {
    addRow("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", "Ūkininkas"}, {"Ksask2", "4430"}, {"Poztp", 7}});
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    // A line without goods under a cent disappears.
    purchases::LineRow empty = m.NewLine();
    empty.Suma = 0.005;
    m.appendLine(empty);
    m.header.TpKodas = 700;
    m.LeaveSupplier();
    // The goods line was typed under a supplier with VAT. After the supplier is changed the
    // amounts must be worked out again, or the line would keep its 4.20.
    m.Recalculate(true);
    ASSERT_TRUE(save(m));
    // Two lines were in the model, and only the one with goods is stored.
    EXPECT_EQ(count("pirkim2.db", eq("FaktNr", 15)), 1);
    // Not a VAT payer: no VAT on the line or the invoice.
    EXPECT_DOUBLE_EQ(number("pirkim2.db", eq("FaktNr", 15), "PVMsuma"), 0);
    EXPECT_DOUBLE_EQ(number("pirkim1.db", eq("FaktNr", 15), "PVMsu"), 0);
}

}  // namespace
