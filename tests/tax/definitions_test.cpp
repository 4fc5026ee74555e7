/*
 * Exercises the store of definitions and their line tables against real tables in the fixture's
 * data folder. The helper class seeds a list table and one line table per code, then each test
 * runs a store operation and reads back both the list and the line tables, since the two must
 * change together. Line texts carry the code they were made under, which lets a test tell whose
 * lines a copied or renamed table holds. Two families are used side by side, with line tables
 * named Fin_rod or Atask plus the code.
 */
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

using tax::DefinitionFamily;
using tax::DefinitionStore;

class Definitions : public taxtest::TaxFixture {
protected:
    // Definitions with these codes, each with a line naming its code.
    void make(DefinitionStore &store, const QString &codes) {
        // Runs before the loop, so an empty code string still leaves a list table with no rows for
        // nextCode() to look at.
        store.ensureListTable();
        for (QChar c : codes) {
            testsupport::InsertRow(dataFolder(), store.listTable(),
                                   {{"Bylos_kodas", QString(c)}, {"Pavadinimas", QStringLiteral("Rodikliai ") + c},
                                    {"Dokumentas", QStringLiteral("B")},
                                    {"Excel_Kelias", QStringLiteral("/tmp/a.xlsx!Lapas")}});
            store.ensureLineTable(c);
            tax::DefinitionLine l;
            l.Numeris = 1;
            l.Tekstas = QStringLiteral("eilutė ") + c;
            tax::DefinitionLines(store.family(), c).save(l, std::nullopt);
        }
    }
    // Joins the codes in the order definitions() returns them, so a comparison such as "5K" checks
    // the order of the list as well as its contents.
    QString codes(const DefinitionStore &store) {
        QString out;
        for (const tax::DefinitionRow &r : store.definitions()) out += r.Bylos_kodas;
        return out;
    }
    bool exists(const QString &table) { return db::Folder::tableExists(dataFolder(), table); }
};

TEST_F(Definitions, ListTableOfTheStructureHasAllFiveFields) {
    for (const char *table : {"Fin_rod.db", "Atask.db"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(exists(QLatin1String(table)));
        const db::TableDef def = db::Folder::tableDef(dataFolder(), QLatin1String(table));
        for (const char *f : {"Bylos_kodas", "Pavadinimas", "Dokumentas", "Excel_Kelias", "Excel_Kampas"})
            EXPECT_GE(def.fieldIndex(QLatin1String(f)), 0) << f;
    }
}

TEST_F(Definitions, NewTakesTheCodeAfterTheHighest) {
    struct Case {
        const char *existing;
        QChar expected;
    };
    // The next code follows the highest one in use, not the first gap: "125" gives 6 although 3
    // and 4 are free. After 9 come the letters, and after Z the count goes round to 0.
    for (const Case &c : {Case{"", u'1'}, Case{"125", u'6'}, Case{"89", u'A'}, Case{"9", u'A'}, Case{"XYZ", u'0'}}) {
        SCOPED_TRACE(c.existing);
        DefinitionStore store(DefinitionFamily::Indicators);
        // The cases share one data folder, so the list and all 36 possible line tables are dropped
        // first. Without this, the A made by the "89" case would still be there for "9", which
        // would then get B.
        db::Folder::dropTable(dataFolder(), store.listTable());
        for (QChar code : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            db::Folder::dropTable(dataFolder(), store.lineTable(code));
        make(store, QLatin1String(c.existing));
        // nextCode() only reports the code. New() straight after it must return the same one, so
        // asking may not use it up.
        EXPECT_EQ(store.nextCode(), c.expected);
        EXPECT_EQ(store.New(), c.expected);
        EXPECT_TRUE(exists(store.lineTable(c.expected)));
        EXPECT_TRUE(tax::DefinitionLines(store.family(), c.expected).read().empty());
    }
}

TEST_F(Definitions, ZeroInUseAfterZRefusesTheNextNew) {
    // With only Z present the first New() goes round to 0. Z is still the highest afterwards, so
    // the second call arrives at 0 again, finds it in use and throws, leaving the list as it was.
    DefinitionStore store(DefinitionFamily::Indicators);
    make(store, QStringLiteral("Z"));
    EXPECT_EQ(store.New(), u'0');
    EXPECT_THROW(store.New(), db::DbError);
    EXPECT_EQ(codes(store), QStringLiteral("0Z"));
}

TEST_F(Definitions, CopyTakesNameDocumentAndLinesButNotTheTemplate) {
    DefinitionStore store(DefinitionFamily::Indicators);
    make(store, QStringLiteral("36"));
    // The copy of 3 gets 7 because 6 is the highest code; the source's own code plays no part in
    // the choice.
    EXPECT_EQ(store.Copy(u'3'), u'7');
    const auto copy = store.definition(u'7');
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Pavadinimas, QStringLiteral("Rodikliai 3"));
    EXPECT_EQ(copy->Dokumentas, QStringLiteral("B"));
    // make() gives each definition a template path, so an empty value here shows that Copy() left
    // it out.
    EXPECT_TRUE(copy->Excel_Kelias.isEmpty());
    const auto lines = tax::DefinitionLines(DefinitionFamily::Indicators, u'7').read();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Tekstas, QStringLiteral("eilutė 3"));
    // The source keeps its own table.
    EXPECT_EQ(tax::DefinitionLines(DefinitionFamily::Indicators, u'3').read().size(), 1u);
}

// Both families own a definition 3, so a deletion that went by the code alone would also hit
// Atask3.db. The list table Fin_rod.db shares its prefix with the line tables and has to survive
// too.
TEST_F(Definitions, DeleteDropsExactlyItsOwnLineTable) {
    DefinitionStore indicators(DefinitionFamily::Indicators);
    DefinitionStore reports(DefinitionFamily::UserReports);
    make(indicators, QStringLiteral("34"));
    make(reports, QStringLiteral("3"));
    indicators.Delete(u'3');
    EXPECT_EQ(codes(indicators), QStringLiteral("4"));
    EXPECT_FALSE(exists(QStringLiteral("Fin_rod3.db")));
    EXPECT_TRUE(exists(QStringLiteral("Fin_rod4.db")));
    EXPECT_TRUE(exists(QStringLiteral("Fin_rod.db")));
    EXPECT_TRUE(exists(QStringLiteral("Atask3.db")));
    EXPECT_EQ(codes(reports), QStringLiteral("3"));
    // Deleting the highest and making a new one reuses its code.
    EXPECT_EQ(indicators.New(), u'5');
    // With 5 gone the highest code is 4 again, so 5 is handed out a second time.
    indicators.Delete(u'5');
    EXPECT_EQ(indicators.New(), u'5');
}

TEST_F(Definitions, RenameRefusesAnythingButOneFreeCode) {
    DefinitionStore store(DefinitionFamily::UserReports);
    make(store, QStringLiteral("25"));
    using R = DefinitionStore::RenameResult;
    struct Case {
        const char *typed;
        R result;
    };
    // "5" belongs to another definition, while "2" is the definition's own code and counts as no
    // change. Each refusal must leave the list and both line tables alone, which is also what lets
    // the cases share one store.
    for (const Case &c : {Case{"", R::Empty}, Case{"*", R::Invalid}, Case{"ab", R::Invalid}, Case{"-", R::Invalid},
                          Case{"5", R::Duplicate}, Case{"2", R::Unchanged}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(store.Rename(u'2', QString::fromUtf8(c.typed)), c.result);
        EXPECT_EQ(codes(store), QStringLiteral("25"));
        EXPECT_TRUE(exists(QStringLiteral("Atask2.db")));
        EXPECT_TRUE(exists(QStringLiteral("Atask5.db")));
    }
    // Receives the code actually stored, which differs from the typed text here: "k" becomes K.
    QChar to;
    EXPECT_EQ(store.Rename(u'2', QStringLiteral("k"), &to), R::Renamed);
    EXPECT_EQ(to, u'K');
    EXPECT_EQ(codes(store), QStringLiteral("5K"));
    EXPECT_FALSE(exists(QStringLiteral("Atask2.db")));
    // The text still names 2, so the lines moved with the rename. The size is asserted first
    // because the next line indexes element 0.
    ASSERT_EQ(tax::DefinitionLines(DefinitionFamily::UserReports, u'K').read().size(), 1u);
    EXPECT_EQ(tax::DefinitionLines(DefinitionFamily::UserReports, u'K').read()[0].Tekstas, QStringLiteral("eilutė 2"));
}

}  // namespace
