/*
 * Checks that FindBusyTable reports a table held open by another process and finds none once that
 * process has ended. The test program starts itself again, filtered to this same test, and an
 * environment variable turns that second run into the holder. The two talk over the child's
 * standard streams: "held" on stdout means the table is open, and closing its stdin lets it go.
 */
#include "maintenance/database_creation.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char kHoldVariable[] = "TARVEL_TEST_HOLD_TABLE";

// Run as a second process: holds t.db of the folder open until stdin closes.
void holdTable(const QString &folder) {
    testsupport::HeldTable held(folder, "t.db");
    std::fputs("held\n", stdout);
    // Stdout is a pipe here and would be buffered; without the flush the parent would wait in
    // vain.
    std::fflush(stdout);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    in.readAll();
}

TEST(BusyTable, TableHeldByAnotherProcessIsFound) {
    if (qEnvironmentVariableIsSet(kHoldVariable)) {
        holdTable(qEnvironmentVariable(kHoldVariable));
        return;
    }
    QTemporaryDir dir;
    db::TableDef def;
    db::FieldDef f;
    f.name = "A";
    f.type = db::FieldType::Integer;
    def.fields << f;
    // A second, free table, so that the name found has to be the held one.
    db::Folder::createTable(dir.path(), "a.db", def);
    db::Folder::createTable(dir.path(), "t.db", def);

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHoldVariable, dir.path());
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BusyTable.TableHeldByAnotherProcessIsFound"});
    ASSERT_TRUE(other.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("held") && other.waitForReadyRead(10000)) out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains("held")) << out.constData();

    QString busy;
    EXPECT_TRUE(maintenance::FindBusyTable(dir.path(), &busy));
    EXPECT_EQ(busy.toLower(), "t.db");

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_FALSE(maintenance::FindBusyTable(dir.path(), &busy));
    db::Folder::release(dir.path());
}

}  // namespace
