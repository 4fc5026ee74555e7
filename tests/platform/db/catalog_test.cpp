// Folder operations: tables as files, introspection, restructure, indexes.
#include "db_test_util.h"
#include "platform/db/db_internal.h"
#include "platform/db/folder.h"
#include "platform/db/index_shape.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "support/older_index_shape.h"

#include <QFile>
#include <QRegularExpression>

using namespace dbtest;
using db::ErrorCode;
using db::FieldType;
using db::Folder;

namespace {

db::TableDef partnersDef() {
    db::TableDef def;
    // The fourth argument makes Kodas a required field, which the definition test reads back.
    def.fields = {fieldDef("Kodas", FieldType::Alpha, 10, true), fieldDef("Pav", FieldType::Alpha, 40),
                  fieldDef("Suma", FieldType::Money), fieldDef("Data", FieldType::Date)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pav", {"Pav"}, true)};
    return def;
}

// Row i gets a code padded to three digits, so that codes sort as text in the order of their
// numbers: i = 3 gives K003, "Pav 3", 4.5 and 3 January 2024. The day is i itself, so only the
// first 31 rows get a real date.
void fill(const QString &folder, const QString &table, int n) {
    db::Table t(folder, table);
    t.open();
    for (int i = 1; i <= n; ++i)
        t.appendRecord({QStringLiteral("K%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Pav %1").arg(i),
                        i * 1.5, QDate(2024, 1, i)});
}

class CatalogTest : public DbTest {};

TEST_F(CatalogTest, TablesAreFilesByNameWithoutRegardToCase) {
    Folder::createTable(folder, "PARD1.DB", partnersDef());
    // Without indexes the table has no .px name, which is why pard2.px is expected to be missing
    // below while PARD1.PX exists.
    db::TableDef keyless = partnersDef();
    keyless.indexes.clear();
    Folder::createTable(folder, "pard2", keyless);
    QFile f(folder + "/notes.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case {
        QString name;
        bool exists;
    } cases[] = {{"pard1", true}, {"Pard1.db", true}, {"PARD1.PX", true}, {"pard2.db", true},
                 {"pard2.px", false}, {"pard3", false}, {"NOTES.TXT", true}};
    for (const Case &c : cases)
        EXPECT_EQ(Folder::fileExists(folder, c.name), c.exists) << c.name.toStdString();
    EXPECT_TRUE(Folder::tableExists(folder, "pard1.DB"));
    // A name with a path in it is not looked up outside the folder; it simply counts as no table.
    EXPECT_FALSE(Folder::tableExists(folder, "../pard1"));
    // The name is taken although it is written in another case and without the ending. The next
    // call is refused for the quote in its name.
    EXPECT_THROW(Folder::createTable(folder, "pard1", partnersDef()), db::DbError);
    EXPECT_THROW(Folder::createTable(folder, "bad\"name", partnersDef()), db::DbError);

    // Names keep the case they were created with, and one given without an ending is listed with
    // .db added.
    EXPECT_EQ(Folder::listTables(folder), QStringList({"PARD1.DB", "pard2.db"}));
    EXPECT_EQ(Folder::listTables(folder, "p?rd2*"), QStringList({"pard2.db"}));
    // The order ignores case: by plain character codes PARD1 would come before notes.txt. An
    // indexed table gives two entries, a keyless one only its .db.
    EXPECT_EQ(Folder::listFiles(folder, "*"), QStringList({"notes.txt", "PARD1.DB", "PARD1.PX", "pard2.db"}));
    EXPECT_EQ(Folder::listFiles(folder, "*.px"), QStringList({"PARD1.PX"}));
    EXPECT_TRUE(Folder::matchesMask("Pard1.db", "P*1.D?"));
    EXPECT_FALSE(Folder::matchesMask("Pard1.db", "P*2.db"));
}

TEST_F(CatalogTest, DefinitionReadsBackAsCreated) {
    Folder::createTable(folder, "pard1", partnersDef());
    db::TableDef def = Folder::tableDef(folder, "PARD1.db");
    ASSERT_EQ(def.fields.size(), 4);
    EXPECT_EQ(def.fields[0].name, "Kodas");
    EXPECT_TRUE(def.fields[0].required);
    EXPECT_EQ(def.fields[1].size, 40);
    EXPECT_EQ(def.fields[2].type, FieldType::Money);
    EXPECT_EQ(def.fields[3].type, FieldType::Date);
    ASSERT_EQ(def.indexes.size(), 2);
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_EQ(def.indexes[0].name, "Kodas");
    EXPECT_TRUE(def.indexes[1].caseInsensitive);
    EXPECT_EQ(def.fieldIndex("PAV"), 1);

    // One index goes and another comes, so the count stays at two. The index name is matched
    // without regard to case.
    Folder::dropIndex(folder, "pard1", "pav");
    Folder::addIndex(folder, "pard1", secondaryIndex("DataPav", {"Data", "Pav"}));
    EXPECT_EQ(Folder::tableDef(folder, "pard1").indexes.size(), 2);
    EXPECT_THROW(Folder::dropIndex(folder, "pard1", "nera"), db::DbError);
    // This takes the primary index as well as the secondary ones, and with them the .px name of
    // the table.
    Folder::dropAllIndexes(folder, "pard1");
    EXPECT_TRUE(Folder::tableDef(folder, "pard1").indexes.isEmpty());
    EXPECT_FALSE(Folder::fileExists(folder, "pard1.px"));
}

TEST_F(CatalogTest, UniqueIndexOnRepeatedValuesIsRefused) {
    Folder::createTable(folder, "pard1", partnersDef());
    fill(folder, "pard1", 3);
    db::Query q(folder);
    // All three rows now share one Pav, so a unique index over that field cannot be built.
    q.exec("UPDATE pard1 SET Pav = 'Tas pats'");
    try {
        Folder::addIndex(folder, "pard1", secondaryIndex("U", {"Pav"}, false, true));
        FAIL() << "unique index over repeated values";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    // The refused index leaves no trace in the definition: only the two created with the table
    // remain.
    EXPECT_EQ(Folder::tableDef(folder, "pard1").indexes.size(), 2);
}

TEST_F(CatalogTest, RestructureCopiesFieldsByNameThroughText) {
    Folder::createTable(folder, "pard1", partnersDef());
    fill(folder, "pard1", 3);
    db::TableDef def;
    // Each field tries one conversion: Kodas shrinks from 10 characters to 2, Suma turns from
    // money into text, Pav from text into a whole number, and Naujas has no source. Data is left
    // out and so dropped. No primary index is asked for, as the three cut codes are all K0 and
    // would collide.
    def.fields = {fieldDef("Kodas", FieldType::Alpha, 2), fieldDef("Suma", FieldType::Alpha, 10),
                  fieldDef("Pav", FieldType::Integer), fieldDef("Naujas", FieldType::Integer)};
    def.indexes = {secondaryIndex("Suma", {"Suma"})};
    Folder::restructure(folder, "pard1", def);

    EXPECT_EQ(Folder::tableDef(folder, "pard1").fields.size(), 4);
    db::Table t(folder, "pard1");
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    // With no primary index a freshly opened table has no index selected, so Suma has to be set
    // before the search by key.
    EXPECT_EQ(t.indexName(), "");
    EXPECT_EQ(walkAll(t, "Kodas"), QStringList({"K0", "K0", "K0"}));  // cut to the new size
    EXPECT_EQ(walkAll(t, "Suma"), QStringList({"1.5", "3", "4.5"}));
    EXPECT_EQ(walkAll(t, "Pav"), QStringList({"", "", ""}));  // "Pav 1" is no number
    t.setIndex("Suma");
    // Suma is text now, so the key is the text "3", which came from the amount 2 * 1.5.
    EXPECT_TRUE(t.findKey({"3"}));
}

// Emptying a table removes its rows only: what was prepared on it and the
// tables' definitions read before stay good (no statement prepared again),
// and the table takes rows again.
TEST_F(CatalogTest, EmptyingATableKeepsWhatWasPreparedOnIt) {
    Folder::createTable(folder, "pard1", partnersDef());
    fill(folder, "pard1", 4);
    // Each call opens a new handle, so the second walk can only match the counters if statements
    // outlive the handle that first needed them.
    const auto walk = [&] {
        db::Table t(folder, "pard1");
        t.open();
        QStringList codes;
        for (t.first(); !t.eof(); t.next())
            codes << t.field("Kodas").asString();
        return codes;
    };
    // This first walk has to come before the counters are read, as it prepares the statements the
    // second one is to reuse.
    EXPECT_EQ(walk().size(), 4);
    db::detail::Session &s = db::detail::Session::get();
    // The comparison spans the emptying as well as the second walk, so neither may add to the
    // count.
    const qint64 prepared = s.prepares();
    const quint64 generation = s.structureGeneration();
    Folder::emptyTable(folder, "pard1");
    EXPECT_EQ(walk(), QStringList());
    EXPECT_EQ(s.prepares(), prepared);
    EXPECT_EQ(s.structureGeneration(), generation);
    fill(folder, "pard1", 2);
    EXPECT_EQ(walk().size(), 2);
}

TEST_F(CatalogTest, CopyMoveRenameEmptyAndPack) {
    const QString work = subFolder("work");
    Folder::createTable(folder, "pard1", partnersDef());
    fill(folder, "pard1", 5);

    Folder::copyTable(folder, "pard1", work);
    EXPECT_TRUE(Folder::tableExists(work, "pard1"));
    EXPECT_TRUE(Folder::copyFile(folder, "pard1.px", work));  // part of its table
    Folder::renameTable(work, "pard1", "kopija.db");
    EXPECT_FALSE(Folder::tableExists(work, "pard1"));
    {
        // The handle is confined to a block because moving the table next is a structural change,
        // which is refused while the table is open.
        db::Table t(work, "kopija");
        t.open();
        EXPECT_EQ(t.recordCount(), 5);
        EXPECT_TRUE(t.findKey({"K003"}));
        EXPECT_EQ(t.def().indexes.size(), 2);
    }
    // Moving the .db name moves the whole table: its indexes arrive too, as the .px name in the
    // target folder shows.
    EXPECT_TRUE(Folder::moveFile(work, "kopija.db", folder));
    EXPECT_FALSE(Folder::tableExists(work, "kopija"));
    EXPECT_TRUE(Folder::fileExists(folder, "kopija.px"));

    Folder::emptyTable(folder, "kopija");
    {
        db::Table t(folder, "kopija");
        t.open();
        EXPECT_TRUE(t.isEmpty());
    }
    {
        db::Query q(folder);
        // Rows K002 to K005 go, leaving one for pack to keep. The query ends with its block,
        // before pack needs the table to itself.
        q.exec("DELETE FROM pard1 WHERE Kodas <> 'K001'");
    }
    Folder::pack(folder, "pard1");
    {
        db::Table t(folder, "pard1");
        t.open();
        EXPECT_EQ(t.recordCount(), 1);
    }

    QFile f(folder + "/Ataskaita.TXT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A plain file is found without regard to case, and the copy takes the name as stored, not as
    // asked for.
    EXPECT_TRUE(Folder::copyFile(folder, "ataskaita.txt", work));
    EXPECT_TRUE(QFile::exists(work + "/Ataskaita.TXT"));
    EXPECT_TRUE(Folder::removeFile(work, "ataskaita.txt"));
    // Removing a plain file that is already gone reports false, whereas dropping a missing table
    // passes silently.
    EXPECT_FALSE(Folder::removeFile(work, "ataskaita.txt"));
    EXPECT_TRUE(Folder::removeFile(folder, "kopija.db"));
    EXPECT_FALSE(Folder::tableExists(folder, "kopija"));
    Folder::dropTable(folder, "kopija");  // no error when missing
    Folder::createTable(folder, "kopija", partnersDef());  // the name is free again
    EXPECT_TRUE(Folder::tableExists(folder, "kopija"));
    // A path in the name gives false here, not an exception.
    EXPECT_FALSE(Folder::copyFile(folder, "../x", work));
}

TEST_F(CatalogTest, KeysetPagingRunsOnTheIndexes) {
    Folder::createTable(folder, "pard1", partnersDef());
    fill(folder, "pard1", 50);
    // These are the query forms for paging forward, paging backward and reading equal keys.
    // Comparing the pair of key and _rid starts a page right after the last row seen, so rows with
    // equal keys are neither repeated nor skipped at a page boundary.
    const char *pages[] = {
        "SELECT _rid FROM pard1 WHERE (_k0, _rid) > (?, ?) ORDER BY _k0, _rid LIMIT 200",
        "SELECT _rid FROM pard1 WHERE (_c1, _rid) < (?, ?) ORDER BY _c1 DESC, _rid DESC LIMIT 200",
        "SELECT _rid FROM pard1 WHERE (_c1) = (?) ORDER BY _c1, _rid LIMIT 200",
    };
    db::Query q(folder);
    for (const char *sql : pages) {
        // EXPLAIN QUERY PLAN describes the statement without running it, so the parameters can
        // stay unbound.
        q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QString plan;
        for (; !q.eof(); q.next())
            plan += q.asString("detail") + '\n';
        EXPECT_TRUE(plan.contains(QRegularExpression("USING (COVERING )?INDEX"))) << plan.toStdString();
        // SQLite reports a TEMP B-TREE when it has to sort by itself. Despite the LIMIT, it would
        // then have to go through all matching rows before giving the first one, so the index must
        // supply the order too.
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
    }
}

TEST_F(CatalogTest, StructuralChangeOfAnOpenTableIsRefused) {
    Folder::createTable(folder, "pard1", partnersDef());
    db::Table t(folder, "pard1");
    t.open();
    EXPECT_TRUE(Folder::isTableBusy(folder, "pard1"));
    try {
        Folder::dropTable(folder, "pard1");
        FAIL() << "dropped an open table";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::TableBusy);
    }
    // Closing the handle is enough to end the busy state, and the index drop over the whole folder
    // then goes through.
    t.close();
    EXPECT_FALSE(Folder::isTableBusy(folder, "pard1"));
    Folder::dropAllIndexesInFolder(folder);
    EXPECT_FALSE(Folder::fileExists(folder, "pard1.px"));
}

// The key columns of each SQLite index of a table, "-" after a descending one.
QStringList indexShapes(const QString &folder, const QString &key) {
    using db::detail::Session;
    using db::detail::Stmt;
    const QString alias = Session::get().aliasOf(folder);
    QStringList out;
    Stmt st(("SELECT m.name, (SELECT group_concat(name || iif(x.desc, '-', ''), ',') FROM (SELECT * FROM "
             "pragma_index_xinfo(m.name, '" + alias + "') WHERE key = 1 ORDER BY seqno) x) FROM \"" + alias +
             "\".sqlite_master m WHERE m.type = 'index' AND m.tbl_name = ?1 ORDER BY m.name")
                .toUtf8());
    // This comparison is case-sensitive, so callers pass the lower-case name the table is stored
    // under, such as klientai for Klientai.db.
    st.bindText(1, key);
    while (st.step())
        out << st.text(0) + u':' + st.text(1);
    return out;
}

// Turns each reference into "table/index" text, so that whole lists, order included, compare in
// one expectation.
QStringList refs(const QList<db::IndexRef> &list) {
    QStringList out;
    for (const db::IndexRef &r : list)
        out << r.table + u'/' + r.index;
    return out;
}

// Indexes an earlier build made without the primary key's key columns are
// found and made again as a new table has them, in the same order of rows;
// unique ones and tables without a primary key are never counted; a remake
// rolled back leaves the older shape.
TEST_F(CatalogTest, IndexesOfAnOlderShapeAreFoundAndMadeAgain) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Integer), fieldDef("Pavad", FieldType::Alpha, 30),
                  fieldDef("Suma", FieldType::Money), fieldDef("Data", FieldType::Date),
                  fieldDef("Pastaba", FieldType::Alpha, 10)};
    // Covers a descending index over two fields, so the remake has to restore the direction as
    // well as the columns.
    db::IndexDef newest = secondaryIndex("Naujausi", {"Data", "Pavad"});
    newest.descending = true;
    // Of the four secondary indexes Pastaba is unique, so only Pavad, Suma and Naujausi can count
    // as outdated.
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("Pavad", {"Pavad"}, true), secondaryIndex("Suma", {"Suma"}),
                   newest, secondaryIndex("Pastaba", {"Pastaba"}, false, true)};
    Folder::createTable(folder, "Klientai.db", def);
    db::TableDef bare = def;
    bare.indexes = {secondaryIndex("Pavad", {"Pavad"}, true)};
    Folder::createTable(folder, "be.db", bare);
    // The rows are chosen for ties and blanks, where a changed index shape could alter the order:
    // two names differing only in case, three equal dates, a missing name, date and code, and a
    // negative code. Pastaba differs in every row, so it can identify even the row without a code.
    const QList<QVariantList> rows = {
        {1, "Ąžuolas", 5.0, QDate(2024, 1, 2), "a"},  {2, "ąžuolas", -1.25, QDate(2024, 1, 2), "b"},
        {3, QVariant(), 0, QVariant(), "c"},           {QVariant(), "be kodo", 1e12, QDate(2025, 1, 1), "e"},
        {-7, "Žemė", 3, QDate(2024, 1, 2), "f"},       {6, "Čiurlionis", 2.5, QDate(2024, 6, 30), "g"},
    };
    for (const char *table : {"Klientai.db", "be.db"}) {
        db::Table t(folder, table);
        t.open();
        for (const QVariantList &r : rows)
            t.appendRecord(r);
    }
    // Walks the table twice in the order of the given index. The codes alone would show one row as
    // blank, so the Pastaba values are added to name every row.
    const auto order = [&](const QString &index) {
        db::Table t(folder, "Klientai.db");
        t.open();
        t.setIndex(index);
        return walkAll(t, "Kodas").join(u' ') + " | " + walkAll(t, "Pastaba").join(u' ');
    };
    const QStringList indexes = {"Pavad", "Suma", "Naujausi", "Pastaba"};
    QStringList before;
    for (const QString &ix : indexes)
        before << order(ix);
    const QStringList newShape = indexShapes(folder, "klientai");
    EXPECT_TRUE(db::outdatedIndexes(folder).isEmpty());

    // Everything below depends on exactly these three having been changed, so the test stops here
    // if they were not.
    ASSERT_EQ(testsupport::makeIndexesOlder(folder, "Klientai.db"), 3);
    testsupport::makeIndexesOlder(folder, "be.db");
    // Confirms that the indexes really differ now; otherwise the equal shapes at the end would
    // prove nothing.
    EXPECT_NE(indexShapes(folder, "klientai"), newShape);
    const QStringList older = {"Klientai.db/Pavad", "Klientai.db/Suma", "Klientai.db/Naujausi"};
    EXPECT_EQ(refs(db::outdatedIndexes(folder)), older);
    EXPECT_EQ(refs(db::outdatedIndexes(folder, "klientai.db")), older);
    EXPECT_TRUE(db::outdatedIndexes(folder, "be.db").isEmpty());

    // Held elsewhere: refused. Rolled back: still the older shape.
    {
        db::Table open(folder, "Klientai.db");
        open.open();
        EXPECT_EQ(codeOf([&] { db::remakeIndex(folder, "Klientai.db", "Pavad"); }), ErrorCode::TableBusy);
    }
    {
        db::Transaction tx;
        db::remakeIndex(folder, "Klientai.db", "Pavad");
        // The remake shows at once inside its own transaction, three outdated indexes becoming
        // two, and the rollback brings back all three.
        EXPECT_EQ(db::outdatedIndexes(folder).size(), 2);
        tx.rollback();
    }
    EXPECT_EQ(refs(db::outdatedIndexes(folder)), older);
    EXPECT_EQ(codeOf([&] { db::remakeIndex(folder, "Klientai.db", "Nera"); }), ErrorCode::NoSuchIndex);

    // The list is fetched once and lives for the whole loop, so remaking an index does not disturb
    // the iteration.
    for (const db::IndexRef &r : db::outdatedIndexes(folder))
        db::remakeIndex(folder, r.table, r.index);
    EXPECT_TRUE(db::outdatedIndexes(folder).isEmpty());
    EXPECT_EQ(indexShapes(folder, "klientai"), newShape);
    QStringList after;
    for (const QString &ix : indexes)
        after << order(ix);
    // The row orders recorded before the indexes were made older must come back for all four, the
    // unique one included.
    EXPECT_EQ(after, before);
    // The primary index and four secondary ones: remaking neither lost a definition nor added a
    // second one.
    EXPECT_EQ(Folder::tableDef(folder, "Klientai.db").indexes.size(), 5);
}

}  // namespace

namespace {

// The folder is attached inside the operation's transaction, where SQLite
// refuses to change the journal settings.
TEST(FolderAttach, DropAllIndexesInFolderNotAttachedYet) {
    // This test works without the shared fixture, so that it decides by itself when the folder is
    // attached and released.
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
    // Creating the table has attached the folder. Without this release the drop would find it
    // attached already and never attach it inside its transaction.
    db::Folder::release(dir.path());
    EXPECT_NO_THROW(db::Folder::dropAllIndexesInFolder(dir.path()));
    EXPECT_TRUE(db::Folder::tableDef(dir.path(), "t.db").indexes.isEmpty());
    // Lets go of the database before the temporary folder is deleted at the end of the scope; a
    // file still open can block that on Windows.
    db::Folder::release(dir.path());
}

}  // namespace
