#include "tax/forms/goods_list_xml.h"

#include "tax/forms/tax_form_text.h"

namespace tax {

namespace {

QString number(double v, int decimals, const QLocale &locale) {
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', qMax(0, decimals));
}

}  // namespace

QByteArray GoodsListXml(const std::vector<GoodsListRow> &rows, int priceDecimals, int quantityDecimals,
                        const QLocale &locale) {
    FfDataWriter w;
    w.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.line(QStringLiteral("<list>"));
    const auto element = [&w](const char *tag, const QString &value) {
        w.line(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), EscapeXml(value)));
    };
    for (const GoodsListRow &r : rows) {
        w.line(QStringLiteral("<p>"));
        element("pavadinimas", r.Pavadinimas);
        element("kodas", r.Kodas);
        element("barkodas", r.BarKodas);
        element("kaina", number(r.Kaina, priceDecimals, locale));
        element("kiekis", number(r.Kiekis, quantityDecimals, locale));
        w.line(QStringLiteral("</p>"));
    }
    w.line(QStringLiteral("</list>"));
    return w.bytes();
}

TaxFormFiles WriteGoodsListXml(const QString &target, const std::vector<GoodsListRow> &rows, int priceDecimals,
                               int quantityDecimals, const QLocale &locale) {
    return WriteTaxFormFiles(target, GoodsListXml(rows, priceDecimals, quantityDecimals, locale), false);
}

}  // namespace tax
