// What a receipt lists and how its amount is spread; the chooser of
// documents in other currencies; the listings' statements on key columns.
#include "payments/payments_fixture.h"

#include "payments/document_chooser.h"
#include "payments/open_documents.h"
#include "payments/receipt_model.h"
#include "support/query_plan_check.h"
#include "support/statement_counter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::ReceiptModel;

class ReceiptListingTest : public paytest::PaymentsFixture {
protected:
    std::unique_ptr<ReceiptModel> receipt() {
        auto m = std::make_unique<ReceiptModel>(dataFolder(), work_.path());
        m->StartNewReceipt(false);
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        return m;
    }
    // "document:debt:paid" per row, in list order.
    QStringList rows(ReceiptModel &m) {
        QStringList out;
        for (const payments::PaidRow &r : m.documents().rows())
            out << QStringLiteral("%1:%2:%3").arg(r.Tfaktnr).arg(r.Skola, 0, 'f', 2).arg(r.MokSuma, 0, 'f', 2);
        return out;
    }
};

TEST_F(ReceiptListingTest, TheAmountIsSpreadOverTheDebtsByDate) {
    salesInvoice(1, 100.00, {{"FaktD", "2025.03.01"}});
    salesInvoice(2, 50.00, {{"FaktD", "2025.03.02"}});
    auto m = receipt();
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    EXPECT_DOUBLE_EQ(m->totalOpenDebt, 150.00);
    EXPECT_FALSE(m->byCode);
    struct Case {
        const char *amount;
        QStringList rows;
    };
    for (const Case &c : {Case{"120", {"1:100.00:100.00", "2:50.00:20.00"}},
                          Case{"200", {"1:100.00:100.00", "2:50.00:100.00"}},
                          Case{"0", {"1:100.00:0.00", "2:50.00:0.00"}}}) {
        SCOPED_TRACE(c.amount);
        m->Edit10Exit(QString::fromLatin1(c.amount));
        EXPECT_EQ(rows(*m), c.rows);
    }
    // A credit invoice before an invoice: taken whole, and it adds to the rest.
    salesInvoice(3, 30.00, {{"FaktD", "2025.02.28"}, {"MTerm", "GR"}});
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    m->listed = false;
    m->ListOpenInvoices();
    m->Edit10Exit(QStringLiteral("70"));
    EXPECT_EQ(rows(*m), (QStringList{"3:-30.00:-30.00", "1:100.00:100.00", "2:50.00:0.00"}));
    // More than the debts, with a credit after them too: 200 - 150 = 50 is
    // overpaid on the last invoice and both credits are left; the last row,
    // a credit, took the 110 left (+80) before.
    salesInvoice(4, 30.00, {{"FaktD", "2025.03.03"}, {"MTerm", "GR"}});
    m->listed = false;
    m->ListOpenInvoices();
    m->Edit10Exit(QStringLiteral("200"));
    EXPECT_EQ(rows(*m), (QStringList{"3:-30.00:0.00", "1:100.00:100.00", "2:50.00:100.00", "4:-30.00:0.00"}));
}

TEST_F(ReceiptListingTest, WhatIsListed) {
    salesInvoice(1, 100.00, {{"FaktD", "2025.03.31"}});
    salesInvoice(2, 100.00, {{"FaktD", "2025.04.01"}});
    salesInvoice(3, 100.00, {{"MTerm", "KAS"}});
    salesInvoice(4, 100.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 110.00}});
    salesInvoice(5, 100.00, {{"TPoz", QVariant()}});
    salesInvoice(6, 100.00, {{"APoz", "A"}, {"ASuma", 100.00}});
    salesInvoice(7, 100.00, {{"Tipas", "G"}});
    add("Mter.db", {{"Kodas", "KAS"}, {"Tipas", "K"}});
    auto m = receipt();
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    EXPECT_EQ(rows(*m), QStringList{"1:100.00:0.00"});
    EXPECT_TRUE(m->otherCurrency);

    // Refunds list the client's advance payments instead, and back.
    add("mok1.db", {{"Mnum", 9}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient}, {"Avans", 1}, {"Suma", 50.00},
                    {"ASuma", 20.00}, {"Tpoz", "T"}});
    m->GrazinimasBoxClick(true);
    EXPECT_EQ(rows(*m), QStringList{"9:30.00:0.00"});
    EXPECT_EQ(m->documents().rows()[0].Poz, QStringLiteral("G"));
    m->GrazinimasBoxClick(false);
    EXPECT_EQ(rows(*m), QStringList{"1:100.00:0.00"});

    // An internal department lists nothing: the receipt goes by code.
    add("Pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Padalinys"}, {"Poztp", 11}});
    add("pard1.db", {{"FaktNr", 20}, {"FaktD", "2025.03.01"}, {"TpKodas", 11}, {"Suma", 10.00}, {"TPoz", "T"}});
    ASSERT_TRUE(m->Edit6Exit(QStringLiteral("11")));
    EXPECT_EQ(rows(*m), QStringList());
    EXPECT_TRUE(m->byCode);
}

// With MokPagalProjektus an invoice is split by its debtor lines, less what
// earlier receipts and settlement acts took.
TEST_F(ReceiptListingTest, AnInvoiceIsSplitByProjects) {
    core::companySettings().MokPagalProjektus = true;
    salesInvoice(1, 121.00);
    add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "P4"}});
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 0}, {"Projekt", 0}, {"Suma", 100.00}});
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 0}, {"Projekt", 4}, {"Suma", 21.00}});
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 121.00}});
    add("ipl2.db", {{"Mnum", 40}, {"Mbud", kBank}, {"Pnum", "0"}, {"Gkodas", kClient}, {"FaktNr", 1}, {"Projekt", 4},
                    {"Suma", 11.00}, {"KursoPasikeit", 1.00}, {"SumDokVal", 10.00}, {"Tpoz", "T"}});
    add("Suder2.db", {{"Numeris", 1}, {"Tipas", 2}, {"FaktNr", 1}, {"SaskNr", 1}, {"DApmSuma", 5.00}});
    auto m = receipt();
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "SASK", "Padal"});
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    EXPECT_EQ(rows(*m), (QStringList{"1:95.00:0.00", "1:11.00:0.00"}));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_GT(plans.statements(), 2);
}

// A refund with MokPagalProjektus: each side lists its client's advance by
// its lines' shares, less what the other side's invoices used and what an
// earlier refund took (its amount less the rate difference on receipts, plus
// it on payments, where a refund line may name the advance by text only).
TEST_F(ReceiptListingTest, AnAdvanceIsSplitByProjectsForARefund) {
    core::companySettings().MokPagalProjektus = true;
    add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "P4"}});
    // Advance payment 9 (refunded by a receipt) and advance receipt 9
    // (refunded by a payment), 100.00 each: 60.00 without a project, 40.00 on 4.
    for (const char *side : {"mok", "ipl"}) {
        const QString t = QString::fromLatin1(side);
        add(t + QStringLiteral("1.db"), {{"Mnum", 9}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient}, {"Avans", 1},
                                         {"Suma", 100.00}, {"ASuma", 0.00}, {"Tpoz", "T"}});
        add(t + QStringLiteral("2.db"), {{"Mnum", 9}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kClient}, {"Avans", 1},
                                         {"Bsask", "4430"}, {"Suma", 60.00}, {"VSuma", 60.00}, {"Tpoz", "T"}});
        add(t + QStringLiteral("2.db"), {{"Mnum", 9}, {"Mbud", kBank}, {"Pnum", "2"}, {"Gkodas", kClient}, {"Avans", 1},
                                         {"Bsask", "4430"}, {"Projekt", 4}, {"Suma", 40.00}, {"VSuma", 40.00},
                                         {"Tpoz", "T"}});
    }
    // An invoice used 10.00 of each on project 4.
    add("pirkim5.db", {{"FaktNr", 30}, {"MokNr", 9}, {"SumMokVal", 10.00}, {"Suma", 10.00}, {"KursoPasikeit", 0.00}, {"Projekt", 4}});
    add("pard5.db", {{"FaktNr", 30}, {"MokNr", 9}, {"SumMokVal", 10.00}, {"Suma", 10.00}, {"KursoPasikeit", 0.00}, {"Projekt", 4}});
    // Earlier refunds without a project: 20.00 in the document, 21.00 with 1.00 of rate difference.
    add("ipl2.db", {{"Mnum", 50}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kClient}, {"Avans", 2}, {"FaktNr", 9},
                    {"Suma", 21.00}, {"KursoPasikeit", 1.00}, {"SumDokVal", 20.00}, {"Tpoz", "T"}});
    add("mok2.db", {{"Mnum", 51}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kClient}, {"Avans", 2}, {"FaktNr", 0},
                    {"TfaktNr", "9"}, {"Suma", 21.00}, {"KursoPasikeit", 1.00}, {"SumDokVal", 20.00}, {"Tpoz", "T"}});
    // "document:project:debt in the document:in the base:account" per row.
    auto rows = [](const payments::Listing &l) {
        QStringList out;
        for (const payments::PaidRow &r : l.rows)
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(r.Tfaktnr)
                       .arg(r.Projekt)
                       .arg(r.SkolaDokVal, 0, 'f', 2)
                       .arg(r.MoksumaLt, 0, 'f', 2)
                       .arg(r.Bsask.trimmed());
        return out;
    };
    payments::ReceiptListingInput receipt;
    receipt.folder = dataFolder();
    receipt.client = kClient;
    receipt.splitByProjects = true;
    const payments::Listing refundedPayment = payments::ListRefundablePayments(receipt);
    EXPECT_EQ(rows(refundedPayment), (QStringList{"9:0:40.00:40.00:4430", "9:4:30.00:30.00:4430"}));
    EXPECT_DOUBLE_EQ(refundedPayment.totalOpenDebt, 100.00);
    EXPECT_FALSE(refundedPayment.byCode);

    payments::PaymentListingInput payment;
    payment.folder = dataFolder();
    payment.client = kClient;
    payment.splitByProjects = true;
    const payments::Listing refundedReceipt = payments::ListRefundableReceipts(payment);
    EXPECT_EQ(rows(refundedReceipt), (QStringList{"9:0:40.00:38.00:4430", "9:4:30.00:30.00:4430"}));
    EXPECT_DOUBLE_EQ(refundedReceipt.totalOpenDebt, 100.00);
}

// An advance listing on each side: five prepayment invoices of department 1
// (subaccount "1") take the side's advance account with it (44901 on the
// receipt's side, 24401 on the payment's), one of no department the account
// itself (4490, 2440), one naming its own account that account (4495,
// 2445); the department is read as often as one look-up of its account
// reads it, not once an invoice.
TEST_F(ReceiptListingTest, AnAdvanceListingLooksEachDepartmentUpOnce) {
    add("Padal.db", {{"Kodas", 1}, {"Pava", "Vilnius"}, {"Subsask", "1"}});
    for (const char *a : {"44901", "24401", "4495", "2445"})
        add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Avansai ") + QString::fromLatin1(a)}, {"SATIP", 1}});
    // The client's advances to 2025.03.05.
    const auto advanceOn = [&](payments::PaidListingInput &in) {
        in.folder = dataFolder();
        in.client = kClient;
        in.paymentDate = in.operationDate = QStringLiteral("2025.03.05");
        in.advance = true;
    };
    struct Side {
        const char *name, *prepayments;
        int ownAccount;
        std::function<payments::Listing()> list;
        std::function<QString()> lookUp;  // department 1's advance account
        QStringList accounts;
    };
    const Side sides[] = {
        {"receipt", "parduz1.db", 4495,
         [&] {
             payments::ReceiptListingInput in;
             advanceOn(in);
             in.clientAdvanceAccount = QStringLiteral("4490");
             return payments::ListOpenInvoices(in);
         },
         [&] { return payments::ResolveDebtorAccount(dataFolder(), "4490", 1, false, 0, "4490"); },
         {"44901", "44901", "44901", "44901", "44901", "4490", "4495"}},
        {"payment", "Pirkuz1.db", 2445,
         [&] {
             payments::PaymentListingInput in;
             advanceOn(in);
             in.supplierAdvanceAccount = QStringLiteral("2440");
             return payments::ListOpenDocuments(in);
         },
         [&] { return payments::ResolveCreditorAccount(dataFolder(), "2440", 1, false, 0, "2440"); },
         {"24401", "24401", "24401", "24401", "24401", "2440", "2445"}},
    };
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        for (int n = 61; n <= 67; ++n)
            add(QString::fromLatin1(side.prepayments),
                {{"Faktnr", n}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Suma", 10.00}, {"Vsuma", 10.00},
                 {"Tpoz", "T"}, {"Pkodas", n <= 65 ? 1 : 0}, {"Rpoz", n == 67 ? side.ownAccount : 0}});
        const auto departmentReads = [&](const std::function<void()> &run) {
            testsupport::StatementCounter departments(dataFolder(), QStringLiteral("Padal.db"));
            EXPECT_TRUE(departments.counting());
            run();
            return departments.statements();
        };
        const int oneLookUp = departmentReads([&] { EXPECT_EQ(side.lookUp(), side.accounts.first()); });
        ASSERT_GT(oneLookUp, 0);
        QStringList accounts;
        const int reads = departmentReads([&] {
            for (const payments::PaidRow &r : side.list().rows) accounts << r.Bsask.trimmed();
        });
        EXPECT_EQ(accounts, side.accounts);
        EXPECT_EQ(reads, oneLookUp);
    }
}

// The chooser: the client's confirmed documents in other currencies; the
// choice writes one row and adds only what it changes to the total.
TEST_F(ReceiptListingTest, TheChooserOfDocumentsInOtherCurrencies) {
    add("vkursas.db", {{"Kodas", paytest::kDollars}, {"Data", "2025.03.05"}, {"Kursas", 1.25}});
    salesInvoice(1, 80.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 100.00}, {"Vkursas", 0.8}, {"FaktD", "2025.03.02"}});
    salesInvoice(2, 50.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 60.00}, {"Vapsuma", 59.991},
                            {"FaktD", "2025.03.01"}});  // 0.009 open: not listed
    salesInvoice(3, 50.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 60.00}, {"Vapsuma", 59.9909},
                            {"FaktD", "2025.03.03"}});  // 0.0091 open: listed
    salesInvoice(4, 50.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 60.00}, {"TPoz", QVariant()}});
    salesInvoice(5, 70.00);  // the receipt's own currency
    auto m = receipt();
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    ASSERT_TRUE(m->otherCurrency);
    const double listedTotal = m->totalOpenDebt;
    payments::OpenDocumentChooser chooser(dataFolder());
    testsupport::QueryPlanCheck plans(dataFolder(), {"valiuta"});
    const QList<payments::ChooserRow> &list =
        chooser.ShowOpenDocuments(kClient, payments::ChooserKind::SalesInvoices, 0, m->paymentDate);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].number, QStringLiteral("1"));
    EXPECT_EQ(list[0].sign, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(list[0].inCurrency, 100.00);
    EXPECT_DOUBLE_EQ(list[0].base, 80.00);
    EXPECT_EQ(list[1].number, QStringLiteral("3"));

    ASSERT_TRUE(chooser.TakeChosenDocument(0, m->chooserTarget()));
    // 100.00 USD at 1.25 USD for a euro: 80.00 in the receipt's euro.
    EXPECT_EQ(rows(*m), (QStringList{"5:70.00:0.00", "1:80.00:0.00"}));
    EXPECT_DOUBLE_EQ(m->totalOpenDebt, listedTotal + 80.00);
    ASSERT_TRUE(chooser.TakeChosenDocument(0, m->chooserTarget()));
    EXPECT_EQ(m->documents().count(), 2);
    EXPECT_DOUBLE_EQ(m->totalOpenDebt, listedTotal + 80.00);

    // The receipt changed its client meanwhile: the choice is refused.
    chooser.ShowOpenDocuments(kClient, payments::ChooserKind::SalesInvoices, 0, m->paymentDate);
    m->Edit6Exit(QString());
    EXPECT_FALSE(chooser.TakeChosenDocument(1, m->chooserTarget()));
}

// Two purchase entries of one supplier with the same supplier number: the
// choice takes the one listed, kept by its number.
TEST_F(ReceiptListingTest, TheChooserKeepsTheEntryItListed) {
    bookEntry(1, QStringLiteral("A-1"), 10.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 12.00}});
    bookEntry(2, QStringLiteral("A-1"), 20.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 25.00}});
    auto m = receipt();
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    payments::OpenDocumentChooser chooser(dataFolder());
    const QList<payments::ChooserRow> &list =
        chooser.ShowOpenDocuments(kClient, payments::ChooserKind::PurchaseBook, 0, m->paymentDate);
    ASSERT_EQ(list.size(), 2);
    ASSERT_TRUE(chooser.TakeChosenDocument(1, m->chooserTarget()));
    ASSERT_EQ(m->documents().count(), 1);
    EXPECT_EQ(m->documents().rows()[0].Faktnr, 2);
    EXPECT_DOUBLE_EQ(m->documents().rows()[0].MoksumaLt, 20.00);
}

}  // namespace

// "Priskaičiuoti delspinigius": the interest of every listed contract whose
// daily rate exceeds 0.009, each contract once, summed.
namespace {

class FakeInterest : public payments::LateInterestSource {
public:
    int interestGoodsCode() override { return 77; }
    double dailyRate(int contract) override { return contract == 1 ? 0.05 : contract == 2 ? 0.009 : 0.02; }
    double ComputeLateInterest(int, int contract, double, const QString &date, int goods) override {
        asked << QStringLiteral("%1:%2:%3").arg(contract).arg(date).arg(goods);
        return contract == 1 ? 4.00 : contract == 2 ? 100.00 : 1.50;
    }
    QStringList asked;
};

TEST_F(ReceiptListingTest, LateInterestSumsTheListedContractsAboveTheRate) {
    salesInvoice(1, 100.00, {{"Sutartis", 1}});
    salesInvoice(2, 50.00, {{"Sutartis", 1}});
    salesInvoice(3, 20.00, {{"Sutartis", 2}});  // rate 0.009: not above
    salesInvoice(4, 10.00, {{"Sutartis", 3}});
    salesInvoice(5, 10.00);
    auto m = receipt();
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    m->ComputeLateInterest();  // no interest module: nothing, no goods item
    EXPECT_DOUBLE_EQ(m->lateInterest, 0);
    EXPECT_EQ(m->interestGoodsCode, -99);

    FakeInterest interest;
    m->interest = &interest;
    interest.asked.clear();
    {
        testsupport::QueryPlanCheck plans(dataFolder());
        m->ComputeLateInterest();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
    }
    EXPECT_DOUBLE_EQ(m->lateInterest, 5.50);
    EXPECT_EQ(m->interestGoodsCode, 77);
    EXPECT_EQ(interest.asked, (QStringList{"1:2025.03.05:77", "3:2025.03.05:77"}));
}

}  // namespace
