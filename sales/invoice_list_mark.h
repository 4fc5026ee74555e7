// The computed mark column "Pož." of the sales invoice list.
#pragma once

#include <QString>

namespace sales {

// "Gr" when the invoice's payment term is a return term (of type "G") or the
// invoice is a return (Tipas "G").
QString salesInvoiceMark(bool returnTerm, const QString &tipas);

}  // namespace sales
