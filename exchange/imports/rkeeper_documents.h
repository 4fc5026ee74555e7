// "Importas iš RKeeper programos" (TfRKeeperImport, hub import item 11): the
// accounting documents the restaurant program exports as a dBase table. The
// documents of a period (consecutive rows of one `Rid`, the first row's
// date in the period) are read and checked whole into the window's staging
// table: the program's accounts map to services through RKeeperPrekKod.db,
// the partner is found by company code. Only when nothing is wrong is each
// document written, in a write transaction of its own: a sale as a
// confirmed sales invoice, anything else as a confirmed purchase (purchase
// book entry and purchase invoice), each with its account lines and ledger
// operation; a new client in the transaction of its first document.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QString>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kRKeeperDocumentsSection[] = "RKeeperImportasPirkimai";

struct RKeeperRun {
    QString stop;         // the file refused (the reader's message); nothing read
    ImportReport report;  // refusals, duplicates and each document formed
    int errors = 0;       // problems that keep every document from being formed
    int sales = 0, purchases = 0;  // documents formed
    bool cancelled = false;
};

struct RKeeperOptions {
    QString from, to;  // the period, yyyy.mm.dd, both ends included
    core::WorkProgress *progress = nullptr;
    // A test hook run before each document's commit (its number).
    std::function<void(int)> beforeCommit;
};

// A dBase date ("20240310") or a date text as yyyy.mm.dd; empty when none.
QString rkeeperDate(const QString &text);

class RKeeperDocumentsImport {
public:
    // The staging table RKeeperPirkimai in the work folder.
    RKeeperDocumentsImport(const QString &dataFolder, const QString &workFolder);
    ~RKeeperDocumentsImport();
    RKeeperDocumentsImport(const RKeeperDocumentsImport &) = delete;
    RKeeperDocumentsImport &operator=(const RKeeperDocumentsImport &) = delete;

    // "Importuoti": read, check, and form when nothing was wrong.
    RKeeperRun ImportuotiButtonClick(const QString &pdbPath, const QString &path, const RKeeperOptions &options);

    QString workFolder() const;
    QString stagedRows() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> staged_;
};

}  // namespace exchange
