/*
 * Runs the backup and restore window, and the templates window beside it, against a company folder
 * on disk. One window class serves both directions: the form name carried in the open request
 * decides whether it copies or restores. An archive made by the first opening is what the second
 * one finds in its list, so the tests depend on that order. Questions go to a scripted prompter,
 * or in one test to real dialogs, and the fixed clock makes the archive names predictable. The
 * company title held in the shared settings decides whether a restore asks first.
 */
#include "maintenance/ui/backup_window.h"
#include "maintenance/ui/templates_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/dialogs.h"
#include "support/table_rows.h"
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
#include <QApplication>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class BackupWindowTest : public testsupport::CompanyFixture {
protected:
    core::ScriptedPrompter prompts;
    // Declared after the prompter it points to, so even without the reset in TearDown it would be
    // destroyed first.
    std::unique_ptr<core::ScopedPrompter> scope;
    void SetUp() override {
        // The base set-up comes first, because the data folder and the pdb path used below are
        // taken from it.
        CompanyFixture::SetUp();
        scope = std::make_unique<core::ScopedPrompter>(&prompts);
        // Archive names and the date box follow this clock: 15 June 2015 shows as 2015.06.15 and
        // goes into the file name as 150615.
        core::setClock(QDateTime(QDate(2015, 6, 15), QTime(9, 0)));
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        // Emptied before registering, so that what another test left in the shared registry cannot
        // answer the open requests here.
        core::FormRegistry::instance().clearFactories();
        maintenance::TArxForm::registerWindow(core::FormRegistry::instance());
        maintenance::TfrmSablonai::registerWindow(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        core::setClock(QDateTime());
        core::resetCompanySettings();
        // The prompter is uninstalled while it still exists; the base fixture is torn down last,
        // in the reverse of SetUp.
        scope.reset();
        CompanyFixture::TearDown();
    }
    // "DuomKop" gives the copying window and "DuomAtst" the restoring one. The result is null when
    // the registry gives back nothing or another type, so callers assert on it before use.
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
    // QTest::qWait delivers deferred deletes as well as ordinary events, so a window that closes
    // itself through deleteLater is gone before the live count is read.
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų kopijavimas sėkmingai baigtas !"});
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "/DUBL/DO150615Imone.BCK"));  // the test program is no Tarvel
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);

    // The expected texts are compared as a whole list, so the backup's message has to be cleared
    // before the restore adds its own.
    prompts.asked.clear();
    auto *restore = open(area, "DuomAtst");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->windowTitle(), "Duomenų atkūrimas");
    EXPECT_EQ(restore->findChild<QRadioButton *>("RadioGroup1_2")->text(), "Nurodytos direktorijos");
    EXPECT_TRUE(restore->findChild<QPushButton *>("bbSablonai")->isHidden());
    auto *list = restore->findChild<QListWidget *>("ListBox1");
    // The list shows the archive without its folder and extension: DUBL/DO150615Imone.BCK becomes
    // DO150615Imone.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "DO150615Imone");
    list->setCurrentRow(0);
    auto *info = restore->findChild<QListWidget *>("lbInfo");
    ASSERT_EQ(info->count(), 4);
    EXPECT_EQ(info->item(0)->text(), "Imone");
    int rebuilt = 0;
    // The work that follows a restore is replaced by lambdas: one counts its calls, the others do
    // nothing. They must be set before recordOk, which is what leads to them.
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
    // The archive keeps the title in force when it is made. Changing the title after the backup is
    // enough to make the same folder's archive count as another company's.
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
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(list->currentRow(), 0);
    // The names as the question shows them, each kept on one line.
    const QString question = QStringLiteral("Archyve yra kitos įmonės duomenys: „UAB\u00A0Kita\u00A0\u2011\u00A0987654321“.\n"
                                            "Atidaryta įmonė: „Atkurta\u00A0\u2011\u00A0111111111“.\n"
                                            "Ar pakeisti atidarytos įmonės duomenis archyvo duomenimis?");
    prompts.answers = {core::Answer::No};
    restore->recordOk();
    QTest::qWait(0);
    // The comparison is exact to the character: the plain spaces and hyphen of "UAB Kita -
    // 987654321" must come back as U+00A0 and U+2011, which do not allow a line break.
    EXPECT_EQ(prompts.texts(), QStringList{question});
    EXPECT_TRUE(prompts.asked.back().noByDefault);
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 1);
    EXPECT_FALSE(restore->findChild<QListWidget *>("lbInfo")->isHidden());
    // "Ne" left the window alive, so the same pointer serves the second try. One answer is enough
    // for it although two texts follow, the second being a plain message.
    prompts.asked.clear();
    prompts.answers = {core::Answer::Yes};
    restore->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(prompts.texts(), (QStringList{question, "Duomenų atstatymas atliktas sėkmingai!"}));
    // The counter covers both tries, so one call means that the refused restore rebuilt nothing.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);
}

// The question over another company's archive as a person meets it: the
// names in its quotes each on one line of the box, however long, and Enter
// answering "Ne": the open company's data stay, the window with them. A
// company without a code is its name alone: its archives, also those whose
// titles still carry the lone dash, restore without the question.
TEST_F(BackupWindowTest, EnterOnTheOtherCompanysQuestionKeepsTheData) {
    QMdiArea area;
    area.resize(900, 700);
    core::companySettings().companyTitle = "UAB „Šiaurės ir pietų prekyba“ - 987654321";
    maintenance::TArxForm *backup = open(area, "DuomKop");
    ASSERT_NE(backup, nullptr);
    backup->recordOk();
    QTest::qWait(0);
    // The open company's own row, which the archive does not have.
    testsupport::InsertRow(dataFolder(), "valiuta.db", {{"Kodas", 7}, {"Pavadinimas", "JAV DOLERIAI"}, {"Zenklas", "USD"}});
    core::companySettings().companyTitle = "Žemės ūkio bendrovė „Ąžuolynės kraštas“ - 111111111";
    prompts.asked.clear();
    // From here real dialogs take over from the fixture's scripted prompter, since line breaks and
    // the default button exist only in a box on the screen.
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    auto *restore = open(area, "DuomAtst");
    ASSERT_NE(restore, nullptr);
    restore->afterRestore.rebuildIndexes = [](const QString &) {};
    restore->afterRestore.recalculateLedgerBalances = [] {};
    restore->afterRestore.readCompanyAgain = [] {};
    auto *list = restore->findChild<QListWidget *>("ListBox1");
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QStringList lines;
    QString defaultButton;
    QTimer answer;
    // recordOk does not return while a modal box is open, so the box has to be answered from
    // inside its event loop. The timer does that: a tick with no modal box does nothing, and a
    // later one finds the question.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) return;
        if (box->objectName() != QLatin1String("PranDlg")) {  // a message after it: read and closed
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        auto *text = box->findChild<QLabel *>(QStringLiteral("Tekstas"));
        // The lines the box breaks its text into at the label's width.
        QTextLayout layout(text->text(), text->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        // The width must be set before the line's start and length are read, as it decides how
        // much text the line takes. createLine returns an invalid line once the text is used up,
        // which ends the loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(text->contentsRect().width());
            lines << text->text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // Read before Return is pressed, because that key closes the box by its default button.
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->isDefault()) defaultButton = b->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Started before recordOk, which blocks until a tick has answered the box.
    answer.start(10);
    restore->recordOk();  // the record toolbar's "Gerai"
    QTest::qWait(0);
    answer.stop();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(defaultButton, "&Ne");
    // A line holding whole names has as many opening quotes as closing ones. A name split over two
    // lines would leave its opening quote on the first and its closing quote on the next, and both
    // counts would differ.
    for (const QString &line : lines)
        EXPECT_EQ(line.count(u'„'), line.count(u'“')) << "a name broken: " << line.toStdString();
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "valiuta.db", {"Kodas"}), (QStringList{"0", "7"}));
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 1);
    area.closeAllSubWindows();
    // The window has to be really gone here, not just closed, or the next live count and the next
    // opening would still meet it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(core::FormRegistry::instance().liveCount("TArxForm"), 0);

    // A company without a code, its archive of the time it was named with
    // the lone dash: restored at once.
    core::ScriptedPrompter none;
    // A scripted prompter again, this time without answers: if the restore did ask, the question
    // would show up in the texts compared at the end.
    core::ScopedPrompter quiet(&none);
    core::companySettings().companyTitle = "Nauja įmonė - ";
    // A day later, so the second archive gets a name of its own, DO150616Imone, beside the
    // DO150615Imone made earlier in this test.
    core::setClock(QDateTime(QDate(2015, 6, 16), QTime(9, 0)));
    backup = open(area, "DuomKop");
    ASSERT_NE(backup, nullptr);
    backup->recordOk();
    QTest::qWait(0);
    // Only the trailing dash differs from the title stored in the archive, and the two must still
    // count as one company.
    core::companySettings().companyTitle = "Nauja įmonė";
    auto *again = open(area, "DuomAtst");
    ASSERT_NE(again, nullptr);
    again->afterRestore.rebuildIndexes = [](const QString &) {};
    again->afterRestore.recalculateLedgerBalances = [] {};
    again->afterRestore.readCompanyAgain = [] {};
    auto *archives = again->findChild<QListWidget *>("ListBox1");
    // The folder now holds two archives, so the row is found by its exact name and not by
    // position.
    const QList<QListWidgetItem *> made = archives->findItems("DO150616Imone", Qt::MatchExactly);
    ASSERT_EQ(made.size(), 1);
    archives->setCurrentItem(made.first());
    again->recordOk();
    QTest::qWait(0);
    EXPECT_EQ(none.texts(), (QStringList{"Duomenų kopijavimas sėkmingai baigtas !", "Duomenų atstatymas atliktas sėkmingai!"}));
}

TEST_F(BackupWindowTest, FolderBoxTypedAtIndexTwoListsItsArchives) {
    QMdiArea area;
    auto *w = open(area, "DuomAtst");
    ASSERT_NE(w, nullptr);
    w->findChild<QRadioButton *>("RadioGroup1_2")->click();
    auto *box = w->findChild<QLineEdit *>("edCopyDirectory");
    EXPECT_TRUE(box->isEnabled());
    QDir().mkpath(dataFolder() + "/kop");
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough for the archive to be listed.
    QFile(dataFolder() + "/kop/DO010101A.BCK").open(QIODevice::WriteOnly);
    // setText alone must refill the list and store the folder; no key press or loss of focus
    // follows it.
    box->setText(dataFolder() + "/kop");
    EXPECT_EQ(w->findChild<QListWidget *>("ListBox1")->count(), 1);
    EXPECT_EQ(w->model().rememberedFolder(), dataFolder() + "/kop");
    // Choosing index 0 with no diskette present brings the message, and the choice falls back to
    // index 3, the hard disk.
    w->findChild<QRadioButton *>("RadioGroup1_0")->click();
    EXPECT_TRUE(w->findChild<QRadioButton *>("RadioGroup1_3")->isChecked());
    EXPECT_EQ(prompts.texts(), QStringList{"Dėmesio! Jūs neįdėjote diskelio.. "});
}

TEST_F(BackupWindowTest, TemplatesWindowMovesTablesBetweenTheLists) {
    // Built directly on the stack without the registry, as this test needs neither an open request
    // nor an MDI area.
    maintenance::TfrmSablonai w(pdbPath());
    w.findChild<QLineEdit *>("ebNaujas")->setText("Žodynai");
    w.Button3Click();
    w.Button2Click();
    auto *files = w.findChild<QListWidget *>("lbFiles");
    auto *chosen = w.findChild<QListWidget *>("lbSablonas");
    const int before = files->count();
    // Row 0 is selected further down, so an empty list must stop the test here.
    ASSERT_GT(before, 0);
    w.btnSClick();  // nothing selected
    EXPECT_EQ(chosen->count(), 0);
    files->setCurrentRow(0);
    w.btnSClick();
    EXPECT_EQ(chosen->count(), 1);
    // The table is moved, not copied: one more in the chosen list goes with one fewer among the
    // files.
    EXPECT_EQ(files->count(), before - 1);
    w.Button7Click();
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
