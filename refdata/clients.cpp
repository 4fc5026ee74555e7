/*
 * Checks, saves, copies and deletes clients together with the rows that hang on them in other
 * tables. Lookups open their tables read-only and leave the decision to the caller, so the
 * document check has to be made before a client is deleted, as the deletion does not repeat it.
 * Both deletions share one helper that empties a table of one key, and each wraps its tables in a
 * single transaction.
 */
#include "refdata/clients.h"

#include "core/dictionary/change_cache.h"
#include "core/error_messages.h"
#include "core/prompts.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "refdata/model_helpers.h"

namespace refdata {

namespace {

QString clientName(const char *name) { return QString::fromLatin1(name); }

// True when the table has a row whose leading index field is value.
bool namedIn(const QString &folder, const char *table, const char *indexFields, qint64 value) {
    // A data folder without the table counts as having no such document, instead of failing at the
    // open.
    if (!db::Folder::tableExists(folder, clientName(table))) return false;
    db::Table t(folder, clientName(table));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(clientName(indexFields));
    return t.findKey({value});
}

// Removes every row of the table whose leading key fields are key.
void removeAll(const QString &folder, const char *table, const QVariantList &key) {
    // The key may be just the leading part of the index, so one client code matches all accounts
    // or departments of that client. The search starts anew after each removal and ends when no
    // row matches; a key without rows removes nothing.
    db::Table t(folder, clientName(table));
    t.open();
    t.setIndex(QString());
    while (t.findKey(key)) t.remove();
}

}  // namespace

QString clientKeyViolationText(const QString &table) {
    // Letter case is ignored, so the table name may arrive in either case. Names other than these
    // two, the client table included, get the general text about codes.
    if (table.compare(clientName(ddf::tieksask::table_), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių sąskaitų.");
    if (table.compare(clientName(ddf::tiekpadal::table_), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių padalinių.");
    return QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų.");
}

bool SaveClientCaches(core::ChangeCache &client, core::ChangeCache &accounts, core::ChangeCache &departments,
                      const std::function<void()> &extraWork) {
    return SaveSucceeded(core::ChangeCache::apply({&client, &accounts, &departments}, extraWork),
                         [](const QString &table) { core::ShowMessageBox(2, clientKeyViolationText(table)); });
}

bool ClientHasDocuments(const QString &folder, qint64 client) {
    return namedIn(folder, ddf::pirkim1::table_, "TpKodas", client) ||
           namedIn(folder, "pard1.db", "TpKodas", client);
}

void DeleteClientWithDetails(const QString &folder, qint64 client) {
    db::Transaction transaction;
    // The detail tables come first and the client row last. The commit is reached only after all
    // three are emptied; an error in between leaves the transaction uncommitted.
    for (const char *table : {ddf::tieksask::table_, ddf::tiekpadal::table_, ddf::Pirktiek::table_})
        removeAll(folder, table, {client});
    transaction.commit();
}

std::optional<qint64> OtherClientWithCompanyCode(const QString &folder, const QString &companyCode,
                                                 qint64 client) {
    const QString code = companyCode.trimmed();
    if (code.isEmpty()) return std::nullopt;
    db::Table t(folder, clientName(ddf::Pirktiek::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(clientName(ddf::Pirktiek::Ikodas));
    t.setRange({code}, {code});
    // The client's own row lies in the range too and is passed over. If clients 7 and 12 share a
    // code, asking for 7 gives 12 and asking for 12 gives 7. The first other client found is
    // enough.
    for (t.first(); !t.eof(); t.next()) {
        const qint64 other = t.field(clientName(ddf::Pirktiek::Tpkodas)).asInteger();
        if (other != client) return other;
    }
    return std::nullopt;
}

QString DuplicateCompanyCodeWarning(qint64 otherClient) {
    return QStringLiteral("Klientas ") + QString::number(otherClient) + QStringLiteral(" yra su šiuo įmonės kodu!");
}

ClientCopySource ReadClientForCopy(const QString &folder, qint64 client) {
    namespace P = ddf::Pirktiek;
    ClientCopySource copy;
    db::Table c(folder, clientName(P::table_));
    c.open(db::OpenMode::ReadOnly);
    if (!c.findKey({client})) return copy;
    // The client's code, Tpkodas, is not in this list, so the copy has to be given a code of its
    // own.
    for (const char *f : {P::TPav, P::Adres, P::Kontakt, P::Telef, P::Fax, P::Ksask1, P::Ksask2, P::Ksask3,
                          P::Ksask4, P::Ikodas, P::Pnuol}) {
        const db::Field field = c.field(clientName(f));
        copy.fields.insert(clientName(f), field.value());
    }
    db::Table a(folder, clientName(ddf::tieksask::table_));
    a.open(db::OpenMode::ReadOnly);
    a.setIndex(QString());
    a.setRange({client}, {client});
    // The size is tested before a row is read, so 30 accounts are taken at most and a client with
    // fewer ends the loop at the end of its range.
    for (a.first(); !a.eof() && copy.accounts.size() < size_t(kMaxCopiedClientAccounts); a.next())
        copy.accounts.push_back({a.field(clientName(ddf::tieksask::Bankas)).asString(),
                                 a.field(clientName(ddf::tieksask::Saskaita)).asString()});
    return copy;
}

void DeleteDepartmentWithLinks(const QString &folder, int department) {
    db::Transaction transaction;
    // The links go before the department itself, in the same transaction, so a failure part way
    // does not leave a department stripped of its links.
    for (const char *table : {ddf::padalprojekt::table_, ddf::padalobjekt::table_, ddf::Padal::table_})
        removeAll(folder, table, {department});
    transaction.commit();
}

}  // namespace refdata
