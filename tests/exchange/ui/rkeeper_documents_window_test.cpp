// The RKeeper document import by keys: a code row typed into "Prekių kodai",
// the file and the period typed, Enter on "Importuoti": message 35; again:
// the document listed as there; a code missing: nothing formed, the message;
// the settings remembered.
#include "exchange/ui/rkeeper_documents_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/grid_edit_view.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Imports a two-record DBF through the window three times: refused while goods codes are missing,
// done once they are typed, and refused record by record when both invoices exist already. The
// order matters, since each run relies on the tables the previous steps left behind. The code grid
// is filled by a helper that sends the first character to the view, which opens an editor and
// gives it the focus; the rest of the text and the closing Return must go to that editor. A second
// window, built after the first is destroyed, shows that the file path was stored outside the
// window.
void typeRKeeperCell(QAbstractItemView *view, const QString &text) {
    view->setFocus();
    QTest::keyClicks(view, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

class RKeeperDocumentsWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed because the period field opens with today's date: it must read
        // 2024.03.25-2024.03.25 in the test.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::companySettings().salesAccounts.fill(QString());
        core::companySettings().salesAccounts[0] = QStringLiteral("2410");
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pard1.db", "RKeeperPrekKod.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The rows below form a chain: goods 30 lie on shelf 4, whose PardSa is account 5000, so
        // that account has to exist as well as the 2410 set in the company settings.
        for (const char *a : {"2410", "5000"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Maistas"}, {"LNr", 4}});
        // Ikodas 111 is the Abbr_From of both records in the DBF.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111"}});
        path_ = QDir(work_.path()).filePath(QStringLiteral("docs.dbf"));
        // Credit_Nam holds the codes R500 and R600 that must be tied to goods. DBF field names
        // have at most ten characters, hence its cut form.
        ASSERT_TRUE(testsupport::WriteDbf(
            path_,
            {{"Rid", 'N', 10}, {"Doc_Date", 'C', 10}, {"Abbr_Text", 'C', 15}, {"DOC_TYPE", 'C', 2}, {"Abbr_From", 'C', 15},
             {"Abbr_To", 'C', 15}, {"From_Name", 'C', 40}, {"To_Name", 'C', 40}, {"Debit_Name", 'C', 10},
             {"Credit_Nam", 'C', 10}, {"TotalSum", 'N', 12, 2}},
            {{{1, "2024.03.10", "S-1", "", "111", "", "", "", "R-D", "R500", 30.0}},
             {{2, "2024.03.11", "S-2", "", "111", "", "", "", "R-D", "R600", 5.0}}}));
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    QString path_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(RKeeperDocumentsWindowTest, CodesTypedFileImportedTwiceAndSettingsKept) {
    {
        // The window lives in a block of its own, so it is destroyed before the second one is
        // built and cannot pass its state on.
        exchange::TfRKeeperImport w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.windowTitle(), QStringLiteral("Importas iš RKeeper programos"));
        EXPECT_EQ(w.periodEdit()->text(), QStringLiteral("2024.03.25-2024.03.25"));
        EXPECT_FALSE(w.buyerEdit()->isVisible());

        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path_);
        QTest::keyClick(w.fileEdit(), Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.periodEdit());
        // Selected first so that the typing replaces the default. That default covers 25 March
        // only, while the records are dated 10 and 11 March.
        w.periodEdit()->selectAll();
        QTest::keyClicks(w.periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
        QTest::keyClick(w.periodEdit(), Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.importButton());

        // R600 has no goods code yet: nothing formed.
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Negaliu imporduoti. Nesutvarkyti prekių kodus.")});
        EXPECT_TRUE(w.protocol()->toPlainText().contains(QStringLiteral("Sąskaitai: R500 nenurodytas prekės kodas.")));
        // The run is all or nothing at this point: with codes missing, not one invoice reaches
        // pard1.db.
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"pard1.db"}), QStringList());

        // The code rows, typed cell by cell (the progress window of the run took the activation).
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.pages()->setCurrentIndex(1);
        core::GridEditView *grid = w.codeGrid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Return closes a cell and moves on to the next one, from the goods code to the first cell
        // of a new row, so the four values have to be typed in this order.
        typeRKeeperCell(grid, QStringLiteral("R500"));
        typeRKeeperCell(grid, QStringLiteral("30"));
        typeRKeeperCell(grid, QStringLiteral("R600"));
        typeRKeeperCell(grid, QStringLiteral("30"));
        QTest::keyClick(grid, Qt::Key_Return);
        // Two rows only: the empty row reached after the last cell is not stored.
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"RKeeperPrekKod.db"}),
                  QStringList({"RKeeperPrekKod.db|R500|30", "RKeeperPrekKod.db|R600|30"}));

        w.pages()->setCurrentIndex(0);
        w.importButton()->setFocus();
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // last(), because the refusal of the first run is still in the list.
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 2, atmesta: 0."));
        EXPECT_TRUE(w.protocol()->toPlainText().isEmpty());
        // pard1.db was emptied, so the invoices are numbered 1 and 2 in the order of the file.
        const auto first = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->text("DokumentoNr"), QStringLiteral("S-1"));
        const auto second = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {2});
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->text("DokumentoNr"), QStringLiteral("S-2"));

        if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfRKeeperImport.png");

        // Again: both there, listed.
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // The number before each text is the place of the record in the file, counted from 1. The
        // protocol shows this run alone.
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("1 eilutė: Pardavimo faktūra: S-1 jau yra.\n"
                                                               "2 eilutė: Pardavimo faktūra: S-2 jau yra."));
        w.close();
    }
    exchange::TfRKeeperImport again(dataFolder(), pdbPath());
    // The window is not shown: the path must be there as soon as it is built.
    EXPECT_EQ(again.fileEdit()->text(), path_);
}

}  // namespace
