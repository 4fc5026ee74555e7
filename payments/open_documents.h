// The documents a receipt or payment can pay, as rows of its buffer: a
// buyer's open sales invoices or prepayment invoices, the advance payments
// made to a client that it refunds (receipts); a supplier's open purchase
// book entries or prepayment invoices, the advance receipts of a client that
// it refunds (payments). Each listing reads the client's documents and what
// reduces them in a few grouped statements on key columns and writes
// nothing to the data folder; the amount entered is spread over the rows by
// the distribution of each side.
#pragma once

#include "payments/paid_amounts.h"
#include "payments/payment_buffers.h"

#include <QHash>
#include <QList>
#include <QString>

namespace payments {

// The late-payment interest of the contracts subsystem; none installed: no
// interest is looked for.
class LateInterestSource {
public:
    virtual ~LateInterestSource() = default;
    // The goods code of the interest service; -99 when there is none.
    virtual int interestGoodsCode() = 0;
    // The daily rate of the contract's current version (0: none).
    virtual double dailyRate(int contract) = 0;
    virtual double ComputeLateInterest(int client, int contract, double dailyRate, const QString &date,
                                       int goodsCode) = 0;
};

// What the listings of a receipt and of a payment both read.
struct PaidListingInput {
    QString folder;
    int client = 0;
    int clientKind = 0;  // Poztp
    QString paymentDate;
    QString operationDate;
    int currency = 0;
    double rate = 1;
    bool advance = false;
    bool splitByProjects = false;  // MokPagalProjektus
};

struct ReceiptListingInput : PaidListingInput {
    bool documentNumbers = false;       // IplaukosPagalDokumentoNr
    QString clientAdvanceAccount;       // Ksask3 (receipts) or Ksask4 (payments)
    LateInterestSource *interest = nullptr;
};

struct Listing {
    QList<PaidRow> rows;
    double totalOpenDebt = 0;
    bool otherCurrency = false;
    bool byCode = true;
    double lateInterest = 0;
    int interestGoodsCode = 0;
};

// TIplaukos.ListOpenInvoices: the buyer's confirmed open sales invoices (or,
// for an advance, prepayment invoices) in the receipt's currency dated up to
// the end of the payment's month.
Listing ListOpenInvoices(const ReceiptListingInput &in);
// TIplaukos.ListRefundablePayments: the client's advance payments not used up.
Listing ListRefundablePayments(const ReceiptListingInput &in);

// TIplaukos.ResolveDebtorAccount: the account of an advance or refund row.
QString ResolveDebtorAccount(const QString &folder, const QString &account, int department, bool refund,
                             int refundedPayment, const QString &clientAdvanceAccount);


struct PaymentListingInput : PaidListingInput {
    QString debtAccount;           // "Skolos sąskaita"
    QString supplierAdvanceAccount;  // Ksask4
    QString buyerAdvanceAccount;     // Ksask3 (refunds)
};

// TMokejimas.ListOpenDocuments: the supplier's confirmed open purchase-book
// entries (or, for an advance, prepayment invoices) in the payment's currency
// dated up to the end of the payment's month. A return entry not yet paid
// (term of type "G", Asuma 0) is listed at -Suma; nothing is written.
Listing ListOpenDocuments(const PaymentListingInput &in);
// TMokejimas.ListRefundableReceipts: the client's advance receipts not used up.
Listing ListRefundableReceipts(const PaymentListingInput &in);
// TMokejimas.ResolveCreditorAccount.
QString ResolveCreditorAccount(const QString &folder, const QString &account, int department, bool refund,
                               int refundedReceipt, const QString &supplierAdvanceAccount);
// TIplaukos.DistributeAmount and TMokejimas.DistributeAmount, one walk: the
// rows in list order, a debt paid up to what is left, a credit (a negative
// debt: a return) set off whole; a payment stops once less than `stopBelow`
// (0.09) is left, a receipt (0) walks every row. What is left at the end
// first takes back the credits set off, the latest first, as far as it
// reaches, and the rest stays on the last debt as an overpayment: a credit
// is set off only as far as the debts need it and is never paid. A list of
// credits only pays nothing: the amount stays on no row.
void DistributeAmount(QList<PaidRow> &rows, double amount, double stopBelow);

}  // namespace payments
