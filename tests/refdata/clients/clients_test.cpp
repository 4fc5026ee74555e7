/*
 * Checks the operations that treat a client or a department together with its detail rows: finding
 * documents, deleting, warning about a shared company code, copying and saving. Clients live in
 * Pirktiek.db, their accounts in tieksask.db and their departments in tiekpadal.db, linked by the
 * client code. The tests read the keys of these tables before and after a call to show that a
 * delete or a save takes effect in all of them or in none. Saving goes through three change
 * caches, one for each table, which keep their edits when the save is refused.
 */
#include "refdata/clients.h"

#include "core/dictionary/change_cache.h"
#include "core/prompter.h"
#include "refdata/refdata_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class Clients : public refdatatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"Pirktiek.db", "tieksask.db", "tiekpadal.db", "pirkim1.db", "Padal.db", "padalprojekt.db",
                     "padalobjekt.db"});
        emptySalesHeaders();
        for (int code : {5, 6, 7}) {
            // Clients 5 and 6 share a company code and client 7 has an empty one, which the
            // warning test relies on. Each client also gets two accounts and one department, so a
            // delete that reaches the wrong client shows up in the keys.
            add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", QStringLiteral("Klientas %1").arg(code)},
                                {"Ikodas", code == 7 ? QString() : QStringLiteral("300000000")}});
            add("tieksask.db", {{"Tiekejas", code}, {"Saskaita", QStringLiteral("LT%1").arg(code)}});
            add("tieksask.db", {{"Tiekejas", code}, {"Saskaita", QStringLiteral("LT%1-2").arg(code)}});
            add("tiekpadal.db", {{"TpKodas", code}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
        }
    }
};

// Client 7 has accounts and a department but no purchase or sale, so those details alone do not
// count as documents. Clients 5 and 6 have one document each, in different tables, so both tables
// have to be searched.
TEST_F(Clients, OnlyPurchasesAndSalesKeepAClient) {
    add("pirkim1.db", {{"FaktNr", 1}, {"TpKodas", 5}});
    add("pard1.db", {{"FaktNr", 1}, {"TpKodas", 6}});
    EXPECT_TRUE(refdata::ClientHasDocuments(dataFolder(), 5));
    EXPECT_TRUE(refdata::ClientHasDocuments(dataFolder(), 6));  // only in sales
    EXPECT_FALSE(refdata::ClientHasDocuments(dataFolder(), 7));
}

TEST_F(Clients, ADeleteTakesTheAccountsAndDepartmentsOfThatClientOnly) {
    refdata::DeleteClientWithDetails(dataFolder(), 6);
    EXPECT_EQ(keys("Pirktiek.db", "Tpkodas"), QStringList({"5", "7"}));
    EXPECT_EQ(keys("tieksask.db", "Tiekejas", "Saskaita"), QStringList({"5/LT5", "5/LT5-2", "7/LT7", "7/LT7-2"}));
    EXPECT_EQ(keys("tiekpadal.db", "TpKodas", "PadalKodas"), QStringList({"5/1", "7/1"}));
}

// The accounts are compared as well as the clients: a refusal at the client table must not leave
// client 6 without its accounts.
TEST_F(Clients, ARefusedDeleteLeavesEveryTable) {
    const QStringList clients = keys("Pirktiek.db", "Tpkodas");
    const QStringList accounts = keys("tieksask.db", "Tiekejas", "Saskaita");
    {
        // Another process's hold of the client table refuses the last step.
        testsupport::HeldTable holder(dataFolder(), QStringLiteral("Pirktiek.db"),
                                      testsupport::HeldTable::Mode::Exclusive);
        EXPECT_THROW(refdata::DeleteClientWithDetails(dataFolder(), 6), db::DbError);
    }
    // The holder has gone out of scope by now, so the tables are read without its exclusive hold.
    EXPECT_EQ(keys("Pirktiek.db", "Tpkodas"), clients);
    EXPECT_EQ(keys("tieksask.db", "Tiekejas", "Saskaita"), accounts);
}

// The client being edited is left out of the search, so 5 finds 6 and 6 finds 5, while the
// unstored client 9 finds 5, the lower of the two. An empty company code matches nobody, although
// client 7 has an empty one too. The text with a quote is compared as a plain value and cannot
// change the condition.
TEST_F(Clients, TheCompanyCodeWarningNamesAnotherClient) {
    struct Case {
        const char *companyCode;
        qint64 client;
        std::optional<qint64> other;
    } cases[] = {
        {"300000000", 5, 6},
        {"300000000", 6, 5},
        {" 300000000 ", 9, 5},
        {"300000001", 5, std::nullopt},
        {"", 5, std::nullopt},
        {"\" or 1=1 --", 5, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refdata::OtherClientWithCompanyCode(dataFolder(), QString::fromLatin1(c.companyCode), c.client),
                  c.other)
            << c.companyCode << " " << c.client;
    EXPECT_EQ(refdata::DuplicateCompanyCodeWarning(6), QStringLiteral("Klientas 6 yra su šiuo įmonės kodu!"));
}

TEST_F(Clients, ACopyCarriesTheListedFieldsAndThirtyAccounts) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Pirktiek.db"), {5},
                                       {{"Ksask1", "2410"},
                                        {"Pnuol", 2.5},
                                        {"Vkodas", 3},      // not carried
                                        {"Mterm", "30"}}));  // not carried
    // The number is padded to two digits so that text order equals number order. The accounts sort
    // as LT5, LT5-2, LT900 to LT928, and the thirtieth of them is LT927.
    for (int i = 0; i < 29; ++i)  // 31 accounts with the two of SetUp
        add("tieksask.db", {{"Tiekejas", 5}, {"Bankas", "70440"}, {"Saskaita", QStringLiteral("LT9%1").arg(i, 2, 10, QChar('0'))}});
    const refdata::ClientCopySource c = refdata::ReadClientForCopy(dataFolder(), 5);
    // Exactly these fields go into a copy. Vkodas and Mterm were given values above, so their
    // absence here is not due to empty cells.
    EXPECT_EQ(c.fields.keys(), QStringList({"Adres", "Fax", "Ikodas", "Kontakt", "Ksask1", "Ksask2", "Ksask3", "Ksask4",
                                            "Pnuol", "TPav", "Telef"}));
    EXPECT_EQ(c.fields.value("TPav").toString(), "Klientas 5");
    EXPECT_EQ(c.fields.value("Ksask1").toString(), "2410");
    EXPECT_DOUBLE_EQ(c.fields.value("Pnuol").toDouble(), 2.5);
    ASSERT_EQ(c.accounts.size(), 30u);
    EXPECT_EQ(c.accounts.front().account, "LT5");
    EXPECT_EQ(c.accounts.back().account, "LT927");  // LT928 is the 31st
    EXPECT_EQ(c.accounts.back().bank, "70440");
    // An unknown client gives empty fields and no exception, so a caller has to check for that
    // before using the copy.
    EXPECT_TRUE(refdata::ReadClientForCopy(dataFolder(), 99).fields.isEmpty());
}

// Each case puts a stored key into one table's cache and leaves the other two valid. With the
// repeat only in the departments, the client and account changes could be written on their own,
// yet all three tables must stay as they were.
TEST_F(Clients, ARepeatedKeyInAnyOfTheThreeTablesWritesNothing) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    const QStringList clients = keys("Pirktiek.db", "Tpkodas");
    const QStringList accounts = keys("tieksask.db", "Tiekejas", "Saskaita");
    const QStringList departments = keys("tiekpadal.db", "TpKodas", "PadalKodas");
    struct Case {
        const char *name;
        int duplicateIn;  // 0 client, 1 account, 2 department
        const char *message;
    } cases[] = {
        {"client", 0, "Nepavyko išsaugoti. Yra pasikartojančių kodų."},
        {"account", 1, "Nepavyko išsaugoti. Yra pasikartojančių sąskaitų."},
        {"department", 2, "Nepavyko išsaugoti. Yra pasikartojančių padalinių."},
    };
    for (const Case &c : cases) {
        // Messages of the previous case are dropped, because the check below expects exactly one.
        prompter.asked.clear();
        // The caches are built anew for each case, since a refused save leaves its edits in them.
        core::ChangeCache client(dataFolder(), "Pirktiek.db", {"Tpkodas"});
        core::ChangeCache acc(dataFolder(), "tieksask.db", {"Tiekejas", "Saskaita"});
        core::ChangeCache dep(dataFolder(), "tiekpadal.db", {"TpKodas", "PadalKodas"});
        client.editStored({5}, {{"TPav", "Pakeistas"}});
        // Code 6 is stored already and 8 is free. The other two inserts choose between a taken and
        // a free key in the same way.
        client.insertRow({{"Tpkodas", c.duplicateIn == 0 ? 6 : 8}, {"TPav", "Naujas"}});
        acc.insertRow({{"Tiekejas", 5}, {"Saskaita", c.duplicateIn == 1 ? "LT5" : "LT-naujas"}});
        dep.insertRow({{"TpKodas", 5}, {"PadalKodas", c.duplicateIn == 2 ? 1 : 2}, {"Pavadinimas", "Parduotuvė"}});
        EXPECT_FALSE(refdata::SaveClientCaches(client, acc, dep)) << c.name;
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        // The two rows are the edited client 5 and the inserted one; keeping them lets the user
        // correct the key and save again.
        EXPECT_EQ(client.rows().size(), 2u) << c.name;  // the edits stay
        EXPECT_EQ(dep.rows().size(), 1u) << c.name;
        EXPECT_EQ(keys("Pirktiek.db", "Tpkodas"), clients) << c.name;
        EXPECT_EQ(keys("tieksask.db", "Tiekejas", "Saskaita"), accounts) << c.name;
        EXPECT_EQ(keys("tiekpadal.db", "TpKodas", "PadalKodas"), departments) << c.name;
    }
    core::ChangeCache client(dataFolder(), "Pirktiek.db", {"Tpkodas"});
    core::ChangeCache acc(dataFolder(), "tieksask.db", {"Tiekejas", "Saskaita"});
    core::ChangeCache dep(dataFolder(), "tiekpadal.db", {"TpKodas", "PadalKodas"});
    client.insertRow({{"Tpkodas", 8}, {"TPav", "Naujas"}});
    dep.insertRow({{"TpKodas", 8}, {"PadalKodas", 1}, {"Pavadinimas", "Parduotuvė"}});
    // The account cache is empty here, which does not stop the other two from being saved.
    EXPECT_TRUE(refdata::SaveClientCaches(client, acc, dep));
    EXPECT_EQ(keys("tiekpadal.db", "TpKodas", "PadalKodas"), QStringList({"5/1", "6/1", "7/1", "8/1"}));
}

TEST_F(Clients, ADepartmentGoesWithItsProjectsAndObjects) {
    for (int d : {1, 2}) {
        add("Padal.db", {{"Kodas", d}, {"Pava", "Padalinys"}});
        // Both departments link to the same project and object codes, so a delete that matched
        // Kodas instead of Pkodas would also take the links of department 2.
        add("padalprojekt.db", {{"Pkodas", d}, {"Kodas", 10}});
        add("padalprojekt.db", {{"Pkodas", d}, {"Kodas", 11}});
        add("padalobjekt.db", {{"Pkodas", d}, {"Kodas", 20}});
    }
    refdata::DeleteDepartmentWithLinks(dataFolder(), 1);
    EXPECT_EQ(keys("Padal.db", "Kodas"), QStringList({"2"}));
    EXPECT_EQ(keys("padalprojekt.db", "Pkodas", "Kodas"), QStringList({"2/10", "2/11"}));
    EXPECT_EQ(keys("padalobjekt.db", "Pkodas", "Kodas"), QStringList({"2/20"}));
}

}  // namespace
