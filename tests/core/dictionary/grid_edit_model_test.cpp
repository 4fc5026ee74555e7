#include "core/dictionary/grid_edit_model.h"

#include "core/clock.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using core::GridEditColumn;
using core::GridEditModel;

const QString kSums = QStringLiteral("MokKSum.db");

class GridEditModelTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), kSums);
    }
    std::unique_ptr<GridEditModel> sums() {
        using K = GridEditColumn::Kind;
        QList<GridEditColumn> columns;
        columns << GridEditColumn{QStringLiteral("Mbud"), QStringLiteral("Mokėjimo būdas"), K::Integer};
        columns << GridEditColumn{QStringLiteral("Data"), QStringLiteral("Data"), K::Date};
        columns << GridEditColumn{QStringLiteral("Suma"), QStringLiteral("Suma"), K::Number, 0, 2};
        auto m = std::make_unique<GridEditModel>(dataFolder(), kSums, QStringList{"Nr"}, columns,
                                                 GridEditModel::Writing::Cached);
        m->setRequiredFields({QStringLiteral("Mbud")});
        m->setNewRowValues([] { return core::RowValues{{QStringLiteral("Data"), core::today()}}; });
        m->reload();
        return m;
    }
    // "Nr method date sum" of every stored row in Nr order.
    QStringList stored() {
        db::Table t(dataFolder(), kSums);
        t.open(db::OpenMode::ReadOnly);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.field("Nr").asString(), t.field("Mbud").asString(), t.field("Data").asString(),
                            t.field("Suma").asString());
        return out;
    }
    void TearDown() override {
        core::setClock(QDateTime());
        CompanyFixture::TearDown();
    }
};

// The table numbers the rows: a new row is kept by its required field, takes
// the number the table gave it, and a later edit changes that same row.
TEST_F(GridEditModelTest, AnAutoNumberedRowIsKeptByItsRequiredFieldAndTakesItsNumber) {
    core::setClock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    auto m = sums();
    m->insertRows(0, 3);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "2026.03.09");  // shown before anything is typed
    ASSERT_TRUE(m->setText(0, 0, "1"));
    ASSERT_TRUE(m->setText(0, 2, "10,5"));
    ASSERT_TRUE(m->setText(1, 2, "7"));  // no method: dropped
    ASSERT_TRUE(m->setText(2, 0, "2"));
    ASSERT_TRUE(m->save().ok);
    ASSERT_EQ(m->rowCount(), 2);
    const QStringList first = stored();
    ASSERT_EQ(first.size(), 2);
    const qint64 nr0 = m->value(0, "Nr").toLongLong();
    const qint64 nr1 = m->value(1, "Nr").toLongLong();
    EXPECT_GT(nr0, 0);
    EXPECT_EQ(nr1, nr0 + 1);
    EXPECT_EQ(first.at(0), QStringLiteral("%1 1 2026.03.09 10.5").arg(nr0));
    EXPECT_FALSE(m->isModified());

    ASSERT_TRUE(m->setText(1, 2, "3"));
    ASSERT_TRUE(m->save().ok);
    EXPECT_EQ(stored(), (QStringList{first.at(0), QStringLiteral("%1 2 2026.03.09 3").arg(nr1)}));
}

// A new row counts as a change only while it holds something typed beyond
// what it showed when added; emptied again it is none, and nothing is saved.
TEST_F(GridEditModelTest, ANewRowLeftAsAddedIsNoChange) {
    core::setClock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    auto m = sums();
    m->insertRows(0, 1);
    const struct {
        int column;
        const char *typed;
        bool modified;
    } steps[] = {{2, "", false}, {1, "2026.03.09", false}, {2, "5", true}, {2, "", false},
                 {1, "2026.03.10", true}, {1, "2026.03.09", false}, {0, "3", true}};
    for (const auto &s : steps) {
        ASSERT_TRUE(m->setText(0, s.column, QString::fromLatin1(s.typed))) << s.column << s.typed;
        EXPECT_EQ(m->isModified(), s.modified) << s.column << " " << s.typed;
    }
    ASSERT_TRUE(m->setText(0, 0, ""));
    EXPECT_FALSE(m->isModified());
    ASSERT_TRUE(m->save().ok);
    EXPECT_TRUE(stored().isEmpty());
}

// Which new rows a save drops: by default those with a blank key; with no
// required field none, and the engine refuses a blank required key.
TEST_F(GridEditModelTest, RequiredFieldsDecideWhichNewRowsAreDropped) {
    struct Case {
        const char *name;
        std::optional<QStringList> required;
        bool ok;
        int rowsLeft;
        int stored;
    } cases[] = {
        {"key by default", std::nullopt, true, 1, 1},
        {"none", QStringList{}, false, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Akcizai.db"));
        using K = GridEditColumn::Kind;
        QList<GridEditColumn> columns;
        columns << GridEditColumn{QStringLiteral("akcizokodas"), QStringLiteral("Kodas"), K::Text, 9};
        columns << GridEditColumn{QStringLiteral("turinys"), QStringLiteral("Turinys"), K::Text, 50};
        GridEditModel m(dataFolder(), QStringLiteral("Akcizai.db"), {QStringLiteral("akcizokodas")}, columns,
                        GridEditModel::Writing::Cached);
        if (c.required) m.setRequiredFields(*c.required);
        m.reload();
        m.insertRows(0, 2);
        m.setText(0, 0, "A1");
        m.setText(0, 1, "Alus");
        m.setText(1, 1, "Be kodo");
        const core::ChangeCache::ApplyResult r = m.save();
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.failure.code, db::ErrorCode::RequiredField);
            EXPECT_TRUE(m.isModified());
        }
        EXPECT_EQ(m.rowCount(), c.rowsLeft);
        db::Table t(dataFolder(), QStringLiteral("Akcizai.db"));
        t.open(db::OpenMode::ReadOnly);
        EXPECT_EQ(t.recordCount(), c.stored);
    }
}

}  // namespace
