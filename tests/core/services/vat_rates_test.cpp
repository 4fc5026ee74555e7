#include "core/vat_rates.h"

#include <gtest/gtest.h>

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "services_test_support.h"

namespace {

using servicestest::fieldDef;

const QString kPvm = QStringLiteral("pvm_bandymas.db");

class VatRates : public servicestest::Company {
protected:
    // Rows: code, rate on top (null: empty), rate included.
    void makeTable(const QList<QVariantList> &rows) {
        db::TableDef def;
        def.fields << fieldDef("PVMKod", db::FieldType::Short) << fieldDef("PVMPav", db::FieldType::Alpha, 30)
                   << fieldDef("PVMPr1", db::FieldType::Number) << fieldDef("PVMPr2", db::FieldType::Number);
        db::Folder::dropTable(dataFolder(), kPvm);
        db::Folder::createTable(dataFolder(), kPvm, def);  // no index: load order is insertion order
        db::Table t(dataFolder(), kPvm);
        t.open();
        for (const QVariantList &r : rows)
            t.appendRecord({r[0], QStringLiteral("Tarifas"), r[1], r[2]});
    }
    core::TPVMLentele load() {
        db::Table t(dataFolder(), kPvm);
        core::TPVMLentele v;
        v.Load(t);
        EXPECT_FALSE(t.isOpen());
        return v;
    }
};

TEST_F(VatRates, SplitsAmountsByCode) {
    makeTable({{1, 21, QVariant()},
               {2, QVariant(), 21},  // amounts include VAT at 21 %
               {4, QVariant(), 9},
               {5, 9.004, 0},
               {18, QVariant(), 0},  // listed last yet found first
               {2, 5, QVariant()},   // a repeated code: the first one counts
               {18, 21, QVariant()}});  // for code 18 the last one wins
    const core::TPVMLentele v = load();
    struct Case {
        int code;
        double amount, wantVat, wantBase;
    } cases[] = {
        {1, 100.00, 21.00, 100.00},
        {2, 121.00, 21.00, 100.00},  // 121 x 21 / 121
        {2, 10.00, 1.74, 8.26},      // 10 x 21 / 121 = 1.7355
        {4, 10.90, 0.90, 10.00},     // 10.90 x 9 / 109
        {5, 100.00, 9.00, 100.00},  // the rate was cut to 9.00 when loaded
        {18, 10.00, 2.10, 10.00},
        {7, 50.00, 0, -1},  // unknown: base untouched
    };
    for (const Case &c : cases) {
        double base = -1;
        EXPECT_NEAR(v.CalculateVat(c.code, base, c.amount), c.wantVat, 1e-9) << c.code;
        EXPECT_NEAR(base, c.wantBase, 1e-9) << c.code;
    }
    ASSERT_NE(v.FindItem(2), nullptr);
    EXPECT_FALSE(v.FindItem(2)->HasPVMPr1);
    EXPECT_EQ(v.items().size(), 7);
}

TEST_F(VatRates, CodeEighteenWithoutRowSplitsNothingOff) {
    makeTable({{1, 21, QVariant()}});
    const core::TPVMLentele v = load();
    double base = 0;
    EXPECT_NEAR(v.CalculateVat(18, base, 12.34), 0, 1e-9);
    EXPECT_NEAR(base, 12.34, 1e-9);
    EXPECT_NEAR(v.CalculateVat(18, base, 12.345), -0.005, 1e-9);  // the rest after rounding
    EXPECT_NEAR(base, 12.35, 1e-9);
    core::TPVMLentele empty;
    EXPECT_EQ(empty.FindItem(1), nullptr);
    EXPECT_NE(empty.FindItem(18), nullptr);
}

TEST_F(VatRates, LoadsFromQueryAndSecondLoadReplaces) {
    makeTable({{18, 21, QVariant()}, {3, 9, QVariant()}});
    db::Query q(dataFolder());
    q.prepare(QStringLiteral("SELECT PVMKod, PVMPr1, PVMPr2 FROM %1 WHERE PVMKod = :k")
                  .arg(db::Folder::sqlName(dataFolder(), kPvm)));
    q.bind(QStringLiteral("k"), 3);
    q.exec();
    core::TPVMLentele v = load();
    v.Load(q);
    EXPECT_EQ(v.items().size(), 1);
    double base = 0;
    // Code 18 keeps the rate of the first load.
    EXPECT_NEAR(v.CalculateVat(18, base, 100), 21, 1e-9);
    EXPECT_NEAR(v.CalculateVat(3, base, 100), 9, 1e-9);
}

}  // namespace
