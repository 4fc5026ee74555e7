#include "platform/process/url_opener.h"

#include "platform/process/handler_query.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace process {
namespace {

SystemUrlOpener g_systemUrlOpener;
UrlOpener *g_urlOpener = nullptr;

// The program's path; empty when there is no such executable.
QString findProgram(const QString &name) {
    if (!name.contains(u'/')) return QStandardPaths::findExecutable(name);
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// The scheme of an RFC 3986 link ("mailto"); empty when it has none, so no
// argument can start with '-' and be read as an option.
QString linkScheme(const QString &url) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(url);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

}  // namespace

UrlOpener &urlOpener() { return g_urlOpener ? *g_urlOpener : g_systemUrlOpener; }

UrlOpener *setUrlOpener(UrlOpener *opener) {
    UrlOpener *previous = g_urlOpener;
    g_urlOpener = opener;
    return previous;
}

SystemUrlOpener::SystemUrlOpener(const QString &opener, const QString &query) : opener_(opener), query_(query) {}

OpenResult SystemUrlOpener::openUrl(const QString &url) {
    const QString scheme = linkScheme(url);
    if (scheme.isEmpty()) return OpenResult::Failed;
    if (!SystemLauncher::displayAvailable()) return OpenResult::NoDisplay;
    const QString opener = findProgram(opener_);
    if (opener.isEmpty() ||
        !detail::defaultHandlerKnown(findProgram(query_), QStringLiteral("x-scheme-handler/") + scheme))
        return OpenResult::NoHandler;
    return QProcess::startDetached(opener, {url}) ? OpenResult::Opened : OpenResult::Failed;
}

OpenResult RecordingUrlOpener::openUrl(const QString &url) {
    urls.push_back(url);
    return result;
}

}  // namespace process
