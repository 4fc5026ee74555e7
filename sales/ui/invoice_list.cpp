/*
 * Builds the definition of the sales invoice list and hands it to the generic document list code,
 * which registers it as a form. The definition is plain data: table, columns, orders, the function
 * that computes the mark, and the extra buttons with the open requests they send. The two batch
 * buttons open the same window class and differ only in the mode carried in the request.
 */
#include "sales/ui/invoice_list.h"

#include "core/lookups/payment_term_types.h"
#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"
#include "sales/invoice_list_mark.h"
#include "sales/open_requests.h"

namespace sales {

namespace {

// The captions hold Lithuanian letters, so the literals are read as UTF-8.
QString U(const char *s) { return QString::fromUtf8(s); }
using core::fieldNames;
using core::listColumn;
using core::markColumn;

// The invoice batch printing in a mode: 0 print, 1 e-mail.
core::OpenRequest batchPrinting(int mode) {
    // The target window is named by its class string, which must equal the name it is registered
    // under.
    core::OpenRequest r(QStringLiteral("TfFakturuSpausd"));
    InvoiceBatchRequest values;
    values.InvoicePrintMode = mode;
    r.carry(values);
    return r;
}

core::DocumentListDef invoiceList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TPardSar");
    d.caption = U("Pardavimo faktūrų sąrašas");
    d.table = QStringLiteral("pard1.db");
    d.initialOrder = QStringLiteral("faktnr");
    d.columns = {listColumn("Faktnr"),
                 listColumn("Faktd"),
                 listColumn("DokumentoNr"),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Pirkėjas"),
                 listColumn("Tpav"),
                 listColumn("Suma"),
                 markColumn("Pož.")};
    // Six orders stand against eight columns. The sixth repeats Tpkodas where the column list has
    // Tpav.
    d.orders = fieldNames({"Faktnr", "Faktd", "DokumentoNr", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TPardavimas");
    // The order is a contract with the mark function below: value 0 is Mterm and value 1 is Tipas.
    // Change both together.
    d.markInputs = fieldNames({"Mterm", "Tipas"});
    d.mark = [](const QVariantList &v, const core::PaymentTermTypes &terms) {
        return salesInvoiceMark(terms.isReturn(v.value(0).toString()), v.value(1).toString());
    };
    d.fieldTags = {{QStringLiteral("Tpkodas"), 10},    {QStringLiteral("Mterm"), 14},
                   {QStringLiteral("PKodas"), 16},     {QStringLiteral("VKodas"), 17},
                   {QStringLiteral("BSask"), 4},       {QStringLiteral("Agentas"), 1},
                   {QStringLiteral("Vairuotojas"), 29}};
    core::OpenRequest norfa(QStringLiteral("TfEksportPardXMLNorfa"));
    norfa.carry(SalesXmlExportRequest());  // the export's flag cleared
    d.buttons = {{QStringLiteral("SpausdintiBtn"), U("Spausdinti"), QString(), batchPrinting(0)},
                 {QStringLiteral("SiuntimasBtn"), QStringLiteral("@"),
                  U("Siuntimas elektroniniu paštu "), batchPrinting(1)},
                 {QStringLiteral("EksportasXMLBtn"), U("Eksportas į XML formatą"), QString(),
                  core::OpenRequest(QStringLiteral("TfEksportPardXML"))},
                 {QStringLiteral("EksportasNorfaBtn"), U("Eksportas į XML formatą (Norfa)"),
                  QString(), norfa}};
    // The invoice window's hand-over byte is cleared with every open.
    d.documentPayload = std::make_shared<const InvoiceRequest>();
    d.closesLookupTables = true;
    return d;
}

}  // namespace

void registerInvoiceList(core::FormRegistry &registry) {
    core::registerDocumentList(registry, invoiceList());
}

}  // namespace sales
