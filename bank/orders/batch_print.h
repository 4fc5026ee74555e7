// The batch printing of payment orders (TfEkstraSpausd) without its window:
// the payments of a method in a date period and/or a number range, each
// turned into the values of the bilingual payment order ("Mokėjimo
// nurodymas"), with the purpose from the comment and the paid invoices.
#pragma once

#include "payments/print/payment_order_print.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

// EkstraPavedimai of the .pdb (written by the supplier payment forming's parameters).
struct BatchPrintSettings {
    QString date;         // Data
    QString method;       // MokBudas
    QString comment;      // Komentaras
    bool invoiceNumbers = false;  // FakturosNr
    bool debtAccountName = false; // KlientKort
};
BatchPrintSettings ReadBatchPrintSettings(const QString &pdbPath);

struct BatchPrintRequest {
    QString methodText;   // "Mokėjimo būdas"
    QString from;         // the "Data" period's ends (yyyy.mm.dd); empty from: no period
    QString to;
    bool byDate = false;  // the period edit is not empty
    QString numbersText;  // "Numeriai": "a-b" or one number
    int copies = 1;       // "&Egzempliorių skaičius"
};

struct BatchOrders {
    QList<payments::PaymentOrderValues> orders;
    QStringList messages;  // the look-ups' messages (a method or client not found)
};

BatchOrders BatchPaymentOrders(const QString &dataFolder, const BatchPrintRequest &request,
                               const BatchPrintSettings &settings);

// "Sąsk.Nr." lines of the paid invoices broken into three purpose lines of
// at most 80 characters, after a ';'.
QStringList SplitInvoiceLines(const QString &text);

}  // namespace bank
