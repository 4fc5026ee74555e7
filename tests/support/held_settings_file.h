// Another workstation writing a settings file (.pdb, .ini): holds the lock
// that ini::IniFile::update takes beside the file until released or gone.
#pragma once

#include "platform/ini/ini_file.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class HeldSettingsFile {
public:
    explicit HeldSettingsFile(const QString &path) {
        fd_ = ::open(QFile::encodeName(ini::IniFile::lockPathFor(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0666);
        if (fd_ < 0) return;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        held_ = ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
    ~HeldSettingsFile() { release(); }
    HeldSettingsFile(const HeldSettingsFile &) = delete;
    HeldSettingsFile &operator=(const HeldSettingsFile &) = delete;

    bool held() const { return held_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        held_ = false;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace testsupport
