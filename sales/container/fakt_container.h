// Printing sales invoices and the documents printed with their forms
// (document type 3): the data container TFaktContainer, the line VAT it
// shares with every source, and the variables the designer offers for the
// type (TfDok_Pard).
#pragma once

#include "documents/invoice_container.h"

#include <QString>

namespace sales {

inline constexpr int kInvoiceDocumentType = 3;

// The rates of one VAT code of pvm.db.
struct PrintVatRate {
    double Pvmpr1 = 0;
    double Pvmpr2 = 0;
    QString Koment;
};

// The current line's values while a row is built.
struct CurrentLine {
    double net = 0;       // net sum; AddLineVat takes the contained VAT out
    double quantity = 0;
    double price = 0;     // unit price
    bool vatIncluded = false;
};

// The VAT of one print row: the amount times the first rate, unless the
// client (type 8 or 9) pays none; else the second rate taken out of the
// amount (net sum and unit price reduced); else 0. Adds the rate pair 91
// ("0.00") and returns the VAT rounded to 2 decimals. A missing code (null)
// gives 0 and no pair.
double AddLineVat(CurrentLine &line, printforms::TEilute &row, int clientType, const PrintVatRate *rate,
                  double amount);

class TFaktContainer : public documents::InvoiceContainer {
protected:
    // The source is an InvoicePrintRequest; its kind chooses the fill. Any
    // other source or kind copies the company data only.
    void fill(const printforms::PrintSource *source) override;
};

// The header (PMenuTitle) and row (PMenuDetal) variables of TfDok_Pard, the
// shared groups in their places.
printforms::VariablesMenus invoiceVariablesMenus();

// Registers the container and the variables menus of type 3.
void registerInvoicePrinting();

}  // namespace sales
