/*
 * Drives the registers of issued and received VAT invoices through their window, from a typed
 * period and folder to the files written there. The fixture fills a small set of sales and one
 * purchase, and openRegister() types the period before it clicks the select button, since the rows
 * are read at that click. Tests then change ticks and click the CSV, workbook or form button. The
 * ticks decide what goes into the workbook and the ffdata file, while the CSV takes the rows
 * regardless of them. Results are checked in the files, in the prompts shown and in the calls kept
 * by a recording launcher.
 */
#include "tax_window_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "tax/ui/vat_register_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class RegisterWindows : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // This date is expected in EditData as "2024.04.10" and in the workbook's file name as
        // "240410".
        core::setClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        // The name carries an ampersand, which XML does not allow unescaped, and letters outside
        // ASCII.
        core::companySettings().company.IMPAV = QStringLiteral("UAB „Šaltinis“ & Co");
        core::companySettings().company.Pvmkodas = QStringLiteral("LT100001234567");
        // Ties the ledger row below to VAT: an amount on account 4492 counts as the VAT of its
        // invoice.
        core::companySettings().salesAccounts[1] = QStringLiteral("4492");
        for (const char *t : {"Pirktiek.db", "Mter.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        insert("Mter.db", {{"Kodas", "30"}});
        insert("Pirktiek.db", {{"Tpkodas", 1}, {"TPav", "Pirkėjas"}, {"PVMMokKodas", "LT111"}});
        // Client 2 differs by Poztp 11, and its invoice S-3 does not reach the register: four
        // sales are inserted and three rows are expected.
        insert("Pirktiek.db", {{"Tpkodas", 2}, {"TPav", "Vidinis"}, {"Poztp", 11}, {"PVMMokKodas", "LT222"}});
        sale(1, "S-1", "2024.03.02", 1, 121, 21);
        // The invoice itself has no VAT; the 18 comes from the pard3.db row with the same FaktNr.
        // The grid therefore shows 118 − 18 = 100.00 and 18.00.
        sale(2, "S-2", "2024.03.03", 1, 118, 0);
        insert("pard3.db", {{"FaktNr", 2}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", 18}});
        sale(3, "S-3", "2024.03.04", 2, 500, 105);
        // The empty document number puts this sale in the register as a row that starts unticked.
        sale(4, "", "2024.03.05", 1, 60.5, 10.5);
        // The only purchase, and so the only row of the received register.
        insert("pirknyg1.db", {{"FaktNr", 10}, {"TFaktNr", "P-10"}, {"FaktD", "2024.03.02"}, {"TpKodas", 1},
                               {"Suma", 242}, {"PVMSu", 42}, {"MTerm", "30"}, {"TPoz", "T"}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its output folder.
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override {
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    // Adds one sale. The sum includes the VAT, so 121 with 21 stands for a net amount of 100.
    void sale(int nr, const char *number, const char *date, int client, double suma, double vat) {
        insert("pard1.db", {{"FaktNr", nr}, {"DokumentoNr", number}, {"FaktD", date}, {"TpKodas", client},
                            {"Suma", suma}, {"PVMSu", vat}, {"MTerm", "30"}, {"TPoz", "T"}});
    }
    // Returns null when the window does not open, so callers assert the result first. The output
    // folder is the temporary one, which keeps the written files apart from other tests.
    tax::VatRegisterWindow *openRegister(const char *name) {
        auto *w = open<tax::VatRegisterWindow>(name);
        if (!w) return nullptr;
        typeInto(w->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
        typeInto(w->edit("EditFailas"), out_.path());
        QTest::mouseClick(w->selectButton(), Qt::LeftButton);
        QApplication::processEvents();
        activate(w);
        return w;
    }
    // Clicks the box in column 6 as a person would. Item rectangles are in viewport coordinates,
    // so the click goes to the viewport, ten pixels into the cell where the box is drawn.
    void clickTick(tax::VatRegisterWindow *w, int row) {
        QTableWidget *g = w->grid();
        const QRect cell = g->visualItemRect(g->item(row, 6));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        QApplication::processEvents();
    }
    // A file that cannot be opened reads as empty. A check that some text is absent therefore
    // proves something only beside a check that other text is present.
    QByteArray read(const QString &name) {
        QFile f(QDir(out_.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir out_;
};

TEST_F(RegisterWindows, SelectUntickAndFormTheIssuedRegister) {
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::VatRegisterWindow *w = openRegister("TfForma0672");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Išrašomų PVM sąskaitų faktūrų registras"));
    EXPECT_EQ(w->edit("EditData")->text(), QStringLiteral("2024.04.10"));
    QTableWidget *g = w->grid();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("S-2"));
    EXPECT_EQ(g->item(1, 4)->text(), QStringLiteral("100.00"));
    EXPECT_EQ(g->item(1, 5)->text(), QStringLiteral("18.00"));
    EXPECT_EQ(g->item(2, 6)->checkState(), Qt::Unchecked);  // no number
    // The counters are all rows, ticked and unticked, each padded to eight characters. The row
    // without a number is the one unticked.
    EXPECT_EQ(w->counters(), QStringList({"       3", "       2", "       1"}));
    clickTick(w, 1);
    EXPECT_EQ(g->item(1, 6)->checkState(), Qt::Unchecked);
    // One click moves one row from ticked to unticked and leaves the total alone.
    EXPECT_EQ(w->counters(), QStringList({"       3", "       1", "       2"}));

    // The CSV holds every row.
    QTest::mouseClick(w->csvButton(), Qt::LeftButton);
    const QString csvPath = QDir(out_.path()).filePath(QStringLiteral("Forma0672.CSV"));
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("CSV failas suformuotas: ") + csvPath);
    EXPECT_EQ(read(QStringLiteral("Forma0672.CSV")).count("\r\n"), 6);

    // The answer has to be queued before the click, because the question is asked while the form
    // button is being handled.
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    const QString target = QDir(out_.path()).filePath(QStringLiteral("FR0672.ffdata"));
    const QStringList texts = prompter_.texts();
    // Guards the index size() - 2 below: the message about the file comes first and the question
    // about opening it last.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("Duomenys VMI deklaracijai suformuoti !\r\n\r\nByla: ") + target);
    EXPECT_EQ(texts.last(), QStringLiteral("Ar atidaryti suformuotą bylą su Abbyy FormFiller 2.0 programa ?"));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, QStringLiteral("FormFillerLight.exe"));
    EXPECT_EQ(launcher.calls[0].arguments, QStringList({target}));
    const QByteArray xml = read(QStringLiteral("FR0672.ffdata"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E9-1\">S-1</Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"E9-2\"></Field>"));  // S-2 unticked, no number unticked
    // The company's code was set as LT100001234567; the form's field takes it without the country
    // letters.
    EXPECT_TRUE(xml.contains("<Field Name=\"B_MM_PVM\">100001234567</Field>"));
    // The window closes once the file is formed, so w must not be used from here on.
    EXPECT_FALSE(find<tax::VatRegisterWindow>());  // closed after the file
}

TEST_F(RegisterWindows, TheWorkbookHoldsTheTickedRowsTheCsvEveryRow) {
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::VatRegisterWindow *w = openRegister("TfForma0672");
    ASSERT_TRUE(w);
    clickTick(w, 0);  // S-1 unticked; the row without a number was never ticked
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("sbXLS")), Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    const QString book = launcher.calls[0].path;
    // Only the start of the name is checked, the register's code and the date, as what follows
    // them is not fixed here.
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith(QStringLiteral("FORMA0672240410"))) << book.toStdString();
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(2, 3), QStringLiteral("Išrašomų PVM sąskaitų faktūrų registras"));
    EXPECT_EQ(cells.text(3, 4), QStringLiteral("2024.03.01-2024.03.31"));
    EXPECT_EQ(cells.text(5, 6), QStringLiteral("PVMsuma"));
    // Rows begin under the headings of row 5. With S-1 unticked, S-2 moves up to the first of
    // them.
    EXPECT_EQ(cells.text(6, 2), QStringLiteral("S-2"));
    EXPECT_EQ(cells.text(6, 6), QStringLiteral("18"));
    // The last row is also the first, so neither S-1 nor the row without a number got in.
    EXPECT_EQ(cells.lastRow(), 6);
    QTest::mouseClick(w->csvButton(), Qt::LeftButton);
    EXPECT_EQ(read(QStringLiteral("Forma0672.CSV")).count("\r\n"), 6);  // three head lines, three rows
}

TEST_F(RegisterWindows, AMissingFolderOrNoTickedRowKeepsTheWindowOpen) {
    tax::VatRegisterWindow *w = openRegister("TfForma0671");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grid()->rowCount(), 1);
    // No such subfolder is created, so forming has to stop at the folder check.
    typeInto(w->edit("EditFailas"), out_.path() + QStringLiteral("/nera"));
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Klaidingas failų katalogas"));
    // The folder is put right again so that the next refusal can come only from the missing ticks.
    typeInto(w->edit("EditFailas"), out_.path());
    clickTick(w, 0);
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų nėra !"));
    // Neither refusal leaves a file behind, not even an empty one.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(find<tax::VatRegisterWindow>(), w);
}

TEST_F(RegisterWindows, TwoRegistersOpenAtOnceWriteTheirOwnRows) {
    tax::VatRegisterWindow *issued = openRegister("TfForma0672");
    tax::VatRegisterWindow *received = openRegister("TfForma0671");
    ASSERT_TRUE(issued && received);
    // "No" declines the offer to open the file, so forming ends with the file written.
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(received->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    // The issued window was opened first and then covered by the other; its rows must still be its
    // own after the received register has been formed.
    activate(issued);
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(issued->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    const QByteArray fr0671 = read(QStringLiteral("FR0671.ffdata")), fr0672 = read(QStringLiteral("FR0672.ffdata"));
    EXPECT_TRUE(fr0671.contains("<Field Name=\"E9-1\">P-10</Field>"));
    // Each file is checked for its own number and for the absence of the other register's, so rows
    // shared between the windows would show on either side.
    EXPECT_FALSE(fr0671.contains("S-1"));
    EXPECT_TRUE(fr0672.contains("<Field Name=\"E9-1\">S-1</Field>"));
    EXPECT_TRUE(fr0672.contains("<Field Name=\"E9-2\">S-2</Field>"));
    EXPECT_FALSE(fr0672.contains("P-10"));
}

// An invoice left out names itself and its reason under the counters and on
// its row; ticked by hand it goes in and its reason stays for reading.
TEST_F(RegisterWindows, TheInvoicesLeftOutAreShownWithTheirReason) {
    // This client has a name but no code. The sale after it has a number, so the client's card is
    // the only reason to leave it out. Both are inserted before the window selects its rows.
    insert("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", "Be kodo"}});
    sale(5, "S-5", "2024.03.06", 3, 24.2, 4.2);
    tax::VatRegisterWindow *w = openRegister("TfForma0672");
    ASSERT_TRUE(w);
    // Invoices left out still count as rows: S-1 and S-2 are ticked, numbers 4 and 5 are not.
    EXPECT_EQ(w->counters(), QStringList({"       4", "       2", "       2"}));
    ASSERT_TRUE(w->rejectedReasons()->isVisible());
    // "Nr." here is the FaktNr, not the document number, which invoice 4 does not have.
    EXPECT_EQ(w->rejectedReasons()->text(),
              QStringLiteral("Atmesta faktūra Nr. 4 (2024.03.05): nenurodyta dokumento serija ir Nr.\n"
                             "Atmesta faktūra Nr. 5 (2024.03.06): kliento kortelėje nenurodytas PVM mokėtojo ar "
                             "įmonės kodas."));
    QTableWidget *g = w->grid();
    EXPECT_EQ(g->item(2, 1)->toolTip(), QStringLiteral("Atmesta: nenurodyta dokumento serija ir Nr."));
    EXPECT_EQ(g->item(0, 1)->toolTip(), QString());
    // The reasons are shown in the window alone, without a prompt that would have to be answered.
    EXPECT_EQ(prompter_.texts(), QStringList());
}

// Without the form filler installed the window says so instead of offering
// to start it, and the file is written all the same.
TEST_F(RegisterWindows, AMissingFormFillerIsSaidBeforeItIsOffered) {
    process::RecordingLauncher launcher;
    // Set before the form button is clicked, as that is when the window finds out whether the
    // program can be started.
    launcher.available = false;
    process::ScopedLauncher scoped(&launcher);
    tax::VatRegisterWindow *w = openRegister("TfForma0671");
    ASSERT_TRUE(w);
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    // last() needs a non-empty list, so an absent message fails here first.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Abbyy FormFiller 2.0 programa (FormFillerLight.exe) neįdiegta: "
                                                       "suformuotą bylą atidarykite deklaravimo programa."));
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_FALSE(read(QStringLiteral("FR0671.ffdata")).isEmpty());
}

}  // namespace
