// Printing the purchase invoice with goods with the user's stored forms
// (document type 6): the values the open invoice hands over (a source
// interface the model implements and tests fake), the data container
// TPirkContainer that fills the value slots and one row per line, and the
// variables the designer offers for the type (TfDok_Pirk).
#pragma once

#include "documents/invoice_container.h"
#include "purchases/invoice/invoice_rows.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace purchases {

class PurchaseInvoiceModel;
struct ReceiptPrintData;

inline constexpr int kPurchaseInvoiceDocumentType = 6;

// One goods line with what the window computes for it.
struct PurchaseContainerLine {
    LineRow line;
    double Savikaina = 0;  // unit cost, invoice currency
    double KainLt = 0;     // unit cost, base currency
    double SumLt = 0;      // sum, base currency
    // The goods card's sale price and price with VAT (0 without goods).
    double RKaina = 0, KainaSuPVM = 0;
};

// Everything the container reads from the open invoice.
struct PurchaseContainerValues {
    QString dataFolder;        // empty: the open database
    QString supplierCodeText;  // Edit3 as typed
    QString number;            // Edit1
    QString invoiceDate;       // Edit2, "yyyy.mm.dd"
    QString operationDate;
    QString supplierInvoice;   // Edit9
    QString departmentCode, departmentName;
    QString currencySign;      // the invoice currency's sign
    int currencyCode = 0;
    double rate = 1;           // the invoice currency's rate for `units`
    int units = 1;
    QString comment;
    QString contractNumber;    // empty: none
    // Totals: invoice currency, then base currency.
    double net = 0, vat = 0, paid = 0, costs = 0;
    double costSumBase = 0, costsBase = 0, vatBase = 0, tareSum = 0;
    double physicalQuantity = 0, advancePaid = 0, receivedSaleSum = 0, discount = 0;
    QList<PurchaseContainerLine> lines;
    QList<AccountRow> accounts;  // the account-line buffer
    // The receipt deductions (KvitoPard.db) when that table is open: text and amount.
    bool deductionsOpen = false;
    QList<QPair<QString, double>> deductions;  // every row; ten are printed
    // The supplier's unused advances that the receipt sets off besides its
    // debts; unset: the advance paid of the invoice.
    std::optional<double> receiptAdvance;
};

// What the print dialog hands to the type-6 container.
class PurchaseInvoiceSource : public printforms::PrintSource {
public:
    virtual PurchaseContainerValues values() const = 0;
};

// The open invoice model as that source.
// With a receipt print prepared, its deductions (the work table and the
// advance total) go with the invoice.
class PurchaseModelSource : public PurchaseInvoiceSource {
public:
    explicit PurchaseModelSource(PurchaseInvoiceModel &model, const ReceiptPrintData *receipt = nullptr)
        : model_(model), receipt_(receipt) {}
    PurchaseContainerValues values() const override;

private:
    PurchaseInvoiceModel &model_;
    const ReceiptPrintData *receipt_ = nullptr;
};

class TPirkContainer : public documents::InvoiceContainer {
protected:
    // A PurchaseInvoiceSource; any other source copies the company data only.
    void fill(const printforms::PrintSource *source) override;
};

// PMenuTitle and PMenuDetal of TfDok_Pirk, the shared groups in their places.
printforms::VariablesMenus purchaseInvoiceVariablesMenus();

// Registers the container and the variables menus of type 6.
void registerPurchaseInvoicePrinting();

}  // namespace purchases
