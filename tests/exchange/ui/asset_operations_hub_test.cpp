// The hub's own Velkora imports chosen by keys: item 18 posts the older form
// and says it is done, a cancelled dialog does nothing, item 30 with a bad
// line names it and writes nothing.
#include "exchange/ui/hub_window.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the hub's list by keys alone; the scripted prompter collects the messages, and the file
// dialog is replaced in the test itself.
class AssetOperationsHubTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // Buh1.db starts empty, so operations() counts just what the imports in this test have
        // written.
        for (const char *t : {"Buh1.db", "buh2.db", "dkapm.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Items count from 1 in list order: Home selects the first, then item - 1 presses of Down
    // follow, so item 18 takes 17. A changed list order changes what is chosen.
    void choose(exchange::TEksportas &hub, int item) {
        hub.list()->setFocus();
        QTest::keyClick(hub.list(), Qt::Key_Home);
        for (int i = 1; i < item; ++i) QTest::keyClick(hub.list(), Qt::Key_Down);
        QTest::keyClick(hub.list(), Qt::Key_Return);
    }
    // Each call overwrites the same file; Truncate keeps no tail of a longer earlier text. The
    // QFile closes on return, so the bytes are on disk before the hub opens the path.
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("velkora.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    qint64 operations() { return testsupport::RowCount(dataFolder(), QStringLiteral("Buh1.db")); }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(AssetOperationsHubTest, ItemsEighteenAndThirtyByKeys) {
    exchange::TEksportas hub(QStringLiteral("Importas"));
    hub.show();
    QString chosen;
    int asked = 0;
    // Stands in for the file dialog. It captures by reference, so assigning chosen changes the
    // next answer, and the empty string it starts with means a cancelled dialog.
    hub.chooseAssetFile = [&] {
        ++asked;
        return chosen;
    };
    choose(hub, 18);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_EQ(operations(), 0);

    // The older form: a heading line with date, month and document, then one entry of 12,5
    // separated by bars. It adds one row to Buh1.db.
    chosen = file("2024.03.31|Kovas|IT-3\r\n1|1240|6110|12,5\r\n");
    choose(hub, 18);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Ilgalaikio turto operacijų importas baigtas.")});
    EXPECT_EQ(operations(), 1);

    chosen = file("Nr;Dok;Data;DPk;DSask;KPk;KSask;X;Suma\r\n1;D1;2024.03.31;1;6110;1;1240;;x\r\n");
    choose(hub, 30);
    // Checked with ASSERT because at(1) on a shorter list would abort the whole test program.
    ASSERT_EQ(prompter_.texts().size(), 2);
    EXPECT_EQ(prompter_.texts().at(1), QStringLiteral("Eilutė 2, laukas 9: „x“ – ne skaičius"));
    // Still the one operation from item 18: the bad file added none.
    EXPECT_EQ(operations(), 1);
    EXPECT_TRUE(hub.isVisible());
}

}  // namespace
