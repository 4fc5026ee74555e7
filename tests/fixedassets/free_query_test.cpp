// The free query over the cards of a small inventory: a select lists the
// written-off cards; whatever would write is refused and changes nothing; the
// CSV, the sheet and SQL files as the user gets them.
#include "fixedassets/fa_fixture.h"

#include "fixedassets/reports/free_query.h"
#include "core/error_messages.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/typed_query.h"
#include "core/session_state.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class FreeQueryTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        card("101", {{AM::PradVerte, 1200.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"}});
        card("102", {{AM::PradVerte, 800.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"}});
        card("205", {{AM::PradVerte, 2400.0}, {AM::Pavadinimas, "A;B ėž"}});
    }
    QStringList column(const FreeQueryModel &m, int c) const {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, c)).toString();
        return out;
    }
    QString cards() const {
        FreeQueryModel m;
        m.run(dataFolder(), "SELECT InvNr || ':' || Stovis || ':' || PradVerte FROM amort ORDER BY InvNr");
        return column(m, 0).join(u' ');
    }
    QString out_ = QDir(work_.path()).filePath("csv");
};

TEST_F(FreeQueryTest, ASelectListsTheWrittenOffCardsWithoutTheEnginesColumns) {
    FreeQueryModel m;
    m.run(dataFolder(), "select InvNr, NursData AS update_kiekis from amort where Stovis = 3 order by InvNr");
    EXPECT_EQ(m.fieldNames(), QStringList({"InvNr", "update_kiekis"}));
    EXPECT_EQ(column(m, 0), QStringList({"101", "102"}));
    EXPECT_EQ(column(m, 1), QStringList({"2024.06.20", "2024.06.25"}));

    m.run(dataFolder(), "SELECT * FROM amort");
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_TRUE(m.fieldNames().contains("InvNr"));
    for (const QString &name : m.fieldNames()) EXPECT_FALSE(name.startsWith(u'_')) << name.toStdString();
}

TEST_F(FreeQueryTest, WhatWouldWriteIsRefusedAndTheCatalogStaysAsItWas) {
    const QString before = cards();
    ASSERT_EQ(before, "101:3:1200.0 102:3:800.0 205:1:2400.0");
    struct Case {
        const char *sql;
        db::ErrorCode code;
    } cases[] = {
        {"UPDATE amort SET PradVerte = 0", db::ErrorCode::DbReadOnly},
        {"delete from amort", db::ErrorCode::DbReadOnly},
        {"INSERT INTO amort(InvNr) VALUES('999')", db::ErrorCode::DbReadOnly},
        {"select 1; delete from amort", db::ErrorCode::BadArgument},
        {"ATTACH DATABASE 'kitas.sqlite' AS kitas", db::ErrorCode::NotAllowed},
        {"PRAGMA table_info(amort)", db::ErrorCode::NotAllowed},
        {"DROP TABLE amort", db::ErrorCode::NotAllowed},
    };
    FreeQueryModel m;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        m.run(dataFolder(), "SELECT InvNr FROM amort");
        db::ErrorCode code = db::ErrorCode::None;
        try {
            m.run(dataFolder(), QString::fromUtf8(c.sql));
        } catch (const db::DbError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(m.isOpen());
        EXPECT_EQ(m.rowCount(), 0);
        QString error;
        EXPECT_THROW(WriteFreeQueryCsv(dataFolder(), QString::fromUtf8(c.sql), work_.path(), &error), db::DbError);
    }
    EXPECT_EQ(cards(), before);
    EXPECT_FALSE(QFile::exists(QDir(work_.path()).filePath("LaisvaForma.CSV")));
}

TEST_F(FreeQueryTest, TheGridTakesALongResultAsItScrolls) {
    FreeQueryModel m;
    m.run(dataFolder(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT i FROM n");
    EXPECT_EQ(m.rowCount(), 256);
    while (m.canFetchMore({})) m.fetchMore({});
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(m.data(m.index(999, 0)).toString(), "1000");
}

TEST_F(FreeQueryTest, TheCsvHoldsUpperCasedNamesAndValuesUnquotedInCp1257) {
    ASSERT_TRUE(QDir().mkpath(out_));
    QString error;
    const QString file = WriteFreeQueryCsv(
        dataFolder(), "SELECT InvNr, Pavadinimas AS pav, _rid FROM amort WHERE InvNr >= '102' ORDER BY InvNr", out_,
        &error);
    ASSERT_EQ(file, QDir(out_).filePath("LaisvaForma.CSV")) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The layout has no quoting: the ';' in the name "A;B ėž" becomes a blank,
    // so that the record keeps its two fields (it used to add a third).
    EXPECT_EQ(f.readAll(), text::toCp1257("INVNR;PAV;\r\n102;Turtas 102;\r\n205;A B ėž;\r\n"));

    // A folder that cannot be written: a message, nothing written.
    error.clear();
    const QString missing = QDir(out_).filePath("nėra/ir/nebus");
    EXPECT_TRUE(WriteFreeQueryCsv(dataFolder(), "SELECT InvNr FROM amort", missing, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(missing).filePath("LaisvaForma.CSV")));
}

TEST_F(FreeQueryTest, TheSheetHoldsBoldNamesThenTheRows) {
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    ASSERT_TRUE(WriteFreeQuerySheet(sheet, dataFolder(), "SELECT InvNr, PradVerte AS verte FROM amort ORDER BY InvNr"));
    EXPECT_EQ(sheet.cell(1, 1).text, "INVNR");
    EXPECT_EQ(sheet.cell(1, 2).text, "VERTE");
    EXPECT_EQ(sheet.cell(2, 1).kind, excel::CellKind::Number);
    EXPECT_EQ(sheet.cell(2, 1).number, 101);
    EXPECT_EQ(sheet.cell(4, 2).number, 2400);
    EXPECT_EQ(sheet.cell(5, 1).kind, excel::CellKind::Empty);
}

TEST_F(FreeQueryTest, SqlFilesAreCutAt255CharactersAndReadAsUtf8OrCp1257) {
    const QString path = QDir(work_.path()).filePath("uzklausa.txt");
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"SELECT *\r\n-- " + QByteArray(297, 'x') + "\r\nFROM amort\r\n",
         "SELECT *\n-- " + QString(252, u'x') + "\nFROM amort"},
        {"SELECT 'ėž'\n", QString::fromUtf8("SELECT 'ėž'")},
        {text::toCp1257(QString::fromUtf8("SELECT 'ėž'")), QString::fromUtf8("SELECT 'ėž'")},
    };
    for (const Case &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString text, error;
        ASSERT_TRUE(ReadFreeQuerySql(path, &text, &error));
        EXPECT_EQ(text, c.text);
    }
    QString text, error;
    EXPECT_FALSE(ReadFreeQuerySql(QDir(work_.path()).filePath("nera.txt"), &text, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A statement file larger than the bound of outside files is no statement:
// refused unread with the bound named, the statement text left as it was.
TEST_F(FreeQueryTest, AStatementFileOverTheBoundIsRefusedUnread) {
    const QString path = testsupport::OverBoundFile(work_.path(), "didele.sql", "SELECT * FROM amort\n");
    ASSERT_FALSE(path.isEmpty());
    QString text = "SELECT 1", error;
    EXPECT_FALSE(ReadFreeQuerySql(path, &text, &error));
    EXPECT_EQ(error, "Failas per didelis (daugiau nei 256 MB)");
    EXPECT_EQ(text, "SELECT 1");
}

// A statement file that is a pipe no one writes or an endless device is
// refused at once (the window waited for ever, or read until the memory ran
// out), the statement text left as it was.
TEST_F(FreeQueryTest, AStatementFileThatIsNoPlainFileIsRefusedAtOnce) {
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(work_.path(), "uzklausa.sql")) {
        SCOPED_TRACE(h.what);
        QString text = "SELECT 1", error;
        EXPECT_FALSE(testsupport::WithinDeadline(h.what, [&] { return ReadFreeQuerySql(h.path, &text, &error); }));
        EXPECT_EQ(error, "Nerastas failas");
        EXPECT_EQ(text, "SELECT 1");
    }
}

// The table browser: the table and index come from lists; the search goes
// to the nearest row by the index's first field.
TEST_F(FreeQueryTest, TheBrowserListsIndexesAndFindsTheNearestRow) {
    const QStringList entries = FreeQueryTableBrowser::entries();
    ASSERT_EQ(entries.size(), 23);
    EXPECT_EQ(entries.first(), "< Pasirinkite lentelę >");
    EXPECT_EQ(FreeQueryTableBrowser::tableOfEntry(entries.at(13)), "ITURTAS.DB");

    FreeQueryTableBrowser browser(dataFolder());
    browser.chooseTable(0);
    EXPECT_EQ(browser.table(), nullptr);
    EXPECT_FALSE(browser.find("101"));

    // A table with only its primary index: one empty name, the key's fields.
    browser.chooseTable(entries.indexOf("ITVERTE.DB- IT kortelių vertės keitimo istorija"));
    ASSERT_NE(browser.table(), nullptr);
    EXPECT_EQ(browser.indexNames(), QStringList{QString()});
    EXPECT_EQ(browser.indexFields(), "InvNr;EilNr");

    browser.chooseTable(1);  // the cards
    EXPECT_EQ(browser.indexNames(), QStringList({"", "byKortData", "ITurtID", "Pavadinimas", "PirkData",
                                                 "ITVieta", "Klase", "Likutis", "Stovis"}));
    EXPECT_EQ(browser.indexFields(), "InvNr");
    struct Case {
        int index;
        QString value;
        QString invNr;
    };
    const Case cases[] = {
        {0, "102", "102"},        // exact
        {0, "150", "205"},        // the next key
        {0, "999", "205"},        // beyond the last: the last row
        {8, "2", "101"},          // a number field, the first card of state 3
        {3, "TURTAS 1", "101"},   // a name, case-insensitive
    };
    for (const Case &c : cases) {
        browser.chooseIndex(c.index);
        EXPECT_TRUE(browser.find(c.value)) << c.value.toStdString();
        EXPECT_EQ(testsupport::RowAtCursor(*browser.table()).text("InvNr"), c.invNr) << c.value.toStdString();
    }
    EXPECT_FALSE(browser.find("  "));
    browser.chooseIndex(8);
    EXPECT_THROW(browser.find("trys"), core::ConvertError);
    // Opened read only: no edits through the browser.
    EXPECT_ANY_THROW(testsupport::EditAndCancelAtCursor(*browser.table()));

    // A listed table the data folder lacks: nothing stays open.
    EXPECT_THROW(browser.chooseTable(entries.indexOf("INVESTAP.DB- Investicijų paskaičiavimai")), db::DbError);
    EXPECT_EQ(browser.table(), nullptr);
    EXPECT_TRUE(browser.indexNames().isEmpty());
}

// The navigator's record: a post writes the typed fields of one record in
// one transaction through its own cursor; a refused post or delete writes
// nothing and keeps what was typed.
class FreeQueryRecordTest : public FreeQueryTest {
protected:
    void SetUp() override {
        FreeQueryTest::SetUp();
        browserPtr_ = std::make_unique<FreeQueryTableBrowser>(dataFolder());
        recordPtr_ = std::make_unique<FreeQueryRecordEdit>(*browserPtr_);
        browser().chooseTable(1);  // the cards, by InvNr
    }
    void TearDown() override {
        recordPtr_.reset();
        browserPtr_.reset();
        FreeQueryTest::TearDown();
    }
    int col(const char *field) const { return cursorRow().def.fieldIndex(QString::fromLatin1(field)); }
    bool type(const char *field, const QString &text) {
        return rec().setData(rec().index(0, col(field)), text);
    }
    QString shown(const char *field) const { return rec().data(rec().index(0, col(field))).toString(); }
    QString current() const { return cursorRow().text("InvNr"); }
    // The browsing cursor's current record.
    testsupport::StoredRow cursorRow() const { return testsupport::RowAtCursor(*browser().table()); }
    std::unique_ptr<FreeQueryTableBrowser> browserPtr_;
    std::unique_ptr<FreeQueryRecordEdit> recordPtr_;
    FreeQueryTableBrowser &browser() const { return *browserPtr_; }
    FreeQueryRecordEdit &rec() const { return *recordPtr_; }
};

TEST_F(FreeQueryRecordTest, AnEditWritesOnlyTheTypedFieldsAndStaysOnTheRecord) {
    browser().find("205");
    rec().showCurrent();
    EXPECT_EQ(shown("Pavadinimas"), "A;B ėž");
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Browse);
    // Typing into the browsed record begins its edit.
    ASSERT_TRUE(type("PradVerte", "2500,50"));
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Edit);
    EXPECT_TRUE(rec().isModified());
    // Another station renames the card meanwhile: the name is not typed here,
    // so the post keeps it.
    {
        db::Query q(dataFolder());
        q.exec("UPDATE amort SET Pavadinimas = 'Kitas' WHERE InvNr = '205'");
    }
    rec().post();
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Browse);
    EXPECT_EQ(cards(), "101:3:1200.0 102:3:800.0 205:1:2500.5");
    EXPECT_EQ(current(), "205");
    EXPECT_EQ(shown("Pavadinimas"), "Kitas");
    EXPECT_EQ(shown("PradVerte"), "2500,5");
    // Nothing typed: a post writes nothing and ends the edit.
    ASSERT_TRUE(rec().edit());
    rec().post();
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Browse);
    // Auto-numbered and picture fields are not typed; the others are.
    const db::TableDef def = cursorRow().def;
    for (int c = 0; c < def.fields.size(); ++c) {
        const bool editable = rec().flags(rec().index(0, c)) & Qt::ItemIsEditable;
        const db::FieldType t = def.fields.at(c).type;
        EXPECT_EQ(editable, t != db::FieldType::AutoInc && t != db::FieldType::Graphic &&
                                t != db::FieldType::Binary && t != db::FieldType::Ole &&
                                t != db::FieldType::Bytes && t != db::FieldType::FmtMemo)
            << def.fields.at(c).name.toStdString();
    }
}

TEST_F(FreeQueryRecordTest, ARefusedPostWritesNothingAndKeepsWhatWasTyped) {
    rec().insert();
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Insert);
    EXPECT_TRUE(shown("InvNr").isEmpty());
    type("InvNr", "101");  // a card that exists
    type("Pavadinimas", "Naujas");
    type("PradVerte", "300");
    try {
        rec().post();
        FAIL() << "a key that exists was written";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::KeyViolation);
    }
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Insert);
    EXPECT_EQ(shown("Pavadinimas"), "Naujas");
    EXPECT_EQ(cards(), "101:3:1200.0 102:3:800.0 205:1:2400.0");

    // A value the field cannot take: refused before anything is written,
    // the column named.
    type("InvNr", "300");
    type("Stovis", "trys");
    try {
        rec().post();
        FAIL() << "a word was written into a number field";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::ConvertError);
    }
    EXPECT_EQ(rec().failedColumn(), col("Stovis"));
    EXPECT_EQ(cards(), "101:3:1200.0 102:3:800.0 205:1:2400.0");

    // Without the right nothing is written either.
    type("Stovis", "1");
    core::session().userMode = 1;
    core::session().rights[core::RightsFixedAssets] = QString(core::kRightsLength, u'1');
    core::session().rights[core::RightsFixedAssets][79 - 1] = u'0';
    EXPECT_THROW(rec().post(), db::DbError);
    EXPECT_EQ(cards(), "101:3:1200.0 102:3:800.0 205:1:2400.0");
    core::session().rights[core::RightsFixedAssets][79 - 1] = u'1';

    rec().post();
    EXPECT_EQ(cards(), "101:3:1200.0 102:3:800.0 205:1:2400.0 300:1:300.0");
    EXPECT_EQ(current(), "300");
    EXPECT_FALSE(rec().isModified());
}

TEST_F(FreeQueryRecordTest, ADeleteTakesOneRecordAndGoesToTheNext) {
    browser().find("102");
    ASSERT_TRUE(rec().removeCurrent());
    EXPECT_EQ(cards(), "101:3:1200.0 205:1:2400.0");
    EXPECT_EQ(current(), "205");
    // The last one: the cursor on the new last.
    ASSERT_TRUE(rec().removeCurrent());
    EXPECT_EQ(current(), "101");
    // Without the right: refused, nothing deleted.
    core::session().userMode = 1;
    core::session().rights[core::RightsFixedAssets] = QString(core::kRightsLength, u'0');
    EXPECT_THROW(rec().removeCurrent(), db::DbError);
    EXPECT_EQ(cards(), "101:3:1200.0");
    core::session().userMode = 0;
    ASSERT_TRUE(rec().removeCurrent());
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_FALSE(rec().removeCurrent());  // nothing left
    // Typing into the empty table begins a new record.
    rec().showCurrent();
    type("InvNr", "400");
    EXPECT_EQ(rec().state(), FreeQueryRecordEdit::State::Insert);
    rec().post();
    EXPECT_EQ(current(), "400");
}

// The statement reads the company's data tables and nothing else: not the
// users' table (password hashes and rights), however it is named or reached,
// not the engine's own tables, not the work folder's.
TEST_F(FreeQueryTest, OnlyTheCompanysDataTablesAreRead) {
    db::Query(dataFolder()).exec(QStringLiteral("INSERT INTO secure (UserID, UserName) VALUES (90, 'x')"));
    const char *refused[] = {
        "SELECT * FROM secure",
        "select count(*) from Secure",
        "SELECT InvNr FROM amort, secure",
        "SELECT (SELECT max(UserName) FROM secure)",
        "WITH s AS (SELECT * FROM secure) SELECT 1 FROM s",
        "SELECT * FROM data.secure",
        "SELECT name FROM sqlite_master",
        "SELECT * FROM _tv_tables",
        "SELECT 1 FROM amort WHERE EXISTS (SELECT 1 FROM secure)",
    };
    FreeQueryModel m;
    for (const char *sql : refused) {
        SCOPED_TRACE(sql);
        db::ErrorCode code = db::ErrorCode::None;
        try {
            m.run(dataFolder(), QString::fromUtf8(sql));
        } catch (const db::DbError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, db::ErrorCode::NotAllowed);
        EXPECT_EQ(m.rowCount(), 0);
    }
    // The data tables read as before, a row committed a moment ago too.
    card("301", {{AM::PradVerte, 5.0}});
    m.run(dataFolder(), "SELECT count(*) FROM amort");
    EXPECT_EQ(column(m, 0), QStringList{"4"});
    m.run(dataFolder(), "SELECT count(*) FROM PADAL");
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_FALSE(FreeQueryTables().contains(QStringLiteral("Secure.db"), Qt::CaseInsensitive));
    EXPECT_TRUE(FreeQueryTables().contains(QStringLiteral("AMORT.DB")));
}

// A progress whose cancel is asked for after a few steps.
class StopAfterThreeSteps : public core::WorkProgress {
public:
    void step(qint64) override { ++steps; }
    bool cancelRequested() override { return steps >= 3; }
    int steps = 0;
};

// A statement that never ends stops at its time limit; one whose temporary
// storage grows without end stops at its cap; the progress's cancel stops
// one. Each leaves the grid empty and says why; nothing is kept on disk.
TEST_F(FreeQueryTest, ARunawayStatementStopsAtItsLimits) {
    const QString endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
    const QString growing = "WITH RECURSIVE n(i) AS (SELECT 1 UNION SELECT i + 1 FROM n) SELECT count(*) FROM n";
    const QString wide =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, printf('%.200c', 'x') FROM n";
    struct Case {
        QString sql;
        db::TypedQueryEnd end;
        bool cancel;
    } cases[] = {
        {endless, db::TypedQueryEnd::TimeLimit, false},
        {growing, db::TypedQueryEnd::StorageLimit, false},
        {wide, db::TypedQueryEnd::StorageLimit, false},
        {endless, db::TypedQueryEnd::Cancelled, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString() + (c.cancel ? " cancelled" : ""));
        StopAfterThreeSteps progress;
        FreeQueryRun run;
        // Only the endless case meets the time limit: on a loaded machine the
        // storage cases would otherwise reach a short one before their 8 MB.
        const bool timed = c.end == db::TypedQueryEnd::TimeLimit;
        run.limits = {timed ? 1000 : 60'000, qint64(8) << 20};
        if (c.cancel)
            run.progress = &progress;
        FreeQueryModel m;
        QElapsedTimer clock;
        clock.start();
        m.run(dataFolder(), c.sql, &run);
        EXPECT_LT(clock.elapsed(), timed ? 4000 : 20'000);
        EXPECT_EQ(run.end, c.end);
        EXPECT_FALSE(m.isOpen());
        EXPECT_EQ(m.rowCount(), 0);
        EXPECT_FALSE(FreeQueryStoppedText(run).isEmpty());
        // The connection is free again.
        FreeQueryRun after;
        m.run(dataFolder(), "SELECT count(*) FROM amort", &after);
        EXPECT_EQ(after.end, db::TypedQueryEnd::Done);
        EXPECT_EQ(column(m, 0), QStringList{"3"});
    }
    FreeQueryRun run;
    run.limits = {1000, qint64(8) << 20};
    EXPECT_EQ(FreeQueryStoppedText(run), QString());
    run.end = db::TypedQueryEnd::TimeLimit;
    EXPECT_EQ(FreeQueryStoppedText(run), QStringLiteral("Užklausa vykdoma per ilgai: ji nutraukta po 1 s."));
    run.end = db::TypedQueryEnd::StorageLimit;
    EXPECT_EQ(FreeQueryStoppedText(run),
              QStringLiteral("Užklausai reikia per daug vietos laikiniems duomenims: ji nutraukta pasiekus 8 MB."));
    run.end = db::TypedQueryEnd::ValueLimit;
    EXPECT_EQ(FreeQueryStoppedText(run),
              QStringLiteral("Užklausos rezultate yra reikšmė, ilgesnė nei 8 MB: užklausa nutraukta."));

    // A stopped CSV writes nothing.
    ASSERT_TRUE(QDir().mkpath(out_));
    QString error;
    FreeQueryRun csv;
    csv.limits = {500, qint64(8) << 20};
    EXPECT_TRUE(WriteFreeQueryCsv(dataFolder(), endless, out_, &error, &csv).isEmpty());
    EXPECT_EQ(csv.end, db::TypedQueryEnd::TimeLimit);
    EXPECT_EQ(error, FreeQueryStoppedText(csv));
    EXPECT_FALSE(QFile::exists(QDir(out_).filePath("LaisvaForma.CSV")));
}

// A progress whose "Nutraukti" is pressed a second after it is made.
// Counted from the statement's first look at it, so that the second has
// passed on the statement's own clock too.
class CancelAfterASecond : public core::WorkProgress {
public:
    void step(qint64) override {}
    bool cancelRequested() override {
        if (!clock_.isValid()) clock_.start();
        return clock_.elapsed() >= 1000;
    }

private:
    QElapsedTimer clock_;
};

// One call may look for a long part at every place of a long value (a
// million letters and half a million, 8 MB and 4 MB): the time limit and
// "Nutraukti" pressed at a second stop the statement within a moment, and
// the stop tells how long it ran. Calls that search in linear time may end
// first.
TEST_F(FreeQueryTest, ALongCallStopsAtTheLimitAndAtCancel) {
    const QString a8 = "printf('%.*c', 8000000, 'a')", a4 = "printf('%.*c', 4000000, 'a')";
    struct Case {
        QString sql;
        bool mayEnd;
    } cases[] = {
        {"SELECT lt_match(printf('%.*c', 1000000, 'a'), printf('%.*c', 500000, 'a') || 'b', 0)", true},
        {"SELECT instr(" + a8 + ", " + a4 + " || 'b')", true},
        {"SELECT length(replace(" + a8 + ", " + a4 + " || 'b', 'c'))", true},
        {"SELECT " + a8 + " LIKE '%' || printf('%.*c', 40000, 'a') || 'b'", false},
        {"SELECT length(ltrim(" + a8 + ", printf('%.*c', 600000, 'b') || 'a'))", false},
    };
    for (const Case &c : cases) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(c.sql.left(70).toStdString() + (cancel ? " cancelled" : ""));
            CancelAfterASecond progress;
            FreeQueryRun run;
            run.limits.timeMs = cancel ? 60'000 : 300;
            if (cancel) run.progress = &progress;
            QElapsedTimer clock;
            clock.start();
            FreeQueryModel m;
            m.run(dataFolder(), c.sql, &run);
            const qint64 took = clock.elapsed();
            EXPECT_LT(took, (cancel ? 1000 : 300) + 2000);
            if (run.end == db::TypedQueryEnd::Done && c.mayEnd) {
                EXPECT_EQ(m.rowCount(), 1);
                continue;
            }
            EXPECT_EQ(run.end, cancel ? db::TypedQueryEnd::Cancelled : db::TypedQueryEnd::TimeLimit);
            EXPECT_EQ(m.rowCount(), 0);
            EXPECT_GE(run.ranMs, cancel ? 1000 : 300);
            EXPECT_LE(run.ranMs, took);
        }
    }
    // The message tells the time it ran, in tenths of a second, never less
    // than the limit: 18.6 s for a 5 s limit, 5.05 s rounded up to 5.1.
    struct Told {
        qint64 limit, ran;
        const char *text;
    } told[] = {{5000, 18'600, "18,6"}, {5000, 5049, "5"}, {5000, 5050, "5,1"},
                {1000, 0, "1"},         {300, 320, "0,3"}, {700, 2260, "2,3"}};
    for (const Told &t : told) {
        FreeQueryRun run;
        run.end = db::TypedQueryEnd::TimeLimit;
        run.limits.timeMs = t.limit;
        run.ranMs = t.ran;
        EXPECT_EQ(FreeQueryStoppedText(run),
                  QStringLiteral("Užklausa vykdoma per ilgai: ji nutraukta po %1 s.").arg(QString::fromUtf8(t.text)));
    }
}

// A statement stopped while its rows stream: the grid stays empty, the CSV
// found in the folder stays as it was, the sheet is not called done, and
// each says why. The limits are small so that each stop comes at once.
TEST_F(FreeQueryTest, AStatementStoppedWhileItsRowsStreamLeavesNothingDone) {
    const QString endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, 'x' FROM n";
    // 1,000 numbers three times over: a milliard rows.
    const QString cross =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1000) "
        "SELECT a.i, b.i, c.i FROM n a, n b, n c LIMIT 9223372036854775807";
    // 100 kB a row, as a picture field would bring.
    const QString wide =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, printf('%.*c', 100000, 'x') FROM n";
    // Values of 10 MB, 2 MB and a gigabyte, each made by the engine in one
    // step: a megabyte of x, each x made ten, two or a thousand.
    const QString tenMegabytes = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                 "SELECT i, replace(printf('%.*c', 1000000, 'x'), 'x', 'xxxxxxxxxx') FROM n";
    const QString twoMegabytes = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                 "SELECT i, printf('%.*c', 1000000, 'x') || printf('%.*c', 1000000, 'x') FROM n";
    const QString gigabyte = "SELECT replace(printf('%.*c', 1000000, 'x'), 'x', printf('%.*c', 1000, 'x'))";
    // The gigabyte after 500 short rows have streamed, and one of a group.
    const QString gigabyteLater =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1000) "
        "SELECT i, CASE WHEN i = 500 THEN replace(printf('%.*c', 1000000, 'x'), 'x', printf('%.*c', 1000, 'x')) "
        "ELSE 'x' END FROM n";
    const QString gigabyteGroup = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1000) "
                                  "SELECT group_concat(printf('%.*c', 1000000, 'x'), '') FROM n";
    // A hundred times as many: the group stops at its ninth value, not
    // after its last row.
    const QString longerGroup = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 100000) "
                                "SELECT group_concat(printf('%.*c', 1000000 - i % 2, 'x'), '') FROM n";
    const qint64 mb = qint64(1) << 20;
    struct Case {
        QString sql;
        db::TypedQueryLimits limits;
        bool cancel;
        db::TypedQueryEnd end;
    } cases[] = {
        {endless, {200, 512 * mb}, false, db::TypedQueryEnd::TimeLimit},
        {endless, {60'000, 512 * mb}, true, db::TypedQueryEnd::Cancelled},
        {cross, {5000, 1 * mb}, false, db::TypedQueryEnd::StorageLimit},
        {wide, {5000, 1 * mb}, false, db::TypedQueryEnd::StorageLimit},
        // The program's own length limit.
        {tenMegabytes, {5000, 512 * mb}, false, db::TypedQueryEnd::ValueLimit},
        {gigabyte, {5000, 512 * mb}, false, db::TypedQueryEnd::ValueLimit},
        {gigabyteLater, {5000, 512 * mb}, false, db::TypedQueryEnd::ValueLimit},
        {gigabyteGroup, {5000, 512 * mb}, false, db::TypedQueryEnd::ValueLimit},
        {longerGroup, {5000, 512 * mb}, false, db::TypedQueryEnd::ValueLimit},
        {twoMegabytes, {5000, 512 * mb, 1 * mb}, false, db::TypedQueryEnd::ValueLimit},
    };
    ASSERT_TRUE(QDir().mkpath(out_));
    const QString target = QDir(out_).filePath("LaisvaForma.CSV");
    const QByteArray before = "ankstesnis;\r\n";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    enum Target { Grid, Csv, Sheet };
    for (const Case &c : cases) {
        for (Target t : {Grid, Csv, Sheet}) {
            SCOPED_TRACE(c.sql.left(60).toStdString() + " to " + std::to_string(int(t)));
            StopAfterThreeSteps progress;
            FreeQueryRun run;
            run.limits = c.limits;
            if (c.cancel) run.progress = &progress;
            QElapsedTimer clock;
            clock.start();
            if (t == Grid) {
                FreeQueryModel m;
                m.run(dataFolder(), c.sql, &run);
                EXPECT_FALSE(m.isOpen());
                EXPECT_EQ(m.rowCount(), 0);
            } else if (t == Csv) {
                QString error;
                EXPECT_TRUE(WriteFreeQueryCsv(dataFolder(), c.sql, out_, &error, &run).isEmpty());
                EXPECT_EQ(error, FreeQueryStoppedText(run));
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), before);
                EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"LaisvaForma.CSV"});
            } else {
                excel::Workbook book;
                EXPECT_FALSE(WriteFreeQuerySheet(book.activeSheet(), dataFolder(), c.sql, &run));
            }
            EXPECT_LT(clock.elapsed(), 4000);
            EXPECT_EQ(run.end, c.end);
            EXPECT_FALSE(FreeQueryStoppedText(run).isEmpty());
        }
    }
    // The connection is free again.
    FreeQueryModel m;
    m.run(dataFolder(), "SELECT count(*) FROM amort");
    EXPECT_EQ(column(m, 0), QStringList{"3"});
    // The engine's printf makes no value past the limit (null): nothing of
    // its 100 MB is kept.
    QElapsedTimer clock;
    clock.start();
    m.run(dataFolder(), "SELECT printf('%.*c', 99999999, 'x') IS NULL");
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(column(m, 0), QStringList{"1"});
}

// A statement calls the functions of a report and no other: the engine's
// tokenizer registry (which takes and gives pointers), extensions and the
// makers of values from nothing are refused before anything runs, by name.
TEST_F(FreeQueryTest, OnlyTheFunctionsOfAReportAreCalled) {
    struct Refused {
        const char *sql;
        const char *function;
    } refused[] = {
        {"SELECT fts3_tokenizer('simple')", "fts3_tokenizer"},
        {"SELECT hex(fts3_tokenizer('tarvel_probe', x'4141414141414141'))", "fts3_tokenizer"},
        {"SELECT InvNr FROM amort WHERE FTS3_TOKENIZER('simple') IS NOT NULL", "fts3_tokenizer"},
        {"SELECT load_extension('libnera')", "load_extension"},
        {"SELECT randomblob(999999999)", "randomblob"},
        {"SELECT length(zeroblob(999999999)) FROM amort", "zeroblob"},
        {"SELECT sqlite_version()", "sqlite_version"},
        {"SELECT json_extract('{}', '$')", "json_extract"},
    };
    ASSERT_TRUE(QDir().mkpath(out_));
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.sql);
        FreeQueryModel m;
        QString function;
        try {
            m.run(dataFolder(), QString::fromUtf8(r.sql));
        } catch (const db::TypedFunctionRefused &e) {
            EXPECT_EQ(e.code(), db::ErrorCode::NotAllowed);
            function = e.function();
        }
        EXPECT_EQ(function, QString::fromUtf8(r.function));
        EXPECT_FALSE(m.isOpen());
        QString error;
        EXPECT_THROW(WriteFreeQueryCsv(dataFolder(), QString::fromUtf8(r.sql), out_, &error), db::TypedFunctionRefused);
        excel::Workbook book;
        EXPECT_THROW(WriteFreeQuerySheet(book.activeSheet(), dataFolder(), QString::fromUtf8(r.sql)),
                     db::TypedFunctionRefused);
    }
    EXPECT_FALSE(QFile::exists(QDir(out_).filePath("LaisvaForma.CSV")));
    EXPECT_EQ(FreeQueryFunctionText("fts3_tokenizer"),
              QStringLiteral("Laisvoje formoje funkcijos fts3_tokenizer naudoti negalima."));
    // A function the engine does not know is its error, as any typo.
    FreeQueryModel m;
    try {
        m.run(dataFolder(), "SELECT nera_tokios(InvNr) FROM amort");
        FAIL() << "an unknown function ran";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::SqlError);
        EXPECT_EQ(dynamic_cast<const db::TypedFunctionRefused *>(&e), nullptr);
    }

    // What reports call: aggregates, window functions, dates, text and
    // arithmetic, and the engine's own collation helper. The cards are 101
    // (1200, state 3, written off 2024.06.20), 102 (800, 3, 2024.06.25) and
    // 205 (2400, 1): count 3, sum 4400, average 4400 / 3 = 1466.67, its third
    // 488.89.
    m.run(dataFolder(),
          "SELECT count(*), sum(PradVerte), total(PradVerte), round(avg(PradVerte), 2), round(avg(PradVerte) / 3, 2), "
          "min(InvNr), max(InvNr), count(DISTINCT Stovis), sum(CASE WHEN Stovis = 3 THEN PradVerte ELSE 0 END) "
          "FROM amort");
    EXPECT_EQ(m.fieldNames().size(), 9);
    QStringList row;
    for (int c = 0; c < m.columnCount(); ++c) row << m.data(m.index(0, c)).toString();
    EXPECT_EQ(row, QStringList({"3", "4400", "4400", "1466.67", "488.89", "101", "205", "2", "2000"}));
    m.run(dataFolder(),
          "SELECT InvNr, row_number() OVER (ORDER BY InvNr), lag(InvNr) OVER (ORDER BY InvNr), "
          "group_concat(InvNr, ',') OVER (ORDER BY InvNr), "
          "coalesce(NursData, '-'), ifnull(NursData, ''), iif(Stovis = 3, 'N', 'V'), nullif(Stovis, 1), "
          "upper(substr(Pavadinimas, 1, 3)), lower('AbC'), length(Pavadinimas), trim('  x  '), "
          "replace(NursData, '.', '-'), date(replace(NursData, '.', '-'), '+1 month'), "
          "strftime('%m', replace(NursData, '.', '-')), julianday('2024-06-25') - julianday('2024-06-20'), "
          "abs(-PradVerte), printf('%.2f', PradVerte / 3), instr(InvNr, '0'), typeof(current_date), "
          "lt_match(InvNr, '10', 1) "
          "FROM amort ORDER BY InvNr");
    ASSERT_EQ(m.rowCount(), 3);
    auto rowText = [&](int r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c) cells << m.data(m.index(r, c)).toString();
        return cells.join(u'|');
    };
    // "Turtas 101" has 10 letters, "A;B ėž" 6; 2024.06.20 a month on is
    // 2024-07-20; 20 to 25 June is 5 days; 1200 / 3 = 400, 2400 / 3 = 800.
    EXPECT_EQ(rowText(0),
              "101|1||101|2024.06.20|2024.06.20|N|3|TUR|abc|10|x|2024-06-20|2024-07-20|06|5|1200|400.00|2|text|1");
    EXPECT_EQ(rowText(2), "205|3|102|101,102,205|-||V||A;B|abc|6|x||||5|2400|800.00|2|text|0");
}

// Every free query runs on one connection of the engine, opened once.
TEST_F(FreeQueryTest, EveryFreeQueryRunsOnTheOneConnection) {
    FreeQueryModel a, b;
    a.run(dataFolder(), "SELECT InvNr FROM amort ORDER BY InvNr");
    const qint64 opened = db::typedConnectionsOpened();
    b.run(dataFolder(), "SELECT PradVerte FROM amort ORDER BY InvNr");
    QString error;
    ASSERT_TRUE(QDir().mkpath(out_));
    EXPECT_FALSE(WriteFreeQueryCsv(dataFolder(), "SELECT InvNr FROM amort", out_, &error).isEmpty());
    EXPECT_EQ(db::typedConnectionsOpened(), opened);
    EXPECT_EQ(column(a, 0), QStringList({"101", "102", "205"}));
    EXPECT_EQ(column(b, 0), QStringList({"1200", "800", "2400"}));
}

}  // namespace
