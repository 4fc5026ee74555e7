// The recalculation of an open purchase invoice as a pure function: from its
// goods lines, additional costs and advances it computes the line VAT, the
// totals in the invoice and the base currency and, in the full mode, the
// account lines (goods, VAT, supplier, cost differences, currency
// conversion difference, additional costs, advances and their rate effects)
// with the expense posting rows the book writes for distributed costs. The
// model only stores what it returns. Also: the header's settlement account
// and the merge of one account line.
#pragma once

#include "purchases/invoice/invoice_rows.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <optional>

namespace purchases {

class PurchaseLookups;

// The window values the recalculation reads, and the accounts it keeps
// between runs (settlementAccount, advanceAccount, vatAccount).
struct RecalcState {
    const core::CompanySettings *settings = nullptr;  // null: the program's
    PurchaseLookups *lookups = nullptr;

    int supplier = 0;  // Edit3; 0: none
    int supplierKind = 0;  // Poztp of the supplier
    QString termType = QString::fromLatin1(kTermNormal);
    QString termAccount;
    bool advanceFlag = false;       // Box4 "Ap&mokėta iš anksto "
    int headerDepartment = 0;       // Edit11
    QString departmentSuffix;       // Subsask of the header department
    bool personGiven = false;       // AsmuoEdit filled
    QString personAccount;          // Bsask of the accountable person
    int debtDepartment = 0;         // BSanSaskEdit when the department exists; 0: none
    int expenseItemPick = 0;        // code chosen in TPbaras; 0: none
    bool vatByHand = false;         // the VAT total was typed (typedVat, invoice currency)
    double typedVat = 0;
    bool buyerPaysVat = false;      // CheckBox1 "PVM sumoka pirkėjas"
    bool costsChanged = false;      // expense posting rows are kept
    // The debt client (pirksask.db PavNr for a supplier of kind 6) and its account.
    bool debtClientSet = false;
    QString debtClientAccount;
    // pirksask.db PavNr (0: none) and its account Ksask2, for the suppliers
    // of additional costs.
    int settingsDebtClient = 0;
    QString settingsDebtClientAccount;
    QString invoiceDate;
    int currency = 0;
    double rate = 1;
    int units = 1;
    int currentLine = 0;        // index of the current goods line
    bool advancesOpen = true;   // the advances buffer is in use
    double costsTotal = 0;      // additional costs, base currency
    double otherSuppliersCosts = 0;  // of them billed by other suppliers

    // kept between runs
    QString settlementAccount;
    QString advanceAccount;
    QString vatAccount;  // the last line's purchase VAT account, for a typed VAT total

    bool isReturn() const { return termType == QLatin1String(kTermReturn); }
    bool isCharity() const { return termType == QLatin1String(kTermCharity); }
};

struct RecalcResult {
    // The lines with their VAT (PVMSuma; Pvm 0 for a code pvm.db lacks).
    QList<LineRow> lines;
    // Full mode: the account lines, and the recalculation's own expense
    // posting rows (only while costs are changed).
    QList<AccountRow> accounts;
    QList<CostAccountRow> postingRows;

    double net = 0, vat = 0;          // invoice currency
    double baseNet = 0, baseVat = 0;  // base currency
    double discount = 0;              // base currency, negative for a discount
    double packaging = 0;             // base currency
    double saleSum = 0;
    double costDifference = 0;        // "Paklaidos suma"
    double advancesCovered = 0;
    double advanceRateEffect = 0;
    double includedVat = 0;           // base VAT contained in prices
    double supplierCredits = 0;
    double purchaseTotal = 0;         // lines at the purchase price, invoice currency
    // Full mode: the state Box4 takes (paid in advance when the advances
    // cover the payable total exactly).
    std::optional<bool> box4;
    // VAT codes pvm.db lacks, in the order met (message 7 each).
    QList<int> unknownVatCodes;
};

// Merges one account line: |amount| <= 0.001 adds nothing; otherwise the
// row of (account, counter, department, project, object, expense item) gets
// the amount on its side (kDebitSide adds to Dsuma, any other side to
// Ksuma) and the kind mark, counter and Pvm are written.
inline constexpr int kDebitSide = 2;
inline constexpr int kCreditSide = 1;
void MergeAccountLine(QList<AccountRow> &rows, const QString &account, int side, double amount, const QString &mark,
                      int pvm, const QString &counter, int department, int project, int object,
                      const QString &expenseItem);

// Accumulates an expense posting row; with `set` the amount replaces the
// stored one. Nothing for |amount| < 0.001.
void AddCostAccountRow(QList<CostAccountRow> &rows, int supplier, int department, const QString &debit,
                       const QString &credit, const QString &costCode, const QString &kind,
                       const QString &expenseItem, double amount, bool set);

// The header's settlement account and the advance account
// (state.settlementAccount, state.advanceAccount) for the supplier, term,
// advance flag, department and expense-item choice.
void SelectSettlementAccount(RecalcState &state);

// The recalculation. Totals-only (full false) leaves the account lines and
// posting rows empty and the kept accounts as they are.
RecalcResult Recalculate(const QList<LineRow> &lines, const QList<CostRow> &costs,
                         const QList<AdvanceRow> &advances, RecalcState &state, bool full);

}  // namespace purchases
