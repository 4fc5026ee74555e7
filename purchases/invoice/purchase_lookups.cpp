/*
 * Reads accounts, VAT codes, cost codes, goods, departments and clients and keeps the answers in
 * hashes while the object lives. A lookup tries its hash first and goes to the database on a miss;
 * the answer is stored either way, so a key that was not found is not searched again. Later
 * changes in the tables therefore stay unseen for kept keys until reset() empties the hashes and
 * closes the lookup tables.
 */
#include "purchases/invoice/purchase_lookups.h"

#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QHash>

namespace purchases {

namespace {

QString plName(const char *name) { return QString::fromLatin1(name); }

}  // namespace

struct DbPurchaseLookups::Impl {
    explicit Impl(const QString &f) : folder(f), refs(f) {}
    QString folder;
    core::ReferenceLookups refs;
    QHash<QString, std::optional<QString>> accounts;  // name when it exists
    QHash<int, std::optional<VatCode>> vat;
    QHash<int, std::optional<core::CurrentClientRecord>> clients;
    QHash<int, std::optional<core::CurrentGoodsRecord>> goods;
    QHash<int, std::optional<core::CurrentDepartmentRecord>> departments;
    QHash<QString, std::optional<CostCode>> costs;

    // Worked out at each read, so an empty folder follows the session, but values kept from an
    // earlier folder remain until reset().
    QString dataFolder() const { return folder.isEmpty() ? core::session().dataFolder : folder; }

    // The reference points into the hash and holds until the next insert or clear, so callers copy
    // from it at once. The account must come trimmed, as it is the key.
    const std::optional<QString> &account(const QString &a) {
        auto it = accounts.find(a);
        if (it != accounts.end()) return *it;
        std::optional<QString> name;
        db::Table t(dataFolder(), plName(ddf::SASK::table_));
        t.open(db::OpenMode::ReadOnly);
        // An account with a blank name gives an empty string, not an empty optional; accountExists
        // depends on that difference.
        if (t.findKey({a})) name = t.field(plName(ddf::SASK::SAPAV)).asString();
        return *accounts.insert(a, name);
    }
};

DbPurchaseLookups::DbPurchaseLookups(const QString &dataFolder) : d(std::make_unique<Impl>(dataFolder)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
DbPurchaseLookups::~DbPurchaseLookups() { d->refs.CloseLookupTables(); }

void DbPurchaseLookups::reset() {
    d->accounts.clear();
    d->vat.clear();
    d->clients.clear();
    d->goods.clear();
    d->departments.clear();
    d->costs.clear();
    d->refs.CloseLookupTables();
}

bool DbPurchaseLookups::accountExists(const QString &account) {
    const QString a = account.trimmed();
    return !a.isEmpty() && d->account(a).has_value();
}

// An unknown account and one without a name both give an empty string; accountExists tells them
// apart.
QString DbPurchaseLookups::accountName(const QString &account) {
    const QString a = account.trimmed();
    return a.isEmpty() ? QString() : d->account(a).value_or(QString());
}

std::optional<VatCode> DbPurchaseLookups::vatCode(int code) {
    auto it = d->vat.find(code);
    if (it != d->vat.end()) return *it;
    std::optional<VatCode> v;
    db::Table t(d->dataFolder(), plName(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({code})) {
        VatCode c;
        c.code = code;
        c.Pvmpr1 = t.field(plName(ddf::pvm::PVMPr1)).asFloat();
        c.Pvmpr2 = t.field(plName(ddf::pvm::PVMPr2)).asFloat();
        c.Pvmpirk = t.field(plName(ddf::pvm::Pvmpirk)).asString().trimmed();
        c.Pvmpard = t.field(plName(ddf::pvm::Pvmpard)).asString().trimmed();
        v = c;
    }
    return *d->vat.insert(code, v);
}

std::optional<core::CurrentGoodsRecord> DbPurchaseLookups::goodsItem(int code) {
    auto it = d->goods.find(code);
    if (it != d->goods.end()) return *it;
    return *d->goods.insert(code, d->refs.findGoodsItem(code));
}

std::optional<core::CurrentDepartmentRecord> DbPurchaseLookups::department(int code) {
    auto it = d->departments.find(code);
    if (it != d->departments.end()) return *it;
    return *d->departments.insert(code, d->refs.findDepartment(code));
}

std::optional<core::CurrentClientRecord> DbPurchaseLookups::client(int code) {
    auto it = d->clients.find(code);
    if (it != d->clients.end()) return *it;
    return *d->clients.insert(code, d->refs.findClient(code));
}

std::optional<CostCode> DbPurchaseLookups::costCode(const QString &code) {
    const QString k = code.trimmed();
    auto it = d->costs.find(k);
    if (it != d->costs.end()) return *it;
    std::optional<CostCode> c;
    db::Table t(d->dataFolder(), plName(ddf::Islaidos::table_));
    t.open(db::OpenMode::ReadOnly);
    // A blank code is not searched for and is kept as missing under the empty key.
    if (!k.isEmpty() && t.findKey({k})) {
        CostCode r;
        r.Kodas = k;
        r.Turinys = t.field(plName(ddf::Islaidos::Turinys)).asString();
        r.Bsask = t.field(plName(ddf::Islaidos::Bsask)).asString().trimmed();
        r.PVM = int(t.field(plName(ddf::Islaidos::PVM)).asInteger());
        c = r;
    }
    return *d->costs.insert(k, c);
}

}  // namespace purchases
