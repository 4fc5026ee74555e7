// One read model of a document: its header, its lines with their goods, VAT
// codes and texts, its VAT groups and its payment and advance texts. A stored
// document is read once by its number, one query per table (the header with
// its payment term, department and agent; the lines with their goods,
// groups, texts and VAT codes; the advances it used with their receipts),
// every look-up on an index. Which tables and fields hold a document kind is
// a DocumentTables description its subsystem gives; an open document's
// model fills the same structure, so printouts and files read one shape.
#pragma once

#include "documents/vat_totals.h"

#include <QList>
#include <QString>

namespace documents {

// The payment term of the header (Mter.db).
struct PaymentTerm {
    QString code;        // as the header holds it
    bool found = false;  // a code given and found
    QString type;        // "N", "K" cash, "G" return, "L"
    int days = 0;
};

struct DocumentHeader {
    int number = 0;
    QString date;  // "yyyy.mm.dd"
    QString operationDate;
    int client = 0;
    QString clientName;
    // Texts as stored, blank when blank, so printouts show what the table holds.
    QString clientDepartment, cashRegister, receipt, contract, order;
    int department = 0;
    QString departmentName;  // of the department code; empty when unknown
    int agent = 0;
    QString agentName;
    PaymentTerm term;
    QString contact, ourPerson, comment, documentNumber, driver;
    QString cashRegisterId, receiptDate;
    int currency = 0;  // 0: base currency
    double rate = 0;
    int rateUnits = 0;
    double total = 0;          // base currency, with VAT (Suma)
    double totalDocument = 0;  // in the document's currency (Vsuma)
    double vat = 0;
    double discount = 0;
    double advance = 0;        // advances set off
    double paid = 0;
    double packaging = 0;
    QString confirmMark;       // "T": confirmed
    bool posted = false;
    int prepaid = 0;           // 1: paid by advances in full
    int buyerPaysVat = 0;      // 1

    bool confirmed() const { return confirmMark.trimmed() == QLatin1String("T"); }
};

struct DocumentLine {
    int line = 0;  // order number
    int goods = 0;
    int department = 0;
    double quantity = 0;
    double price = 0;          // base currency
    double priceDocument = 0;  // the document's currency
    double listPrice = 0;      // before the per cent (documents that keep it)
    double percent = 0;        // discount or surcharge
    double amount = 0;         // base currency
    double amountDocument = 0;
    int vatCode = 0;
    double vat = 0;
    double cost = 0;           // unit cost
    int project = 0, object = 0;
    QString contract;          // as stored, blank when blank
    int textNumber = 0;
    QString expiry;            // valid until, or the boxes
    double netWeight = 0, grossWeight = 0;          // of the line
    double unitNetWeight = 0, unitGrossWeight = 0;  // per unit
    // The goods item and its group.
    QString name, unit, article, searchCode;
    double goodsWeight = 0, goodsGrossWeight = 0;  // the goods card's unit weights
    QString groupMark;  // the group's Poz ("D": late-payment interest)
    QString goodsText;  // the additional text of textNumber; empty when none
    bool vatRateFound = false;
    VatRate vatRate;
    // What an open document's window adds.
    QString nameOther, unitOther;  // in the print language
    QString writeOffMark;          // the line's write-off mark ("D": interest)
    QString note;
    int group = 0;
};

struct DocumentView {
    bool found = false;
    DocumentHeader header;
    QList<DocumentLine> lines;  // in line order
    // One group per VAT code of the lines, in the order the codes first
    // appear: the taxable amount (without VAT contained in prices) and the
    // VAT the lines hold, in the base currency.
    QList<VatGroup> vatGroups;
    // "Mokėjimo sąlygos: ..." (or "Apmokėta avansu." for a document paid by
    // advances); the term part alone; the due date when the term gives one.
    QString paymentText, termText, dueDate;
    // The date of the advance the texts quote: the first used advance that
    // covers part of the document, else the first one; empty without any.
    QString advanceText;
};

// The tables and fields of a document kind; a role left null is not read
// (its value stays empty or 0).
struct DocumentTables {
    const char *header = nullptr;
    const char *number = nullptr;  // the header's key
    const char *date = nullptr, *operationDate = nullptr, *client = nullptr, *clientName = nullptr;
    const char *clientDepartment = nullptr, *department = nullptr, *agent = nullptr, *term = nullptr;
    const char *contact = nullptr, *ourPerson = nullptr, *comment = nullptr, *documentNumber = nullptr;
    const char *driver = nullptr, *cashRegister = nullptr, *cashRegisterId = nullptr, *receipt = nullptr;
    const char *receiptDate = nullptr, *contract = nullptr, *order = nullptr, *currency = nullptr;
    const char *rate = nullptr, *rateUnits = nullptr, *total = nullptr, *totalDocument = nullptr;
    const char *vat = nullptr, *discount = nullptr, *advance = nullptr, *paid = nullptr, *packaging = nullptr;
    const char *confirmMark = nullptr, *posted = nullptr, *prepaid = nullptr, *buyerPaysVat = nullptr;

    const char *lines = nullptr;
    const char *lineKey = nullptr;    // the lines' field of the header's number
    const char *lineOrder = nullptr;  // the key fields after lineKey, in order
    const char *lineOrder2 = nullptr;
    const char *goods = nullptr, *lineDepartment = nullptr, *quantity = nullptr, *price = nullptr;
    const char *priceDocument = nullptr, *listPrice = nullptr, *percent = nullptr, *amount = nullptr;
    const char *amountDocument = nullptr, *vatCode = nullptr, *lineVat = nullptr, *cost = nullptr;
    const char *project = nullptr, *object = nullptr, *lineContract = nullptr, *textNumber = nullptr;
    const char *expiry = nullptr, *netWeight = nullptr, *grossWeight = nullptr;

    // The advances the document used, with the receipts they came from.
    const char *advances = nullptr;
    const char *advanceKey = nullptr;      // the advances' field of the header's number
    const char *advanceReceipt = nullptr;  // the receipt's number
    const char *advanceAmount = nullptr;
    const char *receipts = nullptr;
    const char *receiptNumber = nullptr;   // the receipts' key
    const char *receiptDateField = nullptr;
};

// Reads the document of the number; found is false when there is none.
// DocumentError when the description names no header, number or lines or a
// number below one.
DocumentView readStoredDocument(const QString &dataFolder, const DocumentTables &tables, int number);

// The statements readStoredDocument runs (header, lines, advances), for the
// query-plan checks; each takes the number as its one parameter.
QStringList storedDocumentStatements(const QString &dataFolder, const DocumentTables &tables);

// The date days after date ("yyyy.mm.dd"); empty for a date that is none.
QString dueDate(const QString &date, int days);
// "Mokėjimo sąlygos:     " and the term's words: cash, return, or "Apmokėti
// iki " and the due date from fromDate; only the heading for no term.
QString paymentTermText(const PaymentTerm &term, const QString &fromDate);
// The VAT groups of lines: per code the base amount and the VAT the lines
// hold, VAT contained in the prices taken off the taxable amount.
QList<VatGroup> vatGroupsOf(const QList<DocumentLine> &lines);

// The index column of a field for a condition or an order: the key column
// of the index where it stands earliest (SQL over tables uses the engine's
// indexes only through them), else the field itself.
QString keyColumn(const QString &dataFolder, const char *table, const char *field);

}  // namespace documents
