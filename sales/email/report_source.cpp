#include "sales/email/report_source.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "ddf/names.h"
#include "debts/client_debt.h"
#include "platform/db/date_text.h"
#include "sales/container/fill_common.h"

namespace sales::email {

double PreviousDebt(const QString &folder, EmailMode mode, const documents::DocumentView &invoice) {
    debts::ClientDebtQuery q;
    q.dataFolder = folder;
    q.client = invoice.header.client;
    // A prepayment invoice is not a row of the sales invoices.
    q.skipInvoice = mode == EmailMode::Sales ? invoice.header.number : 0;
    double debt = debts::ComputeClientDebt(q).debt;
    if (mode == EmailMode::Sales && invoice.header.confirmed())
        debt -= invoice.header.advance;
    return debt;
}

InvoiceReportInput LoadInvoiceReport(const UblRequest &r, const ReportOptions &o) {
    InvoiceReportInput in;
    PreparedInvoice p;
    // One read of the invoice serves the document's values and the header's
    // own figures the forms need.
    const documents::DocumentView v = ReadRequestedInvoice(r);
    const UblInvoice u = LoadUblInvoice(r, v, &p);
    if (!v.found)
        return in;
    const core::CompanySettings &s = core::companySettings();
    in.mode = r.mode;
    in.secondForm = o.secondForm;
    in.invoiceNumber = r.invoiceNumber;
    in.series = u.series;
    in.number = u.number;
    in.dateWords = core::DateToLithuanianText(db::textToDate(p.date));
    in.company = u.company;
    in.account2 = s.company.Asask[1];
    in.bankCode2 = s.company.Bkod[1];
    in.bankName2 = s.company.Bpav[1];
    in.buyerName = u.buyer.Tpav;
    in.buyerStreet = u.buyer.Gatve;
    in.buyerCity = u.buyer.Adres;
    in.buyerCode = u.buyer.Ikodas;
    in.buyerVatCode = u.buyer.PVMmokKodas;
    in.buyerPhone = u.buyer.Telef;
    in.buyerFax = u.buyer.Fax;
    in.departmentName = r.mode == EmailMode::Sales ? u.department.name : QString();
    in.currencySign = u.currencySign;
    in.currencyCents = fill::wordsByCode(r.dataFolder, p.currencyCode).cents;
    in.currencyCode = p.currencyCode;
    in.comment = p.comment;
    in.termsText = p.termText;
    in.endNotes = r.endNotes;
    in.issuedBy = o.issuedBy;
    in.showDebt = o.showDebt;
    in.showEuro = o.showEuro;
    in.euroRate = s.EuruKursas.toDouble();
    in.baseSign = s.currencySign.isEmpty() ? QStringLiteral("LTL") : s.currencySign;
    in.avansPvm = s.AVANS_PVM_E1;
    in.priceMask = u.priceMask;
    in.APirk = v.header.ourPerson;
    // The base amount of one unit, unrounded: a rate of 3.4528 for 100
    // units cut to 0.0345 would make a VAT of 10.00 289.86 instead of
    // 289.62. No units count as one, no rate as 1, as the invoice counts them.
    const double units = v.header.rateUnits == 0 ? 1 : v.header.rateUnits;
    in.currencyRate = (v.header.rate == 0 ? 1 : v.header.rate) / units;
    in.Suma = v.header.total;
    if (o.showDebt)
        in.previousDebt = PreviousDebt(r.dataFolder, r.mode, v);
    for (const UblLine &l : u.lines) {
        InvoiceReportLine x;
        x.name = l.name;
        x.unit = l.unit;
        x.Prkiekis = l.Prkiekis;
        x.VKaina = l.VKaina;
        x.Proc = l.Proc;
        x.Vsuma = l.VSuma;
        x.PVMsuma = l.PVMsuma;
        x.vatCode = l.vatCode;
        x.rate = l.rate;
        in.lines << x;
    }
    return in;
}

}  // namespace sales::email
