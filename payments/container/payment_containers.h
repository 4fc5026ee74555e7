// Printing receipts, payments and cash orders through the user's stored
// forms: the data containers of document types 2 (TMokContainer, the payment
// order window), 4 (TIplContainer, a receipt), 78 (TIpl2Container, a receipt
// with its paid documents), 90 (TAvApZurContainer, the advance-reports
// journal) and 95 (TIslOrdContainer, the cash expense order of a payment),
// and the variables each type offers the designer. Each container reads the
// source its print request carries: the open receipt's model or a stored
// receipt by number (the receipt container), the payment order's values, the
// cash expense order's fields, the journal's values.
#pragma once

#include "payments/print/cash_expense_layout.h"
#include "payments/print/cash_receipt_order.h"
#include "payments/print/payment_order_print.h"
#include "printforms/container.h"
#include "printforms/registry.h"

#include <QList>
#include <QString>

namespace payments {

class ReceiptModel;

inline constexpr int kPaymentOrderDocumentType = 2;
inline constexpr int kReceiptDocumentType = 4;
inline constexpr int kReceiptDocumentsDocumentType = 78;
inline constexpr int kAdvanceJournalDocumentType = 90;
inline constexpr int kCashExpenseDocumentType = 95;

// The open receipt: its model, the texts of its pages and what its print
// command keeps (types 4 and 78).
class ReceiptWindowSource : public printforms::PrintSource {
public:
    ReceiptWindowSource(ReceiptModel &model, const ReceiptPageTexts &texts, const ReceiptPrintValues &values)
        : model(model), texts(texts), values(values) {}
    ReceiptModel &model;
    ReceiptPageTexts texts;
    ReceiptPrintValues values;
};

// A stored receipt by number, read from ipl1.db and ipl2.db (the batch
// printing); an empty folder follows the open database.
class StoredReceiptSource : public printforms::PrintSource {
public:
    explicit StoredReceiptSource(qint64 number, const QString &dataFolder = QString())
        : number(number), dataFolder(dataFolder) {}
    qint64 number = 0;
    QString dataFolder;
};

// The payment order window's values (type 2).
class PaymentOrderSource : public printforms::PrintSource {
public:
    explicit PaymentOrderSource(const PaymentOrderValues &values) : values(values) {}
    PaymentOrderValues values;
};

// The cash expense order's fields (type 95).
class CashExpenseFormSource : public printforms::PrintSource {
public:
    explicit CashExpenseFormSource(const CashExpenseForm &form) : form(form) {}
    CashExpenseForm form;
};

// The advance-reports journal (type 90): what its window shows.
struct AdvanceJournalRow {
    QString Numeris, Data, Kodas, Pavarde, Bsask, Suma, Komentaras;
};
struct AdvanceJournalValues {
    QString LabelLaikotarpis;  // the period
    QString Label1;            // the accountable-person selection
    QString Label2;            // the account selection
    double total = 0;          // of the listed amounts
    QList<AdvanceJournalRow> AvansApAtask;
};
// The journal window implements it.
class AdvanceJournalSource : public printforms::PrintSource {
public:
    virtual AdvanceJournalValues values() const = 0;
};

// Slots 176 and 177: the base amount in litas when the base is the euro,
// in euro otherwise, at the company's euro rate.
QString EuroLitasAmount(double base);
QString EuroLitasWords(double base);

class TMokContainer : public printforms::Container {
public:
    TMokContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TIplContainer : public printforms::Container {
public:
    TIplContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TIpl2Container : public printforms::Container {
public:
    TIpl2Container();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TAvApZurContainer : public printforms::Container {
public:
    TAvApZurContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TIslOrdContainer : public printforms::Container {
public:
    TIslOrdContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The variables forms TfDok_Mok, TfDok_Ipl, TfDok_Ipl2, TfDok_AvApZur and
// TfDok_IslOrd as menus, the shared groups in their places.
printforms::VariablesMenus paymentOrderVariablesMenus();
printforms::VariablesMenus receiptVariablesMenus();
printforms::VariablesMenus receiptDocumentsVariablesMenus();
printforms::VariablesMenus advanceJournalVariablesMenus();
printforms::VariablesMenus cashExpenseVariablesMenus();

// Registers the five containers and their menus.
void registerPaymentPrinting();

}  // namespace payments
