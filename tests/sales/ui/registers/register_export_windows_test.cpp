// The goods export windows of the cash registers, opened by class name and
// driven by keys and the mouse; the files and tables they leave read back.
#include "sales/invoice_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/dbf/dbf_table.h"
#include "platform/devices/simulator.h"
#include "platform/ini/ini_file.h"
#include "sales/registers/goods_export.h"
#include "sales/ui/register_export_windows.h"
#include "support/dbf_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

// Returns the first `count` lines of a golden file kept beside the test program, so the file may
// hold more lines than a test needs. readLine keeps the line ends, which makes them part of the
// comparison. A file that cannot be opened gives a text that shows up in the failed check.
QByteArray goldenLines(const char *name, int count) {
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/sales/registers/") +
            QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) return "missing golden file";
    QByteArray out;
    for (int i = 0; i < count; ++i) out += f.readLine();
    return out;
}

// Returns the raw bytes, so encoding and line ends are compared too. A file that cannot be opened
// reads as empty and fails the comparison with a golden file.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a table into one string per record with the fields joined by "|". When the table does not
// open, its error text becomes the single row, so a failed comparison says why.
QStringList rowsOf(const QString &path) {
    dbf::Table t;
    if (!t.open(path)) return {t.error()};
    QStringList out;
    for (int r = 0; r < t.recordCount(); ++r) {
        // A deleted DBF record stays in the file with a mark until the table is packed, so it is
        // skipped and row counts mean live records.
        if (t.isDeleted(r)) continue;
        QStringList f;
        for (int i = 0; i < t.fieldNames().size(); ++i) f << t.text(r, i);
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

// Saves a picture of the window when TARVEL_SHOTS names a folder and does nothing otherwise.
void shot(QWidget *w, const char *name) {
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QLatin1Char('/') + QString::fromLatin1(name) +
                       QStringLiteral(".png"));
}

// Opens the windows as a user's menu would, by class name through the form registry and inside an
// MDI area. The goods and groups are the same for all tests; register folders and tables are set
// up by the tests that need them.
class RegisterExportWindows : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The registry is one object for the whole program, so factories left by other tests are
        // cleared before these windows are registered, and cleared again in TearDown.
        core::FormRegistry::instance().clearFactories();
        sales::registerRegisterExportWindows(core::FormRegistry::instance());
        // With the table emptied, 21 and 18 are the VAT codes that exist; goods 205 below has code
        // 99, which finds no rate.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        for (auto [code, rate] : {std::pair{21, 21.0}, std::pair{18, 18.0}})
            addRow("pvm.db", {{"PVMKod", code}, {"PVMPr1", rate}, {"PVMPr2", 0}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Maistas"}});
        addRow("Lentyna.db", {{"Lnr", 5}, {"LPav", "Gėrimai"}});
        // Three goods for different cases: 100 is complete; 101 has a price of 0, a long name with
        // Lithuanian letters and a 20-digit Artikulas that must be cut for narrower fields; 205
        // has no Artikulas and sits in the other group.
        addRow("prekes.db", {{"PrKodas", 100}, {"PrPav", "Duona"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 21},
                             {"KainaSuPVM", 1.99}, {"RKaina", 1.64}, {"Artikulas", "123"}});
        addRow("prekes.db", {{"PrKodas", 101}, {"PrPav", "Šokoladas Karūna su riešutais"}, {"Vienet", "kg"}, {"LNr", 3},
                             {"PVMKodas", 18}, {"KainaSuPVM", 0.0}, {"Artikulas", "12345678901234567890"}});
        addRow("prekes.db", {{"PrKodas", 205}, {"PrPav", "Sultys"}, {"Vienet", "l"}, {"LNr", 5}, {"PVMKodas", 99},
                             {"KainaSuPVM", 3.5}});
        area_.resize(1000, 700);
        area_.show();
        QApplication::setActiveWindow(&area_);
        // Without an active window QApplication::focusWidget() is null, and the focus checks in
        // the tests would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    void TearDown() override {
        // Closing a window can save its settings into the data folder, so the windows go before
        // the base fixture does.
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        InvoiceFixture::TearDown();
    }
    // Returns null when the class is not registered or is of another type, which the tests stop
    // on. Activation and one round of events let the window place its first focus before a test
    // reads it.
    template <class W>
    W *open(const char *className) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(core::OpenRequest{QString::fromLatin1(className)}, &area_));
        if (w) {
            w->activateWindow();
            QApplication::processEvents();
        }
        return w;
    }
    QString work() const { return core::session().workFolder; }
    // Closed and freed, as the user's closing leaves them.
    void closeAll() {
        area_.closeAllSubWindows();
        // A closed window is freed by a deferred delete that waits for the event loop. Sending it
        // now makes the window gone before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    QMdiArea area_;
    // Built before factory_, which takes its address, and destroyed after it.
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
};

// Exports goods 100-101 over the file, adds goods 205 to it, then removes a line and clears the
// list.
TEST_F(RegisterExportWindows, VilkasaByKeysPreparesTheListAndSavesIt) {
    auto *w = open<sales::TfrmVilkasaPOS>("TfrmVilkasaPOS");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EditFailas->text(), QStringLiteral("c:\\imp.txt"));
    // Mode 1 starts the list anew; mode 0, used further down, keeps the lines already in the file.
    EXPECT_EQ(w->ComboBudas->currentIndex(), 1);
    QTest::keyClicks(w->EditKasa, "7");
    QTest::keyClicks(w->EditSkyrNr, "1");
    w->EditSkyrPav->setText(QStringLiteral("Parduotuvė"));  // keyClicks takes Latin letters only
    // The focus is set so that Return really leaves the field, because leaving it is what looks up
    // group 3 and fills in "Maistas".
    w->EditGrupNr->setFocus();
    QTest::keyClicks(w->EditGrupNr, "3");
    QTest::keyClick(w->EditGrupNr, Qt::Key_Return);  // the group's name is filled on leaving
    EXPECT_EQ(focus(), w->EditGrupPav);
    EXPECT_EQ(w->EditGrupPav->text(), QStringLiteral("Maistas"));
    QTest::keyClick(w->EditGrupPav, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditNuo);
    QTest::keyClicks(w->EditNuo, "100");
    QTest::keyClick(w->EditNuo, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditIki);
    QTest::keyClicks(w->EditIki, "101");
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->count(), 2);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Prekių sąrašas paruoštas eksportavimui."));
    QTest::mouseClick(w->BitBtnIssaugoti, Qt::LeftButton);
    // The path shown is c:\imp.txt, but the file is found under its bare name in the work folder.
    // The Omron window's c:\SendPLU.txt lands there the same way.
    const QString file = QDir(work()).filePath(QStringLiteral("imp.txt"));
    EXPECT_EQ(bytesOf(file), goldenLines("vilkasa_imp.txt", 2));
    shot(w, "TfrmVilkasaPOS");
    // Added to the file: its 2 lines and goods 205 again; the second line removed on "Yes".
    w->ComboBudas->setCurrentIndex(0);
    w->EditNuo->setText(QStringLiteral("205"));
    w->EditIki->setText(QStringLiteral("205"));
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    // 2 lines read back from the saved file + 1 for goods 205 = 3.
    EXPECT_EQ(w->ListBox1->count(), 3);
    w->ListBox1->setCurrentRow(1);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    prompter_.answers.push_back(core::Answer::Yes);
    QTest::mouseClick(w->BitBtnPasalinti, Qt::LeftButton);
    // Row 1 counts from 0, so the question speaks of the 2nd line. The cash desk typed as 7
    // appears in it as 0007.
    EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("Norite pašalinti 2-ąją eilutę:\n0007;VA;3;Maistas;101;")));
    EXPECT_EQ(w->ListBox1->count(), 2);
    // A group number that is no number changes nothing.
    w->EditGrupNr->setText(QStringLiteral("x"));
    // The range 205-205 is still valid, so it is the bad group number that stops the transfer, and
    // the list keeps its 2 lines.
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    EXPECT_EQ(w->ListBox1->count(), 2);
    QTest::mouseClick(w->BitBtnIstrinti, Qt::LeftButton);
    EXPECT_EQ(w->ListBox1->count(), 0);
}

TEST_F(RegisterExportWindows, OmronByKeysWritesTheFileAndKeepsItsSettings) {
    auto *w = open<sales::TfrmOmronRS28MF>("TfrmOmronRS28MF");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EditFailas->text(), QStringLiteral("SendPLU.txt"));
    EXPECT_EQ(w->EditSkyrius->text(), QStringLiteral("01"));
    w->EditPrekes->setFocus();
    // This window takes the range in a single field, "100-101", where the Vilkasa window has two.
    QTest::keyClicks(w->EditPrekes, "100-101");
    QTest::keyClick(w->EditPrekes, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditGrupe);
    // Down moves on like Return and Up moves back. On the combo box Return moves on too, and the
    // focus comes back to it from EditSkyrius by Up.
    QTest::keyClick(w->EditGrupe, Qt::Key_Down);
    EXPECT_EQ(focus(), w->ComboKaina);
    QTest::keyClick(w->ComboKaina, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditSkyrius);
    QTest::keyClick(w->EditSkyrius, Qt::Key_Up);
    EXPECT_EQ(focus(), w->ComboKaina);
    w->EditFailas->setText(QStringLiteral("c:\\SendPLU.txt"));
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas."));
    EXPECT_EQ(bytesOf(QDir(work()).filePath(QStringLiteral("SendPLU.txt"))), goldenLines("omron_sendplu.txt", 2));
    shot(w, "TfrmOmronRS28MF");
    // Changed after the export, so 02 in the ini file can have come only from the closing and not
    // from the transfer.
    w->EditSkyrius->setText(QStringLiteral("02"));
    QTest::mouseClick(w->BitBtnBaigti, Qt::LeftButton);
    // Closing may need the event loop, so the check is repeated until the area is empty; then the
    // window is freed and the ini file read.
    QTRY_VERIFY(area_.subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("OMRON", "Skyrius"), QStringLiteral("02"));
}

TEST_F(RegisterExportWindows, EuroExportByKeysFillsThePluTable) {
    QTemporaryDir folder;
    // The window finds its table through this ini entry, so the entry is written before the window
    // opens.
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder.path());
    const QString table = QDir(folder.path()).filePath(QStringLiteral("Eura_PLU.dbf"));
    // The table starts with its columns and no records: all rows found later were made by the
    // transfer.
    ASSERT_TRUE(testsupport::WriteDbf(table, {{"Nr", 'N', 6}, {"Pavadin", 'C', 20}, {"Kodas", 'C', 13}, {"Kaina", 'C', 12},
                                              {"Kiekis", 'N', 10, 3}, {"Suma", 'N', 12, 2}, {"Pozym1", 'C', 10},
                                              {"Pozym2", 'N', 8}},
                                      {}));
    auto *w = open<sales::TfEksportEuro2000T>("TfEksportEuro2000T");
    ASSERT_TRUE(w);
    w->EditPrekes->setFocus();
    QTest::keyClicks(w->EditPrekes, "100");
    QTest::keyClick(w->EditPrekes, Qt::Key_Return);
    QTest::keyClick(w->EditGrupe, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditSkyrius);
    QTest::keyClicks(w->EditSkyrius, "05");
    // Takes the code from Artikulas: 123 comes out padded with zeros to 13 digits, 0000000000123.
    QTest::mouseClick(w->RadioArtikulas, Qt::LeftButton);
    shot(w, "TfEksportEuro2000T");
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    const QStringList rows = rowsOf(table);
    // One goods is chosen, yet the table gets 2300 rows. Those without goods are filled with a
    // name made from their number, as PRK2, a code of zeros and price 0.
    ASSERT_EQ(rows.size(), 2300);
    EXPECT_EQ(rows.at(0), QStringLiteral("1|Duona|0000000000123|1.99|0.000|0.00|105003|10118"));
    EXPECT_EQ(rows.at(1), QStringLiteral("2|PRK2|0000000000000|0|0.000|0.00|1000|10118"));
    // The folder without the table: the message, nothing else.
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", work());
    // The window was not reopened, so this also shows that the folder is read from the ini file at
    // each transfer.
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nerastas eksporto failas %1/Eura_PLU.DBF").arg(work()));
}

TEST_F(RegisterExportWindows, CashManagerByKeysTransfersAndEditsTheTable) {
    QList<testsupport::DbfField> fields;
    // All columns are text, so a price reads back as it was written, 3.5 and not 3.50. The names
    // keep to the 10 characters that DBF allows.
    for (const char *f : {"LongName", "Name", "Code", "GodGroupNa", "Price", "GoodGroup", "TaxRateNam", "CurrencyNa",
                          "CashPrice", "MinAval", "MaxAval", "SupplierNa", "LoacationN", "StandName"})
        fields << testsupport::DbfField{f, 'C', 30};
    const QString table = QDir(work()).filePath(QStringLiteral("CM10_Items.dbf"));
    // One old row is there from the start; the transfer must add to it and not replace it.
    ASSERT_TRUE(testsupport::WriteDbf(table, fields, {{{QStringLiteral("Senas")}}}));
    auto *w = open<sales::TfrmKasos>("TfrmKasos");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Lentele->rowCount(), 1);
    EXPECT_EQ(w->LabelKatalogas->text(), QDir::toNativeSeparators(work()) + QStringLiteral(" kataloge."));
    EXPECT_EQ(focus(), w->EditNuo);
    QTest::keyClicks(w->EditNuo, "1");
    QTest::keyClick(w->EditNuo, Qt::Key_Return);
    // The codes 1-100 would pick goods 100 and the group 5 picks goods 205, so the row written
    // tells which condition was used.
    QTest::keyClicks(w->EditIki, "100");
    QTest::keyClick(w->EditIki, Qt::Key_Return);
    QTest::keyClicks(w->EditGrupe, "5");  // the group wins over the codes
    QTest::keyClick(w->EditGrupe, Qt::Key_Return);
    QTest::keyClick(w->EditDataNuo, Qt::Key_Return);
    QTest::keyClick(w->EditDataIki, Qt::Key_Return);
    EXPECT_EQ(focus(), w->BitBtnPerkelti);
    // Return on the focused button starts the transfer, so the whole entry works without the
    // mouse.
    QTest::keyClick(w->BitBtnPerkelti, Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenys perkelti"));
    ASSERT_EQ(w->Lentele->rowCount(), 2);
    // Goods 205 alone was added, after the old row. Its name fills both name columns and its price
    // of 3.5 both price columns.
    EXPECT_EQ(rowsOf(table).at(1),
              QStringLiteral("Sultys|Sultys|205|Gėrimai|3.5|5|PVM|LT|3.5|0|0|Supplier #1|Location #1|Stand #1"));
    shot(w, "TfrmKasos");
    // A cell edited by hand and posted; the first row deleted.
    QTableWidget *grid = w->Lentele->grid();
    // Column 11, counted from 0, is SupplierNa. The text is set in the grid, and BtnPost is
    // pressed before the table file is read for it.
    grid->setCurrentCell(1, 11);
    grid->item(1, 11)->setText(QStringLiteral("UAB Tiekėjas"));
    QTest::mouseClick(w->Lentele->findChild<QPushButton *>(QStringLiteral("BtnPost")), Qt::LeftButton);
    EXPECT_EQ(rowsOf(table).at(1).section(QLatin1Char('|'), 11, 11), QStringLiteral("UAB Tiekėjas"));
    grid->setCurrentCell(0, 0);
    QTest::mouseClick(w->Lentele->findChild<QPushButton *>(QStringLiteral("BtnDelete")), Qt::LeftButton);
    // rowsOf leaves out deleted records, so the count is 1 whether the record was marked or
    // removed.
    EXPECT_EQ(rowsOf(table).size(), 1);
    QTest::mouseClick(w->BitBtnIstrinti, Qt::LeftButton);
    EXPECT_EQ(w->Lentele->rowCount(), 0);
    // A code that is no number: the conversion message, nothing written.
    w->EditGrupe->clear();
    // The group was cleared, so the codes count again and "a" has to be converted.
    w->EditNuo->setText(QStringLiteral("a"));
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    EXPECT_EQ(w->Lentele->rowCount(), 0);
    // The wording of the conversion message is left open; the check is that success was not
    // reported.
    EXPECT_NE(prompter_.texts().last(), QStringLiteral("Duomenys perkelti"));
}

// Exchanges goods with the register's own program: PLU_exp.dbf brings the register's list in,
// PLU_imp.dbf takes the goods out, and the program is run for each direction.
TEST_F(RegisterExportWindows, RegisterProgramWindowExportsTransfersAndImports) {
    QTemporaryDir folder;
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder.path());
    const QDir dir(folder.path());
    const QList<testsupport::DbfField> fields{{"PLUCOD", 'C', 13}, {"PLUBAR", 'C', 13}, {"PLUIME", 'C', 30},
                                              {"CENA", 'N', 10, 2},  {"DPT", 'N', 2},     {"GRP", 'N', 2},
                                              {"VAT", 'C', 1},       {"KOREG", 'N', 1}};
    ASSERT_TRUE(testsupport::WriteDbf(dir.filePath(QStringLiteral("PLU_imp.dbf")), fields, {}));
    // The register program leaves the register's list when asked to EXPORT.
    const QString made = QDir(work()).filePath(QStringLiteral("exported.dbf"));
    // The register's list is built in the work folder and handed to the simulator as bytes, so
    // PLU_exp.dbf appears in the register folder only when the program is run.
    ASSERT_TRUE(testsupport::WriteDbf(made, fields,
                                      {{{QStringLiteral("100"), QStringLiteral("123"), QStringLiteral("DUONA"), 2.0, 1,
                                         1, QStringLiteral("1"), 1}}}));
    sim_.programAnswerFile = QStringLiteral("PLU_exp.dbf");
    sim_.programAnswer = bytesOf(made);
    // No program in the folder: said so, the window still opens.
    auto *none = open<sales::TfrmPrekes2Kasa>("TfrmPrekes2Kasa");
    ASSERT_TRUE(none);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nerandu kasos aparato programos."));
    EXPECT_TRUE(sim_.journal().isEmpty());
    // Frees the first window, so the next one goes through its opening again, this time with the
    // program in place.
    closeAll();
    // An empty file is enough: the window looks for its presence, and the simulator records the
    // run without starting anything.
    QFile program(dir.filePath(QStringLiteral("importer.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();

    auto *w = open<sales::TfrmPrekes2Kasa>("TfrmPrekes2Kasa");
    ASSERT_TRUE(w);
    EXPECT_EQ(sim_.journal(), QStringList{R"(RunAndWait("importer.exe", "EXPORT", true))"});
    // The single row is goods 100 from the simulator's answer, read in after the EXPORT run.
    EXPECT_EQ(w->Eksportas->rowCount(), 1);
    EXPECT_EQ(focus(), w->EditPrekes);
    QTest::keyClicks(w->EditPrekes, "100-205");
    QTest::keyClick(w->EditPrekes, Qt::Key_Return);
    EXPECT_EQ(focus(), w->EditSkyrius);
    QTest::keyClick(w->EditSkyrius, Qt::Key_Escape);  // Escape moves back
    EXPECT_EQ(focus(), w->EditPrekes);
    QTest::keyClick(w->EditPrekes, Qt::Key_Down);
    w->EditSkyrius->selectAll();
    QTest::keyClicks(w->EditSkyrius, "12");
    QTest::keyClick(w->EditSkyrius, Qt::Key_Return);
    w->EditGrupe->selectAll();
    QTest::keyClicks(w->EditGrupe, "150");
    QTest::mouseClick(w->CheckSuPVM, Qt::LeftButton);
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    // The transfer brings values that are too large down to the highest it takes, department 12 to
    // 9 and group 150 to 99, and writes them back into the fields.
    EXPECT_EQ(w->EditSkyrius->text(), QStringLiteral("9"));
    EXPECT_EQ(w->EditGrupe->text(), QStringLiteral("99"));
    // Goods 100 is already in the register's list, so its row keeps the register's price 2.00 and
    // department and group 1, not 1.99 and 9 and 99. The new goods 101 and 205 take the typed
    // values and upper-case names; the 20 digits of 101 are cut to 13, and 205 has no barcode.
    EXPECT_EQ(rowsOf(dir.filePath(QStringLiteral("PLU_imp.dbf"))),
              (QStringList{QStringLiteral("100|123|DUONA|2.00|1|1|1|1"),
                           QStringLiteral("101|1234567890123|ŠOKOLADAS KARŪNA SU RIEŠUTAIS|0.00|9|99|1|1"),
                           QStringLiteral("205||SULTYS|3.50|9|99|1|1")}));
    EXPECT_EQ(w->Importas->rowCount(), 3);
    shot(w, "TfrmPrekes2Kasa");
    QTest::mouseClick(w->BitBtnAktyvuoti, Qt::LeftButton);
    EXPECT_EQ(sim_.journal().last(), QStringLiteral(R"(RunAndWait("importer.exe", "IMPORT", true))"));
    // An empty department: its message and the focus there.
    w->EditSkyrius->clear();
    // The transfer stops at the empty department and puts the focus there, so the user can type it
    // at once.
    QTest::mouseClick(w->BitBtnPerkelti, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Pasirinkite prekių skyrių !!!"));
    EXPECT_EQ(focus(), w->EditSkyrius);
    QTest::mouseClick(w->CheckTerminalas, Qt::LeftButton);
    QTest::mouseClick(w->BitBtnPasalinti, Qt::LeftButton);
    EXPECT_EQ(w->Importas->rowCount(), 0);
    EXPECT_EQ(w->Eksportas->rowCount(), 0);
    closeAll();
    // The default is false, so true can only come from the file, where the ticked box was saved by
    // the time the window closed.
    EXPECT_TRUE(ini::IniFile(pdbPath()).readBool("KasosAp", "TerminalServeris", false));
}

}  // namespace
