#include "core/currency_rates.h"

#include <cmath>

#include "core/rounding.h"
#include "core/session_state.h"
#include "platform/db/db.h"

namespace core {

namespace {

const QString kValiuta = QStringLiteral("valiuta.db");
const QString kVkursas = QStringLiteral("vkursas.db");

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
    db::Table t(dataFolder, kValiuta);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("Kodas"));
    if (!t.findKey({code})) {
        s.CurrencySymbol = QStringLiteral("Klaida");
        return false;
    }
    s.CurrencySymbol = t.field(QStringLiteral("Zenklas")).asString();
    s.CentsName = t.field(QStringLiteral("Centai")).asString();
    s.CurrencyName = t.field(QStringLiteral("Pavadinimas")).asString();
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
        db::Table t(dataFolder, kValiuta);
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(QStringLiteral("Kodas"));
        if (t.findKey({code})) {
            s.CurrencySymbol = t.field(QStringLiteral("Zenklas")).asString();
            s.CentsName = t.field(QStringLiteral("Centai")).asString();
            s.CurrencyName = t.field(QStringLiteral("Pavadinimas")).asString();
            if (!newRateRule(date))
                s.RateUnits = static_cast<int>(std::trunc(t.field(QStringLiteral("Kursas")).asFloat()));
        } else {
            s.CurrencySymbol = QStringLiteral("Klaida");
        }
    }
    if (s.RateUnits < 1)
        s.RateUnits = 1;
    if (code == 0 || !wantRate)
        return true;

    db::Table k(dataFolder, kVkursas);
    k.open(db::OpenMode::ReadOnly);
    k.setIndexFields(QStringLiteral("Kodas;Data"));
    if (k.findKey({code, date})) {
        s.StoredRate = k.field(QStringLiteral("Kursas")).asFloat();
        if (k.field(QStringLiteral("Data")).asString() > kLastOldRateDate) {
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
    if (!k.isEmpty() && k.field(QStringLiteral("Kodas")).asInteger() != code)
        k.prior();
    if (!k.isEmpty() && !k.bof() && k.field(QStringLiteral("Kodas")).asInteger() == code)
        s.StoredRate = k.field(QStringLiteral("Kursas")).asFloat();
    s.CurrencyRate = 1;
    return false;
}

void StoreCurrencyRate(const QString &dataFolder, int code, const QString &date, double typed) {
    db::Table k(dataFolder, kVkursas);
    k.open();
    k.append();
    k.field(QStringLiteral("Kodas")).setAsInteger(code);
    k.field(QStringLiteral("Data")).setAsString(date);
    k.field(QStringLiteral("Kursas")).setAsFloat(RoundToDecimals(5, typed));
    k.post();
}

}  // namespace core
