// The names of the files that wait in the e-mail folder: which are sent, and
// what a name says (recipient, document id, archive password).
#pragma once

#include <QString>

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

}  // namespace mailer
