/*
 * Checks the registry of small code lists and two lookups that work on the data folder: whether a
 * ledger line uses a code, and which object code comes next. The first test compares the registry
 * with a fixed case table and then with the real table definitions. The other two empty the table
 * they need and insert their own rows, so their results rest on those rows alone.
 */
#include "refdata/small_code_lists.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using refdata::SmallListVariant;

class SmallCodeLists : public testsupport::CompanyFixture {};

TEST_F(SmallCodeLists, TwelveMembersInThreeVariantsOverTheirOwnTables) {
    const QList<refdata::SmallCodeList> &lists = refdata::smallCodeLists();
    ASSERT_EQ(lists.size(), 12);
    struct Case {
        const char *className;
        SmallListVariant variant;
        int columns;
        const char *exportFile;
    } cases[] = {
        {"TfMiestai", SmallListVariant::Editor, 2, "Miestai"},
        {"TfProjekt", SmallListVariant::Editor, 2, "Projektai"},
        {"TfObjekt", SmallListVariant::Editor, 2, "Objektai"},
        {"TfMarsrutai", SmallListVariant::SaveAndClose, 2, ""},
        {"TfAkcizai", SmallListVariant::SaveAndClose, 4, ""},
        {"TfAtsNurPriez", SmallListVariant::SaveAndClose, 3, ""},
        {"TIslaidos", SmallListVariant::Plain, 4, ""},
        {"TfVPkodai", SmallListVariant::Plain, 2, "VPkodai"},
        {"TfDokumentuNr", SmallListVariant::SaveAndClose, 3, ""},
        {"TfImokos", SmallListVariant::Plain, 2, ""},
        {"TPoFPirkTiekKat", SmallListVariant::Editor, 3, ""},
        {"TfVairuotojai", SmallListVariant::Editor, 5, "VAIRUOT"},
    };
    for (const Case &c : cases) {
        const refdata::SmallCodeList *l = refdata::findSmallCodeList(QString::fromLatin1(c.className));
        // The asserts below dereference the pointer, so a missing list has to end the test here.
        ASSERT_NE(l, nullptr) << c.className;
        EXPECT_EQ(l->variant, c.variant) << c.className;
        EXPECT_EQ(l->columns.size(), c.columns) << c.className;
        EXPECT_EQ(l->exportFile, QString::fromLatin1(c.exportFile)) << c.className;
        EXPECT_EQ(l->printable, l->className == "TfProjekt" || l->className == "TfObjekt") << c.className;
        // Every column is a field of the table as the structure file makes it,
        // and the key is the table's own primary key.
        const db::TableDef def = db::Folder::tableDef(dataFolder(), l->table);
        for (const core::GridEditColumn &col : l->columns) EXPECT_GE(def.fieldIndex(col.field), 0) << c.className;
        // Comparing whole lists means a table with no primary key, or with a key of several
        // fields, fails too.
        EXPECT_EQ(def.primary() ? def.primary()->fields : QStringList(), QStringList{l->keyField}) << c.className;
    }
    // A class name outside the registry gives null, not some default entry.
    EXPECT_EQ(refdata::findSmallCodeList(QStringLiteral("TfValiuta")), nullptr);
}

TEST_F(SmallCodeLists, ALedgerLineKeepsItsProjectOrObject) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("buh2.db"));
    // The two codes differ, so a lookup in the wrong column shows up: 7 as a project and 5 as an
    // object must both be unused.
    testsupport::InsertRow(dataFolder(), QStringLiteral("buh2.db"),
                           {{"Dtip", 1}, {"Dnum", 1}, {"Projekt", "5"}, {"Objekt", "7"}});
    using F = refdata::LedgerCodeField;
    // The last two codes would match the row if their text became part of a query condition. They
    // must be compared as plain values and so find nothing.
    struct Case {
        F field;
        const char *code;
        bool used;
    } cases[] = {{F::Project, "5", true},  {F::Project, "7", false}, {F::Object, "7", true},
                 {F::Object, "5", false},  {F::Project, "6", false}, {F::Project, "5 OR 1=1", false},
                 {F::Project, "' OR ''='", false}};
    for (const Case &c : cases)
        EXPECT_EQ(refdata::codeUsedInLedger(dataFolder(), c.field, QString::fromLatin1(c.code)), c.used) << c.code;
}

TEST_F(SmallCodeLists, TheObjectCardProposesTheNextCode) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("objekt.db"));
    EXPECT_EQ(refdata::nextObjectCode(dataFolder()), 1);
    testsupport::InsertRows(dataFolder(), QStringLiteral("objekt.db"), {{{"Kodas", 3}}, {{"Kodas", 12}}, {{"Kodas", 9}}});
    // The highest code counts: 12 + 1 = 13. Counting rows would give 4, and following the last
    // inserted row would give 10.
    EXPECT_EQ(refdata::nextObjectCode(dataFolder()), 13);
}

}  // namespace
