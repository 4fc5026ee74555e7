// Client bank accounts from a workbook: the main account set or a further
// account added, the client found by company code before client code, an
// account handled once per window, and the rows not stored listed.
#include "bank/imports/client_accounts.h"

#include "payments/payments_fixture.h"

#include "platform/excel/workbook.h"


#include <gmock/gmock.h>

namespace {

class ClientAccountsTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 401}, {"TPav", "Be sąskaitos"}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 402}, {"TPav", "Su sąskaita"}, {"Ikodas", "222"}, {"Sasknr1", "LT000000000000000222"}});
        add("Pirktiek.db", {{"Tpkodas", 403}, {"TPav", "Be kodo"}, {"Sasknr1", "LT-SENA"}});
    }
    QString workbook() {
        const QString path = work_.filePath(QStringLiteral("saskaitos.xlsx"));
        excel::Workbook book;
        excel::Sheet &s = book.addSheet();
        const QList<QPair<const char *, const char *>> rows{
            {"LT127044000000000001", "111"},  // 401: its first account becomes the main one
            {"LT127044000000000002", "222"},  // 402 has one: a further account
            {"LT127044000000000002", "222"},  // handled already
            {"LT000000000000000222", "222"},  // 402's own main account: nothing
            {"LT127044000000000003", "403"},  // by client code: the main account replaced
            {"LT127044000000000004", ""},
            {"LT127044000000000005", "999"},
            {"LT127044000000000002", "401"},  // handled already, for 402
            {"", "111"},                       // the end
            {"LT127044000000000009", "111"},
        };
        for (int i = 0; i < rows.size(); ++i) {
            s.setText(i + 1, 1, QString::fromLatin1(rows.at(i).first));
            s.setText(i + 1, 2, QString::fromLatin1(rows.at(i).second));
        }
        book.save(path);
        return path;
    }
    qint64 furtherAccounts(int client) {
        return count("tieksask.db", db::Condition::eq(QStringLiteral("Tiekejas"), client));
    }
};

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
