// Opening a link (a "mailto:" address, a web page) with the desktop's
// program for its scheme. The link goes to the opener as one argument,
// never through a shell. Tests install a recording opener.
#pragma once

#include "platform/process/launcher.h"

#include <QString>

#include <vector>

namespace process {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the link to the desktop's program, without waiting. A link
    // without a scheme is Failed.
    virtual OpenResult openUrl(const QString &url) = 0;
};

// The opener in force: the system one unless a test installed another.
UrlOpener &urlOpener();
// Installs an opener and returns the previous one; null puts the system one
// back. The caller keeps ownership.
UrlOpener *setUrlOpener(UrlOpener *opener);

// Through xdg-open, after asking xdg-mime whether a program is known for the
// link's scheme (x-scheme-handler/<scheme>). The two programs can be named
// otherwise (tests).
class SystemUrlOpener : public UrlOpener {
public:
    explicit SystemUrlOpener(const QString &opener = QStringLiteral("xdg-open"),
                             const QString &query = QStringLiteral("xdg-mime"));
    OpenResult openUrl(const QString &url) override;

private:
    QString opener_;
    QString query_;
};

// Records every link and answers with the result set beforehand.
class RecordingUrlOpener : public UrlOpener {
public:
    OpenResult openUrl(const QString &url) override;
    OpenResult result = OpenResult::Opened;
    std::vector<QString> urls;
};

// Installs an opener for the lifetime of the object.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener *opener) : previous_(setUrlOpener(opener)) {}
    ~ScopedUrlOpener() { setUrlOpener(previous_); }
    ScopedUrlOpener(const ScopedUrlOpener &) = delete;
    ScopedUrlOpener &operator=(const ScopedUrlOpener &) = delete;

private:
    UrlOpener *previous_;
};

}  // namespace process
