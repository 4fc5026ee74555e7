/*
 * Writes goods rows as a small XML text, a list element with one p element per row, and saves it
 * through WriteTaxFormFiles(). The text is never empty, so that function's "no data" result does
 * not arise here.
 */
#include "tax/forms/goods_list_xml.h"

#include "tax/forms/tax_form_text.h"

namespace tax {

namespace {

// Works on a copy of the locale whose number options are replaced, so 1234.5 with two decimals and
// a decimal comma becomes 1234,50 without a thousands separator. A negative number of decimals
// counts as 0.
QString number(double v, int decimals, const QLocale &locale) {
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', qMax(0, decimals));
}

}  // namespace

QByteArray GoodsListXml(const std::vector<GoodsListRow> &rows, int priceDecimals, int quantityDecimals,
                        const QLocale &locale) {
    xmltext::Lines x;
    x.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    x.open(QStringLiteral("list"));
    const auto element = [&x](const char *tag, const QString &value) { x.element(QLatin1String(tag), value); };
    for (const GoodsListRow &r : rows) {
        x.open(QStringLiteral("p"));
        element("pavadinimas", r.Pavadinimas);
        element("kodas", r.Kodas);
        element("barkodas", r.BarKodas);
        element("kaina", number(r.Kaina, priceDecimals, locale));
        element("kiekis", number(r.Kiekis, quantityDecimals, locale));
        x.close(QStringLiteral("p"));
    }
    x.close(QStringLiteral("list"));
    return x.text().toUtf8();
}

TaxFormFiles WriteGoodsListXml(const QString &target, const std::vector<GoodsListRow> &rows, int priceDecimals,
                               int quantityDecimals, const QLocale &locale) {
    // With direct off, the twin is written next to the target.
    return WriteTaxFormFiles(target, GoodsListXml(rows, priceDecimals, quantityDecimals, locale), false);
}

}  // namespace tax
