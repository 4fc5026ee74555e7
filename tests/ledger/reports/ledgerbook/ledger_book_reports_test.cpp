/*
 * Checks the ranges and switches derived from the report dialog's fields, then builds the general
 * ledger, the line-defined balance sheet and profit statement, the statutory forms, the cash
 * orders and the cost items from small books. A report test fills the fixture's tables, gets its
 * parameters from params, and compares the result mostly as text made with the report's own cell
 * functions. Book figures can be read from stored turnovers or from posting lines, and several
 * tests build both ways to hold the two readings equal. The statutory and cash fixtures inherit
 * params from LedgerBookReports and add writers for their own tables.
 */
#include "core/dates.h"
#include "core/text_helpers.h"
#include "ledger/reports/balance_lines.h"
#include "ledger/reports/book_fixture.h"
#include "ledger/reports/general_ledger.h"
#include "ledger/reports/report_params.h"
#include "ledger/reports/statutory_forms.h"
#include "ledger/reports/cash_orders.h"
#include "ledger/reports/cost_items.h"
#include "platform/text/cp1257.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using ledger::LedgerReportParams;

// ---------------------------------------------------------------- parameters

TEST(LedgerReportParamsTest, EditsGiveTheirRanges) {
    // Edit 2 gives both a text range and a number range. For the journal a prefix also sets range
    // 3 and overrides edit 3: bz.5-9 with a 7 in edit 3 gives the numbers 5 to 9 and range 3 as 1
    // to 1. A prefix without a number leaves the numbers open. Unreadable text is treated by
    // field: x in edit 3 opens the whole range, x in edit 5 gives 0 to 0. A 0 in edit 2 leaves the
    // numbers open too, but in edit 3 it means exactly 0.
    const struct {
        const char *caption, *edit2, *edit3, *edit4, *edit5;
        const char *expected;  // codes | numbers | range3 | range4 | range5
    } cases[] = {
        {"Didžioji knyga", "", "", "", "", "|zzzzzzzzzzz|0|2147483640|0|2147483640|0|999999|0|99999"},
        {"Didžioji knyga", "6110", "", "", "", "6110|6110|6110|6110|0|2147483640|0|999999|0|99999"},
        {"Didžioji knyga", "0", "", "", "", "0|0|0|2147483640|0|2147483640|0|999999|0|99999"},
        // A missing upper end is the open end (the codes would otherwise end at the empty text).
        {"Didžioji knyga", "20-", "", "", "", "20|zzzzzzzzzzz|20|2147483640|0|2147483640|0|999999|0|99999"},
        {"Didžioji knyga", "-30", "", "", "", "|30|0|30|0|2147483640|0|999999|0|99999"},
        {"Didžioji knyga", "'%-2%", "0", "5-", "x", "'%|2%|0|2147483640|0|0|5|999999|0|0"},
        {"Didžioji knyga", "241-249", "x", "", "", "241|249|241|249|0|2147483640|0|999999|0|99999"},
        {"Bendrasis žurnalas", "bz.5-9", "7", "", "", "bz.5|9|5|9|1|1|0|999999|0|99999"},
        {"Bendrasis žurnalas", "PA.12", "", "", "", "PA.12|PA.12|12|12|2|2|0|999999|0|99999"},
        {"Bendrasis žurnalas", "pi.", "", "", "", "pi.|pi.|0|2147483640|4|4|0|999999|0|99999"},
        {"Bendrasis žurnalas", "it.10-20", "", "", "", "it.10|20|10|20|10|10|0|999999|0|99999"},
        {"Bendrasis žurnalas", "15", "", "", "", "15|15|15|15|0|2147483640|0|999999|0|99999"},
        {"Bendrasis žurnalas", "pps.3", "", "", "", "pps.3|pps.3|3|3|8|8|0|999999|0|99999"},
        {"Sąnaudų straipsniai", "5-7", "", "-3", "4", "5|7|5|7|0|2147483640|0|3|4|4"},
    };
    for (const auto &c : cases) {
        LedgerReportParams p;
        p.caption = QString::fromUtf8(c.caption);
        p.Edit[2] = QString::fromLatin1(c.edit2);
        p.Edit[3] = QString::fromLatin1(c.edit3);
        p.Edit[4] = QString::fromLatin1(c.edit4);
        p.Edit[5] = QString::fromLatin1(c.edit5);
        ledger::completeReportParams(&p);
        // The two codes go in by one call, so text in the first cannot be taken for the second's
        // marker. A percent sign from a code is followed by a bar here and not by a digit, so the
        // later calls leave it alone. %10 is read as marker ten, since QString takes two digits.
        const QString got = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                                .arg(p.CodeFrom, p.CodeTo)
                                .arg(p.NumFrom)
                                .arg(p.NumTo)
                                .arg(p.Range3From)
                                .arg(p.Range3To)
                                .arg(p.Range4From)
                                .arg(p.Range4To)
                                .arg(p.Range5From)
                                .arg(p.Range5To);
        EXPECT_EQ(got.toStdString(), c.expected) << c.caption << " " << c.edit2;
    }
}

TEST(LedgerReportParamsTest, EachReportSetsItsOwnSwitchesAndWindow) {
    LedgerReportParams p;
    p.caption = QString::fromUtf8(ledger::kHistoryReport);
    p.CheckBox[1] = p.CheckBox[3] = true;
    ledger::completeReportParams(&p);
    EXPECT_TRUE(p.Switch2 && p.Switch4 && p.Switch5);
    EXPECT_FALSE(p.Switch1 || p.Switch3);
    EXPECT_EQ(ledger::reportWindowClass(p), "TA2Form");
    // The same p is completed again under another caption, to show that the switches are set anew
    // and not only added to.
    p.caption = QString::fromUtf8(ledger::kBalanceReport);
    p.RBtn[1] = true;
    p.RB[1] = true;
    ledger::completeReportParams(&p);
    EXPECT_TRUE(p.Switch1);
    EXPECT_FALSE(p.Switch2 || p.Switch4 || p.Switch5) << "nothing kept from another report";
    EXPECT_EQ(ledger::reportWindowClass(p), "TA4Forma");
    // No completeReportParams follows, so reportWindowClass reads the button and the caption
    // directly.
    p.RB[1] = false;
    EXPECT_EQ(ledger::reportWindowClass(p), "TA4KForm");
    p.caption = QString::fromUtf8(ledger::kStockSumReport);
    EXPECT_EQ(ledger::reportWindowClass(p), "TPadApyv");
    EXPECT_EQ(ledger::reportHelpContext(QString::fromUtf8(ledger::kCashOrdersReport)), 23055);
}

TEST(LineReportTermsTest, SumLinesAndAccountLists) {
    // The sign belongs to the term after it, and the first term counts as plus. Spaces are
    // dropped, and a term that is not a number is kept as text for the caller to deal with.
    const auto terms = [](const char *t) {
        QStringList out;
        for (const auto &[sign, term] : ledger::sumLineTerms(QString::fromLatin1(t)))
            out << (sign > 0 ? QStringLiteral("+") : QStringLiteral("-")) + term;
        return out.join(u' ');
    };
    EXPECT_EQ(terms("10+20-30"), "+10 +20 -30");
    EXPECT_EQ(terms("10"), "+10");
    EXPECT_EQ(terms("10-20"), "+10 -20");
    EXPECT_EQ(terms("abc+ 7"), "+abc +7");
    EXPECT_EQ(terms(""), "");
    QStringList items;
    // Both - and : make a range, a single account becomes a range to itself, and the closing
    // semicolon adds no empty item. Repeated ranges stay, in the order written.
    for (const auto &[from, to] : ledger::accountListItems(QStringLiteral("12;241-249;61;241:249;")))
        items << from + u'-' + to;
    EXPECT_EQ(items.join(u' '), "12-12 241-249 61-61 241-249");
}

// ---------------------------------------------------------------- reports

class LedgerBookReports : public reportbook::LedgerBook {
protected:
    // Chooses RB[1], which the statutory form tests switch off again before they build.
    // completeReportParams runs after the fields it works from are set.
    LedgerReportParams params(const char *caption, const char *from, const char *to, const char *edit2 = "") {
        LedgerReportParams p;
        p.caption = QString::fromUtf8(caption);
        p.dataFolder = dataFolder();
        p.DateFrom = QString::fromLatin1(from);
        p.DateTo = QString::fromLatin1(to);
        p.Edit[1] = p.DateFrom + u'-' + p.DateTo;
        p.Edit[2] = QString::fromLatin1(edit2);
        p.RB[1] = true;
        ledger::completeReportParams(&p);
        return p;
    }
    // Trimming hides the padding and the indent of the code, so a test that cares about them asks
    // generalLedgerCell directly.
    static std::string dump(const ledger::GeneralLedgerResult &r) {
        QStringList out;
        for (const ledger::GeneralLedgerRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << ledger::generalLedgerCell(row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    static std::string dump(ledger::LineReportKind kind, const ledger::LineReportResult &r) {
        QStringList out;
        for (const ledger::LineReportRow &row : r.rows) {
            if (row.kind == ledger::LineReportRow::Kind::Dash) {
                out << QStringLiteral("---");
                continue;
            }
            QStringList cells;
            for (int c = 0; c < (kind == ledger::LineReportKind::Balance ? 5 : 3); ++c)
                cells << ledger::lineReportCell(kind, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    // Type 1 is a line made of accounts, 2 a line computed from other lines by their numbers, and
    // 3 a heading without figures, as the balance sheet test shows.
    void definition(const char *table, int number, const char *text, const char *accounts, const char *type) {
        testsupport::AppendValues(dataFolder(), QString::fromLatin1(table),
                                  {number, QString::fromUtf8(text), QString::fromLatin1(accounts), QString::fromLatin1(type)});
    }
};

TEST_F(LedgerBookReports, GeneralLedgerWithSummaryAccounts) {
    account("24", "Gautinos", 1, 1);
    account("241", "Pirkėjai");
    account("242", "Kiti");
    account("90", "Užbalansinė", 5);
    account("91", "Be judėjimo");
    // 24 has a posting of its own besides those of its sub-accounts, 90 is of type 5, and 91 gets
    // no movement and so no row.
    operation(1, 1, "2008.05.10", {{"24", 1, 10}, {"241", 1, 100}, {"242", 2, 40}, {"90", 1, 5}});
    LedgerReportParams p = params("Didžioji knyga", "2008.01.01", "2008.12.31");
    p.CheckBox[2] = true;
    p.CheckBox[1] = true;
    testsupport::QueryPlanCheck plans(dataFolder());
    const ledger::GeneralLedgerResult r = ledger::BuildGeneralLedger(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    // The *24 row adds its own 10 to 241 and 242: 110 in debit, 40 in credit. It is left out of
    // the totals, where the debit balances are 10 + 100 = 110 and the credit balance is -40;
    // counting it would take the same postings twice.
    EXPECT_EQ(dump(r), "*24|Gautinos|0.00|110.00|40.00|70.00\n"
                       "24|Gautinos|0.00|10.00|0.00|10.00\n"
                       "241|Pirkėjai|0.00|100.00|0.00|100.00\n"
                       "242|Kiti|0.00|0.00|40.00|-40.00\n"
                       "|||||\n"
                       "|Debeto likutis|0.00|||110.00\n"
                       "|Kredito likutis|0.00|||-40.00\n"
                       "|Balansas||110.00|40.00|");
    // Under a summary row the accounts are indented by two spaces, which dump trims away.
    EXPECT_EQ(ledger::generalLedgerCell(r.rows[1], 0), "  24");
    EXPECT_EQ(ledger::generalLedgerCell(r.rows[3], 5), core::PadNumberLeft(QStringLiteral("-40.00"), 13));
    EXPECT_EQ(r.label[3], "Balansinės sąskaitos");
    // Without the box a summary account shows its own code only.
    p.CheckBox[2] = false;
    // The builder follows these two boxes without another completeReportParams. Account 90 is now
    // listed as well, and its 5 raises the debit balances from 110 to 115.
    p.CheckBox[1] = false;
    EXPECT_EQ(dump(ledger::BuildGeneralLedger(p)), "24|Gautinos|0.00|10.00|0.00|10.00\n"
                                                   "241|Pirkėjai|0.00|100.00|0.00|100.00\n"
                                                   "242|Kiti|0.00|0.00|40.00|-40.00\n"
                                                   "90|Užbalansinė|0.00|5.00|0.00|5.00\n"
                                                   "|||||\n"
                                                   "|Debeto likutis|0.00|||115.00\n"
                                                   "|Kredito likutis|0.00|||-40.00\n"
                                                   "|Balansas||115.00|40.00|");
}

TEST_F(LedgerBookReports, GeneralLedgerRangesCancelAndTheEuroCsv) {
    account("2410", "Pirkėjai");
    account("2420", "Kiti");
    account("5000", "Pajamos", 3);
    balance("2410", "2007.12.31", 0, 345.28, 0);
    operation(1, 1, "2008.02.10", {{"2420", 1, 5}, {"2420", 2, 5, "", "", "", "x"}});
    // Backwards, outside the chart, quotes: no account rows, zero totals.
    for (const char *range : {"249-241", "7000-7999", "'%-'%"})
        EXPECT_EQ(dump(ledger::BuildGeneralLedger(params("Didžioji knyga", "2008.01.01", "2008.12.31", range))),
                  "|||||\n|Debeto likutis|0.00|||0.00\n|Kredito likutis|0.00|||0.00\n|Balansas||0.00|0.00|")
            << range;
    LedgerReportParams p = params("Didžioji knyga", "2008.01.01", "2008.12.31", "2410-2420");
    // The stop comes while the accounts are being written, so the result has the 2410 row and
    // neither 2420 nor the closing totals. The same parameters serve below for the full run.
    reportbook::StopAt stop(2);
    const ledger::GeneralLedgerResult cancelled = ledger::BuildGeneralLedger(p, &stop);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(dump(cancelled), "2410|Pirkėjai|345.28|0.00|0.00|345.28") << "rows so far, no totals";
    const ledger::GeneralLedgerResult r = ledger::BuildGeneralLedger(p);
    EXPECT_EQ(dump(r), "2410|Pirkėjai|345.28|0.00|0.00|345.28\n"
                       "2420|Kiti|0.00|5.00|5.00|0.00\n"
                       "|||||\n"
                       "|Debeto likutis|345.28|||345.28\n"
                       "|Kredito likutis|0.00|||0.00\n"
                       "|Balansas||5.00|5.00|")
        << "turnovers that cancel still give a row";
    // The CSV is in code page 1257 and is decoded before comparing. The last two arguments switch
    // on the euro column and give the rate: 345.28 / 3.4528 = 100.00.
    const QString csv = text::fromCp1257(ledger::generalLedgerCsv(r, "Didžioji knyga", QDate(2009, 2, 3), true, 3.4528));
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    // Column heads stand at 3, the accounts at 4 and 5, an empty row at 6 and the totals from 7 to
    // 9. The assertion ends the test before an index could pass the end.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], "2009.02.03;Didžioji knyga;");
    EXPECT_EQ(lines[1], "UAB Bandymas - 123456789;Ataskaitinis laikotarpis :  2008.01.01-2008.12.31;Sąskaitos : 2410-2420");
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" Galutinis likutis;Suma EUR;")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("345.28;100.00;"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral(";;;;;;"))) << "an empty row gets no euro";
    EXPECT_TRUE(lines[9].endsWith(QStringLiteral("5.00;;"))) << "the Balansas row gets no euro";
    const QString plain = text::fromCp1257(ledger::generalLedgerCsv(r, "Didžioji knyga", QDate(2009, 2, 3), false, 3.4528));
    EXPECT_FALSE(plain.contains(QStringLiteral("EUR")));
}

TEST_F(LedgerBookReports, BalanceSheetByLineDefinitions) {
    account("12", "Turtas");
    account("2410", "Pirkėjai");
    account("2455", "Kiti");
    account("2491", "Už ribos");
    account("30", "Kapitalas");
    account("31", "Rezervas");
    balance("12", "2007.12.31", 0, 100, 0);
    balance("2410", "2007.12.31", 0, 50, 0);
    balance("30", "2007.12.31", 0, 30, 0);
    // 2455 gets a credit of 1 here and a debit of 1 the day after, so it nets to zero and is
    // missing from the first dump.
    operation(1, 1, "2008.03.15", {{"12", 1, 10}, {"30", 1, 5}, {"2491", 1, 7}, {"2455", 2, 1}});
    operation(1, 2, "2008.03.16", {{"2455", 1, 1}});
    definition("ABALANS.DB", 1, "Antraštė", "", "3");
    definition("ABALANS.DB", 10, "Ilgalaikis", "12", "1");
    // The range compares codes as text: 2410 and 2455 lie between 241 and 249, while 2491 sorts
    // after 249 and stays outside.
    definition("ABALANS.DB", 20, "Gautinos", "241-249", "1");
    definition("ABALANS.DB", 30, "Kapitalas", "30:31", "1");
    // Adds and subtracts the totals of other lines: 100 + 50 - 30 = 120 at the start, 10 + 0 - 5 =
    // 5 in the period, 125 at the end.
    definition("ABALANS.DB", 40, "Iš viso", "10+20-30", "2");
    definition("ABALANS.DB", 50, "Klaida", "abc+10", "2");
    LedgerReportParams p = params("Balansas", "2008.01.01", "2008.12.31");
    testsupport::QueryPlanCheck plans(dataFolder(), {"ABALANS"});  // the definitions are read whole
    ledger::LineReportResult r = ledger::BuildLineReport(ledger::LineReportKind::Balance, p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(dump(ledger::LineReportKind::Balance, r),
              "|Antraštė|||\n---\n"
              "|Ilgalaikis|||\n---\n12|Turtas|100.00|10.00|110.00\n---\n|Iš viso : Ilgalaikis|100.00|10.00|110.00\n||||\n"
              "|Gautinos|||\n---\n2410|Pirkėjai|50.00|0.00|50.00\n---\n|Iš viso : Gautinos|50.00|0.00|50.00\n||||\n"
              "|Kapitalas|||\n---\n30|Kapitalas|30.00|5.00|35.00\n---\n|Iš viso : Kapitalas|30.00|5.00|35.00\n||||\n"
              "|Iš viso|120.00|5.00|125.00\n||||\n"
              "|Klaida|100.00|10.00|110.00\n||||");
    EXPECT_TRUE(r.label2.endsWith(QStringLiteral("    Paskutinio įrašo data : 2008.03.16")));
    // "Visos": every account of a line, zero ones too (2455 nets to 0, 2491 is outside).
    p.Switch1 = true;
    // Switch1 is set by hand after the parameters were completed; completing them again would
    // derive it anew.
    r = ledger::BuildLineReport(ledger::LineReportKind::Balance, p);
    const std::string all = dump(ledger::LineReportKind::Balance, r);
    EXPECT_NE(all.find("2455|Kiti|0.00|0.00|0.00"), std::string::npos);
    EXPECT_NE(all.find("31|Rezervas|0.00|0.00|0.00"), std::string::npos);
    EXPECT_EQ(all.find("2491"), std::string::npos);
    // A cancelled run is marked as such, and its label does not get the date of the last record.
    reportbook::StopAt stop(3);
    r = ledger::BuildLineReport(ledger::LineReportKind::Balance, p, &stop);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.label2.contains(QStringLiteral("Paskutinio")));
}

TEST_F(LedgerBookReports, ProfitAndLossLeavesTheSummaryOperationsOut) {
    account("5000", "Pajamos", 3);
    account("6000", "Sąnaudos", 4);
    account("3410", "Pelnas", 2);
    // A balance dated the first day of the period counts as income of the period, the one of the
    // day before does not: 5000 shows 2 + 1000 = 1002, without the 50. A cost account's debit
    // comes out negative, so the line totals 1002 - 300 = 702.
    balance("5000", "2008.01.01", 0, 0, 2);
    balance("5000", "2007.12.31", 0, 0, 50);
    operation(1, 1, "2008.02.01", {{"5000", 2, 1000}, {"6000", 1, 300, "5"}});
    // The last argument marks a summary operation. If it counted, it would take the 1000 off 5000
    // again and move the last record date to 2008.12.31.
    operation(1, 2, "2008.12.31", {{"5000", 1, 1000}, {"3410", 2, 1000}}, "", "", 1);
    definition("APELNAS.DB", 1, "Pajamos ir sąnaudos", "5000;6000", "1");
    definition("APELNAS.DB", 2, "Rezultatas", "1", "2");
    LedgerReportParams p = params("Pelnas (nuostolis)", "2008.01.01", "2008.12.31");
    p.Edit[3] = QStringLiteral("7");  // a department changes nothing here
    ledger::completeReportParams(&p);
    const ledger::LineReportResult r = ledger::BuildLineReport(ledger::LineReportKind::Profit, p);
    EXPECT_EQ(dump(ledger::LineReportKind::Profit, r),
              "|Pajamos ir sąnaudos|\n---\n5000|Pajamos|1002.00\n6000|Sąnaudos|-300.00\n---\n"
              "|Iš viso : Pajamos ir sąnaudos|702.00\n||\n|Rezultatas|702.00\n||");
    EXPECT_TRUE(r.label2.endsWith(QStringLiteral("          Pask.įrašo data : 2008.02.01")));
}

// Every figure of the reports alike, read from the turnovers or the lines.
TEST_F(LedgerBookReports, TheReportsGiveTheSameFiguresBothWays) {
    account("24", "Gautinos", 1, 1);
    account("2410", "Pirkėjai");
    account("2411", "Kiti");
    account("5000", "Pajamos", 3);
    department(5, "Centras");
    department(12, "Filialas", 5);
    balance("2410", "2008.01.01", 5, 40, 0);
    // The dates lie before the periods, inside months and on month ends, so a period can start or
    // end in the middle of a month that has postings.
    const char *dates[] = {"2007.12.31", "2008.01.20", "2008.02.29", "2008.03.15", "2008.06.30", "2008.12.31"};
    // n numbers the operations from 1 to 18 and scales the amounts, so operations do not look
    // alike in the sums. k varies the department, the other codes and the summary mark.
    int n = 1;
    for (const char *d : dates)
        for (int k = 0; k < 3; ++k, ++n)
            operation(1, n, d,
                      {{"2410", 1, 10.0 * n, k == 0 ? "5" : "12", k == 1 ? "3" : ""},
                       {"24", 1, 1.0 * n},
                       {"2411", 2, 5.0 * n, "", "", k == 2 ? "4" : ""},
                       {"5000", 2, 6.0 * n}},
                      "", "", k == 2 ? 1 : 0);
    turnoversAgree();
    definition("ABALANS.DB", 10, "Gautinos", "24-2499", "1");
    definition("ABALANS.DB", 20, "Pajamos", "5000", "1");
    definition("ABALANS.DB", 30, "Viso", "10-20", "2");
    definition("APELNAS.DB", 10, "Pajamos", "24-5000", "1");
    // One whole year, one period that starts and ends inside a month, and one whole month.
    const std::pair<const char *, const char *> periods[] = {
        {"2008.01.01", "2008.12.31"}, {"2008.01.15", "2008.03.15"}, {"2008.03.01", "2008.03.31"}};
    int compared = 0;
    for (const auto &[from, to] : periods) {
        for (const char *department : {"", "5", "12"})
            for (const bool summary : {false, true}) {
                LedgerReportParams p = params("Didžioji knyga", from, to);
                p.Edit[3] = QString::fromLatin1(department);
                p.Edit[5] = summary ? QStringLiteral("0-3") : QString();
                p.CheckBox[2] = summary;
                p.CheckBox[4] = true;
                ledger::completeReportParams(&p);
                const std::string a = dump(ledger::BuildGeneralLedger(p, nullptr, ledger::BalanceSource::Turnovers));
                EXPECT_EQ(a, dump(ledger::BuildGeneralLedger(p, nullptr, ledger::BalanceSource::Lines)));
                ++compared;
            }
        for (const ledger::LineReportKind kind : {ledger::LineReportKind::Balance, ledger::LineReportKind::Profit}) {
            LedgerReportParams p = params(kind == ledger::LineReportKind::Balance ? "Balansas" : "Pelnas (nuostolis)",
                                          from, to);
            const auto a = ledger::BuildLineReport(kind, p, nullptr, ledger::BalanceSource::Turnovers);
            const auto b = ledger::BuildLineReport(kind, p, nullptr, ledger::BalanceSource::Lines);
            EXPECT_EQ(dump(kind, a), dump(kind, b));
            EXPECT_EQ(a.label2, b.label2);
            ++compared;
        }
    }
    // Three periods, each with 3 departments times 2 summary settings plus 2 line reports: 3 * 8 =
    // 24. The count guards against a loop that runs empty.
    EXPECT_EQ(compared, 24);
}

// ---------------------------------------------------------------- statutory forms

class StatutoryForms : public LedgerBookReports {
protected:
    // sets and sask2 work with opposite signs. On a line of accounts, type 2, sets shows a debit
    // balance as positive and sask2 a credit balance. On a computed line, type 3, sets names the
    // lines to add and sask2 those to subtract.
    void formLine(const char *table, int nr, int type, const char *sets, const char *sask2 = "", int eilsk = 0,
                  const char *lp = "") {
        testsupport::AppendValues(dataFolder(), QString::fromLatin1(table),
                                  {nr, QStringLiteral("%1.").arg(nr), QStringLiteral("Eilutė %1").arg(nr), QString(),
                                   QVariant(), type, QString::fromLatin1(sets), QString::fromLatin1(sask2), QString(),
                                   eilsk, QString::fromLatin1(lp)});
    }
    // formFigure gives empty text where a line has no figure, so such a line reads 1:/ with
    // nothing around the slash.
    static QString figures(const ledger::StatutoryFormResult &r) {
        QStringList out;
        for (const ledger::FormLine &l : r.lines)
            out << QStringLiteral("%1:%2/%3").arg(l.nr).arg(ledger::formFigure(l.suma1), ledger::formFigure(l.suma2));
        return out.join(u' ');
    }
    void balanceBook() {
        account("12", "Turtas");
        account("13", "Naujas");
        account("44", "Skolos");
        account("50", "Atsargos");
        account("51", "Kita");
        balance("12", "2007.12.31", 0, 1234.5, 0);
        balance("44", "2007.12.31", 0, 0, 1234.5);
        balance("50", "2007.12.31", 0, 2000, 0);
        balance("51", "2007.12.31", 0, 0, 100);
        operation(1, 1, "2008.01.01", {{"13", 1, 10}});
        const char *t = "AMBAL.DB";
        formLine(t, 1, 1, "", "", 20, "1");
        formLine(t, 2, 2, "12");
        formLine(t, 3, 2, "44");
        formLine(t, 4, 2, "", "44");
        formLine(t, 5, 2, "13");
        formLine(t, 50, 2, "50");
        formLine(t, 52, 2, "51");
        formLine(t, 53, 3, "50%15");
        formLine(t, 54, 3, "52%15");
        // Works with the rounded figures: 1235 + 10 - (-1235) = 2480, where the unrounded ones
        // would give 2479.
        formLine(t, 60, 3, "2+5", "3");
        formLine(t, 61, 3, "62");
        formLine(t, 62, 4, "2");
        formLine(t, 63, 3, "abc");
        formLine(t, 64, 9, "12");  // another type: left out
    }
};

TEST_F(StatutoryForms, TheBalanceSheetFormRoundsComputesAndCompares) {
    balanceBook();
    LedgerReportParams p = params("Balansas", "2008.01.01", "2008.12.31");
    p.RB[1] = false;
    p.RB[3] = true;
    testsupport::QueryPlanCheck plans(dataFolder(), {"AMBAL"});
    const ledger::StatutoryFormResult r = ledger::BuildStatutoryForm(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(r.formName, "Forma A");
    EXPECT_EQ(r.label2, core::DateToLithuanianText(QDate(2008, 12, 31)));
    // Halves round away from zero, 1234.5 to 1235 and -1234.5 to -1235.
    EXPECT_EQ(figures(r), "1:/ 2:1235/1235 3:-1235/-1235 4:1235/1235 5:10/ 50:2000/2000 52:-100/-100 53:300/300 "
                          "54:/ 60:2480/2470 61:/ 62:1235/1235 63:/");
    // RB[2] chooses the short balance sheet, whose definition table AKBAL.DB has no lines in this
    // book. The result says so through emptyDefinition, and emptyDefinitionText turns its kind
    // into the message for the user.
    p.RB[2] = true;
    p.RB[3] = false;
    const ledger::StatutoryFormResult empty = ledger::BuildStatutoryForm(p);
    EXPECT_TRUE(empty.emptyDefinition);
    EXPECT_EQ(ledger::emptyDefinitionText(empty.kind), "Formos apibrėžimas tuščias: AKBAL.DB. Užpildykite jį lange "
                                                       "„Trumpo balanso formos apibrėžimas“ (mygtukas „Apibrėžimas“).");
    EXPECT_TRUE(empty.lines.empty());
}

TEST_F(StatutoryForms, BadDatesAndPercentagesStopTheEvaluation) {
    balanceBook();
    // The x after the percentage keeps it from being read as a number. With the highest nr in the
    // table, this line is reached after the earlier ones, which stay in the result.
    formLine("AMBAL.DB", 70, 5, "50%15x");
    // The end date has month 13 and day 45. It is handed back in badDate as it was entered, and no
    // line is returned.
    LedgerReportParams p = params("Balansas", "2008.01.01", "2008.13.45");
    p.RB[1] = false;
    ledger::StatutoryFormResult r = ledger::BuildStatutoryForm(p);
    EXPECT_EQ(r.badDate, "2008.13.45");
    EXPECT_TRUE(r.lines.empty()) << "no figures";
    p = params("Balansas", "2008.01.01", "2008.12.31");
    p.RB[1] = false;
    r = ledger::BuildStatutoryForm(p);
    EXPECT_EQ(r.badNumber, "50%15x");
    EXPECT_EQ(figures(r).left(13), "1:/ 2:1235/12") << "the lines so far stay";
}

TEST_F(StatutoryForms, TheProfitFormLeavesTheSummaryOperationsOutOfBothColumns) {
    account("5000", "Pajamos", 3);
    account("3410", "Pelnas", 2);
    balance("5000", "2008.01.01", 0, 0, 40);
    operation(1, 1, "2007.06.30", {{"5000", 2, 70}});
    operation(1, 2, "2008.02.01", {{"5000", 2, 1000}});
    // Operations 3 and 4 carry the summary mark in the last argument. If they counted, 5000 would
    // show 40 + 1000 - 1000 = 40 this year and 70 - 30 = 40 the year before, where the form
    // expects 1040 and 70.
    operation(1, 3, "2008.12.31", {{"5000", 1, 1000}, {"3410", 2, 1000}}, "", "", 1);
    operation(1, 4, "2007.12.31", {{"5000", 1, 30}, {"3410", 2, 30}}, "", "", 1);
    formLine("AKPEL.DB", 1, 2, "", "5000", 10, "3");
    LedgerReportParams p = params("Pelnas (nuostolis)", "2008.01.01", "2008.12.31");
    p.RB[1] = false;
    p.RB[2] = true;
    for (const ledger::BalanceSource source : {ledger::BalanceSource::Turnovers, ledger::BalanceSource::Lines}) {
        const ledger::StatutoryFormResult r = ledger::BuildStatutoryForm(p, nullptr, source);
        EXPECT_EQ(r.caption, "Pelno (nuostolio) ataskaita");
        EXPECT_EQ(r.formName, "Forma F");
        EXPECT_EQ(figures(r), "1:1040/70");
    }
}

TEST_F(StatutoryForms, BothReadingsGiveTheSameFigures) {
    balanceBook();
    operation(1, 2, "2008.03.15", {{"12", 2, 34.5}, {"44", 1, 10, "5"}});
    operation(1, 3, "2008.06.30", {{"12", 1, 1}});
    // The end dates fall on a year end, in the middle of a month and one day before the posting of
    // 06.30, so both readings have to cut a month at the same day.
    for (const char *to : {"2008.12.31", "2008.03.15", "2008.06.29"}) {
        LedgerReportParams p = params("Balansas", "2008.02.10", to);
        p.RB[1] = false;
        p.Edit[3] = QStringLiteral("0-4");
        ledger::completeReportParams(&p);
        EXPECT_EQ(figures(ledger::BuildStatutoryForm(p, nullptr, ledger::BalanceSource::Turnovers)),
                  figures(ledger::BuildStatutoryForm(p, nullptr, ledger::BalanceSource::Lines)))
            << to;
    }
}

// ---------------------------------------------------------------- cash orders and cost items

class CashAndCosts : public LedgerBookReports {
protected:
    // tpoz T marks the orders that the report lists; order 4, with an empty mark, is left out. A
    // null receiver stands for an order that has a name but no code.
    void order(int nr, const char *date, const char *tpoz, double sum, QVariant receiver, const char *name) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("KASA.DB"),
                                  {nr, 1, QString::fromLatin1(date), QStringLiteral("2710"), sum, receiver,
                                   QString::fromUtf8(name), QStringLiteral("paskirtis %1").arg(nr), QString(), QString(),
                                   QString::fromLatin1(tpoz), QVariant()});
    }
    void item(int number, const char *name, const char *accounts) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("Astraip.db"),
                                  {number, QString::fromUtf8(name), QString::fromLatin1(accounts), QString()});
    }
    static std::string dump(const ledger::CashOrderResult &r) {
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << ledger::cashOrderCell(row, c);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    static std::string dump(const ledger::CostItemsResult &r) {
        QStringList out;
        for (const auto &row : r.rows)
            out << row.poz + u'|' + ledger::costItemCell(row, 0) + u'|' + ledger::costItemCell(row, 1) + u'|' +
                       ledger::costItemCell(row, 2);
        return out.join(u'\n').toStdString();
    }
};

TEST_F(CashAndCosts, CashOrdersByNumberAndByReceiver) {
    order(1, "2008.03.07", "T", 10, 5, "UAB A");
    order(2, "2008.03.31", "T", 15, 5, "UAB A");
    order(3, "2008.04.01", "T", 99, 5, "UAB A");
    order(4, "2008.03.10", "", 7, 6, "UAB B");
    order(5, "2008.03.11", "T", 20, 6, "UAB B");
    order(6, "2008.03.12", "T", 5, QVariant(), "Be kodo");
    order(7, "2008.03.13", "T", -5, QVariant(), "Be kodo");
    LedgerReportParams p = params("Kasos išlaidų orderių sąrašas", "2008.03.01", "2008.03.31");
    testsupport::QueryPlanCheck plans(dataFolder());
    ledger::CashOrderResult r = ledger::BuildCashOrders(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(dump(r).substr(0, 2 + 5 + 1), "  03.07|");
    EXPECT_EQ(QString::fromStdString(dump(r)).count(u'\n'), 6) << "five orders, an empty row, the total";
    EXPECT_TRUE(QString::fromStdString(dump(r)).endsWith(QStringLiteral("||Bendra suma :||") + ledger::cashOrderCell(r.rows.back(), 4)));
    // 10 + 15 + 20 + 5 - 5 = 45; order 3 falls in April and order 4 has no mark.
    EXPECT_EQ(r.rows.back().amount, 45);
    EXPECT_TRUE(r.label2.endsWith(QStringLiteral("      Paskutinio išlaidų orderio data : 2008.03.31")));
    p.CheckBox[2] = true;  // "  Pagal gavėjus"
    ledger::completeReportParams(&p);
    r = ledger::BuildCashOrders(p);
    QStringList kinds;
    for (const auto &row : r.rows)
        kinds << (row.kind == ledger::CashOrderRow::Kind::Order ? QString::number(row.nr) : ledger::cashOrderCell(row, 2) + QString::number(row.amount));
    // The orders without a receiver code come first and get no subtotal. Receiver 5 has two
    // orders, 10 + 15 = 25; receiver 6 has a single listed order and no subtotal either.
    EXPECT_EQ(kinds.join(u' '), "6 7 1 2 Iš viso :25 5 Bendra suma :45");
}

TEST_F(CashAndCosts, CostItemsByDepartmentsShortAndDetailed) {
    department(5, "Centras");
    department(12, "Filialas", 5);
    item(1, "Sąnaudos", "61:69");
    item(2, "Kita", "615");
    // 61:69 works as a text range, so 615 lies in it while 691 sorts after 69, which keeps the
    // 1000 out. Department 5 has 100 - 30 = 70 for the first item.
    operation(1, 1, "2008.03.05", {{"61", 1, 100, "5"}, {"615", 2, 30, "5"}, {"69", 1, 7, "12"}, {"691", 1, 1000, "5"}});
    operation(1, 2, "2008.05.05", {{"61", 1, 50, "5"}});
    LedgerReportParams p = params("Sąnaudų straipsniai", "2008.03.01", "2008.03.31");
    p.RBtn[1] = false;
    p.RBtn[2] = true;  // "Trumpa"
    testsupport::QueryPlanCheck plans(dataFolder(), {"Astraip", "Padal"});
    ledger::CostItemsResult r = ledger::BuildCostItems(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(r.caption, "Sąnaudų straipsniai pagal padalinus");
    // 615 belongs to both items, so its -30 lowers both, and the total of department 5 is 70 - 30
    // = 40. The part after G adds the departments, 70 + 7 = 77 for the first item.
    EXPECT_EQ(dump(r), "P|5|Centras|\nI|1|Sąnaudos|70.00\nI|2|Kita|-30.00\nV|| Iš viso pagal: Centras|40.00\nT|||\n"
                       "P|12|Filialas|\nI|1|Sąnaudos|7.00\nV|| Iš viso pagal: Filialas|7.00\nT|||\n"
                       "G||Iš viso pagal sąnaudų straipsnius :|\nI|1|Sąnaudos|77.00\nI|2|Kita|-30.00\n||    IŠ VISO :|47.00");
    // The detailed form by operation; a department with its sub-departments.
    p.RBtn[1] = true;
    p.RBtn[2] = false;
    p.Edit[2] = QStringLiteral("5");
    // Edit 2 holds departments in this report, and the box takes in those under them.
    p.CheckBox[4] = true;
    ledger::completeReportParams(&p);
    r = ledger::BuildCostItems(p);
    EXPECT_EQ(dump(r).rfind("P|5|Centras|\n|1|Sąnaudos|\nI||1  -  2008.03.05|70.00\nI|||70.00\n|2|Kita|\n", 0), 0u) << dump(r);
    // A value list item that is neither a number nor a range: no report.
    p.CheckBox[4] = false;
    p.Edit[2] = QStringLiteral("5) or 1=1");
    ledger::completeReportParams(&p);
    r = ledger::BuildCostItems(p);
    // badItem holds the offending text as typed. It stays null when the list is good, which is
    // what the isNull check below relies on.
    EXPECT_EQ(r.badItem, "5) or 1=1");
    EXPECT_TRUE(r.rows.empty());
    p.Edit[2] = QStringLiteral("12;3-4");
    ledger::completeReportParams(&p);
    r = ledger::BuildCostItems(p);
    EXPECT_TRUE(r.badItem.isNull());
    EXPECT_EQ(dump(r).substr(0, 16), "P|12|Filialas|\n|");
}

}  // namespace
