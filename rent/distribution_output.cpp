#include "rent/distribution_output.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "platform/excel/workbook.h"
#include "rent/rent_distribution.h"

namespace rent {

QString distributionTitle(const RentDistribution &d, const QString &caption) {
    return caption + QStringLiteral(" už ") + d.header().Data;
}

QString maskedNumber(double value, const QString &mask, int width) {
    return core::PadNumberLeft(core::FormatNumberText(QString::number(value, 'f', 6), mask), width);
}

void fillDistributionSheet(excel::Sheet &s, const RentDistribution &d, const QString &caption) {
    const core::CompanySettings &cs = core::companySettings();
    const QString amount = QStringLiteral("0.00");
    s.setColumnWidth(excel::Range(QStringLiteral("A1:F1")), 10);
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
        s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
        s.setNumber(row, 4, l.Kiekis);
        s.setNumberFormat(excel::Range(row, 5), cs.salePriceFormat);
        s.setNumber(row, 5, l.Tarifas);
        s.setNumberFormat(excel::Range(row, 6), amount);
        s.setNumber(row, 6, l.Suma);
        ++row;
    }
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

}  // namespace rent
