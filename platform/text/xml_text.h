// The one way the program writes XML text. Every value a file takes goes
// through Escaped (directly, through Lines, or through Stream): characters
// XML 1.0 does not allow are dropped first, so that a name holding a control
// character, NUL or U+FFFE never leaves a file no reader can open, then the
// markup characters become entities.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QXmlStreamWriter;

namespace xmltext {

// The text without the characters XML 1.0 does not allow: control characters
// but tab, LF and CR, U+FFFE, U+FFFF and a half of a surrogate pair standing
// alone. A character beyond 16 bits (a pair) stays.
QString Allowed(const QString &text);
// Allowed(text) with & < > " ' as entities: a value between tags or in an
// attribute between double quotes.
QString Escaped(const QString &text);
// True when the text is printable ASCII without a markup character: it is
// written as it stands (the fast path of writers of millions of lines).
bool IsPlainAscii(const QString &text);

// An XML text written line by line: each element on a line of its own, no
// indentation, the layout exactly as the partner reads it.
class Lines {
public:
    using Attributes = std::initializer_list<std::pair<const char *, QString>>;
    // <name> or <name a="v" ...> (the values escaped), and </name>.
    void open(const QString &name, Attributes attributes = {});
    void close(const QString &name);
    // <name>value</name> or <name a="v" ...>value</name>, the values escaped.
    void element(const QString &name, const QString &value, Attributes attributes = {});
    // <name a="v" .../> (the values escaped).
    void empty(const QString &name, Attributes attributes);
    // A line of markup written as it stands (a declaration, a fixed element):
    // never a value.
    void raw(const QString &line) { lines_ << line; }

    const QStringList &lines() const { return lines_; }
    // The lines joined by `end` ("\n" or "\r\n"), one after the last too.
    QString text(const QString &end = QStringLiteral("\n")) const;

private:
    QStringList lines_;
};

// An XML text written as a tree (namespaces, elements opened and closed):
// QXmlStreamWriter with every text and attribute value passed through Allowed
// (the stream writer would otherwise fail on such a character and write the
// whole value empty). Each element starts a line, without indentation.
class Stream {
public:
    explicit Stream(QString *out);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    void writeStartElement(const QString &name);
    void writeStartElement(const QString &namespaceUri, const QString &name);
    void writeEndElement();
    void writeTextElement(const QString &name, const QString &text);
    void writeTextElement(const QString &namespaceUri, const QString &name, const QString &text);
    void writeEmptyElement(const QString &namespaceUri, const QString &name);
    void writeAttribute(const QString &name, const QString &value);
    void writeCharacters(const QString &text);
    void writeDefaultNamespace(const QString &namespaceUri);
    void writeNamespace(const QString &namespaceUri, const QString &prefix);

private:
    std::unique_ptr<QXmlStreamWriter> w_;
};

}  // namespace xmltext
