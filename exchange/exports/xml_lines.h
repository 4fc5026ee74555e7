// Partner XML files written line by line: each element on its own line, the
// values escaped so a name holding "&" or "<" keeps the file readable, the
// layout (element order, no indentation) exactly as the partner reads it.
#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

// & < > " ' as entities.
QString XmlEscaped(const QString &text);

// A number with `decimals` places and the given decimal separator.
QString XmlNumber(double value, int decimals, QChar separator = QLatin1Char('.'));

class XmlLines {
public:
    // <name attributes> (attributes already escaped by the caller) and </name>.
    void open(const QString &name, const QString &attributes = QString());
    void close(const QString &name);
    // <name>value</name>, the value escaped.
    void element(const QString &name, const QString &value);
    // A line written as it stands (a declaration, a fixed element).
    void raw(const QString &line) { lines_ << line; }

    const QStringList &lines() const { return lines_; }
    // The lines joined by `end` ("\n" or "\r\n"), one after the last too.
    QString text(const QString &end = QStringLiteral("\n")) const;

private:
    QStringList lines_;
};

}  // namespace exchange
