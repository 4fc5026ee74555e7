#include "tax/forms/tax_form_csv.h"

#include "core/dates.h"
#include "platform/text/cp1257.h"

namespace tax {

QByteArray TaxFormCsv(const TaxFormCsvHead &head, const QStringList &titles, const QList<QStringList> &rows) {
    QString text;
    const auto line = [&text](const QStringList &values) {
        for (const QString &v : values) text += v + u';';
        text += QStringLiteral("\r\n");
    };
    line({core::systemDateText(head.today), head.caption});
    line({head.companyTitle, QStringLiteral("Laikotarpis"), head.periodText, QStringLiteral("Pildymo data"), head.filledText});
    line(titles);
    for (const QStringList &r : rows) line(r);
    return text::toCp1257(text);
}

}  // namespace tax
