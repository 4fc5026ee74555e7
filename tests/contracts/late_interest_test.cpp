/*
 * Checks the interest on overdue invoices against small sets of invoices, receipts and payment
 * terms written straight into the tables. Interest runs from the invoice date plus the days of its
 * term, at a daily percentage, on each part of the sum until it is paid or the closing date comes.
 * What was already invoiced to the client as interest goods is then taken off. The sum is reached
 * in two ways, for one contract directly or through loadAll followed by interestOf, and both have
 * to agree.
 */
#include "contracts/late_interest.h"

#include "contracts_fixture.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

class LateInterestTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        // The goods for interest are found through their group: group 9 is marked "D" and goods
        // 900 belong to it, so the look-up gives "900".
        add("Lentyna.db", {{"Lnr", 9}, {"LPav", "Delspinigiai"}, {"Poz", "D"}});
        add("prekes.db", {{"PrKodas", 900}, {"PrPav", "Delspinigiai"}, {"LNr", 9}});
        add("Mter.db", {{"Kodas", "30"}, {"Dienos", 30}});
        add("Mter.db", {{"Kodas", "14"}, {"Dienos", 14}});
        add("Mter.db", {{"Kodas", "10"}, {"Dienos", 10}});
        add("Mter.db", {{"Kodas", "K"}, {"Dienos", 0}, {"Tipas", "K"}});
    }
    void client(int code) { add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", "Klientas"}}); }
    // A contract of 0 or less is stored as null, an invoice outside any contract. An empty tpoz
    // makes the invoice one that is not approved, which earns no interest.
    void invoice(int number, const char *date, double sum, const char *term, int client, int contract,
                 const char *tpoz = "T") {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"Suma", sum}, {"MTerm", term},
                         {"TPoz", tpoz}, {"Sutartis", contract > 0 ? QVariant(contract) : QVariant()}});
    }
    void receipt(int mnum, int invoice, const char *date, double sum, int client) {
        add("ipl2.db", {{"Mnum", mnum}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", client}, {"FaktNr", invoice},
                        {"Mdata", date}, {"Suma", sum}, {"Tpoz", "T"}});
    }
    // Interest already charged is recognised by an invoice line of goods 900. The invoice names no
    // contract, yet its sum is taken off the interest of the client's contract.
    void interestInvoiced(int number, int client, double sum) {
        invoice(number, "2024.01.02", sum, "10", client, 0);
        add("pard2.db", {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", 900}, {"PrSuma", sum}});
    }
};

// Invoice 201 is due on February 9: 400.00 paid 10 days late gives 2.00, and the other 600.00 over
// 51 days gives 15.30. On 203, due March 11, 150.00 is left after the receipt and the 50.00 set
// off, and 20 days give 1.50. Invoice 202 was paid in time, 204 falls due after March, and 205 has
// a term of type K.
TEST_F(LateInterestTest, ClientSevenContractTwelveAtTheEndOfMarch) {
    client(7);
    invoice(201, "2024.01.10", 1000.00, "30", 7, 12);
    receipt(1, 201, "2024.02.19", 400.00, 7);
    invoice(202, "2024.02.01", 500.00, "14", 7, 12);
    receipt(2, 202, "2024.02.10", 500.00, 7);
    invoice(203, "2024.03.01", 300.00, "10", 7, 12);
    receipt(3, 203, "2024.03.05", 100.00, 7);
    add("pard5.db", {{"FaktNr", 203}, {"MokNr", 1}, {"Suma", 50.00}});
    invoice(204, "2024.03.25", 800.00, "10", 7, 12);
    invoice(205, "2024.01.05", 700.00, "K", 7, 12);
    interestInvoiced(300, 7, 3.00);

    contracts::LateInterest li(dataFolder());
    EXPECT_EQ(li.GetInterestGoodsCode(), "900");
    // 2.00 + 15.30 on 201, 1.50 on 203, less the 3.00 invoiced.
    EXPECT_NEAR(li.ComputeLateInterest(7, 12, 900, "2024.03.31", 0.05), 15.80, 1e-9);
    // All contracts at once give the same.
    add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 12}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"tarifas", 0.05}});
    // loadAll has to run before interestOf, which answers from what was loaded. The direct call
    // above needed no contract record, as its rate is an argument.
    li.loadAll(900, "2024.03.31");
    EXPECT_NEAR(li.interestOf(7, 12, 0.05), 15.80, 1e-9);
}

// The invoice falls due on January 11, ten days before the closing date, at 0.1 % a day. Half paid
// on January 16 gives 500 x 5 days = 2.50 and 500 x 10 days = 5.00, so 7.50. With 9.00 already
// invoiced the result is -1.50: it is not cut off at zero.
TEST_F(LateInterestTest, CasesOfOneInvoice) {
    struct Case {
        const char *what;
        double paid;           // 0: none
        const char *paidDate;
        const char *term;
        const char *tpoz;
        double invoiced;       // interest invoiced to the client before
        double expected;
    };
    const Case cases[] = {
        {"ten days late", 0, nullptr, "10", "T", 0, 10.00},
        {"half paid five days late", 500, "2024.01.16", "10", "T", 0, 7.50},
        {"paid in full on time", 1000, "2024.01.11", "10", "T", 0, 0},
        {"paid in full late", 1000, "2024.01.16", "10", "T", 0, 5.00},
        {"already invoiced", 500, "2024.01.16", "10", "T", 7.50, 0},
        {"more invoiced than accrued", 500, "2024.01.16", "10", "T", 9.00, -1.50},
        {"term of type K", 0, nullptr, "K", "T", 0, 0},
        {"not approved", 0, nullptr, "10", "", 0, 0},
    };
    int code = 10;
    for (const Case &c : cases) {
        // A client, contract and invoice number of its own keeps each case apart, since the rows
        // of earlier cases stay in the tables and invoiced interest is counted by client.
        ++code;
        client(code);
        invoice(code * 10, "2024.01.01", 1000.00, c.term, code, code, c.tpoz);
        if (c.paid > 0) receipt(code, code * 10, c.paidDate, c.paid, code);
        if (c.invoiced > 0) interestInvoiced(code * 10 + 1, code, c.invoiced);
        contracts::LateInterest li(dataFolder());
        EXPECT_NEAR(li.ComputeLateInterest(code, code, 900, "2024.01.21", 0.1), c.expected, 1e-9) << c.what;
    }
}

TEST_F(LateInterestTest, ReadsEveryTableThroughAnIndex) {
    client(7);
    invoice(201, "2024.01.10", 1000.00, "30", 7, 12);
    // The goods groups are a small dictionary, walked for the one marked "D".
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("Lentyna"), QStringLiteral("Mter")});
    contracts::LateInterest li(dataFolder());
    li.GetInterestGoodsCode();
    // Both ways of reaching the interest are run, so the statements of each are checked.
    li.ComputeLateInterest(7, 12, 900, "2024.03.31", 0.05);
    li.loadAll(900, "2024.03.31");
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join('\n').toStdString();
    EXPECT_GT(plans.statements(), 5);
}

}  // namespace
