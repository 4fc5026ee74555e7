// "Dokumentų importas iš CSV" (TfImportCSV): a ";"-separated file of
// purchase (1, 11) and sales (3, 31) invoices. The whole file is read and
// checked first, writing nothing; then each accepted document is formed
// whole or not at all (its new client, goods and currency with it, its
// numbers taken inside the write), in a savepoint of its own inside write
// transactions of a few hundred documents (BatchedSaves).
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace exchange {

struct CsvLine {
    int sourceLine = 0;
    QString article, name, unit;
    double quantity = 0, currencyPrice = 0, currencySum = 0, netSum = 0, vatPercent = 0, vatSum = 0, withVat = 0;
};

struct CsvDocument {
    bool purchase = true;
    int sourceLine = 0;
    QString number;  // series and number joined (DokumentoNr, TFaktNr)
    QString date;    // yyyy.mm.dd
    int department = 0;
    QString freeText1, freeText2;  // APirk, APard
    QString companyCode, vatPayerCode, clientName, street, address, phone, fax, email;
    QString currencySign;
    double rate = 1;
    double documentSum = 0;
    QList<CsvLine> lines;
    // After forming: the numbers written (0 when not formed).
    int formedNumber = 0;
    int formedBookNumber = 0;
};

struct CsvImportOptions {
    // "Formuoti patvirtintas pirkimo faktūras".
    bool confirmPurchases = true;
    QChar decimalSeparator = QLatin1Char(',');
    core::WorkProgress *progress = nullptr;
    // Runs in each document's savepoint before its commit (tests throw there).
    std::function<void(const CsvDocument &)> beforeCommit;
    // Documents written per transaction at most.
    int batchDocuments = 500;
    // Runs inside each batch's transaction before its commit: a throw loses
    // the batch (tests).
    std::function<void()> beforeBatchCommit;
};

struct CsvImportResult {
    // Non-zero when the file was not read (22: missing); nothing written.
    int fileErrorCode = 0;
    QString fileError;
    ImportReport report;
    QList<CsvDocument> documents;  // accepted at reading, in file order
    // Cancelled after a document: the ones left are refused, unformed.
    bool cancelled = false;
    int finishingCode() const { return fileErrorCode ? fileErrorCode : report.finishingCode(); }
};

// Reads the file and checks it against the data folder; writes nothing.
CsvImportResult ReadDocumentsCsv(const QString &dataFolder, const QString &path, const CsvImportOptions &options);
// Reads, then forms every accepted document.
CsvImportResult ImportDocumentsCsv(const QString &dataFolder, const QString &pdbPath, const QString &path,
                                   const CsvImportOptions &options);

}  // namespace exchange
