/*
 * Works out the payment term, currency and goods texts an invoice shows from the reference tables.
 * Results go straight into the caller's fields through references, including those inside the
 * const CurrencyPlaces.
 */
#include "documents/invoice_core.h"

#include "core/currency_rates.h"
#include "core/lookups/lookup_records.h"
#include "core/lookups/reference_lookups.h"

#include <QDate>

namespace documents {

bool TakeDueTerm(const QString &folder, const QString &code, const QString &invoiceDate, QString &type,
                 QString &account, QString &dueDate) {
    if (code.isEmpty()) {
        type = QStringLiteral("N");
        account.clear();
        dueDate = invoiceDate;
        return true;
    }
    const std::optional<core::CurrentPaymentTermRecord> term = core::ReferenceLookups(folder).findPaymentTerm(code);
    if (!term) return false;
    type = term->Tipas.isEmpty() ? QStringLiteral("N") : term->Tipas;
    account = term->Bsask.trimmed();
    const QDate d = QDate::fromString(invoiceDate, QStringLiteral("yyyy.MM.dd"));
    // Calendar days are added: 2024.01.31 with a 30-day term gives 2024.03.01.
    dueDate = d.isValid() ? d.addDays(term->Dienos).toString(QStringLiteral("yyyy.MM.dd")) : invoiceDate;
    return true;
}

void ShowHeaderCurrency(const QString &folder, const QString &date, bool takeRate, bool signlessIsBase,
                        const QString &baseSign, const CurrencyPlaces &at) {
    if (at.code == 0) {
        at.rate = 1;
        at.units = 1;
        at.sign = baseSign;
        at.unitsPerEuro = 1;
        return;
    }
    // The lookup leaves its result in the shared currency state, so it must run before the sign
    // and rate are read from there.
    const bool known = core::FindCurrencyRate(folder, at.code, date, true);
    const core::CurrencyState &c = core::currencyState();
    at.sign = c.CurrencySymbol;
    if (takeRate && known) {
        at.rate = c.CurrencyRate;
        at.units = c.RateUnits;
    }
    // Tests the rate left after the step above, so a header's own rate of 1 counts when none was
    // taken.
    if (signlessIsBase && at.sign.trimmed().isEmpty() && at.rate == 1) {
        at.code = 0;
        at.sign = baseSign;
    }
    // 100 units at a rate of 25 give 4; a zero rate gives 0 rather than a division by zero.
    at.unitsPerEuro = at.rate == 0 ? 0 : double(at.units) / at.rate;
}

void TakeGoodsNames(const core::CurrentGoodsRecord &goods, QString &name, QString &unit, QString &article,
                    bool &tare) {
    name = goods.PrPav;
    unit = goods.Vienet;
    article = goods.Artikulas;
    tare = goods.Tara;
}

}  // namespace documents
