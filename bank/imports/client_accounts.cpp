/*
 * Reads account and client pairs from the active sheet of a workbook and stores them on the
 * clients. A row's client is sought by company code first and by client code second. Accounts
 * already dealt with are kept in a work table that lives as long as its HandledAccounts object, so
 * several files read with one object share it. All writes of a file go into one transaction, and
 * an error on the way leaves none of them.
 */
#include "bank/imports/client_accounts.h"

#include "bank/work_tables.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook_reader.h"

#include <QFileInfo>

namespace bank {

namespace {

QString caTable(const char *name) { return QString::fromLatin1(name); }

db::TableDef handledDef() {
    db::TableDef d;
    d.fields = {workField("Asask", db::FieldType::Alpha, 30)};
    db::IndexDef primary;
    primary.name = QStringLiteral("Asask");
    primary.fields = {QStringLiteral("Asask")};
    primary.primary = primary.unique = true;
    d.indexes = {primary};
    return d;
}

}  // namespace

HandledAccounts::HandledAccounts(const QString &workFolder) : folder_(workFolder) {
    table_ = createWorkTable(folder_, QStringLiteral("TableAsask"), handledDef());
}

HandledAccounts::~HandledAccounts() { dropWorkTable(folder_, table_); }

// For example, LT001234500000000000 gives 12345. A text of four characters or fewer gives an empty
// code.
QString AccountBankCode(const QString &account) { return account.mid(4, 5); }

ClientAccountsImport ImportClientAccounts(const QString &dataFolder, HandledAccounts &handled, const QString &path) {
    ClientAccountsImport out;
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        out.stop = core::errorTextByCode(42, QString());
        return out;
    }
    excel::SheetCells sheet;
    try {
        sheet = excel::ReadActiveSheet(path);
    } catch (const excel::WorkbookReadError &e) {
        out.stop = QStringLiteral("Excel bylos ") + path + QStringLiteral(" nuskaityti nepavyko: ") + e.reason();
        return out;
    }
    out.lines << QStringLiteral("Neimportuotos atsisk. sąskaitos:");
    db::Transaction tx;
    db::Table done(handled.folder(), handled.table());
    done.open();
    db::Table byCompanyCode(dataFolder, caTable(ddf::Pirktiek::table_));
    byCompanyCode.open();
    byCompanyCode.setIndexFields(QStringLiteral("Ikodas"));
    db::Table byCode(dataFolder, caTable(ddf::Pirktiek::table_));
    byCode.open();
    db::Table further(dataFolder, caTable(ddf::tieksask::table_));
    further.open();
    // Rows are read from the first one, with no heading skipped, and the first empty account cell
    // ends the sheet.
    for (int row = 1;; ++row) {
        const QString account = sheet.text(row, 1).trimmed();
        if (account.isEmpty()) break;
        if (done.findKey({account})) continue;
        const QString client = sheet.text(row, 2).trimmed();
        const QString bankCode = AccountBankCode(account);
        if (client.isEmpty()) {
            out.lines << QStringLiteral("Nenurodytas kliento kodas, atsisk.sąskaita:  ") + account;
        } else if (byCompanyCode.findKey({client})) {
            // An empty main account is filled and never overwritten in this branch. A different
            // account becomes a further one, unless the client already has it; an account equal to
            // the main one changes nothing and is not counted.
            const QString main = byCompanyCode.field(QStringLiteral("Sasknr1")).asString().trimmed();
            const qint64 code = byCompanyCode.field(QStringLiteral("Tpkodas")).asInteger();
            if (main.isEmpty()) {
                db::EditGuard e(byCompanyCode);
                byCompanyCode.field(QStringLiteral("Sasknr1")).setAsString(account);
                byCompanyCode.field(QStringLiteral("Banki")).setAsString(bankCode);
                e.post();
                ++out.stored;
            } else if (main != account && !further.findKey({code, account})) {
                db::EditGuard e(further, db::EditGuard::Start::Insert);
                further.field(QStringLiteral("Tiekejas")).setAsInteger(code);
                further.field(QStringLiteral("Saskaita")).setAsString(account);
                further.field(QStringLiteral("Bankas")).setAsString(bankCode);
                e.post();
                ++out.stored;
            }
        } else {
            double read = 0;
            // The limit of fifteen digits keeps the number exact in a double, so the conversion to
            // qint64 below loses nothing.
            const bool whole = core::ReadFileField(client, core::FileNumberRule::whole().upTo(999999999999999.0), &read);
            const qint64 code = qint64(read);
            if (whole && byCode.findKey({code})) {
                // Found by its client code: the main account replaced.
                db::EditGuard e(byCode);
                byCode.field(QStringLiteral("Sasknr1")).setAsString(account);
                byCode.field(QStringLiteral("Banki")).setAsString(bankCode);
                e.post();
                ++out.stored;
            } else {
                out.lines << QStringLiteral("Nerastas klientas: ") + client;
            }
        }
        // Each row that gets this far is marked, stored or not, so the same account further down
        // is passed over.
        db::EditGuard e(done, db::EditGuard::Start::Insert);
        done.field(QStringLiteral("Asask")).setAsString(account);
        e.post();
    }
    tx.commit();
    return out;
}

}  // namespace bank
