// "Eksportas į Michelin" (TfEksportMichelin): the ledger balances at a date
// summed per account (its first four characters), object and, for accounts
// whose type carries them, project, one fixed-layout record per balance,
// Windows-1257, CR LF.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

struct MichelinBalance {
    QString BSask;    // the first four characters of the account
    QString Projekt;  // the first four characters of the project's name ("" without)
    QString Objekt;   // the first six characters of the object's name
    QString Pozymis;  // "1" without project, "0" with
    double Suma = 0;  // debit less credit
};

// The balances of the ledger lines dated on or before `date` (yyyy.mm.dd),
// in the order of account, project, object and mark (case-insensitive).
// One grouped read of the ledger; accounts, objects and projects looked up
// in dictionaries read once.
QList<MichelinBalance> MichelinBalances(const QString &dataFolder, const QString &date);

// The file's bytes (Windows-1257, CR LF): a record per balance whose |Suma|
// > 0.009, its pieces of fixed width (in bytes) with the separator text
// between them; `date` yyyy.mm.dd.
QByteArray MichelinBytes(const QList<MichelinBalance> &balances, const QString &date, const QString &separator);

struct MichelinExportResult {
    bool written = false;
    QString message;  // what the window shows on failure
    QString file;
    int records = 0;
};

// "Eksportuoti": the file of the settings (a bare name or relative path in
// the work folder; its folder must exist and be none of the own ones).
MichelinExportResult ExportMichelin(const QString &dataFolder, const QString &file, const QString &date,
                                    const QString &separator);

}  // namespace exchange
