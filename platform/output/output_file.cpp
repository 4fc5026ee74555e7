/*
 * Writes a file under a temporary name beside its target and moves it into place only when
 * complete, so that a failed write leaves the old file as it was. open() checks the target and
 * makes the temporary file, the caller fills it, and commit() syncs it, checks the target again
 * and renames or links it. A commit that fails, cancel() and the destructor remove the temporary
 * file. Links, folders, engine files and settings files are refused as targets; the list of
 * settings files is shared by the whole process under a mutex.
 */
#include "platform/output/output_file.h"

#include "platform/db/db_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace {

// The data engine's files in a folder: its catalog with the journals SQLite
// keeps beside it, and the lock file.
bool isEngineFileName(const QString &name) {
    // SQLite names its journals by adding to the database name ("-wal", "-journal"), hence the
    // prefix match; the lock file must match whole.
    return name.startsWith(QLatin1String(db::detail::kCatalogFile), Qt::CaseInsensitive) ||
           name.compare(QLatin1String(db::detail::kLockFile), Qt::CaseInsensitive) == 0;
}

struct Protected {
    QMutex mutex;
    QSet<QString> paths;
};

// Built on the first call, so it is ready whichever code registers a path first.
Protected &protectedFiles() {
    static Protected p;
    return p;
}

// canonicalFilePath() is empty for a file that does not exist; the clean absolute path then stands
// in, so that the two sides can still be compared.
QString canonicalOrClean(const QString &path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Registered paths are resolved at each comparison, not when stored, so a settings file created
// after its registration is still recognised. The argument must already be resolved the same way.
bool isProtected(const QString &resolved) {
    if (resolved.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive))
        return true;
    Protected &p = protectedFiles();
    QMutexLocker lock(&p.mutex);
    for (const QString &path : std::as_const(p.paths))
        if (canonicalOrClean(path) == resolved)
            return true;
    return false;
}

QString errorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The mode an ordinary new file would get: a mask of 022 gives 0644. It is needed because mkostemp
// makes its files 0600.
mode_t userDefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The path as written: absolute and clean.
QString resolvedTarget(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

// The first rule that matches decides. A target that does not exist yet is fine, as long as its
// name is allowed.
Refusal checkTarget(const QString &path) {
    if (path.trimmed().isEmpty())
        return Refusal::Empty;
    const QString resolved = resolvedTarget(path);
    // A link is never written through, nor replaced: whatever it points at
    // is not the user's output file.
    struct stat st;
    // lstat sees the link itself, while the stat below follows it. A link pointing nowhere is
    // caught here too; to stat it would look like a new file.
    if (::lstat(QFile::encodeName(resolved).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return Refusal::NotPlainFile;
    const bool exists = ::stat(QFile::encodeName(resolved).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Refusal::Directory;
    if (exists && !S_ISREG(st.st_mode))
        return Refusal::NotPlainFile;
    if (isEngineFileName(QFileInfo(resolved).fileName()))
        return Refusal::EngineFile;
    // An existing file may be reached through a linked folder, so its canonical path is compared;
    // a new one has only its clean path.
    if (isProtected(exists ? canonicalOrClean(resolved) : resolved))
        return Refusal::SettingsFile;
    return Refusal::None;
}

QString refusalText(Refusal refusal, const QString &path) {
    const QString name = QDir::toNativeSeparators(path);
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::Empty:
        return QStringLiteral("Nenurodytas failo vardas.");
    case Refusal::Directory:
        return QStringLiteral("\"%1\" yra katalogas, ne failas.").arg(name);
    case Refusal::NotPlainFile:
        return QStringLiteral("\"%1\" nėra paprastas failas: į jį rašyti negalima.").arg(name);
    case Refusal::EngineFile:
        return QStringLiteral("\"%1\" yra duomenų bazės failas: į jį rašyti negalima.").arg(name);
    case Refusal::SettingsFile:
        return QStringLiteral("\"%1\" yra programos nustatymų failas: į jį rašyti negalima.").arg(name);
    }
    return QString();
}

// Stored as an absolute path, so a later change of the current folder does not matter; registering
// a file twice has no effect.
void protectSettingsFile(const QString &path) {
    if (path.isEmpty())
        return;
    Protected &p = protectedFiles();
    QMutexLocker lock(&p.mutex);
    p.paths.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// ---------------------------------------------------------------- OutputFile

struct OutputFile::Impl {
    QString target;
    QString resolved;
    QFileDevice::Permissions newPermissions;
    // Not empty exactly while there is a temporary file to remove. It must be cleared after a
    // rename, since the name is then no longer ours to unlink.
    QString temp;
    QFile file;
    QString error;
    Refusal refusal = Refusal::None;
    bool targetExists = false;
    bool writeFailed_ = false;  // a short write: the file is never put in place
    int systemError = 0;

    void fail(const QString &text, int err = 0) {
        error = text;
        systemError = err;
    }
    // May be called at any time, also twice. It leaves the error alone, but closing and unlinking
    // can change errno, so callers save that first.
    void removeTemp() {
        if (file.isOpen())
            file.close();
        if (!temp.isEmpty())
            ::unlink(QFile::encodeName(temp).constData());
        temp.clear();
    }
    QString writeFailed(const QString &why) const {
        return QStringLiteral("Nepavyko įrašyti failo \"%1\" (%2).").arg(QDir::toNativeSeparators(target), why);
    }
};

OutputFile::OutputFile(const QString &target, QFileDevice::Permissions newFilePermissions)
    : d(std::make_unique<Impl>()) {
    d->target = target;
    d->newPermissions = newFilePermissions;
}

OutputFile::~OutputFile() { d->removeTemp(); }

bool OutputFile::open() {
    // Opening again drops an unfinished earlier attempt.
    d->removeTemp();
    d->error.clear();
    d->writeFailed_ = false;
    d->refusal = checkTarget(d->target);
    if (d->refusal != Refusal::None) {
        d->fail(refusalText(d->refusal, d->target));
        return false;
    }
    d->resolved = resolvedTarget(d->target);
    const QFileInfo info(d->resolved);
    // In the target's own folder, because rename and link work only within one file system. For
    // "report.csv" the pattern is ".report.csv.XXXXXX".
    QByteArray pattern = QFile::encodeName(QDir(info.absolutePath()).filePath(
        QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        d->fail(QStringLiteral("Negaliu sukurti failo \"%1\".").arg(QDir::toNativeSeparators(d->target)), err);
        return false;
    }
    // mkostemp has put the real name into the pattern in place of the X's.
    d->temp = QFile::decodeName(pattern);
    // Unless told otherwise, an existing target keeps its permissions and a
    // new one gets the user's.
    struct stat st;
    // Permissions asked for win, even over those of an existing target; then come the target's
    // own, then the user's default. Only the six flags tested below count: ReadOwner with
    // WriteOwner gives 0600.
    mode_t mode = userDefaultMode();
    if (!d->newPermissions && ::stat(QFile::encodeName(d->resolved).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else if (d->newPermissions) {
        mode = 0;
        const auto p = d->newPermissions;
        if (p & QFileDevice::ReadOwner) mode |= S_IRUSR;
        if (p & QFileDevice::WriteOwner) mode |= S_IWUSR;
        if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
        if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
        if (p & QFileDevice::ReadOther) mode |= S_IROTH;
        if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
    }
    ::fchmod(fd, mode);
    if (!d->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        d->removeTemp();
        d->fail(QStringLiteral("Negaliu sukurti failo \"%1\".").arg(QDir::toNativeSeparators(d->target)));
        return false;
    }
    return true;
}

// Bytes written straight to the device bypass write(); commit() finds their failure in the file's
// error state while the file is still open.
QIODevice *OutputFile::device() { return &d->file; }

QString OutputFile::tempPath() const { return d->temp; }

// Success may only mean that the bytes are buffered; commit() has the final word. One short write
// bars the commit until the next open().
bool OutputFile::write(const QByteArray &bytes) {
    if (!d->file.isOpen()) {
        if (d->error.isEmpty())
            d->fail(d->writeFailed(QStringLiteral("failas neatidarytas")));
        return false;
    }
    if (d->file.write(bytes) != bytes.size()) {
        const int err = errno;
        d->writeFailed_ = true;
        d->fail(d->writeFailed(d->file.error() != QFileDevice::NoError ? d->file.errorString() : errorText(err)), err);
        return false;
    }
    return true;
}

// After a failure the temporary file is gone, so another try starts with open(). A second commit
// after a successful one returns false as well.
bool OutputFile::commit(bool keepExisting) {
    if (d->temp.isEmpty()) {
        if (d->error.isEmpty())
            d->fail(d->writeFailed(QStringLiteral("failas neatidarytas")));
        return false;
    }
    const QByteArray temp = QFile::encodeName(d->temp);
    if (d->writeFailed_) {
        d->removeTemp();
        return false;  // the message of the failed write stays
    }
    if (d->file.isOpen()) {
        // A full disk shows here at the latest, in the flush of the buffer.
        if (!d->file.flush() || d->file.error() != QFileDevice::NoError) {
            const QString why = d->file.errorString();
            d->removeTemp();
            d->fail(d->writeFailed(why));
            return false;
        }
        d->file.close();
    }
    // What another writer put there by name, and what we wrote: on disk
    // before it takes the place of an older file.
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved before close and unlink can overwrite it.
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        d->removeTemp();
        d->fail(d->writeFailed(errorText(err)), err);
        return false;
    }
    ::close(fd);
    // The target may have changed since open().
    const Refusal again = checkTarget(d->target);
    // A relative target is resolved anew: "out.csv" opened in /a no longer matches once the
    // current folder is /b, and is refused.
    if (again != Refusal::None || resolvedTarget(d->target) != d->resolved) {
        d->refusal = again == Refusal::None ? Refusal::NotPlainFile : again;
        d->removeTemp();
        d->fail(refusalText(d->refusal, d->target));
        return false;
    }
    const QByteArray target = QFile::encodeName(d->resolved);
    if (keepExisting) {
        // link() fails when the name exists: nothing is replaced. A file
        // system without links gets a check and a rename instead.
        int rc = ::link(temp.constData(), target.constData());
        int err = rc == 0 ? 0 : errno;
        if (rc != 0 && (err == EPERM || err == EOPNOTSUPP || err == EXDEV)) {
            struct stat st;
            if (::lstat(target.constData(), &st) == 0) {
                // rc stays non-zero, so this goes on to the failure branch below, just as when
                // link() itself finds the name taken.
                err = EEXIST;
            } else if (::rename(temp.constData(), target.constData()) == 0) {
                d->temp.clear();
                return true;
            } else {
                err = errno;
            }
        }
        if (rc != 0) {
            d->removeTemp();
            d->targetExists = err == EEXIST;
            d->fail(d->targetExists ? QStringLiteral("Failas \"%1\" jau yra.").arg(QDir::toNativeSeparators(d->target))
                                    : d->writeFailed(errorText(err)),
                    err);
            return false;
        }
        // After link() the file has two names; removing the temporary one leaves the target whole.
        d->removeTemp();
        return true;
    }
    // rename replaces an older target in one step: other programs see either the old file or the
    // new one.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        d->removeTemp();
        d->fail(d->writeFailed(errorText(err)), err);
        return false;
    }
    d->temp.clear();
    return true;
}

void OutputFile::cancel() { d->removeTemp(); }

QString OutputFile::target() const { return d->target; }
QString OutputFile::errorString() const { return d->error; }
Refusal OutputFile::refusal() const { return d->refusal; }
int OutputFile::systemError() const { return d->systemError; }
// A refusal keeps its full text; otherwise the system's bare reason is preferred, for callers that
// name the file themselves.
QString OutputFile::reason() const {
    if (d->refusal != Refusal::None)
        return d->error;
    return d->systemError ? errorText(d->systemError) : d->error;
}
bool OutputFile::targetExists() const { return d->targetExists; }

// Stops at the first step that fails; the destructor then removes what is left of the temporary
// file. On success *error is not touched.
bool writeFile(const QString &target, const QByteArray &bytes, QString *error,
               QFileDevice::Permissions permissions) {
    OutputFile out(target, permissions);
    const bool ok = out.open() && out.write(bytes) && out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

}  // namespace output
