/*
 * Checks the window that lists one client's bank accounts and writes the chosen one into the edit
 * that asked. A request carries the client's code and the target edit; load() fills the grid and
 * the main account field from it, and Enter in either place makes the choice. The last test goes
 * through the picker and the form registry to show that one window serves one client after
 * another.
 */
#include "refdata/ui/client_bank_account_window.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pickers.h"
#include "refdata/refdata_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The request the client-bank-account picker hands the window.
core::OpenRequest accountsOf(const char *client, QWidget *target) {
    core::OpenRequest r(QStringLiteral("TPoFPasBnk"));
    r.PickTarget = target;
    // The client code travels as text although the table is filled with numbers, so the window has
    // to match "5" with 5.
    r.RecordKey = QString::fromLatin1(client);
    return r;
}

class ClientBankAccounts : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"tieksask.db", "banks.db", "Pirktiek.db"});
        add("banks.db", {{"BankCode", "70440"}, {"BankInfo", "Bankas"}});
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Klientas"}, {"Sasknr1", "LT000MAIN"}});
        add("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Kitas"}, {"Sasknr1", "LT000OTHER"}});
        add("tieksask.db", {{"Tiekejas", 5}, {"Bankas", "70440"}, {"Saskaita", "LT01"}});
        // No bank 99999 exists. The account must still be listed, only with an empty bank name.
        add("tieksask.db", {{"Tiekejas", 5}, {"Bankas", "99999"}, {"Saskaita", "LT02"}});
        add("tieksask.db", {{"Tiekejas", 6}, {"Bankas", "70440"}, {"Saskaita", "LT03"}});
    }
};

TEST_F(ClientBankAccounts, ShowsOneClientsAccountsAndEnterChooses) {
    QLineEdit target;
    refdata::TPoFPasBnk w;
    w.load(accountsOf("5", &target));
    // Client 5 owns two of the three accounts. The check stops the test on failure because the
    // cells are dereferenced next.
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->item(0, 1)->text(), "Bankas");
    EXPECT_EQ(w.grid()->item(1, 1)->text(), "");  // unknown bank
    EXPECT_EQ(w.mainAccountEdit()->text(), "LT000MAIN");
    // Enter takes the current row, so the second account is made current and LT02 is expected.
    w.grid()->setCurrentCell(1, 0);
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(target.text(), "LT02");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ClientBankAccounts, EnterInTheMainAccountFieldWritesTheMainAccount) {
    // This client has a main account but no rows in tieksask.db, so the grid stays empty and the
    // choice can only come from the field.
    add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Be sąskaitų"}, {"Sasknr1", "LT000SEVEN"}});
    QLineEdit target;
    refdata::TPoFPasBnk w;
    w.load(accountsOf("7", &target));
    EXPECT_EQ(w.grid()->rowCount(), 0);
    QTest::keyClick(w.mainAccountEdit(), Qt::Key_Return);
    EXPECT_EQ(target.text(), "LT000SEVEN");
}

TEST_F(ClientBankAccounts, ThePickerOpensTheOneWindowAgainForAnotherClient) {
    refdata::registerClientBankAccountWindow(core::FormRegistry::instance());
    QLineEdit target;
    core::PickClientBankAccount("5", &target);
    auto *w = qobject_cast<refdata::TPoFPasBnk *>(
        [] {
            // Finds the window by its object name among the application's top-level widgets, since
            // the test did not create it itself.
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->objectName() == "TPoFPasBnk") return t;
            return static_cast<QWidget *>(nullptr);
        }());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->rowCount(), 2);
    w->hide();
    // The hidden window has to be loaded anew for client 6, not joined by a second one: the live
    // count stays 1 and the old pointer shows the new row.
    core::PickClientBankAccount("6", &target);
    EXPECT_EQ(core::FormRegistry::instance().liveCount("TPoFPasBnk"), 1);
    EXPECT_EQ(w->grid()->rowCount(), 1);
    EXPECT_EQ(w->grid()->item(0, 2)->text(), "LT03");
    // The window and the factories live in process-wide state, so both are removed for the tests
    // that follow.
    delete w;
    core::FormRegistry::instance().clearFactories();
}

}  // namespace
