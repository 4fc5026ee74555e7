// The goods-list XML file "Prekes.xml" of the stock-balance export: one <p>
// element per goods item with its name, code, bar code, price and quantity,
// every value UTF-8 and XML-escaped, with the tax forms' text twin.
#pragma once

#include "tax/forms/invoice_form_xml.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace tax {

struct GoodsListRow {
    QString Pavadinimas;
    QString Kodas;
    QString BarKodas;
    double Kaina = 0;
    double Kiekis = 0;
};

// The file's text (LF line ends): the price with the sale-price decimals and
// the quantity with the quantity decimals, in the locale's decimal separator.
QByteArray GoodsListXml(const std::vector<GoodsListRow> &rows, int priceDecimals, int quantityDecimals,
                        const QLocale &locale = QLocale());
// The file and its twin; an empty list still gives the list element.
TaxFormFiles WriteGoodsListXml(const QString &target, const std::vector<GoodsListRow> &rows, int priceDecimals,
                               int quantityDecimals, const QLocale &locale = QLocale());

}  // namespace tax
