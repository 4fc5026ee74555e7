// The sales invoice CSV export by keys and mouse: the period typed,
// "Atrinkti" lists the invoices ticked, Space unticks one (the count goes
// down), "Formuoti" writes the file into the folder of the settings; the
// delivery address is remembered.
#include "exchange/ui/sales_csv_export_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Puts three one-line invoices into the tables and the output folder into the .pdb file, then
// opens the window through the form registry and forms a CSV from two of the three. The period
// typed first decides what the grid lists, the ticks in the grid decide what is written, and the
// file is read back from disk to compare. The window is then closed and opened anew to see which
// settings survived.
class SalesCsvExportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pard1.db", "pard2.db", "Pirktiek.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The invoices SF1 to SF3 are dated 1 to 3 March 2024, one day apart, so all of them fall
        // into the period the test types.
        for (int n = 1; n <= 3; ++n) {
            testsupport::InsertRow(dataFolder(), QStringLiteral("pard1.db"),
                                   {{"FaktNr", n}, {"DokumentoNr", QStringLiteral("SF%1").arg(n)},
                                    {"FaktD", QStringLiteral("2024.03.0%1").arg(n)}, {"TPoz", "T"}, {"Suma", 12.10 * n}});
            testsupport::InsertRow(dataFolder(), QStringLiteral("pard2.db"),
                                   {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 7}, {"Kaina", 10.0}, {"PrKiekis", 1.0}, {"PrSuma", 10.0}});
        }
        ini::IniFile pdb(pdbPath());
        ini::IniFile::Changes c;
        // Stored before the window is opened. The folder differs from the session's work folder,
        // so a file written to the wrong one would not be found.
        c.writeString(QStringLiteral("EkspordPardCSV"), QStringLiteral("Adresas"), out_.path());
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    exchange::TfEksportPardCSV *open() {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfEksportPardCSV")), nullptr);
        // Gives null when the registry returns nothing or another kind of window; callers check it
        // before use.
        return qobject_cast<exchange::TfEksportPardCSV *>(w);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(SalesCsvExportWindowTest, SelectedUntickedAndFormed) {
    QPointer<exchange::TfEksportPardCSV> w = open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pardavimo faktūrų eksportas į CSV"));
    w->periodEdit()->setFocus();
    w->periodEdit()->selectAll();
    // The same text becomes part of the file name looked for below, DVT2024.03.01-2024.03.31.CSV.
    QTest::keyClicks(w->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Tab);
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    ASSERT_EQ(w->grid()->rowCount(), 3);
    EXPECT_EQ(w->grid()->item(1, 0)->text(), QStringLiteral("SF2"));
    // The count is padded with blanks to eight characters, so the comparison has to include them.
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("3       "));
    EXPECT_EQ(w->focusWidget(), w->grid());
    // Column 5 holds the tick, and row 1 is SF2; Space works on the current cell, so it must be
    // set first.
    w->grid()->setCurrentCell(1, 5);
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(w->grid()->item(1, 5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("2       "));
    w->addressEdit()->setFocus();
    QTest::keyClicks(w->addressEdit(), QStringLiteral("Kaunas"));
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.")});
    QFile f(QDir(out_.path()).filePath(QStringLiteral("DVT2024.03.01-2024.03.31.CSV")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are in code page 1257. Skipping empty parts drops the piece after a closing line
    // break, which leaves one line ahead of the invoices and the two for SF1 and SF3.
    const QStringList lines = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"SF1\",\"2024.03.01\",\"\",")));
    // The address typed in the window stands on the invoice line, and the 7 is the goods code from
    // pard2.db.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(",\"Kaunas\",\"SF1\",\"7\",")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("\"SF3\"")));
    w->close();
    // Delivers the deferred delete, so the first window is gone before the next is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The delivery address comes back; the folder stays as stored.
    w = open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->addressEdit()->text(), QStringLiteral("Kaunas"));
    w->close();
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("EkspordPardCSV"), QStringLiteral("Adresas")), out_.path());
}

}  // namespace
