/*
 * Hands out table cursors by enum value, opening each on first request and leaving it open for
 * later calls. A static list gives each cursor its file and index. The folder is worked out anew
 * on every request, and a change of it closes all the cursors before the wanted one is reopened,
 * so a reference taken earlier may by then be closed.
 */
#include "core/ledger/cached_tables.h"

#include "core/field_list.h"
#include "core/session_state.h"
#include "platform/db/table.h"

namespace core {
namespace {

struct CachedTableInfo {
    const char *file;
    FieldList indexFields;  // empty = primary
};

// Rows stand in the order of the CachedTable enum, which indexes them: CachedBh2 is 4 and takes
// the fifth row, bh2 by Bh1Nr. A new enum value needs its row at the same place.
constexpr CachedTableInfo kCached[CachedTableCount] = {
    {ddf::Buh1::table_, fieldList({ddf::Buh1::Dtip, ddf::Buh1::Dnum})},
    {ddf::buh2::table_, fieldList({ddf::buh2::Dtip, ddf::buh2::Dnum, ddf::buh2::Sapoz, ddf::buh2::Bsask,
                                   ddf::buh2::Pkodas, ddf::buh2::Tekstas, ddf::buh2::Projekt,
                                   ddf::buh2::Objekt})},
    {ddf::dkapm::table_, {}},
    {ddf::bh1::table_, {}},
    {ddf::bh2::table_, fieldList({ddf::bh2::Bh1Nr})},
    {ddf::Pirktiek::table_, fieldList({ddf::Pirktiek::Tpkodas})},
    {ddf::pirktiekkat::table_, {}},
    {ddf::asmenys::table_, fieldList({ddf::asmenys::Kodas})},
    {ddf::kainrst::table_, {}},
    {ddf::mokejim::table_, fieldList({ddf::mokejim::mkod})},
    {ddf::Mter::table_, fieldList({ddf::Mter::Kodas})},
    {ddf::Padal::table_, fieldList({ddf::Padal::Kodas})},
    {ddf::prekes::table_, fieldList({ddf::prekes::PrKodas})},
    {ddf::Lentyna::table_, fieldList({ddf::Lentyna::Lnr})},
    {ddf::projekt::table_, {}},
    {ddf::objekt::table_, {}},
};

}  // namespace

CachedTables::CachedTables(const QString &dataFolder)
    : fixedFolder_(dataFolder), tables_(new db::Table[CachedTableCount]) {}

CachedTables::~CachedTables() = default;

QString CachedTables::folder() const {
    return fixedFolder_.isEmpty() ? session().dataFolder : fixedFolder_;
}

db::Table &CachedTables::table(CachedTable which) {
    bool opened = false;
    return table(which, &opened);
}

db::Table &CachedTables::table(CachedTable which, bool *opened) {
    const QString f = folder();
    if (openFolder_ != f) {
        closeAll();
        openFolder_ = f;
    }
    db::Table &t = tables_[which];
    *opened = !t.isOpen();
    // A cursor closed by its user, as CloseAfterUse does, is set up again here too and reported as
    // opened.
    if (*opened) {
        t.setFolder(f);
        t.setTableName(QString::fromUtf8(kCached[which].file));
        t.open();
        t.setIndexFields(kCached[which].indexFields);
        // A look-up reads most fields of the records it finds.
        if (which >= CachedClients)
            t.readEveryField();
    }
    return t;
}

// openFolder_ is kept, since the next request reopens a closed table anyway.
void CachedTables::closeAll() {
    for (int i = 0; i < CachedTableCount; ++i)
        if (tables_[i].isOpen())
            tables_[i].close();
}

CloseAfterUse::~CloseAfterUse() { t_.close(); }

}  // namespace core
