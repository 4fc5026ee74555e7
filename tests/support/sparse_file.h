// Outside files of the sizes every reader is tried with: one byte over the
// bound of outside files as a sparse file (no disk taken), empty, one line.
#pragma once

#include "platform/input/outside_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

// A file of `size` bytes in the folder, sparse: nothing written but the
// optional head.
inline QString SparseFile(const QString &folder, const QString &name, qint64 size, const QByteArray &head = {}) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    if (!head.isEmpty() && f.write(head) != head.size()) return QString();
    if (!f.resize(size)) return QString();
    return path;
}

// One byte over the bound.
inline QString OverBoundFile(const QString &folder, const QString &name, const QByteArray &head = {}) {
    return SparseFile(folder, name, input::kMaxOutsideFileBytes + 1, head);
}

// The refusal every reader gives such a file.
inline QString OverBoundRefusal(const QString &path) {
    return QStringLiteral("Failas per didelis (daugiau nei 256 MB): ") + path;
}

}  // namespace testsupport
