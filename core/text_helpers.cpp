/*
 * Converts and checks text: code pages, typed and imported numbers, padding and cutting, document
 * comments and SQL conditions. Imported numbers pass through layers: FileLineNumbers::read calls
 * ReadFileField, which adds the rule's rounding and sign check to the strict scan of
 * ReadFileNumber, and the line keeps its first refusal as the message. A value list is split into
 * items and ranges and becomes SqlLines, whose binds must stay in the order of their question
 * marks until PrepareWithBinds numbers them. The comment templates and the tag counter are shared
 * by the whole process.
 */
#include "core/text_helpers.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <cmath>
#include <stdexcept>

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/text/cp1257.h"

namespace core {

namespace {

// DOS byte, Windows-1257 byte of the 18 Lithuanian letters.
constexpr unsigned char kLetters[18][2] = {
    {0xDC, 0xC0}, {0xDD, 0xE0}, {0xDE, 0xC8}, {0xDF, 0xE8}, {0xF0, 0xC6}, {0xF1, 0xE6},
    {0xF2, 0xCB}, {0xF3, 0xEB}, {0xF4, 0xC1}, {0xF5, 0xE1}, {0xF6, 0xD0}, {0xF7, 0xF0},
    {0xF8, 0xD8}, {0xF9, 0xF8}, {0xFA, 0xDB}, {0xFB, 0xFB}, {0xFC, 0xDE}, {0xFD, 0xFE},
};

// Both tables start as identity, so a byte outside kLetters passes unchanged; the pairs then
// overwrite their entries, one direction in each table. Some bytes stand on both sides of
// kLetters, so a text must be converted once only: 0xFC becomes 0xDE, and a second pass would make
// that 0xC8.
struct ByteMap {
    unsigned char toWin[256];
    unsigned char toDos[256];
    ByteMap() {
        for (int i = 0; i < 256; ++i) toWin[i] = toDos[i] = static_cast<unsigned char>(i);
        for (const auto &l : kLetters) {
            toWin[l[0]] = l[1];
            toDos[l[1]] = l[0];
        }
    }
};

const ByteMap &byteMap() {
    static const ByteMap m;
    return m;
}

QByteArray mapBytes(const QByteArray &in, const unsigned char *table) {
    QByteArray out(in);
    // The cast to unsigned char matters: where char is signed, a byte above 127 would give a
    // negative index.
    for (char &c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

bool isSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('.') ||
           c == QLatin1Char(',') || c == QLatin1Char(';');
}

// Accepts "field" or "table.field", each part starting with a non-digit and made of letters,
// digits and underscores. The condition builders put the name into the SQL text itself, while
// values go in as binds, so they check it here first.
bool isPlainName(const QString &name) {
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2) return false;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.at(0).isDigit()) return false;
        for (QChar c : p)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    }
    return true;
}

// A value of an unquoted (numeric) list: a number where it reads as one.
QVariant numericValue(const QString &text) {
    bool ok = false;
    // Whole numbers are tried first, so that a long code keeps all its digits up to the 64-bit
    // range; as a double it would lose digits past about 15.
    const qlonglong i = text.toLongLong(&ok);
    if (ok) return i;
    const double d = text.toDouble(&ok);
    if (ok) return d;
    return text;
}

std::atomic<int> g_tagCounter{0};
DocumentCommentTemplates g_templates;

}  // namespace

// ---------------------------------------------------------------- code pages

QByteArray DosToWin1257(const QByteArray &bytes) { return mapBytes(bytes, byteMap().toWin); }
QByteArray Win1257ToDos(const QByteArray &bytes) { return mapBytes(bytes, byteMap().toDos); }
QString fromDosLt(const QByteArray &bytes) { return text::fromCp1257(DosToWin1257(bytes)); }
QByteArray toDosLt(const QString &t) { return Win1257ToDos(text::toCp1257(t)); }

// Changes only a to z and the nine letters of `small`; any other letter stays as it is. Each
// character is replaced in place, so the length never changes.
QString UpperCaseLt(const QString &t) {
    static const QString small = QStringLiteral("ąįęčėšųūž");
    QString out(t);
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
        else if (small.contains(c)) c = c.toUpper();
    }
    return out;
}

// ---------------------------------------------------------------- numbers

double StrToFloatDef(const QString &text, double def) {
    QString t = text.trimmed();
    // A comma counts as the decimal sign only when the text has no point: "1,5" reads as 1.5,
    // while "1,234.5" keeps its comma, fails to convert and gives def.
    if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

bool ReadFileNumber(const QString &text, double *value, FileNumberForm form, double largest) {
    *value = 0;
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) ++i;
    qsizetype digits = 0;
    bool separator = false;
    QString plain = t.left(i);
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            ++digits;
            plain += c;
        } else if (!separator && ((c == u'.' && form != FileNumberForm::Whole && form != FileNumberForm::Comma) ||
                                  (c == u',' && (form == FileNumberForm::Decimal || form == FileNumberForm::Comma)))) {
            separator = true;
            plain += u'.';
        } else if (form == FileNumberForm::Cell && digits > 0 && (c == u'e' || c == u'E')) {
            // A spreadsheet's exponent: a sign and at most three digits.
            qsizetype j = i + 1;
            if (j < t.size() && (t.at(j) == u'-' || t.at(j) == u'+')) ++j;
            const qsizetype first = j;
            while (j < t.size() && t.at(j) >= u'0' && t.at(j) <= u'9') ++j;
            // The exponent must run to the end of the text: "1.5E-3" gives 0.0015, while "1E",
            // "1E5x" and "1E1000" are refused.
            if (j != t.size() || j == first || j - first > 3) return false;
            plain += t.mid(i);
            break;
        } else {
            return false;
        }
    }
    // A lone sign or separator, or an empty text, gets this far without a digit.
    if (digits == 0) return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // Three exponent digits can still exceed a double, as 1E999 does. The limit is on the absolute
    // value and includes `largest` itself.
    if (!ok || !std::isfinite(v) || std::fabs(v) > largest) return false;
    *value = v == 0 ? 0.0 : v;
    return true;
}

// Any character but a comma selects the point form.
FileNumberRule FileNumberRule::separator(QChar decimalSeparator) {
    return FileNumberRule(decimalSeparator == u',' ? FileNumberForm::Comma : FileNumberForm::Point);
}

FileNumberRule FileNumberRule::whole() {
    FileNumberRule r(FileNumberForm::Whole);
    // The largest 32-bit signed integer. Being compared with the absolute value, it also makes
    // -2147483647 the lowest number accepted.
    r.largest = 2147483647;
    return r;
}

bool ReadFileField(const QString &text, const FileNumberRule &rule, double *value) {
    *value = 0;
    const QString t = text.trimmed();
    // A blank field never reaches the number scan: the rule alone decides whether it is a zero or
    // a refusal.
    if (t.isEmpty()) return rule.emptyIsZero;
    bool ok = ReadFileNumber(t, value, rule.form, rule.largest);
    // The second try, for a decimal comma the form refused: the decimals are cut to commaKeep, not
    // rounded. With commaKeep 2, "12,3456" is read as "12.34". A text with a point before the
    // comma still fails, as it would then have two points.
    if (!ok && rule.commaKeep >= 0) {
        const qsizetype comma = t.indexOf(u',');
        if (comma >= 0)
            ok = ReadFileNumber(t.left(comma) + u'.' + t.mid(comma + 1, rule.commaKeep), value,
                                FileNumberForm::Point, rule.largest);
    }
    if (!ok) return false;
    if (rule.decimals >= 0) *value = RoundToDecimals(rule.decimals, *value);
    if (*value == 0) *value = 0.0;  // no minus zero after rounding
    // The sign is checked after rounding: with decimals 2, -0.004 has already become 0 and passes
    // even where negative numbers are refused.
    if (!rule.negative && *value < 0) {
        *value = 0;
        return false;
    }
    return true;
}

QString FileNumberRefusal(int line, const QString &field, const QString &text) {
    QString shown = text.trimmed();
    if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
    // Field and text go in through one arg() call, so a "%3" inside the field name is not taken
    // for the next place to fill.
    return errorTextByCode(kMsgNotANumber, QStringLiteral("%1, laukas %2: „%3“").arg(line).arg(field, shown));
}

// For amounts that were computed rather than read: NaN and infinities do not fit, and the limit
// holds for both signs.
bool FileAmountFits(double amount) {
    return std::isfinite(amount) && std::fabs(amount) <= kLargestFileNumber;
}

QString FileAmountRefusal(int line, const QString &field, double amount) {
    QString shown = QString::number(amount, 'f', 2);
    // In fixed notation a huge amount can run to some 300 digits, hence the cut.
    if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
    return errorTextByCode(kMsgAmountTooLarge, QStringLiteral("%1, laukas %2: „%3“").arg(line).arg(field, shown));
}

QString FileFieldRefusal(int line, const QString &field, const QString &text, const QString &why) {
    return QStringLiteral("Eilutė %1, laukas %2: „%3“ – %4").arg(line).arg(field, text, why);
}

QString FileLineShortRefusal(int line, int have, int needed) {
    return errorTextByCode(kMsgLineTooShort, QStringLiteral("%1: laukų %2, reikia %3").arg(line).arg(have).arg(needed));
}

// A refusal once set is never replaced, here or in the methods below, so the message names the
// first fault of the line. Reading goes on after it with zeros, so the caller must look at the
// refusal before using the values.
void FileLineNumbers::needFields(int have, int needed) {
    if (have < needed && refusal_.isEmpty()) refusal_ = FileLineShortRefusal(line_, have, needed);
}

void FileLineNumbers::refuse(const QString &field, const QString &text) {
    if (refusal_.isEmpty()) refusal_ = FileNumberRefusal(line_, field, text);
}

double FileLineNumbers::amount(int field, double value) {
    return amount(QString::number(field), value);
}

// Returns the amount unchanged when it fits; otherwise records the refusal and gives 0.
double FileLineNumbers::amount(const QString &field, double value) {
    if (FileAmountFits(value)) return value;
    if (refusal_.isEmpty()) refusal_ = FileAmountRefusal(line_, field, value);
    return 0;
}

double FileLineNumbers::read(int field, const QString &text, const FileNumberRule &rule) {
    return read(QString::number(field), text, rule);
}

double FileLineNumbers::read(const QString &field, const QString &text, const FileNumberRule &rule) {
    double v = 0;
    if (ReadFileField(text, rule, &v)) return v;
    refuse(field, text);
    return 0;
}

QString FormatNumberText(const QString &numberText, const QString &mask) {
    if (numberText.trimmed().isEmpty()) return QString();
    bool ok = true;
    // A default that no real amount equals tells unreadable text from a number; such text gives an
    // empty string.
    const double sentinel = -1.2345e300;
    const double v = StrToFloatDef(numberText, sentinel);
    ok = v != sentinel;
    if (!ok) return QString();
    const int dot = mask.indexOf(QLatin1Char('.'));
    int fixed = 0, optional = 0;
    if (dot >= 0)
        for (QChar c : mask.mid(dot + 1)) {
            // A '0' after '#' makes the places before it fixed too: "0.#0" has two fixed decimals,
            // "0.0##" one fixed and two optional.
            if (c == QLatin1Char('0')) fixed += 1 + optional, optional = 0;
            else if (c == QLatin1Char('#')) ++optional;
            else break;
        }
    const int decimals = fixed + optional;
    // Rounded in decimal first: number() alone would round the binary value and show 1.005 as 1.00
    // instead of 1.01.
    QString s = QString::number(RoundToDecimals(decimals, v), 'f', decimals);
    if (optional > 0) {
        int keep = s.size();
        // Drops trailing zeros, but no more than the optional places: with "0.0##", 2 goes from
        // "2.000" to "2.0". With "0.##" both zeros go and the point left at the end is removed
        // below.
        while (keep > 0 && s.at(keep - 1) == QLatin1Char('0') &&
               s.size() - keep < optional)
            --keep;
        s.truncate(keep);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A comma in the whole part of the mask asks for groups of three, parted by blanks. The minus
    // is taken off first, or "-123" would become "- 123".
    if (mask.left(dot < 0 ? mask.size() : dot).contains(QLatin1Char(','))) {
        const bool neg = s.startsWith(QLatin1Char('-'));
        if (neg) s.remove(0, 1);
        int end = s.indexOf(QLatin1Char('.'));
        if (end < 0) end = s.size();
        // Works from the right, so the places still to be filled do not shift: "1234567.50"
        // becomes "1234 567.50", then "1 234 567.50".
        for (int i = end - 3; i > 0; i -= 3) s.insert(i, QLatin1Char(' '));
        if (neg) s.prepend(QLatin1Char('-'));
    }
    return s;
}

// ---------------------------------------------------------------- padding and replacing

QString PadRight(const QString &t, int length) {
    if (length <= 0) return QString();
    return t.size() >= length ? t.left(length) : t + QString(length - t.size(), QLatin1Char(' '));
}

// A text that is too long loses its end, not its beginning. The pad is repeated once for each
// missing character, so only a one-character pad gives exactly `length`: "7" with "0" and 3 gives
// "007".
QString PadLeftWith(const QString &t, const QString &pad, int length) {
    if (length <= 0) return QString();
    if (t.size() >= length) return t.left(length);
    return pad.repeated(length - t.size()) + t;
}

// `count` is the number of repetitions, not the final length; side 0 pads on the left, 1 on the
// right, and any other side leaves the text alone.
QString PadWith(const QString &t, const QString &pad, int count, int side) {
    if (count <= 0 || (side != 0 && side != 1)) return t;
    return side == 0 ? pad.repeated(count) + t : t + pad.repeated(count);
}

// Adds two blanks for each missing character, and a minus does not count towards the width: at
// width 5 both "12" and "-12" get six blanks.
QString PadNumberLeft(const QString &t, int width) {
    if (t.startsWith(QLatin1Char('-'))) ++width;
    if (t.size() >= width) return t;
    return QString(2 * (width - t.size()), QLatin1Char(' ')) + t;
}

QString TruncateAtWord(const QString &t, int n) {
    if (n < 0) n = 0;
    const QString result = t.left(n);
    const int l = result.size();
    if (l >= 5) {
        // Looks back over at most six characters for a separator and cuts just after it: "abcdef
        // ghijk" with n 9 gives "abcdef ".
        for (int pos = l; pos >= qMax(1, l - 5); --pos)
            if (isSeparator(result.at(pos - 1))) return result.left(pos);
    }
    // No break behind, so up to five characters past n are tried; the result may thus be longer
    // than n. The bound on n keeps this longer cut within 255 characters.
    if (n < 251) {
        for (int pos = n + 1; pos <= n + 5 && pos <= t.size(); ++pos)
            if (isSeparator(t.at(pos - 1))) return t.left(pos);
    }
    return result;
}

// The result is built from pieces of the original, so inserted text is never searched again. An
// empty `find` would match at the same place forever and is turned away first.
QString ReplaceText(const QString &t, const QString &find, const QString &replace, int flags) {
    if (find.isEmpty()) return t;
    const Qt::CaseSensitivity cs = (flags & IgnoreCaseFlag) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    int from = 0;
    while (true) {
        const int at = t.indexOf(find, from, cs);
        if (at < 0) break;
        out += t.mid(from, at - from) + replace;
        from = at + find.size();
        if (!(flags & ReplaceAllFlag)) break;
    }
    return out + t.mid(from);
}

QString ReplaceFirstIgnoreCase(const QString &t, const QString &find, const QString &replace) {
    return ReplaceText(t, find, replace, IgnoreCaseFlag);
}

// Repeats from the start until no match is left, including matches that a replacement has just
// formed: four blanks shrink to one when two are replaced by one. When `replace` contains `find`
// this would never end, so one pass is made instead.
QString ReplaceAll(const QString &find, const QString &replace, const QString &t) {
    if (find.isEmpty()) return t;
    if (replace.contains(find)) return QString(t).replace(find, replace);
    QString out(t);
    for (int at = out.indexOf(find); at >= 0; at = out.indexOf(find)) out.replace(at, find.size(), replace);
    return out;
}

QString RemoveBlanks(const QString &t) {
    QString out(t);
    out.remove(QLatin1Char(' '));
    return out;
}

// The position is 1-based and 0 means none; callers cut with left(at - 1) and mid(at).
int FindFirstOfChars(const QString &set, const QString &t) {
    for (int i = 0; i < t.size(); ++i)
        if (set.contains(t.at(i))) return i + 1;
    return 0;
}

void SplitRange(const QString &text, QString *first, int firstCap, QString *second, int secondCap) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    // The last '-' or ':' divides the text, so "A-B-C" gives "A-B" and "C". Without one both ends
    // get the same text; a blank text leaves both outputs as the caller set them.
    const int at = qMax(t.lastIndexOf(QLatin1Char('-')), t.lastIndexOf(QLatin1Char(':')));
    if (at >= 0) {
        *first = t.left(at).left(firstCap);
        *second = t.mid(at + 1).left(secondCap);
    } else {
        *first = t.left(firstCap);
        *second = t.left(secondCap);
    }
}

QString ListedItems(const QStringList &items) {
    QString list = items.mid(0, kListedItems).join(QStringLiteral(", "));
    if (items.size() > kListedItems) list += QStringLiteral(" ir kt.");
    return list;
}

// ---------------------------------------------------------------- names and files

QString TimeTag() {
    const QTime t = timeNow();
    // The time parts are not zero-padded, so 1:11:00 and 11:01:00 both give "1110"; the counter
    // keeps the tags of one run apart.
    return QString::number(t.hour()) + QString::number(t.minute()) + QString::number(t.second()) +
           QLatin1Char('_') + QString::number(++g_tagCounter);
}

// Steps through 1 to 9, then A to Z, passing over the signs between '9' and 'A'. After 'Z' it
// gives '0', and the result is true in that case too, so a caller sees the wrap only by the '0'.
bool NextCodeCharacter(QChar current, QChar *next) {
    auto isCode = [](ushort c) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z'); };
    for (ushort c = current.unicode() + 1; c <= 'Z'; ++c)
        if (isCode(c)) {
            *next = QChar(c);
            return true;
        }
    *next = QLatin1Char('0');
    return true;
}

QString AddTrailingBackslash(const QString &path) {
    const QString p = path.trimmed();
    // An empty path stays empty; with a slash added it would point to the root folder.
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

QString ProgramFolder() { return AddTrailingBackslash(programFolder()); }

// ---------------------------------------------------------------- documents and forms

DocumentCommentTemplates &documentCommentTemplates() { return g_templates; }

QString FillDocumentComment(const QString &date, const QString &number, const QString &comment,
                            bool fromOrder) {
    QString t = fromOrder ? g_templates.order : g_templates.contract;
    // A document without a number: its "Nr." label goes with the number,
    // so that the comment does not end in a bare "Nr.".
    if (number.trimmed().isEmpty()) {
        // The lookahead leaves the marker itself in place for the replacement below: "Sutartis Nr.
        // [numeris]" becomes "Sutartis[numeris]", then "Sutartis".
        static const QRegularExpression label(QStringLiteral("\\s*Nr\\.\\s*(?=\\[numeris\\])"),
                                              QRegularExpression::CaseInsensitiveOption);
        t.replace(label, QString());
    }
    t = ReplaceFirstIgnoreCase(t, QStringLiteral("[data]"), date);
    t = ReplaceFirstIgnoreCase(t, QStringLiteral("[numeris]"), number.trimmed().isEmpty() ? QString() : number);
    // The free comment goes in last, so a marker typed inside it stays as text.
    t = ReplaceFirstIgnoreCase(t, QStringLiteral("[komentaras]"), comment);
    return t;
}

QString PirkPardCondition(int kind) {
    return (kind <= 1 ? QStringLiteral("%1 = null") : QStringLiteral("%1 <> null")).arg(ddf::sutrusys::PirkPard);
}

QString CleanNameForTaxForm(const QString &text) {
    QString t = text;
    // The order of the steps counts. The blanks put around IR are reduced further down, so "A & B"
    // ends as "A IR B"; doubled apostrophes become one before apostrophes turn into quotes, or
    // they would leave two quotes.
    t = ReplaceAll(QStringLiteral("&"), QStringLiteral(" IR "), t);
    t = ReplaceAll(QStringLiteral("\"\""), QStringLiteral("\""), t);
    t = ReplaceAll(QStringLiteral("''"), QStringLiteral("'"), t);
    t = ReplaceAll(QStringLiteral("'"), QStringLiteral("\""), t);
    t = ReplaceAll(QStringLiteral(",,"), QStringLiteral("\""), t);
    t = ReplaceAll(QStringLiteral(", ,"), QStringLiteral("\""), t);
    t = ReplaceAll(QStringLiteral("  "), QStringLiteral(" "), t);
    for (QChar c : QStringLiteral("!?#$%^~`<>[]:;")) t.remove(c);
    return t;
}

// ---------------------------------------------------------------- SQL of a value list

SqlLines BuildValueListCondition(const QString &field, const QString &valueList, const QString &quote) {
    // Checked before the list is looked at, so a wrong name throws even when the list is empty.
    if (!isPlainName(field))
        throw std::invalid_argument(("not a field name: " + field).toStdString());
    SqlLines out;
    QString rest = valueList.trimmed();
    if (rest.isEmpty()) return out;

    QStringList items;
    for (int at = FindFirstOfChars(QStringLiteral(",;"), rest); at > 0;
         at = FindFirstOfChars(QStringLiteral(",;"), rest)) {
        // A comma always parts items, so "1,5" is the two values 1 and 5, not a decimal number.
        items << rest.left(at - 1).trimmed();
        rest = rest.mid(at);
    }
    items << rest.trimmed();

    // The quote only tells a text list from a numeric one; it is never written into the SQL, as
    // the values are bound.
    const bool text = !quote.isEmpty();
    auto value = [&](const QString &v) { return text ? QVariant(v) : numericValue(v); };
    out.lines << QStringLiteral(" (");
    bool firstItem = true;
    for (QString item : items) {
        const QString prefix = firstItem ? QString() : QStringLiteral(" or ");
        firstItem = false;
        if (text) item = RemoveBlanks(item);
        QString a, b;
        SplitRange(item, &a, 255, &b, 255);
        a = a.trimmed();
        b = b.trimmed();
        // Different ends make a range. For field F the numeric list "1,5-9" gives F=? or (F>=? and
        // F<=?) with the binds 1, 5 and 9, in the order of the question marks.
        if (a != b) {
            out.lines << prefix + QStringLiteral(" (") + field + QStringLiteral(">=? and ") + field +
                             QStringLiteral("<=?)");
            out.binds << value(a) << value(b);
        } else {
            out.lines << prefix + field + QStringLiteral("=?");
            out.binds << value(item);
        }
    }
    out.lines << QStringLiteral(") ");
    return out;
}

// Begins with " and ", so the target must already end in a condition. A blank list adds nothing,
// but the name is still checked.
void AppendValueListCondition(const QString &field, const QString &valueList, const QString &quote,
                              SqlLines *target) {
    if (valueList.trimmed().isEmpty()) {
        if (!isPlainName(field)) throw std::invalid_argument(("not a field name: " + field).toStdString());
        return;
    }
    target->lines << QStringLiteral(" and ");
    AppendLines(target, BuildValueListCondition(field, valueList, quote));
}

// Lines and binds must be appended together and in the same order, or the values would meet the
// wrong question marks.
void AppendLines(SqlLines *target, const SqlLines &list) {
    target->lines << list.lines;
    target->binds << list.binds;
}

void AppendLines(QStringList *target, const QStringList &list) { *target << list; }

void PrepareWithBinds(db::Query &query, const SqlLines &sql) {
    query.prepare(sql.sql());
    // Parameters are numbered from 1, the list from 0.
    for (int i = 0; i < sql.binds.size(); ++i) query.bind(i + 1, sql.binds.at(i));
}

void WaitMilliseconds(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Events are handled during the wait, so the user's clicks and timers can run other code
        // before this returns; callers must expect changed state. The short sleep below keeps the
        // loop from using a full processor core and is held to the time left.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!deadline.hasExpired()) QThread::msleep(static_cast<unsigned long>(qMin<qint64>(5, deadline.remainingTime())));
    }
}

}  // namespace core
