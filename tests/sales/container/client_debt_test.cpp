/*
 * Checks how a client's debt is added up from invoices and unused advances. The fixture writes
 * rows to pard1.db and ipl1.db, a query names the client, the debt date and the rules, and
 * ComputeClientDebt returns two figures: the whole debt and the debt to the debt date. The last
 * test checks, without a folder, how the debt date itself is chosen from an invoice date and the
 * clock.
 */
#include "sales/container/container_fixture.h"

#include "debts/client_debt.h"

namespace {

using debts::ClientDebtQuery;

class ClientDebtTest : public containertest::ContainerFixture {
protected:
    // By default a confirmed invoice of client 5 that owes suma less asuma. Fields in more follow
    // the defaults, and a repeated one replaces its default, as the unconfirmed invoice with an
    // empty TPoz needs.
    void invoice(int number, const QString &date, double suma, double asuma, const QString &term,
                 const QList<QPair<QString, QVariant>> &more = {}) {
        addRow("pard1.db", QList<QPair<QString, QVariant>>{{"FaktNr", number},
                                                           {"FaktD", date},
                                                           {"TpKodas", 5},
                                                           {"TPoz", "T"},
                                                           {"Suma", suma},
                                                           {"ASuma", asuma},
                                                           {"MTerm", term}} +
                               more);
    }
    // By default a confirmed advance of client 5, of which asuma is already used.
    void receipt(int number, const QString &date, double suma, double asuma,
                 const QList<QPair<QString, QVariant>> &more = {}) {
        addRow("ipl1.db", QList<QPair<QString, QVariant>>{{"Mnum", number},
                                                          {"Tpkodas", 5},
                                                          {"Mdata", date},
                                                          {"Suma", suma},
                                                          {"ASuma", asuma},
                                                          {"Tpoz", "T"},
                                                          {"Avans", 1}} +
                               more);
    }
    // The debt date matters to debtToDate; debt also takes in later invoices.
    ClientDebtQuery query() const {
        ClientDebtQuery q;
        q.dataFolder = dataFolder();
        q.client = 5;
        q.debtDate = "2024.03.01";
        return q;
    }
};

// The whole debt is 70 + 50 - 25 + 25 = 120. The debt to date is 145, because the return of 25 is
// dated a day after the debt date and so does not lower it.
TEST_F(ClientDebtTest, InvoicesThatCountAndTheirTerms) {
    invoice(1, "2024.01.10", 100, 30, "30");   // open: 70
    invoice(2, "2024.02.10", 50, 0, "");       // empty term counts as N: 50
    invoice(3, "2024.03.02", 20, 5, "G");      // return term: -(5 + 20), after the debt date
    invoice(4, "2024.01.10", 80, 80, "30", {{"APoz", "A"}});  // paid
    invoice(5, "2024.01.10", 60, 0, "30", {{"TPoz", ""}});    // not confirmed
    invoice(6, "2024.01.10", 40, 0, "30", {{"Tipas", "G"}});  // a return document
    invoice(7, "2024.01.10", 25, 0, "ZZ");     // unknown term counts as N: 25
    invoice(9, "2024.01.10", 1000, 0, "30");   // the invoice printed
    addRow("pard1.db", {{"FaktNr", 8}, {"TpKodas", 6}, {"TPoz", "T"}, {"Suma", 500.0}});  // another client
    ClientDebtQuery q = query();
    q.skipInvoice = 9;
    const debts::ClientDebt d = debts::ComputeClientDebt(q);
    EXPECT_DOUBLE_EQ(d.debt, 70 + 50 - 25 + 25);
    EXPECT_DOUBLE_EQ(d.debtToDate, 70 + 50 + 25);
}

// Receipts 1 to 3 leave 10, 15 and 30 unused. Taking them all gives 100 - 55 = 45, up to and
// including the limit 75, before the limit 90. The debt to date is 90 under those three rules,
// because receipt 2, dated on the debt date itself, does not lower it.
TEST_F(ClientDebtTest, ReceiptRulesOfTheCallers) {
    invoice(1, "2024.01.10", 100, 0, "30");
    receipt(1, "2024.02.01", 10, 0);
    receipt(2, "2024.03.01", 20, 5);
    receipt(3, "2024.03.10", 30, 0);
    // Half a cent is left, which counts as nothing. The tolerance of 1e-9 below is tight enough to
    // notice if it were subtracted.
    receipt(4, "2024.01.01", 40, 39.995);                // used up
    receipt(5, "2024.01.01", 50, 0, {{"Avans", 0}});     // not an advance
    receipt(6, "2024.01.01", 60, 0, {{"Tpoz", ""}});     // not confirmed
    receipt(7, "2024.01.01", 70, 0, {{"Tpkodas", 6}});   // another client
    struct Case {
        ClientDebtQuery::Receipts rule;
        double debt, toDate;
    };
    const Case cases[] = {
        {ClientDebtQuery::Receipts::All, 100 - 10 - 15 - 30, 100 - 10},
        {ClientDebtQuery::Receipts::UpToLimit, 100 - 10 - 15, 100 - 10},
        {ClientDebtQuery::Receipts::BeforeLimit, 100 - 10, 100 - 10},
        {ClientDebtQuery::Receipts::None, 100, 100},
    };
    for (const Case &k : cases) {
        ClientDebtQuery q = query();
        q.receipts = k.rule;
        q.receiptLimit = "2024.03.01";
        const debts::ClientDebt d = debts::ComputeClientDebt(q);
        EXPECT_NEAR(d.debt, k.debt, 1e-9) << int(k.rule);
        EXPECT_NEAR(d.debtToDate, k.toDate, 1e-9) << int(k.rule);
    }
}

// The cut-off is exclusive: an invoice dated on that very day is left out, so the result is 100
// and not 150.
TEST_F(ClientDebtTest, ACutOffLeavesLaterInvoicesOut) {
    invoice(1, "2024.01.10", 100, 0, "30");
    invoice(2, "2024.03.01", 50, 0, "30");
    ClientDebtQuery q = query();
    q.invoicesBefore = "2024.03.01";
    EXPECT_DOUBLE_EQ(debts::ComputeClientDebt(q).debt, 100);
}

// The result is the earlier of the two dates: a future invoice date gives today.
TEST(DebtDateTest, TheInvoiceDateOrTodayWhenLater) {
    core::setClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(debts::DebtDate("2024.03.04"), "2024.03.04");
    EXPECT_EQ(debts::DebtDate("2024.03.05"), "2024.03.05");
    EXPECT_EQ(debts::DebtDate("2024.12.31"), "2024.03.05");
    // No fixture stands behind this test, so the fixed time is taken back here.
    core::setClock(QDateTime());
}

}  // namespace
