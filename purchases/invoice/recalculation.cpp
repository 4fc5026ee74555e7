/*
 * Works out a purchase invoice's totals from its lines, additional costs and advances and, in a
 * full run, the account lines and cost posting rows that go with them. Recalculate starts one
 * Recalculation, whose run() settles the accounts, goes through the lines, rounds the totals and
 * then books the conversion difference, the costs and the advances. The steps share the result r_
 * and the RecalcState, whose settlement, advance and VAT accounts they also change. Their order
 * matters, because later steps compare totals and accounts left by earlier ones.
 */
#include "purchases/invoice/recalculation.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "documents/amounts.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"

#include <cmath>

namespace purchases {

namespace {

double rcR2(double v) { return documents::round2(v); }

QString rcMark(const char *m) { return QString::fromLatin1(m); }

bool rcSameText(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// One run of the recalculation: the running totals and the rows it builds.
class Recalculation {
public:
    // s.lookups must not be null, as it is dereferenced here. State, settings and lookups are held
    // by reference and must outlive the run.
    Recalculation(RecalcState &s, bool full)
        : s_(s), cs_(s.settings ? *s.settings : core::companySettings()), lk_(*s.lookups), full_(full) {}

    RecalcResult run(const QList<LineRow> &lines, const QList<CostRow> &costs, const QList<AdvanceRow> &advances);

private:
    // Roles are 100 plus the position: poz1(111) reads purchase account 11, and poz2 does the same
    // with the sales accounts.
    QString poz1(int role) const { return cs_.purchaseAccount(role - 100).trimmed(); }
    QString poz2(int role) const { return cs_.salesAccount(role - 100).trimmed(); }
    bool exists(const QString &a) const { return lk_.accountExists(a); }
    // An amount of 200 at 35 per 100 units gives 70. Because of the rounding a converted total can
    // differ from its converted parts, which conversionDifference evens out.
    double toBase(double v) const { return rcR2(v * s_.rate / units()); }
    double units() const { return s_.units == 0 ? 1 : s_.units; }
    bool foreign() const { return s_.currency != 0; }
    int priceDecimals() const { return cs_.company.Pirk_Kain; }
    double roundP(double v) const { return core::RoundToDecimals(priceDecimals(), v); }

    // Does nothing in a quick run, so callers need no test of their own.
    void merge(const QString &account, int side, double amount, const char *mark, int pvm, const QString &counter,
               int department, int project, int object, const QString &item) {
        if (!full_) return;
        MergeAccountLine(r_.accounts, account, side, amount, rcMark(mark), pvm, counter, department, project, object,
                         item);
    }
    // Records a cost posting row with an empty cost code, and just in a full run with costsChanged
    // set.
    void posting(int supplier, int department, const QString &debit, const QString &credit, const char *kind,
                 const QString &item, double amount, bool set = false) {
        if (!full_ || !s_.costsChanged) return;
        AddCostAccountRow(r_.postingRows, supplier, department, debit, credit, QString(), rcMark(kind), item, amount,
                          set);
    }

    void advanceRateEffects(const QList<AdvanceRow> &advances);
    void lineAccounts(const LineRow &l, double a, double discount);
    void ComputeLineVat(LineRow &l, double base, bool current);
    void vatLines(const LineRow &l, const VatCode &code, double vb);
    void typedVatLines(const LineRow *current);
    void conversionDifference(const LineRow *current, const QString &firstItem);
    void costLines(const QList<CostRow> &costs, const LineRow *current);
    void advanceLines(const QList<AdvanceRow> &advances);

    RecalcState &s_;
    const core::CompanySettings &cs_;
    PurchaseLookups &lk_;
    bool full_;
    RecalcResult r_;
    bool costsExist_ = false;
};

RecalcResult Recalculation::run(const QList<LineRow> &input, const QList<CostRow> &costs,
                                const QList<AdvanceRow> &advances) {
    if (full_) {
        // The person's account counts when the term brings none; if it is not in the chart,
        // purchase account 11 is taken.
        if (!s_.personGiven || !s_.termAccount.isEmpty()) {
            SelectSettlementAccount(s_);
        } else {
            s_.settlementAccount = s_.personAccount;
            if (!exists(s_.settlementAccount)) s_.settlementAccount = poz1(111);
        }
    }
    r_.lines = input;
    if (s_.vatByHand) r_.vat = s_.typedVat;
    // Comes before the lines because it can replace the settlement account they are booked
    // against.
    if (s_.advancesOpen) advanceRateEffects(advances);
    costsExist_ = std::fabs(s_.costsTotal) > 0.009;

    const InvoiceCurrency currency{s_.currency, s_.rate, s_.units};
    QString firstItem;
    for (int i = 0; i < r_.lines.size(); ++i) {
        LineRow &l = r_.lines[i];
        // Price times quantity would be about 0 for a line without a quantity, so the line sum is
        // the VAT base there.
        double base = std::fabs(l.Kiekis) < 0.001 ? l.Suma : l.Kaina * l.Kiekis;
        if (firstItem.isEmpty() && !l.Istraipsnis.trimmed().isEmpty()) firstItem = l.Istraipsnis;
        double discount = 0;
        if (std::fabs(l.Nuolaida) > 0.009) {
            // Nuolaida is a signed percentage added to the price: price 10, quantity 5 and -10 at
            // rate 1 give 45 - 50 = -5, and the VAT base falls from 50 to 45.
            const double p1 = roundP((l.Kaina + l.Kaina * l.Nuolaida * 0.01) * s_.rate / units());
            const double p2 = roundP(l.Kaina * s_.rate / units());
            discount = rcR2(l.Kiekis * p1) - rcR2(l.Kiekis * p2);
            // The discount is a base-currency amount; the VAT base is in the
            // invoice currency.
            base += foreign() ? rcR2(discount / s_.rate * units()) : discount;
            r_.discount += discount;
        }
        // Typed VAT is already in the total and supplier kind 11 gets none, so in both cases the
        // lines keep the VAT they came with.
        if (!s_.vatByHand && s_.supplierKind != 11) ComputeLineVat(l, base, i == s_.currentLine);
        r_.net += l.Suma;
        const std::optional<VatCode> code = lk_.vatCode(l.Pvm);
        const double unitCost = ComputeUnitCost(l, code ? &*code : nullptr, priceDecimals());
        const BaseValues bv = ComputeBaseValues(l, unitCost, currency, priceDecimals());
        if (l.Tara) r_.packaging += bv.SumLt;
        r_.saleSum += l.PardSuma;
        if (full_) lineAccounts(l, bv.SumLt, discount);
    }
    // Points into r_.lines, which must not be resized from here on. It is null without a current
    // line, and the steps below then use department, project and object 0.
    const LineRow *current =
        s_.currentLine >= 0 && s_.currentLine < r_.lines.size() ? &r_.lines.at(s_.currentLine) : nullptr;
    if (full_ && s_.vatByHand) typedVatLines(current);

    r_.net = rcR2(r_.net);
    r_.supplierCredits = rcR2(r_.supplierCredits);
    r_.vat = rcR2(r_.vat);
    r_.costDifference = rcR2(r_.costDifference);
    if (!foreign()) {
        r_.baseNet = r_.net;
        r_.baseVat = r_.vat;
    } else {
        r_.baseNet = toBase(r_.net);
        r_.baseVat = toBase(r_.vat);
        if (full_) conversionDifference(current, firstItem);
    }
    if (full_) costLines(costs, current);

    r_.advancesCovered = rcR2(r_.advancesCovered);
    r_.baseNet = rcR2(r_.baseNet);
    r_.baseVat = rcR2(r_.baseVat);
    if (full_) {
        r_.advanceRateEffect = rcR2(r_.advanceRateEffect);
        advanceLines(advances);
        const double payable =
            r_.baseNet - s_.otherSuppliersCosts + r_.baseVat + r_.costDifference - r_.advancesCovered;
        // Set when the advances cover the invoice exactly: net 100 and VAT 21 less advances of 121
        // leave 0. An invoice with no net does not count.
        r_.box4 = std::fabs(r_.baseNet) > 0.001 && std::fabs(payable) < 0.001;
    }
    return r_;
}

// Sums what the advances cover and books their exchange rate effects. A row with almost no MokSuma
// is passed over whole, so its MokSuma2 is not counted either. The state's accounts change in a
// quick run as well.
void Recalculation::advanceRateEffects(const QList<AdvanceRow> &advances) {
    for (const AdvanceRow &a : advances) {
        if (std::fabs(a.MokSuma) <= 0.001) continue;
        if (!a.Bsask.trimmed().isEmpty()) s_.advanceAccount = a.Bsask.trimmed();
        const double x = a.KursoPasikeit;
        if (std::fabs(x) > 0.009) {
            r_.advanceRateEffect += x;
            // The sign picks the sides: -3 credits KursoSask and debits the advance account with
            // 3, while 3 does the reverse.
            if (x < 0) {
                merge(a.KursoSask, kCreditSide, -x, kRateEffectMark, 0, QString(), a.Pkodas, a.Projekt, a.Objekt,
                      a.Istraipsnis);
                merge(s_.advanceAccount, kDebitSide, -x, kVatMark, 0, QString(), a.Pkodas, a.Projekt, a.Objekt,
                      a.Istraipsnis);
                posting(s_.supplier, s_.headerDepartment, s_.advanceAccount, a.KursoSask, kVatMark, QString(), -x);
            } else {
                merge(a.KursoSask, kDebitSide, x, kAdvanceMark, 0, QString(), a.Pkodas, a.Projekt, a.Objekt,
                      a.Istraipsnis);
                merge(s_.advanceAccount, kCreditSide, x, kAdvanceMark, 0, QString(), a.Pkodas, a.Projekt, a.Objekt,
                      a.Istraipsnis);
                posting(s_.supplier, s_.headerDepartment, a.KursoSask, s_.advanceAccount, kAdvanceMark, QString(), x);
            }
        }
        r_.advancesCovered += a.MokSuma2;
    }
    // Done after the loop, so that the last advance's account is taken. With both accounts the
    // same, advanceLines then books nothing.
    if (s_.advanceFlag) s_.settlementAccount = s_.advanceAccount;
}

// Books one line: its base value a on the line account and the supplier's part on the settlement
// account. With PirkimaiPardKaina on, further entries bring the line account towards the sale
// value.
void Recalculation::lineAccounts(const LineRow &l, double a, double discount) {
    const QString settlement = s_.settlementAccount;
    const int deptP = s_.debtDepartment != 0 ? s_.debtDepartment : l.Padalinys;
    // Account 201 with suffix 05 gives 20105 if the chart has it, otherwise 201.
    const QString withSuffix = l.Bsask.trimmed() + l.SubSask.trimmed();
    const QString account = exists(withSuffix) ? withSuffix : l.Bsask.trimmed();
    // The extra pair uses Istraipsnis and Fondas as accounts, so both must be in the chart;
    // returns and charity go without it.
    const bool budgetPair = cs_.budgetInstitution && !s_.isReturn() && !s_.isCharity() &&
                            !l.Istraipsnis.trimmed().isEmpty() && !l.Fondas.trimmed().isEmpty() &&
                            exists(l.Istraipsnis) && exists(l.Fondas);
    if (s_.isReturn()) {
        merge(account, kCreditSide, a, kGoodsMark, 0, settlement, l.Padalinys, l.Projekt, l.Objekt, l.Istraipsnis);
    } else if (s_.isCharity()) {
        // Charity has no settlement entry: Fondas is its counter-account, and unless that is in
        // the chart the line gets no goods entry.
        if (!l.Fondas.trimmed().isEmpty() && exists(l.Fondas)) {
            merge(account, kDebitSide, a, kGoodsMark, 0, l.Fondas, l.Padalinys, l.Projekt, l.Objekt, l.Istraipsnis);
            merge(l.Fondas, kCreditSide, a, "", 2, QString(), deptP, l.Projekt, l.Objekt, QString());
        }
    } else {
        merge(account, kDebitSide, a, kGoodsMark, 0, settlement, l.Padalinys, l.Projekt, l.Objekt, l.Istraipsnis);
        if (budgetPair) {
            merge(l.Fondas, kCreditSide, a, "", 0, QString(), deptP, l.Projekt, l.Objekt, QString());
            merge(l.Istraipsnis, kDebitSide, a, "", 0, l.Fondas, deptP, l.Projekt, l.Objekt, QString());
        }
    }

    // Without additional costs the supplier is credited with the whole line value. With them a
    // also holds a cost share, so the supplier's part is worked out again from the price.
    double supplierAmount = a;
    if (costsExist_) {
        r_.purchaseTotal += rcR2(l.Kiekis * l.Kaina);
        supplierAmount = rcR2(l.Kiekis * roundP(l.Kaina * s_.rate / units()));
        posting(s_.supplier, l.Padalinys, account, settlement, "", l.Istraipsnis, supplierAmount);
        if (budgetPair) posting(kNoSupplier, l.Padalinys, l.Istraipsnis, l.Fondas, "", QString(), supplierAmount);
        // Finds what is left between the two parts and a: share 4, supplier part 100 and a 103.99
        // give 0.01, debited to purchase account 12. A negative rest is credited to purchase
        // account 15.
        const double d = l.PislLt + supplierAmount - a;
        r_.costDifference += d;
        if (std::fabs(d) > 0.009) {
            if (d > 0) {
                merge(poz1(112), kDebitSide, d, "", 2, settlement, s_.headerDepartment, 0, 0, QString());
                posting(kNoSupplier, s_.headerDepartment, poz1(112), account, "", QString(), d);
            } else {
                merge(poz1(115), kCreditSide, -d, "", 2, QString(), s_.headerDepartment, 0, 0, QString());
                posting(kNoSupplier, s_.headerDepartment, account, poz1(115), "", QString(), -d);
            }
        }
    }

    if (s_.isReturn()) {
        merge(settlement, kDebitSide, supplierAmount, "", 2, QString(), deptP, l.Projekt, l.Objekt, QString());
    } else if (!s_.isCharity()) {
        const int dept = cs_.PirkAvansBeKoresp ? s_.headerDepartment : deptP;
        merge(settlement, kCreditSide, supplierAmount, "", 2, QString(), dept, l.Projekt, l.Objekt, QString());
    }
    r_.supplierCredits += supplierAmount;

    if (cs_.PirkimaiPardKaina && std::fabs(l.PardSuma) > 0.009) {
        const double p = l.PardSuma;
        const std::optional<VatCode> code = lk_.vatCode(l.Pvm);
        const QString vatAccount = !poz2(115).isEmpty() ? poz2(115) : (code ? code->Pvmpard : QString());
        const double rate = code ? (code->Pvmpr1 != 0 ? code->Pvmpr1 : code->Pvmpr2) : 0;
        // The VAT is contained in the sale value: 121 at 21 percent gives 121 * 21 / 121 = 21.
        const double v = s_.supplierKind == 11 ? 0 : rcR2(p * rate / (100 + rate));
        if (std::fabs(v) > 0.009) {
            merge(account, kDebitSide, v, "", 0, vatAccount, l.Padalinys, l.Projekt, l.Objekt, QString());
            merge(vatAccount, kCreditSide, v, "", 0, QString(), l.Padalinys, l.Projekt, l.Objekt, QString());
            posting(kNoSupplier, l.Padalinys, account, vatAccount, "", QString(), v);
        }
        if (std::fabs(discount) > 0.009) {
            const QString discountAccount = s_.supplierKind == 11 ? settlement : poz1(113);
            merge(account, kDebitSide, std::fabs(discount), "", 0, discountAccount, l.Padalinys, l.Projekt,
                  l.Objekt, QString());
            merge(discountAccount, kCreditSide, std::fabs(discount), "", 0, QString(), l.Padalinys, l.Projekt,
                  l.Objekt, QString());
            posting(kNoSupplier, l.Padalinys, account, discountAccount, "", QString(), std::fabs(discount));
        }
        // The markup keeps the line's cost share in the line account.
        const double m = l.PardSuma - a + l.PislLt - v + discount;
        // With sale value 121, a 80, VAT 21, discount -5 and no cost share, m is 15, and 80 + 21 +
        // 5 + 15 brings the line account to 121.
        if (std::fabs(m) > 0.009) {
            merge(account, kDebitSide, m, "", 0, poz2(114), l.Padalinys, l.Projekt, l.Objekt, QString());
            merge(poz2(114), kCreditSide, m, "", 0, QString(), l.Padalinys, l.Projekt, l.Objekt, QString());
            posting(kNoSupplier, l.Padalinys, account, poz2(114), "", QString(), m);
        }
    }
}

// Stores the line's VAT in base currency and adds it to the total in the invoice currency. Quick
// runs do this too, but the account entries need a full run.
void Recalculation::ComputeLineVat(LineRow &l, double base, bool current) {
    if (s_.supplierKind == 7) {
        // Not a VAT payer: the lines carry no VAT.
        l.PVMSuma = 0;
        return;
    }
    double v = 0, vb = 0;
    const std::optional<VatCode> code = lk_.vatCode(l.Pvm);
    if (!code) {
        // Code 0 means none was chosen; another unknown code is reported and cleared on the line
        // returned to the caller.
        if (l.Pvm != 0) {
            r_.unknownVatCodes << l.Pvm;
            l.Pvm = 0;
        }
    } else {
        // Pvmpr1 comes on top: base 100 at 21 gives 21. When it is 0, Pvmpr2 is taken out of the
        // base: 121 at 21 gives 21 as well.
        if (code->Pvmpr1 != 0) {
            v = code->Pvmpr1 * base * 0.01;
        } else {
            v = base * code->Pvmpr2 / (code->Pvmpr2 + 100);
            r_.includedVat += rcR2(v * s_.rate / units());
        }
        v = rcR2(v);
        vb = rcR2(v * s_.rate / units());
        if (full_) vatLines(l, *code, vb);
    }
    // An amount already within 0.009 is left alone, except on the current line, which takes the
    // new value.
    if (current || std::fabs(l.PVMSuma - vb) > 0.009) l.PVMSuma = vb;
    r_.vat += v;
}

// Books the VAT on the purchase VAT account against the settlement account. When the buyer pays
// the VAT, the sales VAT account takes the other side, so the supplier is not credited with it.
void Recalculation::vatLines(const LineRow &l, const VatCode &code, double vb) {
    QString vatAccount = code.Pvmpirk;
    // A VAT account that is not in the chart gives way to purchase account 2. The state keeps the
    // last choice, which typedVatLines reads in a run with typed VAT.
    if (!exists(vatAccount)) vatAccount = poz1(102);
    s_.vatAccount = vatAccount;
    QString counter = s_.settlementAccount;
    if (s_.buyerPaysVat) {
        counter = code.Pvmpard;
        if (!exists(counter)) counter = poz2(102);
    }
    const int d = s_.debtDepartment != 0 ? s_.debtDepartment : l.Padalinys;
    if (s_.isReturn()) {
        merge(vatAccount, kCreditSide, vb, kVatMark, 2, counter, d, l.Projekt, l.Objekt, QString());
        merge(counter, kDebitSide, vb, "", 2, QString(), d, l.Projekt, l.Objekt, QString());
        return;
    }
    merge(vatAccount, kDebitSide, vb, kVatMark, 1, counter, d, l.Projekt, l.Objekt, QString());
    if (cs_.PirkAvansBeKoresp)
        merge(counter, kCreditSide, vb, "", 2, QString(),
              s_.debtDepartment != 0 ? s_.debtDepartment : s_.headerDepartment, 0, 0, QString());
    else
        merge(counter, kCreditSide, vb, "", 2, QString(), d, l.Projekt, l.Objekt, QString());
    // For kind 6 with a debt client the VAT stays out of the supplier's rows and goes under
    // kNoSupplier, against the debt client's account if one is given. Otherwise kCostVatMark tags
    // VAT the buyer pays, by which BookWriter::write keeps it out of the book lines.
    if (s_.supplierKind == 6 && s_.debtClientSet)
        posting(kNoSupplier, l.Padalinys, vatAccount,
                s_.debtClientAccount.trimmed().isEmpty() ? counter : s_.debtClientAccount, "", l.Istraipsnis, vb);
    else
        posting(s_.supplier, l.Padalinys, vatAccount, counter, s_.buyerPaysVat ? kCostVatMark : "", l.Istraipsnis,
                vb);
}

// Books the typed VAT as one sum on the current line's department, project and object. The VAT
// account is the one the state brings, since vatLines does not run with typed VAT.
void Recalculation::typedVatLines(const LineRow *current) {
    const double t = rcR2(foreign() ? toBase(s_.typedVat) : s_.typedVat);
    const int dept = current ? current->Padalinys : 0;
    const int project = current ? current->Projekt : 0;
    const int object = current ? current->Objekt : 0;
    const QString &settlement = s_.settlementAccount;
    if (s_.isReturn()) {
        merge(s_.vatAccount, kCreditSide, t, kVatMark, 2, settlement, dept, project, object, QString());
        merge(settlement, kDebitSide, t, "", 2, QString(), dept, project, object, QString());
    } else {
        merge(s_.vatAccount, kDebitSide, t, kVatMark, 1, settlement, dept, project, object, QString());
        if (cs_.PirkAvansBeKoresp)
            merge(settlement, kCreditSide, t, "", 2, QString(), s_.headerDepartment, 0, 0, QString());
        else
            merge(settlement, kCreditSide, t, "", 2, QString(), dept, project, object, QString());
    }
    // The supplier's row is written with set, so it replaces an amount under the same key instead
    // of adding to it.
    if (s_.supplierKind == 6 && s_.debtClientSet)
        posting(kNoSupplier, dept, s_.vatAccount,
                s_.debtClientAccount.trimmed().isEmpty() ? settlement : s_.debtClientAccount, "", QString(), t);
    else
        posting(s_.supplier, dept, s_.vatAccount, settlement, "", QString(), t, true);
}

// Books the gap between the converted total and the amounts credited line by line. Two lines of
// 1.00 at 0.333 credit 0.33 each, 0.66 together, while 2.00 converts to 0.67, so d is 0.01. The
// goods mark carries the entry into the book lines too.
void Recalculation::conversionDifference(const LineRow *current, const QString &item) {
    const double d = costsExist_ ? rcR2(toBase(r_.purchaseTotal) - r_.supplierCredits - r_.includedVat)
                                 : rcR2(r_.baseNet - r_.supplierCredits);
    if (std::fabs(d) <= 0.001) return;
    const int dept = current ? current->Padalinys : 0;
    const int hdr = s_.headerDepartment;
    const QString &settlement = s_.settlementAccount;
    const bool besKoresp = cs_.PirkAvansBeKoresp;
    QString first;
    if (d > 0) {
        if (s_.isReturn()) {
            first = poz1(114);
            merge(first, kCreditSide, d, kGoodsMark, 2, QString(), 0, 0, 0, item);
            merge(settlement, kDebitSide, d, "", 2, QString(), dept, 0, 0, item);
        } else {
            first = poz1(110);
            merge(first, kDebitSide, d, kGoodsMark, 2, QString(), dept, 0, 0, item);
            if (besKoresp) merge(settlement, kCreditSide, d, "", 2, QString(), hdr, 0, 0, item);
            else merge(settlement, kCreditSide, d, "", 2, QString(), dept, 0, 0, QString());
        }
    } else {
        // The settlement side keeps its direction and takes d with its minus, which lowers the sum
        // already booked there; the other account gets the positive amount.
        if (s_.isReturn()) {
            first = poz1(110);
            merge(first, kDebitSide, -d, kGoodsMark, 2, QString(), 0, 0, 0, QString());
            merge(settlement, kDebitSide, d, "", 2, QString(), dept, 0, 0, QString());
        } else {
            first = poz1(114);
            merge(first, kCreditSide, -d, kGoodsMark, 2, QString(), dept, 0, 0, item);
            merge(settlement, kCreditSide, d, "", 2, QString(), besKoresp ? hdr : dept, 0, 0, item);
        }
    }
    // d keeps its sign here; BookWriter::postPair swaps the accounts of a negative amount.
    posting(s_.supplier, dept, first, settlement, "", QString(), d, true);
}

// Credits the costs to the settlement account, or to the cost's own account when another supplier
// billed it; a return debits them. There is no opposite entry here, because the line values booked
// by lineAccounts include the cost shares.
void Recalculation::costLines(const QList<CostRow> &costs, const LineRow *current) {
    const int project = current ? current->Projekt : 0;
    const int object = current ? current->Objekt : 0;
    for (const CostRow &c : costs) {
        const bool ownAccount = !c.Bsask.trimmed().isEmpty() && c.Tiekejas != 0 && c.Tiekejas != s_.supplier;
        const QString credit = ownAccount ? c.Bsask.trimmed() : s_.settlementAccount;
        merge(credit, s_.isReturn() ? kDebitSide : kCreditSide, CostBaseAmount(c), "", 2, QString(),
              s_.headerDepartment, project, object, QString());
    }
}

// Books the covered amount on the advance and settlement accounts, unless nothing is covered, the
// advances equal the amount payable, or both accounts are the same. With 121 payable, 50 covered
// is booked and 121 is not.
void Recalculation::advanceLines(const QList<AdvanceRow> &advances) {
    const double covered = r_.advancesCovered;
    const double payable = r_.baseNet - s_.otherSuppliersCosts + r_.baseVat + r_.costDifference;
    if (std::fabs(covered) <= 0.009 || std::fabs(covered - payable) <= 0.009 ||
        rcSameText(s_.advanceAccount, s_.settlementAccount))
        return;
    for (const AdvanceRow &a : advances) {
        if (std::fabs(a.MokSuma2) <= 0.009) continue;
        const int d = cs_.MokPagalPadalinius ? a.Pkodas : s_.headerDepartment;
        merge(s_.advanceAccount, kCreditSide, a.MokSuma2, kAdvanceMark, 0, QString(), d, a.Projekt, a.Objekt,
              a.Istraipsnis);
        if (cs_.PirkAvansBeKoresp)
            merge(s_.settlementAccount, kCreditSide, a.MokSuma2, "", 2, QString(), d, a.Projekt, a.Objekt,
                  a.Istraipsnis);
        else
            merge(s_.settlementAccount, kDebitSide, a.MokSuma2, "", 0, s_.advanceAccount, d, a.Projekt, a.Objekt,
                  a.Istraipsnis);
        // The minus makes postPair swap the pair, so the ledger gets debit settlement, credit
        // advance.
        posting(s_.supplier, s_.headerDepartment, s_.advanceAccount, s_.settlementAccount, kAdvanceMark, QString(),
                -a.MokSuma2);
    }
}

}  // namespace

// Adds an amount to the row that agrees in accounts, department, project, object and expense item,
// or starts one. The side is not part of the key, so a row can hold both debit and credit; pbSide
// in purchase_book.cpp then nets them.
void MergeAccountLine(QList<AccountRow> &rows, const QString &account, int side, double amount, const QString &mark,
                      int pvm, const QString &counter, int department, int project, int object,
                      const QString &expenseItem) {
    if (std::fabs(amount) <= 0.001) return;
    const QString a = account.trimmed();
    const QString k = counter.trimmed();
    const QString item = expenseItem.trimmed();
    AccountRow *row = nullptr;
    for (AccountRow &r : rows) {
        if (r.Pkodas == department && r.Projekt == project && r.Objekt == object && rcSameText(r.Saskaita, a) &&
            rcSameText(r.Ksask, k) && rcSameText(r.Istraipsnis, item)) {
            row = &r;
            break;
        }
    }
    if (!row) {
        AccountRow r;
        r.Saskaita = a;
        r.Pkodas = department;
        r.Projekt = project;
        r.Objekt = object;
        r.Istraipsnis = item;
        rows << r;
        row = &rows.last();
    }
    (side == kDebitSide ? row->Dsuma : row->Ksuma) += amount;
    // The last call decides the mark and pvm, also for a row that was there before.
    row->Pkn = mark;
    row->Ksask = k;
    row->Pvm = pvm;
}

// Keeps one row per supplier, department, cost code and pair of accounts; kind and expense item
// are not in the key and follow the last call.
void AddCostAccountRow(QList<CostAccountRow> &rows, int supplier, int department, const QString &debit,
                       const QString &credit, const QString &costCode, const QString &kind,
                       const QString &expenseItem, double amount, bool set) {
    if (std::fabs(amount) < 0.001) return;
    CostAccountRow *row = nullptr;
    for (CostAccountRow &r : rows) {
        if (r.Tiekejas == supplier && r.Pkodas == department && rcSameText(r.IslKod, costCode) &&
            rcSameText(r.Bsask, debit) && rcSameText(r.Ksask, credit)) {
            row = &r;
            break;
        }
    }
    if (!row) {
        CostAccountRow r;
        r.Tiekejas = supplier;
        r.IslKod = costCode.trimmed();
        r.Pkodas = department;
        r.Bsask = debit.trimmed();
        r.Ksask = credit.trimmed();
        rows << r;
        row = &rows.last();
    }
    // On a row of 10 an amount of 4 gives 14, or 4 with set.
    row->Suma = rcR2(set ? amount : row->Suma + amount);
    row->Otipas = kind;
    row->Istraipsnis = expenseItem.trimmed();
}

// Picks the settlement account by precedence: cash term, term account, picked expense item, then
// the supplier's account with the department suffix. The advance account is set first, so the
// early returns leave it filled too.
void SelectSettlementAccount(RecalcState &s) {
    const core::CompanySettings &cs = s.settings ? *s.settings : core::companySettings();
    PurchaseLookups &lk = *s.lookups;
    auto exists = [&lk](const QString &a) { return lk.accountExists(a); };
    auto poz1 = [&cs](int role) { return cs.purchaseAccount(role - 100).trimmed(); };
    s.settlementAccount.clear();
    std::optional<core::CurrentClientRecord> client;
    if (s.supplier != 0) client = lk.client(s.supplier);
    const QString ksask2 = client ? client->Ksask2.trimmed() : QString();
    const QString ksask4 = client ? client->Ksask4.trimmed() : QString();
    s.advanceAccount = exists(ksask4) ? ksask4 : poz1(105);
    if (s.termType == QLatin1String(kTermCash)) {
        s.settlementAccount = !s.termAccount.trimmed().isEmpty() ? s.termAccount.trimmed() : poz1(106);
        return;
    }
    if (!s.termAccount.trimmed().isEmpty()) {
        s.settlementAccount = s.termAccount.trimmed();
        return;
    }
    // An advance invoice settles on the client's Ksask4, others on Ksask2; an account missing from
    // the chart gives way to purchase account 5 or 1.
    QString base = s.advanceFlag ? ksask4 : ksask2;
    if (!exists(base)) base = s.advanceFlag ? poz1(105) : poz1(101);
    if (s.expenseItemPick != 0) {
        s.settlementAccount = QString::number(s.expenseItemPick);
        return;
    }
    // Base 443 with suffix 01 gives 44301 if the chart has it, otherwise 443.
    s.settlementAccount = base + s.departmentSuffix.trimmed();
    if (!exists(s.settlementAccount)) s.settlementAccount = base;
}

// With full off no account rows are built, but the advances can still change accounts in the
// state.
RecalcResult Recalculate(const QList<LineRow> &lines, const QList<CostRow> &costs, const QList<AdvanceRow> &advances,
                         RecalcState &state, bool full) {
    return Recalculation(state, full).run(lines, costs, advances);
}

}  // namespace purchases
