#include "sales/email/report_source.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/container/client_debt.h"
#include "sales/container/fill_common.h"

namespace sales::email {

double PreviousDebt(const QString &folder, EmailMode mode, int invoiceNumber, int client) {
    ClientDebtQuery q;
    q.dataFolder = folder;
    q.client = client;
    // A prepayment invoice is not a row of the sales invoices.
    q.skipInvoice = mode == EmailMode::Sales ? invoiceNumber : 0;
    double debt = ComputeClientDebt(q).debt;
    if (mode == EmailMode::Sales) {
        db::Query own(folder);
        own.prepare(QStringLiteral("SELECT ifnull(%1, 0) FROM %2 WHERE %3 = ? AND %4 = 'T'")
                        .arg(QLatin1String(ddf::pard1::AvSuma), db::Folder::sqlName(folder, ddf::pard1::table_),
                             fill::keyColumn(folder, ddf::pard1::table_, ddf::pard1::FaktNr),
                             QLatin1String(ddf::pard1::TPoz)));
        own.bind(1, invoiceNumber);
        own.exec();
        if (!own.eof())
            debt -= own.value(0).toDouble();
    }
    return debt;
}

InvoiceReportInput LoadInvoiceReport(const UblRequest &r, const ReportOptions &o) {
    InvoiceReportInput in;
    PreparedInvoice p;
    bool found = false;
    const UblInvoice u = LoadUblInvoice(r, &found, &p);
    if (!found)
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

    // The header's own figures the forms need beyond the prepared values.
    db::Query h(r.dataFolder);
    if (r.mode == EmailMode::Sales) {
        h.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                      .arg(QLatin1String(ddf::pard1::APirk), QLatin1String(ddf::pard1::Vkursas),
                           QLatin1String(ddf::pard1::Vkiekis), QLatin1String(ddf::pard1::Suma),
                           db::Folder::sqlName(r.dataFolder, ddf::pard1::table_),
                           fill::keyColumn(r.dataFolder, ddf::pard1::table_, ddf::pard1::FaktNr)));
    } else {
        h.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                      .arg(QLatin1String(ddf::parduz1::Apirk), QLatin1String(ddf::parduz1::Vkursas),
                           QLatin1String(ddf::parduz1::Vkiekis), QLatin1String(ddf::parduz1::Suma),
                           db::Folder::sqlName(r.dataFolder, ddf::parduz1::table_),
                           fill::keyColumn(r.dataFolder, ddf::parduz1::table_, ddf::parduz1::Faktnr)));
    }
    h.bind(1, r.invoiceNumber);
    h.exec();
    if (!h.eof()) {
        in.APirk = h.value(0).toString();
        const double amount = h.value(2).toDouble();
        in.currencyRate = amount == 0 ? 1 : core::RoundToDecimals(4, h.value(1).toDouble() / amount);
        in.Suma = h.value(3).toDouble();
    }
    if (o.showDebt)
        in.previousDebt = PreviousDebt(r.dataFolder, r.mode, r.invoiceNumber, p.client);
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
