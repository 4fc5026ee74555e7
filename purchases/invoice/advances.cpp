/*
 * Works out how much of a supplier's advance payments is left for one invoice, and puts the
 * coverings that invoice has stored back on top. SupplierAdvances builds the rows from the payment
 * tables, StoredCoverings reads the saved coverings, and LayCoverings joins the two results. A row
 * is identified by payment number plus four dimension fields, and both row builders search by that
 * key before they append. The tables are opened read-only, so the results live only in the
 * returned lists.
 */
#include "purchases/invoice/advances.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/ipl2.h"
#include "ddf/rows/mok1.h"
#include "ddf/rows/mok2.h"
#include "ddf/rows/pirkim5.h"
#include "platform/db/table.h"

#include <cmath>

namespace purchases {

namespace {

QString avL(const char *s) { return QString::fromLatin1(s); }

// Part of the row key. Istraipsnis is compared trimmed and without regard to case, so "A1 " and
// "a1" fall on the same row.
struct Dimensions {
    int Projekt = 0, Objekt = 0, Pkodas = 0;
    QString Istraipsnis;
    bool operator==(const Dimensions &o) const {
        return Projekt == o.Projekt && Objekt == o.Objekt && Pkodas == o.Pkodas &&
               Istraipsnis.trimmed().compare(o.Istraipsnis.trimmed(), Qt::CaseInsensitive) == 0;
    }
};

Dimensions dimensionsOf(const AdvanceRow &r) { return {r.Projekt, r.Objekt, r.Pkodas, r.Istraipsnis}; }

struct Currency {
    QString sign;
    int units = 1;
};

// Code 0 is the company's own currency and needs no lookup. For other codes the result is read
// from the shared currency state, so it must be copied out before another lookup replaces it.
// Units below 1 become 1 because callers divide by them.
Currency currencyOf(const QString &folder, int code, const QString &date) {
    if (code == 0) return {core::companySettings().currencySign, 1};
    core::FindCurrencyRate(folder, code, date, false);
    const core::CurrencyState &c = core::currencyState();
    return {c.CurrencySymbol, c.RateUnits < 1 ? 1 : c.RateUnits};
}

// TPirkimas.AddAdvanceRow: the row of the payment and line dimensions,
// found or appended, takes the remaining amounts.
void addAdvanceRow(QList<AdvanceRow> &rows, const ddf::rows::mok1 &payment, const Dimensions &d,
                   const QString &account, double rest, double restInCurrency, const Currency &c) {
    AdvanceRow *row = nullptr;
    for (AdvanceRow &r : rows)
        if (r.MokNr == payment.Mnum && dimensionsOf(r) == d) row = &r;
    if (!row) {
        AdvanceRow r;
        r.MokNr = payment.Mnum;
        r.Projekt = d.Projekt;
        r.Objekt = d.Objekt;
        r.Pkodas = d.Pkodas;
        r.Istraipsnis = d.Istraipsnis;
        rows << r;
        // The pointer is taken after the append, since appending can move the list's elements.
        row = &rows.last();
    }
    row->Data = payment.Mdata;
    row->Vkodas = payment.Vkodas;
    bool ok = false;
    const double revalued = payment.PerskaicKursas.trimmed().replace(u',', u'.').toDouble(&ok);
    if (ok && revalued != 0) row->Vkursas = revalued;
    else if (payment.Vkursas != 0) row->Vkursas = payment.Vkursas;
    else if (payment.Vkodas == 0) row->Vkursas = 1;
    else row->Vkursas = restInCurrency != 0 ? rest / restInCurrency : 1;
    row->Suma = rest;
    row->VSuma = restInCurrency;
    row->Valiuta = c.sign;
    row->Vkiekis = c.units;
    row->Bsask = account;
}

}  // namespace

QList<AdvanceRow> SupplierAdvances(const QString &folder, const AdvanceQuery &q) {
    QList<AdvanceRow> rows;
    QList<ddf::rows::mok1> payments;
    {
        db::Table t(folder, avL(ddf::mok1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(avL(ddf::mok1::Tpkodas));
        t.setRange({q.supplier}, {q.supplier});
        for (t.first(); !t.eof(); t.next()) {
            ddf::rows::mok1 p;
            p.read(t);
            // Dates compare as text, which in yyyy.mm.dd form is date order: a payment of
            // 2024.03.10 is left out for an invoice of 2024.03.09.
            if (p.Tpoz.trimmed() != QLatin1String("T") || p.Avans != 1 || p.Mdata > q.invoiceDate) continue;
            // An invoice without a contract is offered the payments of all contracts, even with
            // byContract set.
            if (q.byContract && !q.contract.trimmed().isEmpty() && p.Sutartis.trimmed() != q.contract.trimmed())
                continue;
            payments << p;
        }
    }
    if (payments.isEmpty()) return rows;
    db::Table lines(folder, avL(ddf::mok2::table_));
    lines.open(db::OpenMode::ReadOnly);
    db::Table used(folder, avL(ddf::pirkim5::table_));
    used.open(db::OpenMode::ReadOnly);
    // The ranges set on this table below must give their values in this same field order.
    used.setIndexFields(QStringLiteral("MokNr;Projekt;Objekt;Pkodas;Istraipsnis"));
    db::Table refunds(folder, avL(ddf::ipl2::table_));
    refunds.open(db::OpenMode::ReadOnly);
    refunds.setIndexFields(avL(ddf::ipl2::FaktNr));
    refunds.setFilter(db::Condition::eq(avL(ddf::ipl2::Avans), 2));
    db::Table receipts(folder, avL(ddf::ipl1::table_));
    receipts.open(db::OpenMode::ReadOnly);

    for (const ddf::rows::mok1 &p : payments) {
        const double rest = p.Suma - p.ASuma;
        const double restInCurrency = p.VSuma - p.AVsuma;
        // The payment is dropped when either remainder is spent; the tolerance absorbs
        // floating-point residue.
        if (std::fabs(rest) <= 0.001 || std::fabs(restInCurrency) <= 0.001) continue;
        const Currency c = currencyOf(folder, p.Vkodas, p.Mdata);
        lines.setRange({p.Mnum}, {p.Mnum});
        // One row per payment: the remainder comes from the payment's header, while the dimensions
        // and account come from its first line. A payment without lines gets zero dimensions and
        // an empty account.
        if (!q.byLines) {
            lines.first();
            Dimensions d;
            QString account;
            if (!lines.eof()) {
                ddf::rows::mok2 l;
                l.read(lines);
                d = {l.Projekt, l.Objekt, l.Pkodas, l.Istraipsnis};
                account = l.Bsask.trimmed();
            }
            addAdvanceRow(rows, p, d, account, rest, restInCurrency, c);
            continue;
        }
        for (lines.first(); !lines.eof(); lines.next()) {
            ddf::rows::mok2 l;
            l.read(lines);
            const Dimensions d{l.Projekt, l.Objekt, l.Pkodas, l.Istraipsnis};
            // Each line starts from its full sums and loses what other invoices and refunds took.
            // A line of 500 with 200 covered elsewhere and 50 refunded leaves 250. A line with
            // nothing left still gets its row.
            double sum = l.Suma, sumInCurrency = l.VSuma;
            used.setRange({p.Mnum, d.Projekt, d.Objekt, d.Pkodas, d.Istraipsnis},
                          {p.Mnum, d.Projekt, d.Objekt, d.Pkodas, d.Istraipsnis});
            for (used.first(); !used.eof(); used.next()) {
                // This invoice's own coverings stay available to it, so reopening it does not
                // shrink its own advances.
                if (used.field(avL(ddf::pirkim5::FaktNr)).asInteger() == q.invoice) continue;
                sum -= used.field(avL(ddf::pirkim5::Suma)).asFloat();
                // SumMokVal is the covering in the payment's currency, the one sumInCurrency is
                // kept in; the covering's VSuma is in the invoice's currency.
                sumInCurrency -= used.field(avL(ddf::pirkim5::SumMokVal)).asFloat();
            }
            refunds.setRange({p.Mnum}, {p.Mnum});
            for (refunds.first(); !refunds.eof(); refunds.next()) {
                ddf::rows::ipl2 r;
                r.read(refunds);
                // The range selects by payment number only, so the dimensions are checked here.
                if (!(Dimensions{r.Projekt, r.Objekt, r.Pkodas, r.Istraipsnis} == d)) continue;
                // A refund counts only if its header exists and has Tpoz "T"; findKey also
                // positions the table for the field read after it.
                if (!receipts.findKey({r.Mnum}) ||
                    receipts.field(avL(ddf::ipl1::Tpoz)).asString().trimmed() != QLatin1String("T"))
                    continue;
                sum -= r.Suma;
                sumInCurrency -= r.VSuma;
            }
            addAdvanceRow(rows, p, d, l.Bsask.trimmed(), sum, sumInCurrency, c);
        }
    }
    return rows;
}

QList<StoredCovering> StoredCoverings(const QString &folder, int invoice) {
    QList<StoredCovering> out;
    db::Table t(folder, avL(ddf::pirkim5::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({invoice}, {invoice});
    for (t.first(); !t.eof(); t.next()) {
        ddf::rows::pirkim5 r;
        r.read(t);
        // The values follow the member order of StoredCovering. Several neighbours are doubles, so
        // a swap would compile without complaint.
        out << StoredCovering{r.MokNr,     r.Vkodas,        r.Suma,    r.VSuma,  r.SumMokVal, r.KursoSask,
                              r.KursoPasikeit, r.Projekt, r.Objekt, r.Pkodas, r.Istraipsnis};
    }
    return out;
}

void LayCoverings(QList<AdvanceRow> &rows, const QList<StoredCovering> &stored, bool confirmed, const QString &folder) {
    for (const StoredCovering &s : stored) {
        const Dimensions d{s.Projekt, s.Objekt, s.Pkodas, s.Istraipsnis};
        AdvanceRow *row = nullptr;
        for (AdvanceRow &r : rows)
            if (r.MokNr == s.MokNr && dimensionsOf(r) == d) row = &r;
        if (!row) {
            // Such a row has only its keys and the covering's values; its date, payment rate,
            // remaining Suma and account keep their defaults.
            AdvanceRow r;
            r.MokNr = s.MokNr;
            r.Projekt = s.Projekt;
            r.Objekt = s.Objekt;
            r.Pkodas = s.Pkodas;
            r.Istraipsnis = s.Istraipsnis;
            rows << r;
            row = &rows.last();
        }
        const Currency c = currencyOf(folder, s.Vkodas, QString());
        row->Vkodas = s.Vkodas;
        // On an unconfirmed invoice VSuma keeps the remainder offered by SupplierAdvances.
        if (confirmed) row->VSuma = s.VSuma;
        row->Valiuta = c.sign;
        row->Vkiekis = c.units;
        // The stored Suma is valued at the invoice's rate; adding the exchange difference gives
        // the value at the payment's rate: 108 with a difference of 2 gives 110.
        row->MokSuma = s.Suma + s.KursoPasikeit;
        row->KursoPasikeit = s.KursoPasikeit;
        row->KursoSask = s.KursoSask;
        row->MokSuma2 = s.Suma;
        row->SumMokVal = s.SumMokVal;
        row->SumDokVal = s.VSuma;
    }
}

}  // namespace purchases
