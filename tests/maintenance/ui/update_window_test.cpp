/*
 * Runs the database update window against the fixture's company folder and reads the outcome from
 * its log, labels and lastResult. One test starts an update that is refused, with equal versions
 * and an old folder in place; another raises the program's version so that automatic mode updates
 * and closes by itself. A last test checks that the progress window stays open after an error
 * until its button is pressed.
 */
#include "core/prompter.h"
#include "maintenance/ui/database_choice_window.h"
#include "maintenance/ui/update_window.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using maintenance::TPoFAtnauj;
using testsupport::CompanyFixture;

// Looks through nested children too, by object name. A miss fails the test without stopping it and
// returns null.
template <typename W>
W *child(QWidget &w, const char *name) {
    W *c = w.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Makes the program one version newer than the database, 4.48.038 against 4.48.037, which gives
// the update something to do. A file without the old version text is written back unchanged.
void bumpVersion(const QString &programFolder) {
    QFile f(QDir(programFolder).filePath("update32.ddf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    text.replace("DDFVERSION=4.48.037", "DDFVERSION=4.48.038");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

TEST_F(CompanyFixture, UpdateWindowShowsTheLogInItsColours) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    TPoFAtnauj w(dataFolder());
    EXPECT_EQ(w.windowTitle(), "Duomenų bazės atnaujinimas");
    EXPECT_TRUE(w.isModal());
    auto *log = child<QTextEdit>(w, "RichEdit");
    EXPECT_FALSE(log->isEnabled());
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(child<QLabel>(w, "LabelAtnauj")->text(), "Atnaujinamas failas:");
    EXPECT_EQ(child<QLabel>(w, "LabelTrukme")->text(), "Atnaujinimo trukmė 00:00");
    EXPECT_EQ(child<QPushButton>(w, "ButtonAtnaujinti")->text(), "Atnaujinti");
    EXPECT_EQ(child<QPushButton>(w, "ButtonNutraukti")->text(), "Baigti");
    EXPECT_EQ(child<QTimer>(w, "Timer1")->interval(), 1000);

    // Equal versions and an old folder: four red lines, the window stays.
    ASSERT_TRUE(QDir().mkdir(dataFolder() + ".old"));
    w.show();
    w.ButtonAtnaujintiClick();
    EXPECT_TRUE(log->isEnabled());
    EXPECT_EQ(w.lastResult(), maintenance::DatabaseUpdate::Result::Refused);
    const QString html = log->toHtml();
    EXPECT_TRUE(html.contains("Duomenų bazės atnaujinti nebereikia."));
    EXPECT_TRUE(html.contains("#ff0000", Qt::CaseInsensitive));
    EXPECT_TRUE(w.isVisible());
    // One tick is called by hand, so the label moves on by one second without waiting for the 1000
    // ms timer.
    w.Timer1Timer();
    EXPECT_EQ(child<QLabel>(w, "LabelTrukme")->text(), "Atnaujinimo trukmė 00:01");
    child<QPushButton>(w, "ButtonNutraukti")->click();  // idle: "Baigti" closes
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CompanyFixture, UpdateWindowInAutomaticModeRunsAndClosesAfterSuccess) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    bumpVersion(programFolder());
    TPoFAtnauj w(dataFolder());
    w.setAutomaticMode(true);
    // exec blocks until the window closes itself; after 30 seconds the rejection ends the loop,
    // and the lastResult check tells whether the update got done.
    QTimer::singleShot(30000, &w, &QDialog::reject);  // never hangs
    w.exec();
    EXPECT_EQ(w.lastResult(), maintenance::DatabaseUpdate::Result::Done);
    EXPECT_TRUE(child<QTextEdit>(w, "RichEdit")->toPlainText().contains("Atnaujinimas sėkmingai baigtas"));
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "imone.db", {"Versija"}).value(0), "4.48.038");
}

TEST(Dbaz, AfterAnErrorStaysUntilNutraukti) {
    maintenance::TDbaz w;
    // The window lives on the stack, so Qt must not delete it when the button closes it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.showCancel(true);
    w.step("Kuriame indeksus failui prekes.db...");
    w.failed();
    EXPECT_TRUE(w.isVisible());
    auto *cancel = child<QPushButton>(w, "ButtonNutraukti");
    EXPECT_TRUE(cancel->isVisible());
    cancel->click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
