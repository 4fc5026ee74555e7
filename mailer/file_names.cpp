#include "mailer/file_names.h"

#include <QStringList>

namespace mailer {

namespace {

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
