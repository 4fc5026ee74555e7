// The memory an import takes of a wrong file: another program's log of 32 MB
// (or as many MB as given), under the bound of outside files, handed to the
// Alna, estimate, sales CSV, Auksas and DVT imports. Each runs in a process
// of its own, so that each peak is its own, and prints its seconds and the
// peak memory it added to what the process held before it; a peak above the
// bound (four times the file, once read and decoded, plus 64 MB) fails the
// bench. The file must stop early with the importers' one message.
//   bench_wrong_file_bench [megabytes]
//   bench_wrong_file_bench <megabytes> <run> <file> <folder>   (one run)
#include "bench/bench_database.h"

#include "core/big_buffer.h"
#include "core/session_state.h"
#include "exchange/imports/alna_import.h"
#include "exchange/imports/auksas_import.h"
#include "exchange/imports/dvt_records.h"
#include "exchange/imports/estimate_text.h"
#include "exchange/imports/sales_csv.h"
#include "platform/db/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Run {
    const char *name;
    // The import's one message for the file (empty: it did not stop).
    std::function<QString(const QString &data, const QString &work, const QString &pdb, const QString &file)> run;
};

const std::vector<Run> kRuns = {
    {"alna",
     [](const QString &data, const QString &work, const QString &pdb, const QString &file) {
         exchange::AlnaImport alna(data, work);
         const exchange::AlnaRun r = alna.ImportuotiButtonClick(pdb, file, QStringLiteral("1"), QStringLiteral("2410"),
                                                                exchange::AlnaImport::All);
         return r.report.stopped() ? r.stop : QString();
     }},
    {"estimate",
     [](const QString &data, const QString &, const QString &, const QString &file) {
         exchange::EstimateImportOptions o;
         o.date = QStringLiteral("2024.01.31");
         o.decimalSeparator = QLatin1Char('.');
         return exchange::ImportEstimateText(data, file, o).fileError;
     }},
    {"sales-csv",
     [](const QString &data, const QString &, const QString &pdb, const QString &file) {
         exchange::SalesCsvOptions o;
         o.decimalSeparator = QLatin1Char('.');
         const exchange::SalesCsvResult r = exchange::ImportSalesCsv(data, pdb, file, o);
         return r.report.stopped() ? r.fileError : QString();
     }},
    {"auksas",
     [](const QString &data, const QString &work, const QString &pdb, const QString &file) {
         exchange::AuksasImport auksas(data, work);
         const exchange::AuksasRun r = auksas.ImportuotiButtonClick(pdb, file, QStringLiteral("2410"));
         return r.report.stopped() ? r.stop : QString();
     }},
    {"dvt",
     [](const QString &data, const QString &, const QString &, const QString &file) {
         return exchange::ImportDvtClientsAndRecords(data, file).fileError;
     }},
};

// Another program's log of about `megabytes` MB.
void writeWrongFile(const QString &path, int megabytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    const qint64 size = qint64(megabytes) * 1024 * 1024;
    QByteArray chunk;
    for (int i = 0; chunk.size() < 1024 * 1024; ++i)
        chunk += QByteArrayLiteral("2024-03-05 10:00:01,123 INFO [main] request ") + QByteArray::number(i) +
                 QByteArrayLiteral(" served; bytes=4096; status=200\r\n");
    for (qint64 written = 0; written < size; written += chunk.size()) f.write(chunk);
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    const int megabytes = args.size() > 1 ? args[1].toInt() : 32;
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: %s [megabytes]\n", argv[0]);
        return 2;
    }
    if (args.size() == 5) {  // one run, in a process of its own
        const Run &r = kRuns.at(size_t(args[2].toInt()));
        const QString root = args[4];
        core::setProgramFolder(root);
        const QString pdb = QDir(root).filePath(QStringLiteral("Imone.pdb"));
        const QString data = ini::IniFile(pdb).readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"));
        QTemporaryDir work;
        core::session().dataFolder = data;
        core::session().workFolder = work.path();
        core::session().pdbPath = pdb;
        db::setScratchFolder(work.path());
        core::ScriptedPrompter quiet;
        core::setPrompter(&quiet);
        const long before = peakKilobytes();
        QElapsedTimer clock;
        clock.start();
        const QString said = r.run(data, work.path(), pdb, args[3]);
        std::printf("%s: %.2f s, peak memory %.0f MB over %.0f MB, %s\n", r.name, clock.nsecsElapsed() / 1e9,
                    (peakKilobytes() - before) / 1024.0, before / 1024.0,
                    said.isEmpty() ? "not stopped" : qPrintable(said));
        return said.isEmpty() ? 1 : 0;
    }
    QTemporaryDir root;
    {
        core::ScriptedPrompter quiet;
        const QString data = bench::CreateCompanyInProgramFolder(root.path(), quiet);
        // The accounts the imports are given, so that each reads the file.
        auto chart = bench::OpenTable(data, "SASK.DB");
        for (const char *account : {"2410", exchange::kEstimateDebitAccount})
            if (!chart->findKey({QString::fromLatin1(account)}))
                bench::AppendRow(*chart, {{"BSASK", QString::fromLatin1(account)}, {"SAPAV", QString::fromLatin1(account)}});
    }
    const QString file = QDir(root.path()).filePath(QStringLiteral("log.txt"));
    writeWrongFile(file, megabytes);
    const double boundMb = 4.0 * megabytes + 64;
    int failed = 0;
    for (size_t i = 0; i < kRuns.size(); ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(),
                {QString::number(megabytes), QString::number(i), file, root.path()});
        p.waitForFinished(-1);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        std::printf("%s\n", qPrintable(out));
        const int at = out.indexOf(QStringLiteral("peak memory "));
        const double peak = at < 0 ? 1e9 : out.mid(at + 12).section(QLatin1Char(' '), 0, 0).toDouble();
        if (p.exitCode() != 0 || peak > boundMb) {
            std::printf("  %s: over the bound of %.0f MB or not stopped\n", kRuns[i].name, boundMb);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
