// Reads an e-mail XML file back as a reader sees it: one line per element
// with its depth, namespace prefix, name, attributes and text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace emailtest {

inline QString prefixOf(QStringView uri) {
    if (uri.endsWith(u"CommonAggregateComponents-2"))
        return QStringLiteral("cac:");
    if (uri.endsWith(u"CommonBasicComponents-2"))
        return QStringLiteral("cbc:");
    if (uri.endsWith(u"Invoice-2"))
        return QString();
    return uri.isEmpty() ? QString() : QStringLiteral("{%1}").arg(uri);
}

// The elements in document order; a parse error fails the test.
inline QStringList dumpXml(const QByteArray &bytes) {
    QXmlStreamReader r(bytes);
    QStringList out;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString line = QString(depth * 2, u' ') + prefixOf(r.namespaceUri()) + r.name().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                line += QStringLiteral(" @%1=%2").arg(a.name().toString(), a.value().toString());
            ++depth;
            out << line;
        } else if (r.isEndElement()) {
            --depth;
        } else if (r.isCharacters() && !r.isWhitespace()) {
            out.last() += QStringLiteral(" = ") + r.text().toString();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
    return out;
}

// The texts of the elements with the name (any namespace), in order.
inline QStringList textsOf(const QByteArray &bytes, const QString &name) {
    QXmlStreamReader r(bytes);
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == name)
            out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

}  // namespace emailtest
