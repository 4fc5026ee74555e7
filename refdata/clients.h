// Clients (Pirktiek.db) with their bank accounts (tieksask.db) and their own
// departments (tiekpadal.db): the checks and writes the client card and the
// client list share.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace core {
class ChangeCache;
}

namespace refdata {

// The client card's save: the cached changes of the client (Pirktiek.db),
// then of its bank accounts (tieksask.db), then of its departments
// (tiekpadal.db), all in one write transaction. A key violation shows the
// failing table's own message, any other engine error its catalogue text;
// then nothing is written and every cache keeps its edits. extraWork runs
// in the same transaction after the caches.
bool SaveClientCaches(core::ChangeCache &client, core::ChangeCache &accounts, core::ChangeCache &departments,
                      const std::function<void()> &extraWork = {});
// The message of a repeated key in one of the three tables.
QString clientKeyViolationText(const QString &table);

// True when a purchase (pirkim1.db) or a sale (pard1.db) names the client;
// such a client may not be deleted. Only these two are looked at.
bool ClientHasDocuments(const QString &folder, qint64 client);

// Deletes the client, its bank accounts and its departments in one write
// transaction; an engine error rolls all of it back and propagates.
void DeleteClientWithDetails(const QString &folder, qint64 client);

// Another client that has this company code (blanks around it ignored), or
// none; an empty code has none.
std::optional<qint64> OtherClientWithCompanyCode(const QString &folder, const QString &companyCode,
                                                 qint64 client);
// The warning the card shows for it; the card still saves.
QString DuplicateCompanyCodeWarning(qint64 otherClient);

// What "Kopija" carries from a client: exactly TPav, Adres, Kontakt, Telef,
// Fax, Ksask1-Ksask4, Ikodas and Pnuol, and the bank code and account of at
// most the first 30 bank accounts in the account list's order.
inline constexpr int kMaxCopiedClientAccounts = 30;
struct ClientCopySource {
    QMap<QString, QVariant> fields;  // field name -> value
    struct Account {
        QString bank;
        QString account;
    };
    std::vector<Account> accounts;
};
// Empty fields when the client does not exist.
ClientCopySource ReadClientForCopy(const QString &folder, qint64 client);

// Deletes the department with its project and object links (padalprojekt,
// padalobjekt) in one write transaction. No document is checked.
void DeleteDepartmentWithLinks(const QString &folder, int department);

}  // namespace refdata
