/*
 * Matches a buyer's advance receipts with sales invoices and keeps what each invoice took from
 * them. LoadClientAdvances builds the rows on offer and ShowUsedAdvances lays the invoice's stored
 * use over them. After editing, CapAdvancesAtTotal can lower the rows and WriteAdvances stores
 * them, charging the receipts too when the invoice is confirmed. GiveBackAdvances is the reverse
 * of that write and has to run before the next one, because WriteAdvances adds to stored amounts.
 * A row is identified throughout by its receipt number plus four analytics fields. PayAtSale
 * stands apart and writes a new receipt with one line.
 */
#include "sales/invoice/advances.h"

#include "core/clock.h"
#include "core/currency_rates.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/stock_issue.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace sales {

namespace {

QString advanceTable(const char *name) { return QString::fromLatin1(name); }

// Amounts are rounded to cents at each write or reduction, so repeated adding and subtracting does
// not build up binary fractions in the tables.
double advanceRound(double x) { return core::RoundToDecimals(2, x); }

// The part of a row's identity that comes on top of the receipt number. Two lines of one receipt
// with equal analytics share a row; a difference in one field gives separate rows.
struct AdvanceAnalytics {
    int Pkodas = 0, Projekt = 0, Objekt = 0;
    QString Istraipsnis;
    // Istraipsnis is compared without regard to case, so "a1" and "A1" are the same item. Spaces
    // are not trimmed and do count.
    bool operator==(const AdvanceAnalytics &o) const {
        return Pkodas == o.Pkodas && Projekt == o.Projekt && Objekt == o.Objekt &&
               Istraipsnis.compare(o.Istraipsnis, Qt::CaseInsensitive) == 0;
    }
};

// The field names are passed in because ipl2, pard5 and mok2 each have their own constants for the
// same four values. The order is Pkodas, Projekt, Objekt, Istraipsnis; three of the four are plain
// integers once read, so a swapped argument would compile and match wrong rows.
AdvanceAnalytics advanceAnalyticsOf(db::Table &t, const char *pkodas, const char *projekt, const char *objekt, const char *item) {
    return {int(t.field(pkodas).asInteger()), int(t.field(projekt).asInteger()), int(t.field(objekt).asInteger()),
            t.field(item).asString()};
}

int findAdvanceRow(const QList<AdvanceRow> &rows, int receipt, const AdvanceAnalytics &a) {
    for (int i = 0; i < rows.size(); ++i) {
        const AdvanceRow &r = rows[i];
        if (r.MokNr == receipt && AdvanceAnalytics{r.Pkodas, r.Projekt, r.Objekt, r.Istraipsnis} == a)
            return i;
    }
    return -1;
}

// Finds the row or appends it with its identity filled in. The reference points into the list and
// holds only until the next append, so callers finish with one row before asking for another.
AdvanceRow &advanceRowFor(QList<AdvanceRow> &rows, int receipt, const AdvanceAnalytics &a) {
    const int at = findAdvanceRow(rows, receipt, a);
    if (at >= 0)
        return rows[at];
    AdvanceRow r;
    // Numbering continues from the last row and not from the count, so it stays ascending even
    // when the list has gaps.
    r.Nr = rows.isEmpty() ? 1 : rows.last().Nr + 1;
    r.MokNr = receipt;
    r.Pkodas = a.Pkodas;
    r.Projekt = a.Projekt;
    r.Objekt = a.Objekt;
    r.Istraipsnis = a.Istraipsnis;
    rows.append(r);
    return rows.last();
}

// Sign and units of a currency, looked up once per call.
class AdvanceCurrencyNames {
public:
    explicit AdvanceCurrencyNames(const QString &folder) : folder_(folder) {}
    std::pair<QString, int> of(int code, const QString &date) {
        // The cache has one entry per currency for each side of the cut-off date, not one per
        // date. The first date asked on a side therefore serves later dates on that side.
        const auto key = std::make_pair(code, date <= core::kLastOldRateDate);
        const auto it = cache_.constFind(key);
        if (it != cache_.constEnd())
            return *it;
        core::FindCurrencyRate(folder_, code, date, false);
        // The look-up leaves its result in the shared currency state, which has to be read before
        // another look-up replaces it.
        const auto v = std::make_pair(core::currencyState().CurrencySymbol, core::currencyState().RateUnits);
        cache_.insert(key, v);
        return v;
    }

private:
    QString folder_;
    QHash<std::pair<int, bool>, std::pair<QString, int>> cache_;
};

// One receipt's values that an advance row takes.
struct AdvanceReceipt {
    int Mnum = 0;
    QString Mdata;
    int Vkodas = 0;
    double Vkursas = 0;
    // 0 stands for no recalculated rate; addAdvanceRow then falls back to Vkursas.
    double PerskaicKursas = 0;
};

// Adds one receipt amount to its row. The rate is chosen in this order: the recalculated rate, the
// receipt's own rate, 1 for the base currency, and last the ratio of the two amounts.
void addAdvanceRow(QList<AdvanceRow> &rows, const AdvanceReceipt &rc, const AdvanceAnalytics &a, const QString &account,
                   double inCurrency, double inBase, AdvanceCurrencyNames &names) {
    AdvanceRow &r = advanceRowFor(rows, rc.Mnum, a);
    r.Data = rc.Mdata;
    r.Vkodas = rc.Vkodas;
    if (std::abs(rc.PerskaicKursas) > 0) {
        r.Vkursas = rc.PerskaicKursas;
        // A recalculated rate also replaces the base amount passed in: 100 in currency at 0.9
        // gives 90, whatever inBase was. The two amounts would otherwise disagree with the rate
        // shown on the row.
        inBase = rc.PerskaicKursas * inCurrency;
    } else if (rc.Vkursas != 0) {
        r.Vkursas = rc.Vkursas;
    } else if (rc.Vkodas == 0) {
        r.Vkursas = 1;
    } else {
        // Base 90 for 100 in currency gives 0.9. A line with nothing left in currency would divide
        // by zero, so it gets 1.
        r.Vkursas = inCurrency != 0 ? inBase / inCurrency : 1;
    }
    // Added, not assigned: several lines of a receipt with equal analytics end up in one row with
    // their sum.
    r.Suma += inBase;
    r.VSuma += inCurrency;
    const auto [sign, units] = names.of(rc.Vkodas, rc.Mdata);
    r.Valiuta = sign;
    r.Vkiekis = units;
    r.Bsask = account;
}

// The invoice's pard5.db row of the receipt and analytics (blank analytics
// fields are not 0 in a key, so they are compared here).
bool seekUsedAdvanceRow(db::Table &used, int invoice, int receipt, const AdvanceAnalytics &a) {
    // On a match the range and the cursor stay on the found record, because WriteAdvances edits
    // the current record. Without a match the range is lifted before the caller inserts.
    used.setRange({invoice, receipt}, {invoice, receipt});
    for (used.first(); !used.eof(); used.next())
        if (advanceAnalyticsOf(used, ddf::pard5::Pkodas, ddf::pard5::Projekt, ddf::pard5::Objekt, ddf::pard5::Istraipsnis) == a)
            return true;
    used.cancelRange();
    return false;
}

// Called before a writer opens its tables, so a call outside a transaction fails before that
// writer has changed anything.
void requireAdvanceTransaction() {
    if (!db::inTransaction())
        throw std::logic_error("the advances are written inside the caller's write transaction");
}

}  // namespace

QString missingReceiptText(int receipt) { return QStringLiteral("Avanso įplaukos Nr. %1 nėra!").arg(receipt); }

// Walks the buyer's receipts, filters them on the head record and then builds rows in one of two
// ways. A foreign-currency receipt is worked out line by line from its uses and refunds, while a
// base-currency receipt takes the unused amount straight from its head.
QList<AdvanceRow> LoadClientAdvances(const AdvanceQuery &q, double *totalOffered) {
    QList<AdvanceRow> rows;
    double total = 0;
    if (totalOffered)
        *totalOffered = 0;
    if (q.confirmed)
        return rows;

    db::Table receipts(q.dataFolder, advanceTable(ddf::ipl1::table_));
    receipts.open(db::OpenMode::ReadOnly);
    receipts.setIndexFields(QString::fromLatin1(ddf::ipl1::Tpkodas));
    receipts.setRange({q.buyer}, {q.buyer});
    db::Table lines(q.dataFolder, advanceTable(ddf::ipl2::table_));
    lines.open(db::OpenMode::ReadOnly);
    db::Table used(q.dataFolder, advanceTable(ddf::pard5::table_));
    used.open(db::OpenMode::ReadOnly);
    // The receipt number leads this index, so a range on it alone finds the uses of a receipt by
    // all invoices.
    used.setIndexFields(QStringLiteral("MokNr;Projekt;Objekt;Pkodas;Istraipsnis"));
    db::Table refunds(q.dataFolder, advanceTable(ddf::mok2::table_));
    refunds.open(db::OpenMode::ReadOnly);
    refunds.setIndexFields(QString::fromLatin1(ddf::mok2::FaktNr));
    db::Table refundHeads(q.dataFolder, advanceTable(ddf::mok1::table_));
    refundHeads.open(db::OpenMode::ReadOnly);
    AdvanceCurrencyNames names(q.dataFolder);
    const QString contract = q.contract.trimmed();

    for (receipts.first(); !receipts.eof(); receipts.next()) {
        if (receipts.field(ddf::ipl1::Tpoz).asString() != QLatin1String("T") ||
            receipts.field(ddf::ipl1::Avans).asInteger() != 1)
            continue;
        AdvanceReceipt rc;
        rc.Mdata = receipts.field(ddf::ipl1::Mdata).asString();
        // Dates are compared as text, which works because yyyy.mm.dd sorts in calendar order. A
        // receipt of the invoice's own date is still offered.
        if (rc.Mdata > q.invoiceDate)
            continue;
        // An empty contract on the invoice switches this filter off even when byContract is set.
        if (q.byContract && !contract.isEmpty() &&
            receipts.field(ddf::ipl1::Sutartis).asString().trimmed() != contract)
            continue;
        const double unused = receipts.field(ddf::ipl1::Suma).asFloat() - receipts.field(ddf::ipl1::ASuma).asFloat();
        const double unusedCurrency =
            receipts.field(ddf::ipl1::VSuma).asFloat() - receipts.field(ddf::ipl1::AVsuma).asFloat();
        // The receipt is dropped when either amount is used up, not only when both are. The
        // absolute value lets a negative remainder through.
        if (std::abs(unused) <= 0.001 || std::abs(unusedCurrency) <= 0.001)
            continue;
        rc.Mnum = int(receipts.field(ddf::ipl1::Mnum).asInteger());
        rc.Vkodas = int(receipts.field(ddf::ipl1::Vkodas).asInteger());
        rc.Vkursas = receipts.field(ddf::ipl1::Vkursas).asFloat();
        bool ok = false;
        // The rate is kept as text and may have a decimal comma: "0,9" is read as 0.9. Blank or
        // unreadable text fails the conversion and counts as no recalculated rate.
        const double recalculated =
            receipts.field(ddf::ipl1::PerskaicKursas).asString().trimmed().replace(u',', u'.').toDouble(&ok);
        rc.PerskaicKursas = ok ? recalculated : 0;

        lines.setRange({rc.Mnum}, {rc.Mnum});
        lines.first();
        if (rc.Vkodas != 0) {
            for (; !lines.eof(); lines.next()) {
                const AdvanceAnalytics a = advanceAnalyticsOf(lines, ddf::ipl2::Pkodas, ddf::ipl2::Projekt, ddf::ipl2::Objekt,
                                                ddf::ipl2::Istraipsnis);
                double amount = lines.field(ddf::ipl2::Suma).asFloat();
                double inCurrency = lines.field(ddf::ipl2::VSuma).asFloat();
                // A blank analytics field is no 0 in a key: compared here.
                used.setRange({rc.Mnum}, {rc.Mnum});
                for (used.first(); !used.eof(); used.next()) {
                    // The open invoice's own use is left out, so its rows still offer the amount
                    // it has already taken and can be edited up to that.
                    if (used.field(ddf::pard5::FaktNr).asInteger() == q.invoice ||
                        !(advanceAnalyticsOf(used, ddf::pard5::Pkodas, ddf::pard5::Projekt, ddf::pard5::Objekt,
                                      ddf::pard5::Istraipsnis) == a))
                        continue;
                    amount -= used.field(ddf::pard5::Suma).asFloat();
                    inCurrency -= used.field(ddf::pard5::SumMokVal).asFloat();
                }
                refunds.setRange({rc.Mnum}, {rc.Mnum});
                for (refunds.first(); !refunds.eof(); refunds.next()) {
                    // Only refund lines marked as advance refunds count. In those FaktNr is
                    // matched against the receipt number, and the refund's head must also be
                    // confirmed. A line of 100 in currency with 40 used by another invoice and 10
                    // refunded leaves 50.
                    if (refunds.field(ddf::mok2::Avans).asInteger() != 2 ||
                        !(advanceAnalyticsOf(refunds, ddf::mok2::Pkodas, ddf::mok2::Projekt, ddf::mok2::Objekt,
                                      ddf::mok2::Istraipsnis) == a))
                        continue;
                    if (!refundHeads.findKey({refunds.field(ddf::mok2::Mnum).asInteger()}) ||
                        refundHeads.field(ddf::mok1::Tpoz).asString() != QLatin1String("T"))
                        continue;
                    amount -= refunds.field(ddf::mok2::Suma).asFloat();
                    inCurrency -= refunds.field(ddf::mok2::VSuma).asFloat();
                }
                addAdvanceRow(rows, rc, a, lines.field(ddf::ipl2::Bsask).asString(), inCurrency, amount, names);
            }
        } else {
            AdvanceAnalytics a;
            QString account;
            // The single row of a base-currency receipt takes analytics and account from the
            // receipt's first line. A receipt without lines still gets a row, with zero analytics
            // and no account.
            if (!lines.eof()) {
                a = advanceAnalyticsOf(lines, ddf::ipl2::Pkodas, ddf::ipl2::Projekt, ddf::ipl2::Objekt, ddf::ipl2::Istraipsnis);
                account = lines.field(ddf::ipl2::Bsask).asString();
            }
            addAdvanceRow(rows, rc, a, account, unusedCurrency, unused, names);
        }
        // The total adds up the head remainders, not the rows, so it can differ from the sum of
        // Suma when a recalculated rate changed the base amounts.
        total += unused;
    }
    if (totalOffered)
        *totalOffered = total;
    return rows;
}

// Expects rows as LoadClientAdvances returned them. For a confirmed invoice that list is empty, so
// the rows shown come from pard5 alone.
double ShowUsedAdvances(const QString &dataFolder, int invoice, bool confirmed, QList<AdvanceRow> &rows) {
    db::Table used(dataFolder, advanceTable(ddf::pard5::table_));
    used.open(db::OpenMode::ReadOnly);
    used.setRange({invoice}, {invoice});
    AdvanceCurrencyNames names(dataFolder);
    double inInvoiceCurrency = 0;
    for (used.first(); !used.eof(); used.next()) {
        const AdvanceAnalytics a =
            advanceAnalyticsOf(used, ddf::pard5::Pkodas, ddf::pard5::Projekt, ddf::pard5::Objekt, ddf::pard5::Istraipsnis);
        const int receipt = int(used.field(ddf::pard5::MokNr).asInteger());
        // Has to be asked before advanceRowFor, which would add the missing row and make the
        // answer true every time.
        const bool had = findAdvanceRow(rows, receipt, a) >= 0;
        // A receipt used up by other invoices meanwhile keeps a row of its
        // own with what this invoice stored, never another receipt's row.
        AdvanceRow &r = advanceRowFor(rows, receipt, a);
        const double sum = used.field(ddf::pard5::Suma).asFloat();
        const double rateDifference = used.field(ddf::pard5::KursoPasikeit).asFloat();
        r.Vkodas = int(used.field(ddf::pard5::Vkodas).asInteger());
        // An offered row keeps the available amount that LoadClientAdvances worked out. A row that
        // was not offered, or one of a confirmed invoice, shows the stored amount instead.
        if (confirmed || !had)
            r.VSuma = used.field(ddf::pard5::Vsuma).asFloat();
        // A row created here has no receipt date. The far-future date puts its currency look-up
        // after the cut-off.
        const auto [sign, units] = names.of(r.Vkodas, r.Data.isEmpty() ? QStringLiteral("9999.12.31") : r.Data);
        r.Valiuta = sign;
        r.Vkiekis = units;
        // The table holds the covered sale and the rate difference; the amount taken from the
        // receipt is their sum. Covering 100 with a difference of -2 takes 98.
        r.MokSuma = sum + rateDifference;
        r.KursoPasikeit = rateDifference;
        r.KursoSask = used.field(ddf::pard5::KursoSask).asString();
        r.MokSuma2 = sum;
        r.SumMokVal = used.field(ddf::pard5::SumMokVal).asFloat();
        r.SumDokVal = used.field(ddf::pard5::Vsuma).asFloat();
        inInvoiceCurrency += r.SumDokVal;
    }
    return inInvoiceCurrency;
}

// With rows covering 60 and 50 and a total of 80, the excess is 30. The last row drops to 20 and
// the first is untouched. A negative total counts as 0 and empties the rows.
bool CapAdvancesAtTotal(QList<AdvanceRow> &rows, double total) {
    double covered = 0;
    for (const AdvanceRow &r : rows) covered += r.MokSuma2;
    double excess = advanceRound(covered - std::max(0.0, total));
    if (excess <= 0.009) return false;
    for (qsizetype i = rows.size() - 1; i >= 0 && excess > 0.009; --i) {
        AdvanceRow &r = rows[i];
        // Rows that cover nothing cannot absorb any excess, and skipping them also keeps the
        // division for share away from zero.
        if (r.MokSuma2 <= 0.009) continue;
        // When the excess is larger than the row, the row goes to 0 and the rest moves on to the
        // row before it.
        const double kept = std::max(0.0, advanceRound(r.MokSuma2 - excess));
        const double share = kept / r.MokSuma2;
        // Must come before MokSuma2 is overwritten, since it needs the old value, as share does.
        excess = advanceRound(excess - (r.MokSuma2 - kept));
        r.MokSuma2 = kept;
        r.MokSuma = advanceRound(r.MokSuma * share);
        r.SumDokVal = advanceRound(r.SumDokVal * share);
        r.SumMokVal = advanceRound(r.SumMokVal * share);
        r.KursoPasikeit = advanceRound(r.KursoPasikeit * share);
    }
    return true;
}

// On a re-save GiveBackAdvances must have run first. Amounts are added to a record that is found,
// so saving 50 again over a stored 50 would leave 100.
void WriteAdvances(const QString &dataFolder, int invoice, bool confirmed, const QList<AdvanceRow> &rows) {
    requireAdvanceTransaction();
    db::Table used(dataFolder, advanceTable(ddf::pard5::table_));
    used.open();
    db::Table receipts(dataFolder, advanceTable(ddf::ipl1::table_));
    receipts.open();
    for (const AdvanceRow &r : rows) {
        // The test is on the amount taken from the receipt, so offered rows the user left unused
        // write nothing.
        if (std::abs(r.MokSuma) <= 0.001)
            continue;
        const bool found = seekUsedAdvanceRow(used, invoice, r.MokNr, {r.Pkodas, r.Projekt, r.Objekt, r.Istraipsnis});
        if (found && core::WaitForRecordUnlock(used))
            throw EZemiauSavik(recordLockedText());
        {
            db::EditGuard row(used, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            // The identity is written only on insert; a found record already matches it.
            if (!found) {
                used.field(ddf::pard5::FaktNr).setAsInteger(invoice);
                used.field(ddf::pard5::MokNr).setAsInteger(r.MokNr);
                used.field(ddf::pard5::Projekt).setAsInteger(r.Projekt);
                used.field(ddf::pard5::Objekt).setAsInteger(r.Objekt);
                used.field(ddf::pard5::Pkodas).setAsInteger(r.Pkodas);
                used.field(ddf::pard5::Istraipsnis).setAsString(r.Istraipsnis);
            }
            used.field(ddf::pard5::Vkodas).setAsInteger(r.Vkodas);
            used.field(ddf::pard5::Suma).setAsFloat(advanceRound(used.field(ddf::pard5::Suma).asFloat() + r.MokSuma2));
            used.field(ddf::pard5::Vsuma).setAsFloat(advanceRound(used.field(ddf::pard5::Vsuma).asFloat() + r.SumDokVal));
            used.field(ddf::pard5::SumMokVal)
                .setAsFloat(advanceRound(used.field(ddf::pard5::SumMokVal).asFloat() + r.SumMokVal));
            if (std::abs(r.KursoPasikeit) > 0.001) {
                used.field(ddf::pard5::KursoSask).setAsString(r.KursoSask);
                used.field(ddf::pard5::KursoPasikeit).setAsFloat(advanceRound(r.KursoPasikeit));
            }
            row.post();
        }
        // An unconfirmed invoice only notes its use in pard5. The receipt's own used amounts
        // change on confirmation.
        if (!confirmed)
            continue;
        // Earlier rows may already be posted at this point, so the exception has to reach the
        // caller and roll the whole transaction back.
        if (!receipts.findKey({r.MokNr}))
            throw SaveAbort(missingReceiptText(r.MokNr));
        if (core::WaitForRecordUnlock(receipts))
            throw EZemiauSavik(recordLockedText());
        db::EditGuard receipt(receipts);
        // Charges MokSuma, whereas GiveBackAdvances returns Suma plus KursoPasikeit. The two
        // cancel out only while MokSuma equals MokSuma2 plus KursoPasikeit, which code that
        // changes a row must preserve.
        receipts.field(ddf::ipl1::ASuma).setAsFloat(advanceRound(receipts.field(ddf::ipl1::ASuma).asFloat() + r.MokSuma));
        receipts.field(ddf::ipl1::AVsuma)
            .setAsFloat(advanceRound(receipts.field(ddf::ipl1::AVsuma).asFloat() + r.SumMokVal));
        receipt.post();
    }
}

// Must run while the stored head still has its old confirm mark. That mark alone decides whether
// receipts are credited, and a missing head counts as unconfirmed.
void GiveBackAdvances(const QString &dataFolder, int invoice) {
    requireAdvanceTransaction();
    bool confirmed = false;
    {
        db::Table heads(dataFolder, advanceTable(ddf::pard1::table_));
        heads.open(db::OpenMode::ReadOnly);
        confirmed = heads.findKey({invoice}) && heads.field(ddf::pard1::TPoz).asString() == QLatin1String("T");
    }
    db::Table used(dataFolder, advanceTable(ddf::pard5::table_));
    used.open();
    used.setRange({invoice}, {invoice});
    used.first();
    if (used.eof())
        return;
    if (confirmed) {
        struct Charge {
            int receipt;
            double base, inCurrency;
        };
        QList<Charge> charges;
        // The charges are gathered in a first pass over the invoice's records; the receipts are
        // changed afterwards from this list.
        for (; !used.eof(); used.next())
            charges.append({int(used.field(ddf::pard5::MokNr).asInteger()),
                            used.field(ddf::pard5::Suma).asFloat() + used.field(ddf::pard5::KursoPasikeit).asFloat(),
                            used.field(ddf::pard5::SumMokVal).asFloat()});
        db::Table receipts(dataFolder, advanceTable(ddf::ipl1::table_));
        receipts.open();
        for (const Charge &c : charges) {
            if (!receipts.findKey({c.receipt}))
                continue;  // a deleted receipt has nothing to take back
            if (core::WaitForRecordUnlock(receipts))
                throw EZemiauSavik(recordLockedText());
            db::EditGuard receipt(receipts);
            receipts.field(ddf::ipl1::ASuma).setAsFloat(advanceRound(receipts.field(ddf::ipl1::ASuma).asFloat() - c.base));
            receipts.field(ddf::ipl1::AVsuma)
                .setAsFloat(advanceRound(receipts.field(ddf::ipl1::AVsuma).asFloat() - c.inCurrency));
            receipt.post();
        }
        // The pass above left the cursor at the end. Without going back, the delete loop would
        // find nothing to remove.
        used.first();
    }
    // Removing a record brings the cursor to the next one, so the loop has no next(). The range
    // limits the deletion to this invoice.
    while (!used.eof())
        used.remove();
}

void GiveBackStoredInvoice(const QString &dataFolder, int invoice, int quantityDecimals) {
    // The stock is out exactly while the stored invoice carries its confirm
    // mark. Deleting its ledger operation gives the stock back and clears the
    // mark but keeps the links: links under an unconfirmed invoice were given
    // back already and only go.
    bool confirmed = false;
    {
        db::Table heads(dataFolder, advanceTable(ddf::pard1::table_));
        heads.open(db::OpenMode::ReadOnly);
        confirmed = heads.findKey({invoice}) && heads.field(ddf::pard1::TPoz).asString() == QLatin1String("T");
    }
    if (confirmed)
        GiveBackStock(dataFolder, invoice, quantityDecimals);
    else
        DropStockLinks(dataFolder, invoice);
    // GiveBackAdvances reads the confirm mark again, so the mark must still be in place after the
    // stock step. Were it cleared by then, the records would go but the receipts would stay
    // charged.
    GiveBackAdvances(dataFolder, invoice);
}

// Method 0 returns before the transaction check and so may be called anywhere. Other methods need
// the open transaction, which keeps the number, the receipt and its line together.
int PayAtSale(const QString &dataFolder, const InvoiceHeader &h, int method, double amount) {
    if (method == 0)
        return 0;
    requireAdvanceTransaction();
    const double paid = advanceRound(amount);
    // The receipt's number after the last, taken inside the save's transaction.
    const int number = int(documents::takeNextNumber(
        {dataFolder, advanceTable(ddf::ipl1::table_), QString(), {}, advanceTable(ddf::ipl1::Mnum)}));
    db::Table receipts(dataFolder, advanceTable(ddf::ipl1::table_));
    receipts.open();
    {
        db::EditGuard row(receipts, db::EditGuard::Start::Insert);
        receipts.field(ddf::ipl1::Mnum).setAsInteger(number);
        receipts.field(ddf::ipl1::Mdata).setAsString(h.FaktD);
        receipts.field(ddf::ipl1::BuhPoz).setAsBoolean(false);
        receipts.field(ddf::ipl1::Tpkodas).setAsInteger(h.TpKodas);
        receipts.field(ddf::ipl1::Tpav).setAsString(h.TPav);
        receipts.field(ddf::ipl1::Odata).setAsString(h.FaktD);
        receipts.field(ddf::ipl1::Mbud).setAsInteger(method);
        // The payment is recorded in the base currency, code 0 at rate 1, which is why the base
        // and currency amounts below are the same figure.
        receipts.field(ddf::ipl1::Vkursas).setAsFloat(1);
        receipts.field(ddf::ipl1::Vkiekis).setAsInteger(1);
        receipts.field(ddf::ipl1::Vkodas).setAsInteger(0);
        // Mdata and Odata follow the invoice date; this field takes the current day, which differs
        // when the invoice is dated otherwise.
        receipts.field(ddf::ipl1::Kdata).setAsDate(core::today());
        receipts.field(ddf::ipl1::Suma).setAsFloat(paid);
        receipts.field(ddf::ipl1::VSuma).setAsFloat(paid);
        row.post();
    }
    db::Table lines(dataFolder, advanceTable(ddf::ipl2::table_));
    lines.open();
    db::EditGuard line(lines, db::EditGuard::Start::Insert);
    // The number links the line to its receipt, and FaktNr names the invoice being paid, so the
    // header must already have its final number.
    lines.field(ddf::ipl2::Mnum).setAsInteger(number);
    lines.field(ddf::ipl2::Mbud).setAsInteger(method);
    lines.field(ddf::ipl2::Gkodas).setAsInteger(h.TpKodas);
    lines.field(ddf::ipl2::FaktNr).setAsInteger(h.FaktNr);
    lines.field(ddf::ipl2::Faktd).setAsString(h.FaktD);
    lines.field(ddf::ipl2::TfaktNr).setAsString(h.DokumentoNr);
    lines.field(ddf::ipl2::Mdata).setAsString(h.FaktD);
    lines.field(ddf::ipl2::Bsask).setAsString(h.BSask);
    lines.field(ddf::ipl2::Pkodas).setAsInteger(h.PKodas);
    lines.field(ddf::ipl2::Suma).setAsFloat(paid);
    lines.field(ddf::ipl2::VSuma).setAsFloat(paid);
    lines.field(ddf::ipl2::SumDokVal).setAsFloat(paid);
    line.post();
    return number;
}

}  // namespace sales
