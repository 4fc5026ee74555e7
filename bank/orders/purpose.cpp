/*
 * Builds the purpose text from left to right: an opening text, the expense item, then one piece
 * per paid document, each closed by "; ". Standing payments also supply the payment code.
 */
#include "bank/orders/purpose.h"

#include <cmath>

namespace bank {

Purpose MokejimoPaskirtis(const PurposeSettings &settings, const PurposeInput &input) {
    Purpose out;
    QString text;
    if (settings.debtAccountName && !input.accountName.isEmpty()) text = input.accountName + QStringLiteral("   ");
    // A comment takes the account name's place instead of following it.
    if (settings.comment && !input.comment.isEmpty()) text = input.comment + QStringLiteral("  ");
    if (!input.lines.isEmpty()) {
        const QString item = input.lines.first().Istraipsnis;
        if (settings.expenseItem && !item.trimmed().isEmpty()) text += QStringLiteral(" - ") + item + QStringLiteral("  ");
        bool firstInvoice = true;
        for (qsizetype i = 0; i < input.lines.size();) {
            const PurposeLine &first = input.lines.at(i);
            double sum = 0;
            qsizetype j = i;
            // Neighbouring lines of one document merge, so 100 and 50 on A1 give
            // "Sask.A1-24.01.05-150.00; ". Equal numbers must be adjacent to merge.
            for (; j < input.lines.size() && input.lines.at(j).Tfaktnr == first.Tfaktnr; ++j) sum += input.lines.at(j).Suma;
            QString piece;
            if (first.MPoz.trimmed() != QLatin1String("M")) {
                if (!first.Tfaktnr.trimmed().isEmpty()) {
                    piece = (firstInvoice ? QStringLiteral("Sask.") : QString()) + first.Tfaktnr;
                    firstInvoice = false;
                    if (settings.invoiceDate)
                        piece += QLatin1Char('-') + (first.FaktD.isValid() ? first.FaktD.toString(QStringLiteral("yy.MM.dd")) : QString());
                }
            } else if (input.standing) {
                // The callback is optional; calling an empty std::function would throw.
                if (const std::optional<StandingPayment> s = input.standing(first.Tfaktnr)) {
                    piece = s->Turinys;
                    out.code = s->Imoka;
                }
            }
            // A document whose lines cancel out, such as 100 and -100, adds no text.
            if (std::fabs(sum) > 0.001) {
                if (settings.invoiceSum) piece += QLatin1Char('-') + QString::number(sum, 'f', 2);
                text += piece + QStringLiteral("; ");
            }
            i = j;
        }
    }
    // The cut may fall inside a piece.
    out.text = text.left(255);
    return out;
}

}  // namespace bank
