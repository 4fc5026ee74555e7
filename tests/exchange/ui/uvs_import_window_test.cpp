// The UVS purchase import by mouse and keys on the registered window: a
// cancelled file choice imports nothing; the chosen file is imported, its
// new goods item's VAT code typed in the input box, its lines shown; a line
// removed from the list after the question, the list cleared.
#include "exchange/ui/uvs_import_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the import window through the form registry, as the program's registered window, and works
// it with clicks and keys. The prompter is scripted: inputs and answers are queued before the
// click that needs them, and the texts shown pile up in order for checking. The session runs on
// work_, while the file to import lies in in_, so the two folders can be told apart.
class UvsImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The registry is one shared instance, so factories left by other tests are dropped before
        // this module registers its own. TearDown clears them again.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"lentyna.db", "prekes.db", "pirktiek.db", "pirkim1.db", "pirkim2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Group 5 and supplier 7 of the file exist already, but goods item 100 does not, so the
        // import has just that one item to announce and ask about.
        testsupport::InsertRow(dataFolder(), QStringLiteral("lentyna.db"), {{"Lnr", 5}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("pirktiek.db"), {{"Tpkodas", 7}, {"TPav", "UAB Tiekėjas"}});
        QFile f(in_.filePath(QStringLiteral("w0305.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both lines carry invoice 5 and goods 100, which should give one invoice with two lines,
        // and one announcement of the item rather than two.
        f.write(QStringLiteral("5,T-5,,100,Varžtai,2,1.5,,1.82,2024.03.05 10:22,0,,7,UAB Tiekėjas,,,,,,3,5,\r\n"
                               "5,T-5,,100,Varžtai,1,1.5,,1.82,2024.03.05 10:22,0,,7,UAB Tiekėjas,,,,,,1.5,5,\r\n")
                    .toUtf8());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    qint64 count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    QTemporaryDir work_, in_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(UvsImportWindowTest, TheChosenFileImported) {
    // A QPointer turns null once the window is deleted, which the last check of the test relies
    // on.
    QPointer<exchange::TfrmUVSRemote97Pi> w = qobject_cast<exchange::TfrmUVSRemote97Pi *>(
        core::FormRegistry::instance().open(QStringLiteral("TfrmUVSRemote97Pi"), nullptr));
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pirkimo dokumentų importas iš \"UVS Remote 97\""));
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("PRE_LIK.TXT"));

    // Cancelled: nothing imported, nothing said.
    w->chooseFile = [](const QString &, const QString &) { return QString(); };
    QTest::mouseClick(w->BitBtn11, Qt::LeftButton);
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_EQ(count("pirkim1.db"), 0);

    // The chooser is offered the session's work folder and the default name. It answers with a
    // file from another folder, so the label checked below must come from the chosen path and not
    // from the offered one.
    w->chooseFile = [this](const QString &folder, const QString &name) {
        EXPECT_EQ(folder, work_.path());
        EXPECT_EQ(name, QStringLiteral("PRE_LIK.TXT"));
        return in_.filePath(QStringLiteral("w0305.dat"));
    };
    // Queued for the VAT code question; the same 3 is looked for later in the PVMKodas field of
    // the new item.
    prompter_.inputs = {QStringLiteral("3")};
    w->BitBtn11->setFocus();
    QTest::keyClick(w->BitBtn11, Qt::Key_Return);
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("w0305.dat"));
    EXPECT_EQ(w->Label7->text(), QDir::toNativeSeparators(in_.path()) + QStringLiteral(" kataloge."));
    EXPECT_EQ(prompter_.texts(),
              (QStringList{QStringLiteral("Nauja prekė: [100: Varžtai]\nVėliau patikslinkite duomenis."),
                           QStringLiteral("PVM kodas: "),
                           QStringLiteral("Duomenų importas baigtas.\nPatikslinkite \"Prekių grupių\" ir \"Prekių\" žodynus.")}));
    EXPECT_EQ(count("pirkim1.db"), 1);
    EXPECT_EQ(count("pirkim2.db"), 2);
    const auto goods = testsupport::FirstRow(dataFolder(), QStringLiteral("prekes.db"));
    ASSERT_TRUE(goods.has_value());
    EXPECT_EQ(goods->text(QStringLiteral("PVMKodas")), QStringLiteral("3"));
    // Stops the test here if the list is short, because item(1) is used next.
    ASSERT_EQ(w->lbExp->count(), 2);

    // The list only: the second line removed after the question, then cleared.
    const QRect second = w->lbExp->visualItemRect(w->lbExp->item(1));
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(w->lbExp->viewport(), Qt::LeftButton, {}, second.center());
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
    // The question counts lines from one: the selected row 1 is named as the second.
    EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("Norite pašalinti 2-ąją eilutę:\n5,T-5")));
    EXPECT_EQ(w->lbExp->count(), 1);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_EQ(w->lbExp->count(), 0);
    // The two imported lines are still in the table after the list has been emptied.
    EXPECT_EQ(count("pirkim2.db"), 2);
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    // A deferred delete waits for the event loop, which does not run between these statements.
    // Sending the posted event by hand lets the pointer turn null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
