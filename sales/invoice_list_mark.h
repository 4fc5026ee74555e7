// The computed mark column "Pož." of the sales invoice list.
#pragma once

#include <QString>

namespace sales {

// "Gr" when the invoice's payment term is the cash term (the code of the last
// term of type "G") or the invoice is a return (Tipas "G").
QString salesInvoiceMark(const QString &cashTerm, const QString &mterm, const QString &tipas);

}  // namespace sales
