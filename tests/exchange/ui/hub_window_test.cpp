// The exchange hub used by keys: the import list, Down to an item and Enter
// open its window; an item whose window is not built says so.
#include "exchange/ui/hub_window.h"

#include "core/prompter.h"
#include "exchange/exchange_hub.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HubWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
    }
    void TearDown() override { core::FormRegistry::instance().clearFactories(); }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(HubWindowTest, EnterOpensTheChosenItemsWindow) {
    QStringList opened;
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TfImportCSV"), core::FormKind::F, [&](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
            opened << r.className;
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
    core::OpenRequest r(QStringLiteral("TEksportas"));
    r.OpenModeText = QStringLiteral("Importas");
    QPointer<QWidget> w = core::FormRegistry::instance().open(r, nullptr);
    ASSERT_FALSE(w.isNull());
    auto *hub = qobject_cast<exchange::TEksportas *>(w.data());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("Importas"));
    ASSERT_EQ(hub->list()->count(), 36);
    EXPECT_EQ(hub->list()->currentRow(), 0);
    hub->list()->setFocus();
    for (int i = 0; i < 26; ++i) QTest::keyClick(hub->list(), Qt::Key_Down);
    EXPECT_EQ(hub->list()->currentItem()->text(), QStringLiteral("27. Dokumentų importas iš CSV failo"));
    // Other keys do nothing.
    QTest::keyClick(hub->list(), Qt::Key_A);
    EXPECT_TRUE(opened.isEmpty());
    QTest::keyClick(hub->list(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TfImportCSV")});
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // The hub stays open behind the window it opened.
    EXPECT_FALSE(w.isNull());

    // A window not built yet (item 9): "not ready", nothing opened.
    hub->list()->setCurrentRow(8);
    QTest::keyClick(hub->list(), Qt::Key_Enter);
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(opened.size(), 1);

    // Asked again in the other mode, the open hub comes to the front unchanged.
    core::OpenRequest again(QStringLiteral("TEksportas"));
    again.OpenModeText = QStringLiteral("Eksportas");
    EXPECT_EQ(core::FormRegistry::instance().open(again, nullptr), w.data());
    EXPECT_EQ(hub->list()->count(), 36);
    hub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(HubWindowTest, ExportModeAndDoubleClick) {
    exchange::TEksportas hub(QStringLiteral("Eksportas"));
    hub.show();
    ASSERT_EQ(hub.list()->count(), 22);
    EXPECT_TRUE(hub.exportMode());
    QList<bool> asked;  // the file dialog, cancelled
    hub.chooseSystemFile = [&](bool exportMode) {
        asked << exportMode;
        return QString();
    };
    // Double click on the dump of the chart of accounts: an own export.
    QListWidgetItem *item = hub.list()->item(1);
    const QRect rect = hub.list()->visualItemRect(item);
    QTest::mouseClick(hub.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(hub.list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(hub.list()->currentRow(), 1);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_TRUE(prompter_.texts().isEmpty());
    QStringList ran;
    hub.runOwn = [&](exchange::TEksportas &, const exchange::HubItem &i) { ran << i.text; };
    QTest::mouseDClick(hub.list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(ran, QStringList{QStringLiteral("2.  Sąskaitų planas")});
}

TEST_F(HubWindowTest, OtherDatabaseChoiceComesBackUntilCancelled) {
    exchange::TEksportas hub(QStringLiteral("Importas"));
    hub.show();
    int asked = 0;
    hub.chooseDatabase = [&] { return ++asked == 1 ? QStringLiteral("/nonexistent/x.pdb") : QString(); };
    hub.list()->setCurrentRow(1);
    QTest::keyClick(hub.list(), Qt::Key_Return);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().at(0).contains(QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!")));
}

}  // namespace
