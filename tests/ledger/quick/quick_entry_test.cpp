/*
 * Tests the grid model that turns typed rows of debit and credit accounts into numbered ledger
 * operations. The fixture empties the tables involved, stores a few known accounts and codes,
 * fixes the clock and opens one model with a date and a comment. Rows go in through type(), post()
 * writes them, and the results are read back from the tables: operations() from the ledger,
 * workRows() from the model's own work table. Messages and questions go to a scripted prompter, so
 * a test can supply the answers and check the texts.
 */
#include "support/company_session.h"
#include "support/other_station.h"
#include "support/table_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/quick_entry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/process/launcher.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace {

using M = ledger::QuickEntryModel;

// Known codes are accounts 6110, 2410, 5000 and 4480, department 2, project 5 and object 9; a test
// that needs an unknown code types something else. With the ledger emptied, the first operation is
// number 1 unless a test stores headers itself.
class QuickEntry : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().userId = 3;
        core::setClock(QDateTime(QDate(2026, 5, 20), QTime(9, 0, 0)));
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"6110", "2410", "5000", "4480"}) addRow("SASK.DB", {{"BSASK", a}});
        addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Gamyba"}});
        addRow("projekt.db", {{"Kodas", 5}, {"Pavadinimas", "Statyba"}});
        addRow("objekt.db", {{"Kodas", 9}, {"Pavadinimas", "Sandėlis"}});
        // Built only when the session, the clock and the tables are ready. Its date differs from
        // the clock's day, so the two can't be confused in the results.
        model_ = std::make_unique<M>(dataFolder(), work_.path());
        model_->setDateText(QStringLiteral("2026.05.15"));
        model_->setComment(QStringLiteral("Gegužė"));
    }
    void TearDown() override {
        // The model goes before the session and the fixture it was built on are taken down.
        model_.reset();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void addRow(const QString &table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), table, values);
    }
    // A grid row typed cell by cell: document, debit, credit, amount, then
    // optional departments, projects and objects (debit, credit).
    int type(const QString &doc, const QString &debit, const QString &credit, const QString &sum,
             const QStringList &codes = {}) {
        const int row = model_->appendRow();
        // The position in this list is the column number, so codes must follow the grid's order:
        // debit and credit department, debit and credit project, debit and credit object. {"2",
        // "", "5", "", "", "9"} gives the debit side department 2 and project 5, the credit side
        // object 9.
        const QStringList texts = QStringList{doc, debit, credit} + codes;
        for (int c = 0; c < texts.size(); ++c)
            if (!texts.at(c).isEmpty()) EXPECT_TRUE(model_->setText(row, c, texts.at(c)));
        if (!sum.isEmpty()) EXPECT_TRUE(model_->setText(row, M::Suma, sum));
        return row;
    }
    int count(const QString &table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), table, c);
    }
    // Type-1 operations as "number: date comment document | debit lines | credit lines".
    QStringList operations() {
        QStringList out;
        db::Query q(dataFolder());
        // Sapoz 1 collects the debit lines, 2 the credit lines. Without ifnull one missing code
        // would turn the line's whole text into NULL, and group_concat would leave the line out. A
        // header without lines gives NULL for both lists and prints with nothing between the bars.
        q.exec(QStringLiteral("select h.Dnum, h.Odata, h.Koment, h.Dokumentas, "
                    "(select group_concat(l.Bsask || ' ' || ifnull(l.Pkodas,'') || ' ' || ifnull(l.Projekt,'') || ' ' "
                    "|| ifnull(l.Objekt,'') || ' ' || printf('%.2f', l.Suma), ';') from buh2 l "
                    " where l.Dtip = 1 and l.Dnum = h.Dnum and l.Sapoz = 1), "
                    "(select group_concat(l.Bsask || ' ' || ifnull(l.Pkodas,'') || ' ' || ifnull(l.Projekt,'') || ' ' "
                    "|| ifnull(l.Objekt,'') || ' ' || printf('%.2f', l.Suma), ';') from buh2 l "
                    " where l.Dtip = 1 and l.Dnum = h.Dnum and l.Sapoz = 2) "
                    "from Buh1 h where h.Dtip = 1 order by h.Dnum"));
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1: %2 %3 %4 | %5 | %6")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString());
        return out;
    }
    void expectTurnoversEqualLines() {
        const auto diffs = core::CompareTurnoversWithLines(dataFolder());
        // The message is built only when the check fails, so first() is not reached on an empty
        // list.
        EXPECT_TRUE(diffs.isEmpty()) << diffs.first().toString().toStdString();
    }
    // The work table's rows as "Dokumentas Bsask Suma Numeris", in stored order.
    QStringList workRows() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(work_.path(), model_->workTableName()))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.text("Dokumentas"), t.text("Bsask"), t.text("Suma"), t.text("Numeris"));
        return out;
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_, whose address it takes, so that it is also destroyed before it.
    core::ScopedPrompter scoped_{&prompter_};
    std::unique_ptr<M> model_;
};

TEST_F(QuickEntry, EmptyGridDoesNothingNotEvenTheClosingDateCheck) {
    // The closing date lies after the document date 2026.05.15, so a post that got as far as the
    // check would be refused with a message. Silence and a true result show that it returns
    // earlier.
    core::companySettings().company.Uzdata = QStringLiteral("2026.06.01");
    model_->appendRow();  // a new row left empty is no row
    EXPECT_TRUE(model_->post());
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_EQ(model_->rowCount(), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
}

TEST_F(QuickEntry, ClosingDateEqualPassesOneDayEarlierIsRefused) {
    core::companySettings().company.Uzdata = QStringLiteral("2026.05.15");
    type("A1", "6110", "2410", "10");
    // One day before the closing date. The refusal leaves the row in the grid, so the second post
    // below sends the same row with only the date changed.
    model_->setDateText(QStringLiteral("2026.05.14"));
    EXPECT_FALSE(model_->post());
    ASSERT_EQ(prompter_.texts(), QStringList{"Operacijų žurnalas uždarytas iki: 2026.05.15"});
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_TRUE(model_->isModified());

    model_->setDateText(QStringLiteral("2026.05.15"));
    EXPECT_TRUE(model_->post());
    EXPECT_EQ(count("Buh1.db"), 1);
    EXPECT_FALSE(model_->isModified());
}

TEST_F(QuickEntry, RowsPostAsOperationsNumberedAfterTheLastManualOne) {
    // Numbering follows the highest number of Dtip 1: after 57 the first posted row must be 58,
    // not 901.
    addRow("Buh1.db", {{"Dtip", 1}, {"Dnum", 57}});
    addRow("Buh1.db", {{"Dtip", 2}, {"Dnum", 900}});  // other types do not count
    type("S-1", "6110", "2410", "100", {"2", "", "5", "", "", "9"});
    // Rounded to two decimals this would be 0.01, the amount that S-2 posts, yet the row gets no
    // operation. It uses up no number either: S-1 is 58 and S-2 is 59.
    type("", "5000", "2410", "0.009");  // no amount: skipped
    type("S-2", "4480", "6110", "0,01");
    type("S-3", "5000", "4480", "12.345");
    EXPECT_TRUE(model_->post());
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(operations(), (QStringList{
                                "57:    |  | ",
                                "58: 2026.05.15 Gegužė S-1 | 6110 2 5  100.00 | 2410   9 100.00",
                                "59: 2026.05.15 Gegužė S-2 | 4480    0.01 | 6110    0.01",
                                "60: 2026.05.15 Gegužė S-3 | 5000    12.35 | 4480    12.35",
                            }));
    EXPECT_EQ(model_->number(0), 58);
    EXPECT_EQ(model_->number(1), 0);
    EXPECT_EQ(model_->number(3), 60);
    // The work table keeps 12.345 as typed while the ledger line has 12.35. The row that was not
    // posted has an empty number here, where number(1) gives 0.
    EXPECT_EQ(workRows(), (QStringList{"S-1 6110 100 58", " 5000 0.009 ", "S-2 4480 0.01 59", "S-3 5000 12.345 60"}));
    EXPECT_FALSE(model_->isModified());
    expectTurnoversEqualLines();
}

// 0 typed into a department, project or object cell is none: taken without
// a word, the cell left empty, the line stored with none.
TEST_F(QuickEntry, ZeroInACodeCellIsNoneAndStoredAsNone) {
    type("S-1", "6110", "2410", "10", {"0", "00", "0", "-0", "0", "0"});
    EXPECT_EQ(model_->data(model_->index(0, M::DPkodas), Qt::DisplayRole).toString(), QString());
    EXPECT_TRUE(model_->post());
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('\n').toStdString();
    // operations() prints a missing code as nothing, so a 0 stored in one of the six cells would
    // show between the account and the amount.
    EXPECT_EQ(operations(), QStringList{"1: 2026.05.15 Gegužė S-1 | 6110    10.00 | 2410    10.00"});
    expectTurnoversEqualLines();
}

TEST_F(QuickEntry, ChangedRowReplacesItsOperationAndUntouchedOnesStay) {
    type("A", "6110", "2410", "100");
    type("B", "5000", "2410", "40");
    ASSERT_TRUE(model_->post());
    expectTurnoversEqualLines();
    EXPECT_TRUE(model_->post());  // nothing changed: nothing written again
    EXPECT_EQ(count("bh1.db"), 0);

    // The changed row keeps number 1, so post() has to replace the stored operation and not add a
    // third one. One row in bh1.db against two operations shows that B was left alone.
    ASSERT_TRUE(model_->setText(0, M::Suma, "250"));
    EXPECT_TRUE(model_->isModified());
    EXPECT_TRUE(model_->post());
    EXPECT_EQ(count("bh1.db"), 1);  // only operation 1 went to the history
    EXPECT_EQ(operations(), (QStringList{"1: 2026.05.15 Gegužė A | 6110    250.00 | 2410    250.00",
                                         "2: 2026.05.15 Gegužė B | 5000    40.00 | 2410    40.00"}));
    expectTurnoversEqualLines();

    // Turnovers never grow by re-posting: 2410 holds 250 + 40 once.
    db::Query q(dataFolder());
    q.exec(QStringLiteral("select sum(Ksuma) from dkapm where Bsask = '2410'"));
    // Had the first version of A stayed in the turnovers, the sum would be 100 + 250 + 40 = 390.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 290);

    // A new comment changes every posted operation.
    model_->setComment(QStringLiteral("Kita"));
    EXPECT_TRUE(model_->isModified());
    EXPECT_TRUE(model_->post());
    EXPECT_EQ(count("bh1.db"), 3);
    expectTurnoversEqualLines();

    // A posted row whose amount goes keeps its header without lines.
    ASSERT_TRUE(model_->setText(1, M::Suma, ""));
    EXPECT_TRUE(model_->post());
    // A new row without an amount is simply skipped, but this one already has operation 2. Its
    // lines go, and the turnovers must lose B's 40 with them.
    EXPECT_EQ(count("buh2.db", db::Condition::eq("Dnum", 2)), 0);
    EXPECT_EQ(count("Buh1.db", db::Condition::eq("Dnum", 2)), 1);
    expectTurnoversEqualLines();
}

TEST_F(QuickEntry, FailingRowPostsNothingAndNamesEveryMissingCode) {
    type("A", "6110", "2410", "10");
    // The debit account is empty and 7777 is unknown; of the codes, 2, 5 and 9 exist while 3, 6
    // and 8 do not. The row is checked to its end, so five messages come, accounts first and then
    // codes in column order.
    type("B", "", "7777", "20", {"2", "3", "5", "6", "8", "9"});
    type("C", "1", "2", "30");  // after the failing row: not checked
    EXPECT_FALSE(model_->post());
    EXPECT_EQ(prompter_.texts(), (QStringList{"Sąskaitos  nėra žodynuose!", "Sąskaitos 7777 nėra žodynuose!",
                                              "Kodo 3 nėra žodynuose!", "Kodo 6 nėra žodynuose!",
                                              "Kodo 8 nėra žodynuose!"}));
    EXPECT_EQ(model_->failedRow(), 1);
    EXPECT_EQ(model_->failedColumn(), M::Bsask);  // its first unknown code
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_EQ(model_->number(0), 0);
    EXPECT_TRUE(model_->isModified());  // nothing may vanish on close without the question
}

// A department deleted by another station after the checks looked it up,
// while the post waits to begin its write: the write looks the codes up
// again and names the failing row's unknown codes as the checks do, nothing
// posted.
TEST_F(QuickEntry, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    type("A", "6110", "2410", "10");
    // Row A has no department and row B has 2 on both sides, so the failure must land on row 1 and
    // the code is named once for each cell.
    type("B", "6110", "2410", "20", {"2", "2"});
    testsupport::OtherStation other(dataFolder());
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM padal WHERE Kodas = 2"));
    EXPECT_FALSE(model_->post());
    EXPECT_EQ(prompter_.texts(), (QStringList{"Kodo 2 nėra žodynuose!", "Kodo 2 nėra žodynuose!"}));
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_EQ(model_->failedRow(), 1);
    EXPECT_EQ(model_->failedColumn(), M::DPkodas);
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_EQ(model_->number(0), 0);
    EXPECT_TRUE(model_->isModified());
}

TEST_F(QuickEntry, EngineFailureRollsTheWholeBatchBack) {
    type("A", "6110", "2410", "");    // no amount yet: not posted
    type("B", "5000", "2410", "40");  // becomes operation 1
    ASSERT_TRUE(model_->post());
    // Row 0 had no amount, so operation 1 belongs to row 1. In grid order the new operation
    // therefore comes before the replacement that fails.
    ASSERT_EQ(model_->number(1), 1);
    // Operation 2 is written first, then replacing operation 1 needs the
    // history table, which is gone.
    ASSERT_TRUE(model_->setText(0, M::Suma, "5"));
    ASSERT_TRUE(model_->setText(1, M::Suma, "45"));
    model_->closeLookupTables();
    db::Folder::dropTable(dataFolder(), QStringLiteral("bh1.db"));
    prompter_.asked.clear();
    EXPECT_FALSE(model_->post());
    EXPECT_EQ(prompter_.asked.size(), 1u);
    // Operation 2 was written before the failure and must be gone again, and operation 1 must
    // still hold 40, not 45.
    EXPECT_EQ(operations(), QStringList{"1: 2026.05.15 Gegužė B | 5000    40.00 | 2410    40.00"});
    expectTurnoversEqualLines();
    // Row 0 counts as unposted again, and the typed 45 stays in the grid although the ledger has
    // 40.
    EXPECT_EQ(model_->number(0), 0);
    EXPECT_DOUBLE_EQ(model_->value(1, M::Suma).toDouble(), 45);
    EXPECT_TRUE(model_->isModified());
}

TEST_F(QuickEntry, TypedValuesAreCheckedByTheirColumn) {
    const int row = model_->appendRow();
    EXPECT_FALSE(model_->setText(row, M::Suma, "12a"));
    EXPECT_FALSE(model_->setText(row, M::DPkodas, "x"));
    // Refused for the value itself, not because the project is unknown:
    // FailingRowPostsNothingAndNamesEveryMissingCode gets the unknown project 6 past setText(),
    // and only post() reports it.
    EXPECT_FALSE(model_->setText(row, M::DProjektas, "40000"));
    EXPECT_EQ(prompter_.asked.size(), 3u);
    EXPECT_TRUE(model_->isBlank(row));
    prompter_.asked.clear();
    // Too long a text is not refused: 17 characters are cut to 15 with a message, and setText()
    // still returns true.
    EXPECT_TRUE(model_->setText(row, M::Dokumentas, "1234567890ABCDEFG"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Galima įvesti tik iki 15 simbolių!"});
    EXPECT_EQ(model_->value(row, M::Dokumentas).toString(), QStringLiteral("1234567890ABCDE"));
    EXPECT_TRUE(model_->setText(row, M::Suma, " 1 234,5 "));
    EXPECT_DOUBLE_EQ(model_->value(row, M::Suma).toDouble(), 1234.5);
    EXPECT_EQ(model_->data(model_->index(row, M::Suma)).toString(), QStringLiteral("1234.50"));
}

TEST_F(QuickEntry, NaujasAskingQuestionTwo) {
    // No drops the row unposted, Yes posts it and then clears, Cancel keeps everything.
    // clearForNew() returns true exactly when the grid ends up empty, so rowsLeft also gives the
    // expected return value.
    const struct {
        core::Answer answer;
        int operations;
        int rowsLeft;
    } cases[] = {{core::Answer::No, 0, 0}, {core::Answer::Yes, 1, 0}, {core::Answer::Cancel, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The new model is built before the assignment destroys the old one, so for a moment both
        // have a work table in the same folder. Each picking a table name of its own makes that
        // possible.
        model_ = std::make_unique<M>(dataFolder(), work_.path());
        model_->setDateText(QStringLiteral("2026.05.15"));
        model_->setComment(QStringLiteral("K"));
        const int before = count("Buh1.db");
        type("A", "6110", "2410", "10");
        prompter_.asked.clear();
        prompter_.answers = {c.answer};
        EXPECT_EQ(model_->clearForNew(), c.rowsLeft == 0);
        EXPECT_EQ(prompter_.texts(), QStringList{"Dokumentas buvo pakeistas. Ar išsaugoti?"});
        EXPECT_EQ(count("Buh1.db") - before, c.operations);
        EXPECT_EQ(model_->rowCount(), c.rowsLeft);
        EXPECT_EQ(workRows().size(), c.rowsLeft);
        EXPECT_EQ(model_->comment(), c.rowsLeft ? QStringLiteral("K") : QString());
        EXPECT_EQ(model_->dateText(), QStringLiteral("2026.05.15"));
    }
    // Nothing to post (only a row without an amount): no question.
    model_ = std::make_unique<M>(dataFolder(), work_.path());
    type("A", "6110", "2410", "");
    prompter_.asked.clear();
    EXPECT_TRUE(model_->clearForNew());
    EXPECT_EQ(model_->rowCount(), 0);
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(QuickEntry, CloseAsksOnlyWithRowsToPost) {
    EXPECT_TRUE(model_->confirmClose());
    type("A", "6110", "2410", "0");
    EXPECT_TRUE(model_->confirmClose());  // nothing "Gerai" would write
    // The credit account is missing, so answering Yes starts a post that fails its checks, and the
    // window must not close over the unposted row.
    type("B", "6110", "", "5");
    prompter_.answers = {core::Answer::Yes};
    EXPECT_FALSE(model_->confirmClose());  // the post is refused: the window stays
    ASSERT_TRUE(model_->setText(1, M::Ksask, "2410"));
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(model_->confirmClose());
    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(model_->confirmClose());
    EXPECT_EQ(count("Buh1.db"), 1);
}

TEST_F(QuickEntry, EveryWindowHasAWorkTableOfItsOwn) {
    M other(dataFolder(), work_.path());
    EXPECT_NE(other.workTableName(), model_->workTableName());
    EXPECT_TRUE(model_->workTableName().startsWith(QStringLiteral("NewOperac")));
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), other.workTableName()));
    EXPECT_TRUE(db::Folder::tableDef(work_.path(), other.workTableName()).indexes.isEmpty());
    type("A", "6110", "2410", "1");
    // The cells reach the work table as they are typed, without a post() in between. The trailing
    // blank stands before the empty number.
    EXPECT_EQ(workRows(), QStringList{"A 6110 1 "});
    model_->removeRow(0);
    EXPECT_TRUE(workRows().isEmpty());
}

TEST_F(QuickEntry, DefaultDateIsTheUpperCheckDateUnlessLater) {
    // The result is the earlier of the upper check date and the clock's 2026.05.20, and an empty
    // upper date sets no limit: 2026.04.30 is taken, 2026.05.21 gives way to today.
    const struct {
        const char *upper;
        const char *expected;
    } cases[] = {{"", "2026.05.20"}, {"2026.04.30", "2026.04.30"}, {"2026.05.20", "2026.05.20"},
                 {"2026.05.21", "2026.05.20"}};
    for (const auto &c : cases) {
        core::companySettings().TIK_DATA_E2 = QString::fromLatin1(c.upper);
        EXPECT_EQ(M::defaultDate(), QString::fromLatin1(c.expected)) << c.upper;
    }
}

TEST_F(QuickEntry, AThousandRowsPostInOneGo) {
    // The amounts 1 to 1000 are credited to the same account in the same month, so the turnover
    // comparison at the end covers a sum of 500500.00 built from a thousand operations.
    for (int i = 0; i < 1000; ++i) {
        const int row = model_->appendRow();
        model_->setText(row, M::Bsask, i % 2 ? "6110" : "5000");
        model_->setText(row, M::Ksask, "2410");
        model_->setText(row, M::DPkodas, "2");
        model_->setText(row, M::Suma, QString::number(i + 1));
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(model_->post());
    std::printf("1000 rows posted in %lld ms\n", static_cast<long long>(timer.elapsed()));
    EXPECT_EQ(count("Buh1.db"), 1000);
    EXPECT_EQ(model_->number(999), 1000);
    expectTurnoversEqualLines();
}

TEST_F(QuickEntry, ExportSheet) {
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
    type("D-1", "6110", "2410", "100.5", {"2", "", "5"});
    type("", "5000", "2410", "");
    ASSERT_TRUE(model_->post());
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Operacijų įvedimas"));
    model_->fillSheet(s);
    // The layout is fixed: company title in row 1, date in A2 and comment in C2, headings in row
    // 3, grid rows from row 4 on. Sheet row 5 is the unposted row, which is exported too.
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("2026.05.15"));
    EXPECT_EQ(s.cell(2, 3).text, QStringLiteral("Gegužė"));
    QStringList titles;
    for (int c = 1; c <= 11; ++c) titles << s.cell(3, c).text;
    EXPECT_EQ(titles, (QStringList{"Dokumentas", "Deb.sąsk.", "Kred.sąsk.", "Deb.padal.", "Kred.padal.",
                                   "Deb.projektas", "Kred.projektas", "Deb.objektas", "Kred.objektas", "Suma",
                                   "Numeris"}));
    EXPECT_TRUE(s.format(3, 11).bold);
    EXPECT_TRUE(s.format(1, 1).bold);
    EXPECT_EQ(s.format(3, 1).vertical, excel::VerticalAlignment::Center);
    EXPECT_EQ(s.format(3, 11).right, excel::BorderStyle::Thin);
    EXPECT_DOUBLE_EQ(s.rowHeight(3), 25);
    // Codes stay text, the amount is a number "0.00", the number of the operation in K.
    EXPECT_EQ(s.cell(4, 2).kind, excel::CellKind::Text);
    EXPECT_EQ(s.cell(4, 2).text, QStringLiteral("6110"));
    EXPECT_EQ(s.cell(4, 4).text, QStringLiteral("2"));
    EXPECT_EQ(s.cell(4, 5).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(4, 10).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(4, 10).number, 100.5);
    EXPECT_EQ(s.format(4, 10).numberFormat, QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(s.cell(4, 11).number, 1);
    EXPECT_EQ(s.cell(5, 10).kind, excel::CellKind::Empty);  // no amount typed
    EXPECT_EQ(s.cell(5, 11).kind, excel::CellKind::Empty);  // not posted
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 10);
    EXPECT_DOUBLE_EQ(s.columnWidth(11), 10);

    // Installed before the export, so that whatever exportToExcel() launches goes to the recording
    // launcher.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = model_->exportToExcel();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("OperVedim")));
}

}  // namespace
