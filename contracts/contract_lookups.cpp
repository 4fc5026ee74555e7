/*
 * Resolves codes to records, prices and names for the contract and order editors, and splits
 * amounts by VAT code. The constructor loads all VAT codes into memory; goods and clients go
 * through the shared reference look-ups, and the small tables are opened anew for each call by
 * withRow. ClientPrices instead keeps its table open, for callers that price many lines for one
 * client. An absent table, row or code gives an empty result, not an error.
 */
#include "contracts/contract_lookups.h"

#include "core/lookups/reference_lookups.h"
#include "documents/amounts.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace contracts {

namespace {

QString ln(const char *s) { return QString::fromLatin1(s); }

// A look-up of one row by its primary key in a table of the folder; the
// table may be missing in an old database.
template <class Fn>
void withRow(const QString &folder, const char *table, const QVariantList &key, Fn fn) {
    if (!db::Folder::tableExists(folder, ln(table))) return;
    db::Table t(folder, ln(table));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey(key)) fn(t);
}

}  // namespace

// An amount of 121 with a contained rate of 21 splits into VAT 21 and net 100; the same amount
// under a code with added VAT stays net in full and the VAT comes on top.
VatSplit splitByVat(const VatCode *code, double amount) {
    VatSplit s;
    if (!code) {
        s.net = amount;
        return s;
    }
    if (code->hasAdded) {
        s.vat = documents::addedVat(amount, code->added);
        s.net = amount;
    } else {
        // A contained rate of -100 would make the divisor zero, so it counts as no VAT.
        s.vat = code->contained + 100 == 0 ? 0 : documents::containedVat(amount, code->contained);
        s.net = amount - s.vat;
    }
    return s;
}

ContractLookups::ContractLookups(const QString &dataFolder)
    : folder_(dataFolder), refs_(std::make_unique<core::ReferenceLookups>(dataFolder)) {
    namespace V = ddf::pvm;
    // Without the table vat_ stays empty, vat() finds no code, and splitByVat then treats amounts
    // as free of VAT.
    if (!db::Folder::tableExists(folder_, ln(V::table_))) return;
    db::Table t(folder_, ln(V::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        VatCode c;
        // Null and zero differ here: a PVMPr1 of 0 still makes this a code with VAT on top, while
        // a null one switches to the contained rate.
        c.hasAdded = !t.field(ln(V::PVMPr1)).isNull();
        c.added = t.field(ln(V::PVMPr1)).asFloat();
        c.contained = t.field(ln(V::PVMPr2)).asFloat();
        vat_.insert(int(t.field(ln(V::PVMKod)).asInteger()), c);
    }
}

ContractLookups::~ContractLookups() = default;

// The pointer leads into vat_, which is filled only in the constructor, so it holds as long as
// this object lives.
const VatCode *ContractLookups::vat(int code) const {
    auto it = vat_.constFind(code);
    return it == vat_.constEnd() ? nullptr : &it.value();
}

std::optional<core::CurrentGoodsRecord> ContractLookups::goods(int code) {
    if (code == 0) return std::nullopt;
    return refs_->findGoodsItem(code);
}

std::optional<core::CurrentClientRecord> ContractLookups::client(int code) {
    if (code == 0) return std::nullopt;
    return refs_->findClient(code);
}

std::optional<double> ContractLookups::clientPrice(int goods, int client) {
    return ClientPrices(*this, client).of(goods);
}

ClientPrices::ClientPrices(ContractLookups &lookups, int client) {
    const std::optional<core::CurrentClientRecord> c = lookups.client(client);
    // With no client, no price list or no price table, prices_ stays unset and of() answers none
    // for all goods.
    if (!c || c->PriceList == 0 || !db::Folder::tableExists(lookups.folder_, ln(ddf::kainos::table_))) return;
    priceList_ = c->PriceList;
    prices_ = std::make_unique<db::Table>(lookups.folder_, ln(ddf::kainos::table_));
    prices_->open(db::OpenMode::ReadOnly);
}

ClientPrices::~ClientPrices() = default;

std::optional<double> ClientPrices::of(int goods) {
    // The key is goods code first, then price list; the table stays open between calls, so each
    // price costs one key search.
    if (!prices_ || !prices_->findKey({goods, priceList_})) return std::nullopt;
    return prices_->field(ln(ddf::kainos::Kaina)).asFloat();
}

std::optional<ContractKindRow> ContractLookups::kind(bool orders, int code) {
    namespace K = ddf::sutrusys;
    std::optional<ContractKindRow> out;
    const QVariant pirkPard = orders ? QVariant(2) : QVariant();
    // The code is searched as text, because Kodas is a text field, and a null PirkPard selects the
    // contract kinds.
    withRow(folder_, K::table_, {pirkPard, QString::number(code)}, [&](db::Table &t) {
        ContractKindRow r;
        r.periodiskumas = int(t.field(ln(K::Periodiskumas)).asInteger());
        r.mter = t.field(ln(K::MTer)).asString().trimmed();
        r.name = t.field(ln(K::Pavadinimas)).asString();
        out = r;
    });
    return out;
}

QString ContractLookups::clientDepartmentName(int client, int department) {
    QString name;
    if (client == 0 || department == 0) return name;
    withRow(folder_, ddf::tiekpadal::table_, {client, department},
            [&](db::Table &t) { name = t.field(ln(ddf::tiekpadal::Pavadinimas)).asString(); });
    return name;
}

QString ContractLookups::personName(int code) {
    QString name;
    if (code == 0) return name;
    withRow(folder_, ddf::asmenys::table_, {code},
            [&](db::Table &t) { name = t.field(ln(ddf::asmenys::Pava)).asString(); });
    return name;
}

QString ContractLookups::currencySign(int code) {
    QString sign;
    withRow(folder_, ddf::valiuta::table_, {code},
            [&](db::Table &t) { sign = t.field(ln(ddf::valiuta::Zenklas)).asString(); });
    return sign;
}

QString ContractLookups::driverName(const QString &code) {
    QString name;
    bool ok = false;
    // Drivers are held in documents as text; a blank or non-numeric code such as "12a" gives an
    // empty name.
    const int c = code.trimmed().toInt(&ok);
    if (!ok) return name;
    withRow(folder_, ddf::Vairuotojai::table_, {c},
            [&](db::Table &t) { name = t.field(ln(ddf::Vairuotojai::Pavarde)).asString(); });
    return name;
}

QString ContractLookups::departmentName(int code) {
    QString name;
    if (code == 0) return name;
    withRow(folder_, ddf::Padal::table_, {code},
            [&](db::Table &t) { name = t.field(ln(ddf::Padal::Pava)).asString(); });
    return name;
}

}  // namespace contracts
