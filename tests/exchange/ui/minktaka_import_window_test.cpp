// The MinkTaka import by keys and mouse: the file typed, Tab to "Atrinkti",
// the service code typed ('+' opens the goods list), "Reklama" clicked,
// Enter on "Atrinkti" stages one invoice (its refusals in front on
// "Klaidos"), Enter on "Suformuoti dokumentus" forms it (message 35); the
// file and code remembered when the window opens again. Between the two
// steps the staged date, name and document number are typed over in the
// grid (a date that is no date refused, the old one kept) and formed so.
#include "exchange/ui/sales_file_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each key goes where a person's would: to the widget with the focus (the
// cell editor once a key opened it).
void typeKeys(const QString &text) {
    // The focus is asked again for every character. The first key goes to the grid and opens the
    // cell editor, which then takes the focus and gets the rest. Sending the whole text to one
    // widget would miss that change. The window must be active, or there is no focus widget to
    // send to.
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// Seeds what a sales import has to find: a buyer known by company code, a service with its sales
// account and VAT rate, and one earlier sale. That sale sets the next number and makes one
// document in the first test a duplicate. Both tests build the window directly, stage a text file
// and form it; the second edits the staged row in between.
class MinkTakaImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // A fixed day keeps dates that the window fills in by itself the same on each run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "5000", "4492"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        // Service 30 leads to account 5000 through group 4 and to the 21 percent rate through VAT
        // code 1.
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Reklama"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // The company code 222222222 is the one written in the import files, and account 2410
        // belongs to this buyer.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "222222222"},
                            {"Ksask1", "2410"}});
        // Number 300 makes the next sale 301, and the document number MT-2 is now taken.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}, {"DokumentoNr", "MT-2"}});
    }
    void TearDown() override {
        // The picker is shared by windows and outlives the form, so it is destroyed before the
        // session ends.
        core::destroyPickListWindow();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Must follow the prompter in the declarations: it is then destroyed first, before the object
    // it points to.
    core::ScopedPrompter scope_{&prompter_};
};

// The whole way by keys with two documents, of which one is refused. It also checks how the grid
// shows the tick column and what a new window remembers.
TEST_F(MinkTakaImportWindowTest, SelectedAndFormedByKeys) {
    const QString path = work_.filePath(QStringLiteral("minktaka.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is written in code page 1257, since the buyer's name has a Lithuanian letter,
        // and the amounts use a decimal comma. MT-2 repeats the document number of the seeded
        // sale.
        f.write(text::toCp1257(QStringLiteral("MT-1;2024.03.10;Jonas;100,00;21;21,00;;Reklama kovas;UAB Pirkėjas;222222222;\r\n"
                                              "MT-2;2024.03.10;Jonas;50,00;21;10,50;;Reklama kovas;UAB Pirkėjas;222222222;\r\n")));
    }
    {
        exchange::TfImportMinkTaka w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Pardavimų importas "));
        // The first layout is the default, so the other one has to be clicked below.
        EXPECT_TRUE(w.layoutButton(0)->isChecked());

        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.selectButton());
        QTest::keyClick(w.selectButton(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.goodsEdit());
        // Plus opens the goods list and is not meant as input; the code typed afterwards must be
        // just 30.
        QTest::keyClick(w.goodsEdit(), Qt::Key_Plus);
        ASSERT_TRUE(core::pickListWindow().isVisible());
        EXPECT_EQ(core::pickListWindow().kind(), 7);
        // Closed without a choice, then the form is made active again so that the keys reach it.
        core::pickListWindow().hide();
        w.activateWindow();
        w.goodsEdit()->setFocus();
        QTest::keyClicks(w.goodsEdit(), QStringLiteral("30"));
        QTest::mouseClick(w.layoutButton(1), Qt::LeftButton);
        EXPECT_TRUE(w.layoutButton(1)->isChecked());

        w.selectButton()->setFocus();
        QTest::keyClick(w.selectButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti.")});
        // Only MT-1 is staged, as MT-2 was refused.
        EXPECT_EQ(w.salesGrid()->model()->rowCount(), 1);
        // The staged row already shows its future number, 300 + 1.
        EXPECT_EQ(w.salesGrid()->model()->index(0, 0).data().toString(), QStringLiteral("301"));
        {
            // "Formuoti" is a tick, not a number, and only Space turns it over.
            const QAbstractItemModel *m = w.salesGrid()->model();
            // The column is found by its heading rather than by a fixed position; -1 means not
            // found and stops the test below.
            int tick = -1;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Formuoti")) tick = c;
            ASSERT_GE(tick, 0);
            // The tick is kept under the check state role, set from the start.
            EXPECT_EQ(m->index(0, tick).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            // With no display value, the cell draws the tick alone and no 0 or 1 beside it.
            EXPECT_FALSE(m->index(0, tick).data().isValid());
            // A cell that is not editable opens no editor, so typed characters cannot change the
            // tick.
            EXPECT_FALSE(m->flags(m->index(0, tick)) & Qt::ItemIsEditable);
        }
        // The page with the refusals has come to the front by itself.
        EXPECT_EQ(w.pages()->currentIndex(), 1);
        // The protocol gives the line in the file and the document number that already exists.
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("2 eilutė: Pardavimo faktūra jau yra: MT-2"));

        w.formButton()->setFocus();
        QTest::keyClick(w.formButton(), Qt::Key_Return);
        // Only the last message is compared, because the one about selection is still in the list.
        // The rejected count is 0 although MT-2 was refused: that happened while selecting, and
        // this counts the forming step.
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {301});
        ASSERT_TRUE(sale.has_value());
        // The sum is stored with VAT: 100.00 + 21.00.
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);
        EXPECT_DOUBLE_EQ(sale->number("PVMSu"), 21.0);
        // The picture is optional and changes none of the checks.
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportMinkTaka.png"));
        w.close();
    }
    // Built anew after the first window is gone, so both values come from the settings.
    exchange::TfImportMinkTaka again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_EQ(again.goodsEdit()->text(), QStringLiteral("30"));
}

// Shows that what is typed in the grid, not what stood in the file, is written on forming. A wrong
// date is tried first, then three cells are typed over in a row with Enter moving between them.
TEST_F(MinkTakaImportWindowTest, StagedValuesTypedOverInTheGrid) {
    const QString path = work_.filePath(QStringLiteral("minktaka.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A single document with no earlier sale under its number, so that staging gives exactly
        // one row.
        f.write(text::toCp1257(QStringLiteral("MT-1;2024.03.10;Jonas;100,00;21;21,00;;Reklama kovas;UAB Pirkėjas;222222222;\r\n")));
    }
    exchange::TfImportMinkTaka w(dataFolder(), pdbPath());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.fileEdit()->setFocus();
    QTest::keyClicks(w.fileEdit(), path);
    w.goodsEdit()->setFocus();
    QTest::keyClicks(w.goodsEdit(), QStringLiteral("30"));
    // The same layout as in the first test; it has to be chosen before selecting, since the file
    // is read then.
    QTest::mouseClick(w.layoutButton(1), Qt::LeftButton);
    w.selectButton()->setFocus();
    QTest::keyClick(w.selectButton(), Qt::Key_Return);
    // An assertion, because the steps after it need a staged row.
    ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti.")});
    QTableView *grid = w.salesGrid();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 1);
    // Remembered as shown, so the check after the refusal does not rely on how the date is
    // formatted.
    const QString stagedDate = m->index(0, 1).data().toString();

    // A date that is no date: refused, the staged one kept.
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, 1));
    // Drops the message about selection, so the next comparison sees the refusal alone.
    prompter_.asked.clear();
    // February 2024 has 29 days, so the 30th has the right form but is no date.
    typeKeys(QStringLiteral("2024.02.30"));
    // Enter goes to whatever has the focus, here the cell editor, and so ends the editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ")});
    EXPECT_EQ(m->index(0, 1).data().toString(), stagedDate);
    // The current cell does not move on after a refusal, so the next typing corrects the same
    // date.
    EXPECT_EQ(grid->currentIndex(), m->index(0, 1));

    // The number, the client and the sum stay as selected.
    for (int c : {0, 2, 5, 7}) EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;

    // Date, name and document number typed over; Enter goes on to the next.
    typeKeys(QStringLiteral("2024.03.12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter jumps from column 1 to column 3, as column 2 cannot be edited.
    EXPECT_EQ(grid->currentIndex(), m->index(0, 3));
    typeKeys(QStringLiteral("UAB Naujas"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The name and the document number stand side by side, so this step goes just one column on.
    EXPECT_EQ(grid->currentIndex(), m->index(0, 4));
    typeKeys(QStringLiteral("MT-9"));
    // The last value also has to be confirmed by Enter before the focus goes to the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    w.formButton()->setFocus();
    QTest::keyClick(w.formButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    // The number is still 301: editing the row has not changed the key it is stored under.
    const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {301});
    ASSERT_TRUE(sale.has_value());
    // The typed date is stored in place of the 2024.03.10 from the file.
    EXPECT_EQ(sale->date("FaktD"), QDate(2024, 3, 12));
    EXPECT_EQ(sale->text("TPav"), QStringLiteral("UAB Naujas"));
    EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("MT-9"));
    // The sum was not editable and is the same 121 as in the first test.
    EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);
    w.close();
}

}  // namespace
