#include "refdata/client_rules.h"

#include "platform/db/db.h"
#include "support/company_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class StandingPaymentCopy : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("param.db"));
        addRow(50, "kitas");
        addRow(500, "kitas");
    }
    void addRow(int code, const QString &pav2) {
        db::Table t(dataFolder(), QStringLiteral("param.db"));
        t.open();
        t.insert();
        t.field("Kodas").setAsInteger(code);
        t.field("Pav2").setValue(pav2);
        t.post();
    }
    bool copy(int kind, const char *code, const char *text) {
        return refdata::CopyStandingPaymentToParam(
            dataFolder(), {kind, QString::fromLatin1(code), QString::fromUtf8(text), "6110", "1001"});
    }
    // "Kodas Pav2 Pav1 Lauk1 Lauk2" of every row.
    QStringList rows() {
        db::Table t(dataFolder(), QStringLiteral("param.db"));
        t.open(db::OpenMode::ReadOnly);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const char *f : {"Kodas", "Pav2", "Pav1", "Lauk1", "Lauk2"}) r << t.field(f).asString();
            out << r.join(u' ');
        }
        return out;
    }
};

TEST_F(StandingPaymentCopy, EachKindFillsItsOwnRangeAndASavedCodeRewritesItsRow) {
    EXPECT_TRUE(copy(1, "NUOMA", "Nuoma"));
    EXPECT_TRUE(copy(1, "ELEKTRA", "Elektra"));
    EXPECT_TRUE(copy(2, "NUOMA", "Nuomos pajamos"));
    EXPECT_TRUE(copy(1, "NUOMA", "Patalpų nuoma"));
    EXPECT_EQ(rows(), QStringList({"50 kitas   ", "110 NUOMA Patalpų nuoma 6110 1001", "111 ELEKTRA Elektra 6110 1001",
                                   "300 NUOMA Nuomos pajamos 6110 1001", "500 kitas   "}));
}

TEST_F(StandingPaymentCopy, TheHundredAndNinetiethPaymentTakesRow299AndThenTheRangeIsFull) {
    for (int code = 110; code <= 298; ++code) addRow(code, QStringLiteral("M%1").arg(code));
    EXPECT_TRUE(copy(1, "PASKUTINIS", "Paskutinis"));
    EXPECT_FALSE(copy(1, "PERTEKLIUS", "Netelpa"));
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 192);
    EXPECT_EQ(r.at(190), "299 PASKUTINIS Paskutinis 6110 1001");
    EXPECT_TRUE(copy(1, "M200", "Pakeistas"));  // a full range still rewrites its own rows
    EXPECT_EQ(rows().at(91), "200 M200 Pakeistas 6110 1001");
}

}  // namespace
