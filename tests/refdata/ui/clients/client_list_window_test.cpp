/*
 * Exercises the client list: deleting, toolbar state, export to a workbook, import from one and
 * the printout. The tests seed clients with their accounts and departments, act through the list
 * window or call the export and print functions directly, and then check tables, cells or a golden
 * dump. Several of them change state shared by the process, such as the session folders, the
 * company title, the workbook chooser and the launcher, and it has to be put back afterwards.
 */
#include "refdata/ui/client_windows.h"

#include "refdata/client_export.h"
#include "refdata/client_print.h"

#include "core/company_settings.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "platform/excel/workbook.h"
#include "support/text_list_dump.h"

#include "core/open_request.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ClientListWindow : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"Pirktiek.db", "tieksask.db", "tiekpadal.db", "pirkim1.db", "pard1.db"});
        // Both clients get one account and one department each, so the three tables start with two
        // rows apiece.
        for (int code : {5, 6}) {
            add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", QStringLiteral("Klientas %1").arg(code)}});
            add("tieksask.db", {{"Tiekejas", code}, {"Saskaita", QStringLiteral("LT%1").arg(code)}});
            add("tiekpadal.db", {{"TpKodas", code}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
        }
        // A purchase that names client 5, which is what blocks deleting that client but not client
        // 6.
        add("pirkim1.db", {{"FaktNr", 1}, {"TpKodas", 5}});
    }
    QMdiArea area_;
};

// A client named by a purchase stays; "Ne" keeps a client with its details;
// "Taip" takes its accounts and departments with it.
TEST_F(ClientListWindow, DeletingAClientTakesItsDetailsUnlessADocumentNamesIt) {
    core::DictionaryListWindow w(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Įmonės klientai");
    w.grid()->selectRow(0);
    // Makes sure the selected row really is the client with the purchase before the refusal is
    // tested.
    ASSERT_EQ(w.currentKey().toInt(), 5);
    w.recordDelete();
    // The refusal comes in place of the question, so exactly one text is expected and no answer
    // has been set.
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(rows("Pirktiek.db"), 2);

    // Drops the refusal already recorded, so that the next comparison sees only the question about
    // client 6.
    prompter_.asked.clear();
    w.grid()->selectRow(1);
    ASSERT_EQ(w.currentKey().toInt(), 6);
    prompter_.answers = {core::Answer::No};
    w.recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    // Two clients, two accounts and two departments make 6, so nothing at all was deleted.
    EXPECT_EQ(rows("Pirktiek.db") + rows("tieksask.db") + rows("tiekpadal.db"), 6);

    prompter_.answers = {core::Answer::Yes};
    w.recordDelete();
    // Each table goes from two rows to one: the account and the department of client 6 leave
    // together with the client.
    EXPECT_EQ(rows("Pirktiek.db"), 1);
    EXPECT_EQ(rows("tieksask.db"), 1);
    EXPECT_EQ(rows("tiekpadal.db"), 1);
}

// Without clients only "Naujas"; with them the list offers printing too.
TEST_F(ClientListWindow, TheToolbarFollowsTheClients) {
    core::DictionaryListWindow w(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    core::ToolbarState s = w.toolbarState();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(s, (core::ToolbarState{1, 1, 1, 1, 1, 0, 0, 0}));
    // The rows vanish behind the window's back; refresh() is what makes it read the table again
    // and work out the buttons anew.
    testsupport::RemoveAllRows(dataFolder(), QStringLiteral("Pirktiek.db"));
    w.refresh();
    s = w.toolbarState();
    EXPECT_EQ(s, (core::ToolbarState{0, 1, 0, 0, 0, 0, 0, 0}));
}

// Each client's row is followed by its departments' rows, and only by its own.
TEST_F(ClientListWindow, TheExportPutsTheDepartmentsUnderTheirClient) {
    // The blanks around 123 are there to show that the export trims the code.
    add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Be padalinių"}, {"Ikodas", " 123 "}, {"Adres", "Kaunas"},
                        {"Gatve", "Laisvės 2"}});
    // Replaces the departments from SetUp, so that client 5 has two and clients 6 and 7 have none.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("tiekpadal.db"));
    add("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
    add("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 2}, {"Pavadinimas", "Parduotuvė"}, {"Adresas1", "Vilnius"},
                         {"Adresas2", "Gedimino 1"}});
    // Client 8 does not exist, so this department belongs under nobody and must not appear in the
    // sheet.
    add("tiekpadal.db", {{"TpKodas", 8}, {"PadalKodas", 1}, {"Pavadinimas", "Svetimas"}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    // The recording launcher takes the place of the real one until the end of the test, so the
    // export opens no other program.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportClients(dataFolder(), QStringLiteral("Įmonės klientai"));
    // The work folder belongs to the shared session, so it is cleared before the first check that
    // could end the test early.
    core::session().workFolder.clear();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("KLIE"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("V1").text, "El.paštas");
    QStringList columnA, columnB;
    // Row 1 holds the headings and rows 2 to 6 the data: client 5, its departments 1 and 2, then
    // clients 6 and 7. Rows 7 and 8 are read as well, to show that nothing follows.
    for (int r = 2; r <= 8; ++r) {
        columnA << s.cell(QStringLiteral("A%1").arg(r)).text;
        columnB << s.cell(QStringLiteral("B%1").arg(r)).text;
    }
    EXPECT_EQ(columnA, QStringList({"5", "1", "2", "6", "7", "", ""}));
    EXPECT_EQ(columnB, QStringList({"Klientas 5", "Sandėlis", "Parduotuvė", "Klientas 6", "Be padalinių", "", ""}));
    // Row 4 is department 2 of client 5. The two parts of its address are joined with two blanks.
    EXPECT_EQ(s.cell("D4").text, "Vilnius  Gedimino 1");
    // Row 6 is client 7, whose code arrives without its blanks.
    EXPECT_EQ(s.cell("C6").text, "123");
    EXPECT_EQ(s.cell("D6").text, "Kaunas  Laisvės 2");
}

// The import button reads the chosen workbook into the list, and the next
// choice starts in that workbook's folder; a cancelled choice imports nothing.
TEST_F(ClientListWindow, TheImportButtonAddsTheWorkbooksClients) {
    core::session().pdbPath = dataFolder() + QStringLiteral("/imone.pdb");
    const QString workbook = testsupport::fixturePath(QStringLiteral("refdata/clients.xls"));
    QStringList starts;
    QString answer;
    auto saved = refdata::clientWorkbookChooser();
    // Stands in for the file dialog: it notes the folder it was asked to start in and returns
    // whatever answer holds at that moment, so the test can change the choice between clicks.
    refdata::clientWorkbookChooser() = [&](const QString &start) {
        starts << start;
        return answer;
    };
    core::DictionaryListWindow w(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    w.show();
    QPushButton *button = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == "Importuoti iš EXCEL bylos") button = b;
    ASSERT_NE(button, nullptr);
    // answer is still empty, which counts as a cancelled choice, so the two seeded clients remain
    // alone.
    button->click();
    EXPECT_EQ(rows("Pirktiek.db"), 2);
    answer = workbook;
    button->click();
    const int imported = rows("Pirktiek.db");
    EXPECT_GT(imported, 2);
    // The grid has to show the imported clients without a refresh() from the test.
    EXPECT_EQ(w.grid()->model()->rowCount(), imported);
    button->click();
    refdata::clientWorkbookChooser() = saved;
    core::session().pdbPath.clear();
    ASSERT_EQ(starts.size(), 3);
    // The third choice must start where the workbook of the second one was found.
    EXPECT_EQ(starts.at(2), QFileInfo(workbook).absolutePath());
    EXPECT_EQ(rows("Pirktiek.db"), imported);  // the same rows again are skipped
}

// A big workbook reads under the progress window; its "Nutraukti" stops the
// reading and nothing is imported.
TEST_F(ClientListWindow, TheImportsReadingShowsProgressAndStopsOnNutraukti) {
    core::session().pdbPath = dataFolder() + QStringLiteral("/imone.pdb");
    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet(QStringLiteral("Klientai"));
    // Fills 29,999 rows with differing names and numbers, enough to keep the reading busy while
    // the progress window is up. Row 1 stays empty.
    for (int r = 2; r <= 30000; ++r) {
        sheet.setText(r, 3, QStringLiteral("Klientas %1").arg(r));
        sheet.setText(r, 4, QString::number(100000 + r));
    }
    const QString workbook = dataFolder() + QStringLiteral("/daug.xlsx");
    book.save(workbook);
    auto saved = refdata::clientWorkbookChooser();
    refdata::clientWorkbookChooser() = [&](const QString &) { return workbook; };
    core::DictionaryListWindow w(refdata::clientListDef(), core::OpenRequest(QStringLiteral("Ttiepirforma")), &area_);
    w.show();
    QPushButton *button = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == "Importuoti iš EXCEL bylos") button = b;
    ASSERT_NE(button, nullptr);
    bool shown = false;
    // Queued before the click, because the click does not return until the import is over. The
    // timer fires when the import lets events through, and so presses the button in the middle of
    // the reading.
    QTimer::singleShot(0, [&] {
        core::TfrmProcess *progress = core::progressWindow();
        shown = progress && progress->isVisible();
        // Without a progress window there is nothing to press; shown then stays false and the
        // check below reports it.
        if (progress) QTest::mouseClick(progress->SpeedButton1, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    refdata::clientWorkbookChooser() = saved;
    core::session().pdbPath.clear();
    EXPECT_TRUE(shown);
    // The progress window must be gone once the import has been stopped.
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_EQ(rows("Pirktiek.db"), 2);
}

// Two lines per client, then one per department of that client, in the
// list's order (by name here).
TEST_F(ClientListWindow, ThePrintoutPutsTheDepartmentsUnderTheirClient) {
    // Alfa has the highest code but the first name, so the golden printout tells name order from
    // code order.
    add("Pirktiek.db", {{"Tpkodas", 12}, {"TPav", "Alfa"}, {"Adres", "Kaunas"}, {"Gatve", "Laisvės 2"},
                        {"Kontakt", "Jonas"}, {"Telef", "8-37-1"}, {"Fax", "8-37-2"}, {"Banki", "70440"},
                        {"Sasknr1", "LT01"}});
    add("tiekpadal.db", {{"TpKodas", 12}, {"PadalKodas", 2}, {"Pavadinimas", "Parduotuvė"}, {"Adresas1", "Vilnius"},
                         {"Adresas2", "Gedimino 1"}});
    add("tiekpadal.db", {{"TpKodas", 12}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("klientai.pdf"));
    core::TextListPrinter p(printer);
    // Client 12 with two departments, 5 and 6 with one each.
    EXPECT_EQ(core::printTextList(p, refdata::clientsPrintLayout(), refdata::clientsPrintRows(dataFolder(), "TPAV")), 10);
    // The title is shared by later tests, so it is reset once the lines are printed.
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("refdata/clients_printout.txt"));
}

}  // namespace
