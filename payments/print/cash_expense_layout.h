// The cash expense order drawn in the program's own layout, in its two
// forms: the document of KASA.DB (TKioForm.Spausdinti) and the print form of
// a cash payment (TfIslOrd.PrintCashExpenseOrder), whose fields are filled
// from the payment's order data. The values are plain structs computed by
// functions of their own, so tests read them without a window.
#pragma once

#include "payments/payment_order.h"
#include "printforms/forward.h"

#include <QString>
#include <QStringList>

namespace payments {

class CashOrderModel;
struct TextPage;

// The fields of TfIslOrd as one activation fills them from a payment.
struct CashExpenseForm {
    QString EditNr;         // the payment document number
    QString LabelData;      // the payment date in words
    QString EditKsask;      // the correspondent account
    QString EditSuma;       // the amount, padded to 10 places
    QString EditAsfras, EditPsifras;  // analytic and purpose codes (typed)
    QString EditGavejas;    // the recipient
    QString EditPagrindas, EditPagrindas2, EditPagrindas3, EditPagrindas4;
    QString EditPriedelis;  // typed
    QString EditPagal;      // the recipient's identity document
    double amount = 0;      // kept for printing: rounded to 2 decimals
    PaymentOrderData data;  // what it was filled from (currency, rate, supplier)
};

// Fills the form from the payment: the supplier's name and the order data's
// payer-bank item, or the employee's position and name and identity data.
CashExpenseForm CashExpenseFormOf(const PaymentOrderData &data, const QString &dataFolder);

// What one cash expense order prints.
struct CashExpensePrint {
    enum class Form {
        Document,  // KASA.DB: from line 0, margin 30 units, one basis line
        Payment,   // a payment: from line 1, margin 15 mm, up to four basis lines
    };
    Form form = Form::Document;
    QString heading;
    QString number;
    QString dateText;
    QString account;
    double amount = 0;
    bool amountShown = true;
    QString currencySign;  // the table's currency column
    QString centsName;
    QString analyticCode, purposeCode;
    QString recipient;
    QStringList basis;  // the first line, then the further non-empty ones
    QString words;      // the amount in words
    QString annex;
    QString manager, finance, cashier;
    bool receivedInWords = false;  // OrdSumaGavau
    QString identity;
};

// The document's values: the base currency's sign, "ct" and the
// words with one blank before the sign.
CashExpensePrint CashExpensePrintOf(const CashOrderModel &model);
// The payment form's values: the payment's currency (its symbol, name and
// cents name), the words of the kept amount.
CashExpensePrint CashExpensePrintOf(const CashExpenseForm &form, const QString &dataFolder);

void DrawCashExpenseOrder(printforms::Canvas &canvas, const TextPage &page, const CashExpensePrint &p);

}  // namespace payments
