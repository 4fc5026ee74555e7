// The account lines of a receipt and of a payment: a pure function from the
// paid rows and what the document knows (currency, rate, accounts, options)
// to the rows' base amounts, amounts in the document's currency and rate
// differences, and to the account lines the save stores and posts. Nothing
// is read here: the model gathers the look-ups first (currency units of the
// documents' currencies, the lines of the invoices a personal enterprise
// books on payment, ...), so the same figures come out in the window, the
// save and the tests.
#pragma once

#include "payments/payment_buffers.h"

#include <QHash>
#include <QList>
#include <QString>

namespace payments {

// An invoice a personal enterprise books on payment: its net amount and its
// account lines (account, account type of the chart, amount).
struct CashBasisInvoice {
    double net = 0;
    struct Line {
        QString account;
        int type = 1;  // Satip; 1 when the account is not in the chart
        double amount = 0;
    };
    QList<Line> lines;
};

// What the account lines of a receipt and of a payment both read.
struct PaidAccountInputs {
    QList<PaidRow> rows;  // list order
    int currentRow = -1;  // the grid's row: its project and object go to the cost lines
    int currency = 0;
    double rate = 1;
    int units = 1;
    QString moneyAccount;
    QString employeeAccount;
    bool hasClient = false;
    bool hasEmployee = false;
    bool advance = false;
    bool byCode = false;
    QString financialDepartment;  // the edit's text
    double costs = 0;
    int companyType = 0;
    bool departments = true;  // MokPagalPadalinius
    QString methodBankAccount;
    QString gainAccount;         // receipts "&Teig.valiutų kursų pasikeit. įtaka", payments role 107
    QString lossAccount;         // receipts "&Neig.valiutų kursų pasikeit. įtaka", payments role 108
    QString bankChargesAccount;  // "&Banko išlaidos" (purchase role 104)
    QHash<int, int> currencyUnits;  // units of a document currency at the payment date
};

struct ReceiptAccountInputs : PaidAccountInputs {
    QString clientAccount;
    bool refund = false;
    QString methodSeries;
    QHash<int, QString> invoiceFirstCreditAccount;  // "ESLESOS": the paid invoice's first credit line
    QHash<int, CashBasisInvoice> cashBasis;       // personal enterprise
};

struct AccountLinesResult {
    QList<PaidRow> rows;  // with Bsask, MoksumDokVal, MokamaSumaLt, KursoSask, KursoPasikeit set
    QList<AccountRow> lines;
    double amount = 0;     // the sum of the rows' amounts
    double baseTotal = 0;  // the sum of their base amounts
    int lineCount = 0;     // rows with an amount
    double growerVat = 0;  // payments: the grower's VAT
};

AccountLinesResult BuildReceiptAccountLines(const ReceiptAccountInputs &in);

struct PaymentAccountInputs : PaidAccountInputs {
    QString supplierAdvanceAccount;
    QString debtAccount;        // "Skolos sąskaita" when it is in the chart
    bool negativeSums = true;    // MokNeigSumos
    bool doubleBooking = false;  // MokDvigubaBuh
    QString doubleDebitAccount;  // MokDvigubaDsask when it is in the chart
    // A grower supplier: the VAT rate and purchase VAT account of its code,
    // and the purchase VAT account of role 102.
    bool grower = false;
    double growerVatRate = 0;
    QString growerVatAccount;
    QString purchaseVatAccount;
};

AccountLinesResult BuildPaymentAccountLines(const PaymentAccountInputs &in);

}  // namespace payments
