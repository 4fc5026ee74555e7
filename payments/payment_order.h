// The plain values a payment hands to other windows: the payment-order data
// the order window, the order to Excel and the cash order read, and the VAT
// offset a purchase invoice asks a new payment for.
#pragma once

#include <QString>
#include <QStringList>

namespace payments {

// The payment method of a VAT offset.
inline constexpr int kVatOffsetMethod = 4701;
inline constexpr char kVatOffsetComment[] = "PVM užskaitymas";

// A VAT offset asked for by a purchase invoice: its supplier, date, the
// supplier's invoice number and the VAT to offset.
struct VatOffset {
    int supplier = 0;
    QString supplierName;
    QString date;
    QString supplierInvoiceNumber;
    double vat = 0;
};

// What a payment order prints (TMokejimas.PreparePaymentOrderData).
struct PaymentOrderData {
    bool bankPayment = false;
    QString payerAccount;
    QString payerBankCode;
    QString payerBankInfo;
    QString payerBankAddress;
    QString payerBankSwift;
    QString recipientAccount;
    QString recipientName;
    QString recipientCode;
    QString recipientAddress;
    QString recipientStreet;
    QString recipientCountry;
    QString recipientVatCode;
    QString recipientBankCode;
    QString recipientBankInfo;
    QString recipientBankAddress;
    QString recipientBankCity;
    QString recipientBankCountry;
    QString recipientBankSwift;
    QStringList purpose;  // lines 1 to 4
    QString paymentCode;
    double growerVat = 0;
    int copies = 2;
    double amount = 0;
    QString documentNumber;
    QString paymentDate;
    int currency = 0;
    double rate = 1;  // the payment's rate for `units` of its currency
    int units = 1;
    // The supplier (Edit6, its name Label11) or the employee (EditAsmuo,
    // LabelAsmuo) of the payment, and the account its last paid row debits
    // (the cash expense order's correspondent account).
    int client = 0;
    QString clientName;
    int employee = 0;
    QString employeeName;
    QString correspondentAccount;
    qint64 payment = 0;  // the payment's number

    bool operator==(const PaymentOrderData &) const = default;
};

}  // namespace payments
