/*
 * Checks the payment methods grid, the default row of a planned sum and the rows of the export.
 * The grid caches its edits, so the table changes only when save succeeds. The export is a row
 * source that is called until it returns false.
 */
#include "refdata/payment_methods.h"

#include "core/clock.h"
#include "core/dictionary/grid_edit_model.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

namespace {

class PaymentMethods : public refdatatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"mokejim.db"});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Kasa"}, {"Vkodas", 2}, {"Isuma", 12.5}});
    }
};

TEST_F(PaymentMethods, EveryColumnIsAFieldOfItsTable) {
    for (const auto &[table, columns] : {std::pair{"mokejim.db", refdata::paymentMethodColumns()},
                                         std::pair{"MokKSum.db", refdata::plannedSumColumns()}}) {
        const db::TableDef def = db::Folder::tableDef(dataFolder(), QString::fromLatin1(table));
        // A column naming a field that its table does not have would get a negative index.
        for (const core::GridEditColumn &c : columns) EXPECT_GE(def.fieldIndex(c.field), 0) << table;
    }
}

TEST_F(PaymentMethods, ARowWithAnEmptyCodeIsDroppedAndARepeatedCodeWritesNothing) {
    core::GridEditModel grid(dataFolder(), QStringLiteral("mokejim.db"), {QStringLiteral("mkod")},
                             refdata::paymentMethodColumns(), core::GridEditModel::Writing::Cached);
    // Rows typed as the grid takes them: code in column 0, name in column 1.
    const auto typeRow = [&](const QString &code, const QString &name) {
        const int row = grid.rowCount();
        ASSERT_TRUE(grid.insertRows(row, 1));
        // ASSERT_TRUE leaves only this lambda, not the test, and it needs a function that returns
        // void.
        if (!code.isEmpty()) ASSERT_TRUE(grid.setText(row, 0, code));
        ASSERT_TRUE(grid.setText(row, 1, name));
    };
    typeRow(QString(), QStringLiteral("Be kodo"));
    // Dropping the row without a code counts as success, and the table still has its one row.
    EXPECT_TRUE(grid.save());
    EXPECT_EQ(rows(QStringLiteral("mokejim.db")), 1);

    typeRow(QStringLiteral("2"), QStringLiteral("Bankas"));
    // Code 2 is free and code 1 is taken. The row count below stays 1, so the valid row is not
    // written either.
    typeRow(QStringLiteral("1"), QStringLiteral("Dar kasa"));
    const core::ChangeCache::ApplyResult r = grid.save();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.failure.code, db::ErrorCode::KeyViolation);
    EXPECT_TRUE(grid.isModified());
    EXPECT_EQ(rows(QStringLiteral("mokejim.db")), 1);
}

TEST_F(PaymentMethods, ANewPlannedSumIsDatedTodayAndTheExportShowsTheCurrencySign) {
    core::setClock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    EXPECT_EQ(refdata::newPlannedSumRow().value(QStringLiteral("Data")).toDate(), QDate(2026, 3, 14));
    // The fixed time is cleared straight after use so that it does not stay set for later tests.
    core::setClock(QDateTime());
    QVariantList row;
    core::ListRowSource rows =
        refdata::paymentMethodExportRows(dataFolder(), [](int currency) { return currency == 2 ? QStringLiteral("USD") : QString(); });
    ASSERT_TRUE(rows(&row));
    // Currency code 2 is replaced by the sign that the callback returns, and the amount stays a
    // number.
    EXPECT_EQ(row, QVariantList({"1", "Kasa", "", "", "", "USD", 12.5}));
    EXPECT_FALSE(rows(&row));
    EXPECT_EQ(refdata::paymentMethodExportColumns().size(), 7);
}

}  // namespace
