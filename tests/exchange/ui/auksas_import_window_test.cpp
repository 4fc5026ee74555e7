// The Auksas import by keys: the goods code and the debt account typed ('+'
// in the account opens the chart), the invoices file, Tab to its
// "Importuoti" and Enter: one invoice formed, message 35; again: the
// protocol and message 43; the four settings remembered.
#include "exchange/ui/auksas_import_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture with the smallest set of linked rows from which an invoice can be formed: chart
// accounts, a customer, a department, a goods group, one service and its VAT code.
class AuksasImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        // Emptied first so that the codes added below are the only ones present and the first sale
        // gets key 1.
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "5000", "4492"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The invoice line carries this 111111111 in its third field. Its name field is just
        // "UAB", so the code is what links the line to the customer.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111111111"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // The accounts are reached through the goods: service 20 points by LNr to group 4 with
        // sales account 5000, and by PVMKodas to VAT code 1 with 21 percent and account 4492.
        // Leaving out a row breaks that chain.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Paslauga"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
    }
    void TearDown() override {
        // The chart opened by '+' is a shared window, so it is destroyed here while the session is
        // still running.
        core::destroyPickListWindow();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    // Must stay above scope_, which is given its address and has to be destroyed first.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(AuksasImportWindowTest, InvoicesImportedByKeys) {
    const QString path = work_.filePath(QStringLiteral("sf.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One invoice without a heading line: 100.00 plus 21.00 VAT gives the 121.0 expected in
        // Suma.
        f.write("SF5;2024.03.05;111111111;UAB;100.00;21.00;;1;\r\n");
    }
    {
        exchange::TfImportAuksas w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importas iš programos 'Auksas'"));

        w.debtAccountEdit()->setFocus();
        // The plus opens the chart and leaves no character in the box: the account typed
        // afterwards is remembered as exactly "2410".
        QTest::keyClick(w.debtAccountEdit(), Qt::Key_Plus);
        ASSERT_TRUE(core::pickListWindow().isVisible());
        EXPECT_EQ(core::pickListWindow().kind(), 4);
        core::pickListWindow().hide();
        // Hiding the list does not by itself bring the focus back, so the window is activated and
        // the box focused again before typing.
        w.activateWindow();
        w.debtAccountEdit()->setFocus();
        QTest::keyClicks(w.debtAccountEdit(), QStringLiteral("2410"));
        w.goodsEdit()->setFocus();
        QTest::keyClicks(w.goodsEdit(), QStringLiteral("20"));
        w.invoicesEdit()->setFocus();
        QTest::keyClicks(w.invoicesEdit(), path);
        QTest::keyClick(w.invoicesEdit(), Qt::Key_Tab);
        // Tab from the invoices file has to land on that file's own button; otherwise the Enter
        // below would prove nothing about the key path.
        ASSERT_EQ(w.focusWidget(), w.invoicesButton());
        QTest::keyClick(w.invoicesButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(sale.has_value());
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);

        QTest::keyClick(w.invoicesButton(), Qt::Key_Return);
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("1 eilutė: Pardavimo faktūra jau yra: SF5"));
        EXPECT_EQ(prompter_.texts().size(), 2);
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportAuksas.png"));
        w.close();
    }
    // A fresh window after the first is closed and gone, so the texts can come only from the
    // stored settings.
    exchange::TfImportAuksas again(dataFolder(), pdbPath());
    EXPECT_EQ(again.invoicesEdit()->text(), path);
    EXPECT_EQ(again.goodsEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(again.debtAccountEdit()->text(), QStringLiteral("2410"));
}

}  // namespace
