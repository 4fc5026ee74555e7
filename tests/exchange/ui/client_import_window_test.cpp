// The client import by keys: file and start code typed, Enter on
// "Importuoti"; closed, the start code continues after the last client.
#include "exchange/ui/client_import_window.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the session setup short: the window gets both the data folder and the settings path
// through its constructor.
class ClientImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Emptied so that the row count at the end is the number of imported clients and codes
        // from 200 up are free.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Pirktiek.db"));
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(ClientImportWindowTest, TypedRunAndTheNextStartCodeRemembered) {
    const QString path = work_.filePath(QStringLiteral("k.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two clients, one per line, with fields parted by tildes; the first becomes code 200 and
        // the second 201.
        f.write("A~11~~~~~~\r\nB~12~~~~~~\r\n");
    }
    {
        exchange::TfImportKlient w(dataFolder(), pdbPath());
        w.show();
        // focusWidget() follows the focus inside the window even when the window is not active, so
        // no wait for activation is needed here.
        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        // Another control sits between the file and the code box, so a second Tab is sent to
        // whichever widget holds the focus.
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.codeEdit());
        QTest::keyClicks(w.codeEdit(), QStringLiteral("200"));
        QTest::keyClick(w.codeEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.importButton());
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 2, atmesta: 0.")});
        w.close();
    }
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Pirktiek.db")), 2);
    // Code 201 shows that numbering begins at the typed 200 itself and rises by one.
    EXPECT_TRUE(testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {201}).has_value());
    exchange::TfImportKlient again(dataFolder(), pdbPath());
    // The box proposes the code after the last one used: 200 plus two clients gives 202, not the
    // 200 that was typed.
    EXPECT_EQ(again.codeEdit()->text(), QStringLiteral("202"));
    EXPECT_EQ(again.fileEdit()->text(), path);
}

}  // namespace
