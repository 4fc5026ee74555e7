/*
 * Exercises accounting templates, which are stored as a header row in buhop.db and numbered lines
 * in BUHOP2.DB, joined by the template code. The tests seed both tables directly, act through a
 * TemplateCard or the free functions of the ledger namespace, then read the tables back as compact
 * strings, so what is checked is the stored result and not just the card's own state. Messages go
 * to a scripted prompter, where the tests look for the refusals. The two tables start empty for
 * each test, so codes and row lists can be compared exactly.
 */
#include "core/prompter.h"
#include "core/table_changes.h"
#include "ledger/templates.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using ledger::TemplateCard;
using ledger::TemplateRow;

class Templates : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Both tables are emptied after the base fixture has set up the data folder. A leftover
        // header or line would change the proposed codes and the exact row lists compared below.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("buhop.db"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("BUHOP2.DB"));
    }
    void addHeader(int code, const QString &comment) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("buhop.db"), {{"OKodas", code}, {"Koment", comment}});
    }
    // Writes a line without checking that a header with this code exists; some tests rely on that
    // to make lines that have none.
    void addLine(int code, int line, const QString &account, int side, const QString &form) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("BUHOP2.DB"),
                               {{"OKODAS", code}, {"Eiln", line}, {"BSASK", account}, {"SAPOZ", side},
                                {"FORM", form}});
    }
    // "code:line:account:side:form" per stored line, in key order.
    QStringList storedLines() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("BUHOP2.DB")))
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(t.text("OKODAS"), t.text("Eiln"), t.text("BSASK"), t.text("SAPOZ"), t.text("FORM"));
        return out;
    }
    QStringList storedHeaders() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buhop.db")))
            out << t.text("OKodas") + QLatin1Char(':') + t.text("Koment");
        return out;
    }
    // Line numbers start at 2, as they do in lines the card saves. The three lines cover a plain
    // amount, a percentage and an x, on sides 1 and 2.
    void addTemplateFive() {
        addHeader(5, QStringLiteral("Pirkimas"));
        addLine(5, 2, QStringLiteral("6110"), 1, QStringLiteral("100"));
        addLine(5, 3, QStringLiteral("4480"), 1, QStringLiteral("21%"));
        addLine(5, 4, QStringLiteral("2410"), 2, QStringLiteral("x"));
    }

    // Must stay declared before scoped_, which holds its address: members are destroyed in reverse
    // order, so the prompter outlives the scope that points at it.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(Templates, NewCodesFollowTheHighestHeaderOrLineCode) {
    EXPECT_EQ(ledger::proposeTemplateCode(dataFolder()), 1);
    TemplateCard card(dataFolder());
    card.startNew();
    EXPECT_EQ(card.codeText(), QStringLiteral("1"));
    EXPECT_EQ(card.caption(), QStringLiteral("Operacijos šablonas - naujas"));
    EXPECT_TRUE(card.codeEditable());

    addTemplateFive();
    addHeader(6, QStringLiteral("Be eilučių"));
    // The same card is started again, so this also checks that the code is worked out afresh:
    // headers 5 and 6 give 7.
    card.startNew();
    EXPECT_EQ(card.codeText(), QStringLiteral("7"));
    EXPECT_TRUE(card.rows().isEmpty());
    EXPECT_TRUE(card.comment().isEmpty());
    addLine(9, 2, QStringLiteral("5000"), 2, QString());  // lines without a header count too
    // The highest header is still 6, but the line with code 9 raises the proposal to 10. A code
    // taken from the headers alone would give 7, and later 9, whose lines are already there.
    EXPECT_EQ(ledger::proposeTemplateCode(dataFolder()), 10);
}

TEST_F(Templates, AUsedCodeIsRefusedForANewTemplateAndNothingIsWritten) {
    addTemplateFive();
    addHeader(6, QStringLiteral("Be eilučių"));
    const QStringList lines = storedLines(), headers = storedHeaders();
    // Code 5 has a header and lines, code 6 a header alone; either is enough to count as used.
    for (const char *code : {"5", "6"}) {
        TemplateCard card(dataFolder());
        card.startNew();
        card.setCodeText(QString::fromLatin1(code));
        card.setRows({{QStringLiteral("1000"), QStringLiteral("1"), QString()}});
        EXPECT_FALSE(card.save()) << code;
        // One prompter serves both rounds and its texts add up, hence the last one is compared.
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Kodas %1 jau yra!").arg(QLatin1String(code)));
        // After the refusal the card is still new and modified, so the user can change the code
        // and save again without retyping the rows.
        EXPECT_TRUE(card.isModified());
        EXPECT_TRUE(card.isNew());
        EXPECT_EQ(storedLines(), lines);
        EXPECT_EQ(storedHeaders(), headers);
    }
}

TEST_F(Templates, ACopyKeepsItsCodeUntilReCodedAndTheCodeCheckRefusesIt) {
    addHeader(3, QStringLiteral("Nuoma"));
    addLine(3, 2, QStringLiteral("6300"), 1, QStringLiteral("x"));
    addLine(3, 3, QStringLiteral("4430"), 2, QStringLiteral("="));
    TemplateCard card(dataFolder());
    card.startCopy(3);
    EXPECT_EQ(card.caption(), QStringLiteral("Operacijos šablonas - naujas"));
    EXPECT_EQ(card.codeText(), QStringLiteral("3"));
    EXPECT_EQ(card.rows().size(), 2);
    // A copy counts as modified from the start, because nothing of it is stored yet even though
    // the user has typed nothing.
    EXPECT_TRUE(card.isModified());
    EXPECT_FALSE(card.checkCode());
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Kodas 3 jau yra!")});
    // A refused check also empties the code field, so a new code has to be given before the card
    // can be saved.
    EXPECT_TRUE(card.codeText().isEmpty());
    card.setCodeText(QStringLiteral("4"));
    EXPECT_TRUE(card.checkCode());
    EXPECT_TRUE(card.save());
    // The source lines under 3 are unchanged, and the copy has the same line numbers, accounts,
    // sides and texts under 4.
    EXPECT_EQ(storedLines(), (QStringList{"3:2:6300:1:x", "3:3:4430:2:=", "4:2:6300:1:x", "4:3:4430:2:="}));
    EXPECT_EQ(storedHeaders(), (QStringList{"3:Nuoma", "4:Nuoma"}));
    EXPECT_EQ(card.caption(), QStringLiteral("Operacijos šablonas"));
    EXPECT_FALSE(card.codeEditable());
    EXPECT_FALSE(card.isModified());
}

TEST_F(Templates, RowsBecomeLinesNumberedFromTwo) {
    TemplateCard card(dataFolder());
    card.startNew();
    card.setComment(QStringLiteral("Mišrus"));
    // A row is an account followed by the texts for side 1 and side 2. The first row fills both,
    // the third neither, and the last has eleven characters in its account and its text.
    card.setRows({{QStringLiteral("6110"), QStringLiteral("100"), QStringLiteral("100")},
                  {},  // a row the grid appended and nobody filled
                  {QStringLiteral("2410"), QString(), QString()},
                  {QStringLiteral("4480"), QString(), QStringLiteral("21%")},
                  {QStringLiteral("12345678901"), QStringLiteral("12345678901"), QString()}});
    EXPECT_TRUE(card.save());
    EXPECT_EQ(storedLines(), (QStringList{"1:2:6110:1:100", "1:3:2410:2:", "1:4:4480:2:21%",
                                          "1:5:1234567890:1:1234567890"}));
    EXPECT_EQ(storedHeaders(), QStringList{"1:Mišrus"});
    // Shown again, a line's text is under its side.
    TemplateCard again(dataFolder());
    again.showTemplate(1);
    EXPECT_EQ(again.rows().at(0), (TemplateRow{"6110", "100", ""}));
    // Index 2 here was index 3 when the rows were set, since the blank row was not stored.
    EXPECT_EQ(again.rows().at(2), (TemplateRow{"4480", "", "21%"}));
    EXPECT_EQ(again.comment(), QStringLiteral("Mišrus"));
}

// A saved template is announced, so the template lists re-read it; a save
// with nothing changed announces nothing.
TEST_F(Templates, ASavedTemplateIsAnnouncedToTheLists) {
    QStringList written;
    // Names are lowercased because the tables are spelt in mixed case, as in BUHOP2.DB. The
    // callback holds a reference to the local list, so it has to be removed before the test
    // returns.
    const int id = core::listenForTableWrites([&](const QString &table) { written << table.toLower(); });
    TemplateCard card(dataFolder());
    card.startNew();
    card.setComment(QStringLiteral("Nuoma"));
    card.setRows({{QStringLiteral("6110"), QStringLiteral("100"), QString()}});
    EXPECT_TRUE(card.save());
    EXPECT_TRUE(written.contains(QStringLiteral("buhop.db"))) << written.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("buhop2.db"))) << written.join(QLatin1Char(',')).toStdString();
    // Cleared so that the check below sees just what the second save announces. That save still
    // returns true: having nothing to write is not a failure.
    written.clear();
    EXPECT_TRUE(card.save());  // nothing to save
    EXPECT_TRUE(written.isEmpty());
    core::stopListeningForTableWrites(id);
}

TEST_F(Templates, SavingAStoredTemplateReplacesAllItsLines) {
    addTemplateFive();
    addHeader(8, QStringLiteral("Kitas"));
    addLine(8, 2, QStringLiteral("2710"), 1, QStringLiteral("x"));
    TemplateCard card(dataFolder());
    card.showTemplate(5);
    EXPECT_FALSE(card.isModified());
    EXPECT_TRUE(card.save());  // nothing to save
    card.setRowText(1, 1, QStringLiteral("9%"));
    card.removeRow(2);
    card.setComment(QStringLiteral("Pirkimas su PVM"));
    EXPECT_TRUE(card.isModified());
    EXPECT_TRUE(card.save());
    EXPECT_EQ(storedLines(), (QStringList{"5:2:6110:1:100", "5:3:4480:1:9%", "8:2:2710:1:x"}));
    EXPECT_EQ(storedHeaders(), (QStringList{"5:Pirkimas su PVM", "8:Kitas"}));
}

TEST_F(Templates, ACodeThatIsNoNumberIsRefused) {
    addTemplateFive();
    const QStringList lines = storedLines();
    // 70000 is all digits and is refused too, so being a number is not enough. The code 5 with a
    // trailing apostrophe must not be read as the existing 5: the message expected is the one for
    // a wrong number, not the one for a used code.
    for (const char *code : {"abc", "", "70000", "5'"}) {
        TemplateCard card(dataFolder());
        card.startNew();
        card.setCodeText(QString::fromLatin1(code));
        card.setRows({{QStringLiteral("1000"), QStringLiteral("1"), QString()}});
        EXPECT_FALSE(card.save()) << code;
        EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("Klaidingas numeris"))) << code;
        EXPECT_TRUE(card.isModified());
        EXPECT_EQ(storedLines(), lines);
    }
    EXPECT_EQ(storedHeaders(), QStringList{"5:Pirkimas"});
}

TEST_F(Templates, DeletingATemplateLeavesTheOthers) {
    addTemplateFive();
    addHeader(6, QStringLiteral("Kitas"));
    addLine(6, 2, QStringLiteral("2710"), 1, QStringLiteral("x"));
    // A line with no header, under a code next to the deleted one; it must survive as well.
    addLine(4, 2, QStringLiteral("2720"), 2, QStringLiteral("x"));
    ledger::deleteTemplate(dataFolder(), 5);
    EXPECT_EQ(storedLines(), (QStringList{"4:2:2720:2:x", "6:2:2710:1:x"}));
    EXPECT_EQ(storedHeaders(), QStringList{"6:Kitas"});
}

TEST_F(Templates, MovesFollowTheHeadersInCodeOrder) {
    addTemplateFive();
    // Headers are added in the order 5, 2, 9, so the moves must follow the code and not the order
    // of insertion.
    addHeader(2, QStringLiteral("Du"));
    addHeader(9, QStringLiteral("Devyni"));
    TemplateCard card(dataFolder());
    card.showTemplate(5);
    EXPECT_TRUE(card.move(TemplateCard::Move::Next));
    EXPECT_EQ(card.shownCode(), 9);
    // A move past the end returns false and leaves the shown template as it was.
    EXPECT_FALSE(card.move(TemplateCard::Move::Next));
    EXPECT_EQ(card.shownCode(), 9);
    EXPECT_TRUE(card.move(TemplateCard::Move::Prior));
    EXPECT_EQ(card.shownCode(), 5);
    // Template 9 has no lines, so three rows here show that moving back reads the lines of 5
    // again.
    EXPECT_EQ(card.rows().size(), 3);
    EXPECT_TRUE(card.move(TemplateCard::Move::First));
    EXPECT_EQ(card.shownCode(), 2);
    EXPECT_FALSE(card.move(TemplateCard::Move::Prior));
    EXPECT_TRUE(card.move(TemplateCard::Move::Last));
    EXPECT_EQ(card.comment(), QStringLiteral("Devyni"));
}

TEST_F(Templates, AccountNamesAreReadForTheShownAccounts) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
    QList<testsupport::FieldValues> accounts;
    for (const auto &[code, name] : {std::pair{"6110", "Savikaina"}, std::pair{"2410", "Pirkėjai"}})
        accounts.append({{"BSASK", QString::fromUtf8(code)}, {"SAPAV", QString::fromUtf8(name)}});
    testsupport::InsertRows(dataFolder(), QStringLiteral("SASK.DB"), accounts);
    // The request holds an unknown account, an empty one and 6110 twice. The result has an entry
    // for each distinct account found, hence two, and none with a blank name for 9999.
    const QHash<QString, QString> names =
        ledger::accountNames(dataFolder(), {QStringLiteral("6110"), QStringLiteral("9999"), QString(),
                                            QStringLiteral("2410"), QStringLiteral("6110")});
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(QStringLiteral("2410")), QStringLiteral("Pirkėjai"));
}

}  // namespace
