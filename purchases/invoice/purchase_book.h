// The purchase book rows and the ledger operation of a purchase invoice
// confirmed to the book: its own book row (pirknyg1.db) with its account
// lines (pirknyg2.db), one row per other supplier and cost code of its
// distributed costs, and the operation of document type 4 numbered by its
// book number, written through the one posting path. Runs inside the save's
// transaction.
#pragma once

#include "purchases/invoice/invoice_rows.h"
#include "purchases/invoice/own_paid.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace purchases {

struct BookInput {
    PurchaseHeader header;  // FaktNr, dates, supplier, numbers, currency, department...
    QString supplierName;
    int supplierKind = 0;
    QString termType;
    QString settlementAccount;
    int debtDepartment = 0;  // 0: none
    int debtClient = 0;      // the supplier, or pirksask.db PavNr for a supplier of kind 6
    QString debtClientAccount;
    bool post = false;
    bool buyerPaysVat = false;
    bool advanceFlag = false;
    bool costsDistributed = false;
    // totals
    double net = 0, vat = 0;          // invoice currency
    double baseNet = 0, baseVat = 0;  // base currency
    double goodsNet = 0;              // lines without their cost shares, invoice currency
    double advancesUsed = 0;          // advances covered (base, at the invoice's rate)
    double advancesPaid = 0;          // the advances' covered part as pirkim5.db keeps it
    double advancesDocument = 0;      // the same in the invoice currency
    double saleSum = 0;
    QList<AccountRow> accounts;
    QList<CostRow> costs;
    QList<CostAccountRow> costAccounts;
    // Book numbers the invoice had: its own and its cost suppliers' by
    // (supplier, cost code); 0 / missing: drawn anew.
    int bookNumber = 0;
    QHash<QPair<int, QString>, int> costBookNumbers;
    int expenseItemPick = 0;  // code chosen in TPbaras; 0 none
    // What payments, settlement acts and returns paid on the stored book
    // rows, by book number: a row written again keeps it beside its own part.
    QHash<int, BookPaid> paidByOthers;
};

struct BookResult {
    int bookNumber = 0;
    // The book number of each cost row's supplier, by the row's index.
    QList<int> costBookNumbers;
};

// A new book number: the last drawn (pirksask.db Knygnr) + 1, the next free
// among the nine after it when taken, else the last book row + 1; Knygnr
// raised to it.
int DrawBookNumber(const QString &dataFolder);

// Writes the book rows and, when posting, the operation (its earlier
// version replaced). ENetvarkaIslaid for an own cost in another currency.
BookResult WritePurchaseBook(const QString &dataFolder, const BookInput &input);

}  // namespace purchases
