// New clients from a workbook's sheet: the rows from 2 on, up to the first
// row whose company code (column 4) is empty.
#pragma once

#include "platform/excel/workbook_reader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace refdata {

struct ClientImportResult {
    int added = 0;
    int skipped = 0;  // a client with the company code or the code exists
    // Company codes of rows that got no client: no code is left below the
    // largest a client code can be.
    QStringList refused;
};

// Appends a client for every row whose company code no client has: code
// ImportedClientCode (skipped when that code is taken), Ikodas column 4
// (trimmed), TPav 3, PVMMokKodas 5, Adres 6, Telef 7, Kontakt 1 + two
// blanks + 2. All rows are written in one transaction or none; an engine
// error propagates after the rollback.
ClientImportResult ImportClientsFromSheet(const QString &dataFolder, const excel::SheetCells &cells);

// The same over the workbook at path; excel::WorkbookReadError when it
// cannot be read (or its reading was stopped), and then nothing is written.
ClientImportResult ImportClientsFromWorkbook(const QString &dataFolder, const QString &path,
                                             const excel::ReadProgress &progress = {});

// The reading of the workbook as a window shows it: its progress (false
// stops it), and the end of the reading (before any message of the import).
struct ClientImportProgress {
    excel::ReadProgress reading;
    std::function<void()> readingDone;
};

// The list's import once the workbook is chosen: a missing or unreadable
// workbook gives message 22 (with the reason) and imports nothing; an engine
// error shows its catalogue text and imports nothing; otherwise the clients
// are imported and the workbook's folder is kept in the .pdb file (section
// SYSTEM, key KlientaiEXCEL) through its locked update. None when nothing
// was imported. A reading stopped through progress imports nothing and says
// nothing more.
std::optional<ClientImportResult> RunClientImport(const QString &dataFolder, const QString &pdbPath,
                                                  const QString &workbookPath,
                                                  const ClientImportProgress &progress = {});

}  // namespace refdata
