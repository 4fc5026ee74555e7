// What the purchase and the sales invoice compute alike on their headers and
// lines: the payment term's due date, the currency shown, the goods' names a
// line takes. A side's own rule is an argument, never a second body.
#pragma once

#include <QString>

namespace core {
struct CurrentGoodsRecord;
}

namespace documents {

// The term on a header: its type ("N" for none or a blank one), account and
// due date (the invoice date plus the term's days, the date itself when it
// is no date). False, and nothing changed, for a code the terms table lacks;
// an empty code is the normal term due on the invoice date.
bool TakeDueTerm(const QString &folder, const QString &code, const QString &invoiceDate, QString &type,
                 QString &account, QString &dueDate);

// A header's currency fields and what the window shows of them.
struct CurrencyPlaces {
    int &code;
    double &rate;
    int &units;
    QString &sign;
    double &unitsPerEuro;
};

// The currency of a header shown: the base one (code 0) at rate 1 for 1 unit
// under baseSign; another under its sign, its rate on date taken when
// takeRate and known. signlessIsBase: a code with no sign at rate 1 is no
// currency (the code goes back to 0).
void ShowHeaderCurrency(const QString &folder, const QString &date, bool takeRate, bool signlessIsBase,
                        const QString &baseSign, const CurrencyPlaces &at);

// The texts a goods line takes from its goods: name, unit, article, tare.
void TakeGoodsNames(const core::CurrentGoodsRecord &goods, QString &name, QString &unit, QString &article,
                    bool &tare);

}  // namespace documents
