/*
 * Forms one XML invoice file for each ticked row, in one of two layouts chosen by the settings.
 * FormNorfaDocuments checks the folder, gathers the ticked rows and works through them in batches:
 * it reads the lines and bank data, builds each text in memory, then writes the batch and counts
 * the outcomes. The two builders only turn a row and its data into bytes and touch no file or
 * database. They take the document totals from the row and the VAT groups from the lines, so both
 * must describe the same invoice. Rows should come from a selection made with glnClientsOnly,
 * because otherwise the VAT sum, the ILN code and the order stay unfilled.
 */
#include "exchange/exports/norfa_export.h"

#include "core/work_progress.h"
#include "exchange/exports/xml_lines.h"
#include "exchange/outside_folder.h"
#include "platform/text/cp1257.h"

#include <QDir>

#include <algorithm>

namespace exchange {

namespace {

// Suits the ASCII tags and names used here. Text with Lithuanian letters needs QStringLiteral
// instead, since fromLatin1 would take each byte of a UTF-8 letter for a character of its own.
QString S(const char *latin1) { return QString::fromLatin1(latin1); }

// An element's start tag, value and end tag on one line, the value escaped.
void add(xmltext::Lines &x, const char *name, const QString &value) { x.element(S(name), value); }

// Leaves out only the Address1 element when there is no address; the enclosing tags are still
// written. Only the delivery party uses it, as the buyer and the seller write their address
// element in any case.
void addressBlock(xmltext::Lines &x, const QString &address) {
    x.raw(S("<ContactData>"));
    x.raw(S("<ActualAddress>"));
    if (!address.isEmpty()) add(x, "Address1", address);
    x.raw(S("</ActualAddress>"));
    x.raw(S("</ContactData>"));
}

}  // namespace

// Built on the internal number rather than the printed invoice number, so the name holds only
// digits and the fixed parts, whatever characters the printed number has. Number 123 gives
// Invoice-123.XML or SF_123.XML.
QString NorfaFileName(bool telema, qint64 internalNumber) {
    return (telema ? S("Invoice-") : S("SF_")) + QString::number(internalNumber) + S(".XML");
}

// Elements come out in the order of the calls, so moving a line moves the element in the document.
// Opening and closing tags are separate raw lines that nothing pairs up here: a block added or
// removed must keep both.
QByteArray EDocumentXml(const PartnerInvoiceRow &r, const PartnerInvoiceData &data, const NorfaSettings &s) {
    const PartnerNumbers &n = s.numbers;
    const QString date = PartnerIsoDate(r.Faktd);
    // Decides who receives the goods: with a department the receiver and delivery party take the
    // department's code, name and address, otherwise the client's own. The buyer party stays the
    // client in both cases.
    const bool dept = r.hasDepartment();
    xmltext::Lines x;
    x.raw(S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    x.raw(S("<E-Document>"));
    x.raw(S("<Header>"));
    add(x, "DateIssued", date);
    // Must agree with the encoding in the first line and with the toUtf8 call at the end; change
    // all three together.
    x.raw(S("<Charset>utf-8</Charset>"));
    add(x, "SenderGLN", r.ILNkodas);
    add(x, "ReceiverGLN", dept ? r.TpPadIkodas : r.ILNkodas);
    x.raw(S("</Header>"));
    x.raw(S("<Document>"));
    x.raw(S("<DocumentType>invoice</DocumentType>"));
    x.raw(S("<DocumentParties>"));
    x.raw(S("<BuyerParty context=\"partner\">"));
    add(x, "PartyCode", r.ILNkodas);
    add(x, "Name", r.TPav);
    add(x, "RegNum", r.IKodas);
    add(x, "VATRegNum", r.PVMKodas);
    add(x, "GLN", r.ILNkodas);
    // The buyer's address is written also when empty.
    x.raw(S("<ContactData>"));
    x.raw(S("<ActualAddress>"));
    add(x, "Address1", r.Adresas);
    x.raw(S("</ActualAddress>"));
    x.raw(S("</ContactData>"));
    x.raw(S("<AccountInfo>"));
    // Without a client record the AccountInfo element stays in place but empty. The bank name is
    // the one value here that is left out when blank; the others are written even when empty.
    if (data.clientFound) {
        add(x, "AccountNum", data.SaskNr1);
        add(x, "IBAN", data.SaskNr1);
        add(x, "BIC", data.BankSwift);
        if (!data.BoAdr.isEmpty()) add(x, "BankName", data.BoAdr);
    }
    x.raw(S("</AccountInfo>"));
    x.raw(S("</BuyerParty>"));
    x.raw(S("<DeliveryParty context=\"partner\">"));
    add(x, "PartyCode", dept ? r.TpPadIkodas : r.ILNkodas);
    add(x, "Name", dept ? r.Pavadinimas : r.TPav);
    add(x, "GLN", dept ? r.TpPadIkodas : r.ILNkodas);
    addressBlock(x, dept ? r.Adresas2 : r.Adresas);
    x.raw(S("</DeliveryParty>"));
    x.raw(S("<SellerParty context=\"self\">"));
    add(x, "PartyCode", s.company.code);
    add(x, "Name", s.company.name);
    add(x, "RegNum", s.company.code);
    add(x, "VATRegNum", s.company.vatCode);
    add(x, "GLN", s.sender);
    x.raw(S("<ContactData>"));
    x.raw(S("<ActualAddress>"));
    add(x, "Address1", s.company.address);
    x.raw(S("</ActualAddress>"));
    x.raw(S("</ContactData>"));
    x.raw(S("</SellerParty>"));
    x.raw(S("</DocumentParties>"));
    x.raw(S("<DocumentInfo>"));
    x.raw(S("<DocumentSubType>DEB</DocumentSubType>"));
    add(x, "DocumentNum", r.Faktnr);
    x.raw(S("<DateInfo>"));
    add(x, "InvoiceDate", date);
    add(x, "DueDate", date);
    add(x, "DeliveryDateActual", date);
    x.raw(S("</DateInfo>"));
    x.raw(S("<RefInfo>"));
    x.raw(S("<SourceDocument type=\"order\">"));
    // An invoice without an order falls back on the first 13 characters of its free text.
    add(x, "SourceDocumentNum", r.Uzsakymas.isEmpty() ? r.Tekstas.left(13) : r.Uzsakymas);
    x.raw(S("</SourceDocument>"));
    x.raw(S("</RefInfo>"));
    x.raw(S("</DocumentInfo>"));
    x.raw(S("<DocumentSumGroup>"));
    // This net is summed from the lines, while the VAT total and the grand total further down come
    // from the invoice row. With no lines it is 0.
    double net = 0;
    for (const PartnerLine &l : data.lines) net += l.PrSuma;
    add(x, "DocumentSum", n.amount(net));
    for (const PartnerVatGroup &g : PartnerVatGroups(data.lines)) {
        x.raw(S("<VAT vatID=\"TAX\">"));
        add(x, "SumBeforeVAT", n.amount(g.net));
        add(x, "VATRate", n.amount(g.rate));
        add(x, "VATSum", n.amount(g.vat));
        x.raw(S("</VAT>"));
    }
    add(x, "TotalVATSum", n.amount(r.PVMSuma));
    add(x, "TotalSum", n.amount(r.Suma));
    add(x, "Currency", s.company.currency);
    x.raw(S("</DocumentSumGroup>"));
    x.raw(S("<DocumentItem>"));
    // Raised before use, so the lines are numbered from 1 in the order they were read.
    int number = 0;
    for (const PartnerLine &l : data.lines) {
        x.raw(S("<ItemEntry>"));
        add(x, "LineItemNum", QString::number(++number));
        add(x, "SellerItemCode", QString::number(l.PrKodas));
        // Left out when the goods have no code; the other layout writes its EAN element even when
        // empty.
        if (!l.Artikulas.isEmpty()) add(x, "GTIN", l.Artikulas);
        add(x, "ItemDescription", l.PrPav);
        add(x, "BaseUnit", l.Vienet);
        add(x, "AmountInvoiced", n.quantity(l.PrKiekis));
        // The same number of decimals rounds the discounted price and prints it, so the text shows
        // the rounded value in full.
        add(x, "ItemPrice", n.price(PartnerUnitPrice(l, n.priceDecimals)));
        add(x, "ItemSum", n.amount(l.PrSuma));
        x.raw(S("<VAT vatID=\"TAX\">"));
        add(x, "SumBeforeVAT", n.amount(l.PrSuma));
        add(x, "VATRate", n.amount(l.rate));
        add(x, "VATSum", n.amount(l.PVMsuma));
        x.raw(S("</VAT>"));
        // Net and VAT are added first and rounded once as text: 10 and 2.1 give 12.10.
        add(x, "ItemTotal", n.amount(l.PrSuma + l.PVMsuma));
        x.raw(S("<ItemReserve>"));
        // The whole line quantity is given as one reserve, so this amount and the one inside the
        // unit below equal the invoiced quantity.
        add(x, "ReserveAmount", n.quantity(l.PrKiekis));
        x.raw(S("<ItemReserveUnit>"));
        add(x, "ItemUnit", l.Vienet);
        add(x, "AmountActual", n.quantity(l.PrKiekis));
        x.raw(S("</ItemReserveUnit>"));
        x.raw(S("</ItemReserve>"));
        x.raw(S("</ItemEntry>"));
    }
    x.raw(S("</DocumentItem>"));
    x.raw(S("</Document>"));
    x.raw(S("<Footer>"));
    x.raw(S("<TotalNumDocuments>1</TotalNumDocuments>"));
    x.raw(S("</Footer>"));
    x.raw(S("</E-Document>"));
    // Every text whole in UTF-8 (names, units, addresses alike).
    return x.text().toUtf8();
}

// Follows the same pattern as EDocumentXml, but the encoding named in the first line is
// windows-1257 and must match the toCp1257 call at the end. Single-byte output is the reason for
// the separate conversion: toUtf8 here would contradict the declaration.
QByteArray DocumentInvoiceXml(const PartnerInvoiceRow &r, const PartnerInvoiceData &data, const NorfaSettings &s) {
    const PartnerNumbers &n = s.numbers;
    const QString date = PartnerIsoDate(r.Faktd);
    const bool dept = r.hasDepartment();
    xmltext::Lines x;
    x.raw(S("<?xml version=\"1.0\" encoding=\"windows-1257\" standalone=\"yes\"?>"));
    x.raw(S("<Document-Invoice>"));
    x.raw(S("<Invoice-Header>"));
    add(x, "InvoiceNumber", r.Faktnr);
    add(x, "InvoiceDate", date);
    add(x, "SalesDate", date);
    add(x, "InvoiceCurrency", s.company.currency);
    add(x, "InvoicePaymentDueDate", date);
    add(x, "InvoicePaymentTerms", QString::number(r.Dienos));
    x.raw(S("<DocumentFunctionCode>O</DocumentFunctionCode>"));
    add(x, "Remarks", r.Tekstas);
    // The header's order block disappears when there is no order, while each line below still
    // writes its order number and date, then empty.
    if (!r.Uzsakymas.isEmpty()) {
        x.raw(S("<Order>"));
        add(x, "BuyerOrderNumber", r.Uzsakymas);
        x.raw(S("</Order>"));
    }
    // Written only when the settings ask for it; the delivery data on each line does not depend on
    // this setting.
    if (s.delivery) {
        x.raw(S("<Delivery>"));
        add(x, "CodeBySeller", dept ? r.TpPadalinys : QString::number(r.TpKodas));
        add(x, "Name", dept ? r.Pavadinimas : r.TPav);
        add(x, "DeliveryDate", date);
        add(x, "DespatchNumber", r.Faktnr);
        x.raw(S("</Delivery>"));
    }
    x.raw(S("</Invoice-Header>"));
    x.raw(S("<Document-Parties>"));
    x.raw(S("<Sender>"));
    add(x, "ILN", s.sender);
    add(x, "Name", s.company.name);
    x.raw(S("</Sender>"));
    x.raw(S("<Receiver>"));
    add(x, "ILN", r.ILNkodas);
    add(x, "CodeBySender", r.IKodas);
    add(x, "Name", r.TPav);
    x.raw(S("</Receiver>"));
    x.raw(S("</Document-Parties>"));
    x.raw(S("<Invoice-Parties>"));
    // Buyer and payer are the same client, so one pass writes identical content under two tags;
    // open and close take the bare name and must both get the same one.
    for (const char *party : {"Buyer", "Payer"}) {
        x.open(S(party));
        add(x, "ILN", r.ILNkodas);
        add(x, "TaxID", r.PVMKodas);
        add(x, "CodeBySeller", r.IKodas);
        add(x, "Name", r.TPav);
        add(x, "StreetAndNumber", r.Adresas);
        x.raw(S("<Country>LT</Country>"));
        x.close(S(party));
    }
    x.raw(S("<Seller>"));
    add(x, "ILN", s.sender);
    add(x, "TaxID", s.company.vatCode);
    add(x, "CodeBySeller", s.company.code);
    add(x, "AccountNumber", s.company.account);
    add(x, "Name", s.company.name);
    add(x, "StreetAndNumber", s.company.address);
    x.raw(S("<Country>LT</Country>"));
    x.raw(S("</Seller>"));
    x.raw(S("</Invoice-Parties>"));
    x.raw(S("<Invoice-Lines>"));
    int number = 0;
    for (const PartnerLine &l : data.lines) {
        x.raw(S("<Line>"));
        x.raw(S("<Line-Item>"));
        add(x, "LineNumber", QString::number(++number));
        add(x, "EAN", l.Artikulas);
        add(x, "SupplierItemCode", QString::number(l.PrKodas));
        add(x, "ItemDescription", l.PrPav);
        add(x, "InvoiceQuantity", n.quantity(l.PrKiekis));
        add(x, "InvoiceUnitNetPrice", n.price(PartnerUnitPrice(l, n.priceDecimals)));
        add(x, "UnitOfMeasure", l.Vienet);
        x.raw(S("<InvoicedUnitPackSize>1</InvoicedUnitPackSize>"));
        add(x, "TaxRate", n.amount(l.rate));
        x.raw(S("<TaxCategoryCode>S</TaxCategoryCode>"));
        add(x, "TaxAmount", n.amount(l.PVMsuma));
        add(x, "NetAmount", n.amount(l.PrSuma));
        x.raw(S("<BatchNumber></BatchNumber>"));
        x.raw(S("<SerialNumber></SerialNumber>"));
        x.raw(S("<Remarks></Remarks>"));
        add(x, "ExpirationDate", PartnerIsoDate(l.GaliojaIki));
        x.raw(S("</Line-Item>"));
        x.raw(S("<Line-Order>"));
        add(x, "BuyerOrderNumber", r.Uzsakymas);
        add(x, "BuyerOrderDate", PartnerIsoDate(r.UzsakymoD));
        x.raw(S("</Line-Order>"));
        x.raw(S("<Line-Delivery>"));
        add(x, "DeliveryLocationNumber", dept ? r.TpPadIkodas : r.IKodas);
        // With a department its code is put in brackets after the client's: client 555 and
        // department 7 give "555 (7)".
        add(x, "CodeBySeller", dept ? r.IKodas + S(" (") + r.TpPadalinys + S(")") : r.IKodas);
        if (dept) {
            add(x, "Name", r.Pavadinimas);
            add(x, "StreetAndNumber", r.Adresas2);
        }
        add(x, "DeliveryDate", date);
        add(x, "DespatchNumber", r.Faktnr);
        x.raw(S("</Line-Delivery>"));
        x.raw(S("</Line>"));
    }
    x.raw(S("</Invoice-Lines>"));
    x.raw(S("<Invoice-Summary>"));
    // After the loop the counter holds the number of lines written, 0 for an invoice without any.
    add(x, "TotalLines", QString::number(number));
    // Net is derived from the row's gross and VAT, 121 less 21 giving 100, so the three totals
    // agree with each other even if the lines add up a little differently.
    add(x, "TotalNetAmount", n.amount(r.Suma - r.PVMSuma));
    add(x, "TotalTaxAmount", n.amount(r.PVMSuma));
    add(x, "TotalGrossAmount", n.amount(r.Suma));
    x.raw(S("<Tax-Summary>"));
    // Each group its own net: two rates must not declare the net twice.
    for (const PartnerVatGroup &g : PartnerVatGroups(data.lines)) {
        x.raw(S("<Tax-Summary-Line>"));
        add(x, "TaxRate", n.amount(g.rate));
        x.raw(S("<TaxCategoryCode>S</TaxCategoryCode>"));
        add(x, "TaxAmount", n.amount(g.vat));
        add(x, "TaxableAmount", n.amount(g.net));
        x.raw(S("</Tax-Summary-Line>"));
    }
    x.raw(S("</Tax-Summary>"));
    x.raw(S("</Invoice-Summary>"));
    x.raw(S("</Document-Invoice>"));
    return text::toCp1257(x.text());
}

// A bad folder, a failed write or a cancel returns early with finished still false and a message;
// files already written stay listed and counted. With nothing ticked the loop does not run and the
// result is finished with 0 files.
NorfaFormingResult FormNorfaDocuments(const QString &dataFolder, const QString &folder,
                                      const QList<PartnerInvoiceRow> &rows, const NorfaSettings &s,
                                      core::WorkProgress *progress) {
    NorfaFormingResult out;
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        out.message = QStringLiteral("Klaidingas failų katalogas");
        return out;
    }
    // Holds pointers into the caller's list to avoid copying rows; they stay valid because the
    // list is not changed during the call.
    QList<const PartnerInvoiceRow *> ticked;
    for (const PartnerInvoiceRow &r : rows)
        if (r.Formuoti) ticked << &r;
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - formuoju..."), ticked.size());
    const QDir dir(target);
    // A few hundred invoices read at a time: the memory stays small.
    constexpr int kBatch = 400;
    // With 900 ticked rows the batches are 0 to 399, 400 to 799 and 800 to 899; the end is
    // exclusive and cut to the list size.
    for (int at = 0; at < ticked.size(); at += kBatch) {
        const int end = std::min<int>(int(ticked.size()), at + kBatch);
        QList<qint64> numbers;
        for (int i = at; i < end; ++i) numbers << ticked.at(i)->FNr;
        const QHash<qint64, PartnerInvoiceData> data = ReadPartnerInvoices(dataFolder, numbers);
        QList<PartnerFile> files;
        for (int i = at; i < end; ++i) {
            const PartnerInvoiceRow &r = *ticked.at(i);
            // No data means the invoice was not found in the database any more. It is counted as
            // skipped and the rest of the batch goes on, so files can be shorter than the batch.
            const auto it = data.constFind(r.FNr);
            if (it == data.constEnd()) {
                ++out.skipped;
                continue;
            }
            files.append({dir.filePath(NorfaFileName(s.telema, r.FNr)),
                          s.telema ? EDocumentXml(r, *it, s) : DocumentInvoiceXml(r, *it, s)});
        }
        // Outcomes stand in the order of the files, so one index serves both lists below.
        const QList<PartnerFileOutcome> written = WritePartnerFiles(files);
        for (int f = 0; f < files.size(); ++f) {
            // The files before the failed one were counted by earlier passes, so only the later
            // ones remain to be added. If the third of five fails, the first two are already
            // counted and the fourth and fifth are checked here. The message is that of the first
            // failure.
            if (!written.at(f).written) {
                // The files of this batch written beside it stay, and are counted.
                for (int g = f + 1; g < files.size(); ++g)
                    if (written.at(g).written) {
                        out.files << files.at(g).target;
                        ++out.written;
                    }
                out.message = written.at(f).message;
                return out;
            }
            out.files << files.at(f).target;
            ++out.written;
        }
        // Asked only between batches, after the files are on disk and counted, so a cancel leaves
        // no invoice of the batch half done.
        if (steps.stepAndCancelled(end)) {
            out.message = QStringLiteral("Nutraukta. Suformuota failų: %1").arg(out.written);
            return out;
        }
    }
    out.finished = true;
    out.message = QStringLiteral("Duomenys siuntimui suformuoti !");
    if (out.skipped > 0)
        out.message += QStringLiteral("\r\nNerasta (ištrinta po atrinkimo) faktūrų: %1").arg(out.skipped);
    return out;
}

}  // namespace exchange
