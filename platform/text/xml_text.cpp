/*
 * Produces XML text in two ways that share one filter for forbidden characters. Lines builds each
 * line as a string and escapes values itself, while Stream filters them and leaves the escaping to
 * QXmlStreamWriter. Element and attribute names, namespace URIs and raw lines go out unfiltered in
 * both, so they must already be valid XML.
 */
#include "platform/text/xml_text.h"

#include <QXmlStreamWriter>

namespace xmltext {

namespace {

// Judges a single 16-bit unit and returns true for surrogates, so callers must deal with those
// first.
bool allowedChar(char16_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

QString attributesText(Lines::Attributes attributes) {
    QString out;
    for (const auto &[name, value] : attributes) {
        // The leading space lets the result follow the element name directly; an empty list gives
        // an empty string and a plain <name>.
        out += QLatin1Char(' ');
        out += QLatin1String(name);
        out += QLatin1String("=\"");
        out += Escaped(value);
        out += QLatin1Char('"');
    }
    return out;
}

}  // namespace

// Works in two passes: the first looks for a unit to drop, the second copies from there on. For
// 'a', U+0001, 'b' the first stops at i = 1, the second starts with "a", skips the control
// character and gives "ab".
QString Allowed(const QString &text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Most values hold nothing to drop: they are returned shared.
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            break;
        }
        if (!allowedChar(c)) break;
    }
    if (i == n) return text;
    QString out = text.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += text.at(i);
            // Both halves are copied in one step; left to the next turn, the low half would look
            // like a lone one and be dropped.
            out += text.at(++i);
            continue;
        }
        if (QChar::isSurrogate(c) || !allowedChar(c)) continue;
        out += text.at(i);
    }
    return out;
}

QString Escaped(const QString &text) {
    const QString allowed = Allowed(text);
    QString out;
    out.reserve(allowed.size() + 8);
    for (const QChar ch : allowed) {
        // Each source character is looked at once, so the '&' of an entity just written is not
        // escaped again.
        switch (ch.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        default: out += ch;
        }
    }
    return out;
}

bool IsPlainAscii(const QString &text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Stricter than Allowed: tab, line ends and letters beyond ASCII give false, which means
        // only that the text needs the full path. An empty text gives true.
        if (u < 0x20 || u >= 0x7F || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'') return false;
    }
    return true;
}

// ---------------------------------------------------------------- Lines

void Lines::open(const QString &name, Attributes attributes) {
    lines_ << u'<' + name + attributesText(attributes) + u'>';
}

// Nothing pairs this with open(); the caller closes elements in the right order.
void Lines::close(const QString &name) { lines_ << QStringLiteral("</") + name + u'>'; }

void Lines::element(const QString &name, const QString &value, Attributes attributes) {
    lines_ << u'<' + name + attributesText(attributes) + u'>' + Escaped(value) + QStringLiteral("</") + name + u'>';
}

void Lines::empty(const QString &name, Attributes attributes) {
    lines_ << u'<' + name + attributesText(attributes) + QStringLiteral("/>");
}

QString Lines::text(const QString &end) const {
    // Without this test an empty document would come out as a single line end.
    if (lines_.isEmpty()) return QString();
    return lines_.join(end) + end;
}

// ---------------------------------------------------------------- Stream

Stream::Stream(QString *out) : w_(std::make_unique<QXmlStreamWriter>(out)) {
    // The writer keeps the pointer given to the constructor, so that string must outlive the
    // Stream.
    w_->setAutoFormatting(true);
    w_->setAutoFormattingIndent(0);
}

// Defined here, where QXmlStreamWriter is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Stream::~Stream() = default;

void Stream::writeStartElement(const QString &name) { w_->writeStartElement(name); }

void Stream::writeStartElement(const QString &namespaceUri, const QString &name) {
    w_->writeStartElement(namespaceUri, name);
}

void Stream::writeEndElement() { w_->writeEndElement(); }

// Allowed, not Escaped: the writer makes the entities itself, and escaping twice would turn '&'
// into "&amp;amp;".
void Stream::writeTextElement(const QString &name, const QString &text) { w_->writeTextElement(name, Allowed(text)); }

void Stream::writeTextElement(const QString &namespaceUri, const QString &name, const QString &text) {
    w_->writeTextElement(namespaceUri, name, Allowed(text));
}

// Attributes written next still belong to this element, and it takes no writeEndElement().
void Stream::writeEmptyElement(const QString &namespaceUri, const QString &name) {
    w_->writeEmptyElement(namespaceUri, name);
}

// Must follow the start of an element before any content is written to it.
void Stream::writeAttribute(const QString &name, const QString &value) { w_->writeAttribute(name, Allowed(value)); }

void Stream::writeCharacters(const QString &text) { w_->writeCharacters(Allowed(text)); }

void Stream::writeDefaultNamespace(const QString &namespaceUri) { w_->writeDefaultNamespace(namespaceUri); }

void Stream::writeNamespace(const QString &namespaceUri, const QString &prefix) {
    w_->writeNamespace(namespaceUri, prefix);
}

}  // namespace xmltext
