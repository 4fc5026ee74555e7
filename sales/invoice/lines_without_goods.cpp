/*
 * Rebuilds invoice lines that have no goods code from the account rows stored for the invoice. It
 * takes what the computed rows leave unexplained, picks the sales row with the largest shortfall
 * and tries candidate lines for it by running the whole invoice through `accountsOf` again. A
 * candidate is kept only if it shrinks the total difference and pushes no single row further off.
 * Accepted lines join the input of the next round, until the difference is gone or no untried
 * sales row is short.
 */
#include "sales/invoice/lines_without_goods.h"

#include "documents/amounts.h"
#include "sales/invoice/line_computation.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <utility>

namespace sales {

namespace {

// Half a cent: amounts are compared after rounding to cents, so a smaller difference counts as
// none.
constexpr double kLgCent = 0.005;

// Account rows by their pard3.db key (account, department, project, object,
// expense item), debit less credit.
using LgAmounts = QHash<QString, double>;

// The separator keeps neighbouring numbers apart, so department 1 with project 23 differs from 12
// with 3. Trimming and lower case let differently typed accounts and items meet.
QString lgKey(const QString &account, int department, int project, int object, const QString &item) {
    return account.trimmed().toLower() + u'\x1f' + QString::number(department) + u'\x1f' + QString::number(project) +
           u'\x1f' + QString::number(object) + u'\x1f' + item.trimmed().toLower();
}

// Stored less computed, debit positive. A computed row with no stored counterpart starts from 0
// and stays in the result with the opposite sign, so surplus rows count as differences too.
LgAmounts lgResidual(const LgAmounts &stored, const QList<AccountRow> &computed) {
    LgAmounts r = stored;
    for (const AccountRow &a : computed)
        r[lgKey(a.Saskaita, a.Pkodas, a.Projekt, a.Objekt, a.Istraipsnis)] -= a.Dsuma - a.Ksuma;
    for (double &v : r) v = documents::round2(v);
    return r;
}

// Absolute values, so that a debit difference can't cancel a credit one.
double lgSize(const LgAmounts &r) {
    double s = 0;
    for (double v : r) s += std::fabs(v);
    return s;
}

// No row further off than before.
bool lgNoneWorse(const LgAmounts &before, const LgAmounts &after) {
    for (auto i = after.constBegin(); i != after.constEnd(); ++i)
        if (std::fabs(i.value()) > std::fabs(before.value(i.key())) + kLgCent) return false;
    return true;
}

}  // namespace

QList<LineRow> RestoreLinesWithoutGoods(const LinesWithoutGoodsInput &in) {
    QList<LineRow> made;
    // An empty result also stands for "nothing to restore".
    if (in.stored.isEmpty() || !in.accountsOf) return made;

    LgAmounts stored;
    QHash<QString, const StoredAccountRow *> salesRow;  // the row on the sales side, of no kind
    QHash<QString, QString> debtorItems;                // debtor-side rows of kind "v" with an item
    for (const StoredAccountRow &s : in.stored) {
        const QString key = lgKey(s.account, s.department, s.project, s.object, s.item);
        stored[key] += s.debit ? s.amount : -s.amount;
        const bool salesSide = s.debit == in.reversed;
        // The first row of a key wins. The pointer refers into `in.stored`, which must stay
        // unchanged during the call.
        if (salesSide && s.kind.trimmed().isEmpty() && !salesRow.contains(key)) salesRow.insert(key, &s);
        if (!salesSide && s.kind == QLatin1String("v") && !s.item.trimmed().isEmpty()) debtorItems.insert(key, s.item);
    }
    LgAmounts residual = lgResidual(stored, in.accountsOf(in.lines));
    if (lgSize(residual) <= kLgCent) return made;

    // Each key gets one attempt, successful or not, which guarantees that the loop ends.
    QSet<QString> tried;
    for (;;) {
        // The sales row the lines fall shortest of.
        QString key;
        double shortfall = kLgCent;
        for (auto i = residual.constBegin(); i != residual.constEnd(); ++i) {
            // Missing credit is negative in the residual, hence the sign change; a reversed
            // invoice has its sales on the debit side.
            const double s = in.reversed ? i.value() : -i.value();
            if (s > shortfall && salesRow.contains(i.key()) && !tried.contains(i.key())) {
                shortfall = s;
                key = i.key();
            }
        }
        if (key.isEmpty()) break;
        tried.insert(key);
        const StoredAccountRow &row = *salesRow.value(key);
        QStringList items{QString()};
        for (const QString &item : std::as_const(debtorItems))
            if (!items.contains(item, Qt::CaseInsensitive)) items << item;
        // The null entry means no VAT code and comes first, so it wins when a code does equally
        // well.
        QList<const VatRate *> codes{nullptr};
        for (const VatRate &r : in.vatRates) codes << &r;

        // The net amount back in the invoice currency and with a contained
        // VAT; a cent either way when the rounding does not give it back.
        LineRow best;
        LgAmounts bestResidual;
        // A candidate must cut the difference by more than half a cent to count.
        double bestSize = lgSize(residual) - kLgCent;
        bool found = false;
        for (const double step : {0.0, -0.01, 0.01}) {
            for (const VatRate *rate : std::as_const(codes)) {
                double sum = shortfall * in.documentPerBase;
                // With a shortfall of 100, a rate of 1 and `Pvmpr2` 21, the sum becomes 121.00,
                // then 120.99 and 121.01 are tried.
                if (rate && rate->Pvmpr1 == 0 && rate->Pvmpr2 != 0) sum = sum * (100 + rate->Pvmpr2) / 100;
                sum = documents::round2(documents::round2(sum) + step);
                for (const QString &item : std::as_const(items)) {
                    LineRow l;
                    l.Suma = sum;
                    l.SasP = row.account;
                    l.Pkodas = row.department;
                    l.Projekt = row.project;
                    l.Objekt = row.object;
                    l.Istraipsnis = item;
                    l.Pvm = rate ? rate->PVMKod : 0;
                    QList<LineRow> lines = in.lines + made;
                    lines << l;
                    const QList<AccountRow> computed = in.accountsOf(lines);
                    const LgAmounts after = lgResidual(stored, computed);
                    const double size = lgSize(after);
                    if (size < bestSize && lgNoneWorse(residual, after)) {
                        // The line is named after the first computed row on its account.
                        for (const AccountRow &a : computed)
                            if (a.Saskaita.compare(row.account, Qt::CaseInsensitive) == 0) {
                                l.Pavadinimas = a.Pavadinimas;
                                break;
                            }
                        best = l;
                        bestResidual = after;
                        bestSize = size;
                        found = true;
                    }
                }
            }
            if (found && bestSize <= kLgCent) break;
        }
        // The residual is unchanged here, so the next largest untried row follows.
        if (!found) continue;
        made << best;
        residual = bestResidual;
        if (lgSize(residual) <= kLgCent) break;
    }
    return made;
}

}  // namespace sales
