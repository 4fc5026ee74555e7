/*
 * Opens files by one gate, openPlain, which yields a blocking descriptor or a refusal.
 * ReadOutsideFile reads through it into memory under a byte bound and turns a refusal into empty
 * bytes with a message; OpenPlainFile hands the descriptor to a QFile instead. ReadCopy puts bytes
 * already read back behind a file name. Each descriptor has one owner at a time, who must close
 * it.
 */
#include "platform/input/outside_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace input {

namespace {

// The name is looked at first, so that a pipe or a device is never opened;
// the open itself does not wait (a pipe put there meanwhile), and what was
// opened is looked at again.
Refusal openPlain(const QString &path, int *fd) {
    *fd = -1;
    if (path.isEmpty()) return Refusal::Missing;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // ENOTDIR means a parent in the path is itself a file, so nothing of that name can exist.
    if (::stat(name.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Refusal::Missing : Refusal::Unreadable;
    if (!S_ISREG(st.st_mode)) return Refusal::NotAFile;
    const int opened = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) return errno == ENOENT ? Refusal::Missing : Refusal::Unreadable;
    // fstat asks about the descriptor, not the name, so a swap between the first look and the open
    // is noticed.
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return Refusal::NotAFile;
    }
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    *fd = opened;
    return Refusal::None;
}

// Reads to the end, never more than one byte past the bound: that byte
// tells a file over it, however it grew.
Refusal readAll(int fd, qint64 maxBytes, qint64 sizeAtStart, QByteArray *out) {
    constexpr qint64 kStep = 1 << 20;
    qint64 have = 0;
    // The spare byte lets an unchanged file end without growing the buffer: at size 10 it holds
    // 11, the first read brings 10 and the next one 0.
    out->resize(qsizetype(std::min(sizeAtStart, maxBytes) + 1));
    for (;;) {
        if (have == out->size()) {
            if (have > maxBytes) return Refusal::TooLarge;
            // Doubles, by at least 1 MiB, but never past the bound plus one byte. As have is
            // within the bound here, there is room for at least one more byte.
            out->resize(qsizetype(std::min(have + std::max(have, kStep), maxBytes + 1)));
        }
        const ssize_t got = ::read(fd, out->data() + have, size_t(out->size() - have));
        if (got < 0) {
            if (errno == EINTR) continue;
            return Refusal::Unreadable;
        }
        if (got == 0) break;
        have += got;
    }
    if (have > maxBytes) return Refusal::TooLarge;
    out->resize(qsizetype(have));
    return Refusal::None;
}

}  // namespace

QString OutsideFile::messageOr(const QString &ownWords) const {
    return refusal == Refusal::NotAFile || refusal == Refusal::TooLarge ? message : ownWords;
}

OutsideFile ReadOutsideFile(const QString &path, qint64 maxBytes) {
    OutsideFile out;
    int fd = -1;
    out.refusal = openPlain(path, &fd);
    if (out.refusal == Refusal::None) {
        struct stat st {};
        // Without a size the read starts from 0; readAll keeps the bound by itself.
        const qint64 size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
        out.refusal = size > maxBytes ? Refusal::TooLarge : readAll(fd, maxBytes, size, &out.bytes);
        ::close(fd);
    }
    if (!out.ok()) {
        // A read that failed half way may have left a part here; callers get the whole file or
        // nothing.
        out.bytes = QByteArray();
        out.message = RefusalReason(out.refusal, maxBytes) + QStringLiteral(": ") + path;
    }
    return out;
}

Refusal OpenPlainFile(QFile &file, const QString &path) {
    int fd = -1;
    const Refusal refusal = openPlain(path, &fd);
    if (refusal != Refusal::None) return refusal;
    // Once opened, the QFile owns the descriptor and closes it; until then it is ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refusal::Unreadable;
    }
    return Refusal::None;
}

// fd_ is set only after the last byte is in, so a failed copy leaves ok() false.
ReadCopy::ReadCopy(const QByteArray &bytes) {
    const int fd = ::memfd_create("tarvel-outside-file", MFD_CLOEXEC);
    if (fd < 0) return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            ::close(fd);
            return;
        }
        done += put;
    }
    fd_ = fd;
}

ReadCopy::~ReadCopy() {
    if (fd_ >= 0) ::close(fd_);
}

// Opening this name starts at offset 0, though fd_ itself stands at the end after the writing.
// Check ok() first: without a copy the name ends in -1.
QByteArray ReadCopy::path() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

QString RefusalReason(Refusal refusal, qint64 maxBytes) {
    switch (refusal) {
    case Refusal::None: return QString();
    case Refusal::Missing:
    case Refusal::NotAFile: return QStringLiteral("Nerastas failas");
    case Refusal::TooLarge: return TooLargeText(maxBytes);
    case Refusal::Unreadable: return QStringLiteral("Nepavyko perskaityti failo");
    }
    return QString();
}

QString TooLargeText(qint64 maxBytes) {
    // Whole MiB, rounded down: 268435456 / 1048576 gives 256.
    return QStringLiteral("Failas per didelis (daugiau nei %1 MB)").arg(maxBytes / (1024 * 1024));
}

}  // namespace input
