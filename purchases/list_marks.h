// The computed mark column of the purchase lists ("Pož.", "Požymis").
#pragma once

#include <QString>

namespace purchases {

// A purchase bill: "Gr" when its payment term is the cash term (the code of
// the last term of type "G").
QString purchaseBillMark(const QString &cashTerm, const QString &mterm);
// A purchase invoice, later rules overriding earlier ones: "Gr" with the cash
// term, "Kiekis" when Tpoz is "T" and Pknyg is not, "Gamyba" when Gpoz is "G".
QString purchaseInvoiceMark(const QString &cashTerm, const QString &mterm, const QString &tpoz,
                            const QString &pknyg, const QString &gpoz);

}  // namespace purchases
