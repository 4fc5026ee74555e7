/*
 * Holds the single company record as editable texts between a load and a save. Loading fills the
 * texts and remembers the stored type; the window changes them; saving writes them back in one
 * transaction and then refreshes the company values kept elsewhere in memory. The type has three
 * parts, the stored text, the choice shown and whether the user touched it, and the value written
 * depends on all of them.
 */
#include "refdata/company_data.h"

#include "core/database_open.h"
#include "core/error_messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace refdata {
namespace {

namespace imone = ddf::IMONE;
// One index reads across these three arrays: entry i of each belongs to the same bank tab.
const char *const kBankCodeFields[CompanyData::kBanks] = {imone::BKOD1, imone::BKOD2, imone::BKOD3, imone::BKOD4, imone::BKOD5};
const char *const kBankNameFields[CompanyData::kBanks] = {imone::BPAV1, imone::BPAV2, imone::BPAV3, imone::BPAV4, imone::BPAV5};
const char *const kAccountFields[CompanyData::kBanks] = {imone::ASASK1, imone::ASASK2, imone::ASASK3, imone::ASASK4, imone::ASASK5};

struct TextField {
    const char *name;
    int length;
};
// Indexed by the Text enum, so the entries must keep its order; moving one alone would load and
// save texts under the wrong field.
const TextField kTextFields[CompanyData::TextCount] = {
    {imone::IMPAV, 100},   {imone::IMADR, 100},  {imone::IMVAD, 40},       {imone::IMFIN, 40},
    {imone::Imkasa, 40},   {imone::IMKOD, 20},   {imone::PVMKODAS, 20},    {imone::SDRKOD, 20},
    {imone::RejestroNr, 100}, {imone::TELEF, 30}, {imone::FAX, 30},
};

QString trimmedText(db::Table &t, const char *field) { return t.field(field).asString().trimmed(); }

}  // namespace

const char *CompanyData::fieldOf(Text t) { return kTextFields[t].name; }
int CompanyData::lengthOf(Text t) { return kTextFields[t].length; }

CompanyData::CompanyData(const QString &dataFolder) : dataFolder_(dataFolder) {}

void CompanyData::load() {
    db::Table t(dataFolder_, ddf::IMONE::table_);
    t.open();
    t.first();
    // Without a record all texts become empty and the type falls to JointStock; saving then
    // creates the record.
    const bool row = !t.eof();
    for (int i = 0; i < TextCount; ++i) texts[i] = row ? trimmedText(t, kTextFields[i].name) : QString();
    for (int i = 0; i < kBanks; ++i) {
        bankCodes[i] = row ? trimmedText(t, kBankCodeFields[i]) : QString();
        bankNames[i] = row ? trimmedText(t, kBankNameFields[i]) : QString();
        accounts[i] = row ? trimmedText(t, kAccountFields[i]) : QString();
    }
    paymentOrders = row ? trimmedText(t, imone::mpavsk) : QString();
    storedType_ = row ? trimmedText(t, imone::Itipas) : QString();
    typeTouched_ = false;
    chosen_ = storedType_ == QLatin1String("3")   ? SoleProprietorship
              : storedType_ == QLatin1String("4") ? BudgetInstitution
                                                  : JointStock;
}

CompanyData::Type CompanyData::type() const { return chosen_; }

void CompanyData::setType(Type t) {
    chosen_ = t;
    // Choosing the type already shown counts as a touch as well: a stored "5" is shown as
    // JointStock, and setting JointStock turns it into "0" at the next save. Showing a loaded type
    // must therefore not go through here.
    typeTouched_ = true;
}

QString CompanyData::typeToStore() const {
    // Budget institutions of an older kind are kept as "5" until the user
    // picks a type here.
    if (!typeTouched_ && storedType_ == QLatin1String("5")) return storedType_;
    switch (chosen_) {
    case SoleProprietorship: return QStringLiteral("3");
    case BudgetInstitution: return QStringLiteral("4");
    case JointStock: break;
    }
    return QStringLiteral("0");
}

// The tab is used as an index unchecked and must be 0 to 4. The typed name is replaced only after
// the code has been found.
bool CompanyData::lookUpBank(int tab) {
    const QString code = bankCodes[tab].trimmed();
    if (code.isEmpty()) return false;
    db::Table banks(dataFolder_, ddf::banks::table_);
    banks.open();
    if (!banks.findKey({code})) return false;
    bankNames[tab] = trimmedText(banks, ddf::banks::BankInfo);
    return true;
}

bool CompanyData::save() {
    try {
        // Declared before the table and the edit guard, so on an exception those two are released
        // first and the transaction ends last, uncommitted.
        db::Transaction tx;
        db::Table t(dataFolder_, ddf::IMONE::table_);
        t.open();
        t.first();
        db::EditGuard g(t, t.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
        // Longer texts are cut to the field: 45 characters in Imkasa are stored as the first 40,
        // while the text in memory keeps all 45.
        for (int i = 0; i < TextCount; ++i) t.field(kTextFields[i].name).setValue(texts[i].left(kTextFields[i].length));
        for (int i = 0; i < kBanks; ++i) {
            t.field(kBankCodeFields[i]).setValue(bankCodes[i].trimmed());
            t.field(kBankNameFields[i]).setValue(bankNames[i]);
            t.field(kAccountFields[i]).setValue(accounts[i].trimmed());
        }
        // An empty number is stored as null, not passed on as text to be converted.
        if (paymentOrders.trimmed().isEmpty()) t.field(imone::mpavsk).clear();
        else t.field(imone::mpavsk).setAsString(paymentOrders.trimmed());
        t.field(imone::Itipas).setValue(typeToStore());
        g.post();
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    // This must come before the touched flag is reset. With "5" stored and JointStock picked, "0"
    // was written; resetting first would make typeToStore answer "5".
    storedType_ = typeToStore();
    typeTouched_ = false;
    // Runs only after the commit, so the values read again are the saved ones.
    core::loadCompanyData();
    return true;
}

}  // namespace refdata
