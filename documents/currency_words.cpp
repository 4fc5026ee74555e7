/*
 * Picks the words for writing out an amount: defaults come first, then the currency's record
 * replaces those it has a non-blank text for.
 */
#include "documents/currency_words.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace documents {

CurrencyWords CurrencyWordsOf(const QString &dataFolder, int currency) {
    CurrencyWords w;
    w.sign = core::companySettings().currencySign;
    w.cents = QStringLiteral("ct");
    if (db::Folder::tableExists(dataFolder, QLatin1String(ddf::valiuta::table_))) {
        db::Table t(dataFolder, QLatin1String(ddf::valiuta::table_));
        t.open(db::OpenMode::ReadOnly);
        // findKey searches by the fields of the chosen index, so the currency code's index is set
        // first.
        t.setIndexFields(ddf::valiuta::Kodas);
        if (t.findKey({currency})) {
            const QString sign = t.field(ddf::valiuta::Zenklas).asString().trimmed();
            const QString cents = t.field(ddf::valiuta::Centai).asString().trimmed();
            const QString name = t.field(ddf::valiuta::Pavadinimas).asString().trimmed();
            if (!sign.isEmpty()) w.sign = sign;
            if (!cents.isEmpty()) w.cents = cents;
            if (currency == 0 && !name.isEmpty()) w.word = QLatin1Char(' ') + name.toLower();
        }
    }
    // Reached by currencies other than 0 and by a base currency without a name. Code 0 named
    // "Eurai" gives " eurai", while another code with the sign "USD" gives "USD".
    if (w.word.isEmpty()) w.word = w.sign;
    return w;
}

QString AmountWords(const CurrencyWords &words, double amount) {
    return core::AmountInWords(words.word, words.cents, amount);
}

}  // namespace documents
