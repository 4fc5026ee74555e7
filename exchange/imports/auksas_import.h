// "Importas iš programos 'Auksas'" (TfImportAuksas, hub import item 21): two
// imports of the program's ";"-separated files. The invoices: one sales
// invoice of one service line per file line, all for the goods code chosen
// in the window. The receipts (the text file or the same lines inside its
// HTML report): one receipt per receipt number, paying the sales invoices
// the lines name or booked as advances. Each reads and checks its whole file
// into the window's staging tables first, then writes each invoice and each
// receipt in a write transaction of its own (a new client in that of its
// first document), posted whatever the date.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace exchange {

inline constexpr char kAuksasSection[] = "ImportasAuksas";

struct AuksasRun {
    int fileErrorCode = 0;  // 22: the file is missing
    QString stop;           // a stopping check's message; nothing read
    ImportReport report;    // the protocol: refusals, and each document formed
    int formed = 0;         // invoices or receipts written
    bool cancelled = false;
    // The catalogue code of the finishing message: 43 when anything was refused.
    int finishingCode() const { return report.finishingCode(); }
};

struct AuksasOptions {
    QChar decimalSeparator = QLatin1Char('.');
    core::WorkProgress *progress = nullptr;
    // A test hook run before each document's commit (its number).
    std::function<void(int)> beforeCommit;
};

// The amount of a receipt line: the plain reading, else the text before the
// first "," with at most two characters after it; an empty one 0; none when
// neither reads.
std::optional<double> auksasAmount(const QString &text, QChar decimalSeparator);
// A receipt line of the HTML report: from the first ">" on when it holds a
// data cell's ending (fixed">), else as it is. Nothing else of the HTML is read.
QString auksasReceiptText(const QString &line);

class AuksasImport {
public:
    // The staging tables (invoice headers and lines, receipt rows) in the work folder.
    AuksasImport(const QString &dataFolder, const QString &workFolder);
    ~AuksasImport();
    AuksasImport(const AuksasImport &) = delete;
    AuksasImport &operator=(const AuksasImport &) = delete;

    // "Importuoti" of the invoices: the file, the goods code, the debt account.
    AuksasRun SpeedButton3Click(const QString &pdbPath, const QString &path, const QString &goods,
                                const QString &debtAccount, const AuksasOptions &options = {});
    // "Importuoti" of the receipts.
    AuksasRun ImportuotiButtonClick(const QString &pdbPath, const QString &path, const QString &debtAccount,
                                    const AuksasOptions &options = {});

    QString workFolder() const;
    QString invoiceHeaders() const;
    QString receiptRows() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> pard1_, pard2_, pavedimai_;
};

}  // namespace exchange
