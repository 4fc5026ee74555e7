// The payment order of a bank payment written as a workbook (the payment
// window's "Faktūrą į EXCEL"): sheet "Pavedimas", every value a text cell,
// the table's borders and widths, file "PAVEDIM" through the shared Excel
// hand-over. A cash payment writes nothing.
#pragma once

#include "payments/payment_order.h"
#include "platform/forward.h"

#include <QString>

namespace payments {

// Fills the sheet from the order data: amountText is the payment window's
// amount edit as shown, words the amount in words.
void FillPaymentOrderSheet(excel::Sheet &sheet, const PaymentOrderData &data, const QString &amountText,
                           const QString &words);
// The words of the sheet: the base currency's sign and "ct", or a foreign
// currency's name after one blank and its cents name.
QString PaymentOrderSheetWords(const PaymentOrderData &data, const QString &dataFolder);
// The workbook of a bank payment; the file written, empty for a cash payment.
QString WritePaymentOrderWorkbook(const PaymentOrderData &data, const QString &amountText, const QString &dataFolder);

}  // namespace payments
