/*
 * Lays out one invoice on a worksheet: the shared document head, a row per invoice line, then
 * three rows of totals with the amount in words. The figures come from two parallel sources. The
 * model's rows give codes, quantities, prices and invoice-currency sums, while the collected print
 * data gives names, units, base sums and the totals. Each block starts at the row where the one
 * before it ended, so the order of writing matters. The export function wraps this between opening
 * a workbook and finishing it.
 */
#include "sales/invoicefiles/invoice_sheet.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "documents/currency_words.h"
#include "documents/document_sheet.h"
#include "platform/excel/workbook.h"
#include "sales/invoice/invoice_layout.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation.h"

namespace sales {

int FillSalesInvoiceSheet(excel::Sheet &sheet, const InvoiceModel &model, const InvoicePrintWindowValues &w,
                          InvoiceSheetGoods goods) {
    const core::CompanySettings &cs = core::companySettings();
    const InvoiceHeader &h = model.header;
    // The printout's own collection: buyer, lines in the print language and
    // the base-currency totals as the printed invoice shows them.
    const InvoicePrintData d = CollectInvoicePrintData(model, w, 0, QString());
    const QList<LineRow> lines = model.lines();

    documents::DocumentSheetHead head;
    head.dateText = h.FaktD;
    head.numberText = model.numberText;
    head.documentNumberText = w.documentNumber;
    head.companyRole = QStringLiteral("Pardavėjas: ");
    head.partnerRole = QStringLiteral("Pirkėjas: ");
    head.bank = w.bankIndex;
    head.partnerName = d.buyerName;
    head.partnerCode = d.buyerCode;
    head.partnerStreet = d.buyerStreet;
    head.partnerAddress = d.buyerAddress;
    head.comment = w.comment;
    // A term of spaces counts as none. The term only decides whether the line appears; the text
    // written is the due date itself.
    if (!w.termText.trimmed().isEmpty() && w.dueDateText != h.FaktD)
        head.dueLine = QStringLiteral("Apmokėti iki ") + w.dueDateText;
    head.titles = {QStringLiteral("Kodas"),
                   QStringLiteral("Pavadinimas"),
                   QStringLiteral("Vnt"),
                   QStringLiteral("Kiekis"),
                   QStringLiteral("Kaina ") + d.invoiceSymbol,
                   QStringLiteral("Suma ") + d.invoiceSymbol,
                   QStringLiteral("Kaina ") + d.baseSymbol,
                   QStringLiteral("Suma ") + d.baseSymbol};
    // The head's length varies with its due line, so everything below is placed from the row it
    // returns and not from a fixed one.
    int row = documents::WriteDocumentSheetHead(sheet, head) + 1;

    const QString money = QStringLiteral("0.00");
    // Both lists describe the same lines and are paired by index; the loop stops at the shorter
    // one. The row advances with the index and so ends on the first free row below the lines.
    for (int i = 0; i < lines.size() && i < d.lines.size(); ++i, ++row) {
        const LineRow &l = lines.at(i);
        const InvoicePrintLine &p = d.lines.at(i);
        // The apostrophe keeps an article such as "00123" a text.
        sheet.setValue(row, 1, goods == InvoiceSheetGoods::ByCode ? QString::number(l.Kodas)
                                                                  : QStringLiteral("'") + l.Artikulas);
        sheet.setValue(row, 2, p.name);
        sheet.setValue(row, 3, p.unit);
        sheet.setValue(row, 4, documents::SheetNumber(l.Kiekis, cs.quantityFormat));
        sheet.setValue(row, 5, documents::SheetNumber(l.Kaina, cs.salePriceFormat));
        sheet.setValue(row, 6, documents::SheetNumber(l.Suma, money));
        // Just the base price is taken from this computation; the base sum beside it comes from
        // the print data, like the base totals below.
        const BaseAmounts base = LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, cs.company.Pard_Kain);
        sheet.setValue(row, 7, documents::SheetNumber(base.KainLt, cs.salePriceFormat));
        sheet.setValue(row, 8, documents::SheetNumber(p.SumLt, money));
    }

    const bool foreign = h.VKodas != 0;
    const documents::CurrencyWords baseWords = documents::CurrencyWordsOf(model.dataFolder(), 0);
    const documents::CurrencyWords words =
        foreign ? documents::CurrencyWordsOf(model.dataFolder(), h.VKodas) : baseWords;
    // With lines in rows 12 to 14 the totals take rows 15, 16 and 17, and 15 is returned.
    const int c = row;
    sheet.setValue(c, 1, QStringLiteral("Suma žodžiais: "));
    sheet.setValue(c, 2, documents::AmountWords(words, d.gross));
    sheet.setValue(c, 5, QStringLiteral("Iš viso:"));
    // The net is derived from the other two totals, so column 6 adds up: 121.00 less 21.00 VAT
    // shows 100.00.
    sheet.setValue(c, 6, documents::SheetNumber(d.gross - d.vat, money));
    sheet.setValue(c, 8, documents::SheetNumber(d.baseNet, money));
    // A foreign invoice states its amount in words twice, in its own currency above and in the
    // base currency here.
    if (foreign) sheet.setValue(c + 1, 2, documents::AmountWords(baseWords, d.grandTotal));
    sheet.setValue(c + 1, 5, QStringLiteral("PVM:"));
    sheet.setValue(c + 1, 6, documents::SheetNumber(d.vat, money));
    sheet.setValue(c + 1, 8, documents::SheetNumber(d.baseVat, money));
    sheet.setValue(c + 2, 5, QStringLiteral("Mokama suma:"));
    sheet.setValue(c + 2, 6, documents::SheetNumber(d.gross, money));
    sheet.setValue(c + 2, 8, documents::SheetNumber(d.grandTotal, money));
    return c;
}

QString ExportSalesInvoice(const InvoiceModel &model, const InvoicePrintWindowValues &w, InvoiceSheetGoods goods) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pardavimas"));
    FillSalesInvoiceSheet(book.activeSheet(), model, w, goods);
    return core::FinishExcel(book, QStringLiteral("PARDFAKT"));
}

}  // namespace sales
