/*
 * Runs the data folder update of a company and checks the folder, the log and the result it leaves
 * behind. The first two tests call plain functions; the others start from a company folder made by
 * the fixture, mostly alter the structure files or the stored rows, and then call run() or the
 * version scripts directly. A run copies the data to NAME.new, changes it there and swaps it in,
 * while the former tables go to NAME.old. Cancels come in through a view passed to the update,
 * engine errors through its swapStep hook, and after either the data folder has to read as before.
 * The version stored in imone.db, set against the one in the structure files, steers what a run
 * does, so many tests set one of the two first.
 */
#include "core/prompter.h"
#include "maintenance/database_update.h"
#include "maintenance/return_terms.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/index_shape.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/older_index_shape.h"
#include "support/table_defs.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using maintenance::DatabaseUpdate;
using maintenance::LogColour;
using Result = maintenance::DatabaseUpdate::Result;
using testsupport::CompanyFixture;

// ---------------------------------------------------------------- TableNeedsRestructure

// A table K (integer, required), V (text 10), S ($) with primary K and index Vi on V.
db::TableDef sampleTable() {
    using testsupport::fieldDef;
    // The table as it stands in the data folder. It has to agree with kSame field by field and
    // index by index, because the case "same" expects no difference and the other cases differ
    // from it by one replacement.
    db::TableDef t;
    t.fields = {fieldDef("K", db::FieldType::Integer, 0, true), fieldDef("V", db::FieldType::Alpha, 10),
                fieldDef("S", db::FieldType::Money)};
    t.indexes = {testsupport::primaryIndex({"K"}), testsupport::secondaryIndex("Vi", {"V"}, true)};
    return t;
}

// A field line reads name, type letter, size, required flag, so FIELD02=V,A,10,0 is a text of ten
// characters that may stay empty. INDEXCOUNT counts the primary index too: 2 stands for PRIMARY
// and one SECONDARY.
const char kSame[] =
    "FIELDSCOUNT=3\nFIELD01=K,I,0,1\nFIELD02=V,A,10,0\nFIELD03=S,$,0,0\n"
    "INDEXCOUNT=2\nPRIMARY=K\nSECONDARY01=Vi,V\n";

// Runs the comparison over structure texts that differ from the table in one place. A real
// difference asks for a restructure. A missing key does not: it gives a notice instead and false,
// so a gap in the structure file alone never makes a table be rebuilt here.
TEST(TableNeedsRestructure, FirstDifferenceDecides) {
    struct Case {
        const char *name;
        QByteArray section;
        bool restructure;
        QStringList notices;
    };
    const QByteArray same(kSame);
    // Works on a copy, so the cases do not build on one another. QByteArray::replace changes every
    // occurrence and leaves the text alone when there is none, so a new case needs a piece that
    // occurs exactly once in kSame.
    auto with = [&](const char *from, const char *to) {
        QByteArray s = same;
        s.replace(from, to);
        return s;
    };
    // The two kinds of name are compared differently. Primary index fields ignore blanks and
    // letter case, so " k " still equals K, while the name of a secondary index is compared
    // exactly, so VI differs from Vi. A size counts for a text (10 against 12) but not for the
    // money field (0 against 8).
    const Case cases[] = {
        {"same", same, false, {}},
        {"money is no float", with("S,$", "S,N"), true, {}},
        {"money is no BCD", with("S,$", "S,#"), true, {}},
        {"unknown type letter", with("S,$", "S,Q"), true, {}},
        {"text size", with("V,A,10", "V,A,12"), true, {}},
        {"size of a number does not count", with("S,$,0", "S,$,8"), false, {}},
        {"required flag", with("K,I,0,1", "K,I,0,0"), true, {}},
        {"field renamed", with("V,A,10", "W,A,10"), true, {}},
        {"field count", with("FIELDSCOUNT=3", "FIELDSCOUNT=4"), true, {}},
        {"missing field key", with("FIELD02=V,A,10,0\n", ""), false, {"Nėra lauko FIELD02"}},
        {"index count", with("INDEXCOUNT=2", "INDEXCOUNT=3"), true, {}},
        {"primary fields", with("PRIMARY=K", "PRIMARY=K;V"), true, {}},
        {"primary spelt otherwise", with("PRIMARY=K", "PRIMARY= k "), false, {}},
        {"missing primary", with("PRIMARY=K\n", ""), false, {"Nėra pagrindinio indekso."}},
        {"index name letter case", with("SECONDARY01=Vi", "SECONDARY01=VI"), true, {}},
        {"index fields", with("SECONDARY01=Vi,V", "SECONDARY01=Vi,S"), true, {}},
        {"missing secondary", with("SECONDARY01=Vi,V\n", ""), false, {"Nėra indekso SECONDARY01"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The position of the case in the array names its file: 0.ini, 1.ini and so on. No case
        // can read the text of the one before.
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(&c - cases));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[t.db]\n" + c.section);
        // Closing writes out what QFile still buffers; the IniFile below reads the same path and
        // would otherwise find an empty or partial section.
        f.close();
        const ini::IniFile structure(path);
        QStringList notices;
        EXPECT_EQ(maintenance::TableNeedsRestructure(sampleTable(), "t.db", structure,
                                                     [&](const QString &n) { notices << n; }),
                  c.restructure);
        // A notice is logged only when the comparison gets that far.
        if (!c.notices.isEmpty()) EXPECT_EQ(notices, c.notices);
    }
}

// The argument is in seconds: 65 is one minute and five seconds, shown as 01:05. Zero still gives
// both parts with two digits.
TEST(UpdateDurationText, MinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(maintenance::UpdateDurationText(0), "Atnaujinimo trukmė 00:00");
    EXPECT_EQ(maintenance::UpdateDurationText(65), "Atnaujinimo trukmė 01:05");
    EXPECT_EQ(maintenance::UpdateDurationText(600), "Atnaujinimo trukmė 10:00");
}

// ---------------------------------------------------------------- the update

class CancelAfter : public maintenance::UpdateView {
public:
    // A view that asks for a cancel on the given call of processEvents, counted from 1. The
    // request comes from inside run(), as it would from a button pressed while the update is
    // working.
    explicit CancelAfter(int entries) : entries_(entries) {}
    // Set after construction, since the update takes the view in its own constructor and so has to
    // be made second. It must be set before run(), because processEvents uses it without a check.
    DatabaseUpdate *update = nullptr;
    void processEvents() override {
        // Equality, not "at least", so the request is made once, however many more calls follow.
        if (++seen_ == entries_) update->requestCancel();
    }

private:
    int entries_;
    int seen_ = 0;
};

// Adds to the company folder a scripted prompter, helpers that change the structure files or the
// data before a run, and helpers that read the result afterwards. The tests read tables through
// db::Folder or testsupport and not through the update itself, so they see what is really stored.
class DatabaseUpdateTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the prompter scope ends while the fixture's
        // folders still exist.
        scoped_.reset();
        CompanyFixture::TearDown();
    }

    // One piece of a shipped structure file replaced (found exactly once).
    void edit(const char *file, const QByteArray &from, const QByteArray &to) {
        QFile f(QDir(programFolder()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // A piece that is missing or occurs twice stops the edit here, before anything is written.
        // Like any fatal assertion in a helper, it ends edit() and not the calling test, which
        // goes on to its own checks.
        ASSERT_EQ(text.count(from), 1) << from.toStdString();
        text.replace(from, to);
        // Truncate matters when the new text is shorter, as when newerStructure() takes a field
        // away; without it the tail of the former text would stay at the end of the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A newer structure: valiuta.db without Centai, a new table naujas.db.
    void newerStructure() {
        // Raises the version above the 4.48.037 the fixture's company holds, so that version()
        // tells a finished update from one that was stopped.
        edit("update32.ddf", "DDFVERSION=4.48.037", "DDFVERSION=4.48.038");
        // Taking Centai out also moves Kursas from FIELD05 to FIELD04 and lowers the count to 4,
        // so that the keys stay numbered without a gap. The old and the new table then differ in
        // field count and in the place of Kursas.
        edit("update32.ddf",
             "FIELDSCOUNT=5\nFIELD01=Kodas,I,0,1\nFIELD02=Pavadinimas,A,20,0\nFIELD03=Zenklas,A,3,0\n"
             "FIELD04=Centai,A,3,0\nFIELD05=Kursas,N,0,0\n",
             "FIELDSCOUNT=4\nFIELD01=Kodas,I,0,1\nFIELD02=Pavadinimas,A,20,0\nFIELD03=Zenklas,A,3,0\n"
             "FIELD04=Kursas,N,0,0\n");
        // A new table needs three things: a higher FILESCOUNT, its own FILE entry and a section of
        // its name with fields and indexes. Its two indexes are the primary on Nr and the
        // secondary Pav.
        edit("gamyba32.ddf", "FILESCOUNT=1\nFILE01=Gamparam.db\n",
             "FILESCOUNT=2\nFILE01=Gamparam.db\nFILE02=naujas.db\n"
             "[naujas.db]\nFIELDSCOUNT=2\nFIELD01=Nr,I,0,1\nFIELD02=Pav,A,30,0\n"
             "INDEXCOUNT=2\nPRIMARY=Nr\nSECONDARY01=Pav,Pav\n");
    }
    // A table of no FILES entry and a member of the fin_rod?.db family.
    void extraTables() {
        // Both tables have the same single field X; only their names set them apart. senas.db is
        // moved away by a finished update and fin_rod1.db is kept, although neither has an entry
        // of its own in the structure.
        db::TableDef def;
        db::FieldDef f;
        f.name = "X";
        f.type = db::FieldType::Integer;
        def.fields = {f};
        db::Folder::createTable(dataFolder(), "senas.db", def);
        testsupport::AppendValues(dataFolder(), "senas.db", {42});
        db::Folder::createTable(dataFolder(), "fin_rod1.db", def);
    }
    // The two folders an update works with lie beside the data folder and share its name. NAME.new
    // receives the copy, NAME.old the former tables.
    QString oldFolder() const { return dataFolder() + ".old"; }
    QString newFolder() const { return dataFolder() + ".new"; }
    QString version() const {
        const std::optional<testsupport::StoredRow> company = testsupport::FirstRow(dataFolder(), "imone.db");
        // Without a company row the answer is an empty string, so a comparison with a version
        // fails plainly instead of reading an empty optional.
        return company ? company->text("Versija") : QString();
    }
    // The texts of one colour in the order they were logged. The tests rely on that order when
    // they look at red[0] or at the last black line.
    QStringList texts(const DatabaseUpdate &u, LogColour colour) const {
        QStringList out;
        for (const maintenance::LogLine &l : u.log())
            if (l.colour == colour) out << l.text;
        return out;
    }
    // The data folder as the fixture made it (plus extraTables()).
    void expectUntouched() {
        // Reads the folder after a stopped update. It means something only after newerStructure()
        // and extraTables(): the first makes naujas.db and 4.48.038 possible, the second puts
        // senas.db there, which a finished update would have taken away. fieldIndex gives a
        // negative number for a field that is absent.
        EXPECT_GE(db::Folder::tableDef(dataFolder(), "valiuta.db").fieldIndex("Centai"), 0);
        EXPECT_FALSE(db::Folder::tableExists(dataFolder(), "naujas.db"));
        EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "senas.db"));
        EXPECT_EQ(version(), "4.48.037");
        EXPECT_EQ(db::Folder::tableDef(dataFolder(), "valiuta.db").indexes.size(), 2);
    }

    // Declared before scoped_, which holds its address. Members are destroyed in reverse order, so
    // the scope goes first and does not outlive the prompter.
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

// The full path of an update: one table loses a field, one is new, one has no entry and one
// belongs to a family that may stay. Afterwards a second run over the same folder has to be
// refused.
TEST_F(DatabaseUpdateTest, BringsTheFolderToTheNewStructureKeepingItsData) {
    newerStructure();
    extraTables();
    DatabaseUpdate update(dataFolder());
    // The red log lines are added to the failure message, since the result alone does not say
    // which table or statement stopped the update.
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    EXPECT_TRUE(texts(update, LogColour::Red).isEmpty());
    const QStringList black = texts(update, LogColour::Black);
    EXPECT_TRUE(black.contains("Kopijuojami duomenys iš katalogo IMONE į katalogą IMONE.NEW..."));
    EXPECT_TRUE(black.contains("Senieji duomenys perkeliami iš katalogo IMONE į katalogą IMONE.OLD ..."));
    EXPECT_TRUE(black.contains("Ištrinamas katalogas IMONE.NEW"));
    EXPECT_EQ(black.last(), "Atnaujinimas sėkmingai baigtas");
    // The changed table is named in bold.
    bool bold = false;
    for (const maintenance::LogLine &l : update.log()) bold |= l.bold && l.text == "valiuta.db";
    EXPECT_TRUE(bold);

    // A table that lost a field keeps the others and its rows.
    const db::TableDef valiuta = db::Folder::tableDef(dataFolder(), "valiuta.db");
    EXPECT_LT(valiuta.fieldIndex("Centai"), 0);
    EXPECT_EQ(valiuta.indexes.size(), 2);
    {
        const std::optional<testsupport::StoredRow> t = testsupport::FindRow(dataFolder(), "valiuta.db", {0});
        ASSERT_TRUE(t.has_value());
        // Kursas moved from the fifth place to the fourth. That 1.0 is still read under its name,
        // and EUR under Zenklas, shows that the values went to the right fields although the order
        // changed.
        EXPECT_EQ(t->text("Zenklas"), "EUR");
        EXPECT_DOUBLE_EQ(t->number("Kursas"), 1.0);
    }
    // A new entry is created empty with its indexes.
    ASSERT_TRUE(db::Folder::tableExists(dataFolder(), "naujas.db"));
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "naujas.db").indexes.size(), 2);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "naujas.db"), 0);
    // A table of no entry went to NAME.OLD; the family member stays.
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), "senas.db"));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "fin_rod1.db"));
    EXPECT_EQ(version(), "4.48.038");
    // NAME.new is gone after a finished update, while NAME.old stays as the copy of the former
    // data.
    EXPECT_FALSE(QFileInfo::exists(newFolder()));
    // NAME.OLD holds every table as it was.
    EXPECT_TRUE(db::Folder::tableExists(oldFolder(), "senas.db"));
    EXPECT_GE(db::Folder::tableDef(oldFolder(), "valiuta.db").fieldIndex("Centai"), 0);
    // The structure file merged for the run is removed again when the run is over; the tests that
    // open one themselves have to delete it themselves.
    EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));
    db::Folder::release(oldFolder());

    // Equal versions now, with NAME.OLD present: four red lines, nothing done.
    DatabaseUpdate again(dataFolder());
    // It takes both conditions to refuse: equal versions and a NAME.old that is still there. With
    // equal versions and no such folder an update runs, as other tests here show.
    EXPECT_EQ(again.run(), Result::Refused);
    const QStringList red = texts(again, LogColour::Red);
    ASSERT_EQ(red.size(), 4);
    EXPECT_EQ(red[0], "Duomenų bazės atnaujinti nebereikia.");
    EXPECT_EQ(red[2], "ir pašalinkite katalogą " + QDir::toNativeSeparators(oldFolder()));
    // The refused run must not have deleted the old folder: it holds the only copy of senas.db by
    // now.
    EXPECT_TRUE(QFileInfo::exists(oldFolder()));
}

// With imone.db gone there is no stored version to compare, so a NAME.old that is present does not
// lead to a refusal. It is cleared and the run goes on to Done, making the company table again
// from the structure.
TEST_F(DatabaseUpdateTest, WithoutTheCompanyTableAnOldFolderIsDeletedFirst) {
    db::Folder::dropTable(dataFolder(), "imone.db");
    ASSERT_TRUE(QDir().mkdir(oldFolder()));
    // An ordinary file and not a table, so its absence later shows that the whole content of the
    // folder was deleted and not just its tables.
    QFile leftover(QDir(oldFolder()).filePath("x.txt"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    DatabaseUpdate update(dataFolder());
    EXPECT_EQ(update.run(), Result::Done);
    const QStringList black = texts(update, LogColour::Black);
    EXPECT_TRUE(black.contains("Trinami duomenys kataloge IMONE.OLD ..."));
    EXPECT_TRUE(black.contains("Trinamas katalogas IMONE.OLD ..."));
    EXPECT_FALSE(QFile::exists(QDir(oldFolder()).filePath("x.txt")));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "imone.db"));  // made anew
}

// The view asks for the cancel on its third processEvents call, while the data is still being
// copied to NAME.new. The data folder has not been touched at that point, and the log tells the
// user to delete the unfinished IMONE.NEW.
TEST_F(DatabaseUpdateTest, ACancelAfterTheThirdEntryLeavesTheDataFolderUntouched) {
    newerStructure();
    extraTables();
    CancelAfter view(3);
    DatabaseUpdate update(dataFolder(), &view);
    // Links the two after both exist; run() may call processEvents at once.
    view.update = &update;
    EXPECT_EQ(update.run(), Result::Cancelled);
    EXPECT_EQ(texts(update, LogColour::Red),
              (QStringList{"Atnaujinimas nutrauktas vartotojo noru",
                           "Išėję iš programos, ištrinkite katalogą IMONE.NEW"}));
    expectUntouched();
    // The old folder is there and empty; the next update deletes it again.
    EXPECT_TRUE(QDir(oldFolder()).isEmpty());
    // A cancelled run clears the running state as well, so the object does not look busy
    // afterwards.
    EXPECT_FALSE(update.isRunning());
    DatabaseUpdate next(dataFolder());
    // The next update gets past what the cancelled one left behind, and finishes. It is not
    // refused over NAME.old, since the stored version is still the lower one.
    EXPECT_EQ(next.run(), Result::Done);
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), "senas.db"));
}

// The swap is broken at three tables in turn: one whose structure changes, one without an entry
// and the one that holds the version. At each point the tables already moved have to come back.
// The three runs use the same folder, so a rest left by one would also show in the next.
TEST_F(DatabaseUpdateTest, AnEngineErrorDuringTheSwapLeavesTheDataFolderUntouched) {
    newerStructure();
    extraTables();
    for (const char *failing : {"valiuta.db", "senas.db", "imone.db"}) {
        SCOPED_TRACE(failing);
        DatabaseUpdate update(dataFolder());
        // swapStep is called with the name of a table during the swap. Throwing a DbError from it
        // takes the same way out as an error of the database engine, without a damaged file being
        // needed.
        update.swapStep = [&](const QString &table) {
            if (table == QLatin1String(failing))
                throw db::DbError(db::ErrorCode::IoError, "injected");
        };
        EXPECT_EQ(update.run(), Result::Failed);
        const QStringList red = texts(update, LogColour::Red);
        // A single red line, which also says that the data was not changed; a second one would
        // mean that putting the tables back had failed or was reported as well.
        ASSERT_EQ(red.size(), 1);
        EXPECT_TRUE(red[0].startsWith("Atnaujinimas nutrauktas. Kataloge IMONE duomenys nepakeisti"));
        expectUntouched();
        db::Folder::release(oldFolder());
    }
}

// Clients whose name index an earlier build made without the code: the
// client list in name order (code, name) as the cursor walks it.
class OlderIndexesTest : public DatabaseUpdateTest {
protected:
    void SetUp() override {
        DatabaseUpdateTest::SetUp();
        // Names chosen to make sorting hard: Lithuanian letters, small and capital initials, an
        // empty name, and two that differ only in the case of the first letter. The codes fall
        // from 100 to 51 (100 - 7 * i), so the order of the codes is the reverse of the order of
        // insertion.
        const char *names[] = {"Žuvis", "ąžuolas", "Ąžuolas", "", "Čiurlionis", "azotas", "Yla", "ietis"};
        QList<testsupport::FieldValues> clients;
        for (int i = 0; i < 8; ++i)
            clients.append({{"Tpkodas", 100 - i * 7}, {"TPav", QString::fromUtf8(names[i])}});
        testsupport::InsertRows(dataFolder(), "Pirktiek.db", clients);
        // Taken before the indexes are made older, so it is the right order that the rebuilt index
        // has to give again. Swapping this line with the next would compare the update with the
        // older index instead.
        before_ = walkByName();
        ASSERT_EQ(testsupport::makeIndexesOlder(dataFolder(), "Pirktiek.db"), 4);
        older_ = outdated();
    }
    // The rows as the index TPav delivers them, each as "code name". With the code in the text,
    // two clients whose names look alike cannot change places unnoticed.
    QStringList walkByName() const {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "Pirktiek.db", "TPav"))
            out << t.text("Tpkodas") + u' ' + t.text("TPav");
        return out;
    }
    // What the database itself reports as outdated, as "table/index", so the check does not depend
    // on the log of the update.
    QStringList outdated() const {
        QStringList out;
        for (const db::IndexRef &r : db::outdatedIndexes(dataFolder()))
            out << r.table + u'/' + r.index;
        return out;
    }
    QStringList before_, older_;
};

// Checks the rebuilding of indexes from three sides: the database reports none as outdated, the
// order by name is the same as before, and view and log both tell of the work.
TEST_F(OlderIndexesTest, TheUpdateMakesThemAgainOnceKeepingTheOrder) {
    EXPECT_EQ(older_, (QStringList{"Pirktiek.db/TPav", "Pirktiek.db/Ikodas", "Pirktiek.db/Sasknr1",
                                   "Pirktiek.db/SaskNr2"}));
    newerStructure();
    // Only records what the update shows. The caption and the table are passed in separate calls,
    // so they are kept in two lists.
    struct Shown : maintenance::UpdateView {
        QStringList captions, tables;
        void currentCaption(const QString &t) override { captions << t; }
        void currentTable(const QString &t) override { tables << t; }
    } view;
    DatabaseUpdate update(dataFolder(), &view);
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    EXPECT_TRUE(outdated().isEmpty());
    EXPECT_EQ(walkByName(), before_);
    EXPECT_TRUE(view.captions.contains("Atstatomas indeksas: "));
    EXPECT_TRUE(view.tables.contains("Pirktiek.db TPav"));
    const QList<maintenance::LogLine> &log = update.log();
    qsizetype at = -1;
    // There is no break, so "at" ends on the last bold line with that name. The two lines after it
    // belong to the rebuilding.
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i].bold && log[i].text == "Pirktiek.db")
            at = i;
    ASSERT_GE(at, 0);
    // Both following lines are read below, so the position has to leave room for them; an index
    // past the end of the list would abort the test program.
    ASSERT_LT(at + 2, log.size());
    EXPECT_EQ(log[at + 1].text, "Atstatome indeksus...");
    EXPECT_EQ(log[at + 2].text, "OK");
    EXPECT_EQ(version(), "4.48.038");

    // Once: the next update finds nothing to make again.
    db::Folder::release(oldFolder());
    // The versions are equal after the first run, and an old folder would make the second one
    // refuse. With the folder deleted the second update runs to the end and can show that it
    // leaves the indexes alone.
    QDir(oldFolder()).removeRecursively();
    DatabaseUpdate again(dataFolder());
    ASSERT_EQ(again.run(), Result::Done);
    for (const maintenance::LogLine &l : again.log())
        EXPECT_FALSE(l.bold && l.text == "Pirktiek.db");
}

// A cancel in a later phase than the one after the third entry. The log differs accordingly: it
// says that the data was not changed and gives no advice to delete IMONE.NEW.
TEST_F(OlderIndexesTest, ACancelWhileTheyAreMadeLeavesTheFolderAsItWas) {
    newerStructure();
    extraTables();
    struct CancelAtIndexes : maintenance::UpdateView {
        DatabaseUpdate *update = nullptr;
        bool indexes = false;
        // The flag follows the latest caption, so it falls back to false when the update goes on
        // to something else. The request is thus made only while indexes are being rebuilt.
        void currentCaption(const QString &t) override { indexes = t == "Atstatomas indeksas: "; }
        void processEvents() override {
            if (indexes) update->requestCancel();
        }
    } view;
    DatabaseUpdate update(dataFolder(), &view);
    view.update = &update;
    EXPECT_EQ(update.run(), Result::Cancelled);
    EXPECT_EQ(texts(update, LogColour::Red),
              (QStringList{"Atnaujinimas nutrauktas vartotojo noru", "Kataloge IMONE duomenys nepakeisti."}));
    expectUntouched();
    // The indexes must again be in their older form. A list that had become shorter would mean
    // that part of the rebuilding had reached the data folder.
    EXPECT_EQ(outdated(), older_);
    EXPECT_EQ(walkByName(), before_);
    EXPECT_FALSE(update.isRunning());
}

TEST_F(OlderIndexesTest, AnEngineErrorWhileTheyAreMadeLeavesTheFolderAsItWas) {
    newerStructure();
    extraTables();
    DatabaseUpdate update(dataFolder());
    int seen = 0;
    update.swapStep = [&](const QString &table) {
        // The name is tested first, so only calls for Pirktiek.db are counted. The error comes on
        // the second of them, when one step for this table has already gone through and has to be
        // undone.
        if (table == QLatin1String("Pirktiek.db") && ++seen == 2)
            throw db::DbError(db::ErrorCode::IoError, "injected");
    };
    EXPECT_EQ(update.run(), Result::Failed);
    expectUntouched();
    EXPECT_EQ(outdated(), older_);
    EXPECT_EQ(walkByName(), before_);
}

// A statement that fails does not stop the update. LINE01 names a table that does not exist, and
// LINE02 still has to change valiuta.db. The result then is DoneWithErrors and the closing line is
// red.
TEST_F(DatabaseUpdateTest, FailingUpdateStatementsAreLoggedAndTheRestRun) {
    newerStructure();
    edit("update32.ddf", "[UPDATERECORDS]\nLINECOUNT=0\n",
         "[UPDATERECORDS]\nLINECOUNT=2\nLINE01=UPDATE nera_tokios SET x = 1\n"
         "LINE02=UPDATE valiuta SET Pavadinimas = 'EURAS' WHERE Kodas = 0\n");
    DatabaseUpdate update(dataFolder());
    EXPECT_EQ(update.run(), Result::DoneWithErrors);
    const QStringList red = texts(update, LogColour::Red);
    ASSERT_EQ(red.size(), 2);
    // Only the beginning is compared, the part that names the statement; the rest is the error
    // text of the engine.
    EXPECT_TRUE(red[0].startsWith("UPDATERECORDS1, LINE01: ")) << red[0].toStdString();
    EXPECT_EQ(red[1], "Atnaujinimas baigtas su klaidomis");
    EXPECT_EQ(update.log().last().text, "Atnaujinimas baigtas su klaidomis");
    const std::optional<testsupport::StoredRow> t = testsupport::FindRow(dataFolder(), "valiuta.db", {0});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text("Pavadinimas"), "EURAS");
}

// The stored VAT totals of sales invoices in another currency are brought to
// the base currency once, by the update from a version before 4.48.012: in
// that update's transaction, and never again.
TEST_F(DatabaseUpdateTest, ForeignCurrencyVatTotalsTurnToTheBaseCurrencyOnce) {
    newerStructure();
    // The rule works from the stored version, so the company is put back to 4.48.011, one below
    // the 4.48.012 from which it no longer applies.
    testsupport::SetFirstRow(dataFolder(), "imone.db", {{"Versija", QStringLiteral("4.48.011")}});
    // One invoice for each branch of the rule: VAT times rate divided by units, rounded to cents.
    // Row 1 gives 10.00 * 3.4528 / 1 = 34.528, so 34.53; row 2 has ten units and gives 3.45; row 6
    // gives 0.05 * 0.5 = 0.025, so 0.03.
    struct Row {
        int number;
        int currency;
        double rate;
        int units;
        const char *kind;
        double vat, expected;
    } rows[] = {
        {1, 1, 3.4528, 1, "", 10.00, 34.53},  // 34.528
        {2, 1, 3.4528, 10, "", 10.00, 3.45},  // 3.4528 for ten units
        {3, 1, 3.4528, 0, "", -10.00, -34.53},  // units 0 count as one
        {4, 0, 1, 1, "", 10.00, 10.00},         // base currency
        {5, 1, 3.4528, 1, "G", 10.00, 10.00},   // a return keeps its base VAT
        {6, 2, 0.5, 1, "", 0.05, 0.03},         // 0.025 rounds away from zero
    };
    for (const Row &r : rows)
        testsupport::InsertRow(dataFolder(), "pard1.db",
                               {{"FaktNr", r.number}, {"VKodas", r.currency}, {"Vkursas", r.rate},
                                {"Vkiekis", r.units}, {"Tipas", QString::fromLatin1(r.kind)}, {"PVMSu", r.vat}});
    // Keyed by invoice number, so the comparison does not depend on the order in which the rows
    // are read.
    auto vats = [&] {
        QMap<int, double> out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "pard1.db"))
            out.insert(int(t.integer("FaktNr")), t.number("PVMSu"));
        return out;
    };
    DatabaseUpdate update(dataFolder());
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    const QMap<int, double> after = vats();
    for (const Row &r : rows) EXPECT_DOUBLE_EQ(after.value(r.number), r.expected) << r.number;

    // A database at the version already is left as it is.
    QString merged;
    // Opening the structure writes a merged file and puts its path into merged. The caller owns
    // both: the object is released first and the file deleted after it.
    std::unique_ptr<ini::IniFile> structure = maintenance::OpenStructureFile(&merged);
    EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.012", dataFolder()).isEmpty());
    // Converting twice would go unnoticed by the result but not here: row 1 would turn from 34.53
    // into 34.53 * 3.4528 = 119.23.
    EXPECT_EQ(vats(), after);
    structure.reset();
    QFile::remove(merged);
}

// A register identity cut to 15 characters on the invoices and receipts of
// a version before 4.48.033 gets its register's whole identity back, once;
// an identity that was not cut, or whose register's identity does not begin
// with it, stays as it is.
TEST_F(DatabaseUpdateTest, RegisterIdentitiesCutBeforeComeBackWhole) {
    newerStructure();
    testsupport::SetFirstRow(dataFolder(), "imone.db", {{"Versija", QStringLiteral("4.48.032")}});
    // The whole identity has 19 characters; the first 15 are "PARDUOTUVE-1 00", which is what a
    // cut row holds.
    const QString whole = QStringLiteral("PARDUOTUVE-1 000123"), cut = whole.left(15);
    testsupport::InsertRow(dataFolder(), "KasosAp.db", {{"KasosNr", 1}, {"KasosID", whole}});
    testsupport::InsertRow(dataFolder(), "KasosAp.db", {{"KasosNr", 2}, {"KasosID", "K2"}});
    testsupport::InsertRow(dataFolder(), "KasosAp.db", {{"KasosNr", 3}, {"KasosID", "KITAS APARATA 000456"}});
    // Two conditions decide: the stored text has the full cut length and the register's identity
    // begins with it. Register 3 has another identity, so the cut text stays. "PARDUOTUVE-1" does
    // begin the identity of register 1 but has only 12 characters, so it was not cut and stays
    // too.
    const struct {
        int register_;
        QString stored, expected;
    } cases[] = {{1, cut, whole}, {2, "K2", "K2"}, {3, cut, cut}, {1, "PARDUOTUVE-1", "PARDUOTUVE-1"}};
    int n = 0;
    // Each case goes into three tables under the same number, the invoices and both receipt
    // tables. One expected list then serves for all three.
    for (const auto &c : cases) {
        ++n;
        testsupport::InsertRow(dataFolder(), "pard1.db", {{"FaktNr", n}, {"KasosNr", c.register_}, {"KasosID", c.stored}});
        const testsupport::FieldValues receipt{{"KasosNr", c.register_}, {"KasosID", c.stored}, {"CekisNr", n},
                                               {"CekisData", "2024.03.15"}};
        testsupport::InsertRow(dataFolder(), "cekis1.db", receipt + testsupport::FieldValues{{"FaktNr", n}});
        testsupport::InsertRow(dataFolder(), "cekis2.db", receipt);
    }
    // Each table's rows as "number|identity" in number order.
    const auto identities = [&] {
        QStringList out;
        for (const auto &[table, number] : {std::pair{"pard1.db", "FaktNr"}, std::pair{"cekis1.db", "CekisNr"},
                                            std::pair{"cekis2.db", "CekisNr"}}) {
            QStringList rows = testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table),
                                                       {QString::fromLatin1(number), "KasosID"});
            // Sorted as text, which equals the order by number only while the numbers have one
            // digit, as 1 to 4 do here.
            std::sort(rows.begin(), rows.end());
            out << rows;
        }
        return out;
    };
    DatabaseUpdate update(dataFolder());
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    QStringList expected;
    n = 0;
    for (const auto &c : cases) expected << QStringLiteral("%1|%2").arg(++n).arg(c.expected);
    // The same four rows are expected from each of the three tables, one after the other.
    expected = expected + expected + expected;
    EXPECT_EQ(identities(), expected);

    // Run again from this version: nothing more changes.
    testsupport::UpdateRows(dataFolder(), "KasosAp.db", db::Condition::eq("KasosNr", 3),
                            {{"KasosID", cut + QStringLiteral("XYZ")}});
    QString merged;
    std::unique_ptr<ini::IniFile> structure = maintenance::OpenStructureFile(&merged);
    // Register 3 now has an identity that begins with the cut text, so its rows would be completed
    // if the rule still applied. From 4.48.033 on it does not, and they must stay as they are.
    EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.033", dataFolder()).isEmpty());
    EXPECT_EQ(identities(), expected);
    structure.reset();
    QFile::remove(merged);
}

// A company of a version before 4.48.036 gets the return term "G" of type
// "G" when its payment terms hold no return term, or when returns were
// stored under "G" (the code a return took while the terms named none) and
// the terms do not hold "G"; a term "G" of another type is the user's and
// stays. The whole update adds it once; run again, nothing more changes.
TEST_F(DatabaseUpdateTest, ACompanyGetsTheReturnTermItsReturnsNeed) {
    struct Case {
        const char *name;
        testsupport::FieldValues term;  // none: the terms are empty
        const char *returnsTable;       // a return stored under "G"; none: no return
        QStringList terms;              // "Kodas|Pavad|Tipas" after the update
    };
    const QString added = QStringLiteral("G|Grąžinimas|G");
    // The small "g" shows that the type is compared without regard to letter case. In the sixth
    // case the terms do hold a return term, GR, but a return stored under "G" still needs its own,
    // so both are there afterwards.
    const Case cases[] = {
        {"no terms, a purchase return", {}, "pirkim1.db", {added}},
        {"no terms, a sales return", {}, "pard1.db", {added}},
        {"no terms, no return", {}, nullptr, {added}},
        {"a return term", {{"Kodas", "GR"}, {"Tipas", "G"}}, nullptr, {"GR||G"}},
        {"a return term in small letters", {{"Kodas", "GR"}, {"Tipas", "g"}}, nullptr, {"GR||g"}},
        {"a return term, a return under G", {{"Kodas", "GR"}, {"Tipas", "G"}}, "pirkim1.db", {"GR||G", added}},
        {"G of another type", {{"Kodas", "G"}, {"Tipas", "N"}}, "pirkim1.db", {"G||N"}},
    };
    // Sorting by character code puts "GR||G" before "G|Grąžinimas|G", because R comes before the
    // bar. The expected lists of the cases are written in that order.
    const auto terms = [&] {
        QStringList out = testsupport::FieldTexts(dataFolder(), "Mter.db", {"Kodas", "Pavad", "Tipas"});
        std::sort(out.begin(), out.end());
        return out;
    };
    QString merged;
    std::unique_ptr<ini::IniFile> structure = maintenance::OpenStructureFile(&merged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three tables are emptied for each case, since all cases share one company folder and
        // a return left from an earlier one would change the outcome.
        db::Folder::emptyTable(dataFolder(), "Mter.db");
        db::Folder::emptyTable(dataFolder(), "pirkim1.db");
        db::Folder::emptyTable(dataFolder(), "pard1.db");
        if (!c.term.isEmpty()) testsupport::InsertRow(dataFolder(), "Mter.db", c.term);
        if (c.returnsTable)
            testsupport::InsertRow(dataFolder(), QString::fromLatin1(c.returnsTable),
                                   {{"FaktNr", 7}, {"Tipas", "G"}, {"MTerm", "G"}});
        EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.035", dataFolder()).isEmpty());
        EXPECT_EQ(terms(), c.terms);
        // The same version a second time: the term added by the first run now counts as present,
        // so no second one may appear.
        EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.035", dataFolder()).isEmpty());
        EXPECT_EQ(terms(), c.terms);
        EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.036", dataFolder()).isEmpty());
        // Empty terms would get a "G" from an earlier version, as the first cases show. From
        // 4.48.036 the list stays empty, so a user who has deleted the terms does not get one
        // back.
        db::Folder::emptyTable(dataFolder(), "Mter.db");
        EXPECT_TRUE(maintenance::RunVersionScripts(*structure, "4.48.036", dataFolder()).isEmpty());
        EXPECT_EQ(terms(), QStringList());
    }
    structure.reset();
    QFile::remove(merged);

    // The update itself, from a company of 4.48.035 whose purchase return
    // went under "G".
    db::Folder::emptyTable(dataFolder(), "Mter.db");
    testsupport::InsertRow(dataFolder(), "pirkim1.db", {{"FaktNr", 8}, {"Tipas", "G"}, {"MTerm", "G"}});
    testsupport::SetFirstRow(dataFolder(), "imone.db", {{"Versija", QStringLiteral("4.48.035")}});
    DatabaseUpdate update(dataFolder());
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    EXPECT_EQ(terms(), QStringList{added});
    // This test leaves the structure files as the fixture made them, so the update ends at
    // 4.48.037 and not at the 4.48.038 of newerStructure().
    EXPECT_EQ(version(), "4.48.037");
}

// Returns stored under "G" where "G" is another term (as before the return
// term rule): a sales return 7, a purchase return 8 with its purchase book
// entry 9, beside a cash bill 10 and a cash invoice 11 of the company's own
// "G". Where "G" is read as another term, the returns and the return's book
// entry go to the first return term, or to one added under a free code; the
// bill and the invoice stay. A term "G" that is a return, or no terms, leave
// all as it was. Run again, nothing more changes.
TEST_F(DatabaseUpdateTest, ReturnsStoredUnderAnotherTermGMoveOntoAReturnTerm) {
    struct Case {
        const char *name;
        QStringList terms;  // "Kodas|Pavad|Tipas" before
        QStringList after;  // the same after
        const char *target;  // the term of the returns after; "G": not moved
        QStringList log;
    };
    // %1 takes the type of the other term and %2 the code the returns went to. The three counts
    // are 1 each because every case stores one sales return, one purchase return and one book
    // entry belonging to it.
    const QString moved = QStringLiteral("Grąžinimai, įrašyti su mokėjimo terminu „G“ (kitas terminas, %1), "
                                         "perkelti į grąžinimo terminą „%2“: pardavimų grąžinimų 1, pirkimų "
                                         "grąžinimų 1, pirkimų knygos įrašų 1.");
    const QString added = QStringLiteral("Mokėjimo terminų žodyne įrašytas grąžinimo terminas „%1“ (Grąžinimas, "
                                         "tipas „G“): kodas „G“ skirtas kitam terminui.");
    // A new term takes the code GR, or GR1 when GR is in use. If the terms already hold return
    // terms, the first of them is taken and none is added: AA before GR, although GR is one too. A
    // small "g" or "k" counts like the capital, and the log shows the type as a capital.
    const Case cases[] = {
        {"G cash", {"G|Grynieji|K"}, {"G|Grynieji|K", "GR|Grąžinimas|G"}, "GR",
         {added.arg("GR"), moved.arg("tipas „K“", "GR")}},
        {"G normal", {"G|Įprastas|N"}, {"G|Įprastas|N", "GR|Grąžinimas|G"}, "GR",
         {added.arg("GR"), moved.arg("tipas „N“", "GR")}},
        {"g cash in small letters", {"g|Grynieji|k"}, {"GR|Grąžinimas|G", "g|Grynieji|k"}, "GR",
         {added.arg("GR"), moved.arg("tipas „K“", "GR")}},
        {"G without a type", {"G|Grynieji|"}, {"G|Grynieji|", "GR|Grąžinimas|G"}, "GR",
         {added.arg("GR"), moved.arg("be tipo", "GR")}},
        {"GR taken", {"G|Grynieji|K", "GR|Trisdešimt|N"}, {"G|Grynieji|K", "GR|Trisdešimt|N", "GR1|Grąžinimas|G"},
         "GR1", {added.arg("GR1"), moved.arg("tipas „K“", "GR1")}},
        {"two return terms", {"AA|Grąžinimas A|G", "G|Grynieji|K", "GR|Grąžinimas|g"},
         {"AA|Grąžinimas A|G", "G|Grynieji|K", "GR|Grąžinimas|g"}, "AA", {moved.arg("tipas „K“", "AA")}},
        {"G a return", {"G|Grąžinimas|G"}, {"G|Grąžinimas|G"}, "G", {}},
        {"no terms", {}, {}, "G", {}},
    };
    const auto terms = [&] {
        QStringList out = testsupport::FieldTexts(dataFolder(), "Mter.db", {"Kodas", "Pavad", "Tipas"});
        std::sort(out.begin(), out.end());
        return out;
    };
    // Every row of the three tables as "table:number|term". Rows that must not move are in the
    // list as well, so a change too many shows just as one too few.
    const auto stored = [&] {
        QStringList out;
        for (const char *table : {"pard1.db", "pirkim1.db", "pirknyg1.db"})
            for (const QString &row : testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table), {"FaktNr", "MTerm"}))
                out << QString::fromLatin1(table) + u':' + row;
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"Mter.db", "pard1.db", "pirkim1.db", "pirknyg1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(table));
        for (const QString &t : c.terms) {
            const QStringList f = t.split(u'|');
            // The third part may be empty, as in "G|Grynieji|"; split keeps it, so f[2] exists. An
            // empty type is stored as null and not as an empty text.
            testsupport::InsertRow(dataFolder(), "Mter.db", {{"Kodas", f[0]}, {"Pavad", f[1]},
                                                             {"Tipas", f[2].isEmpty() ? QVariant() : QVariant(f[2])}});
        }
        testsupport::InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 7}, {"Tipas", "G"}, {"MTerm", "G"}});
        testsupport::InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 11}, {"MTerm", "G"}});
        // PKnyga ties the purchase return to entry 9 of the purchase book. Entry 10 has the same
        // term "G" but no return points to it, and that is the only thing telling it from an entry
        // that has to move.
        testsupport::InsertRow(dataFolder(), "pirkim1.db", {{"FaktNr", 8}, {"Tipas", "G"}, {"MTerm", "G"}, {"PKnyga", 9}});
        testsupport::InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 9}, {"MTerm", "G"}});
        testsupport::InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 10}, {"MTerm", "G"}});
        QStringList after = c.after;
        // The lists in the cases are written for reading, not in sorted order, so they are sorted
        // the same way as terms() sorts.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(maintenance::MoveReturnsOntoAReturnTerm(dataFolder()), c.log);
        EXPECT_EQ(terms(), after);
        const QString t = QString::fromLatin1(c.target);
        EXPECT_EQ(stored(), (QStringList{"pard1.db:7|" + t, "pard1.db:11|G", "pirkim1.db:8|" + t, "pirknyg1.db:9|" + t,
                                         "pirknyg1.db:10|G"}));
        // The second call finds no return under "G" that could be moved, so it returns no log
        // lines and leaves the terms alone.
        EXPECT_EQ(maintenance::MoveReturnsOntoAReturnTerm(dataFolder()), QStringList());
        EXPECT_EQ(terms(), after);
    }

    // The update itself, from a company of 4.48.036 whose "G" is its cash
    // term: the log says what was moved, once.
    for (const char *table : {"Mter.db", "pard1.db", "pirkim1.db", "pirknyg1.db"})
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(table));
    testsupport::InsertRow(dataFolder(), "Mter.db", {{"Kodas", "G"}, {"Pavad", "Grynieji"}, {"Tipas", "K"}});
    testsupport::InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 7}, {"Tipas", "G"}, {"MTerm", "G"}});
    testsupport::InsertRow(dataFolder(), "pirkim1.db", {{"FaktNr", 8}, {"Tipas", "G"}, {"MTerm", "G"}, {"PKnyga", 9}});
    testsupport::InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 9}, {"MTerm", "G"}});
    testsupport::SetFirstRow(dataFolder(), "imone.db", {{"Versija", QStringLiteral("4.48.036")}});
    DatabaseUpdate update(dataFolder());
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    const QStringList log = texts(update, LogColour::Black);
    // The filter keeps the lines that speak of returns, which both messages do; everything else a
    // run logs in black drops out. The order matters: the term is added before anything is moved
    // onto it.
    EXPECT_EQ(log.filter(QStringLiteral("grąžinim")), (QStringList{added.arg("GR"), moved.arg("tipas „K“", "GR")}));
    EXPECT_EQ(terms(), (QStringList{"GR|Grąžinimas|G", "G|Grynieji|K"}));
    EXPECT_EQ(version(), "4.48.037");
    db::Folder::release(oldFolder());
    QDir(oldFolder()).removeRecursively();
    // With the version set back, the second update starts where the first one did. The silent log
    // then comes from the data, which is already in order, and not from the raised version.
    testsupport::SetFirstRow(dataFolder(), "imone.db", {{"Versija", QStringLiteral("4.48.036")}});
    DatabaseUpdate again(dataFolder());
    ASSERT_EQ(again.run(), Result::Done) << texts(again, LogColour::Red).join('|').toStdString();
    EXPECT_TRUE(texts(again, LogColour::Black).filter(QStringLiteral("grąžinim")).isEmpty());
}

TEST_F(DatabaseUpdateTest, RefusesWhileAnotherHoldsATable) {
    newerStructure();
    // Holds the table until the end of the test, as another program would. The refusal has to come
    // before any folder is made, since neither NAME.new nor NAME.old may exist afterwards.
    testsupport::HeldTable other(dataFolder(), "valiuta.db");
    DatabaseUpdate update(dataFolder());
    EXPECT_EQ(update.run(), Result::Refused);
    EXPECT_EQ(texts(update, LogColour::Red),
              QStringList{"Su duomenų baze dirba kitos programos, duomenų atnaujinimo daryti "
                          "negalima. Užimta lentelė VALIUTA.DB."});
    EXPECT_FALSE(QFileInfo::exists(newFolder()));
    EXPECT_FALSE(QFileInfo::exists(oldFolder()));
}

TEST_F(DatabaseUpdateTest, LostValuesAreLoggedInRed) {
    // Has to come first: the edits below look for text that exists only once newerStructure() has
    // written it, such as Kursas as FIELD04.
    newerStructure();
    // Centai stays, cut to one character.
    edit("update32.ddf", "FIELD04=Kursas,N,0,0\n", "FIELD04=Kursas,N,0,0\nFIELD05=Centai,A,1,0\n");
    // The section name is part of the searched text, because edit() requires a single match and a
    // bare FIELDSCOUNT=4 could occur in other sections. Without the new count the added FIELD05
    // would lie outside the declared fields.
    edit("update32.ddf", "[valiuta.db]\nFIELDSCOUNT=4", "[valiuta.db]\nFIELDSCOUNT=5");
    DatabaseUpdate update(dataFolder());
    // A value cut from "ct" to one character is reported in red with table, record and field, but
    // the result stays Done: only failed statements turn it into DoneWithErrors here.
    EXPECT_EQ(update.run(), Result::Done);
    EXPECT_EQ(texts(update, LogColour::Red),
              QStringList{"Lentelė valiuta.db, įrašas 0, laukas Centai: reikšmė \"ct\" sutrumpinta."});
}

TEST_F(DatabaseUpdateTest, TheShippedScriptsRunAgainWithoutFailing) {
    QString merged;
    std::unique_ptr<ini::IniFile> structure = maintenance::OpenStructureFile(&merged);
    for (const char *section : {"DEFAULTRECORDS", "UPDATERECORDS"}) {
        // The scripts run over a folder that already holds their records. They have to report no
        // failure and add nothing, so both counts below stay at 1.
        const auto failures = maintenance::RunStructureScripts(*structure, section, dataFolder());
        EXPECT_TRUE(failures.isEmpty()) << section;
    }
    structure.reset();
    QFile::remove(merged);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "valiuta.db"), 1);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "Gamparam.db"), 1);
}

// Both structure files are needed, and a missing one is a refusal, not a failure. The two cases
// differ in colour: gamyba32.ddf is reported in black, update32.ddf in red.
TEST_F(DatabaseUpdateTest, NoDefinitionFileOrScript) {
    QFile::remove(QDir(programFolder()).filePath("gamyba32.ddf"));
    DatabaseUpdate update(dataFolder());
    EXPECT_EQ(update.run(), Result::Refused);
    EXPECT_EQ(texts(update, LogColour::Black),
              QStringList{"Atnaujinimas nutrauktas. Nėra duomenų struktūros failo gamyba32.ddf"});
    QFile::remove(QDir(programFolder()).filePath("update32.ddf"));
    // The same object runs a second time, now with both files missing; the red line then names
    // update32.ddf.
    EXPECT_EQ(update.run(), Result::Refused);
    EXPECT_EQ(texts(update, LogColour::Red),
              QStringList{"Atnaujinimas neįmanomas. Nerastas atnaujinimo failas \"update32.ddf\""});
}


// The settlement act tables of an older database: Suder2's document number
// becomes a text with the stored numbers kept, the new fields and the
// account rows' and the ledger hand-off's tables come with the update.
TEST_F(DatabaseUpdateTest, AnOlderSettlementActTableKeepsItsRows) {
    using testsupport::fieldDef;
    // The three tables are dropped first, so that Suder2.db can be made in its older form and the
    // other two are really missing when the update starts.
    db::Folder::dropTable(dataFolder(), "Suder2.db");
    db::Folder::dropTable(dataFolder(), "Suder3.db");
    db::Folder::dropTable(dataFolder(), "DKSkoluSask.db");
    db::TableDef old;
    old.fields = {fieldDef("Numeris", db::FieldType::Integer, 0, true), fieldDef("Tipas", db::FieldType::Short, 0, true),
                  fieldDef("FaktNr", db::FieldType::Integer, 0, true), fieldDef("SaskNr", db::FieldType::Integer, 0, true),
                  fieldDef("Data", db::FieldType::Date),          fieldDef("Vkodas", db::FieldType::Short),
                  fieldDef("Suma", db::FieldType::Number),        fieldDef("VApmSuma", db::FieldType::Number),
                  fieldDef("DApmSuma", db::FieldType::Number),    fieldDef("KApmSuma", db::FieldType::Number)};
    old.indexes = {testsupport::primaryIndex({"Numeris", "Tipas", "FaktNr", "SaskNr"}),
                   testsupport::secondaryIndex("Sasknr", {"SaskNr"}, true)};
    db::Folder::createTable(dataFolder(), "Suder2.db", old);
    // The values follow the order of the fields above, ten for ten: FaktNr and SaskNr are both 15,
    // and the null at the end is KApmSuma.
    testsupport::AppendValues(dataFolder(), "Suder2.db", {3, 2, 15, 15, "2024.02.01", 0, 40.0, 40.0, 40.0, QVariant()});
    DatabaseUpdate update(dataFolder());
    // No structure file is edited and the versions are equal, yet the update runs, because there
    // is no old folder. The tables are compared with the structure whatever the version says.
    ASSERT_EQ(update.run(), Result::Done) << texts(update, LogColour::Red).join('|').toStdString();
    EXPECT_TRUE(texts(update, LogColour::Red).isEmpty());
    const db::TableDef now = db::Folder::tableDef(dataFolder(), "Suder2.db");
    EXPECT_EQ(now.fields.at(now.fieldIndex("FaktNr")).type, db::FieldType::Alpha);
    EXPECT_GE(now.fieldIndex("VKursas"), 0);
    const QList<testsupport::StoredRow> rows = testsupport::ReadRows(dataFolder(), "Suder2.db");
    ASSERT_EQ(rows.size(), 1);
    // FaktNr is part of the primary key and changes from a number to a text, so 15 has to come
    // back as "15" in the row. The amounts beside it must not be disturbed by that.
    EXPECT_EQ(rows[0].text("FaktNr"), "15");
    EXPECT_DOUBLE_EQ(rows[0].number("DApmSuma"), 40.0);
    EXPECT_DOUBLE_EQ(rows[0].number("Suma"), 40.0);
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "Suder3.db"));
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "DKSkoluSask.db").indexes.size(), 2);
}

}  // namespace
