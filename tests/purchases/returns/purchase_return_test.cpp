// The purchase return: by invoice over the worked example (10 at 2.00, book
// row 1 of 24.20), by FIFO over two lots, the numbers from the sales-invoice
// counter, the delete and the undo of its operation giving everything back.
#include "purchases/purchase_fixture.h"

#include "ledger/operation_delete.h"
#include "support/recalc_check.h"
#include "support/table_rows.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "purchases/returns/return_model.h"
#include "purchases/returns/return_save.h"
#include "purchases/undo_steps.h"
#include "sales/returns/return_invoice_picker.h"

#include <algorithm>
#include <optional>

namespace {

using purchases::PurchaseInvoiceModel;
using purchases::PurchaseReturnModel;
using purchases::ReturnMode;

// A shown line and account row whole, for comparing what two windows show.
QStringList linesText(const QList<purchases::PurchaseReturnLine> &rows) {
    QStringList out;
    for (const purchases::PurchaseReturnLine &l : rows)
        out << QStringList{QString::number(l.Kodas), l.Pavadinimas, l.Vnt, QString::number(l.Kaina, 'g', 17),
                           QString::number(l.Kiekis, 'g', 17), QString::number(l.GrazKiekis, 'g', 17),
                           QString::number(l.Suma, 'g', 17), QString::number(l.Pvm), QString::number(l.Pkodas),
                           QString::number(l.Faktnr), l.SasD, l.SasP, l.SasK, l.SkolSask,
                           QString::number(l.PVMSuma, 'g', 17), QString::number(l.SaskNr),
                           QString::number(l.EilNr), QString::number(l.Tara), QString::number(l.TekstoNr),
                           l.Tekstas, QString::number(l.Sand), QString::number(l.PardKaina, 'g', 17),
                           QString::number(l.PardSuma, 'g', 17), QString::number(l.PirkimKaina, 'g', 17),
                           l.Artikulas}
                   .join(u'|');
    return out;
}
QStringList accountsText(const QList<purchases::PurchaseReturnAccount> &rows) {
    QStringList out;
    for (const purchases::PurchaseReturnAccount &a : rows)
        out << QStringList{a.Saskaita, a.KSask, QString::number(a.Pkodas), QString::number(a.Dsuma, 'g', 17),
                           QString::number(a.Ksuma, 'g', 17), a.Pozymis, a.Turinys}
                   .join(u'|');
    return out;
}

class PurchaseReturnTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        purchases::registerPurchaseUndoSteps();
        addRow("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        addRow("SASK.DB", {{"BSASK", "6010"}, {"SAPAV", "Kainų skirtumai"}});
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Lentyna.db", {3}, {{"PardSvk", QStringLiteral("6010")}}));
        setCounter(30);
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers)) << answers_.texts().join(u'\n').toStdString();
        ASSERT_EQ(m.header.FaktNr, 15);
        ASSERT_EQ(m.header.PKnyga, 1);
        answers_.met.clear();
    }
    void setCounter(int n) {
        ini::IniFile pdb(pdbPath());
        ASSERT_TRUE(pdb.writeInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), n));
    }
    int counter() {
        ini::IniFile pdb(pdbPath());
        pdb.reload();
        return pdb.readInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), -1);
    }
    // A second purchase lot of goods 10: invoice 16, 10 at 2.40, dated 2024.03.02.
    void secondLot() {
        addRow("pirkim1.db", {{"FaktNr", 16}, {"FaktD", "2024.03.02"}, {"TpKodas", 100}, {"TPoz", "T"}});
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.02"}, {"Dtipas", 1}, {"Dnum", 16},
                              {"Eilnr", 1}, {"Kiekis", 10.0}, {"Kaina", 2.40}, {"Suma", 24.0}, {"PardKie", 0.0},
                              {"PardSum", 0.0}, {"PardPoz", false}});
    }
    // By FIFO over both lots: 12 of goods 10 at 2.00.
    void fifoReturnOfTwelve(PurchaseReturnModel &r) {
        secondLot();
        ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
        ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 2.00, 12));
    }
    // A FIFO row typed: its goods, its price (none: never typed), its quantity.
    void typeFifoRow(PurchaseReturnModel &r, int goods, std::optional<double> price, double quantity) {
        const int nr = r.AppendLine();
        ASSERT_TRUE(r.EnterGoodsCode(nr, goods));
        if (price) ASSERT_TRUE(r.SetPrice(nr, *price));
        ASSERT_TRUE(r.SetReturnedQuantity(nr, quantity));
    }
    void startReturn(PurchaseReturnModel &r, ReturnMode mode) {
        r.answers = answers_.answering();
        r.NewReturn();
        r.date = QStringLiteral("2024.03.05");
        ASSERT_TRUE(r.LeaveSupplier(100));
        r.SetMode(mode);
        if (mode == ReturnMode::ByInvoice) {
            r.LeaveInvoice(QStringLiteral("15"));
        } else {
            ASSERT_TRUE(r.LeaveDepartment(1));
        }
    }
    struct LotState {
        double issued = 0, cost = 0;
        bool usedUp = false;
        bool operator==(const LotState &o) const = default;
    };
    LotState lot(int invoice) {
        const auto r = row("PrekJud.db", both(eq("Dnum", invoice), eq("Dtipas", 1)));
        return {r.value("PardKie").toDouble(), r.value("PardSum").toDouble(), r.value("PardPoz").toBool()};
    }
    void deleteOperation(int book) {
        prompter_.answers.push_back(core::Answer::Yes);
        EXPECT_EQ(ledger::deleteOperation(dataFolder(), 4, book), ledger::DeleteResult::Deleted)
            << prompter_.texts().join(u'\n').toStdString();
    }
};

// By invoice, returning 4 of the 10: the lot gives 4 at 8.00, the return's
// book row is settled, the returned entry paid down by its total; its number
// follows the sales-invoice counter and advances it.
TEST_F(PurchaseReturnTest, ByInvoiceReturningFourReducesTheLotAndPaysDownTheEntry) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    EXPECT_EQ(r.number, 31);
    const QList<purchases::PurchaseReturnLine> rows = r.lines();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].Kiekis, 10);
    EXPECT_DOUBLE_EQ(rows[0].Kaina, 2.00);
    EXPECT_EQ(rows[0].SaskNr, 1);
    EXPECT_EQ(rows[0].SkolSask, "4430");
    EXPECT_EQ(r.supplierDocument, "A-15");
    ASSERT_TRUE(r.SetReturnedQuantity(rows[0].Nr, 4));
    EXPECT_DOUBLE_EQ(r.totals.lineSums, 8.00);
    EXPECT_DOUBLE_EQ(r.totals.vat, 1.68);
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(counter(), 31);

    EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
    const db::Condition ret = eq("FaktNr", 31);
    EXPECT_EQ(text("pirkim1.db", ret, "Tipas"), "G");
    EXPECT_EQ(text("pirkim1.db", ret, "GrazFaktura"), "15");
    EXPECT_DOUBLE_EQ(number("pirkim1.db", ret, "Suma"), 8.00);
    const int book = r.bookNumber;
    EXPECT_EQ(book, 2);
    const db::Condition own = eq("FaktNr", book);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", own, "Suma"), 9.68);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", own, "ASuma"), 9.68);
    EXPECT_EQ(text("pirknyg1.db", own, "APoz"), "A");
    EXPECT_EQ(text("pirknyg1.db", own, "MTerm"), "GR");
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);
    EXPECT_DOUBLE_EQ(number("pirknyg2.db", both(eq("Faktnr", book), eq("Bsask", "2040")), "Suma"), 8.00);
    EXPECT_EQ(ledgerNet(book), (QMap<QString, double>{{"4430", 9.68}, {"2040", -8.00}, {"2441", -1.68}}));

    // Saved again: the same, not twice.
    r.modified = true;
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);
    EXPECT_EQ(r.bookNumber, book);

    // Deleted: the lot and the entry as before, no book row, no operation.
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(r.DeleteReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0);
    EXPECT_EQ(count("pirknyg1.db", own), 0);
    EXPECT_EQ(count("pirkim1.db", ret), 0);
    EXPECT_TRUE(ledgerNet(book).isEmpty());
}

// By FIFO over two lots: the first is used up, the rest comes from the
// second at its cost; below the lots' cost the difference is debited to the
// price-difference account. Deleting the operation, then the return, gives
// both lots back.
TEST_F(PurchaseReturnTest, ByFifoTheFirstLotIsUsedUpAndTheRestTakenFromTheSecond) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(fifoReturnOfTwelve(r));
    EXPECT_DOUBLE_EQ(r.totals.lineSums, 24.00);
    EXPECT_DOUBLE_EQ(r.totals.vat, 5.04);
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();

    EXPECT_EQ(lot(15), (LotState{10, 20.00, true}));
    EXPECT_EQ(lot(16), (LotState{2, 4.80, false}));
    const db::Condition lines = eq("FaktNr", r.number);
    EXPECT_EQ(count("pirkim2.db", lines), 2);
    EXPECT_EQ(text("pirkim2.db", both(lines, eq("EilNr", 2)), "GrazFaktura"), "16");
    EXPECT_DOUBLE_EQ(number("pirkim2.db", both(lines, eq("EilNr", 2)), "PrSuma"), 4.80);
    const int book = r.bookNumber;
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "Suma"), 29.04);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "ASuma"), 58.08);  // open: twice its total
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "APoz"), "");
    EXPECT_EQ(ledgerNet(book),
              (QMap<QString, double>{{"4430", 29.04}, {"2441", -5.04}, {"2040", -24.80}, {"6010", 0.80}}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0);

    deleteOperation(book);
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_EQ(lot(16), (LotState{0, 0, false}));
    EXPECT_TRUE(ledgerNet(book).isEmpty());
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "ASuma"), 0);
    PurchaseReturnModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadReturn(r.number));
    EXPECT_FALSE(shown.storedConfirmed);
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(shown.DeleteReturn(answers_.answering()));
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_EQ(lot(16), (LotState{0, 0, false}));
}

// By FIFO over two lots, saved confirmed and then saved again: every stored
// row as after the first save (lots 10 at 2.00 used up and 2 of 10 at 2.40,
// two lines, the book row at twice 29.04, the operation), and the return
// shown after each save as the stored return shows in a new window. The
// delete then gives both lots back.
TEST_F(PurchaseReturnTest, ByFifoSavedAgainKeepsEveryRowAndShowsTheStoredReturn) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(fifoReturnOfTwelve(r));
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(lot(15), (LotState{10, 20.00, true}));
    EXPECT_EQ(lot(16), (LotState{2, 4.80, false}));
    const int book = r.bookNumber;
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "ASuma"), 58.08);
    const QStringList stored = tables();
    PurchaseReturnModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadReturn(r.number));
    const QStringList shownLines = linesText(shown.lines());
    ASSERT_EQ(shownLines.size(), 2);
    EXPECT_EQ(linesText(r.lines()), shownLines);
    EXPECT_EQ(accountsText(r.accounts()), accountsText(shown.accounts()));
    EXPECT_FALSE(r.modified);

    r.modified = r.changed = true;
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(tables(), stored);
    EXPECT_EQ(r.bookNumber, book);
    EXPECT_EQ(linesText(r.lines()), shownLines);
    EXPECT_EQ(accountsText(r.accounts()), accountsText(shown.accounts()));
    EXPECT_DOUBLE_EQ(r.totals.grand, 29.04);

    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(r.DeleteReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_EQ(lot(16), (LotState{0, 0, false}));
    EXPECT_EQ(count("pirkim2.db", eq("FaktNr", r.number)), 0);
    EXPECT_TRUE(ledgerNet(book).isEmpty());
}

// By FIFO on 2024.03.05 under the supplier number of a later invoice (16,
// "A-16", 10 at 2.00 dated 2024.03.08): the return names no invoice, so it
// is tied to none. It takes its 4 from the lot of invoice 15, the only one
// before its date (4 at 2.00 = 8.00); its book row stays open at twice its
// total (8.00 + 21 % = 9.68, paid 19.36), invoice 16's at 24.20 with nothing
// paid and its lot untouched; the recalculations keep all of it as saved,
// also after a second save and after the delete.
TEST_F(PurchaseReturnTest, ByFifoUnderAnInvoicesSupplierNumberIsTiedToNoInvoice) {
    {
        PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.header.FaktD = QStringLiteral("2024.03.08");
        m.LeaveInvoiceDate(true);
        m.header.TFaktNr = QStringLiteral("A-16");
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers)) << answers_.texts().join(u'\n').toStdString();
        ASSERT_EQ(m.header.FaktNr, 16);
        ASSERT_EQ(m.header.PKnyga, 2);
    }
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
    ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 2.00, 4));
    r.supplierDocument = QStringLiteral("A-16");
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    const auto expectSaved = [&] {
        EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
        EXPECT_EQ(lot(16), (LotState{0, 0, false}));
        const db::Condition own = eq("FaktNr", r.bookNumber);
        EXPECT_EQ(text("pirknyg1.db", own, "TFaktNr"), "A-16");
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", own, "Suma"), 9.68);
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", own, "ASuma"), 19.36);
        EXPECT_EQ(text("pirknyg1.db", own, "APoz"), "");
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 2), "Suma"), 24.20);
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 2), "ASuma"), 0);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    };
    ASSERT_EQ(r.bookNumber, 3);
    expectSaved();

    r.modified = r.changed = true;
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    expectSaved();

    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(r.DeleteReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", 3)), 0);
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 2), "ASuma"), 0);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

// By FIFO, a row of a goods item in stock, a service with its text and the
// same goods item again: the return shown after the save is the stored
// return as a new window shows it, and saved again it writes the same rows
// (the second row of the goods item takes on from where the first left).
TEST_F(PurchaseReturnTest, ByFifoTheSameGoodsTwiceAndAServiceShowAsStored) {
    secondLot();
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
    for (const auto &[goods, quantity] : {std::pair{10, 7.0}, {20, 1.0}, {10, 4.0}}) {
        const int nr = r.AppendLine();
        ASSERT_TRUE(r.EnterGoodsCode(nr, goods));
        ASSERT_TRUE(r.SetPrice(nr, 2.00));
        ASSERT_TRUE(r.SetReturnedQuantity(nr, quantity));
    }
    QList<purchases::PurchaseReturnLine> rows = r.lines();
    ASSERT_EQ(rows.size(), 3);
    rows[1].Tekstas = QStringLiteral("Atvežimas į sandėlį");
    r.setLines(rows);
    r.RecalcReturn();
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    // 7 and 3 of the first lot, then 1 of the second.
    EXPECT_EQ(lot(15), (LotState{10, 20.00, true}));
    EXPECT_EQ(lot(16), (LotState{1, 2.40, false}));
    const QStringList stored = tables();
    PurchaseReturnModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadReturn(r.number));
    const QStringList shownLines = linesText(shown.lines());
    ASSERT_EQ(shownLines.size(), 4);
    EXPECT_TRUE(shownLines.at(1).contains(QStringLiteral("Atvežimas į sandėlį"))) << shownLines.at(1).toStdString();
    EXPECT_EQ(linesText(r.lines()), shownLines);
    EXPECT_EQ(accountsText(r.accounts()), accountsText(shown.accounts()));

    r.modified = r.changed = true;
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(tables(), stored);
    EXPECT_EQ(linesText(r.lines()), shownLines);
    EXPECT_EQ(accountsText(r.accounts()), accountsText(shown.accounts()));
}

// By invoice, the return's operation deleted from the ledger card: the lot,
// the returned entry and the return's own book row as before it.
TEST_F(PurchaseReturnTest, ByInvoiceDeletingTheOperationGivesEverythingBack) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, 4));
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    const int book = r.bookNumber;
    deleteOperation(book);
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "ASuma"), 0);
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", book), "APoz"), "");
    EXPECT_TRUE(ledgerNet(book).isEmpty());
}

// A failure before the commit, of the save and of the delete, leaves every
// table as it was and the window's rows and flags as typed.
TEST_F(PurchaseReturnTest, AFailureBeforeTheCommitLeavesEverything) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(fifoReturnOfTwelve(r));
    r.ClickConfirm(true);
    const auto fail = [] { throw db::DbError(db::ErrorCode::TableBusy, "busy"); };
    QStringList before = tables();
    EXPECT_FALSE(r.SaveReturn(answers_.answering(), fail));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(counter(), 30);
    EXPECT_TRUE(r.isNew);
    EXPECT_EQ(r.lines().size(), 1);

    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    before = tables();
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(r.DeleteReturn(answers_.answering(), fail));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(lot(15), (LotState{10, 20.00, true}));
    EXPECT_EQ(lot(16), (LotState{2, 4.80, false}));
}

// The number proposed is the first the number check takes, from the
// sales-invoice counter's next on: with purchases 15 and 16 stored and the
// counter at 14, 17 by invoice; by FIFO, the counter at 14 again, 18 (the
// return 17 passed over too); "Gerai" saves each at once. A number typed
// that is taken gives message 4 and the last number + 1.
TEST_F(PurchaseReturnTest, TheNumberProposedIsTheFirstTheCheckTakes) {
    secondLot();
    for (const auto &[mode, proposed] : {std::pair{ReturnMode::ByInvoice, 17}, std::pair{ReturnMode::Fifo, 18}}) {
        SCOPED_TRACE(proposed);
        setCounter(14);
        PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, mode));
        EXPECT_EQ(r.number, proposed);
        EXPECT_EQ(r.numberText, QString::number(proposed));
        if (mode == ReturnMode::ByInvoice) r.SetReturnedQuantity(r.lines().first().Nr, 1);
        else ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 2.00, 1));
        answers_.met.clear();
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
        EXPECT_EQ(answers_.texts(), QStringList());
        EXPECT_EQ(r.number, proposed);
        EXPECT_EQ(counter(), proposed);
    }

    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    EXPECT_EQ(r.number, 19);
    r.numberText = QStringLiteral("15");
    r.SetReturnedQuantity(r.lines().first().Nr, 1);
    const QStringList before = tables();
    EXPECT_FALSE(r.SaveReturn(answers_.answering()));
    EXPECT_TRUE(answers_.texts().contains("Numeris  15  jau yra!")) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(r.numberText, "19");
    EXPECT_EQ(tables(), before);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(r.number, 19);
    EXPECT_EQ(counter(), 19);
}

// More than the lot holds: by invoice message 31 in the grid and the save's
// exception; a lot sold from meanwhile and FIFO beyond the lots fail with
// "prekės jau nurašytos", nothing written.
TEST_F(PurchaseReturnTest, MoreThanTheLotsHoldIsRefusedAndNothingWritten) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    const int nr = r.lines().first().Nr;
    r.SetReturnedQuantity(nr, 11);
    EXPECT_FALSE(r.LeaveReturnedQuantity(nr));
    EXPECT_DOUBLE_EQ(r.lines().first().GrazKiekis, 10);
    EXPECT_EQ(answers_.met.last().code, 31);

    // The lot sold 7 meanwhile: 3 are left.
    ASSERT_TRUE(testsupport::UpdateLocatedRow(dataFolder(), "PrekJud.db", {"Dnum"}, {15},
                                              {{"PardKie", 7.0}, {"PardSum", 14.0}}));
    r.SetReturnedQuantity(nr, 4);
    r.ClickConfirm(true);
    const QStringList before = tables();
    answers_.met.clear();
    EXPECT_FALSE(r.SaveReturn(answers_.answering()));
    // The reason alone, no "try again" before it.
    EXPECT_EQ(answers_.texts(), QStringList{"Negalima grąžinti, prekės jau nurašytos. Prekė: 10"});
    EXPECT_EQ(tables(), before);

    PurchaseReturnModel fifo(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(fifo, ReturnMode::Fifo));
    const int f = fifo.AppendLine();
    fifo.EnterGoodsCode(f, 10);
    fifo.SetPrice(f, 2.00);
    fifo.SetReturnedQuantity(f, 4);
    fifo.ClickConfirm(true);
    answers_.met.clear();
    EXPECT_FALSE(fifo.SaveReturn(answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{"Negalima grąžinti, prekės jau nurašytos. Prekė: 10"});
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(fifo.confirmed);
}

// FIFO: a lot dated after the return is never taken, so twelve on the
// first day fail; priced above the lots' cost the difference is credited to
// the row's price-difference account; unconfirmed, only the VAT lines are
// stored in pirkim3.
TEST_F(PurchaseReturnTest, FifoTakesNoLaterLotAndBooksThePriceDifference) {
    PurchaseReturnModel early(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(fifoReturnOfTwelve(early));
    early.date = QStringLiteral("2024.03.01");
    early.ClickConfirm(true);
    const QStringList before = tables();
    EXPECT_FALSE(early.SaveReturn(answers_.answering()));
    EXPECT_TRUE(answers_.texts().contains("Negalima grąžinti, prekės jau nurašytos. Prekė: 10"))
        << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(tables(), before);

    PurchaseReturnModel dear(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(dear, ReturnMode::Fifo));
    const int nr = dear.AppendLine();
    ASSERT_TRUE(dear.EnterGoodsCode(nr, 10));
    ASSERT_TRUE(dear.SetPrice(nr, 2.50));
    ASSERT_TRUE(dear.SetReturnedQuantity(nr, 12));
    ASSERT_TRUE(dear.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    QStringList unconfirmed;
    for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "pirkim3.db", QString(), {dear.number}))
        unconfirmed << t.text("Bsask").trimmed();
    unconfirmed.sort();
    EXPECT_EQ(unconfirmed, (QStringList{"2441", "4430"}));
    EXPECT_EQ(lot(16), (LotState{0, 0, false}));

    dear.ClickConfirm(true);
    ASSERT_TRUE(dear.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    // 12 x 2.50 = 30.00 against lots of 20.00 + 4.80: 5.20 credited.
    EXPECT_EQ(ledgerNet(dear.bookNumber),
              (QMap<QString, double>{{"4430", 36.30}, {"2441", -6.30}, {"2040", -24.80}, {"6010", -5.20}}));
    EXPECT_EQ(lot(16), (LotState{2, 4.80, false}));
}

// The lot or the returned entry held by another station: the lock wait, "Ne"
// to retrying, and the whole save goes back with the typed return kept.
TEST_F(PurchaseReturnTest, ALotOrEntryHeldByAnotherStationRollsTheSaveBack) {
    struct Case {
        const char *table, *key;
        int value;
    } cases[] = {{"PrekJud.db", "Dnum", 15}, {"pirknyg1.db", "FaktNr", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
        ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, 4));
        r.ClickConfirm(true);
        const QStringList before = tables();
        testsupport::HeldLocatedRow holder(dataFolder(), QString::fromLatin1(c.table), {QString::fromLatin1(c.key)},
                                           {c.value});
        ASSERT_TRUE(holder.found());
        prompter_.answers = {core::Answer::No};
        answers_.answers = {core::Answer::No};
        answers_.met.clear();
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        holder.release();
        const QString said = (prompter_.texts() + answers_.texts()).join(u'\n');
        EXPECT_TRUE(said.contains(QStringLiteral("Įrašas užblokuotas"))) << said.toStdString();
        EXPECT_EQ(tables(), before);
        EXPECT_TRUE(r.isNew);
        EXPECT_DOUBLE_EQ(r.lines().first().GrazKiekis, 4);
    }
}

// A number below 1 names no return: message 3 and the number proposed
// before, nothing written; 1 is taken as typed. A return stored as 0 by an
// earlier build is confirmed and deleted by its own number like any other.
TEST_F(PurchaseReturnTest, ANumberBelowOneIsRefusedAndAReturnStoredAsZeroIsConfirmedAndDeleted) {
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, 4));
    r.ClickConfirm(true);
    const QStringList before = tables();
    for (const char *typed : {"0", "-3"}) {
        SCOPED_TRACE(typed);
        r.numberText = QString::fromLatin1(typed);
        answers_.met.clear();
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        EXPECT_EQ(answers_.texts(),
                  QStringList{QStringLiteral("Klaidingas numeris ( gali būti tik skaičiai ): ") + typed});
        EXPECT_EQ(r.numberText, "31");
        EXPECT_EQ(tables(), before);
        EXPECT_TRUE(r.confirmed);
    }

    // Number 1 is a number: stored unconfirmed as 1 (the counter stays),
    // then renumbered 0 as an earlier build kept it.
    r.numberText = QStringLiteral("1");
    r.ClickConfirm(false);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(counter(), 30);
    for (const char *table : {"pirkim1.db", "pirkim2.db", "pirkim3.db"}) {
        const QString name = QString::fromLatin1(table);
        while (testsupport::UpdateLocatedRow(dataFolder(), name, {"FaktNr"}, {1}, {{"FaktNr", 0}})) {
        }
    }
    ASSERT_EQ(count("pirkim1.db", eq("FaktNr", 0)), 1);
    PurchaseReturnModel zero(dataFolder(), work_.path(), pdbPath());
    zero.answers = answers_.answering();
    ASSERT_TRUE(zero.LoadReturn(0));
    EXPECT_DOUBLE_EQ(zero.totals.grand, 9.68);
    zero.ClickConfirm(true);
    ASSERT_TRUE(zero.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(count("pirkim1.db", eq("FaktNr", 0)), 1);
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", 0), "TPoz"), "T");
    EXPECT_EQ(count("pirkim2.db", eq("FaktNr", 0)), 1);
    EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);
    EXPECT_EQ(ledgerNet(zero.bookNumber), (QMap<QString, double>{{"4430", 9.68}, {"2040", -8.00}, {"2441", -1.68}}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    answers_.answers = {core::Answer::Yes};
    const int book = zero.bookNumber;
    ASSERT_TRUE(zero.DeleteReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    for (const char *table : {"pirkim1.db", "pirkim2.db", "pirkim3.db"})
        EXPECT_EQ(count(QString::fromLatin1(table), eq("FaktNr", 0)), 0) << table;
    EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", book)), 0);
    EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0);
    EXPECT_TRUE(ledgerNet(book).isEmpty());
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

// Whatever check stops the save, the window stays as it was: the confirm
// box ticked, nothing written; the same return then saves confirmed.
TEST_F(PurchaseReturnTest, AStoppedSaveKeepsTheReturnConfirmed) {
    struct Case {
        const char *what;
        std::function<void(PurchaseReturnModel &)> arrange;
        QList<core::Answer> answers;
        QString shown;
    } cases[] = {
        {"closed period", [](PurchaseReturnModel &) { core::companySettings().company.Uzdata = "2024.03.31"; }, {},
         "Operacijų žurnalas uždarytas iki: 2024.03.31"},
        {"before the journal start answered Ne",
         [this](PurchaseReturnModel &) {
             testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Fdata", "2024.04.01"}});
         },
         {core::Answer::No},
         "Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?"},
        {"a missing account",
         [this](PurchaseReturnModel &) { testsupport::RemoveRows(dataFolder(), "SASK.DB", {QStringLiteral("2040")}); },
         {},
         "Sąskaitos 2040 nėra žodynuose!"},
        {"an unknown VAT code",
         [](PurchaseReturnModel &m) { m.SetLineField(m.lines().first().Nr, QStringLiteral("Pvm"), 9); }, {},
         "Kodo 9 nėra žodynuose!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const core::CompanySettings kept = core::companySettings();
        PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
        ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, 4));
        r.ClickConfirm(true);
        const QStringList before = tables();
        c.arrange(r);
        answers_.met.clear();
        answers_.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        EXPECT_TRUE(answers_.texts().contains(c.shown)) << answers_.texts().join(u'\n').toStdString();
        EXPECT_TRUE(r.confirmed);
        EXPECT_TRUE(r.modified);
        EXPECT_TRUE(r.isNew);
        core::companySettings() = kept;
        testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Fdata", "2024.01.01"}});
        if (count("SASK.DB", eq("BSASK", "2040")) == 0) addRow("SASK.DB", {{"BSASK", "2040"}, {"SAPAV", "Prekės"}});
        EXPECT_EQ(tables(), before);
        r.SetLineField(r.lines().first().Nr, QStringLiteral("Pvm"), 1);

        // "Gerai" again stores it confirmed: the lot, the book and the ledger.
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
        EXPECT_EQ(text("pirkim1.db", eq("FaktNr", r.number), "TPoz"), "T");
        EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
        EXPECT_EQ(ledgerNet(r.bookNumber), (QMap<QString, double>{{"4430", 9.68}, {"2040", -8.00}, {"2441", -1.68}}));
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
        answers_.answers = {core::Answer::Yes};
        ASSERT_TRUE(r.DeleteReturn(answers_.answering()));
        EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    }
}

// By FIFO a goods row at a sum of 0.00 (no price typed, 0, or 0.001 x 4)
// asks before the save, "Ne" its default: "Ne" writes nothing and keeps the box; "Taip"
// takes 4 at 2.00 from the lot and books the 8.00 on the price-difference
// account, nothing owed back. A row of 0.04 is not asked about.
TEST_F(PurchaseReturnTest, AFifoRowAtNoSumAsksBeforeItIsSaved) {
    const QString asked = QStringLiteral("Prekės kaina lygi nuliui. Grąžinti nemokamai? Prekė: 10");
    struct Case {
        const char *what;
        std::optional<double> price;
    } cases[] = {{"no price", std::nullopt}, {"0", 0.0}, {"0.001", 0.001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
        ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, c.price, 4));
        EXPECT_DOUBLE_EQ(r.totals.grand, 0);
        r.ClickConfirm(true);
        const QStringList before = tables();
        answers_.met.clear();
        answers_.answers = {core::Answer::No};
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        EXPECT_EQ(answers_.texts(), QStringList{asked});
        // Its window's default button is "Ne": Enter gives nothing away.
        EXPECT_EQ(answers_.met.first().enterAnswer, core::Answer::No);
        EXPECT_EQ(tables(), before);
        EXPECT_TRUE(r.confirmed);

        answers_.met.clear();
        answers_.answers = {core::Answer::Yes};
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
        EXPECT_EQ(answers_.texts(), QStringList{asked});
        EXPECT_EQ(lot(15), (LotState{4, 8.00, false}));
        EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", r.bookNumber), "Suma"), 0);
        EXPECT_EQ(ledgerNet(r.bookNumber), (QMap<QString, double>{{"2040", -8.00}, {"6010", 8.00}}));
        answers_.answers = {core::Answer::Yes};
        ASSERT_TRUE(r.DeleteReturn(answers_.answering()));
        EXPECT_EQ(lot(15), (LotState{0, 0, false}));
    }

    // 0.01 x 4 = 0.04 (VAT 0.0084, 0.01): owed 0.05, the lot's 8.00 less
    // 0.04 debited to the price difference.
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
    ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 0.01, 4));
    r.ClickConfirm(true);
    answers_.met.clear();
    answers_.answers = {};
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(answers_.texts().isEmpty()) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledgerNet(r.bookNumber),
              (QMap<QString, double>{{"4430", 0.05}, {"2441", -0.01}, {"2040", -8.00}, {"6010", 7.96}}));
}

// The save stores the return under a term the dictionary holds as a return,
// so that every reader takes it as one: the first term of type "G" in key
// order; with none, the term "G" it adds; a term "G" of another type
// refuses the save, nothing written. Taken inside the save: a term typed
// while the window is open counts.
TEST_F(PurchaseReturnTest, AReturnIsStoredUnderATermTheDictionaryHoldsAsAReturn) {
    const QString refusal = QStringLiteral("Mokėjimo terminų žodyne nėra grąžinimo termino (tipas „G“), o kodas „G“ "
                                           "skirtas kitam terminui. Įveskite grąžinimo terminą ir išsaugokite dar kartą.");
    struct Case {
        const char *name;
        QList<testsupport::FieldValues> terms;
        const char *stored;  // none: refused
        QStringList after;   // "Kodas|Pavad|Tipas"
    } cases[] = {
        {"no term", {}, "G", {"G|Grąžinimas|G"}},
        {"a return term of another code", {{{"Kodas", "GR"}, {"Tipas", "G"}}}, "GR", {"GR||G"}},
        {"two return terms", {{{"Kodas", "GR"}, {"Tipas", "G"}}, {{"Kodas", "GA"}, {"Tipas", "g"}}}, "GA",
         {"GA||g", "GR||G"}},
        {"G of another type", {{{"Kodas", "G"}, {"Tipas", "N"}}}, nullptr, {"G||N"}},
    };
    const auto terms = [&] {
        QStringList out = testsupport::FieldTexts(dataFolder(), "Mter.db", {"Kodas", "Pavad", "Tipas"});
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::Folder::emptyTable(dataFolder(), "Mter.db");
        for (const testsupport::FieldValues &t : c.terms) addRow("Mter.db", t);
        PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
        ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 2.00, 1));
        r.ClickConfirm(true);
        const QStringList before = tables();
        answers_.met.clear();
        if (!c.stored) {
            EXPECT_FALSE(r.SaveReturn(answers_.answering()));
            EXPECT_EQ(answers_.texts(), QStringList{refusal});
            EXPECT_EQ(tables(), before);
            EXPECT_TRUE(r.isNew);
        } else {
            ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
            EXPECT_EQ(text("pirkim1.db", eq("FaktNr", r.number), "MTerm"), QString::fromUtf8(c.stored));
            EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", r.bookNumber), "MTerm"), QString::fromUtf8(c.stored));
        }
        EXPECT_EQ(terms(), c.after);
    }

    // A term typed while the window is open is the one stored.
    db::Folder::emptyTable(dataFolder(), "Mter.db");
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::Fifo));
    ASSERT_NO_FATAL_FAILURE(typeFifoRow(r, 10, 2.00, 1));
    addRow("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", r.number), "MTerm"), QStringLiteral("GR"));
    EXPECT_EQ(terms(), QStringList{"GR||G"});
}

// A book number held by an unconfirmed row is passed over.
TEST_F(PurchaseReturnTest, ABookNumberHeldByAnUnconfirmedRowIsPassedOver) {
    addRow("pirknyg1.db", {{"FaktNr", 2}, {"TpKodas", 100}, {"TFaktNr", "X"}});
    PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, ReturnMode::ByInvoice));
    r.SetReturnedQuantity(r.lines().first().Nr, 1);
    r.ClickConfirm(true);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(r.bookNumber, 3);
}

}  // namespace

namespace {

// The invoice picker of the purchase return lists the supplier's confirmed
// purchases up to the return's date, no return and none under a return
// term, of the department when one is given; the choice is checked again.
TEST_F(PurchaseReturnTest, ThePickerListsTheSuppliersConfirmedPurchasesOnly) {
    struct Row {
        int number;
        int supplier;
        const char *confirm, *kind, *term, *date;
        int department;
    } rows[] = {
        {40, 100, "", "", "", "2024.03.01", 1},            // not confirmed
        {41, 100, "T", "G", "", "2024.03.01", 1},          // a return
        {42, 100, "T", "", "GR", "2024.03.01", 1},         // a return term
        {43, 100, "T", "", "", "2024.04.01", 1},           // after the return's date
        {44, 101, "T", "", "", "2024.03.01", 1},           // another supplier
        {45, 100, "T", "", "", "2024.03.01", 2},           // another department
        {46, 100, "T", "", " gr", "2024.03.01", 1},        // the return term as the terms' rule reads it
        {47, 100, "T", "", "RG", "2024.03.01", 1},         // a return term typed "g"
    };
    addRow("Mter.db", {{"Kodas", "RG"}, {"Pavad", "Grąžinimas"}, {"Tipas", "g"}});
    for (const Row &r : rows)
        addRow("pirkim1.db", {{"FaktNr", r.number}, {"TpKodas", r.supplier}, {"TPoz", r.confirm}, {"Tipas", r.kind},
                              {"MTerm", r.term}, {"FaktD", r.date}, {"PKodas", r.department}});
    auto numbers = [&](int department) {
        QList<int> out;
        for (const sales::ReturnInvoiceRow &r : sales::ReturnInvoiceRows(
                 dataFolder(), sales::ReturnPickMode::PurchaseInvoices, 100, department, QStringLiteral("2024.03.05")))
            out << r.number;
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(numbers(-1), (QList<int>{15, 45}));
    EXPECT_EQ(numbers(1), QList<int>{15});
    EXPECT_EQ(sales::ReturnPickDepartment(QStringLiteral(" ")), -1);
    const auto qualifies = [&](int number) {
        return sales::ReturnInvoiceQualifies(dataFolder(), sales::ReturnPickMode::PurchaseInvoices, 100, number,
                                             QStringLiteral("2024.03.05"));
    };
    EXPECT_TRUE(qualifies(15));
    for (int n : {40, 41, 42, 43, 44, 46, 47, 99}) EXPECT_FALSE(qualifies(n)) << n;
}

}  // namespace
