/*
 * Drives the register payment windows by keys and mouse against a simulated device, then checks
 * the calls, commands and invoice fields that come of it. RegisterWindows prepares the VAT codes,
 * the settings and the simulator; Euro2000tWindow adds two registers and a program answer given
 * beforehand. Some tests open a payment window directly, others press Alt+K in an invoice and, for
 * a modal window, answer it from a timer. The worked lines and the calls expected for them are
 * shared, so a change to one line alters the calls, totals and change amounts in several tests.
 */
#include "sales/invoice_fixture.h"
#include "sales/registers/receipt_test_lines.h"

#include "core/open_request.h"
#include "platform/devices/simulator.h"
#include "sales/open_requests.h"
#include "sales/registers/sa97_receipt.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/invoice_window_steps.h"
#include "sales/ui/line_grids.h"
#include "sales/ui/register_windows.h"
#include "platform/ini/ini_file.h"
#include "support/dbf_writer.h"
#include "platform/text/cp1257.h"
#include "sales/registers/euro2000t_receipt.h"

#include "core/clock.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using sales::LineRow;
using sales::registers::Sa97Receipt;

// Takes the name before the code, while ReceiptLine wants the code first; the two are swapped here
// and the other arguments pass in the same order.
LineRow line(const QString &name, int code, int vat, double price, double qty, double proc, double sum,
             double vatSum) {
    return salestest::ReceiptLine(code, name, vat, price, qty, proc, sum, vatSum);
}

// The receipt comes to 34.70: 20.00 + 4.20 VAT, then 6.00 at 0 %, then 4.50, which is 5.00 less 10
// %. The first line has its VAT on top; the last has it inside, 4.50 * 15 / 115 = 0.59, so it adds
// nothing more.
const QList<LineRow> kWorkedLines{line(QStringLiteral("Šokoladas Karūna"), 1, 21, 10.00, 2, 0, 20.00, 4.20),
                                  line(QStringLiteral("Duona"), 2, 0, 1.50, 4, 0, 6.00, 0),
                                  line(QStringLiteral("Žurnalas"), 3, 15, 5.00, 1, -10, 4.50, 0.59)};

// The register gets prices with VAT and after the discount: (20.00 + 4.20) / 2 = 12.1 a unit, and
// 4.5 for the discounted line. These are the calls up to the wait for money; each test appends the
// ending it expects.
const QStringList kReceiptCalls{
    R"(Init("COM1", 9600, 4))",
    R"(Display("     Pasiruosta       spausdinti  ceki"))",
    "FBegin()",
    R"(FOperation("Šokoladas Karūna", "2", 12.1, 0))",
    R"(FOperation("Duona", "4", 1.5, 0))",
    R"(FOperation("Žurnalas", "1", 4.5, 0))",
    R"(Display("  SUMA APMOKEJIMUI        34.70 EUR"))",
};

class RegisterWindows : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Code 21 has its rate in PVMPr1 and code 15 in PVMPr2. That is the difference between the
        // worked lines: 21 % is added to the sum, 15 % is already in it.
        setVat(21, 21, 0);
        setVat(0, 0, 0);
        setVat(15, 0, 15);
        core::companySettings().currencySign = "EUR";
        core::companySettings().PossaCom = "COM1";
        core::companySettings().company.Pard_Kain = 2;
    }
    // Updates the row if the code exists and inserts it otherwise, so a derived fixture can call
    // it again for the same code and replace the rates rather than add a second row.
    void setVat(int code, double pr1, double pr2) {
        const testsupport::FieldValues values{{"PVMKod", code}, {"PVMPr1", pr1}, {"PVMPr2", pr2}};
        if (!testsupport::UpdateRow(dataFolder(), "pvm.db", {code}, values))
            testsupport::InsertRow(dataFolder(), "pvm.db", values);
    }
    // Gives a shown window whose receipt lines have been sent and which is waiting for money. The
    // receipt is started first and then owned by the window. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<sales::TFPOSSA> readyWindow() {
        auto r = std::make_unique<Sa97Receipt>(sales::registers::Sa97SetupFor(kWorkedLines, dataFolder()));
        EXPECT_TRUE(r->Start());
        auto w = std::make_unique<sales::TFPOSSA>(std::move(r));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The amount edit is enabled only once the window is ready for payment; keys sent to a
        // disabled edit would be lost.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->EditMoketi->isEnabled(); }));
        return w;
    }

    // Declared before factory_, which holds its address: members are destroyed in reverse order,
    // so the factory goes first and never points to a dead simulator.
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
};

TEST_F(RegisterWindows, TheSa97WindowSendsTheLinesAndTakesTheCashTypedIn) {
    auto w = readyWindow();
    EXPECT_EQ(sim_.journal(), kReceiptCalls);
    EXPECT_EQ(w->LabelSuma->text(), "34.70 EUR");
    EXPECT_EQ(w->ProgressBar1->value(), 3);
    EXPECT_TRUE(w->BitBtnAnuliuoti->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->EditMoketi);
    EXPECT_FALSE(w->BitBtnMoketi->isEnabled());  // nothing typed yet
    QTest::keyClicks(w->EditMoketi, "5x0");      // the letter is refused
    EXPECT_EQ(w->EditMoketi->text(), "50");
    EXPECT_EQ(w->LabelGraza->text(), "15.30 EUR");
    EXPECT_TRUE(w->BitBtnMoketi->isEnabled());
    QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
    QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
    EXPECT_FALSE(w->BitBtnMoketi->isEnabled());  // an empty edit cannot pay
    // A typed comma becomes a point. The amount equals the total exactly, so the change is 0.00
    // and not the bare caption.
    QTest::keyClicks(w->EditMoketi, "34,7");
    EXPECT_EQ(w->EditMoketi->text(), "34.7");
    EXPECT_EQ(w->LabelGraza->text(), "0.00 EUR");
    // Typing 0 makes 34.70, and two Backspaces are needed to get below the total, since 34.7 would
    // still be enough.
    QTest::keyClicks(w->EditMoketi, "0");
    QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
    QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
    EXPECT_EQ(w->LabelGraza->text(), "GRĄŽA");  // 34 is too little
    EXPECT_FALSE(w->BitBtnMoketi->isEnabled());
    QTest::keyClick(w->EditMoketi, Qt::Key_Return);  // refused: nothing sent
    EXPECT_EQ(sim_.journal(), kReceiptCalls);
    // Selects what is left of the earlier amount, so that 3450 replaces it instead of being added
    // to its end.
    QTest::keyClick(w->EditMoketi, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->EditMoketi, "3450");
    QTest::keyClick(w->EditMoketi, Qt::Key_Return);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    // Ffinish gets the amount tendered, 3450, and not the total of 34.70; the connection is closed
    // after it.
    EXPECT_EQ(sim_.journal(), (kReceiptCalls + QStringList{R"(Ffinish(3450, 0, "Grynais", 0))", "Close()"}));
}

// The receipt is already begun when the window waits for money, so leaving without payment has to
// send FCancel before Close, and no Ffinish.
TEST_F(RegisterWindows, TheSa97WindowClosedByEscapeCancelsTheReceipt) {
    auto w = readyWindow();
    QTest::keyClick(w->EditMoketi, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sim_.journal(), (kReceiptCalls + QStringList{"FCancel()", "Close()"}));
}

TEST_F(RegisterWindows, TheSa97WindowPaysByMouse) {
    auto w = readyWindow();
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TFPOSSA.png");
    QTest::keyClicks(w->EditMoketi, "40");
    QTest::mouseClick(w->BitBtnMoketi, Qt::LeftButton);
    // Skips the seven calls of kReceiptCalls; the 7 has to follow if that list grows or shrinks.
    EXPECT_EQ(sim_.journal().mid(7), (QStringList{R"(Ffinish(40, 0, "Grynais", 0))", "Close()"}));
}

TEST_F(RegisterWindows, AltKInTheInvoiceRingsUpItsLinesOnTheSa97) {
    // The setting picks the register kind: 1 opens the SA97 window here, while the tests below use
    // 0 for the command files, 2 for the Euro-2000T and 4 for the kind that does nothing.
    core::companySettings().KasosAparatas = 1;
    core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
    req.NewRecordRequested = true;
    sales::TPardavimas inv(req);
    // The invoice lives on the stack, so closing it must not delete it.
    inv.setAttribute(Qt::WA_DeleteOnClose, false);
    inv.model().setLines(kWorkedLines);
    inv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inv));
    bool answered = false;
    // Alt+K does not return until the modal window is closed, so the answer is queued beforehand
    // and runs inside that window's event loop. An ASSERT in the lambda leaves only the lambda;
    // the flag answered shows that it ran to its end.
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<sales::TFPOSSA *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->EditMoketi->isEnabled(); }));
        QTest::keyClicks(dlg->EditMoketi, "50");
        EXPECT_EQ(dlg->LabelGraza->text(), "15.30 EUR");
        QTest::keyClick(dlg->EditMoketi, Qt::Key_Return);
        answered = true;
    });
    QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(answered);
    EXPECT_EQ(sim_.journal(), (kReceiptCalls + QStringList{R"(Ffinish(50, 0, "Grynais", 0))", "Close()"}));
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(RegisterWindows, TheVilkasaKindDoesNothing) {
    core::companySettings().KasosAparatas = 4;
    core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
    req.NewRecordRequested = true;
    sales::TPardavimas inv(req);
    inv.setAttribute(Qt::WA_DeleteOnClose, false);
    // The invoice has lines, so the silence comes from the register kind and not from an empty
    // receipt.
    inv.model().setLines(kWorkedLines);
    QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(sim_.calls.isEmpty());
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(RegisterWindows, AltKOfTheCommandFileKindAsksTheRegisterFirst) {
    core::companySettings().KasosAparatas = 0;
    QTemporaryDir folder;
    // The folder has to exist, otherwise Alt+K would stop at the message about a missing folder
    // and never ask for the register.
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder.path());
    core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
    req.NewRecordRequested = true;
    sales::TPardavimas inv(req);
    inv.setAttribute(Qt::WA_DeleteOnClose, false);
    inv.model().setLines(kWorkedLines);
    QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);  // the register prompt cancelled
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked.front().caption, "Nurodykite !");
    // Cancelling the prompt leaves no command file behind in the folder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RegisterWindows, TheDaysReceiptsAreTakenOverFromPageKitaByKeys) {
    // Artikulas 1001 is the PLU of both exported receipts, which ties their sales to these goods.
    addRow("prekes.db", {{"PrKodas", 1}, {"PrPav", "Šokoladas"}, {"Vienet", "vnt"}, {"PVMKodas", 21},
                         {"Artikulas", "1001"}});
    // Number 2 with identity 000123 matches the export's ecr 2 and ecrid 123, which is numeric
    // there and so has no leading zeros.
    addRow("KasosAp.db", {{"KasosNr", 2}, {"KasosID", "000123"}});
    QTemporaryDir folder;
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder.path());
    ASSERT_TRUE(testsupport::WriteDbf(QDir(folder.path()).filePath("export.dbf"),
                                      {{"ecr", 'N', 4}, {"ecrid", 'N', 8}, {"date", 'C', 8}, {"Bon", 'N', 8},
                                       {"TOTAL", 'N', 12, 2}, {"QTY", 'N', 12, 3}, {"PLU", 'C', 13}},
                                      {{{2, 123, "20240315", 5, 12.10, 1, "1001"}},
                                       {{2, 123, "20240315", 6, 24.20, 2, "1001"}}}));
    // The receipts' prices are written with KoreguotiKaina or without it;
    // without it they then take no typing.
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        core::companySettings().KoreguotiKaina = adjust;
        prompter_.asked.clear();
        core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
        req.NewRecordRequested = true;
        sales::TPardavimas inv(req);
        inv.setAttribute(Qt::WA_DeleteOnClose, false);
        inv.show();
        inv.activateWindow();
        // Keyboard focus is checked below, and focusWidget() reports it only for an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&inv));
        // The page is found by its caption, so its position may change; its edits must be visible
        // before they can take the focus.
        for (int i = 0; i < inv.TabbedNote->count(); ++i)
            if (inv.TabbedNote->tabText(i) == "Kita") inv.TabbedNote->setCurrentIndex(i);
        // A register not in the dictionary is refused and keeps the focus.
        inv.EditKasosNr->setFocus();
        QTest::keyClicks(inv.EditKasosNr, "9");
        QTest::keyClick(inv.EditKasosNr, Qt::Key_Tab);
        EXPECT_EQ(prompter_.texts(), QStringList{"Toks Kasos aparatas neužregistruotas !!!"});
        EXPECT_EQ(QApplication::focusWidget(), inv.EditKasosNr);
        QTest::keyClick(inv.EditKasosNr, Qt::Key_Backspace);
        QTest::keyClicks(inv.EditKasosNr, "2");
        QTest::keyClick(inv.EditKasosNr, Qt::Key_Tab);
        EXPECT_EQ(inv.LabelKasosID->text(), "000123");
        inv.EditCekisNr->setFocus();
        // The letter z in place of a receipt number takes the whole day: receipts 5 and 6 both
        // come in, the number then reads 0 and the comment names a Z-ataskaita.
        QTest::keyClicks(inv.EditCekisNr, "z");
        inv.EditCekisData->setFocus();
        QTest::keyClicks(inv.EditCekisData, "2024.03.15");
        QTest::keyClick(inv.EditCekisData, Qt::Key_Tab);
        // Drops the refusal of register 9, so that only the message of the takeover is compared.
        prompter_.asked.clear();
        QTest::mouseClick(inv.bbSukurtiCeki, Qt::LeftButton);
        EXPECT_EQ(prompter_.texts(), QStringList{"Kasos čekio (-ių) perkėlimas baigtas."});
        EXPECT_EQ(inv.model().lines().size(), 2);
        EXPECT_EQ(inv.EditCekisNr->text(), "0");
        EXPECT_EQ(inv.EditKomentaras->text(), "Kasa: 2 [000123], Z-ataskaita  2024.03.15");
        EXPECT_EQ(inv.model().registerReceipts.headers.size(), 2);
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            inv.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TPardavimas_Kita.png");
        sales::LineGridView *g = inv.LinesGrid[0];
        EXPECT_EQ(g->displayText(0, sales::LineField::Kaina), "12.10");  // no goods price: 12.10 / 1
        EXPECT_EQ(salestest::typeOverPrice(inv, 0, "5"), adjust ? "5.00" : "12.10");
        inv.model().changed = false;
    }
}

// The Euro-2000T: 10.00 x 2 at 21 % (24.20) and 1.50 x 4 at 0 % (6.00) make
// 30.20 with 4.20 VAT; the register answers receipt 57 with those totals
// (3020; 2420 + 600; 420).
class Euro2000tWindow : public RegisterWindows {
protected:
    void SetUp() override {
        RegisterWindows::SetUp();
        // Replaces the rates the base fixture gave code 21, now filling both rate fields.
        setVat(21, 21, 21);
        addRow("KasosAp.db", {{"KasosNr", 1}, {"KasosID", "000123"}});
        addRow("KasosAp.db", {{"KasosNr", 2}, {"KasosID", "000456"}});
        ASSERT_TRUE(program_.isValid());
        programPath_ = QDir(program_.path()).filePath("dialow.exe");
        // Opening for writing creates an empty file, enough for the path to exist; the simulator
        // supplies the answer instead of running it.
        QFile f(programPath_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The receipt number is the part of 57.1 before the point, and the sums are in cents: 3020
        // is 30.20.
        sim_.programAnswer = QByteArray("fk 0000 00 00 57.1\r\nft 0000 00 00 3020 2420 600 420 0 0 0 0 0 0\r\n");
        core::companySettings().KasosAparatas = 2;
    }
    // Opens the settings file anew at each call, so it sees what the window has just written.
    QString setting(const QString &key) { return ini::IniFile(pdbPath()).readString("FAKTURA_NUO", key); }

    QTemporaryDir program_;
    QString programPath_;
    // Leaves out the third line with VAT inside, so the total is 24.20 + 6.00 = 30.20.
    const QList<LineRow> lines_{kWorkedLines.mid(0, 2)};
};

TEST_F(Euro2000tWindow, AltKPaysByCardAndWritesTheReceiptBack) {
    ini::IniFile(pdbPath()).writeString("FAKTURA_NUO", "KasosPrograma", programPath_);
    core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
    req.NewRecordRequested = true;
    sales::TPardavimas inv(req);
    inv.setAttribute(Qt::WA_DeleteOnClose, false);
    inv.model().setLines(lines_);
    // The totals, and the VAT edit below, are set to what the register will answer, 26.00 + 4.20 =
    // 30.20; the prompter is expected to stay empty at the end.
    inv.model().totals.net = 26.00;
    inv.model().totals.vat = 4.20;
    inv.model().totals.gross = 30.20;
    inv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inv));
    inv.EditPVM->setText("4.20");
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<sales::TFPOSSAX *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GroupBoxParametrai->isVisible());  // a program is set
        EXPECT_EQ(dlg->ComboBoxKasa->currentText(), "1(000123)");
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->EditMoketi->isEnabled(); }));
        EXPECT_EQ(dlg->LabelSuma->text(), "30.20 EUR");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg->EditMoketi; }));
        EXPECT_TRUE(dlg->RadioGrynais->isChecked());
        EXPECT_FALSE(dlg->RadioKreditas->isVisible());
        QTest::keyClicks(dlg->EditMoketi, "5x0");
        EXPECT_EQ(dlg->EditMoketi->text(), "50");
        EXPECT_EQ(dlg->LabelGraza->text(), "19.80 EUR");
        QTest::mouseClick(dlg->SpeedButtonParametrai, Qt::LeftButton);
        EXPECT_TRUE(dlg->GroupBoxParametrai->isVisible());
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            dlg->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TFPOSSAX.png");
        // On its round mark: the button is wider than its caption.
        QTest::mouseClick(dlg->RadioKortele, Qt::LeftButton, {}, QPoint(8, dlg->RadioKortele->height() / 2));
        EXPECT_TRUE(dlg->RadioKortele->isChecked());
        dlg->EditMoketi->setFocus();
        QTest::keyClick(dlg->EditMoketi, Qt::Key_Return);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        answered = true;
    });
    QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(sim_.journal(), QStringList{R"(RunAndWait("dialow.exe", "-f struct.inp -o struct.out", true))"});
    // Compared as bytes because the name goes out in code page 1257. The price sent is 10, without
    // VAT, where the SA97 is sent 12.1 for the same line.
    EXPECT_EQ(sim_.programCommands,
              QByteArray("nt \" \"\r\nfo \"") + text::toCp1257("Šokoladas Karūna") +
                  "\" 2 10 0x00\r\nfo \"Duona\" 4 1.5 0x02\r\nfk\r\nft\r\nff \" \" 50 0x01\r\n")
        << sim_.programCommands.toStdString();
    // The program's answer holds no date, so the receipt is dated by the program's own clock.
    const QString today = core::today().toString("yyyy.MM.dd");
    EXPECT_EQ(inv.EditKasosNr->text(), "1");
    EXPECT_EQ(inv.EditCekisNr->text(), "57");
    EXPECT_EQ(inv.EditCekisData->text(), today);
    EXPECT_EQ(inv.model().header.CekisNr, 57);
    EXPECT_EQ(inv.model().header.KasosNr, 1);
    EXPECT_TRUE(inv.GrazaLabel->isVisible());
    // The change, 50 - 30.20, stays readable on the invoice after the payment window has closed.
    EXPECT_EQ(inv.GrazaLabel->text(), "19.80 EUR");
    EXPECT_EQ(setting("KasosNr"), "1");
}

TEST_F(Euro2000tWindow, BaigtiClosesWithoutRunningTheRegisterAndKeepsTheChoices) {
    auto receipt = std::make_unique<sales::registers::Euro2000tReceipt>(
        sales::registers::Euro2000tSetupFor(lines_, dataFolder(), pdbPath()));
    sales::TFPOSSAX w(std::move(receipt), {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.GroupBoxParametrai->isVisible());  // no program yet
    EXPECT_FALSE(w.BitBtnMoketi->isEnabled());
    QTest::keyClick(w.EditMoketi, Qt::Key_Return);  // nothing typed: refused
    EXPECT_TRUE(w.isVisible());
    w.ComboBoxKasa->setFocus();
    // Down moves from register 1 to 2, and the choice is stored at once, before the window is
    // closed.
    QTest::keyClick(w.ComboBoxKasa, Qt::Key_Down);
    EXPECT_EQ(setting("KasosNr"), "2");
    w.EditPrograma->setFocus();
    QTest::keyClicks(w.EditPrograma, programPath_);
    QTest::mouseClick(w.BitBtnBaigti, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // The typed program path is kept although the window ends as rejected, and the register was
    // never called.
    EXPECT_EQ(setting("KasosPrograma"), programPath_);
    EXPECT_TRUE(sim_.calls.isEmpty());
}

TEST_F(Euro2000tWindow, NoRegisterInTheDictionaryShowsNoWindow) {
    // Removes both registers added by SetUp. With none to choose from, Run tells the user and
    // returns false.
    testsupport::RemoveAllRows(dataFolder(), "KasosAp.db");
    EXPECT_FALSE(sales::TFPOSSAX::Run(lines_, dataFolder(), pdbPath(), {}, nullptr));
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra kasos aparato identifikacijos numerio."});
}

}  // namespace
