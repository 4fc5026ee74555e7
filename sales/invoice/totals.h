// The totals of an open sales invoice: net, VAT and gross in the invoice and
// the base currency, each line's VAT and profit, and the account lines (pars)
// rebuilt from scratch from the goods lines and the advances used.
// Window-free: the window shows what it returns.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/invoice/line_computation.h"

#include <QList>
#include <QString>

namespace sales {

// Sides of an account line.
constexpr int kDebit = 2;
constexpr int kCredit = 3;

// The window state the totals read, and the accounts they keep between runs.
struct TotalsContext {
    const core::CompanySettings *settings = nullptr;  // null: the program's
    SalesLookups *lookups = nullptr;

    int clientType = 0;         // Poztp
    QString clientDebtor;       // Ksask1
    QString clientAdvance;      // Ksask3
    QString termType = QStringLiteral("N");  // "N", "K", "G" (return), "L"
    QString termAccount;        // Bsask of the payment term
    QString departmentSuffix;   // Subsask of the invoice department
    int invoiceDepartment = 0;  // the department edit
    bool personSet = false;     // the accountable person edit is filled
    QString personAccount;
    QString debtDepartment;     // the debt-department edit (budget institutions)
    int expenseItemPick = 0;    // code chosen in the expense-item picker; 0 none
    bool pricedWithVatBox = false;  // "Pardavimo kaina su PVM"; may be checked
    bool baseCurrencyDisplay = false;
    bool isNew = false;
    bool advancesOpen = true;   // the advances buffer is in use
    int currentLine = 0;        // index of the current line

    // kept between runs; the debtor is resolved again only when empty
    QString debtor;
    QString advanceAccount;
    bool advanceFromRows = false;
};

struct InvoiceTotals {
    double net = 0;             // invoice currency
    double vat = 0;             // VAT added to prices
    double gross = 0;           // net + added VAT
    double included = 0;        // VAT contained in prices
    double includedBase = 0;
    double netBase = 0;         // the lines' net base amounts
    double baseNet = 0, baseVat = 0, grandTotal = 0;
    double profit = 0;
    double packaging = 0;
    double surcharge = 0;
    double excise = 0;
    double netWeight = 0, grossWeight = 0;
    double covered = 0;         // advances applied (MokSuma)
    double coveredDocument = 0; // the same in the invoice currency (SumDokVal)
    double rateChange = 0;
    double salesTotal = 0, costTotal = 0;
    int lineCount = 0;
    bool vatOnlyAdded = true;
    bool differingAdvanceAccounts = false;

    // the two header labels of a long invoice; empty otherwise
    QString warning1, warning2;
    // the edits, formatted and padded as shown
    QString advancesText, netText, vatText, grossText, profitText;
    QString netWeightText, grossWeightText, packagingText, surchargeText, exciseText;
    // set when the VAT edit was given a total whose adjustment the window runs
    bool runVatAdjustment = false;
    QString vatEditText;
};

// Adds amount to the pars row of (account, KSask, department, project,
// object, expense item), appending one when missing; side kDebit adds to
// Dsuma, any other to Ksuma. Returns the row's index.
int AddAccountLine(QList<AccountRow> &rows, const QString &account, int side, double amount,
                   const QString &kSask, int projekt, int objekt, const QString &istraipsnis,
                   int department);

// A row holding both sides keeps only the difference, on its larger side.
void NetAccountLines(QList<AccountRow> &rows);

// Chooses the debtor account and the advance account (ctx.debtor,
// ctx.advanceAccount) for the header's client, term and prepaid flag.
void ResolveDebtorAccount(const InvoiceHeader &header, TotalsContext &ctx);

// Recomputes the totals: writes Pelnas, PVMSuma (and Pvm 0 for an unknown VAT
// code) on the lines, rebuilds accounts, may set header.Avans (the prepaid
// box) and ctx.pricedWithVatBox.
InvoiceTotals RecalcTotals(InvoiceHeader &header, QList<LineRow> &lines,
                           const QList<AdvanceRow> &advances, QList<AccountRow> &accounts,
                           TotalsContext &ctx);

// Sums the weights and excise of the lines (with the weights option on).
void RecalcWeightsAndExcise(const QList<LineRow> &lines, InvoiceTotals &totals,
                            const core::CompanySettings &settings);

}  // namespace sales
