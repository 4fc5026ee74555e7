// The main() of the report benchmarks over a generated company:
//   bench_<name> <folder> [make | time [times [words]] | mem <run>]
//   bench_<name> check
// "make" generates the company in the folder; "time" runs every report in
// this process, each three times (or as many as given), and prints the
// median and the best beside the load average (only the runs whose name
// holds the words, when given); "mem <run>" one of them and
// prints its peak memory (getrusage). Without a command: make when missing,
// then each run in a process of its own, so that each peak is its own. A run
// that writes works on a copy of the company's data, so every run starts
// from the same company. "check" is the self-check scripts/test runs: a small
// company (TARVEL_BENCH_SMALL) in a temporary folder, each run once in a
// process of its own, which must pass its checks, then once more with a row
// of its data changed before its raw reference (TARVEL_BENCH_FAULT,
// process_median.h), which must fail them.
#pragma once

#include "bench/process_median.h"

#include "core/big_buffer.h"
#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

struct ReportRun {
    const char *name;
    std::function<void(const QString &data, const QString &work)> run;
    bool writes = false;  // runs on a copy of the data
    // Its figures are checked against a raw reference (the self-check
    // expects a changed row to fail it); false: only its output's presence.
    bool checksFigures = true;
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
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <folder> [make | time | mem <run>] | check\n", argv[0]);
        return 2;
    }
    if (args[1] == QLatin1String("check")) {
        std::vector<QString> names;
        std::vector<bool> figures;
        for (const ReportRun &r : runs) {
            names.push_back(QString::fromUtf8(r.name));
            figures.push_back(r.checksFigures);
        }
        return SelfCheck(app.applicationFilePath(), make, names, figures, [](const QString &root, int i) {
            return QStringList{root, QStringLiteral("mem"), QString::number(i)};
        });
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString command = args.value(2);
    // Returns the run's seconds.
    const auto runOne = [&](int index, bool memory) {
        const ReportRun &r = runs.at(size_t(index));
        QString data = ReportDataFolder(root);
        QTemporaryDir work;
        QTemporaryDir copy;
        // The self-check's changed row goes to a copy too.
        if (r.writes || qEnvironmentVariableIsSet("TARVEL_BENCH_FAULT")) {
            const QString into = QDir(copy.path()).filePath(QStringLiteral("data"));
            QDir().mkpath(into);
            db::Folder::snapshot(data, QDir(into).filePath(db::Folder::catalogFileName()));
            data = into;
        }
        core::session().dataFolder = data;
        core::session().workFolder = work.path();
        db::setScratchFolder(core::session().workFolder);
        if (setUp) setUp();
        const long before = PeakKilobytes();
        QElapsedTimer clock;
        clock.start();
        r.run(data, work.path());
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%s: %.2f s", r.name, seconds);
        if (memory)
            std::printf(", peak memory %.0f MB (%.0f MB at start)", PeakKilobytes() / 1024.0, before / 1024.0);
        std::printf("\n");
        return seconds;
    };
    int rc = 0;
    if (command == QLatin1String("make")) {
        rc = make(root);
    } else if (command == QLatin1String("time")) {
        const int times = std::max(1, args.value(3, QStringLiteral("3")).toInt());
        const QString only = args.value(4);
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) == 3)
            std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
        for (int i = 0; i < int(runs.size()); ++i) {
            if (!QString::fromUtf8(runs[size_t(i)].name).contains(only))
                continue;
            std::vector<double> seconds;
            for (int k = 0; k < times; ++k)
                seconds.push_back(runOne(i, false));
            std::sort(seconds.begin(), seconds.end());
            std::printf("%s: median %.2f s, best %.2f s of %d\n", runs[size_t(i)].name, seconds[seconds.size() / 2],
                        seconds.front(), times);
        }
    } else if (command == QLatin1String("mem")) {
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) == 3)
            std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
        runOne(args.value(3).toInt(), true);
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
