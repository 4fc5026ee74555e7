#include "platform/input/outside_file.h"

#include <QFileInfo>

namespace input {

bool ExceedsBound(const QString &path, qint64 maxBytes) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() > maxBytes;
}

QString TooLargeText(qint64 maxBytes) {
    return QStringLiteral("Failas per didelis (daugiau nei %1 MB)").arg(maxBytes / (1024 * 1024));
}

QString SizeRefusal(const QString &path, qint64 maxBytes) {
    return ExceedsBound(path, maxBytes) ? TooLargeText(maxBytes) + QStringLiteral(": ") + path : QString();
}

}  // namespace input
