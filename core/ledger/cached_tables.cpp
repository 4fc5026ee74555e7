#include "core/ledger/cached_tables.h"

#include "core/session_state.h"
#include "platform/db/db.h"

namespace core {
namespace {

struct CachedTableInfo {
    const char *file;
    const char *indexFields;  // "" = primary
};

constexpr CachedTableInfo kCached[CachedTableCount] = {
    {"Buh1.db", "Dtip;Dnum"},
    {"buh2.db", "Dtip;Dnum;Sapoz;Bsask;Pkodas;Tekstas;Projekt;Objekt"},
    {"dkapm.db", ""},
    {"bh1.db", ""},
    {"bh2.db", "Bh1Nr"},
    {"Pirktiek.db", "Tpkodas"},
    {"pirktiekkat.db", ""},
    {"asmenys.db", "Kodas"},
    {"kainrst.db", ""},
    {"mokejim.db", "mkod"},
    {"Mter.db", "Kodas"},
    {"Padal.db", "Kodas"},
    {"prekes.db", "Prkodas"},
    {"Lentyna.db", "Lnr"},
    {"projekt.db", ""},
    {"objekt.db", ""},
};

}  // namespace

CachedTables::CachedTables(const QString &dataFolder)
    : fixedFolder_(dataFolder), tables_(new db::Table[CachedTableCount]) {}

CachedTables::~CachedTables() = default;

QString CachedTables::folder() const {
    return fixedFolder_.isEmpty() ? session().dataFolder : fixedFolder_;
}

db::Table &CachedTables::table(CachedTable which) {
    const QString f = folder();
    if (openFolder_ != f) {
        closeAll();
        openFolder_ = f;
    }
    db::Table &t = tables_[which];
    if (!t.isOpen()) {
        t.setFolder(f);
        t.setTableName(QString::fromLatin1(kCached[which].file));
        t.open();
        t.setIndexFields(QString::fromLatin1(kCached[which].indexFields));
    }
    return t;
}

void CachedTables::closeAll() {
    for (int i = 0; i < CachedTableCount; ++i)
        if (tables_[i].isOpen())
            tables_[i].close();
}

CloseAfterUse::~CloseAfterUse() { t_.close(); }

}  // namespace core
