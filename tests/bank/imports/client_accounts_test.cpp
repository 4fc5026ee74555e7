// Client bank accounts from a workbook: the main account set or a further
// account added, the client found by company code before client code, an
// account handled once per window, and the rows not stored listed.
#include "bank/imports/client_accounts.h"

#include "bank/client_accounts_fixture.h"

#include <gmock/gmock.h>

namespace {

using ClientAccountsTest = banktest::ClientAccountsFixture;

TEST_F(ClientAccountsTest, AccountsStoredWithTheClients) {
    const QString path = workbook();
    bank::HandledAccounts handled(work_.path());
    const bank::ClientAccountsImport out = bank::ImportClientAccounts(dataFolder(), handled, path);
    EXPECT_TRUE(out.stop.isEmpty());
    EXPECT_EQ(out.lines, (QStringList{"Neimportuotos atsisk. sąskaitos:",
                                      "Nenurodytas kliento kodas, atsisk.sąskaita:  LT127044000000000004",
                                      "Nerastas klientas: 999"}));
    EXPECT_EQ(out.stored, 3);
    EXPECT_EQ(text("Pirktiek.db", {401}, "Sasknr1"), QStringLiteral("LT127044000000000001"));
    EXPECT_EQ(text("Pirktiek.db", {401}, "Banki"), QStringLiteral("70440"));
    EXPECT_EQ(text("Pirktiek.db", {402}, "Sasknr1"), QStringLiteral("LT000000000000000222"));
    EXPECT_EQ(furtherAccounts(402), 1);
    EXPECT_EQ(text("tieksask.db", {402, "LT127044000000000002"}, "Bankas"), QStringLiteral("70440"));
    EXPECT_EQ(furtherAccounts(401), 0);
    EXPECT_EQ(text("Pirktiek.db", {403}, "Sasknr1"), QStringLiteral("LT127044000000000003"));
    EXPECT_EQ(text("Pirktiek.db", {401}, "Sasknr1"), QStringLiteral("LT127044000000000001"));

    // Again in the same window: every account handled already.
    const bank::ClientAccountsImport again = bank::ImportClientAccounts(dataFolder(), handled, path);
    EXPECT_EQ(again.lines, QStringList{"Neimportuotos atsisk. sąskaitos:"});
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(bank::ImportClientAccounts(dataFolder(), handled, work_.filePath("nera.xlsx")).stop,
              QStringLiteral("Klaidingas failų katalogas"));
}

}  // namespace
