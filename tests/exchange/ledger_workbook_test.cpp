// The ledger operations from a workbook, with hand-worked figures: one type-1
// operation per sheet and date from the next free number, amounts in
// thousands, the formula total passed over, a date without amounts taking its
// number; the same workbook again writes nothing; the run stops unread on a
// bad credit account, file or corner; each operation is a transaction of its
// own and never takes a number another station wrote meanwhile.
#include "exchange/imports/ledger_workbook.h"

#include "core/ledger/ledger_posting.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "support/bad_inputs.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixtures lie beside the test executable, so the tests do not depend on the working
// directory.
QString workbook(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/exchange/") + QString::fromLatin1(name);
}

// Each test starts with a few accounts, one department, one project, one object and the single
// operation 1/7. Tests call run() on a workbook, then read the ledger back as text through
// ledger(), turnover() or everything(), so that a wrong posting shows as a readable difference.
class LedgerWorkbookTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db",
                              "bh1.db", "bh2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The accounts 9999 and 4499 are missing on purpose: the first stands in the workbook as a
        // bad account, the second is tried as a bad credit account.
        for (const char *a : {"6012", "6013", "4490", "5000"}) add("SASK.DB", {{"BSASK", a}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 57}, {"Pavadinimas", "Remontas"}});
        // With 7 as the highest number present, the first imported operation must become 1/8.
        operation(7, "Ankstesnė");
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // A type-1 operation as another station writes it.
    void operation(int number, const char *comment) {
        // Posted through LedgerPosting rather than inserted row by row, so the turnovers in
        // dkapm.db move too. The two lines balance at 10.00, and the credit side leaves 6012 at
        // -10.00 for January 2024, which the turnover check has to count in.
        db::Transaction tx;
        core::OperationHeader h;
        h.Dtip = 1;
        h.Dnum = number;
        h.Odata = h.Rdata = QStringLiteral("2024.01.15");
        h.Koment = QString::fromUtf8(comment);
        core::LedgerPosting(dataFolder())
            .ReplaceOperation(h, {{QStringLiteral("5000"), QString(), QString(), 1, 10.0, {}, {}, {}},
                                  {QStringLiteral("6012"), QString(), QString(), 2, 10.0, {}, {}, {}}},
                              core::HeaderFields::Posting);
        tx.commit();
    }
    // The defaults fit the fixture workbooks, so a test passes only the argument it varies.
    // beforeCommit lets a test act, or throw, while an operation is written but not yet committed.
    exchange::WorkbookOperationsResult run(const QString &path, std::function<void()> beforeCommit = {},
                                           const char *corner = "C5", const char *credit = "4490") {
        exchange::WorkbookOperationsOptions o;
        o.creditAccount = QString::fromLatin1(credit);
        o.corner = QString::fromLatin1(corner);
        // Counted from corner row 5, four rows reach row 8, where the formula totals stand.
        o.rows = 4;
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportWorkbookOperations(dataFolder(), path, o);
    }
    // Each operation as "number date comment [reference]", its lines as
    // "number account side amount department project object date".
    QStringList ledger() {
        // All headers come first, then all lines. Lines begin with two spaces, so the tests can
        // pick the headers with "^1/" or cut the list at a known size.
        QStringList out;
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("Buh1.db")))
            out << QStringLiteral("%1/%2 %3 %4 [%5]")
                       .arg(h.integer("Dtip"))
                       .arg(h.integer("Dnum"))
                       .arg(h.text("Odata"), h.text("Koment"), h.text("Dokumentas"));
        // Empty department, project and object leave their separating spaces in place; the
        // expected strings have four spaces before the date when all three are empty, and three
        // when only the department is set.
        for (const testsupport::StoredRow &l : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(l.integer("Dnum"))
                       .arg(l.text("Bsask"))
                       .arg(l.integer("Sapoz"))
                       .arg(l.number("Suma"), 0, 'f', 2)
                       .arg(l.text("Pkodas"), l.text("Projekt"), l.text("Objekt"), l.text("Rdata"));
        return out;
    }
    // Debit less credit, so a credit balance is negative. An account and month without rows gives
    // 0.
    double turnover(const char *account, const char *month) {
        double sum = 0;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(
                 dataFolder(), QStringLiteral("dkapm.db"), {}, {QString::fromLatin1(account), QString::fromLatin1(month)}))
            sum += t.number("Dsuma") - t.number("Ksuma");
        return sum;
    }
    // A snapshot taken before and after a run shows whether it changed anything, turnovers
    // included.
    QStringList everything() {
        return testsupport::TableSnapshot(dataFolder(), {QStringLiteral("Buh1.db"), QStringLiteral("buh2.db"),
                                                         QStringLiteral("dkapm.db"), QStringLiteral("bh1.db")});
    }
    // Holds the session's files and the workbooks the tests make for themselves.
    QTemporaryDir work_;
};

// Statyba (department 1, project 3, object 57) and Remontas (department 1
// only) over four dates; Kita's department 9 is none. 1.5 thousand is
// 1500.00; 0.004 is passed over; the fourth date has no amounts and takes its
// number (11 and 15); the row-8 totals are formulas.
const QStringList kSixOperations{
    QStringLiteral("1/7 2024.01.15 Ankstesnė []"),
    QStringLiteral("1/8 2024.01.31 2024.01.31 - 1 - 3 - 57 [SAMATA]"),
    QStringLiteral("1/9 2024.02.29 2024.02.29 - 1 - 3 - 57 [SAMATA]"),
    QStringLiteral("1/10 2024.03.31 2024.03.31 - 1 - 3 - 57 [SAMATA]"),
    QStringLiteral("1/12 2024.01.31 2024.01.31 - 1 -  -  [SAMATA]"),
    QStringLiteral("1/13 2024.02.29 2024.02.29 - 1 -  -  [SAMATA]"),
    QStringLiteral("1/14 2024.03.31 2024.03.31 - 1 -  -  [SAMATA]"),
};
// In each imported operation the credit line on 4490 equals the sum of its debit lines: for 1/10,
// 250.00 + 1000.00 = 1250.00.
const QStringList kSixOperationsLines{
    QStringLiteral("  7 5000 1 10.00    2024.01.15"),
    QStringLiteral("  7 6012 2 10.00    2024.01.15"),
    QStringLiteral("  8 6012 1 1500.00 1 3 57 2024.01.31"),
    QStringLiteral("  8 4490 2 2000.00 1 3 57 2024.01.31"),
    QStringLiteral("  8 6013 1 500.00 1 3 57 2024.01.31"),
    QStringLiteral("  9 6012 1 2000.00 1 3 57 2024.02.29"),
    QStringLiteral("  9 4490 2 2000.00 1 3 57 2024.02.29"),
    QStringLiteral("  10 6012 1 250.00 1 3 57 2024.03.31"),
    QStringLiteral("  10 4490 2 1250.00 1 3 57 2024.03.31"),
    QStringLiteral("  10 6013 1 1000.00 1 3 57 2024.03.31"),
    QStringLiteral("  12 6013 1 300.00 1   2024.01.31"),
    QStringLiteral("  12 4490 2 300.00 1   2024.01.31"),
    QStringLiteral("  13 6013 1 400.00 1   2024.02.29"),
    QStringLiteral("  13 4490 2 400.00 1   2024.02.29"),
    QStringLiteral("  14 6013 1 500.00 1   2024.03.31"),
    QStringLiteral("  14 4490 2 500.00 1   2024.03.31"),
};

TEST_F(LedgerWorkbookTest, EverySheetAndDateIsOneOperationAndASecondRunWritesNothing) {
    for (const char *file : {"ledger_operations.xlsx", "ledger_operations.xls"}) {
        SCOPED_TRACE(file);
        // Both formats must give the same numbers and sums, so the second one has to start from
        // the same single operation.
        for (const char *t : {"Buh1.db", "buh2.db", "dkapm.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        operation(7, "Ankstesnė");
        const exchange::WorkbookOperationsResult r = run(workbook(file));
        // The result reports three kinds of trouble: a stop refuses the whole run, error tells
        // what ended it midway, and errors lists what was passed over while the run went on.
        ASSERT_FALSE(r.stopped()) << r.stopMessage.toStdString();
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // Two sheets with three dated amounts each. The unknown account and the unknown department
        // are reported but cost none of these six.
        EXPECT_EQ(r.written, 6);
        EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Klaidinga sąskaita: 9999"), QStringLiteral("Klaidingas padalinys: 9")}));
        QStringList expected = kSixOperations;
        expected += kSixOperationsLines;
        const QStringList got = ledger();
        // Lines in key order of buh2: compare as sets of the same size.
        EXPECT_EQ(got.mid(0, kSixOperations.size()), kSixOperations);
        QStringList lines = got.mid(kSixOperations.size()), want = kSixOperationsLines;
        lines.sort();
        want.sort();
        EXPECT_EQ(lines, want);
        // January credits of both sheets: 2000.00 from 1/8 and 300.00 from 1/12.
        EXPECT_DOUBLE_EQ(turnover("4490", "2024.01"), -2300.00);
        // The 10.00 is the credit line of operation 1/7.
        EXPECT_DOUBLE_EQ(turnover("6012", "2024.01"), 1500.00 - 10.00);
        // March debits of both sheets: 1000.00 from 1/10 and 500.00 from 1/14.
        EXPECT_DOUBLE_EQ(turnover("6013", "2024.03"), 1500.00);

        const QStringList before = everything();
        const exchange::WorkbookOperationsResult again = run(workbook(file));
        EXPECT_EQ(again.written, 0);
        // An operation is recognised by its comment, which joins date, department, project and
        // object. Account 9999 is not reported this time, while the unknown department still is.
        EXPECT_EQ(again.errors, (QStringList{QStringLiteral("Operacija jau yra: 2024.01.31 - 1 - 3 - 57"),
                                             QStringLiteral("Operacija jau yra: 2024.02.29 - 1 - 3 - 57"),
                                             QStringLiteral("Operacija jau yra: 2024.03.31 - 1 - 3 - 57"),
                                             QStringLiteral("Operacija jau yra: 2024.01.31 - 1 -  - "),
                                             QStringLiteral("Operacija jau yra: 2024.02.29 - 1 -  - "),
                                             QStringLiteral("Operacija jau yra: 2024.03.31 - 1 -  - "),
                                             QStringLiteral("Klaidingas padalinys: 9")}));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(LedgerWorkbookTest, TheCornerCell) {
    // Column 0 marks a text that must be refused. Case does not matter, and two letters give the
    // first letter's position as both column and row, so "CB" is 3, 3. One letter, four letters or
    // nothing fall back to 1, 1. A letter after the digits, a leading digit or row 0 is refused.
    struct Case {
        const char *typed;
        int column;
        int row;
    } cases[] = {{"C5", 3, 5}, {"c5", 3, 5}, {"B12", 2, 12}, {"AB", 1, 1}, {"CB", 3, 3},
                 {"C", 1, 1},  {"", 1, 1},   {"ABCD", 1, 1}, {"C5X", 0, 0}, {"5C", 0, 0}, {"C0", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<exchange::WorkbookCorner> corner = exchange::readWorkbookCorner(QString::fromLatin1(c.typed));
        if (c.column == 0) {
            EXPECT_FALSE(corner.has_value());
            continue;
        }
        ASSERT_TRUE(corner.has_value());
        EXPECT_EQ(corner->column, c.column);
        EXPECT_EQ(corner->row, c.row);
    }
}

// Each refusal stops the run before anything is written, with its message.
TEST_F(LedgerWorkbookTest, ARunThatCannotStartWritesNothing) {
    const QString notABook = work_.filePath(QStringLiteral("ne.xlsx"));
    {
        // The block closes the file, so its text is flushed to disk before the run opens it. The
        // name ends in .xlsx but the content is plain text, so the extension alone must not be
        // enough.
        QFile f(notABook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Padalinys;Projektas\r\n");
    }
    // A missing file comes back as a code with an empty message; the other refusals carry code 0
    // and a text. In the G5 case the corner is well formed but no operation date is found from
    // there.
    struct Case {
        QString path;
        const char *corner;
        const char *credit;
        int code;
        QString message;
    } cases[] = {
        {workbook("ledger_operations.xlsx"), "C5", "4499", 0, QStringLiteral("Klaidinga kredito sąskaita.")},
        {work_.filePath(QStringLiteral("nera.xlsx")), "C5", "4490", 22, QString()},
        {workbook("ledger_operations.xlsx"), "C5X", "4490", 0, QStringLiteral("Klaidingas pradinis kampas: C5X")},
        {workbook("ledger_operations.xls"), "G5", "4490", 0, QStringLiteral("Nenurodyta operacijos data.")},
        {notABook, "C5", "4490", 0, notABook + QStringLiteral(": Failas nėra Excel darbo knyga.")},
    };
    // Taken once before the loop, so a write by any case also fails the cases after it.
    const QStringList before = everything();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.corner);
        const exchange::WorkbookOperationsResult r = run(c.path, {}, c.corner, c.credit);
        EXPECT_TRUE(r.stopped());
        EXPECT_EQ(r.stopCode, c.code);
        EXPECT_EQ(r.stopMessage, c.message);
        EXPECT_EQ(everything(), before);
    }
}

// Operation 1/9 written by another station while 1/8 was being written is
// kept: the next date takes 1/10. A failure before a commit rolls back that
// operation only and ends the run.
TEST_F(LedgerWorkbookTest, EachOperationIsATransactionWithAFreeNumber) {
    // The hook runs once per operation, so the counter tells which one is about to be committed.
    int calls = 0;
    exchange::WorkbookOperationsResult r = run(workbook("ledger_operations.xlsx"), [&] {
        // Number 9 is taken while 1/8 is still being written. The importer therefore has to look
        // for a free number before each operation, not count on from the first. The first sheet
        // then uses 8, 10 and 11, its empty fourth date takes 12, and the second sheet begins at
        // 13.
        if (++calls == 1) operation(9, "Kita stotis");
    });
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 6);
    QStringList headers = ledger().filter(QRegularExpression(QStringLiteral("^1/")));
    EXPECT_EQ(headers, (QStringList{QStringLiteral("1/7 2024.01.15 Ankstesnė []"),
                                    QStringLiteral("1/8 2024.01.31 2024.01.31 - 1 - 3 - 57 [SAMATA]"),
                                    QStringLiteral("1/9 2024.01.15 Kita stotis []"),
                                    QStringLiteral("1/10 2024.02.29 2024.02.29 - 1 - 3 - 57 [SAMATA]"),
                                    QStringLiteral("1/11 2024.03.31 2024.03.31 - 1 - 3 - 57 [SAMATA]"),
                                    QStringLiteral("1/13 2024.01.31 2024.01.31 - 1 -  -  [SAMATA]"),
                                    QStringLiteral("1/14 2024.02.29 2024.02.29 - 1 -  -  [SAMATA]"),
                                    QStringLiteral("1/15 2024.03.31 2024.03.31 - 1 -  -  [SAMATA]")}));

    // The second half needs the starting ledger again; otherwise the operations already written
    // would be refused as existing and the hook would not be reached as planned.
    for (const char *t : {"Buh1.db", "buh2.db", "dkapm.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    operation(7, "Ankstesnė");
    // The new lambda captures the same counter, which the first run has already moved on.
    calls = 0;
    r = run(workbook("ledger_operations.xlsx"), [&] {
        // The second call falls on the February operation of the first sheet, after 1/8 has been
        // committed.
        if (++calls == 2) throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas"));
    });
    EXPECT_EQ(r.error, QStringLiteral("bandymas"));
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(ledger().filter(QRegularExpression(QStringLiteral("^1/"))),
              (QStringList{QStringLiteral("1/7 2024.01.15 Ankstesnė []"),
                           QStringLiteral("1/8 2024.01.31 2024.01.31 - 1 - 3 - 57 [SAMATA]")}));
    // The turnovers must be rolled back together with the operation; a half-undone 1/9 would leave
    // -2000.00 here.
    EXPECT_DOUBLE_EQ(turnover("4490", "2024.02"), 0.0);
}

// Every bad amount refuses its date's operation with the row and column
// named (it was passed over and the operation written without it).
TEST_F(LedgerWorkbookTest, BadAmountsRefuseTheirOperationWithTheRowNamed) {
    // The row and column given here, 6 and C, are the place of the bad amount in the sheet built
    // below, so they must change together with it.
    testsupport::ExpectBadInputs({dataFolder(), {"Buh1.db", "buh2.db", "dkapm.db"}, 6, QStringLiteral("C")},
                                 testsupport::BadNumberCases(3, {true, true, true}),
                                 [&](const testsupport::BadInputCase &c, int i) {
        // The three values stand for columns A, B and C of row 6, with the account first and the
        // amount last. The case alters this list, and only then are A and C copied into the sheet.
        QStringList row{"6013", "", "0.5"};
        c.change(row);
        excel::Workbook wb;
        excel::Sheet &sheet = wb.addSheet(QStringLiteral("Centras"));
        sheet.setValue(1, 1, "1");
        // Each case gets a date of its own, the first 2024.01.01 and the next 2024.01.02, so none
        // can be refused as an operation that already exists.
        sheet.setText(1, 3, QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyy.MM.dd")));
        // Row 5 is good, so there would be an operation to write if the bad amount in row 6 were
        // merely passed over. Only refusing the whole date leaves the ledger tables unchanged.
        sheet.setText(5, 1, QStringLiteral("6012"));
        sheet.setValue(5, 3, "1.5");
        sheet.setText(6, 1, row.at(0));
        sheet.setValue(6, 3, row.at(2));
        const QString path = work_.filePath(QStringLiteral("bad.xlsx"));
        wb.save(path);
        const exchange::WorkbookOperationsResult r = run(path);
        // The stop message is added to the list so that a refusal is seen whether it skipped one
        // operation or stopped the run.
        return r.errors + QStringList{r.stopMessage};
    });
}

}  // namespace
