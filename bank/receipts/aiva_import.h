// Receipts prepared by the AIVA program: a '~'-separated file of client cards
// ("99") and receipts ("4") naming both ledger accounts. A pure reader from
// the file's lines to records and error lines; the import adds the unknown
// clients and payment methods, checks every receipt, stages the good ones in
// the window's own work table and forms them, all in one write transaction.
#pragma once

#include "bank/receipts/receipt_forming.h"
#include "core/forward.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

class StatementTable;

struct AivaRecord {
    int line = 0;
    QStringList fields;  // fields[0] is field 1 (the record type)
    QString rest4;       // the line after field 4 (the protocol's "rest of the line")
    QString field(int n) const { return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString(); }
};

struct AivaFile {
    QList<AivaRecord> cards;     // "99"
    QList<AivaRecord> receipts;  // "4"
    QString stop;
};

// The fields of one line: each followed by '~'; what no '~' follows is no field.
QStringList SplitAivaLine(const QString &line);
// The file read as a stream, line by line (UTF-8 or Windows-1257 per line).
AivaFile ReadAivaFile(QIODevice &in, core::WorkProgress *progress = nullptr);

struct AivaImport {
    enum class Status { Imported, Stopped, Cancelled, Failed };
    Status status = Status::Imported;
    QString message;        // what the window shows at the end
    QStringList protocol;   // the records not imported and why
    int refused = 0;        // the records (cards, receipts) not imported
    int clientsAdded = 0;
    int methodsAdded = 0;
    QList<qint64> receipts; // the receipts formed
};

// "Importuoti": the file at path imported; the staged rows stay in `table`.
AivaImport ImportAivaFile(const QString &dataFolder, const QString &path, bool confirm, StatementTable &table,
                          core::WorkProgress *progress = nullptr);

}  // namespace bank
