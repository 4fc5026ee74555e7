// The hub's own RKeeper goods import, chosen by keys: the folder from the
// .pdb, the goods written, the message, the hub closed; a wrong folder keeps
// the hub open.
#include "exchange/ui/hub_window.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
#include "support/table_rows.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the same hub item twice, first with a folder that does not exist and then with one holding
// a small Menu.dbf. The folder is not asked for but read from the .pdb file, so setFolder has to
// come before chooseItem8. The hub is made on the heap and watched by a QPointer, as success must
// close and delete it while a failure must leave it visible.
class RKeeperHubTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void setFolder(const QString &folder) {
        ini::IniFile pdb(pdbPath());
        ini::IniFile::Changes c;
        c.writeString(QStringLiteral("FAKTURA"), QStringLiteral("RKeeper_Adresas"), folder);
        // ASSERT leaves only this helper, not the test that called it; the failure is still
        // recorded.
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    void chooseItem8(exchange::TEksportas *hub) {
        hub->list()->setFocus();
        // Home makes the helper independent of the row left by an earlier call; seven steps down
        // from row 0 give the eighth item.
        QTest::keyClick(hub->list(), Qt::Key_Home);
        for (int i = 0; i < 7; ++i) QTest::keyClick(hub->list(), Qt::Key_Down);
        QTest::keyClick(hub->list(), Qt::Key_Return);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(RKeeperHubTest, ItemEightImportsAndClosesTheHub) {
    auto *hub = new exchange::TEksportas(QStringLiteral("Importas"));
    // Closing the hub now deletes it, which is why it may not be a stack object.
    hub->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<exchange::TEksportas> alive(hub);
    hub->show();
    // A path inside the temporary folder that is never created.
    setFolder(work_.filePath(QStringLiteral("nera")));
    chooseItem8(hub);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingai nurodytas importo katalogas.")});
    EXPECT_TRUE(hub->isVisible());

    ASSERT_TRUE(testsupport::WriteDbf(work_.filePath(QStringLiteral("Menu.dbf")),
                                      {{"DEL", 'L', 1}, {"CODE", 'C', 10}, {"TREETYPE", 'L', 1}, {"SIFR", 'N', 10},
                                       {"NAME", 'C', 40}, {"PRICE", 'N', 12, 2}, {"BARCODE", 'C', 20}, {"PARENT", 'N', 10}},
                                      {{{false, "5", false, 0, QStringLiteral("Kava"), 1.18, "", 1}}}));
    setFolder(work_.path());
    chooseItem8(hub);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Importuotas baigtas"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // CODE "5" of the file has become the key of the goods row.
    const auto goods = testsupport::FindRow(dataFolder(), QStringLiteral("prekes.db"), {5});
    ASSERT_TRUE(goods.has_value());
    // RKaina is not a plain copy of PRICE: 1.18 in the file is 1.00 here.
    EXPECT_DOUBLE_EQ(goods->number("RKaina"), 1.00);
}

}  // namespace
