// The inventory-accounting import as a person runs it: item 6 of the hub,
// the other database chosen, the period typed ('+' opens the picker), the
// two goods codes typed and kept in the settings, Enter through the edits
// and on "Importuoti"; the window closes after the import. Without codes the
// run says so and nothing is written.
#include "exchange/ui/inventory_copy_window.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "exchange/ui/hub_window.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Imports one sale from a second database into the fixture's own. SetUp gives both databases the
// same tables, puts the sale into the other one only, and writes a settings file that leads there.
// The hub gets that file as the chosen database, the test then drives the import window by keys,
// and sales() reads what arrived. The scripted prompter records the messages.
class InventoryCopyWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The registry is a single shared object, so factories left there are dropped before this
        // module registers its own; TearDown clears them again.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db", "pard2.db",
                              "pard3.db", "Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"}) {
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
            // The definition is read from the fixture's table, so both folders hold tables of the
            // same structure and the seeded row fits either.
            db::Folder::createTable(other_.path(), QLatin1String(t), db::Folder::tableDef(dataFolder(), QLatin1String(t)));
        }
        // The total of 242 includes 42 of VAT, which leaves 200 net. The test later expects these
        // two amounts on separate lines.
        InsertRow(other_.path(), "pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.07"}, {"TpKodas", 700}, {"Suma", 242.00},
                                              {"PVMSu", 42.00}});
        pdb_ = other_.filePath(QStringLiteral("Kita.pdb"));
        QFile f(pdb_);
        // A fatal failure here ends SetUp, and the test body does not run.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[DBAZE]\nAdresas=" + other_.path() + "\n").toUtf8());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // The hub lives only inside this call, so the window it opens has to outlive it and is looked
    // up among all widgets of the application. The first one of the type is returned, so an
    // earlier window must be gone before the next call. Null means that none was opened.
    exchange::TfAtsarguBuhImport *openFromHub() {
        exchange::TEksportas hub(QStringLiteral("Importas"));
        hub.show();
        // Stands in for the file dialog, which would wait for a person.
        hub.chooseDatabase = [this] { return pdb_; };
        hub.list()->setFocus();
        // Five steps down from the first item reach the sixth.
        for (int i = 0; i < 5; ++i) QTest::keyClick(hub.list(), Qt::Key_Down);
        QTest::keyClick(hub.list(), Qt::Key_Return);
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<exchange::TfAtsarguBuhImport *>(w)) return d;
        return nullptr;
    }
    // Gives each stored sale line as number, goods code and sum, such as "300 9001 200", so one
    // comparison covers rows and order.
    QStringList sales() {
        QStringList out;
        for (const testsupport::StoredRow &line : testsupport::ReadRows(dataFolder(), QStringLiteral("pard2.db")))
            out << line.text("FaktNr") + u' ' + line.text("PrKodas") + u' ' + line.text("PrSuma");
        return out;
    }

    QTemporaryDir work_;
    QTemporaryDir other_;
    QString pdb_;
    core::ScriptedPrompter prompter_;
    // Declared after the prompter it points to, because members are destroyed in reverse order and
    // the scope must end first.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(InventoryCopyWindowTest, FromTheHubByKeys) {
    // The guarded pointer turns null when the window is deleted, so it can still be asked after
    // the import closes it.
    QPointer<exchange::TfAtsarguBuhImport> w = openFromHub();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų buhalterijos importas"));
    // Both sides are made canonical, as a temporary folder may be reached through a symbolic link.
    EXPECT_EQ(QDir(w->otherFolder()).canonicalPath(), QDir(other_.path()).canonicalPath());
    w->periodEdit()->setFocus();
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("240301-240331"));
    // No codes yet: said, nothing written, the window stays.
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nesutvarkyti importo parametrai!")});
    // The short form 240301-240331 has been expanded, and the sale of 2024.03.07 falls inside it.
    EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2024.03.01-2024.03.31"));
    EXPECT_TRUE(sales().isEmpty());
    ASSERT_FALSE(w.isNull());

    w->periodEdit()->setFocus();
    QTest::keyClick(w->periodEdit(), Qt::Key_Return);
    // The window's own focus widget is asked, which does not depend on the window being active.
    ASSERT_EQ(w->focusWidget(), w->goodsCodeEdit());
    QTest::keyClicks(w->goodsCodeEdit(), QStringLiteral("9001"));
    QTest::keyClick(w->goodsCodeEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->vatCodeEdit());
    QTest::keyClicks(w->vatCodeEdit(), QStringLiteral("9002"));
    QTest::keyClick(w->vatCodeEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->importButton());
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    // Deletions put off with deleteLater wait for this event. Running them now keeps a closed
    // window out of the search at the second opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still the one message from the first attempt: the successful run adds none.
    EXPECT_EQ(prompter_.texts().size(), 1);
    // The sale is split by the two codes: 242 - 42 = 200 on 9001 and the VAT of 42 on 9002.
    EXPECT_EQ(sales(), (QStringList{QStringLiteral("300 9001 200"), QStringLiteral("300 9002 42")}));
    // The null test comes first, as a deleted window cannot be asked whether it is visible.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("AtsarguBuhImport"), QStringLiteral("PrekesKodas")), QStringLiteral("9001"));
    EXPECT_EQ(pdb.readString(QStringLiteral("AtsarguBuhImport"), QStringLiteral("PVMKodas")), QStringLiteral("9002"));

    // Opened again, the codes are there.
    QPointer<exchange::TfAtsarguBuhImport> again = openFromHub();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->goodsCodeEdit()->text(), QStringLiteral("9001"));
    EXPECT_EQ(again->vatCodeEdit()->text(), QStringLiteral("9002"));
    again->close();
}

}  // namespace
