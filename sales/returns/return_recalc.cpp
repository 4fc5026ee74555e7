/*
 * Turns the goods rows into ledger lines and totals without reading a database; what it needs from
 * settings and VAT codes comes in the context. The loop takes each row through cost and discount,
 * then the goods lines, then VAT, and each amount goes through AddReturnEntry, which merges equal
 * keys. The totals grow in the same pass and the grand total is derived after it.
 */
#include "sales/returns/return_recalc.h"

#include "documents/amounts.h"

#include <cmath>

namespace sales {

void AddReturnEntry(QList<SalesReturnAccount> &rows, const QString &account, const QString &corresponding, int department,
                    double debit, double credit, int project, int object, const QString &item) {
    // The test is on the amounts of this call, not on the row's running sum, and takes sizes, so
    // the negative entries for contained VAT pass.
    if (std::fabs(debit) < 0.01 && std::fabs(credit) < 0.01) return;
    SalesReturnAccount *row = nullptr;
    for (SalesReturnAccount &r : rows)
        if (r.Saskaita == account && r.KSask == corresponding && r.Pkodas == department && r.Projekt == project &&
            r.Objekt == object && r.Istraipsnis == item)
            row = &r;
    if (!row) {
        SalesReturnAccount n;
        n.Saskaita = account;
        n.KSask = corresponding;
        n.Pkodas = department;
        n.Projekt = project;
        n.Objekt = object;
        n.Istraipsnis = item;
        rows.append(n);
        // Taken after the append, which may move the list's storage.
        row = &rows.last();
    }
    if (debit != 0) row->Dsuma += debit;
    if (credit != 0) row->Ksuma += credit;
}

double ReturnRowDiscount(const SalesReturnLine &line, int discountMode) {
    // A sum of 200 at 5 per cent gives 10.00.
    return discountMode == 1 ? documents::round2(line.Suma * line.Proc * 0.01) : 0;
}

ReturnRecalcResult RecalcReturn(QList<SalesReturnLine> &lines, const ReturnRecalcContext &ctx) {
    ReturnRecalcResult out;
    ReturnTotals &t = out.totals;
    QList<SalesReturnAccount> &rows = out.accounts;
    const int kind = ctx.buyerKind;
    for (SalesReturnLine &l : lines) {
        // Such a row adds nothing, not even its cost, and its PVMSuma stays as it was.
        if (std::fabs(l.Suma) < 0.009) continue;
        const int P = l.Pkodas;
        auto E = [&](const QString &account, const QString &corresponding, int department, double debit,
                     double credit) {
            AddReturnEntry(rows, account, corresponding, department, debit, credit, l.Projekt, l.Objekt, l.Istraipsnis);
        };
        t.lineSums += l.Suma;
        if (l.Tara) t.packaging += l.Suma;
        const double c = documents::round2(l.Savikaina * l.GrazKiekis);
        t.cost += c;
        const int k = ctx.returnDepartment != 0 ? ctx.returnDepartment : P;
        const double d = ReturnRowDiscount(l, ctx.discountMode);
        t.discount += d;
        if (kind != kInternalDepartment) {
            // The discount is added to the row's sum, here and in the VAT base: 200 with d 10
            // credits the debt 210 before VAT.
            if (std::fabs(d) > 0.009) {
                E(l.SkolSask, ctx.discountAccount, P, 0, d);
                E(ctx.discountAccount, QString(), P, d, 0);
            }
            if (ctx.salePrices) {
                E(l.SasK, QString(), P, l.Suma, 0);
                E(l.SkolSask, l.SasK, P, 0, l.Suma);
            } else {
                E(l.SasP, QString(), P, l.Suma, 0);
                E(l.SasK, QString(), k, c, 0);
                E(l.SasD, l.SasK, P, 0, c);
                E(l.SkolSask, l.SasP, P, 0, l.Suma);
            }
        } else {
            // An internal buyer gets cost lines only; without an account of its own, the stock
            // account stands on both sides.
            const QString a = !ctx.buyerAccount.trimmed().isEmpty() ? ctx.buyerAccount : l.SasK;
            E(l.SasK, QString(), P, c, 0);
            E(a, l.SasK, k, 0, c);
        }
        const auto code = ctx.vatCodes.constFind(l.Pvm);
        if (code == ctx.vatCodes.constEnd() || kind == kNotVatPayer) continue;
        double v = 0;
        if (code->added != 0 && kind != kVatInsideA && kind != kVatInsideB) {
            v = (l.Suma + d) * code->added * 0.01;
        } else {
            // VAT inside the sum: 121 at 21 gives 121 x 21 / 121 = 21. The negative pair lowers
            // the goods lines to 100, and the VAT pair below brings the debt back to 121.
            v = (l.Suma + d) * code->contained / (code->contained + 100);
            t.contained += documents::round2(v);
            if (kind != kInternalDepartment) {
                const QString side = ctx.salePrices ? l.SasK : l.SasP;
                E(side, QString(), P, -v, 0);
                E(l.SkolSask, side, P, 0, -v);
            }
        }
        QString vatAccount = code->salesAccount;
        if (ctx.salePrices) {
            if (!ctx.unsoldVatAccount.isEmpty() && kind != kInternalDepartment) {
                E(code->salesAccount, QString(), P, v, 0);
                E(ctx.unsoldVatAccount, code->salesAccount, P, 0, v);
            }
            vatAccount = l.SasK;
        }
        if (kind != kInternalDepartment && std::fabs(l.PVMSuma - v) > 0.009) l.PVMSuma = v;
        // Rounded per row, so two rows of 0.126 total 0.26, not 0.25.
        v = documents::round2(v);
        t.vat += v;
        if (std::fabs(v) > 0.009 && kind != kInternalDepartment) {
            E(vatAccount, QString(), P, v, 0);
            E(l.SkolSask, vatAccount, P, 0, v);
        }
    }
    // Contained VAT is already in the sums: 121 + 21 - 21 = 121.
    t.grand = t.lineSums + t.vat - t.contained;
    return out;
}

}  // namespace sales
