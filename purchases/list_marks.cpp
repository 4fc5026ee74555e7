#include "purchases/list_marks.h"

namespace purchases {

QString purchaseBillMark(const QString &cashTerm, const QString &mterm) {
    return mterm == cashTerm ? QStringLiteral("Gr") : QString();
}

QString purchaseInvoiceMark(const QString &cashTerm, const QString &mterm, const QString &tpoz,
                            const QString &pknyg, const QString &gpoz) {
    QString r;
    if (mterm == cashTerm) r = QStringLiteral("Gr");
    if (tpoz == QLatin1String("T") && pknyg != QLatin1String("T")) r = QStringLiteral("Kiekis");
    if (gpoz == QLatin1String("G")) r = QStringLiteral("Gamyba");
    return r;
}

}  // namespace purchases
