/*
 * Turns the goods lines and advances of an open invoice into totals, formatted texts and account
 * rows. RecalcTotals drives the run: it settles the debtor account, posts the advances' rate
 * changes, walks the goods lines, then adds the currency rounding, nets the rows and posts the
 * advances used. Postings go through AddAccountLine, which merges them by key, so a later step can
 * raise or lower a row made earlier. TotalsContext keeps the debtor between runs, so a caller must
 * empty ctx.debtor after changing what it depends on. The prepaid flag is read at the start and
 * rewritten at the end, so a new value affects the accounts only from the next run.
 */
#include "sales/invoice/totals.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "documents/amounts.h"
#include "documents/vat_totals.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace sales {

namespace {

double totR2(double x)
{
    return documents::round2(x);
}

QString totMoney(double x, int width)
{
    return documents::paddedAmount(x, width);
}

// A sales account position (101 to 117); 107 falls back to 101, 117 to 111.
QString totPosition(const core::CompanySettings &s, int pos)
{
    // Positions are numbered from 101 but read from 1, so 106 reads salesAccount(6). Only 107 and
    // 117 have a fallback; another unset position comes back empty.
    QString a = s.salesAccount(pos - 100);
    if (a.isEmpty() && pos == 107)
        a = s.salesAccount(1);
    if (a.isEmpty() && pos == 117)
        a = s.salesAccount(11);
    return a;
}

// 5011 -> 3011: the prepaid form of an account of a type-3 company.
QString totLowerFirstDigit(const QString &account)
{
    // An empty account, or one starting with a letter, has no digit to lower and passes unchanged.
    if (account.isEmpty() || !account.at(0).isDigit())
        return account;
    QString a = account;
    a[0] = QChar(a.at(0).unicode() - 2);
    return a;
}

int totSwapSide(int side, bool reversed)
{
    // Only a return swaps sides. Callers that pick the side themselves for a return must use
    // AddAccountLine directly, or the swap would be applied twice.
    if (!reversed)
        return side;
    return side == kDebit ? kCredit : kDebit;
}

}  // namespace

// Searches from the newest row back, since repeated postings tend to hit recent rows. The amount
// may be negative: it then lowers its own side and does not move to the other one. A new row gets
// neither a name nor a kind here; RecalcTotals fills those in.
int AddAccountLine(QList<AccountRow> &rows, const QString &account, int side, double amount,
                   const QString &kSask, int projekt, int objekt, const QString &istraipsnis,
                   int department)
{
    int at = -1;
    for (int i = rows.size() - 1; i >= 0; --i) {
        const AccountRow &r = rows.at(i);
        // All six key parts must match. The texts are compared without regard to case, so a merged
        // row keeps the spelling of its first posting.
        if (r.Pkodas == department && r.Projekt == projekt && r.Objekt == objekt &&
            r.Saskaita.compare(account, Qt::CaseInsensitive) == 0 &&
            r.KSask.compare(kSask, Qt::CaseInsensitive) == 0 &&
            r.Istraipsnis.compare(istraipsnis, Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        AccountRow r;
        r.Saskaita = account;
        r.KSask = kSask;
        r.Pkodas = department;
        r.Projekt = projekt;
        r.Objekt = objekt;
        r.Istraipsnis = istraipsnis;
        rows.append(r);
        at = rows.size() - 1;
    }
    if (side == kDebit)
        rows[at].Dsuma += amount;
    else
        rows[at].Ksuma += amount;
    return at;
}

// Nets each row in place and keeps rows that come to zero. Debit 100 and credit 30 become debit
// 70; debit 50 and credit -20 become debit 70, because subtracting a negative side adds it.
void NetAccountLines(QList<AccountRow> &rows)
{
    for (AccountRow &r : rows) {
        if (std::fabs(r.Dsuma) > 0.001 && std::fabs(r.Ksuma) > 0.001) {
            if (r.Dsuma >= r.Ksuma) {
                r.Dsuma -= r.Ksuma;
                r.Ksuma = 0;
            } else {
                r.Ksuma -= r.Dsuma;
                r.Dsuma = 0;
            }
        }
    }
}

// Tries the sources in a fixed order and stops at the first that applies: client type 11, the
// accountable person, the payment term, the picked expense item, then the client's own account
// with the department suffix. The first two return before the advance account is set, so
// ctx.advanceAccount then keeps its earlier value.
void ResolveDebtorAccount(const InvoiceHeader &header, TotalsContext &ctx)
{
    const core::CompanySettings &s = ctx.settings ? *ctx.settings : core::companySettings();
    SalesLookups &lk = *ctx.lookups;
    auto exists = [&](const QString &a) { return !a.isEmpty() && lk.accountExists(a); };
    const bool prepaid = header.Avans == 1;

    if (ctx.clientType == 11) {
        ctx.debtor = ctx.clientDebtor;
        return;
    }
    // A person's account counts only when the term brings no account of its own. If neither it nor
    // purchase account 11 exists, the search goes on below.
    if (ctx.personSet && ctx.termAccount.isEmpty()) {
        ctx.debtor = ctx.personAccount;
        if (!exists(ctx.debtor))
            ctx.debtor = s.purchaseAccount(11);
        if (exists(ctx.debtor))
            return;
    }
    // An account taken from the advance rows outranks the client's, so it is left alone here.
    if (!ctx.advanceFromRows) {
        ctx.advanceAccount = ctx.clientAdvance;
        if (!exists(ctx.advanceAccount))
            ctx.advanceAccount = totPosition(s, 107);
    }
    // The suffixed cash-term account is only a candidate: with position 106 as 2710 and suffix 5
    // it tries 27105, and goes back to 2710 if that does not exist.
    if (ctx.termType == QLatin1String("K")) {
        ctx.debtor = ctx.termAccount.isEmpty() ? totPosition(s, 106) + ctx.departmentSuffix
                                               : ctx.termAccount;
        if (!exists(ctx.debtor))
            ctx.debtor = totPosition(s, 106);
        return;
    }
    // For other terms the term's account is taken as it stands, without checking that it exists.
    if (!ctx.termAccount.isEmpty()) {
        ctx.debtor = ctx.termAccount;
        return;
    }
    // The debtor without any suffix: the advance account for a prepaid invoice, otherwise the
    // client's, with position 107 or 101 when that one does not exist.
    auto plain = [&] {
        QString d = prepaid ? (ctx.advanceFromRows ? ctx.advanceAccount : ctx.clientAdvance)
                            : ctx.clientDebtor;
        if (!exists(d))
            d = totPosition(s, prepaid ? 107 : 101);
        return d;
    };
    ctx.debtor = plain();
    if (ctx.expenseItemPick != 0) {
        ctx.debtor = QString::number(ctx.expenseItemPick);
        return;
    }
    // The department's variant is used only if it exists; otherwise the plain account stays.
    const QString withSuffix = ctx.debtor + ctx.departmentSuffix;
    ctx.debtor = exists(withSuffix) ? withSuffix : plain();
}

// Starts the three sums from zero, so it can run repeatedly on the same totals without doubling
// them. The other totals are left as they are.
void RecalcWeightsAndExcise(const QList<LineRow> &lines, InvoiceTotals &t,
                            const core::CompanySettings &s)
{
    t.netWeight = t.grossWeight = t.excise = 0;
    for (const LineRow &l : lines) {
        t.netWeight += l.Netto2;
        t.grossWeight += l.Brutto2;
        t.excise += l.AkcizoSuma;
    }
    // A negative decimals setting is clamped to zero places.
    const int wd = s.company.Svoris_Decm;
    t.netWeightText = core::PadNumberLeft(QString::number(t.netWeight, 'f', qMax(0, wd)), 12);
    t.grossWeightText = core::PadNumberLeft(QString::number(t.grossWeight, 'f', qMax(0, wd)), 12);
    t.exciseText = totMoney(t.excise, 12);
}

// The order of steps matters: the debtor must be final before the lines are posted, the lines must
// be summed before the rounding difference is taken, and the advance rows need the rounded totals.
// Changes the header, lines and context passed in as well as returning the totals.
InvoiceTotals RecalcTotals(InvoiceHeader &header, QList<LineRow> &lines,
                           const QList<AdvanceRow> &advances, QList<AccountRow> &accounts,
                           TotalsContext &ctx)
{
    const core::CompanySettings &s = ctx.settings ? *ctx.settings : core::companySettings();
    SalesLookups &lk = *ctx.lookups;
    InvoiceTotals t;
    const bool reversed = ctx.termType == QLatin1String("G");
    const bool foreign = header.VKodas != 0;
    const double rate = header.Vkursas;
    // A zero unit count means the rate is for one unit.
    const double units = header.Vkiekis == 0 ? 1 : header.Vkiekis;
    const bool buyerPaysVat = header.IsKur == 1;
    const bool budget = s.budgetInstitution;
    const int companyType = s.companyType;

    // The account lines are rebuilt from nothing.
    accounts.clear();
    // Cleared before the debtor is resolved, so an account taken from advance rows in an earlier
    // run does not count as present now; the loop below sets it again.
    ctx.advanceFromRows = false;
    if (ctx.debtor.isEmpty())
        ResolveDebtorAccount(header, ctx);

    // Posts through the return swap, so the code below names the sides of an ordinary sale. The
    // kind is tested with isNull, so a default QString() leaves the row's kind alone.
    auto add = [&](const QString &account, int side, double amount, const QString &kSask,
                   int projekt, int objekt, const QString &item, int dept,
                   const QString &kind = QString()) {
        const int at = AddAccountLine(accounts, account, totSwapSide(side, reversed), amount, kSask,
                                      projekt, objekt, item, dept);
        // A row keeps the kind written on it last; rows of no kind write none.
        if (!kind.isNull())
            accounts[at].Otipas = kind;
    };

    // Sums the advances and posts their rate changes. An advance without an account uses the one
    // current at that point, from an earlier advance or from the context.
    if (ctx.advancesOpen) {
        QString seen;
        for (const AdvanceRow &a : advances) {
            if (std::fabs(a.MokSuma) <= 0.001)
                continue;
            if (!a.Bsask.isEmpty()) {
                // Each account is compared with the previous one given, so a single change of
                // account sets the flag, which later forces the advance rows even when the amounts
                // agree.
                if (!seen.isEmpty() && seen != a.Bsask)
                    t.differingAdvanceAccounts = true;
                seen = a.Bsask;
                ctx.advanceAccount = a.Bsask;
                ctx.advanceFromRows = true;
            }
            const double change = a.KursoPasikeit;
            // The sign picks the pair: a change of -5 debits position 109 and credits the advance
            // account by 5, while +5 credits position 108 and debits the advance account by 5.
            if (std::fabs(change) > 0.009) {
                t.rateChange += change;
                if (change < 0) {
                    add(totPosition(s, 109), kDebit, -change, QString(), a.Projekt, a.Objekt,
                        QString(), a.Pkodas, QStringLiteral("k"));
                    add(ctx.advanceAccount, kCredit, -change, totPosition(s, 109), a.Projekt,
                        a.Objekt, QString(), a.Pkodas, QStringLiteral("a"));
                } else {
                    add(totPosition(s, 108), kCredit, change, ctx.advanceAccount, a.Projekt,
                        a.Objekt, QString(), a.Pkodas, QStringLiteral("k"));
                    add(ctx.advanceAccount, kDebit, change, QString(), a.Projekt, a.Objekt,
                        QString(), a.Pkodas, QStringLiteral("a"));
                }
            }
            t.covered += a.MokSuma;
            t.coveredDocument += a.SumDokVal;
        }
        // A prepaid invoice posts its goods straight against the advance account, so no separate
        // transfer from advance to debtor is needed later.
        if (header.Avans == 1)
            ctx.debtor = ctx.advanceAccount;
    }
    t.advancesText = totMoney(t.covered, 12);
    // Copied only now, because the advances above may have replaced the debtor. The advance rows
    // further down change ctx.advanceAccount but not this copy.
    const QString debtor = ctx.debtor;

    // The debt department of a budget institution.
    int debtDept = 0;
    // Zero stands for no debt department. Text that is not a number, or a department the look-up
    // does not find, also leaves zero, and the lines' own departments are used.
    if (budget && !ctx.debtDepartment.trimmed().isEmpty()) {
        bool ok = false;
        const int d = ctx.debtDepartment.trimmed().toInt(&ok);
        if (ok && lk.department(d))
            debtDept = d;
    }

    // Read once: the VAT codes, the account names and the excise accounts.
    const QList<VatRate> rates = lk.vatRates();
    // When a VAT code occurs more than once, its first rate wins.
    QHash<int, VatRate> rateOf;
    for (const VatRate &r : rates)
        if (!rateOf.contains(r.PVMKod))
            rateOf.insert(r.PVMKod, r);
    QStringList checkAccounts;
    QStringList exciseCodes;
    for (const LineRow &l : lines) {
        if (budget) {
            checkAccounts << l.Istraipsnis << l.Fondas;
        }
        if (std::fabs(l.AkcizoSuma) > 0.009 && !exciseCodes.contains(l.AkcizoKodas))
            exciseCodes << l.AkcizoKodas;
    }
    for (const VatRate &r : rates)
        checkAccounts << r.Pvmpard;
    // QString() compares equal to any empty string, so this drops every blank account before the
    // look-up.
    checkAccounts.removeAll(QString());
    checkAccounts.removeDuplicates();
    const QHash<QString, QString> known = lk.accountNames(checkAccounts);
    const QHash<QString, QString> exciseAccount =
        exciseCodes.isEmpty() ? QHash<QString, QString>() : lk.exciseAccounts(exciseCodes);

    documents::VatTotals vatSlots;  // one per VAT code, in order of first use
    const QString pos102 = totPosition(s, 102);
    const QString pos115 = totPosition(s, 115);
    const QString pos112 = totPosition(s, 112);
    // What the last goods line used. The rounding and share rows after the loop belong to the
    // whole invoice and take their department, item and accounts from here.
    int lastDept = 0;
    QString lastItem;
    QString lastSales, lastCost;

    for (int i = 0; i < lines.size(); ++i) {
        LineRow &l = lines[i];
        const int dept = l.Pkodas;
        // LS is the line in the invoice currency, rounded to cents; B is the same line in the base
        // currency. The postings use base amounts.
        const double LS = totR2(l.Suma);
        const double B = LineBaseAmounts(l, header.VKodas, rate, header.Vkiekis,
                                         s.company.Pard_Kain).SumLt;
        const int pj = l.Projekt;
        const int ob = l.Objekt;
        const int debtorDept = debtDept != 0 ? debtDept : dept;
        // the rule's first row and its debtor row
        auto first = [&](const QString &acc, int side, double amount, const QString &kind,
                         int inDept) {
            add(acc, side, amount, debtor, pj, ob, QString(), inDept, kind);
        };
        auto debtorRow = [&](int side, double amount, const QString &kind) {
            add(debtor, side, amount, QString(), pj, ob, l.Istraipsnis, debtorDept, kind);
        };

        double MB = 0;
        double MS = 0;
        // The surcharge is a percentage of the line: at Proc 5 a line of 200 gives 10. MS joins
        // the amount the VAT is worked out on, MB goes to the postings.
        if (s.company.AntkPozymis == 1) {
            MB = totR2(l.Proc * B * 0.01);
            MS = totR2(l.Proc * LS * 0.01);
            t.surcharge += MB;
        }
        t.gross += LS;
        if (l.Tara)
            t.packaging += B;
        t.netWeight += l.Netto2;
        t.grossWeight += l.Brutto2;
        t.excise += l.AkcizoSuma;

        double V = 0;
        double VB = 0;
        double VI = 0;
        const auto found = rateOf.constFind(l.Pvm);
        if (found != rateOf.constEnd()) {
            const VatRate &vr = found.value();
            // Client types 8 and 9 always take the contained branch, even if the code has a rate
            // for added VAT. Only that branch sets VI, which is later taken out of the net and the
            // profit.
            if (vr.Pvmpr1 != 0 && ctx.clientType != 8 && ctx.clientType != 9) {
                V = documents::addedVat(LS + MS, vr.Pvmpr1);
                t.gross += V;
                VB = foreign ? documents::toBaseCurrency(V, rate, units) : V;
            } else {
                V = documents::containedVat(LS + MS, vr.Pvmpr2);
                t.included += V;
                VB = foreign ? documents::toBaseCurrency(V, rate, units) : V;
                VI = VB;
                t.includedBase += VB;
                if (vr.Pvmpr2 != 0) {
                    t.vatOnlyAdded = false;
                    ctx.pricedWithVatBox = true;
                }
            }
            if (s.PVMNuoBendrosSumos)
                vatSlots.group(l.Pvm).taxable += LS + MS;
        } else if (l.Pvm != 0) {
            core::ShowErrorByCode(7, QString::number(l.Pvm));
            // Clearing the unknown code keeps the next run from showing the same error again.
            l.Pvm = 0;
        }

        if (std::fabs(VB) > 0.001 && ctx.clientType != 11) {
            QString vatAccount;
            // The rate's own account is used only if the look-up above found it; otherwise VAT
            // goes to position 102.
            const QString pvmpard =
                found != rateOf.constEnd() && known.contains(found->Pvmpard) ? found->Pvmpard
                                                                              : pos102;
            if (s.PirkimaiPardKaina && l.NurMetodas != 0) {
                vatAccount = l.SasK;
                if (!pos115.isEmpty()) {
                    add(pvmpard, kCredit, VB, pos115, pj, ob, QString(), dept);
                    add(pos115, kDebit, VB, QString(), pj, ob, l.Istraipsnis, dept);
                }
            } else {
                vatAccount = pvmpard;
            }
            // With buyerPaysVat the debtor owes no VAT, so this pair is left out; the amount due
            // at the end leaves VAT out too.
            if (!buyerPaysVat) {
                first(vatAccount, kCredit, VB, QStringLiteral("1"), debtorDept);
                debtorRow(kDebit, VB, QStringLiteral("v"));
            }
        }

        if (l.NurMetodas == 1 || l.NurMetodas == 4) {
            // Contained VAT is not earnings: B 121, cost 60 and contained VAT 21 give a profit of
            // 40. Lines with other NurMetodas values keep the Pelnas they had.
            l.Pelnas = totR2(B - l.SvkSuma - VI);
            t.profit += l.Pelnas;
        }
        // A stored VAT within 0.009 of the new value stays, so recalculating does not disturb
        // small differences on other lines. The current line, and a line with no VAT stored,
        // always take the new value.
        if (ctx.clientType != 11 &&
            !(i != ctx.currentLine && l.PVMSuma != 0 && std::fabs(l.PVMSuma - VB) <= 0.009))
            l.PVMSuma = VB;

        t.net += LS;
        // Takes in both added and contained VAT, so sums that put this on top of the net must take
        // the contained part off again.
        t.vat += V;
        // N is net of contained VAT in the base currency: 121 with 21 contained gives 100.
        const double N = totR2((foreign ? B : LS) - VI);
        t.netBase += N;
        t.baseVat += VB;

        QString salesAcc = s.PirkimaiPardKaina && l.NurMetodas != 0 ? l.SasK : l.SasP;
        if (companyType == 3 && header.Avans == 1)
            salesAcc = totLowerFirstDigit(salesAcc);
        const QString stockAcc = l.SasK;
        // For client type 11 the goods are charged to the debtor account itself, or to the stock
        // account if there is none.
        QString costAcc = ctx.clientType == 11 ? (debtor.isEmpty() ? stockAcc : debtor) : l.SasD;

        if (budget) {
            if (known.contains(l.Istraipsnis) && known.contains(l.Fondas) &&
                ctx.termType != QLatin1String("G") && ctx.termType != QLatin1String("L")) {
                add(l.Istraipsnis, kCredit, B, l.Fondas, pj, ob, QString(), debtorDept,
                    QStringLiteral("i"));
                add(l.Fondas, kDebit, B, QString(), pj, ob, l.Istraipsnis, debtorDept);
            }
            if (l.NurMetodas == 0) {
                first(salesAcc, kCredit, N, QString(), dept);
                debtorRow(kDebit, N, QStringLiteral("v"));
            } else if (!s.BiudzetPajam) {
                // The margin over cost: B 121, unit cost 10, quantity 8 and VAT 21 give 121 - 80 -
                // 21 = 20. The cost part reaches the debtor separately, in the cost rows below.
                double M = s.PirkimaiPardKaina ? N : B - l.Savikaina * l.Kiekis;
                if (!s.PirkimaiPardKaina && ctx.pricedWithVatBox)
                    M -= l.PVMSuma;
                if (std::fabs(M) > 0.009) {
                    // These calls name the swapped sides themselves and so go past add.
                    if (reversed) {
                        // a return: the sales account takes the margin, the debtor the net
                        AddAccountLine(accounts, salesAcc, kDebit, M, debtor, pj, ob, QString(),
                                       dept);
                        const int at = AddAccountLine(accounts, debtor, kCredit, N, QString(), pj,
                                                      ob, l.Istraipsnis, debtorDept);
                        accounts[at].Otipas = QStringLiteral("v");
                    } else if (M > 0) {
                        first(salesAcc, kCredit, M, QString(), dept);
                        debtorRow(kDebit, M, QStringLiteral("v"));
                    } else {
                        // A negative margin of -15 debits 15 to the cost account and lowers the
                        // debtor's debit by 15.
                        add(costAcc.isEmpty() ? salesAcc : costAcc, kDebit, -M, QString(), pj, ob,
                            QString(), dept);
                        debtorRow(kDebit, M, QStringLiteral("v"));
                    }
                }
            }
        } else if (ctx.clientType != 11) {
            // Grows only in this branch, so it stays zero for budget institutions and for client
            // type 11. It caps the sales moved to the prepaid accounts below.
            t.salesTotal += N;
            first(salesAcc, kCredit, N, QString(), dept);
            const bool onlySales = companyType == 3 && t.covered > 0.009 && header.Avans != 1;
            const bool surchargeRows = !onlySales && !reversed && std::fabs(MB) > 0.009;
            if (surchargeRows)
                first(pos112, kCredit, MB, QString(), dept);
            debtorRow(kDebit, N, QStringLiteral("v"));
            if (!reversed && std::fabs(MB) > 0.009)
                add(debtor, kDebit, MB, QString(), pj, ob, QString(), dept, QStringLiteral("v"));
        }

        // Uses the same threshold as the collection of excise codes above, so each code needed
        // here was asked for. Both rows stay in the line's own department, even when a debt
        // department is set.
        if (std::fabs(l.AkcizoSuma) > 0.009) {
            const QString exAcc = exciseAccount.value(l.AkcizoKodas);
            add(debtor, kDebit, l.AkcizoSuma, QString(), pj, ob, l.Istraipsnis, dept);
            add(exAcc, kCredit, l.AkcizoSuma, debtor, pj, ob, QString(), dept);
        }

        if (!costAcc.isEmpty() && !stockAcc.isEmpty() && (l.NurMetodas == 1 || l.NurMetodas == 4) &&
            !(s.PirkimaiPardKaina && ctx.clientType != 11)) {
            // A line issued from lots posts the cost it was issued for.
            double C = 0;
            // Among the cases let in here, this setting leaves only client type 11, charged at the
            // line amount. Otherwise the issued cost is preferred, and unit cost times quantity
            // stands in when it is zero: 2.5 times 4 gives 10.
            if (s.PirkimaiPardKaina)
                C = B;
            else if (std::fabs(l.SvkSuma) > 0.001)
                C = totR2(l.SvkSuma);
            else
                C = totR2(l.Savikaina * l.Kiekis);
            t.costTotal += C;
            if (companyType == 3 && header.Avans == 1)
                costAcc = totLowerFirstDigit(costAcc);
            // Returns and lines without a positive cost get no cost rows, though C has already
            // entered costTotal.
            if (C > 0 && !reversed) {
                // With one account for sales and cost, the cost lowers the sales credit and makes
                // no debit: a sale of 100 costing 60 leaves a credit of 40 there and a credit of
                // 60 on stock.
                if (salesAcc == costAcc && s.company.PardNur == QLatin1String("2") && !budget) {
                    add(salesAcc, kCredit, -C, debtor, pj, ob, QString(), dept);
                    add(stockAcc, kCredit, C, debtor, pj, ob, QString(), dept);
                } else if (budget && s.BiudzetPajam) {
                    add(costAcc, kDebit, C, debtor, pj, ob, QString(), dept, QStringLiteral("s"));
                    add(debtor, kDebit, B, QString(), pj, ob, QString(), dept, QStringLiteral("v"));
                    first(salesAcc, kCredit, B, QString(), dept);
                    first(stockAcc, kCredit, C, QStringLiteral("s"), dept);
                } else if (budget) {
                    first(stockAcc, kCredit, C, QString(), dept);
                    debtorRow(kDebit, C, QStringLiteral("v"));
                } else {
                    add(costAcc, kDebit, C, QString(), pj, ob, QString(), dept, QStringLiteral("s"));
                    add(stockAcc, kCredit, C, costAcc, pj, ob, QString(), dept, QStringLiteral("s"));
                }
            }
        }
        lastDept = dept;
        lastItem = l.Istraipsnis;
        lastSales = salesAcc;
        lastCost = costAcc;
        ++t.lineCount;
    }

    // VAT from the total per rate, one slot per code.
    if (s.PVMNuoBendrosSumos) {
        // The line loop has already filled these sums, so they restart from zero before the slots
        // are added. The account rows keep the VAT posted per line.
        t.vat = t.baseVat = t.included = t.includedBase = 0;
        for (const documents::VatGroup &slot : vatSlots.groups()) {
            if (slot.taxable <= 0.009)
                continue;
            const auto vr = rateOf.constFind(slot.code);
            if (vr == rateOf.constEnd())
                continue;
            if (vr->Pvmpr1 != 0 && ctx.clientType != 8 && ctx.clientType != 9) {
                const double V = documents::addedVat(slot.taxable, vr->Pvmpr1);
                t.vat += V;
                t.baseVat += foreign ? documents::toBaseCurrency(V, rate, units) : V;
            } else {
                const double V = documents::containedVat(slot.taxable, vr->Pvmpr2);
                t.included += V;
                const double VB = foreign ? documents::toBaseCurrency(V, rate, units) : V;
                t.includedBase += VB;
                t.baseVat += VB;
            }
        }
        t.vatEditText = totMoney(t.vat, 10);
        t.runVatAdjustment = true;
    }

    // Base-currency totals and the rounding difference of a currency invoice.
    t.net = totR2(t.net);
    t.netBase = totR2(t.netBase);
    t.vat = totR2(t.vat);
    if (!foreign) {
        t.baseNet = t.net;
        t.baseVat = t.vat;
        t.grandTotal = t.gross + t.excise;
    } else {
        t.baseNet = documents::toBaseCurrency(t.net, rate, units);
        t.baseVat = documents::toBaseCurrency(t.vat, rate, units);
        t.grandTotal = t.baseNet + t.baseVat - t.includedBase + t.excise;
        // netBase has the contained VAT taken out, so it is added back before comparing. Three
        // lines of 10.01 give 30.03; if the total converts to 30.02, the difference is -0.01.
        const double delta = totR2(t.baseNet - t.netBase - t.includedBase);
        if (std::fabs(delta) > 0.001) {
            // The sides are written out for each case, so add and its swap are not used. A return
            // keeps the sign of the difference on position 111; a sale moves a negative one to
            // position 117 as a positive debit.
            if (reversed) {
                AddAccountLine(accounts, totPosition(s, 111), kDebit, delta, debtor, 0, 0, QString(),
                               lastDept);
                AddAccountLine(accounts, debtor, kCredit, delta, QString(), 0, 0, lastItem,
                               lastDept);
            } else if (delta > 0) {
                AddAccountLine(accounts, totPosition(s, 111), kCredit, delta, debtor, 0, 0, QString(),
                               lastDept);
                AddAccountLine(accounts, debtor, kDebit, delta, QString(), 0, 0, lastItem,
                               lastDept);
            } else {
                AddAccountLine(accounts, totPosition(s, 117), kDebit, -delta, QString(), 0, 0,
                               QString(), lastDept);
                AddAccountLine(accounts, debtor, kCredit, -delta, totPosition(s, 117), 0, 0, lastItem,
                               lastDept);
            }
        }
    }

    // A printed blank holds 30 lines.
    if (t.lineCount > 30) {
        t.warning1 = QStringLiteral("Dėmesio! Faktūroje yra ") + QString::number(t.lineCount) +
                     QStringLiteral(" prekinės eilutės !");
        t.warning2 = QStringLiteral("Ant PVM sąskaitos-faktūros blanko telpa tik 30 ! ");
    }

    // The texts of the totals panel's edits.
    if (ctx.baseCurrencyDisplay) {
        t.netText = totMoney(t.baseNet, 12);
        t.vatText = totMoney(t.baseVat, 10);
        t.grossText = totMoney(t.grandTotal, 12);
    } else {
        t.netText = totMoney(t.net, 12);
        t.vatText = totMoney(t.vat, 10);
        t.grossText = totMoney(t.gross, 12);
    }
    t.profitText = totMoney(t.profit, 12);
    const int wd = qMax(0, s.company.Svoris_Decm);
    t.netWeightText = core::PadNumberLeft(QString::number(t.netWeight, 'f', wd), 12);
    t.grossWeightText = core::PadNumberLeft(QString::number(t.grossWeight, 'f', wd), 12);
    t.packagingText = totMoney(t.packaging, 10);
    t.surchargeText = totMoney(t.surcharge, 10);
    t.exciseText = totMoney(t.excise, 12);

    // Nets the goods and rounding rows only; amounts posted by the advance steps below are not
    // netted.
    NetAccountLines(accounts);

    // The covered part and the base totals rounded to cents before the advance
    // rows compare them.
    t.covered = totR2(t.covered);
    t.baseNet = totR2(t.baseNet);
    t.baseVat = totR2(t.baseVat);
    t.rateChange = totR2(t.rateChange);

    // The advance rows, when the advances cover some but not exactly the amount
    // due or were taken on other accounts: each advance's account debited and the
    // debtor credited; a company of type 3 also moves the covered share of cost
    // and sales to the accounts whose first digit is two lower.
    const bool advanceRows =
        (std::fabs(t.covered) > 0.001 &&
         std::fabs(t.covered - (t.baseNet + t.baseVat + t.rateChange + t.surcharge)) > 0.001) ||
        t.differingAdvanceAccounts;
    if (advanceRows) {
        // If the debtor already is the advance account, debiting and crediting it would only
        // cancel out.
        if (ctx.advanceAccount != debtor) {
            for (const AdvanceRow &a : advances) {
                if (std::fabs(a.MokSuma2) <= 0.009)
                    continue;
                if (!a.Bsask.isEmpty())
                    ctx.advanceAccount = a.Bsask;
                int dept = s.MokPagalPadalinius ? a.Pkodas : ctx.invoiceDepartment;
                // The rate change was posted above, so it is left out here: an advance of 100 with
                // a change of 5 posts 95, which with the earlier debit of 5 makes 100 on the
                // advance account.
                double amount = a.KursoPasikeit > 0 ? a.MokSuma - a.KursoPasikeit : a.MokSuma2;
                if (debtDept != 0) {
                    amount = a.MokSuma - a.KursoPasikeit;
                    dept = debtDept;
                }
                add(ctx.advanceAccount, kDebit, amount, QString(), a.Projekt, a.Objekt, QString(),
                    dept, QStringLiteral("a"));
                add(debtor, kCredit, amount, ctx.advanceAccount, a.Projekt, a.Objekt,
                    a.Istraipsnis, dept, QStringLiteral("a"));
            }
        }
        if (companyType == 3) {
            if (std::fabs(t.costTotal) > 0.009) {
                const double whole = t.baseNet + t.baseVat + t.rateChange;
                // The covered part of the amount due sets how much cost moves: 50 covered of 200
                // is a quarter, so 20 of a cost of 80. A zero total moves nothing.
                const double share = whole != 0 ? t.covered / whole : 0;
                const double moved = totR2(share * t.costTotal);
                AddAccountLine(accounts, lastCost, kDebit, -moved, QString(), 0, 0, QString(),
                               lastDept);
                AddAccountLine(accounts, totLowerFirstDigit(lastCost), kDebit, moved, QString(), 0, 0,
                               QString(), lastDept);
            }
            if (t.covered != 0) {
                // Capped at the posted sales, since the advances may also cover VAT: with sales of
                // 100 and 121 covered, 100 moves.
                const double moved = qMin(t.salesTotal, t.covered);
                AddAccountLine(accounts, lastSales, kCredit, -moved, debtor, 0, 0, QString(),
                               lastDept);
                AddAccountLine(accounts, totLowerFirstDigit(lastSales), kCredit, moved, debtor, 0, 0,
                               QString(), lastDept);
            }
        }
    }

    // The prepaid box: ticked when the advances cover the whole amount due.
    const double due = buyerPaysVat
                           ? t.baseNet + t.rateChange
                           : t.baseNet + t.baseVat - t.includedBase + t.rateChange;
    // The test on the net keeps an empty invoice, where nothing is due and nothing covered, from
    // being marked prepaid.
    header.Avans = std::fabs(due - t.covered) < 0.001 && std::fabs(t.baseNet) > 0.001 ? 1 : 0;

    // An invoice rung up on a register keeps its receipt's VAT.
    if (!ctx.isNew && header.CekisNr != 0 && header.KasosNr != 0 &&
        std::fabs(header.PVMSu) > 0.009) {
        // The stored VAT is in the base currency.
        t.vatEditText = totMoney(foreign ? documents::round2(header.PVMSu / rate * units) : header.PVMSu, 10);
        t.runVatAdjustment = true;
    }

    // Account names, read once for the accounts used.
    QStringList used;
    for (const AccountRow &r : accounts)
        used << r.Saskaita;
    used.removeAll(QString());
    used.removeDuplicates();
    const QHash<QString, QString> names = lk.accountNames(used);
    // An account the look-up does not know gets an empty name.
    for (AccountRow &r : accounts)
        r.Pavadinimas = names.value(r.Saskaita);
    return t;
}

}  // namespace sales
