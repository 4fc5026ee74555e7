// "Importas iš "Miško Skaitos"" (TfImportMiskoSkaita, hub import item 32):
// the sales of the timber program Miško Skaita from a ";"-separated file, one
// line per invoice line, lines of one number making one invoice. "Atrinkti"
// reads and checks the whole file into the window's staging tables (goods
// must exist; new clients are only proposed); "Suformuoti dokumentus" writes
// each staged invoice unconfirmed, without account rows or an operation, in
// a transaction of its own, under the next free number, a new client in the
// transaction of its first invoice.
#pragma once

#include "exchange/imports/import_report.h"
#include "exchange/imports/minktaka_import.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kMiskoSkaitaSection[] = "ImportasMiskoSkaita";

struct MiskoSkaitaSelection {
    int fileErrorCode = 0;  // 22: the file is missing
    QString stop;           // the file refused unread
    ImportReport report;    // "Klaidos"
    int staged = 0;         // invoices
};

class MiskoSkaitaImport {
public:
    // The staging tables ImportPard1/ImportPard2 in the work folder.
    MiskoSkaitaImport(const QString &dataFolder, const QString &workFolder);
    ~MiskoSkaitaImport();
    MiskoSkaitaImport(const MiskoSkaitaImport &) = delete;
    MiskoSkaitaImport &operator=(const MiskoSkaitaImport &) = delete;

    MiskoSkaitaSelection AtrinktiButtonClick(const QString &path, QChar decimalSeparator = QLatin1Char('.'));
    // Each staged invoice still to be formed, in the order of their numbers;
    // beforeCommit (a test hook) gets the invoice's number.
    salesfile::Forming IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress = nullptr,
                                             const std::function<void(int)> &beforeCommit = {});

    QString workFolder() const;
    QString invoices() const;
    QString lines() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> pard1_, pard2_;
};

}  // namespace exchange
