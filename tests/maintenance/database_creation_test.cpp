/*
 * Checks how a new company database is built from the definition files (tables, indexes, default
 * users and records, the .pdb file) and how its indexes are rebuilt from the same definition.
 * Tests on the company fixture inspect a finished database; the others fill a temporary program
 * folder with the data files, often damage one, run the creation and look at messages and
 * leftovers. Many expected values are read from the data files themselves, so those may grow
 * without changes here. The busy-table check and the document forms hook are process-wide
 * settings, so tests set them to a known state, and the hook is removed after use. A data folder
 * that was built is released before its temporary folder goes.
 */
#include "core/app_paths.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "support/temp_program_folder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::CompanyDatabase;
using testsupport::CompanyFixture;
using testsupport::TempProgramFolder;

// A program folder holding the shipped data files, the quick password hash
// and a scripted prompter: what a creation run starts from.
struct CreationRun {
    // The constructor body runs after the members are set up, but before the test can create a
    // database, so the default users are hashed with the low count.
    CreationRun() { core::setPasswordHashIterations(1000); }
    // The order of these members matters: copied needs the path of program, and scoped takes the
    // address of prompter.
    TempProgramFolder program;
    // A constructor cannot use ASSERT, so the outcome is kept and every test asserts it before
    // going on.
    const bool copied = CompanyDatabase::copyDataFiles(program.path());
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// The shipped definition with its scripts, as the program reads it.
struct ShippedDefinition {
    TempProgramFolder program;
    std::unique_ptr<ini::IniFile> merged;
    // OpenStructureFile is given no path and looks in the program folder, so the data files must
    // be copied there first.
    ShippedDefinition() {
        CompanyDatabase::copyDataFiles(program.path());
        merged = maintenance::OpenStructureFile(nullptr);
    }
};

// Lists the table entries FILE01, FILE02 and so on up to FILESCOUNT. Without a count the list is
// empty, so callers must check its size or their loops would pass without testing anything.
QStringList entriesOf(const ini::IniFile &structure) {
    QStringList out;
    const int count = structure.readInteger("FILES", "FILESCOUNT", 0);
    for (int n = 1; n <= count; ++n)
        out << structure.readString("FILES", "FILE" + maintenance::TwoDigitNumber(n));
    return out;
}

// Brings an index's field list into a form that can be compared: "a; B" becomes A and B. Field
// names are compared without regard to case throughout.
QStringList fieldsOf(const QString &list) {
    QStringList out;
    for (const QString &f : list.split(';')) out << f.trimmed().toUpper();
    return out;
}

QStringList upper(const QStringList &l) {
    QStringList out;
    for (const QString &s : l) out << s.toUpper();
    return out;
}

// Every table of the definition exists with its fields and indexes.
TEST_F(CompanyFixture, CreatesEveryTableWithFieldsAndIndexes) {
    ShippedDefinition shipped;
    const ini::IniFile &ddf = *shipped.merged;
    const QStringList entries = entriesOf(ddf);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(entries.size(), 9);
    for (const char *needed : {"IMONE.DB", "Secure.db", "param.db", "Gamparam.db",
                               "uzrakintitable.db", "pastmok.db", "valiuta.db", "SASK.DB"})
        EXPECT_TRUE(entries.contains(needed, Qt::CaseInsensitive)) << needed;

    for (const QString &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        if (entry.contains('?')) {
            // A family of tables: none is made at creation.
            EXPECT_TRUE(db::Folder::listTables(dataFolder(), entry).isEmpty());
            continue;
        }
        ASSERT_TRUE(db::Folder::tableExists(dataFolder(), entry));
        const db::TableDef def = db::Folder::tableDef(dataFolder(), entry);
        const int fields = ddf.readInteger(entry, "FIELDSCOUNT", 0);
        ASSERT_EQ(def.fields.size(), fields);
        // Definition keys count from 1 and the table's fields from 0, so FIELD01 is compared with
        // fields.at(0). This checks the order of the fields as well as their names.
        for (int n = 1; n <= fields; ++n) {
            const auto f = maintenance::ParseFieldDefinition(
                ddf.readString(entry, "FIELD" + maintenance::TwoDigitNumber(n)));
            const db::FieldDef &got = def.fields.at(n - 1);
            EXPECT_EQ(got.name.toUpper(), f.name.toUpper());
            EXPECT_EQ(got.type, f.type) << f.name.toStdString();
            // Only text fields have their size compared.
            if (f.type == db::FieldType::Alpha) EXPECT_EQ(got.size, f.size) << f.name.toStdString();
            EXPECT_EQ(got.required, f.required) << f.name.toStdString();
        }
        const int indexes = ddf.readInteger(entry, "INDEXCOUNT", 0);
        // INDEXCOUNT counts the primary place also when a table has none.
        const bool primaryKey = ddf.valueExists(entry, "PRIMARY");
        // With INDEXCOUNT=2 and a PRIMARY line there are two indexes, the primary and SECONDARY01.
        // With INDEXCOUNT=2 and no PRIMARY there is just SECONDARY01, so one is expected. A count
        // of 0 gives none in either case.
        ASSERT_EQ(def.indexes.size(), indexes > 0 && !primaryKey ? indexes - 1 : indexes);
        if (indexes > 0 && primaryKey) {
            const db::IndexDef *primary = def.primary();
            ASSERT_NE(primary, nullptr);
            EXPECT_TRUE(primary->unique);
            EXPECT_EQ(upper(primary->fields), fieldsOf(ddf.readString(entry, "PRIMARY")));
        }
        // Secondary keys run from 1 to INDEXCOUNT - 1, since the primary takes one place of the
        // count.
        for (int n = 1; n < indexes; ++n) {
            const QString value = ddf.readString(entry, "SECONDARY" + maintenance::TwoDigitNumber(n));
            // The name is everything before the last comma and the fields come after it: "B,C,C"
            // is an index named "B,C" on field C.
            const QString name = value.section(',', 0, -2);
            auto it = std::find_if(def.indexes.begin(), def.indexes.end(),
                                   [&](const db::IndexDef &i) { return i.name == name; });
            // Must stop here when the index is missing, because the iterator is used right after.
            ASSERT_NE(it, def.indexes.end()) << name.toStdString();
            EXPECT_TRUE(it->caseInsensitive);
            EXPECT_EQ(upper(it->fields), fieldsOf(value.section(',', -1)));
        }
    }
    // The merged copy of the definition is a working file and must be gone once the database
    // stands.
    EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath("Update32.ddf_")));
}

TEST_F(CompanyFixture, DefaultUsersHaveHashedPasswordsFromTheDefaultsFile) {
    const ini::IniFile defaults(core::programFile("tarvel-defaults.ini"));
    const QList<testsupport::StoredRow> rows = testsupport::ReadRows(dataFolder(), "Secure.db");
    ASSERT_EQ(rows.size(), 2);
    QList<int> ids;
    // Each row is matched to the defaults file by its id: user 1 is compared with USER1NAME and
    // USER1PASSWORD.
    for (const testsupport::StoredRow &users : rows) {
        const int id = int(users.integer("UserID"));
        ids << id;
        SCOPED_TRACE(id);
        const QString prefix = "USER" + QString::number(id);
        const QString name = defaults.readString("DEFAULTUSERS", prefix + "NAME");
        const QString password = defaults.readString("DEFAULTUSERS", prefix + "PASSWORD");
        EXPECT_EQ(users.text("UserName"), name);
        const QString stored = users.text("Password");
        EXPECT_TRUE(core::isPasswordHash(stored));
        // Three checks on the stored value: it has the form of a hash, it is not the plain
        // password, and the password still verifies against it.
        EXPECT_NE(stored, password);
        EXPECT_TRUE(core::verifyPassword(password, stored));
        // User 1 gets mode 0 and user 2 mode 1; all other rights are the same for both.
        EXPECT_EQ(users.integer("UserMode"), id == 1 ? 0 : 1);
        EXPECT_EQ(users.integer("AccessLevel"), 127);
        // The fields M1 to M7 each hold 80 characters, all set to 1.
        for (int m = 1; m <= 7; ++m)
            EXPECT_EQ(users.text("M" + QString::number(m)), QString(80, '1'));
        EXPECT_FALSE(users.boolean("IsOn"));
    }
    // The order in which rows are read is not relied on; only the set of ids counts.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    // The shipped names are the well-known ones.
    EXPECT_EQ(defaults.readString("DEFAULTUSERS", "USER1NAME"), "mortak");
    EXPECT_EQ(defaults.readString("DEFAULTUSERS", "USER2NAME"), "fenz");
}

TEST_F(CompanyFixture, DefaultRecordsScriptsVersionAndPdbFile) {
    // defaultb.txb
    QList<qint64> codes;
    for (const testsupport::StoredRow &param : testsupport::ReadRows(dataFolder(), "param.db"))
        codes << param.cells[0].integer;
    EXPECT_EQ(codes, (QList<qint64>{50, 102, 103, 104, 105, 106}));
    const std::optional<testsupport::StoredRow> param106 = testsupport::FindRow(dataFolder(), "param.db", {106});
    ASSERT_TRUE(param106.has_value());
    // Read by position: cells count from 0, so this is the table's fourth field.
    EXPECT_EQ(param106->cells[3].text, "1");

    const QList<testsupport::StoredRow> company = testsupport::ReadRows(dataFolder(), "IMONE.DB");
    ASSERT_EQ(company.size(), 1);
    const testsupport::StoredRow &imone = company[0];
    EXPECT_EQ(imone.text("IMPAV"), "Nauja įmonė");
    EXPECT_EQ(imone.integer("Pr_Kiek"), 3);
    EXPECT_EQ(imone.text("PardNur"), "3");
    // the definition's version, trimmed and in lower case
    const ini::IniFile ddf(core::programFile("update32.ddf"));
    EXPECT_EQ(imone.text("Versija"),
              ddf.readString("DDF_VERSION", "DDFVERSION").trimmed().toLower());

    // DEFAULTRECORDS of the main file and of the script
    const std::optional<testsupport::StoredRow> valiuta = testsupport::FindRow(dataFolder(), "valiuta.db", {0});
    ASSERT_TRUE(valiuta.has_value());
    EXPECT_EQ(valiuta->text("Zenklas"), "EUR");
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "Gamparam.db"), 1);

    // The .pdb file holds exactly the data folder and automatic logon.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(upper(pdb.sections()), (QStringList{"DBAZE", "SYSTEM"}));
    // Whole section lines are compared instead of single keys, so an additional key in the .pdb
    // would fail the test too.
    EXPECT_EQ(pdb.sectionLines("DBAZE"), QStringList{"Adresas=" + dataFolder()});
    EXPECT_EQ(pdb.sectionLines("SYSTEM"), QStringList{"AL=1"});
    EXPECT_EQ(QFileInfo(dataFolder()).fileName(), "Imone");
}

TEST(DatabaseCreation, DataFolderIsNamedUpToTheFirstDot) {
    CreationRun run;
    ASSERT_TRUE(run.copied);
    // The .pdb keeps its full name a.b.pdb while the data folder becomes "a". The address stored
    // in the .pdb must follow the shortened folder name.
    const QString pdb = run.program.file("a.b.pdb");
    ASSERT_TRUE(maintenance::CreateDatabase(pdb, "a.b"));
    EXPECT_EQ(run.prompter.texts(), QStringList{"Duomenų bazė sukurta !"});
    EXPECT_TRUE(db::Folder::tableExists(run.program.file("a"), "param.db"));
    EXPECT_EQ(ini::IniFile(pdb).readString("DBAZE", "Adresas"), run.program.file("a"));
    db::Folder::release(run.program.file("a"));
}

// Keeps everything the creation reports, in order, so that the sequence can be checked afterwards.
class RecordingProgress : public maintenance::CreationProgress {
public:
    void step(const QString &text) override { steps << text; }
    void gauge(int percent) override { gauges << percent; }
    void finished() override { stepsWhenFinished = steps.size(); }
    // -1 means finished() was not called. Otherwise it holds the number of steps seen up to that
    // moment; if it equals the final number, no step came after the end was announced.
    qsizetype stepsWhenFinished = -1;
    QStringList steps;
    QList<int> gauges;
};

TEST(DatabaseCreation, ShowsItsStepsAndWarnsWithoutDefaultRecords) {
    CreationRun run;
    ASSERT_TRUE(run.copied);
    // Unlike the definition files, this one may be missing: the creation succeeds and only adds a
    // warning after its success message.
    QFile::remove(run.program.file("defaultb.txb"));
    RecordingProgress progress;
    // Sets a known starting value, so the check further down can tell whether the creation put the
    // setting back.
    maintenance::setBusyTableCheckOff(false);
    ASSERT_TRUE(maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone", &progress));
    EXPECT_EQ(run.prompter.texts(),
              (QStringList{"Duomenų bazė sukurta !", "Negaliu perkelti sisteminių parametrų"}));
    // Both through the catalogue: code 23, then code 0.
    ASSERT_EQ(run.prompter.asked.size(), 2u);
    EXPECT_EQ(run.prompter.asked[0].window, core::PromptWindow::CodedMessage);
    EXPECT_EQ(run.prompter.asked[1].window, core::PromptWindow::CodedMessage);
    ASSERT_GE(progress.steps.size(), 3);
    EXPECT_EQ(progress.steps.first(), "Paruošiame struktūros failus ...");
    EXPECT_EQ(progress.steps.at(1), "Kuriame IMONE.DB...");
    EXPECT_EQ(progress.stepsWhenFinished, progress.steps.size());  // after the last step
    EXPECT_TRUE(progress.steps.contains("Duomenų bazės sukurtos..."));
    EXPECT_TRUE(progress.steps.contains("Kuriame indeksus failui param.db..."));
    // Nobody else can be working in a database that is just being made, so the index step inside
    // the creation must not show the busy check.
    EXPECT_FALSE(progress.steps.contains("Tikriname ar niekas daugiau nedirba..."));
    // Only the creation's own rebuild skipped the check.
    EXPECT_FALSE(maintenance::busyTableCheckOff());
    // One gauge step per table created, rising to 100.
    const qsizetype tables = progress.steps.indexOf("Duomenų bazės sukurtos...") - 1;
    ASSERT_GE(progress.gauges.size(), tables);
    // Only the first gauges belong to the tables. Those that follow come from later work and are
    // not held to the rising order.
    const QList<int> tableGauges = progress.gauges.mid(0, tables);
    EXPECT_TRUE(std::is_sorted(tableGauges.begin(), tableGauges.end()));
    EXPECT_EQ(tableGauges.last(), 100);

    // The table itself is made from the definition; only its rows come from the missing file.
    EXPECT_EQ(testsupport::RowCount(run.program.file("Imone"), "param.db"), 0);
    db::Folder::release(run.program.file("Imone"));
}

// Nothing is left of a creation that fails: no .pdb, no data folder, no
// merged copy.
TEST(DatabaseCreation, FailureLeavesNothing) {
    struct Case {
        const char *name;
        // Changes the program folder after the data files were copied and before the creation
        // runs.
        std::function<void(const TempProgramFolder &)> spoil;
        const char *error;  // text of the error; empty: any
    };
    const Case cases[] = {
        {"no definition", [](const TempProgramFolder &p) { QFile::remove(p.file("update32.ddf")); },
         "Nerandu duomenų struktūros failo \"update32.ddf\"."},
        {"no script", [](const TempProgramFolder &p) { QFile::remove(p.file("gamyba32.ddf")); },
         "Nerandu duomenų struktūros failo \"gamyba32.ddf\"."},
        {"no defaults file",
         [](const TempProgramFolder &p) { QFile::remove(p.file("tarvel-defaults.ini")); },
         "Nerandu duomenų struktūros failo \"tarvel-defaults.ini\"."},
        {"no second user",
         [](const TempProgramFolder &p) {
             // User 1 is complete, so the error must come from looking for the second one.
             p.write("tarvel-defaults.ini", "[DEFAULTUSERS]\nUSER1NAME=a\nUSER1PASSWORD=b\n");
         },
         "Faile \"tarvel-defaults.ini\" nėra numatytojo vartotojo USER2."},
        {"table name leaving the folder",
         [](const TempProgramFolder &p) {
             // The script is otherwise sound, so what is refused is the entry's "../", which would
             // put the table outside the data folder.
             p.write("gamyba32.ddf", "[FILES]\nFILESCOUNT=1\nFILE01=../evil.db\n"
                                     "[../evil.db]\nFIELDSCOUNT=1\nFIELD01=A,I,0,0\n");
         },
         "Netinkamas failo vardas \"../evil.db\"."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreationRun run;
        ASSERT_TRUE(run.copied);
        c.spoil(run.program);
        // These failures reach the caller as exceptions and show no message, in contrast to a
        // damaged definition, where the creation returns false after telling the user.
        try {
            maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone");
            ADD_FAILURE() << "creation did not fail";
        } catch (const maintenance::StructureFileError &e) {
            // The text is compared only where the case gives one.
            if (*c.error) EXPECT_EQ(e.text(), c.error);
        } catch (const db::DbError &e) {
            // A database error is accepted only in a case without an expected text. Where a text
            // is given, this exception is the wrong kind and fails the test.
            EXPECT_EQ(*c.error, '\0') << e.message().toStdString();
        }
        EXPECT_TRUE(run.prompter.texts().isEmpty()) << run.prompter.texts().join('|').toStdString();
        EXPECT_FALSE(QFile::exists(run.program.file("Imone.pdb")));
        EXPECT_FALSE(QFileInfo::exists(run.program.file("Imone")));
        EXPECT_FALSE(QFile::exists(run.program.file("Update32.ddf_")));
        EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
    }
}

// The FILESCOUNT line of the shipped structure file, and one with another count.
QByteArray filesCountLine(const TempProgramFolder &program, int add = 0) {
    const QByteArray text = program.read("update32.ddf");
    const qsizetype at = text.indexOf("FILESCOUNT=");
    const qsizetype end = text.indexOf('\n', at);
    const QByteArray line = text.mid(at, end - at).trimmed();
    if (add == 0)
        return line;
    // 11 is the length of "FILESCOUNT=", so only the digits are converted.
    return "FILESCOUNT=" + QByteArray::number(line.mid(11).toInt() + add);
}

// The LINECOUNT line of the shipped file's default records, and the records
// with lines put before the first one (renumbered).
QByteArray defaultRecordsCountLine(const TempProgramFolder &program) {
    const QByteArray text = program.read("update32.ddf");
    // The search starts at the section's header, so a LINECOUNT standing earlier in the file is
    // not taken by mistake.
    const qsizetype at = text.indexOf("LINECOUNT=", text.indexOf("[DEFAULTRECORDS]"));
    return text.mid(at, text.indexOf('\n', at) - at).trimmed();
}

QByteArray defaultRecordsWithFirst(const TempProgramFolder &program, const QList<QByteArray> &first) {
    const QByteArray text = program.read("update32.ddf");
    // 10 is the length of "LINECOUNT=".
    const int count = defaultRecordsCountLine(program).mid(10).toInt();
    // The count has to cover both groups: three new lines before five existing ones give
    // LINECOUNT=8. A smaller number would leave the last records unread.
    QByteArray out = "LINECOUNT=" + QByteArray::number(count + first.size()) + "\n";
    QList<QByteArray> lines = first;
    const qsizetype section = text.indexOf("[DEFAULTRECORDS]");
    for (int i = 1; i <= count; ++i) {
        // Numbers are padded to two digits, so 7 is looked up as LINE07=; longer numbers stay
        // whole.
        const QByteArray key = QByteArray("LINE") + QByteArray::number(i).rightJustified(2, '0') + "=";
        // Looking for the newline too makes sure the key begins its line, and the + 1 steps over
        // that newline. The records must be numbered from 1 without a gap for each lookup to
        // succeed.
        const qsizetype at = text.indexOf("\n" + key, section) + 1;
        lines << text.mid(at + key.size(), text.indexOf('\n', at) - at - key.size());
    }
    // Renumbers everything from 1: after three added lines the old LINE01 becomes LINE04.
    for (int i = 0; i < lines.size(); ++i)
        out += "LINE" + QByteArray::number(i + 1).rightJustified(2, '0') + "=" + lines[i] + "\n";
    return out;
}

// The shipped file of the program folder with one marker (found exactly once)
// replaced, or the file cut right after it.
void spoil(const TempProgramFolder &program, const char *file, const QByteArray &marker,
           const QByteArray &replacement) {
    const QByteArray text = program.read(file);
    // A marker found twice, or no longer found after a change of the data file, would damage
    // something else or nothing. The assertion leaves only this helper, so the test goes on with
    // an unchanged file and a failure already recorded.
    ASSERT_EQ(text.count(marker), 1) << file << ": " << marker.toStdString();
    // replace() changes the array it is called on, so it works on a copy.
    QByteArray out = text;
    program.write(file, out.replace(marker, replacement));
}

void cutAfter(const TempProgramFolder &program, const char *file, const QByteArray &marker) {
    const QByteArray text = program.read(file);
    ASSERT_EQ(text.count(marker), 1) << file << ": " << marker.toStdString();
    // The marker itself is kept, so a marker ending in the middle of a line leaves exactly that
    // half line at the end of the file.
    program.write(file, text.left(text.indexOf(marker) + marker.size()));
}

// A definition cut short or garbled is refused with a message naming the table
// (or section) and key, at once however large its counts, and nothing is made.
TEST(DatabaseCreation, DamagedDefinitionIsRefusedAndLeavesNothing) {
    struct Case {
        const char *name;
        std::function<void(const TempProgramFolder &)> damage;
        const char *message;
    };
    const char *ddf = "update32.ddf";
    const QString table = "Duomenų struktūros faile sugadintas failo \"%1\" aprašymas (%2).";
    // Fills in the table and the key that the message must name.
    auto damagedTable = [&](const char *t, const char *key) {
        return table.arg(t, key).toStdString();
    };
    // The cases below keep pointers into these strings, so the array must stay declared before
    // them and unchanged. The huge numbers name the last announced key: FIELDSCOUNT=2147483647 is
    // refused at FIELD2147483647, but the same INDEXCOUNT at SECONDARY2147483646, because the
    // primary uses one place.
    const std::string messages[] = {
        damagedTable("valiuta.db", "FIELD2147483647"),
        damagedTable("pastmok.db", "SECONDARY2147483646"),
        "Duomenų struktūros faile \"update32.ddf\" sugadintas skyrius \"FILES\" (FILESCOUNT).",
        "Duomenų struktūros faile sugadintas skyrius \"DEFAULTRECORDS\" (LINE2147483647).",
        damagedTable("pastmok.db", "SECONDARY01"),
        damagedTable("pastmok.db", "FIELDSCOUNT"),
        damagedTable("valiuta.db", "FIELD06"),
        damagedTable("valiuta.db", "FIELD03"),
        damagedTable("valiuta.db", "FIELD03"),
        damagedTable("valiuta.db", "FIELD03"),
        damagedTable("valiuta.db", "SECONDARY01"),
        damagedTable("valiuta.db", "INDEXCOUNT"),
        "Duomenų struktūros faile \"gamyba32.ddf\" sugadintas skyrius \"FILES\" (FILESCOUNT).",
        "Duomenų struktūros faile sugadintas skyrius \"FILES\" (FILE02).",
        damagedTable("valiuta.db", "SECONDARY02"),
        damagedTable("valiuta.db", "FIELD03"),
        "Duomenų struktūros faile sugadintas skyrius \"FILES\" (FILE02).",
        damagedTable("naujas.db", "FIELDSCOUNT"),
    };
    static const char kGarbage[] = "\x89\x01\xfe garbage \xff\x00\x13 ;; == \x7f\xc3\x28";
    // The length is given because the data has a NUL inside, where a plain C string would end; the
    // - 1 leaves out the literal's own terminator.
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1);
    // Each case pairs one kind of damage with the first key that no longer fits. A cut at
    // "PRIMARY=Pozymis;Ko" leaves INDEXCOUNT=2 without SECONDARY01. A cut at "PRIMARY=Ko" leaves
    // the table itself complete by its count, so the damage is found in pastmok.db, which is
    // listed but has lost its section.
    const Case cases[] = {
        {"FIELDSCOUNT far beyond the fields",
         [&](auto &p) { spoil(p, ddf, "[valiuta.db]\nFIELDSCOUNT=5", "[valiuta.db]\nFIELDSCOUNT=2147483647"); },
         messages[0].c_str()},
        {"INDEXCOUNT far beyond the indexes",
         [&](auto &p) { spoil(p, ddf, "INDEXCOUNT=2\nPRIMARY=Pozymis", "INDEXCOUNT=2147483647\nPRIMARY=Pozymis"); },
         messages[1].c_str()},
        {"FILESCOUNT far beyond the entries",
         [&](auto &p) { spoil(p, ddf, filesCountLine(p), "FILESCOUNT=2147483647"); }, messages[2].c_str()},
        {"LINECOUNT far beyond the lines",
         [&](auto &p) {
             // The section header is part of the marker, because the count line alone might occur
             // in other sections and spoil() demands a single match.
             spoil(p, ddf, "[DEFAULTRECORDS]\n" + defaultRecordsCountLine(p), "[DEFAULTRECORDS]\nLINECOUNT=2147483647");
         },
         messages[3].c_str()},
        {"cut inside an index line", [&](auto &p) { cutAfter(p, ddf, "PRIMARY=Pozymis;Ko"); },
         messages[4].c_str()},
        {"cut inside a table's last index line: the next table has no section",
         [&](auto &p) { cutAfter(p, ddf, "FIELD07=DBPav,A,30,0\nINDEXCOUNT=1\nPRIMARY=Ko"); },
         messages[5].c_str()},
        {"count one larger than the fields there",
         [&](auto &p) { spoil(p, ddf, "[valiuta.db]\nFIELDSCOUNT=5", "[valiuta.db]\nFIELDSCOUNT=6"); },
         messages[6].c_str()},
        {"field line without commas",
         [&](auto &p) { spoil(p, ddf, "FIELD03=Zenklas,A,3,0", "FIELD03=Zenklas A 3 0"); }, messages[7].c_str()},
        {"field line a piece short",
         [&](auto &p) { spoil(p, ddf, "FIELD03=Zenklas,A,3,0", "FIELD03=Zenklas,A,3"); }, messages[8].c_str()},
        {"field size no number",
         [&](auto &p) { spoil(p, ddf, "FIELD03=Zenklas,A,3,0", "FIELD03=Zenklas,A,x,0"); }, messages[9].c_str()},
        {"secondary index without its fields",
         [&](auto &p) { spoil(p, ddf, "SECONDARY01=Zenklas,Zenklas", "SECONDARY01=Zenklas"); },
         messages[10].c_str()},
        {"INDEXCOUNT no number",
         [&](auto &p) { spoil(p, ddf, "FIELD05=Kursas,N,0,0\nINDEXCOUNT=2", "FIELD05=Kursas,N,0,0\nINDEXCOUNT="); },
         messages[11].c_str()},
        {"script announcing more entries than it has",
         [&](auto &p) { spoil(p, "gamyba32.ddf", "FILESCOUNT=1", "FILESCOUNT=3"); }, messages[12].c_str()},
        // Files that are no definition at all, as a broken copy leaves them.
        {"an empty definition", [&](auto &p) { p.write(ddf, QByteArray()); }, messages[2].c_str()},
        {"a garbage definition", [&](auto &p) { p.write(ddf, garbage.repeated(100)); }, messages[2].c_str()},
        {"a definition of NUL bytes", [&](auto &p) { p.write(ddf, QByteArray(4096, '\0')); }, messages[2].c_str()},
        {"a definition of carriage returns", [&](auto &p) { p.write(ddf, QByteArray(4096, '\r')); },
         messages[2].c_str()},
        {"a garbage script", [&](auto &p) { p.write("gamyba32.ddf", garbage); }, messages[12].c_str()},
        {"a table listed twice", [&](auto &p) { spoil(p, ddf, "FILE02=Secure.db", "FILE02=IMONE.DB"); },
         messages[13].c_str()},
        {"two indexes of one name",
         [&](auto &p) {
             // The names Zenklas and zenklas differ only in case and still count as the same
             // index. The count is raised to 3 so that the second one is read at all.
             spoil(p, ddf, "INDEXCOUNT=2\nPRIMARY=Kodas\nSECONDARY01=Zenklas,Zenklas",
                   "INDEXCOUNT=3\nPRIMARY=Kodas\nSECONDARY01=Zenklas,Zenklas\nSECONDARY02=zenklas,Centai");
         },
         messages[14].c_str()},
        // What the engine refused with a text of its own, named as damage.
        {"a field named as the engine's row id",
         [&](auto &p) { spoil(p, ddf, "FIELD03=Zenklas,A,3,0", "FIELD03=_rid,A,3,0"); }, messages[15].c_str()},
        {"a field named as an engine key column",
         [&](auto &p) { spoil(p, ddf, "FIELD03=Zenklas,A,3,0", "FIELD03=_K2,A,3,0"); }, messages[15].c_str()},
        {"a table name with a blank", [&](auto &p) { spoil(p, ddf, "FILE02=Secure.db", "FILE02=Sec ure.db"); },
         messages[16].c_str()},
        {"a table name with a second dot", [&](auto &p) { spoil(p, ddf, "FILE02=Secure.db", "FILE02=Secure.x.db"); },
         messages[16].c_str()},
        {"a table of no field the engine knows",
         [&](auto &p) {
             // The table's only field has an unknown type, so no field would be left. An unknown
             // field beside good ones is merely reported and left out, as a later test shows.
             p.write("gamyba32.ddf", "[FILES]\nFILESCOUNT=1\nFILE01=naujas.db\n[naujas.db]\nFIELDSCOUNT=1\n"
                                     "FIELD01=Kodas,Q,0,0\n");
         },
         messages[17].c_str()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreationRun run;
        ASSERT_TRUE(run.copied);
        c.damage(run.program);
        // Guards against a check that walks up to the announced count: two thousand million
        // lookups would not end within the five seconds allowed.
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone"));
        EXPECT_LT(timer.elapsed(), 5000);
        // Exactly one message is expected, so neither the success text nor a second complaint may
        // follow.
        EXPECT_EQ(run.prompter.texts(), QStringList{QString::fromStdString(c.message)});
        EXPECT_FALSE(QFile::exists(run.program.file("Imone.pdb")));
        EXPECT_FALSE(QFileInfo::exists(run.program.file("Imone")));
        EXPECT_FALSE(QFile::exists(run.program.file("Update32.ddf_")));
        EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
    }
}

// A record of the defaults file the engine refuses (a value its field cannot
// take, a repeated key, a table that does not exist) is named as damage of
// that file, with the table and the line, and nothing is left behind.
TEST(DatabaseCreation, ADefaultRecordTheEngineRefusesIsNamedAsDamage) {
    // The places are the table, the line in the defaults file and the reason.
    const QString damaged = "Duomenų struktūros faile \"defaultb.txb\" sugadintas failo \"%1\" įrašas (eilutė %2: %3).";
    const struct {
        const char *name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"no number", "valiuta.db\nnot-a-number\n###E\n", damaged.arg("valiuta.db").arg(2).arg("netinkama lauko reikšmė")},
        {"beyond its whole-number field", "valiuta.db\n99999999999\n###E\n",
         damaged.arg("valiuta.db").arg(2).arg("netinkama lauko reikšmė")},
        {"a repeated key", "valiuta.db\n1\n###E\n1\n###E\n", damaged.arg("valiuta.db").arg(4).arg("toks raktas jau yra")},
        {"a missing table", "nosuch.db\n1\n###E\n###B\n", damaged.arg("nosuch.db").arg(1).arg("tokio failo nėra")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CreationRun run;
        ASSERT_TRUE(run.copied);
        // Replaces the whole file, so the spoiled record is all there is to load.
        run.program.write("defaultb.txb", c.file);
        EXPECT_FALSE(maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone"));
        EXPECT_EQ(run.prompter.texts(), QStringList{c.message});
        EXPECT_FALSE(QFile::exists(run.program.file("Imone.pdb")));
        EXPECT_FALSE(QFileInfo::exists(run.program.file("Imone")));
        EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
    }
}

// What the format allows stays allowed: an announced entry that is missing or
// written as "ERROR" is passed over, as is a script line that would end the
// creation's transaction.
TEST(DatabaseCreation, UnusualButSoundDefinitionsAreBuilt) {
    struct Case {
        const char *name;
        std::function<void(const TempProgramFolder &)> change;
        // Needed because only the ERROR case leaves a table out; the other two must still make
        // FiltravimasDetal.DB.
        const char *absentTable;  // not made; empty: every table made
    };
    const char *ddf = "update32.ddf";
    const Case cases[] = {
        {"the last FILES entry missing",
         [&](auto &p) { spoil(p, ddf, filesCountLine(p), filesCountLine(p, 1)); }, ""},
        {"an entry written as ERROR",
         [&](auto &p) { spoil(p, ddf, "FILE71=FiltravimasDetal.DB", "FILE71=ERROR"); },
         "FiltravimasDetal.DB"},
        {"transaction statements among the default records",
         [&](auto &p) {
             // Cuts out the records from the line after the header up to the blank line that ends
             // the section, including the last record's newline. The section must therefore be
             // followed by a blank line.
             const QByteArray records = p.read(ddf);
             const qsizetype at = records.indexOf("\n", records.indexOf("[DEFAULTRECORDS]")) + 1;
             const qsizetype end = records.indexOf("\n\n", at);
             // If the ROLLBACK at the front were carried out, the tables made so far would be
             // lost, and a COMMIT would leave later failures with nothing to roll back.
             spoil(p, ddf, records.mid(at, end - at + 1),
                   defaultRecordsWithFirst(p, {"ROLLBACK", "COMMIT", "begin transaction"}));
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreationRun run;
        ASSERT_TRUE(run.copied);
        c.change(run.program);
        ASSERT_TRUE(maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone"));
        EXPECT_EQ(run.prompter.texts(), QStringList{"Duomenų bazė sukurta !"});
        const QString data = run.program.file("Imone");
        // An empty name has NUL as its first character, so the expression is true and the table
        // must exist; with a name given it must not.
        EXPECT_EQ(db::Folder::tableExists(data, "FiltravimasDetal.DB"), !*c.absentTable);
        // This row comes from the default records, so it also shows that the lines after the
        // skipped ones were run and kept.
        EXPECT_TRUE(testsupport::FindRow(data, "valiuta.db", {0}).has_value());
        db::Folder::release(data);
    }
}

// Everything from the first table to the default forms is one transaction:
// a failure at the very end rolls it all back.
TEST(DatabaseCreation, RunsInOneTransaction) {
    CreationRun run;
    ASSERT_TRUE(run.copied);
    bool inTransaction = false;
    qint64 users = 0;
    // The hook is the last part of the creation to write to the database. It notes what is visible
    // from inside the transaction and then fails as a full or lost disk would.
    maintenance::setAppendDefaultDocumentForms([&](const QString &folder) {
        inTransaction = db::inTransaction();
        users = testsupport::RowCount(folder, "Secure.db");
        throw db::DbError(db::ErrorCode::IoError, "disk gone");
    });
    EXPECT_THROW(maintenance::CreateDatabase(run.program.file("Imone.pdb"), "Imone"), db::DbError);
    // The hook refers to local variables of this test and would outlive them, so it must be taken
    // out before the test ends. EXPECT_THROW, unlike ASSERT_THROW, makes sure this line is
    // reached.
    maintenance::setAppendDefaultDocumentForms(nullptr);
    EXPECT_TRUE(inTransaction);
    // Both default users were already written when the failure came, so there really was something
    // to undo.
    EXPECT_EQ(users, 2);
    EXPECT_FALSE(db::inTransaction());
    EXPECT_FALSE(QFile::exists(run.program.file("Imone.pdb")));
    EXPECT_FALSE(QFileInfo::exists(run.program.file("Imone")));
    // A database error goes on to the caller; the creation shows no text of its own for it.
    EXPECT_TRUE(run.prompter.texts().isEmpty());
}

// A folder that already holds something is never built into, nor an existing
// .pdb overwritten.
TEST(DatabaseCreation, RefusesAnExistingDatabase) {
    TempProgramFolder program;
    ASSERT_TRUE(CompanyDatabase::copyDataFiles(program.path()));
    QDir(program.path()).mkdir("Imone");
    // One file is enough to make the folder count as occupied.
    program.write("Imone/keep.txt", "x");
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    EXPECT_FALSE(maintenance::CreateDatabase(program.file("Imone.pdb"), "Imone"));
    EXPECT_EQ(prompter.texts(), QStringList{"Negaliu sukurti"});
    // The clean-up after a failure removes a data folder, but must not do so with one that was
    // there before.
    EXPECT_EQ(program.read("Imone/keep.txt"), "x");
    EXPECT_FALSE(QFile::exists(program.file("Imone.pdb")));
}

TEST(DatabaseCreation, UnknownFieldTypeIsReportedAndLeftOut) {
    TempProgramFolder program;
    // Two irregular fields: B has an unknown type and FIELD03 is absent. The absent one is
    // tolerated because FIELD04, the last one announced, is there; an absent last field would
    // count as a list cut short.
    program.write("s.ddf", "[t.db]\nFIELDSCOUNT=4\nFIELD01=A,I,0,1\nFIELD02=B,Q,5,0\n"
                           "FIELD04=D,A,10,0\n");
    QTemporaryDir folder;
    const ini::IniFile structure(program.file("s.ddf"));
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    maintenance::CreateTableFromDefinition(folder.path(), "t.db", "t.db", structure);
    EXPECT_EQ(prompter.texts(), QStringList{"Negaliu sukurti failo \"t.db\" lauko \"B\"."});
    const db::TableDef def = db::Folder::tableDef(folder.path(), "t.db");
    // Four announced, less the unknown B and the absent FIELD03, leaves A and D.
    ASSERT_EQ(def.fields.size(), 2);  // FIELD03 is missing and passed over
    EXPECT_EQ(def.fields[0].name, "A");
    EXPECT_TRUE(def.fields[0].required);
    EXPECT_EQ(def.fields[1].name, "D");
    EXPECT_EQ(def.fields[1].size, 10);

    // An existing table is left as it is.
    const ini::IniFile other(program.file("s.ddf"));
    maintenance::CreateTableFromDefinition(folder.path(), "t.db", "t.db", other);
    // Reading the definition again would have reported field B a second time, so the builder stops
    // as soon as it finds the table.
    EXPECT_EQ(prompter.texts().size(), 1);
    db::Folder::release(folder.path());
}

// The builders used one table at a time (by the update too) refuse a damaged
// section themselves and make nothing of it.
TEST(DatabaseCreation, BuildersRefuseADamagedSection) {
    TempProgramFolder program;
    // In t.db the last of three announced fields is absent. In u.db the fields are complete, but
    // INDEXCOUNT=3 calls for a primary and two secondary indexes, and SECONDARY02 is absent.
    program.write("s.ddf", "[t.db]\nFIELDSCOUNT=3\nFIELD01=A,I,0,1\nFIELD02=B,A,10,0\n"
                           "[u.db]\nFIELDSCOUNT=2\nFIELD01=A,I,0,1\nFIELD02=B,A,10,0\n"
                           "INDEXCOUNT=3\nPRIMARY=A\nSECONDARY01=ByB,B\n");
    QTemporaryDir folder;
    const ini::IniFile structure(program.file("s.ddf"));
    try {
        maintenance::CreateTableFromDefinition(folder.path(), "t.db", "t.db", structure);
        ADD_FAILURE() << "a field list cut short was taken";
    } catch (const maintenance::DamagedStructureError &e) {
        EXPECT_EQ(e.text(), "Duomenų struktūros faile sugadintas failo \"t.db\" aprašymas (FIELD03).");
    }
    EXPECT_FALSE(db::Folder::tableExists(folder.path(), "t.db"));

    // The fields of u.db are sound, so the table is made and only its indexes can be refused.
    maintenance::CreateTableFromDefinition(folder.path(), "u.db", "u.db", structure);
    try {
        maintenance::CreateTableIndexes(folder.path(), "u.db", "u.db", structure);
        ADD_FAILURE() << "an index list cut short was taken";
    } catch (const maintenance::DamagedStructureError &e) {
        EXPECT_EQ(e.text(), "Duomenų struktūros faile sugadintas failo \"u.db\" aprašymas (SECONDARY02).");
    }
    // The PRIMARY and SECONDARY01 lines were good, yet neither index exists: the list is checked
    // as a whole before the first index is made.
    EXPECT_TRUE(db::Folder::tableDef(folder.path(), "u.db").indexes.isEmpty());
    db::Folder::release(folder.path());
}

// Gives each test a table t.db with three text fields, A, B and C, and no index at all.
class IndexFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db::TableDef def;
        for (const char *n : {"A", "B", "C"}) {
            db::FieldDef f;
            f.name = n;
            f.type = db::FieldType::Alpha;
            f.size = 10;
            def.fields << f;
        }
        db::Folder::createTable(folder.path(), "t.db", def);
    }
    // Done here because the temporary folder is deleted with the members, after TearDown, and the
    // table should no longer be in use by then.
    void TearDown() override { db::Folder::release(folder.path()); }
    // Writes the given definition, builds the indexes and returns the table as it now stands. The
    // table is t.db but the section is named t: the builder takes the two names separately.
    // Indexes of an earlier call stay, since the table is not made anew.
    db::TableDef indexes(const char *ini) {
        program.write("s.ddf", ini);
        const ini::IniFile structure(program.file("s.ddf"));
        maintenance::CreateTableIndexes(folder.path(), "t.db", "t", structure);
        return db::Folder::tableDef(folder.path(), "t.db");
    }
    TempProgramFolder program;
    QTemporaryDir folder;
};

TEST_F(IndexFixture, IndexCountOneMakesOnlyThePrimary) {
    // SECONDARY01 is well formed but lies beyond the count: INDEXCOUNT=1 is used up by the
    // primary.
    const db::TableDef def = indexes("[t]\nINDEXCOUNT=1\nPRIMARY=A;B\nSECONDARY01=ByC,C\n");
    ASSERT_EQ(def.indexes.size(), 1);
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_TRUE(def.indexes[0].unique);
    // A primary index has no name in the definition and goes by its field list.
    EXPECT_EQ(def.indexes[0].name, "A;B");
    EXPECT_EQ(def.indexes[0].fields, (QStringList{"A", "B"}));
}

TEST_F(IndexFixture, NoIndexCountMakesNothing) {
    // The count decides, not the lines: a PRIMARY line without INDEXCOUNT has no effect.
    EXPECT_TRUE(indexes("[t]\nPRIMARY=A\n").indexes.isEmpty());
    EXPECT_TRUE(indexes("[t]\nINDEXCOUNT=0\nPRIMARY=A\n").indexes.isEmpty());
}

TEST_F(IndexFixture, RefusedIndexIsReportedAndTheNextTried) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    // A count of 4 covers the primary and SECONDARY01 to SECONDARY03. The first two name a field
    // that does not exist, 02 is absent but is passed over since the last one, 03, is there, and
    // 03 is good.
    const db::TableDef def = indexes(
        "[t]\nINDEXCOUNT=4\nPRIMARY=Nofield\nSECONDARY01=Bad,Nofield\nSECONDARY03=B,C,C\n");
    // Only the two refused indexes are reported; the absent one causes no message.
    EXPECT_EQ(prompter.texts(),
              (QStringList{"Negaliu sukurti failo \"t.db\" pagrindinio indekso \"Nofield\".",
                           "Negaliu sukurti failo \"t.db\" indekso \"Bad,Nofield\"."}));
    ASSERT_EQ(def.indexes.size(), 1);
    // cut at the last comma
    EXPECT_EQ(def.indexes[0].name, "B,C");
    EXPECT_EQ(def.indexes[0].fields, QStringList{"C"});
    EXPECT_TRUE(def.indexes[0].caseInsensitive);
    EXPECT_FALSE(def.indexes[0].primary);
}

TEST_F(IndexFixture, MissingTableIsPassedOver) {
    program.write("s.ddf", "[t]\nINDEXCOUNT=1\nPRIMARY=A\n");
    const ini::IniFile structure(program.file("s.ddf"));
    // A table may be listed and not exist, as with one that was skipped earlier. The builder must
    // neither throw nor create it.
    maintenance::CreateTableIndexes(folder.path(), "none.db", "t", structure);
    EXPECT_FALSE(db::Folder::tableExists(folder.path(), "none.db"));
}

// Uses the same table t.db, whose three text fields make it easy to see which value went where.
class DefaultRecordsTest : public IndexFixture {};

TEST_F(DefaultRecordsTest, LoadsBlocksReplacingRowsAndIgnoringExtraLines) {
    // This row must be gone at the end: loading a table replaces what it held.
    testsupport::AppendValues(folder.path(), "t.db", {"old", "old", "old"});
    // A block starts with the table name, followed by one value per line in field order. ###E ends
    // a record and ###B ends the block. The first record gives five values for three fields and
    // keeps 1, 2 and 3; the second stops after two lines, and its third field stays empty.
    program.write("defaultb.txb",
                  "t.db\n"
                  "1\n2\n3\nextra\nmore\n###E\n"  // extra value lines are ignored
                  "x\n\n###E\n"                   // an empty value leaves the field empty
                  "###B\n"                        // right after ###E: no empty record
                  "u.db\n"
                  "9\n###E\n"
                  "###B\n");
    // The second block needs a table of its own, which shows that reading goes on correctly after
    // ###B.
    db::TableDef def;
    db::FieldDef f;
    f.name = "N";
    f.type = db::FieldType::Integer;
    def.fields << f;
    db::Folder::createTable(folder.path(), "u.db", def);

    maintenance::LoadDefaultRecords(folder.path(), program.file("defaultb.txb"));

    QStringList rows;
    for (const testsupport::StoredRow &t : testsupport::ReadRows(folder.path(), "t.db"))
        rows << t.cells[0].text + "|" + t.cells[1].text + "|" + t.cells[2].text;
    // Two rows exactly: neither the old one nor an empty one from the ###B that follows ###E.
    EXPECT_EQ(rows, (QStringList{"1|2|3", "x||"}));
    const QList<testsupport::StoredRow> u = testsupport::ReadRows(folder.path(), "u.db");
    ASSERT_EQ(u.size(), 1);
    // The text 9 is turned into a number to suit the field's type.
    EXPECT_EQ(u[0].cells[0].integer, 9);
}

TEST_F(DefaultRecordsTest, TableNameLeavingTheFolderIsRefused) {
    // The fixture's table is t.db, so apart from the "../" the block would be acceptable.
    program.write("defaultb.txb", "../t.db\n1\n###E\n###B\n");
    EXPECT_THROW(maintenance::LoadDefaultRecords(folder.path(), program.file("defaultb.txb")),
                 maintenance::StructureFileError);
}

TEST_F(CompanyFixture, RebuildIndexesRestoresEveryIndexAndFamilies) {
    // This function takes its folder from the session, while the rebuild below gets it as an
    // argument. The session is therefore set only around this one call.
    core::session().dataFolder = dataFolder();
    // The character becomes part of the table name, here fin_rod1.db. It belongs to a family that
    // the creation itself does not make.
    maintenance::CreateIndicatorDefinitionTable(QChar('1'));
    core::session().dataFolder.clear();
    const db::TableDef before = db::Folder::tableDef(dataFolder(), "pastmok.db");
    ASSERT_EQ(before.indexes.size(), 2);

    // Takes away all indexes, primary ones included, so whatever is found after the rebuild was
    // made by it.
    maintenance::DeleteIndexFiles(dataFolder());
    EXPECT_TRUE(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.isEmpty());
    EXPECT_TRUE(db::Folder::tableDef(dataFolder(), "fin_rod1.db").indexes.isEmpty());

    // The setting is a negative one: false means that the check for busy tables is carried out.
    maintenance::setBusyTableCheckOff(false);
    EXPECT_TRUE(maintenance::RebuildIndexes(dataFolder(), nullptr));
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.size(), 2);
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "param.db").indexes.size(), 1);
    // The definition has no entry with this exact name, so the rebuild has to find the table
    // through its family.
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "fin_rod1.db").indexes.size(), 2);
    EXPECT_FALSE(QFile::exists(core::programFile("Update32.ddf_")));
    EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
}

// A definition cut short is refused before any index is dropped.
TEST_F(CompanyFixture, DamagedDefinitionStopsTheRebuildBeforeAnyIndexGoes) {
    maintenance::setBusyTableCheckOff(false);
    const QString ddf = core::programFile("update32.ddf");
    QFile f(ddf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    const QByteArray marker = "PRIMARY=Pozymis;Ko";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // After this cut pastmok.db still announces two indexes but has only the start of its primary
    // line, so SECONDARY01 is the key reported.
    f.write(text.left(text.indexOf(marker) + marker.size()));
    f.close();

    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    EXPECT_FALSE(maintenance::RebuildIndexes(dataFolder(), nullptr));
    EXPECT_EQ(prompter.texts(), QStringList{"Duomenų struktūros faile sugadintas failo "
                                            "\"pastmok.db\" aprašymas (SECONDARY01)."});
    // The damaged table and a sound one both keep their indexes: the whole definition is checked
    // first, not table by table during the work.
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.size(), 2);
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "param.db").indexes.size(), 1);
    EXPECT_FALSE(QFile::exists(core::programFile("Update32.ddf_")));
    EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
}

TEST_F(CompanyFixture, BusyTableStopsTheRebuildBeforeAnyIndexGoes) {
    maintenance::setBusyTableCheckOff(false);
    // Holds the table as another running program would, until release() is called.
    testsupport::HeldTable held(dataFolder(), "param.db");
    QString busy;
    EXPECT_TRUE(maintenance::FindBusyTable(dataFolder(), &busy));
    // The case of the name is not relied on here; the message to the user shows it in capitals.
    EXPECT_EQ(busy.toLower(), "param.db");

    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    EXPECT_FALSE(maintenance::RebuildIndexes(dataFolder(), nullptr));
    EXPECT_EQ(prompter.texts(),
              QStringList{"Su duomenų baze dirba kitos programos, indeksų atstatymo daryti "
                          "negalima. Užimta lentelė PARAM.DB."});
    // A table nobody holds keeps its indexes as well, so one busy table stops the whole rebuild.
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.size(), 2);
    held.release();
    // busy still holds the name from the first search, so this also shows that a search without a
    // find clears it.
    EXPECT_FALSE(maintenance::FindBusyTable(dataFolder(), &busy));
    EXPECT_TRUE(busy.isEmpty());
}

TEST_F(CompanyFixture, ReportTablesAreCreatedOnceInTheDataFolder) {
    // These functions take no folder and create their tables wherever the session points.
    core::session().dataFolder = dataFolder();
    maintenance::CreateReportListTable("ataskl.db");
    // The letter goes into the table name, giving ataskA.db.
    maintenance::CreateUserReportDefinitionTable(QChar('A'));
    // The row marks this particular table: had the second call made it anew, the count below would
    // be 0.
    testsupport::AppendValues(dataFolder(), "ataskl.db", {"K", "kept", "D"});
    maintenance::CreateReportListTable("ataskl.db");  // exists: left as it is
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would pass
    // the folder on to later tests.
    core::session().dataFolder.clear();

    EXPECT_EQ(testsupport::RowCount(dataFolder(), "ataskl.db"), 1);
    const std::optional<testsupport::StoredRow> kept = testsupport::FirstRow(dataFolder(), "ataskl.db");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->def.primary()->fields, QStringList{"Bylos_kodas"});
    const db::TableDef user = db::Folder::tableDef(dataFolder(), "ataskA.db");
    ASSERT_EQ(user.fields.size(), 13);
    // Positions count from 0, so this is the sixth field, and index 12 below is the last of the
    // thirteen.
    EXPECT_EQ(user.fields[5].name, "Saskait3");
    EXPECT_EQ(user.fields[12].name, "EilNr");
    EXPECT_EQ(user.fields[12].size, 4);
    for (const db::FieldDef &f : user.fields) EXPECT_FALSE(f.required);
    EXPECT_EQ(user.indexes.size(), 2);
}

}  // namespace
