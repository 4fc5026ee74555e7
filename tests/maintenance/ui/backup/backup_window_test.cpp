#include "maintenance/ui/backup_window.h"
#include "maintenance/ui/templates_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "support/company_fixture.h"
#include "maintenance/open_requests.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BackupWindowTest : public testsupport::CompanyFixture {
protected:
    core::ScriptedPrompter prompts;
    std::unique_ptr<core::ScopedPrompter> scope;
    void SetUp() override {
        CompanyFixture::SetUp();
        scope = std::make_unique<core::ScopedPrompter>(&prompts);
        core::setClock(QDateTime(QDate(2015, 6, 15), QTime(9, 0)));
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        maintenance::TArxForm::registerWindow(core::FormRegistry::instance());
        maintenance::TfrmSablonai::registerWindow(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        core::setClock(QDateTime());
        core::resetCompanySettings();
        scope.reset();
        CompanyFixture::TearDown();
    }
    maintenance::TArxForm *open(QMdiArea &area, const QString &formName) {
        core::OpenRequest r("TArxForm");
        maintenance::BackupRequest values;
        values.ActiveFormName = formName;
        r.carry(values);
        return qobject_cast<maintenance::TArxForm *>(core::FormRegistry::instance().open(r, &area));
    }
};

TEST_F(BackupWindowTest, BackupThenRestoreThroughTheWindows) {
    QMdiArea area;
    area.resize(900, 700);
    auto *backup = open(area, "DuomKop");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->windowTitle(), "Duomenų kopijavimas");
    EXPECT_EQ(backup->findChild<QGroupBox *>("RadioGroup1")->title(), "Kopiją saugosite:");
    EXPECT_EQ(backup->findChild<QRadioButton *>("RadioGroup1_3")->text(), "Kietame diske");
    EXPECT_TRUE(backup->findChild<QRadioButton *>("RadioGroup1_3")->isChecked());
    EXPECT_EQ(backup->findChild<QLineEdit *>("Edit1")->text(), "2015.06.15");
    EXPECT_FALSE(backup->findChild<QLineEdit *>("edCopyDirectory")->isEnabled());
    EXPECT_TRUE(backup->findChild<QListWidget *>("ListBox1")->isHidden());
    EXPECT_FALSE(backup->findChild<QPushButton *>("bbSablonai")->isHidden());
    EXPECT_EQ(backup->toolbarState()[core::ActionGerai], 1);
    // "Šablonai" opens a new templates window every time.
    backup->bbSablonaiClick();
    backup->bbSablonaiClick();
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TfrmSablonai"), 2);
    backup->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų kopijavimas sėkmingai baigtas !"});
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "/DUBL/DO150615Imone.BCK"));  // the test program is no Tarvel
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);

    prompts.asked.clear();
    auto *restore = open(area, "DuomAtst");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->windowTitle(), "Duomenų atkūrimas");
    EXPECT_EQ(restore->findChild<QRadioButton *>("RadioGroup1_2")->text(), "Nurodytos direktorijos");
    EXPECT_TRUE(restore->findChild<QPushButton *>("bbSablonai")->isHidden());
    auto *list = restore->findChild<QListWidget *>("ListBox1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "DO150615Imone");
    list->setCurrentRow(0);
    auto *info = restore->findChild<QListWidget *>("lbInfo");
    ASSERT_EQ(info->count(), 4);
    EXPECT_EQ(info->item(0)->text(), "Imone");
    int rebuilt = 0;
    restore->afterRestore.rebuildIndexes = [&](const QString &) { ++rebuilt; };
    restore->afterRestore.recalculateLedgerBalances = [] {};
    restore->afterRestore.readCompanyAgain = [] {};
    restore->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų atstatymas atliktas sėkmingai!"});
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);
}

// "Atkurta" open, the archive of "UAB Kita" chosen by the mouse: "Gerai"
// asks, naming both; "Ne" keeps the window and the data, "Taip" restores.
TEST_F(BackupWindowTest, AnotherCompanysArchiveAsksBeforeReplacing) {
    QMdiArea area;
    area.resize(900, 700);
    core::companySettings().companyTitle = "UAB Kita - 987654321";
    auto *backup = open(area, "DuomKop");
    ASSERT_NE(backup, nullptr);
    backup->recordOk();
    QTest::qWait(0);
    core::companySettings().companyTitle = "Atkurta - 111111111";
    prompts.asked.clear();
    auto *restore = open(area, "DuomAtst");
    ASSERT_NE(restore, nullptr);
    int rebuilt = 0;
    restore->afterRestore.rebuildIndexes = [&](const QString &) { ++rebuilt; };
    restore->afterRestore.recalculateLedgerBalances = [] {};
    restore->afterRestore.readCompanyAgain = [] {};
    auto *list = restore->findChild<QListWidget *>("ListBox1");
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(list->currentRow(), 0);
    const QString question = "Archyve yra kitos įmonės duomenys: „UAB Kita - 987654321“.\n"
                             "Atidaryta įmonė: „Atkurta - 111111111“.\n"
                             "Ar pakeisti atidarytos įmonės duomenis archyvo duomenimis?";
    prompts.answers = {core::Answer::No};
    restore->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), QStringList{question});
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 1);
    EXPECT_FALSE(restore->findChild<QListWidget *>("lbInfo")->isHidden());
    prompts.asked.clear();
    prompts.answers = {core::Answer::Yes};
    restore->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), (QStringList{question, "Duomenų atstatymas atliktas sėkmingai!"}));
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);
}

TEST_F(BackupWindowTest, FolderBoxTypedAtIndexTwoListsItsArchives) {
    QMdiArea area;
    auto *w = open(area, "DuomAtst");
    ASSERT_NE(w, nullptr);
    w->findChild<QRadioButton *>("RadioGroup1_2")->click();
    auto *box = w->findChild<QLineEdit *>("edCopyDirectory");
    EXPECT_TRUE(box->isEnabled());
    QDir().mkpath(dataFolder() + "/kop");
    QFile(dataFolder() + "/kop/DO010101A.BCK").open(QIODevice::WriteOnly);
    box->setText(dataFolder() + "/kop");
    EXPECT_EQ(w->findChild<QListWidget *>("ListBox1")->count(), 1);
    EXPECT_EQ(w->model().rememberedFolder(), dataFolder() + "/kop");
    w->findChild<QRadioButton *>("RadioGroup1_0")->click();
    EXPECT_TRUE(w->findChild<QRadioButton *>("RadioGroup1_3")->isChecked());
    EXPECT_EQ(prompts.texts(), QStringList{"Dėmesio! Jūs neįdėjote diskelio.. "});
}

TEST_F(BackupWindowTest, TemplatesWindowMovesTablesBetweenTheLists) {
    maintenance::TfrmSablonai w(pdbPath());
    w.findChild<QLineEdit *>("ebNaujas")->setText("Žodynai");
    w.Button3Click();
    w.Button2Click();
    auto *files = w.findChild<QListWidget *>("lbFiles");
    auto *chosen = w.findChild<QListWidget *>("lbSablonas");
    const int before = files->count();
    ASSERT_GT(before, 0);
    w.btnSClick();  // nothing selected
    EXPECT_EQ(chosen->count(), 0);
    files->setCurrentRow(0);
    w.btnSClick();
    EXPECT_EQ(chosen->count(), 1);
    EXPECT_EQ(files->count(), before - 1);
    w.Button7Click();
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
