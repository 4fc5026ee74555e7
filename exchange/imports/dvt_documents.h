// "Importas iš DVT failo" (TfImportDvt), its second half: the document records
// of the DVT exchange file formed into purchase invoices (with the purchase
// book), sales invoices, payments to suppliers and receipts from buyers, each
// with its ledger operation, each document whole or not at all: written
// straight into write transactions of up to 2,000 documents; a document that
// fails after writing loses its batch, which is formed again with a savepoint
// per document so that document alone is left out.
#pragma once

#include "exchange/imports/dvt_records.h"
#include "core/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace exchange {

struct DvtOptions {
    // "Formuoti patvirtintas įplaukas": receipts confirmed and posted.
    bool confirmReceipts = false;
    // The workstation's decimal separator (purchase amounts also take a
    // decimal comma).
    QChar decimalSeparator = QLatin1Char('.');
    core::WorkProgress *progress = nullptr;
    // A test hook: runs before each document's commit.
    std::function<void(const DvtDocumentRecord &)> beforeCommit;
    // Documents written per transaction at most (a batch also ends after
    // about a second).
    int batchDocuments = 2000;
    // Runs inside each batch's transaction before its commit: a throw loses
    // the batch (tests).
    std::function<void()> beforeBatchCommit;
};

// A purchase amount: the plain reading first (the workstation's separator),
// else the text with a decimal comma read with at most its first two
// decimals. None when neither reads.
core::FileNumberRule dvtPurchaseRule(QChar decimalSeparator);
std::optional<double> readDvtPurchaseAmount(const QString &text, QChar decimalSeparator);

// The whole run: the file read and checked, client cards written, then each
// document record not yet present formed in its own transaction. The report
// lists every refusal; finishingCode() is 35 when nothing was refused.
DvtImportResult ImportDvt(const QString &dataFolder, const QString &pdbPath, const QString &path,
                          const DvtOptions &options = {});

// The code table of the import (ImportDVTPrekKod.db) exists in every database
// made by the structure file; its look-up by source account.
struct DvtCode {
    int goods = 0;
    QString Dsask1, Ksask1, Dsask2, Ksask2, Istraipsnis;
    int Projekt = 0, Objekt = 0;
};

}  // namespace exchange
