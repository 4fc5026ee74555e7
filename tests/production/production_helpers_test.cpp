/*
 * Checks the production helpers from plain text functions up to lookups in real database tables.
 * The message, format and trimming tests run tables of inputs against exact expected strings,
 * while the two fixtures build tables on disk and pass fields or open tables to the helpers.
 * Company settings and the session are shared by the whole process and are read by helpers that
 * take no such argument, so a test sets them before the call and they are reset afterwards. Output
 * variables often start with marker values, which shows whether a helper wrote to them.
 */
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"
#include "support/company_fixture.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Decodes as UTF-8 because the expected texts hold Lithuanian letters; Latin-1 decoding would turn
// each of those into two characters.
QString S(const char *s) { return QString::fromUtf8(s); }

// The name is decoded as Latin-1, so keep it plain ASCII. Size stays 0 except for text fields,
// which pass a length.
db::FieldDef fieldDef(const char *name, db::FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

db::IndexDef primaryOn(const char *field) {
    db::IndexDef i;
    i.name = QString::fromLatin1(field);
    // Reads the name set just above, so the index and its single field share one name; the order
    // of these two lines matters.
    i.fields = {i.name};
    i.primary = true;
    i.unique = true;
    return i;
}

// Texts are compared character by character, including the missing space after the first
// exclamation mark in text 4. Numbers 0 and 24 lie just outside the range and must give an empty
// string.
TEST(ProductionMessages, TheTwentyThreeTextsAsWritten) {
    struct Case {
        int n;
        const char *text;
    } cases[] = {
        {1, "Ar tikrai norite išmesti receptą?"},
        {3, "Tokio kodo nėra !!!"},
        {4, "Šitas langas jau atidarytas!Uždarykite langą!"},
        {11, "Likučio nėra! Prekės kodas"},
        {13, "Prekės likutis ="},
        {16, "Dokumentas tuščias.Negalima tvirtinti!"},
        {17, "Duomenų bazė jau sukurta!.Ar kursite iš naujo?"},
        {21, "Dokumentas patvirtintas.Pašalinti negalima!"},
        {23, "Ar tikrai norite išmesti kortelę?"},
        {0, ""},
        {24, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(production::ProductionMessage(c.n), S(c.text)) << c.n;
    // Covers the numbers that the table above skips: none within the range may be without a text.
    for (int n = 1; n <= production::kProductionMessageCount; ++n)
        EXPECT_FALSE(production::ProductionMessage(n).isEmpty()) << n;
}

// With no decimals the point stays, giving "0.", and a negative count such as -2 gives the same
// result as 0.
TEST(ProductionFormats, DecimalFormatAndTheQuantityFormat) {
    struct Case {
        int decimals;
        const char *format;
    } cases[] = {{0, "0."}, {1, "0.0"}, {3, "0.000"}, {-2, "0."}};
    for (const Case &c : cases) EXPECT_EQ(production::MakeDecimalFormat(c.decimals), S(c.format)) << c.decimals;

    core::resetCompanySettings();
    const struct {
        int decimals;
        const char *format;
    } quantity[] = {{3, "0.000"}, {0, "0."}, {12, "0.00000000"}};  // kept to 10 characters
    // Twelve decimals would need 14 characters, "0." plus twelve zeros; the limit leaves the point
    // and eight zeros.
    for (const auto &q : quantity) {
        // The format function takes no argument and reads this setting, so it must be written
        // before each call.
        core::companySettings().company.Pr_Kiek = q.decimals;
        EXPECT_EQ(production::productionQuantityFormat(), S(q.format)) << q.decimals;
    }
    core::resetCompanySettings();
}

TEST(ProductionTexts, MonthCodeLeavesOtherMonthsAlone) {
    struct Case {
        int month;
        const char *result;
    } cases[] = {{1, "JAN"}, {6, "JUN"}, {9, "SEP"}, {12, "DEC"}, {0, "keep"}, {13, "keep"}, {-1, "keep"}};
    for (const Case &c : cases) {
        // Set again for every row, so a month outside 1 to 12 is seen to leave the caller's text
        // alone instead of clearing it.
        QString result = QStringLiteral("keep");
        production::MonthCode(c.month, result);
        EXPECT_EQ(result, S(c.result)) << c.month;
    }
}

// Tabs and line ends count as blanks, the two spaces inside "a  b" stay, and a text of blanks only
// becomes empty.
TEST(ProductionTexts, TrimBlanksBothEnds) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"  Miltai  ", "Miltai"}, {"\t Cukrus\r\n", "Cukrus"}, {"a  b", "a  b"}, {"   ", ""}, {"", ""}};
    for (const Case &c : cases) EXPECT_EQ(production::TrimBlanks(S(c.in)), S(c.out)) << c.in;
}

TEST(ProductionForms, LiveFormReference) {
    auto form = std::make_unique<QObject>();
    form->setObjectName(QStringLiteral("GamSar4Form"));
    // QPointer turns null by itself when its object is destroyed, which the last checks of this
    // test depend on.
    QPointer<QObject> live(form.get());
    EXPECT_TRUE(production::IsLiveFormReference(live));
    // "frmGamyba" contains "Gam" but does not begin with it, and is refused; the lower-case name
    // further down is accepted, so case does not matter there.
    for (const char *name : {"frmGamyba", "Dialogas", ""}) {
        form->setObjectName(QString::fromLatin1(name));
        EXPECT_FALSE(production::IsLiveFormReference(live)) << name;
    }
    form->setObjectName(QStringLiteral("gamdokforma"));
    EXPECT_TRUE(production::IsLiveFormReference(live));
    // Destroys the form while the reference still exists; the helper must now answer false without
    // reading a name.
    form.reset();
    EXPECT_FALSE(production::IsLiveFormReference(live));
    EXPECT_FALSE(production::IsLiveFormReference(QPointer<QObject>()));
}

// A work table with one float field for the field operations.
class QuantityField : public ::testing::Test {
protected:
    // Leaves the table with an inserted row that is not yet posted, so tests can write Kiekis
    // directly. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::TableDef def;
        def.fields = {fieldDef("Nr", db::FieldType::Integer), fieldDef("Kiekis", db::FieldType::Number)};
        def.indexes = {primaryOn("Nr")};
        db::Folder::createTable(dir.path(), QStringLiteral("Kiekiai.db"), def);
        table = std::make_unique<db::Table>(dir.path(), QStringLiteral("Kiekiai.db"));
        table->open();
        table->insert();
        // Fills the primary key now, so a test only has to write the quantity before posting.
        table->field(QStringLiteral("Nr")).setAsInteger(1);
        core::resetCompanySettings();
    }
    void TearDown() override {
        // Releases the table while its temporary folder still exists; the folder goes only when
        // the fixture is destroyed.
        table.reset();
        core::resetCompanySettings();
    }
    db::Field kiekis() { return table->field(QStringLiteral("Kiekis")); }

    QTemporaryDir dir;
    std::unique_ptr<db::Table> table;
};

// Halves round away from zero, and a comma works as the decimal sign. The row -1.005 with two
// decimals must give -1.01, although the nearest double lies slightly closer to zero than the
// half, so simply scaling and rounding would give -1.00.
TEST_F(QuantityField, TextIsStoredRoundedToTheProductionQuantityFormat) {
    struct Case {
        int decimals;
        const char *text;
        double stored;
    } cases[] = {
        {3, "1.23456", 1.235}, {3, "2,5", 2.5}, {3, "1.0005", 1.001}, {0, "7.5", 8}, {2, "-1.005", -1.01},
    };
    for (const Case &c : cases) {
        core::companySettings().company.Pr_Kiek = c.decimals;
        production::SetQuantityFieldFromText(S(c.text), kiekis());
        EXPECT_DOUBLE_EQ(kiekis().asFloat(), c.stored) << c.text;
    }
    // The row still holds the value of the last case, and posting must not change it.
    table->post();
    EXPECT_DOUBLE_EQ(kiekis().asFloat(), -1.01);
}

TEST_F(QuantityField, ABadTextThrowsTheConversionErrorAndKeepsTheField) {
    kiekis().setAsFloat(4.5);
    // "inf" and "nan" are listed because Qt's own number conversion accepts them, so the helper
    // has to refuse them separately.
    for (const char *bad : {"abc", "", "1.2.3", "inf", "nan"}) {
        EXPECT_THROW(production::SetQuantityFieldFromText(S(bad), kiekis()), core::ConvertError) << bad;
        EXPECT_DOUBLE_EQ(kiekis().asFloat(), 4.5) << bad;
    }
    try {
        // Called again inside a try block because EXPECT_THROW does not hand over the exception,
        // whose translated text is compared here.
        production::SetQuantityFieldFromText(QStringLiteral("x1"), kiekis());
    } catch (const core::ConvertError &e) {
        // What the application's error handler shows.
        EXPECT_EQ(core::translatedExceptionText(e), S("Neteisingai įvedėte duomenis. Taisykite !!! "));
    }
}

// Here the format argument decides the decimals, not the company setting: 9.5 with "0." becomes
// 10.
TEST_F(QuantityField, RoundFieldToFormatKeepsTheShownDecimals) {
    struct Case {
        QVariant value;
        const char *format;
        double stored;
    } cases[] = {
        {2.345, "0.00", 2.35}, {-1.005, "0.00", -1.01}, {1.23456, "0.000", 1.235}, {9.5, "0.", 10},
        {QVariant(), "0.00", 0},
    };
    for (const Case &c : cases) {
        kiekis().setValue(c.value);
        production::RoundFieldToFormat(kiekis(), S(c.format));
        // Matters for the row with an empty QVariant: a null field must end up holding a real 0.
        EXPECT_FALSE(kiekis().isNull()) << c.format;
        EXPECT_DOUBLE_EQ(kiekis().asFloat(), c.stored) << c.value.toString().toStdString();
    }
}

// Goods and groups of the company database.
class GoodsLookups : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        // Must come first, since the data folder used below belongs to the base fixture.
        CompanyFixture::SetUp();
        core::resetSession();
        core::session().dataFolder = dataFolder();
        {
            // The filling tables live in an inner block, so they are gone before the tables used
            // by the tests are opened.
            db::Table groupsTable(dataFolder(), ddf::Lentyna::table_);
            groupsTable.open();
            // Only group 1 has the kind "S" that the lookups accept; the others give a different
            // kind and an empty one.
            addGroup(groupsTable, 1, "S", "2010");
            addGroup(groupsTable, 2, "P", "1200");
            addGroup(groupsTable, 3, "", "1200");
            db::Table goodsTable(dataFolder(), ddf::prekes::table_);
            goodsTable.open();
            addGoods(goodsTable, 100, "  Miltai kvietiniai  ", 1, 1.25);
            addGoods(goodsTable, 101, "Kėdė", 2, 30);
            addGoods(goodsTable, 102, "Paslauga", 3, 0);
            // Points to group 99, which is not added here, to cover goods whose group cannot be
            // found.
            addGoods(goodsTable, 103, "Be grupės", 99, 0);
        }
        goods = std::make_unique<db::Table>(dataFolder(), ddf::prekes::table_);
        groups = std::make_unique<db::Table>(dataFolder(), ddf::Lentyna::table_);
        goods->open();
        groups->open();
    }
    void TearDown() override {
        // The tables are released before the base fixture takes down the company database.
        goods.reset();
        groups.reset();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    static void addGroup(db::Table &t, int lnr, const char *poz, const char *account) {
        t.insert();
        t.field(ddf::Lentyna::Lnr).setAsInteger(lnr);
        t.field(ddf::Lentyna::Poz).setAsString(QString::fromLatin1(poz));
        t.field(ddf::Lentyna::PirkSa).setAsString(QString::fromLatin1(account));
        t.post();
    }
    // Article and search codes are derived from the goods code, so 100 gets "ART-100" and "P100"
    // and a mixed-up row would show.
    static void addGoods(db::Table &t, int code, const char *name, int group, double planned) {
        t.insert();
        t.field(ddf::prekes::PrKodas).setAsInteger(code);
        t.field(ddf::prekes::PrPav).setAsString(QString::fromUtf8(name));
        t.field(ddf::prekes::Vienet).setAsString(QStringLiteral("kg"));
        t.field(ddf::prekes::LNr).setAsInteger(group);
        t.field(ddf::prekes::Artikulas).setAsString(QStringLiteral("ART-%1").arg(code));
        t.field(ddf::prekes::Paieska).setAsString(QStringLiteral("P%1").arg(code));
        t.field(ddf::prekes::PlanSavik).setAsFloat(planned);
        t.post();
    }

    std::unique_ptr<db::Table> goods;
    std::unique_ptr<db::Table> groups;
};

TEST_F(GoodsLookups, OnlyGoodsOfAStockedGroupAreFound) {
    struct Case {
        int code;
        bool found;
        const char *name;
    } cases[] = {
        {100, true, "Miltai kvietiniai"},  // blanks trimmed
        {101, false, "Tokio kodo nėra !!!"},  // group "P"
        {102, false, "Tokio kodo nėra !!!"},  // group without a kind
        {103, false, "Tokio kodo nėra !!!"},  // group missing
        {555, false, "Tokio kodo nėra !!!"},  // goods missing
    };
    for (const Case &c : cases) {
        QString name, unit = QStringLiteral("vnt"), account = QStringLiteral("old");
        // Starts as the opposite of the expected answer, so the check passes only if the lookup
        // writes the flag itself.
        bool found = !c.found;
        int group = -1;
        production::LookupStockGoods(*goods, *groups, c.code, name, unit, account, found, group);
        EXPECT_EQ(found, c.found) << c.code;
        EXPECT_EQ(name, S(c.name)) << c.code;
        if (c.found) {
            EXPECT_EQ(unit, QStringLiteral("kg"));
            EXPECT_EQ(account, QStringLiteral("2010"));
            EXPECT_EQ(group, 1);
        } else {
            // The other outputs keep their values.
            EXPECT_EQ(unit, QStringLiteral("vnt")) << c.code;
            EXPECT_EQ(account, QStringLiteral("old")) << c.code;
            EXPECT_EQ(group, -1) << c.code;
        }
    }
}

TEST_F(GoodsLookups, ProductionLookupAlsoGivesCodesAndPlannedCost) {
    QString name, unit, account, artikulas = QStringLiteral("keep"), paieska = QStringLiteral("keep");
    bool found = false;
    int group = 0;
    double planned = -1;
    production::LookupProductionGoods(*goods, *groups, 100, name, unit, account, artikulas, paieska, found, group,
                                planned);
    EXPECT_TRUE(found);
    EXPECT_EQ(artikulas, QStringLiteral("ART-100"));
    EXPECT_EQ(paieska, QStringLiteral("P100"));
    EXPECT_DOUBLE_EQ(planned, 1.25);

    // Reuses the outputs of the first call. Goods 101 has its own code "ART-101" and planned cost
    // 30, so still seeing the values of 100 proves that a failed lookup leaves them alone.
    production::LookupProductionGoods(*goods, *groups, 101, name, unit, account, artikulas, paieska, found, group,
                                planned);
    EXPECT_FALSE(found);
    EXPECT_EQ(name, S("Tokio kodo nėra !!!"));
    EXPECT_EQ(artikulas, QStringLiteral("ART-100"));
    EXPECT_DOUBLE_EQ(planned, 1.25);
}

// The stored name begins with two blanks. Capacity 5 cuts it to "  Mil" and trimming leaves "Mil";
// trimming first would have given "Milta". Capacity 9 ends on the blank after "Miltai", which is
// trimmed too.
TEST_F(GoodsLookups, TheNameIsCutToItsCapacityBeforeAndAfterTrimming) {
    struct Case {
        int capacity;
        const char *name;
    } cases[] = {{5, "Mil"}, {9, "Miltai"}, {10, "Miltai k"}, {2, ""}, {255, "Miltai kvietiniai"}};
    for (const Case &c : cases) {
        production::GoodsTextCapacities caps;
        caps.name = c.capacity;
        // One character is enough for only the "k" of "kg".
        caps.unit = 1;
        const production::GoodsLookup r = production::lookupStockGoods(*goods, *groups, 100, caps);
        EXPECT_EQ(r.name, S(c.name)) << c.capacity;
        EXPECT_EQ(r.unit, QStringLiteral("k"));
    }
    // The not-found name is cut to the capacity too.
    production::GoodsTextCapacities caps;
    caps.name = 5;
    QString name, unit, account;
    bool found = true;
    int group = 0;
    production::LookupStockGoods(*goods, *groups, 101, name, unit, account, found, group, caps);
    EXPECT_EQ(name, QStringLiteral("Tokio"));
}

TEST_F(GoodsLookups, AppendCodeNameAndTheFolders) {
    // Declared before the table that uses it, so the table is destroyed first and the folder is
    // removed last.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    core::session().workFolder = work.path();
    db::TableDef def;
    def.fields = {fieldDef("Kodas", db::FieldType::Integer), fieldDef("Pava", db::FieldType::Alpha, 40)};
    def.indexes = {primaryOn("Kodas")};
    db::Folder::createTable(work.path(), QStringLiteral("Kodai.db"), def);
    db::Table codes;
    codes.setTableName(QStringLiteral("Kodai.db"));
    // The table has only a name so far; its folder comes from the session, so this must run after
    // the work folder is set and before opening.
    production::SetWorkFolder(codes);
    EXPECT_EQ(codes.folder(), work.path());
    codes.open();
    // Values follow the order of the field definitions: Kodas, then Pava.
    codes.appendRecord({5, S("Cechas Nr. 1")});
    EXPECT_EQ(production::AppendCodeName(codes, 5), S("5   Cechas Nr. 1"));
    // A code without a record gives just the number, with no blanks after it.
    EXPECT_EQ(production::AppendCodeName(codes, 7), QStringLiteral("7"));

    db::Table data;
    production::SetDataFolder(data);
    EXPECT_EQ(data.folder(), dataFolder());
}

}  // namespace
