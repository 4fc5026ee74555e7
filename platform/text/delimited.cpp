#include "platform/text/delimited.h"

#include "platform/text/cp1257.h"
#include "platform/text/iso8859_13.h"

namespace delimited {

namespace {

bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// Bytes of the character at i (a surrogate pair read as one) and how many
// QChars it takes.
int charBytes(const QString &text, qsizetype i, Encoding encoding, int *units) {
    const char16_t c = text.at(i).unicode();
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    *units = pair ? 2 : 1;
    if (encoding != Encoding::Utf8) return 1;
    if (pair) return 4;
    if (c < 0x80 || QChar::isSurrogate(c)) return 1;  // a lone half is written as '?'
    return c < 0x800 ? 2 : 3;
}

// The text between quotes, a quote in it doubled, at most width bytes with
// its quotes: the inner text is cut, never a doubled quote or a character.
QString enclosed(const QString &text, QChar q, int width, Encoding encoding) {
    if (width >= 0 && width < 2) return QString();
    QString inner;
    int bytes = 2;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const int one = charBytes(text, i, encoding, &units);
        const int add = text.at(i) == q ? 2 * one : one;
        if (width >= 0 && bytes + add > width) break;
        inner += QStringView(text).mid(i, units);
        if (text.at(i) == q) inner += q;
        bytes += add;
        i += units;
    }
    return q + inner + q;
}

// Where a layout cannot quote: each character of its separator in the text a
// blank (every one, so that no part of a longer separator stays).
void blankSeparator(QString &text, const QString &separator) {
    for (const QChar s : separator)
        if (s != QLatin1Char(' ')) text.replace(s, QLatin1Char(' '));
}

}  // namespace

Layout SemicolonLayout() { return Layout(); }

Layout ShortLineLayout() {
    Layout l;
    l.lineWidth = 255;
    return l;
}

QString LineText(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && !isControl(text.at(i).unicode())) ++i;
    if (i == text.size()) return text;
    QString out = text;
    for (; i < out.size(); ++i)
        if (isControl(out.at(i).unicode())) out[i] = QLatin1Char(' ');
    return out;
}

qsizetype CharsWithinBytes(const QString &text, int width, Encoding encoding) {
    qsizetype i = 0;
    int bytes = 0;
    while (i < text.size()) {
        int units = 1;
        const int add = charBytes(text, i, encoding, &units);
        if (bytes + add > width) break;
        bytes += add;
        i += units;
    }
    return i;
}

QByteArray Encoded(const QString &text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Windows1257: return text::toCp1257(text);
    case Encoding::Iso8859_13: return text::toIso8859_13(text);
    case Encoding::Utf8: break;
    }
    return text.toUtf8();
}

Writer::Writer(const Layout &layout) : layout_(layout) {}

QString Writer::fieldText(const QString &text, int width) const {
    QString t = LineText(text);
    const QChar q = layout_.quote;
    if (!q.isNull() && (t.contains(q) || (!layout_.separator.isEmpty() && t.contains(layout_.separator)))) {
        // Quoted as the layout quotes, so that it stays one field.
        return enclosed(t, q, width, layout_.encoding);
    }
    if (q.isNull()) blankSeparator(t, layout_.separator);
    if (width >= 0) t.truncate(CharsWithinBytes(t, width, layout_.encoding));
    return t;
}

Writer &Writer::field(const QString &text, int width) {
    put(fieldText(text, width));
    return *this;
}

Writer &Writer::quoted(const QString &text, int width, bool emptyQuoted) {
    const QChar q = layout_.quote;
    if (q.isNull()) return field(text, width);
    if (text.isEmpty()) {
        put(emptyQuoted && (width < 0 || width >= 2) ? QString(2, q) : QString());
        return *this;
    }
    put(enclosed(layout_.lineBreaksInQuotes ? text : LineText(text), q, width, layout_.encoding));
    return *this;
}

Writer &Writer::cells(const QString &text) {
    if (layout_.separator.isEmpty()) return field(text);
    for (const QString &piece : text.split(layout_.separator)) field(piece);
    return *this;
}

Writer &Writer::padded(const QString &text, int width, Align align, QChar fill) {
    // A piece of fixed width is never quoted: the separator and the quote
    // become blanks.
    QString t = LineText(text);
    blankSeparator(t, layout_.separator);
    if (!layout_.quote.isNull()) t.replace(layout_.quote, QLatin1Char(' '));
    t.truncate(CharsWithinBytes(t, width, layout_.encoding));
    int bytes = 0;
    for (qsizetype i = 0; i < t.size();) {
        int units = 1;
        bytes += charBytes(t, i, layout_.encoding, &units);
        i += units;
    }
    const QString filler(width - bytes, fill);
    put(align == Align::Left ? t + filler : filler + t);
    return *this;
}

void Writer::put(const QString &piece) {
    if (started_) record_ += layout_.separator;
    started_ = true;
    record_ += piece;
}

void Writer::finish(bool closing) {
    if (closing && started_) record_ += layout_.separator;
    if (layout_.lineWidth >= 0) record_.truncate(CharsWithinBytes(record_, layout_.lineWidth, layout_.encoding));
    record_ += layout_.lineEnd;
    out_ += Encoded(record_, layout_.encoding);
    record_.clear();
    started_ = false;
    ++records_;
}

void Writer::endRecord() { finish(layout_.closingSeparator); }

void Writer::endLine() { finish(false); }

void Writer::record(const QStringList &fields) {
    for (const QString &f : fields) field(f);
    endRecord();
}

void Writer::line(const QStringList &fields) {
    for (const QString &f : fields) field(f);
    endLine();
}

}  // namespace delimited
