// The invoice payments by expense items: each invoice's item with the
// payments and advances of that item and its remainder, supplier totals,
// the edge cases, the printed form's rows and the statements' plans.
#include "debts/debts_fixture.h"

#include "debts/summary/invoice_payments.h"
#include "debts/summary/invoice_payments_container.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::InvoicePaymentsParams;
using debts::InvoicePaymentsRow;

QString text(const InvoicePaymentsRow &r) {
    const auto n = [](const std::optional<int> &v) { return v ? QString::number(*v) : QString(); };
    const auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    return QStringList{n(r.Tpkodas), r.Pavadin, r.TFaktNr, r.Data, n(r.FaktNr), r.Istraipsnis, a(r.FakturuSuma),
                       a(r.MokejimSuma), a(r.Likutis)}
        .join(QLatin1Char('|'));
}

class InvoicePaymentsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        client(7, QStringLiteral("UAB Tiekėjas"), 2);
    }
    // A purchase book entry of supplier 7 with its item lines (item, amount).
    void entry(int number, const QString &date, const QList<std::pair<QString, double>> &lines, double vat = 0,
               const debtstest::FieldValues &more = {}) {
        double sum = vat;
        for (const auto &[item, amount] : lines) {
            sum += amount;
            add("pirknyg2.db", {{"Faktnr", number}, {"Bsask", item}, {"Istraipsnis", item}, {"Suma", amount}});
        }
        purchase(number, date, sum, "4430", 7, debtstest::FieldValues{{"PVMSu", vat}, {"TPav", "UAB Tiekėjas"}} + more);
    }
    void payment(int number, const QString &date, int entry, const QString &item, double amount,
                 const debtstest::FieldValues &line = {}) {
        settling("mok1.db", "mok2.db", number, date, 7, {{"Suma", amount}},
                 debtstest::FieldValues{{"FaktNr", entry}, {"Istraipsnis", item}, {"Suma", amount}} + line);
    }
    InvoicePaymentsParams params() const {
        InvoicePaymentsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        return p;
    }
    static QStringList run(const InvoicePaymentsParams &p, debts::InvoicePaymentsResult *out = nullptr) {
        debts::InvoicePaymentsByItems r(p);
        EXPECT_TRUE(r.FillReport());
        QStringList rows;
        for (const InvoicePaymentsRow &row : r.result().rows) rows << text(row);
        if (out) *out = r.result();
        return rows;
    }
    // Entry 12: items 6110 (100.00, VAT 21.00) and 6120 (50.00, VAT 10.50),
    // paid 80.00 on 6110 by payment 40 and 30.00 on 6120 by advance 41.
    void workedExample() {
        entry(12, "2024.03.10", {{"6110", 100}, {"6120", 50}}, 31.5);
        add("pirkim1.db", {{"FaktNr", 300}, {"PKnyg", "T"}, {"PKnyga", 12}});
        add("pirkim2.db", {{"FaktNr", 300}, {"EilNr", 1}, {"PrKodas", 1}, {"Istraipsnis", "6110"}, {"PVMsuma", 21}});
        add("pirkim2.db", {{"FaktNr", 300}, {"EilNr", 2}, {"PrKodas", 2}, {"Istraipsnis", "6120"}, {"PVMsuma", 10.5}});
        payment(40, "2024.03.15", 12, "6110", 80);
        add("mok1.db", {{"Mnum", 41}, {"Mbud", 1}, {"Mdata", "2024.02.20"}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Avans", 1}});
        add("pirkim5.db", {{"FaktNr", 300}, {"SaskNr", 12}, {"MokNr", 41}, {"Istraipsnis", "6120"}, {"Suma", 30}});
    }
};

TEST_F(InvoicePaymentsTest, TheWorkedExample) {
    workedExample();
    debts::InvoicePaymentsResult r;
    EXPECT_THAT(run(params(), &r),
                testing::ElementsAre("7|UAB Tiekėjas|||||||", "||T12|2024.03.10|12|6110|121.00||",
                                     "|||2024.03.15|40|||80.00|41.00", "||T12|2024.03.10|12|6120|60.50||",
                                     "|||2024.02.20|41|||30.00|30.50",
                                     "|           Iš viso: UAB Tiekėjas|||||181.50|110.00|71.50", "||||||||"));
    EXPECT_DOUBLE_EQ(r.invoices, 181.5);
    // Each total padded to 13 as the number pads (two blanks a digit).
    EXPECT_EQ(r.totalsText(), QString(14, u' ') + QStringLiteral("181.50") + QString(14, u' ') +
                                  QStringLiteral("110.00") + QString(16, u' ') + QStringLiteral("71.50"));
    EXPECT_EQ(r.clientText, QStringLiteral("Visi;"));

    // The printed form: a row each, the amounts only where one is not zero.
    debts::TFaktMokContainer c;
    c.prepare(1, &r);
    ASSERT_EQ(c.rows().count(), 7);
    EXPECT_EQ(c.rows().at(0).GetValue(81), "7");
    EXPECT_EQ(c.rows().at(0).GetValue(87), "");
    EXPECT_EQ(c.rows().at(2).GetValue(85), "40");
    EXPECT_EQ(c.rows().at(2).GetValue(87), "0.00");
    EXPECT_EQ(c.rows().at(2).GetValue(88), "80.00");
    EXPECT_EQ(c.rows().at(2).GetValue(89), "41.00");
    EXPECT_EQ(c.rows().at(6).GetValue(82), "");
    EXPECT_EQ(c.slot(120), "181.50");
    EXPECT_EQ(c.slot(122), "71.50");
    EXPECT_EQ(c.slot(1), "2024.03.01-2024.03.31");
}

// Two entries of one date interleave no more: each payment is taken off its
// own entry once. No VAT with IsKur 99; a payment line of no item, or an
// advance line of mok2, covers nothing; an entry without payments keeps
// its amount.
TEST_F(InvoicePaymentsTest, EdgeCases) {
    entry(13, "2024.03.05", {{"6110", 40}});
    entry(14, "2024.03.05", {{"6110", 60}}, 12.6, {{"IsKur", 99}});
    add("pirkim1.db", {{"FaktNr", 301}, {"PKnyg", "T"}, {"PKnyga", 14}});
    add("pirkim2.db", {{"FaktNr", 301}, {"EilNr", 1}, {"PrKodas", 1}, {"Istraipsnis", "6110"}, {"PVMsuma", 12.6}});
    payment(50, "2024.03.06", 13, "6110", 10);
    payment(51, "2024.03.07", 14, "6110", 15);
    payment(52, "2024.03.08", 14, QString(), 5);
    payment(53, "2024.03.09", 14, "6110", 7, {{"Avans", 1}});
    entry(15, "2024.03.20", {{"6110", 9}});
    entry(16, "2024.04.01", {{"6110", 99}});
    EXPECT_THAT(run(params()),
                testing::ElementsAre("7|UAB Tiekėjas|||||||", "||T13|2024.03.05|13|6110|40.00||",
                                     "|||2024.03.06|50|||10.00|30.00", "||T14|2024.03.05|14|6110|60.00||",
                                     "|||2024.03.07|51|||15.00|45.00", "||T15|2024.03.20|15|6110|9.00||9.00",
                                     "|           Iš viso: UAB Tiekėjas|||||109.00|25.00|84.00", "||||||||"));
    // The lists: an item not listed, a client not listed, letters: nothing.
    InvoicePaymentsParams p = params();
    p.expenseItem = QStringLiteral("6120");
    EXPECT_THAT(run(p), testing::IsEmpty());
    p = params();
    p.client = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::IsEmpty());
    p.client = QStringLiteral("abc");
    debts::InvoicePaymentsResult r;
    EXPECT_THAT(run(p, &r), testing::IsEmpty());
    EXPECT_EQ(r.clientText, QStringLiteral("abc"));
}

TEST_F(InvoicePaymentsTest, TheStatementsUseTheIndexes) {
    workedExample();
    testsupport::QueryPlanCheck plans(dataFolder());
    InvoicePaymentsParams p = params();
    p.client = QStringLiteral("7");
    p.expenseItem = QStringLiteral("6110,6120");
    EXPECT_EQ(run(p).size(), 7);
    EXPECT_GE(plans.statements(), 5);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
