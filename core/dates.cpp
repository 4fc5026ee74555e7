/*
 * Turns typed text into dates in the form yyyy.MM.dd, and converts, rounds and counts with such
 * texts. ExpandTypedDate is the core for typed input: the Accept functions report a failure and
 * return nothing usable, while the Normalize ones fall back to today. Zero-padded text sorts like
 * the dates themselves, which several comparisons rely on. Some results also land in one shared
 * DateTextState, where a later call overwrites them. The last functions split code ranges, open
 * tables and read a setting.
 */
#include "core/dates.h"


#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace core {

namespace {

DateTextState g_texts;

const char *const kGenitive[12] = {"sausio", "vasario", "kovo", "balandžio", "gegužės", "birželio",
                                   "liepos", "rugpjūčio", "rugsėjo", "spalio", "lapkričio",
                                   "gruodžio"};
const char *const kEnglishMonth[12] = {"January", "February", "March", "April", "May", "June",
                                       "July", "August", "September", "October", "November",
                                       "December"};

// Whole text as a number; false for anything else (signs and blanks included).
bool toNumber(const QString &t, int *v) {
    if (t.isEmpty()) return false;
    // isDigit also accepts digits of other scripts, hence the limit on the character code.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    bool ok = false;
    *v = t.toInt(&ok);
    return ok;
}

// Characters from..to (1-based, inclusive) of t.
QString chars(const QString &t, int from, int to) { return t.mid(from - 1, to - from + 1); }

void plainMessage(const QString &text) {
    prompter().message(MessageKind::Plain, QStringLiteral("Rozarera"), text);
}

// Demands the full form: "2024.3.5" and "2024.02.30" both throw, unlike the typed dates handled by
// ExpandTypedDate.
QDate decodeSystemDate(const QString &text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) throw DateConversionError(text);
    return d;
}

}  // namespace

DateTextState &dateTexts() { return g_texts; }
void resetDateTexts() { g_texts = DateTextState(); }

DateConversionError::DateConversionError(const QString &text)
    : std::runtime_error(("'" + text + "' is not a valid date").toStdString()) {}

QString systemDateText(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// ---------------------------------------------------------------- typed dates

std::optional<QString> ExpandTypedDate(const QString &t) {
    // Cuts the text into year, month and day, repairs what it can, then builds a real date. A
    // wrong month becomes the current one and a day past the month's end becomes its last day, but
    // an unreadable year or day gives no date.
    const QDate now = today();
    const QString todayText = systemDateText(now);
    const QString cc = todayText.left(2);
    QString year, month, day;

    // Year and month of the short forms: the working period's end when it is
    // set and not in the future, else today's.
    auto defaultYearMonth = [&] {
        const QString end = companySettings().TIK_DATA_E2;
        // Comparing the texts compares the dates, provided the period's end is zero-padded
        // yyyy.MM.dd like today's text.
        if (!end.isEmpty() && end <= todayText) {
            year = chars(end, 1, 4);
            month = chars(end, 6, 7);
        } else {
            year = todayText.left(4);
            month = chars(todayText, 6, 7);
        }
    };

    const int sep = t.indexOf(QLatin1Char(kDateSeparator));
    if (sep >= 0) {
        year = t.left(sep);
        const QString rest = t.mid(sep + 1, 6);
        const int sep2 = rest.indexOf(QLatin1Char(kDateSeparator));
        if (sep2 >= 0) {
            month = rest.left(sep2);
            day = rest.mid(sep2 + 1, 3).left(2);
        } else {
            // With a single separator the part after it is the day; the month stays empty and
            // becomes the current one further down.
            day = rest.left(2);
        }
    } else {
        // With a working period that ended on 2024.02.29, "15" gives 2024.02.15 and "0315" gives
        // 2024.03.15. Lengths 0, 7 and above 8 leave the year empty, so no date results.
        switch (t.size()) {
            case 1:
            case 2: defaultYearMonth(); day = t; break;
            case 3: defaultYearMonth(); month = chars(t, 1, 1); day = chars(t, 2, 3); break;
            case 4: defaultYearMonth(); month = chars(t, 1, 2); day = chars(t, 3, 4); break;
            case 5: defaultYearMonth(); month = chars(t, 2, 3); day = chars(t, 4, 5); break;
            case 6:
                year = todayText.left(2) + chars(t, 1, 2);
                month = chars(t, 3, 4);
                day = chars(t, 5, 6);
                break;
            case 8:
                year = chars(t, 1, 4);
                month = chars(t, 5, 6);
                day = chars(t, 7, 8);
                break;
            default: break;
        }
    }

    int m = 0;
    if (!toNumber(month, &m) || m < 1 || m > 12) m = now.month();
    // Two digits get today's century and centuryDivider plays no part, unlike in
    // NormalizeDateToDotFormat: while the year is 20xx, "99" means 2099.
    if (year.size() == 2) year = cc + year;

    int y = 0, d = 0;
    bool valid = toNumber(year, &y) && year.size() == 4 && toNumber(day, &d) && d >= 1;
    if (valid) {
        int limit = 31;
        if (m == 4 || m == 6 || m == 9 || m == 11) limit = 30;
        else if (m == 2) limit = (y % 4 == 0) ? 29 : 28;
        // "0431" becomes 30 April here instead of failing; a day of 0 has already been refused.
        if (d > limit) d = limit;
    }
    const QDate date = valid ? QDate(y, m, d) : QDate();
    if (!date.isValid()) return std::nullopt;
    return systemDateText(date);
}

// The caller gets a date even for bad input: the error is shown and today is used. The result is
// also kept in NormalizedDateText, which DateToLithuanianText overwrites with its own wording.
QString NormalizeDateText(const QString &t) {
    const std::optional<QString> date = ExpandTypedDate(t);
    if (date) {
        g_texts.NormalizedDateText = *date;
    } else {
        ShowErrorByCode(18, QString());
        g_texts.NormalizedDateText = systemDateText(today());
    }
    return g_texts.NormalizedDateText;
}

std::optional<QString> AcceptTypedDate(const QString &typed) {
    const std::optional<QString> date = ExpandTypedDate(typed.trimmed());
    if (!date) ShowErrorByCode(18, typed.trimmed());
    return date;
}

// Accepts two dates joined by a dash or a code from the PERIODAI table. On failure the error is
// shown and both outputs keep their old values, so the caller must test the result before using
// them.
bool AcceptTypedPeriod(const QString &typed, QString *from, QString *to) {
    const QString p = typed.trimmed();
    const int dash = int(p.indexOf(QLatin1Char('-')));
    if (dash >= 0) {
        const std::optional<QString> f = ExpandTypedDate(p.left(dash).trimmed());
        const std::optional<QString> t = ExpandTypedDate(p.mid(dash + 1, 10).trimmed());
        if (!f || !t) {
            ShowErrorByCode(18, p);
            return false;
        }
        *from = *f;
        *to = *t;
        return true;
    }
    const QString folder = session().dataFolder;
    if (!folder.isEmpty() && !p.isEmpty() && db::Folder::tableExists(folder, ddf::PERIODAI::table_)) {
        db::Table t(folder, ddf::PERIODAI::table_);
        t.open(db::OpenMode::ReadOnly);
        // The key is cut at the code's width: "2024.03" would find "2024".
        if (t.findKey({p}) && t.field(ddf::PERIODAI::KODAS).asString().trimmed() == p) {
            *from = t.field(ddf::PERIODAI::PDATA).asString();
            *to = t.field(ddf::PERIODAI::GDATA).asString();
            return true;
        }
    }
    ShowErrorByCode(18, p);
    return false;
}

QString NormalizeDateToDotFormat(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QString();
    const QDate now = today();
    QString ys, ms, ds;
    // The length picks the layout: 10 is yyyy.mm.dd, 6 is yymmdd, and 8 is yy.mm.dd if the third
    // character is a point, else yyyymmdd. Other lengths leave the parts empty, which ends in
    // today's date.
    if (t.size() == 10) {
        ys = chars(t, 1, 4); ms = chars(t, 6, 7); ds = chars(t, 9, 10);
    } else if (t.size() == 6) {
        ys = chars(t, 1, 2); ms = chars(t, 3, 4); ds = chars(t, 5, 6);
    } else if (t.size() == 8 && t.at(2) == QLatin1Char('.')) {
        ys = chars(t, 1, 2); ms = chars(t, 4, 5); ds = chars(t, 7, 8);
    } else if (t.size() == 8) {
        ys = chars(t, 1, 4); ms = chars(t, 5, 6); ds = chars(t, 7, 8);
    }

    bool wrong = false;
    int y = 0, m = 0, d = 0;
    if (!toNumber(ys, &y)) { y = now.year(); wrong = true; }
    if (!toNumber(ms, &m)) { m = now.month(); wrong = true; }
    if (!toNumber(ds, &d)) { d = now.day(); wrong = true; }
    if (m < 1 || m > 12) { m = now.month(); wrong = true; }
    if (d < 1 || d > 31) { d = now.day(); wrong = true; }
    // With a divider of 30, "24" becomes 2024 and "85" becomes 1985; the divider itself, 30,
    // becomes 1930.
    if (y < 100) y += y < session().centuryDivider ? 2000 : 1900;

    if (m == 2) {
        if (QDate::isLeapYear(y) && d >= 30) {
            plainMessage(QStringLiteral("Pasirinkti keliamieji metai!\rVasario mėn. turi tik 29d.\r"
                                        "Bus nustatyta 29d."));
            d = 29;
        } else if (!QDate::isLeapYear(y) && d > 28) {
            plainMessage(QStringLiteral("Pasirinkti nekeliamieji metai!\rVasario mėn. turi tik 28d.\r"
                                        "Bus nustatyta 28d."));
            d = 28;
        }
    }
    // A 31st in a month of 30 days would give a text that is no date.
    if (d == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) d = 30;
    // One bad part discards the whole date: "241305" gives today, not the 5th of the current month
    // in 2024.
    if (wrong) {
        plainMessage(QStringLiteral("Pasirinkta neteisinga data!\rBus nustatyta šios dienos data."));
        y = now.year();
        m = now.month();
        d = now.day();
    }
    return QString::number(y) + QLatin1Char('.') + TwoDigitText(m) + QLatin1Char('.') + TwoDigitText(d);
}

// ---------------------------------------------------------------- decoding and writing

QDate DateTextToDate(const QString &text) {
    // An unreadable or absent part counts as 1, so "2024.03" gives 1 March 2024 and an empty text
    // gives the first day of year 1. Readable parts that form no date, such as 2024.02.30, throw.
    auto part = [&](int from, int to) {
        int v = 0;
        return toNumber(chars(text, from, to), &v) ? v : 1;
    };
    const QDate d(part(1, 4), part(6, 7), part(9, 10));
    if (!d.isValid()) throw DateConversionError(text);
    return d;
}

QString DateTextToLocal(const QString &text) {
    const QChar sep = QLatin1Char(kDateSeparator);
    return chars(text, 9, 10) + sep + chars(text, 6, 7) + sep + chars(text, 1, 4);
}

QString DateToEnglishText(const QString &text) {
    const QDate d = decodeSystemDate(text);
    return QString::number(d.day()) + QLatin1Char(' ') + QLatin1Char(' ') +
           QString::fromLatin1(kEnglishMonth[d.month() - 1]) + QLatin1Char(' ') +
           QString::number(d.year());
}

QString DateToLithuanianText(const QDate &d) {
    g_texts.NormalizedDateText = QString::number(d.year()) + QStringLiteral(" m. ") +
                                 MonthGenitive(d.month()) + QLatin1Char(' ') +
                                 QString::number(d.day()) + QStringLiteral(" d.");
    return g_texts.NormalizedDateText;
}

QString DateToDotText(bool monthStart, const QDate &d) {
    QString y = QString::number(d.year());
    if (y.size() == 2) y = QStringLiteral("19") + y;
    return y + QLatin1Char('.') + TwoDigitText(d.month()) + QLatin1Char('.') +
           (monthStart ? QStringLiteral("01") : TwoDigitText(d.day()));
}

QString DateToShortDotText(const QString &text) {
    if (text.isEmpty()) return QString();
    const QDate d = decodeSystemDate(text);
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

void SplitDotDate(const QString &text, int *year, int *month, int *day) {
    if (text.isEmpty()) {
        *year = *month = *day = 0;
        return;
    }
    // The parts are read into locals first, so the outputs stay unchanged when a part is no
    // number. Ranges are not tested: "2024.13.45" gives 13 and 45.
    int y = 0, m = 0, d = 0;
    if (!toNumber(chars(text, 1, 4), &y) || !toNumber(chars(text, 6, 7), &m) ||
        !toNumber(chars(text, 9, 10), &d))
        throw DateConversionError(text);
    *year = y;
    *month = m;
    *day = d;
}

QString TodayYYMMDD() { return today().toString(QStringLiteral("yyMMdd")); }

// ---------------------------------------------------------------- months and periods

QString MonthGenitive(int month) {
    if (month < 1 || month > 12) return QString();
    return QString::fromUtf8(kGenitive[month - 1]);
}

void SetCurrentReportMonth(int year, int month) {
    if (month < 1 || month > 12) throw std::invalid_argument("report month outside 1..12");
    g_texts.CurrentMonthCaption =
        QString::number(year) + QStringLiteral(" m. ") + MonthGenitive(month) + QStringLiteral(" mėn.");
    g_texts.CurrentMonthStart =
        QString::number(year) + QLatin1Char('.') + TwoDigitText(month) + QStringLiteral(".01");
}

int LastDayOfMonth(int month) {
    if (month < 1 || month > 12) return 0;
    // The year is fixed at 1999, no leap year, so February has 28 days here in every case.
    return QDate(1999, month, 1).daysInMonth();
}

void NormalizeYearMonth(int *year, int *month) {
    // Taking 1 off before dividing keeps December in its own year: 14 becomes month 2 one year on,
    // and 24 becomes month 12 one year on. Months below 1 are left as they are.
    if (*month > 12) {
        *year += (*month - 1) / 12;
        *month = (*month - 1) % 12 + 1;
    }
}

// Handles months below 1 too: 0 is December of the year before, and -1 is November. A 24 first
// turns into 0 two years on, which the second step brings back to December one year on.
void NormalizeYearMonthSigned(int *year, int *month) {
    if (*month > 12) {
        *year += *month / 12;
        *month %= 12;
    }
    if (*month <= 0) {
        *year -= (-*month) / 12 + 1;
        *month = 12 - ((-*month) % 12);
    }
}

QString TwoDigitText(int number) {
    return number < 10 && number >= 0 ? QStringLiteral("0") + QString::number(number)
                                      : QString::number(number);
}

// Year 2024, month 11 and a count of 4 end at month 14, which becomes February 2025, so the text
// is "24.11-25.02". A count of 1 gives the full year instead, "2024.11".
QString PeriodText(int startYear, int startMonth, int monthCount) {
    int endYear = startYear;
    int endMonth = startMonth + monthCount - 1;
    NormalizeYearMonth(&endYear, &endMonth);
    if (monthCount == 1) return QString::number(startYear) + QLatin1Char('.') + TwoDigitText(startMonth);
    auto yy = [](int y) { return TwoDigitText(((y % 100) + 100) % 100); };
    return yy(startYear) + QLatin1Char('.') + TwoDigitText(startMonth) + QLatin1Char('-') + yy(endYear) +
           QLatin1Char('.') + TwoDigitText(endMonth);
}

// Moves a date to the nearest month boundary, with the middle at day 15, or 14 in February. To the
// start, 2024.12.20 gives 2025.01.01 and 2024.12.10 gives 2024.12.01; to the end, 2024.01.10 gives
// 2023.12.31.
QString RoundDateToMonth(const QString &text, bool toStart) {
    const QDate d = decodeSystemDate(text);
    int y = d.year(), m = d.month();
    const int threshold = m == 2 ? 14 : 15;
    int day;
    if (toStart) {
        if (d.day() >= threshold) {
            ++m;
            NormalizeYearMonth(&y, &m);
        }
        day = 1;
    } else {
        if (d.day() < threshold) {
            --m;
            NormalizeYearMonthSigned(&y, &m);
        }
        day = LastDayOfMonth(m);
    }
    return QString::number(y) + QLatin1Char('.') + TwoDigitText(m) + QLatin1Char('.') + TwoDigitText(day);
}

// Counts the due months between two dates when one month in each period of l months, counted from
// start, is due. A dueMonth outside 1..l means the last month of the period. With l 3, dueMonth 0,
// start and from 2024.01.10 and to 2024.12.31, base is January, a is 12 and b is 0, giving 4
// (March, June, September, December). A period length below 1 gives -1.
int CountDuePeriods(int periodLength, int dueMonth, QDate from, const QDate &to, const QDate &start) {
    const int l = periodLength;
    if (l < 1) return -1;
    const int k = (dueMonth < 1 || dueMonth > l) ? l : dueMonth;
    if (from < start) from = start;
    auto months = [](const QDate &d) { return d.year() * 12 + d.month(); };
    const int base = months(start) - l + k;
    const int a = months(to) - base + 1;
    const int b = months(from) - base;
    // Integer division toward zero, as the old arithmetic did.
    int result = a / l - b / l;
    // a divides evenly by l when the last month is itself a due month; it counts only from its
    // 15th day, so an end of 2024.12.10 gives 3 in that case.
    if (a % l == 0 && to.day() < 15) --result;
    return result < 0 ? 0 : result;
}

// Unlike AcceptTypedPeriod, this leaves usable dates whatever was typed: a bad date becomes today
// with an error shown, and an unknown code silently gives today for both ends. The caps cut the
// texts to the caller's field widths, and the period is rebuilt from the cut dates.
void NormalizePeriodText(QString *period, int periodCap, QString *from, int fromCap, QString *to,
                         int toCap) {
    const QString p = period->trimmed();
    const int dash = p.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        *from = NormalizeDateText(p.left(dash));
        *to = NormalizeDateText(p.mid(dash + 1, 10));
    } else {
        *from = *to = systemDateText(today());
        const QString folder = session().dataFolder;
        if (!folder.isEmpty() && !p.isEmpty() && db::Folder::tableExists(folder, ddf::PERIODAI::table_)) {
            db::Table t(folder, ddf::PERIODAI::table_);
            t.open(db::OpenMode::ReadOnly);
            // The key is cut at the code's width: "2024.03" would find "2024".
        if (t.findKey({p}) && t.field(ddf::PERIODAI::KODAS).asString().trimmed() == p) {
                *from = t.field(ddf::PERIODAI::PDATA).asString();
                *to = t.field(ddf::PERIODAI::GDATA).asString();
            }
        }
    }
    *from = from->left(fromCap);
    *to = to->left(toCap);
    *period = (*from + QLatin1Char('-') + *to).left(periodCap);
}

void NormalizePeriodEdit(QString *period, QString *from, QString *to) {
    NormalizePeriodText(period, 255, from, 255, to, 255);
}

// ---------------------------------------------------------------- code ranges, tables, settings

void SplitCodeRange(QString *range, int rangeCap, QString *from, int fromCap, QString *to, int toCap) {
    // "100-200" splits at the first dash, and at most 10 characters are taken after it; a single
    // code fills both ends. Equal ends collapse, so "5-5" becomes "5". With one end empty, as in
    // "100-", the range keeps the typed text.
    const QString r = range->trimmed();
    const int dash = r.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        *from = r.left(dash);
        *to = r.mid(dash + 1, 10);
    } else {
        *from = r;
        *to = r;
    }
    *from = from->left(fromCap);
    *to = to->left(toCap);
    *range = r.left(rangeCap);
    if (!from->isEmpty() && !to->isEmpty())
        *range = (*from == *to ? *from : *from + QLatin1Char('-') + *to).left(rangeCap);
}

// An open table is closed before its folder is changed. Afterwards it stands on the first row in
// the order of the given index fields, or with an empty index name when none are given.
void OpenTableInDataFolder(db::Table &table, const QString &indexFieldNames) {
    if (table.isOpen()) table.close();
    table.setFolder(session().dataFolder);
    table.open();
    if (indexFieldNames.isEmpty()) table.setIndex(QString());
    else table.setIndexFields(indexFieldNames);
    table.first();
}

// "ERROR" is no number, so a missing key ends as 0 in the same way as unreadable text.
// session().pdbPath must already be set.
void ReadOperationNumberSetting() {
    const QString text = ini::IniFile(session().pdbPath)
                             .readString(QStringLiteral("PARAMETRAI"), QStringLiteral("OP_NR"),
                                         QStringLiteral("ERROR"));
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    g_texts.OperationNumberSetting = ok ? v : 0;
}

}  // namespace core
