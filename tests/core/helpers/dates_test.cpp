// Typed dates, date texts, months and periods.
#include <gtest/gtest.h>


#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"

namespace {

using core::ScopedPrompter;
using core::ScriptedPrompter;

// Today is 20 March 2012, no working period, divider 30.
class DatesTest : public ::testing::Test {
protected:
    // Clock, session, settings and date texts are shared by the whole process, so each test starts
    // by resetting them; a period or century divider left by one test would change the dates in
    // another.
    void SetUp() override {
        core::setClock(QDateTime(QDate(2012, 3, 20), QTime(10, 0)));
        core::resetSession();
        core::resetCompanySettings();
        core::resetDateTexts();
        core::resetMessageState();
    }
    void TearDown() override { core::setClock(QDateTime()); }
};

TEST_F(DatesTest, NormalizeDateTextExpandsShortForms) {
    // Parts that were not typed come from today: "5" is a day of March 2012 and "0231" a day of
    // February in the same year. A day past the end of its month is cut to the last one, giving
    // 2012.02.29 in a leap year. In "2011.13.40" the impossible month gives way to March and day
    // 40 then becomes 31. Two-digit years go to 20xx, even 99.
    const struct { const char *typed; const char *expected; } cases[] = {
        {"5", "2012.03.05"},        {"31", "2012.03.31"},       {"0231", "2012.02.29"},
        {"120231", "2012.02.29"},   {"2011.13.40", "2011.03.31"}, {"415", "2012.04.15"},
        {"0431", "2012.04.30"},     {"x1231", "2012.12.31"},    {"20110228", "2011.02.28"},
        {"11.05.06", "2011.05.06"}, {"2010.7", "2010.03.07"},   {"99.12.31", "2099.12.31"},
        {"20110229", "2011.02.28"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(core::NormalizeDateText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected))
            << c.typed;
        // The result is also kept in the shared date texts, where other code can read it after the
        // call.
        EXPECT_EQ(core::dateTexts().NormalizedDateText, QString::fromUtf8(c.expected));
    }
}

TEST_F(DatesTest, NormalizeDateTextShortFormsTakeTheWorkingPeriod) {
    // The end of the working period now supplies what was not typed: "5" takes year and month from
    // it, "0105" only the year.
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2011.12.31");
    EXPECT_EQ(core::NormalizeDateText("5"), "2011.12.05");
    EXPECT_EQ(core::NormalizeDateText("0105"), "2011.01.05");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2012.12.31");  // in the future: today's
    EXPECT_EQ(core::NormalizeDateText("5"), "2012.03.05");
}

TEST_F(DatesTest, NormalizeDateTextReportsWrongDatesAndGivesToday) {
    // These inputs have no usable day, an unfit number of digits (seven or nine) or letters where
    // digits belong. Each must give today's date and exactly one message.
    for (const char *typed : {"0", "", "1234567", "aa", "2012.03.xx", "1.2", "123456789"}) {
        ScriptedPrompter p;
        // Prompter and scope are made anew for each input, so the count of one message is not
        // blurred by earlier rounds.
        ScopedPrompter scope(&p);
        EXPECT_EQ(core::NormalizeDateText(QString::fromUtf8(typed)), "2012.03.20") << typed;
        ASSERT_EQ(p.asked.size(), 1u) << typed;
        EXPECT_EQ(p.asked[0].text, QStringLiteral("Klaidinga data: "));
    }
}

TEST_F(DatesTest, NormalizeDateToDotFormatSplitsTheCentury) {
    // Two-digit years below the divider belong to 20xx, the others to 19xx: with divider 30, 29
    // gives 2029 and 30 gives 1930, while 45 moves from 2045 to 1945 when the divider drops from
    // 50 to 40. Four-digit years ignore the divider. An empty text stays empty instead of turning
    // into today.
    const struct { const char *typed; int divider; const char *expected; } cases[] = {
        {"29.12.31", 30, "2029.12.31"}, {"31.12.31", 30, "1931.12.31"}, {"30.01.01", 30, "1930.01.01"},
        {"240229", 30, "2024.02.29"},   {"20240229", 30, "2024.02.29"}, {"2024.02.29", 30, "2024.02.29"},
        {"45.06.07", 50, "2045.06.07"}, {"45.06.07", 40, "1945.06.07"}, {"", 30, ""},
        {"040431", 30, "2004.04.30"},
    };
    for (const auto &c : cases) {
        core::session().centuryDivider = c.divider;
        EXPECT_EQ(core::NormalizeDateToDotFormat(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected))
            << c.typed;
    }
}

TEST_F(DatesTest, NormalizeDateToDotFormatMessages) {
    // The messages break their lines with a bare carriage return, and the comparison below is
    // exact.
    const QString wrong = QStringLiteral("Pasirinkta neteisinga data!\rBus nustatyta šios dienos data.");
    const QString common =
        QStringLiteral("Pasirinkti nekeliamieji metai!\rVasario mėn. turi tik 28d.\rBus nustatyta 28d.");
    const QString leap =
        QStringLiteral("Pasirinkti keliamieji metai!\rVasario mėn. turi tik 29d.\rBus nustatyta 29d.");
    // Only a February day that is too high is corrected, with a message that depends on the year:
    // 2023.02.29 becomes the 28th and 2024.02.30 the 29th. Month 13 or an unreadable part gives
    // today's date, unlike NormalizeDateText, which keeps the year of "2011.13.40".
    const struct { const char *typed; const char *expected; QStringList messages; } cases[] = {
        {"230229", "2023.02.28", {common}},
        {"2024.02.30", "2024.02.29", {leap}},
        {"2024.13.05", "2012.03.20", {wrong}},
        {"2026.13.40", "2012.03.20", {wrong}},
        {"abcdefgh", "2012.03.20", {wrong}},
        {"1.2", "2012.03.20", {wrong}},
        {"2023.02.3x", "2012.03.20", {wrong}},
    };
    for (const auto &c : cases) {
        ScriptedPrompter p;
        ScopedPrompter scope(&p);
        EXPECT_EQ(core::NormalizeDateToDotFormat(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected))
            << c.typed;
        // The whole list is compared, so a second message for the same date would fail as well.
        EXPECT_EQ(p.texts(), c.messages) << c.typed;
    }
}

TEST_F(DatesTest, DateTextsForDocuments) {
    EXPECT_EQ(core::DateTextToDate("2012.05.03"), QDate(2012, 5, 3));
    // An unreadable month counts as January, whereas a day that its month does not have, as in the
    // next line, throws.
    EXPECT_EQ(core::DateTextToDate("2012.xx.03"), QDate(2012, 1, 3));
    EXPECT_THROW(core::DateTextToDate("2012.04.31"), core::DateConversionError);
    EXPECT_EQ(core::DateTextToLocal("2012.05.03"), "03.05.2012");
    // Day and month are separated by two blanks.
    EXPECT_EQ(core::DateToEnglishText("2012.05.03"), "3  May 2012");
    EXPECT_THROW(core::DateToEnglishText("2012.02.30"), core::DateConversionError);
    EXPECT_EQ(core::DateToLithuanianText(QDate(2012, 5, 3)), QStringLiteral("2012 m. gegužės 3 d."));
    // The Lithuanian text is left in the same shared field that NormalizeDateText fills, so either
    // call overwrites the other's result.
    EXPECT_EQ(core::dateTexts().NormalizedDateText, QStringLiteral("2012 m. gegužės 3 d."));
    EXPECT_EQ(core::DateToDotText(false, QDate(2024, 1, 9)), "2024.01.09");
    // The flag asks for the first day of the month in place of the given day.
    EXPECT_EQ(core::DateToDotText(true, QDate(2024, 1, 9)), "2024.01.01");
    EXPECT_EQ(core::DateToShortDotText("2024.01.09"), "9.1.2024");
    EXPECT_EQ(core::DateToShortDotText(""), "");
    EXPECT_THROW(core::DateToShortDotText("zz"), core::DateConversionError);
    // Starting from -1 shows up a part that the call leaves unset.
    int y = -1, m = -1, d = -1;
    core::SplitDotDate("2024.11.05", &y, &m, &d);
    EXPECT_EQ(QList<int>({y, m, d}), QList<int>({2024, 11, 5}));
    // An empty date sets all three parts to zero and does not throw; a letter inside a part does.
    core::SplitDotDate("", &y, &m, &d);
    EXPECT_EQ(QList<int>({y, m, d}), QList<int>({0, 0, 0}));
    EXPECT_THROW(core::SplitDotDate("2024.a1.05", &y, &m, &d), core::DateConversionError);
    EXPECT_EQ(core::TodayYYMMDD(), "120320");
}

TEST_F(DatesTest, MonthsAndPeriods) {
    // One call sets both the caption, with the month name in the genitive, and the first day of
    // the month. Month 13 is refused with an exception instead of being carried into the next
    // year.
    core::SetCurrentReportMonth(2024, 1);
    EXPECT_EQ(core::dateTexts().CurrentMonthCaption, QStringLiteral("2024 m. sausio mėn."));
    EXPECT_EQ(core::dateTexts().CurrentMonthStart, "2024.01.01");
    core::SetCurrentReportMonth(2023, 8);
    EXPECT_EQ(core::dateTexts().CurrentMonthCaption, QStringLiteral("2023 m. rugpjūčio mėn."));
    EXPECT_THROW(core::SetCurrentReportMonth(2023, 13), std::invalid_argument);

    // The function is given no year, so February has 28 days here.
    EXPECT_EQ(core::LastDayOfMonth(2), 28);
    EXPECT_EQ(core::LastDayOfMonth(12), 31);
    EXPECT_EQ(core::LastDayOfMonth(4), 30);

    // A month above 12 is carried into the following years, and 24 must stay December of the next
    // year instead of becoming month 0 of the one after. The signed form also goes backwards:
    // month 0 is December of the year before, so 2024 with -12 lies twelve months earlier still,
    // at December 2022.
    const struct { int y, m, ey, em; bool signedForm; } carries[] = {
        {2024, 13, 2025, 1, false}, {2024, 24, 2025, 12, false}, {2024, 5, 2024, 5, false},
        {2024, 0, 2023, 12, true},  {2024, -1, 2023, 11, true},  {2024, 24, 2025, 12, true},
        {2024, -12, 2022, 12, true}, {2024, 25, 2026, 1, true},
    };
    for (const auto &c : carries) {
        int y = c.y, m = c.m;
        if (c.signedForm) core::NormalizeYearMonthSigned(&y, &m);
        else core::NormalizeYearMonth(&y, &m);
        EXPECT_EQ(QList<int>({y, m}), QList<int>({c.ey, c.em})) << c.y << " " << c.m;
    }

    EXPECT_EQ(core::TwoDigitText(7), "07");
    EXPECT_EQ(core::TwoDigitText(12), "12");
    // The last argument is the number of months, the first one included. A single month keeps its
    // four-digit year, while a longer period shortens both years: fourteen months from 2023.11 end
    // at 11 + 14 - 1 = 24, which is December 2024.
    EXPECT_EQ(core::PeriodText(2024, 3, 1), "2024.03");
    EXPECT_EQ(core::PeriodText(2023, 11, 3), "23.11-24.01");
    EXPECT_EQ(core::PeriodText(2024, 1, 12), "24.01-24.12");
    EXPECT_EQ(core::PeriodText(2023, 11, 14), "23.11-24.12");

    // The first half of a month rounds back and the second half forward, either to a first day
    // (true) or to a last day (false). In March the second half starts on the 15th, in February
    // already on the 14th, so 2024.02.14 gives 2024.03.01 while 2024.03.14 gives 2024.03.01 as its
    // own month's start. Rounding also crosses the year: 2024.12.20 goes to 2025.01.01 and
    // 2024.01.03 to 2023.12.31.
    const struct { const char *date; bool toStart; const char *expected; } rounds[] = {
        {"2024.03.15", true, "2024.04.01"},  {"2024.03.14", true, "2024.03.01"},
        {"2024.12.20", true, "2025.01.01"},  {"2024.02.14", true, "2024.03.01"},
        {"2024.03.14", false, "2024.02.28"}, {"2024.03.15", false, "2024.03.31"},
        {"2024.01.03", false, "2023.12.31"}, {"2024.02.14", false, "2024.02.28"},
    };
    for (const auto &r : rounds)
        EXPECT_EQ(core::RoundDateToMonth(r.date, r.toStart), QString::fromUtf8(r.expected)) << r.date;
}

TEST_F(DatesTest, CountDuePeriods) {
    const QDate start(2024, 1, 1);
    // A period length of zero months cannot be counted and is answered with -1, distinct from the
    // 0 for a range that ends before it begins.
    EXPECT_EQ(core::CountDuePeriods(0, 1, start, QDate(2024, 12, 31), start), -1);
    // Monthly, due in the month: January to June 20th is six periods.
    EXPECT_EQ(core::CountDuePeriods(1, 1, start, QDate(2024, 6, 20), start), 6);
    // Before the 15th the last month is not yet due.
    EXPECT_EQ(core::CountDuePeriods(1, 1, start, QDate(2024, 6, 10), start), 5);
    // Quarterly, due in the third month: Q1 and Q2 by the end of June.
    EXPECT_EQ(core::CountDuePeriods(3, 3, QDate(2023, 5, 1), QDate(2024, 6, 30), start), 2);
    // A due month outside the period counts as its last month.
    EXPECT_EQ(core::CountDuePeriods(3, 9, start, QDate(2024, 6, 30), start), 2);
    EXPECT_EQ(core::CountDuePeriods(1, 1, QDate(2024, 6, 1), QDate(2024, 3, 1), start), 0);
}

TEST_F(DatesTest, CodeRanges) {
    // Outer blanks are dropped and a range with two equal ends shrinks to the single code. A
    // single code fills both ends, while "A-" leaves the upper end empty. The fourteen-digit code
    // is cut to ten characters although its limit here is 20, so codes have a length cap of their
    // own.
    const struct { const char *in; const char *range, *from, *to; } cases[] = {
        {" 10-20 ", "10-20", "10", "20"},
        {"10-10", "10", "10", "10"},
        {"7", "7", "7", "7"},
        {"A-", "A-", "A", ""},
        {"1-12345678901234", "1-1234567890", "1", "1234567890"},
    };
    for (const auto &c : cases) {
        QString range = QString::fromUtf8(c.in), from, to;
        core::SplitCodeRange(&range, 40, &from, 20, &to, 20);
        EXPECT_EQ(QStringList({range, from, to}),
                  QStringList({QString::fromUtf8(c.range), QString::fromUtf8(c.from), QString::fromUtf8(c.to)}))
            << c.in;
    }
    QString range = "ABCDEF-XYZ", from, to;
    // The ends are cut to 4 and 2 characters, giving "ABCD" and "XY". The range is put together
    // again from the shortened lower end and then cut to 6, hence "ABCD-X" and not "ABCDEF".
    core::SplitCodeRange(&range, 6, &from, 4, &to, 2);
    EXPECT_EQ(QStringList({range, from, to}), QStringList({"ABCD-X", "ABCD", "XY"}));
}

// Period codes come from PERIODAI.DB of the data folder.
class PeriodTableTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        // The base class goes first, because the folder and ini path used below come from it.
        CompanyFixture::SetUp();
        core::setClock(QDateTime(QDate(2012, 3, 20), QTime(10, 0)));
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        db::Table t(dataFolder(), QStringLiteral("PERIODAI.DB"));
        t.open();
        t.appendRecord({"K1", "2011.01.01", "2011.03.31"});
    }
    void TearDown() override {
        core::setClock(QDateTime());
        // The session is reset before the base class cleans up, in the reverse order of SetUp, so
        // it no longer names the test's folder by then.
        core::resetSession();
        CompanyFixture::TearDown();
    }
};

TEST_F(PeriodTableTest, NormalizePeriodText) {
    // A text that matches a code in the table takes both dates from its record, and an unknown
    // code gives today for both ends. Otherwise each side is completed by itself from today: in
    // "2011.12.01-31" the lone 31 becomes 2012.03.31, not a day of December 2011.
    const struct { const char *in; const char *period, *from, *to; } cases[] = {
        {" K1 ", "2011.01.01-2011.03.31", "2011.01.01", "2011.03.31"},
        {"XX", "2012.03.20-2012.03.20", "2012.03.20", "2012.03.20"},
        {"0101-0215", "2012.01.01-2012.02.15", "2012.01.01", "2012.02.15"},
        {"2011.12.01-31", "2011.12.01-2012.03.31", "2011.12.01", "2012.03.31"},
    };
    for (const auto &c : cases) {
        QString period = QString::fromUtf8(c.in), from, to;
        core::NormalizePeriodText(&period, 30, &from, 10, &to, 10);
        EXPECT_EQ(QStringList({period, from, to}),
                  QStringList({QString::fromUtf8(c.period), QString::fromUtf8(c.from), QString::fromUtf8(c.to)}))
            << c.in;
    }
    QString period = "K1", from, to;
    // The start is cut to "2011" first and the period is built from it, so "2011-2011.03.31" cut
    // to 12 characters leaves "2011-2011.03".
    core::NormalizePeriodText(&period, 12, &from, 4, &to, 10);
    EXPECT_EQ(QStringList({period, from, to}), QStringList({"2011-2011.03", "2011", "2011.03.31"}));
}

TEST_F(PeriodTableTest, OpenTableAndOperationNumberSetting) {
    db::Table t;
    t.setTableName(QStringLiteral("PERIODAI.DB"));
    core::OpenTableInDataFolder(t, QString());
    EXPECT_EQ(t.field("KODAS").asString(), "K1");
    // The table is still open from the call above; choosing an index field this time must leave it
    // open.
    core::OpenTableInDataFolder(t, QStringLiteral("KODAS"));
    EXPECT_TRUE(t.isOpen());
    t.close();
    db::Table missing;
    missing.setTableName(QStringLiteral("NERA.DB"));
    EXPECT_THROW(core::OpenTableInDataFolder(missing, QString()), db::DbError);

    core::ReadOperationNumberSetting();
    EXPECT_EQ(core::dateTexts().OperationNumberSetting, 0);  // missing key reads "ERROR"
    // The ini file changes between the two reads, so the second call has to fetch the value again
    // instead of keeping the earlier 0.
    ini::IniFile(pdbPath()).writeString("PARAMETRAI", "OP_NR", "17");
    core::ReadOperationNumberSetting();
    EXPECT_EQ(core::dateTexts().OperationNumberSetting, 17);
}

}  // namespace
