// Table and record locks: open-file-description byte-range locks on the
// folder's lock file. They belong to one open of the file (so two opens of a
// table conflict even in one process) and vanish with their process.
#include "platform/db/db_internal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db::detail {

namespace {

quint64 nameHash(const QString &key) {
    // FNV-1a over the UTF-8 name: the same in every process.
    quint64 h = 1469598103934665603ull;
    for (char c : key.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

struct flock lockOf(short type, qint64 offset, qint64 length = 1) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    return fl;
}

constexpr quint64 kRecordBase = 1ull << 61;
constexpr int kRidBits = 36;

}  // namespace

qint64 LockFile::tableOffset(const QString &tableKey) {
    return qint64(1 + (nameHash(tableKey) & ((1ull << 40) - 1)));
}

qint64 LockFile::recordOffset(const QString &tableKey, qint64 rid) {
    quint64 t = nameHash(tableKey) & ((1ull << 24) - 1);
    return qint64(kRecordBase + (t << kRidBits) + (quint64(rid) & ((1ull << kRidBits) - 1)));
}

qint64 LockFile::recordTableSlot(qint64 offset) {
    if (quint64(offset) < kRecordBase)
        return -1;
    return qint64((quint64(offset) - kRecordBase) >> kRidBits);
}

LockFile::~LockFile() { close(); }

void LockFile::open(const QString &folder) {
    close();
    QByteArray path = QFile::encodeName(folder + u'/' + QLatin1String(kLockFile));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        int e = errno;
        fail(e == EROFS || e == EACCES ? ErrorCode::DirReadOnly : ErrorCode::IoError,
             QStringLiteral("Cannot open the lock file in %1: %2")
                 .arg(folder, QString::fromLocal8Bit(std::strerror(e))));
    }
}

void LockFile::close() {
    if (fd_ >= 0)
        ::close(fd_);  // drops every lock of this open
    fd_ = -1;
}

bool LockFile::lock(qint64 offset, bool exclusive) {
    struct flock fl = lockOf(exclusive ? F_WRLCK : F_RDLCK, offset);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES)
        return false;
    fail(ErrorCode::IoError,
         QStringLiteral("Lock failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

bool LockFile::lockTableRecords(quint32 tableSlot) {
    // Our own single record locks inside the range merge into this one.
    struct flock fl = lockOf(F_WRLCK, qint64(kRecordBase + (quint64(tableSlot) << kRidBits)), qint64(1) << kRidBits);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES)
        return false;
    fail(ErrorCode::IoError,
         QStringLiteral("Lock failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void LockFile::unlock(qint64 offset) {
    if (fd_ < 0)
        return;
    struct flock fl = lockOf(F_UNLCK, offset);
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

bool LockFile::conflicts(qint64 offset, bool exclusive) const {
    struct flock fl = lockOf(exclusive ? F_WRLCK : F_RDLCK, offset);
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        fail(ErrorCode::IoError, QStringLiteral("Lock probe failed: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return fl.l_type != F_UNLCK;
}

}  // namespace db::detail
