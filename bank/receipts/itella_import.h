// ITELLA payment files: a pure reader from the file's lines to payments and
// error lines, and the reading into the window's staging table with the
// payer found by company code and a payment received before refused. The
// receipts are formed by FormStagedReceipts in the document style (the
// invoices carrying the payment's document number).
#pragma once

#include "core/forward.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

class StatementTable;

struct ItellaPayment {
    int line = 0;
    QString date;            // yyyy.mm.dd
    QString documentNumber;  // the invoice's document number
    double amount = 0;
    QString paymentNumber;
    QString payerCode;
};

struct ItellaRead {
    QList<ItellaPayment> payments;
    QStringList errors;  // "Eilutė 12, laukas 7: „12a4“ – ne skaičius"
};

// One line (without its end) of the file; false with *error when a field
// does not read.
bool ParseItellaLine(const QString &text, int line, ItellaPayment *out, QString *error);
// The file read as a stream, line by line (UTF-8 or Windows-1257 per line).
ItellaRead ReadItellaFile(QIODevice &in, core::WorkProgress *progress = nullptr);

struct ItellaStaging {
    QString stop;        // the method, its account or the file is wrong: nothing staged
    QStringList errors;  // lines not staged and why
    int staged = 0;
    QString bankAccount; // the method's ASask
};

// "Atrinkti": the file read into the emptied table.
ItellaStaging StageItellaFile(const QString &dataFolder, const QString &methodText, const QString &path,
                              StatementTable &table, core::WorkProgress *progress = nullptr);

}  // namespace bank
