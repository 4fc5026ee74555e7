/*
 * Reads a client's bank accounts and its main account, opening a query or table of its own on each
 * call and keeping nothing between calls. The account list comes from one joined query in account
 * order, the main account from an indexed seek in the client table.
 */
#include "refdata/client_bank_accounts.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace refdata {

std::vector<ClientBankAccount> clientBankAccounts(const QString &folder, int client) {
    using namespace ddf::tieksask;
    // The left join keeps an account whose bank code is missing from the bank table; its name then
    // reads as empty text.
    db::Query q(folder);
    // The client is a bound value, never spliced into the text.
    q.prepare(QStringLiteral("SELECT a.%1, b.%2, a.%3, a.%4 FROM %5 a LEFT JOIN %6 b ON b.%7 = a.%1 "
                             "WHERE a.%8 = :client ORDER BY a.%3")
                  .arg(QString::fromLatin1(Bankas), QString::fromLatin1(ddf::banks::BankInfo),
                       QString::fromLatin1(Saskaita), QString::fromLatin1(SkoluSask),
                       db::Folder::sqlName(folder, QString::fromLatin1(table_)),
                       db::Folder::sqlName(folder, QString::fromLatin1(ddf::banks::table_)),
                       QString::fromLatin1(ddf::banks::BankCode), QString::fromLatin1(Tiekejas)));
    q.bind(QStringLiteral(":client"), client);
    q.exec();
    std::vector<ClientBankAccount> out;
    // Filled by position: the SELECT order must match the field order of ClientBankAccount.
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    q.close();
    return out;
}

QString clientMainAccount(const QString &folder, int client) {
    db::Table t(folder, QString::fromLatin1(ddf::Pirktiek::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QString::fromLatin1(ddf::Pirktiek::Tpkodas));
    return t.findKey({client}) ? t.field(ddf::Pirktiek::Sasknr1).asString() : QString();
}

}  // namespace refdata
