// A document window's buffer emptied while a grid holds it open.
#include "documents/work_table.h"

#include "support/company_session.h"

#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WorkTableTest : public testsupport::SessionCompanyFixture {
protected:
    QTemporaryDir work_;
};

TEST_F(WorkTableTest, ClearWorksWhileAGridHoldsTheTable) {
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", db::FieldType::AutoInc), documents::WorkField("Pav", db::FieldType::Alpha, 20)};
    def.indexes = {documents::WorkKey()};
    documents::WorkTable buffer(work_.path(), QStringLiteral("Bandymas"), def);
    for (const char *name : {"a", "b", "c"}) buffer.append({QVariant(), QString::fromLatin1(name)});

    // The grid's cursor, open on the second row.
    db::Table grid(work_.path(), buffer.name());
    grid.open(db::OpenMode::ReadOnly);
    grid.first();
    grid.next();
    ASSERT_EQ(grid.field(QStringLiteral("Pav")).asString(), QStringLiteral("b"));

    buffer.clear();
    EXPECT_EQ(buffer.count(), 0);
    grid.first();
    EXPECT_TRUE(grid.eof());
    // Filled again under the same grid.
    buffer.append({QVariant(), QStringLiteral("d")});
    grid.first();
    ASSERT_FALSE(grid.eof());
    EXPECT_EQ(grid.field(QStringLiteral("Pav")).asString(), QStringLiteral("d"));
}

}  // namespace
