/*
 * Spreads a buyer's advances over an invoice and works out the exchange rate differences.
 * OffsetContextOf takes the invoice's rate, sums and accounts out of the model once, and the free
 * functions then change plain AdvanceRow lists against that context. The AdvanceOffsets methods
 * wrap them: they copy the rows from the model, change the copy and store it back. Each row keeps
 * its covered part in several forms: MokSuma2 in base currency at the invoice's rate, SumDokVal in
 * the invoice currency, SumMokVal in the advance's currency and MokSuma in base currency at the
 * advance's own rate.
 */
#include "sales/invoice/advance_offsets.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_model.h"

#include <QHash>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace sales {

namespace {

double aoRound2(double x) { return core::RoundToDecimals(2, x); }

// A rate of 0 counts as 1, as the window shows it.
double aoInvoicePerUnit(const OffsetContext &ctx) {
    // Base currency for one unit of the invoice currency: a rate of 3.5 for 10 units gives 0.35.
    return (ctx.rate == 0 ? 1 : ctx.rate) / (ctx.units == 0 ? 1 : ctx.units);
}

double aoAdvancePerUnit(const AdvanceRow &r) { return r.Vkursas / (r.Vkiekis == 0 ? 1 : r.Vkiekis); }

double aoRateOf(const OffsetContext &ctx, int currency) {
    // The invoice's own currency comes first, so a rate typed on the invoice wins over the rate
    // table. The base currency is 1 by definition and needs no look-up.
    if (currency == ctx.invoiceCurrency) return aoInvoicePerUnit(ctx);
    if (currency == 0) return 1;
    return ctx.ratePerUnit ? ctx.ratePerUnit(currency) : 1;
}

void aoRateDifference(AdvanceRow &r, double d, const OffsetContext &ctx) {
    // A difference below one cent is rounding noise: account and amount are both cleared, so an
    // earlier difference does not linger. Above that, the sign picks the account, and the amount
    // keeps its sign.
    if (std::fabs(d) <= 0.009) {
        r.KursoSask.clear();
        r.KursoPasikeit = 0;
        return;
    }
    r.KursoSask = d > 0 ? ctx.gainAccount : ctx.lossAccount;
    r.KursoPasikeit = aoRound2(d);
}

void aoOutsideTransaction() {
    // The rate look-up may show a dialog: never while the database is held.
    if (db::inTransaction()) throw std::logic_error("advance offsets run outside any transaction");
}

}  // namespace

OffsetContext OffsetContextOf(const InvoiceModel &m, std::function<bool(int, const QString &)> ask) {
    OffsetContext c;
    const InvoiceHeader &h = m.header;
    c.invoiceCurrency = h.VKodas;
    c.rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    c.units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    c.invoiceDate = h.FaktD;
    c.grossDocument = m.totals.gross;
    c.vatDocument = m.totals.vat;
    c.buyerPaysVat = m.buyerPaysVat || h.IsKur == 1;
    const double perUnit = c.rate / c.units;
    // The base sums are rounded separately, net and VAT, so their total can differ by a cent from
    // the converted gross.
    c.netBase = aoRound2(m.totals.net * perUnit);
    c.vatBase = aoRound2(m.totals.vat * perUnit);
    c.editable = !m.readOnly() && h.TPoz != QLatin1String("T");
    const core::CompanySettings &cs = core::companySettings();
    c.gainAccount = cs.salesAccounts[7];
    c.lossAccount = cs.salesAccounts[8];
    const QString folder = m.dataFolder();
    const QString date = h.FaktD;
    // The cache is shared by all copies of the context, because copying a std::function copies the
    // pointer. The lambda holds the folder and date by value and does not depend on the model
    // staying alive.
    auto cache = std::make_shared<QHash<int, double>>();
    c.ratePerUnit = [folder, date, ask, cache](int currency) {
        const auto it = cache->constFind(currency);
        if (it != cache->constEnd()) return *it;
        bool found = core::FindCurrencyRate(folder, currency, date, true);
        // The question is put once and the table searched again after a yes. If there is still no
        // rate, 1 is used and cached too, so the user is not asked again for the same currency
        // within this context.
        if (!found && ask && ask(currency, date)) found = core::FindCurrencyRate(folder, currency, date, true);
        // The look-up leaves its result in the shared currency state, so it must be read before
        // another search replaces it.
        const core::CurrencyState &s = core::currencyState();
        const double r = found ? s.CurrencyRate / (s.RateUnits == 0 ? 1 : s.RateUnits) : 1;
        cache->insert(currency, r);
        return r;
    };
    return c;
}

bool EqualiseAdvances(QList<AdvanceRow> &rows, const OffsetContext &ctx, double *used) {
    if (!ctx.editable || rows.isEmpty()) return false;
    // Checked before the first pass, which may look up rates; a call with nothing to do has
    // already returned.
    aoOutsideTransaction();
    const double invoicePerUnit = aoInvoicePerUnit(ctx);
    double available = 0;
    for (AdvanceRow &r : rows) {
        // Everything is cleared first because the second loop can stop early; rows it does not
        // reach then show no covered part.
        r.MokSuma = r.MokSuma2 = r.SumMokVal = r.SumDokVal = r.KursoPasikeit = 0;
        r.KursoSask.clear();
        if (r.Vkodas == ctx.invoiceCurrency) {
            r.AvansasDokVal = r.VSuma;
            r.VkursasDokData = invoicePerUnit;
        } else {
            const double perUnit = aoRateOf(ctx, r.Vkodas);
            // Through the base currency into the invoice currency: 100 units at 1.20, on an
            // invoice in base currency, are worth 120.
            r.AvansasDokVal = r.VSuma * perUnit / invoicePerUnit;
            r.VkursasDokData = perUnit;
        }
        available += r.AvansasDokVal;
    }
    // When the buyer pays the VAT, the advances only have to cover the rest: a gross of 121 with
    // VAT of 21 leaves 100.
    double remaining = ctx.grossDocument - (ctx.buyerPaysVat ? ctx.vatDocument : 0);
    double total = 0;
    for (AdvanceRow &r : rows) {
        if (std::fabs(remaining) <= 0.001 || std::fabs(available) <= 0.001) break;
        // Rows are used in list order. With 100 to cover and advances of 60 and 80, all at rate 1,
        // the first gives 60 and the second only the missing 40.
        double q = r.AvansasDokVal > remaining ? remaining : r.AvansasDokVal;
        double c = q * invoicePerUnit;
        if (std::fabs(c - remaining) <= 0.03) {
            c = remaining;
            if (ctx.invoiceCurrency == 0) q = remaining;
        }
        double v = 0, m = 0;
        const double advanceUnits = r.Vkiekis == 0 ? 1 : r.Vkiekis;
        if (r.Vkodas == ctx.invoiceCurrency) {
            v = q;
            m = aoRound2(q * r.Vkursas / advanceUnits);
        } else {
            // The covered base amount is turned back into the advance's currency at the rate of
            // the invoice date: 60 at 1.20 is 50 units. At the advance's own rate of 1.10 these
            // were booked as 55, so the difference d below is -5, a loss.
            v = r.VkursasDokData != 0 ? c / r.VkursasDokData : 0;
            m = aoRound2(r.Vkursas * v / advanceUnits);
        }
        // The stored amount replaces the rounded product, so a fully used advance leaves no stray
        // cent.
        if (std::fabs(v - r.VSuma) <= 0.009) m = r.Suma;  // the whole advance is used
        const double d = m - c;
        if (std::fabs(d) > 0.009) aoRateDifference(r, d, ctx);
        r.MokSuma2 = c;
        r.MokSuma = m;
        r.SumMokVal = v;
        r.SumDokVal = q;
        total += c;
        remaining -= q;
        // A is kept in the invoice currency, so it goes down by q, not by v.
        available -= q;
    }
    if (used) *used = total;
    return true;
}

namespace {

// One covered part in both forms: base currency at the invoice's rate and the
// invoice currency; the advance's share and the rate difference follow.
void aoCover(AdvanceRow &r, double mokSuma2, double sumDokVal, const OffsetContext &ctx) {
    const double invoicePerUnit = aoInvoicePerUnit(ctx);
    const bool same = r.Vkodas == ctx.invoiceCurrency;
    r.MokSuma2 = mokSuma2;
    r.SumDokVal = sumDokVal;
    const double advanceAtDate = same ? invoicePerUnit : aoRateOf(ctx, r.Vkodas);
    // In the same currency the amount is taken over directly; dividing and rounding again could
    // shift it. A rate of 0 gives 0 rather than a division by zero.
    r.SumMokVal = same ? r.SumDokVal : aoRound2(advanceAtDate != 0 ? mokSuma2 / advanceAtDate : 0);
    r.MokSuma = aoRound2(r.SumMokVal * aoAdvancePerUnit(r));
    // With both sides in base currency there is no rate that could differ, so this step is
    // skipped.
    if (ctx.invoiceCurrency != 0 || r.Vkodas != 0) {
        const double v = r.SumMokVal * advanceAtDate;
        aoRateDifference(r, r.MokSuma - v, ctx);
    }
}

}  // namespace

void TypeCoveredAmount(AdvanceRow &r, double mokSuma2, const OffsetContext &ctx) {
    // The typed base amount leads and the invoice currency follows: 35 at 0.35 per unit gives 100.
    aoCover(r, mokSuma2, aoRound2(mokSuma2 / aoInvoicePerUnit(ctx)), ctx);
}

void TypeCoveredInInvoiceCurrency(AdvanceRow &r, double sumDokVal, const OffsetContext &ctx) {
    // The typed amount stays as typed; a round trip through the base
    // currency could move it by a cent.
    const double q = aoRound2(sumDokVal);
    // At 0.3 per unit, 10.01 becomes 3.00 in base currency, and dividing back would give 10.00;
    // that is why both amounts are passed on.
    aoCover(r, aoRound2(q * aoInvoicePerUnit(ctx)), q, ctx);
}

bool CheckUsedAmount(AdvanceRow &r) {
    // Up to 0.001 over the advance's amount is taken as floating-point noise. Beyond that the user
    // sees the error and the amount is cut to the whole advance; the row's other amounts stay as
    // they are.
    if (r.MokSuma - r.Suma <= 0.001) return false;
    core::ShowErrorByCode(27);
    r.MokSuma = r.Suma;
    return true;
}

void FillCoveredAmount(QList<AdvanceRow> &rows, int row, const OffsetContext &ctx) {
    if (!ctx.editable || row < 0 || row >= rows.size()) return;
    // The row is emptied first so that its own old share does not count as used in the sum below.
    TypeCoveredAmount(rows[row], 0, ctx);
    double usedElsewhere = 0;
    for (const AdvanceRow &r : rows) usedElsewhere += r.MokSuma2;
    const double uncovered = ctx.netBase + ctx.vatBase - usedElsewhere;
    const double suma = rows[row].Suma;
    // The smaller of the advance and the open part is taken. With 121 in all and 50 covered
    // elsewhere, 71 is open: an advance of 100 gives 71, one of 40 gives 40.
    TypeCoveredAmount(rows[row], suma - uncovered > 0.001 ? uncovered : suma, ctx);
}

bool DeleteAdvanceRow(QList<AdvanceRow> &rows, int row, bool editable) {
    if (rows.isEmpty() || !editable || row < 0 || row >= rows.size()) return false;
    // Asked only once the row is known to exist and may be changed; any answer but Yes keeps it.
    if (core::AskByCode(0, QStringLiteral("Ar tikrai pašalinti eilutę:") + QString::number(rows[row].MokNr)) !=
        core::Answer::Yes)
        return false;
    rows.removeAt(row);
    return true;
}

// ---------------------------------------------------------------- on the model

OffsetContext AdvanceOffsets::context() const {
    OffsetContext c = OffsetContextOf(model_, askRate);
    // Both must allow the change: the invoice's own state and this object's switch.
    c.editable = c.editable && editable;
    return c;
}

bool AdvanceOffsets::equalise() {
    QList<AdvanceRow> rows = model_.advances();
    // The work is done on a copy, so a refusal leaves the model untouched. The rows are stored
    // before the totals are recalculated, so that the recalculation finds the new ones.
    if (!EqualiseAdvances(rows, context())) return false;
    model_.setAdvances(rows);
    model_.RecalcTotals();
    model_.MarkChanged();
    return true;
}

void AdvanceOffsets::typeCovered(int row, double value) {
    QList<AdvanceRow> rows = model_.advances();
    const OffsetContext c = context();
    if (!c.editable || row < 0 || row >= rows.size()) return;
    // Checked before the typing, which may look up a rate; building the context alone only
    // prepares that look-up.
    aoOutsideTransaction();
    TypeCoveredAmount(rows[row], value, c);
    model_.setAdvances(rows);
    model_.RecalcTotals();
    model_.MarkChanged();
}

void AdvanceOffsets::typeCoveredInInvoiceCurrency(int row, double value) {
    QList<AdvanceRow> rows = model_.advances();
    const OffsetContext c = context();
    if (!c.editable || row < 0 || row >= rows.size()) return;
    aoOutsideTransaction();
    // Same steps as typeCovered, but the value is in the invoice currency and is kept exactly to
    // the cent.
    TypeCoveredInInvoiceCurrency(rows[row], value, c);
    model_.setAdvances(rows);
    model_.RecalcTotals();
    model_.MarkChanged();
}

bool AdvanceOffsets::enterOnUsed(int row) {
    QList<AdvanceRow> rows = model_.advances();
    if (row < 0 || row >= rows.size()) return false;
    const bool changed = CheckUsedAmount(rows[row]);
    if (changed) model_.setAdvances(rows);
    // On an editable invoice the totals are recalculated even when the amount was within its
    // limit; the return value only tells whether it was cut.
    if (context().editable) model_.RecalcTotals();
    return changed;
}

void AdvanceOffsets::plusKey(int row) {
    QList<AdvanceRow> rows = model_.advances();
    const OffsetContext c = context();
    if (!c.editable || row < 0 || row >= rows.size()) return;
    // The old share is replaced, not added to, so pressing the key twice gives the same result.
    FillCoveredAmount(rows, row, c);
    model_.setAdvances(rows);
    model_.RecalcTotals();
}

bool AdvanceOffsets::deleteRow(int row) {
    QList<AdvanceRow> rows = model_.advances();
    // A declined question or a bad row ends here, before the copy is stored.
    if (!DeleteAdvanceRow(rows, row, context().editable)) return false;
    model_.setAdvances(rows);
    return true;
}

}  // namespace sales
