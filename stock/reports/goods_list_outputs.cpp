/*
 * Turns the rows of a GoodsList into grid cells, a CSV text, an Excel sheet and values for a copy
 * of a user's workbook. All of these read the finished list through its accessors and change
 * nothing in it, so the list has to be filled beforehand. Grid, CSV and sheet share one order of
 * 13 columns, while the template copy takes six values per row. Antraste is not looked at here, so
 * subtotal and total rows go out in list order like goods rows.
 */
#include "stock/reports/goods_list_outputs.h"

#include "core/excel_handover.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "stock/reports/stock_report_common.h"

namespace stock {

namespace {

// An absent number gives an empty text, not a zero. Negative decimals count as 0, so 2.5 with 2
// decimals gives "2.50".
QString glFixed(const std::optional<double> &v, int decimals) {
    return v ? QString::number(*v, 'f', decimals < 0 ? 0 : decimals) : QString();
}

// The sheet's counterpart of glFixed: 3 decimals give "0.000", while 0 or fewer give "0" without a
// trailing point.
QString glFormat(int decimals) {
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

// Orders share the sale price's decimals; purchases alone have their own.
int glPriceDecimals(const GoodsListDecimals &d, GoodsListKind kind) {
    return kind == GoodsListKind::Purchases ? d.purchasePrice : d.salePrice;
}

}  // namespace

QString goodsListCaption(const GoodsList &list) {
    const TPrekiuSarasoParametrai &p = list.params();
    QString caption;
    switch (p.kind) {
    case GoodsListKind::Purchases:
        caption = QStringLiteral("Pirktos prekės pagal grupes");
        break;
    case GoodsListKind::Sales:
        caption = QStringLiteral("Parduotos prekės pagal grupes");
        break;
    case GoodsListKind::Orders:
        caption = QStringLiteral("Užsakytų prekių sąrašas");
        break;
    }
    caption += list.query().captionSuffix;
    // Orders never carry the mark, even when the parameter is set.
    if (p.unconfirmed && p.kind != GoodsListKind::Orders)
        caption += QStringLiteral(" - (nepatvirtintos)");
    return caption;
}

// The position of a title is its column: goodsListCells, the CSV lines and the sheet's fixed
// column numbers 1 to 13 follow this order, so a change here has to be made in all of them.
QStringList goodsListTitles() {
    return {QStringLiteral("Kodas"),         QStringLiteral("Pavadinimas"),  QStringLiteral("Vnt."),
            QStringLiteral("Kiekis"),        QStringLiteral("Kaina"),        QStringLiteral("Suma be PVM"),
            QStringLiteral("PVM Suma"),      QStringLiteral("Bendra suma"),  QStringLiteral("Svoris netto"),
            QStringLiteral("Svoris brutto"), QStringLiteral("Fizinis kiekis"), QStringLiteral("Litražas"),
            QStringLiteral("Artikulas")};
}

QString goodsListCsvName(GoodsListKind kind) {
    switch (kind) {
    case GoodsListKind::Purchases:
        return QStringLiteral("PirktosPrekes.csv");
    case GoodsListKind::Sales:
        return QStringLiteral("ParduotosPrekes.csv");
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration.
    case GoodsListKind::Orders:
        break;
    }
    return QStringLiteral("UzsakytosPrekes.csv");
}

// Amounts have 2 decimals whatever the settings; quantities, prices and weights follow d. The
// price shown is the one without VAT, as KainaSuPVM has no column.
QStringList goodsListCells(const GoodsListRow &r, const GoodsListDecimals &d, GoodsListKind kind) {
    return {r.Kodas,
            r.Pavadinimas,
            r.Vnt,
            glFixed(r.Kiekis, d.quantity),
            glFixed(r.KainaBePVM, glPriceDecimals(d, kind)),
            glFixed(r.SumaBePVM, 2),
            glFixed(r.PVMSuma, 2),
            glFixed(r.SumaSuPVM, 2),
            glFixed(r.SvorisNetto, d.weight),
            glFixed(r.SvorisBrutto, d.weight),
            glFixed(r.Fkiekis, d.quantity),
            glFixed(r.Litrazas, d.weight),
            r.Artikulas};
}

QByteArray goodsListCsv(const GoodsList &list, const QString &heading, const QString &today, QChar decimalPoint) {
    delimited::Writer out;
    const auto line = [&out](const QStringList &fields) { out.record(fields); };
    // The heading is one value without its separator.
    out.line({heading});
    line({today, goodsListCaption(list)});
    line(goodsListTitles());
    // Unlike the grid, no column decimals are applied here; the caller chooses the decimal point.
    const auto n = [decimalPoint](const std::optional<double> &v) { return generalNumberText(v, decimalPoint); };
    for (const GoodsListRow &r : list.rows())
        line({r.Kodas, r.Pavadinimas, r.Vnt, n(r.Kiekis), n(r.KainaBePVM), n(r.SumaBePVM), n(r.PVMSuma),
              n(r.SumaSuPVM), n(r.SvorisNetto), n(r.SvorisBrutto), n(r.Fkiekis), n(r.Litrazas), r.Artikulas});
    return out.bytes();
}

void writeGoodsListSheet(excel::Sheet &s, const GoodsList &list, const QString &heading, const QString &today) {
    const GoodsListDecimals &d = list.decimals();
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 30);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:K"), 10);
    s.setText(QStringLiteral("A1"), heading);
    s.setText(QStringLiteral("A2"), today);
    s.setText(QStringLiteral("F2"), goodsListCaption(list));
    const QStringList titles = goodsListTitles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:K3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:K3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A3:K3"));
    const QString quantity = glFormat(d.quantity), price = glFormat(glPriceDecimals(d, list.params().kind)),
                  amount = QStringLiteral("0.00"), weight = glFormat(d.weight);
    // The format is set even when the number is absent, so a blank cell still has its column's
    // format if someone types into it later.
    const auto number = [&s](int row, int column, const QString &format, const std::optional<double> &v) {
        s.setNumberFormat(excel::Range(row, column), format);
        if (v)
            s.setNumber(row, column, *v);
    };
    // Rows 1 and 2 hold heading, date and caption, and row 3 the titles.
    int row = 4;
    for (const GoodsListRow &r : list.rows()) {
        // A code that reads as a number is one, as the sheet would take it.
        if (!r.Kodas.isEmpty())
            s.setValue(row, 1, r.Kodas);
        if (!r.Pavadinimas.isEmpty())
            s.setText(row, 2, r.Pavadinimas);
        if (!r.Vnt.isEmpty())
            s.setText(row, 3, r.Vnt);
        number(row, 4, quantity, r.Kiekis);
        number(row, 5, price, r.KainaBePVM);
        number(row, 6, amount, r.SumaBePVM);
        number(row, 7, amount, r.PVMSuma);
        number(row, 8, amount, r.SumaSuPVM);
        number(row, 9, weight, r.SvorisNetto);
        number(row, 10, weight, r.SvorisBrutto);
        number(row, 11, quantity, r.Fkiekis);
        // A zero or absent volume leaves the cell untouched, without even a format. Presence is
        // tested first because an absent amount is a NaN, which would pass the comparison with 0.
        if (r.Litrazas && *r.Litrazas != 0)
            number(row, 12, weight, r.Litrazas);
        // Articles stay texts even when they read as numbers.
        if (!r.Artikulas.isEmpty())
            s.setText(row, 13, r.Artikulas);
        ++row;
    }
}

QString ExportGoodsListToExcel(const GoodsList &list, const QString &heading, const QString &today) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Prekes pagal grupes"));
    writeGoodsListSheet(book.activeSheet(), list, heading, today);
    return core::FinishExcel(book, QStringLiteral("UzsakPrek"));
}

// Kodas goes to the given column and the five amounts to the next ones. With column 2 and row 5
// the first row fills B5 to G5 and the second starts at B6.
std::vector<excel::TemplateValue> goodsListTemplateValues(const GoodsList &list, int column, int row) {
    std::vector<excel::TemplateValue> out;
    out.reserve(list.rows().size() * 6);
    for (const GoodsListRow &r : list.rows()) {
        const auto put = [&](int offset, const QString &text) {
            excel::TemplateValue v{row, column + offset, {}};
            const QString t = text.trimmed();
            // Codes take this path too, so a code that reads as a number is stored as one. A blank
            // matches neither branch and keeps the default kind.
            if (excel::readsAsNumber(t, &v.value.number)) {
                v.value.kind = excel::CellKind::Number;
            } else if (!t.isEmpty()) {
                v.value.kind = excel::CellKind::Text;
                v.value.text = t;
            }
            // Blanks are added as well, because a cell left out of the list could not be cleared
            // in the copy.
            out.push_back(std::move(v));
        };
        // The point is fixed, not the user's choice, since put reads the text back as a number.
        const auto n = [](const std::optional<double> &v) { return generalNumberText(v, u'.'); };
        put(0, r.Kodas);
        put(1, n(r.Kiekis));
        put(2, n(r.KainaBePVM));
        put(3, n(r.SumaBePVM));
        put(4, n(r.PVMSuma));
        put(5, n(r.SumaSuPVM));
        ++row;
    }
    return out;
}

GoodsListTemplateCopy CopyGoodsListToTemplate(const GoodsList &list, const QString &address, const QString &corner,
                                              const QString &workFolder, const QDate &today) {
    GoodsListTemplateCopy e;
    QString workbook, sheet;
    if (!core::SplitTemplatePath(address, &workbook, &sheet)) {
        e.message = QStringLiteral("Neteisingai nurodėte Excel adresą.");
        return e;
    }
    // Columns and rows count from 1, so the start is A1 unless the corner sets another cell.
    int column = 1, row = 1;
    core::TemplateStartCell(corner, &column, &row);
    const QString copy = core::TemplateCopyPath(workFolder, workbook, today);
    try {
        excel::FillTemplate(workbook, sheet, goodsListTemplateValues(list, column, row), copy);
    } catch (const excel::TemplateFillError &err) {
        // Both texts go into one arg call, so a "%2" within the workbook's path is not taken for a
        // placeholder.
        e.message = QStringLiteral("Excel šablono %1 užpildyti nepavyko: %2").arg(workbook, err.reason());
        return e;
    }
    // Reached after FillTemplate has returned without throwing, so copy is set only together with
    // ok.
    e.ok = true;
    e.copy = copy;
    return e;
}

}  // namespace stock
