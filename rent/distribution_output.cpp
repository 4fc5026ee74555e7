/*
 * Writes a rent distribution and a list of tenants' tariffs into an Excel sheet cell by cell, and
 * supplies a title text and a number formatter for text output. Both fill functions only read the
 * document they are given and keep no state. A running row number carries the position from the
 * last table line on to the totals, so these move down with the number of lines.
 */
#include "rent/distribution_output.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "platform/excel/workbook.h"
#include "rent/rent_distribution.h"
#include "rent/rent_tariffs.h"

namespace rent {

QString distributionTitle(const RentDistribution &d, const QString &caption) {
    return caption + QStringLiteral(" už ") + d.header().Data;
}

// The value is first written out with six decimals, so a large amount reaches the mask as
// 1234567.500000 and not in exponent form; digits past the sixth decimal are gone before the mask
// is applied.
QString maskedNumber(double value, const QString &mask, int width) {
    return core::PadNumberLeft(core::FormatNumberText(QString::number(value, 'f', 6), mask), width);
}

void fillDistributionSheet(excel::Sheet &s, const RentDistribution &d, const QString &caption) {
    const core::CompanySettings &cs = core::companySettings();
    const QString amount = QStringLiteral("0.00");
    s.setColumnWidth(excel::Range(QStringLiteral("A1:F1")), 10);
    // Column B is widened after the whole range, as the reverse order would set it back to 10.
    s.setColumnWidth(2, 40);
    s.setText(QStringLiteral("B1"), distributionTitle(d, caption));
    s.setText(QStringLiteral("A2"), QString::number(d.header().Padalinys));
    s.setText(QStringLiteral("B2"), d.departmentName());
    s.setText(QStringLiteral("A3"), QString::number(d.header().IslKodas));
    s.setText(QStringLiteral("B3"), d.itemName());
    const excel::Range heads(QStringLiteral("A4:F4"));
    s.setVerticalAlignment(heads, excel::VerticalAlignment::Center);
    s.setBorders(heads, excel::Outline | excel::InsideVertical);
    s.setRowHeight(4, 25);
    s.setBold(heads);
    const char *const titles[] = {"Klientas", "Pavadinimas", "Prkodas", "Kiekis", "Tarifas", "Suma"};
    for (int c = 0; c < 6; ++c) s.setText(4, c + 1, QString::fromLatin1(titles[c]));
    int row = 5;
    for (const DistributionLine &l : d.lines()) {
        s.setText(row, 1, QString::number(l.Tpkodas));
        s.setText(row, 2, l.KlientPava);
        s.setText(row, 3, QString::number(l.Prkodas));
        // Format and value are set separately: the cell is given the unrounded number and the mask
        // decides only what is shown.
        s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
        s.setNumber(row, 4, l.Kiekis);
        s.setNumberFormat(excel::Range(row, 5), cs.salePriceFormat);
        s.setNumber(row, 5, l.Tarifas);
        s.setNumberFormat(excel::Range(row, 6), amount);
        s.setNumber(row, 6, l.Suma);
        ++row;
    }
    // row is now the first one under the lines: with three lines in rows 5 to 7 the total goes to
    // row 8 and the difference to row 9. A document without lines has them in rows 5 and 6.
    s.setText(row, 3, QStringLiteral("Iš viso:"));
    s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
    s.setNumber(row, 4, d.quantityTotal());
    s.setNumberFormat(excel::Range(row, 6), amount);
    s.setNumber(row, 6, d.amountTotal());
    ++row;
    s.setText(row, 3, QStringLiteral("Skirtumas:"));
    s.setNumberFormat(excel::Range(row, 6), amount);
    s.setNumber(row, 6, d.difference());
}

void fillTariffsSheet(excel::Sheet &s, const RentTariffs &t, const QString &caption, const QString &dateText) {
    const QString price = core::companySettings().salePriceFormat;
    const QString area = QStringLiteral("0.00");
    s.setColumnWidth(excel::Range(QStringLiteral("A1:F1")), 10);
    s.setColumnWidth(2, 40);
    s.setText(QStringLiteral("B1"), caption + QStringLiteral(" - ") + dateText);
    // A negative department code is not printed and leaves A2 empty.
    if (t.department() >= 0) s.setText(QStringLiteral("A2"), QString::number(t.department()));
    s.setText(QStringLiteral("B2"), t.departmentName());
    const excel::Range heads(QStringLiteral("A3:F3"));
    s.setVerticalAlignment(heads, excel::VerticalAlignment::Center);
    s.setBorders(heads, excel::Outline | excel::InsideVertical);
    s.setRowHeight(3, 25);
    s.setBold(heads);
    const char *const titles[] = {"Klientas", "Pavadinimas", "Sutartis", "Plotas", "Tarifas1", "Tarifas2"};
    for (int c = 0; c < 6; ++c) s.setText(3, c + 1, QString::fromLatin1(titles[c]));
    int row = 4;
    for (const TariffRow &r : t.rows()) {
        s.setText(row, 1, QString::number(r.Kodas));
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, QString::number(r.Sutartis));
        s.setNumberFormat(excel::Range(row, 4), area);
        s.setNumber(row, 4, r.Plotas);
        s.setNumberFormat(excel::Range(row, 5, row, 6), price);
        s.setNumber(row, 5, r.Tarifas1);
        s.setNumber(row, 6, r.Tarifas2);
        ++row;
    }
    // Leaves one row empty: tenants in rows 4 and 5 put the two area totals in rows 7 and 8.
    ++row;
    s.setText(row, 2, QStringLiteral("Bendras išnuomotas plotas"));
    s.setNumberFormat(excel::Range(row, 4), area);
    s.setNumber(row, 4, t.totalArea());
    ++row;
    s.setText(row, 2, QStringLiteral("Išskirtinių klientų išnuomotas plotas"));
    s.setNumberFormat(excel::Range(row, 4), area);
    s.setNumber(row, 4, t.specialArea());
}

}  // namespace rent
