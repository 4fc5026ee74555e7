// A client's bank accounts (tieksask.db) with their banks' names, and the
// client's main account, for the account pick window.
#pragma once

#include <QString>

#include <vector>

namespace refdata {

struct ClientBankAccount {
    QString bank;
    QString bankName;  // "" when the bank code is unknown
    QString account;
    QString debtAccount;
};

// In account order.
std::vector<ClientBankAccount> clientBankAccounts(const QString &folder, int client);
// The client's SaskNr1 of Pirktiek.db; "" when none.
QString clientMainAccount(const QString &folder, int client);

}  // namespace refdata
