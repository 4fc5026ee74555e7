// What the windows of payments, receipts and cash are handed beside the
// shared values of core::OpenRequest.
#pragma once

#include "core/open_request.h"
#include "payments/payment_order.h"
#include "payments/print/cash_receipt_order.h"

namespace payments {

// The chooser of documents in other currencies: the caller's client, the
// kind of documents, its currency and date. The caller itself is the
// request's PickTarget (a DocumentChooserHost), asked again at the choice.
struct DocumentChooserRequest : core::OpenPayload {
    int client = 0;
    int kind = 1;  // ChooserKind
    int currency = 0;
    QString date;
};

// A new payment offsetting a purchase invoice's VAT (method 4701).
struct VatOffsetRequest : core::OpenPayload {
    VatOffset offset;
};

// The payment order window and the cash order: the payment's order data.
struct PaymentOrderRequest : core::OpenPayload {
    PaymentOrderData data;
};

// The cash receipt order of a receipt (TfrmKasosOrd): its filled fields.
struct CashReceiptOrderRequest : core::OpenPayload {
    CashReceiptOrder order;
};

// The payment list and the payment-order printing: the print flag.
struct PaymentOrderPrintRequest : core::OpenPayload {
    int PaymentOrderPrintFlag = 0;
};

// The advance payment corrections (TfMokAvansKoreg) of a purchase invoice:
// its supplier, its purchase-book number (-999 when none) and its date.
struct AdvanceCorrectionRequest : core::OpenPayload {
    int supplier = -999;
    int bookNumber = -999;
    QString invoiceDate;
};

}  // namespace payments
