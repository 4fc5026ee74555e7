// The payment-order selection over a small company: which payments and
// receipts become rows, their bank data and purpose, and the work table.
#include "bank/orders/order_selection.h"

#include "payments/payments_fixture.h"  // PrintTo of QString, shared with the other tests of the folder
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Selects payment orders from a small company and follows them into the work table. RunSelection
// checks the request, gathers payments with their lines, bank data and purpose text, and replaces
// the rows in the table; AddNegativeReceipts then appends to a selection that already stands. Both
// return an empty string on success and a message otherwise. SetUp plants payments that should be
// found beside ones that fail on a single point, so the expected row counts depend on exactly this
// data.
class OrderSelectionTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        const QString d = dataFolder();
        // Currency 0 is the one the payments carry in Vkodas, so this sign is what the rows show
        // in VZenklas.
        ASSERT_TRUE(testsupport::UpdateRow(d, QStringLiteral("valiuta.db"), {0}, {{"Zenklas", QStringLiteral("EUR")}},
                                           testsupport::SetBy::Text));
        InsertRow(d, "banks.db", {{"BankCode", "70440"}, {"BankInfo", "SEB bankas"}});
        InsertRow(d, "banks.db", {{"BankCode", "73000"}, {"BankInfo", "Swedbank"}});
        // The client's own record names its bank SEB, while the bank table calls 70440 SEB bankas.
        // The difference shows which source a row took the name from.
        InsertRow(d, "Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Ąžuolas"}, {"Ikodas", "300111222"},
                                     {"Sasknr1", "LT11"}, {"Banki", "70440"}, {"Boadr", "SEB"}, {"Adres", "Vilnius"},
                                     {"Ksask2", "4430"}});
        InsertRow(d, "SASK.DB", {{"BSASK", "4430"}, {"SAPAV", "Tiekėjai"}, {"SATIP", 1}});
        InsertRow(d, "tieksask.db", {{"Tiekejas", 7}, {"Bankas", "73000"}, {"Saskaita", "LT22"}});
        InsertRow(d, "asmenys.db", {{"Kodas", 3}, {"Pava", "Jonas Jonaitis"}, {"AKodas", "38001010000"}, {"Asask", "LT33"}});
        // The lines add up to 170 but the payment to 120.456, so a test can tell that the order's
        // sum comes from the payment. F1 appears twice to be merged in the purpose text.
        payment(10, "2024.03.05", 7, 0, 120.456, "", "Už prekes");
        line("mok2.db", 10, 501, "F1", 100);
        line("mok2.db", 10, 502, "F1", 50);
        line("mok2.db", 10, 503, "F2", 20);
        // Names the client's second account and has no comment, so it covers both the bank lookup
        // by account and a purpose made from invoices alone.
        payment(11, "2024.03.02", 7, 0, 30, "LT22", "");
        line("mok2.db", 11, 504, "F3", 30);
        payment(12, "2024.03.10", 0, 3, 40, "", "Avansas");
        line("mok2.db", 12, 0, "", 40);
        // Matches the method and the period but has no lines, which is enough to keep it out of
        // the selection.
        payment(13, "2024.03.06", 7, 0, 50, "", "be eilučių");
        // Differs in the payment method; its line below still carries Mbud 1, because line()
        // writes that value for all lines.
        payment(14, "2024.03.06", 7, 0, 50, "", "kitas būdas", 2);
        line("mok2.db", 14, 505, "F5", 50);
        payment(15, "2024.04.01", 7, 0, 50, "", "kitas mėnuo");
        line("mok2.db", 15, 506, "F6", 50);
        // Receipts: one negative, one positive.
        InsertRow(d, "ipl1.db", {{"Mnum", 20}, {"Mbud", 1}, {"Mdata", "2024.03.07"}, {"Tpkodas", 7}, {"Suma", -30.0},
                                 {"VSuma", -30.0}, {"Vkodas", 0}, {"Pnum", "G1"}, {"Tpoz", "T"}});
        line("ipl2.db", 20, 507, "F9", -30);
        InsertRow(d, "ipl1.db", {{"Mnum", 21}, {"Mbud", 1}, {"Mdata", "2024.03.07"}, {"Tpkodas", 7}, {"Suma", 30.0},
                                 {"VSuma", 30.0}, {"Pnum", "G2"}});
        line("ipl2.db", 21, 508, "F8", 30);
        // With this off the purpose text shows invoice numbers and sums without the date
        // 2024.02.09 that the lines hold.
        settings_.invoiceDate = false;
    }

    // A client or employee of 0 is stored as null, so a payment belongs to one or the other. The
    // payment number is the text of mnum.
    void payment(int mnum, const char *date, int client, int employee, double sum, const char *account,
                 const char *comment, int method = 1) {
        InsertRow(dataFolder(), "mok1.db", {{"Mnum", mnum}, {"Mbud", method}, {"Mdata", date}, {"Tpkodas", client ? QVariant(client) : QVariant()},
                                            {"MatAts", employee ? QVariant(employee) : QVariant()}, {"VSuma", sum}, {"Suma", sum},
                                            {"Vkodas", 0}, {"TSask", account}, {"Tekstas", comment},
                                            {"Pnum", QString::number(mnum)}, {"Tpoz", "T"}});
    }
    void line(const char *table, int mnum, int faktnr, const char *invoice, double sum) {
        InsertRow(dataFolder(), table, {{"Mnum", mnum}, {"Mbud", 1}, {"FaktNr", faktnr}, {"TfaktNr", invoice},
                                        {"Faktd", "2024.02.09"}, {"Suma", sum}});
    }
    // A request that passes all the input checks; tests change one field of it to make one check
    // fail.
    bank::SelectionRequest request() const {
        bank::SelectionRequest r;
        r.periodText = QStringLiteral("2024.03.01-2024.03.31");
        r.from = QStringLiteral("2024.03.01");
        r.to = QStringLiteral("2024.03.31");
        r.methodText = QStringLiteral("1");
        r.bankIndex = 0;
        r.bankText = QStringLiteral("Mano bankas");
        r.bankCode = QStringLiteral("74000");
        return r;
    }

    QTemporaryDir work_;
    bank::PurposeSettings settings_;
};

TEST_F(OrderSelectionTest, PaymentsOfTheMethodAndPeriodWithLines) {
    bank::OrderWorkTable table(work_.path());
    ASSERT_EQ(bank::RunSelection(dataFolder(), table, request(), settings_), QString());
    const QList<bank::OrderRow> rows = table.rows();
    // Payments 10, 11 and 12 remain: 13 has no lines, 14 another method and 15 a date after the
    // period.
    ASSERT_EQ(rows.size(), 3);
    // Oldest first: 11, 10, 12.
    const bank::OrderRow &other = rows.at(0);
    EXPECT_EQ(other.MNum, 11);
    EXPECT_EQ(other.ASask, QStringLiteral("LT22"));  // another account of the client: its bank from tieksask
    EXPECT_EQ(other.BankoKodas, QStringLiteral("73000"));
    EXPECT_EQ(other.Bankas, QStringLiteral("Swedbank"));
    EXPECT_EQ(other.Paskirtis, QStringLiteral("Sask.F3-30.00; "));

    const bank::OrderRow &main = rows.at(1);
    EXPECT_EQ(main.MNum, 10);
    EXPECT_EQ(main.MData, QDate(2024, 3, 5));
    // Rounded to cents from 120.456.
    EXPECT_DOUBLE_EQ(main.Suma, 120.46);
    EXPECT_EQ(main.ASask, QStringLiteral("LT11"));  // none on the payment: the client's main account
    EXPECT_EQ(main.BankoKodas, QStringLiteral("70440"));
    EXPECT_EQ(main.Bankas, QStringLiteral("SEB"));
    EXPECT_EQ(main.Tpav, QStringLiteral("UAB Ąžuolas"));
    EXPECT_EQ(main.Ikodas, QStringLiteral("300111222"));
    EXPECT_EQ(main.Adresas, QStringLiteral("Vilnius"));
    EXPECT_EQ(main.VZenklas, QStringLiteral("EUR"));
    // The comment comes first, then the invoices. The two F1 lines are summed, 100 + 50 = 150.00,
    // and F2 follows with its own 20.00.
    EXPECT_EQ(main.Paskirtis, QStringLiteral("Už prekes  Sask.F1-150.00; F2-20.00; "));
    EXPECT_TRUE(main.Formuoti);
    EXPECT_EQ(main.Tvirtinti, QStringLiteral("T"));
    EXPECT_EQ(main.Tipas, QStringLiteral("Paprastas"));
    EXPECT_EQ(main.Mokesciai, QStringLiteral("siuntėjo"));
    EXPECT_EQ(main.kind, bank::OrderRowKind::Payment);

    const bank::OrderRow &employee = rows.at(2);
    // TpKodas holds the employee's code here, so the kind has to be checked before it is read as a
    // client code.
    EXPECT_EQ(employee.TpKodas, 3);
    EXPECT_EQ(employee.kind, bank::OrderRowKind::EmployeePayment);
    EXPECT_EQ(employee.Tpav, QStringLiteral("Jonas Jonaitis"));
    EXPECT_EQ(employee.Ikodas, QStringLiteral("38001010000"));
    EXPECT_EQ(employee.ASask, QStringLiteral("LT33"));
    EXPECT_EQ(employee.BankoKodas, QStringLiteral("74000"));  // no bank of their own: the tab's
    EXPECT_EQ(employee.Bankas, QStringLiteral("Mano bankas"));
    EXPECT_EQ(employee.Adresas, QString());
    // The line has no invoice number, so nothing stands between the comment and the dash before
    // the sum.
    EXPECT_EQ(employee.Paskirtis, QStringLiteral("Avansas  -40.00; "));

    // The debt account's name heads the purpose without a comment.
    bank::PurposeSettings names = settings_;
    names.debtAccountName = true;
    // Returns the rows directly, without going through the work table, so the selection above is
    // not disturbed.
    const QList<bank::OrderRow> again = bank::SelectPayments(dataFolder(), request(), names);
    // The name is found through the client's Ksask2, 4430, which the account table calls Tiekėjai.
    EXPECT_EQ(again.at(0).Paskirtis, QStringLiteral("Tiekėjai   Sask.F3-30.00; "));
}

TEST_F(OrderSelectionTest, NegativeReceiptsAddedToAStandingSelection) {
    bank::OrderWorkTable table(work_.path());
    // Nothing has been selected yet, so there is no standing selection to add to and the call is
    // refused.
    EXPECT_EQ(bank::AddNegativeReceipts(dataFolder(), table, request(), settings_),
              QStringLiteral("Atrinkite pavedimus, kuriuos norėsite eksportuoti."));
    ASSERT_EQ(bank::RunSelection(dataFolder(), table, request(), settings_), QString());
    ASSERT_EQ(bank::AddNegativeReceipts(dataFolder(), table, request(), settings_), QString());
    QList<bank::OrderRow> rows = table.rows();
    ASSERT_EQ(rows.size(), 4);
    // Receipts go to the end instead of being sorted in: 20 is dated 2024.03.07 but follows
    // payment 12 of 2024.03.10. The positive receipt 21 is left out.
    EXPECT_EQ(rows.at(3).MNum, 20);
    EXPECT_EQ(rows.at(3).kind, bank::OrderRowKind::Receipt);
    // The order's sum is turned positive, -30 to 30.00, while the purpose keeps the sign of the
    // line. That is why two dashes follow F9 below.
    EXPECT_DOUBLE_EQ(rows.at(3).Suma, 30.0);
    EXPECT_EQ(rows.at(3).Paskirtis, QStringLiteral("Sask.F9--30.00; "));

    // Edits and marks stay in the work table; a new selection replaces all.
    rows[1].PNum = QStringLiteral("99");
    // The rows are a copy of the table's content, so an edit has to be written back with update()
    // to last.
    ASSERT_TRUE(table.update(rows[1]));
    table.markAll(false);
    rows = table.rows();
    EXPECT_EQ(rows.at(1).PNum, QStringLiteral("99"));
    EXPECT_FALSE(rows.at(0).Formuoti);
    ASSERT_EQ(bank::RunSelection(dataFolder(), table, request(), settings_), QString());
    // The receipt added earlier is gone as well; three payments are left out of the four rows.
    EXPECT_EQ(table.count(), 3);
    table.close();
    EXPECT_FALSE(table.isOpen());
    // A closed table counts as empty and can still be asked.
    EXPECT_EQ(table.count(), 0);
}

TEST_F(OrderSelectionTest, EveryLookupOnAnIndex) {
    bank::OrderWorkTable table(work_.path());
    // Has to exist before the two calls below so that their queries are seen.
    testsupport::QueryPlanCheck plans(dataFolder(), {"banks", "valiuta", "pastmok"});
    ASSERT_EQ(bank::RunSelection(dataFolder(), table, request(), settings_), QString());
    ASSERT_EQ(bank::AddNegativeReceipts(dataFolder(), table, request(), settings_), QString());
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Guards the check above: an empty list of violations would mean little if hardly any
    // statements had been watched.
    EXPECT_GE(plans.statements(), 16);
}

TEST_F(OrderSelectionTest, InputChecksInOrder) {
    // Spoils one field per case, so the message can be traced to that field. Blanks count as no
    // period, and -999 is refused as a method although it is a number.
    const struct {
        std::function<void(bank::SelectionRequest &)> change;
        const char *message;
    } cases[] = {
        {[](bank::SelectionRequest &r) { r.periodText = QStringLiteral("  "); }, "Nenurodytas formavimo laikotarpis."},
        {[](bank::SelectionRequest &r) { r.methodText.clear(); }, "Nenurodytas mokėjimo būdas."},
        {[](bank::SelectionRequest &r) { r.methodText = QStringLiteral("-999"); }, "Blogas mokėjimo būdas."},
        {[](bank::SelectionRequest &r) { r.methodText = QStringLiteral("1a"); }, "Blogas mokėjimo būdas."},
        {[](bank::SelectionRequest &r) { r.bankIndex = -1; }, "Nenurodytas bankas."},
    };
    bank::OrderWorkTable table(work_.path());
    // Fills the table first, so the cases below can show that a refused request leaves the three
    // rows in place.
    ASSERT_EQ(bank::RunSelection(dataFolder(), table, request(), settings_), QString());
    for (const auto &c : cases) {
        bank::SelectionRequest r = request();
        c.change(r);
        // The expected texts are plain char strings with Lithuanian letters, so they are converted
        // from UTF-8 before comparing.
        EXPECT_EQ(bank::RunSelection(dataFolder(), table, r, settings_), QString::fromUtf8(c.message));
        EXPECT_EQ(table.count(), 3) << c.message;  // the earlier rows stay
    }
}

}  // namespace
