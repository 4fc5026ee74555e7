// Sales price changes on a company database. Figures worked by hand: goods 10
// (group account 2010, VAT code 1 with 21 % on top) sells at 12.10; its
// latest purchase (7 of 2024.03.01, line 1) carries the resale price 14.52,
// an older one (5 of 2024.02.01) 13.00. Open lots: purchase 7's 10 with 4
// issued (6 left) and movement 3's 3; purchase 5's lot of 2 is used up. The
// line: quantity 9, old 12.10, new 14.52, 9 × 14.52 − 9 × 12.10 = 130.68 −
// 108.90 = 21.78, posted debit 2010 and credit the revaluation account 5910.
// Without VAT: 14.52 − 14.52 × 21 / 121 = 14.52 − 2.52 = 12.00; 12.10 −
// 2.10 = 10.00.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/work_progress.h"
#include "support/table_rows.h"
#include "sales/pricechange/price_change.h"
#include "support/scripted_answers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using sales::PriceChangeLine;
using sales::PriceChangeModel;
using sales::PriceChangePosting;
using testing::ElementsAre;
using testing::IsEmpty;

// Asks for a stop as soon as the last count passed to step reaches at_. With at_ = 2 a run goes on
// after step(1) and is told to stop after step(2). Because done_ starts at 0, a limit of 0 would
// cancel before the first step.
class PcCancelAt : public core::WorkProgress {
public:
    explicit PcCancelAt(qint64 at) : at_(at) {}
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    qint64 at_;
    qint64 done_ = 0;
};

// The rows seeded here are the ones the file's worked figures rest on, so changing a price or
// quantity in SetUp shifts the expected amounts in nearly every test below. Tests add their own
// goods under other codes and leave goods 10 as it is.
class PriceChangeTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        for (const char *a : {"2010", "5910"}) addRow("SASK.DB", {{"BSASK", a}, {"SAPAV", QString("S") + a}});
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}});
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"PirkSa", "2010"}, {"Poz", "S"}});
        goods(10, 12.10, 10.00);
        addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 14.52}});
        addRow("pirkim2.db", {{"FaktNr", 5}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.02.01"}, {"PerkainKaina", 13.00}});
        addRow("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"PerkainKaina", 12.10}});
        // The two open lots lie in departments 1 and 2, so the expected quantity 9 (10 − 4 from
        // the first, 3 from the second) also shows that stock is summed across departments.
        lot(1, 7, 1, 10, 10, 4, false, 12.10, 1);
        lot(2, 3, 1, 10, 3, 0, false, 12.10, 2);
        // The used-up lot has a sale price of its own, 11.00, so a confirmation that wrongly
        // touched it would show up in lots().
        lot(1, 5, 1, 10, 2, 2, true, 11.00, 1);
        // These settings are reached by reference and outlive a single test. Tests below switch
        // off PirkimaiPardKaina or set a closing date, and count on the next SetUp to put both
        // back.
        core::CompanySettings &cs = core::companySettings();
        // Entry 12 supplies the account for the credit side of the postings; the 5910 rows
        // expected below come from here.
        cs.salesAccounts[12] = "5910";
        cs.company.Uzdata.clear();
        // With this on, a confirmed save also writes ledger rows, and the operation can then no
        // longer be deleted. With it off, the prices change but nothing is posted.
        cs.PirkimaiPardKaina = true;
    }

    // The price with VAT comes first, the one without second. The goods are put in group 1, so
    // their postings go to that group's account 2010.
    void goods(int code, double withVat, double withoutVat, int vat = 1) {
        addRow("prekes.db", {{"PrKodas", code}, {"PrPav", QString("Prekė %1").arg(code)}, {"Vienet", "vnt"}, {"LNr", 1},
                             {"PVMKodas", vat}, {"KainaSuPVM", withVat}, {"RKaina", withoutVat}});
    }
    // The kind decides which document line the lot belongs to: 1 and 3 lead to pirkim2.db, 2 to
    // pvid2.db, matched by doc and line. The balance is qty less issued, and nothing here keeps
    // issued from being larger, which one test uses to get a negative stock.
    void lot(int kind, int doc, int line, int goods, double qty, double issued, bool usedUp, double salePrice,
             int department) {
        addRow("PrekJud.db", {{"Pkodas", department}, {"PrKodas", goods}, {"Data", "2024.03.01"}, {"Dtipas", kind},
                              {"Dnum", doc}, {"Eilnr", line}, {"Kiekis", qty}, {"Kaina", 8.0}, {"Suma", qty * 8},
                              {"PardKie", issued}, {"PardPoz", usedUp}, {"PardKaina", salePrice}});
    }

    // Gives one string per stored row, the asked fields joined by spaces, so a whole table can be
    // compared at once. Rows come in the order ReadRows returns them; the tests that expect
    // several rows therefore match them unordered.
    QStringList dump(const QString &table, const QStringList &fields) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), table)) {
            QStringList values;
            for (const QString &f : fields) {
                const int at = t.def.fieldIndex(f);
                // Number fields are fixed at two decimals, so 9 reads as 9.00, while other types
                // keep their plain text. The index is tested first because a field name the table
                // lacks must not be used to index def.fields.
                const bool number = at >= 0 && t.def.fields[at].type == db::FieldType::Number;
                values << (number ? QString::number(t.number(f), 'f', 2) : t.text(f));
            }
            out << values.join(' ');
        }
        return out;
    }
    QStringList lots() { return dump("PrekJud.db", {"Dtipas", "Dnum", "PardKaina"}); }

    // A new operation gathered and, ticked, saved.
    std::unique_ptr<PriceChangeModel> gathered(bool tick) {
        // Leaving the date field is what gathers the lines; NewOperation alone lists none. The
        // helper stops short of saving, so each caller runs Uzrasyti itself and can check its
        // result.
        auto m = std::make_unique<PriceChangeModel>(dataFolder());
        m->NewOperation();
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(m->leaveDate(m->header().Data, answers_.answering()));
        if (tick) m->setConfirm(true);
        return m;
    }

    testsupport::ScriptedAnswers answers_;
};

TEST_F(PriceChangeTest, TheExampleGathersOneLineWithItsPostings) {
    auto m = gathered(false);
    ASSERT_EQ(m->lines().size(), 1);
    const PriceChangeLine &l = m->lines().at(0);
    EXPECT_EQ(l.EilNr, 1);
    EXPECT_EQ(l.Prkodas, 10);
    EXPECT_DOUBLE_EQ(l.Kiekis, 9);
    EXPECT_DOUBLE_EQ(l.SenaKaina, 12.10);
    EXPECT_DOUBLE_EQ(l.NaujaKaina, 14.52);
    // Skirtumas is optional, and the ASSERT ends the test before the next line would read an empty
    // one.
    ASSERT_TRUE(l.Skirtumas);
    EXPECT_DOUBLE_EQ(*l.Skirtumas, 21.78);
    EXPECT_THAT(m->postings().rows,
                ElementsAre(PriceChangePosting{"2010", 21.78, 0}, PriceChangePosting{"5910", 0, 21.78}));
    EXPECT_DOUBLE_EQ(m->header().Suma, 21.78);
    EXPECT_EQ(m->accountName("2010"), "S2010");
    EXPECT_EQ(m->header().Nr, 1);
}

TEST_F(PriceChangeTest, ConfirmingWritesPricesLotsLinesAndOperation19) {
    auto m = gathered(true);
    ASSERT_TRUE(m->Uzrasyti(answers_.answering()).saved) << answers_.texts().join('|').toStdString();
    EXPECT_THAT(dump("KainKeitimas1.db", {"Nr", "Data", "Suma", "Tpoz", "BuhPoz"}),
                ElementsAre("1 2024.03.05 21.78 T True"));
    EXPECT_THAT(dump("KainKeitimas2.db", {"Nr", "EilNr", "Prkodas", "Kiekis", "SenaKaina", "NaujaKaina", "Skirtumas"}),
                ElementsAre("1 1 10 9.00 12.10 14.52 21.78"));
    EXPECT_THAT(dump("prekes.db", {"PrKodas", "KainaSuPVM", "RKaina"}), ElementsAre("10 14.52 12.00"));
    // Both open lots take the new price, whatever their kind, while the used-up lot of purchase 5
    // stays at 11.00.
    EXPECT_THAT(lots(), testing::UnorderedElementsAre("1 7 14.52", "2 3 14.52", "1 5 11.00"));
    // The older purchase keeps its resale price 13.00: its lot is used up, so no open lot leads to
    // that line.
    EXPECT_THAT(dump("pirkim2.db", {"FaktNr", "EilNr", "PerkainKaina"}),
                testing::UnorderedElementsAre("7 1 14.52", "5 1 13.00"));
    EXPECT_THAT(dump("pvid2.db", {"Nr", "Eilnr", "PerkainKaina"}), ElementsAre("3 1 14.52"));
    EXPECT_THAT(dump("Buh1.db", {"Dtip", "Dnum", "Odata", "Koment", "Dokumentas"}),
                ElementsAre("19 1 2024.03.05 Pardavimo kainų keitimas 1"));
    // Sapoz 1 marks the debit row and 2 the credit row, both for the same 21.78.
    EXPECT_THAT(dump("buh2.db", {"Dnum", "Bsask", "Sapoz", "Suma"}),
                testing::UnorderedElementsAre("1 2010 1 21.78", "1 5910 2 21.78"));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), IsEmpty());
    // Posted: never deleted.
    answers_.answers = {core::Answer::Yes};
    // Yes is the scripted answer, so the refusal comes from the operation being posted and not
    // from the user declining.
    EXPECT_FALSE(m->Pasalinti(answers_.answering()));
    EXPECT_EQ(count("KainKeitimas1.db"), 1);
}

// Confirmed but unposted is a state of its own: Tpoz is T while BuhPoz stays False. Such an
// operation can still be deleted, and the delete has to undo the goods prices.
TEST_F(PriceChangeTest, WithoutPostingTheDeleteRestoresTheOldPrices) {
    core::companySettings().PirkimaiPardKaina = false;
    auto m = gathered(true);
    ASSERT_TRUE(m->Uzrasyti(answers_.answering()).saved);
    EXPECT_THAT(dump("KainKeitimas1.db", {"Nr", "Tpoz", "BuhPoz"}), ElementsAre("1 T False"));
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_THAT(dump("prekes.db", {"PrKodas", "KainaSuPVM", "RKaina"}), ElementsAre("10 14.52 12.00"));

    // A second model loads the operation from the tables, so the old prices it restores cannot
    // come from what the first model still holds in memory.
    PriceChangeModel again(dataFolder());
    ASSERT_TRUE(again.ShowOperation(1));
    // Read-only bars editing, yet the delete below still goes through.
    EXPECT_TRUE(again.readOnly());
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(again.Pasalinti(answers_.answering()));
    EXPECT_THAT(dump("prekes.db", {"PrKodas", "KainaSuPVM", "RKaina"}), ElementsAre("10 12.10 10.00"));
    EXPECT_EQ(count("KainKeitimas1.db"), 0);
    EXPECT_EQ(count("KainKeitimas2.db"), 0);
    // The lots keep the price the confirmation gave them.
    EXPECT_THAT(lots(), testing::UnorderedElementsAre("1 7 14.52", "2 3 14.52", "1 5 11.00"));
}

TEST_F(PriceChangeTest, ASalesReturnLotUpdatesItsReceivingPurchaseLine) {
    lot(3, 8, 1, 10, 1, 0, false, 12.10, 1);
    // Dated before the other purchases, so it does not become the latest one and the new price
    // stays 14.52.
    addRow("pirkim2.db", {{"FaktNr", 8}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.01.15"}, {"PerkainKaina", 12.10}});
    addRow("pvid2.db", {{"Nr", 8}, {"Eilnr", 1}, {"Prkodas", 10}, {"PerkainKaina", 12.10}});
    auto m = gathered(true);
    ASSERT_EQ(m->lines().size(), 1);
    // 6 left of purchase 7, 3 of movement 3 and 1 returned make 10.
    EXPECT_DOUBLE_EQ(m->lines().at(0).Kiekis, 10);
    ASSERT_TRUE(m->Uzrasyti(answers_.answering()).saved);
    EXPECT_THAT(dump("pirkim2.db", {"FaktNr", "PerkainKaina"}),
                testing::UnorderedElementsAre("7 14.52", "5 13.00", "8 14.52"));
    EXPECT_THAT(dump("pvid2.db", {"Nr", "PerkainKaina"}), testing::UnorderedElementsAre("3 14.52", "8 12.10"));
}

TEST_F(PriceChangeTest, GatheringEdgeCasesAsATable) {
    // 11: already at the latest resale price; 12: latest purchase without a
    // resale price, an older one with; 13: no stock; 14: a negative balance.
    goods(11, 14.52, 12.00);
    addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 14.52}});
    goods(12, 5.00, 4.13);
    // The latest purchase decides even when its resale price is 0: the search does not fall back
    // to the 6.00 of the older one, and goods 12 get no line.
    addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 3}, {"PrKodas", 12}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 0.0}});
    addRow("pirkim2.db", {{"FaktNr", 5}, {"EilNr", 3}, {"PrKodas", 12}, {"FaktD", "2024.02.01"}, {"PerkainKaina", 6.00}});
    goods(13, 4.00, 3.31);
    addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 4}, {"PrKodas", 13}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 5.00}});
    goods(14, 2.00, 1.65);
    addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 5}, {"PrKodas", 14}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 3.00}});
    // 1 received less 3 issued gives the balance of −2.
    lot(1, 7, 5, 14, 1, 3, false, 2.00, 1);
    auto m = gathered(false);
    QStringList got;
    // A dash stands for an empty Skirtumas, which keeps "no amount" apart from an amount of 0.00.
    for (const PriceChangeLine &l : m->lines())
        got << QString("%1 %2 %3 %4 %5")
                   .arg(l.Prkodas)
                   .arg(l.Kiekis, 0, 'f', 2)
                   .arg(l.SenaKaina, 0, 'f', 2)
                   .arg(l.NaujaKaina, 0, 'f', 2)
                   .arg(l.Skirtumas ? QString::number(*l.Skirtumas, 'f', 2) : QString("-"));
    // Goods 11 and 12 are missing from the list. Goods 13 and 14 are listed for their new price,
    // but with a quantity of 0 or below gathering leaves the difference empty, so they add nothing
    // to the postings.
    EXPECT_THAT(got, ElementsAre("10 9.00 12.10 14.52 21.78", "13 0.00 4.00 5.00 -", "14 -2.00 2.00 3.00 -"));
    // A new price typed on a negative quantity does compute: −2 × 3.50 − (−2 × 2.00) = −3.00.
    m->setNewPrice(2, 3.50);
    ASSERT_TRUE(m->lines().at(2).Skirtumas);
    EXPECT_DOUBLE_EQ(*m->lines().at(2).Skirtumas, -3.00);
    // Goods 14 share account 2010 with goods 10, so the negative difference lowers the same debit:
    // 21.78 − 3.00 = 18.78. Typing the price is enough to refresh the postings and the header sum.
    EXPECT_THAT(m->postings().rows,
                ElementsAre(PriceChangePosting{"2010", 18.78, 0}, PriceChangePosting{"5910", 0, 18.78}));
    EXPECT_DOUBLE_EQ(m->header().Suma, 18.78);
}

TEST_F(PriceChangeTest, ACancelledGatheringResumedListsEachGoodsOnce) {
    goods(13, 4.00, 3.31);
    addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 4}, {"PrKodas", 13}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 5.00}});
    PriceChangeModel m(dataFolder());
    m.NewOperation();
    // The limit of 2 stops the run when goods 10 are listed and goods 13 are still to come.
    PcCancelAt cancel(2);
    // A cancelled gathering still counts as leaving the date; what is left to do shows in
    // gatherPending.
    ASSERT_TRUE(m.leaveDate(m.header().Data, answers_.answering(), &cancel));
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_TRUE(m.gatherPending());
    // Leaving the same date again takes up the pending work. The lines already there are kept, and
    // numbering goes on from them.
    ASSERT_TRUE(m.leaveDate(m.header().Data, answers_.answering()));
    EXPECT_FALSE(m.gatherPending());
    QList<int> codes;
    for (const PriceChangeLine &l : m.lines()) codes << l.Prkodas;
    EXPECT_THAT(codes, ElementsAre(10, 13));
    EXPECT_EQ(m.lines().at(1).EilNr, 2);
}

TEST_F(PriceChangeTest, ATypedLineTakesStockAndOldPrice) {
    PriceChangeModel m(dataFolder());
    m.NewOperation();
    m.leaveDate(m.header().Data, answers_.answering());
    const int row = m.appendLine();
    m.setGoods(row, 10);
    EXPECT_EQ(m.lines().at(row).EilNr, 2);
    EXPECT_DOUBLE_EQ(m.lines().at(row).Kiekis, 9);
    EXPECT_DOUBLE_EQ(m.lines().at(row).SenaKaina, 12.10);
    m.setNewPrice(row, 13.10);  // 9 × 13.10 − 9 × 12.10 = 9.00
    EXPECT_DOUBLE_EQ(*m.lines().at(row).Skirtumas, 9.00);
    // The gathered 21.78 and the typed 9.00 fall on one account: 30.78.
    EXPECT_THAT(m.postings().rows,
                ElementsAre(PriceChangePosting{"2010", 30.78, 0}, PriceChangePosting{"5910", 0, 30.78}));
    // An unknown goods code: no old price, no amount.
    const int unknown = m.appendLine();
    m.setGoods(unknown, 999);
    m.setNewPrice(unknown, 2.00);
    EXPECT_DOUBLE_EQ(m.lines().at(unknown).SenaKaina, 0);
    EXPECT_FALSE(m.lines().at(unknown).Skirtumas);
    // Without the gathered line the typed 9.00 is left; the line of the unknown goods has no
    // difference and adds nothing.
    m.removeLine(0);
    EXPECT_DOUBLE_EQ(m.header().Suma, 9.00);
}

TEST_F(PriceChangeTest, ADateBeforeTheClosingDateSavesNothing) {
    // Set before gathering, which shows that the closing date stops neither the gathering nor the
    // tick, but the confirmed save.
    core::companySettings().company.Uzdata = "2024.03.10";
    auto m = gathered(true);
    const sales::PriceChangeSaveResult r = m->Uzrasyti(answers_.answering());
    EXPECT_FALSE(r.saved);
    EXPECT_THAT(answers_.texts(), ElementsAre("Operacijų žurnalas uždarytas iki: 2024.03.10"));
    EXPECT_EQ(count("KainKeitimas1.db"), 0);
    EXPECT_THAT(dump("prekes.db", {"PrKodas", "KainaSuPVM"}), ElementsAre("10 12.10"));
    // The refused save leaves the lines and the changed mark in the model, so the same operation
    // can be saved below once unticked.
    EXPECT_EQ(m->lines().size(), 1);
    EXPECT_TRUE(m->changed());
    // Unticked it saves, posting nothing.
    m->setConfirm(false);
    EXPECT_TRUE(m->Uzrasyti(answers_.answering()).saved);
    EXPECT_EQ(count("KainKeitimas1.db"), 1);
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_THAT(dump("prekes.db", {"PrKodas", "KainaSuPVM"}), ElementsAre("10 12.10"));
}

TEST_F(PriceChangeTest, NumbersProposedAndTakenInTheSave) {
    PriceChangeModel first(dataFolder());
    first.NewOperation();
    EXPECT_EQ(first.header().Nr, 1);
    // Another station saves number 1 meanwhile: the proposal moves on.
    addRow("KainKeitimas1.db", {{"Nr", 1}, {"Data", "2024.03.01"}});
    // No date was left, so this operation has no lines, and it is saved all the same.
    ASSERT_TRUE(first.Uzrasyti(answers_.answering()).saved);
    EXPECT_EQ(first.header().Nr, 2);
    // A typed number that is taken: message 4, edits kept.
    PriceChangeModel typed(dataFolder());
    typed.NewOperation();
    typed.leaveDate("2024.03.04", answers_.answering());
    // A number set by hand is treated differently from a proposed one: if taken, the save is
    // refused instead of moving on to the next free number.
    typed.setNumber(1);
    EXPECT_FALSE(typed.Uzrasyti(answers_.answering()).saved);
    EXPECT_EQ(answers_.texts().last(), "Numeris  1  jau yra!");
    EXPECT_EQ(typed.header().Data, "2024.03.04");
    EXPECT_EQ(typed.lines().size(), 1);
    // The two rows are the other station's number 1 and the first model's number 2; the refused
    // save added none.
    EXPECT_EQ(count("KainKeitimas1.db"), 2);
}

TEST(PriceChangeRules, VatRatesAndPricesWithoutVat) {
    struct Case {
        // The pair holds the rate added on top, then the contained rate; nullopt stands for goods
        // without a VAT code and gives rate 0, which leaves the price as it is.
        std::optional<std::pair<double, double>> code;
        double price, rate, without;
    } cases[] = {
        {std::pair{21.0, 0.0}, 12.10, 21, 10.00},
        {std::pair{21.0, 0.0}, 14.52, 21, 12.00},
        {std::pair{0.0, 21.0}, 14.52, 21, 12.00},  // the contained rate when none is added
        {std::pair{0.0, 0.0}, 14.52, 0, 14.52},
        {std::nullopt, 14.52, 0, 14.52},
        {std::pair{9.0, 21.0}, 10.90, 9, 10.00},
    };
    // In the last case both rates are set and the added one wins: 10.90 − 10.90 × 9 / 109 = 10.90
    // − 0.90 = 10.00. Taking the 21 instead would give 9.01.
    for (const Case &c : cases) {
        const double rate = sales::PriceChangeVatRate(c.code);
        EXPECT_DOUBLE_EQ(rate, c.rate);
        EXPECT_DOUBLE_EQ(sales::PriceWithoutVat(c.price, rate, 2), c.without) << c.price;
    }
}

TEST(PriceChangeRules, PostingsAddByGroupAccount) {
    QList<PriceChangeLine> lines(3);
    lines[0].Prkodas = 1;
    lines[0].Skirtumas = 10.00;  // old 10.00, new 12.00, quantity 5
    lines[1].Prkodas = 2;
    lines[1].Skirtumas = -4.00;
    lines[2].Prkodas = 3;
    lines[2].Skirtumas = 0.005;  // not worth a row
    // Goods 3 get an account to themselves, so a row for their 0.005 could not hide in the sum of
    // 2010.
    const auto account = [](int goods) { return goods == 3 ? QString("2030") : QString("2010"); };
    const sales::PriceChangePostings p = sales::RecalcPostings(lines, "5910", account);
    // 10.00 − 4.00 = 6.00 on 2010, and the credit row carries the same total, with no trace of the
    // 0.005.
    EXPECT_THAT(p.rows, ElementsAre(PriceChangePosting{"2010", 6.00, 0}, PriceChangePosting{"5910", 0, 6.00}));
    EXPECT_DOUBLE_EQ(p.total, 6.00);
    // The arguments are quantity, old price, new price: 5 × 12.00 − 5 × 10.00 = 10.00.
    EXPECT_DOUBLE_EQ(sales::PriceChangeDifference(5, 10.00, 12.00), 10.00);
}

}  // namespace
