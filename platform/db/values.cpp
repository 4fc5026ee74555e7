// Field types and the conversion of values to their stored form.
#include "platform/db/db_internal.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>

namespace db {

namespace {
// Letters are stored in upper case because fieldTypeFromLetter upper-cases its input before
// comparing. Both lookups scan this table, so a letter and a type must each appear once for the
// two directions to agree.
struct TypeLetter {
    FieldType type;
    char letter;
};
constexpr TypeLetter kLetters[] = {
    {FieldType::Alpha, 'A'},   {FieldType::Number, 'N'},   {FieldType::Money, '$'},
    {FieldType::Bcd, '#'},     {FieldType::Short, 'S'},    {FieldType::Integer, 'I'},
    {FieldType::AutoInc, '+'}, {FieldType::Date, 'D'},     {FieldType::Time, 'T'},
    {FieldType::DateTime, '@'}, {FieldType::Logical, 'L'}, {FieldType::Memo, 'M'},
    {FieldType::FmtMemo, 'F'}, {FieldType::Graphic, 'G'},  {FieldType::Ole, 'O'},
    {FieldType::Binary, 'B'},  {FieldType::Bytes, 'Y'},
};
}  // namespace

// Case does not matter: 'n' and 'N' both give Number. The type pointer may be null when only
// validity is asked, and an unknown letter leaves the target untouched.
bool fieldTypeFromLetter(QChar letter, FieldType *type) {
    QChar up = letter.toUpper();
    for (const TypeLetter &t : kLetters) {
        if (up == QLatin1Char(t.letter)) {
            if (type)
                *type = t.type;
            return true;
        }
    }
    return false;
}

// A type absent from the table comes back as 'A', so the answer alone cannot tell it from a real
// Alpha.
QChar fieldTypeLetter(FieldType type) {
    for (const TypeLetter &t : kLetters)
        if (t.type == type)
            return QLatin1Char(t.letter);
    return QLatin1Char('A');
}

bool isTextType(FieldType t) {
    return t == FieldType::Alpha || t == FieldType::Memo || t == FieldType::FmtMemo;
}

// Logical belongs here although it holds 0 or 1: toStorage uses this test to stop NaN and
// infinities, and NaN would otherwise pass its "not zero" check and be stored as 1.
bool isNumericType(FieldType t) {
    switch (t) {
    case FieldType::Number: case FieldType::Money: case FieldType::Bcd:
    case FieldType::Short: case FieldType::Integer: case FieldType::AutoInc:
    case FieldType::Logical:
        return true;
    default:
        return false;
    }
}

bool isDateLikeType(FieldType t) {
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

bool isBlobType(FieldType t) {
    return t == FieldType::Graphic || t == FieldType::Ole || t == FieldType::Binary ||
           t == FieldType::Bytes;
}

// The first match wins when two names differ only in case; -1 means no such field and must be
// checked before indexing.
int TableDef::fieldIndex(const QString &name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer points into the indexes list, so it holds only while that list is neither changed
// nor destroyed.
const IndexDef *TableDef::primary() const {
    for (const IndexDef &i : indexes)
        if (i.primary)
            return &i;
    return nullptr;
}

Condition Condition::leaf(Op op, const QString &f, const QVariant &v) {
    Condition c;
    c.op = op;
    c.field = f;
    c.value = v;
    return c;
}

namespace {

// Takes the condition by value and hands the changed copy back, which lets the three text
// factories set the case flag that leaf does not take.
Condition withCase(Condition c, bool caseInsensitive) {
    c.caseInsensitive = caseInsensitive;
    return c;
}

// Shared by all, any and negate; the Not group built by negate carries exactly one child.
Condition group(Condition::Op op, const QList<Condition> &children) {
    Condition r;
    r.op = op;
    r.children = children;
    return r;
}

}  // namespace

Condition Condition::startsWith(const QString &f, const QString &v, bool ci) {
    return withCase(leaf(StartsWith, f, v), ci);
}

Condition Condition::endsWith(const QString &f, const QString &v, bool ci) {
    return withCase(leaf(EndsWith, f, v), ci);
}

Condition Condition::contains(const QString &f, const QString &v, bool ci) {
    return withCase(leaf(Contains, f, v), ci);
}

Condition Condition::all(const QList<Condition> &c) { return group(And, c); }

Condition Condition::any(const QList<Condition> &c) { return group(Or, c); }

Condition Condition::negate(const Condition &c) { return group(Not, {c}); }

namespace detail {

namespace {

[[noreturn]] void badValue(const FieldDef &f, const QVariant &v) {
    fail(ErrorCode::ConvertError, QStringLiteral("\"%1\" is not a valid value for field %2")
                                      .arg(v.toString(), f.name));
}

[[noreturn]] void outOfRange(const FieldDef &f, const QVariant &v) {
    fail(ErrorCode::ConvertError, QStringLiteral("\"%1\" is out of range for field %2")
                                      .arg(v.toString(), f.name));
}

// An infinity or NaN is no amount: stored it would read back as itself (or
// as a blank) and spread into every sum that reads it.
bool nonFinite(const QVariant &v) {
    // Looks only at real floating-point variants. Text such as "inf" passes here and is refused
    // later by the finiteness test in parseNumber.
    return (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && !std::isfinite(v.toDouble());
}

// Text of spaces alone is not blank here. The numeric and logical branches of toStorage trim it
// and return null themselves, while a text field keeps the spaces.
bool isBlankVariant(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    return false;
}

// Bool counts as a number, so true becomes 1.0 in a Number field and 1 in an Integer or Logical
// one.
bool isNumberVariant(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Accepts a decimal comma and spaces between digit groups: "1 234,5" becomes "1234.5" and gives
// 1234.5. With both separators, "1,234.5" turns into "1.234.5" and is refused. The output is
// written only on success.
bool parseNumber(QString s, double *out) {
    s = s.trimmed();
    s.remove(u' ');
    s.replace(u',', u'.');
    bool ok = false;
    double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    return false;
}

// Tries the engine's own date text first, then ISO, then the first ten characters. With strict set
// a failure throws; otherwise ok turns false and the empty result must not be stored.
QString dateText(const QVariant &v, const FieldDef &f, bool strict, bool *ok) {
    *ok = true;
    if (v.typeId() == QMetaType::QDate)
        return dateToText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dateToText(v.toDateTime().date());
    QString s = v.toString().trimmed();
    if (textToDate(s).isValid())
        return s;
    QDate d = QDate::fromString(s, Qt::ISODate);
    // Last attempt for text with something after the date: ten characters are enough for a year,
    // month, day and two separators.
    if (!d.isValid() && s.size() >= 10)
        d = textToDate(s.left(10));
    if (d.isValid())
        return dateToText(d);
    *ok = false;
    if (strict)
        badValue(f, v);
    return QString();
}

// Whatever pattern matches, the result has the full form: "9:05" fits only the last pattern and
// gives "09:05:00". Milliseconds are dropped.
QString timeText(const QVariant &v, const FieldDef &f, bool strict, bool *ok) {
    *ok = true;
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    QString s = v.toString().trimmed();
    for (const char *fmt : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime t = QTime::fromString(s, QLatin1String(fmt));
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm:ss"));
    }
    *ok = false;
    if (strict)
        badValue(f, v);
    return QString();
}

}  // namespace

// The variant returned matches the column type from sqlType: text for dates and times, double for
// amounts, qint64 for whole numbers and logicals, bytes for blobs. A blank becomes null for every
// type. Input that cannot be converted throws when strict and becomes null otherwise.
QVariant toStorage(const FieldDef &f, const QVariant &v, bool strict) {
    if (isBlankVariant(v))
        return QVariant();
    if (isNumericType(f.type) && nonFinite(v)) {
        if (strict)
            outOfRange(f, v);
        return QVariant();
    }
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo: {
        QString s;
        if (v.typeId() == QMetaType::QDate)
            s = dateToText(v.toDate());
        else if (v.typeId() == QMetaType::Double)
            s = storageToString(FieldType::Number, v);
        else
            s = v.toString();
        // Over-long Alpha text is cut without an error even when strict: size 3 keeps "abc" of
        // "abcde". A size of 0 means no limit, and memos ignore the size.
        if (f.type == FieldType::Alpha && f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Bcd: {
        double d = 0;
        if (isNumberVariant(v))
            return QVariant(v.toDouble());
        if (parseNumber(v.toString(), &d))
            return QVariant(d);
        if (v.toString().trimmed().isEmpty())
            return QVariant();
        if (strict)
            badValue(f, v);
        return QVariant();
    }
    case FieldType::Short:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // A stored value is never wrapped: one outside the field's range is
        // refused where values are written (strict); elsewhere it is kept
        // when it is a 64-bit number at all.
        const qint64 lo = f.type == FieldType::Short ? -32768 : qint64(INT32_MIN);
        const qint64 hi = f.type == FieldType::Short ? 32767 : qint64(INT32_MAX);
        const auto fitting = [&](qint64 n) {
            if (strict && (n < lo || n > hi))
                outOfRange(f, v);
            return QVariant(n);
        };
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The negated comparison
        // also turns NaN away, and the limit lies just under 2^63, about 9.223e18.
        const auto rounded = [&](double d) {
            // llround is defined only inside the 64-bit range.
            if (!(d > -9.2e18 && d < 9.2e18)) {
                if (strict)
                    outOfRange(f, v);
                return QVariant();
            }
            return fitting(qint64(std::llround(d)));
        };
        double d = 0;
        // These types skip the detour through double, which is exact only up to 2^53:
        // 9007199254740993 would come out ending in 992.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
            v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool)
            return fitting(v.toLongLong());
        if (isNumberVariant(v))
            return rounded(v.toDouble());
        if (parseNumber(v.toString(), &d))
            return rounded(d);
        if (v.toString().trimmed().isEmpty())
            return QVariant();
        if (strict)
            badValue(f, v);
        return QVariant();
    }
    case FieldType::Logical: {
        if (isNumberVariant(v))
            return QVariant(qint64(v.toDouble() != 0 ? 1 : 0));
        // Text is matched against fixed words, including Lithuanian yes and no, so "Taip" gives 1.
        // The number 2 is stored as 1 above, but the text "2" is no valid logical.
        QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"t" || s == u"1" || s == u"taip" || s == u"yes")
            return QVariant(qint64(1));
        if (s == u"false" || s == u"f" || s == u"0" || s == u"ne" || s == u"no")
            return QVariant(qint64(0));
        if (s.isEmpty())
            return QVariant();
        if (strict)
            badValue(f, v);
        return QVariant();
    }
    case FieldType::Date: {
        bool ok;
        QString s = dateText(v, f, strict, &ok);
        return ok && !s.isEmpty() ? QVariant(s) : QVariant();
    }
    case FieldType::Time: {
        bool ok;
        QString s = timeText(v, f, strict, &ok);
        return ok ? QVariant(s) : QVariant();
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
        if (v.typeId() == QMetaType::QDate)
            return dateToText(v.toDate()) + QStringLiteral(" 00:00:00");
        QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy.MM.dd HH:mm:ss"));
        // ISO input is rewritten in the stored form: "2024-03-05T14:30:00" becomes "2024.03.05
        // 14:30:00".
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
        QDate d = textToDate(s);
        if (d.isValid())
            return s + QStringLiteral(" 00:00:00");
        if (strict)
            badValue(f, v);
        return QVariant();
    }
    // The blob types end here. Anything but a byte array goes through its UTF-8 text, and only
    // Bytes is cut to the field size.
    default: {
        QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                            : v.toString().toUtf8();
        if (f.type == FieldType::Bytes && f.size > 0 && b.size() > f.size)
            b.truncate(f.size);
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    }
}

QString formatNumber(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// Null is tested before Logical, so an unset logical gives empty text and not "False".
QString storageToString(FieldType t, const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return QString();
    if (t == FieldType::Logical)
        return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    switch (v.typeId()) {
    case QMetaType::Double:
        return formatNumber(v.toDouble());
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Must stay in step with toStorage. Logical has no case of its own and falls to INTEGER, fitting
// the 0 or 1 stored for it.
QByteArray sqlType(FieldType t) {
    if (isTextType(t) || isDateLikeType(t))
        return "TEXT";
    if (isBlobType(t))
        return "BLOB";
    switch (t) {
    case FieldType::Number: case FieldType::Money: case FieldType::Bcd:
        return "REAL";
    default:
        return "INTEGER";
    }
}

// Gives a non-null value where toStorage gives null for a blank. The numeric one lies near the
// bottom of the double range, below ordinary amounts, and far outside 64 bits, so no stored
// integer equals it.
QVariant blankKey(FieldType t) {
    if (isTextType(t) || isDateLikeType(t))
        return QVariant(QStringLiteral(""));
    if (isBlobType(t))
        return QVariant(QByteArray(""));
    return QVariant(-1e308);
}

}  // namespace detail
}  // namespace db
