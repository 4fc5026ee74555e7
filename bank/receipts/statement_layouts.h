// The bank files that receipts are read from, each a pure function from the
// file's bytes to payment records: the statement layouts (A: electronic bank
// statement, B: tuition payments, C: payment vouchers) and the fixed-column
// bank file. A record whose amount, date or currency does not read refuses
// the whole file: no records, and a message naming the line and the field.
// Amounts are read by core::ReadFileNumber: a number that is no finite
// amount within an amount field's range ("1e400", 20 digits, "nan") is
// "ne skaičius".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace bank {

struct StatementRecord {
    int lineNumber = 0;  // 1-based line of the file
    QString date;        // yyyy.mm.dd
    double amount = 0;   // base units
    bool credit = false; // layout A: an incoming payment
    QString documentNumber;
    QString reference;   // layout A: the payer's reference (a contract number)
    QString purpose;
    QString payerAccount;
    QString payerCode;
    QString bankCode;    // layout B and the fixed columns
    int currency = 0;    // layout B
    QString paymentCode; // layout C: method (1-4), department (5-8), fee code (9-12)
};

struct StatementFile {
    QList<StatementRecord> records;
    QString error;  // empty when the file reads
    int errorLine = 0;
};

// Layout A: the "010" lines. creditOnly: lines not marked "C" are no
// payments and are left out unread (the statement window); without it every
// "010" line is a payment (the receipt import's "Naujas formatas").
StatementFile ReadStatementLayoutA(const QByteArray &bytes, bool creditOnly = true);
// Layout B; codeSign: SYSTEM ZenklasUzMoksla (the sign around the payer code).
StatementFile ReadStatementLayoutB(const QByteArray &bytes, const QString &codeSign);
// Layout C; separator: SYSTEM MokKvituZenklas ("#").
StatementFile ReadStatementLayoutC(const QByteArray &bytes, const QString &separator = QStringLiteral("#"));
// The fixed-column bank file: header lines ("000" at 5-7) give the date of
// the payment lines after them.
StatementFile ReadFixedColumnFile(const QByteArray &bytes);

// A date as the files write it: yyyymmdd, yymmdd or year.month.day (any of
// . - / between); empty when it is none.
QString ReadFileDate(const QString &text);

// An amount of the payment programs' files: a number with a decimal point,
// else the whole part before the first ',' and the two characters after it
// (12,5 is 12.5, 12,345 is 12.34). An empty text is 0; false (and 0) for a
// text that is no number.
bool ReadCommaAmount(const QString &text, double *value);

}  // namespace bank
