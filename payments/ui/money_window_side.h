// The two money document windows as data: each side's header (its controls
// in the order they are made, with their captions and places), its Enter
// order, titles and the rules in which the two windows differ. Read by the
// window kernel's sources only.
#pragma once

#include "payments/ui/money_document_window.h"

#include <QList>

namespace payments {

struct HeadCell {
    enum Kind { Edit, ReadOnly, Label, Box, Spin };
    Kind kind;
    const char *name;     // the object name
    const char *caption;  // the label before an edit, a box's text; none: no label
    int row;
    int column;
    int columnSpan = 1;
    const char *captionName = nullptr;  // the label's object name
};

struct MoneyWindowSide {
    const char *formName;
    const char *title;
    const char *newTitle;
    QList<HeadCell> head;
    QList<const char *> order;  // the header controls in Enter order
    // The additional costs and the total they make with the amount: the
    // receipt's Edit12 and Edit11 (amount - costs), the payment's Edit11 and
    // Edit12 (amount + costs).
    QLineEdit *MoneyDocumentWindow::*costsEdit;
    QLineEdit *MoneyDocumentWindow::*totalEdit;
    int costsSign;
    bool currencyBySymbol;         // the receipt shows the currency's symbol, the payment its name
    bool advanceContractsOfSales;  // the receipt's advance names a sales contract, its refund a purchase one
    const char *refundCodeTitle;   // the code column of a payment's refund
    bool departmentRebuildsInBudgetOnly;
    int clientPickKind;
    int contractKindOfRefund;     // the contract pick's kind for a refund (the other for the rest)
    bool keepsCellAfterFullPay;   // the receipt's grid stays on the row paid in full
    int chooserKind;              // ChooserKind of the other-currency documents
    int codePickKind;             // the standing codes' pick list
    int width;
};

extern const MoneyWindowSide kReceiptWindowSide;
extern const MoneyWindowSide kPaymentWindowSide;

}  // namespace payments
