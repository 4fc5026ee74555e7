/*
 * Turns one invoice into balanced account postings, reading the chart of accounts and the VAT
 * rates only through the callbacks in ApprovalAccounts. A single debit account is settled for the
 * whole invoice, then each line credits VAT and sales and debits their sum, with the sides swapped
 * for a return. A required account that cannot be found ends the work with no lines at all.
 * ApprovalAccountRows then condenses the postings by account and analytics.
 */
#include "sales/approval/approval_lines.h"

#include "core/rounding.h"

#include <cmath>

namespace sales {

ApprovalLinesResult ApprovalLines(const ApprovalAccounts &a, const QList<ApprovalInputLine> &lines) {
    ApprovalLinesResult out;
    // An empty account counts as missing without asking the chart.
    const auto exists = [&](const QString &account) { return !account.isEmpty() && a.accountExists(account); };
    const QString &suffix = a.departmentSuffix;

    // The debit: cash, else the buyer's account; the department's sub-account
    // when the chart has it; the debtors default when the account is missing.
    QString d = a.cash ? a.defaultCash : (exists(a.clientAccount) ? a.clientAccount : a.defaultDebtors);
    if (!suffix.isEmpty() && exists(d + suffix))
        d += suffix;
    if (!exists(d)) {
        d = a.defaultDebtors;
        if (!exists(d)) {
            out.missingAccount = d;
            out.missing = true;
            return out;
        }
    }
    // Set before the lines are worked out and kept if one of them fails. An empty debit therefore
    // means that the debit account itself was missing, which ApproveInvoices tells apart from a
    // missing sales or VAT account.
    out.debit = d;

    const int credit = a.returned ? 1 : 2, debit = a.returned ? 2 : 1;
    for (const ApprovalInputLine &l : lines) {
        const int department = l.department != 0 ? l.department : a.invoiceDepartment;
        QString s = a.groupSalesAccount ? a.groupSalesAccount(l.goods) : QString();
        if (!suffix.isEmpty() && exists(s + suffix))
            s += suffix;
        if (!exists(s)) {
            s = a.defaultSales;
            if (!exists(s)) {
                out.missingAccount = s;
                out.missing = true;
                out.lines.clear();
                return out;
            }
        }
        double v = 0, contained = 0;
        QString t;
        const std::optional<ApprovalVatRate> rate = a.vatRate ? a.vatRate(l.vatCode) : std::nullopt;
        if (rate && a.clientType != 7) {
            if (rate->added != 0) {
                // VAT on top: rate 21 and amount 100 give v = 21, net 100 and a debit of 121.
                v = core::RoundToDecimals(2, rate->added * l.amount * 0.01);
            } else {
                // VAT inside the amount: rate 21 and amount 121 give 21 * 121 / 121 = 21, so net
                // is 100 and the debit is again 121.
                v = core::RoundToDecimals(2, rate->included * l.amount / (rate->included + 100));
                contained = v;
            }
            // After rounding, v is zero or at least a cent either way; the absolute value keeps
            // negative lines. Without VAT no VAT account is required.
            if (std::abs(v) > 0.009) {
                t = exists(rate->payable) ? rate->payable : a.defaultVat;
                if (!exists(t)) {
                    out.missingAccount = t;
                    out.missing = true;
                    out.lines.clear();
                    return out;
                }
            }
        }
        const auto post = [&](const QString &account, int side, const QString &text, double amount,
                              const QString &expenseItem) {
            out.lines.append({department, account, side, text, amount, l.project, l.object, expenseItem});
        };
        if (std::abs(v) > 0.009)
            post(t, credit, d, v, QString());
        const double net = l.amount - contained;
        post(s, credit, d, net, QString());
        post(d, debit, QString(), net + v, l.expenseItem);
    }
    return out;
}

QList<ApprovalLine> ApprovalAccountRows(const QList<ApprovalLine> &lines) {
    QList<ApprovalLine> rows;
    for (const ApprovalLine &l : lines) {
        ApprovalLine *found = nullptr;
        for (ApprovalLine &r : rows)
            if (r.account == l.account && r.side == l.side && r.department == l.department &&
                r.project == l.project && r.object == l.object && r.expenseItem == l.expenseItem) {
                found = &r;
                break;
            }
        if (!found) {
            rows.append(l);
            // The text names the opposite account of a single posting and is not part of the key,
            // so the merged row drops it.
            rows.last().text.clear();
            // Starting from zero sends the first amount through the same rounding as the later
            // ones.
            rows.last().amount = 0;
            found = &rows.last();
        }
        found->amount = core::RoundToDecimals(2, found->amount + l.amount);
    }
    return rows;
}

}  // namespace sales
