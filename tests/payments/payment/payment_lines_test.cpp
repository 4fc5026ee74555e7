// The payment's account lines and rate differences, as a pure function of
// its paid rows: the cases worked by hand from the rules.
#include "payments/account_lines.h"

#include <gtest/gtest.h>

namespace {

using payments::AccountLinesResult;
using payments::AccountRow;
using payments::PaidRow;
using payments::PaymentAccountInputs;

PaidRow row(double skola, double paid, double baseOpen, const QString &account = QStringLiteral("4430")) {
    PaidRow r;
    r.Skola = skola;
    r.SkolaDokVal = skola;
    r.MoksumaLt = baseOpen;
    r.MokSuma = paid;
    r.Bsask = account;
    r.Faktnr = 1;
    return r;
}

PaymentAccountInputs base() {
    PaymentAccountInputs in;
    in.moneyAccount = QStringLiteral("2710");
    in.supplierAdvanceAccount = QStringLiteral("2440");
    in.hasClient = true;
    in.gainAccount = QStringLiteral("5801");
    in.lossAccount = QStringLiteral("6801");
    in.bankChargesAccount = QStringLiteral("6810");
    in.purchaseVatAccount = QStringLiteral("2441");
    return in;
}

QStringList lines(const AccountLinesResult &r) {
    QStringList out;
    for (const AccountRow &a : r.lines)
        out << QStringLiteral("%1 %2 %3/%4")
                   .arg(a.Saskaita, a.Ksask.isEmpty() ? QStringLiteral("-") : a.Ksask)
                   .arg(a.Dsuma, 0, 'f', 2)
                   .arg(a.Ksuma, 0, 'f', 2);
    return out;
}

// A foreign-currency invoice of 1000.00 USD at 3.00: open 3000.00 in the
// base currency, paid in full in USD at the payment's rate.
PaidRow dollars() {
    PaidRow r = row(1000, 1000, 3000);
    r.Vkodas = 2;
    r.Vkursas = 3.00;
    r.SkolaDokVal = 1000;
    return r;
}

TEST(PaymentAccountLines, CasesWorkedByHand) {
    struct Case {
        const char *name;
        std::function<void(PaymentAccountInputs &)> setUp;
        QStringList lines;
        double kurso;
    };
    const Case cases[] = {
        {"100.00 in the base currency", [](PaymentAccountInputs &in) { in.rows = {row(100, 100, 100)}; },
         {"4430 2710 100.00/0.00", "2710 - 0.00/100.00"}, 0},
        {"1000.00 USD at 3.00 paid at 3.10: a loss of 100.00",
         [](PaymentAccountInputs &in) {
             in.currency = 2;
             in.rate = 3.10;
             in.rows = {dollars()};
         },
         {"6801 2710 100.00/0.00", "4430 2710 3000.00/0.00", "2710 - 0.00/3100.00"}, -100.00},
        {"the same at 2.90: a gain of 100.00",
         [](PaymentAccountInputs &in) {
             in.currency = 2;
             in.rate = 2.90;
             in.rows = {dollars()};
         },
         {"5801 4430 0.00/100.00", "4430 - 3000.00/0.00", "2710 4430 0.00/2900.00"}, 100.00},
        {"a return of -50.00 with negative sums on the other side",
         [](PaymentAccountInputs &in) { in.rows = {row(-50, -50, -50)}; },
         {"4430 - 0.00/50.00", "2710 4430 50.00/0.00"}, 0},
        {"a line of 0.0009 is ignored", [](PaymentAccountInputs &in) { in.rows = {row(100, 0.0009, 100)}; }, {}, 0},
        {"costs of 5.00",
         [](PaymentAccountInputs &in) {
             in.costs = 5.00;
             in.rows = {row(100, 100, 100)};
         },
         {"4430 2710 100.00/0.00", "2710 - 0.00/105.00", "6810 2710 5.00/0.00"}, 0},
        {"a grower at 6 per cent paid 106.00: VAT of 6.00",
         [](PaymentAccountInputs &in) {
             in.grower = true;
             in.growerVatRate = 6;
             in.growerVatAccount = QStringLiteral("4492");
             in.rows = {row(106, 106, 106)};
         },
         {"4430 2710 106.00/0.00", "2710 - 0.00/106.00", "2441 4492 6.00/0.00", "4492 - 0.00/6.00"}, 0},
        {"an advance row without account takes the supplier's advance account",
         [](PaymentAccountInputs &in) {
             in.advance = true;
             in.rows = {row(10, 10, 10, QString())};
         },
         {"2440 2710 10.00/0.00", "2710 - 0.00/10.00"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaymentAccountInputs in = base();
        c.setUp(in);
        const AccountLinesResult r = payments::BuildPaymentAccountLines(in);
        EXPECT_EQ(lines(r), c.lines);
        if (!r.rows.isEmpty()) EXPECT_DOUBLE_EQ(r.rows[0].KursoPasikeit, c.kurso);
    }
}

}  // namespace
