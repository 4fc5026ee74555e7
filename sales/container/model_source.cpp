/*
 * Copies an invoice model held in memory into one OpenInvoiceValues: header fields, totals in
 * document and base currency, lines and weights. Department and agent names are looked up by code
 * in the model's data folder. The header and totals are filled first, then the lines, and an
 * installed print hook runs last on the filled values. The model is held by reference, so it must
 * outlive the source, and each values() call reads it afresh.
 */
#include "sales/container/model_source.h"

#include "ddf/names.h"
#include "sales/container/fill_common.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_print_values.h"

namespace sales {

// The function-local static is built on the first call, so the hook can be installed from any
// other unit's start-up code. Assigning to the returned reference installs it.
OpenInvoicePrintHook &openInvoicePrintHook() {
    static OpenInvoicePrintHook hook;
    return hook;
}

OpenInvoiceValues InvoiceModelSource::values() const {
    const InvoiceModel &m = model_;
    const InvoiceHeader &h = m.header;
    // Base-currency amounts: a foreign invoice's rate is units for one euro.
    const double toBase = m.baseCurrency || m.unitsPerEuro == 0 ? 1.0 : 1.0 / m.unitsPerEuro;
    const auto codeText = [](int code) { return code != 0 ? QString::number(code) : QString(); };
    OpenInvoiceValues v;
    v.dataFolder = m.dataFolder();
    documents::DocumentView &doc = v.document;
    doc.found = true;
    documents::DocumentHeader &d = doc.header;
    d.number = h.FaktNr;
    d.date = h.FaktD;
    d.operationDate = h.OData;
    d.client = h.TpKodas;
    d.clientName = h.TPav;
    d.clientDepartment = codeText(h.TpPadalinys);
    d.term.code = h.MTerm;
    // An empty term type is passed on as "N", but found stays false for it: a code of "30" with no
    // type gives "N" and found false.
    d.term.type = m.termType.isEmpty() ? QStringLiteral("N") : m.termType;
    d.term.found = !h.MTerm.trimmed().isEmpty() && !m.termType.isEmpty();
    doc.dueDate = m.dueDate;
    d.contact = h.APard;
    d.ourPerson = h.APirk;
    d.comment = h.Tekstas;
    d.department = h.PKodas;
    d.departmentName = fill::rowsByCodes(v.dataFolder, ddf::Padal::table_, ddf::Padal::Kodas, {ddf::Padal::Pava},
                                         {h.PKodas})
                           .value(h.PKodas)
                           .value(0);
    d.agent = h.Agentas;
    // Code 0 means no agent, so the lookup is skipped and agentName keeps its default.
    if (h.Agentas != 0)
        d.agentName = fill::rowsByCodes(v.dataFolder, ddf::asmenys::table_, ddf::asmenys::Kodas,
                                        {ddf::asmenys::Pava}, {h.Agentas})
                          .value(h.Agentas)
                          .value(0);
    d.contract = codeText(h.Sutartis);
    d.order = codeText(h.Uzsakymas);
    d.documentNumber = h.DokumentoNr;
    d.cashRegister = codeText(h.KasosNr);
    d.cashRegisterId = h.KasosID;
    d.receipt = codeText(h.CekisNr);
    d.receiptDate = h.CekisData;
    d.driver = h.Vairuotojas;
    d.currency = h.VKodas;
    d.rate = h.Vkursas;
    d.rateUnits = h.Vkiekis;
    d.total = h.Suma;
    d.totalDocument = h.Vsuma;
    d.vat = h.PVMSu;
    d.advance = h.AvSuma;
    d.paid = h.ASuma;
    d.packaging = h.TarosSuma;
    d.discount = h.NuolaidSuma;
    d.confirmMark = h.TPoz;
    d.posted = h.BuhPoz;
    d.prepaid = h.Avans;
    d.buyerPaysVat = h.IsKur;
    v.rateText = QString::number(h.Vkursas, 'f', 4);
    v.currencySign = m.currencySign;
    v.net = m.totals.net;
    v.vat = m.totals.vat;
    v.gross = m.totals.gross;
    // At 4 units for one euro toBase is 0.25, so a net of 100 becomes 25. A zero rate gives the
    // factor 1, which avoids a division by zero.
    v.baseNet = m.totals.net * toBase;
    v.baseVat = m.totals.vat * toBase;
    v.baseGross = m.totals.gross * toBase;
    // Stored base totals replace the three converted ones together, so net, VAT and gross come
    // from one source.
    if (const std::optional<BaseTotals> stored = StoredBaseTotals(m)) {
        v.baseNet = stored->net;
        v.baseVat = stored->vat;
        v.baseGross = stored->gross;
    }
    v.includedVat = m.totals.includedBase;
    for (const LineRow &r : m.lines()) {
        documents::DocumentLine l;
        l.line = r.Nr;
        l.goods = r.Kodas;
        l.name = r.Pavadinimas;
        l.unit = r.Vnt;
        l.quantity = r.Kiekis;
        l.priceDocument = r.Kaina;
        l.percent = r.Proc;
        l.amountDocument = r.Suma;
        l.vatCode = r.Pvm;
        l.vat = r.PVMSuma;
        l.cost = r.Savikaina;
        l.writeOffMark = r.Pnur;
        // Lines are converted by the rate even when stored totals were used above, so their sum
        // can differ from baseNet.
        l.price = r.Kaina * toBase;
        l.amount = r.Suma * toBase;
        l.contract = QString::number(r.Sutartis);
        l.department = r.Pkodas;
        l.unitNetWeight = r.Netto1;
        l.netWeight = r.Netto2;
        l.unitGrossWeight = r.Brutto1;
        l.grossWeight = r.Brutto2;
        l.note = r.Pastaba;
        l.expiry = r.GaliojaIki;
        l.textNumber = r.TekstoNr;
        l.project = r.Projekt;
        l.object = r.Objekt;
        l.group = r.Grupe;
        l.article = r.Artikulas;
        v.netWeight += r.Netto2;
        v.grossWeight += r.Brutto2;
        doc.lines << l;
    }
    // Calling an empty std::function throws, hence the test. The hook comes after the loop so that
    // it sees the lines and weights.
    if (openInvoicePrintHook())
        openInvoicePrintHook()(m, v);
    return v;
}

}  // namespace sales
