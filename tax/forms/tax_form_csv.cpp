/*
 * Puts two head records, the titles and the rows through one delimited writer and returns its
 * bytes; row values go in as given, so callers format them first.
 */
#include "tax/forms/tax_form_csv.h"

#include "core/dates.h"
#include "platform/text/delimited.h"

namespace tax {

QByteArray TaxFormCsv(const TaxFormCsvHead &head, const QStringList &titles, const QList<QStringList> &rows) {
    delimited::Writer w;
    w.record({core::systemDateText(head.today), head.caption});
    w.record({head.companyTitle, QStringLiteral("Laikotarpis"), head.periodText, QStringLiteral("Pildymo data"), head.filledText});
    w.record(titles);
    for (const QStringList &r : rows) w.record(r);
    return w.bytes();
}

}  // namespace tax
