/*
 * Turns one stored invoice into the values of its UBL document. The request's mode and number
 * select the stored document; its header gives the sums, the series and number, the payment term
 * and the debt, and LoadUblInvoice then adds the company, the buyer, the department and the lines.
 * The overloads that take a view do the work, while those with only a request read the invoice
 * first, so a caller that already holds the view saves a second read. A missing invoice comes back
 * as default values, and no buyer or department query runs for it.
 */
#include "sales/email/ubl_source.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "debts/client_debt.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "sales/container/fill_common.h"
#include "sales/invoice/stored_invoice.h"

#include <QDate>

namespace sales::email {

namespace {

QString F(const char *name) {
    return QLatin1String(name);
}

}  // namespace

documents::DocumentView ReadRequestedInvoice(const UblRequest &r) {
    // An invoice number below one names no invoice.
    if (r.invoiceNumber < 1)
        return {};
    // The mode only picks the set of tables; after this read, both kinds of invoice go through the
    // same code.
    return documents::readStoredDocument(r.dataFolder,
                                         r.mode == EmailMode::Sales ? salesInvoiceTables() : prepaymentInvoiceTables(),
                                         r.invoiceNumber);
}

PreparedInvoice PrepareInvoice(const UblRequest &r) { return PrepareInvoice(r, ReadRequestedInvoice(r)); }

PreparedInvoice PrepareInvoice(const UblRequest &r, const documents::DocumentView &v) {
    PreparedInvoice p;
    if (!v.found)
        return p;
    const QString &folder = r.dataFolder;
    const documents::DocumentHeader &h = v.header;
    p.found = true;
    p.date = h.date;
    p.client = h.client;
    p.department = h.clientDepartment.trimmed();
    // A stored "0" counts as no department. Clearing it here makes LoadUblInvoice skip the
    // department query.
    if (p.department == QLatin1String("0"))
        p.department.clear();
    // This date limits both the invoices and the receipts of the debt below. It comes from the
    // stored header, while the due date further down counts from the row's date.
    p.cutOffDate = debts::DebtDate(p.date);
    p.currencyCode = h.currency;
    // Code 0 is the base currency, where the plain total already is the invoice's own sum. The sum
    // to pay is taken from the plain total in either case.
    p.invoiceSum = p.currencyCode != 0 ? h.totalDocument : h.total;
    p.sumToPay = h.total - h.advance;
    p.comment = h.comment;

    // The document number splits into series and number.
    const QString &documentNumber = h.documentNumber;
    const int n = r.numberLength;
    if (n > 0 && !documentNumber.isEmpty()) {
        // With a length of 6, "ABC000123" gives the series "ABC" and the number "000123". A
        // document number shorter than the length has an empty series and becomes the number
        // whole, because the left part is held at zero or more characters.
        p.series = documentNumber.left(std::max<qsizetype>(0, documentNumber.size() - n));
        p.number = documentNumber.right(n);
    } else {
        // Without a usable length or document number, the series is four blanks and the invoice
        // number itself stands in as the number.
        p.series = QStringLiteral("    ");
        p.number = QString::number(r.invoiceNumber);
    }

    // The due date counts from the work list's date.
    p.termText = documents::paymentTermText(h.term, r.rowDate);
    p.termDays = h.term.found ? h.term.days : 0;

    // Computed for this invoice in both modes, so a prepayment invoice
    // never shows another invoice's figure.
    if (r.showDebt) {
        // The query runs only on request, as it costs a further computation per invoice; otherwise
        // the debt stays 0.
        debts::ClientDebtQuery q;
        q.dataFolder = folder;
        q.client = p.client;
        q.invoicesBefore = p.cutOffDate;
        q.receipts = debts::ClientDebtQuery::Receipts::BeforeLimit;
        q.receiptLimit = p.cutOffDate;
        p.debt = debts::ComputeClientDebt(q).debt;
    }
    return p;
}

UblInvoice LoadUblInvoice(const UblRequest &r, bool *found, PreparedInvoice *prepared) {
    const documents::DocumentView v = ReadRequestedInvoice(r);
    if (found)
        *found = v.found;
    return LoadUblInvoice(r, v, prepared);
}

UblInvoice LoadUblInvoice(const UblRequest &r, const documents::DocumentView &v, PreparedInvoice *prepared) {
    UblInvoice inv;
    const QString &folder = r.dataFolder;
    const PreparedInvoice p = PrepareInvoice(r, v);
    // Handed over before the test below, so the caller also gets found false for a missing invoice
    // and no stale values from an earlier one.
    if (prepared)
        *prepared = p;
    if (!p.found)
        return inv;
    inv.mode = r.mode;
    // The document carries the work list's date, not the stored one in p.date, so it agrees with
    // the date the payment term counts from.
    inv.date = r.rowDate;
    inv.series = p.series;
    inv.number = p.number;
    inv.comment = p.comment;
    inv.sumToPay = p.sumToPay;
    inv.invoiceSum = p.invoiceSum;
    inv.currencyCode = p.currencyCode;
    // The currency code and the sum passed to the words belong together: both are the invoice's
    // own, so the sign, the figure and the text agree.
    const fill::Words words = fill::wordsByCode(folder, p.currencyCode);
    inv.currencySign = words.sign;
    inv.sumInWords = words.lt(p.invoiceSum);
    inv.termDays = p.termDays;
    inv.showDebt = r.showDebt;
    inv.cutOffDate = p.cutOffDate;
    inv.debt = p.debt;
    inv.barcodeOption = r.barcodeOption;
    inv.barcodeRow = r.barcodeRow;
    inv.barcodeService = r.barcodeService;
    inv.endNotes = r.endNotes;

    const core::CompanyRecord &co = core::companySettings().company;
    // Filled by position, so this list must follow the field order of UblParty. Only the first of
    // the company's bank entries goes into the document.
    inv.company = {co.IMPAV, co.ImAdr, co.Imkod, co.Pvmkodas, co.Telef, co.Fax, co.RejestroNr,
                   co.Bkod[0], co.Bpav[0], co.Asask[0]};
    inv.priceMask = core::decimalsMask(co.Pard_Kain);
    inv.quantityMask = core::decimalsMask(co.Pr_Kiek);

    {
        db::Query b(folder);
        // The first arg call fills %1 to %9 and the second the remaining %10 to %12, lowest number
        // first. The phone and fax are therefore %11 and %12 but columns 8 and 9 of the result; a
        // new column must keep the reads below in step.
        b.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %11, %12 FROM %9 WHERE %10 = ?")
                      .arg(F(ddf::Pirktiek::Adres), F(ddf::Pirktiek::Gatve), F(ddf::Pirktiek::Salis),
                           F(ddf::Pirktiek::PVMMokKodas), F(ddf::Pirktiek::Rejestras), F(ddf::Pirktiek::TPav),
                           F(ddf::Pirktiek::Kontakt), F(ddf::Pirktiek::Ikodas),
                           db::Folder::sqlName(folder, ddf::Pirktiek::table_))
                      .arg(fill::keyColumn(folder, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas),
                           F(ddf::Pirktiek::Telef), F(ddf::Pirktiek::Fax)));
        b.bind(1, p.client);
        b.exec();
        // A client without a record is no error: the buyer stays blank with found false.
        if (!b.eof()) {
            UblBuyer &u = inv.buyer;
            u.found = true;
            u.Adres = b.value(0).toString();
            u.Gatve = b.value(1).toString();
            u.Salis = b.value(2).toString();
            u.PVMmokKodas = b.value(3).toString();
            u.Rejestras = b.value(4).toString();
            u.Tpav = b.value(5).toString();
            u.Kontakt = b.value(6).toString();
            u.Ikodas = b.value(7).toString();
            u.Telef = b.value(8).toString();
            u.Fax = b.value(9).toString();
        }
    }
    if (!p.department.isEmpty()) {
        db::Query d(folder);
        d.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ?")
                      .arg(F(ddf::tiekpadal::Adresas1), F(ddf::tiekpadal::Adresas2), F(ddf::tiekpadal::ImKodas),
                           F(ddf::tiekpadal::Pavadinimas), db::Folder::sqlName(folder, ddf::tiekpadal::table_),
                           fill::keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::TpKodas),
                           fill::keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::PadalKodas)));
        d.bind(1, p.client);
        // The department is text in the header but is bound as a number; text that is no number
        // becomes 0.
        d.bind(2, p.department.toInt());
        d.exec();
        // Also filled by position: the column order of the SELECT is the field order of
        // UblDepartment.
        if (!d.eof())
            inv.department = {d.value(0).toString(), d.value(1).toString(), d.value(2).toString(),
                              d.value(3).toString()};
    }

    // Each line already carries its goods and VAT rate values from the read model, so no query
    // runs inside this loop and the order of the lines is kept.
    for (const documents::DocumentLine &l : v.lines) {
        UblLine x;
        x.Prkodas = QString::number(l.goods);
        x.vatCode = l.vatCode;
        x.PrSuma = l.amount;
        x.PVMsuma = l.vat;
        x.VSuma = l.amountDocument;
        x.Prkiekis = l.quantity;
        x.Kaina = l.price;
        x.VKaina = l.priceDocument;
        x.PrKaina = l.listPrice;
        x.Sutartis = l.contract;
        x.goodsText = l.goodsText;
        x.name = l.name;
        x.unit = l.unit;
        x.article = l.article;
        x.searchCode = l.searchCode;
        x.rate.found = l.vatRateFound;
        // The added rate becomes the first rate and the contained rate the second; UblLineRate
        // tells the two apart by a first rate of 0.
        x.rate.first = l.vatRate.added;
        x.rate.second = l.vatRate.contained;
        x.rate.name = l.vatRate.name;
        x.Proc = l.percent;
        inv.lines << x;
    }
    return inv;
}

}  // namespace sales::email
