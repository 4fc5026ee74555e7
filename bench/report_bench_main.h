// The main() of the report benchmarks over a generated company:
//   bench_<name> <folder> [make | time | mem <run>]
// "make" generates the company in the folder; "time" runs every report in
// this process; "mem <run>" one of them and prints its peak memory
// (getrusage). Without a command: make when missing, then each run in a
// process of its own, so that each peak is its own.
#pragma once

#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct ReportRun {
    const char *name;
    std::function<void(const QString &data, const QString &work)> run;
};

inline long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The data folder of the company "Imone" made in the root.
inline QString ReportDataFolder(const QString &root) {
    return ini::IniFile(QDir(root).filePath(QStringLiteral("Imone.pdb")))
        .readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"));
}

// setUp prepares the session's settings before a run.
inline int ReportBenchMain(int argc, char **argv, const std::vector<ReportRun> &runs,
                           const std::function<int(const QString &root)> &make,
                           const std::function<void()> &setUp = {}) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <folder> [make | time | mem <run>]\n", argv[0]);
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString command = args.value(2);
    const auto runOne = [&](int index, bool memory) {
        const QString data = ReportDataFolder(root);
        QTemporaryDir work;
        core::session().dataFolder = data;
        core::session().workFolder = work.path();
        if (setUp) setUp();
        const ReportRun &r = runs.at(size_t(index));
        const long before = PeakKilobytes();
        QElapsedTimer clock;
        clock.start();
        r.run(data, work.path());
        std::printf("%s: %.2f s", r.name, clock.nsecsElapsed() / 1e9);
        if (memory)
            std::printf(", peak memory %.0f MB (%.0f MB at start)", PeakKilobytes() / 1024.0, before / 1024.0);
        std::printf("\n");
        return 0;
    };
    int rc = 0;
    if (command == QLatin1String("make")) {
        rc = make(root);
    } else if (command == QLatin1String("time")) {
        for (int i = 0; i < int(runs.size()) && rc == 0; ++i) rc = runOne(i, false);
    } else if (command == QLatin1String("mem")) {
        rc = runOne(args.value(3).toInt(), true);
    } else if (command.isEmpty()) {
        if (!QFile::exists(QDir(root).filePath(QStringLiteral("Imone.pdb")))) rc = make(root);
        db::shutdown();
        for (int i = 0; i < int(runs.size()) && rc == 0; ++i) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(app.applicationFilePath(), {root, QStringLiteral("mem"), QString::number(i)});
            p.waitForFinished(-1);
            rc = p.exitCode();
        }
        return rc;
    } else {
        std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
        rc = 2;
    }
    db::shutdown();
    return rc;
}

}  // namespace bench
