/*
 * Fills pastmok.db from param.db rows through core::keepStandingPayments and checks which rows are
 * taken over, and that a filled or a missing table is left alone. Each test empties param.db and
 * adds its own rows before the keeping runs. The result is read back in key order, so the expected
 * lists do not depend on the order in which rows were written.
 */
#include "core/standing_payments.h"

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/table_rows.h"

namespace {

const QString kPastmok = QStringLiteral("pastmok.db");

class StandingPayments : public coretest::OpenedCompany {
protected:
    // Pav1 ends up as the description, Pav2 as the code, Lauk1 as the account, Lauk2 as the
    // payment code and DBPav as the expense item: the row 110 below becomes
    // 1|N1|Nuoma|443|1001|I1.
    void addParam(int kodas, const QString &pav1, const QString &pav2, const QString &lauk1 = {},
                  const QString &lauk2 = {}, const QString &dbpav = {}) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("param.db"),
                               {{"Kodas", kodas}, {"Pav1", pav1}, {"Pav2", pav2}, {"Lauk1", lauk1},
                                {"Lauk2", lauk2}, {"DBPav", dbpav}});
    }
    // "kind|code|description|account|payment code|expense item", in key order.
    QStringList rows() {
        QStringList out;
        db::Table t(dataFolder(), kPastmok);
        t.open();
        t.setIndex(QString());
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (int i = 0; i < t.fieldCount(); ++i) r << t.fieldByPos(i).asString();
            out << r.join('|');
        }
        return out;
    }
    void clearParams() { db::Folder::emptyTable(dataFolder(), QStringLiteral("param.db")); }
};

TEST_F(StandingPayments, EmptyTableIsFilledOnceFromTheParameters) {
    // Any parameter row already in the company would otherwise turn up in the exact comparison
    // below.
    clearParams();
    // The numbers sit on both sides of the limits: 110 and 299 give kind 1, 300 and 491 give kind
    // 2, while 109 and 492 are left out.
    addParam(109, "Per anksti", "X0");
    addParam(110, "Nuoma", "N1", "443", "1001", "I1");
    addParam(150, "Dar kartą N1", "N1");  // same kind and code: skipped
    addParam(299, "Paskola", "P2", "448");
    addParam(300, "Nuomos pajamos", "N1", "5001");  // kind 2: its own row
    addParam(491, "Paskutinė", "Z9");
    addParam(492, "Per vėlai", "X1");
    core::keepStandingPayments(dataFolder());
    const QStringList expected{
        "1|N1|Nuoma|443|1001|I1",
        "1|P2|Paskola|448||",
        "2|N1|Nuomos pajamos|5001||",
        "2|Z9|Paskutinė|||",
    };
    EXPECT_EQ(rows(), expected);

    // Not empty any more: nothing is taken over again.
    addParam(200, "Naujas", "Q1");
    // 200 lies in the range of kind 1, so Q1 would show up here if the table were filled a second
    // time.
    core::keepStandingPayments(dataFolder());
    EXPECT_EQ(rows(), expected);
}

// The structure file makes the table with both indexes; the keeping only
// fills it and never makes a table of its own.
TEST_F(StandingPayments, TheTableComesFromTheStructureFileOnly) {
    const db::TableDef def = db::Folder::tableDef(dataFolder(), kPastmok);
    QStringList names;
    for (const db::FieldDef &f : def.fields) names << f.name;
    // The order counts too, since rows() joins the fields by position.
    EXPECT_EQ(names, (QStringList{"Pozymis", "Kodas", "Turinys", "Bsask", "Imoka", "Istraipsnis"}));
    ASSERT_NE(def.primary(), nullptr);
    EXPECT_EQ(def.primary()->fields, (QStringList{"Pozymis", "Kodas"}));
    EXPECT_TRUE(def.primary()->unique);
    EXPECT_EQ(def.indexes.size(), 2);

    clearParams();
    addParam(120, "Mokestis", "M1");
    db::Folder::dropTable(dataFolder(), kPastmok);
    // Parameter 120 is one that would be taken over, so there is work to do; with the table gone
    // the call must neither throw nor create it.
    EXPECT_NO_THROW(core::keepStandingPayments(dataFolder()));
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), kPastmok));
}

}  // namespace
