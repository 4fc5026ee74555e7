// What a purchase invoice takes from a purchase contract or order, and the
// documents it forms: the values a sales invoice, a settlement act and a VAT
// offset payment are handed (typed requests carrying them), the guard of the
// VAT offset, and the data of the receipt that sets the supplier's debts for
// our sales off against the purchase. The contract statements bind their
// values; a number that is no number finds nothing.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QString>

namespace payments {
struct VatOffset;
}
namespace sales {
struct PurchaseSaleRequest;
}

namespace purchases {

class PurchaseInvoiceModel;

// Contract kinds of sutart1.db: a purchase contract and a purchase order.
inline constexpr int kPurchaseContract = 1;
inline constexpr int kPurchaseOrder = 3;

struct ContractHeader {
    bool found = false;
    int client = 0;
    QString term;
    QString number;  // SutNumeris
    QString date;
    QString comment;
};

struct ContractLine {
    int goods = 0;
    QString name;
    QString unit;
    double price = 0;
    double quantity = 0;
    int vat = 0;
    int department = 0;
};

// The latest version of the contract or order of that kind (or common).
ContractHeader readContractHeader(const QString &folder, const QString &numberText, int kind);
QList<ContractLine> readContractLines(const QString &folder, const QString &numberText, int kind);

// Edit25 left after a change: the supplier, term and comment of the
// contract, the lines' contract number, its goods taken over when the
// setting says so, the advances again.
void ApplyContract(PurchaseInvoiceModel &m, const QString &text, const core::Answers &answers);
// Edit14 left after a change: the same for an order (the comment from the
// order template, the lines' contract kept).
void ApplyOrder(PurchaseInvoiceModel &m, const QString &text, const core::Answers &answers);
// TPirkimas.TakeOverContractLines: false when nothing was taken ("Atsisakyti",
// an empty or unknown number).
bool TakeOverContractLines(PurchaseInvoiceModel &m, const QString &text, int kind, const core::Answers &answers);

// "Užskaityti PVM": the message when any payment line of the supplier's
// invoice number is a VAT offset (method 4701).
inline constexpr char kVatAlreadyOffset[] = "PVM pagal šią faktūrą jau užskaitytas";
bool VatAlreadyOffset(const QString &folder, int supplier, const QString &supplierInvoiceNumber);

// The values the formed documents take from the invoice.
sales::PurchaseSaleRequest saleRequestOf(const PurchaseInvoiceModel &m);
payments::VatOffset vatOffsetOf(const PurchaseInvoiceModel &m);

// "Kvito spausdinimas": the supplier's open sales invoices by goods group in
// a work table (Grupe, Tekstas, SkolosSuma) and the totals of the receipt.
struct ReceiptPrintData {
    QString table;  // in the model's work folder
    double debtTotal = 0;
    double advanceTotal = 0;
};
ReceiptPrintData PrepareReceiptPrint(PurchaseInvoiceModel &m);

}  // namespace purchases
