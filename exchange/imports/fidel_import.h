// "fImportFidel" (TfImportFidel, hub import item 31): the sales invoices of
// the hotel program FIDEL from a tab-separated file, with its clients from an
// optional second one. Invoices paid on the spot go to the fixed client of
// the way they were paid (cash, card, both, euros: the euro currency and
// rate); invoices on credit to the client the file names, appended when
// missing. Both files are read and checked whole into the window's staging
// tables; then each invoice is written unconfirmed, without account rows or
// an operation, in a transaction of its own (its number, a new client and
// new goods taken there), and the sales counter raised with it.
#pragma once

#include "exchange/imports/minktaka_import.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kFidelSection[] = "ImportasFidel";

// What the window gives the run.
struct FidelInput {
    QString invoicesFile, clientsFile;
    QString cashClient, cardClient, bothClient, euroClient;  // Edit1, Edit2, Edit3, Edit6
    QString euroCode;                                        // Edit4
    QString rate;                                            // Edit5
    QChar decimalSeparator = QLatin1Char('.');
    core::WorkProgress *progress = nullptr;
    // A test hook run before each invoice's commit (its number).
    std::function<void(int)> beforeCommit;
};

// The report holds the refusals and each invoice written.
struct FidelRun : salesfile::Forming {
    int fileErrorCode = 0;  // 22: the invoices file is missing
    QString stop;           // a fixed client that is none, a file refused: nothing read
};

// The euro rate typed: a number of the workstation, else 1.
double fidelRate(const QString &text, QChar decimalSeparator);

class FidelImport {
public:
    // The staging tables ImportKlientai, ImportNPard1 and ImportNPard2 in the work folder.
    FidelImport(const QString &dataFolder, const QString &workFolder);
    ~FidelImport();
    FidelImport(const FidelImport &) = delete;
    FidelImport &operator=(const FidelImport &) = delete;

    // "Importuoti".
    FidelRun ImportuotiButtonClick(const QString &pdbPath, const FidelInput &input);

    QString workFolder() const;
    QString invoices() const;  // ImportNPard1
    QString lines() const;     // ImportNPard2
    QString clients() const;   // ImportKlientai

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> clients_, pard1_, pard2_;
};

}  // namespace exchange
