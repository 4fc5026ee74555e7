// What the imports write besides their documents, inside the transaction of
// the document (or file) that needs it.
#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace core {
struct OperationLine;
}
namespace db {
class Query;
class Table;
}
namespace documents {
struct NumberSeries;
}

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

// Appends the client: its code is the company code when that is a whole
// number no client has, else the highest code + 1. Returns the code.
int appendClient(const QString &dataFolder, const NewClient &client);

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

// An entry line of a document's operation; a zero department, project or
// object is left empty.
core::OperationLine postingLine(const QString &account, int side, double amount, const QString &text,
                                int department = 0, int project = 0, int object = 0);

}  // namespace exchange
