/*
 * Plain text rules without any table access: with no rule met the mark is an empty string, and
 * Tpoz, Pknyg and Gpoz compare case-sensitively and untrimmed.
 */
#include "purchases/list_marks.h"

namespace purchases {

QString purchaseBillMark(bool returnTerm) { return returnTerm ? QStringLiteral("Gr") : QString(); }

QString purchaseInvoiceMark(bool returnTerm, const QString &tpoz, const QString &pknyg, const QString &gpoz) {
    QString r = purchaseBillMark(returnTerm);
    if (tpoz == QLatin1String("T") && pknyg != QLatin1String("T")) r = QStringLiteral("Kiekis");
    if (gpoz == QLatin1String("G")) r = QStringLiteral("Gamyba");
    return r;
}

}  // namespace purchases
