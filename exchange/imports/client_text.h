// "Klientų importas" (TfImportKlient): client cards from a "~"-separated
// text file, numbered from a start code; clients whose company code is known
// are passed over. The whole file is one write transaction.
#pragma once

#include "exchange/imports/import_report.h"

#include <QString>

#include <functional>

namespace exchange {

struct ClientImportResult {
    int fileErrorCode = 0;  // 22: missing file
    QString fileError;
    ImportReport report;
    int added = 0;
    int nextCode = -1;  // the code after the last client added; -1 when nothing was written
    int finishingCode() const { return fileErrorCode ? fileErrorCode : report.finishingCode(); }
};

ClientImportResult ImportClientsText(const QString &dataFolder, const QString &path, const QString &startCodeText,
                                     const std::function<void()> &beforeCommit = {});

}  // namespace exchange
