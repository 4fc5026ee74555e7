/*
 * Loads, checks and saves the default accounts and last document numbers of one side, purchase or
 * sales. An account's role is a number on its SASK row, 101 for index 0 and upward, and load()
 * fills the accounts from those roles, not from the settings record's slots. Numbers live in the
 * settings record or in param.db, as placeOf() decides, and loaded_ keeps them as read so that
 * unchanged ones are not written. save() checks the VAT code, writes in one transaction, then
 * refreshes loaded_ and the shared company settings. Call load() first: saving a fresh object
 * would clear the roles and tag none.
 */
#include "refdata/default_accounts.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace refdata {
namespace {

using Side = DefaultAccounts::Side;

struct NumberingRecord {
    int kodas;
    // Must stay within Latin-1, as load() converts it with fromLatin1.
    const char *name;
};

// The param.db numbering records each side shows.
std::vector<NumberingRecord> numberingRecords(Side side) {
    if (side == Side::Purchase) return {{102, "Isanks.pirk.fakturu numeracija"}};
    return {{103, "Isanks.pard.fakturu numeracija"},
            {104, "Nurasymu numeracija"},
            {105, "Vid.judejimu numeracija"},
            {106, "Pard.fakturu dokumentu numeracija"}};
}

// Where a number edit is kept: a field of the settings record, or a field of
// a param.db record.
struct NumberPlace {
    int param;          // 0: the settings record
    const char *field;
    bool integer;       // stored as an integer text ("007" -> "7", else "0")
};

// A new Number needs a case here, or it ends at the empty field name below. Its position in the
// enum matters too: numberBelongsTo() splits the sides by order, with ImportVatClient as the last
// purchase number.
NumberPlace placeOf(DefaultAccounts::Number n) {
    using D = DefaultAccounts;
    switch (n) {
    case D::PurchaseInvoiceNr: return {0, ddf::PIRKSASK::Faktnr, false};
    case D::PurchaseBookNr: return {0, ddf::PIRKSASK::Knygnr, false};
    case D::PaymentNr: return {0, ddf::PIRKSASK::Moknr, false};
    case D::PurchasePrepayNr: return {102, ddf::param::Pav2, false};
    case D::ImportVatClient: return {0, ddf::PIRKSASK::PavNr, false};
    case D::SalesInvoiceNr: return {0, ddf::PARDSASK::Faktnr, false};
    case D::SalesPrepayNr: return {103, ddf::param::Pav2, false};
    case D::ReceiptNr: return {0, ddf::PARDSASK::Moknr, false};
    case D::SalesReturnNr: return {0, ddf::PARDSASK::Knygnr, false};
    case D::WriteOffNr: return {104, ddf::param::Pav2, false};
    case D::MovementNr: return {105, ddf::param::Pav2, false};
    case D::DocumentSeries: return {106, ddf::param::Lauk1, false};
    case D::DocumentNumber: return {106, ddf::param::Lauk2, true};
    case D::DocumentNumberLength: return {106, ddf::param::Pav2, false};
    case D::NumberCount: break;
    }
    return {0, "", false};
}

const char *settingsTable(Side side) { return side == Side::Purchase ? ddf::PIRKSASK::table_ : ddf::PARDSASK::table_; }
// The two sides keep their roles in separate columns of the same rows, so one account can serve
// both and resetting one side leaves the other's roles in place.
const char *roleField(Side side) { return side == Side::Purchase ? ddf::SASK::Poz1 : ddf::SASK::Poz2; }

// Roles in the order they are tagged; the advance role is skipped when its
// account equals the first role's.
std::vector<int> tagOrder(Side side) {
    // A row holds one role per side, so an account entered for two roles keeps the one tagged
    // last. Here 105 follows 107: an account shared by 105 and 106 ends as 105.
    if (side == Side::Purchase) return {101, 102, 103, 104, 106, 107, 105, 108, 109, 110, 111, 112, 113, 114, 115};
    std::vector<int> r;
    for (int i = 101; i <= 117; ++i) r.push_back(i);
    return r;
}

// The code is the text before the first blank, so "2710 Goods" gives "2710"; blank text gives an
// empty code.
QString accountOf(const QString &edit) { return edit.trimmed().section(u' ', 0, 0); }

// Empty text, text that is not a number and values beyond 64 bits all become "0".
QString integerText(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return QString::number(ok ? v : 0);
}

}  // namespace

DefaultAccounts::DefaultAccounts(Side side, const QString &dataFolder)
    : side_(side), dataFolder_(dataFolder) {
    // load(), tagRoles() and the advance lookup index this vector without a bounds check, so code
    // that fills it from outside must keep its size at accountCount().
    accounts.resize(size_t(accountCount()));
}

// Account i starts at character i * 10, so empty accounts must still take their ten blanks.
// Fifteen purchase accounts give 150 characters.
QString DefaultAccounts::slotText(const std::vector<QString> &accounts) {
    QString s;
    for (const QString &a : accounts) s += a.left(kSlot).leftJustified(kSlot, u' ');
    return s;
}

// Index 2 reads characters 20 to 29. A text too short to reach the slot gives an empty account.
QString DefaultAccounts::slotAccount(const QString &text, int index) {
    return text.mid(index * kSlot, kSlot).trimmed().section(u' ', 0, 0);
}

void DefaultAccounts::load() {
    {
        // The numbering records shown here exist from the first opening on.
        db::Transaction tx;
        db::Table param(dataFolder_, ddf::param::table_);
        param.open();
        for (const NumberingRecord &r : numberingRecords(side_)) {
            if (param.findKey({r.kodas})) continue;
            db::EditGuard g(param, db::EditGuard::Start::Insert);
            param.field(ddf::param::Kodas).setValue(r.kodas);
            param.field(ddf::param::Pavadinimas).setValue(QString::fromLatin1(r.name));
            // Pav2 of record 106 is the DocumentNumberLength edit, which therefore starts at 1 on
            // a new record.
            if (r.kodas == 106) param.field(ddf::param::Pav2).setValue(QStringLiteral("1"));
            g.post();
        }
        tx.commit();
    }

    std::fill(accounts.begin(), accounts.end(), QString());
    db::Query q(dataFolder_);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 BETWEEN 101 AND :last ORDER BY %1")
                  .arg(ddf::SASK::BSASK, roleField(side_), db::Folder::sqlName(dataFolder_, ddf::SASK::table_)));
    // 115 for purchase and 117 for sales, which keeps the index computed below inside accounts.
    q.bind(QStringLiteral("last"), 100 + accountCount());
    q.exec();
    for (; !q.eof(); q.next()) {
        const int i = q.value(1).toInt() - 101;
        // Rows arrive in account order, so when several carry the same role the first account is
        // taken and the others are ignored.
        if (accounts[size_t(i)].isEmpty()) accounts[size_t(i)] = q.value(0).toString().trimmed();
    }
    // tagRoles() leaves the advance role untagged when its account equals the first one, so an
    // absent role is read back as that account.
    if (accounts[size_t(advanceIndex())].isEmpty()) accounts[size_t(advanceIndex())] = accounts[0];

    db::Table settings(dataFolder_, settingsTable(side_));
    settings.open();
    settings.first();
    db::Table param(dataFolder_, ddf::param::table_);
    param.open();
    for (int n = 0; n < NumberCount; ++n) {
        numbers[n].clear();
        if (!numberBelongsTo(Number(n), side_)) continue;
        const NumberPlace p = placeOf(Number(n));
        if (p.param == 0) {
            if (!settings.eof()) numbers[n] = settings.field(p.field).asString().trimmed();
        } else if (param.findKey({p.param})) {
            numbers[n] = param.field(p.field).asString().trimmed();
        }
        // A number whose record was not found is remembered as empty, so typing one in still
        // counts as a change.
        loaded_[n] = numbers[n];
    }
    vatCode.clear();
    if (side_ == Side::Purchase && !settings.eof()) vatCode = settings.field(ddf::PIRKSASK::Pvmkod).asString().trimmed();
}

QString DefaultAccounts::limitAccount(const QString &text) const {
    if (text.size() <= kSlot) return text;
    core::ShowErrorByCode(21, QString::number(kSlot));
    return text.left(kSlot);
}

// Looks up the code before the first blank. The result does not hold up a save: validate() looks
// at the VAT code alone.
bool DefaultAccounts::checkAccount(const QString &text) const {
    const QString code = accountOf(text);
    if (code.isEmpty()) return true;
    db::Table sask(dataFolder_, ddf::SASK::table_);
    sask.open();
    if (sask.findKey({code})) return true;
    core::ShowErrorByCode(8, code);
    return false;
}

// Just the purchase VAT code can refuse a save here: it must be an integer and a key of the pvm
// table, while an empty one passes. It runs before the transaction is opened.
bool DefaultAccounts::validate() {
    if (side_ != Side::Purchase || vatCode.trimmed().isEmpty()) return true;
    bool ok = false;
    const int code = vatCode.trimmed().toInt(&ok);
    if (ok) {
        db::Table pvm(dataFolder_, ddf::pvm::table_);
        pvm.open();
        if (pvm.findKey({code})) return true;
    }
    core::ShowErrorByCode(7, vatCode.trimmed());
    failedEdit_ = accountCount();  // the VAT code edit follows the accounts
    return false;
}

void DefaultAccounts::writeNumberingRecords() {
    db::Table param(dataFolder_, ddf::param::table_);
    param.open();
    for (int n = 0; n < NumberCount; ++n) {
        // Comparing with loaded_ keeps an untouched edit from overwriting a number that another
        // workstation has raised since load().
        if (!numberBelongsTo(Number(n), side_) || numbers[n] == loaded_[n]) continue;
        const NumberPlace p = placeOf(Number(n));
        if (p.param == 0) continue;
        failedEdit_ = NumberCount + n;
        if (!param.findKey({p.param})) continue;
        db::EditGuard g(param);
        param.field(p.field).setAsString(p.integer ? integerText(numbers[n]) : numbers[n].trimmed());
        g.post();
    }
    // Reached when no write above threw; a DbError leaves failedEdit_ at the value last set in the
    // loop.
    failedEdit_ = -1;
}

void DefaultAccounts::tagRoles() {
    const char *role = roleField(side_);
    db::Query reset(dataFolder_);
    reset.prepare(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 <> 0")
                      .arg(db::Folder::sqlName(dataFolder_, ddf::SASK::table_), role));
    reset.exec();
    if (afterRolesReset) afterRolesReset();
    db::Table sask(dataFolder_, ddf::SASK::table_);
    sask.open();
    const QString first = accountOf(accounts[0]);
    for (int r : tagOrder(side_)) {
        const int i = r - 101;
        const QString code = accountOf(accounts[size_t(i)]);
        // Tagging the advance role on the first role's account would replace 101 on that row, and
        // the next load() would find no first account.
        if (code.isEmpty() || (i == advanceIndex() && code == first)) continue;
        // An account missing from SASK has no row to tag and is passed over, though slotText()
        // still puts it in the settings record.
        if (!sask.findKey({code})) continue;
        db::EditGuard g(sask);
        sask.field(role).setValue(r);
        g.post();
    }
}

void DefaultAccounts::writeSettingsRecord() {
    db::Table settings(dataFolder_, settingsTable(side_));
    settings.open();
    // Read inside the transaction: last numbers raised meanwhile by another
    // workstation stay unless changed here.
    settings.first();
    // An empty settings table gets its first record here; otherwise the existing first record is
    // edited.
    db::EditGuard g(settings, settings.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
    settings.field(side_ == Side::Purchase ? ddf::PIRKSASK::Sask : ddf::PARDSASK::Sask).setValue(slotText(accounts));
    if (side_ == Side::Purchase) {
        if (vatCode.trimmed().isEmpty()) settings.field(ddf::PIRKSASK::Pvmkod).clear();
        else settings.field(ddf::PIRKSASK::Pvmkod).setAsString(vatCode.trimmed());
    }
    for (int n = 0; n < NumberCount; ++n) {
        if (!numberBelongsTo(Number(n), side_) || numbers[n] == loaded_[n]) continue;
        const NumberPlace p = placeOf(Number(n));
        if (p.param != 0) continue;
        failedEdit_ = NumberCount + n;
        if (numbers[n].trimmed().isEmpty()) settings.field(p.field).clear();
        else settings.field(p.field).setAsString(numbers[n].trimmed());
    }
    failedEdit_ = -1;
    // The numbers have all been set by now, so an error from this post points to no edit.
    g.post();
}

bool DefaultAccounts::save() {
    failedEdit_ = -1;
    if (!validate()) return false;
    try {
        db::Transaction tx;
        writeNumberingRecords();
        tagRoles();
        writeSettingsRecord();
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    // Done after the commit, so that the next save() compares with what is now stored.
    for (int n = 0; n < NumberCount; ++n) loaded_[n] = numbers[n];
    core::CompanySettings &c = core::companySettings();
    // Passing the accounts through the slot text gives the shared settings the same cut at ten
    // characters and at the first blank as a reader of the stored record gets. The limits 15 and
    // 17 below must match accountCount().
    const QString text = slotText(accounts);
    if (side_ == Side::Purchase) {
        for (int i = 0; i < 15; ++i) c.purchaseAccounts[size_t(i)] = slotAccount(text, i);
    } else {
        for (int i = 0; i < 17; ++i) c.salesAccounts[size_t(i)] = slotAccount(text, i);
    }
    return true;
}

}  // namespace refdata
