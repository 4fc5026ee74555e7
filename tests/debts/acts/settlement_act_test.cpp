// The settlement act's model: the open documents of a client, covering, the
// account rows, the confirmation with its posting and the undo of its
// operation in the ledger.
#include "debts/debts_fixture.h"

#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/prompter.h"
#include "debts/acts/open_documents.h"
#include "debts/acts/settlement_act.h"
#include "debts/undo_steps.h"
#include "ledger/operation_delete.h"
#include "support/other_station.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using debts::ActLine;
using debts::SettlementAct;
using debtstest::FieldValues;

// Runs a settlement act from its open documents to the ledger and back. A test stores sales,
// purchases and advances, lets act() collect them as lines, covers amounts on the debit and credit
// sides, saves, and then reads the tables to see what was written. Most of the checks look at both
// the act in memory and the stored rows, because a refused or failed save must leave the first
// usable and the second untouched. Confirming needs the two covered sides to be equal, and a
// confirmed act is taken back through removeOperation, not through its own DeleteAct.
class SettlementActTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        // The scripted prompter replaces the real one for the length of the test, so questions are
        // answered from its queue. TearDown takes it off before the base fixture is torn down.
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        // Deleting an operation in the ledger also has to take the covered amounts back from the
        // documents; the steps for that are registered here, and the tests that call
        // removeOperation rely on them.
        debts::registerDebtUndoSteps();
        // A reference to the shared settings, so these accounts are what the act reads when it
        // collects advances and posts. The account numbers in the expected postings below are
        // these values.
        auto &s = core::companySettings();
        s.salesAccounts[6] = QStringLiteral("4492");  // advances received
        s.salesAccounts[7] = QStringLiteral("5800");  // rate gain
        s.salesAccounts[8] = QStringLiteral("6800");  // rate loss
        s.salesAccounts[9] = QStringLiteral("4890");  // settlement
        s.purchaseAccounts[4] = QStringLiteral("2520");
        // Currency 1 is the foreign currency of the tests. It has no rate until a test adds one to
        // vkursas.db or calls setRate.
        add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}});
    }
    void TearDown() override {
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // The order matters: the number comes from NewAct, the rates are looked up for the date in the
    // header, and the documents are collected for the client in it. Both dates get the same value,
    // which is why the date question shows it twice.
    std::unique_ptr<SettlementAct> act(const QString &client = QStringLiteral("101"),
                                       const QString &date = QStringLiteral("2025.03.10")) {
        auto a = std::make_unique<SettlementAct>(dataFolder());
        a->NewAct();
        a->header.Data = a->header.OperData = date;
        a->header.client = client;
        a->reloadRates();
        a->CollectOpenDocuments();
        return a;
    }
    // A row that is not there gives the text <missing>, so a test can tell an act that was never
    // stored from a stored act with an empty field, as an unconfirmed act has in TPoz.
    QVariant value(const char *table, const QVariantList &key, const char *field) {
        const std::optional<testsupport::StoredRow> row = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        if (!row) return QStringLiteral("<missing>");
        return row->value(QString::fromLatin1(field));
    }
    // The posted lines of an operation: (account, side, amount, text).
    std::set<std::tuple<QString, int, double, QString>> posted(int dnum) {
        // A set makes the comparison independent of the order in which the lines were written. Two
        // identical lines would count as one. Side 1 is debit and side 2 credit.
        std::set<std::tuple<QString, int, double, QString>> out;
        const QVariantList key{debts::kSettlementActOperation, dnum};
        for (const testsupport::StoredRow &line : testsupport::ReadKeyRows(dataFolder(), QStringLiteral("buh2.db"), QString(), key))
            out.insert({line.text("Bsask"), int(line.integer("Sapoz")), line.number("Suma"), line.text("Tekstas")});
        return out;
    }
    // Compares the stored turnovers with the sums of the posted lines and reports each difference
    // as its own failure. It is called after posting and again after undoing, since both change
    // the turnovers.
    void expectTurnoversEqualLines() {
        for (const auto &d : core::CompareTurnoversWithLines(dataFolder())) ADD_FAILURE() << d.toString().toStdString();
    }
    // The answer has to be queued before the call, because the deletion asks for confirmation
    // while it runs.
    ledger::DeleteResult removeOperation(int dnum) {
        prompter.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), debts::kSettlementActOperation, dnum);
    }
    // Finds a line by document type and number, so a test need not know its position. Tipas is 1
    // for a purchase, 2 for a sale, 3 for an advance payment and 4 for an advance receipt. When
    // nothing matches the test is marked failed but goes on with row 0.
    int rowOf(const SettlementAct &a, int tipas, qint64 number) {
        for (size_t i = 0; i < a.lines.size(); ++i)
            if (a.lines[i].Tipas == tipas && a.lines[i].SaskNr == number) return int(i);
        ADD_FAILURE() << "no row " << tipas << '/' << number;
        return 0;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

// The client deleted by another station while the date question waits: the
// write looks the parties up again, stores and covers nothing and refuses as
// its checks refuse an unknown party, the act still ticked.
TEST_F(SettlementActTest, AClientAnotherStationDeletesWhileTheQuestionWaitsIsRefusedByTheWrite) {
    sale(2, "2025.02.10", 242.00, "2410", 101, {{"Vsuma", 242.00}});
    purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    auto &s = core::companySettings();
    // The act is dated 2025.03.10 and the working period is January, so the save has to ask about
    // the date. That question is the moment in which the other station gets its turn.
    s.dateWindow = true;
    s.TIK_DATA_E1 = QStringLiteral("2025.01.01");
    s.TIK_DATA_E2 = QStringLiteral("2025.01.31");
    testsupport::OtherStation other(dataFolder());
    auto a = act();
    // Both sides get 50, so the equality check passes and the missing client is the one reason
    // left to refuse.
    a->setCovered(rowOf(*a, 2, 2), true, 50.0);
    a->setCovered(rowOf(*a, 1, 7), false, 50.0);
    a->confirm = true;
    QStringList asked;
    try {
        // The first argument is the hook called during the write, empty here; the second is the
        // date question. Returning true lets the save go on, so the refusal comes from the write
        // and not from the answer.
        a->SaveAct({}, [&](const QString &dates) {
            asked << dates;
            EXPECT_TRUE(other.write("DELETE FROM pirktiek WHERE Tpkodas = 101"));
            return true;
        });
        ADD_FAILURE() << "saved";
    } catch (const debts::ActError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Kodo 101 nėra žodynuose!"));
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("2025.03.10 ; 2025.03.10")});
    // The refusal names the header field at fault as well as giving the text. Unlike a refusal for
    // unequal sums, it leaves the confirm tick set.
    EXPECT_EQ(a->refusedCode.field, QStringLiteral("KlientoKodas"));
    EXPECT_TRUE(a->confirm);
    EXPECT_EQ(a->mode(), debts::ActMode::New);
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "<missing>");
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 0);
    // The amount in memory stays as entered although nothing was stored, so the user can correct
    // the client and save again.
    EXPECT_DOUBLE_EQ(*a->lines[size_t(rowOf(*a, 2, 2))].DApmSuma, 50.0);
}

TEST_F(SettlementActTest, ActExampleCoversConfirmsPostsBalancedAndTheLedgerTakesItBack) {
    sale(2, "2025.02.10", 242.00, "2410", 101, {{"Vsuma", 242.00}});
    purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    auto a = act();
    ASSERT_EQ(a->lines.size(), 2u);
    EXPECT_EQ(a->lines[0].Tipas, 1);  // purchases first
    EXPECT_EQ(a->lines[0].FaktNr, "T7");
    EXPECT_DOUBLE_EQ(a->lines[0].KSuma, 150.00);
    EXPECT_DOUBLE_EQ(a->lines[1].DSuma, 242.00);

    // Covers each debit row in full and returns the side's new total, here the single sale of 242.
    // The credit side is still empty, so the sides now differ by 242.
    EXPECT_DOUBLE_EQ(a->takeSideWhole(true), 242.00);
    a->equalize();  // the credit side rises only to the purchases' 150
    EXPECT_DOUBLE_EQ(a->SumActLines().KApmSuma, 150.00);
    EXPECT_DOUBLE_EQ(a->SumActLines().DApmSuma, 242.00);
    // The debit side is still 92 above the credit side. Typing a total of 150 spreads it over the
    // debit rows again and brings the sale down from 242 to 150, which makes the act balanced.
    EXPECT_DOUBLE_EQ(a->typeTotal(true, 150), 150.00);
    EXPECT_DOUBLE_EQ(*a->lines[1].DApmSuma, 150.00);

    a->confirm = true;
    a->SaveAct();
    // The number is kept because posted(), the undo and the later load all find the act by it.
    const int n = a->header.Numeris;
    EXPECT_EQ(a->mode(), debts::ActMode::Confirmed);
    using L = std::tuple<QString, int, double, QString>;
    // The purchase is debited against 4890 and the sale credited against it, 150 each. The
    // settlement account gets 150 on both sides and ends at zero.
    EXPECT_EQ(posted(n), (std::set<L>{{"4430", 1, 150.0, ""}, {"4890", 1, 150.0, ""}, {"2410", 2, 150.0, ""},
                                      {"4890", 2, 150.0, ""}}));
    // The settlement account stands beside the credit rows only.
    for (const auto &r : a->accounts) EXPECT_EQ(r.Tekstas, r.Tipas == 2 ? "4890" : "") << r.Saskaita.toStdString();
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 150.00);
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", {7}, "ASuma").toDouble(), 150.00);
    // The purchase of 150 is covered in full, so it is also marked as settled, and the undo below
    // has to clear that mark together with the amounts.
    EXPECT_EQ(value("pirknyg1.db", {7}, "APoz").toString(), "A");
    EXPECT_EQ(value("Suder1.db", {n}, "TPoz").toString(), "T");
    expectTurnoversEqualLines();

    // A confirmed act is not deleted here.
    EXPECT_FALSE(a->DeleteAct());
    EXPECT_EQ(value("Suder1.db", {n}, "TPoz").toString(), "T");

    // The ledger deletes the operation and the act stays as an unconfirmed one: TPoz is emptied,
    // the Suder1 row remains.
    EXPECT_EQ(removeOperation(n), ledger::DeleteResult::Deleted);
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", {7}, "ASuma").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", {7}, "Vapsuma").toDouble(), 0);
    EXPECT_TRUE(value("pirknyg1.db", {7}, "APoz").toString().isEmpty());
    EXPECT_TRUE(value("Suder1.db", {n}, "TPoz").toString().isEmpty());
    expectTurnoversEqualLines();

    // Unconfirmed now: it loads with the documents collected anew and its
    // covered amounts, and it can be deleted.
    SettlementAct again(dataFolder());
    // A new object, so what it shows comes from the tables and not from the memory of the act that
    // was saved.
    ASSERT_TRUE(again.LoadAct(n));
    EXPECT_EQ(again.mode(), debts::ActMode::Saved);
    ASSERT_EQ(again.lines.size(), 2u);
    // The open amount is the full 242 again because the undo gave back the 150; the covered 150 is
    // read from the act's own stored lines.
    EXPECT_DOUBLE_EQ(again.lines[1].DSuma, 242.00);
    EXPECT_DOUBLE_EQ(*again.lines[1].DApmSuma, 150.00);
    EXPECT_TRUE(again.DeleteAct());
    EXPECT_EQ(value("Suder1.db", {n}, "TPoz").toString(), "<missing>");
}

TEST_F(SettlementActTest, CurrencyExamplePostsBalancedAndTheUndoTakesBackWhatWasAdded) {
    // The rate on the act date gives 4.5 units of currency for one of the base currency. The sale
    // carries its own rate the other way round: 1000 units at 0.2 make its 200.00.
    add("vkursas.db", {{"Kodas", 1}, {"Data", "2025.03.10"}, {"Kursas", 4.5}});
    sale(3, "2025.02.10", 200.00, "2410", 101, {{"VKodas", 1}, {"Vkursas", 0.2}, {"Vsuma", 1000.00}});
    purchase(8, "2025.02.12", 100.00, "4430", 101, {{"Vsuma", 100.00}});
    add("ipl1.db", {{"Mnum", 40}, {"Mdata", "2025.02.01"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 50.0}, {"VSuma", 50.0}});
    sale(4, "2025.02.11", 50.00, "2410", 101, {{"Vsuma", 50.00}});
    auto a = act();
    // The rows are looked up before covering; setCovered changes amounts in the lines and the
    // indexes stay valid until the documents are collected again.
    const int s3 = rowOf(*a, 2, 3), s4 = rowOf(*a, 2, 4), p8 = rowOf(*a, 1, 8), r40 = rowOf(*a, 4, 40);
    a->setCovered(size_t(s3), true, 100.00);
    // 100.00 at the act date's rate of 4.5 is 450.00 in currency.
    EXPECT_DOUBLE_EQ(*a->lines[size_t(s3)].VApmSuma, 450.00);
    a->setCovered(size_t(p8), false, 100.00);
    a->setCovered(size_t(s4), true, 50.00);
    a->setCovered(size_t(r40), false, 50.00);
    a->confirm = true;
    a->SaveAct();
    const int n = a->header.Numeris;
    using L = std::tuple<QString, int, double, QString>;
    // The 450 in currency is worth 450 * 0.2 = 90 at the sale's own rate, so 2410 is credited 90
    // for it plus 50 for sale 4, together 140. The remaining 100 - 90 = 10 is a rate gain on 5800.
    // Debit 100 + 50 + 150 and credit 140 + 10 + 150 are both 300.
    EXPECT_EQ(posted(n), (std::set<L>{{"2410", 2, 140.0, ""},
                                      {"5800", 2, 10.0, ""},
                                      {"4430", 1, 100.0, ""},
                                      {"4492", 1, 50.0, ""},
                                      {"4890", 1, 150.0, ""},
                                      {"4890", 2, 150.0, ""}}));
    // The document takes the 90 at its own rate, not the 100 covered in the act; otherwise its
    // base and currency amounts would drift apart.
    EXPECT_DOUBLE_EQ(value("pard1.db", {3}, "ASuma").toDouble(), 90.00);
    EXPECT_DOUBLE_EQ(value("pard1.db", {3}, "Vapsuma").toDouble(), 450.00);
    EXPECT_DOUBLE_EQ(value("ipl1.db", {40}, "ASuma").toDouble(), 50.00);
    EXPECT_DOUBLE_EQ(value("ipl1.db", {40}, "AVsuma").toDouble(), 50.00);
    expectTurnoversEqualLines();

    EXPECT_EQ(removeOperation(n), ledger::DeleteResult::Deleted);
    // The undo has to subtract the stored 90 from sale 3. Subtracting the act's 100 would leave
    // -10 here.
    for (const auto &[table, key, field] : {std::tuple{"pard1.db", 3, "ASuma"}, {"pard1.db", 3, "Vapsuma"},
                                            {"pard1.db", 4, "ASuma"}, {"pirknyg1.db", 8, "ASuma"},
                                            {"ipl1.db", 40, "ASuma"}, {"ipl1.db", 40, "AVsuma"}})
        EXPECT_DOUBLE_EQ(value(table, {key}, field).toDouble(), 0) << table << ' ' << key << ' ' << field;
    expectTurnoversEqualLines();
}

TEST_F(SettlementActTest, OpenDocumentsOfAClient) {
    // A payment term of type G turns a sale into a return, so sale 3 is collected with a minus
    // sign although its amount is stored as 50.
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    purchase(1, "2025.01.01", 100.00, "4430", 101, {{"ASuma", 99.995}});  // 0.005 open: out
    purchase(2, "2025.01.02", 100.00, "4430", 101, {{"ASuma", 99.99}});   // 0.01 open: in
    sale(3, "2025.01.03", 50.00, "2410", 101, {{"MTerm", "GR"}});         // return term: -50
    sale(4, "2025.01.04", 70.00, "2410", 101, {{"Tipas", "G"}});          // return invoice: never
    sale(5, "2025.01.05", 70.00, "2410", 101, {{"TPoz", ""}});            // unconfirmed: never
    add("Pirktiek.db", {{"Tpkodas", 102}, {"TPav", "UAB Kitas"}, {"Poztp", 1}, {"Ksask4", "2530"}});
    // Advance payments: the line's account, else the client's, else the default.
    add("mok1.db", {{"Mnum", 20}, {"Mdata", "2025.01.06"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1}, {"Suma", 30.0}});
    // Payment 20 has a line with its own account and department, and both go to the collected row.
    // Payment 21 has no line, so it falls through to 2520 from the settings.
    add("mok2.db", {{"Mnum", 20}, {"Mbud", 1}, {"Gkodas", 101}, {"Bsask", "2440"}, {"Pkodas", 3}});
    add("mok1.db", {{"Mnum", 21}, {"Mdata", "2025.01.07"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1}, {"Suma", 40.0}});
    add("ipl1.db", {{"Mnum", 30}, {"Mdata", "2025.01.08"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 10.0}, {"ASuma", 9.995}});  // 0.005 unused: in a two-party act
    auto a = act();
    struct Row {
        int tipas;
        qint64 number;
        double open;
        QString account;
        int department;
    };
    // The rows also fix the order of collection: purchases, sales, advance payments, advance
    // receipts. The half cent that leaves a purchase out is still kept for an advance receipt.
    const std::vector<Row> expected{{1, 2, 0.01, "4430", 0},  {2, 3, -50.0, "2410", 0}, {3, 20, 30.0, "2440", 3},
                                    {3, 21, 40.0, "2520", 0}, {4, 30, 0.005, "4492", 0}};
    ASSERT_EQ(a->lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ActLine &l = a->lines[i];
        EXPECT_EQ(l.Tipas, expected[i].tipas) << i;
        EXPECT_EQ(l.SaskNr, expected[i].number) << i;
        // Differences such as 100 - 99.99 are not exact in binary, so the open amounts are
        // compared with a tolerance.
        EXPECT_NEAR(l.open(), expected[i].open, 1e-9) << i;
        EXPECT_EQ(l.Bsask, expected[i].account) << i;
        EXPECT_EQ(l.PKodas, expected[i].department) << i;
    }
    // A client code of letters collects nothing; both codes empty neither.
    EXPECT_TRUE(act(QStringLiteral("abc"))->lines.empty());
    EXPECT_TRUE(act(QString())->lines.empty());
    // The client's own advance-payment account replaces the default.
    add("mok1.db", {{"Mnum", 22}, {"Mdata", "2025.01.07"}, {"Tpkodas", 102}, {"Tpoz", "T"}, {"Avans", 1}, {"Suma", 5.0}});
    // Payment 22 has no line either, but client 102 has 2530 in Ksask4, and that goes before the
    // default 2520.
    const auto other = act(QStringLiteral("102"));
    ASSERT_EQ(other->lines.size(), 1u);
    EXPECT_EQ(other->lines[0].Bsask, "2530");
}

TEST_F(SettlementActTest, CoveringByCellByKeyAndByTotal) {
    // 4.0 on the act date and 0.25 on the sale are the same rate seen from both sides, so no rate
    // difference gets into the amounts below.
    add("vkursas.db", {{"Kodas", 1}, {"Data", "2025.03.10"}, {"Kursas", 4.0}});
    purchase(1, "2025.01.01", 60.00, "4430");
    sale(2, "2025.01.02", 100.00, "2410");
    sale(3, "2025.01.03", 30.00, "2410", 101, {{"MTerm", "G"}});  // -30
    sale(4, "2025.01.04", 80.00, "2410");
    sale(5, "2025.01.05", 50.00, "2410", 101, {{"VKodas", 1}, {"Vkursas", 0.25}, {"Vsuma", 200.0}});
    auto a = act();
    const size_t p1 = size_t(rowOf(*a, 1, 1)), s5 = size_t(rowOf(*a, 2, 5));
    // A purchase has no debit amount to cover; 0 empties a cell.
    a->setCovered(p1, true, 50.0);
    EXPECT_FALSE(a->lines[p1].DApmSuma.has_value());
    // An amount is entered first so that the 0 has something to remove. The cell becomes empty,
    // not zero, which is how an uncovered row is told from a covered one.
    a->setCovered(p1, false, 20.0);
    a->setCovered(p1, false, 0.0);
    EXPECT_FALSE(a->lines[p1].KApmSuma.has_value());
    // '+' on a currency row of 200 at a rate of 1/4.
    a->takeWhole(s5, true);
    // Taking the row whole covers its open 50.00, and 50 * 4.0 gives the full 200.00 in currency.
    EXPECT_DOUBLE_EQ(*a->lines[s5].DApmSuma, 50.00);
    EXPECT_DOUBLE_EQ(*a->lines[s5].VApmSuma, 200.00);
    // Sales of 100, -30, 80 (and the currency row) and a typed 120.
    EXPECT_DOUBLE_EQ(a->typeTotal(true, 120), 120.0);
    EXPECT_DOUBLE_EQ(*a->lines[size_t(rowOf(*a, 2, 2))].DApmSuma, 100.0);
    EXPECT_DOUBLE_EQ(*a->lines[size_t(rowOf(*a, 2, 3))].DApmSuma, -30.0);
    EXPECT_DOUBLE_EQ(*a->lines[size_t(rowOf(*a, 2, 4))].DApmSuma, 50.0);
    EXPECT_FALSE(a->lines[s5].DApmSuma.has_value());
    // A total above all open amounts ends with their sum.
    EXPECT_DOUBLE_EQ(a->typeTotal(true, 1000), 200.0);
}

TEST_F(SettlementActTest, SaveChecksAndFailures) {
    sale(2, "2025.01.02", 200.00, "2410", 101, {{"Vsuma", 200.00}});
    purchase(7, "2025.01.03", 200.00, "4430", 101, {{"Vsuma", 200.00}});
    // Purchases are collected before sales, so the purchase is row 0 and the sale row 1.
    const size_t s = 1, p = 0;
    struct Case {
        double sale, purchase;
        bool confirms;
        double added;  // to the sale's ASuma
    };
    // The limit lies at half a cent: 100.004 against 100.00 passes and stores 100.00, 100.006
    // against 100.00 is refused. In the last case 40.006 against 40.01 passes and the sale stores
    // 40.01, so what reaches the document is in whole cents.
    const Case cases[] = {{100.004, 100.00, true, 100.00}, {100.006, 100.00, false, 0}, {40.006, 40.01, true, 40.01}};
    for (const Case &c : cases) {
        auto a = act();
        a->setCovered(s, true, c.sale);
        a->setCovered(p, false, c.purchase);
        a->confirm = true;
        if (c.confirms) {
            a->SaveAct();
            EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), c.added) << c.sale;
            // Undoing, loading and deleting the act brings the sale back to its full 200 open, so
            // each case starts from the same documents.
            EXPECT_EQ(removeOperation(a->header.Numeris), ledger::DeleteResult::Deleted);
            EXPECT_TRUE(a->LoadAct(a->header.Numeris));
            EXPECT_TRUE(a->DeleteAct());
        } else {
            try {
                a->SaveAct();
                ADD_FAILURE() << "saved " << c.sale;
            } catch (const debts::ActError &e) {
                EXPECT_EQ(e.text(), QString::fromUtf8(debts::kUnequalCoveredSums));
            }
            // The refusal takes the confirm tick off, so a second SaveAct without setting it again
            // would store the act unconfirmed.
            EXPECT_FALSE(a->confirm);
            EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "<missing>");
        }
        EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 0) << c.sale;
        expectTurnoversEqualLines();
    }

    // A failed save of a new act leaves nothing; saved again it is created.
    auto a = act();
    a->setCovered(s, true, 50.0);
    a->setCovered(p, false, 50.0);
    a->confirm = true;
    // The hook throws in the middle of the save as a locked record would. The database error has
    // to reach the caller as it is, not as an ActError.
    EXPECT_THROW(a->SaveAct([] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("held")); }),
                 db::DbError);
    // After the failure the act counts as new again and keeps its covered amounts, so the same
    // object can be saved a second time. The confirm tick is gone and has to be set again first.
    EXPECT_EQ(a->mode(), debts::ActMode::New);
    EXPECT_FALSE(a->confirm);
    EXPECT_DOUBLE_EQ(*a->lines[s].DApmSuma, 50.0);
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "<missing>");
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 0);
    a->confirm = true;
    a->SaveAct();
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "T");
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 50.0);

    // A covered document deleted meanwhile rolls everything back.
    auto b = act();
    // The act above took 50 of each document, so 150 is open on both sides and 10 fits.
    b->setCovered(s, true, 10.0);
    b->setCovered(p, false, 10.0);
    // The row goes after the act has collected it, so the act still holds a line for a purchase
    // that is no longer stored. The save finds this out when it looks for the document to cover.
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), QStringLiteral("pirknyg1.db"), {7}), 1);
    b->confirm = true;
    try {
        b->SaveAct();
        ADD_FAILURE() << "saved";
    } catch (const debts::ActError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Nerasta pirkimo sąskaita Nr. T7."));
    }
    EXPECT_EQ(value("Suder1.db", {b->header.Numeris}, "TPoz").toString(), "<missing>");
    // Still the 50 of the earlier act. The sale has not kept the 10 of this one, although the
    // purchase was the document that failed.
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 50.0);
    expectTurnoversEqualLines();
}

TEST_F(SettlementActTest, AMissingRateStopsTheConfirmation) {
    sale(5, "2025.01.05", 50.00, "2410", 101, {{"VKodas", 1}, {"Vkursas", 0.25}, {"Vsuma", 200.0}});
    purchase(7, "2025.01.03", 50.00, "4430", 101, {{"Vsuma", 50.00}});
    auto a = act();
    // Row 1 is the sale in currency 1 and row 0 the purchase. The amount in base currency is
    // accepted without a rate; just the currency amount stays empty.
    a->setCovered(1, true, 50.0);
    EXPECT_FALSE(a->lines[1].VApmSuma.has_value());  // no rate on the act date
    a->setCovered(0, false, 50.0);
    a->confirm = true;
    try {
        a->SaveAct();
        ADD_FAILURE() << "saved";
    } catch (const debts::ActError &e) {
        // The text names the currency by its sign from valiuta.db, so the user knows which rate to
        // enter.
        EXPECT_EQ(e.text(), QStringLiteral("Puslapyje \"Valiutų kursai\" nurodykite valiutos USD kursą."));
    }
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "<missing>");
    // Unconfirmed it saves, with only the covered documents.
    a->SaveAct();
    EXPECT_EQ(a->mode(), debts::ActMode::Saved);
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "TPoz").toString(), "");
    EXPECT_TRUE(posted(a->header.Numeris).empty());
    // Outside the working period the save asks; no writes nothing.
    core::companySettings().dateWindow = true;
    core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.01.01");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.12.31");
    // Changed in memory only, to show whether the save writes. The stored value is still the act's
    // number as text, which a new act gets by default.
    a->header.AktoNumeris = QStringLiteral("changed");
    QString asked;
    EXPECT_FALSE(a->SaveAct({}, [&asked](const QString &dates) {
        asked = dates;
        return false;
    }));
    EXPECT_EQ(asked, "2025.03.10 ; 2025.03.10");
    EXPECT_EQ(value("Suder1.db", {a->header.Numeris}, "AktoNumeris").toString(), QString::number(a->header.Numeris));
    // The question is switched off again before the rest of the test goes on.
    core::companySettings().dateWindow = false;
    // A taken number becomes the highest + 1.
    SettlementAct other(dataFolder());
    other.NewAct();
    // The check answers Taken and also puts the next free number into the header, so the caller
    // gets a usable number without asking again. Text that is no number gets its own answer.
    EXPECT_EQ(other.CheckNumber(QString::number(a->header.Numeris)), debts::NumberCheck::Taken);
    EXPECT_EQ(other.header.Numeris, a->header.Numeris + 1);
    EXPECT_EQ(other.CheckNumber(QStringLiteral("x")), debts::NumberCheck::NotANumber);
}

}  // namespace

namespace {

// The documents as they stood on a debt date.
TEST_F(SettlementActTest, OpenDocumentsAtADebtDate) {
    // A purchase of 100: 60 paid before the date, 40 settled by an act after it.
    purchase(1, "2025.01.10", 100.00, "4430", 101, {{"Vsuma", 100.0}, {"ASuma", 100.0}});
    add("mok1.db", {{"Mnum", 50}, {"Mdata", "2025.01.20"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Suma", 60.0}});
    add("mok2.db", {{"Mnum", 50}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", 1}, {"Faktd", "2025.01.10"},
                    {"Suma", 60.0}, {"SumDokVal", 60.0}});
    // The act is dated 2025.03.01, after the debt date of 2025.02.01, so its 40 must not lower the
    // purchase.
    add("Suder1.db", {{"Numeris", 9}, {"Data", "2025.03.01"}, {"TPoz", "T"}, {"KlientoKodas", 101},
                      {"TiekejoKodas", 101}});
    add("Suder2.db", {{"Numeris", 9}, {"Tipas", 1}, {"FaktNr", "T1"}, {"SaskNr", 1}, {"KApmSuma", 40.0}});
    // Entered after the date though dated before it; on cash terms: never.
    purchase(2, "2025.01.11", 30.00, "4430", 101, {{"OData", "2025.02.20"}});
    purchase(3, "2025.01.12", 30.00, "4430", 101, {{"MTerm", "K"}});
    // A sale of 100 with a return of 20 + 10 VAT before the date.
    sale(4, "2025.01.15", 100.00, "2410", 101, {{"Vsuma", 100.0}});
    sale(5, "2025.01.25", -30.00, "2410", 101, {{"Tipas", "G"}});
    add("pard2.db", {{"FaktNr", 5}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 20.0}, {"PVMsuma", 10.0},
                     {"GrazFaktura", 4}});
    // An advance payment of 500, 200 used by a purchase invoice and 100 refunded.
    add("mok1.db", {{"Mnum", 60}, {"Mdata", "2025.01.05"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 500.0}, {"VSuma", 500.0}});
    add("pirkim1.db", {{"FaktNr", 70}, {"FaktD", "2025.01.18"}, {"TpKodas", 101}, {"TPoz", "T"}});
    add("pirkim5.db", {{"FaktNr", 70}, {"MokNr", 60}, {"Suma", 200.0}, {"SumMokVal", 200.0}});
    add("ipl1.db", {{"Mnum", 80}, {"Mdata", "2025.01.28"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 2}});
    add("ipl2.db", {{"Mnum", 80}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", 60}, {"Suma", 100.0}, {"VSuma", 100.0}});

    auto a = act();
    a->header.SkoluSuderinimas = true;
    a->header.SkoluData = QStringLiteral("2025.02.01");
    // act() has already collected the documents as they are today. The two header fields take
    // effect when the documents are collected again.
    a->CollectOpenDocuments();
    struct Row {
        int tipas;
        qint64 number;
        double open, currency;
    };
    // The return lowers the open amount of sale 4 to 70 but leaves its currency amount at 100.
    const std::vector<Row> expected{{1, 1, 40.0, 40.0}, {2, 4, 70.0, 100.0}, {3, 60, 200.0, 200.0}};
    ASSERT_EQ(a->lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(a->lines[i].Tipas, expected[i].tipas) << i;
        EXPECT_EQ(a->lines[i].SaskNr, expected[i].number) << i;
        EXPECT_NEAR(a->lines[i].open(), expected[i].open, 1e-9) << i;
        EXPECT_NEAR(a->lines[i].VSuma, expected[i].currency, 1e-9) << i;
    }
    // Now the purchase is paid in full; the current collection leaves it out.
    a->header.SkoluSuderinimas = false;
    a->CollectOpenDocuments();
    EXPECT_EQ(std::count_if(a->lines.begin(), a->lines.end(),
                            [](const ActLine &l) { return l.Tipas == 1 && l.SaskNr == 1; }),
              0);
}

// A refund payment's line typed by a standing payment's code carries only its
// ordinal in FaktNr: the advance receipt of that number stays whole at the
// debt date, while a real refund line still takes its part off.
TEST_F(SettlementActTest, ARefundLineTypedByCodeLeavesTheAdvanceReceiptOfItsOrdinalWhole) {
    add("ipl1.db", {{"Mnum", 2}, {"Mdata", "2025.01.05"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 100.0}, {"VSuma", 100.0}});
    add("ipl1.db", {{"Mnum", 3}, {"Mdata", "2025.01.06"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 50.0}, {"VSuma", 50.0}});
    // Avans 2 marks the payment as a refund. Its two lines differ in Mpoz, M against G, and that
    // has to decide what FaktNr means: an ordinal in the first, a receipt number in the second.
    add("mok1.db", {{"Mnum", 90}, {"Mdata", "2025.01.20"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 2}});
    // Ordinal 2 of the payment, typed by code: 30.00.
    add("mok2.db", {{"Mnum", 90}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", 101}, {"FaktNr", 2}, {"TfaktNr", "NUOMA"},
                    {"Mpoz", "M"}, {"Suma", 30.0}, {"VSuma", 30.0}});
    // The refund of 20.00 of advance receipt 3.
    add("mok2.db", {{"Mnum", 90}, {"Mbud", 1}, {"Pnum", "2"}, {"Gkodas", 101}, {"FaktNr", 3}, {"Mpoz", "G"},
                    {"Suma", 20.0}, {"VSuma", 20.0}});

    auto a = act();
    // The debt date is after the payment of 2025.01.20, so both of its lines are within the time
    // looked at.
    a->header.SkoluSuderinimas = true;
    a->header.SkoluData = QStringLiteral("2025.02.01");
    a->CollectOpenDocuments();
    // Receipt 2: 100.00, nothing refunded; receipt 3: 50.00 - 20.00 = 30.00.
    const int whole = rowOf(*a, 4, 2), refunded = rowOf(*a, 4, 3);
    EXPECT_NEAR(a->lines[size_t(whole)].KSuma, 100.0, 1e-9);
    EXPECT_NEAR(a->lines[size_t(whole)].VSuma, 100.0, 1e-9);
    EXPECT_NEAR(a->lines[size_t(refunded)].KSuma, 30.0, 1e-9);
    EXPECT_NEAR(a->lines[size_t(refunded)].VSuma, 30.0, 1e-9);
}

}  // namespace

#include "debts/acts/act_workbook.h"
#include "platform/excel/workbook.h"

namespace {

TEST_F(SettlementActTest, TheActAsAWorkbook) {
    sale(2, "2025.02.10", 242.00, "2410", 101, {{"Vsuma", 242.00}});
    purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    auto a = act();
    a->header.AktoNumeris = QStringLiteral("A-5");
    a->header.Asmuo = QStringLiteral("Jonas");
    // Just the sale is covered and the act is neither balanced nor saved; the sheet is written
    // from the lines in memory and needs neither.
    a->setCovered(1, true, 100.0);
    excel::Workbook wb;
    excel::Sheet &sheet = wb.addSheet(QStringLiteral("Tarpusavio atsiskaitymo aktas"));
    // The pair holds the names of the own company and the client. The company's name goes into the
    // opening sentence together with the person from the header.
    debts::WriteActSheet(sheet, *a, {QStringLiteral("UAB Tarvelis"), QStringLiteral("UAB Pirkėjas")});
    EXPECT_EQ(sheet.cell(1, 5).text, "Akto Nr. A-5");
    EXPECT_EQ(sheet.cell(5, 1).text, "2025 m. kovo 10 d. mes, žemiau pasirašiusieji, UAB Tarvelis Jonas");
    // The document rows start at row 11, in the order of the act's lines, with the type in words
    // before the number.
    EXPECT_EQ(sheet.cell(11, 1).text, "Pirkimas.T7");
    // A purchase in C (open) and E (covered: none); a sale in D and F, as numbers.
    EXPECT_DOUBLE_EQ(sheet.cell(11, 3).number, 150.0);
    // An amount not covered leaves the cell empty rather than 0, but the cell keeps its number
    // format for an amount typed in later.
    EXPECT_EQ(sheet.cell(11, 5).kind, excel::CellKind::Empty);
    EXPECT_EQ(sheet.format(11, 5).numberFormat, "0.00");
    EXPECT_EQ(sheet.cell(12, 1).text, "Pardavimas.2");
    EXPECT_EQ(sheet.cell(12, 4).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(sheet.cell(12, 4).number, 242.0);
    EXPECT_DOUBLE_EQ(sheet.cell(12, 6).number, 100.0);
    // Two documents, so the table ends at row 12.
    EXPECT_EQ(sheet.cell(13, 1).kind, excel::CellKind::Empty);
}

}  // namespace

#include "debts/acts/act_container.h"

namespace {

TEST_F(SettlementActTest, TheContainerOfTypeFiveFromTheAct) {
    core::companySettings().EuruKursas = QStringLiteral("3.4528");
    // Gives the base currency, code 0, the sign EUR. Slots 82 and 83 then show the base amounts
    // multiplied by EuruKursas.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("valiuta.db"), {0},
                                       {{QStringLiteral("Zenklas"), QStringLiteral("EUR")}}, testsupport::SetBy::Text));
    // The sale carries department 3, and slot 78 prints the department's name instead of its code.
    add("Padal.db", {{"Kodas", 3}, {"Pava", "Vilnius"}});
    sale(2, "2025.02.10", 100.00, "2410", 101, {{"Vsuma", 100.00}, {"PKodas", 3}});
    purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    auto a = act();
    a->setCovered(1, true, 60.0);
    a->setCovered(0, false, 60.0);
    const debts::ActPrintSource source(*a, QStringLiteral("pastaba"));
    debts::TSudContainer c;
    c.prepare(1, &source);
    // A 100, B 150, C 60, D 60: left 40 and 90, balance -50.
    const std::vector<std::pair<int, QString>> expectedSlots{
        {34, "100.00"}, {35, "150.00"}, {30, "-50.00"}, {31, "60.00"}, {32, "60.00"}, {33, "0.00"},
        {36, "40.00"},  {37, "90.00"},  {38, "-50.00"}, {41, "2025.03.10"}, {50, "pastaba"}, {60, "101"},
        {61, "UAB Pirkėjas"}, {82, "-172.64"}};
    for (const auto &[slotNo, text] : expectedSlots) EXPECT_EQ(c.slot(slotNo), text) << slotNo;
    EXPECT_EQ(c.slot(1), "2025 m. kovo 10 d.");
    ASSERT_EQ(c.rows().count(), 2);
    const printforms::TEilute &sale = c.rows().at(1);
    EXPECT_EQ(sale.GetValue(65), "Pardavimas");
    EXPECT_EQ(sale.GetValue(44), "100.00");
    EXPECT_EQ(sale.GetValue(46), "60.00");
    EXPECT_EQ(sale.GetValue(68), "100.00");  // a debit-side currency amount
    EXPECT_EQ(sale.GetValue(72), "");
    EXPECT_EQ(sale.GetValue(83), "345.28");  // euro base: times the rate
    EXPECT_EQ(sale.GetValue(78), "Vilnius");
    // A purchase counts against the client, so its amount has a minus sign: -150 * 3.4528 =
    // -517.92.
    EXPECT_EQ(c.rows().at(0).GetValue(83), "-517.92");
}

}  // namespace

#include "debts/summary/debt_summary.h"

namespace {

TEST_F(SettlementActTest, TheContainerOfTypeFiveFromASummaryClient) {
    core::companySettings().EuruKursas = QStringLiteral("3.4528");
    // Dated before the February period, so it has to come into the summary as debt carried over
    // from January.
    sale(2, "2025.01.10", 345.28, "2410");
    client(102, QStringLiteral("UAB Be skolų"));
    debts::DebtSummaryParams p;
    p.dataFolder = dataFolder();
    p.workFolder = workFolder();
    p.periodText = QStringLiteral("2025.02.01-2025.02.28");
    p.periodFrom = QStringLiteral("2025.02.01");
    p.periodTo = QStringLiteral("2025.02.28");
    debts::DebtSummary s(p);
    // The print source reads its rows from the built summary, so without a successful build the
    // rest has nothing to check.
    ASSERT_TRUE(s.build());
    debts::SummaryActPrintSource source(s, 101);
    source.clientName = QStringLiteral("UAB Pirkėjas");
    // The client's name, debit and act date are set by the caller. Slots 38 and 61 print these
    // values, while the rows and slot 82 depend on the client's documents: 345.28 * 3.4528 =
    // 1192.18.
    source.debit = 345.28;
    source.actDate = QStringLiteral("2025.02.28");
    debts::TSudContainer c;
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(38), "345.28");
    EXPECT_EQ(c.slot(61), "UAB Pirkėjas");
    ASSERT_EQ(c.rows().count(), 1);
    EXPECT_EQ(c.rows().at(0).GetValue(42), "2");
    EXPECT_EQ(c.rows().at(0).GetValue(44), "345.28");
    EXPECT_EQ(c.rows().at(0).GetValue(83), "1192.18");  // the euro base: times the rate
    EXPECT_EQ(c.slot(82), "1192.18");
    // A client without documents in the summary: no rows, no slot 82.
    debts::SummaryActPrintSource none(s, 102);
    debts::TSudContainer empty;
    empty.prepare(1, &none);
    EXPECT_EQ(empty.rows().count(), 0);
    // With no rows the slot stays empty and is not printed as 0.00.
    EXPECT_EQ(empty.slot(82), "");
}

}  // namespace

namespace {

TEST_F(SettlementActTest, ARateTypedForTheActDateIsKeptAndTheCurrencyRowsFollowIt) {
    sale(5, "2025.01.05", 50.00, "2410", 101, {{"VKodas", 1}, {"Vkursas", 0.25}, {"Vsuma", 200.0}});
    auto a = act();
    // Covered before there is a rate, so the test shows that a rate typed later fills in the
    // currency amount of a row already covered.
    a->setCovered(0, true, 50.0);
    EXPECT_FALSE(a->lines[0].VApmSuma.has_value());  // no rate yet
    a->setRate(1, 4.0);
    EXPECT_DOUBLE_EQ(*a->lines[0].VApmSuma, 200.0);
    // The rate is stored at once, under the currency and the act date, without waiting for
    // SaveAct.
    EXPECT_DOUBLE_EQ(value("vkursas.db", {1, "2025.03.10"}, "Kursas").toDouble(), 4.0);
    a->setRate(1, 5.0);  // the same row changed, not a second one
    // 50 * 5.0 = 250: the covered base amount is the fixed one and the currency amount is worked
    // out again.
    EXPECT_DOUBLE_EQ(*a->lines[0].VApmSuma, 250.0);
    EXPECT_DOUBLE_EQ(value("vkursas.db", {1, "2025.03.10"}, "Kursas").toDouble(), 5.0);
    // A typed rate of 0 gives a currency amount of 0, while a rate that was never given leaves the
    // amount empty.
    a->setRate(1, 0.0);
    EXPECT_DOUBLE_EQ(*a->lines[0].VApmSuma, 0.0);
}

}  // namespace

namespace {

// "Naujas": an unconfirmed act's rows are the new act's content; after a
// confirmed act the parties stay and the documents are collected anew.
TEST_F(SettlementActTest, NewActAfterAnUnconfirmedAndAfterAConfirmedAct) {
    sale(2, "2025.02.10", 242.00, "2410", 101, {{"Vsuma", 242.00}});
    purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    auto a = act();
    a->header.KlientoAsmuo = QStringLiteral("Ona");
    a->setCovered(0, false, 100.0);
    a->setCovered(1, true, 100.0);
    // Saved without the confirm tick, so the stored act covers nothing in the documents yet.
    a->SaveAct();
    const int first = a->header.Numeris;
    a->NewAct();
    EXPECT_EQ(a->mode(), debts::ActMode::New);
    EXPECT_EQ(a->header.Numeris, first + 1);
    EXPECT_DOUBLE_EQ(*a->lines[1].DApmSuma, 100.0);  // kept
    // Set again after NewAct, as act() does, so the confirmation runs on the same date as the
    // first act.
    a->header.Data = a->header.OperData = QStringLiteral("2025.03.10");
    a->confirm = true;
    a->SaveAct();
    EXPECT_EQ(a->mode(), debts::ActMode::Confirmed);
    // The act before this call is confirmed, so its covered amounts are used up and may not be
    // carried into another act.
    a->NewAct();
    EXPECT_EQ(a->header.client, "101");
    EXPECT_EQ(a->header.KlientoAsmuo, "Ona");
    ASSERT_EQ(a->lines.size(), 2u);
    EXPECT_FALSE(a->lines[1].DApmSuma.has_value());  // collected anew
    // 242 - 100 = 142. The first act also names 100 of this sale, but it was never confirmed and
    // takes nothing off.
    EXPECT_DOUBLE_EQ(a->lines[1].DSuma, 142.00);      // what the confirmed act left open
}

}  // namespace

#include "debts/client_debt.h"

namespace {

// The printed invoice's debt and the act's sales and receipt rows come from
// the same walk: on one fixture they agree.
TEST_F(SettlementActTest, TheClientDebtEqualsTheActsSalesLessItsReceipts) {
    // The four sales give 100 - 30 = 70, 50, nothing for the one paid in full, and -25 for the
    // return. The receipt has 60 - 40 = 20 unused, so the debt is 75.
    sale(1, "2025.01.10", 100.00, "2410", 101, {{"ASuma", 30.0}});
    sale(2, "2025.01.12", 50.00, "2410", 101);
    sale(3, "2025.01.14", 80.00, "2410", 101, {{"ASuma", 80.0}, {"APoz", "A"}});
    sale(4, "2025.01.15", 25.00, "2410", 101, {{"MTerm", "G"}});  // a return term: -25
    add("ipl1.db", {{"Mnum", 9}, {"Mdata", "2025.01.20"}, {"Tpkodas", 101}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 60.0}, {"ASuma", 40.0}});
    debts::ClientDebtQuery q;
    q.dataFolder = dataFolder();
    q.client = 101;
    const double debt = debts::ComputeClientDebt(q).debt;
    EXPECT_DOUBLE_EQ(debt, 70.0 + 50.0 - 25.0 - 20.0);
    auto a = act();
    double sales = 0, receipts = 0;
    for (const ActLine &l : a->lines) {
        // Purchases and advance payments are left out of the sum, because the client's debt counts
        // what the client owes less what the client has paid ahead.
        if (l.Tipas == 2) sales += l.DSuma;
        if (l.Tipas == 4) receipts += l.KSuma;
    }
    EXPECT_DOUBLE_EQ(sales - receipts, debt);
}

}  // namespace
