/*
 * Turns the names of waiting files, and the delivery index, into what a mail needs: recipient,
 * document number, archive password and the name the recipient sees. A caller filters names by
 * extension and index name, then parses each one; a name that yields no address can be looked up,
 * in upper case, in the hash read from the index. Neither parser checks the addresses it finds, so
 * a field still has to be split and each part tested before use. The functions share no state.
 */
#include "mailer/file_names.h"

#include <QStringList>

namespace mailer {

namespace {

// The dot is part of the result and the last one counts: "a.b.htm" gives ".htm". A name without a
// dot gives an empty string, which matches no mailed kind and leaves baseName with the whole name.
QString extensionOf(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

}  // namespace

bool isMailedExtension(const QString &fileName) {
    static const QStringList kinds = {".HTML", ".HTM", ".BMP", ".JPG", ".JPEG",
                                      ".GIF",  ".XLS", ".PDF", ".XML"};
    return kinds.contains(extensionOf(fileName), Qt::CaseInsensitive);
}

bool isServiceIndex(const QString &fileName) {
    return fileName.compare(QLatin1String("KVD_INFO.XML"), Qt::CaseInsensitive) == 0;
}

QString baseName(const QString &fileName) {
    return fileName.left(fileName.size() - extensionOf(fileName).size());
}

bool isUsableAddress(const QString &address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // at <= 0 covers both a missing '@' (-1) and one with nothing before it.
    if (at <= 0 || at == address.size() - 1 || address.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || u == u'<' || u == u'>' || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QStringList splitAddresses(const QString &field) {
    QStringList out;
    for (const QString &part : field.split(QLatin1Char(';'))) {
        const QString a = part.trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

namespace {

// The text of the next <tag>...</tag> at or after from, with the XML escapes
// the index uses undone; null when there is none before limit.
QString elementText(const QByteArray &xml, const QByteArray &tag, qsizetype from, qsizetype limit, qsizetype *end) {
    const QByteArray open = '<' + tag + '>', close = "</" + tag + '>';
    const qsizetype a = xml.indexOf(open, from);
    if (a < 0 || a >= limit)
        return QString();
    // The close tag must start no later than limit, so an element missing here is never filled
    // from the next client or document.
    const qsizetype b = xml.indexOf(close, a);
    if (b < 0 || b > limit)
        return QString();
    if (end)
        *end = b + close.size();
    // The index is written in the Baltic code page; addresses and file names
    // are plain ASCII.
    QString text = QString::fromLatin1(xml.mid(a + open.size(), b - a - open.size()));
    text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
    // "&amp;" goes last: "&amp;lt;" must end as the text "&lt;", and an earlier turn would make it
    // "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

}  // namespace

// Searches for literal tags instead of parsing the XML, so a tag with attributes or in another
// case is not found. Clients that start after "<skolos>" are not read.
QHash<QString, IndexedFile> readIndexedFiles(const QByteArray &index) {
    QHash<QString, IndexedFile> files;
    const qsizetype debts = index.indexOf("<skolos>");
    const qsizetype limit = debts < 0 ? index.size() : debts;
    for (qsizetype at = index.indexOf("<klientas>"); at >= 0 && at < limit;) {
        qsizetype clientEnd = index.indexOf("</klientas>", at);
        if (clientEnd < 0 || clientEnd > limit)
            clientEnd = limit;
        const QString email = elementText(index, "email", at, clientEnd, nullptr);
        for (qsizetype doc = index.indexOf("<dokumentas>", at); doc >= 0 && doc < clientEnd;) {
            qsizetype docEnd = index.indexOf("</dokumentas>", doc);
            if (docEnd < 0 || docEnd > clientEnd)
                docEnd = clientEnd;
            IndexedFile f;
            f.email = email;
            bool ok = false;
            const qint64 id = elementText(index, "numeris", doc, docEnd, nullptr).trimmed().toLongLong(&ok);
            if (ok)
                f.id = id;
            const QString name = elementText(index, "failo_vardas", doc, docEnd, nullptr).trimmed();
            // A file name that occurs twice keeps the entry read last.
            if (!name.isEmpty())
                files.insert(name.toUpper(), f);
            doc = index.indexOf("<dokumentas>", docEnd);
        }
        at = index.indexOf("<klientas>", clientEnd);
    }
    return files;
}

ParsedName parseFileName(const QString &name) {
    ParsedName p;
    p.finalName = name;
    const qsizetype open = name.indexOf(QLatin1Char('('));
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    const qsizetype bracketEnd = bracket < 0 ? -1 : name.indexOf(QLatin1Char(']'), bracket);
    if (bracket >= 0 && bracketEnd > bracket) {
        p.archived = true;
        p.password = name.mid(bracket + 1, bracketEnd - bracket - 1);
        p.finalName = name.left(bracket) + name.mid(bracketEnd + 1);
    }
    if (open >= 0) {
        p.recipient = name.left(open);
        const qsizetype close = name.indexOf(QLatin1Char(')'), open);
        if (close > open) {
            bool ok = false;
            const qint64 id = name.mid(open + 1, close - open - 1).trimmed().toLongLong(&ok);
            if (ok)
                p.id = id;
        }
    } else if (p.archived) {
        p.recipient = name.left(bracket);
    } else {
        // A four-character counter before the extension.
        p.recipient = name.left(qMax<qsizetype>(0, name.size() - extensionOf(name).size() - 4));
    }
    return p;
}

}  // namespace mailer
