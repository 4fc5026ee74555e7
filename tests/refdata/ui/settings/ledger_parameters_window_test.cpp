/*
 * Exercises the TKodat window, whose values go to the ini file, to a table and to the settings in
 * memory. It has two ways out: GeraiClick() stores what the window holds, while close() saves when
 * changed() is set and otherwise just closes. Typing into an edit sets that flag and clicking a
 * switch does not, so the tests pick their way out accordingly.
 */
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "ddf/names.h"
#include "platform/ini/ini_file.h"
#include "refdata/ui/ledger_parameters.h"
#include "refdata/ui/settings_registration.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using refdata::LedgerParameters;
using refdata::TKodat;

class KodatWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // These settings outlive a test, so a PardavimoPP switched on earlier must not satisfy a
        // later check.
        core::companySettings() = core::CompanySettings();
    }
    QByteArray pdbBytes() const {
        QFile f(pdbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString pdb(const char *section, const char *key) const {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("<none>"));
    }
    // Real key presses, because setText() would not emit textEdited; selecting first makes the new
    // text replace the old.
    void type(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// A switch alone sets no changed flag: closing by the close box keeps the old
// values; "Gerai" stores them.
TEST_F(KodatWindowTest, SwitchesAreStoredOnlyByGerai) {
    const QByteArray before = pdbBytes();
    {
        auto *w = new TKodat(dataFolder(), pdbPath());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->CheckBox2->click();
        EXPECT_FALSE(w->changed());
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(pdbBytes(), before);
    EXPECT_FALSE(core::companySettings().PardavimoPP);

    TKodat w(dataFolder(), pdbPath());
    w.show();
    // The first window stored nothing, so this one starts with the switch off again and the same
    // click turns it on.
    w.CheckBox2->click();
    w.GeraiClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(pdb("PARAMETRAI", "PardavimoPP"), "1");
    EXPECT_TRUE(core::companySettings().PardavimoPP);
    EXPECT_TRUE(prompter.asked.empty());
}

// A typed day becomes a full date on leaving the edit; a change is saved on
// close without a question.
TEST_F(KodatWindowTest, ShortDateExpandsAndCloseSavesWithoutAQuestion) {
    TKodat w(dataFolder(), pdbPath());
    w.show();
    // Without an active window the edits get no focus events, and leaving the date edit would not
    // expand it.
    QApplication::setActiveWindow(&w);
    type(w.edit(LedgerParameters::SalesFrom), "5");
    EXPECT_TRUE(w.changed());
    w.edit(LedgerParameters::ReceiptsFrom)->setFocus();
    const QString full = w.edit(LedgerParameters::SalesFrom)->text();
    // Just the day is fixed: "5" becomes "05", while year and month are matched as digits so the
    // test passes in any month.
    EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d{2}\\.05$").match(full).hasMatch()) << full.toStdString();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join('|').toStdString();
    const auto row = testsupport::FirstRow(dataFolder(), ddf::PARDSASK::table_);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text(ddf::PARDSASK::Fdata), full);
}

// A save refused on close keeps the window open with its edits, and saves
// once the cause is gone.
TEST_F(KodatWindowTest, RefusedSaveOnCloseKeepsTheWindowAndItsEdits) {
    TKodat w(dataFolder(), pdbPath());
    // Keeps the wait for the ini file's lock short, since the test holds that lock for the whole
    // first close().
    w.model().pdbWaitMs = 50;
    w.show();
    type(w.edit(LedgerParameters::NumberingFrom), "77");
    const int fd = ::open(QFile::encodeName(ini::IniFile::lockPathFor(pdbPath())).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Zeroed because an OFD lock requires l_pid to be 0; zero start and length cover the whole
    // file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    // An OFD lock belongs to the open file, not to the process. An ordinary F_SETLK lock would not
    // conflict with another one taken by this same process, and the save would go through.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_FALSE(w.close());
    ::close(fd);
    // The lock went with the descriptor, so the next close() can save the edits that are still
    // here.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.edit(LedgerParameters::NumberingFrom)->text(), "77");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(pdb("PARAMETRAI", "OP_NR"), "<none>");
    EXPECT_TRUE(w.close());
    EXPECT_EQ(pdb("PARAMETRAI", "OP_NR"), "77");
}

TEST_F(KodatWindowTest, OpensByClassNameWithItsCaption) {
    core::FormRegistry &r = core::FormRegistry::instance();
    refdata::registerSettingsWindows(r);
    EXPECT_TRUE(r.hasFactory("TKodat"));
    TKodat w(dataFolder(), pdbPath());
    EXPECT_EQ(w.windowTitle(), "Operacijų kontrolė");
    // Starts as all zeros with one entry set, so the comparison also demands that the other
    // buttons are off.
    core::ToolbarState only{};
    only[core::ActionGerai] = 1;
    EXPECT_EQ(w.toolbarState(), only);
}

}  // namespace
