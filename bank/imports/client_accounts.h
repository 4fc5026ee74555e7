// Client bank accounts from a workbook ("Klientų atsiskait.sąskaitų
// importas"): pairs of account and client (company code or client code)
// stored as the client's main account, or as a further account of its, in
// one write transaction; the rows that could not be stored listed.
#pragma once

#include <QString>
#include <QStringList>

namespace bank {

// The accounts one window handled (TableAsask + time tag in the work
// folder): an account met again is skipped.
class HandledAccounts {
public:
    explicit HandledAccounts(const QString &workFolder);
    ~HandledAccounts();
    HandledAccounts(const HandledAccounts &) = delete;
    HandledAccounts &operator=(const HandledAccounts &) = delete;
    QString folder() const { return folder_; }
    QString table() const { return table_; }

private:
    QString folder_;
    QString table_;
};

struct ClientAccountsImport {
    QString stop;       // the file is missing or no workbook: nothing read
    QStringList lines;  // "Neimportuotos atsisk. sąskaitos:" and a line per row not stored
    int stored = 0;     // main accounts set and further accounts added
};

// The bank code of an account: its characters 5 to 9.
QString AccountBankCode(const QString &account);

ClientAccountsImport ImportClientAccounts(const QString &dataFolder, HandledAccounts &handled, const QString &path);

}  // namespace bank
