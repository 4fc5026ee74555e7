/*
 * Tests the client card, which edits a client row together with two grids, its bank accounts and
 * its departments, and saves or deletes them as one unit. The tests change the card, call save,
 * remove or resolvePending with scripted answers, and then compare the stored tables with what the
 * card still shows. Several depend on the exact starting rows: clients 3, 5 and 9, where 5 has 31
 * accounts and one department. Refusals are checked for two things, that nothing was written and
 * that the edits are still on the card.
 */
#include "refdata/client_card.h"

#include "core/clock.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"
#include "support/other_station.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using refdata::ClientCardModel;

class ClientCard : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Tables absent from the data folder are skipped. The others are emptied, since leftover
        // purchase rows could block deletions and leftover clients would shift the proposed code.
        for (const char *t : {"Pirktiek.db", "tieksask.db", "tiekpadal.db", "pirkim1.db", "SASK.DB", "banks.db",
                              "valiuta.db"})
            if (db::Folder::tableExists(dataFolder(), QString::fromLatin1(t)))
                db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        emptySalesHeaders();
        add("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjų skolos"}});
        add("banks.db", {{"BankCode", "70440"}, {"BankInfo", "Pirmasis bankas"}});
        add("valiuta.db", {{"Kodas", 2}, {"Zenklas", "USD"}});
        // Codes and names in different orders: 3 "Beta", 5 "Alfa", 9 "Gama".
        client(3, "Beta", "111");
        client(5, "Alfa", "222");
        client(9, "Gama", "");
        // Client 5 gets LT01 to LT31, one more than the 30 accounts a copy takes, so the limit
        // shows. Zero padding keeps the numbers equally long and in order as text.
        for (int i = 1; i <= 31; ++i)
            add("tieksask.db", {{"Tiekejas", 5}, {"Bankas", "70440"}, {"Saskaita", QStringLiteral("LT%1").arg(i, 2, 10, QLatin1Char('0'))}});
        add("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 1}, {"Pavadinimas", "Sandėlis"}});
        // Fixed because saves stamp DataT or DataK with the current date.
        core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    }
    void TearDown() override {
        core::setClock(QDateTime());
        DataFixture::TearDown();
    }

    // Fills more fields than a copy carries, so a copy test can tell carried fields (Adres) from
    // dropped ones (Gatve, Vkodas, Mterm).
    void client(int code, const QString &name, const QString &companyCode) {
        add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", name}, {"Ikodas", companyCode}, {"Adres", "Vilnius"},
                            {"Gatve", "Gedimino 1"}, {"Vkodas", 2}, {"Mterm", "30"}, {"Pnuol", 2.5}});
    }
    // Reads the table and not the card, so it shows what was really written. A missing row gives
    // an invalid QVariant.
    QVariant stored(int code, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {code});
        return row ? row->value(QString::fromLatin1(field)) : QVariant();
    }

    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ClientCard, NewProposesTheNextCodeAndOneForAnEmptyTable) {
    ClientCardModel card(dataFolder());
    card.startNew();
    // One above the highest stored code, 9.
    EXPECT_EQ(card.code(), 10);
    EXPECT_TRUE(card.isNew());
    db::Folder::emptyTable(dataFolder(), QStringLiteral("Pirktiek.db"));
    // The same card is started again, so the name and the grid are checked to be empty on a reused
    // model too.
    card.startNew();
    EXPECT_EQ(card.code(), 1);
    EXPECT_TRUE(card.client().text(QStringLiteral("TPav")).isEmpty());
    EXPECT_EQ(card.accounts().rowCount(), 0);
}

// A copy carries exactly the listed fields and the first 30 accounts; a new
// code typed before the save takes the copied accounts along.
TEST_F(ClientCard, ACopyCarriesTheListedFieldsAndThirtyAccountsToTheCodeTyped) {
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(5));
    ASSERT_TRUE(card.startCopy());
    EXPECT_EQ(card.code(), 10);
    // The code proposed when the copy began is remembered apart from the code field, which the
    // user may still change before saving.
    EXPECT_EQ(card.copyCode(), 10);
    EXPECT_EQ(card.client().text(QStringLiteral("TPav")), "Alfa");
    EXPECT_EQ(card.client().text(QStringLiteral("Adres")), "Vilnius");
    EXPECT_TRUE(card.client().text(QStringLiteral("Gatve")).isEmpty());  // not a copied field
    EXPECT_TRUE(card.client().text(QStringLiteral("Vkodas")).isEmpty());
    EXPECT_TRUE(card.client().text(QStringLiteral("Mterm")).isEmpty());
    ASSERT_EQ(card.accounts().rowCount(), 30);
    EXPECT_EQ(card.accounts().value(29, QStringLiteral("Saskaita")).toString(), "LT30");
    EXPECT_EQ(card.departments().rowCount(), 0);

    // Stored rows that happen to carry the first proposed code stay where they are.
    add("tieksask.db", {{"Tiekejas", 10}, {"Saskaita", "SVETIMA"}});
    card.setText(QStringLiteral("Tpkodas"), QStringLiteral("44"));
    ASSERT_EQ(card.save(), ClientCardModel::SaveResult::Saved);
    EXPECT_FALSE(card.isNew());
    // -1 means no copy is in progress; the save ends it.
    EXPECT_EQ(card.copyCode(), -1);
    EXPECT_EQ(stored(44, "TPav").toString(), "Alfa");
    EXPECT_EQ(stored(44, "DataT").toDate(), QDate(2026, 3, 4));
    const QStringList accounts = keys("tieksask.db", "Tiekejas", "Saskaita");
    // The new client has the 30 copied accounts and the source keeps all 31.
    EXPECT_EQ(accounts.filter(QRegularExpression("^44/")).size(), 30);
    EXPECT_EQ(accounts.filter(QRegularExpression("^5/")).size(), 31);
    EXPECT_TRUE(accounts.contains("10/SVETIMA"));
    EXPECT_EQ(card.accounts().rowCount(), 30);
}

// The warning names the other client, and the card still saves.
TEST_F(ClientCard, ACompanyCodeOfAnotherClientWarnsAndStillSaves) {
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(9));
    card.setText(QStringLiteral("Ikodas"), QStringLiteral("222"));
    // Returns the code of the client that already has the company code: 222 belongs to client 5.
    EXPECT_EQ(card.warnAboutCompanyCode(), std::optional<qint64>(5));
    EXPECT_EQ(prompter_.texts(), QStringList{"Klientas 5 yra su šiuo įmonės kodu!"});
    EXPECT_EQ(card.save(), ClientCardModel::SaveResult::Saved);
    EXPECT_EQ(stored(9, "Ikodas").toString(), "222");
    // Saving an existing client stamps DataK, while DataT, which a new client gets, stays empty.
    // The check below accepts an invalid value as well as a null one.
    EXPECT_EQ(stored(9, "DataK").toDate(), QDate(2026, 3, 4));
    EXPECT_FALSE(stored(9, "DataT").isValid() && !stored(9, "DataT").isNull());
    // A quote typed into the code is a value, not query text.
    card.setText(QStringLiteral("Ikodas"), QStringLiteral("222\" or \"1\"=\"1"));
    EXPECT_EQ(card.warnAboutCompanyCode(), std::nullopt);
}

// A save writes the fields edited (and the stamps), so a change another
// workstation made meanwhile to another field stays.
TEST_F(ClientCard, ASaveWritesOnlyTheEditedFields) {
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(5));
    // Written after the load, so the card still holds the old phone number. A save of the whole
    // row would put that old value back.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Pirktiek.db"), {5},
                                       {{QStringLiteral("Telef"), QStringLiteral("8-600")}}));
    card.setText(QStringLiteral("Kontakt"), QStringLiteral("Ona"));
    ASSERT_EQ(card.save(), ClientCardModel::SaveResult::Saved);
    EXPECT_EQ(stored(5, "Kontakt").toString(), "Ona");
    EXPECT_EQ(stored(5, "Telef").toString(), "8-600");
    // The card picks up the other station's value once its own save is done.
    EXPECT_EQ(card.client().text(QStringLiteral("Telef")), "8-600");
}

// "Ne" writes nothing at all, not even the card's pending edits; a client
// named only by a sale is refused.
TEST_F(ClientCard, DeletingAsksAndNoWritesNothing) {
    // The sale is the only document naming client 3, so the refusal must come from looking in the
    // sales table.
    add("pard1.db", {{"FaktNr", 1}, {"TpKodas", 3}});
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(3));
    EXPECT_FALSE(card.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});

    prompter_.asked.clear();
    ASSERT_TRUE(card.load(5));
    // Both the client row and a grid are left with unsaved edits, so a deletion that saved first
    // and asked afterwards would show in the tables.
    card.setText(QStringLiteral("TPav"), QStringLiteral("Pakeista"));
    card.departments().setText(0, 1, QStringLiteral("Kitas"));
    prompter_.answers = {core::Answer::No};
    EXPECT_FALSE(card.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_EQ(stored(5, "TPav").toString(), "Alfa");
    EXPECT_EQ(keys("tiekpadal.db", "Pavadinimas"), QStringList{"Sandėlis"});
    EXPECT_EQ(keys("tieksask.db", "Tiekejas").size(), 31);
    // After No the edits are still pending, and the same card goes on to the Yes answer.
    EXPECT_TRUE(card.isModified());

    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(card.remove());
    EXPECT_EQ(keys("Pirktiek.db", "Tpkodas"), QStringList({"3", "9"}));
    EXPECT_TRUE(keys("tieksask.db", "Tiekejas").isEmpty());
    EXPECT_TRUE(keys("tiekpadal.db", "TpKodas").isEmpty());
    // The card moves on to the client after the deleted 5, and the edits made to 5 are gone with
    // it.
    EXPECT_EQ(card.code(), 9);
    EXPECT_FALSE(card.isModified());
}

// A supplier with no documents yet is deleted by "Taip"; another station
// stores an invoice of it while the question waits: the deletion looks
// again inside its write, refuses as it refuses a supplier with documents,
// and the supplier stays with its accounts and departments.
TEST_F(ClientCard, AnInvoiceStoredWhileTheQuestionWaitsKeepsTheSupplier) {
    // Stores the invoice at the moment the question is asked: after the first look for documents
    // has passed, before the answer is returned. The base class then records the text and gives
    // the Yes.
    struct InvoiceMeanwhile : core::ScriptedPrompter {
        testsupport::OtherStation *other = nullptr;
        core::Answer askWith(const QString &caption, const QString &text, bool withCancel,
                             const core::PromptOptions &options) override {
            EXPECT_TRUE(other->write("INSERT INTO pirkim1 (FaktNr, TpKodas) VALUES (77, 5)"));
            answers = {core::Answer::Yes};
            return ScriptedPrompter::askWith(caption, text, withCancel, options);
        }
    } prompter;
    testsupport::OtherStation other(dataFolder());
    prompter.other = &other;
    // Takes over from the fixture's prompter for this test, so the texts are read from the local
    // one.
    core::ScopedPrompter scoped(&prompter);
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(5));
    EXPECT_FALSE(card.remove());
    // The order of the texts shows both looks: the question means the first found no documents,
    // the refusal after it means the second did.
    EXPECT_EQ(prompter.texts(), (QStringList{"Ar tikrai pašalinti šį įrašą ?", "Negalima pašalinti! Yra įvesta duomenų!"}));
    EXPECT_EQ(keys("Pirktiek.db", "Tpkodas"), QStringList({"3", "5", "9"}));
    EXPECT_EQ(keys("tieksask.db", "Tiekejas").size(), 31);
    EXPECT_EQ(keys("tiekpadal.db", "TpKodas"), QStringList{"5"});
}

// Each refusal writes none of the three tables and keeps every edit.
TEST_F(ClientCard, ARefusedSaveWritesNothingAndKeepsTheEdits) {
    struct Case {
        const char *name;
        // Makes the one change that should be refused, on a card where client 5 is loaded and the
        // name is already edited.
        std::function<void(ClientCardModel &)> edit;
        QString message;
        QString focus;
    };
    const std::vector<Case> cases = {
        {"repeated department",
         [](ClientCardModel &c) {
             // The new second row gets code 1, which the stored department "Sandėlis" already has.
             c.departments().insertRows(1, 1);
             c.departments().setText(1, 0, QStringLiteral("1"));
         },
         "Nepavyko išsaugoti. Yra pasikartojančių padalinių.", ""},
        {"repeated account",
         [](ClientCardModel &c) {
             // Appended after the 31 existing accounts; column 2 is the account number, and LT01
             // is already in the first row.
             const int row = c.accounts().rowCount();
             c.accounts().insertRows(row, 1);
             c.accounts().setText(row, 2, QStringLiteral("LT01"));
         },
         "Nepavyko išsaugoti. Yra pasikartojančių sąskaitų.", ""},
        {"unknown buyer debt account",
         [](ClientCardModel &c) { c.setText(QStringLiteral("Ksask1"), QStringLiteral("9999")); },
         "Sąskaitos 9999 nėra žodynuose!", "Ksask1"},
        {"unknown supplier debt account",
         [](ClientCardModel &c) { c.setText(QStringLiteral("Ksask2"), QStringLiteral("8888")); },
         "Sąskaitos 8888 nėra žodynuose!", "Ksask2"},
    };
    // Each case opens a new card on the same rows, which holds only because no earlier case wrote
    // anything.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        prompter_.asked.clear();
        ClientCardModel card(dataFolder());
        ASSERT_TRUE(card.load(5));
        card.setText(QStringLiteral("TPav"), QStringLiteral("Pakeista"));
        k.edit(card);
        EXPECT_EQ(card.save(), ClientCardModel::SaveResult::Refused);
        EXPECT_EQ(prompter_.texts(), QStringList{k.message});
        // A repeated grid row names no field to focus, while an unknown debt account names the
        // field it was typed into.
        EXPECT_EQ(card.focusField(), k.focus);
        EXPECT_EQ(stored(5, "TPav").toString(), "Alfa");
        EXPECT_EQ(keys("tiekpadal.db", "TpKodas").size(), 1);
        EXPECT_EQ(keys("tieksask.db", "Tiekejas").size(), 31);
        EXPECT_EQ(card.client().text(QStringLiteral("TPav")), "Pakeista");
        EXPECT_TRUE(card.isModified());
    }
}

TEST_F(ClientCard, ANewClientUnderATakenCodeIsRefused) {
    ClientCardModel card(dataFolder());
    card.startNew();
    // Replaces the proposed code with that of "Beta", whose row must come through unchanged.
    card.setText(QStringLiteral("Tpkodas"), QStringLiteral("3"));
    card.setText(QStringLiteral("TPav"), QStringLiteral("Naujas"));
    EXPECT_EQ(card.save(), ClientCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_EQ(stored(3, "TPav").toString(), "Beta");
    EXPECT_TRUE(card.isNew());
    // The card is still new after the refusal, so it can be saved again. An empty code gets a
    // different message from a taken one.
    card.setText(QStringLiteral("Tpkodas"), QString());
    prompter_.asked.clear();
    EXPECT_EQ(card.save(), ClientCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas  kodas!"});
}

// The list's order is followed only when its index fields are exactly "TPAV".
TEST_F(ClientCard, MovesFollowTheNamesOnlyForTheListsNameIndex) {
    struct Case {
        QString fields;
        QList<qint64> forward;
    };
    // By name the clients run Alfa 5, Beta 3, Gama 9; by code 3, 5, 9. "Tpav" differs from "TPAV"
    // only in letter case and still gives code order.
    for (const Case &k : {Case{"TPAV", {5, 3, 9}}, Case{"Tpav", {3, 5, 9}}, Case{"Tpkodas", {3, 5, 9}}}) {
        SCOPED_TRACE(k.fields.toStdString());
        ClientCardModel card(dataFolder());
        card.setListIndexFields(k.fields);
        ASSERT_TRUE(card.move(ClientCardModel::Move::First));
        QList<qint64> seen{card.code()};
        while (card.move(ClientCardModel::Move::Next)) seen << card.code();
        EXPECT_EQ(seen, k.forward);
        // The loop ended on a Next that failed and left the card on the last client, so one step
        // back reaches the middle of the three.
        EXPECT_TRUE(card.move(ClientCardModel::Move::Prior));
        EXPECT_EQ(card.code(), k.forward.at(1));
    }
}

TEST_F(ClientCard, LookUpsOfTheCard) {
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(5));
    // Three outcomes are told apart: a known code gives its symbol, 0 gives an empty string
    // without a message, and an unknown code gives no value, a message and the focus on Vkodas.
    EXPECT_EQ(card.currencySymbol(), std::optional<QString>("USD"));
    card.setText(QStringLiteral("Vkodas"), QStringLiteral("0"));
    EXPECT_EQ(card.currencySymbol(), std::optional<QString>(QString()));
    card.setText(QStringLiteral("Vkodas"), QStringLiteral("7"));
    EXPECT_EQ(card.currencySymbol(), std::nullopt);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodo 7 nėra žodynuose!"});
    EXPECT_EQ(card.focusField(), "Vkodas");

    card.setText(QStringLiteral("Banki"), QStringLiteral("70440"));
    // Typing the bank code also fills Boadr with the name from the bank dictionary.
    EXPECT_EQ(card.client().text(QStringLiteral("Boadr")), "Pirmasis bankas");
    EXPECT_EQ(card.bankName(QStringLiteral("70440")), "Pirmasis bankas");
    // An unknown code gives a text to show in place of the name, but an empty code gives an empty
    // string.
    EXPECT_EQ(card.bankName(QStringLiteral("1")), "Tokio banko žodyne nėra...");
    EXPECT_EQ(card.bankName(QString()), "");
    // Column 1 of the accounts grid shows the bank's name, looked up from the code 70440 stored in
    // the row.
    EXPECT_EQ(card.accounts().data(card.accounts().index(0, 1)).toString(), "Pirmasis bankas");

    prompter_.asked.clear();
    card.setText(QStringLiteral("Ksask3"), QStringLiteral("2410"));
    // 2410 is the only account in SASK.DB here, so it passes silently and 5000 below is reported.
    EXPECT_TRUE(card.checkAccountField(QStringLiteral("Ksask3")));
    card.setText(QStringLiteral("Ksask4"), QStringLiteral("5000"));
    EXPECT_FALSE(card.checkAccountField(QStringLiteral("Ksask4")));
    EXPECT_EQ(prompter_.texts(), QStringList{"Sąskaitos 5000 nėra žodynuose!"});

    card.setText(QStringLiteral("Epastas"), QStringLiteral("a@b.lt; c@d.lt?cc=x"));
    // The separator "; " becomes a comma. The "?" and "=" are percent-encoded, so "?cc=x" stays
    // part of the address and does not start a mailto header field.
    EXPECT_EQ(card.mailtoUrl(), "mailto:a@b.lt,c@d.lt%3Fcc%3Dx");
}

// Question 6 for grid-only edits too; "Ne" drops them, "Atsisakyti" keeps them.
TEST_F(ClientCard, PendingEditsOfAGridAreAskedAbout) {
    ClientCardModel card(dataFolder());
    ASSERT_TRUE(card.load(5));
    // Removing a grid row is enough to mark the card modified, with no field of the client
    // touched.
    card.accounts().removeRows(0, 1);
    ASSERT_TRUE(card.isModified());
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_EQ(card.resolvePending(), ClientCardModel::Pending::Stay);
    EXPECT_EQ(prompter_.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"});
    EXPECT_EQ(card.accounts().rowCount(), 30);
    prompter_.answers = {core::Answer::No};
    EXPECT_EQ(card.resolvePending(), ClientCardModel::Pending::Proceed);
    // No brings the removed account back from the table: 30 rows become 31 again.
    EXPECT_EQ(card.accounts().rowCount(), 31);
    EXPECT_FALSE(card.isModified());
    // Removed a second time, because the No above undid the first removal. This time Yes saves it
    // and the table drops to 30.
    card.accounts().removeRows(0, 1);
    prompter_.answers = {core::Answer::Yes};
    EXPECT_EQ(card.resolvePending(), ClientCardModel::Pending::Proceed);
    EXPECT_EQ(keys("tieksask.db", "Tiekejas").size(), 30);
}

}  // namespace
