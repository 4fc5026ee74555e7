#include "tax/forms/tax_form_text.h"

#include <cmath>

namespace tax {

QString TaxFormDateText(const QDate &date) {
    if (!date.isValid() || date <= QDate(1901, 1, 1)) return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString UpperCaseLtText(const QString &text) {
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

void replaceAll(QString &text, const QString &pattern, const QString &with) {
    // Repeated: a replacement may make the pattern again (three blanks).
    while (text.contains(pattern)) text.replace(pattern, with);
}

}  // namespace

QString CleanTaxFormText(const QString &text) {
    QString t = text;
    replaceAll(t, QStringLiteral("&"), QStringLiteral(" IR "));
    replaceAll(t, QStringLiteral("\"\""), QStringLiteral("\""));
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
    if (std::fabs(std::fabs(fraction) - 0.5) <= 0.0005) x += x < 0 ? -0.000001 : 0.000001;
    // std::round takes halves away from zero.
    return std::round(x);
}

QString WholeAmountText(double x) { return QString::number(qint64(RoundHalfUp(x))); }

QString EscapeXml(const QString &text) {
    // XML 1.0 allows tab, line ends and the characters from U+0020 on, but
    // not U+FFFE, U+FFFF or a half of a surrogate pair: any other character
    // would leave the form file unreadable, so it is dropped.
    QString allowed;
    allowed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            allowed += text.at(i);
            allowed += text.at(++i);
            continue;
        }
        const bool control = c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
        if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) continue;
        allowed += text.at(i);
    }
    return allowed.toHtmlEscaped();
}

FfDataWriter::FfDataWriter(const QByteArray &lineEnd) : lineEnd_(lineEnd) {}

void FfDataWriter::line(const QString &text) {
    out_ += text.toUtf8();
    out_ += lineEnd_;
}

void FfDataWriter::begin(const QString &formDefId, int pages) {
    line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    line(QStringLiteral("<FFData>"));
    line(QStringLiteral("<Form FormDefId=\"%1\">").arg(formDefId));
    line(QStringLiteral("<Pages Count=\"%1\">").arg(pages));
}

void FfDataWriter::beginPage(const QString &pageDefName, int number, int fields) {
    line(QStringLiteral("<Page PageDefName=\"%1\" PageNumber=\"%2\">").arg(pageDefName).arg(number));
    line(QStringLiteral("<Fields Count=\"%1\">").arg(fields));
}

void FfDataWriter::field(const QString &name, const QString &value) {
    line(QStringLiteral("<Field Name=\"%1\">%2</Field>").arg(EscapeXml(name), EscapeXml(value)));
}

void FfDataWriter::endPage() {
    line(QStringLiteral("</Fields>"));
    line(QStringLiteral("</Page>"));
}

void FfDataWriter::end() {
    line(QStringLiteral("</Pages>"));
    line(QStringLiteral("</Form>"));
    line(QStringLiteral("</FFData>"));
}

}  // namespace tax
