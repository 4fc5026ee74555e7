/*
 * Runs the system URL opener against small shell scripts in place of desktop programs. The
 * fixture's opener script leaves its arguments in a file of a temporary directory, and a second
 * script answers which program handles the link; a test calls openUrl and then looks for that
 * file. Environment variables belong to the whole process, so the fixture saves and restores them.
 * The last test swaps the process-wide opener for a recorder.
 */
#include "platform/process/url_opener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using process::OpenResult;

namespace {

// A stand-in program: writes its arguments, one a line, to out.
QString writeProgram(const QTemporaryDir &dir, const QString &name, const QByteArray &body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Without the execute bit the script could not be started.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

class UrlOpening : public ::testing::Test {
protected:
    void SetUp() override {
        saved_[0] = qgetenv("DISPLAY");
        saved_[1] = qgetenv("WAYLAND_DISPLAY");
        saved_[2] = qgetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", ":99");
        qunsetenv("QT_QPA_PLATFORM");
        out_ = dir_.filePath(QStringLiteral("args.txt"));
        // The script writes under a temporary name and then renames, so a reader polling for
        // args.txt cannot catch half of the output. Each argument gets its own line: a link split
        // in two would show as two lines.
        opener_ = writeProgram(dir_, QStringLiteral("opener"),
                               "printf '%s\\n' \"$@\" > \"" + out_.toUtf8() + ".tmp\" && mv \"" + out_.toUtf8() +
                                   ".tmp\" \"" + out_.toUtf8() + "\"\n");
    }
    void TearDown() override {
        const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        // qgetenv gives an empty value for a variable that is not set, so an empty one is unset
        // again. The names stand in the order SetUp filled saved_.
        for (int i = 0; i < 3; ++i)
            if (saved_[i].isEmpty()) qunsetenv(names[i]); else qputenv(names[i], saved_[i]);
    }
    QString waitForArguments() {
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(out_) && !deadline.hasExpired()) QThread::msleep(10);
        QFile f(out_);
        // The marker tells a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<not run>");
    }
    QTemporaryDir dir_;
    QString out_, opener_;
    QByteArray saved_[3];
};

// The link reaches the opener as one argument, whatever it holds.
TEST_F(UrlOpening, TheLinkIsOneArgument) {
    const QString query = writeProgram(dir_, QStringLiteral("query"), "echo mail.desktop\n");
    process::SystemUrlOpener system(opener_, query);
    // A shell that parsed this text would end the command at the semicolon and run both
    // substitutions.
    const QString url = QStringLiteral("mailto:a@b.lt,c%20d@e.lt;$(touch pwned)`id`");
    ASSERT_EQ(system.openUrl(url), OpenResult::Opened);
    EXPECT_EQ(waitForArguments(), url + u'\n');
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("pwned"))));
}

TEST_F(UrlOpening, WhatOpensNothing) {
    const QString none = writeProgram(dir_, QStringLiteral("none"), "exit 0\n");
    const QString known = writeProgram(dir_, QStringLiteral("known"), "echo mail.desktop\n");
    struct Case {
        const char *name;
        QString url, opener, query;
        bool display;
        OpenResult result;
    } cases[] = {
        {"no program for the scheme", "mailto:a@b.lt", opener_, none, true, OpenResult::NoHandler},
        {"no opener", "mailto:a@b.lt", dir_.filePath("nera"), known, true, OpenResult::NoHandler},
        {"no display", "mailto:a@b.lt", opener_, known, false, OpenResult::NoDisplay},
        {"no scheme", "-a@b.lt", opener_, known, true, OpenResult::Failed},
        {"empty", "", opener_, known, true, OpenResult::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display) qputenv("DISPLAY", ":99"); else qunsetenv("DISPLAY");
        // Cleared for every case, so that only DISPLAY decides whether there is a display.
        qunsetenv("WAYLAND_DISPLAY");
        process::SystemUrlOpener system(c.opener, c.query);
        EXPECT_EQ(system.openUrl(c.url), c.result);
    }
    // An opener started by mistake gets a moment to leave its file; one check serves the whole
    // table, since the cases share out_.
    QThread::msleep(50);
    EXPECT_FALSE(QFileInfo::exists(out_));
}

TEST(UrlOpener, RecorderStandsInAndGoesAway) {
    process::UrlOpener *system = &process::urlOpener();
    // Declared outside the inner block, so it outlives the scope that points to it and its urls
    // can be read afterwards.
    process::RecordingUrlOpener recorder;
    recorder.result = OpenResult::NoHandler;
    {
        process::ScopedUrlOpener scoped(&recorder);
        EXPECT_EQ(process::urlOpener().openUrl(QStringLiteral("mailto:x@y.lt")), OpenResult::NoHandler);
    }
    EXPECT_EQ(&process::urlOpener(), system);
    EXPECT_EQ(recorder.urls, std::vector<QString>{QStringLiteral("mailto:x@y.lt")});
}

}  // namespace
