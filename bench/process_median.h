// The runs of a report bench (report_bench_main.h), each timed several times
// in a process of its own, so that no run finds another's pages in memory:
//   bench_<name> <folder> median [times [words]]
// runs "<bench> <folder> mem <i>" `times` times (3 when not given) for each
// run whose name holds the words and prints, per run, the seconds of each
// process (what the run timed itself, "  time <seconds> s", PrintTime, or
// else its whole run), their median, the median of the raw reference the run printed
// ("  raw <seconds> s", PrintRaw), their ratio, the highest peak memory and
// the load average before and after. A run checks its own output (Require):
// a run whose output is empty or wrong ends its process with a failure, and
// the bench then ends with one.
#pragma once

#include "platform/db/engine.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// The self-check (`bench_<name> check`, report_bench_main.h): with
// TARVEL_BENCH_SMALL set a bench makes its company small enough for seconds;
// with TARVEL_BENCH_FAULT set the bench's row change (FaultChange) is made
// once on the run's data (a copy), after the report and before its raw
// reference, so that the report's figures and the raw ones must differ and
// the run must end with a failure.
inline bool SmallCompany() { return qEnvironmentVariableIsSet("TARVEL_BENCH_SMALL"); }
inline int Sized(int full, int small) { return SmallCompany() ? small : full; }
inline std::function<void(const QString &data)> &FaultChange() {
    static std::function<void(const QString &)> change;
    return change;
}
// Where a run turns from its report to its raw reference.
inline void BeforeRaw(const QString &data) {
    static bool made = false;
    if (made || !qEnvironmentVariableIsSet("TARVEL_BENCH_FAULT") || !FaultChange())
        return;
    made = true;
    FaultChange()(data);
}

// The self-check of a bench: its company made small in a temporary folder
// (make, with TARVEL_BENCH_SMALL), then each run once in a process of its
// own (child(root, run) its arguments), which must end well, and once more
// with TARVEL_BENCH_FAULT, which must end with a failed check (exit 3),
// unless the run checks no figure. Returns 0 when every run did so.
inline int SelfCheck(const QString &program, const std::function<int(const QString &root)> &make,
                     const std::vector<QString> &names, const std::vector<bool> &figures,
                     const std::function<QStringList(const QString &root, int run)> &child) {
    QTemporaryDir folder;
    const QString root = folder.path();
    qputenv("TARVEL_BENCH_SMALL", "1");
    int rc = make(root);
    db::shutdown();
    for (int i = 0; i < int(names.size()) && rc == 0; ++i) {
        for (const bool fault : {false, true}) {
            if (fault && !figures[size_t(i)]) {
                std::printf("checks its output, no figure: %s\n", qPrintable(names[size_t(i)]));
                continue;
            }
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (fault)
                env.insert(QStringLiteral("TARVEL_BENCH_FAULT"), QStringLiteral("1"));
            // A failed check ends the run at once, past its temporary
            // folders' clean-up: they go inside this one.
            env.insert(QStringLiteral("TMPDIR"), root);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(program, child(root, i));
            p.waitForFinished(-1);
            const QByteArray out = p.readAll();
            const bool normal = p.exitStatus() == QProcess::NormalExit;
            if (fault ? normal && p.exitCode() == 3 : normal && p.exitCode() == 0) {
                std::printf("%s %s\n", fault ? "fails on a changed row:" : "passes:", qPrintable(names[size_t(i)]));
                continue;
            }
            std::printf("%s\nSELF-CHECK FAILED: %s %s\n", out.constData(), qPrintable(names[size_t(i)]),
                        fault ? "did not fail on a changed row" : "did not pass");
            rc = 1;
        }
    }
    return rc;
}

// The raw reference of a run, read back by the median.
inline void PrintRaw(double seconds) { std::printf("  raw %.3f s\n", seconds); }
// The values (numbers) of a raw aggregate, run after the self-check's
// change (BeforeRaw), its time printed (PrintRaw). sql is made then: the
// change may attach the folder anew, under another name.
inline std::vector<double> RawValues(const QString &folder, const std::function<QString()> &sql) {
    BeforeRaw(folder);
    QElapsedTimer clock;
    clock.start();
    db::Query q(folder);
    q.prepare(sql());
    q.exec();
    std::vector<double> values;
    for (int c = 0; c < q.fieldCount(); ++c)
        values.push_back(q.real(c));
    PrintRaw(clock.nsecsElapsed() / 1e9);
    return values;
}

// A report's cell ("1 234.56" or "1 234,56") as a number.
inline double CellNumber(QString text) {
    text.remove(u' ');
    return text.replace(u',', u'.').toDouble();
}

// The time of the work a run measures itself (without its checks and raw
// reference); the median takes it instead of the process's whole run.
inline void PrintTime(double seconds) { std::printf("  time %.3f s\n", seconds); }

// Ends the run's process with a failure when its output is not what it must be.
inline void Require(bool ok, const char *what) {
    if (ok)
        return;
    std::printf("  OUTPUT CHECK FAILED: %s\n", what);
    std::fflush(stdout);
    std::_Exit(3);
}

inline QString LoadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("?");
    return QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

// names: the runs' names in the bench's order. Returns 0 when every process ended well.
inline int MedianOfProcesses(const QString &program, const QString &root, const std::vector<QString> &names,
                             int times, const QString &only) {
    const QRegularExpression seconds(QStringLiteral(": ([0-9.]+) s, peak memory ([0-9.]+) MB"));
    const QRegularExpression raw(QStringLiteral("^  raw ([0-9.]+) s"));
    const QRegularExpression own(QStringLiteral("^  time ([0-9.]+) s"));
    int failed = 0;
    std::printf("load average %s\n", qPrintable(LoadAverage()));
    for (int i = 0; i < int(names.size()); ++i) {
        if (!names[size_t(i)].contains(only))
            continue;
        const QString before = LoadAverage();
        std::vector<double> runs, raws;
        double peak = 0;
        QStringList shown;
        for (int k = 0; k < times; ++k) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(program, {root, QStringLiteral("mem"), QString::number(i)});
            p.waitForFinished(-1);
            const QStringList lines = QString::fromUtf8(p.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (k == 0)
                shown = lines;
            std::optional<double> whole, timed;
            for (const QString &l : lines) {
                const QRegularExpressionMatch m = seconds.match(l);
                if (l.startsWith(names[size_t(i)]) && m.hasMatch()) {
                    whole = m.captured(1).toDouble();
                    peak = std::max(peak, m.captured(2).toDouble());
                }
                const QRegularExpressionMatch t = own.match(l);
                if (t.hasMatch())
                    timed = t.captured(1).toDouble();
                const QRegularExpressionMatch r = raw.match(l);
                if (r.hasMatch())
                    raws.push_back(r.captured(1).toDouble());
            }
            if (timed || whole)
                runs.push_back(timed ? *timed : *whole);
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                ++failed;
                std::printf("%s\n  process %d FAILED (exit %d)\n", qPrintable(lines.join(u'\n')), k + 1, p.exitCode());
            }
        }
        for (const QString &l : shown)
            std::printf("  | %s\n", qPrintable(l));
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        std::sort(raws.begin(), raws.end());
        const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        const double rawMedian = raws.empty() ? 0 : raws[raws.size() / 2];
        QStringList each;
        for (double s : runs)
            each << QString::number(s, 'f', 2);
        std::printf("%s: median %.2f s (%s)", qPrintable(names[size_t(i)]), median, qPrintable(each.join(QStringLiteral(", "))));
        if (rawMedian > 0)
            std::printf(", raw median %.3f s, ratio %.1f", rawMedian, median / rawMedian);
        std::printf(", peak memory %.0f MB, load %s -> %s\n", peak, qPrintable(before), qPrintable(LoadAverage()));
    }
    return failed == 0 ? 0 : 1;
}

// The command line's "median [times [words]]" for a bench's runs; -1 when
// the command is another.
template <typename Runs>
int MedianCommand(int argc, char **argv, const Runs &runs) {
    if (argc < 3 || QString::fromLocal8Bit(argv[2]) != QLatin1String("median"))
        return -1;
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<QString> names;
    for (const auto &r : runs)
        names.push_back(QString::fromUtf8(r.name));
    const QStringList args = app.arguments();
    return MedianOfProcesses(app.applicationFilePath(), args.at(1), names,
                             std::max(1, args.value(3, QStringLiteral("3")).toInt()), args.value(4));
}

}  // namespace bench
