// The import from another database as a person uses it: the hub's item 2,
// the other company's .pdb chosen, the window over its folder; a kind and
// its items clicked, "Importuoti" pressed, the dictionary's question
// answered, "Nutraukti" closes.
#include "exchange/ui/other_database_window.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "exchange/ui/hub_window.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;
using testsupport::TableSnapshot;

// Sets up two databases side by side: the company's own folder and a second, temporary one reached
// through a .pdb file that names it. The tests go in through the hub, whose file choice is
// replaced by a callback returning that .pdb, and then compare the own tables before and after.
// Scripted answers stand in for the person at the dictionary question. The factories have to be
// registered before the hub is used, and cleared afterwards, as the registry is shared by the
// process. The second test points the same .pdb at the own folder to see it turned away.
class OtherDatabaseWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pirktiek.db", "buhop.db", "buhop2.db"}) {
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
            // The other folder starts empty, so its tables are created from the own tables'
            // definitions; both sides then have the same fields and the rows differ only by what a
            // test inserts.
            db::Folder::createTable(other_.path(), QLatin1String(t), db::Folder::tableDef(dataFolder(), QLatin1String(t)));
        }
        pdb_ = other_.filePath(QStringLiteral("Kita.pdb"));
        QFile f(pdb_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The address line is what leads from the chosen file to the other folder. The file is
        // written out when f goes out of scope at the end of SetUp, before a test body opens the
        // hub.
        f.write(("[DBAZE]\nAdresas=" + other_.path() + "\n").toUtf8());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    static void click(QListWidget *list, int row) {
        // The item's rectangle is in the coordinates of the viewport, so the click is sent to the
        // viewport and not to the list around it.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    exchange::TPoFImport *openFromHub() {
        exchange::TEksportas hub(QStringLiteral("Importas"));
        hub.show();
        // Takes the place of the file dialog, and must be set before Return is pressed, as that
        // key is what asks for the database.
        hub.chooseDatabase = [this] { return pdb_; };
        hub.list()->setFocus();
        QTest::keyClick(hub.list(), Qt::Key_Down);
        QTest::keyClick(hub.list(), Qt::Key_Return);
        // The hub hands back no pointer, so the window is looked for among the visible top-level
        // ones. Return has already come back by then, which means the window is modal without
        // holding up the caller. The hub itself is destroyed when this method ends, and the window
        // has to outlive it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<exchange::TPoFImport *>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    QTemporaryDir work_;
    QTemporaryDir other_;
    QString pdb_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(OtherDatabaseWindowTest, ATemplateAndADictionaryTakenOverByMouse) {
    InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 1}, {"TPav", "Savas klientas"}});
    InsertRow(other_.path(), "pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Kitas"}});
    InsertRow(other_.path(), "buhop.db", {{"OKodas", 4}, {"Koment", "Pirkimai"}});
    InsertRow(other_.path(), "buhop2.db", {{"OKODAS", 4}, {"Eiln", 1}, {"BSASK", "6000"}, {"SAPOZ", 1}});

    // A guarded pointer, because the window deletes itself when closed; the last check relies on
    // it turning null.
    QPointer<exchange::TPoFImport> w = openFromHub();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importas"));
    // The path is made canonical on this side too, since a temporary folder may be reached through
    // a symbolic link and would then compare unequal.
    EXPECT_EQ(w->caption()->text(), QStringLiteral("iš bazės \"%1\"").arg(QDir(other_.path()).canonicalPath()));
    ASSERT_EQ(w->kinds()->count(), 4);
    EXPECT_EQ(w->kinds()->currentRow(), 0);
    ASSERT_EQ(w->items()->count(), 25);
    EXPECT_EQ(w->items()->item(1)->text(), QStringLiteral("Įmonės klientai"));
    EXPECT_FALSE(w->importButton()->isEnabled());
    w->grab().save(work_.filePath(QStringLiteral("other_database.png")));

    // The templates: a click lists the other database's, a click on one enables "Importuoti".
    click(w->kinds(), 1);
    ASSERT_EQ(w->items()->count(), 1);
    EXPECT_EQ(w->items()->item(0)->text(), QStringLiteral("Pirkimai"));
    EXPECT_FALSE(w->importButton()->isEnabled());
    click(w->items(), 0);
    EXPECT_TRUE(w->importButton()->isEnabled());
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    EXPECT_FALSE(w->importButton()->isEnabled());
    // Template 4 of the other database arrives as number 1 in the emptied own tables, and its line
    // is renumbered with it: 4 becomes 1 in both buhop.db and buhop2.db, so the two still belong
    // together.
    EXPECT_EQ(TableSnapshot(dataFolder(), {"buhop.db", "buhop2.db"}),
              (QStringList{"buhop.db|1|Pirkimai", "buhop2.db|1|1|6000|1|"}));
    // With no own templates in the way, the import went through without a question.
    EXPECT_TRUE(prompter_.texts().isEmpty());

    // The clients: asked over in the three-button dialog; "Ne" keeps the own.
    click(w->kinds(), 0);
    click(w->items(), 1);
    // The answer has to be laid ready before the press, as the question comes up while the click
    // is being handled.
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    // The list of questions has been growing since the start of the test, so a size of 1 also
    // confirms that the template import added none.
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked.at(0).caption, QStringLiteral("Dėmesio!"));
    EXPECT_EQ(prompter_.asked.at(0).text,
              QStringLiteral("Jūsų bazės žodyne \"Įmonės klientai\" yra 1 įrašų(-ai,as). Ar norite importuoti naują žodyną?"));
    EXPECT_EQ(TableSnapshot(dataFolder(), {"pirktiek.db"}).size(), 1);
    // "Atsisakyti" ends the import and "Importuoti" can be pressed again.
    click(w->items(), 1);
    prompter_.answers = {core::Answer::Cancel};
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    // Unlike the finished template import, which left the button disabled, a cancelled one leaves
    // it enabled; the next press therefore needs no new click on the item.
    EXPECT_TRUE(w->importButton()->isEnabled());
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    // After "Yes" the first client is the other database's, so the own "Savas klientas" has been
    // replaced and not merely joined by it.
    const auto client = testsupport::FirstRow(dataFolder(), QStringLiteral("pirktiek.db"));
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->text(QStringLiteral("TPav")), QStringLiteral("UAB Kitas"));

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("ButtonNutraukti")), Qt::LeftButton);
    // A deletion put off with deleteLater waits for an event loop, and none runs here, so the
    // pending ones are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(OtherDatabaseWindowTest, TheOwnDatabaseIsRefusedAndNothingOpens) {
    QFile f(pdb_);
    // Opening for writing cuts the file to nothing, so the address from SetUp is replaced by the
    // own folder.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[DBAZE]\nAdresas=" + dataFolder() + "\n").toUtf8());
    // Closed by hand, because f lives to the end of the test while the hub reads the file well
    // before that.
    f.close();
    exchange::TEksportas hub(QStringLiteral("Importas"));
    hub.show();
    int asked = 0;
    // The first call gives the .pdb and later ones an empty name, so a hub that asks again after
    // refusing is not handed the same file over and over.
    hub.chooseDatabase = [&] { return ++asked == 1 ? pdb_ : QString(); };
    hub.list()->setCurrentRow(1);
    QTest::keyClick(hub.list(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Negalima importuoti duomenų iš tos pačios bazės!")});
    // Hidden windows count here too, so a window left over from an earlier test would also fail
    // this check.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<exchange::TPoFImport *>(w), nullptr);
}

}  // namespace
