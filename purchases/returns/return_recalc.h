// The account lines and totals of a purchase return (RecalcReturn) and the
// lines a confirmed FIFO return books for what it took from the lots, as
// pure functions over its rows; each line added to the account row of its
// key (AddReturnEntry, with the purchase-book mark).
#pragma once

#include "purchases/returns/return_rows.h"

#include <QHash>
#include <QList>

namespace purchases {

// A VAT code of pvm.db as the return reads it.
struct PurchaseReturnVatCode {
    double added = 0;         // PVMPr1
    double contained = 0;     // PVMPr2
    QString purchaseAccount;  // Pvmpirk, or purchase default 102 when the chart lacks it
    QString salesAccount;     // Pvmpard
};

struct PurchaseReturnContext {
    int supplierKind = 0;      // Poztp: 7 no VAT, 8 and 9 VAT contained, 11 internal
    bool salePrices = false;   // [Pirkimai] PirkimaiPardKaina
    QString unsoldVatAccount;  // sales default 115
    QString markupAccount;     // sales default 114
    QString discountAccount;   // purchase default 113
    QHash<int, PurchaseReturnVatCode> vatCodes;
};

struct PurchaseReturnRecalc {
    QList<PurchaseReturnAccount> accounts;
    PurchaseReturnTotals totals;
    QString vatAccount;  // of the last row that carried VAT
};

void AddReturnEntry(QList<PurchaseReturnAccount> &rows, const QString &account, const QString &corresponding,
                    int department, double debit, double credit, const QString &mark = QString());

// The rate a row's VAT takes (0 none) and its VAT in the row's sum.
struct RowVat {
    bool applies = false;
    bool contained = false;
    double rate = 0;
    double vat = 0;  // unrounded
};
RowVat PurchaseReturnRowVat(const PurchaseReturnLine &line, const PurchaseReturnContext &ctx);

// RecalcReturn over the rows (their VAT written into PVMSuma).
PurchaseReturnRecalc RecalcPurchaseReturn(QList<PurchaseReturnLine> &lines, const PurchaseReturnContext &ctx);

// What one lot gave a confirmed FIFO row: its quantity, cost and sale-price sum.
struct LotTaken {
    double quantity = 0;
    double amount = 0;
    double saleSum = 0;  // the lot's sale price x quantity, in cents
};

// The lines of a FIFO row taken from the lots: with stock at sale prices the
// unsold-goods VAT and the markup per lot line, then the debt and stock
// lines for the cost taken and the price difference against the row's sum.
void BookFifoRow(QList<PurchaseReturnAccount> &rows, const PurchaseReturnLine &line, const QList<LotTaken> &taken,
                 const PurchaseReturnContext &ctx);

}  // namespace purchases
