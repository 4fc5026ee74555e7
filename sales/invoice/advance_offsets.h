// How much of each of the buyer's advances covers the open sales invoice:
// the one-click equalisation with the invoice total, typing the covered
// part, the '+' key, the check of the used part and deleting a row, with
// the rate difference of each row on the position-108 (gain) or 109 (loss)
// account. The rate look-up may ask the user for a missing rate, so none of
// these runs inside a write transaction; the buffer is written after.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QList>
#include <QString>

#include <functional>

namespace sales {

class InvoiceModel;

struct OffsetContext {
    int invoiceCurrency = 0;  // 0: base
    double rate = 1;          // invoice rate and units; base = amount x rate / units
    int units = 1;
    QString invoiceDate;
    double grossDocument = 0;  // grand total, invoice currency
    double vatDocument = 0;    // its VAT
    bool buyerPaysVat = false; // "PVM sumoka pirkėjas"
    double netBase = 0, vatBase = 0;  // base-currency totals
    bool editable = true;
    QString gainAccount, lossAccount;  // positions 108 and 109
    // Base amount of one unit of the currency at the invoice date; may ask.
    std::function<double(int currency)> ratePerUnit;
};

// The context of the open invoice: totals from the model, the accounts of
// the company, the rate of the database (asked through ask when missing;
// empty ask: the rate proposed is taken).
OffsetContext OffsetContextOf(const InvoiceModel &model, std::function<bool(int, const QString &)> ask = {});

// "Sulyginti avansus su faktūros suma"; false when nothing ran. Returns the
// invoice's used-advances total (MokSuma2) through *used when given.
bool EqualiseAdvances(QList<AdvanceRow> &rows, const OffsetContext &ctx, double *used = nullptr);

// The covered invoice part typed into MokSuma2 (its change handler).
void TypeCoveredAmount(AdvanceRow &row, double mokSuma2, const OffsetContext &ctx);

// The covered invoice part typed in the invoice currency (SumDokVal): kept
// as typed, MokSuma2 at the invoice's rate, the rest as for MokSuma2.
void TypeCoveredInInvoiceCurrency(AdvanceRow &row, double sumDokVal, const OffsetContext &ctx);

// Tab or Enter on MokSuma: more than Suma gives message 27 and Suma. True
// when the row was changed.
bool CheckUsedAmount(AdvanceRow &row);

// Numeric-pad '+' on MokSuma2: the row's Suma, or what is left uncovered of
// the invoice when that is less.
void FillCoveredAmount(QList<AdvanceRow> &rows, int row, const OffsetContext &ctx);

// "Pašalinti deng.avansų eilutę": asks, true when the row was removed.
bool DeleteAdvanceRow(QList<AdvanceRow> &rows, int row, bool editable);

// The model's buffer run through the operations above, totals recomputed
// and the invoice flagged changed where the handlers do.
class AdvanceOffsets {
public:
    explicit AdvanceOffsets(InvoiceModel &model) : model_(model) {}
    // Asks for a missing rate (currency, date); true when one was stored.
    std::function<bool(int, const QString &)> askRate;
    bool editable = true;

    bool equalise();                           // SBLyguClick
    // Typing MokSuma2 (PagAvansMokSuma2Change); the invoice is then changed.
    void typeCovered(int row, double value);
    // Typing SumDokVal; the invoice is then changed.
    void typeCoveredInInvoiceCurrency(int row, double value);
    bool enterOnUsed(int row);                 // Tab/Enter on MokSuma
    void plusKey(int row);                     // '+' on MokSuma2
    bool deleteRow(int row);                   // SpeedButton3Click

private:
    OffsetContext context() const;
    InvoiceModel &model_;
};

}  // namespace sales
