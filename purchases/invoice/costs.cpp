/*
 * Spreads additional costs over the marked lines of a purchase invoice, and sets the supplier's
 * advances against what is owed. DistributeCosts takes each pending cost, adds its shares to the
 * lines and collects the matching debit and credit rows; ResetDistribution undoes this so that it
 * can run again. CoverWithAdvances uses the advances up in list order, and SetCoveredPurchase
 * recomputes a single advance from a given amount. All of them take currency, rate and settings
 * from the RecalcState, whose otherSuppliersCosts must be current before covering.
 */
#include "purchases/invoice/costs.h"

#include "core/company_settings.h"
#include "documents/amounts.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/recalculation.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace purchases {

namespace {

double coR2(double v) { return documents::round2(v); }

// Settings carried by the state take precedence over the company-wide ones.
const core::CompanySettings &coSettings(const RecalcState &s) {
    return s.settings ? *s.settings : core::companySettings();
}

// A rate is quoted for this many units, so base amounts convert as amount / rate * units: 100 at a
// rate of 25 for 10 units is 40. Zero counts as 1.
double coUnits(const RecalcState &s) { return s.units == 0 ? 1 : s.units; }

// After adding the amount, the row is found again by supplier, department, cost code and both
// accounts, and flagged. Kind and item are not compared, so rows that differ only in those are
// flagged too. The flag keeps rows without a cost code alive when DistributeCosts next clears such
// rows.
void addDistributionRow(QList<CostAccountRow> &rows, int supplier, int department, const QString &debit,
                        const QString &credit, const QString &code, const QString &kind, const QString &item,
                        double amount) {
    AddCostAccountRow(rows, supplier, department, debit, credit, code, kind, item, amount, false);
    for (CostAccountRow &r : rows)
        if (r.Tiekejas == supplier && r.Pkodas == department && r.IslKod == code.trimmed() &&
            r.Bsask == debit.trimmed() && r.Ksask == credit.trimmed())
            r.fromDistribution = true;
}

// The weight of a line under BySum, computed afresh from the line's present values in base
// currency.
double lineBaseSum(const LineRow &l, const RecalcState &s) {
    PurchaseLookups &lk = *s.lookups;
    const int decimals = coSettings(s).company.Pirk_Kain;
    const std::optional<VatCode> vat = lk.vatCode(l.Pvm);
    const double unitCost = ComputeUnitCost(l, vat ? &*vat : nullptr, decimals);
    return ComputeBaseValues(l, unitCost, InvoiceCurrency{s.currency, s.rate, s.units}, decimals).SumLt;
}

void recomputeSums(LineRow &l, const RecalcState &s) {
    const std::optional<VatCode> vat = s.lookups->vatCode(l.Pvm);
    ComputeLineSums(l, vat ? &*vat : nullptr, coSettings(s).company.Pirk_Kain);
}

// Gives each marked line its share of one cost, then posts the cost's VAT and the rounding
// remainder. The caller must make sure that total is not zero and was summed with the same method.
void distributeRow(QList<LineRow> &lines, const CostRow &c, double amount, double total, DistributionMethod method,
                   QList<CostAccountRow> &rows, RecalcState &s) {
    const core::CompanySettings &cs = coSettings(s);
    PurchaseLookups &lk = *s.lookups;
    // Has to come first, because the settlement account is read from the state just below.
    SelectSettlementAccount(s);
    int supplier = c.Tiekejas;
    QString credit = c.Bsask.trimmed().isEmpty() ? s.settlementAccount : c.Bsask.trimmed();
    // A cost without a supplier becomes the invoice supplier's debt, and the settlement account
    // then replaces even a credit account named on the cost.
    if (c.Tiekejas == 0 && s.supplier != 0) {
        supplier = s.supplier;
        credit = s.settlementAccount;
    }
    double rest = amount;
    int lastDepartment = 0;
    for (LineRow &l : lines) {
        if (!l.Pazymeta) continue;
        const double base = method == DistributionMethod::BySum ? lineBaseSum(l, s) : l.Kiekis;
        // Weights are read before the line's own cost fields change. A cost of 100 over three
        // lines of quantity 1 gives 33.33 each and leaves a rest of 0.01.
        const double part = coR2(amount * base / total);
        rest -= part;
        l.PislLt = coR2(l.PislLt + part);
        // Pisl is the invoice currency counterpart of PislLt; currency 0 is the base currency,
        // where both get the same share.
        l.Pisl = coR2(l.Pisl + (s.currency != 0 ? part / (s.rate == 0 ? 1 : s.rate) * coUnits(s) : part));
        recomputeSums(l, s);
        addDistributionRow(rows, supplier, l.Padalinys, l.Bsask, credit, c.Kodas, QString(), l.Istraipsnis, part);
        // Budget institutions get a second entry for the same share between the line's Istraipsnis
        // and Fondas accounts, tied to no supplier. Both accounts must exist, and returns and
        // charity are excluded.
        if (cs.budgetInstitution && !l.Istraipsnis.trimmed().isEmpty() && !l.Fondas.trimmed().isEmpty() &&
            !s.isReturn() && !s.isCharity() && lk.accountExists(l.Istraipsnis) && lk.accountExists(l.Fondas))
            addDistributionRow(rows, kNoSupplier, l.Padalinys, l.Istraipsnis, l.Fondas, QString(), QString(),
                               QString(), part);
        lastDepartment = l.Padalinys;
    }
    // VAT is posted once for the whole cost, under the last marked line's department, and does not
    // enter the line costs.
    if (std::fabs(c.PVMSuma) > 0.009) {
        const std::optional<VatCode> vat = lk.vatCode(c.PVMkodas);
        QString vatAccount = vat ? vat->Pvmpirk : QString();
        if (!lk.accountExists(vatAccount)) vatAccount = cs.purchaseAccount(2).trimmed();
        // A cost in the base currency is at rate 1 whatever its rate field holds.
        const double vatAmount = c.Vkodas == 0 ? c.PVMSuma
                                 : c.Vkiekis == 0 ? c.PVMSuma * c.Vkursas
                                                  : c.PVMSuma * c.Vkursas / c.Vkiekis;
        int vatSupplier = supplier;
        QString vatCredit = credit;
        // If the cost's supplier has Poztp 6, only the VAT row moves: it goes to no supplier and,
        // when one is set, to the separate debt account. The rows for the cost itself stay with
        // the supplier.
        if (s.settingsDebtClient != 0) {
            const std::optional<core::CurrentClientRecord> client = lk.client(supplier);
            if (client && client->Poztp == 6) {
                vatSupplier = kNoSupplier;
                if (!s.settingsDebtClientAccount.trimmed().isEmpty()) vatCredit = s.settingsDebtClientAccount;
            }
        }
        addDistributionRow(rows, vatSupplier, lastDepartment, vatAccount, vatCredit, c.Kodas,
                           QString::fromLatin1(kCostVatMark), QString(), coR2(vatAmount));
    }
    // Repeated subtraction leaves floating-point noise, so the rest is rounded before the test. It
    // can be negative: 200 over three equal lines gives 66.67 each and a rest of -0.01. Posting it
    // keeps the rows equal to the cost.
    rest = coR2(rest);
    if (std::fabs(rest) > 0.009)
        addDistributionRow(rows, supplier, lastDepartment, cs.purchaseAccount(15).trimmed(), credit, c.Kodas,
                           QString(), QString(), rest);
}

}  // namespace

DistributionOutcome DistributeCosts(QList<LineRow> &lines, QList<CostRow> &costs, QList<CostAccountRow> &rows,
                                    DistributionMethod method, RecalcState &s) {
    DistributionOutcome out;
    s.costsChanged = true;
    rows.removeIf([](const CostAccountRow &r) { return r.IslKod.isEmpty() && !r.fromDistribution; });
    for (CostRow &c : costs) {
        const double amount = CostBaseAmount(c);
        // Costs spread earlier count towards the totals but are not spread again, so repeated
        // calls do not double them.
        if (c.Paskirstyta) {
            out.baseTotal += amount;
            if (c.Tiekejas != 0 && c.Tiekejas != s.supplier) out.otherSuppliers += amount;
            continue;
        }
        if (!c.Paskirstyti || std::fabs(amount) < 0.01) continue;
        // Summed anew for each cost, because spreading the previous one has changed the lines.
        double total = 0;
        for (const LineRow &l : lines)
            if (l.Pazymeta) total += method == DistributionMethod::BySum ? lineBaseSum(l, s) : l.Kiekis;
        // With nothing marked, or weights that add up to zero, the shares could not be divided.
        // The cost is reported by code, stays out of the totals and remains pending for a later
        // call.
        if (std::fabs(total) < 0.001) {
            out.refused << c.Kodas;
            continue;
        }
        // A cost without a supplier of its own is the invoice supplier's.
        if (c.Tiekejas != 0 && c.Tiekejas != s.supplier) out.otherSuppliers += amount;
        out.baseTotal += amount;
        distributeRow(lines, c, amount, total, method, rows, s);
        c.Paskirstyti = false;
        c.Paskirstyta = true;
        c.PaskirstytaSuma = amount;
        c.Tiekejas2 = c.Tiekejas;
    }
    out.baseTotal = coR2(out.baseTotal);
    out.otherSuppliers = coR2(out.otherSuppliers);
    out.documentTotal =
        s.currency != 0 ? coR2(out.baseTotal / (s.rate == 0 ? 1 : s.rate) * coUnits(s)) : out.baseTotal;
    return out;
}

// Every cost becomes pending again, including those not selected before, and all account rows go,
// whether or not they came from a distribution.
void ResetDistribution(QList<LineRow> &lines, QList<CostRow> &costs, QList<CostAccountRow> &rows, RecalcState &s) {
    s.costsChanged = true;
    for (CostRow &c : costs) {
        c.Paskirstyti = true;
        c.Paskirstyta = false;
        c.PaskirstytaSuma = 0;
    }
    for (LineRow &l : lines) {
        l.Pisl = 0;
        l.PislLt = 0;
        recomputeSums(l, s);
    }
    rows.clear();
}

// The first loop clears old coverings and values each advance in the invoice currency; the second
// part uses them up. Returns the covered amount in base currency, unrounded.
double CoverWithAdvances(QList<AdvanceRow> &advances, const QList<LineRow> &lines, double net, double vat,
                         const RecalcState &s, bool byExpenseItem, const RateAt &rateAt) {
    const core::CompanySettings &cs = coSettings(s);
    const double rate = s.rate == 0 ? 1 : s.rate;
    const double units = coUnits(s);
    for (AdvanceRow &a : advances) {
        a.MokSuma = a.MokSuma2 = a.SumMokVal = a.SumDokVal = a.KursoPasikeit = 0;
        a.KursoSask.clear();
        if (a.Vkodas == s.currency) {
            a.AvansasDokVal = a.VSuma;
            a.VkursasDokData = rate / units;
        } else {
            const std::pair<double, int> r = rateAt(a.Vkodas);
            const double perUnit = r.second == 0 ? r.first : r.first / r.second;
            // Converts through the base currency: 100 at a rate of 1.2, on an invoice with a rate
            // of 2, is worth 60.
            a.AvansasDokVal = a.VSuma * perUnit / (rate / units);
            a.VkursasDokData = perUnit;
        }
    }
    double covered = 0;
    // Here m is the amount still to cover, in invoice currency; each advance gives at most its own
    // value until m runs out.
    auto cover = [&](double m, const QString *item) {
        for (AdvanceRow &a : advances) {
            if (std::fabs(m) < 0.001) break;
            if (item && a.Istraipsnis.trimmed().compare(item->trimmed(), Qt::CaseInsensitive) != 0) continue;
            const double take = std::min(a.AvansasDokVal, m);
            const double s2 = take * rate / units;
            double paid = 0, inPaymentCurrency = 0;
            const int payUnits = a.Vkiekis == 0 ? 1 : a.Vkiekis;
            if (a.Vkodas == s.currency) {
                paid = coR2(a.Vkursas * take / payUnits);
                inPaymentCurrency = take;
            } else {
                inPaymentCurrency = a.VkursasDokData == 0 ? 0 : s2 / a.VkursasDokData;
                paid = coR2(a.Vkursas * inPaymentCurrency / payUnits);
            }
            // The difference between the advance at the payment's rate and at the invoice's rate.
            // Taking 100 paid at 1.10 on an invoice at 1.08 gives 110 - 108 = 2, posted to
            // purchase account 8; a negative difference goes to account 7.
            const double d = paid - s2;
            if (std::fabs(d) > 0.009) {
                a.KursoSask = (d >= 0 ? cs.purchaseAccount(8) : cs.purchaseAccount(7)).trimmed();
                a.KursoPasikeit = coR2(d);
            }
            a.MokSuma2 = s2;
            a.MokSuma = paid;
            a.SumMokVal = inPaymentCurrency;
            a.SumDokVal = take;
            covered += s2;
            m -= take;
        }
    };
    const double otherInInvoiceCurrency = s.otherSuppliersCosts / rate * units;
    // Covering by item takes no other suppliers' costs off the line sums, so it is used only when
    // there are practically none.
    if (byExpenseItem && s.otherSuppliersCosts < 0.01) {
        // Each expense item's lines are covered by the advances of that item.
        QList<QString> items;
        QHash<QString, double> sums;
        for (const LineRow &l : lines) {
            const QString item = l.Istraipsnis.trimmed();
            // The list keeps the items in line order, which the hash does not.
            if (!sums.contains(item)) items << item;
            sums[item] += l.Suma + l.PVMSuma;
        }
        for (const QString &item : items) cover(sums.value(item), &item);
    } else {
        // Costs owed to others, and VAT the buyer pays itself, are not covered by this supplier's
        // advances: net 1000, VAT 210 and other costs of 50 leave 1160, or 950 when the buyer pays
        // the VAT.
        cover(net - otherInInvoiceCurrency + (s.buyerPaysVat ? 0 : vat), nullptr);
    }
    return covered;
}

// Works backwards from a covered amount in base currency to the invoice currency, the payment's
// currency and the exchange difference. The amount is not checked against what the advance has
// left.
void SetCoveredPurchase(AdvanceRow &a, double covered, const RecalcState &s, const RateAt &rateAt) {
    const core::CompanySettings &cs = coSettings(s);
    const double rate = s.rate == 0 ? 1 : s.rate;
    const double units = coUnits(s);
    a.MokSuma2 = covered;
    a.SumDokVal = coR2(covered / rate * units);
    const bool sameCurrency = a.Vkodas == s.currency;
    double payRate = rate, payUnits = units;
    if (!sameCurrency) {
        const std::pair<double, int> r = rateAt(a.Vkodas);
        payRate = r.first;
        payUnits = r.second == 0 ? 1 : r.second;
    }
    a.SumMokVal = sameCurrency ? a.SumDokVal : coR2(payRate == 0 ? 0 : covered / payRate * payUnits);
    a.MokSuma = coR2(a.Vkursas * a.SumMokVal / (a.Vkiekis == 0 ? 1 : a.Vkiekis));
    a.KursoSask.clear();
    a.KursoPasikeit = 0;
    if (s.currency != 0 || a.Vkodas != 0) {
        // Valued from the rounded currency sum, not from covered, so that rounding does not pass
        // for an exchange difference: 100 at a rate of 3 becomes 33.33, and both sides then come
        // to 99.99.
        const double b = sameCurrency ? a.SumMokVal * rate / units : a.SumMokVal * payRate / payUnits;
        const double d = a.MokSuma - b;
        if (std::fabs(d) > 0.009) {
            a.KursoSask = (d >= 0 ? cs.purchaseAccount(8) : cs.purchaseAccount(7)).trimmed();
            a.KursoPasikeit = coR2(d);
        }
    }
}

}  // namespace purchases
