#include "sales/container/model_source.h"

#include "ddf/names.h"
#include "sales/container/fill_common.h"
#include "sales/invoice/invoice_model.h"

namespace sales {

OpenInvoicePrintHook &openInvoicePrintHook() {
    static OpenInvoicePrintHook hook;
    return hook;
}

OpenInvoiceValues InvoiceModelSource::values() const {
    const InvoiceModel &m = model_;
    const InvoiceHeader &h = m.header;
    // Base-currency amounts: a foreign invoice's rate is units for one euro.
    const double toBase = m.baseCurrency || m.unitsPerEuro == 0 ? 1.0 : 1.0 / m.unitsPerEuro;
    OpenInvoiceValues v;
    v.dataFolder = m.dataFolder();
    v.invoiceNumber = h.FaktNr;
    v.date = h.FaktD;
    v.clientText = QString::number(h.TpKodas);
    v.paymentTerm = h.MTerm;
    v.settlementDate = m.dueDate;
    v.contact = h.APard;
    v.ourPerson = h.APirk;
    v.comment = h.Tekstas;
    v.departmentCode = QString::number(h.PKodas);
    v.departmentName = fill::rowsByCodes(v.dataFolder, ddf::Padal::table_, ddf::Padal::Kodas, {ddf::Padal::Pava},
                                         {h.PKodas})
                           .value(h.PKodas)
                           .value(0);
    if (h.Agentas != 0)
        v.agentName = fill::rowsByCodes(v.dataFolder, ddf::asmenys::table_, ddf::asmenys::Kodas,
                                        {ddf::asmenys::Pava}, {h.Agentas})
                          .value(h.Agentas)
                          .value(0);
    if (h.TpPadalinys != 0)
        v.buyerDepartment = QString::number(h.TpPadalinys);
    v.rateText = QString::number(h.Vkursas, 'f', 4);
    v.currencySign = m.currencySign;
    if (h.Sutartis != 0)
        v.contractNumber = QString::number(h.Sutartis);
    if (h.Uzsakymas != 0)
        v.orderNumber = QString::number(h.Uzsakymas);
    v.documentNumber = h.DokumentoNr;
    if (h.KasosNr != 0)
        v.cashRegisterNr = QString::number(h.KasosNr);
    v.cashRegisterId = h.KasosID;
    if (h.CekisNr != 0)
        v.receiptNr = QString::number(h.CekisNr);
    v.receiptDate = h.CekisData;
    v.driverCode = h.Vairuotojas;
    v.currencyCode = h.VKodas;
    v.termType = m.termType.isEmpty() ? QStringLiteral("N") : m.termType;
    v.net = m.totals.net;
    v.vat = m.totals.vat;
    v.gross = m.totals.gross;
    v.baseNet = m.totals.net * toBase;
    v.baseVat = m.totals.vat * toBase;
    v.baseGross = m.totals.gross * toBase;
    v.advancePaid = h.AvSuma;
    v.packaging = h.TarosSuma;
    v.discount = h.NuolaidSuma;
    v.includedVat = m.totals.includedBase;
    for (const LineRow &r : m.lines()) {
        OpenInvoiceLine l;
        l.Kodas = r.Kodas;
        l.Pavadinimas = r.Pavadinimas;
        l.Vnt = r.Vnt;
        l.Kiekis = r.Kiekis;
        l.Kaina = r.Kaina;
        l.Proc = r.Proc;
        l.Suma = r.Suma;
        l.Pvm = r.Pvm;
        l.Savikaina = r.Savikaina;
        l.Pnur = r.Pnur;
        l.KainLt = r.Kaina * toBase;
        l.SumLt = r.Suma * toBase;
        l.Sutartis = r.Sutartis;
        l.Pkodas = r.Pkodas;
        l.Netto1 = r.Netto1;
        l.Netto2 = r.Netto2;
        l.Brutto1 = r.Brutto1;
        l.Brutto2 = r.Brutto2;
        l.Pastaba = r.Pastaba;
        l.GaliojaIki = r.GaliojaIki;
        l.Projekt = r.Projekt;
        l.Objekt = r.Objekt;
        l.Grupe = r.Grupe;
        v.netWeight += r.Netto2;
        v.grossWeight += r.Brutto2;
        v.lines << l;
    }
    if (openInvoicePrintHook())
        openInvoicePrintHook()(m, v);
    return v;
}

}  // namespace sales
