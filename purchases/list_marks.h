// The computed mark column of the purchase lists ("Pož.", "Požymis").
#pragma once

#include <QString>

namespace purchases {

// A purchase bill: "Gr" when its payment term is a return term (of type "G").
QString purchaseBillMark(bool returnTerm);
// A purchase invoice, later rules overriding earlier ones: "Gr" on a return
// term, "Kiekis" when Tpoz is "T" and Pknyg is not, "Gamyba" when Gpoz is "G".
QString purchaseInvoiceMark(bool returnTerm, const QString &tpoz, const QString &pknyg, const QString &gpoz);

}  // namespace purchases
