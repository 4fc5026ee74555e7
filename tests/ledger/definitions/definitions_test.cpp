/*
 * Checks the numbered definition lines behind the balance sheet, the profit and loss statement and
 * the cost items. Rows are put straight into a definition table, then a number check or a
 * dictionary card works on them, and the result is read back with readDefinitionLines. Messages go
 * to a scripted prompter, whose list of asked texts grows during a test, so tests clear it before
 * a step whose messages they compare. The last test needs no table: it checks how a printed list
 * is split into pages.
 */
#include "core/dictionary/dictionary_card_model.h"
#include "core/prompter.h"
#include "ledger/definitions.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using ledger::DefinitionKind;

class Definitions : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Held by pointer so that its scope ends in TearDown, while the company fixture is still
        // up, and not later when the members are destroyed.
        prompts_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        prompts_.reset();
        CompanyFixture::TearDown();
    }
    // The values go in by position, so their order must match the table's fields: number, text,
    // accounts, type.
    void add(DefinitionKind kind, int number, const QString &text, const QString &accounts = QString(),
             const QString &type = QStringLiteral("1")) {
        testsupport::AppendValues(dataFolder(), ledger::definitionTable(kind), {number, text, accounts, type});
    }
    // Keeps the order in which the lines are read, so a comparison checks the sorting as well as
    // the content.
    QStringList numbers(DefinitionKind kind) {
        QStringList out;
        for (const ledger::DefinitionLine &l : ledger::readDefinitionLines(dataFolder(), kind))
            out << QString::number(l.number) + QLatin1Char(':') + l.text;
        return out;
    }
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompts_;
};

TEST_F(Definitions, ModeCodesNameTheirTablesAndCards) {
    struct Case {
        const char *code;
        const char *table;
        const char *card;
        const char *caption;
    };
    for (const Case &c : {Case{"@@10", "ABALANS.DB", "TABForm", "Balanso apibrėžimas"},
                          Case{"@@11", "APELNAS.DB", "TAPForm", "Pelno (nuostolio) apibrėžimas"},
                          Case{"@@14", "Astraip.db", "TIstraip2", "Sąnaudų straipsnių apibrėžimas"}}) {
        SCOPED_TRACE(c.code);
        DefinitionKind k;
        // Fatal on failure, because k has no value until the lookup succeeds and the checks below
        // use it.
        ASSERT_TRUE(ledger::definitionKindOfCode(QString::fromLatin1(c.code), &k));
        EXPECT_EQ(ledger::definitionTable(k), QString::fromLatin1(c.table));
        EXPECT_EQ(ledger::definitionCardClass(k), QString::fromLatin1(c.card));
        EXPECT_EQ(ledger::definitionListCaption(k), QString::fromUtf8(c.caption));
        EXPECT_TRUE(db::Folder::tableExists(dataFolder(), ledger::definitionTable(k)));
    }
    // An unknown code must be refused before anything is written through the pointer, which is
    // null here.
    EXPECT_FALSE(ledger::definitionKindOfCode("@@12", nullptr));
}

TEST_F(Definitions, AccountRangeIsBuiltByTwoPicks) {
    // Called before an account is picked: an empty text stays empty, while "2410" comes back as
    // "2410-", ready for the second account to be appended.
    QString text = ledger::accountRangeBeforePick(QString());
    EXPECT_EQ(text, QString());
    text += "2410";
    text = ledger::accountRangeBeforePick(text);
    text += "2419";
    EXPECT_EQ(text, QStringLiteral("2410-2419"));
}

TEST_F(Definitions, NewNumberChecks) {
    add(DefinitionKind::BalanceSheet, 5, "Turtas");
    struct Case {
        const char *typed;
        ledger::NumberCheck result;
        const char *message;
    };
    // A null message means that the number is accepted without any prompt.
    for (const Case &c : {Case{"1a", ledger::NumberCheck::NotANumber, "Klaidingas numeris ( gali būti tik skaičiai ): 1a"},
                          Case{"5", ledger::NumberCheck::Exists, "Numeris  5  jau yra!"},
                          Case{"6", ledger::NumberCheck::Ok, nullptr}}) {
        SCOPED_TRACE(c.typed);
        prompter_.asked.clear();
        EXPECT_EQ(ledger::checkNewDefinitionNumber(dataFolder(), DefinitionKind::BalanceSheet, c.typed), c.result);
        if (c.message)
            EXPECT_EQ(prompter_.texts(), QStringList{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(prompter_.texts().isEmpty());
    }
    // The same number is free in the other tables.
    EXPECT_EQ(ledger::checkNewDefinitionNumber(dataFolder(), DefinitionKind::ProfitLoss, "5"), ledger::NumberCheck::Ok);
}

TEST_F(Definitions, ANumberThatIsNoNumberIsRefusedNotSavedAsZero) {
    add(DefinitionKind::ProfitLoss, 7, "Pajamos");
    core::DictionaryCardModel card(ledger::definitionDescription(DefinitionKind::ProfitLoss), dataFolder());
    ASSERT_TRUE(card.load(7));
    card.setText("Numeris", "x7");
    prompter_.asked.clear();
    EXPECT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas numeris ( gali būti tik skaičiai ): x7"});
    EXPECT_EQ(numbers(DefinitionKind::ProfitLoss), QStringList{"7:Pajamos"});
}

// The number is the key the card loads by, so saving under a new one has to move the row: two
// lines before, two after. The expected order also shows that numbers sort as numbers, since as
// text "10" would come before "2".
TEST_F(Definitions, RenumberedItemIsNotDuplicated) {
    add(DefinitionKind::CostItems, 1, "Nuoma", "6110;6120:6129", QString());
    add(DefinitionKind::CostItems, 2, "Ryšiai", "6300", QString());
    core::DictionaryCardModel card(ledger::definitionDescription(DefinitionKind::CostItems), dataFolder());
    ASSERT_TRUE(card.load(1));
    card.setText("Numeris", "10");
    EXPECT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Saved);
    EXPECT_EQ(numbers(DefinitionKind::CostItems), (QStringList{"2:Ryšiai", "10:Nuoma"}));
    // Renumbering onto an existing line is error 4 and changes nothing.
    ASSERT_TRUE(card.load(10));
    card.setText("Numeris", "2");
    prompter_.asked.clear();
    EXPECT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Numeris  2  jau yra!"});
    EXPECT_EQ(numbers(DefinitionKind::CostItems), (QStringList{"2:Ryšiai", "10:Nuoma"}));
}

TEST_F(Definitions, NewLineSavesTypeAsText) {
    core::DictionaryCardModel card(ledger::definitionDescription(DefinitionKind::BalanceSheet), dataFolder());
    card.startNew();
    card.setText("Numeris", "3");
    card.setText("Tekstas", "Ilgalaikis turtas");
    card.setText("Saskaita", "1100-1199");
    // Set as a value and not as typed text, yet the line read back must hold the string "2".
    card.setValue("Tipas", "2");
    ASSERT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Saved);
    const auto lines = ledger::readDefinitionLines(dataFolder(), DefinitionKind::BalanceSheet);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().number, 3);
    EXPECT_EQ(lines.first().accounts, QStringLiteral("1100-1199"));
    EXPECT_EQ(lines.first().type, QStringLiteral("2"));
}

TEST_F(Definitions, CostItemNameAndAccountsAreCut) {
    core::DictionaryCardModel card(ledger::definitionDescription(DefinitionKind::CostItems), dataFolder());
    card.startNew();
    // setText returns the text it kept: 31 characters come back as the first 30, with a message.
    // The accounts field has its own limit, so 91 digits come back as 90.
    EXPECT_EQ(card.setText("Tekstas", QString(31, QLatin1Char('a'))), QString(30, QLatin1Char('a')));
    EXPECT_EQ(prompter_.texts(), QStringList{"Galima įvesti tik iki 30 simbolių!"});
    EXPECT_EQ(card.setText("Saskaita", QString(91, QLatin1Char('1'))).size(), 90);
}

TEST_F(Definitions, ListPagination) {
    // Places are page and row, and rows start at 2. With a page length of 50 the first page takes
    // 44 lines: index 43 stands in row 2 + 43 = 45, and index 44 opens page 2. The last, index 59,
    // is the sixteenth there, in row 2 + 15 = 17.
    const QList<ledger::PrintPlace> places = ledger::definitionListPlaces(60, 50);
    ASSERT_EQ(places.size(), 60);
    EXPECT_EQ(places.first(), (ledger::PrintPlace{1, 2}));
    EXPECT_EQ(places.at(43), (ledger::PrintPlace{1, 45}));
    EXPECT_EQ(places.at(44), (ledger::PrintPlace{2, 2}));
    EXPECT_EQ(places.last(), (ledger::PrintPlace{2, 17}));
}

}  // namespace
