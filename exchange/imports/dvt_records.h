// "Importas iš DVT failo" (TfImportDvt), its first half: the "~"-separated
// records of the DVT exchange file read and checked, client cards (kind "99")
// written, and the client of every document record found by its company code.
// The documents themselves (kinds "1" to "4") are handed back unformed.
#pragma once

#include "exchange/imports/import_report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

// Fields 0 to 24 of a record: each cut at the next "~", the last part whole,
// the fields after it empty; each cut to 255 characters.
QStringList splitDvtRecord(const QString &line);

// A document record whose client was found.
struct DvtDocumentRecord {
    int line = 0;  // from 1
    QStringList fields;
    int client = 0;  // Tpkodas
    QString clientName;
    // A payment's or receipt's paid-invoice lines (field 19 of them follow it
    // in the file); empty when the record is its own one line.
    QList<QStringList> details;
};

struct DvtImportResult {
    int fileErrorCode = 0;  // 22: missing file
    QString fileError;
    // Refusals: a value that is not what its field takes (nothing written),
    // a document whose client is unknown (that record passed over).
    ImportReport report;
    int clientsAdded = 0;
    bool written = false;  // false when a bad value stopped the file
    QList<DvtDocumentRecord> documents;
    int documentsFormed = 0;
    bool cancelled = false;
    int finishingCode() const { return fileErrorCode ? fileErrorCode : report.finishingCode(); }
};

// Reads the whole file and checks every value first: any record that cannot
// be read refuses the file (its line named) and nothing is written. Then the
// client cards are written in one transaction, in file order, so a document
// finds a client carded above it.
DvtImportResult ImportDvtClientsAndRecords(const QString &dataFolder, const QString &path,
                                           const std::function<void()> &beforeCommit = {});

}  // namespace exchange
