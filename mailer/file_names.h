// The names of the files that wait in the e-mail folder: which are sent, and
// what a name says (recipient, document id, archive password).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace mailer {

// True for the extensions that are mailed (compared without case).
bool isMailedExtension(const QString &fileName);
// The delivery service's index file (any case).
bool isServiceIndex(const QString &fileName);

struct ParsedName {
    QString recipient;
    std::optional<qint64> id;  // none when missing or not an integer
    QString password;          // empty when none
    bool archived = false;     // the name holds "[...]"
    QString finalName;         // the name less its "[...]" part
};

// "a@x.lt(12)[pw].htm", "a@x.lt[pw].htm", "a@x.lt(12).htm", "a@x.lt0001.htm".
ParsedName parseFileName(const QString &fileName);

// The name less its extension (whatever its length).
QString baseName(const QString &fileName);

// Every address put on the line passes here: one '@' with text on both
// sides, and no line break, NUL, blank, other control character, '<' or '>'
// (any of which could end or add an SMTP command).
bool isUsableAddress(const QString &address);
// The addresses of a field ("a@x.lt;b@y.lt"), each trimmed, empty ones left out.
QStringList splitAddresses(const QString &field);

// What the delivery-service index (KVD_INFO.XML) says of each file it names:
// the client's e-mail field and the document number. Keys are the file
// names in upper case.
struct IndexedFile {
    QString email;
    std::optional<qint64> id;
};
QHash<QString, IndexedFile> readIndexedFiles(const QByteArray &index);

}  // namespace mailer
