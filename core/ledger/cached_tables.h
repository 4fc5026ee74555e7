// Cursors kept open between calls of the posting and look-up services, each
// on the index its service finds by, over one data folder.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <memory>

namespace core {

enum CachedTable {
    CachedBuh1,
    CachedBuh2,
    CachedDkapm,
    CachedBh1,
    CachedBh2,
    CachedClients,
    CachedClientCategories,
    CachedEmployees,
    CachedPriceLists,
    CachedPaymentMethods,
    CachedPaymentTerms,
    CachedDepartments,
    CachedGoods,
    CachedGoodsGroups,
    CachedProjects,
    CachedObjects,
    CachedTableCount
};

class CachedTables {
public:
    // An empty folder follows the open database (session().dataFolder).
    explicit CachedTables(const QString &dataFolder = QString());
    ~CachedTables();
    CachedTables(const CachedTables &) = delete;
    CachedTables &operator=(const CachedTables &) = delete;

    // The table pointed at the folder, open, on its index. A change of the
    // folder closes every cursor first.
    db::Table &table(CachedTable which);
    // The same, telling whether the table was opened by this call (closed
    // before, or the folder changed): what was prepared on it is gone.
    db::Table &table(CachedTable which, bool *opened);
    // The folder the cursors work on now.
    QString folder() const;
    void closeAll();

private:
    QString fixedFolder_;
    QString openFolder_;
    std::unique_ptr<db::Table[]> tables_;
};

// Closes the table when the scope ends, on every path: the dictionaries are
// closed after each look-up so that they can be opened exclusively meanwhile.
class CloseAfterUse {
public:
    explicit CloseAfterUse(db::Table &t) : t_(t) {}
    ~CloseAfterUse();
    CloseAfterUse(const CloseAfterUse &) = delete;
    CloseAfterUse &operator=(const CloseAfterUse &) = delete;

private:
    db::Table &t_;
};

}  // namespace core
