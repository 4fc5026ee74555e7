/*
 * Tests how sales invoices are formed from contracts. A query is turned into proposals by
 * FormuotiPasiulyma, and SukurtiFakturas writes the ticked ones as invoices in pard1.db and
 * pard2.db, with a mark in sutfakt.db of the contract and period billed. A later run reads those
 * tables back to leave out what is already invoiced, so many tests form, write, change a row and
 * form again with a new object. The data folder, the scripted answers in said and the company
 * settings are shared within a test; loops over cases rebuild them with TearDown and SetUp.
 */
#include "contracts/contract_forming.h"

#include "contracts/contract_model.h"
#include "contracts_fixture.h"
#include "platform/db/db_types.h"
#include "rent/invoice_forming.h"
#include "sales/approval/service_approval.h"
#include "sales/invoice/invoice_model.h"
#include "sales/returns/return_model.h"
#include "support/other_station.h"
#include "support/query_plan_check.h"
#include "support/recalc_check.h"
#include "support/table_rows.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using contracts::ContractForming;
using contracts::ContractModel;
using contracts::FormingQuery;

// Adds to the contracts fixture the least that forming needs: a VAT rate, a client and one kind of
// goods. Helpers then make contract 12, the query and the forming object, so that a test states
// only what differs.
class FormingTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}});
        // The goods bring their own price and VAT code to a contract line, which is why contract12
        // sets neither: 500.00 + 21 % = 605.00.
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Nuoma"}, {"RKaina", 500.0}, {"PVMKodas", 21}});
        // Set on every SetUp, so a case that rebuilds the fixture starts with the same setting.
        contracts::ContractSettings().galiojimas = 12;
    }

    // Contract 12 for client 7: version 0 from `from` (one line 500.00 under
    // 21 % on top), version 1 from `amended` at 550.00; periodic monthly, or
    // non-periodic with payments on the dates.
    void contract12(const QString &from, const QString &amended, bool periodic = true,
                    const QStringList &payments = {}) {
        // Goes through the model rather than writing rows, so that the versions, their end dates
        // and the stored sums come out as the program saves them.
        ContractModel m(0, dataFolder(), workFolder());
        m.answers = said.answering();
        m.openFirst();
        m.NaujaSutartis();
        // The number is fixed after the new contract is begun, because the tests look the contract
        // up as 12.
        m.editHeader().Numeris = 12;
        m.setClient(7);
        m.setValidFrom(from);
        m.setPeriodic(periodic);
        m.setLineGoods(m.appendLine(), 10);
        m.setLineQuantity(0, 1);
        // The comma keeps both calls in the loop body and in order: the first appends the payment,
        // so size() - 1 in the second is that same row. Swapped, the date would go to the previous
        // payment.
        for (const QString &d : payments) m.setPaymentSum(m.appendPayment(), 605.00), m.setPaymentDate(m.plan().size() - 1, d);
        // A failed ASSERT leaves this helper but not the test that called it; the test runs on and
        // is still marked as failed.
        ASSERT_TRUE(m.Issaugoti()) << said.texts().join('|').toStdString();
        if (amended.isEmpty()) return;
        // Creating an amendment asks a question, so its answer has to be ready before the call.
        said.answers = {core::Answer::Yes};
        ASSERT_TRUE(m.SukurtiPakeitima());
        // The new version starts as a copy, so only the start and the price are changed: 550.00 +
        // 21 % = 665.50.
        m.setValidFrom(amended);
        m.setLinePrice(0, 550.00);
        ASSERT_TRUE(m.Issaugoti()) << said.texts().join('|').toStdString();
    }
    // The defaults suit an empty invoice table. After invoices have been written, a test has to
    // move startNumber past the numbers in use.
    FormingQuery query(const char *from, const char *to) {
        FormingQuery q;
        q.periodFrom = from;
        q.periodTo = to;
        q.formingDate = "2024.05.02";
        q.startNumber = "1001";
        return q;
    }
    // A new object has no proposals of an earlier run, so what it knows about invoiced periods
    // must come from the tables. That is what the tests of repeated runs depend on.
    std::unique_ptr<ContractForming> forming() {
        auto f = std::make_unique<ContractForming>(dataFolder(), workFolder());
        f->answers = said.answering();
        // Stands in for the user confirming a rate: any currency on any date gets 1.08. An empty
        // result would mean the rate was not confirmed.
        f->confirmRate = [](int, const QString &) -> std::optional<double> { return 1.08; };
        return f;
    }
    // Gives "invoice number, period, total with VAT". The middle part is a month such as 2024.01
    // for a monthly contract and a full date for a payment of a plan.
    static QStringList labels(const ContractForming &f) {
        QStringList out;
        for (const contracts::Proposal &p : f.proposals())
            out << QStringLiteral("%1 %2 %3").arg(p.FaktNr).arg(p.PajData).arg(p.IsViso, 0, 'f', 2);
        return out;
    }
    // Contract 12, monthly from January, and the proposals of the period
    // formed on the date.
    std::unique_ptr<ContractForming> monthlyProposals(FormingQuery &q, const char *from, const char *to,
                                                      const char *formingDate) {
        // The query is handed back through q, so that the test can repeat the same run later or
        // change one field of it.
        contract12("2024.01.01", QString());
        q = query(from, to);
        q.formingDate = formingDate;
        auto f = forming();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(f->FormuotiPasiulyma(q));
        return f;
    }
    // Writes a header with no sum, no lines and no mark in sutfakt.db, so its date alone tells
    // which period it covers.
    void approvedInvoice(int number, const char *date) {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", 7}, {"Sutartis", 12}, {"TPoz", "T"}});
    }
};

TEST_F(FormingTest, EachMonthGoesToTheVersionValidThen) {
    contract12("2024.01.01", "2024.03.10");
    contracts::ContractHeader v0;
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 0, 12, 0, &v0, nullptr, nullptr));
    // Saving the amendment closes the version before it on the day before the new start, so the
    // two never overlap.
    EXPECT_EQ(v0.IkiData, "2024.03.09");
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.04.30")));
    // The amendment starts on 10 March, and the whole of March is still proposed once, at the new
    // amount: a month is not split between versions.
    EXPECT_EQ(labels(*f), (QStringList{"1001 2024.01 605.00", "1002 2024.02 605.00", "1003 2024.03 665.50",
                                       "1004 2024.04 665.50"}));
    // Net 2 x 500.00 + 2 x 550.00 = 2100.00, VAT 441.00, together 2541.00.
    const ContractForming::Totals t = f->totals();
    EXPECT_EQ(t.count, 4);
    EXPECT_DOUBLE_EQ(t.sum, 2100.00);
    EXPECT_DOUBLE_EQ(t.vat, 441.00);
    EXPECT_DOUBLE_EQ(t.total, 2541.00);

    // An approved invoice on the last day of a leap February covers February.
    approvedInvoice(900, "2024.02.29");
    // February drops out: 2541.00 - 605.00 = 1936.00. The last day belongs to the month, also when
    // it is the 29th.
    auto g = forming();
    ASSERT_TRUE(g->FormuotiPasiulyma(query("2024.01.01", "2024.04.30")));
    EXPECT_DOUBLE_EQ(g->totals().total, 1936.00);
}

// An amendment from 1 March takes March: 2 x 605.00 + 2 x 665.50 = 2541.00. From 15 or 20 March it
// takes April first: 3 x 605.00 + 665.50 = 2480.50. With the test above, where 10 March still
// takes March, the change falls somewhere after the 10th and no later than the 15th.
TEST_F(FormingTest, TheBillingStartOfTheAmendmentDecidesItsFirstMonth) {
    struct Case {
        const char *amended;
        double total;
    } cases[] = {{"2024.03.01", 2541.00}, {"2024.03.15", 2480.50}, {"2024.03.20", 2480.50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amended);
        // Each case needs an empty company, or contract 12 of the previous case would still be
        // there. The framework's own TearDown then closes the last SetUp.
        TearDown();
        SetUp();
        contract12("2024.01.01", c.amended);
        auto f = forming();
        ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.04.30")));
        EXPECT_DOUBLE_EQ(f->totals().total, c.total);
    }
}

// For a contract paid by its plan the date of the payment picks the version: 15 January falls
// before the amendment of 1 April and gives 605.00, 15 May after it and gives 665.50.
TEST_F(FormingTest, APaymentCountsInTheVersionValidAtItsDate) {
    contract12("2024.01.01", "2024.04.01", false, {"2024.01.15", "2024.05.15"});
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.06.30")));
    EXPECT_EQ(labels(*f), (QStringList{"1001 2024.01.15 605.00", "1002 2024.05.15 665.50"}));
}

TEST_F(FormingTest, CreatedInvoicesKeepTheSeriesAndTheContract) {
    {
        // A new company may bring record 106 already: the series set on it.
        const testsupport::FieldValues values{{"Kodas", 106}, {"Lauk1", "SF"}, {"Lauk2", "0099"}, {"Pav2", "4"}};
        if (!testsupport::UpdateRow(dataFolder(), "param.db", {106}, values))
            testsupport::InsertRow(dataFolder(), "param.db", values);
    }
    contract12("2024.01.01", "2024.03.10");
    auto f = forming();
    // Lauk2 holds the last number used, so the next is 0099 + 1, padded with zeros to the same
    // width and put after the prefix.
    EXPECT_EQ(f->proposedDocumentNumber(), "SF0100");
    FormingQuery q = query("2024.01.01", "2024.04.30");
    // The query carries the number of the first invoice; the ones after it count on from there.
    q.documentNumber = f->proposedDocumentNumber();
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    // The returned list names what could not be created, so empty means that every ticked proposal
    // was written.
    EXPECT_TRUE(f->SukurtiFakturas().isEmpty());
    EXPECT_EQ(f->created(), (QList<int>{1001, 1002, 1003, 1004}));

    // Invoice 1003 is the March one, the first under the amended version, so it shows the new
    // price, the contract and the running document number together.
    const auto h = testsupport::FindRow(dataFolder(), "pard1.db", {1003});
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->number("Suma"), 665.50);
    EXPECT_DOUBLE_EQ(h->number("PVMSu"), 115.50);
    EXPECT_EQ(h->integer("Sutartis"), 12);
    // Forming leaves invoices unapproved; approval is a separate step.
    EXPECT_TRUE(h->isBlank("TPoz"));
    // The contract has no number: the comment does not end in a bare "Nr.".
    EXPECT_EQ(h->text("Tekstas"), "Pagal 2024.06.30 sutartį");
    // The third invoice of the run: SF0100, SF0101, SF0102.
    EXPECT_EQ(h->text("DokumentoNr"), "SF0102");
    EXPECT_EQ(h->text("TPav"), "UAB Septyni");
    const auto lines = testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {1003});
    ASSERT_EQ(lines.size(), 1);
    const testsupport::StoredRow *l = &lines.first();
    // The line keeps the net 550.00, while the header's 665.50 includes the 115.50 of VAT.
    EXPECT_DOUBLE_EQ(l->number("Kaina"), 550.00);
    EXPECT_DOUBLE_EQ(l->number("PrKiekis"), 1);
    EXPECT_DOUBLE_EQ(l->number("PrSuma"), 550.00);
    EXPECT_EQ(l->integer("Sutartis"), 12);
    const auto p = testsupport::FindRow(dataFolder(), "param.db", {106});
    ASSERT_TRUE(p.has_value());
    // Four invoices move the stored number from 0099 to 0103. If it were not saved, the next run
    // would give out the same document numbers again.
    EXPECT_EQ(p->text("Lauk2"), "0103");
    // Asked of new objects, so both next numbers are read from the tables and not remembered from
    // the run.
    EXPECT_EQ(forming()->proposedDocumentNumber(), "SF0104");
    EXPECT_EQ(forming()->nextInvoiceNumber(), 1005);
}

TEST_F(FormingTest, AForeignCurrencyLineIsConvertedByTheRate) {
    contract12("2024.01.01", QString());
    {
        // Reopens the saved version 0 and changes it in place, without an amendment. The block
        // ends the model's life before forming starts.
        ContractModel m(0, dataFolder(), workFolder());
        m.answers = said.answering();
        ASSERT_TRUE(m.open(12, 0));
        m.setCurrency(2);
        m.setLinePrice(0, 100.00);
        // With -1 the line carries no VAT, so the total is simply 100.00 x 1.08 = 108.00.
        m.setLineVat(0, -1);
        ASSERT_TRUE(m.Issaugoti());
    }
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.01.31")));
    ASSERT_EQ(f->proposals().size(), 1);
    // The rate comes from the confirmRate callback set in forming().
    EXPECT_DOUBLE_EQ(f->proposals()[0].VKursas, 1.08);
    EXPECT_DOUBLE_EQ(f->totals().total, 108.00);
    ASSERT_TRUE(f->SukurtiFakturas().isEmpty());
    const auto lines = testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {1001});
    ASSERT_FALSE(lines.isEmpty());
    const testsupport::StoredRow *l = &lines.first();
    // The columns Vkaina and Vsuma keep the amounts in the contract's currency; Kaina and PrSuma
    // hold them converted by the rate.
    EXPECT_DOUBLE_EQ(l->number("Vkaina"), 100.00);
    EXPECT_DOUBLE_EQ(l->number("Vsuma"), 100.00);
    EXPECT_DOUBLE_EQ(l->number("Kaina"), 108.00);
    EXPECT_DOUBLE_EQ(l->number("PrSuma"), 108.00);
    const auto h = testsupport::FindRow(dataFolder(), "pard1.db", {1001});
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->number("Suma"), 108.00);
    EXPECT_DOUBLE_EQ(h->number("Vkursas"), 1.08);
}

// The editing step's rate check: a rate not confirmed names its proposal and
// writes nothing; confirmed, the proposal takes it.
TEST_F(FormingTest, ARateNotConfirmedStopsAtItsProposal) {
    contract12("2024.01.01", QString());
    {
        // The price stays 500.00 here: for the rate check it matters only that the contract is in
        // another currency.
        ContractModel m(0, dataFolder(), workFolder());
        m.answers = said.answering();
        ASSERT_TRUE(m.open(12, 0));
        m.setCurrency(2);
        ASSERT_TRUE(m.Issaugoti());
    }
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.01.31")));
    ASSERT_EQ(f->proposals().size(), 1);
    // Numeris identifies the proposal within the forming object and is not the invoice number,
    // which is FaktNr.
    const int proposal = f->proposals()[0].Numeris;
    // An empty result plays the user who does not accept the rate.
    f->confirmRate = [](int, const QString &) -> std::optional<double> { return std::nullopt; };
    // The number of the proposal comes back so that the caller can go to it; no value means that
    // all rates are confirmed.
    EXPECT_EQ(f->PatikrintiKursa(), std::optional<int>(proposal));
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 0);
    f->confirmRate = [](int, const QString &) -> std::optional<double> { return 1.10; };
    EXPECT_EQ(f->PatikrintiKursa(), std::nullopt);
    // The confirmed rate replaces the 1.08 that the proposal got when it was formed.
    EXPECT_DOUBLE_EQ(f->proposals()[0].VKursas, 1.10);
}

TEST_F(FormingTest, ANumberTakenMeanwhileIsNamedAndTheOthersAreWritten) {
    contract12("2024.01.01", "2024.03.10");
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.04.30")));
    // An unticked proposal is neither created nor reported as a failure, which is why one entry is
    // expected below and not two.
    f->setTicked(f->proposals()[3].Numeris, false);
    // Takes the number after the proposals were made, as another user could. The number has to be
    // checked again when writing, not just when proposing.
    add("pard1.db", {{"FaktNr", 1002}, {"FaktD", "2024.05.01"}, {"TpKodas", 9}});
    const QList<contracts::NotCreated> left = f->SukurtiFakturas();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].invoice, 1002);
    EXPECT_EQ(left[0].reason, "Faktūra Nr. 1002 jau yra.");
    EXPECT_EQ(f->created(), (QList<int>{1001, 1003}));
    // Two of four were written; the one refused and the one not ticked stay in the list and can be
    // tried again.
    EXPECT_EQ(f->proposals().size(), 2);
}

TEST_F(FormingTest, InterestGoesOnTheFirstProposalOfAContract) {
    add("Lentyna.db", {{"Lnr", 9}, {"Poz", "D"}});
    add("prekes.db", {{"PrKodas", 900}, {"PrPav", "Delspinigiai"}, {"LNr", 9}});
    // The term gives 10 days, so the invoice of 1 January below falls due on 11 January.
    add("Mter.db", {{"Kodas", "10"}, {"Dienos", 10}});
    contract12("2024.01.01", QString());
    {
        ContractModel m(0, dataFolder(), workFolder());
        m.answers = said.answering();
        ASSERT_TRUE(m.open(12, 0));
        // The rate is a percentage per day: 1000.00 x 0.1 % x 10 days = 10.00.
        m.editHeader().Tarifas = 0.1;
        ASSERT_TRUE(m.Issaugoti());
    }
    // 1000.00 due 2024.01.11, 10 days late at the forming date: 10.00.
    add("pard1.db", {{"FaktNr", 500}, {"FaktD", "2024.01.01"}, {"TpKodas", 7}, {"Suma", 1000.0}, {"MTerm", "10"},
                     {"TPoz", "T"}, {"Sutartis", 12}});
    auto f = forming();
    // The period begins in February, so the January invoice that earns the interest does not cover
    // either of the proposed months.
    FormingQuery q = query("2024.02.01", "2024.03.31");
    // Interest is counted up to the forming date: from 11 to 21 January is 10 days.
    q.formingDate = "2024.01.21";
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    ASSERT_EQ(f->proposals().size(), 2);
    // The first proposal has the goods line and the interest line, the second just the goods. On
    // both, the same interest would be charged twice.
    EXPECT_EQ(f->linesOf(f->proposals()[0].Numeris).size(), 2);
    EXPECT_EQ(f->linesOf(f->proposals()[1].Numeris).size(), 1);
    // The interest line is in the proposal's sums.
    EXPECT_DOUBLE_EQ(f->proposals()[0].IsViso, 615.00);
    // The difference between the two proposals is exactly 10.00, so no VAT is put on the interest.
    EXPECT_DOUBLE_EQ(f->proposals()[1].IsViso, 605.00);
}

// Each case spoils one thing in a query that is otherwise good, so the message can only come from
// that. A refused query returns false, says one message and leaves no proposals.
TEST_F(FormingTest, BadQueriesProposeNothing) {
    contract12("2024.01.01", QString());
    struct Case {
        const char *what;
        std::function<void(FormingQuery &)> edit;
        QString message;
    } cases[] = {
        {"no forming date", [](FormingQuery &q) { q.formingDate.clear(); }, "Nenurodėte faktūrų formavimo datos."},
        {"start after end", [](FormingQuery &q) { q.periodFrom = "2024.05.01"; q.periodTo = "2024.01.31"; },
         "Pradžios data negali būti didesnė už pabaigos."},
        {"start number", [](FormingQuery &q) { q.startNumber = "12a"; }, "Blogas pradinis faktūros numeris."},
        {"client text", [](FormingQuery &q) { q.client = "5) or 1=1"; }, "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"kind text", [](FormingQuery &q) { q.kind = "1 or 1"; }, "Neteisingai įvedėte duomenis. Taisykite !!! "},
    };
    for (const Case &c : cases) {
        auto f = forming();
        FormingQuery q = query("2024.01.01", "2024.03.31");
        c.edit(q);
        // The messages of earlier cases are still collected in said; without clearing them the
        // comparison with a single message would fail from the second case on.
        said.met.clear();
        EXPECT_FALSE(f->FormuotiPasiulyma(q)) << c.what;
        EXPECT_EQ(said.texts(), QStringList{c.message}) << c.what;
        EXPECT_TRUE(f->proposals().isEmpty()) << c.what;
    }
}

TEST_F(FormingTest, FiltersAndEmptyContracts) {
    contract12("2024.01.01", QString());
    // Client 8 is the one with category 3, and its only contract has no sum. The filters below
    // would find it if empty contracts were let through.
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Kitas"}, {"PTKat", "3"}});
    // Writes the rows directly, since a contract of a client that does not exist is needed.
    // Paskutinis marks the only version as the latest one.
    const auto monthly = [this](int number, int client, double sum) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Klientas", client}, {"Tipas", true}, {"Period", 1}, {"KuriMenesi", 1},
                           {"SkaicNuoData", "2024.01.01"}, {"VSuma", sum}, {"SusumuotaViso", sum},
                           {"Data", "2024.01.01"}});
        add("sutart3.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10}});
    };
    monthly(13, 8, 0.0);     // no sum: no proposal
    monthly(14, 99, 100.0);  // a client missing from the clients
    const auto contractsOf = [](const ContractForming &f) {
        QList<int> out;
        for (const contracts::Proposal &p : f.proposals()) out << p.Sutartis;
        return out;
    };
    auto f = forming();
    FormingQuery q = query("2024.01.01", "2024.01.31");
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    EXPECT_EQ(contractsOf(*f), (QList<int>{12, 14}));
    // Client 7 has another category than 3; client 99 is not in the table.
    q.clientCategory = "3";
    // The category drops client 7, but client 99, with no row to read a category from, is let
    // through. The same object is used again: each call replaces the proposals of the one before.
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    EXPECT_EQ(contractsOf(*f), QList<int>{14});
    q.clientCategory.clear();
    q.client = "8-9";
    // True means that the query was accepted, not that something was found. In the range 8-9 there
    // is only contract 13, which has no sum.
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    EXPECT_TRUE(f->proposals().isEmpty());
}

TEST_F(FormingTest, ReadsThroughIndexes) {
    contract12("2024.01.01", "2024.03.10");
    // Created before the forming object, so that the statements of both proposing and creating are
    // watched.
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("Lentyna"), QStringLiteral("Mter")});
    auto f = forming();
    FormingQuery q = query("2024.01.01", "2024.04.30");
    q.clientCategory = "3";
    ASSERT_TRUE(f->FormuotiPasiulyma(q));
    f->SukurtiFakturas();
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join('\n').toStdString();
}

// The batch's commit fails (another station holds the catalog): each
// invoice is created again alone; the one that fails alone is named and
// nothing of it written, the others are created once.
TEST_F(FormingTest, AFailedCommitCreatesEachInvoiceAgainAlone) {
    contract12("2024.01.01", "2024.03.10");
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.04.30")));
    // The second station reads while the batch is still open, which makes the commit that follows
    // fail. failNextCommit only prepares it; the read in the hook below sets it off.
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    // Counts how often each invoice number is formed, to tell the pass of the batch from the pass
    // one by one.
    QMap<int, int> formings;
    f->beforeKept = [&](const contracts::Proposal &p) {
        const int time = ++formings[p.FaktNr];
        // Invoice 1004 is the last of the batch, so the other station comes in right before the
        // commit, when all four invoices have been prepared.
        if (p.FaktNr == 1004 && time == 1) ASSERT_TRUE(other.read());  // before the batch's commit
        // On the second pass 1002 fails by itself. The error must not reach the invoices before or
        // after it.
        if (p.FaktNr == 1002 && time == 2) throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas"));
    };
    const QList<contracts::NotCreated> left = f->SukurtiFakturas();
    EXPECT_EQ(other.givenUp(), 1);
    // Two passes for each of the four, the failing one included: once in the batch and once alone,
    // with no third try.
    EXPECT_EQ(formings, (QMap<int, int>{{1001, 2}, {1002, 2}, {1003, 2}, {1004, 2}}));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].invoice, 1002);
    EXPECT_EQ(f->created(), (QList<int>{1001, 1003, 1004}));
    // Three headers, not more: the first pass left nothing behind when its commit failed.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 3);
    // The lines of the failed invoice must go with its header, or they would stay without an
    // invoice.
    EXPECT_TRUE(testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {1002}).isEmpty());
    for (int n : {1001, 1003, 1004}) EXPECT_EQ(testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {n}).size(), 1) << n;
}

// A run stopped after some invoices were written, then run again: what it
// wrote (unapproved, as forming writes it) covers its period, so only the
// periods without an invoice are proposed again.
TEST_F(FormingTest, ARunAgainProposesNoPeriodAlreadyInvoiced) {
    FormingQuery q;
    auto f = monthlyProposals(q, "2024.02.01", "2024.03.31", "2024.03.29");
    ASSERT_EQ(labels(*f), (QStringList{"1001 2024.02 605.00", "1002 2024.03 605.00"}));
    // Leaving February out gives the same tables as a run that ended early: March is written as
    // 1002 and February is not.
    f->setTicked(f->proposals()[0].Numeris, false);
    ASSERT_TRUE(f->SukurtiFakturas().isEmpty());
    ASSERT_EQ(f->created(), QList<int>{1002});

    auto again = forming();
    // The same query with start number 1001 is fine here, because just 1002 is in use.
    ASSERT_TRUE(again->FormuotiPasiulyma(q));
    EXPECT_EQ(labels(*again), QStringList{"1001 2024.02 605.00"});
}

// Five contracts billed for June on 1 July, the usual month end: three
// monthly ones (21-23), a quarterly one from June (24) and one paid by its
// plan on 15 June and 15 July (25), each 500.00 + 21 % = 605.00. However the
// first run ends (all created, the third contract's invoice failing, stopped
// by "Nutraukti" at the third), a second and a third run form only what the
// first left out: each period and payment is invoiced once, though every
// invoice is dated after its period.
TEST_F(FormingTest, EachPeriodIsInvoicedOnceWhenFormedAfterItsEndAndRunAgain) {
    // Plays the user pressing the stop button: step() keeps the last progress reported, and
    // cancelling is asked for once it reaches at. With at left at 0 it never cancels.
    struct CancelAt : core::WorkProgress {
        qint64 at = 0, now = 0;
        void step(qint64 done) override { now = done; }
        bool cancelRequested() override { return at > 0 && now >= at; }
    };
    enum class FirstRun { Whole, ThirdFails, StoppedAtThird };
    struct Case {
        const char *name;
        FirstRun run;
        // Used twice: for the number of invoices after the first run, and to work out what the
        // second run should still propose.
        QList<int> firstCreated;  // by contract
    } cases[] = {{"whole", FirstRun::Whole, {21, 22, 23, 24, 25}},
                 {"the third fails", FirstRun::ThirdFails, {21, 22, 24, 25}},
                 {"stopped at the third", FirstRun::StoppedAtThird, {21, 22}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Period is the number of months billed at once. The quarterly contract starts billing on
        // 1 June, so that its first quarter, June to August, begins in the queried month; its
        // label is 24.06-24.08.
        const auto contract = [&](int number, bool periodic, int period) {
            add("sutart1.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                               {"Klientas", 7}, {"Data", "2024.01.01"}, {"NuoData", "2024.01.01"},
                               {"SkaicNuoData", period == 3 ? "2024.06.01" : "2024.01.01"}, {"Tipas", periodic},
                               {"Period", period}, {"KuriMenesi", 1}, {"VSuma", 605.0}, {"Susumuota", 500.0},
                               {"SusumuotaPVM", 105.0}, {"SusumuotaViso", 605.0}});
            add("sutart3.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                               {"Kaina", 500.0}, {"Kiekis", 1.0}, {"Suma", 500.0}, {"PVMKodas", 21}});
        };
        for (int n : {21, 22, 23}) contract(n, true, 1);
        contract(24, true, 3);
        contract(25, false, 0);
        // EilNr numbers the lines of the plan. The payment of 15 July lies outside the June query
        // and must not appear in any run.
        int eil = 0;
        for (const char *d : {"2024.06.15", "2024.07.15"})
            add("sutart2.db", {{"PirkPard", 0}, {"Numeris", 25}, {"Pakeitimas", 0}, {"EilNr", ++eil}, {"Data", d},
                               {"Suma", 605.0}});

        FormingQuery q = query("2024.06.01", "2024.06.30");
        q.formingDate = "2024.07.01";
        const auto proposed = [&](ContractForming &f) {
            // Asks for the next free number before every run, because the earlier runs of the case
            // have used a different count of numbers.
            q.startNumber = QString::number(f.nextInvoiceNumber());
            EXPECT_TRUE(f.FormuotiPasiulyma(q));
            QStringList out;
            for (const contracts::Proposal &p : f.proposals())
                out << QStringLiteral("%1 %2 %3").arg(p.Sutartis).arg(p.PajData).arg(p.IsViso, 0, 'f', 2);
            return out.join(u'|').toStdString();
        };
        // The text begins with the contract number, which the code below reads back to take out
        // what the first run created.
        const QStringList all{"21 2024.06 605.00", "22 2024.06 605.00", "23 2024.06 605.00", "24 24.06-24.08 605.00",
                              "25 2024.06.15 605.00"};
        auto first = forming();
        ASSERT_EQ(proposed(*first), all.join(u'|').toStdString());
        CancelAt progress;
        // The hook throws for contract 23 on every attempt, so forming it again alone fails too,
        // while the other four are written.
        if (c.run == FirstRun::ThirdFails)
            first->beforeKept = [](const contracts::Proposal &p) {
                if (p.Sutartis == 23) throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas"));
            };
        if (c.run == FirstRun::StoppedAtThird) {
            // With one invoice in a batch each is committed separately, so 21 and 22 stay written
            // when the run stops at the third. In one large batch nothing would have been
            // committed yet.
            first->batchDocuments = 1;
            progress.at = 3;
        }
        // The returned list differs from case to case and is not looked at; the number of stored
        // invoices is compared instead.
        first->SukurtiFakturas(&progress);
        EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), c.firstCreated.size());

        QStringList left;
        for (const QString &p : all)
            if (!c.firstCreated.contains(p.section(u' ', 0, 0).toInt())) left << p;
        auto second = forming();
        // After the whole run nothing is left, so the expected text is empty.
        EXPECT_EQ(proposed(*second), left.join(u'|').toStdString());
        EXPECT_TRUE(second->SukurtiFakturas().isEmpty());
        auto third = forming();
        // The second run completed the month, so a third has nothing to propose, whichever way the
        // first one ended.
        EXPECT_EQ(proposed(*third), "");

        // One invoice of 605.00 (VAT 105.00) per contract, each dated 1 July.
        QStringList invoices;
        // Invoice numbers depend on the order in which the runs created them, so they are left out
        // and the list is sorted by contract. The final state must be the same for all three
        // cases.
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db"))
            invoices << QStringLiteral("%1 %2 %3 %4").arg(r.integer("Sutartis")).arg(r.text("FaktD"))
                            .arg(r.number("Suma"), 0, 'f', 2).arg(r.number("PVMSu"), 0, 'f', 2);
        invoices.sort();
        EXPECT_EQ(invoices.join(u'|').toStdString(),
                  "21 2024.07.01 605.00 105.00|22 2024.07.01 605.00 105.00|23 2024.07.01 605.00 105.00|"
                  "24 2024.07.01 605.00 105.00|25 2024.07.01 605.00 105.00");
        // Running the program's recalculations must find the stored sums already right, so forming
        // has to leave them complete.
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
    }
}

// The mark of what an invoice bills goes with the invoice: approved, it
// still counts; deleted, its period is free to be formed again; a mark
// whose invoice now names another contract counts for none.
TEST_F(FormingTest, ABilledPeriodCountsWhileItsInvoiceNamesTheContract) {
    FormingQuery q;
    auto f = monthlyProposals(q, "2024.05.01", "2024.06.30", "2024.07.01");
    ASSERT_EQ(labels(*f), (QStringList{"1001 2024.05 605.00", "1002 2024.06 605.00"}));
    ASSERT_TRUE(f->SukurtiFakturas().isEmpty());
    // Approval changes only the invoice. Its mark still stands, so May stays billed.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {1001}, {{"TPoz", "T"}}));
    // The mark of 1002 still says contract 12, but its invoice now names 13. Both have to agree,
    // so June is free again.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {1002}, {{"Sutartis", 13}}));
    q.startNumber = "1003";
    auto again = forming();
    ASSERT_TRUE(again->FormuotiPasiulyma(q));
    EXPECT_EQ(labels(*again), QStringList{"1003 2024.06 605.00"});
    ASSERT_TRUE(again->SukurtiFakturas().isEmpty());
    // Removes the invoice row directly and leaves its mark in sutfakt.db. The mark alone must not
    // count, so May is proposed again.
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), "pard1.db", {1001}), 1);
    auto third = forming();
    q.startNumber = "1004";
    ASSERT_TRUE(third->FormuotiPasiulyma(q));
    // June is missing here because 1003, written by the run before, now bills it.
    EXPECT_EQ(labels(*third), QStringList{"1004 2024.05 605.00"});
}

// July formed early, on 25 June: its invoice, dated in June, bills July and
// leaves June to be formed, approved or not; July is not proposed again.
TEST_F(FormingTest, AMonthFormedBeforeItsStartLeavesTheMonthOfItsDate) {
    FormingQuery q;
    auto july = monthlyProposals(q, "2024.07.01", "2024.07.31", "2024.06.25");
    ASSERT_EQ(labels(*july), QStringList{"1001 2024.07 605.00"});
    ASSERT_TRUE(july->SukurtiFakturas().isEmpty());
    // The new period spans June and July, so the run can choose wrongly between the month billed
    // and the month of the invoice date.
    q = query("2024.06.01", "2024.07.31");
    q.formingDate = "2024.07.01";
    q.startNumber = "1002";
    auto june = forming();
    ASSERT_TRUE(june->FormuotiPasiulyma(q));
    // By its date of 25 June, invoice 1001 would take June and leave July. Its mark names July,
    // and the mark goes before the date.
    EXPECT_EQ(labels(*june), QStringList{"1002 2024.06 605.00"});
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {1001}, {{"TPoz", "T"}}));
    // Nothing was written by the run before, so number 1002 is still free and the same proposal is
    // expected after approval.
    auto approved = forming();
    ASSERT_TRUE(approved->FormuotiPasiulyma(q));
    EXPECT_EQ(labels(*approved).join(u'|').toStdString(), "1002 2024.06 605.00");
}

// May and June formed on 1 July (1001, 1002); 1002 deleted as a sales
// invoice is, its number given to an invoice of the contract typed on 5
// July, not approved: June is formed again (the deleted invoice's bill went
// with it), May not.
TEST_F(FormingTest, ADeletedInvoiceTakesWhatItBilledWithItsNumber) {
    FormingQuery q;
    auto f = monthlyProposals(q, "2024.05.01", "2024.06.30", "2024.07.01");
    ASSERT_EQ(labels(*f), (QStringList{"1001 2024.05 605.00", "1002 2024.06 605.00"}));
    ASSERT_TRUE(f->SukurtiFakturas().isEmpty());
    // One row for each invoice created: its number, the contract and the period it bills.
    ASSERT_EQ(testsupport::FieldTexts(dataFolder(), "sutfakt.db", {"FaktNr", "Sutartis", "PajData"}),
              (QStringList{"1001|12|2024.05", "1002|12|2024.06"}));
    {
        // Deletes through the sales invoice model, unlike a plain removal of the row, to see that
        // the program's own deletion takes the mark along. The services have to be set and the
        // invoice loaded by its number before Pasalinti is called.
        sales::InvoiceModel gone(dataFolder(), workFolder(), pdbPath());
        gone.services = sales::ProgramInvoiceServices(gone);
        gone.header.FaktNr = 1002;
        ASSERT_TRUE(gone.ShowInvoice());
        // Deleting asks for confirmation; the answer is put in place just before the call.
        said.answers = {core::Answer::Yes};
        ASSERT_TRUE(gone.Pasalinti(said.answering())) << said.texts().join('|').toStdString();
    }
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 1);
    // If the row of 1002 stayed, the next invoice given that number would take over its June.
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "sutfakt.db", {"FaktNr", "Sutartis", "PajData"}),
              QStringList{"1001|12|2024.05"});
    // Typed by hand, the new 1002 has no mark and is judged by its date of 5 July. It covers July
    // and says nothing about June.
    add("pard1.db", {{"FaktNr", 1002}, {"FaktD", "2024.07.05"}, {"TpKodas", 7}, {"Sutartis", 12}});
    q.startNumber = "1003";
    auto again = forming();
    ASSERT_TRUE(again->FormuotiPasiulyma(q));
    EXPECT_EQ(labels(*again), QStringList{"1003 2024.06 605.00"});
}

// What was not created is named by its contract, period and invoice number.
TEST_F(FormingTest, WhatWasNotCreatedNamesItsContractAndPeriod) {
    contract12("2024.01.01", QString());
    auto f = forming();
    ASSERT_TRUE(f->FormuotiPasiulyma(query("2024.01.01", "2024.02.29")));
    // With number 0 the invoice is refused before the hook is reached, so its text gives the
    // missing number as the reason and leaves out the part that names the invoice.
    f->setInvoiceNumber(f->proposals()[0].Numeris, 0);
    // Would fail any invoice that gets this far; here that is only 1002.
    f->beforeKept = [](const contracts::Proposal &) { throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas")); };
    QStringList lines;
    for (const contracts::NotCreated &n : f->SukurtiFakturas()) lines << contracts::NotCreatedText(n);
    EXPECT_EQ(lines.join(u'\n').toStdString(), QStringList({"Sutartis 12, laikotarpis 2024.01: Nenurodytas faktūros numeris.",
                                  "Sutartis 12, laikotarpis 2024.02, faktūra Nr. 1002: diskas pilnas."}).join(u'\n').toStdString());
}

// Contracts written as stored (a plan may hold two payments on one date when
// it came in so), monthly from January or paid by their plan, each 1.00 +
// 21 % = 1.21 unless told.
void rawContract(const QString &folder, int number, int client, bool periodic, double net = 1.00) {
    // Computed here so that header and line agree: 1.00 gives 0.21 and 1.21, 500.00 gives 105.00
    // and 605.00. Forming reads stored sums, so a header that did not match its line would spoil
    // the test.
    const double vat = net * 0.21;
    testsupport::InsertRow(folder, "sutart1.db",
                           {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                            {"Klientas", client}, {"Data", "2024.01.01"}, {"NuoData", "2024.01.01"},
                            {"SkaicNuoData", "2024.01.01"}, {"Tipas", periodic}, {"Period", periodic ? 1 : 0},
                            {"KuriMenesi", 1}, {"VSuma", net + vat}, {"Susumuota", net}, {"SusumuotaPVM", vat},
                            {"SusumuotaViso", net + vat}});
    testsupport::InsertRow(folder, "sutart3.db",
                           {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                            {"Kaina", net}, {"Kiekis", 1.0}, {"Suma", net}, {"PVMKodas", 21}});
}

// Like labels(), but led by the contract instead of the invoice number, for tests with several
// contracts or changing numbers.
QString proposedText(const ContractForming &f) {
    QStringList out;
    for (const contracts::Proposal &p : f.proposals())
        out << QStringLiteral("%1 %2 %3").arg(p.Sutartis).arg(p.PajData).arg(p.IsViso, 0, 'f', 2);
    return out.join(u'|');
}

// Rent of April for two tenants of department 3, on contracts 31 and 32
// (1.21 a month each): 100 m² × 0.60 = 60.00 + 21 % = 72.60 and 50 m² ×
// 0.80 = 40.00 + 8.40 = 48.40, invoiced on 30 April and naming their
// contracts, unapproved or approved. The contracts formed for April on 2 May
// after them propose nothing: the rent invoice covers the month as it did
// before the labels. Formed before the rent, the contracts do not keep the
// rent from being invoiced, and a second forming proposes nothing either.
TEST_F(FormingTest, RentInvoicesOfTheMonthCoverTheContractsTheyName) {
    struct Case {
        const char *name;
        bool contractsFirst, approved;
    } cases[] = {{"rent first, unapproved", false, false},
                 {"rent first, approved", false, true},
                 {"contracts first", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second and third case must not find rent or contract invoices of the one before.
        TearDown();
        SetUp();
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Prekybos centras"}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}});
        add("prekes.db", {{"PrKodas", 205}, {"PrPav", "Nuoma"}, {"Vienet", "kv.m"}, {"PVMKodas", 21}});
        // The contracts are worth 1.21 and the rent far more, so the amount alone shows which of
        // the two made an invoice.
        rawContract(dataFolder(), 31, 7, true);
        rawContract(dataFolder(), 32, 8, true);
        add("nuoma1.db", {{"nr", 1}, {"data", "2024.04"}, {"IslKodas", 5}, {"padalinys", 3}, {"paskirstyta", true}});
        const struct {
            int client, contract;
            double area, tariff, amount;
        } tenants[] = {{7, 31, 100, 0.60, 60.00}, {8, 32, 50, 0.80, 40.00}};
        // Each rent row names the tenant's contract. The invoice made from it takes that number,
        // and through it the contract counts as billed for April.
        for (const auto &t : tenants)
            add("nuoma2.db", {{"nr", 1}, {"Tpkodas", t.client}, {"PrKodas", 205}, {"kiekis", t.area},
                              {"tarifas", t.tariff}, {"suma", t.amount}, {"Dienos", 30}, {"sutartis", t.contract},
                              {"data", "2024.04"}});
        // Period, department and date have to be set before Fill gathers the invoices. The two
        // expected there show that contract invoices already written do not keep the rent back.
        const auto formRent = [&] {
            rent::RentInvoiceForming r(dataFolder());
            r.answers = said.answering();
            r.setPeriodText("2024.04");
            r.setDepartmentText("3");
            r.setInvoiceDateText("2024.04.30");
            ASSERT_TRUE(r.Fill());
            ASSERT_EQ(r.invoices().size(), 2);
            // Writing asks for confirmation, so the answer is set after Fill and right before the
            // call.
            said.answers = {core::Answer::Yes};
            ASSERT_TRUE(r.WriteInvoices());
        };
        FormingQuery q = query("2024.04.01", "2024.04.30");
        // This also writes what it proposes, so in the case with contracts first the contract
        // invoices are in the tables before the rent is formed.
        const auto proposals = [&] {
            auto f = forming();
            q.startNumber = QString::number(f->nextInvoiceNumber());
            EXPECT_TRUE(f->FormuotiPasiulyma(q));
            EXPECT_TRUE(f->SukurtiFakturas().isEmpty() || f->proposals().isEmpty());
            return proposedText(*f).toStdString();
        };
        if (c.contractsFirst) {
            EXPECT_EQ(proposals(), "31 2024.04 1.21|32 2024.04 1.21");
            formRent();
        } else {
            formRent();
            // Approval is written straight into the headers with the sums that go with it, since
            // the test is about coverage and not about approving.
            if (c.approved)
                for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db"))
                    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {r.integer("FaktNr")},
                                                       {{"TPoz", "T"}, {"ASuma", 0.0}, {"Vapsuma", 0.0}}));
        }
        // Rent invoices cover April by their date and the contract they name; in the last case the
        // contracts' own invoices bill it as well.
        EXPECT_EQ(proposals(), "");

        QStringList invoices;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db"))
            invoices << QStringLiteral("%1 %2 %3").arg(r.integer("Sutartis")).arg(r.text("FaktD")).arg(r.number("Suma"), 0, 'f', 2);
        invoices.sort();
        // Sorting the texts puts an April rent invoice before the May contract invoice of the same
        // contract, which gives the mixed order expected below.
        const QStringList rent{"31 2024.04.30 72.60", "32 2024.04.30 48.40"};
        EXPECT_EQ(invoices.join(u'|').toStdString(),
                  (c.contractsFirst ? QStringList{rent[0], "31 2024.05.02 1.21", rent[1], "32 2024.05.02 1.21"} : rent)
                      .join(u'|')
                      .toStdString());
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
    }
}

// A company whose contract invoices were formed before the labels: the
// unapproved invoice 900 of contract 33 dated 10 June covers June, whatever
// its approval; dated 1 July, it covers July and leaves June.
TEST_F(FormingTest, AnInvoiceWithoutALabelCoversThePeriodOfItsDate) {
    struct Case {
        const char *date, *approved, *proposed;
    } cases[] = {{"2024.06.10", "", "33 2024.07 605.00"},
                 {"2024.06.10", "T", "33 2024.07 605.00"},
                 {"2024.07.01", "", "33 2024.06 605.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.approved);
        TearDown();
        SetUp();
        rawContract(dataFolder(), 33, 7, true, 500.00);
        // No row goes into sutfakt.db, so forming has only the invoice date to go by: 10 June
        // covers June, 1 July covers July.
        add("pard1.db", {{"FaktNr", 900}, {"FaktD", c.date}, {"TpKodas", 7}, {"Sutartis", 33}, {"TPoz", c.approved},
                         {"Suma", 605.00}, {"PVMSu", 105.00}});
        FormingQuery q = query("2024.06.01", "2024.07.31");
        // Both months are over by the forming date, so the one proposed is decided by the existing
        // invoice and not by today's date.
        q.formingDate = "2024.08.01";
        q.startNumber = "904";
        auto f = forming();
        ASSERT_TRUE(f->FormuotiPasiulyma(q));
        EXPECT_EQ(proposedText(*f).toStdString(), c.proposed);
    }
}

// Contract 41 (500.00 + 21 % = 605.00 a month from January) formed as an
// office forms it: each month on the first working day of the next (1
// February, 1 March, 1 April, 2 May, 3 June, 1 July) and the invoice approved
// each time. Six invoices, one per month, 3630.00 in all with 630.00 VAT; a
// catch-up run over the half year then proposes nothing.
TEST_F(FormingTest, TheMonthlyRoutineInvoicesEveryMonthOnce) {
    // Approving posts to accounts, so the accounts for the client, the VAT and the sales have to
    // exist before the first month is approved.
    for (const char *a : {"2410", "4492", "5000"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pvm.db", {21}, {{"Pvmpard", "4492"}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {7}, {{"Ksask1", "2410"}}));
    core::CompanySettings &cs = core::companySettings();
    // The company settings name the same accounts 2410 and 4492 that the client and the VAT rate
    // were given above.
    cs.salesAccounts[0] = "2410";
    cs.salesAccounts[1] = "4492";
    cs.salesAccounts[4] = "5000";
    rawContract(dataFolder(), 41, 7, true, 500.00);
    // The forming date always falls in the month after the one billed. Judged by dates, each
    // invoice would take the following month, so the routine works only if the marks are used.
    const struct {
        const char *from, *to, *formed, *label;
    } months[] = {{"2024.01.01", "2024.01.31", "2024.02.01", "2024.01"},
                  {"2024.02.01", "2024.02.29", "2024.03.01", "2024.02"},
                  {"2024.03.01", "2024.03.31", "2024.04.01", "2024.03"},
                  {"2024.04.01", "2024.04.30", "2024.05.02", "2024.04"},
                  {"2024.05.01", "2024.05.31", "2024.06.03", "2024.05"},
                  {"2024.06.01", "2024.06.30", "2024.07.01", "2024.06"}};
    for (const auto &m : months) {
        SCOPED_TRACE(m.label);
        FormingQuery q = query(m.from, m.to);
        q.formingDate = m.formed;
        auto f = forming();
        // The table starts empty, so the numbers run from 1 to 6, one for each month.
        q.startNumber = QString::number(f->nextInvoiceNumber());
        ASSERT_TRUE(f->FormuotiPasiulyma(q));
        EXPECT_EQ(proposedText(*f).toStdString(), QStringLiteral("41 %1 605.00").arg(m.label).toStdString());
        ASSERT_TRUE(f->SukurtiFakturas().isEmpty());

        sales::ServiceApproval approval(dataFolder(), workFolder());
        // The same day stands at both ends of the period, so just the invoice formed in this step
        // is offered for approval.
        approval.setPeriodText(QStringLiteral("%1-%1").arg(m.formed));
        ASSERT_TRUE(approval.leavePeriod());
        const sales::ApprovalOutcome out = approval.ApproveInvoices(said.answering());
        ASSERT_EQ(out.status, sales::ApprovalOutcome::Status::Approved) << out.error.toStdString();
        // Approval took exactly what forming had created, no more and no less.
        EXPECT_EQ(out.approved, f->created());
    }

    FormingQuery q = query("2024.01.01", "2024.06.30");
    q.formingDate = "2024.07.01";
    q.startNumber = "7";
    auto catchUp = forming();
    ASSERT_TRUE(catchUp->FormuotiPasiulyma(q));
    // By dates alone the invoices of February to July would leave January open. The empty result
    // shows that approved invoices still count for the month in their mark.
    EXPECT_EQ(proposedText(*catchUp).toStdString(), "");

    QStringList invoices;
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db"))
        invoices << QStringLiteral("%1 %2 %3 %4 %5").arg(r.integer("FaktNr")).arg(r.text("FaktD"))
                        .arg(r.number("Suma"), 0, 'f', 2).arg(r.number("PVMSu"), 0, 'f', 2).arg(r.text("TPoz"));
    EXPECT_EQ(invoices.join(u'|').toStdString(),
              "1 2024.02.01 605.00 105.00 T|2 2024.03.01 605.00 105.00 T|3 2024.04.01 605.00 105.00 T|"
              "4 2024.05.02 605.00 105.00 T|5 2024.06.03 605.00 105.00 T|6 2024.07.01 605.00 105.00 T");
    // The marks outlive approval unchanged: invoice 1, dated 1 February, still bills January.
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "sutfakt.db", {"FaktNr", "PajData"}).join(u' ').toStdString(),
              "1|2024.01 2|2024.02 3|2024.03 4|2024.04 5|2024.05 6|2024.06");
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
}

// Invoice 501 of 5 March for contract 41 (one unit of 500.00 + 21 %), saved
// and approved in the sales invoice, and a document of 5 April naming the
// contract: March and April formed on 2 May leave March to invoice 501. A
// return of the unit (stored under the return term, taking the invoice's
// contract) or an invoice on a return term bills no period, so April is
// proposed (605.00); an invoice typed on the normal term covers April.
TEST_F(FormingTest, AReturnBillsNoPeriod) {
    // The cases differ in one document of April; what is proposed shows whether that document
    // counts as billing the month.
    struct Case {
        const char *name;
        std::function<void()> april;
        const char *proposed;
    };
    // Builds everything needed to sell goods from stock and approve the sale. It is a lambda
    // because each case starts again from an empty company.
    const auto company = [this] {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pvm.db", {21}, {{"Pvmpard", "4492"}}));
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {7}, {{"Ksask1", "2410"}}));
        for (const char *a : {"2410", "4492", "5000", "6000", "2010"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Goods 11 kept in stock: a lot of 5 bought on 1 March at 300.00.
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                           {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Įranga"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 21},
                          {"RKaina", 500.0}});
        add("pirkim1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.01"}, {"PKodas", 1}, {"TPoz", "T"}});
        add("pirkim2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 11}, {"PrKaina", 300.0}, {"PrKiekis", 5.0},
                           {"PrSuma", 1500.0}, {"TekstoNr", 0}});
        add("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 11}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 1},
                           {"Eilnr", 1}, {"Kiekis", 5.0}, {"Kaina", 300.0}, {"Suma", 1500.0}, {"PardKie", 0.0},
                           {"PardSum", 0.0}, {"PardPoz", false}});
        testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Faktnr", 40}});
        add("Mter.db", {{"Kodas", "N"}, {"Pavad", "Įprastas"}, {"Tipas", "N"}});
        // The type is a small "g" here, while a stored return shows "G": the type has to be
        // recognised in either case.
        add("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "g"}});
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts[0] = "2410";
        cs.salesAccounts[1] = "4492";
        cs.salesAccounts[4] = "5000";
        rawContract(dataFolder(), 41, 7, true, 500.00);
        sales::InvoiceModel m(dataFolder(), workFolder(), pdbPath());
        m.services = sales::ProgramInvoiceServices(m);
        // The counter is set before NewInvoice so that the invoice gets 500 + 1 = 501, which the
        // return case later asks for by number.
        testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Faktnr", 500}});
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = 7;
        m.header.FaktD = m.header.OData = "2024.03.05";
        m.header.Sutartis = 41;
        sales::LineRow typed;
        typed.Kodas = 11;
        typed.Kiekis = 1;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        // Saved as confirmed, so the sale is approved and the unit can be returned.
        m.confirmed = true;
        m.changed = true;
        ASSERT_TRUE(m.Uzrasyti()) << said.texts().join('|').toStdString();
        ASSERT_EQ(m.header.FaktNr, 501);
        const auto stored = testsupport::FindRow(dataFolder(), "pard1.db", {501});
        ASSERT_TRUE(stored.has_value());
        ASSERT_DOUBLE_EQ(stored->number("Suma"), 605.00);
    };
    // An invoice of the same date, contract and sum for two of the cases, so that the term is the
    // one thing that differs between them.
    const auto typed = [this](const char *term) {
        add("pard1.db", {{"FaktNr", 502}, {"FaktD", "2024.04.05"}, {"TpKodas", 7}, {"Sutartis", 41}, {"MTerm", term},
                         {"TPoz", "T"}, {"Suma", 605.00}, {"PVMSu", 105.00}, {"ASuma", 0.0}, {"Vapsuma", 0.0}});
    };
    // The term " gr" has a leading space and small letters, yet has to find the term "GR" and
    // count as a return. On the term "N" the same invoice covers April and nothing is proposed.
    const Case cases[] = {
        {"a return of the unit",
         [this] {
             // Follows the order of the return form: date, buyer, invoice, then the quantity,
             // since the lines are there only once the invoice has been entered.
             sales::SalesReturnModel r(dataFolder(), workFolder(), pdbPath());
             r.answers = said.answering();
             r.NewReturn();
             r.date = "2024.04.05";
             ASSERT_TRUE(r.LeaveBuyer(7));
             r.LeaveInvoice(QStringLiteral("501"));
             const QList<sales::SalesReturnLine> rows = r.lines();
             ASSERT_FALSE(rows.isEmpty());
             ASSERT_TRUE(r.SetReturnedQuantity(rows.first().Nr, 1));
             r.ClickConfirm(true);
             ASSERT_TRUE(r.SaveReturn(said.answering())) << said.texts().join('|').toStdString();
             const auto stored = testsupport::FindRow(dataFolder(), "pard1.db", {r.number});
             ASSERT_TRUE(stored.has_value());
             EXPECT_EQ(stored->text("Tipas"), "G");
             // The test does not set a contract on the return; it is taken over from invoice 501.
             // So the return does name contract 41 in April, and only its kind keeps it from
             // covering the month.
             EXPECT_EQ(stored->integer("Sutartis"), 41);
             EXPECT_EQ(stored->text("FaktD"), "2024.04.05");
         },
         "41 2024.04 605.00"},
        {"an invoice on a return term in small letters", [&] { typed(" gr"); }, "41 2024.04 605.00"},
        {"an invoice on the normal term", [&] { typed("N"); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // An ASSERT inside the lambda leaves only the lambda. This wrapper stops the test as well,
        // so no case goes on with a half-built company.
        ASSERT_NO_FATAL_FAILURE(company());
        ASSERT_NO_FATAL_FAILURE(c.april());
        // March is covered by invoice 501 of 5 March through its date, so the result turns on
        // April alone.
        FormingQuery q = query("2024.03.01", "2024.04.30");
        q.formingDate = "2024.05.02";
        q.startNumber = "1001";
        auto f = forming();
        ASSERT_TRUE(f->FormuotiPasiulyma(q));
        EXPECT_EQ(proposedText(*f).toStdString(), c.proposed);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
    }
}

// A plan with two payments on 15 June and one on 30 June (500.00 + 21 %
// each): the run stopped after the first invoice; run again, it proposes the
// second payment of 15 June and the one of 30 June, and a third run nothing.
TEST_F(FormingTest, TwoPaymentsOnOneDateAreEachInvoicedOnce) {
    // Asks to stop once the progress reaches 2. With one invoice in a batch, the first is
    // committed by then and is kept.
    struct CancelAt : core::WorkProgress {
        qint64 at = 2, now = 0;
        void step(qint64 done) override { now = done; }
        bool cancelRequested() override { return now >= at; }
    };
    rawContract(dataFolder(), 25, 7, false, 500.00);
    int eil = 0;
    // The two payments of 15 June differ only in EilNr; their labels in the proposals and in
    // sutfakt.db are the same.
    for (const char *d : {"2024.06.15", "2024.06.15", "2024.06.30"})
        add("sutart2.db", {{"PirkPard", 0}, {"Numeris", 25}, {"Pakeitimas", 0}, {"EilNr", ++eil}, {"Data", d},
                           {"Suma", 605.0}});
    FormingQuery q = query("2024.06.01", "2024.06.30");
    q.formingDate = "2024.07.01";
    auto first = forming();
    ASSERT_TRUE(first->FormuotiPasiulyma(q));
    // Both payments of 15 June are proposed separately and not merged into one of 1210.00.
    ASSERT_EQ(proposedText(*first).toStdString(), "25 2024.06.15 605.00|25 2024.06.15 605.00|25 2024.06.30 605.00");
    first->batchDocuments = 1;
    CancelAt stop;
    first->SukurtiFakturas(&stop);
    ASSERT_EQ(first->created(), QList<int>{1001});

    q.startNumber = "1002";
    auto second = forming();
    ASSERT_TRUE(second->FormuotiPasiulyma(q));
    // One mark of 2024.06.15 uses up one of the two payments. If the date were merely looked up,
    // both would count as billed and 605.00 would never be invoiced.
    EXPECT_EQ(proposedText(*second).toStdString(), "25 2024.06.15 605.00|25 2024.06.30 605.00");
    EXPECT_TRUE(second->SukurtiFakturas().isEmpty());
    // Numbers 1001 to 1003 are in use after the second run.
    q.startNumber = "1004";
    auto third = forming();
    ASSERT_TRUE(third->FormuotiPasiulyma(q));
    EXPECT_EQ(proposedText(*third).toStdString(), "");
    // Three payments, three invoices: the date 15 June is there twice, each time with its own
    // invoice number.
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "sutfakt.db", {"FaktNr", "Sutartis", "PajData"}),
              (QStringList{"1001|25|2024.06.15", "1002|25|2024.06.15", "1003|25|2024.06.30"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
}

}  // namespace
