// The purpose text of a payment order from its comment, debt account and lines.
#include "bank/orders/purpose.h"

#include <gtest/gtest.h>

namespace {

using bank::PurposeLine;
using bank::PurposeSettings;

// The default date appears as 24.02.09 in the expected texts, and a poz of "M" makes the line a
// standing payment, looked up by the text in invoice.
PurposeLine line(const char *invoice, double sum, const QDate &date = QDate(2024, 2, 9), const char *poz = "") {
    PurposeLine l;
    l.Tfaktnr = QString::fromUtf8(invoice);
    l.Suma = sum;
    l.FaktD = date;
    l.MPoz = QString::fromLatin1(poz);
    return l;
}

TEST(PaymentPurpose, CasesWorkedByHand) {
    struct Case {
        const char *name;
        PurposeSettings settings;
        QString account;
        QString comment;
        QList<PurposeLine> lines;
        QString text;
        QString code;
    };
    // Switching the dates off keeps the expected texts short in the cases that are about something
    // else.
    PurposeSettings noDates;
    noDates.invoiceDate = false;
    PurposeSettings all;
    all.debtAccountName = true;
    all.expenseItem = true;
    // Copied from noDates, so both parts are off and only the invoice numbers remain: "F1; F2; ".
    PurposeSettings noSums = noDates;
    noSums.invoiceSum = false;
    QList<PurposeLine> withItem{line("F7", 10)};
    withItem[0].Istraipsnis = QStringLiteral("IS1");
    // Lines of one invoice are summed before they are written, so 100 and 50 give F1-150.00, and
    // 100 with -100 gives no piece. The prefix "Sask." stands once, before the first piece that
    // has an invoice number, which is why "-30.00; " comes ahead of it.
    const Case cases[] = {
        {"groups of one invoice summed", noDates, {}, {}, {line("F1", 100), line("F1", 50), line("F2", 20)},
         QStringLiteral("Sask.F1-150.00; F2-20.00; "), {}},
        {"invoice dates yy.mm.dd", PurposeSettings{}, {}, {}, {line("F1", 100)},
         QStringLiteral("Sask.F1-24.02.09-100.00; "), {}},
        {"a comment heads the text", noDates, {}, QStringLiteral("Už nuomą"), {line("F1", 5)},
         QStringLiteral("Už nuomą  Sask.F1-5.00; "), {}},
        {"the comment replaces the debt account's name", all, QStringLiteral("Tiekėjai"), QStringLiteral("Kom"), {},
         QStringLiteral("Kom  "), {}},
        {"no comment: the debt account's name", all, QStringLiteral("Tiekėjai"), {}, {},
         QStringLiteral("Tiekėjai   "), {}},
        {"the expense item after the prefix", all, {}, {}, withItem, QStringLiteral(" - IS1  Sask.F7-24.02.09-10.00; "),
         {}},
        {"a group summing to zero adds nothing", noDates, {}, QStringLiteral("K"), {line("F1", 100), line("F1", -100)},
         QStringLiteral("K  "), {}},
        {"no sums", noSums, {}, {}, {line("F1", 100), line("F2", 20)}, QStringLiteral("Sask.F1; F2; "), {}},
        {"a line without invoice number: an empty piece", noDates, {}, {}, {line("", 30), line("F2", 20)},
         QStringLiteral("-30.00; Sask.F2-20.00; "), {}},
        {"standing payments: their text, the last code", noDates, {}, {},
         {line("7", 12, {}, "M"), line("9", 3, {}, "M"), line("8", 1, {}, "M")},
         QStringLiteral("Nuoma-12.00; Šildymas-3.00; -1.00; "), QStringLiteral("2102")},
    };
    // Knows 7 and 9 but not 8. The unknown one contributes an empty text, "-1.00; ", and leaves
    // the code at 2102 from the line before, so a failed lookup does not clear it.
    const auto standing = [](const QString &code) -> std::optional<bank::StandingPayment> {
        if (code == QLatin1String("7")) return bank::StandingPayment{QStringLiteral("Nuoma"), QStringLiteral("2101")};
        if (code == QLatin1String("9")) return bank::StandingPayment{QStringLiteral("Šildymas"), QStringLiteral("2102")};
        return std::nullopt;
    };
    for (const Case &c : cases) {
        // The purpose is built from the four inputs in this order: debt account name, comment,
        // lines and the lookup.
        const bank::Purpose p = bank::MokejimoPaskirtis(c.settings, {c.account, c.comment, c.lines, standing});
        EXPECT_EQ(p.text, c.text) << c.name;
        EXPECT_EQ(p.code, c.code) << c.name;
    }
}

TEST(PaymentPurpose, CutAt255) {
    QList<PurposeLine> lines;
    // Each piece, such as "1000-24.02.09-1.00; ", has 20 characters, so 40 of them with the prefix
    // make 805, well past the limit. The temporary number lives until the end of the statement,
    // and line() has copied it by then.
    for (int i = 0; i < 40; ++i) lines << line(QByteArray::number(1000 + i).constData(), 1);
    // The lookup may be left empty, as no line here is a standing payment.
    const bank::Purpose p = bank::MokejimoPaskirtis(PurposeSettings{}, {{}, {}, lines, {}});
    EXPECT_EQ(p.text.size(), 255);
    EXPECT_TRUE(p.text.startsWith(QStringLiteral("Sask.1000-24.02.09-1.00; 1001-24.02.09-1.00; ")));
}

}  // namespace
