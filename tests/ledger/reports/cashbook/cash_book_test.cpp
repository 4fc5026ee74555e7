/*
 * Posts small operations against cash account 2710 in an emptied test company and compares the
 * finished cash book with hand-computed rows, labels and CSV bytes. A test fills the ledger
 * through operation(), takes March 2024 from params(), and run() builds the report, which dump()
 * flattens to one text per row. The expected lists therefore fix content and order together. The
 * chart rows must exist before the default account or the labels are asked for, so SetUp() inserts
 * them right after emptying the tables.
 */
#include "core/ledger/ledger_posting.h"
#include "ledger/reports/cash_book.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using ledger::CashBookParams;
using ledger::CashBookReport;
using ledger::CashBookRow;

using reportbook::StopAt;

class CashBookTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(work_.isValid());
        // Rows left in these tables would enter the opening sum and the totals, so each test
        // starts from none.
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "SASK.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The 101 lands in Poz1 and is what sets 2710 apart from 5000 when the default cash
        // account is sought.
        account("2710", "Kasa", 101);
        account("5000", "Pajamos");
    }
    void account(const char *code, const char *name, int role = 0) {
        testsupport::FieldValues values{{"BSASK", QString::fromLatin1(code)}, {"SAPAV", QString::fromUtf8(name)}};
        // A zero role leaves Poz1 out of the insert instead of storing 0.
        if (role)
            values.append({"Poz1", qint64(role)});
        testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"), values);
    }
    // Posts an operation of type 1, so dnum alone tells the operations of one test apart. The
    // reference becomes Dokumentas; when it is empty the book shows dnum in its place.
    void operation(int dnum, const char *date, const char *comment, const char *reference,
                   const std::vector<reportbook::Line> &lines) {
        core::OperationHeader h = reportbook::header(1, dnum, date);
        h.Koment = QString::fromUtf8(comment);
        h.Dokumentas = QString::fromLatin1(reference);
        reportbook::post(dataFolder(), h, lines);
    }
    CashBookParams params(const char *from = "2024.03.01", const char *to = "2024.03.31") {
        CashBookParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.firstDate = QString::fromLatin1(from);
        p.lastDate = QString::fromLatin1(to);
        p.cashAccount = QStringLiteral("2710");
        return p;
    }
    ledger::CashBookResult run(const CashBookParams &p) { return CashBookReport(p).build(); }
    // Joins the five cells of a row with bars: order, text, account, received, paid. Only leading
    // blanks are cut, so number padding stays out of the expectations while a trailing blank, as
    // in "Iš viso ", still counts.
    static std::vector<std::string> dump(const std::vector<CashBookRow> &rows) {
        std::vector<std::string> out;
        for (const CashBookRow &r : rows)
            out.push_back(ledger::cashBookCells(r)
                              .replaceInStrings(QRegularExpression(QStringLiteral("^ +")), QString())
                              .join('|')
                              .toStdString());
        return out;
    }
    QTemporaryDir work_;
};

TEST_F(CashBookTest, RowsFollowTheLineCountsAndOrderOfTheDay) {
    // One cash line against two accounts gives a row for each of them, with that account's own 70
    // and 30; the order number and text stand on the first row only.
    operation(1, "2024.03.05", "Pardavimas grynaisiais", "15", {{"2710", 1, 100}, {"5000", 2, 70}, {"4480", 2, 30}});
    // Two cash lines against one account give a single row of 40 + 60 = 100. Its order 7 is listed
    // before 15, although it was posted later and would sort after "15" as text.
    operation(2, "2024.03.05", "Du kasos įrašai", "7", {{"2710", 1, 40}, {"2710", 1, 60}, {"5000", 2, 100}});
    operation(3, "2024.03.05", "Išmokėta", "", {{"6000", 1, 25}, {"2710", 2, 25}});
    operation(4, "2024.03.04", "Sumokėta dviem", "A1", {{"6000", 1, 5}, {"6100", 1, 6}, {"2710", 2, 11}});
    // Dated before the period, so its 500 shows up only in the opening balance; the April
    // operation below must not show up at all.
    operation(5, "2024.02.10", "Anksčiau", "", {{"2710", 1, 500}, {"5000", 2, 500}});
    operation(6, "2024.04.01", "Vėliau", "", {{"2710", 1, 9}, {"5000", 2, 9}});
    // Received 100 + 70 + 30 = 200, paid 5 + 6 + 25 = 36, and the closing balance is 500 + 200 -
    // 36 = 664. On 03.05 the payment comes after both receipts.
    EXPECT_EQ(dump(run(params()).rows), (std::vector<std::string>{
                                            "|Likutis pradžioje||500.00|",
                                            "03.04 - A1|Sumokėta dviem|6000||5.00",
                                            "||6100||6.00",
                                            "03.05 - 7|Du kasos įrašai|5000|100.00|",
                                            "03.05 - 15|Pardavimas grynaisiais|5000|70.00|",
                                            "||4480|30.00|",
                                            "03.05 - 3|Išmokėta|6000||25.00",
                                            "|Iš viso ||200.00|36.00",
                                            "|Likutis pabaigoje||664.00|",
                                            "|Iš jų darbo apmokėjimui|||",
                                        }));
}

TEST_F(CashBookTest, LinesWithoutAHeaderComeFirstOnTheirDayUnderTheirNumber) {
    operation(1, "2024.03.05", "Su orderiu", "2", {{"2710", 1, 10}, {"5000", 2, 10}});
    operation(9, "2024.03.05", "Be antraštės", "1", {{"2710", 1, 3}, {"5000", 2, 3}});
    operation(3, "2024.03.05", "Be numerio", "", {{"2710", 1, 4}, {"5000", 2, 4}});
    {
        // Removes only the header of operation 9; its lines stay in buh2.db. With the header go
        // the reference "1" and the comment, so the row falls back to number 9 and an empty text.
        db::Query q(dataFolder());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE Dnum = 9").arg(db::Folder::sqlName(dataFolder(), "Buh1.db")));
        q.exec();
    }
    // Created before the report runs and read after it, so that the report's own statements are
    // the ones checked.
    testsupport::QueryPlanCheck plans(dataFolder(), {"sask"});
    const std::vector<std::string> rows = dump(run(params()).rows);
    EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "|Likutis pradžioje||0.00|",
                        "03.05 - 9||5000|3.00|",
                        "03.05 - 3|Be numerio|5000|4.00|",
                        "03.05 - 2|Su orderiu|5000|10.00|",
                        "|Iš viso ||17.00|0.00",
                        "|Likutis pabaigoje||17.00|",
                        "|Iš jų darbo apmokėjimui|||",
                    }));
}

TEST_F(CashBookTest, TwoAgainstTwoGivesOneRowOfTheCashAmount) {
    // With two lines on either side no split is possible by line: the row takes the first credit
    // account, 5000, and the cash line's 10, not the 12 posted to 5000. Index 1 skips the opening
    // row.
    operation(1, "2024.03.05", "Mišri", "1", {{"2710", 1, 10}, {"6000", 1, 5}, {"5000", 2, 12}, {"4480", 2, 3}});
    EXPECT_EQ(dump(run(params()).rows)[1], "03.05 - 1|Mišri|5000|10.00|");
}

TEST_F(CashBookTest, OpeningBalancesDatedUpToTheFirstDayCount) {
    // The first element spells out std::pair so that the braced ones after it can take its type.
    // The balance dated on the first day counts and the one a day later does not: 100 + 20 = 120.
    for (const auto &[date, amount] : {std::pair{"2024.03.01", 100.0}, {"2024.01.01", 20.0}, {"2024.03.02", 7.0}}) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("dklik.db"),
                               {{"Bsask", QStringLiteral("2710")}, {"Pldata", QString::fromLatin1(date)}, {"Dsuma", amount}});
    }
    const ledger::CashBookResult r = run(params());
    EXPECT_DOUBLE_EQ(r.opening, 120);
    // With no operations the rows are opening, totals, closing and wages, so the closing balance
    // is at index 2.
    EXPECT_EQ(dump(r.rows).at(2), "|Likutis pabaigoje||120.00|");
}

TEST_F(CashBookTest, LabelsDefaultAccountAndWages) {
    EXPECT_EQ(ledger::defaultCashAccount(dataFolder()), QStringLiteral("2710"));
    EXPECT_EQ(ledger::cashAccountLabel(dataFolder(), QStringLiteral("2710")), QStringLiteral("2710    Kasa"));
    EXPECT_EQ(ledger::cashAccountLabel(dataFolder(), QStringLiteral("2719")),
              QStringLiteral("Klaidinga kasos sąskaita:2719"));
    EXPECT_EQ(ledger::cashBookCaption("2024.03.01", "2024.03.31"), QStringLiteral("Kasa už  2024.03.01 -  2024.03.31"));
    // An amount that rounds to zero, text that is no number and an empty text all give a blank
    // cell, while -0.01 survives. A decimal comma is accepted and printed as a point.
    const struct {
        const char *typed, *shown;
    } cases[] = {{"0.004", ""}, {"abc", ""}, {"", ""}, {"12,5", "12.50"}, {"-0.01", "-0.01"}, {"1000", "1000.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(ledger::normalizeWagesText(QString::fromLatin1(c.typed)).trimmed(), QString::fromLatin1(c.shown)) << c.typed;
    // "0.50" takes 4 of the 12 places; the 8 blanks before it are each written twice, which makes
    // 16 + 4 = 20 characters.
    EXPECT_EQ(ledger::normalizeWagesText(QStringLiteral("0.5")).size(), 12 + 8);  // 12 wide: pairs of blanks
}

TEST_F(CashBookTest, TheCsvFileIsWindows1257WithCrLfAndTheWagesCell) {
    operation(1, "2024.03.05", "Įmoka šiandien", "15", {{"2710", 1, 100}, {"5000", 2, 100}});
    ledger::CashBookModel model;
    model.setRows(run(params()).rows);
    // The built rows carry an empty wages cell; the amount reaches the file through the model, so
    // it has to be set before writing.
    model.setWagesText(ledger::normalizeWagesText("40"));
    QTemporaryDir out;
    const QString path = ledger::WriteCashBookCsv(out.path(), "2024.04.02", ledger::cashBookCaption("2024.03.01", "2024.03.31"),
                                                  "UAB Įmonė - 123", ledger::cashAccountLabel(dataFolder(), "2710"), model);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/KasosKnyga.CSV")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QStringList lines = text::fromCp1257(bytes).split(QStringLiteral("\r\n"));
    // The checks below index up to lines[7], so a shorter file must end the test here. The order
    // is two title lines, the column heads, opening, the operation, totals, closing and wages.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("2024.04.02;Kasa už  2024.03.01 -  2024.03.31;"));
    EXPECT_EQ(lines[1], QStringLiteral("UAB Įmonė - 123;2710    Kasa;"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(" Orderio Nr.;")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("03.05 - 15;Įmoka šiandien;5000;")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral(";Iš jų darbo apmokėjimui;;"))) << lines[7].toStdString();
    EXPECT_TRUE(lines[7].contains(QStringLiteral("40.00;")));
    // Equal counts mean that no line feed stands without its carriage return. The file is opened
    // without text mode, so the bytes arrive unconverted.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains(char(0xC1)));  // "Į" in Windows-1257
    // A folder that cannot be written: a clear error, nothing written.
    EXPECT_THROW(ledger::WriteCashBookCsv(out.filePath("missing/folder"), "", "", "", "", model), std::runtime_error);
}

TEST_F(CashBookTest, AStopKeepsTheRowsListedSoFar) {
    operation(1, "2024.03.05", "A", "1", {{"2710", 1, 1}, {"5000", 2, 1}});
    operation(2, "2024.03.06", "B", "2", {{"2710", 1, 2}, {"5000", 2, 2}});
    CashBookReport r(params());
    // The operation of 03.05 is listed before the stop takes effect and that of 03.06 is not. The
    // five rows are opening, that operation, totals, closing and wages, so a cancelled book still
    // ends with its summary rows.
    StopAt stop(2);
    const ledger::CashBookResult res = r.build(&stop);
    EXPECT_TRUE(res.cancelled);
    EXPECT_EQ(dump(res.rows).at(1), "03.05 - 1|A|5000|1.00|");
    EXPECT_EQ(res.rows.size(), 5u);
}

}  // namespace
