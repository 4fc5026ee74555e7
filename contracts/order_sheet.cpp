/*
 * Lays out one order as a price sheet: seller and client details on top, a heading in row 9, the
 * goods lines from row 10 and a totals row under them. The client and the VAT rates are read
 * before any cell is written, while goods are looked up line by line. Each price is split into one
 * without and one with VAT by its code's rate, and the sums and totals build on the price with
 * VAT.
 */
#include "contracts/order_sheet.h"

#include "contracts/contract_model.h"
#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"

#include <QHash>

namespace contracts {

namespace {

QString osName(const char *n) { return QString::fromLatin1(n); }

// Whether onNet is NULL decides how a price is read: a set rate is added to the price, a NULL one
// means that VAT is already inside it at the rate in within.
struct OsRate {
    QVariant onNet, within;  // PVMPr1, PVMPr2
};

}  // namespace

void fillOrderSheet(excel::Sheet &s, ContractDocument &order) {
    const core::CompanySettings &cs = core::companySettings();
    const auto &c = cs.company;
    const ContractHeader &h = order.header();
    const QString folder = order.dataFolder();

    QString clientName, clientCode, street, address;
    {
        db::Table t(folder, osName(ddf::Pirktiek::table_));
        t.open(db::OpenMode::ReadOnly);
        // With no client, or one not found, the texts stay empty and the sheet still shows their
        // labels.
        if (h.Klientas != 0 && t.findKey({h.Klientas})) {
            clientName = t.field(osName(ddf::Pirktiek::TPav)).asString();
            clientCode = t.field(osName(ddf::Pirktiek::Ikodas)).asString();
            street = t.field(osName(ddf::Pirktiek::Gatve)).asString();
            address = t.field(osName(ddf::Pirktiek::Adres)).asString();
        }
    }
    // The VAT codes: a small dictionary, read once.
    QHash<int, OsRate> rates;
    {
        db::Table t(folder, osName(ddf::pvm::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            const int code = int(t.field(osName(ddf::pvm::PVMKod)).asInteger());
            // The first row of a repeated code counts.
            if (rates.contains(code)) continue;
            // NULL is carried over as an empty QVariant, because a rate of 0 and no rate lead to
            // different branches below.
            const db::Field pr1 = t.field(osName(ddf::pvm::PVMPr1));
            rates.insert(code, {pr1.isNull() ? QVariant() : QVariant(pr1.asFloat()),
                                QVariant(t.field(osName(ddf::pvm::PVMPr2)).asFloat())});
        }
    }

    s.setColumnWidth(excel::Range(QStringLiteral("A1:A1")), 10);
    s.setColumnWidth(2, 30);
    s.setColumnWidth(excel::Range(QStringLiteral("C1:I1")), 15);
    // Columns 4 and 8 lie within C to I, so their narrower widths must be set after the common 15.
    s.setColumnWidth(4, 8);
    s.setColumnWidth(8, 4);
    s.setText(QStringLiteral("B1"), h.Data + QStringLiteral("  Nr.") + h.SutNumeris);
    s.setText(QStringLiteral("A2"), QStringLiteral("Pardavėjas: ") + c.IMPAV);
    s.setText(QStringLiteral("A3"), QStringLiteral("PVM mokėtojo kodas: ") + c.Pvmkodas + QStringLiteral("    Įmonės kodas: ") +
                                        c.Imkod);
    s.setText(QStringLiteral("A4"), QStringLiteral("Adresas: ") + c.ImAdr + QStringLiteral("    Telefonas: ") + c.Telef);
    s.setText(QStringLiteral("A6"), QStringLiteral("Pirkėjas: ") + clientName + QStringLiteral("    Įmonės kodas: ") + clientCode);
    s.setText(QStringLiteral("A7"), QStringLiteral("Adresas:  ") + street + QLatin1Char(' ') + address);
    s.setText(QStringLiteral("A8"), h.Komentaras);
    const excel::Range heads(QStringLiteral("A9:I9"));
    s.setVerticalAlignment(heads, excel::VerticalAlignment::Center);
    s.setBorders(heads, excel::Outline);
    s.setRowHeight(9, 25);
    s.setBold(excel::Range(QStringLiteral("A1:I9")));
    const char *const titles[] = {"Kodas",        "Pavadinimas",  "Artikulas", "Kiekis", "Kaina be PVM",
                                  "Kaina su PVM", "Suma su PVM", "%",         "Suma su nuolaida su PVM"};
    for (int col = 0; col < 9; ++col) s.setText(9, col + 1, QString::fromUtf8(titles[col]));

    db::Table goods(folder, osName(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    const QString amount = QStringLiteral("0.00");
    double total = 0, totalWithPercent = 0;
    int row = 10;
    for (const GoodsLine &l : order.lines()) {
        // Price 100 with onNet 21 gives net 100 and gross 121; price 121 with onNet NULL and
        // within 21 gives net 121 / 1.21 = 100 and gross 121. A code without a rate leaves both
        // equal to the price.
        double net = l.Kaina, gross = l.Kaina;
        const auto it = rates.constFind(l.PVMKodas);
        if (it != rates.cend()) {
            if (it->onNet.isNull()) {
                net = l.Kaina == 0 ? 0.0 : l.Kaina / ((it->within.toDouble() + 100) / 100);
            } else {
                gross = l.Kaina + l.Kaina * it->onNet.toDouble() / 100;
            }
        }
        const double withVat = l.Kiekis * gross;
        // Proc is added, so a discount is a negative value: 2 pieces at 121 make 242, and Proc -10
        // gives 217.80.
        const double withPercent = withVat * (1 + l.Proc / 100);
        // The totals add unrounded amounts; two decimals are only the cell format, so a total can
        // differ by a cent from the sum of the amounts shown.
        total += withVat;
        totalWithPercent += withPercent;
        s.setNumber(row, 1, l.PrKodas);
        // Goods not found leave the name and article cells blank; the line keeps its code and
        // amounts and counts in the totals.
        if (goods.findKey({l.PrKodas})) {
            s.setText(row, 2, goods.field(osName(ddf::prekes::PrPav)).asString());
            s.setText(row, 3, goods.field(osName(ddf::prekes::Artikulas)).asString());
        }
        s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
        s.setNumber(row, 4, l.Kiekis);
        s.setNumberFormat(excel::Range(row, 5, row, 6), cs.salePriceFormat);
        s.setNumber(row, 5, net);
        s.setNumber(row, 6, gross);
        s.setNumberFormat(excel::Range(row, 7, row, 9), amount);
        s.setNumber(row, 7, withVat);
        s.setNumber(row, 8, l.Proc);
        s.setNumber(row, 9, withPercent);
        ++row;
    }
    // row now stands just under the last line; an order without lines has its totals, both 0, in
    // row 10. Column 8 gets no total, as percentages do not add up.
    s.setText(row, 6, QStringLiteral("Iš viso:"));
    s.setNumberFormat(excel::Range(row, 7, row, 9), amount);
    s.setNumber(row, 7, total);
    s.setNumber(row, 9, totalWithPercent);
}

}  // namespace contracts
