/*
 * Turns dates, names and amounts into the strings the forms carry and writes the FFData frame
 * around them. The text functions keep no state of their own. The writer gathers its lines in x_
 * and needs a fixed order: begin, then beginPage, fields and endPage for each page, then end,
 * after which bytes gives the file.
 */
#include "tax/forms/tax_form_text.h"

#include <cmath>

namespace tax {

QString TaxFormDateText(const QDate &date) {
    if (!date.isValid() || date <= QDate(1901, 1, 1)) return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString UpperCaseLtText(const QString &text) {
    // The two strings pair up by position, so a letter added to one needs its capital at the same
    // index in the other.
    static const QString lower = QStringLiteral("ąįęčėšųūž");
    static const QString upper = QStringLiteral("ĄĮĘČĖŠŲŪŽ");
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') {
            c = QChar(char16_t(u - 'a' + 'A'));
        } else if (const qsizetype i = lower.indexOf(c); i >= 0) {
            c = upper.at(i);
        }
    }
    return out;
}

namespace {

// The replacement must not contain the pattern, or the loop never ends.
void replaceAll(QString &text, const QString &pattern, const QString &with) {
    // Repeated: a replacement may make the pattern again (three blanks).
    while (text.contains(pattern)) text.replace(pattern, with);
}

}  // namespace

QString CleanTaxFormText(const QString &text) {
    QString t = text;
    replaceAll(t, QStringLiteral("&"), QStringLiteral(" IR "));
    replaceAll(t, QStringLiteral("\"\""), QStringLiteral("\""));
    // Doubled apostrophes shrink first, because the next step turns each one left into a double
    // quote.
    replaceAll(t, QStringLiteral("''"), QStringLiteral("'"));
    replaceAll(t, QStringLiteral("'"), QStringLiteral("\""));
    replaceAll(t, QStringLiteral(",,"), QStringLiteral("\""));
    replaceAll(t, QStringLiteral(", ,"), QStringLiteral("\""));
    replaceAll(t, QStringLiteral("  "), QStringLiteral(" "));
    for (QChar c : QStringLiteral("!?#$%^~`<>[]:;")) t.remove(c);
    return t;
}

double RoundHalfUp(double x) {
    double whole = 0;
    const double fraction = std::modf(x, &whole);
    // 2.4999999 becomes 2.5000009 and rounds to 3; 2.4996 is moved too but still gives 2.
    if (std::fabs(std::fabs(fraction) - 0.5) <= 0.0005) x += x < 0 ? -0.000001 : 0.000001;
    // std::round takes halves away from zero.
    return std::round(x);
}

// The integer step avoids exponent notation for large amounts and a minus sign on zero: -0.3 gives
// "0".
QString WholeAmountText(double x) { return QString::number(qint64(RoundHalfUp(x))); }

FfDataWriter::FfDataWriter(const QByteArray &lineEnd) : lineEnd_(QString::fromLatin1(lineEnd)) {}

// The page count, like the field count in beginPage, is written ahead of its content and not
// checked against it, so the caller must count first.
void FfDataWriter::begin(const QString &formDefId, int pages) {
    x_.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    x_.open(QStringLiteral("FFData"));
    x_.open(QStringLiteral("Form"), {{"FormDefId", formDefId}});
    x_.open(QStringLiteral("Pages"), {{"Count", QString::number(pages)}});
}

void FfDataWriter::beginPage(const QString &pageDefName, int number, int fields) {
    x_.open(QStringLiteral("Page"), {{"PageDefName", pageDefName}, {"PageNumber", QString::number(number)}});
    x_.open(QStringLiteral("Fields"), {{"Count", QString::number(fields)}});
}

void FfDataWriter::field(const QString &name, const QString &value) {
    x_.element(QStringLiteral("Field"), value, {{"Name", name}});
}

void FfDataWriter::endPage() {
    x_.close(QStringLiteral("Fields"));
    x_.close(QStringLiteral("Page"));
}

void FfDataWriter::end() {
    x_.close(QStringLiteral("Pages"));
    x_.close(QStringLiteral("Form"));
    x_.close(QStringLiteral("FFData"));
}

// The line end takes effect only here; UTF-8 has to match the declaration written by begin.
QByteArray FfDataWriter::bytes() const { return x_.text(lineEnd_).toUtf8(); }

}  // namespace tax
