// What the windows of the sales subsystem are handed beside the shared values
// of core::OpenRequest (core/open_request.h).
#pragma once

#include "core/open_request.h"
#include "stock/open_requests.h"

#include <QString>

namespace sales {

// The sales invoice TPardavimas; the choosers' values (stock::ChosenValues)
// come back in it for the current line of the invoice that opened them.
struct InvoiceRequest : stock::ChosenValues {
    // A new invoice: 1 cash receipt, 0 invoice; -1 not given.
    int CashReceiptFlag = -1;
    // The invoice window's hand-over byte (the sales list clears it).
    int SalesInvoiceHandOver = 0;
    // With OpenModeText "@@6A": the sales prepayment invoice a new invoice is made from.
    int SalesPrepaymentNumber = 0;
};

// A new sales invoice formed from a purchase invoice (its "Suformuoti
// pardavimą"): the purchase's supplier as buyer, its contract, date,
// department, payment term, comment and quantity.
struct PurchaseSaleRequest : core::OpenPayload {
    int buyer = 0;
    QString buyerName;
    int contract = 0;
    QString date;
    int department = 0;
    QString paymentTerm;
    QString comment;
    double quantity = 0;
};

// A new late-interest invoice asked for by a receipt ("Priskaičiuoti
// delspinigius"): dated with the receipt's payment date, for its client, one
// line of the interest goods item, quantity 1, priced at the interest.
struct LateInterestRequest : core::OpenPayload {
    QString date;
    int buyer = 0;
    QString buyerName;
    int goods = 0;
    double amount = 0;
};

// Invoice batch printing TfFakturuSpausd: 0 print, 1 e-mail.
struct InvoiceBatchRequest : core::OpenPayload {
    int InvoicePrintMode = 0;
};

// The XML export of the sales list (TfEksportPardXMLNorfa): the flag of its second form.
struct SalesXmlExportRequest : core::OpenPayload {
    int NorfaExportFlag = 0;
};

// The return invoice picker TfPasirinkGrazFaktura: the confirmed invoices of
// one client a return may be made against; the chosen number is written into
// the request's PickTarget.
struct ReturnInvoicePickRequest : core::OpenPayload {
    int ReturnPickMode = 1;  // 1 sales invoices (pard1.db), 2 purchase invoices (pirkim1.db)
    int ReturnPickClient = 0;
    QString ReturnPickDepartment;  // empty or no number: every department
    QString ReturnPickLatestDate;  // yyyy.mm.dd
};

}  // namespace sales
