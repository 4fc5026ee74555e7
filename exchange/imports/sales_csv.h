// "Pardavimo faktūrų importas iš CSV" (TfImportPardCSV): a heading line,
// then rows of invoice lines, a row with a date starting a new invoice. The
// whole file is read and checked first; a file without an error is formed in
// one write transaction (its new clients with it), a file with one forms
// nothing.
#pragma once

#include "exchange/imports/import_report.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace exchange {

// The rate and units of a currency for a date (the rate window asks when
// none is stored); none when the user gave none.
using CurrencyRateLookup = std::function<std::optional<std::pair<double, int>>(int currency, const QString &date)>;

// The document number after `last` in a series of `length` digits; `fallback`
// when no last number is known ("" last): the invoice number itself.
// "0099", 4 -> "0100"; "0099", 6 -> "000100".
QString nextSeriesNumber(const QString &last, int length, qint64 fallback);

struct SalesCsvLine {
    int sourceLine = 0;
    QString goodsText;
    int goods = 0;
    double quantity = 0, price = 0;
};

struct SalesCsvInvoice {
    int sourceLine = 0;
    QString date;
    QString companyCode, name, address, phone, email;
    double sum = 0;
    double rate = 1;
    int units = 1;
    QList<SalesCsvLine> lines;
    // After forming.
    int number = 0;
    QString documentNumber;
};

struct SalesCsvOptions {
    QString vatCodeText;       // EditPVM
    QString currencyCodeText;  // Edit1
    QChar decimalSeparator = QLatin1Char(',');
    CurrencyRateLookup rate;
    std::function<void()> beforeCommit;
};

struct SalesCsvResult {
    int fileErrorCode = 0;  // 22: missing file
    QString fileError;      // "Klaidingas PVM tarifo kodas", an unreadable file
    ImportReport report;
    QList<SalesCsvInvoice> invoices;
    bool formed = false;
    int finishingCode() const { return fileErrorCode ? fileErrorCode : (fileError.isEmpty() ? report.finishingCode() : 0); }
};

SalesCsvResult ImportSalesCsv(const QString &dataFolder, const QString &pdbPath, const QString &path,
                              const SalesCsvOptions &options);

}  // namespace exchange
