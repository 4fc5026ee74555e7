// The receipt's account lines and rate differences, as a pure function of
// its paid rows: the cases worked by hand from the rules.
#include "payments/account_lines.h"

#include <gtest/gtest.h>

namespace {

using payments::AccountLinesResult;
using payments::AccountRow;
using payments::PaidRow;
using payments::ReceiptAccountInputs;

// Feeds hand-made paid rows to BuildReceiptAccountLines and compares the account lines it returns,
// flattened by lineTexts to strings, in order. Each case starts from a new receiptInputs() and its
// setUp changes only what the case is about, so cases cannot affect each other. A row from paidRow
// owes the same sum in the document's and the base currency, may be paid in part, and belongs to
// invoice 501, the key under which the cash-basis test stores its invoice.
PaidRow paidRow(double skola, double paid, const QString &account = QStringLiteral("2410"), int department = 0) {
    PaidRow r;
    r.Skola = r.SkolaDokVal = skola;
    r.MoksumaLt = skola;
    r.MokSuma = paid;
    r.Bsask = account;
    r.Pkodas = department;
    r.Faktnr = 501;
    return r;
}

// The accounts all differ, so the account on a resulting line tells which input it came from.
ReceiptAccountInputs receiptInputs() {
    ReceiptAccountInputs in;
    in.moneyAccount = QStringLiteral("2710");
    in.clientAccount = QStringLiteral("4490");
    in.hasClient = true;
    in.gainAccount = QStringLiteral("5800");
    in.lossAccount = QStringLiteral("6800");
    in.bankChargesAccount = QStringLiteral("6810");
    return in;
}

// "account corresponding department D/K" per line, in their order.
QStringList lineTexts(const AccountLinesResult &r) {
    // An empty corresponding account shows as "-", which keeps the number of fields in a line
    // constant.
    QStringList out;
    for (const AccountRow &a : r.lines)
        out << QStringLiteral("%1 %2 %3 %4/%5")
                   .arg(a.Saskaita, a.Ksask.isEmpty() ? QStringLiteral("-") : a.Ksask)
                   .arg(a.Pkodas)
                   .arg(a.Dsuma, 0, 'f', 2)
                   .arg(a.Ksuma, 0, 'f', 2);
    return out;
}

TEST(ReceiptAccountLines, CasesWorkedByHand) {
    struct Case {
        const char *name;
        std::function<void(ReceiptAccountInputs &)> setUp;
        QStringList lines;
        double amount;
        double kurso;  // the first row's rate difference
    };
    const Case cases[] = {
        {"two base-currency invoices of one account: one line a side",
         [](ReceiptAccountInputs &in) {
             // Only what is paid is booked: 100 + 30 = 130, and the 20 still owed on the second
             // invoice makes no line.
             in.rows = {paidRow(100, 100), paidRow(50, 30)};
         },
         {"2410 2710 0 0.00/130.00", "2710 - 0 130.00/0.00"},
         130,
         0},
        {"100.00 USD booked at 1 paid at 1.02: a gain of 2.00",
         [](ReceiptAccountInputs &in) {
             in.currency = 2;
             // Money comes in at 100 * 1.02 = 102.00, the debt was booked at 100 * 1 = 100.00, and
             // the 2.00 between them is credited to the gain account. The amount stays 100, in the
             // receipt's currency.
             in.rate = 1.02;
             PaidRow r = paidRow(100, 100);
             r.Vkodas = 2;
             r.Vkursas = 1;
             in.rows = {r};
         },
         {"5800 2410 0 0.00/2.00", "2410 2710 0 0.00/100.00", "2710 - 0 102.00/0.00"},
         100,
         2.00},
        {"the same at 0.97: a loss of 3.00",
         [](ReceiptAccountInputs &in) {
             in.currency = 2;
             // Here 97.00 comes in against 100.00 booked, so the loss account is debited 3.00 and
             // the debits again equal the credits. Unlike the gain, the loss line names no
             // corresponding account.
             in.rate = 0.97;
             PaidRow r = paidRow(100, 100);
             r.Vkodas = 2;
             r.Vkursas = 1;
             in.rows = {r};
         },
         {"6800 - 0 3.00/0.00", "2410 2710 0 0.00/100.00", "2710 - 0 97.00/0.00"},
         100,
         -3.00},
        {"a row of 0.0005 makes nothing",
         [](ReceiptAccountInputs &in) { in.rows = {paidRow(100, 0.0005)}; },
         {},
         0,
         0},
        {"departments off: one line per account",
         [](ReceiptAccountInputs &in) {
             // The rows name departments 1 and 2, yet both fall under 0 and merge: 10 + 20 = 30.
             in.departments = false;
             in.rows = {paidRow(10, 10, QStringLiteral("2410"), 1), paidRow(20, 20, QStringLiteral("2410"), 2)};
         },
         {"2410 2710 0 0.00/30.00", "2710 - 0 30.00/0.00"},
         30,
         0},
        {"a financial department: money under it, the debtor under the row's",
         [](ReceiptAccountInputs &in) {
             in.financialDepartment = QStringLiteral("9");
             in.rows = {paidRow(10, 10, QStringLiteral("2410"), 1)};
         },
         {"2410 2710 1 0.00/10.00", "2710 - 9 10.00/0.00"},
         10,
         0},
        {"costs of 1.50: money credited, bank charges debited, no department",
         [](ReceiptAccountInputs &in) {
             // The costs get a pair of lines of their own and do not lower the amount, which stays
             // 10.
             in.costs = 1.50;
             in.rows = {paidRow(10, 10, QStringLiteral("2410"), 1)};
         },
         {"2410 2710 1 0.00/10.00", "2710 - 1 10.00/0.00", "2710 - 0 0.00/1.50", "6810 - 0 1.50/0.00"},
         10,
         0},
        {"an advance row without account takes the client's",
         [](ReceiptAccountInputs &in) {
             in.advance = true;
             // The empty account makes the row fall back on clientAccount, 4490.
             in.rows = {paidRow(10, 10, QString())};
         },
         {"4490 2710 0 0.00/10.00", "2710 - 0 10.00/0.00"},
         10,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptAccountInputs in = receiptInputs();
        c.setUp(in);
        const AccountLinesResult r = payments::BuildReceiptAccountLines(in);
        EXPECT_EQ(lineTexts(r), c.lines);
        EXPECT_DOUBLE_EQ(r.amount, c.amount);
        // A result may have no rows, and rows[0] must not be read then.
        if (!r.rows.isEmpty()) EXPECT_DOUBLE_EQ(r.rows[0].KursoPasikeit, c.kurso);
    }
}

// A personal enterprise books an invoice's income as it is paid: half paid,
// half of the class-7 line moves to class 5.
TEST(ReceiptAccountLines, APersonalEnterpriseMovesPaidIncome) {
    ReceiptAccountInputs in = receiptInputs();
    in.companyType = 3;
    // Half of the debt is paid, so half of the income line moves: 180 * 100 / 200 = 90.
    in.rows = {paidRow(200, 100)};
    payments::CashBasisInvoice invoice;
    invoice.net = 200;
    // Only the 7010 line is moved; the invoice's 2410 line adds nothing, and the 2410 credit below
    // comes from the payment.
    invoice.lines = {{QStringLiteral("7010"), 3, 180}, {QStringLiteral("2410"), 1, 200}};
    in.cashBasis.insert(501, invoice);
    const AccountLinesResult r = payments::BuildReceiptAccountLines(in);
    // The income pair comes before the payment lines, and 7010 turns into 5010: only the leading
    // digit changes.
    EXPECT_EQ(lineTexts(r), (QStringList{"7010 - 0 90.00/0.00", "5010 7010 0 0.00/90.00", "2410 2710 0 0.00/100.00",
                                     "2710 - 0 100.00/0.00"}));
}

}  // namespace
