// "Operacijų importas" (TfImportSamatOp): an estimate from a ';'-separated
// text file, each line one manual operation (type 1, reference "*SAMATA*")
// debiting "SAM" and crediting the account prefix + the line's dotted code,
// amounts in thousands. The file is read and checked whole first; then, in
// one transaction, the earlier estimate leaves the ledger (to the history)
// and the checked lines are written under the next type-1 numbers. A file
// none of whose lines can be written changes nothing.
#pragma once

#include "exchange/imports/import_report.h"

#include <QString>

#include <functional>
#include <optional>

namespace exchange {

inline constexpr char kEstimateReference[] = "*SAMATA*";
inline constexpr char kEstimateDebitAccount[] = "SAM";

struct EstimateImportOptions {
    QString accountPrefix;  // "Kredito sąskaita" as typed
    QString date;           // "yyyy.mm.dd", the date of every operation
    QChar decimalSeparator = QLatin1Char(',');
    // Runs inside the transaction just before its commit (tests fail it).
    std::function<void()> beforeCommit;
};

struct EstimateImportResult {
    // A file not read or refused whole: the catalogue code (22: no file) and
    // the text; nothing written.
    int fileErrorCode = 0;
    QString fileError;
    ImportReport report;  // refusals in the order found ("Klaidingas padalinys: 9")
    QString error;        // an engine error: everything rolled back
    int removed = 0;      // earlier estimate operations taken out
    int written = 0;      // operations written
    bool stopped() const { return fileErrorCode != 0 || !fileError.isEmpty(); }
};

// The amount field as the estimate files write it: the decimal separator of
// the station, else the text before the first ',' as the whole part and at
// most two characters after it as the decimals. An empty text is 0; none
// when the text is no number either way ("12,5x").
std::optional<double> readEstimateAmount(const QString &text, QChar decimalSeparator);

EstimateImportResult ImportEstimateText(const QString &dataFolder, const QString &path,
                                        const EstimateImportOptions &options);

}  // namespace exchange
