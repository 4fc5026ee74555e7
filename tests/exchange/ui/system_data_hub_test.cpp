// The hub's own dump and load chosen by keys: export item 1 writes the file
// the dialog names without a message; import item 1 loads it back; a refused
// file shows why and changes nothing.
#include "exchange/ui/hub_window.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps one company folder for a test and drives the hub's list by keys, with a scripted file
// chooser and prompter in place of dialogs. The table vkursas.db is what gets dumped and loaded,
// and comparing its snapshots shows whether a load changed it. The modes recorded by the chooser
// pile up over all hubs opened in a test.
class SystemDataHubTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Dbaze.db"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("vkursas.db"));
        testsupport::InsertRow(dataFolder(), QStringLiteral("Dbaze.db"), {{"Lentele", "vkursas.db"}, {"Grupe", "s"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("vkursas.db"),
                               {{"Kodas", 1}, {"Data", "2024.03.05"}, {"Kursas", 1.0856}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Replaces the chooser on this hub, then presses Home before Return, so the first item is
    // taken whatever row was current. An empty answer stands for a cancelled dialog.
    void chooseFirst(exchange::TEksportas &hub, const QString &answer) {
        hub.chooseSystemFile = [this, answer](bool exportMode) {
            modes_ << exportMode;
            return answer;
        };
        hub.list()->setFocus();
        QTest::keyClick(hub.list(), Qt::Key_Home);
        QTest::keyClick(hub.list(), Qt::Key_Return);
    }
    QStringList rates() { return testsupport::TableSnapshot(dataFolder(), {"vkursas.db"}); }
    QTemporaryDir work_;
    QList<bool> modes_;
    core::ScriptedPrompter prompter_;
    // Takes the address of prompter_, so it must stay declared after it; being destroyed first, it
    // never outlives the prompter it points to.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(SystemDataHubTest, ExportItemOneDumpsAndImportItemOneLoadsBack) {
    const QString file = work_.filePath(QStringLiteral("sistema.txb"));
    const QStringList before = rates();
    {
        exchange::TEksportas hub(QStringLiteral("Eksportas"));
        hub.show();
        chooseFirst(hub, QString());  // cancelled: nothing written
        EXPECT_FALSE(QFile::exists(file));
        chooseFirst(hub, file);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(prompter_.texts().isEmpty());
    }
    // A second rate added after the dump makes the tables differ. The later comparison with the
    // first snapshot therefore fails both for a load that does nothing and for one that only adds
    // rows.
    testsupport::InsertRow(dataFolder(), QStringLiteral("vkursas.db"), {{"Kodas", 2}, {"Data", "2024.03.06"}});
    {
        exchange::TEksportas hub(QStringLiteral("Importas"));
        hub.show();
        chooseFirst(hub, file);
        EXPECT_TRUE(prompter_.texts().isEmpty());
    }
    EXPECT_EQ(rates(), before);
    // Two exports, the cancelled one included, then one import. The refused import below adds a
    // fourth entry, so this check has to come before it.
    EXPECT_EQ(modes_, QList<bool>({true, true, false}));

    // A dump naming the users' table is refused with its name; nothing changes.
    QFile bad(work_.filePath(QStringLiteral("blogas.txb")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The rates table is named ahead of Secure.db, so the final comparison also shows that it was
    // not touched before the refusal.
    bad.write("vkursas.db\r\n###B\r\nSecure.db\r\n###B\r\n");
    bad.close();
    exchange::TEksportas hub(QStringLiteral("Importas"));
    hub.show();
    chooseFirst(hub, bad.fileName());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().at(0).contains(QStringLiteral("Secure.db")));
    EXPECT_EQ(rates(), before);
}

}  // namespace
