#include "sales/invoice_list_mark.h"

namespace sales {

QString salesInvoiceMark(const QString &cashTerm, const QString &mterm, const QString &tipas) {
    return mterm == cashTerm || tipas == QLatin1String("G") ? QStringLiteral("Gr") : QString();
}

}  // namespace sales
