/*
 * Looks up a currency's names and its rate for a day and leaves them in one shared CurrencyState,
 * which the next lookup overwrites. FindCurrencyRate returns false when the day has no rate of its
 * own and may then leave a proposal in StoredRate. StoreCurrencyRate adds a row to the table those
 * lookups read, but does not touch the shared state.
 */
#include "core/currency_rates.h"

#include <cmath>

#include "core/field_list.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "platform/db/table.h"

namespace core {

namespace {

// Dates are compared as text, which follows the calendar only if they are written year first at a
// fixed width.
bool newRateRule(const QString &date) { return date.isEmpty() || date > kLastOldRateDate; }

}  // namespace

CurrencyState &currencyState() {
    static CurrencyState s;
    return s;
}

void resetCurrencyState() { currencyState() = CurrencyState(); }

bool parseRateText(const QString &text, double *value) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString formatRate(double value, int decimals) {
    return QString::number(RoundToDecimals(decimals, value), 'f', decimals).replace(u'.', u',');
}

bool LoadCurrencyNames(const QString &dataFolder, int code) {
    CurrencyState &s = currencyState();
    db::Table t(dataFolder, ddf::valiuta::table_);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ddf::valiuta::Kodas);
    if (!t.findKey({code})) {
        s.CurrencySymbol = QStringLiteral("Klaida");
        return false;
    }
    s.CurrencySymbol = t.field(ddf::valiuta::Zenklas).asString();
    s.CentsName = t.field(ddf::valiuta::Centai).asString();
    s.CurrencyName = t.field(ddf::valiuta::Pavadinimas).asString();
    return true;
}

bool FindCurrencyRate(const QString &dataFolder, int code, const QString &date, bool wantRate) {
    CurrencyState &s = currencyState();
    s.CurrencyRate = 1;
    s.CurrencySymbol.clear();
    s.CurrencyName.clear();
    s.CentsName.clear();
    s.RateUnits = 1;
    s.StoredRate = 1;

    {
        db::Table t(dataFolder, ddf::valiuta::table_);
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(ddf::valiuta::Kodas);
        if (t.findKey({code})) {
            s.CurrencySymbol = t.field(ddf::valiuta::Zenklas).asString();
            s.CentsName = t.field(ddf::valiuta::Centai).asString();
            s.CurrencyName = t.field(ddf::valiuta::Pavadinimas).asString();
            if (!newRateRule(date))
                s.RateUnits = static_cast<int>(std::trunc(t.field(ddf::valiuta::Kursas).asFloat()));
        } else {
            s.CurrencySymbol = QStringLiteral("Klaida");
        }
    }
    // A units value below 1 after truncation, such as 0.5 cut to 0, becomes 1.
    if (s.RateUnits < 1)
        s.RateUnits = 1;
    if (code == 0 || !wantRate)
        return true;

    db::Table k(dataFolder, ddf::vkursas::table_);
    k.open(db::OpenMode::ReadOnly);
    k.setIndexFields(fieldList({ddf::vkursas::Kodas, ddf::vkursas::Data}));
    if (k.findKey({code, date})) {
        s.StoredRate = k.field(ddf::vkursas::Kursas).asFloat();
        // The row's date decides which way round its rate is. A later row holding 4 gives
        // CurrencyRate 0.25; an old row holding 0.25 gives CurrencyRate 0.25 and StoredRate 4. A
        // zero stays 0 rather than being divided by.
        if (k.field(ddf::vkursas::Data).asString() > kLastOldRateDate) {
            s.CurrencyRate = s.StoredRate == 0 ? 0 : 1 / s.StoredRate;
        } else {
            s.CurrencyRate = s.StoredRate;
            s.StoredRate = s.CurrencyRate == 0 ? 0 : 1 / s.CurrencyRate;
        }
        s.RateKnown = true;
        return true;
    }
    // Propose the nearest later rate of the currency, else its latest one.
    k.findNearest({code, date});
    if (k.eof())
        k.last();
    // The nearest row may belong to the next currency: with code 2 past its last date, the search
    // lands on code 3's first row, and one step back is code 2's latest.
    if (!k.isEmpty() && k.field(ddf::vkursas::Kodas).asInteger() != code)
        k.prior();
    if (!k.isEmpty() && !k.bof() && k.field(ddf::vkursas::Kodas).asInteger() == code)
        s.StoredRate = k.field(ddf::vkursas::Kursas).asFloat();
    s.CurrencyRate = 1;
    return false;
}

void StoreCurrencyRate(const QString &dataFolder, int code, const QString &date, double typed) {
    db::Table k(dataFolder, ddf::vkursas::table_);
    k.open();
    k.append();
    k.field(ddf::vkursas::Kodas).setAsInteger(code);
    k.field(ddf::vkursas::Data).setAsString(date);
    // The number goes in without being inverted, so it must already be the way round that
    // FindCurrencyRate expects for that date.
    k.field(ddf::vkursas::Kursas).setAsFloat(RoundToDecimals(5, typed));
    k.post();
}

}  // namespace core
