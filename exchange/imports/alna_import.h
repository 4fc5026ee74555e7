// "Pardavimų skolų likučių importas iš Alnos" (TfImportAlnaVV, hub import
// item 36): the open sales debts of the Alna program's ";"-separated export,
// each a confirmed sales invoice of one line of the goods code chosen, on the
// debt account chosen, with the payment term its due date gives; no account
// rows, no operation. The file is read and checked whole into the window's
// staging table first, then each debt is written in a transaction of its own
// (its number and a new client taken there). A document number the client
// already has is refused, so a second run of a file writes nothing again.
#pragma once

#include "exchange/imports/minktaka_import.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace exchange {

inline constexpr char kAlnaSection[] = "ImportasAlnaVV";

// The report holds the refusals and each debt written.
struct AlnaRun : salesfile::Forming {
    int fileErrorCode = 0;  // 22: the file is missing
    QString stop;           // a refused file or debt account: nothing read
};

struct AlnaOptions {
    QChar decimalSeparator = QLatin1Char('.');
    core::WorkProgress *progress = nullptr;
    // A test hook run before each debt's commit (its number).
    std::function<void(int)> beforeCommit;
};

// An amount of the file: every "." removed (thousands), then the number with
// the workstation's separator, else the text before the first "," + "." +
// the next two characters; an empty one 0; none when it is no amount.
std::optional<double> alnaAmount(const QString &text, QChar decimalSeparator);

class AlnaImport {
public:
    // Which documents the radio group takes.
    enum Kinds { All = 0, Invoices, Interest, Payments, Returns };

    // The staging table ImportPard11 in the work folder.
    AlnaImport(const QString &dataFolder, const QString &workFolder);
    ~AlnaImport();
    AlnaImport(const AlnaImport &) = delete;
    AlnaImport &operator=(const AlnaImport &) = delete;

    // "Importuoti": the goods code (1 when none), the debt account, the kinds.
    AlnaRun ImportuotiButtonClick(const QString &pdbPath, const QString &path, const QString &goods,
                                  const QString &debtAccount, Kinds kinds, const AlnaOptions &options = {});

    QString workFolder() const;
    QString debts() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> debts_;
};

}  // namespace exchange
