/*
 * Tells the shared document reader which tables and fields hold a sales invoice and a sales
 * prepayment invoice. Each description maps the reader's common names to the database's own; it is
 * built on first use and then shared through a const reference. ReadStoredInvoice passes the sales
 * description on with the invoice number, while the prepayment one is only handed out here for
 * callers to read with. Nothing is calculated or written.
 */
#include "sales/invoice/stored_invoice.h"

#include "ddf/names.h"

namespace sales {

namespace {

// The compiler cannot tell one field name from another, so a wrong pairing would still build;
// check each pair against ddf/names.h when changing one.
documents::DocumentTables makeSalesInvoiceTables() {
    using namespace ddf;
    documents::DocumentTables t;
    t.header = pard1::table_;
    t.number = pard1::FaktNr;
    t.date = pard1::FaktD;
    t.operationDate = pard1::OData;
    t.client = pard1::TpKodas;
    t.clientName = pard1::TPav;
    t.clientDepartment = pard1::TpPadalinys;
    t.department = pard1::PKodas;
    t.agent = pard1::Agentas;
    t.term = pard1::MTerm;
    t.contact = pard1::APard;
    t.ourPerson = pard1::APirk;
    t.comment = pard1::Tekstas;
    t.documentNumber = pard1::DokumentoNr;
    t.driver = pard1::Vairuotojas;
    t.cashRegister = pard1::KasosNr;
    t.cashRegisterId = pard1::KasosID;
    t.receipt = pard1::CekisNr;
    t.receiptDate = pard1::CekisData;
    t.contract = pard1::Sutartis;
    t.order = pard1::Uzsakymas;
    t.currency = pard1::VKodas;
    t.rate = pard1::Vkursas;
    t.rateUnits = pard1::Vkiekis;
    // Sums come in pairs: Suma in the base currency, Vsuma in the invoice's own.
    t.total = pard1::Suma;
    t.totalDocument = pard1::Vsuma;
    t.vat = pard1::PVMSu;
    t.discount = pard1::NuolaidSuma;
    t.advance = pard1::AvSuma;
    t.paid = pard1::ASuma;
    t.packaging = pard1::TarosSuma;
    t.confirmMark = pard1::TPoz;
    t.posted = pard1::BuhPoz;
    t.prepaid = pard1::Avans;
    t.buyerPaysVat = pard1::IsKur;

    t.lines = pard2::table_;
    t.lineKey = pard2::FaktNr;
    t.lineOrder = pard2::EilNr;
    // The goods code serves twice, as the second ordering field here and as the line's goods
    // below.
    t.lineOrder2 = pard2::PrKodas;
    t.goods = pard2::PrKodas;
    t.lineDepartment = pard2::PKodas;
    t.quantity = pard2::PrKiekis;
    t.price = pard2::Kaina;
    t.priceDocument = pard2::Vkaina;
    t.percent = pard2::Proc;
    t.amount = pard2::PrSuma;
    t.amountDocument = pard2::Vsuma;
    t.vatCode = pard2::PVM;
    t.lineVat = pard2::PVMsuma;
    t.cost = pard2::Savik;
    t.project = pard2::Projekt;
    t.object = pard2::Objekt;
    t.lineContract = pard2::Sutartis;
    t.textNumber = pard2::TekstoNr;
    t.expiry = pard2::GaliojaIki;
    t.netWeight = pard2::NettoSvoris;
    t.grossWeight = pard2::BruttoSvoris;

    t.advances = pard5::table_;
    t.advanceKey = pard5::FaktNr;
    // An advance row names its receipt by MokNr, which answers to Mnum in ipl1; the receipt's date
    // is described there as Mdata.
    t.advanceReceipt = pard5::MokNr;
    t.advanceAmount = pard5::Suma;
    t.receipts = ipl1::table_;
    t.receiptNumber = ipl1::Mnum;
    t.receiptDateField = ipl1::Mdata;
    return t;
}

// No advances, operation date or posting mark are described for a prepayment invoice; members not
// set here keep the defaults of DocumentTables.
documents::DocumentTables makePrepaymentInvoiceTables() {
    using namespace ddf;
    documents::DocumentTables t;
    t.header = parduz1::table_;
    t.number = parduz1::Faktnr;
    t.date = parduz1::Faktd;
    t.client = parduz1::Tpkodas;
    t.clientName = parduz1::Tpav;
    t.department = parduz1::Pkodas;
    t.term = parduz1::Mterm;
    t.contact = parduz1::Apard;
    t.ourPerson = parduz1::Apirk;
    t.comment = parduz1::Koment;
    t.currency = parduz1::Vkodas;
    t.rate = parduz1::Vkursas;
    t.rateUnits = parduz1::Vkiekis;
    t.total = parduz1::Suma;
    t.totalDocument = parduz1::VSuma;
    t.vat = parduz1::PVMSu;
    t.paid = parduz1::Asuma;
    t.confirmMark = parduz1::Tpoz;

    t.lines = parduz2::table_;
    t.lineKey = parduz2::Faktnr;
    t.lineOrder = parduz2::Eilnr;
    t.goods = parduz2::Prkodas;
    t.quantity = parduz2::Prkiekis;
    // The line's Prkaina goes to listPrice, and price is not set, unlike in the sales invoice's
    // description, so code using both must not count on price.
    t.listPrice = parduz2::Prkaina;
    t.priceDocument = parduz2::Vkaina;
    t.percent = parduz2::Proc;
    t.amount = parduz2::Prsuma;
    t.amountDocument = parduz2::Vsuma;
    t.vatCode = parduz2::Pvm;
    return t;
}

}  // namespace

const documents::DocumentTables &salesInvoiceTables() {
    static const documents::DocumentTables t = makeSalesInvoiceTables();
    return t;
}

const documents::DocumentTables &prepaymentInvoiceTables() {
    static const documents::DocumentTables t = makePrepaymentInvoiceTables();
    return t;
}

documents::DocumentView ReadStoredInvoice(const QString &dataFolder, int invoiceNumber) {
    // A number below one names no invoice.
    if (invoiceNumber < 1)
        return {};
    return documents::readStoredDocument(dataFolder, salesInvoiceTables(), invoiceNumber);
}

}  // namespace sales
