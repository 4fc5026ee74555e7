// "Duomenų eksportas sutarčių analizei" (TfEksportSutart): nine ";" files for
// a contract-analysis program: the dictionaries (accounts, projects, objects,
// employees, departments), the services and clients of the contracts, the
// sales contract lines of each contract's newest version with their
// responsible persons, and the period's sales-invoice income per contract
// (each invoice line under the version valid at the invoice's date).
// Windows-1257, CR LF, every value followed by ";", lines written whole.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

struct ContractAnalysisFile {
    QString name;  // "PSKSASK.TXT", ...
    QByteArray bytes;
};

// The nine files in the order they are written.
QList<ContractAnalysisFile> ContractAnalysisFiles(const QString &dataFolder, const QString &from, const QString &to);

struct ContractAnalysisResult {
    bool written = false;
    QString message;  // what the window shows on failure
    QStringList files;  // written so far
};

// "Eksportuoti": the files into the folder (joined as paths); an empty text
// "Nenurodytas eksporto failų adresas!", a missing (or the data or program)
// folder "Klaidingas eksporto failų adresas!". A file that cannot be
// written stops the run; those before it stay.
ContractAnalysisResult ExportContractAnalysis(const QString &dataFolder, const QString &folder, const QString &from,
                                              const QString &to);

}  // namespace exchange
