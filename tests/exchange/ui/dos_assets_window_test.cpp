// The DOS fixed-asset data import by keys and mouse on the registered
// window: the rows' files chosen, one row ticked off (its panel hidden and
// its file not read), the date typed, "Importuoti" fills both pages and says
// it is done; an empty date is refused before any file.
#include "exchange/ui/dos_assets_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the import of DOS fixed-asset text files through the registered window and compares the
// tables and both result lists with the few lines the fixture wrote. SetUp empties the target
// tables and puts three one-line files into in_; the test chooses them through a replaced file
// dialog, switches one row off, and starts the import first without a date and then with one. Row
// counts are taken after both starts, so a refusal that wrote something would show.
class DosAssetsWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"AMORT.DB", "klases.db", "Padal.db", "asmenys.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Fields are parted by "~" and the letters are DOS bytes: F6 is expected to come out as Š,
        // and F3 in the next file as ė. The "a" is written as \x61 because a hex escape takes in
        // every hex digit after it, so "\xF6a" would be read as one number too large for a char.
        write("XKIT.TXT", "K-1~\xF6\x61ldytuvas~~~200403~~100~0~~0~~20~1~~1~~123~124~1\r\n");
        write("PAD.TXT", "4~Sand\xF3lis\r\n");
        // This row must never reach asmenys.db: the test switches its file off.
        write("ASM.TXT", "9~Jonas\r\n");
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Writes the bytes as they are, with no text conversion, and closes the file on return, so the
    // import finds it complete.
    void write(const char *name, const QByteArray &bytes) {
        QFile f(in_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    qint64 count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    QTemporaryDir work_, in_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(DosAssetsWindowTest, FilesChosenDateTypedImported) {
    QPointer<exchange::TfrmImportITDOS> w =
        qobject_cast<exchange::TfrmImportITDOS *>(core::FormRegistry::instance().open(QStringLiteral("TfrmImportITDOS"), nullptr));
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    // Typing and Enter rely on the focus, which a window has only while it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("\"IT (DOS)\" programos duomenų importas"));
    EXPECT_TRUE(w->Label1->text().startsWith(QStringLiteral("DB katalogas: ")));

    const char *names[] = {"XKIT.TXT", "PAD.TXT", "ASM.TXT"};
    int next = 0;
    // next moves on with each call, so the clicks below must come in the order of names: cards,
    // then PAD.TXT, then ASM.TXT. A fourth call would read past the array.
    w->chooseFile = [&](const QString &) { return in_.filePath(QString::fromLatin1(names[next++])); };
    for (QPushButton *b : {w->BitBtn11, w->BitBtn2, w->BitBtn3}) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w->ebKort->text(), QStringLiteral("XKIT.TXT"));
    // A chosen path is shown in two parts: the file name in the edit, the folder with the
    // platform's separators in the label.
    EXPECT_EQ(w->lbAsm->text(), QDir::toNativeSeparators(in_.path()));

    // The persons' row off: its panel hidden, its file not read.
    QTest::mouseClick(w->cbAsm, Qt::LeftButton);
    EXPECT_FALSE(w->ebAsm->isVisible());

    // No date: refused, nothing written.
    QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Įveskite \"Likučių datą\" (YYYY.MM.DD formate)")});
    // The files are already chosen here, so an empty table shows that the missing date stopped the
    // run before any card was written.
    EXPECT_EQ(count("AMORT.DB"), 0);

    w->ebLD->setFocus();
    QTest::keyClicks(w->ebLD, QStringLiteral("2024.01.31"));
    w->BitBtn4->setFocus();
    QTest::keyClick(w->BitBtn4, Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importavimas baigtas."));
    EXPECT_EQ(count("AMORT.DB"), 1);
    EXPECT_EQ(count("Padal.db"), 1);
    // ASM.TXT holds one valid-looking row, so 0 comes from the box being off, not from an empty
    // file.
    EXPECT_EQ(count("asmenys.db"), 0);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->lbKlaidos);
    ASSERT_EQ(w->lbKlaidos->count(), 1);
    // klases.db was emptied, so class 1 of the card is new to the program; it is reported with the
    // numbers 123 and 124 from the same line of XKIT.TXT.
    EXPECT_EQ(w->lbKlaidos->item(0)->text(), QStringLiteral("Nauja IT klasė: \"1\" TS[123], SS[124]"));
    ASSERT_EQ(w->lbDuomenys->count(), 1);
    EXPECT_EQ(w->lbDuomenys->item(0)->text(), QStringLiteral("4~Sandėlis"));
    const auto card = testsupport::FirstRow(dataFolder(), QStringLiteral("AMORT.DB"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->text(QStringLiteral("Pavadinimas")), QStringLiteral("Šaldytuvas"));
    // The file gives only year and month, 200403, and the date becomes the first day of that
    // month.
    EXPECT_EQ(card->text(QStringLiteral("PirkData")), QStringLiteral("2004.03.01"));

    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    // Delivers a deletion left pending by the click, as no event loop runs to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
