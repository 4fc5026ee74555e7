/*
 * Runs the contract and order models on a company folder that each test fills with rows, and
 * checks both the state the model holds and the rows it stores. A test usually stores versions,
 * gets a model from contract(), edits it, and reads the tables back through chain(), which
 * bypasses the model. Messages and questions go through the shared script: answers are set before
 * the call that asks, and the list of what was met is cleared before the call whose messages are
 * compared. Settings are changed in place before the model call that uses them; the base fixture
 * resets them for each test.
 */
#include "contracts/contract_model.h"

#include "contracts/contract_lookups.h"
#include "contracts_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using contracts::ContractModel;
using contracts::OrderModel;

// The base fixture fixes the clock at 2024.06.30, so expected dates equal to that day mean
// "today".
class ContractModelTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        // The field that holds the rate decides the arithmetic: PVMPr1 is added on top of the line
        // sum, PVMPr2 is contained in it. Codes 21 and 22 share the rate 21 so that only this
        // difference shows.
        add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        add("pvm.db", {{"PVMKod", 22}, {"PVMPr2", 21.0}});
        add("pvm.db", {{"PVMKod", 20}, {"PVMPr2", 20.0}});
        add("pvm.db", {{"PVMKod", 0}, {"PVMPr1", 0.0}});
        // Pnuol is the client's percentage; it reaches the header and then new lines, so 500.00
        // becomes 475.00.
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"Pnuol", -5.0}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Nuoma"}, {"Vienet", "mėn"}, {"RKaina", 500.0}, {"PVMKodas", 21}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Valymas"}, {"RKaina", 20.0}, {"PVMKodas", 21}});
    }
    // The answers are connected before openFirst(), so the script is in place for the first call
    // too. The kind is the PirkPard part of the table keys.
    std::unique_ptr<ContractModel> contract(int kind = 0) {
        auto m = std::make_unique<ContractModel>(kind, dataFolder(), workFolder());
        m->answers = said.answering();
        m->openFirst();
        return m;
    }
    // A stored version with one line.
    void storeVersion(int number, int version, bool newest, const char *from = nullptr, int kind = 0) {
        add("sutart1.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", version}, {"Paskutinis", newest},
                           {"Klientas", 7}, {"Data", "2024.01.01"}, {"VSuma", 100.0},
                           {"NuoData", from ? QVariant(from) : QVariant()}, {"IkiData", "2024.12.31"}});
        // The goods code is 10 + version, so a line shows which version it came from even after
        // renumbering: code 12 under version 1 was stored as version 2.
        add("sutart3.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", version}, {"EilNr", 1},
                           {"PrKodas", 10 + version}, {"Kaina", 100.0}, {"Kiekis", 1.0}, {"Suma", 100.0}});
    }
    // Versions of a contract as "version:newest" texts in key order.
    QStringList chain(int number, int kind = 0) {
        // The third part of each text is the goods code of the version's first line, or 0 when it
        // has no lines.
        QStringList out;
        for (const testsupport::StoredRow &t :
             testsupport::ReadKeyRows(dataFolder(), QStringLiteral("sutart1.db"), {}, {kind, number})) {
            const int v = int(t.integer("Pakeitimas"));
            const auto l = testsupport::ReadKeyRows(dataFolder(), QStringLiteral("sutart3.db"), {}, {kind, number, v});
            out << QStringLiteral("%1:%2:%3").arg(v).arg(t.boolean("Paskutinis") ? "T" : "F")
                       .arg(l.isEmpty() ? 0 : l.first().integer("PrKodas"));
        }
        return out;
    }
};

TEST_F(ContractModelTest, LineSumAndPriceFromSum) {
    auto m = contract();
    m->NaujaSutartis();
    const int row = m->appendLine();
    m->setLinePrice(row, 10);
    m->setLineQuantity(row, 3);
    m->setLinePercent(row, -10);
    // 10 x 3 less 10 % is 27.00. Setting the sum works backwards and keeps quantity and
    // percentage: 30 / (3 x 0.9) = 11.11.
    EXPECT_DOUBLE_EQ(m->lines()[row].Suma, 27.00);
    m->setLineSum(row, 30);
    EXPECT_DOUBLE_EQ(m->lines()[row].Kaina, 11.11);
}

TEST_F(ContractModelTest, GoodsSumsByVatCode) {
    struct Case {
        int vat;
        double net, vat_, total;
    } cases[] = {
        {22, 100.00, 21.00, 121.00},  // contained
        {21, 121.00, 25.41, 146.41},  // added on top
        {99, 121.00, 0.00, 121.00},   // unknown code
    };
    for (const Case &c : cases) {
        auto m = contract();
        m->NaujaSutartis();
        const int row = m->appendLine();
        // The sum is entered before the code, so the header totals must be worked out again when
        // only the VAT code changes. Contained: 121 / 1.21 = 100.00; on top: 121 x 0.21 = 25.41.
        m->setLineSum(row, 121.00);
        m->setLineVat(row, c.vat);
        EXPECT_DOUBLE_EQ(m->header().Susumuota, c.net) << c.vat;
        EXPECT_DOUBLE_EQ(m->header().SusumuotaPVM, c.vat_) << c.vat;
        EXPECT_DOUBLE_EQ(m->header().SusumuotaViso, c.total) << c.vat;
        // The contract sum follows the goods total by default.
        EXPECT_DOUBLE_EQ(m->header().VSuma, c.total) << c.vat;
    }
}

TEST_F(ContractModelTest, ValidityDatesFollowTheStart) {
    contracts::ContractSettings().galiojimas = 12;
    auto m = contract();
    m->NaujaSutartis();
    m->setValidFrom("2024.01.20");
    // Counting starts on the first of a month: 20 January moves on to 1 February, while 10 March
    // in the amendment test goes back to 1 March. The end is the same day twelve months later.
    EXPECT_EQ(m->header().SkaicNuoData, "2024.02.01");
    EXPECT_EQ(m->header().IkiData, "2025.01.20");
    said.met.clear();
    contracts::ContractSettings().galiojimas = 1;
    // One month after 31 January would be 31 February, which does not exist, so the model reports
    // the date and falls back to today.
    m->setValidFrom("2024.01.31");
    ASSERT_EQ(said.texts().size(), 1);
    EXPECT_TRUE(said.texts()[0].startsWith("Klaidinga data: "));
    EXPECT_EQ(m->header().IkiData, "2024.06.30");  // today
    m->setPeriod(3);
    m->setIncomeMonth(5);
    // The income month cannot exceed the period, so 5 is cut to 3.
    EXPECT_EQ(m->header().KuriMenesi, 3);
}

TEST_F(ContractModelTest, ANewContractTakesTheSettingsAndTheClient) {
    contracts::ContractSettings().periodiskumas = 1;
    contracts::ContractSettings().terminas = "30";
    contracts::ContractSettings().baudosTarifas = "0.05";
    contracts::ContractSettings().priskSutNr = true;
    // The highest stored number is 4, so the new contract gets 5, and priskSutNr copies it into
    // SutNumeris as text.
    storeVersion(4, 0, true);
    auto m = contract();
    m->NaujaSutartis();
    EXPECT_EQ(m->header().Numeris, 5);
    EXPECT_EQ(m->header().SutNumeris, "5");
    EXPECT_TRUE(m->header().Tipas);
    EXPECT_EQ(m->header().Period, 1);
    EXPECT_EQ(m->header().MTer, "30");
    EXPECT_DOUBLE_EQ(m->header().Tarifas, 0.05);
    EXPECT_EQ(m->header().Data, "2024.06.30");
    // The client comes before the goods because the line takes its percentage from the header:
    // 500.00 x 1 less 5 % = 475.00.
    m->setClient(7);
    EXPECT_DOUBLE_EQ(m->header().Proc, -5.0);
    const int row = m->appendLine();
    m->setLineGoods(row, 10);
    m->setLineQuantity(row, 1);
    EXPECT_DOUBLE_EQ(m->lines()[row].Kaina, 500.00);
    EXPECT_DOUBLE_EQ(m->lines()[row].Proc, -5.0);
    EXPECT_DOUBLE_EQ(m->lines()[row].Suma, 475.00);
    EXPECT_EQ(m->lines()[row].PVMKodas, 21);
    ASSERT_TRUE(m->Issaugoti()) << said.texts().join('|').toStdString();
    EXPECT_EQ(chain(5), QStringList{"0:T:10"});
}

TEST_F(ContractModelTest, HeaderRulesRefuseTheSaveAndKeepTheEdits) {
    // Each edit breaks one rule of a contract that is otherwise complete, so exactly one message
    // is expected. After the refusal the contract must still be new and modified, with nothing
    // stored under number 1.
    struct Case {
        const char *what;
        std::function<void(ContractModel &)> edit;
        const char *message;
    } cases[] = {
        {"no client", [](ContractModel &m) { m.editHeader().Klientas = 0; }, "Įveskite kliento kodą."},
        {"no date", [](ContractModel &m) { m.editHeader().Data.clear(); }, "Įveskite sutarties datą."},
        {"from after to", [](ContractModel &m) { m.editHeader().IkiData = "2023.01.01"; },
         "\"Galioja nuo\" data negali būti didesnė nei \"Galioja iki\"."},
        {"periodic without start", [](ContractModel &m) { m.editHeader().SkaicNuoData.clear(); },
         "Nurodykite sutarties sumos skaičiavimo pradžios datą \"Pradėti nuo\"."},
        {"two lines of one code",
         [](ContractModel &m) {
             m.setLineGoods(m.appendLine(), 11);
             m.setLineGoods(m.appendLine(), 11);
         },
         "Nepavyko išsaugoti. Yra prekių su vienodu kodu."},
        {"two payments of one date",
         [](ContractModel &m) {
             m.setPeriodic(false);
             for (int i = 0; i < 2; ++i) m.setPaymentDate(m.appendPayment(), "2024.02.01");
         },
         "Nepavyko išsaugoti. Yra apmokėjimų su vienoda data."},
    };
    for (const Case &c : cases) {
        auto m = contract();
        m->NaujaSutartis();
        m->setClient(7);
        m->setValidFrom("2024.01.01");
        c.edit(*m);
        // Cleared after the edit, so that only messages from the save are compared.
        said.met.clear();
        EXPECT_FALSE(m->Issaugoti()) << c.what;
        EXPECT_EQ(said.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_TRUE(m->isModified()) << c.what;
        EXPECT_TRUE(m->isNew()) << c.what;
        EXPECT_TRUE(chain(1).isEmpty()) << c.what;
    }
}

TEST_F(ContractModelTest, ADuplicateCodeLeavesAStoredContractAsItWas) {
    storeVersion(20, 0, true);
    auto m = contract();
    ASSERT_TRUE(m->open(20, 0));
    // The stored line already has code 10. The refused save keeps both lines in the model, while
    // the tables still hold the version as stored.
    m->setLineGoods(m->appendLine(), 10);
    said.met.clear();
    EXPECT_FALSE(m->Issaugoti());
    EXPECT_EQ(said.texts(), QStringList{"Nepavyko išsaugoti. Yra prekių su vienodu kodu."});
    EXPECT_EQ(m->header().Numeris, 20);
    EXPECT_EQ(m->lines().size(), 2);
    EXPECT_EQ(chain(20), QStringList{"0:T:10"});
}

// The number is chosen when the contract is created but can be taken before the save. The first
// save then only reports and moves to the next number; the second one stores. Goods 11 marks this
// contract's line, against 10 in the other station's row.
TEST_F(ContractModelTest, ATakenNumberRenumbersANewContractWithItsLines) {
    storeVersion(14, 0, true);
    auto m = contract();
    m->NaujaSutartis();
    EXPECT_EQ(m->header().Numeris, 15);
    m->setClient(7);
    m->setLineGoods(m->appendLine(), 11);
    m->setPaymentDate(m->appendPayment(), "2024.03.01");
    // Another station saves 15 first.
    storeVersion(15, 0, true);
    said.met.clear();
    EXPECT_FALSE(m->Issaugoti());
    EXPECT_EQ(said.texts(), QStringList{"Toks numeris jau yra: 15. Pakeičiame į: 16."});
    EXPECT_EQ(chain(16), QStringList());
    ASSERT_TRUE(m->Issaugoti());
    EXPECT_EQ(chain(16), QStringList{"0:T:11"});
    EXPECT_EQ(chain(15), QStringList{"0:T:10"});
}

// Versions stay numbered from 0 without gaps, and the last one left is the newest. Deleting 1 of
// 0, 1, 2 turns version 2 into 1 together with its line (code 12); deleting 2 passes the newest
// flag to 1.
TEST_F(ContractModelTest, DeletingAVersionMovesTheLaterOnesDown) {
    struct Case {
        int versions;
        int deleted;
        QStringList left;
    } cases[] = {
        {3, 1, {"0:F:10", "1:T:12"}},
        {3, 2, {"0:F:10", "1:T:11"}},
        {3, 0, {"0:F:11", "1:T:12"}},
        {2, 0, {"0:T:11"}},
        {2, 1, {"0:T:10"}},
    };
    int number = 30;
    for (const Case &c : cases) {
        // The cases share one data folder, so each uses its own contract number.
        ++number;
        for (int v = 0; v < c.versions; ++v) storeVersion(number, v, v == c.versions - 1);
        storeVersion(number + 500, 0, true);  // a later contract of the kind
        auto m = contract();
        ASSERT_TRUE(m->open(number, c.deleted));
        said.answers = {core::Answer::Yes};
        EXPECT_TRUE(m->Pasalinti());
        EXPECT_EQ(chain(number), c.left) << c.versions << " " << c.deleted;
    }
}

TEST_F(ContractModelTest, DeletingTheNewestHandsItsEndToTheOneBefore) {
    storeVersion(40, 0, false, "2024.01.01");
    // Stored by hand because storeVersion() gives each version the same end. Version 0 ends
    // 2024.12.31 and must take over 2025.03.09 when this one is deleted.
    add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 40}, {"Pakeitimas", 1}, {"Paskutinis", true},
                       {"Klientas", 7}, {"Data", "2024.01.01"}, {"VSuma", 100.0}, {"NuoData", "2024.03.10"},
                       {"IkiData", "2025.03.09"}});
    auto m = contract();
    ASSERT_TRUE(m->open(40, 1));
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(m->Pasalinti());
    EXPECT_EQ(m->header().Pakeitimas, 0);
    EXPECT_TRUE(m->header().Paskutinis);
    EXPECT_EQ(m->header().IkiData, "2025.03.09");
}

TEST_F(ContractModelTest, AnAmendmentIsTheNextVersionWithACopyOfTheRows) {
    for (int v = 0; v < 4; ++v) storeVersion(50, v, v == 3);
    auto m = contract();
    ASSERT_TRUE(m->open(50, 3));
    said.answers = {core::Answer::Yes};
    // The amendment is stored at once: the tables show version 4 and the cleared flag on 3 without
    // a call to Issaugoti(). Its line has code 13, copied from version 3.
    ASSERT_TRUE(m->SukurtiPakeitima());
    EXPECT_EQ(m->header().Pakeitimas, 4);
    EXPECT_EQ(chain(50), (QStringList{"0:F:10", "1:F:11", "2:F:12", "3:F:13", "4:T:13"}));
    // An older version cannot be amended.
    ASSERT_TRUE(m->open(50, 2));
    EXPECT_FALSE(m->canAmend());
}

TEST_F(ContractModelTest, AmendmentDatesEndThePreviousVersion) {
    auto m = contract();
    m->NaujaSutartis();
    m->setClient(7);
    m->setValidFrom("2024.01.01");
    m->setLineGoods(m->appendLine(), 10);
    ASSERT_TRUE(m->Issaugoti());
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(m->SukurtiPakeitima());
    EXPECT_EQ(m->header().NuoData, "2024.01.01");
    // The amendment starts with the previous version's start date, 2024.01.01; an earlier one is
    // refused.
    m->setValidFrom("2023.12.01");
    said.met.clear();
    EXPECT_FALSE(m->Issaugoti());
    EXPECT_EQ(said.texts(),
              QStringList{"Pakeitimo \"Galioja nuo\" data negali būti ankstesnė nei ankstesnio pakeitimo."});
    m->setValidFrom("2024.03.10");
    EXPECT_EQ(m->header().SkaicNuoData, "2024.03.01");
    ASSERT_TRUE(m->Issaugoti());
    contracts::ContractHeader first;
    // The model is on version 1, so version 0 is read from the tables. Saving the amendment ended
    // it the day before the new start: 2024.03.10 gives 2024.03.09.
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 0, 1, 0, &first, nullptr, nullptr));
    EXPECT_EQ(first.IkiData, "2024.03.09");
    EXPECT_FALSE(first.Paskutinis);
}

TEST_F(ContractModelTest, ACopyIsAFirstVersionUnderTheNextNumber) {
    for (int v = 0; v < 2; ++v) storeVersion(60, v, v == 1);
    auto m = contract();
    // The source is version 0, not the newest one, yet the copy is flagged newest. Code 10 in its
    // line shows that it came from the opened version and not from version 1.
    ASSERT_TRUE(m->open(60, 0));
    ASSERT_TRUE(m->Kopija());
    EXPECT_EQ(m->header().Numeris, 61);
    EXPECT_EQ(m->header().Pakeitimas, 0);
    EXPECT_TRUE(m->header().Paskutinis);
    ASSERT_TRUE(m->Issaugoti());
    EXPECT_EQ(chain(61), QStringList{"0:T:10"});
    // "Kopija" on an unsaved new contract copies nothing.
    m->NaujaSutartis();
    EXPECT_FALSE(m->Kopija());
}

TEST_F(ContractModelTest, TheIntervalNumbersIntoItsFirstGap) {
    contracts::ContractSettings().nrIntervalas = 1;
    contracts::ContractSettings().nrIntervalas1 = 100;
    contracts::ContractSettings().nrIntervalas2 = 200;
    {
        auto m = contract();
        m->NaujaSutartis();
        // The lower bound itself is not given out: with 100 as the bound, numbering starts at 101.
        // This contract is never saved, so 101 stays free.
        EXPECT_EQ(m->header().Numeris, 101);
    }
    for (int number : {101, 102, 104}) storeVersion(number, 0, true);
    // A second version repeats number 102; the search must still pass it and find 103.
    storeVersion(102, 1, false);
    auto m = contract();
    m->NaujaSutartis();
    EXPECT_EQ(m->header().Numeris, 103);
    // Equal bounds leave no number between them, so the interval is refused as wrong. With 101 and
    // 102 it is valid, but its only number, 102, is taken, so it is reported as full.
    contracts::ContractSettings().nrIntervalas2 = 100;
    said.met.clear();
    EXPECT_FALSE(m->Naujas());
    EXPECT_EQ(said.texts(), QStringList{"Sutarčių numerių intervalas nurodytas netinkamai. Taisykite."});
    contracts::ContractSettings().nrIntervalas1 = 101;
    contracts::ContractSettings().nrIntervalas2 = 102;
    said.met.clear();
    EXPECT_FALSE(m->NumerioIntervalasKitas(true));
    EXPECT_EQ(said.texts(), QStringList{"Sutarčių numerių intervalas užpildytas. Prašome nurodyti naują intervalą."});
}

TEST_F(ContractModelTest, TheDeleteQuestionCountsTheDocuments) {
    storeVersion(5, 0, true, nullptr, 1);
    // Two documents with three lines each: the question must count documents, 2, and not the six
    // lines.
    for (int f : {1, 2})
        for (int e : {1, 2, 3})
            add("pirkim2.db", {{"FaktNr", f}, {"EilNr", e}, {"PrKodas", e}, {"Sutartis", 5}});
    auto m = contract(1);
    ASSERT_TRUE(m->open(5, 0));
    said.answers = {core::Answer::No};
    EXPECT_FALSE(m->Pasalinti());
    EXPECT_EQ(said.texts(), QStringList{"Pagal sutartį išrašyta dokumentų: 2. Ar tikrai pašalinti?"});
    EXPECT_EQ(chain(5, 1).size(), 1);
}

TEST_F(ContractModelTest, TheUnsavedChangesQuestion) {
    storeVersion(1, 0, true);
    storeVersion(2, 0, true);
    auto m = contract();
    m->setClient(8);
    // Cancel stays on the record and keeps the edit; No drops the edit and lets the move go on.
    said.answers = {core::Answer::Cancel};
    EXPECT_FALSE(m->moveNext());
    EXPECT_EQ(m->header().Klientas, 8);
    said.answers = {core::Answer::No};
    EXPECT_TRUE(m->moveNext());
    EXPECT_EQ(m->header().Numeris, 2);
    EXPECT_FALSE(m->moveNext());  // the end: nothing asked
    // The list is not cleared in this test, so the counts add up: Cancel and No make 2, the close
    // question makes 3.
    EXPECT_EQ(said.met.size(), 2);
    m->NaujaSutartis();
    m->setClient(8);
    said.answers = {core::Answer::No};
    EXPECT_TRUE(m->ArGalimaUzdaryti());
    EXPECT_EQ(said.met.size(), 3);
    EXPECT_EQ(m->header().Numeris, 2);  // back on the record shown before
    // A new contract nobody typed into is no change: dropped without a question.
    m->NaujaSutartis();
    EXPECT_TRUE(m->ArGalimaUzdaryti());
    EXPECT_EQ(said.met.size(), 3);
    EXPECT_EQ(m->header().Numeris, 2);
}

// ---------------------------------------------------------------- orders

TEST_F(ContractModelTest, OrderLinesAndSums) {
    // With this setting the order's number is also written into SutNumeris as text.
    contracts::OrderSettings().priskirtiNumeri = true;
    OrderModel m(2, dataFolder(), workFolder());
    m.answers = said.answering();
    m.openFirst();
    m.NaujasUzsakymas();
    EXPECT_EQ(m.header().Numeris, 1);
    EXPECT_EQ(m.header().SutNumeris, "1");
    const int row = m.appendLine();
    m.setLinePrice(row, 10);
    m.setLineQuantity(row, 2);
    m.setLinePercent(row, -5);
    // 10 x 2 less 5 % is 19.00; the other way round, 30 / (2 x 0.95) = 15.79.
    EXPECT_DOUBLE_EQ(m.lines()[row].Suma, 19.00);
    m.setLineSum(row, 30);
    EXPECT_DOUBLE_EQ(m.lines()[row].Kaina, 15.79);
    m.setLineSum(row, 100);
    m.setLineVat(row, 20);
    // Code 20 is contained in the sum: 100 x 20 / 120 = 16.67, which leaves 83.33 net. Code 21
    // below goes on top, so net stays 100.00.
    EXPECT_DOUBLE_EQ(m.header().SusumuotaPVM, 16.67);
    EXPECT_DOUBLE_EQ(m.header().Susumuota, 83.33);
    EXPECT_DOUBLE_EQ(m.header().VSuma, 100.00);
    m.setLineVat(row, 21);
    EXPECT_DOUBLE_EQ(m.header().SusumuotaPVM, 21.00);
    EXPECT_DOUBLE_EQ(m.header().Susumuota, 100.00);
}

TEST_F(ContractModelTest, AnOrderWithTwoLinesOfOneCodeIsNotSaved) {
    OrderModel m(2, dataFolder(), workFolder());
    m.answers = said.answering();
    m.openFirst();
    m.NaujasUzsakymas();
    m.setClient(7);
    m.setLineGoods(m.appendLine(), 10);
    m.setLineGoods(m.appendLine(), 10);
    EXPECT_FALSE(m.Issaugoti());
    EXPECT_EQ(said.texts(), QStringList{"Nepavyko išsaugoti. Yra prekių su vienodu kodu."});
    EXPECT_EQ(m.lines().size(), 2);
    // Orders lie in the same tables as contracts under their own kind, here 2.
    EXPECT_TRUE(chain(1, 2).isEmpty());
}

TEST_F(ContractModelTest, AClientOfTypeSevenGetsVatCodeZero) {
    add("Pirktiek.db", {{"Tpkodas", 77}, {"TPav", "Užsienis"}, {"Poztp", 7}});
    OrderModel m(2, dataFolder(), workFolder());
    m.answers = said.answering();
    m.openFirst();
    m.NaujasUzsakymas();
    // The client is set first, since its type overrides the VAT code 21 that goods 10 would bring
    // to the line.
    m.setClient(77);
    const int row = m.appendLine();
    m.setLineGoods(row, 10);
    EXPECT_EQ(m.lines()[row].PVMKodas, 0);
}

TEST_F(ContractModelTest, DeletingTheOnlyOrderLeavesNone) {
    storeVersion(3, 0, true, nullptr, 3);
    OrderModel m(3, dataFolder(), workFolder());
    m.answers = said.answering();
    m.openFirst();
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.Pasalinti());
    EXPECT_TRUE(m.isEmpty());
    // The only text is the plain question: no document count, and no message about the list being
    // empty afterwards.
    EXPECT_EQ(said.texts(), QStringList{"Ar pašalinti šį dokumentą?"});
}

}  // namespace
