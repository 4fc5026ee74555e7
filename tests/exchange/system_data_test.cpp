// The system data dump and load: a group "s" dump restores its tables row for
// row (long and multi-line values, dates, numbers, logicals), group "sp"
// writes only its tables, the old form with comma decimals loads, and every
// refused or failed load leaves the database as it was.
#include "exchange/system_data.h"

#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/hostile_files.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

using testsupport::InsertRow;
using testsupport::TableSnapshot;

class SystemDataTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"Dbaze.db", "valiuta.db", "vkursas.db", "SASK.DB"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        // A table of our own with a memo and a logical field: no shipped
        // table holds a value of 300 characters or a line break.
        db::TableDef def;
        def.fields = {{QStringLiteral("Nr"), db::FieldType::Integer, 0, true},
                      {QStringLiteral("Tekstas"), db::FieldType::Memo, 0, false},
                      {QStringLiteral("Pozymis"), db::FieldType::Logical, 0, false}};
        def.indexes = {{QStringLiteral("Nr"), {QStringLiteral("Nr")}, true, true}};
        db::Folder::createTable(dataFolder(), QStringLiteral("Pastabos.db"), def);

        for (const auto &[table, group] : {std::pair{"valiuta.db", "s"}, {"vkursas.db", "s"}, {"Pastabos.db", "s"},
                                          {"SASK.DB", "sp"}, {"Secure.db", "s"}, {"param.db", "S"}})
            InsertRow(dataFolder(), QStringLiteral("Dbaze.db"),
                      {{"Lentele", QLatin1String(table)}, {"Grupe", QLatin1String(group)}});
        InsertRow(dataFolder(), QStringLiteral("valiuta.db"),
                  {{"Kodas", 1}, {"Pavadinimas", QStringLiteral("Doleris")}, {"Zenklas", "USD"}, {"Kursas", 1.0856}});
        InsertRow(dataFolder(), QStringLiteral("valiuta.db"),
                  {{"Kodas", 2}, {"Pavadinimas", QStringLiteral("Litas š")}, {"Zenklas", "#LT"}, {"Kursas", 3.4528}});
        InsertRow(dataFolder(), QStringLiteral("vkursas.db"), {{"Kodas", 1}, {"Data", "2024.03.05"}, {"Kursas", 1.0856}});
        InsertRow(dataFolder(), QStringLiteral("Pastabos.db"),
                  {{"Nr", 1}, {"Tekstas", longText()}, {"Pozymis", true}});
        InsertRow(dataFolder(), QStringLiteral("Pastabos.db"),
                  {{"Nr", 2}, {"Tekstas", QStringLiteral("Pirma eilutė\r\nantra \\ eilutė\n###B")}, {"Pozymis", false}});
        InsertRow(dataFolder(), QStringLiteral("SASK.DB"),
                  {{"BSASK", "2441"}, {"SAPAV", QStringLiteral("Gautinas PVM")}, {"SATIP", 1}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    static QString longText() {
        QString s;
        for (int i = 0; i < 30; ++i) s += QStringLiteral("ąčęėįšųūž%1").arg(i % 10);
        return s;  // 300 characters
    }
    QStringList loadable() const {
        return exchange::LoadableTables(programFolder()) << QStringLiteral("Pastabos.db");
    }
    QStringList all() const {
        return TableSnapshot(dataFolder(), {"Dbaze.db", "valiuta.db", "vkursas.db", "Pastabos.db", "SASK.DB", "Secure.db"});
    }
    QString file(const QString &name) const { return QDir(work_.path()).filePath(name); }
    QStringList lines(const QString &path) const {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    }
    void writeBytes(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Changes every dumped table, so that a load has something to restore.
    void spoil() {
        db::Folder::emptyTable(dataFolder(), QStringLiteral("vkursas.db"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Pastabos.db"));
        InsertRow(dataFolder(), QStringLiteral("valiuta.db"), {{"Kodas", 9}, {"Zenklas", "XXX"}});
    }
    QTemporaryDir work_;
};

TEST_F(SystemDataTest, GroupSDumpAndLoadRestoreEveryListedTableRowForRow) {
    const QStringList before = all();
    const exchange::SystemDataResult dump =
        exchange::DumpSystemData(dataFolder(), QStringLiteral("s"), file(QStringLiteral("s.txb")));
    ASSERT_TRUE(dump.error.isEmpty()) << dump.error.toStdString();
    // Dbaze.db first, then the group's tables in Dbaze.db's order; the users'
    // table and the group "S" (another letter case) are not dumped.
    EXPECT_EQ(dump.tables, QStringList({"Dbaze.db", "Pastabos.db", "valiuta.db", "vkursas.db"}));

    const QStringList l = lines(file(QStringLiteral("s.txb")));
    EXPECT_EQ(l.at(0), QLatin1String(exchange::kDumpHeader));
    const qsizetype v = l.lastIndexOf(QStringLiteral("vkursas.db"));  // its block, after the Dbaze.db row
    ASSERT_GT(v, 0);
    EXPECT_EQ(l.mid(v, 6), QStringList({"vkursas.db", "1", "2024.03.05", "1.0856", "###E", "###B"}));
    EXPECT_TRUE(l.contains(QStringLiteral("\\#LT")));
    EXPECT_TRUE(l.contains(QStringLiteral("Pirma eilutė\\r\\nantra \\\\ eilutė\\n###B")));
    EXPECT_TRUE(l.contains(longText()));

    spoil();
    ASSERT_NE(all(), before);
    const exchange::SystemDataResult load = exchange::LoadSystemData(dataFolder(), file(QStringLiteral("s.txb")), loadable());
    ASSERT_TRUE(load.error.isEmpty()) << load.error.toStdString();
    EXPECT_EQ(load.tables, dump.tables);
    EXPECT_EQ(all(), before);
}

TEST_F(SystemDataTest, GroupSpWritesOnlyItsTablesAndAnEmptyTableIsItsNameAndEnd) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
    const exchange::SystemDataResult dump =
        exchange::DumpSystemData(dataFolder(), QStringLiteral("sp"), file(QStringLiteral("sp.txb")));
    ASSERT_TRUE(dump.error.isEmpty());
    EXPECT_EQ(lines(file(QStringLiteral("sp.txb"))), QStringList({"###TARVEL 1", "SASK.DB", "###B", ""}));
    // Loading it empties that table.
    InsertRow(dataFolder(), QStringLiteral("SASK.DB"), {{"BSASK", "5000"}});
    ASSERT_TRUE(exchange::LoadSystemData(dataFolder(), file(QStringLiteral("sp.txb")), loadable()).error.isEmpty());
    EXPECT_TRUE(TableSnapshot(dataFolder(), {"SASK.DB"}).isEmpty());
}

TEST_F(SystemDataTest, OldFormWithCommaDecimalsAndWindows1257Loads) {
    // No header: raw values, "," decimals, extra lines beyond the fields passed
    // over, a short record leaves the rest blank.
    const QString text = QStringLiteral(
        "valiuta.db\r\n3\r\nZlotas ąž\r\nPLN\r\n\r\n4,3125\r\nper daug\r\n###E\r\n4\r\n###E\r\n###B\r\n"
        "vkursas.db\r\n3\r\n2024.01.31\r\n4,3125\r\n###E\r\n###B\r\n");
    writeBytes(file(QStringLiteral("old.txb")), text::toCp1257(text));
    const exchange::SystemDataResult r = exchange::LoadSystemData(dataFolder(), file(QStringLiteral("old.txb")), loadable());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(TableSnapshot(dataFolder(), {"valiuta.db", "vkursas.db"}),
              QStringList({QStringLiteral("valiuta.db|3|Zlotas ąž|PLN||4.3125"), "valiuta.db|4||||",
                           "vkursas.db|3|2024.01.31|4.3125"}));
}

// Each refused or failed load changes nothing and says why.
TEST_F(SystemDataTest, RefusedAndFailedLoadsLeaveTheDatabaseAsItWas) {
    ASSERT_TRUE(exchange::DumpSystemData(dataFolder(), QStringLiteral("s"), file(QStringLiteral("s.txb"))).error.isEmpty());
    QByteArray good;
    {
        QFile f(file(QStringLiteral("s.txb")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        good = f.readAll();
    }
    spoil();
    const QStringList spoiled = all();
    struct Case {
        const char *name;
        QByteArray content;
        const char *message;  // a part of the message
    } cases[] = {
        {"secure", good + "Secure.db\r\n###B\r\n", "Secure.db"},
        {"path", good + "../x.db\r\n###B\r\n", "../x.db"},
        {"unknown", good + "NeraTokios.db\r\n###B\r\n", "NeraTokios.db"},
        {"cut", good.left(good.lastIndexOf("###B")), "nebaigtas"},
        {"bad number", good + "vkursas.db\r\n5\r\n2024.01.31\r\n12,5x\r\n###E\r\n###B\r\n", "Kursas"},
        {"bad date", good + "vkursas.db\r\n5\r\n2024.02.30\r\n1\r\n###E\r\n###B\r\n", "Data"},
        {"repeated key", good + "valiuta.db\r\n1\r\n###E\r\n1\r\n###E\r\n###B\r\n", "valiuta.db"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(QStringLiteral("bad.txb")), c.content);
        const exchange::SystemDataResult r =
            exchange::LoadSystemData(dataFolder(), file(QStringLiteral("bad.txb")), loadable());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.message))) << r.error.toStdString();
        EXPECT_TRUE(r.tables.isEmpty());
        EXPECT_EQ(all(), spoiled);
    }
    // A run stopped before its commit (a killed load) leaves it as before too.
    const exchange::SystemDataResult killed = exchange::LoadSystemData(
        dataFolder(), file(QStringLiteral("s.txb")), loadable(), nullptr, [] { throw std::runtime_error("killed"); });
    EXPECT_FALSE(killed.error.isEmpty());
    EXPECT_EQ(all(), spoiled);
}

// A dump that is a pipe or an endless device is refused at once by its name;
// a load that runs out of memory says so in Lithuanian (not the library's
// "std::bad_alloc") and leaves the tables as they were.
TEST_F(SystemDataTest, APipeIsRefusedAndALoadOutOfMemoryChangesNothing) {
    ASSERT_TRUE(exchange::DumpSystemData(dataFolder(), QStringLiteral("s"), file(QStringLiteral("s.txb"))).error.isEmpty());
    spoil();
    const QStringList spoiled = all();
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(work_.path(), QStringLiteral("pipe.txb"))) {
        SCOPED_TRACE(h.what);
        const exchange::SystemDataResult r = testsupport::WithinDeadline(
            h.what, [&] { return exchange::LoadSystemData(dataFolder(), h.path, loadable()); });
        EXPECT_EQ(r.error, QStringLiteral("Nerastas failas: ") + h.path);
        EXPECT_TRUE(r.tables.isEmpty());
        EXPECT_EQ(all(), spoiled);
    }
    const exchange::SystemDataResult out = exchange::LoadSystemData(
        dataFolder(), file(QStringLiteral("s.txb")), loadable(), nullptr, [] { throw std::bad_alloc(); });
    EXPECT_TRUE(out.error.endsWith(QStringLiteral(": Veiksmui atlikti nepakako atminties. Duomenys nepakeisti.")))
        << out.error.toStdString();
    EXPECT_EQ(all(), spoiled);
}

TEST_F(SystemDataTest, ATableAnotherUserHasOpenRefusesTheLoad) {
    ASSERT_TRUE(exchange::DumpSystemData(dataFolder(), QStringLiteral("s"), file(QStringLiteral("s.txb"))).error.isEmpty());
    spoil();
    const QStringList spoiled = all();
    testsupport::HeldTable other(dataFolder(), QStringLiteral("vkursas.db"));
    const exchange::SystemDataResult r = exchange::LoadSystemData(dataFolder(), file(QStringLiteral("s.txb")), loadable());
    EXPECT_TRUE(r.error.contains(QStringLiteral("vkursas.db"))) << r.error.toStdString();
    other.release();
    EXPECT_EQ(all(), spoiled);
}

TEST_F(SystemDataTest, LoadableTablesAreTheStructureFilesTablesButTheUsers) {
    const QStringList t = exchange::LoadableTables(programFolder());
    EXPECT_TRUE(t.contains(QStringLiteral("Dbaze.db")));
    EXPECT_TRUE(t.contains(QStringLiteral("SASK.DB")));
    EXPECT_TRUE(t.contains(QStringLiteral("Gamparam.db")));  // from the script file
    EXPECT_FALSE(t.contains(QStringLiteral("Secure.db"), Qt::CaseInsensitive));
}

}  // namespace
