/*
 * Turns the account texts of a report line into a ColumnText, and rounds, formats and adds up the
 * line's amounts. ParseColumnText strips its prefixes from the left, so the order of its tests is
 * the grammar: each test sees what the earlier ones left. The caller then keeps amounts through
 * RoundLineValue, shows them through FormatLineValue and adds the kept ones by line number through
 * SumLineParts. No state is held between calls.
 */
#include "tax/userreports/user_report_columns.h"

#include "core/rounding.h"
#include "tax/amount_texts.h"

#include <cmath>

namespace tax::userreports {

ColumnText ParseColumnText(const QString &text) {
    ColumnText c;
    QString t = text;
    // A literal ends the parsing at once, so no prefix or sign is looked for after it. Text that
    // is no number counts as 0.
    if (t.startsWith(u'~')) {
        c.literal = true;
        bool ok = false;
        const double v = numberOfText(t.mid(1), &ok);
        c.literalValue = ok ? v : 0;
        return c;
    }
    if (t.startsWith(QLatin1String("[mbud]"))) {
        c.source = SourceKind::PaymentMethod;
        t.remove(0, 6);
    } else if (t.startsWith(QLatin1String("[skolsask]"))) {
        c.source = SourceKind::DebtAccount;
        t.remove(0, 10);
    }
    if (t.startsWith(QLatin1String("[lik]"))) {
        c.balance = true;
        t.remove(0, 5);
    } else if (t.startsWith(QLatin1String("[deb]"))) {
        c.credit = false;
        t.remove(0, 5);
    } else if (t.startsWith(QLatin1String("[kre]"))) {
        c.debit = false;
        t.remove(0, 5);
    }
    if (t.contains(QLatin1String("-suma"))) {
        c.sumForm = true;
        c.sign = -1;
        t.remove(0, 6);
    } else if (t.contains(QLatin1String("suma"))) {
        c.sumForm = true;
        t.remove(0, 5);
    }
    // The text as the balance prefix reads it: the closing bracket still on.
    const QString withBracket = t;
    // For example "[deb]suma(2410;2420)" has lost "[deb]" and "suma(" by now and reads
    // "2410;2420)"; the chop leaves the two accounts.
    if (c.sumForm) t.chop(1);
    if (t.contains(u';')) {
        c.shape = AccountShape::List;
        const QStringList pieces = t.split(u';');
        // An empty last piece is dropped, so "2410;2420;" names two accounts. An empty piece
        // before the end stays in the list.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (i + 1 < pieces.size() || !pieces.at(i).isEmpty()) c.list << pieces.at(i);
        c.balanceAccount = withBracket.mid(withBracket.lastIndexOf(u';') + 1);
        return c;
    }
    qsizetype cut = t.indexOf(u'-');
    if (cut < 0) cut = t.indexOf(u':');
    if (cut >= 0) {
        c.shape = AccountShape::Range;
        c.from = t.left(cut);
        c.to = t.mid(cut + 1);
        c.balanceAccount = t;
        return c;
    }
    c.from = c.to = c.balanceAccount = t;
    return c;
}

double RoundLineValue(const QString &apval, double value) {
    if (apval == u"1") return core::RoundToDecimals(1, value);
    if (apval == u"0") return std::nearbyint(value);  // halves to the even neighbour
    if (apval == u"S") return std::trunc(value);
    // 12345 becomes 12.3 thousands and is kept as 12300.
    if (apval == u"T") return core::RoundToDecimals(1, value / 1000) * 1000;
    return core::RoundToDecimals(2, value);
}

QString FormatLineValue(const QString &apval, double value) {
    double shown = RoundLineValue(apval, value);
    QString mask = QStringLiteral("0.00");
    if (apval == u"1") mask = QStringLiteral("0.0");
    else if (apval == u"0" || apval == u"S") mask = QStringLiteral("0");
    else if (apval == u"T") {
        // Starts again from the unrounded value: 12345 is shown in thousands as 12.3, while the
        // sums keep 12300.
        shown = core::RoundToDecimals(1, value / 1000);
        mask = QStringLiteral("0.0");
    }
    // The test is made on the changed amount: 0.9 under "S" has become 0 and gives an empty text.
    return std::fabs(shown) <= 0.001 ? QString() : formatWithMask(shown, mask);
}

ColumnAmounts SumLineParts(const QString &formula, const ColumnSums &sums) {
    ColumnAmounts total{};
    for (const QString &part : formula.split(u'+')) {
        bool ok = false;
        int line = part.trimmed().toInt(&ok);
        if (!ok) line = 0;
        const auto it = sums.constFind(line);
        // A line number named twice in the formula is added twice.
        if (it == sums.constEnd()) continue;
        for (size_t c = 0; c < total.size(); ++c) total[c] += it.value()[c];
    }
    return total;
}

}  // namespace tax::userreports
