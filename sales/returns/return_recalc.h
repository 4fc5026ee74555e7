// The account lines and totals of a sales return (RecalcReturn), as a pure
// function of its goods rows: per row with a sum, the sales (or stock at
// sale prices), cost, discount and VAT lines, each added to the account row
// of its key (AddReturnEntry). The rows get their VAT.
#pragma once

#include "sales/returns/return_rows.h"

#include <QHash>
#include <QList>
#include <QString>

namespace sales {

// A VAT code of pvm.db as the return reads it.
struct ReturnVatCode {
    double added = 0;      // PVMPr1
    double contained = 0;  // PVMPr2
    QString salesAccount;  // Pvmpard, or default 102 when the chart lacks it
};

struct ReturnRecalcContext {
    int buyerKind = 0;          // Poztp
    QString buyerAccount;       // Ksask1
    int returnDepartment = 0;   // .pdb [Padalinys] PardGraz; 0 none
    bool salePrices = false;    // [Pirkimai] PirkimaiPardKaina
    int discountMode = 0;       // IMONE.DB AntkPozymis: 1 from the sum
    QString discountAccount;    // default 112
    QString unsoldVatAccount;   // default 115
    QHash<int, ReturnVatCode> vatCodes;  // the codes found in pvm.db
};

struct ReturnRecalcResult {
    QList<SalesReturnAccount> accounts;
    ReturnTotals totals;
};

// AddReturnEntry: nothing when both amounts are below 0.01 in size; else the
// row of (account, corresponding account, department, project, object,
// expense item) takes the debit and the credit, unrounded.
void AddReturnEntry(QList<SalesReturnAccount> &rows, const QString &account, const QString &corresponding, int department,
                    double debit, double credit, int project, int object, const QString &item);

// RecalcReturn over the rows (their VAT written into PVMSuma, unrounded).
ReturnRecalcResult RecalcReturn(QList<SalesReturnLine> &lines, const ReturnRecalcContext &ctx);

// The discount of a row: its sum x per cent, in cents, in discount mode 1.
double ReturnRowDiscount(const SalesReturnLine &line, int discountMode);

}  // namespace sales
