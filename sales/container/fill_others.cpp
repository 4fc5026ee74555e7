// The fills of the documents printed with the sales-invoice forms that are
// not sales invoices: prepayment invoices, contracts, orders, sales and
// purchase returns, waybills.
#include "sales/container/fill_common.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <cmath>

namespace sales::fill {

namespace {

// Goes through the same by-code list lookup that serves whole line lists, here with a list of one
// code. Contracts and orders need it because ContractValues carries the department's code alone,
// while prepayments and returns hand over the name as well.
QString departmentName(const QString &folder, int code) {
    return LineNames::of(rowsByCodes(folder, ddf::Padal::table_, ddf::Padal::Kodas, {ddf::Padal::Pava}, {code}), code);
}

// Slots 86 and 87: the quantity and the price.
void addQuantityPrice(printforms::TEilute &row, double quantity, double price) {
    // Both formats come from the company settings, so the decimals printed here follow the
    // configuration and not the document.
    const core::CompanySettings &s = core::companySettings();
    row.AddValue(86, fmt(quantity, s.quantityFormat));
    row.AddValue(87, fmt(price, s.salePriceFormat));
}

// Slots 92, 89 and 94: the sum, the VAT code and the percent.
void addSumCodePercent(printforms::TEilute &row, double sum, int vatCode, double percent) {
    row.AddValue(92, money(sum));
    row.AddValue(89, QString::number(vatCode));
    // QString::number without a format gives up to six significant digits and no trailing zeros:
    // 12.5 prints as 12.5 and 10 as 10, not 10.00.
    row.AddValue(94, QString::number(percent));
}

// The sum, VAT and total of the invoice a return comes from; all 0 when it
// is not found.
struct ReturnedInvoice {
    bool found = false;
    QString date;
    // goods is without VAT and total with it, whichever of the two the table stores, so callers
    // can subtract from either without knowing the source.
    double goods = 0, vat = 0, total = 0;
};

// The date, sum and VAT of the invoice of the number in the table; found
// false when the number is not one or no invoice has it. sumHasVat: the
// table's sum holds the VAT (sales), else it is the goods (purchases).
ReturnedInvoice returnedInvoice(const QString &folder, const char *table, const char *numberField,
                                const char *dateField, const char *sumField, const char *vatField,
                                bool sumHasVat, const QString &numberText) {
    // Starts as not found with zero amounts; both early returns hand back this state, so callers
    // can use the sums without checking found first.
    ReturnedInvoice r;
    bool ok = false;
    // Surrounding blanks are accepted, but empty text or text such as A-12 fails the conversion
    // and no query is run.
    const int number = numberText.trimmed().toInt(&ok);
    if (!ok)
        return r;
    db::Query q(folder);
    // Table and field names have to be put into the text, since a placeholder can stand for a
    // value only. The invoice number is the value and is bound.
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                  .arg(QLatin1String(dateField), QLatin1String(sumField), QLatin1String(vatField),
                       db::Folder::sqlName(folder, table), keyColumn(folder, table, numberField)));
    q.bind(1, number);
    q.exec();
    if (q.eof())
        return r;
    r.found = true;
    r.date = q.value(0).toString();
    const double sum = q.value(1).toDouble();
    r.vat = q.value(2).toDouble();
    // With a VAT of 21, a sales sum of 121 gives goods 100 and total 121; a purchase sum of 100
    // gives the same goods 100 and total 121 by adding instead of subtracting.
    r.goods = sumHasVat ? sum - r.vat : sum;
    r.total = sumHasVat ? sum : sum + r.vat;
    return r;
}

// Reads pard1 with sumHasVat true, so its Suma becomes the total and the goods are derived.
ReturnedInvoice salesInvoice(const QString &folder, const QString &numberText) {
    return returnedInvoice(folder, ddf::pard1::table_, ddf::pard1::FaktNr, ddf::pard1::FaktD, ddf::pard1::Suma,
                           ddf::pard1::PVMSu, true, numberText);
}

// Reads pirkim1 with sumHasVat false, so its Suma becomes the goods and the total is derived.
ReturnedInvoice purchaseInvoice(const QString &folder, const QString &numberText) {
    return returnedInvoice(folder, ddf::pirkim1::table_, ddf::pirkim1::FaktNr, ddf::pirkim1::FaktD,
                           ddf::pirkim1::Suma, ddf::pirkim1::PVMsu, false, numberText);
}

}  // namespace

// Writes the header and totals from the values the document hands over, then one row per line. Two
// amounts are worked out here and not taken from the document: the VAT of each line and the
// surcharges, which are summed in the loop and so can be written only after it.
void FillFromPrepaymentInvoice(Fill &f, const PrepaymentValues &v) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    f.clientCode = intOf(v.clientText);
    f.fillers.SetBuyerVariables(c, f.clientCode);
    printforms::SetCompanyBankVariables(c, v.bankIndex);
    // Spelt in the invoice's own currency.
    const Words words = wordsByCode(f.folder, v.currencyCode);
    // The base currency's words serve slot 135 alone, where the base-currency total is spelt; the
    // other spelt amounts use the invoice's own currency.
    const Words base = baseWords();
    setDates(c, v.date);
    setHeaderTexts(c, v.number, v.departmentCode, v.departmentName, v.contact, v.ourPerson, v.comment);
    c.setSlot(32, QStringLiteral("Apmokėti iki ") + v.settlementDate);
    c.setSlot(31, words.sign);
    c.setSlot(184, v.term);
    // A zero net leaves slot 84 unwritten, while the VAT in slot 30 is written even when it is 0.
    if (v.net != 0)
        c.setSlot(84, money(v.net));
    c.setSlot(30, money(v.vat));
    // The total goes out twice as a number and twice in Lithuanian words. With a zero total none
    // of these slots is written, so no spelt zero appears.
    if (v.gross != 0) {
        c.setSlot(69, money(v.gross));
        c.setSlot(71, words.lt(v.gross));
        c.setSlot(112, words.en(v.gross));
        c.setSlot(85, money(v.gross));
        c.setSlot(34, words.lt(v.gross));
    }
    // Looked up once for the codes of all lines, ahead of the loop that works out each line's VAT.
    f.rates = vatRates(f.folder, codesOf(v.lines, &PrepaymentLine::Pvm));
    double surcharges = 0;
    for (const PrepaymentLine &l : v.lines) {
        printforms::TEilute &row = f.startRow(l.Kodas);
        // Rounded before it is compared with the line's sum, so the difference is taken between
        // two amounts in cents. Price 3.333 by 3 is 9.999, listed as 10.00; a line sum of 11.00
        // then leaves a surcharge of 1.00.
        const double listSum = round2(l.Kaina * l.Kiekis);
        addQuantityPrice(row, l.Kiekis, l.Kaina);
        addSumCodePercent(row, l.Suma, l.Pvm, l.Proc);
        row.AddValue(103, money(listSum));
        row.AddValue(104, money(l.Suma - listSum));
        row.AddValue(130, fmt(l.KainLt, s.salePriceFormat));
        row.AddValue(131, money(l.SumLt));
        // Slots 88 and 102 divide by the quantity, so a line without one gets neither them nor its
        // VAT and gross. Its sums and its part of the surcharges still count.
        if (l.Kiekis != 0) {
            CurrentLine cur = currentLine(l.Suma, l.Kiekis, l.Kaina);
            const double vat = f.lineVat(cur, row, l.Pvm, l.Suma);
            row.AddValue(90, money(vat));
            const double gross = l.Suma + vat;
            row.AddValue(93, money(gross));
            row.AddValue(88, money(gross / l.Kiekis));
            row.AddValue(102, fmt(l.Suma / l.Kiekis, s.salePriceFormat));
        }
        // Signed: a line sold below its list sum lowers the total, so discounts and surcharges
        // offset each other.
        surcharges += l.Suma - listSum;
        row.AddValue(250, fmt(euro(l.KainLt), s.salePriceFormat));
        row.AddValue(251, euroMoney(l.SumLt));
    }
    c.setSlot(105, money(surcharges));
    // The net with the surcharges taken back out: 110.00 with surcharges of 10.00 prints 100.00,
    // and with a discount of 10.00 (surcharges -10.00) it prints 120.00.
    c.setSlot(106, money(v.net - surcharges));
    c.setSlot(132, money(v.baseNet));
    c.setSlot(133, money(v.baseVat));
    c.setSlot(134, money(v.baseGross));
    c.setSlot(135, base.lt(v.baseGross));
    c.setSlot(228, v.rateText);
    c.setSlot(252, euroMoney(v.baseNet));
    c.setSlot(253, euroMoney(v.baseVat));
    c.setSlot(254, euroMoney(v.baseGross));
    c.setSlot(255, euroMoney(v.baseGross));
    f.writeCommonRate();
}

namespace {

// What contracts and orders print alike in the header.
void contractHeader(Fill &f, const ContractValues &v, const Words &words) {
    // Runs before the rows of either document, as it also sets f.rates for them. Slots written
    // here can be replaced by the caller afterwards.
    printforms::Container &c = f.c;
    f.clientCode = v.Klientas;
    f.fillers.SetBuyerVariables(c, v.Klientas);
    setDateSlots(c, v.Data);
    c.setSlot(117, v.SutNumeris);
    c.setSlot(36, QString::number(v.Padalinys));
    // An unknown department prints no name.
    c.setSlot(37, departmentName(f.folder, v.Padalinys));
    c.setSlot(67, v.Komentaras);
    c.setSlot(101, v.AsmensVardas);
    c.setSlot(31, v.VZenklas);
    // Unlike a prepayment invoice, the totals are written here even when they are 0, and so are
    // the words.
    c.setSlot(84, money(v.Susumuota));
    c.setSlot(30, money(v.SusumuotaPVM));
    c.setSlot(69, money(v.SusumuotaViso));
    c.setSlot(71, words.lt(v.SusumuotaViso));
    f.rates = vatRates(f.folder, codesOf(v.lines, &ContractLine::PVMKodas));
}

// Slots 103, 104, the line's VAT, 90 and 93 of a contract or order row;
// returns the VAT.
double contractRowVat(Fill &f, printforms::TEilute &row, const ContractLine &l) {
    // Slot 103 is the amount before the percent and slot 104 the percent's share of it: price 10,
    // quantity 3 and 5 percent give 30.00 and 1.50. Both are worked out from the price, not from
    // the line's Suma.
    row.AddValue(103, money(l.Kaina * l.Kiekis));
    row.AddValue(104, money(l.Kaina * l.Kiekis * l.Proc * 0.01));
    CurrentLine cur = currentLine(l.Suma, l.Kiekis, l.Kaina);
    const double vat = f.lineVat(cur, row, l.PVMKodas, l.Suma);
    row.AddValue(90, money(vat));
    // The gross builds on the line's stored Suma, which already stands in slot 92, so slots 92 and
    // 90 add up to slot 93 apart from rounding.
    row.AddValue(93, money(l.Suma + vat));
    return vat;
}

}  // namespace

// Adds to the shared header the contract's term, its dates and up to six departments of the
// client. Rows print project and object as codes, where an order prints them through looked-up
// names.
void FillFromContract(Fill &f, const ContractValues &v) {
    printforms::Container &c = f.c;
    // Spelt in the currency whose sign the contract carries.
    const Words words = wordsBySign(f.folder, v.VZenklas);
    contractHeader(f, v, words);
    c.setSlot(32, v.MTer);
    c.setSlot(141, v.Numeris);
    c.setSlot(149, v.Data);
    c.setSlot(190, v.NuoData);
    c.setSlot(191, v.IkiData);
    c.setSlot(201, v.IkiData);  // replaced by the first client department
    c.setSlot(184, v.MTer);
    // first() may not be called on an empty list, so a contract without lines leaves slot 192
    // unwritten.
    if (!v.lines.isEmpty()) {
        const ContractLine &first = v.lines.first();
        // The first line's price with its percent applied: 20 with 10 percent prints 22.00.
        c.setSlot(192, money(first.Kaina * (1 + first.Proc * 0.01)));
    }
    {
        db::Query q(f.folder);
        // The ordering by PadalKodas decides which six departments are kept and which slots each
        // one gets, so the same data fills the same slots at each printing.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %7 LIMIT 6")
                      .arg(QLatin1String(ddf::tiekpadal::Pavadinimas), QLatin1String(ddf::tiekpadal::Adresas1),
                           QLatin1String(ddf::tiekpadal::Adresas2), QLatin1String(ddf::tiekpadal::ImKodas),
                           db::Folder::sqlName(f.folder, ddf::tiekpadal::table_),
                           keyColumn(f.folder, ddf::tiekpadal::table_, ddf::tiekpadal::TpKodas),
                           QLatin1String(ddf::tiekpadal::PadalKodas)));
        q.bind(1, v.Klientas);
        q.exec();
        // Each department takes four slots in a row, in the order of the selected fields: the
        // first fills 201 to 204, the sixth 221 to 224. A client without departments leaves the
        // end date in slot 201.
        for (int n = 1; !q.eof() && n <= 6; q.next(), ++n)
            for (int i = 0; i < 4; ++i)
                c.setSlot(197 + 4 * n + i, q.value(i).toString());
    }
    for (const ContractLine &l : v.lines) {
        printforms::TEilute &row = f.startRow(l.PrKodas);
        addQuantityPrice(row, l.Kiekis, l.Kaina);
        addSumCodePercent(row, l.Suma, l.PVMKodas, l.Proc);
        row.AddValue(102, money(l.Kaina * (1 + l.Proc * 0.01)));
        const double vat = contractRowVat(f, row, l);
        // Without a quantity there is no unit price to work out, and an empty text is written in
        // place of a division by zero.
        row.AddValue(88, l.Kiekis != 0 ? money((l.Suma + vat) / l.Kiekis) : QString());
        row.AddValue(144, QString::number(l.Projekt));
        row.AddValue(146, QString::number(l.Objekt));
    }
    f.writeCommonRate();
}

// Shares the header and the row VAT with contracts, and adds the driver, the chosen client
// department and unit prices in two formats.
void FillFromOrder(Fill &f, const ContractValues &v) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    const Words words = wordsBySign(f.folder, v.VZenklas);
    contractHeader(f, v, words);
    // The name the order carries is the fallback: slot 62 is written again below if the driver is
    // found, so this line has to stay ahead of that lookup.
    c.setSlot(62, v.VairuotojoPavadinimas);
    c.setSlot(184, v.MTer);
    const Driver driver = findDriver(f.folder, v.Vairuotojas);
    if (driver.found) {
        c.setSlot(61, driver.vehicle);
        c.setSlot(62, driver.surname);
        c.setSlot(177, driver.personalCode);
    }
    // 0 means that no department was chosen, and the client's own data then stays as the header
    // wrote it.
    if (v.TpPadalinys != 0)
        f.clientDepartment(v.Klientas, QString::number(v.TpPadalinys));
    // Names for all lines are fetched in one go before the loop, so the rows do not query one by
    // one.
    const LineNames names = lineNames(f.folder, codesOf(v.lines, &ContractLine::Projekt),
                                      codesOf(v.lines, &ContractLine::Objekt), {});
    for (const ContractLine &l : v.lines) {
        printforms::TEilute &row = f.startRow(l.PrKodas);
        addQuantityPrice(row, l.Kiekis, l.Kaina);
        // The same price as in slot 87, but as a money amount instead of in the sale price format.
        // Slots 102 and 170, and 169 and 88, are pairs of the same kind.
        row.AddValue(168, money(l.Kaina));
        addSumCodePercent(row, l.Suma, l.PVMKodas, l.Proc);
        const double withPercent = l.Kaina * (1 + l.Proc * 0.01);
        row.AddValue(102, fmt(withPercent, s.salePriceFormat));
        row.AddValue(170, money(withPercent));
        const double vat = contractRowVat(f, row, l);
        if (l.Kiekis != 0) {
            const double priceVat = (l.Suma + vat) / l.Kiekis;
            row.AddValue(88, money(priceVat));
            row.AddValue(169, fmt(priceVat, s.salePriceFormat));
        } else {
            row.AddValue(88, QString());
        }
        addProjectObject(row, names, l.Projekt, l.Objekt);
    }
    f.writeCommonRate();
}

namespace {

// The header and rows both returns print; purchase is the purchase return.
void fillReturn(Fill &f, const ReturnValues &v, bool purchase) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    // Turns printed amounts and quantities negative if the setting asks for it. It is applied only
    // at printing: the sums below are kept unsigned, and the amounts in words are spelt without
    // it.
    const double sg = s.GrazinimaiSuMinusu ? -1 : 1;
    // Never on for a purchase return, whatever the company setting says.
    const bool surchargeMode = s.company.AntkPozymis == 1 && !purchase;
    // A return's window holds its lines and totals in the base currency
    // whatever the returned invoice's currency: they print under the base
    // currency's sign and words, not the return's (10.00 EUR of VAT is no
    // 10.00 USD).
    const Words words = baseWords();
    // The number is looked up in the table of the return's own direction, sales or purchases.
    const ReturnedInvoice from = purchase ? purchaseInvoice(f.folder, v.invoiceText)
                                          : salesInvoice(f.folder, v.invoiceText);
    if (!purchase && from.found)
        c.setSlot(188, from.date);
    f.clientCode = intOf(v.clientText);
    f.fillers.SetBuyerVariables(c, f.clientCode);
    setDateSlots(c, v.date);
    c.setSlot(117, v.returnNumber);
    c.setSlot(36, v.departmentCode);
    c.setSlot(37, v.departmentName);
    c.setSlot(67, v.comment);
    c.setSlot(31, words.sign);
    if (purchase) {
        if (v.byInvoice)
            c.setSlot(137, v.supplierInvoiceNumber);
    } else {
        c.setSlot(137, v.invoiceText);
        c.setSlot(136, v.documentNumber);
    }
    if (v.net != 0)
        c.setSlot(84, money(sg * v.net));
    c.setSlot(30, money(sg * v.vat));
    // invoiceTotal is the net sum and toPay the gross one. The slots below compare the first with
    // the invoice's goods and the second with its total.
    const double invoiceTotal = v.net;
    const double toPay = v.gross;
    if (invoiceTotal != 0) {
        c.setSlot(69, core::PadNumberLeft(money(sg * invoiceTotal), 10));
        c.setSlot(71, words.lt(invoiceTotal));
    }
    if (toPay != 0) {
        c.setSlot(85, core::PadNumberLeft(money(sg * toPay), 10));
        c.setSlot(34, words.lt(toPay));
    }
    c.setSlot(244, money(from.goods));
    c.setSlot(245, money(from.vat));
    c.setSlot(246, money(from.total));
    // What remains of the invoice after this return: 100, 21 and 121 less a return of 40, 8.40 and
    // 48.40 leave 60.00, 12.60 and 72.60. No sign is applied, as these are balances of the
    // invoice.
    c.setSlot(247, money(from.goods - invoiceTotal));
    c.setSlot(248, money(from.vat - v.vat));
    c.setSlot(249, money(from.total - toPay));
    c.setSlot(252, euroMoney(invoiceTotal));
    c.setSlot(253, euroMoney(v.vat));
    c.setSlot(254, euroMoney(toPay));
    c.setSlot(255, euroMoney(toPay));

    f.rates = vatRates(f.folder, codesOf(v.lines, &ReturnLine::Pvm));
    double unitWeights = 0, quantities = 0, costs = 0, recGross = 0, recVat = 0;
    documents::VatTotals groups;  // the five a printout has room for
    for (const ReturnLine &l : v.lines) {
        printforms::TEilute &row = f.startRow(l.Kodas);
        unitWeights += Fill::unitWeight(row);
        quantities += l.GrazKiekis;
        CurrentLine cur = currentLine(l.Suma, l.GrazKiekis, l.Kaina);
        double vat = f.lineVat(cur, row, l.Pvm, l.Suma);
        double gross = cur.net + vat;
        row.AddValue(90, money(sg * vat));
        row.AddValue(86, fmt(sg * l.GrazKiekis, s.quantityFormat));
        row.AddValue(92, money(sg * l.Suma));
        row.AddValue(87, fmt(l.Kaina, s.salePriceFormat));
        row.AddValue(89, QString::number(l.Pvm));
        if (purchase) {
            row.AddValue(119, l.Tekstas);
            if (l.GrazKiekis != 0)
                row.AddValue(88, money(gross / l.GrazKiekis));
            row.AddValue(93, money(sg * gross));
        } else if (l.GrazKiekis != 0) {
            // The unit price is rounded to the number of decimals in the company settings, and the
            // recalculation for client type 11 depends on that rounding.
            const double priceVat = core::RoundToDecimals(s.company.Pard_Kain, gross / l.GrazKiekis);
            row.AddValue(93, money(sg * gross));
            row.AddValue(88, money(priceVat));
            // For this client type the line is rebuilt from the rounded unit price. With two
            // decimals, quantity 3 and gross 10.00 give 3.33 each, so the gross becomes 9.99; the
            // VAT takes the difference, the net stays. The results feed only the totals written
            // after the loop.
            if (f.clientType() == 11) {
                gross = round2(l.GrazKiekis * priceVat);
                vat = gross - cur.net;
                recGross += gross;
                recVat += vat;
            }
        }
        if (!purchase) {
            row.AddValue(122, fmt(l.Savikaina, s.purchasePriceFormat));
            row.AddValue(123, money(l.Savikaina * l.GrazKiekis));
            // Each line is rounded before it is added, so the cost total is a sum of amounts in
            // cents and not a rounded sum of raw products.
            costs += round2(l.Savikaina * l.GrazKiekis);
        }
        // These four slots set the line as sold or bought against what is left of it: 10 pieces at
        // 5.00 with 4 returned for 20.00 print 10, 50.00, 6 and 30.00, without the sign.
        row.AddValue(240, fmt(l.Kiekis, s.quantityFormat));
        row.AddValue(241, money(l.Kiekis * l.Kaina));
        row.AddValue(242, fmt(l.Kiekis - l.GrazKiekis, s.quantityFormat));
        row.AddValue(243, money(l.Kiekis * l.Kaina - l.Suma));
        row.AddValue(250, fmt(euro(l.Kaina), s.salePriceFormat));
        row.AddValue(251, euroMoney(l.Suma));
        if (purchase) {
            // A null result means there is no group for the code, and the line then stays out of
            // the VAT groups.
            if (documents::VatGroup *g = vatGroupOf(groups, l.Pvm, f.rates)) {
                g->taxable += l.Suma;
                // The groups add up the VAT the document stored for the line, not the one worked
                // out above for the row.
                g->vat += l.PVMsuma;
            }
        }
    }
    // Writes slots 34 and 85 a second time, now with the discount added back: 121 to pay and a
    // discount of 10 print 131.00. It has to follow the plain totals above, or they would
    // overwrite it.
    if (surchargeMode) {
        c.setSlot(34, words.lt(toPay + v.discount));
        c.setSlot(106, money(sg * v.net));
        c.setSlot(85, money(sg * (toPay + v.discount)));
        c.setSlot(105, money(sg * v.discount));
    }
    c.setSlot(38, fmt(sg * unitWeights, s.weightFormat));
    c.setSlot(72, fmt(sg * quantities, s.quantityFormat));
    // Splits the net into goods and packaging: 100.00 with packaging of 5.00 prints 95.00 and
    // 5.00.
    c.setSlot(120, money(sg * (v.net - v.packaging)));
    c.setSlot(121, money(sg * v.packaging));
    if (purchase) {
        // The groups were summed unsigned, so the sign is handed over with them.
        writeVatGroups(c, groups.groups(), false, sg);
    } else {
        c.setSlot(124, money(sg * costs));
        // The last word on the totals for this client type: the sums rebuilt from rounded unit
        // prices replace those written before, including the ones of the surcharge mode.
        if (f.clientType() == 11) {
            c.setSlot(30, money(sg * recVat));
            c.setSlot(84, money(sg * (recGross - recVat)));
            c.setSlot(69, money(sg * recGross));
            c.setSlot(71, words.lt(recGross));
            c.setSlot(85, money(sg * recGross));
            c.setSlot(34, words.lt(recGross));
        }
        // The department arrives as text, and blanks alone count as none.
        if (!v.buyerDepartment.trimmed().isEmpty())
            f.clientDepartment(f.clientCode, v.buyerDepartment);
    }
    f.writeCommonRate();
}

}  // namespace

// Takes the sales branches of fillReturn: the invoice's date, the cost slots, the surcharge mode,
// the client type 11 totals and the buyer's department.
void FillFromSalesReturn(Fill &f, const ReturnValues &v) { fillReturn(f, v, false); }

// Takes the purchase branches of fillReturn: the supplier's invoice number, the line texts and the
// VAT groups.
void FillFromPurchaseReturn(Fill &f, const ReturnValues &v) { fillReturn(f, v, true); }

// A waybill has one sum in the base currency, so the same amount fills both total slots and both
// spelt ones. The receiver is either a client or a department, depending on Dtipas, and that
// choice comes before the rest.
void FillFromWaybill(Fill &f, const WaybillValues &v) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    const Words base = baseWords();
    f.clientCode = v.TpKodas;
    if (v.Dtipas == 1 || v.Dtipas == 3) {
        // A stock movement or write-off names a department: its name and
        // address go where the forms expect the buyer's.
        f.fillers.SetDepartmentVariables(c, v.TpKodas);
        // Copies what SetDepartmentVariables has just written, so that call has to come first.
        c.setSlot(15, c.slot(151));
        c.setSlot(18, c.slot(156));
        c.setSlot(28, c.slot(155));
        // TpKodas is a department's code here, so no client's type may apply to the document.
        f.setClientType(0);
    } else {
        f.fillers.SetBuyerVariables(c, v.TpKodas);
    }
    printforms::SetCompanyBankVariables(c, 0);
    setDates(c, v.Data);
    c.setSlot(31, base.sign);
    c.setSlot(117, v.VaztarNr);
    c.setSlot(136, v.DokumentNr);
    c.setSlot(84, money(v.Suma));
    c.setSlot(69, money(v.Suma));
    c.setSlot(135, base.lt(v.Suma));
    c.setSlot(71, base.lt(v.Suma));
    // Only a carrier chosen as another party has its own code to load. Slot 60 is written after
    // that call so that the name on the waybill is the one that prints.
    if (v.carrierItem == 2) {
        f.fillers.SetCarrierVariables(c, v.VezejoKodas);
        c.setSlot(60, v.VezejoPavad);
    } else {
        c.setSlot(60, v.carrierText);
    }
    c.setSlot(61, v.Auto);
    c.setSlot(62, v.Pavarde);
    // Only the personal code is taken from the driver's record; vehicle and surname stay as typed
    // on the waybill, whereas an order replaces them.
    const Driver driver = findDriver(f.folder, v.Vairuotojas);
    if (driver.found)
        c.setSlot(177, driver.personalCode);
    c.setSlot(63, v.Pakrauta);
    c.setSlot(64, v.Iskrauta);
    c.setSlot(65, v.Tekstas);
    if (v.buyerDepartment != 0)
        f.clientDepartment(v.TpKodas, QString::number(v.buyerDepartment));
    f.rates = vatRates(f.folder, codesOf(v.lines, &WaybillLine::Pvm));
    double quantities = 0, excise = 0;
    for (const WaybillLine &l : v.lines) {
        printforms::TEilute &row = f.startRow(l.Kodas);
        quantities += l.Kiekis;
        row.AddValue(41, l.Pavad);
        row.AddValue(44, l.Mvnt);
        CurrentLine cur = currentLine(l.Suma, l.Kiekis, l.Kaina);
        // A line without a quantity gets no quantity, prices, VAT or gross, which keeps the
        // division below from zero. Its sum, weights and excise still print.
        if (l.Kiekis != 0) {
            row.AddValue(86, fmt(l.Kiekis, s.quantityFormat));
            const double vat = f.lineVat(cur, row, l.Pvm, l.Suma);
            row.AddValue(87, fmt(cur.price, s.salePriceFormat));
            const double gross = cur.net + vat;
            const double priceVat = core::RoundToDecimals(s.company.Pard_Kain, gross / l.Kiekis);
            row.AddValue(90, money(vat));
            row.AddValue(93, money(gross));
            row.AddValue(88, fmt(priceVat, s.salePriceFormat));
        }
        row.AddValue(92, money(cur.net));
        addWeightsAndNotes(row, l.Netto1, l.Netto2, l.Brutto1, l.Brutto2, l.GaliojaIki, l.Pastaba);
        row.AddValue(173, l.AkcizoKodas);
        row.AddValue(174, QString::number(l.AkcizoTarifas));
        row.AddValue(175, money(l.AkcizoSuma));
        row.AddValue(250, fmt(euro(l.Kaina), s.salePriceFormat));
        row.AddValue(251, euroMoney(cur.net));
        excise += l.AkcizoSuma;
    }
    c.setSlot(72, fmt(quantities, s.quantityFormat));
    c.setSlot(81, fmt(v.Svoris, s.weightFormat));
    c.setSlot(82, fmt(v.SvorisBrutto, s.weightFormat));
    // Packaging is part of Suma: 50.00 with packaging of 8.00 prints 42.00 for the goods and 8.00
    // beside it.
    c.setSlot(120, money(v.Suma - v.TarosSuma));
    c.setSlot(121, money(v.TarosSuma));
    c.setSlot(176, money(excise));
}

}  // namespace sales::fill
