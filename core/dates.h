// Date texts and periods. Dates are kept as text "yyyy.mm.dd" and months as
// "yyyy.mm"; the system's short date format is the same. Typed short dates
// are expanded here. Several routines leave their result in the shared texts
// of dateTexts(); callers copy it out at once.
#pragma once

#include "platform/forward.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace core {

struct DateTextState {
    QString NormalizedDateText;   // NormalizeDateText, DateToLithuanianText
    QString CurrentMonthCaption;  // "2024 m. sausio mėn."
    QString CurrentMonthStart;    // "2024.01.01"
    int OperationNumberSetting = 0;  // .pdb PARAMETRAI/OP_NR
};
DateTextState &dateTexts();
void resetDateTexts();  // tests

// Raised by the decoding routines on a text that is not a date.
class DateConversionError : public std::runtime_error {
public:
    explicit DateConversionError(const QString &text);
};

// The system's date separator and short date format.
inline constexpr char kDateSeparator = '.';
QString systemDateText(const QDate &d);  // "yyyy.mm.dd"

// ---- typed dates

// A typed date of a document window made full; also left in
// NormalizedDateText. An impossible date shows catalogue message 18 and gives
// today. Two-digit years get the current century.
QString NormalizeDateText(const QString &typed);
// The same expansion without a message: none when the text is no date.
std::optional<QString> ExpandTypedDate(const QString &typed);

// What a date edit takes when it is left: the full date of a text
// NormalizeDateText accepts; anything else is refused with message 18
// ("Klaidinga data: " and the text) and none, the edit keeping what was
// typed (rather than today's date put in its place).
std::optional<QString> AcceptTypedDate(const QString &typed);
// What a period edit takes: two typed dates joined by "-", each as
// AcceptTypedDate takes it, or a period code of PERIODAI.DB in the data
// folder. Anything else (a code that is none, a wrong date) is refused with
// message 18 and false: the edit keeps what was typed.
bool AcceptTypedPeriod(const QString &typed, QString *from, QString *to);

// A typed date ("yyyy.mm.dd", "yymmdd", "yy.mm.dd", "yyyymmdd") as
// "yyyy.mm.dd"; two-digit years split at the century divider; empty stays
// empty. Wrong parts become today's with a message.
QString NormalizeDateToDotFormat(const QString &typed);

// ---- decoding and writing

// "yyyy.mm.dd" read by position (parts that are not numbers count as 1);
// DateConversionError when the numbers are no date.
QDate DateTextToDate(const QString &text);
// "yyyy.mm.dd" -> "dd.mm.yyyy".
QString DateTextToLocal(const QString &text);
// "3  May 2012"; DateConversionError when the text is no date.
QString DateToEnglishText(const QString &text);
// "2012 m. gegužės 3 d."; also left in NormalizedDateText.
QString DateToLithuanianText(const QDate &d);
// "yyyy.mm.dd", or "yyyy.mm.01" with monthStart.
QString DateToDotText(bool monthStart, const QDate &d);
// "d.m.yyyy" without leading zeros; empty for an empty text.
QString DateToShortDotText(const QString &text);
// The numbers of a "yyyy.mm.dd" text; zeros for an empty text;
// DateConversionError when a part is no number.
void SplitDotDate(const QString &text, int *year, int *month, int *day);
QString TodayYYMMDD();

// ---- months and periods

QString MonthGenitive(int month);  // 1..12: "sausio" .. "gruodžio"
// Sets CurrentMonthCaption and CurrentMonthStart; month 1 to 12.
void SetCurrentReportMonth(int year, int month);
int LastDayOfMonth(int month);  // common year: February 28
void NormalizeYearMonth(int *year, int *month);        // month above 12 carried into years
void NormalizeYearMonthSigned(int *year, int *month);  // any month brought into 1..12
QString TwoDigitText(int number);
// "yyyy.mm" for one month, else "yy.mm-yy.mm".
QString PeriodText(int startYear, int startMonth, int monthCount);
// The first day of this or the next month (toStart), or the last day of the
// previous or this month; the threshold is the 15th (14th in February).
QString RoundDateToMonth(const QString &text, bool toStart);
// Due billing periods of a contract between two dates.
int CountDuePeriods(int periodLength, int dueMonth, QDate from, const QDate &to, const QDate &start);

// A period typed as "from-to" (each part a typed date) or as a period code of
// PERIODAI.DB in the data folder; rewrites all three texts, each cut to its
// capacity.
void NormalizePeriodText(QString *period, int periodCap, QString *from, int fromCap, QString *to,
                         int toCap);
// The same with the capacities of the document windows' period edits.
void NormalizePeriodEdit(QString *period, QString *from, QString *to);

// ---- code ranges, tables, settings

// "10-20" -> from "10", to "20", range "10-20"; "10-10" -> range "10".
void SplitCodeRange(QString *range, int rangeCap, QString *from, int fromCap, QString *to, int toCap);
// Points the table at the data folder with the index fields ("" primary)
// and opens it; engine errors pass to the caller.
void OpenTableInDataFolder(db::Table &table, const QString &indexFieldNames);
// OperationNumberSetting from the .pdb key PARAMETRAI/OP_NR (0 when no number).
void ReadOperationNumberSetting();

}  // namespace core
