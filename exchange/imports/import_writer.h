// What the imports write besides their documents, inside the transaction of
// the document (or file) that needs it.
#pragma once

#include "core/forward.h"
#include "documents/forward.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace exchange {

// The rows of the table whose key field holds one of the keys, read a few
// hundred keys per statement on the key's index; `visit` reads each row's
// columns in the order given ("MAX:Field" for the field's highest value,
// with groupBy the field to group by).
void rowsByKeys(const QString &folder, const QString &table, const QString &key, const QStringList &columns,
                const QVariantList &keys, const std::function<void(const db::Query &)> &visit,
                const QString &groupBy = QString());

// A client new to the company, from the fields of an import file.
struct NewClient {
    QString companyCode, name, vatPayerCode, street, address, phone, fax, email;
};
// The same with the accounts an import gives and the text its code comes from.
struct NewClientCard : NewClient {
    QString buyerAccount, bankAccount;  // Ksask1, SaskNr2 when given
    QString codeText;                   // the code's text when not the company code
};

// Appends the client: its code is the company code (or codeText) when that
// is a whole number no client has, else the highest code + 1. Returns the code.
int appendClient(const QString &dataFolder, const NewClient &client);
int appendClientCard(const QString &dataFolder, const NewClientCard &client);
// Inside the document's transaction: the client of the new client's company
// code (made by an earlier document of the run), else the client appended.
int clientForCompanyCode(const QString &dataFolder, const NewClientCard &client);

// Inside the document's transaction: the wanted number when the header table
// (and, for a document that posts, the ledger's operations of ledgerType)
// has it free, else the next free one; *moved says whether it moved.
qint64 freeDocumentNumber(const QString &folder, const documents::NumberSeries &series, qint64 wanted,
                          int ledgerType, bool *moved);

// Adds the amount to the account row of the document (the table's primary
// key: number, account, side and the zero or given analytics), a new row
// when there is none; newValues are written only into a new row.
void addAccountRow(const QString &folder, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round);

// The account-row tables of a run, each opened once for all its documents
// (an open prepares the cursor's statements, the most of a small document's
// cost).
class AccountRowTables {
public:
    explicit AccountRowTables(const QString &folder);
    ~AccountRowTables();
    AccountRowTables(const AccountRowTables &) = delete;
    AccountRowTables &operator=(const AccountRowTables &) = delete;
    db::Table &table(const char *name);

private:
    QString folder_;
    std::map<QString, std::unique_ptr<db::Table>> tables_;
};
// The same through the run's open tables.
void addAccountRow(AccountRowTables &tables, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round);
// The same on a table the caller holds open (and perhaps locked).
void addAccountRow(db::Table &table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round);

// Appends a row of the named fields (the others blank) by the table's fast
// path, the cursor left where it was: the row a post of the same fields
// would store.
void appendRow(db::Table &table, const QList<QPair<const char *, QVariant>> &values);

// freeDocumentNumber through cursors a run keeps open over the transactions
// of its documents (the series' table and the ledger's operations), opened
// at the first number.
class DocumentNumbers {
public:
    DocumentNumbers(const QString &folder, const documents::NumberSeries &series);
    ~DocumentNumbers();
    DocumentNumbers(const DocumentNumbers &) = delete;
    DocumentNumbers &operator=(const DocumentNumbers &) = delete;
    qint64 free(qint64 wanted, int ledgerType, bool *moved = nullptr);
    // For a run whose transactions only it writes into the series: the
    // series' highest number (and each ledger type's highest operation
    // number) read once per transaction and raised by every number given
    // out, so a wanted number above them is free without a look-up. The run
    // calls forget() before each transaction ends (another program may write
    // before the next).
    void keepHighest();
    void forget();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// documents::raiseTableCounter through a cursor a run keeps open.
class TableCounter {
public:
    TableCounter(const QString &folder, const QString &table, const QString &field);
    ~TableCounter();
    TableCounter(const TableCounter &) = delete;
    TableCounter &operator=(const TableCounter &) = delete;
    void raise(qint64 number);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The account rows of a document gathered, then written at flush() with
// one write a key: the rows addAccountRow would store one amount at a time.
class AccountRowBatch {
public:
    explicit AccountRowBatch(AccountRowTables &tables);
    ~AccountRowBatch();
    AccountRowBatch(const AccountRowBatch &) = delete;
    AccountRowBatch &operator=(const AccountRowBatch &) = delete;
    void add(const char *table, const QList<QPair<QString, QVariant>> &key,
             const QList<QPair<QString, QVariant>> &newValues, double amount, bool round);
    // The same on a table the caller holds open (and perhaps locked).
    void add(db::Table &table, const QList<QPair<QString, QVariant>> &key,
             const QList<QPair<QString, QVariant>> &newValues, double amount, bool round);
    // Inside the document's transaction; nothing is held afterwards.
    void flush();
    // Forgets what was gathered (the document was rolled back).
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// An entry line of a document's operation; a zero department, project or
// object is left empty.
core::OperationLine postingLine(const QString &account, int side, double amount, const QString &text,
                                int department = 0, int project = 0, int object = 0);

}  // namespace exchange
