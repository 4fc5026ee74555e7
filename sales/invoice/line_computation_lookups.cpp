/*
 * Supplies the sales computations with goods, departments, VAT codes, prices, accounts and excise
 * accounts from the company's tables. Goods items pass through a per-thread cache that works only
 * while a GoodsLookupBatch lives and is shared by every DbSalesLookups of that thread. The VAT
 * codes and the account answers are kept in the object itself until reset() drops them. List
 * prices and excise accounts are read from their tables on every call.
 */
#include "sales/invoice/line_computation_lookups.h"

#include "core/session_state.h"
#include "core/lookups/reference_lookups.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QHash>

namespace sales {

namespace {

QString lkName(const char *name)
{
    return QString::fromLatin1(name);
}

// The batches in force (0: none); the outermost one's end forgets the goods
// kept, so a later one reads the present dictionary.
thread_local int lkBatchDepth = 0;
// The goods items read in the batch in force, by folder and code: every
// reader of the batch (the save's checks, each line's recomputation) shares
// them.
thread_local QHash<QPair<QString, int>, std::optional<core::CurrentGoodsRecord>> lkBatchGoods;

}  // namespace

GoodsLookupBatch::GoodsLookupBatch()
{
    ++lkBatchDepth;
}

GoodsLookupBatch::~GoodsLookupBatch()
{
    // Batches may nest: an inner one ending takes the depth from 2 to 1 and keeps the goods for
    // the outer one, which clears them at 0.
    if (--lkBatchDepth == 0)
        lkBatchGoods.clear();
}

std::optional<core::CurrentGoodsRecord> GoodsLookupBatch::goodsItem(core::ReferenceLookups &refs, const QString &folder,
                                                                   int code)
{
    // Nothing is stored outside a batch, because no destructor would come to clear it.
    if (lkBatchDepth == 0)
        return refs.findGoodsItem(code);
    const QPair<QString, int> key(folder, code);
    const auto kept = lkBatchGoods.constFind(key);
    if (kept != lkBatchGoods.constEnd())
        return kept.value();
    // An item that was not found is kept too, as an empty optional, so the batch does not search
    // for it again.
    return *lkBatchGoods.insert(key, refs.findGoodsItem(code));
}

void GoodsLookupBatch::readAhead(core::ReferenceLookups &refs, const QString &folder, const QList<int> &codes) const
{
    QList<int> unread;
    for (const int code : codes)
        if (!lkBatchGoods.contains({folder, code}))
            unread << code;
    if (unread.isEmpty())
        return;
    // This needs a live batch object, so a destructor is sure to clear what is stored here. A code
    // that the answer leaves out stays unread, and goodsItem looks it up singly.
    const QHash<int, std::optional<core::CurrentGoodsRecord>> read = refs.findGoodsItems(unread);
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        lkBatchGoods.insert({folder, it.key()}, it.value());
}

struct DbSalesLookups::Impl {
    explicit Impl(const QString &f) : folder(f), refs(f) {}
    QString folder;
    core::ReferenceLookups refs;
    std::optional<QList<VatRate>> rates;
    // Holds only accounts that exist, while accountKnown also keeps failed searches as false. A
    // true there must have its name here, so the two are filled and cleared together.
    QHash<QString, QString> accounts;  // existing accounts and their names
    QHash<QString, bool> accountKnown;

    // Worked out at each call, so an empty folder follows the session; rates and accounts already
    // kept stay until reset().
    QString dataFolder() const { return folder.isEmpty() ? core::session().dataFolder : folder; }
};

DbSalesLookups::DbSalesLookups(const QString &dataFolder) : d(std::make_unique<Impl>(dataFolder)) {}

DbSalesLookups::~DbSalesLookups() = default;

void DbSalesLookups::reset()
{
    d->rates.reset();
    d->accounts.clear();
    d->accountKnown.clear();
    // What the batch in force kept may be as old.
    lkBatchGoods.clear();
}

std::optional<core::CurrentGoodsRecord> DbSalesLookups::goodsItem(int code)
{
    return GoodsLookupBatch::goodsItem(d->refs, d->dataFolder(), code);
}

std::optional<core::CurrentDepartmentRecord> DbSalesLookups::department(int code)
{
    return d->refs.findDepartment(code);
}

QList<VatRate> DbSalesLookups::vatRates()
{
    // An empty table is a kept answer as well, since the optional is tested and not the list.
    if (d->rates)
        return *d->rates;
    QList<VatRate> out;
    db::Table t(d->dataFolder(), lkName(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    for (t.first(); !t.eof(); t.next()) {
        VatRate r;
        r.PVMKod = int(t.field(lkName(ddf::pvm::PVMKod)).asInteger());
        r.Pvmpr1 = t.field(lkName(ddf::pvm::PVMPr1)).asFloat();
        r.Pvmpr2 = t.field(lkName(ddf::pvm::PVMPr2)).asFloat();
        r.Pvmpard = t.field(lkName(ddf::pvm::Pvmpard)).asString().trimmed();
        out.append(r);
    }
    t.close();
    d->rates = out;
    return out;
}

std::optional<ListPrice> DbSalesLookups::listPrice(int goodsCode, int priceList)
{
    db::Table t(d->dataFolder(), lkName(ddf::kainos::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    if (!t.findKey({goodsCode, priceList}))
        return std::nullopt;
    ListPrice p;
    p.Kaina = t.field(lkName(ddf::kainos::Kaina)).asFloat();
    p.KainaSuPVM = t.field(lkName(ddf::kainos::KainaSuPVM)).asFloat();
    return p;
}

bool DbSalesLookups::accountExists(const QString &account)
{
    if (account.isEmpty())
        return false;
    const auto known = d->accountKnown.constFind(account);
    if (known != d->accountKnown.constEnd())
        return known.value();
    // Called for what it leaves in accountKnown; the value read next is there whether or not the
    // account was found.
    accountNames({account});
    return d->accountKnown.value(account);
}

QHash<QString, QString> DbSalesLookups::accountNames(const QStringList &accounts)
{
    QHash<QString, QString> out;
    QStringList missing;
    for (const QString &a : accounts) {
        if (a.isEmpty())
            continue;
        const auto known = d->accountKnown.constFind(a);
        if (known == d->accountKnown.constEnd())
            missing << a;
        else if (known.value())
            out.insert(a, d->accounts.value(a));
    }
    // The table is opened only when some account has no kept answer yet.
    if (!missing.isEmpty()) {
        db::Table t(d->dataFolder(), lkName(ddf::SASK::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndex(QString());
        for (const QString &a : missing) {
            const bool found = t.findKey({a});
            d->accountKnown.insert(a, found);
            if (found) {
                const QString name = t.field(lkName(ddf::SASK::SAPAV)).asString();
                d->accounts.insert(a, name);
                out.insert(a, name);
            }
        }
    }
    return out;
}

QHash<QString, QString> DbSalesLookups::exciseAccounts(const QStringList &codes)
{
    QHash<QString, QString> out;
    db::Table t(d->dataFolder(), lkName(ddf::Akcizai::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    for (const QString &c : codes)
        if (!c.isEmpty() && t.findKey({c}))
            out.insert(c, t.field(lkName(ddf::Akcizai::AkcizoBsask)).asString().trimmed());
    return out;
}

}  // namespace sales
