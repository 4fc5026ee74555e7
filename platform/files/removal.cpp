#include "platform/files/removal.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// Deeper than any folder the program makes; a deeper tree is left standing
// rather than held open level by level.
constexpr int kMaxDepth = 128;

bool removeEntry(int folder, const char *name, int depth, Reach reach);

// Empties the folder open as `fd` (closed here) through its handle: names
// inside are resolved against it, never against a path a link could divert.
bool emptyOpenFolder(int fd, int depth, Reach reach) {
    if (depth > kMaxDepth) {
        ::close(fd);
        return false;
    }
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    bool ok = true;
    for (const std::string &name : names)
        ok = removeEntry(::dirfd(d), name.c_str(), depth, reach) && ok;
    ::closedir(d);
    return ok;
}

// Unlinks the entry; only a real folder is opened (without following a
// link), emptied and removed. One found changed meanwhile (a folder become a
// link) is tried once more by its name.
bool removeEntry(int folder, const char *name, int depth, Reach reach) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) return true;
        if (errno != EISDIR && errno != EPERM) return false;
        if (reach == Reach::FilesOnly && depth > 0) return false;
        const int sub = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            if (errno == ENOENT) return true;
            if (errno == ELOOP || errno == ENOTDIR) continue;
            return false;
        }
        const bool emptied = emptyOpenFolder(sub, depth + 1, reach);
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return emptied;
        return false;
    }
    return false;
}

}  // namespace

bool RemoveTree(const QString &path, Reach reach) {
    if (path.trimmed().isEmpty()) return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString name = clean.mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == u"." || name == u"..") return false;
    const QString parent = slash == 0 ? QStringLiteral("/") : clean.left(slash);
    // The folder holding the name may itself be reached through a link (the
    // user's cache folder may be one); the name never is.
    const int at = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return errno == ENOENT;
    const bool ok = removeEntry(at, QFile::encodeName(name).constData(), 0, reach);
    ::close(at);
    return ok;
}

bool EmptyFolder(const QString &path) {
    if (path.trimmed().isEmpty()) return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    return emptyOpenFolder(fd, 0, Reach::Whole);
}

TemporaryFolder::TemporaryFolder(const QString &templatePath) {
    QByteArray name = QFile::encodeName(QDir::cleanPath(templatePath));
    if (!name.endsWith("XXXXXX")) name += "-XXXXXX";
    if (::mkdtemp(name.data())) path_ = QFile::decodeName(name);
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.isEmpty()) RemoveTree(path_);
}

}  // namespace files
