// Backup of a catalog of a million rows: the consistent snapshot, the archive
// at the fastest compression, and the restore (extract, check, one-step swap).
// Figures in MB/s of the catalog file.
#include "platform/archive/backup_file.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/support/table_defs.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 1000000;

// The catalog and the paths that all the benchmarks share. They also share the files: the snapshot
// made by one is archived by the next, and that archive is then restored.
struct Data {
    QTemporaryDir dir;
    QString folder, snapshot, archive, target;
    qint64 catalogBytes = 0;
    Data() {
        folder = dir.filePath("IMONE1");
        target = dir.filePath("target");
        QDir().mkpath(folder);
        QDir().mkpath(target);
        using T = db::FieldType;
        using testsupport::fieldDef;
        db::TableDef def;
        def.fields = {fieldDef("Dnum", T::Integer), fieldDef("Data", T::Date), fieldDef("Sask", T::Alpha, 12),
                      fieldDef("Suma", T::Money), fieldDef("Pastaba", T::Alpha, 60)};
        db::IndexDef pk;
        pk.name = "Dnum";
        pk.fields = {"Dnum"};
        pk.primary = true;
        def.indexes << pk << testsupport::secondaryIndex("BySask", {"Sask"});
        db::Folder::createTable(folder, "buh2.db", def);
        // The target gets the same table without rows, so that the restore has an existing catalog
        // to replace.
        db::Folder::createTable(target, "buh2.db", def);
        {
            // The block closes the table before the file's size is taken below. One transaction
            // holds all the rows, as a commit for each of a million would take far longer.
            db::Table t(folder, "buh2.db");
            t.open();
            db::Transaction tx;
            for (int i = 0; i < kRows; ++i)
                t.appendRecord({i, db::dateToText(QDate(2020, 1, 1).addDays(i % 1500)),
                                QStringLiteral("24%1").arg(i % 977), double(i % 100000) / 100.0,
                                QStringLiteral("Pastaba Nr. %1 šiai eilutei").arg(i)});
            tx.commit();
        }
        // The size every benchmark's MB/s is worked out from, also where the file read is the
        // archive.
        catalogBytes = QFileInfo(QDir(folder).filePath(db::Folder::catalogFileName())).size();
        snapshot = dir.filePath("snap.sqlite");
        archive = dir.filePath("TV150615IMONE1.BCK");
        std::fprintf(stderr, "catalog of %d rows: %.1f MB\n", kRows, catalogBytes / 1e6);
    }
};

// Built on the first call, which each benchmark makes before its loop, so the filling is not
// measured.
Data &data() {
    static Data d;
    return d;
}

void BM_Snapshot(benchmark::State &state) {
    Data &d = data();
    for (auto _ : state) {
        // The old file is removed so that each round writes a new snapshot. The last one stays for
        // the benchmarks below.
        QFile::remove(d.snapshot);
        db::Folder::snapshot(d.folder, d.snapshot);
    }
    state.SetBytesProcessed(state.iterations() * d.catalogBytes);
}
// Real time is used because much of the work is waiting for the disk, which processor time would
// leave out.
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ArchiveFastest(benchmark::State &state) {
    Data &d = data();
    // Makes the snapshot when this benchmark is run alone through a filter.
    if (!QFileInfo::exists(d.snapshot))
        db::Folder::snapshot(d.folder, d.snapshot);
    for (auto _ : state) {
        archive::TBackupFile bf;
        bf.CompressionLevel = archive::clFastest;
        bf.SaveFileID = true;
        // The snapshot is packed under the catalog's path; the restore looks for the extracted
        // file by the catalog's name.
        const bool ok = bf.BackupFiles(
            QList<archive::ArchiveSource>{{QDir(d.folder).filePath(db::Folder::catalogFileName()), d.snapshot}},
            d.archive);
        if (!ok)
            state.SkipWithError("archive failed");
    }
    state.SetBytesProcessed(state.iterations() * d.catalogBytes);
    state.counters["archive_MB"] = QFileInfo(d.archive).size() / 1e6;
}
BENCHMARK(BM_ArchiveFastest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Needs the archive left by BM_ArchiveFastest, so it has to stay registered after it.
void BM_Restore(benchmark::State &state) {
    Data &d = data();
    for (auto _ : state) {
        // A new folder for each round, so no extracted file is left from the one before; its
        // removal is measured too.
        QTemporaryDir scratch(d.dir.filePath("restore-XXXXXX"));
        archive::TBackupFile bf;
        if (!bf.RestoreArchive(d.archive, scratch.path())) {
            state.SkipWithError("extract failed");
            break;
        }
        // Taken only after the extraction and kept to the end of the round, so it covers the whole
        // swap.
        db::FolderHold hold(d.target);
        db::Folder::replaceCatalog(d.target, QDir(scratch.path()).filePath(db::Folder::catalogFileName()));
    }
    state.SetBytesProcessed(state.iterations() * d.catalogBytes);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The part of the restore that checks the extracted catalog.
void BM_CheckCatalog(benchmark::State &state) {
    Data &d = data();
    if (!QFileInfo::exists(d.snapshot))
        db::Folder::snapshot(d.folder, d.snapshot);
    for (auto _ : state)
        db::Folder::checkCatalogFile(d.snapshot);
    state.SetBytesProcessed(state.iterations() * d.catalogBytes);
}
BENCHMARK(BM_CheckCatalog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
