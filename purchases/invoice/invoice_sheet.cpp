/*
 * Lays a purchase invoice out on one sheet: the head first, then a row for each model line, then
 * the totals under the last line. The kind decides what columns 5 to 8 hold: cost amounts in the
 * invoice and base currencies, or sale prices in litas and euro. Cost totals come ready from the
 * model, while sale-price totals are added up during the line loop. The lookup tables serve both
 * the client and the goods items, so they close only after the loop. The export wraps the same
 * filling between starting and finishing the workbook.
 */
#include "purchases/invoice/invoice_sheet.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/lookups/reference_lookups.h"
#include "documents/amounts.h"
#include "documents/currency_words.h"
#include "documents/document_sheet.h"
#include "platform/excel/workbook.h"
#include "purchases/invoice/invoice_model.h"

namespace purchases {

namespace {

QString psMoney(double v) { return documents::SheetNumber(v, QStringLiteral("0.00")); }

}  // namespace

void FillPurchaseInvoiceSheet(excel::Sheet &sheet, PurchaseInvoiceModel &model, PurchaseSheetKind kind) {
    const core::CompanySettings &cs = core::companySettings();
    const PurchaseHeader &h = model.header;
    const bool foreign = h.VKodas != 0;
    const documents::CurrencyWords base = documents::CurrencyWordsOf(model.dataFolder(), 0);
    const documents::CurrencyWords own = foreign ? documents::CurrencyWordsOf(model.dataFolder(), h.VKodas) : base;
    // The sign the model holds wins for a foreign invoice; when it is empty, or the invoice is in
    // the base currency, the sign comes from the currency words.
    const QString sign = foreign && !model.currencySign.isEmpty() ? model.currencySign : own.sign;

    core::ReferenceLookups refs(model.dataFolder());
    documents::DocumentSheetHead head;
    head.dateText = h.FaktD;
    head.numberText = model.numberText;
    head.companyRole = QStringLiteral("Pirkėjas: ");
    head.partnerRole = QStringLiteral("Pardavėjas: ");
    head.partnerName = model.supplierName.isEmpty() ? h.TPav : model.supplierName;
    if (h.TpKodas != 0) {
        // A client that is not found leaves the code, street and address as the head has them by
        // default; the name is already set above.
        if (const auto c = refs.findClient(h.TpKodas)) {
            head.partnerCode = c->Ikodas;
            head.partnerStreet = c->Gatve;
            head.partnerAddress = c->Adres;
        }
    }
    head.comment = h.Tekstas;
    // The titles must stay in the order in which the loop below fills columns 5 to 8, as nothing
    // else ties a title to its values.
    if (kind == PurchaseSheetKind::Cost)
        head.titles = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"),
                       QStringLiteral("Kiekis"), QStringLiteral("Kaina ") + sign, QStringLiteral("Suma ") + sign,
                       QStringLiteral("Kaina "), QStringLiteral("Suma ")};
    else
        head.titles = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"),
                       QStringLiteral("Kiekis"), QStringLiteral("Kaina, LT"), QStringLiteral("Kaina, EUR"),
                       QStringLiteral("Suma, LT"), QStringLiteral("Suma, EUR")};
    documents::WriteDocumentSheetHead(sheet, head);

    int row = documents::kSheetFirstLineRow;
    double sum7 = 0, sum8 = 0;
    bool okRate = false;
    double euro = cs.EuruKursas.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okRate);
    // The rate is kept as text and may have a decimal comma. Text that is no number, or a zero,
    // gives way to 3.4528, so the division by euro below never meets a zero.
    if (!okRate || euro == 0) euro = 3.4528;
    const bool litas = base.sign.trimmed() == QLatin1String("LTL");
    for (const LineRow &l : model.lines()) {
        sheet.setValue(row, 1, QString::number(l.Kodas));
        sheet.setValue(row, 2, l.Pavadinimas);
        sheet.setValue(row, 3, l.Vnt);
        sheet.setValue(row, 4, documents::SheetNumber(l.Kiekis, cs.quantityFormat));
        if (kind == PurchaseSheetKind::Cost) {
            sheet.setValue(row, 5, documents::SheetNumber(model.unitCost(l), cs.purchasePriceFormat));
            sheet.setValue(row, 6, psMoney(l.Suma));
            sheet.setValue(row, 7, documents::SheetNumber(model.baseUnitCost(l), cs.purchasePriceFormat));
            sheet.setValue(row, 8, psMoney(model.baseSum(l)));
        } else {
            double p = 0;
            // A goods item that is not found keeps price 0, and its row is still written.
            if (const auto g = refs.findGoodsItem(l.Kodas)) p = g->KainaSuPVM;
            const double k = l.Kiekis;
            // The price is in the base currency, so litas tells which way to convert. At 3.4528 a
            // price of 10 gives 10 and 2.90 with a litas base, and 34.53 and 10 otherwise. Sums
            // start from the unrounded price: 3 pieces make 8.69 euro, not 3 x 2.90 = 8.70.
            const double c5 = litas ? p : p * euro, c6 = litas ? p / euro : p;
            const double c7 = litas ? k * p : k * p * euro, c8 = litas ? k * p / euro : k * p;
            sheet.setValue(row, 5, documents::SheetNumber(c5, cs.salePriceFormat));
            sheet.setValue(row, 6, documents::SheetNumber(c6, cs.salePriceFormat));
            sheet.setValue(row, 7, psMoney(c7));
            sheet.setValue(row, 8, psMoney(c8));
            // Each amount is rounded to cents before it is added, so the total agrees with the
            // column above it.
            sum7 += documents::round2(c7);
            sum8 += documents::round2(c8);
        }
        ++row;
    }
    refs.CloseLookupTables();
    // From here row is the first free one under the lines. The sale-price sheet ends with this
    // single total row, without VAT or the amount in words.
    if (kind == PurchaseSheetKind::SalePrice) {
        sheet.setValue(row, 5, QStringLiteral("Iš viso:"));
        sheet.setValue(row, 7, psMoney(sum7));
        sheet.setValue(row, 8, psMoney(sum8));
        return;
    }
    const PurchaseTotals &t = model.totals;
    sheet.setValue(row, 1, QStringLiteral("Suma žodžiais: "));
    sheet.setValue(row, 2, documents::AmountWords(own, t.net + t.vat));
    sheet.setValue(row, 5, QStringLiteral("Iš viso:"));
    sheet.setValue(row, 6, psMoney(t.net));
    sheet.setValue(row, 8, psMoney(t.baseNet));
    // A foreign invoice gets its payable amount in words a second time, in the base currency,
    // under the first wording.
    if (foreign) sheet.setValue(row + 1, 2, documents::AmountWords(base, t.baseNet + t.baseVat));
    sheet.setValue(row + 1, 5, QStringLiteral("PVM:"));
    sheet.setValue(row + 1, 6, psMoney(t.vat));
    sheet.setValue(row + 1, 8, psMoney(t.baseVat));
    sheet.setValue(row + 2, 5, QStringLiteral("Mokama suma:"));
    sheet.setValue(row + 2, 6, psMoney(t.net + t.vat));
    sheet.setValue(row + 2, 8, psMoney(t.baseNet + t.baseVat));
}

QString ExportPurchaseInvoice(PurchaseInvoiceModel &model, PurchaseSheetKind kind) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pirkimas"));
    FillPurchaseInvoiceSheet(book.activeSheet(), model, kind);
    return core::FinishExcel(book, QStringLiteral("PIRKFAKT"));
}

}  // namespace purchases
