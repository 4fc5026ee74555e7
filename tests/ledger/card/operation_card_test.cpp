/*
 * Drives the operation card through its model, without a window: setters stand for typing, the
 * leave... calls for leaving a field, and save() checks the card and posts it. The tests then read
 * back the header in Buh1.db and the lines in buh2.db, with the replaced versions in bh1.db and
 * bh2.db. They also compare the messages collected by the prompter and the state the card is left
 * in, since a refused save must keep the edits. Tests that post call expectTurnoversEqualLines()
 * as well, so the turnovers are checked together with the lines.
 */
#include "ledger/card_fixture.h"

#include "core/clock.h"
#include "core/ledger/ledger_posting.h"
#include "ledger/operation_card.h"
#include "ledger/turnover_rebuild.h"
#include "platform/db/transaction.h"
#include "support/other_station.h"
#include "support/statement_counter.h"

using ledger::BufferLine;
using ledger::OperationCardModel;
using Result = OperationCardModel::SaveResult;

namespace {

// Builds a line from plain literals. An empty code means none, and a side without an amount is
// passed as 0.
BufferLine line(const char *account, double debit, double credit, const char *dept = "", const char *proj = "",
                const char *obj = "") {
    BufferLine l;
    l.Bsask = QString::fromLatin1(account);
    l.Dsuma = debit;
    l.Ksuma = credit;
    l.Pkod = QString::fromLatin1(dept);
    l.Projekt = QString::fromLatin1(proj);
    l.Objekt = QString::fromLatin1(obj);
    return l;
}

class OperationCard : public cardtest::CardFixture {
protected:
    // A new operation of the given lines, typed into the card.
    void typeNew(OperationCardModel &card, const QList<BufferLine> &lines, const QString &date = "2025.03.10") {
        // The argument false asks for an empty card; true would copy the operation being shown.
        card.prepareNew(false);
        card.setDateText(date);
        // Has to follow setDateText(): leaving the field expands a short date and carries it over
        // to the registration date.
        card.leaveDate();
        card.setCommentText("Nuoma");
        for (const BufferLine &l : lines) {
            card.appendLine();
            const int row = int(card.lines.size()) - 1;
            card.setLineValue(row, ledger::ColBsask, l.Bsask);
            card.setLineValue(row, ledger::ColPkod, l.Pkod);
            // A zero is typed as an empty cell. Three decimals are needed by the rounding cases:
            // 100.004 written with two would already be 100.00 before the card saw it.
            card.setLineValue(row, ledger::ColDsuma, l.Dsuma ? QString::number(l.Dsuma, 'f', 3) : QString());
            card.setLineValue(row, ledger::ColKsuma, l.Ksuma ? QString::number(l.Ksuma, 'f', 3) : QString());
            card.setLineValue(row, ledger::ColProjekt, l.Projekt);
            card.setLineValue(row, ledger::ColObjekt, l.Objekt);
        }
    }
    // A posted line has a single amount, with Sapoz telling the side: 1 for debit and 2 for
    // credit, where a line in the card has two amounts.
    struct Posted {
        int Sapoz;
        QString Bsask;
        double Suma;
    };
    // Looks up by the first part of the key, type and number, so it returns all the lines of one
    // operation, and an empty list if it has none.
    QList<Posted> postedLines(int dtip, int dnum) {
        QList<Posted> out;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "buh2.db", "Dtip;Dnum", {dtip, dnum}))
            out << Posted{int(t.integer("Sapoz")), t.text("Bsask"), t.number("Suma")};
        return out;
    }
};

// No line was ever appended, so save() reports Nothing instead of Refused: no message, and the
// card stays new and changed even though a comment was typed.
TEST_F(OperationCard, AnEmptyBufferSavesNothingNotEvenTheStateReset) {
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.setCommentText("Tik komentaras");
    ASSERT_TRUE(card.changed);
    EXPECT_EQ(card.save(), Result::Nothing);
    EXPECT_TRUE(card.changed);
    EXPECT_TRUE(card.isNew);
    EXPECT_EQ(card.caption, "Naujos operacijos įvedimas");
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(OperationCard, LinesWithoutAccountGoAndTheOthersAreStillChecked) {
    OperationCardModel card(dataFolder());
    // With the two lines that have no account the totals would be 105 against 103; without them
    // they are 100 against 100. They are removed before the accounts are looked up.
    typeNew(card, {line("", 5, 0), line("6110", 100, 0), line("", 0, 3), line("7777", 0, 100)});
    EXPECT_EQ(card.save(), Result::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{"Sąskaitos 7777 nėra žodynuose!"});
    // The removal stays in effect although the save was refused, so 7777 has moved from row 3 to
    // row 1, the row corrected below.
    ASSERT_EQ(card.lines.size(), 2);
    EXPECT_EQ(card.lines.at(1).Bsask, "7777");
    EXPECT_TRUE(card.changed);
    EXPECT_EQ(rows("Buh1.db"), 0);

    card.setLineValue(1, ledger::ColBsask, "2410");
    EXPECT_EQ(card.save(), Result::Saved);
    EXPECT_EQ(postedLines(1, card.Dnum).size(), 2);
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, UnknownProjectOrObjectStopsTheSaveWithMessage7) {
    const struct {
        const char *proj, *obj, *message;
    } cases[] = {{"9", "", "Kodo 9 nėra žodynuose!"}, {"7", "4", "Kodo 4 nėra žodynuose!"}, {"7", "3", nullptr}};
    for (const auto &c : cases) {
        OperationCardModel card(dataFolder());
        prompter.asked.clear();
        typeNew(card, {line("6110", 10, 0, "", c.proj, c.obj), line("2410", 0, 10)});
        const Result r = card.save();
        if (c.message) {
            EXPECT_EQ(r, Result::Refused);
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        } else {
            EXPECT_EQ(r, Result::Saved) << prompter.texts().join('|').toStdString();
        }
    }
    // One header in all: the two refused cases wrote nothing, and the third one saved.
    EXPECT_EQ(rows("Buh1.db"), 1);
    expectTurnoversEqualLines();
}

// Every code the card stores, and the department it gives the lines that
// name none, is looked up again by the save: the first unknown one (the
// card's department, then line by line the account, department, project and
// object) is refused with its field's message, nothing written, and the
// card names its field and line for the window's focus.
TEST_F(OperationCard, EveryCodeTheCardStoresIsLookedUpAgainByItsSave) {
    // Several cases hold more than one unknown code to pin down the order. With department 8 on
    // the card, account 7777 and department 9 on a line, 8 is reported; with account 7777 and
    // project 9 on one line, the account is.
    const struct {
        const char *name;
        const char *department;  // the card's
        QList<BufferLine> lines;
        const char *message;  // none: saved
        // Lines count from 0. {"Padalinys"} belongs to the card and not to a line, so its line
        // keeps the default, and the card has to report the same.
        documents::CodePlace place;
    } cases[] = {
        {"the card's department", "9", {line("6110", 10, 0, "1"), line("2410", 0, 10, "2")}, "Kodo 9 nėra žodynuose!",
         {"Padalinys"}},
        {"the card's department no number", "1a", {line("6110", 10, 0), line("2410", 0, 10)},
         "Kodo 1a nėra žodynuose!", {"Padalinys"}},
        {"a line's department", "1", {line("6110", 10, 0, "1"), line("2410", 0, 10, "9")}, "Kodo 9 nėra žodynuose!",
         {"Pkod", 1}},
        {"an account before its line's project", "",
         {line("6110", 10, 0, "1"), line("7777", 0, 10, "", "9")}, "Sąskaitos 7777 nėra žodynuose!", {"Bsask", 1}},
        {"the card's department before the lines'", "8", {line("7777", 10, 0, "9"), line("2410", 0, 10)},
         "Kodo 8 nėra žodynuose!", {"Padalinys"}},
        {"a project", "", {line("6110", 10, 0, "", "9"), line("2410", 0, 10)}, "Kodo 9 nėra žodynuose!",
         {"Projekt", 0}},
        {"an object after a known project", "", {line("6110", 10, 0, "2", "7", "4"), line("2410", 0, 10)},
         "Kodo 4 nėra žodynuose!", {"Objekt", 0}},
        {"all known, 0 for none", "1", {line("6110", 10, 0, "0", "7", "3"), line("2410", 0, 10, "2", "0", "0")},
         nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OperationCardModel card(dataFolder());
        prompter.asked.clear();
        typeNew(card, c.lines);
        // Set without leaveDepartment(), so nothing has looked the code up before save() does.
        card.setDepartmentText(QString::fromLatin1(c.department));
        const Result r = card.save();
        if (!c.message) {
            EXPECT_EQ(r, Result::Saved) << prompter.texts().join('|').toStdString();
            EXPECT_TRUE(card.refusedCode.isEmpty());
            continue;
        }
        EXPECT_EQ(r, Result::Refused);
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(card.refusedCode.field, c.place.field);
        EXPECT_EQ(card.refusedCode.line, c.place.line);
        EXPECT_TRUE(card.changed);
        EXPECT_EQ(card.lines.size(), c.lines.size());
        EXPECT_EQ(rows("Buh1.db"), 0);
        EXPECT_EQ(rows("buh2.db"), 0);
    }
    // Of all the cases just the last one is saved, which makes one header and its two lines.
    EXPECT_EQ(rows("Buh1.db"), 1);
    EXPECT_EQ(rows("buh2.db"), 2);
    expectTurnoversEqualLines();
}

// A line's department deleted by another station after the checks looked it
// up, while the save waits to begin its write: the write looks the codes up
// again, refuses with the field's message, the line's cell named, nothing
// posted.
TEST_F(OperationCard, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    testsupport::OtherStation other(dataFolder());
    OperationCardModel card(dataFolder());
    // The codes must still exist while they are typed and checked, so the deletion is prepared
    // after this and before the save.
    typeNew(card, {line("6110", 10, 0, "1"), line("2410", 0, 10, "2")});
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM padal WHERE Kodas = 2"));
    EXPECT_EQ(card.save(), Result::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{"Kodo 2 nėra žodynuose!"});
    // Proves that the deletion was committed while the save was waiting. Without this check the
    // refusal alone would not show that the second lookup was the one that caught it.
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_EQ(card.refusedCode.field, "Pkod");
    EXPECT_EQ(card.refusedCode.line, 1);
    EXPECT_TRUE(card.changed);
    EXPECT_EQ(card.lines.size(), 2);
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_EQ(rows("buh2.db"), 0);
    EXPECT_EQ(rows("dkapm.db"), 0);
}

// 0 in a code field is none, as nothing typed is: the card's department of 0
// is taken without a word and gives the lines none, a line's 0 or 00 is
// stored as none, and an operation an older save stored with a department of
// 0 opens without a word and saves again.
TEST_F(OperationCard, ZeroInACodeFieldIsNoneAndStoredAsNone) {
    // Gives each line as account [department] [project] [object], where empty brackets mean none.
    // Sorted, so the expected text does not depend on the order of posting.
    const auto stored = [&](int dnum) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "buh2.db", "Dtip;Dnum", {1, dnum}))
            out << QStringLiteral("%1 [%2] [%3] [%4]").arg(t.text("Bsask"), t.text("Pkodas"), t.text("Projekt"),
                                                        t.text("Objekt"));
        out.sort();
        return out;
    };
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 10, 0, "0", "00", "0"), line("2410", 0, 10, "2")});
    // The blanks around 00 must not matter either. Leaving the field succeeds and empties its
    // text.
    for (const char *none : {"0", " 00 "}) {
        card.setDepartmentText(QString::fromLatin1(none));
        EXPECT_TRUE(card.leaveDepartment()) << none;
        EXPECT_EQ(card.departmentText, QString()) << none;
    }
    card.appendLine();
    card.setLineValue(2, ledger::ColBsask, "6300");
    // Leaving the account cell is the moment a line receives the card's department, so this shows
    // that a department of 0 is passed on as none.
    ASSERT_TRUE(card.leaveAccountColumn(2));
    EXPECT_EQ(card.lines.at(2).Pkod, QString()) << "the card's none given to the line";
    card.setLineValue(2, ledger::ColDsuma, "5");
    // The new line adds 5 to the debit, 10 + 5, so the credit has to rise to 15 for the save to
    // pass.
    card.setLineValue(1, ledger::ColKsuma, "15");
    ASSERT_EQ(card.save(), Result::Saved) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(stored(card.Dnum), (QStringList{"2410 [2] [] []", "6110 [] [] []", "6300 [] [] []"}));

    // Stored by an older save with departments of 0.
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 40}, {"Odata", "2025.03.01"}, {"Rdata", "2025.03.01"}});
    // One debit and one credit line of 7, so the operation balances and can be saved again below.
    for (const auto &[side, account] : {std::pair{1, "6110"}, {2, "2410"}})
        add("buh2.db", {{"Dtip", 1}, {"Dnum", 40}, {"Sapoz", side}, {"Bsask", account}, {"Pkodas", 0},
                        {"Rdata", "2025.03.01"}, {"Suma", 7.0}});
    // These rows were written past the card, which would have updated the turnovers, so they are
    // recalculated here before being compared at the end.
    ledger::RecalculateLedgerBalances(nullptr, dataFolder());
    prompter.asked.clear();
    OperationCardModel old(dataFolder());
    old.showOperation(1, 40);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(old.departmentText, QString());
    ASSERT_EQ(old.lines.size(), 2);
    EXPECT_EQ(old.lines.at(0).Pkod, QString());
    // Changing the comment is enough to mark the card as changed. The code fields are left alone,
    // so the stored zeros have to pass the lookup just as they were opened.
    old.setCommentText("Pataisyta");
    EXPECT_EQ(old.save(), Result::Saved) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(stored(40), (QStringList{"2410 [] [] []", "6110 [] [] []"}));
    expectTurnoversEqualLines();
}

// An operation of many lines looks each distinct department, project and
// object up once: 300 lines read the dictionaries no more than 2 do.
TEST_F(OperationCard, ALongOperationLooksEachCodeUpOnce) {
    // Returns how many statements one save runs against the given table. The counter is created
    // after the typing, so lookups made while the lines are entered are not included.
    const auto statements = [&](int pairs, const char *table) {
        OperationCardModel card(dataFolder());
        QList<BufferLine> lines;
        // The first pair already uses departments 1 and 2, so a card of 2 lines and one of 300
        // hold the same distinct codes and differ only in length. Each pair adds 1 to both sides,
        // which keeps any number of pairs balanced.
        for (int i = 0; i < pairs; ++i) {
            lines << line("6110", 1, 0, i % 2 ? "1" : "2", "7", "3");
            lines << line("2410", 0, 1, i % 2 ? "2" : "1");
        }
        typeNew(card, lines);
        testsupport::StatementCounter counter(dataFolder(), QString::fromLatin1(table));
        EXPECT_EQ(card.save(), Result::Saved);
        EXPECT_TRUE(counter.counting());
        return counter.statements();
    };
    for (const char *table : {"Padal.db", "projekt.db", "objekt.db"}) {
        SCOPED_TRACE(table);
        const int two = statements(1, table);
        // Guards the comparison below: two counts of zero would be equal without proving anything.
        EXPECT_GT(two, 0);
        EXPECT_EQ(statements(150, table), two);
    }
    expectTurnoversEqualLines();
}

// Each total is rounded to two decimals before the comparison. 100.004 and 99.996 both become
// 100.00 and pass against 100, while 100.006 becomes 100.01 and is refused.
TEST_F(OperationCard, TotalsAreComparedAsTwoDecimalTexts) {
    const struct {
        double debit, credit;
        bool accepted;
    } cases[] = {{100.004, 100.0, true}, {100.0, 99.996, true}, {100.006, 100.0, false}, {100, 99.99, false}};
    for (const auto &c : cases) {
        OperationCardModel card(dataFolder());
        prompter.asked.clear();
        typeNew(card, {line("6110", c.debit, 0), line("2410", 0, c.credit)});
        const Result r = card.save();
        EXPECT_EQ(r, c.accepted ? Result::Saved : Result::Refused) << c.debit << " " << c.credit;
        if (!c.accepted)
            EXPECT_EQ(prompter.texts(), QStringList{"Klaidingai suvesta operacija - nėra balanso lygybės!"});
        expectTurnoversEqualLines();
    }
}

TEST_F(OperationCard, ANumberTakenMeanwhileIsSavedUnderTheNextFreeOneAfterMessage4) {
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 10, 0), line("2410", 0, 10)});
    // The number is proposed from an empty book and is still free when the field is left, so the
    // collision can first be noticed by the save.
    ASSERT_EQ(card.numberText, "1");
    card.leaveNumber();
    // Another station saves operation 1 before this card does.
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 1}, {"Koment", "Kito"}});
    EXPECT_EQ(card.save(), Result::Saved);
    EXPECT_EQ(prompter.texts(), QStringList{"Numeris  1  jau yra!"});
    EXPECT_EQ(card.Dnum, 2);
    EXPECT_EQ(card.numberText, "2");
    EXPECT_EQ(postedLines(1, 2).size(), 2);
    // The other station's operation 1 was added as a header without lines, so any line found under
    // it would have come from this card.
    EXPECT_TRUE(postedLines(1, 1).isEmpty());
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, LeavingATakenNumberShowsMessage4AndProposesTheNextFree) {
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 4}});
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    EXPECT_EQ(card.numberText, "5");
    // A taken number is replaced by the next free one with a message, a free one is kept even if
    // it leaves a gap, and a text that is no number becomes 1 without a message.
    const struct {
        const char *typed, *kept, *message;
    } cases[] = {{"4", "5", "Numeris  4  jau yra!"}, {"12", "12", nullptr}, {"abc", "1", nullptr}};
    for (const auto &c : cases) {
        prompter.asked.clear();
        card.setNumberText(c.typed);
        card.leaveNumber();
        EXPECT_EQ(card.numberText, c.kept) << c.typed;
        EXPECT_EQ(prompter.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

// The card's department typed after the lines is given to the lines that
// name none, as it is to the lines typed after it: when it is left (shown
// at once in the grid), else by the save; a line's own department stays. An
// unknown one is refused and given to no line. Opened again, the operation
// shows it.
TEST_F(OperationCard, TheDepartmentTypedAfterTheLinesIsGivenToTheLinesWithNone) {
    const auto stored = [&](int dnum) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "buh2.db", "Dtip;Dnum", {1, dnum}))
            out << t.text("Bsask") + u' ' + t.text("Pkodas");
        out.sort();
        return out;
    };
    // Runs both ways: with the field left, the lines change at once; without, they receive the
    // department during the save. The stored result has to be the same.
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "not left before the save");
        OperationCardModel card(dataFolder());
        typeNew(card, {line("6110", 10, 0), line("6300", 5, 0, "2"), line("2410", 0, 15)});
        card.setDepartmentText("9");
        prompter.asked.clear();
        if (left) EXPECT_FALSE(card.leaveDepartment());
        EXPECT_EQ(card.save(), Result::Refused);
        // Compares the last message because, in the first run, leaving the field comes before the
        // save and can add a message of its own.
        EXPECT_EQ(prompter.texts().last(), QStringLiteral("Kodo 9 nėra žodynuose!"));
        // The refused code was not given to the line, so the line is still free to take department
        // 1 next.
        EXPECT_EQ(card.lines.at(0).Pkod, QString());
        card.setDepartmentText("1");
        if (left) {
            EXPECT_TRUE(card.leaveDepartment());
            EXPECT_EQ(card.lines.at(0).Pkod, "1") << "shown at once";
        }
        prompter.asked.clear();
        ASSERT_EQ(card.save(), Result::Saved) << prompter.texts().join('|').toStdString();
        // The line typed with department 2 keeps it; the two lines without one take the card's 1.
        EXPECT_EQ(stored(card.Dnum), (QStringList{"2410 1", "6110 1", "6300 2"}));
        // A fresh card reads the operation from the tables, so the department shown cannot be left
        // over from typing.
        OperationCardModel again(dataFolder());
        again.showOperation(1, card.Dnum);
        EXPECT_EQ(again.departmentText, "1");
    }
    expectTurnoversEqualLines();
}

// A line of no amount is not posted while the lines with one are; a card
// whose lines have no amount is refused with the reason, its lines kept,
// never stored as an operation without a line.
TEST_F(OperationCard, AZeroLineIsNotPostedAndAnOperationOfNoneIsRefused) {
    OperationCardModel card(dataFolder());
    // Zero against zero would pass the comparison of totals, so an operation without amounts needs
    // a refusal of its own. Unlike a card with no lines at all, it is Refused with a message and
    // not Nothing.
    typeNew(card, {line("6110", 0, 0)});
    EXPECT_EQ(card.save(), Result::Refused);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Operacijoje nėra eilutės su suma: įveskite debeto arba kredito sumą.")});
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_EQ(card.lines.at(0).Bsask, "6110");
    EXPECT_TRUE(card.changed);
    EXPECT_TRUE(card.isNew);
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_EQ(rows("buh2.db"), 0);

    OperationCardModel second(dataFolder());
    typeNew(second, {line("6110", 50, 0), line("6300", 0, 0), line("2410", 0, 50)});
    EXPECT_EQ(second.save(), Result::Saved);
    // Three lines were typed and two are posted: 6300 had no amount on either side.
    EXPECT_EQ(postedLines(1, second.Dnum).size(), 2);
    expectTurnoversEqualLines();
}

// With the start set to 1000 the proposal is 1001, although 999 would be free after 998. With a
// start of 0 it is one above the highest stored number.
TEST_F(OperationCard, TheProposalFollowsTheNumberingStart) {
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 998}});
    core::dateTexts().OperationNumberSetting = 1000;
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    EXPECT_EQ(card.numberText, "1001");
    // The setting is shared by all cards and not held by one, so it is set back before the second
    // card is prepared.
    core::dateTexts().OperationNumberSetting = 0;
    OperationCardModel plain(dataFolder());
    plain.prepareNew(false);
    EXPECT_EQ(plain.numberText, "999");
}

// Lines with the same account and department are added together: 30 + 12.5 = 42.5 for department
// 1. The 7 of department 2 stays separate, which leaves three posted lines, with 49.5 on each
// side.
TEST_F(OperationCard, TwoLinesOfOneKeyBecomeOneSummedLine) {
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 30, 0, "1"), line("6110", 12.5, 0, "1"), line("6110", 7, 0, "2"),
                   line("2410", 0, 49.5, "1")});
    ASSERT_EQ(card.save(), Result::Saved);
    const auto posted = postedLines(1, card.Dnum);
    ASSERT_EQ(posted.size(), 3);
    double dept1 = 0;
    // Posted has no department, so the summed line is told apart by its amount: 42.5 is above 10
    // and the line of department 2, with 7, is not.
    for (const auto &p : posted)
        if (p.Bsask == "6110" && p.Suma > 10)
            dept1 = p.Suma;
    EXPECT_DOUBLE_EQ(dept1, 42.5);
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, ClosingWithYesOnAnUnbalancedOperationShowsMessage11AndStaysOpen) {
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 100, 0), line("2410", 0, 90)});
    // Yes makes canClose() try to save. As 100 against 90 is refused, the card must stay open, or
    // the edits would be lost with it.
    prompter.answers = {core::Answer::Yes};
    EXPECT_FALSE(card.canClose());
    EXPECT_EQ(prompter.texts(), (QStringList{"Operaciją buvo pakeista. Ar išsaugoti?",
                                             "Klaidingai suvesta operacija - nėra balanso lygybės!"}));
    EXPECT_EQ(card.lines.size(), 2);
    EXPECT_TRUE(card.changed);
    // "Ne" closes without saving, "Atsisakyti" stays.
    prompter.answers = {core::Answer::Cancel};
    EXPECT_FALSE(card.canClose());
    prompter.answers = {core::Answer::No};
    EXPECT_TRUE(card.canClose());
    EXPECT_EQ(rows("Buh1.db"), 0);
}

TEST_F(OperationCard, EditingKeepsTheOtherHeaderFieldsAndMovesTheOldLinesToHistory) {
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 100, 0, "1"), line("2410", 0, 100, "1")});
    ASSERT_EQ(card.save(), Result::Saved);
    const int number = card.Dnum;
    // Changes header fields behind the card's back, so the test can see whether a later save
    // carries them over or overwrites them.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Buh1.db", {1, number}, {{"Upoz", "A"}, {"Pkodas", 5}, {"Rpoz", 3}}));
    OperationCardModel edit(dataFolder());
    edit.showOperation(1, number);
    ASSERT_TRUE(edit.editable);
    ASSERT_EQ(edit.lines.size(), 2);
    EXPECT_EQ(edit.lines.at(0).Sapav, "Prekių savikaina");
    // The header now holds department 5, yet the card shows 1, the department of its lines.
    EXPECT_EQ(edit.departmentText, "1");
    EXPECT_EQ(edit.departmentName, "Centras");
    // Both sides go from 100 to 80 so that the edited operation still balances.
    edit.setLineValue(0, ledger::ColDsuma, "80");
    edit.setLineValue(1, ledger::ColKsuma, "80");
    // Read back below as Otip 1, next to the fields that must stay unchanged.
    edit.setClosingMark(true);
    ASSERT_EQ(edit.save(), Result::Saved);
    EXPECT_GT(edit.historyNumber, 0);
    const auto h = testsupport::FindRow(dataFolder(), "Buh1.db", {1, number});
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->text("Upoz"), "A");
    EXPECT_EQ(h->integer("Pkodas"), 5);
    EXPECT_EQ(h->integer("Rpoz"), 3);
    EXPECT_EQ(h->integer("Otip"), 1);
    EXPECT_EQ(h->text("Koment"), "Nuoma");
    // The first save left nothing in the history. The second put one header and the two old lines
    // there, while the current tables hold just the lines of 80.
    EXPECT_EQ(rows("bh1.db"), 1);
    EXPECT_EQ(rows("bh2.db"), 2);
    const auto posted = postedLines(1, number);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_DOUBLE_EQ(posted.at(0).Suma, 80);
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, AnOperationDeletedMeanwhileRefusesTheSaveAndKeepsTheEdits) {
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 100, 0), line("2410", 0, 100)});
    ASSERT_EQ(card.save(), Result::Saved);
    OperationCardModel edit(dataFolder());
    // Opened before the removal below, so this card goes on holding an operation that no longer
    // exists.
    edit.showOperation(1, card.Dnum);
    edit.setLineValue(0, ledger::ColDsuma, "70");
    edit.setLineValue(1, ledger::ColKsuma, "70");
    {
        // Plays the other station: the removal is committed in a transaction of its own before the
        // edited card saves.
        db::Transaction tx;
        core::LedgerPosting other(dataFolder());
        other.RemoveOperation(1, card.Dnum);
        tx.commit();
    }
    // Counted after the removal, which may itself have added to the history, so the comparison
    // below measures the refused save alone.
    const qint64 history = rows("bh1.db");
    EXPECT_EQ(edit.save(), Result::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{"Operacijos nebėra žurnale: ji buvo pašalinta."});
    EXPECT_TRUE(edit.changed);
    EXPECT_DOUBLE_EQ(edit.lines.at(0).Dsuma, 70);
    // The save must not bring the operation back by writing it as if it were new.
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_EQ(rows("buh2.db"), 0);
    EXPECT_EQ(rows("bh1.db"), history);
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, ClosingDateAndDateCheckComeBeforeAnyWrite) {
    // Operations dated before this day are refused, so 2024.12.31 is one day too early.
    core::companySettings().company.Uzdata = "2025.01.01";
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 10, 0), line("2410", 0, 10)}, "2024.12.31");
    EXPECT_EQ(card.save(), Result::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{"Operacijų žurnalas uždarytas iki: 2025.01.01"});

    // The window is a softer check than the closing date: a date outside it is asked about and can
    // be confirmed. 2025.01.01 lies inside it and is saved without a question.
    core::companySettings().dateWindow = true;
    core::companySettings().TIK_DATA_E1 = "2025.01.01";
    core::companySettings().TIK_DATA_E2 = "2025.01.31";
    prompter.asked.clear();
    card.setDateText("2025.01.01");  // the closing date itself passes
    card.leaveDate();
    EXPECT_EQ(card.save(), Result::Saved);
    EXPECT_TRUE(prompter.asked.empty());

    OperationCardModel late(dataFolder());
    typeNew(late, {line("6110", 10, 0), line("2410", 0, 10)}, "2025.02.03");
    // 2025.02.03 is after the end of the window, so the answer decides: No refuses the save and
    // keeps the card, and Yes then saves the same card.
    prompter.answers = {core::Answer::No};
    EXPECT_EQ(late.save(), Result::Refused);
    EXPECT_EQ(prompter.texts().last(), "Ar teisingai užrašėte datą : 2025.02.03");
    prompter.answers = {core::Answer::Yes};
    EXPECT_EQ(late.save(), Result::Saved);
    EXPECT_EQ(rows("Buh1.db"), 2);
    expectTurnoversEqualLines();
}

TEST_F(OperationCard, LongTextsAreCutWithMessage21) {
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    // The setters return the text that was kept, so the caller can put it back in the field: 19
    // characters are cut to 15, and 61 to 60.
    EXPECT_EQ(card.setReferenceText("1234567890123456789"), "123456789012345");
    EXPECT_EQ(card.setCommentText(QString(61, 'k')).size(), 60);
    EXPECT_EQ(prompter.texts(), (QStringList{"Galima įvesti tik iki 15 simbolių!", "Galima įvesti tik iki 60 simbolių!"}));
    EXPECT_FALSE(card.setLineValue(0, ledger::ColDsuma, "1"));  // no line yet
    card.appendLine();
    // An amount that is no number and a project code that is no number are both rejected with
    // false. A decimal comma is accepted, so "12,5" becomes 12.5.
    EXPECT_FALSE(card.setLineValue(0, ledger::ColDsuma, "12a"));
    EXPECT_FALSE(card.setLineValue(0, ledger::ColProjekt, "x"));
    EXPECT_TRUE(card.setLineValue(0, ledger::ColDsuma, "12,5"));
    EXPECT_DOUBLE_EQ(card.lines.at(0).Dsuma, 12.5);
}

TEST_F(OperationCard, NewAndCopyAndMovesThroughTheBook) {
    // An operation of another type, stored as a header alone, gives the browsing below something
    // to reach after the two of type 1.
    add("Buh1.db", {{"Dtip", 2}, {"Dnum", 40}, {"Odata", "2025.03.01"}, {"Rdata", "2025.03.01"}});
    OperationCardModel card(dataFolder());
    typeNew(card, {line("6110", 10, 0), line("2410", 0, 10)});
    ASSERT_EQ(card.save(), Result::Saved);
    EXPECT_EQ(card.caption, "Operacijos peržiūra");
    EXPECT_FALSE(card.numberEditable);

    // Copies the operation just saved: the lines and comment stay, and the number moves on to the
    // next free one.
    card.prepareNew(true);
    EXPECT_TRUE(card.isCopy);
    EXPECT_EQ(card.numberText, "2");
    EXPECT_EQ(card.lines.size(), 2);
    EXPECT_EQ(card.commentText, "Nuoma");
    card.setNumberText("2");
    ASSERT_EQ(card.save(), Result::Saved);
    EXPECT_EQ(postedLines(1, 2).size(), 2);

    // The book is walked by type and then number: 1/1, 1/2, 2/40. At either step the card loads
    // the operation it lands on.
    OperationCardModel browse(dataFolder());
    ASSERT_TRUE(browse.move(OperationCardModel::Move::First));
    EXPECT_EQ(browse.Dnum, 1);
    ASSERT_TRUE(browse.move(OperationCardModel::Move::Next));
    EXPECT_EQ(browse.Dnum, 2);
    ASSERT_TRUE(browse.move(OperationCardModel::Move::Next));
    EXPECT_EQ(browse.Dtip, 2);  // browsing crosses types
    // The operation of type 2 opens read-only and cannot be copied, though it can be deleted.
    EXPECT_FALSE(browse.editable);
    EXPECT_TRUE(browse.canDelete);
    EXPECT_FALSE(browse.canCopy);
    // At the end of the book the move returns false and the card stays on 2/40, which is why the
    // step back reaches number 2.
    EXPECT_FALSE(browse.move(OperationCardModel::Move::Next));
    ASSERT_TRUE(browse.move(OperationCardModel::Move::Prior));
    EXPECT_EQ(browse.Dnum, 2);
    browse.makeEditable();  // F4
    EXPECT_TRUE(browse.editable);
    expectTurnoversEqualLines();
}

// An operation dated before the closing date opens as closed, and makeEditable() then has no
// effect. It cannot be deleted either.
TEST_F(OperationCard, AnOperationBeforeTheClosingDateIsReadOnlyEvenUnderF4) {
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", 3}, {"Odata", "2024.05.01"}, {"Rdata", "2024.05.01"}});
    core::companySettings().company.Uzdata = "2025.01.01";
    OperationCardModel card(dataFolder());
    card.showOperation(1, 3);
    EXPECT_TRUE(card.closed);
    EXPECT_FALSE(card.editable);
    card.makeEditable();
    EXPECT_FALSE(card.editable);
    EXPECT_FALSE(card.canDelete);
}

TEST_F(OperationCard, ShortDatesAreExpandedAndOddAccountTextsAreOnlyLookedUp) {
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    // Six digits are read as year, month and day, so 250310 becomes 2025.03.10. The registration
    // date takes the same value until it is given its own.
    card.setDateText("250310");
    card.leaveDate();
    EXPECT_EQ(card.dateText, "2025.03.10");
    EXPECT_EQ(card.registrationDateText, "2025.03.10");  // the registration date follows
    card.setRegistrationDateText("250311");
    card.leaveRegistrationDate();
    EXPECT_EQ(card.registrationDateText, "2025.03.11");
    // The quotes and the percent sign must be compared as plain characters. Taken as a pattern, 6%
    // would match 6110, and a quote that ended the text early would change the lookup itself.
    for (const char *odd : {"61'10", "6%", "6110' OR '1'='1"}) {
        prompter.asked.clear();
        // The lines are assigned directly, past the setters. Changing the amount to 11 and back to
        // 10 then sends an edit through the card while leaving the totals at 10 against 10, so the
        // account is what the save refuses.
        card.lines = {line(odd, 10, 0), line("2410", 0, 10)};
        card.setLineValue(0, ledger::ColDsuma, "11");
        card.setLineValue(0, ledger::ColDsuma, "10");
        EXPECT_EQ(card.save(), Result::Refused) << odd;
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sąskaitos %1 nėra žodynuose!").arg(QString::fromLatin1(odd))}) << odd;
    }
    EXPECT_EQ(rows("Buh1.db"), 0);
}

}  // namespace
