/*
 * Turns the rows of a purchase return into paired debit and credit account rows and totals,
 * touching no table. RecalcPurchaseReturn books from the sum of each row, while BookFifoRow books
 * from the cost the lots gave up and settles the difference against the row's sum. Both take the
 * VAT of a row from PurchaseReturnRowVat and post through AddReturnEntry, which merges by key, so
 * the order of calls decides the order of the account rows. The caller supplies one context with
 * accounts, VAT codes and supplier kind.
 */
#include "purchases/returns/return_recalc.h"

#include "documents/amounts.h"

#include <cmath>

namespace purchases {

namespace {

constexpr int kPrNoVat = 7;
constexpr int kPrVatInsideA = 8;
constexpr int kPrVatInsideB = 9;
constexpr int kPrInternal = 11;

// The unsold-goods VAT of a sale-price sum at the row's rate.
double prUnsoldVat(double saleSum, const RowVat &v, int kind) {
    // The sale sum has its VAT inside, so the rate is taken out of it: 121.00 at 21 gives 121 * 21
    // / 121 = 21.00.
    if (kind == kPrInternal || !v.applies) return 0;
    return documents::round2(saleSum * v.rate / (v.rate + 100));
}

}  // namespace

void AddReturnEntry(QList<PurchaseReturnAccount> &rows, const QString &account, const QString &corresponding,
                    int department, double debit, double credit, const QString &mark) {
    // Amounts under a cent on both sides add no row. Negative amounts pass, since the test is on
    // the absolute value.
    if (std::fabs(debit) < 0.01 && std::fabs(credit) < 0.01) return;
    PurchaseReturnAccount *row = nullptr;
    // Account, corresponding account and department form the key. Two stock credits of 10.00 and
    // 5.00 with the same key end as one row with Ksuma 15.00.
    for (PurchaseReturnAccount &r : rows)
        if (r.Saskaita == account && r.KSask == corresponding && r.Pkodas == department) row = &r;
    if (!row) {
        PurchaseReturnAccount n;
        n.Saskaita = account;
        n.KSask = corresponding;
        n.Pkodas = department;
        rows.append(n);
        row = &rows.last();
    }
    if (debit != 0) row->Dsuma += debit;
    if (credit != 0) row->Ksuma += credit;
    // The mark is not part of the key: the last call for a key sets it, and a call without a mark
    // leaves it empty.
    row->Pozymis = mark;
}

RowVat PurchaseReturnRowVat(const PurchaseReturnLine &l, const PurchaseReturnContext &ctx) {
    RowVat v;
    const auto code = ctx.vatCodes.constFind(l.Pvm);
    // An unknown VAT code, or a supplier of kind 7 or 11, returns the default with applies false,
    // and the callers then book no VAT for the row.
    if (code == ctx.vatCodes.constEnd() || ctx.supplierKind == kPrNoVat || ctx.supplierKind == kPrInternal) return v;
    v.applies = true;
    // VAT goes on top when the code has an added rate and the supplier's prices do not contain it:
    // 100.00 at 21 gives 21.00. Otherwise it is taken out of the sum: 121.00 with 21 contained
    // also gives 21.00. A code whose added rate is 0 takes the second way for other suppliers too.
    if (code->added != 0 && ctx.supplierKind != kPrVatInsideA && ctx.supplierKind != kPrVatInsideB) {
        v.rate = code->added;
        v.vat = l.Suma * code->added * 0.01;
    } else {
        v.contained = true;
        v.rate = code->contained;
        v.vat = l.Suma * code->contained / (code->contained + 100);
    }
    return v;
}

PurchaseReturnRecalc RecalcPurchaseReturn(QList<PurchaseReturnLine> &lines, const PurchaseReturnContext &ctx) {
    PurchaseReturnRecalc out;
    PurchaseReturnTotals &t = out.totals;
    QList<PurchaseReturnAccount> &rows = out.accounts;
    const int kind = ctx.supplierKind;
    for (PurchaseReturnLine &l : lines) {
        // A row without a sum books nothing and stays out of the totals, its sale sum included.
        if (std::fabs(l.Suma) < 0.009) continue;
        const int P = l.Pkodas;
        t.lineSums += l.Suma;
        t.saleSums += l.PardSuma;
        if (l.Tara) t.packaging += l.Suma;
        AddReturnEntry(rows, l.SkolSask, QString(), P, l.Suma, 0);
        AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, l.Suma, QString::fromLatin1(kBookMark));
        const RowVat v = PurchaseReturnRowVat(l, ctx);
        if (v.applies) {
            if (v.contained) t.contained += documents::round2(v.vat);
            const QString account = ctx.vatCodes.value(l.Pvm).purchaseAccount;
            out.vatAccount = account;
            if (std::fabs(l.PVMSuma - v.vat) > 0.009) l.PVMSuma = v.vat;
            // VAT is rounded row by row before it is added up, so the total equals the sum of the
            // booked amounts. PVMSuma above keeps the unrounded value.
            const double vat = documents::round2(v.vat);
            t.vat += vat;
            if (std::fabs(vat) > 0.009) {
                AddReturnEntry(rows, account, l.SkolSask, P, 0, vat);
                AddReturnEntry(rows, l.SkolSask, QString(), P, vat, 0);
            }
        }
        if (ctx.salePrices && std::fabs(l.PardSuma) > 0.009) {
            const QString a = !ctx.unsoldVatAccount.isEmpty() ? ctx.unsoldVatAccount : ctx.vatCodes.value(l.Pvm).salesAccount;
            // The part of the sale sum that comes from returning below the purchase price: bought
            // at 5.00, returned at 4.00, 10 pieces give 10.00.
            const double m = (l.PirkimKaina - l.Kaina) * l.GrazKiekis;
            const double w = prUnsoldVat(l.PardSuma, v, kind);
            if (std::fabs(w) > 0.009) {
                AddReturnEntry(rows, l.SasK, a, P, 0, w);
                AddReturnEntry(rows, a, QString(), P, w, 0);
            }
            if (std::fabs(m) > 0.009) {
                if (kind == kPrInternal) {
                    AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, m);
                    AddReturnEntry(rows, l.SkolSask, QString(), P, m, 0);
                } else {
                    AddReturnEntry(rows, l.SasK, ctx.discountAccount, P, 0, m);
                    AddReturnEntry(rows, ctx.discountAccount, QString(), P, m, 0);
                }
            }
            // What is left is markup, so that the stock account is credited with the full sale
            // sum. With a sale sum of 121.00, a row sum of 40.00, VAT 21.00 and discount 10.00,
            // the rest is 50.00, and 40 + 21 + 10 + 50 = 121.
            const double rest = l.PardSuma - l.Suma - w - m;
            if (std::fabs(rest) > 0.009) {
                AddReturnEntry(rows, l.SasK, ctx.markupAccount, P, 0, rest);
                AddReturnEntry(rows, ctx.markupAccount, QString(), P, rest, 0);
            }
        }
    }
    // Contained VAT is already in the line sums and is taken off once: 121 + 21 - 21 = 121,
    // against 100 + 21 - 0 = 121 for added VAT.
    t.grand = t.lineSums + t.vat - t.contained;
    return out;
}

void BookFifoRow(QList<PurchaseReturnAccount> &rows, const PurchaseReturnLine &l, const QList<LotTaken> &taken,
                 const PurchaseReturnContext &ctx) {
    const int P = l.Pkodas;
    const QString t = QString::fromLatin1(kBookMark);
    double q = 0;
    for (const LotTaken &x : taken) q += x.amount;
    q = documents::round2(q);
    // Positive when the supplier credits more than the goods cost in the lots, negative when less.
    // The row's own VAT is not booked in this function.
    const double d = documents::round2(l.Suma - q);
    double saleSum = 0;
    for (const LotTaken &x : taken) saleSum += x.saleSum;
    if (ctx.salePrices && std::fabs(saleSum) > 0.009) {
        // Per lot line: its own sale-price sum and cost.
        const RowVat v = PurchaseReturnRowVat(l, ctx);
        const QString a = !ctx.unsoldVatAccount.isEmpty() ? ctx.unsoldVatAccount : ctx.vatCodes.value(l.Pvm).salesAccount;
        for (const LotTaken &x : taken) {
            const double w = prUnsoldVat(x.saleSum, v, ctx.supplierKind);
            if (std::fabs(w) > 0.009) {
                AddReturnEntry(rows, l.SasK, a, P, 0, w);
                AddReturnEntry(rows, a, QString(), P, w, 0);
            }
            const double markup = x.saleSum - x.amount - w;
            if (std::fabs(markup) > 0.009) {
                AddReturnEntry(rows, l.SasK, ctx.markupAccount, P, 0, markup);
                AddReturnEntry(rows, ctx.markupAccount, QString(), P, markup, 0);
            }
        }
    }
    if (std::fabs(d) <= 0.009) {
        AddReturnEntry(rows, l.SkolSask, QString(), P, q, 0);
        AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, q, t);
    } else if (ctx.salePrices) {
        AddReturnEntry(rows, l.SkolSask, QString(), P, q, 0);
        AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, q, t);
        // At sale prices the difference goes to the markup account with its sign, so a loss of
        // 5.00 is booked as -5.00 on both rows.
        AddReturnEntry(rows, ctx.markupAccount, l.SkolSask, P, 0, d, t);
        AddReturnEntry(rows, l.SkolSask, QString(), P, d, 0);
    } else if (d > 0) {
        // Typed sum 50.00, cost 45.00: the debt account is debited 45 + 5, stock is credited 45
        // and SasP 5.
        AddReturnEntry(rows, l.SkolSask, QString(), P, q, 0);
        AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, q, t);
        AddReturnEntry(rows, l.SkolSask, QString(), P, d, 0);
        AddReturnEntry(rows, l.SasP, l.SkolSask, P, 0, d, t);
    } else {
        // Typed sum 40.00, cost 45.00: the supplier owes 40, and the missing 5 moves from stock to
        // SasD. Stock still falls by 45, and the 5 carries no book mark because it is not set
        // against the supplier's debt.
        AddReturnEntry(rows, l.SkolSask, QString(), P, l.Suma, 0);
        AddReturnEntry(rows, l.SasK, l.SkolSask, P, 0, l.Suma, t);
        AddReturnEntry(rows, l.SasD, QString(), P, std::fabs(d), 0);
        AddReturnEntry(rows, l.SasK, l.SasD, P, 0, std::fabs(d));
    }
}

}  // namespace purchases
