// Values the printed sales invoice shows that both the built-in layouts and
// the invoice's print-form container read: the payment text, the advance
// date text and the net sums and VAT grouped by VAT code.
#pragma once

#include "documents/vat_totals.h"
#include "sales/invoice/invoice_rows.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace sales {

class InvoiceModel;

// One row of pvm.db as printing reads it.
struct PrintVatCode {
    int code = 0;
    QString comment;    // Koment
    double Pvmpr1 = 0;  // added to the price
    double Pvmpr2 = 0;  // contained in the price
};
using PrintVatCodes = QHash<int, PrintVatCode>;

// Every row of pvm.db (a short code list) of the folder.
PrintVatCodes LoadPrintVatCodes(const QString &dataFolder);

// Net sum (taxable) and VAT of the lines of one VAT code, base currency;
// the rate is Pvmpr1 when not 0, else Pvmpr2; 0 for an unknown code.
using VatSlot = documents::VatGroup;

// The base-currency sum of a line (SumLt) under the invoice's currency.
double LineSumBase(const LineRow &line, const InvoiceHeader &header);

// One slot per distinct VAT code, in the order the codes first appear. A
// code not in codes gets rate 0, no VAT and an empty comment; VAT contained
// in the price is taken off the net sum.
QList<VatSlot> CollectVatSlots(const QList<LineRow> &lines, const InvoiceHeader &header,
                               const PrintVatCodes &codes);

// What the payment rows of the printout say.
struct PaymentTextInput {
    QString termType = QStringLiteral("N");  // "K" cash, "G" return, ...
    QString termText;       // the payment-term edit
    QString dueDateText;    // the settlement-date edit
    bool paidInAdvance = false;
    double covered = 0;          // advances applied, base currency
    double coveredDocument = 0;  // the same in the invoice currency
    double gross = 0;            // gross total, invoice currency
    bool baseCurrency = true;
    QString baseSymbol;
    QString invoiceSymbol;
    QString advanceDate;    // the advance row the texts quote; empty: none
};

struct PaymentTexts {
    QString payment;     // at most 255 characters
    QString advanceDate;
    QString remainder;   // "Liko sumokėti ..." or empty
};

PaymentTexts MakePaymentTexts(const PaymentTextInput &in);

// The date the advance texts quote: the first advance row that covers part
// of the invoice, else the first row; empty without rows.
QString QuotedAdvanceDate(const QList<AdvanceRow> &advances);

// The payment-text input of the model's invoice: its term, settlement date,
// prepaid flag, totals and advances.
PaymentTextInput PaymentInputOf(const InvoiceModel &model);
// The VAT slots of the model's lines with the VAT codes of its data folder.
QList<VatSlot> InvoiceVatSlots(const InvoiceModel &model);

// The base-currency totals a stored invoice in another currency prints: its
// own (Suma less the discount, PVMSu, their difference), never the figures
// shown in its currency converted back (2.90 of VAT at 3.4528 would print
// 10.01 where 10.00 was stored). Nothing for an invoice in the base
// currency or one whose totals were computed.
struct BaseTotals {
    double net = 0, vat = 0, gross = 0;
};
std::optional<BaseTotals> StoredBaseTotals(const InvoiceModel &model);

// "0.00", never "-0.00".
QString FormatAmount2(double value);

}  // namespace sales
