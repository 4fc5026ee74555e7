// Reference data taken over from another company database: whole
// dictionaries asked over and replaced in one transaction each (losses
// listed), templates under the next free code with their lines, report
// definitions under the next code with their line tables. The other
// database is never written.
#include "exchange/imports/other_database.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;
using testsupport::TableSnapshot;

// The own company is the fixture's data folder, the other one the temporary folder other_. SetUp
// leaves the four tables empty on both sides, so a test sees only the rows it inserts itself.
class OtherDatabaseTest : public testsupport::CompanyFixture {
protected:
    // The other folder gets its tables from the own folder's definitions. With equal structures on
    // both sides a value can only be lost where a test changes the definition first. Tables beyond
    // these four do not exist there until a test creates them.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"sask.db", "pirktiek.db", "buhop.db", "buhop2.db"}) {
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
            db::Folder::createTable(other(), QLatin1String(t), db::Folder::tableDef(dataFolder(), QLatin1String(t)));
        }
    }
    // Reverse order of SetUp: the session was started on the company folder, so it ends before the
    // base class tears down.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QString other() const { return other_.path(); }
    // The tables are listed anew at each call, so rows in a table the import had added to the
    // other folder would also make two snapshots differ.
    QStringList otherSnapshot() const { return TableSnapshot(other(), db::Folder::listTables(other())); }
    // One field of every row as text: a numeric code 7 reads "7", a blank value reads "".
    QStringList column(const QString &folder, const QString &table, const QString &field) const {
        return testsupport::FieldTexts(folder, table, {field});
    }

    QTemporaryDir work_;
    QTemporaryDir other_;
};

// The number is the count of records in the own dictionary, which the answer may give up, not of
// those coming in: with 2 own accounts against 3 in the other company the question says 2.
QString question(const QString &name, int records) {
    return QStringLiteral("Jūsų bazės žodyne \"%1\" yra %2 įrašų(-ai,as). Ar norite importuoti naują žodyną?")
        .arg(name)
        .arg(records);
}

TEST_F(OtherDatabaseTest, DictionariesAreAskedOverAndReplacedWhole) {
    const QString own = dataFolder();
    for (const char *a : {"2410", "5000"}) InsertRow(own, "sask.db", {{"BSASK", a}, {"SAPAV", "Sava"}});
    for (const char *a : {"2410", "2710", "6000"}) InsertRow(other(), "sask.db", {{"BSASK", a}, {"SAPAV", "Kita"}});
    InsertRow(own, "pirktiek.db", {{"Tpkodas", 1}, {"TPav", "Savas klientas"}});
    InsertRow(other(), "pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Kitas"}});
    // Taken once before the three cases and compared after them, so it covers all their imports
    // together.
    const QStringList otherBefore = otherSnapshot();
    const QStringList ownClients = TableSnapshot(own, {"pirktiek.db"});

    // The answers are used up in the order the questions come; asked is how many questions must
    // have been met when the import ends.
    struct Case {
        const char *what;
        std::deque<core::Answer> answers;
        QStringList accounts;  // the own chart afterwards
        bool clientsReplaced;
        bool cancelled;
        int asked;
    };
    const QStringList ownChart{"2410", "5000"}, otherChart{"2410", "2710", "6000"};
    // Cancel at the chart stops before the clients are asked about, hence one question and both
    // dictionaries kept. No only passes over the dictionary in question, so the next one is still
    // asked about.
    const Case cases[] = {
        {"Atsisakyti ends the import", {core::Answer::Cancel}, ownChart, false, true, 1},
        {"Ne skips the chart, Taip replaces the clients", {core::Answer::No, core::Answer::Yes}, ownChart, true, false, 2},
        {"Taip replaces the chart, Ne keeps the clients", {core::Answer::Yes, core::Answer::No}, otherChart, false, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables go back to their starting rows, since the case before may have replaced one:
        // after the second case the clients hold "UAB Kitas".
        db::Folder::emptyTable(own, "sask.db");
        for (const char *a : {"2410", "5000"}) InsertRow(own, "sask.db", {{"BSASK", a}, {"SAPAV", "Sava"}});
        db::Folder::emptyTable(own, "pirktiek.db");
        InsertRow(own, "pirktiek.db", {{"Tpkodas", 1}, {"TPav", "Savas klientas"}});
        testsupport::ScriptedAnswers answers;
        answers.answers = c.answers;
        exchange::OtherDatabaseImport imp(other());
        // Chosen out of order: taken in list order (the chart first); "Padaliniai"
        // is missing from the other database and skipped unasked.
        const auto r = imp.ImportDictionaries({1, 5, 0}, answers.answering());
        EXPECT_EQ(r.cancelled, c.cancelled);
        // Stops the test on a wrong count, because the lines below index into the list of met
        // questions.
        ASSERT_EQ(answers.met.size(), c.asked);
        EXPECT_EQ(answers.met.at(0).text, question(QStringLiteral("Sąskaitų planas"), 2));
        if (c.asked > 1) EXPECT_EQ(answers.met.at(1).text, question(QStringLiteral("Įmonės klientai"), 1));
        // Replaced, not merged: own account 5000 is absent from the other chart and must vanish. A
        // merge would leave 2410, 2710, 5000 and 6000.
        EXPECT_EQ(column(own, "sask.db", "BSASK"), c.accounts);
        EXPECT_EQ(column(own, "pirktiek.db", "TPav"),
                  c.clientsReplaced ? QStringList{"UAB Kitas"} : QStringList{"Savas klientas"});
        EXPECT_TRUE(r.losses.isEmpty());
    }
    EXPECT_EQ(otherSnapshot(), otherBefore);

    // An empty own dictionary is filled without a question.
    db::Folder::emptyTable(own, "pirktiek.db");
    // No answers are scripted, so a question put here would show in met.
    testsupport::ScriptedAnswers none;
    exchange::OtherDatabaseImport(other()).ImportDictionaries({1}, none.answering());
    EXPECT_TRUE(none.met.isEmpty());
    EXPECT_EQ(column(own, "pirktiek.db", "Tpkodas"), QStringList{"7"});
    (void)ownClients;
}

// A value that does not fit costs only itself, not its row: text is cut to the own length, text
// the own type cannot hold is left blank, and both are reported in losses.
TEST_F(OtherDatabaseTest, AValueTheOwnFieldCannotTakeIsListed) {
    // The other company's clients from an older structure: a longer name
    // and a category in a text field.
    db::TableDef def = db::Folder::tableDef(dataFolder(), "pirktiek.db");
    // Names are compared without regard to case, so the spelling stored in the table definition
    // does not matter.
    for (db::FieldDef &f : def.fields) {
        if (f.name.compare(QLatin1String("TPav"), Qt::CaseInsensitive) == 0) f.size = 80;
        if (f.name.compare(QLatin1String("Poztp"), Qt::CaseInsensitive) == 0) {
            f.type = db::FieldType::Alpha;
            f.size = 5;
        }
    }
    // SetUp made this table with the own structure; it has to go before the altered one can be
    // created.
    db::Folder::dropTable(other(), "pirktiek.db");
    db::Folder::createTable(other(), "pirktiek.db", def);
    // 55 letters A and 9 Lithuanian letters make 64 characters: they fit the other table's 80 but
    // not the own 60. The cut falls after "ĄČĘĖĮ", so counting UTF-8 bytes instead of characters
    // would give another result.
    const QString longName = QString(55, QLatin1Char('A')) + QStringLiteral("ĄČĘĖĮŠŲŪŽ");
    InsertRow(other(), "pirktiek.db", {{"Tpkodas", 7}, {"TPav", longName}, {"Poztp", "x1"}});
    // The counterpart that loses nothing: "2" is text in the other table, yet converts to the own
    // type, so client 8 must not be listed.
    InsertRow(other(), "pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Ąžuolas"}, {"Poztp", "2"}});
    testsupport::ScriptedAnswers answers;
    const auto r = exchange::OtherDatabaseImport(other()).ImportDictionaries({1}, answers.answering());
    // Each loss names the dictionary, the record's code, the field and the value. The shortened
    // name is quoted in full, so the reader can see what was cut.
    EXPECT_EQ(r.losses, (QStringList{
                            QStringLiteral("\"Įmonės klientai\", įrašas 7, laukas TPav: \"%1\" sutrumpinta").arg(longName),
                            QStringLiteral("\"Įmonės klientai\", įrašas 7, laukas Poztp: \"x1\" neperkelta"),
                        }));
    EXPECT_EQ(column(dataFolder(), "pirktiek.db", "TPav"), (QStringList{longName.left(60), "UAB Ąžuolas"}));
    EXPECT_EQ(column(dataFolder(), "pirktiek.db", "Poztp"), (QStringList{"", "2"}));
}

// A template is a head in buhop.db and lines in buhop2.db joined by the code, so the import has to
// put the new code into both.
TEST_F(OtherDatabaseTest, TemplatesTakeTheNextFreeCodeWithTheirLines) {
    const QString own = dataFolder();
    InsertRow(own, "buhop.db", {{"OKodas", 1}, {"Koment", "Savas"}});
    InsertRow(own, "buhop2.db", {{"OKODAS", 1}, {"Eiln", 1}, {"BSASK", "2710"}, {"SAPOZ", 1}});
    InsertRow(other(), "buhop.db", {{"OKodas", 3}, {"Koment", "Pardavimai"}});
    InsertRow(other(), "buhop.db", {{"OKodas", 5}, {"Koment", "Kita"}});
    InsertRow(other(), "buhop2.db", {{"OKODAS", 3}, {"Eiln", 1}, {"BSASK", "2410"}, {"SAPOZ", 1}, {"FORM", "S"}});
    InsertRow(other(), "buhop2.db", {{"OKODAS", 3}, {"Eiln", 2}, {"BSASK", "5000"}, {"SAPOZ", 2}, {"FORM", "S-P"}});
    InsertRow(other(), "buhop2.db", {{"OKODAS", 5}, {"Eiln", 1}, {"BSASK", "6000"}, {"SAPOZ", 1}});
    exchange::OtherDatabaseImport imp(other());
    // The position in this list is what ImportTemplates takes: 0 is "Pardavimai" (code 3 over
    // there), 1 is "Kita" (code 5).
    EXPECT_EQ(imp.ListItems(exchange::OtherDatabaseKind::Templates), (QStringList{"Pardavimai", "Kita"}));

    // The same template twice: two templates with consecutive codes.
    testsupport::ScriptedAnswers answers;
    // The own table holds code 1, so the first run gives 2 and the second 3; the code 3 used in
    // the other company plays no part.
    imp.ImportTemplates({0}, answers.answering());
    imp.ImportTemplates({0}, answers.answering());
    EXPECT_TRUE(answers.met.isEmpty());
    EXPECT_EQ(TableSnapshot(own, {"buhop.db"}),
              (QStringList{"buhop.db|1|Savas", "buhop.db|2|Pardavimai", "buhop.db|3|Pardavimai"}));
    // Only the code in the lines changes; line numbers, accounts and the rest come over as they
    // were. The line with account 6000 belongs to code 5 and must stay out.
    EXPECT_EQ(TableSnapshot(own, {"buhop2.db"}), (QStringList{
                                                     "buhop2.db|1|1|2710|1|",
                                                     "buhop2.db|2|1|2410|1|S",
                                                     "buhop2.db|2|2|5000|2|S-P",
                                                     "buhop2.db|3|1|2410|1|S",
                                                     "buhop2.db|3|2|5000|2|S-P",
                                                 }));

    // At code 99 a template is refused with its message; nothing is added.
    InsertRow(own, "buhop.db", {{"OKodas", 99}, {"Koment", "Paskutinis"}});
    // The own codes are now 1, 2, 3 and 99. Codes 4 to 98 are unused, yet the import refuses: it
    // counts on from the highest code and does not fill gaps.
    const QStringList before = TableSnapshot(own, {"buhop.db", "buhop2.db"});
    imp.ImportTemplates({1}, answers.answering());
    EXPECT_EQ(answers.texts(),
              QStringList{"Negaliu perkelti šablono \"Kita\".Ištrinkite paskutinius nereikalingus šablonus."});
    EXPECT_EQ(TableSnapshot(own, {"buhop.db", "buhop2.db"}), before);
}

TEST_F(OtherDatabaseTest, DefinitionsTakeTheNextCodeWithTheirLineTables) {
    const QString own = dataFolder();
    tax::DefinitionStore store(tax::DefinitionFamily::UserReports);
    // Must come first: the rows inserted below and the structure copied to the other folder both
    // need the own Atask.db.
    store.ensureListTable();
    for (char c = '1'; c <= '9'; ++c) InsertRow(own, "Atask.db", {{"Bylos_kodas", QString(QLatin1Char(c))}, {"Pavadinimas", "Sava"}});
    db::Folder::createTable(other(), "Atask.db", db::Folder::tableDef(own, "Atask.db"));
    InsertRow(other(), "Atask.db", {{"Bylos_kodas", "3"}, {"Pavadinimas", "Pelnas"}});
    InsertRow(other(), "Atask.db", {{"Bylos_kodas", "5"}, {"Pavadinimas", "Be eilučių"}});
    db::TableDef lines;
    lines.fields << db::FieldDef{QStringLiteral("Numeris"), db::FieldType::Short, 0, true}
                 << db::FieldDef{QStringLiteral("Tekstas"), db::FieldType::Alpha, 60, false};
    // Only code 3 gets a line table; code 5 has none, which is the "Be eilučių" case.
    db::Folder::createTable(other(), "Atask3.db", lines);
    InsertRow(other(), "Atask3.db", {{"Numeris", 1}, {"Tekstas", "Pajamos"}});
    // A line table of the code the definition takes, left behind in the own folder.
    db::Folder::createTable(own, "AtaskA.db", lines);
    InsertRow(own, "AtaskA.db", {{"Numeris", 9}, {"Tekstas", "Sena"}});
    const QStringList otherBefore = otherSnapshot();

    exchange::OtherDatabaseImport imp(other());
    EXPECT_EQ(imp.ListItems(exchange::OtherDatabaseKind::UserReports), (QStringList{"Pelnas", "Be eilučių"}));
    // The Indicators list table does not exist in the other folder; that gives an empty list, not
    // an error.
    EXPECT_TRUE(imp.ListItems(exchange::OtherDatabaseKind::Indicators).isEmpty());
    testsupport::ScriptedAnswers answers;
    imp.ImportDocuments(exchange::OtherDatabaseKind::UserReports, {0, 1}, answers.answering());
    EXPECT_TRUE(answers.met.isEmpty());
    // Codes 1 to 9 taken: "A", then "B"; the one without lines still gets its row.
    ASSERT_TRUE(store.definition(QLatin1Char('A')));
    EXPECT_EQ(store.definition(QLatin1Char('A'))->Pavadinimas, QStringLiteral("Pelnas"));
    // The leftover row 9 "Sena" is gone: the old table is replaced, not added to.
    EXPECT_EQ(TableSnapshot(own, {"AtaskA.db"}), QStringList{"AtaskA.db|1|Pajamos"});
    ASSERT_TRUE(store.definition(QLatin1Char('B')));
    EXPECT_EQ(store.definition(QLatin1Char('B'))->Pavadinimas, QStringLiteral("Be eilučių"));
    // With no Atask5.db to copy, no line table is made under the new code either.
    EXPECT_FALSE(db::Folder::tableExists(own, "AtaskB.db"));
    EXPECT_EQ(otherSnapshot(), otherBefore);

    // After "Z" a definition is refused with its message.
    for (char c = 'C'; c <= 'Z'; ++c) InsertRow(own, "Atask.db", {{"Bylos_kodas", QString(QLatin1Char(c))}, {"Pavadinimas", "Sava"}});
    imp.ImportDocuments(exchange::OtherDatabaseKind::UserReports, {0}, answers.answering());
    EXPECT_EQ(answers.texts(), QStringList{"Negaliu perkelti dokumento \"Pelnas\"! Ištrinkite paskutinį dokumentą."});
    // Nine digits and 26 letters, with the imported A and B among them, make 35; the refused
    // definition added no row.
    EXPECT_EQ(column(own, "Atask.db", "Bylos_kodas").size(), 35);
}

TEST_F(OtherDatabaseTest, ACodeThatNamesNoLineTableCopiesNoTable) {
    const QString own = dataFolder();
    // ensureListTable is deliberately not called, so the import meets a folder where the list may
    // not have been set up.
    tax::DefinitionStore store(tax::DefinitionFamily::Indicators);
    db::Folder::createTable(other(), "Fin_rod.db", db::Folder::tableDef(own, "Atask.db"));
    InsertRow(other(), "Fin_rod.db", {{"Bylos_kodas", "*"}, {"Pavadinimas", "Žvaigždė"}});
    testsupport::ScriptedAnswers answers;
    exchange::OtherDatabaseImport(other()).ImportDocuments(exchange::OtherDatabaseKind::Indicators, {0},
                                                           answers.answering());
    // The own list table is made on first use.
    ASSERT_TRUE(store.definition(QLatin1Char('1')));
    // "*" is not carried over as a code: the definition takes 1, the first code of an empty list.
    EXPECT_EQ(store.definition(QLatin1Char('1'))->Pavadinimas, QStringLiteral("Žvaigždė"));
    EXPECT_FALSE(db::Folder::tableExists(own, "Fin_rod1.db"));
}

}  // namespace
