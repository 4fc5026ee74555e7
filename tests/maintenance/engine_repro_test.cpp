// Engine behaviour found while testing the maintenance code; disabled so the
// suite stays green until the engine is fixed (run with
// --gtest_also_run_disabled_tests).
#include "platform/db/db.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folder::dropAllIndexesInFolder opens its transaction before the folder is
// attached; attaching then sets "PRAGMA synchronous" inside the transaction
// and SQLite refuses ("Safety level may not be changed inside a transaction").
TEST(EngineRepro, DISABLED_DropAllIndexesInFolderOfAFolderNotAttached) {
    QTemporaryDir dir;
    db::TableDef def;
    db::FieldDef f;
    f.name = "A";
    f.type = db::FieldType::Integer;
    def.fields << f;
    db::IndexDef primary;
    primary.name = "A";
    primary.fields = QStringList{"A"};
    primary.primary = true;
    primary.unique = true;
    def.indexes << primary;
    db::Folder::createTable(dir.path(), "t.db", def);
    db::Folder::release(dir.path());
    EXPECT_NO_THROW(db::Folder::dropAllIndexesInFolder(dir.path()));
    EXPECT_TRUE(db::Folder::tableDef(dir.path(), "t.db").indexes.isEmpty());
    db::Folder::release(dir.path());
}

}  // namespace
