// The excise waybill export by keys and mouse: the file and DAA number
// typed, the period typed, "Atrinkti" by Enter lists the waybills ticked
// (in a work table of the window's own, gone when it closes), Space unticks
// one, "Eksportuoti" writes the ticked one and says message 35; the settings
// come back when it opens again.
#include "exchange/ui/excise_waybill_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// TARVEL_SHOTS=<folder>: a picture of the window as the test leaves it.
void exciseShot(QWidget *w, const char *name) {
    // A plain run saves no picture. With the variable set, its folder must already exist: save()
    // creates none, and its result is not checked.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// prompter_ takes the messages that would otherwise wait for a person. The tests read them back
// through texts().
class ExciseWaybillWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // A default QLocale then writes a decimal point, as in the 2.000 and 1.50 of the expected
        // file.
        QLocale::setDefault(QLocale::c());
        // Clearing first leaves just the exchange module's factories, so open() can find no window
        // registered by an earlier test.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"vaztar1.db", "pard1.db", "pard2.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The invoice's number 100 ties the data together: the pard2 line carries it as FaktNr,
        // both waybills as DokumentNr. SF100 and 2024.03.04 come back in the exported heading
        // line.
        testsupport::InsertRow(dataFolder(), QStringLiteral("pard1.db"), {{"FaktNr", 100}, {"DokumentoNr", "SF100"}, {"FaktD", "2024.03.04"}});
        // 2.0 at the rate 1.5 gives the sum 3.0. The three values return as 2.000, 1.50 and 3.00
        // in the goods line.
        testsupport::InsertRow(dataFolder(), QStringLiteral("pard2.db"),
                               {{"FaktNr", 100}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 2.0}, {"AkcizoKodas", "A1"},
                                {"AkcizoTarifas", 1.5}, {"AkcizoSuma", 3.0}});
        // VaztarNr is 14 + nr, so the waybills are 15 and 16. They differ in nothing else but Nr,
        // so that number tells in the file which one was written.
        for (int nr : {1, 2})
            testsupport::InsertRow(dataFolder(), QStringLiteral("vaztar1.db"),
                                   {{"Nr", nr}, {"VaztarNr", QString::number(14 + nr)}, {"Data", "2024.03.05"}, {"Dtipas", 0},
                                    {"DokumentNr", 100}, {"AkcizuSuma", 3.0}, {"Suma", 12.0}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Opens by class name through the registry and waits until the window is active, as the focus
    // checks need it. The result is null if nothing opened or the type is another, so callers
    // assert on it; they also delete the window.
    exchange::TfVaztarEkspAAPJP *open() {
        QWidget *opened = (
            core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfVaztarEkspAAPJP")), nullptr));
        if (opened) {
            opened->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return qobject_cast<exchange::TfVaztarEkspAAPJP *>(opened);
    }
    // selectAll() makes the typed text replace what the field held. The Tab moves the focus out,
    // so the window's handling of a finished field runs too.
    static void typeInto(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_, so it is destroyed before it and never holds a dangling pointer.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(ExciseWaybillWindowTest, SelectedUntickedAndWritten) {
    QPointer<exchange::TfVaztarEkspAAPJP> w = open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Krovinio važtaraščių eksportas į AAPJP"));
    const QString file = QDir(out_.path()).filePath(QStringLiteral("aapjp.txt"));
    typeInto(w->fileEdit(), file);
    typeInto(w->daaEdit(), QStringLiteral("LT001"));
    typeInto(w->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    w->selectButton()->setFocus();
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    ASSERT_EQ(w->grid()->rowCount(), 2);
    EXPECT_EQ(w->grid()->item(0, 0)->text(), QStringLiteral("15"));
    EXPECT_EQ(w->focusWidget(), w->grid());
    // The name is fetched while the window lives, because the check that the table is gone comes
    // after the window's deletion.
    const QString table = w->workTableName();
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), table));
    // Column 5 holds the tick, and Space acts on the current cell, so the cell is set first.
    w->grid()->setCurrentCell(0, 5);
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(w->grid()->item(0, 5)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w->rows().at(0).Tvirtinti);  // kept in the work table
    EXPECT_TRUE(w->rows().at(1).Tvirtinti);
    exciseShot(w, "TfVaztarEkspAAPJP");
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    // The whole list is compared, which also proves that nothing was said in the steps before.
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.")});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line end leaves an empty piece that SkipEmptyParts drops. Two lines remain, a
    // heading and its goods line, both for waybill 16.
    const QStringList lines = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // #LT00116 is the typed LT001 followed directly by waybill number 16.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("#LT00116;;;;SF100;2024.03.04;2024.03.05;2;")));
    EXPECT_EQ(lines.at(1), QStringLiteral("A1;;2.000;1.50;;;;;3.00$"));
    w->close();
    // Deleting here ends the first window for certain, whatever close() did; the QPointer turns
    // null and can take the second one.
    delete w.data();
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), table));

    w = open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->fileEdit()->text(), file);
    EXPECT_EQ(w->daaEdit()->text(), QStringLiteral("LT001"));
    delete w.data();
}

}  // namespace
