/*
 * Turns paid rows into debit and credit lines, with one builder for receipts and one for payments.
 * Each builder copies the rows, skips those with no amount, and values the others twice in base
 * currency: at the document's rate and at the payment's. The gap between the two becomes an
 * exchange gain or loss line beside the document and money lines. Bank costs follow the loop
 * because they use the gain flag and account it leaves behind. Lines pass through add(), which
 * fills the key for addToAccountRows(), and the changed rows are returned with them.
 */
#include "payments/account_lines.h"

#include "core/rounding.h"
#include "payments/payment_internal.h"

#include <cmath>
#include <optional>

namespace payments {

using namespace detail;

namespace {


// The account of a budget institution's expense item on the other side: "3"
// in place of its second character.
QString expenseCounterAccount(const QString &item) {
    // For example 6112 gives 6312. The result has at most ten characters, and an empty item would
    // give a bare 3, so callers test for that first.
    const QString t = item.trimmed();
    return t.left(1) + QStringLiteral("3") + t.mid(2, 8);
}

int unitsOf(const QHash<int, int> &units, int currency) {
    // The result is used as a divisor, so an unknown currency or a count below 1 gives 1.
    const int u = units.value(currency, 1);
    return u < 1 ? 1 : u;
}

// The project and object of a row of the list; none when out of range.
const PaidRow *rowAt(const QList<PaidRow> &rows, int index) {
    // Points into the caller's list, so it holds only while that list is neither changed nor
    // destroyed. A null result makes add() use project and object 0.
    return index >= 0 && index < rows.size() ? &rows[index] : nullptr;
}

// Builds the lines of one receipt: money is debited, the paid document credited. Results pile up
// in out_, so run() is for one call per object.
class ReceiptLines {
public:
    explicit ReceiptLines(const ReceiptAccountInputs &in) : in_(in) {}

    // TIplaukos.AddAccountLine: a debit line keeps no corresponding account;
    // the project and object are those of the row in hand.
    void add(const QString &account, const QString &corresponding, int department, int side, double amount,
             const PaidRow *row) {
        // Side 1 puts the amount in the debit column, any other value in the credit column. With
        // departments off, rows that differ only by department get the same key.
        AccountRow key;
        key.Saskaita = account;
        key.Ksask = side == 1 ? QString() : corresponding;
        key.Pkodas = in_.departments ? department : 0;
        key.Projekt = row ? row->Projekt : 0;
        key.Objekt = row ? row->Objekt : 0;
        addToAccountRows(out_.lines, key, side == 1 ? amount : 0, side == 1 ? 0 : amount);
    }

    AccountLinesResult run() {
        out_.rows = in_.rows;
        if (in_.companyType == 3 && !in_.advance) addCashBasisLines();
        const std::optional<int> financial = wholeNumber(in_.financialDepartment);
        bool gain = false;
        QString lastAccount;
        for (PaidRow &r : out_.rows) {
            if (std::fabs(r.MokSuma) < 0.001) continue;
            ++out_.lineCount;
            const int department = r.Pkodas;
            // A blank account is filled from the payer: an employee's advance with a client uses
            // the client account, other employee receipts the employee account, and an advance
            // without an employee the client account. Otherwise it stays blank.
            if (r.Bsask.trimmed().isEmpty()) {
                if (in_.hasEmployee)
                    r.Bsask = in_.advance && in_.hasClient ? in_.clientAccount : in_.employeeAccount;
                else if (in_.advance)
                    r.Bsask = in_.clientAccount;
            }
            lastAccount = r.Bsask;
            out_.amount += r.MokSuma;
            const bool ownRate = in_.byCode || in_.hasEmployee || r.byCode();
            const double documentRate = ownRate ? in_.rate : r.Vkursas;
            double atDocument = 0;
            double base = 0;
            if (in_.currency == 0 && r.Vkodas == 0) {
                atDocument = base = r.MokSuma;
                r.KursoSask.clear();
                r.KursoPasikeit = 0;
            } else {
                // Paying the whole debt takes over the row's ready figures, so no rounding cent is
                // left from converting again.
                if (std::fabs(r.Skola - r.MokSuma) < 0.01 && !in_.advance) {
                    atDocument = r.MoksumaLt;
                    r.MoksumDokVal = r.SkolaDokVal;
                } else if (r.Vkodas == in_.currency) {
                    atDocument = money(r.MokSuma * documentRate / in_.units);
                } else {
                    double inDocument = r.MokSuma;
                    // A part payment takes the same part of SkolaDokVal: 50 paid of a debt of 200
                    // with SkolaDokVal 80 gives 20. A debt near zero cannot be divided by, so the
                    // whole SkolaDokVal is used.
                    if (!ownRate) inDocument = std::fabs(r.Skola) > 0.009 ? money(r.MokSuma / r.Skola * r.SkolaDokVal)
                                                                          : money(r.SkolaDokVal);
                    r.MoksumDokVal = money(inDocument);
                    atDocument = r.Vkodas == 0
                                     ? inDocument * documentRate / in_.units
                                     : money(inDocument * documentRate / unitsOf(in_.currencyUnits, r.Vkodas));
                }
                base = money(r.MokSuma * in_.rate / in_.units);
                if (!in_.byCode) {
                    // A stored base amount less than 0.06 away wins over the computed one: 345.00
                    // stays when the rate gives 345.03.
                    if (in_.currency != 0 && std::fabs(r.MokamaSumaLt - base) < 0.06) base = r.MokamaSumaLt;
                    // Receiving 350 for a document worth 345 credits a gain of 5; receiving 340
                    // debits a loss of 5. That line closes the gap between the money debit and the
                    // document credit below.
                    const double difference = base - atDocument;
                    QString account;
                    if (std::fabs(difference) > 0.009) {
                        if (difference > 0) {
                            account = in_.gainAccount;
                            gain = true;
                            add(account, r.Bsask, department, 2, difference, &r);
                        } else {
                            account = in_.lossAccount;
                            gain = false;
                            add(account, in_.moneyAccount, department, 1, -difference, &r);
                        }
                    }
                    r.KursoSask = account;
                    r.KursoPasikeit = money(difference);
                } else if (in_.currency != 0 && std::fabs(r.MokamaSumaLt - atDocument) < 0.06) {
                    // By code no difference is posted, so both values must stay equal here and in
                    // the branch below.
                    atDocument = base = r.MokamaSumaLt;
                } else {
                    base = atDocument;
                }
            }
            out_.baseTotal += base;
            // Overwritten after the comparisons above, which need the stored value.
            r.MokamaSumaLt = money(base);
            const QString credited = r.Bsask;
            if (std::fabs(base) > 0.001) {
                add(credited, in_.moneyAccount, department, 2, atDocument, &r);
                add(in_.moneyAccount, QString(), financial ? *financial : department, 1, base, &r);
            }
            const QString item = r.IStraipsnis.trimmed();
            if ((in_.companyType == 4 || in_.companyType == 5) &&
                in_.methodBankAccount.trimmed() == QLatin1String("Navision") && !item.isEmpty()) {
                const QString counter = expenseCounterAccount(item);
                add(in_.moneyAccount, counter, department, 2, base, &r);
                add(counter, QString(), department, 1, base, &r);
            }
            if (in_.methodSeries.trimmed() == QLatin1String("ESLESOS") && !in_.advance && !in_.refund &&
                !item.isEmpty()) {
                QString account = in_.invoiceFirstCreditAccount.value(r.Faktnr);
                if (account.trimmed().isEmpty()) account = credited;
                add(item, account, department, 2, base, &r);
                add(account, QString(), department, 1, base, &r);
            }
        }
        if (std::fabs(in_.costs) > 0.009) {
            // Costs are in the receipt's currency: 10 at a rate of 3.45 for 1 unit is posted as
            // 34.50. They carry department 0, but the project and object of the current row.
            const double costs = in_.currency != 0 ? money(in_.costs * in_.rate / in_.units) : in_.costs;
            const PaidRow *current = rowAt(out_.rows, in_.currentRow);
            add(in_.moneyAccount, gain ? lastAccount : QString(), 0, 2, costs, current);
            add(in_.bankChargesAccount, in_.moneyAccount, 0, 1, costs, current);
        }
        return out_;
    }

private:
    // A personal enterprise books the income of an invoice as it is paid:
    // classes 7 and 8 move to 5 and 6 by the paid share.
    void addCashBasisLines() {
        for (const PaidRow &r : out_.rows) {
            if (std::fabs(r.MokSuma) < 0.001) continue;
            const CashBasisInvoice invoice = in_.cashBasis.value(r.Faktnr);
            const double paid = in_.currency != 0 ? money(r.MokSuma * r.Vkursas) : r.MokSuma;
            // An invoice of net 1000 with 250 paid has share 0.25, so an 800 line moves 200. An
            // invoice not in the hash comes back with net 0 and no lines, and nothing is added.
            const double share = std::fabs(invoice.net) > 0.001 ? paid / invoice.net : 0;
            for (const CashBasisInvoice::Line &l : invoice.lines) {
                const QString account = l.account.trimmed();
                // Compared as text, so the account's length does not matter: 7 passes, 69 does
                // not. Types other than 3 and 4 are left out.
                if (account <= QLatin1String("6999999999") || (l.type != 3 && l.type != 4)) continue;
                if (std::fabs(l.amount) <= 0.009) continue;
                // The first digit drops by two and the rest stays: 7011 becomes 5011.
                const QString target = QString::number(account.left(1).toInt() - 2) + account.mid(1);
                const double amount = share * l.amount;
                if (l.type == 3) {
                    add(account, target, 0, 1, amount, &r);
                    add(target, account, 0, 2, amount, &r);
                } else {
                    add(account, target, 0, 2, amount, &r);
                    add(target, account, 0, 1, amount, &r);
                }
            }
        }
    }

    const ReceiptAccountInputs &in_;
    AccountLinesResult out_;
};

// Mirror of ReceiptLines: the paid document is debited and money credited, so a gain arises when
// the document is worth more than was paid. run() is for one call here too.
class PaymentLines {
public:
    explicit PaymentLines(const PaymentAccountInputs &in) : in_(in) {}

    // TMokejimas.AddAccountLine: the department only with MokPagalPadalinius.
    void add(const QString &account, const QString &corresponding, int department, double debit, double credit,
             const PaidRow *row) {
        AccountRow key;
        key.Saskaita = account;
        key.Ksask = corresponding;
        key.Pkodas = in_.departments ? department : 0;
        key.Projekt = row ? row->Projekt : 0;
        key.Objekt = row ? row->Objekt : 0;
        addToAccountRows(out_.lines, key, debit, credit);
    }

    AccountLinesResult run() {
        out_.rows = in_.rows;
        const std::optional<int> financial = wholeNumber(in_.financialDepartment);
        bool gain = false;
        QString lastAccount;
        for (PaidRow &r : out_.rows) {
            const double a = r.MokSuma;
            if (std::fabs(a) < 0.001) continue;
            ++out_.lineCount;
            const int department = r.Pkodas;
            QString account = r.Bsask;
            // An employee's advance with a client uses the supplier advance account. An advance
            // without an employee prefers debtAccount and falls back to the supplier advance
            // account when that is blank.
            if (account.trimmed().isEmpty()) {
                if (in_.hasEmployee)
                    account = in_.advance && in_.hasClient ? in_.supplierAdvanceAccount : in_.employeeAccount;
                else if (in_.advance)
                    account = !in_.debtAccount.trimmed().isEmpty() ? in_.debtAccount : in_.supplierAdvanceAccount;
            }
            r.Bsask = account;
            lastAccount = account;
            const bool ownRate = in_.byCode || in_.hasEmployee || in_.advance;
            const double documentRate = ownRate ? in_.rate : r.Vkursas;
            // d is the value of the document's side, p that of the money side; they start equal
            // and part only when a currency is involved.
            double d = a;
            double p = a;
            if (in_.currency == 0 && r.Vkodas == 0) {
                r.KursoSask.clear();
                r.KursoPasikeit = 0;
            } else {
                if (std::fabs(r.Skola - a) < 0.01 && !in_.advance) {
                    d = r.MoksumaLt;
                    r.MoksumDokVal = r.SkolaDokVal;
                } else {
                    double part = a;
                    if (!(in_.byCode || in_.hasEmployee || r.Skola == 0))
                        part = std::fabs(r.Skola) > 0.009 ? money(r.SkolaDokVal * a / r.Skola) : money(r.SkolaDokVal);
                    r.MoksumDokVal = part;
                    d = r.Vkodas != 0 ? money(part * documentRate / unitsOf(in_.currencyUnits, r.Vkodas))
                                      : part * documentRate / in_.units;
                }
                d = money(d);
                if (in_.byCode) {
                    if (in_.currency != 0 && std::fabs(r.MokamaSumaLt - d) < 0.06) d = r.MokamaSumaLt;
                    p = d;
                } else {
                    p = money(a * in_.rate / in_.units);
                    // Later choices override earlier ones: the converted amount, then MoksumaLt
                    // for a debt paid in full at an unchanged rate, then a stored base amount less
                    // than 0.06 away.
                    if (std::fabs(in_.rate - r.Vkursas) < 1e-8 && std::fabs(a - r.Skola) < 0.001) p = r.MoksumaLt;
                    if (in_.currency != 0 && std::fabs(r.MokamaSumaLt) > 0.009 && std::fabs(r.MokamaSumaLt - p) < 0.06)
                        p = r.MokamaSumaLt;
                    // A document worth 345 settled with 340 gives x = 5 and a gain credit; settled
                    // with 350 it gives -5 and a loss debit of 5.
                    const double x = money(d - p);
                    if (std::fabs(x) > 0.001) {
                        if (x > 0) {
                            gain = true;
                            r.KursoSask = in_.gainAccount;
                            add(in_.gainAccount, account, department, 0, x, &r);
                        } else {
                            gain = false;
                            r.KursoSask = in_.lossAccount;
                            add(in_.lossAccount, in_.moneyAccount, department, -x, 0, &r);
                        }
                    } else {
                        r.KursoSask.clear();
                    }
                    r.KursoPasikeit = x;
                }
            }
            out_.baseTotal += p;
            r.MokamaSumaLt = money(p);
            // Rounded before the sign tests. With negativeSums set and no gain, a d of -50 is
            // turned into a credit of 50; otherwise it stays a negative debit. The money side
            // follows the same rule with the columns swapped.
            d = money(d);
            // The paid document's side.
            if (d > 0 || !in_.negativeSums)
                add(account, gain ? QString() : in_.moneyAccount, department, d, 0, &r);
            else if (gain)
                add(account, QString(), department, d, 0, &r);
            else
                add(account, QString(), department, 0, -d, &r);
            // The money side.
            const int moneyDepartment = financial ? *financial : department;
            if (p > 0 || !in_.negativeSums)
                add(in_.moneyAccount, gain ? account : QString(), moneyDepartment, 0, p, &r);
            else if (gain)
                add(in_.moneyAccount, account, moneyDepartment, 0, p, &r);
            else
                add(in_.moneyAccount, account, moneyDepartment, -p, 0, &r);
            const QString item = r.IStraipsnis.trimmed();
            const QString bank = in_.methodBankAccount.trimmed();
            if ((in_.companyType == 4 || in_.companyType == 5) && !item.isEmpty() &&
                (bank == QLatin1String("Navision") || (!bank.isEmpty() && in_.doubleBooking))) {
                const QString counter = expenseCounterAccount(item);
                const QString debit = in_.doubleDebitAccount.trimmed().isEmpty() ? in_.moneyAccount : in_.doubleDebitAccount;
                add(debit, counter, department, p, 0, &r);
                add(counter, QString(), department, 0, p, &r);
            }
            out_.amount += a;
        }
        // Rounded once after the sum, so binary remainders of the additions do not reach the
        // total.
        out_.amount = money(out_.amount);
        const PaidRow *current = rowAt(out_.rows, in_.currentRow);
        const int currentDepartment = current ? current->Pkodas : 0;
        if (std::fabs(in_.costs) > 0.001) {
            const double e = in_.currency != 0 ? money(in_.costs * in_.rate / in_.units) : in_.costs;
            add(in_.moneyAccount, gain ? lastAccount : QString(), currentDepartment, 0, e, current);
            add(in_.bankChargesAccount, in_.moneyAccount, currentDepartment, e, 0, current);
        }
        if (in_.grower) {
            // The VAT is taken out of a gross amount: 106 paid at a rate of 6 contains 106 * 6 /
            // 106 = 6.
            double vat = 0;
            for (const PaidRow &r : out_.rows)
                if (std::fabs(r.MokSuma) > 0.009) vat += r.MokSuma * in_.growerVatRate / (in_.growerVatRate + 100);
            out_.growerVat = vat;
            if (std::fabs(vat) > 0.009) {
                add(in_.purchaseVatAccount, in_.growerVatAccount, currentDepartment, vat, 0, current);
                add(in_.growerVatAccount, QString(), currentDepartment, 0, vat, current);
            }
        }
        return out_;
    }

private:
    const PaymentAccountInputs &in_;
    AccountLinesResult out_;
};

}  // namespace

AccountLinesResult BuildReceiptAccountLines(const ReceiptAccountInputs &in) { return ReceiptLines(in).run(); }

AccountLinesResult BuildPaymentAccountLines(const PaymentAccountInputs &in) { return PaymentLines(in).run(); }

}  // namespace payments
