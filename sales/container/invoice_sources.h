// What the sales-invoice container (document type 3) prints from: the kind
// of source document and, per kind, the values its document hands over
// (header texts, totals, VAT groups, lines). The document models implement
// these; tests serve them through fakes. The print request carries the kind
// and the source together, so no program-wide kind is needed.
#pragma once

#include "documents/stored_document.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

#include <array>

namespace sales {

enum class InvoiceSourceKind : int {
    OpenInvoice = 0,
    Prepayment = 1,
    Contract = 2,
    Order = 3,
    SalesReturn = 10,
    PurchaseReturn = 11,
    Waybill = 12,
    StoredInvoice = 14,
};

// The base of every kind's source.
class InvoiceDocumentSource {
public:
    virtual ~InvoiceDocumentSource();
};

// What the print entry hands to the container: the kind and the source of
// that kind. A kind outside the table, or a source of another kind, prints the
// company data only.
class InvoicePrintRequest : public printforms::PrintSource {
public:
    InvoicePrintRequest(int kind, const InvoiceDocumentSource *source) : kind(kind), source(source) {}
    int kind;
    const InvoiceDocumentSource *source;
};

// ---------------------------------------------------------------- kind 0

// The open sales invoice as its window shows it: the document as the read
// model holds it (header, lines, VAT groups, payment and advance texts; the
// model fills it as a stored invoice's read fills it) and what the window
// adds.
struct OpenInvoiceValues {
    documents::DocumentView document;
    QString dataFolder;  // empty: the open database
    QString rateText, currencySign;
    QString languageNumber;
    QString discountPercent;
    int bankIndex = 0;
    QString carrierText;
    std::array<QString, 6> cargo;  // vehicle, driver, loading, unloading, two cargo lines
    // Totals as the window computed them: invoice currency, then base currency.
    double net = 0, vat = 0, gross = 0;
    double baseNet = 0, baseVat = 0, baseGross = 0;
    double netWeight = 0, grossWeight = 0;
    double includedVat = 0, goodsWithVat = 0;
    bool groupSums = false;
    bool zeroAmounts = false;
};

class OpenInvoiceSource : public InvoiceDocumentSource {
public:
    virtual OpenInvoiceValues values() const = 0;
};

// ---------------------------------------------------------------- kind 14

// A stored invoice read from pard1/pard2 by its number.
class StoredInvoiceSource : public InvoiceDocumentSource {
public:
    StoredInvoiceSource(const QString &dataFolder, int invoiceNumber)
        : dataFolder(dataFolder), invoiceNumber(invoiceNumber) {}
    QString dataFolder;  // empty: the open database
    int invoiceNumber;
};

// ---------------------------------------------------------------- kind 1

struct PrepaymentLine {
    int Kodas = 0;
    double Kiekis = 0, Kaina = 0, Proc = 0, Suma = 0, KainLt = 0, SumLt = 0;
    int Pvm = 0;
};

struct PrepaymentValues {
    QString number, date, clientText, contact, term, settlementDate, comment, ourPerson;
    QString departmentCode, departmentName, rateText;
    int bankIndex = 0;
    int currencyCode = 0;
    double net = 0, vat = 0, gross = 0;
    double baseNet = 0, baseVat = 0, baseGross = 0;
    QList<PrepaymentLine> lines;
};

class PrepaymentSource : public InvoiceDocumentSource {
public:
    virtual PrepaymentValues values() const = 0;
};

// ---------------------------------------------------------------- kinds 2, 3

struct ContractLine {
    int PrKodas = 0;
    double Kiekis = 0, Kaina = 0, Suma = 0, Proc = 0;
    int PVMKodas = 0;
    int Projekt = 0, Objekt = 0;
};

struct ContractValues {
    int Klientas = 0;
    QString Data, SutNumeris, Numeris;
    int Padalinys = 0;
    QString Komentaras, AsmensVardas, VZenklas, MTer;
    double Susumuota = 0, SusumuotaPVM = 0, SusumuotaViso = 0;
    QString NuoData, IkiData;
    // Orders only.
    QString Vairuotojas, VairuotojoPavadinimas;
    int TpPadalinys = 0;
    QList<ContractLine> lines;
};

class ContractSource : public InvoiceDocumentSource {
public:
    virtual ContractValues values() const = 0;
};
class OrderSource : public InvoiceDocumentSource {
public:
    virtual ContractValues values() const = 0;
};

// ---------------------------------------------------------------- kinds 10, 11

struct ReturnLine {
    int Kodas = 0;
    double Kiekis = 0;      // sold or bought
    double GrazKiekis = 0;  // returned
    double Kaina = 0, Suma = 0;
    int Pvm = 0;
    double Savikaina = 0;   // sales returns
    double PVMsuma = 0;     // purchase returns
    QString Tekstas;        // purchase returns
};

struct ReturnValues {
    QString dataFolder;  // empty: the open database
    QString clientText, date, departmentCode, departmentName, comment;
    QString invoiceText;  // the invoice the goods come back from
    QString documentNumber;         // sales returns
    QString buyerDepartment;        // sales returns
    QString supplierInvoiceNumber;  // purchase returns
    bool byInvoice = true;          // purchase returns: "Pagal nurodytą faktūrą"
    QString returnNumber;
    int currencyCode = 0;
    double net = 0, vat = 0, gross = 0, packaging = 0, discount = 0;
    QList<ReturnLine> lines;
};

class SalesReturnSource : public InvoiceDocumentSource {
public:
    virtual ReturnValues values() const = 0;
};
class PurchaseReturnSource : public InvoiceDocumentSource {
public:
    virtual ReturnValues values() const = 0;
};

// ---------------------------------------------------------------- kind 12

struct WaybillLine {
    int Kodas = 0;
    QString Pavad, Mvnt;
    double Kiekis = 0, Kaina = 0, Suma = 0;
    int Pvm = 0;
    double Netto1 = 0, Netto2 = 0, Brutto1 = 0, Brutto2 = 0;
    QString GaliojaIki, Pastaba, AkcizoKodas;
    double AkcizoTarifas = 0, AkcizoSuma = 0;
    double Proc = 0;    // mark-up or discount per cent (sales invoice lines)
    bool Tara = false;  // packaging
};

struct WaybillValues {
    int TpKodas = 0;
    int Dtipas = 0;  // 1 stock movement, 3 write-off: TpKodas is a department
    QString Data, VaztarNr, DokumentNr;
    double Suma = 0;
    QString Auto, Pavarde, Vairuotojas, Pakrauta, Iskrauta, Tekstas;
    int VezejoKodas = 0;
    QString VezejoPavad;
    double Svoris = 0, SvorisBrutto = 0, TarosSuma = 0;
    int carrierItem = 0;  // 0 the company, 1 the client, 2 "Kitas"
    QString carrierText;
    int buyerDepartment = 0;  // of the invoice the waybill was made from; 0 none
    QString receiverName;     // Pavad: the receiver as the source names it
    double AkcizuSuma = 0;
    QList<WaybillLine> lines;
};

class WaybillSource : public InvoiceDocumentSource {
public:
    virtual WaybillValues values() const = 0;
};

}  // namespace sales
