/*
 * Marks returns in the sales list; other invoices get empty text.
 */
#include "sales/invoice_list_mark.h"

namespace sales {

QString salesInvoiceMark(bool returnTerm, const QString &tipas) {
    return returnTerm || tipas == QLatin1String("G") ? QStringLiteral("Gr") : QString();
}

}  // namespace sales
