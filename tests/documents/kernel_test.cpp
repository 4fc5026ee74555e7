// The document kernel: numbers taken inside the save, the .pdb counters
// under the file's lock, the save frame, the posting builder, the VAT groups
// and the shared rounding.
#include "support/company_session.h"
#include "support/table_rows.h"

#include "core/ledger/turnover_check.h"
#include "ddf/rows/pard1.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/document_steps.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/vat_totals.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <thread>

namespace {

// Fixture for the tests that need a company folder. It pins the session user and the clock, so
// expected dates can be written as constants, and its helpers address a table or the FAKTURA_Nr
// section of the .pdb file by short names.
class Kernel : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::session().userId = 3;
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
    }
    void TearDown() override {
        // The clock is shared by the whole process, so the pinned time is replaced with a null
        // QDateTime here and does not reach tests that run later.
        core::setClock(QDateTime());
        SessionCompanyFixture::TearDown();
    }
    void addRow(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    qint64 count(const char *table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), QString::fromLatin1(table), c);
    }
    // With no index name and no prefix values, the series runs over the FaktNr of the whole table.
    documents::NumberSeries invoices() const { return {dataFolder(), "pard1.db", QString(), {}, "FaktNr"}; }
    // The prefix value fixes Dtip, the first field of the index, so the last and the free Dnum are
    // sought among operations of that one type.
    documents::NumberSeries operations(int type) const {
        return {dataFolder(), "Buh1.db", "Dtip;Dnum", {type}, "Dnum"};
    }
    void writePdb(const QString &key, const QString &value) {
        ini::IniFile(pdbPath()).writeString("FAKTURA_Nr", key, value);
    }
    // The file is reloaded before reading because other IniFile objects write it. The default of
    // -7 stands for a missing key and must differ from -1, which tests store as the value of a
    // counter that is switched off.
    int readPdb(const QString &key) {
        ini::IniFile f(pdbPath());
        f.reload();
        return f.readInteger("FAKTURA_Nr", key, -7);
    }
};

// Runs f and returns the reason of the DocumentError it throws, checking on the way that the code
// is BadArgument and the message is not empty. Exceptions of other types pass through. When
// nothing is thrown, ADD_FAILURE has already failed the test, so the BadAmount returned is a mere
// filler and cannot make a case pass.
documents::DocumentError::Reason reasonOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const documents::DocumentError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::BadArgument);
        EXPECT_FALSE(e.message().isEmpty());
        return e.reason();
    }
    ADD_FAILURE() << "no DocumentError";
    return documents::DocumentError::Reason::BadAmount;
}

// The last argument of takeNumber limits how many following numbers are tried. With 100 to 103
// stored, 100 moves to 104. With 100 to 109 and 250 stored, 101 to 109 are all taken, so the
// result is 251, the highest plus one, even though 110 is free.
TEST_F(Kernel, ANumberIsTakenInsideTheTransactionAsTheFreeOneAfterATakenOne) {
    struct Case {
        const char *name;
        QList<int> stored;
        int wanted;
        int taken;
    };
    // Ten numbers, not nine: the wanted 100 itself and the nine after it. One fewer would leave
    // 109 free and the search would stop there.
    QList<int> nineAfter;
    for (int n = 100; n <= 109; ++n) nineAfter << n;
    const Case cases[] = {
        {"free", {7, 8}, 50, 50},
        {"taken, the next free of nine", {100, 101, 102, 103}, 100, 104},
        {"nine taken after it, the last + 1", nineAfter + QList<int>{250}, 100, 251},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::Folder::emptyTable(dataFolder(), "pard1.db");
        for (int n : c.stored) addRow("pard1.db", {{"FaktNr", n}});
        // takeNumber refuses to run without an open transaction. Nothing is written in it, so it
        // is rolled back and the next case starts by emptying the table again.
        db::Transaction tx;
        EXPECT_EQ(documents::takeNumber(invoices(), c.wanted, 9), c.taken);
        tx.rollback();
    }
}

TEST_F(Kernel, NumbersOfOneKindAreCountedUnderTheirPrefix) {
    for (const auto &[type, number] : {std::pair{1, 1}, {1, 2}, {1, 5}, {2, 50}, {3, 7}})
        addRow("Buh1.db", {{"Dtip", type}, {"Dnum", number}});
    // Type 1 holds 1, 2 and 5, so its last number is 5 although types 2 and 3 hold higher ones.
    // Type 4 has no rows and gives 0, which makes its first number 1 further down.
    EXPECT_EQ(documents::lastNumber(operations(1)), 5);
    EXPECT_EQ(documents::lastNumber(operations(4)), 0);
    EXPECT_TRUE(documents::numberTaken(operations(2), 50));
    EXPECT_FALSE(documents::numberTaken(operations(1), 50));
    db::Transaction tx;
    EXPECT_EQ(documents::takeNextNumber(operations(2)), 51);
    EXPECT_EQ(documents::takeNextNumber(operations(4)), 1);
    // In type 1 the number 2 is stored and 3 is not, so the search moves on by one step.
    EXPECT_EQ(documents::takeNumber(operations(1), 2, 9), 3);
}

// A proposal read outside the save may be taken by another station before
// the save; the number taken inside the save's transaction moves on.
TEST_F(Kernel, ANumberProposedEarlierAndTakenMeanwhileMovesOn) {
    addRow("pard1.db", {{"FaktNr", 10}});
    const qint64 proposed = documents::lastNumber(invoices()) + 1;
    addRow("pard1.db", {{"FaktNr", proposed}});  // the other station's save
    db::Transaction tx;
    // 10 is stored, so 11 is proposed; the second row then takes 11, and the save gets 12.
    EXPECT_EQ(documents::takeNumber(invoices(), proposed, 9), 12);
}

TEST_F(Kernel, TheEntryPointsRefuseBadArgumentsByName) {
    using R = documents::DocumentError::Reason;
    // These three calls must stay above the declaration of tx, since they expect the refusal given
    // when no transaction is open.
    EXPECT_EQ(reasonOf([&] { documents::takeNumber(invoices(), 5, 9); }), R::NotInTransaction);
    EXPECT_EQ(reasonOf([&] { documents::takeNextNumber(invoices()); }), R::NotInTransaction);
    EXPECT_EQ(reasonOf([&] { documents::raiseTableCounter(dataFolder(), "PARDSASK.DB", "Faktnr", 5); }),
              R::NotInTransaction);
    // From here a transaction is open, so the number, table and field checks are what refuse the
    // calls.
    db::Transaction tx;
    EXPECT_EQ(reasonOf([&] { documents::takeNumber(invoices(), 0, 9); }), R::BadNumber);
    EXPECT_EQ(reasonOf([&] { documents::takeNumber({dataFolder(), "nera.db", {}, {}, "Nr"}, 1, 9); }),
              R::UnknownTable);
    EXPECT_EQ(reasonOf([&] { documents::takeNumber({dataFolder(), "pard1.db", {}, {}, "Nera"}, 1, 9); }),
              R::UnknownField);
    EXPECT_EQ(reasonOf([&] { documents::raiseTableCounter(dataFolder(), "PARDSASK.DB", "Nera", 5); }),
              R::UnknownField);
    EXPECT_EQ(reasonOf([] { documents::PostingBuilder(0, 5); }), R::BadNumber);
    EXPECT_EQ(reasonOf([] { documents::PostingBuilder(2, -1); }), R::BadNumber);
    documents::PostingBuilder b(2, 5);
    // An account of blanks counts as no account, and NaN is refused as an amount.
    EXPECT_EQ(reasonOf([&] { b.add({" ", documents::Side::Debit, 5}); }), R::NoAccount);
    EXPECT_EQ(reasonOf([&] { b.add({"2410", documents::Side::Debit, std::numeric_limits<double>::quiet_NaN()}); }),
              R::BadAmount);
    // A refused line must leave the builder as it was, so that nothing of it can be posted later.
    EXPECT_TRUE(b.lines().isEmpty());
}

// The text and the number are both passed in and changed. An accepted " 15 " sets the number and
// leaves the text as typed. "1x" keeps the number 12 and puts it back into the text. "7" is
// stored, as is 20, so both become 21.
TEST_F(Kernel, ANumberTypedIntoANewDocumentIsCheckedAgainstTheStoredOnes) {
    struct Case {
        const char *name, *typed;
        bool taken;
        int refusal;  // 0: none
        int number;
        const char *shown;
    };
    const Case cases[] = {
        {"free", " 15 ", true, 0, 15, " 15 "},
        {"no whole number: message 3, the number shown again", "1x", false, 3, 12, "12"},
        {"stored: message 4, the last + 1 proposed", "7", false, 4, 21, "21"},
    };
    for (int n : {7, 20}) addRow("pard1.db", {{"FaktNr", n}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<core::Ask> shown;
        core::Answers answers;
        answers.tell = [&](const core::Ask &a) { shown << a; };
        QString text = QString::fromLatin1(c.typed);
        // The number the document had before the typing; the "1x" case expects it back.
        int number = 12;
        EXPECT_EQ(documents::CheckNewDocumentNumber(answers, dataFolder(), "pard1.db", "FaktNr", text, number), c.taken);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
        if (c.refusal) {
            ASSERT_EQ(shown.size(), 1);
            // The message carries what the user typed, not the text that has replaced it by now.
            EXPECT_EQ(shown.first(), core::Ask::refusal(c.refusal, QString::fromLatin1(c.typed)));
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

// The result tells the caller whether it may go on: after No it may, without saving, while Cancel
// and a closed question both hold it back. After Yes the result is that of the save itself.
TEST_F(Kernel, UnsavedChangesAreSavedOnlyOnYesAndKeptOnCancel) {
    struct Case {
        core::Answer answer;
        bool saves, result;
    };
    for (const Case &c : {Case{core::Answer::Yes, true, true}, Case{core::Answer::No, false, true},
                          Case{core::Answer::Cancel, false, false}, Case{core::Answer::Closed, false, false}}) {
        SCOPED_TRACE(int(c.answer));
        QList<core::Ask> asked;
        core::Answers answers;
        answers.ask = [&](const core::Ask &a) {
            asked << a;
            return c.answer;
        };
        int saves = 0;
        // The save counts its runs and returns true, so one lambda shows both whether it ran and
        // that its result is passed on.
        EXPECT_EQ(documents::AskSaveChanges(answers, [&] { return ++saves > 0; }), c.result);
        EXPECT_EQ(saves, c.saves ? 1 : 0);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first(), core::Ask::question(2));
    }
    // A failed save keeps the caller where it is.
    core::Answers yes;
    yes.ask = [](const core::Ask &) { return core::Answer::Yes; };
    EXPECT_FALSE(documents::AskSaveChanges(yes, [] { return false; }));
}

TEST_F(Kernel, ANewDocumentIsDatedTodayOrTheLastDayOfTheDateWindowWhenEarlier) {
    // A reference into the shared company settings: assigning to it changes what NewDocumentDate
    // reads. The old value is put back at the end, which is reached even after a failed EXPECT
    // because that does not leave the test.
    QString &upper = core::companySettings().TIK_DATA_E2;
    const QString kept = upper;
    // Today is 2024.03.05 by the pinned clock. An empty limit does not count, 2024.02.29 is
    // earlier and wins, blanks around a limit are ignored, and a limit of 2024.12.31 lies ahead,
    // so today is used.
    for (const auto &[last, date] : {std::pair{"", "2024.03.05"}, {"2024.02.29", "2024.02.29"},
                                     {" 2024.03.05 ", "2024.03.05"}, {"2024.12.31", "2024.03.05"}}) {
        SCOPED_TRACE(last);
        upper = QString::fromLatin1(last);
        EXPECT_EQ(documents::NewDocumentDate(), QString::fromLatin1(date));
    }
    upper = kept;
}

TEST_F(Kernel, ATableCounterOnlyRises) {
    db::Transaction tx;
    documents::raiseTableCounter(dataFolder(), "PARDSASK.DB", "Faktnr", 30);  // made in an empty table
    // A lower value neither lowers the stored 30 nor adds a second row.
    documents::raiseTableCounter(dataFolder(), "PARDSASK.DB", "Faktnr", 20);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "PARDSASK.DB"), 1);
    const auto first = testsupport::FirstRow(dataFolder(), "PARDSASK.DB");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->integer("Faktnr"), 30);
}

// raiseTo notes the wanted value and apply compares it with what the file holds at that moment. A
// stored 40 becomes 45, a stored 60 stays because lowering it would hand out numbers again, and
// neither -1 nor a missing key is turned into a running counter.
TEST_F(Kernel, PdbCountersRiseAfterTheCommitAsTheFileHoldsThem) {
    struct Case {
        const char *name;
        QString stored;  // empty: no key
        int raisedTo;
        int after;       // -7: still missing
    };
    const Case cases[] = {
        {"raised", "40", 45, 45},
        {"another station went further", "60", 45, 60},
        {"off stays off", "-1", 45, -1},
        {"a missing counter is not made", "", 45, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ini::IniFile f(pdbPath());
        // The file outlives each pass of the loop, so the key left by the case before is deleted;
        // the missing-counter case depends on it.
        f.deleteKey("FAKTURA_Nr", "PardFakturosNr");
        if (!c.stored.isEmpty()) writePdb("PardFakturosNr", c.stored);
        documents::PdbCounters counters;
        counters.raiseTo("FAKTURA_Nr", "PardFakturosNr", c.raisedTo);
        // Success means that the file could be handled, not that a value rose: it is expected even
        // where the counter stays as it was.
        EXPECT_TRUE(counters.apply(pdbPath()));
        EXPECT_EQ(readPdb("PardFakturosNr"), c.after);
    }
    documents::PdbCounters counters;
    counters.raiseTo("FAKTURA_Nr", "PardFakturosNr", 5);
    // Failure is reported through the result and not by an exception, so a caller has to look at
    // it.
    EXPECT_FALSE(counters.apply(pdbPath() + ".nera"));
}

// Two stations taking the same counter at once never get one number: every
// take reads and raises it under the file's lock.
TEST_F(Kernel, TwoStationsTakingACounterAtOnceGetDistinctNumbers) {
    writePdb("PardDokNr", "100");
    writePdb("PardDokSerija", "AB");
    constexpr int kTakes = 40;
    QList<qint64> got[2];
    bool seriesRead[2] = {true, true};
    // Each thread writes its own element of got and seriesRead, so the arrays need no lock and the
    // .pdb file is what the two compete for. The series is read in the same take as the number and
    // must come back as AB each time.
    const auto station = [&](int s) {
        for (int i = 0; i < kTakes; ++i) {
            const documents::TakenCounter c = documents::takePdbCounter(pdbPath(), "FAKTURA_Nr", "PardDokNr",
                                                                        {"PardDokSerija"});
            if (c.taken) got[s] << c.value;
            seriesRead[s] = seriesRead[s] && c.also == QStringList{"AB"};
        }
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    // The set drops repeated values, so a size of 80 proves that no number was given twice.
    // Starting from 100, two stations with 40 takes each must use exactly 101 to 180, without
    // gaps.
    QSet<qint64> all;
    for (const auto &list : got)
        for (qint64 v : list) all.insert(v);
    EXPECT_EQ(got[0].size() + got[1].size(), 2 * kTakes);
    EXPECT_EQ(all.size(), 2 * kTakes);
    EXPECT_EQ(*std::min_element(all.begin(), all.end()), 101);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 100 + 2 * kTakes);
    EXPECT_EQ(readPdb("PardDokNr"), 100 + 2 * kTakes);
    EXPECT_TRUE(seriesRead[0] && seriesRead[1]);

    // A counter at -1 is switched off: the take reports that no number was given and must not
    // raise it to 0.
    writePdb("PardDokNr", "-1");
    EXPECT_FALSE(documents::takePdbCounter(pdbPath(), "FAKTURA_Nr", "PardDokNr").taken);
    EXPECT_EQ(readPdb("PardDokNr"), -1);
}

// Nothing of a save runs after a failed step: the rows roll back and the
// .pdb counter stays as it was.
TEST_F(Kernel, TheSaveCommitsAsAWholeAndThenWritesTheCounters) {
    writePdb("PardFakturosNr", "10");
    // Makes one save that can fail at either of two points: in the body before commit is called,
    // or in the check that commit runs. In both cases s is destroyed without having committed,
    // which rolls back the invoice row and the table counter, and the .pdb value that was noted is
    // not written.
    const auto save = [&](int number, bool failCheck, bool failBody) {
        documents::DocumentSave s(pdbPath());
        addRow("pard1.db", {{"FaktNr", number}});
        documents::raiseTableCounter(dataFolder(), "PARDSASK.DB", "Faktnr", number);
        s.pdbCounters().raiseTo("FAKTURA_Nr", "PardFakturosNr", number);
        if (failBody) throw db::DbError(db::ErrorCode::RecordLocked, "Įrašas užblokuotas");
        s.commit([&] {
            if (failCheck) throw db::DbError(db::ErrorCode::KeyViolation, "check");
        });
        EXPECT_TRUE(s.countersWritten());
    };
    // The first save fails in the check and the second in the body. Both tables must then be empty
    // and the .pdb counter still 10, so that the numbers 11 and 12 are not used up.
    EXPECT_THROW(save(11, true, false), db::DbError);
    EXPECT_THROW(save(12, false, true), db::DbError);
    EXPECT_EQ(count("pard1.db"), 0);
    EXPECT_EQ(count("PARDSASK.DB"), 0);
    EXPECT_EQ(readPdb("PardFakturosNr"), 10);
    save(13, false, false);
    EXPECT_EQ(count("pard1.db"), 1);
    EXPECT_EQ(readPdb("PardFakturosNr"), 13);
}

// The side follows the difference of the two sums, and an even result counts as a credit of 0. A
// debit of 4 against 10.004 gives a credit of 6.004, rounded to 6. A debit of 0.008 is dropped to
// 0 instead of being rounded up to 0.01, while 0.0101 is kept as 0.01.
TEST(Posting, TheSideAndAmountOfADebitAndACredit) {
    struct Case {
        double debit, credit;
        documents::Side side;
        double amount;
    };
    using documents::Side;
    const Case cases[] = {
        {10, 0, Side::Debit, 10},          {0, 5, Side::Credit, 5},
        {10, 4, Side::Debit, 6},           {4, 10.004, Side::Credit, 6},  // both sides: the difference
        {0.008, 0, Side::Credit, 0},       {0.0101, 0, Side::Debit, 0.01},
        {12.345, 0, Side::Debit, 12.35},   {0, 0, Side::Credit, 0},
    };
    for (const Case &c : cases) {
        const documents::SideAmount s = documents::sideOf(c.debit, c.credit);
        EXPECT_EQ(s.side, c.side) << c.debit << " " << c.credit;
        EXPECT_DOUBLE_EQ(s.amount, c.amount) << c.debit << " " << c.credit;
    }
}

TEST_F(Kernel, ThePostingReplacesTheOperationWithItsHistoryAndTurnovers) {
    core::LedgerPosting posting(dataFolder());
    // Posts operation 77 of type 2 in a transaction of its own. The lines balance for any amount:
    // for 100 the debit is 121 and the credits are 100 and 21. Calling it again with the same key
    // replaces the operation.
    const auto post = [&](double amount, bool flag) {
        db::Transaction tx;
        documents::PostingBuilder b(2, 77);
        b.setHeader("2024.03.01", "2024.03.02", "5  UAB Pirkėjas", "AB0007");
        b.addDebitCredit("2410", amount * 1.21, 0, 4, 0, 0, QString());
        b.addDebitCredit("5000", 0, amount, 4, 2, 3, "2410");
        b.add({"4492", documents::Side::Credit, amount * 0.21, 0, 0, 0, "2410", QString()});
        b.post(posting, flag);
        tx.commit();
    };
    post(100, true);
    const auto h = testsupport::FindRow(dataFolder(), "Buh1.db", {2, 77});
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->text("Odata"), "2024.03.01");
    EXPECT_EQ(h->text("Rdata"), "2024.03.02");
    EXPECT_EQ(h->text("Koment"), "5  UAB Pirkėjas");
    EXPECT_EQ(h->text("Dokumentas"), "AB0007");
    EXPECT_EQ(count("buh2.db"), 3);
    const auto l = testsupport::FirstRow(dataFolder(), "buh2.db", db::Condition::eq("Bsask", "5000"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->integer("Sapoz"), 2);
    EXPECT_DOUBLE_EQ(l->number("Suma"), 100);
    EXPECT_EQ(l->integer("Pkodas"), 4);
    // The project is passed as the number 2 and stored as text.
    EXPECT_EQ(l->text("Projekt"), "2");
    EXPECT_EQ(l->text("Tekstas"), "2410");
    EXPECT_EQ(l->text("Rdata"), "2024.03.02");
    // An empty list means that the stored turnovers agree with the sums of the ledger lines.
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());

    // Again with other amounts: the old operation goes to the history.
    post(50, false);
    // Still three lines and not six; the first version, one header and three lines, now stands in
    // bh1.db and bh2.db.
    EXPECT_EQ(count("buh2.db"), 3);
    EXPECT_EQ(count("bh1.db"), 1);
    EXPECT_EQ(count("bh2.db"), 3);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    const auto d = testsupport::FirstRow(dataFolder(), "dkapm.db", db::Condition::eq("Bsask", "2410"));
    ASSERT_TRUE(d.has_value());
    // 50 * 1.21 is 60.5. Had the first posting not been taken out of the turnovers, this would be
    // 121 + 60.5 = 181.5.
    EXPECT_DOUBLE_EQ(d->number("Dsuma"), 60.5);

    {
        db::Transaction tx;
        // Removing needs just the type and number, so the builder gets no header or lines.
        documents::PostingBuilder(2, 77).remove(posting);
        tx.commit();
    }
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_EQ(count("buh2.db"), 0);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    posting.CloseLookupTables();
}

TEST(VatTotals, OneGroupPerCodeInTheOrderCodesFirstAppear) {
    documents::VatTotals t;
    const documents::VatRate r21{1, "PVM 21%", 21, 0}, in9{3, "Su PVM 9%", 0, 9};
    // Nine lines with seven different codes: 1 and 3 come twice and must land in the group they
    // made the first time. Codes other than these two have no rate and pass a null pointer, which
    // still makes a group, with an empty name.
    for (int code : {1, 3, 1, 9, 2, 5, 6, 7, 3}) {
        const documents::VatRate *rate = code == 1 ? &r21 : code == 3 ? &in9 : nullptr;
        documents::VatGroup &g = t.group(code, rate);
        g.taxable += 10;
        g.vat += code;
    }
    ASSERT_EQ(t.size(), 7);  // as many groups as codes
    QList<int> codes;
    for (const documents::VatGroup &g : t.groups()) codes << g.code;
    EXPECT_EQ(codes, (QList<int>{1, 3, 9, 2, 5, 6, 7}));
    EXPECT_EQ(t.groups()[0].name, "PVM 21%");
    EXPECT_DOUBLE_EQ(t.groups()[0].rate, 21);
    EXPECT_DOUBLE_EQ(t.groups()[1].rate, 9);  // the contained rate
    EXPECT_TRUE(t.groups()[2].name.isEmpty());
    EXPECT_DOUBLE_EQ(t.find(1)->taxable, 20);
    EXPECT_DOUBLE_EQ(t.find(3)->vat, 6);
    // Looking for a code that has no group returns null and does not make one.
    EXPECT_EQ(t.find(4), nullptr);
    // Nine lines of 10 each, summed over all groups.
    EXPECT_DOUBLE_EQ(t.taxable(), 90);
    EXPECT_DOUBLE_EQ(t.vat(), 1 + 3 + 1 + 9 + 2 + 5 + 6 + 7 + 3);
}

// addedVat puts the tax on top of the amount, containedVat takes it out of an amount that includes
// it: 100 * 21 / 121 = 17.3553. toBaseCurrency divides by the number of units the rate is given
// for: 100 * 4.5 / 10 = 45.
TEST(Amounts, TheRoundingDocumentsShare) {
    EXPECT_DOUBLE_EQ(documents::round2(1.005), 1.01);   // as typed, not 1.00499...
    EXPECT_DOUBLE_EQ(documents::round2(-2.345), -2.35);  // halves away from zero
    EXPECT_DOUBLE_EQ(documents::addedVat(100, 21), 21);
    EXPECT_DOUBLE_EQ(documents::addedVat(10.05, 21), 2.11);        // 2.1105
    EXPECT_DOUBLE_EQ(documents::containedVat(121, 21), 21);
    EXPECT_DOUBLE_EQ(documents::containedVat(100, 21), 17.36);     // 17.3553...
    EXPECT_DOUBLE_EQ(documents::containedVat(10.9, 9), 0.9);       // 0.9
    EXPECT_DOUBLE_EQ(documents::toBaseCurrency(10, 3.4528, 1), 34.53);
    EXPECT_DOUBLE_EQ(documents::toBaseCurrency(100, 4.5, 10), 45);
    // An amount that rounds to zero must not show a minus sign.
    EXPECT_EQ(documents::amountText(-0.001), "0.00");
    EXPECT_EQ(documents::amountText(-1.5), "-1.50");
    EXPECT_EQ(documents::amountText(1234.565), "1234.57");
    EXPECT_EQ(documents::paddedAmount(5, 8), "        5.00");  // four characters short
    // Both results fit two spaces for each character short, the minus sign not counted: 5.00 has 4
    // of 8 characters and gets eight spaces, -5.00 counts as 4 of 5 and gets two.
    EXPECT_EQ(documents::paddedAmount(-5, 5), "  -5.00");
}

// The generated row of a table: every field written and read back through
// a cursor and a query row; a field an older structure lacks keeps its value.
TEST_F(Kernel, AGeneratedRowWritesAndReadsEveryField) {
    ddf::rows::pard1 row;
    row.FaktNr = 41;
    row.FaktD = "2024.03.01";
    row.TPav = "UAB Pirkėjas";
    row.Vkursas = 3.4528;
    row.Vkiekis = 10;
    row.BuhPoz = true;
    row.TPoz = "T";
    row.PVMSu = 4.2;
    testsupport::InsertRowWith(dataFolder(), ddf::rows::pard1::table_, [&](db::Table &t) { row.write(t); });
    const auto stored = testsupport::FindRow(dataFolder(), ddf::rows::pard1::table_, {41});
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->isBlank("Tekstas"));  // an empty text is written as a blank
    ddf::rows::pard1 back;
    ASSERT_TRUE(testsupport::ReadRowWith(dataFolder(), ddf::rows::pard1::table_, {41},
                                         [&](db::Table &t) { back.read(t); }));
    EXPECT_EQ((QStringList{back.FaktD, back.TPav, back.TPoz}), (QStringList{"2024.03.01", "UAB Pirkėjas", "T"}));
    EXPECT_DOUBLE_EQ(back.Vkursas, 3.4528);
    EXPECT_EQ(back.Vkiekis, 10);
    EXPECT_TRUE(back.BuhPoz);
    EXPECT_DOUBLE_EQ(back.PVMSu, 4.2);

    db::Query q(dataFolder());
    // The leading 'x' shifts the fields of the row by one column, which shows that a row can be
    // read from the middle of a wider result.
    q.prepare(QStringLiteral("SELECT 'x', %1 FROM %2 p WHERE p._k0 = ?")
                  .arg(ddf::rows::pard1::columns("p"), db::Folder::sqlName(dataFolder(), "pard1.db")));
    q.bind(1, 41);
    q.exec();
    ASSERT_FALSE(q.eof());
    ddf::rows::pard1 fromQuery;
    // read takes the column to start from, counted from 0, and returns the one after its last
    // field, so several rows can be read from one result in turn. The 49 is the number of fields
    // in the row and changes with the table's structure.
    EXPECT_EQ(fromQuery.read(q, 1), 1 + 49);
    EXPECT_EQ(fromQuery.TPav, "UAB Pirkėjas");
    EXPECT_DOUBLE_EQ(fromQuery.Vkursas, 3.4528);
    EXPECT_TRUE(fromQuery.BuhPoz);

    db::TableDef older;
    older.fields = {{"FaktNr", db::FieldType::Integer}, {"TPav", db::FieldType::Alpha, 40}};
    db::Folder::createTable(dataFolder(), "senas.db", older);
    testsupport::InsertRow(dataFolder(), "senas.db", {{"FaktNr", 5}, {"TPav", "Senas"}});
    ddf::rows::pard1 partial;
    // Set beforehand because senas.db has no TPoz: the read must skip the field and not clear it.
    partial.TPoz = "X";
    ASSERT_TRUE(testsupport::ReadRowWith(dataFolder(), "senas.db", {}, [&](db::Table &t) { partial.read(t); }));
    EXPECT_EQ(partial.FaktNr, 5);
    EXPECT_EQ(partial.TPav, "Senas");
    EXPECT_EQ(partial.TPoz, "X");
}

}  // namespace
