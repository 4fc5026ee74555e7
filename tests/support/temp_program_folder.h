// A temporary program folder (Tarvel.ini lives there), set back when done.
#pragma once

#include "core/app_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

class TempProgramFolder {
public:
    // The user's folders (Tarvel.ini, the default work folder) go there too.
    TempProgramFolder()
        : previous_(core::programFolder()), previousUser_(core::setUserFolders(dir_.path())) {
        core::setProgramFolder(dir_.path());
    }
    ~TempProgramFolder() {
        core::setProgramFolder(previous_);
        core::setUserFolders(previousUser_);
    }
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
    void write(const QString &name, const QByteArray &content) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QByteArray read(const QString &name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString previous_;
    QString previousUser_;
};

}  // namespace testsupport
