// The fixed-asset depreciation over a generated company (fixed seed): 10,000
// cards in 40 classes and 10 departments with two years of monthly
// depreciation rows, value changes on one card in ten and mileage on one in
// twenty. Timed: the run of the next month with departments from the period
// check to the posted operation, its recalculation (the deletion included),
// the register of all cards and its workbook. Reports the peak memory.
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "fixedassets/depreciation_run.h"
#include "fixedassets/element_register.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <random>

namespace {

constexpr int kCards = 10000;
constexpr int kClasses = 40;
constexpr int kDepartments = 10;
const char *const kPeriod = "2025.01";

QString L(const char *n) { return QString::fromLatin1(n); }

void append(db::Table &t, const QList<QPair<const char *, QVariant>> &values) {
    QVariantList row(t.fieldCount());
    for (const auto &[name, v] : values) row[t.fieldPos(L(name))] = v;
    t.appendRecord(row);
}

void generate(const QString &folder) {
    std::mt19937 random(43);
    std::uniform_int_distribution<int> value(100000, 5000000), norm(10, 33), cls(1, kClasses), dept(1, kDepartments),
        km(500, 3000);
    db::Transaction tx;
    db::Table classes(folder, L(ddf::klases::table_)), cards(folder, L(ddf::AMORT::table_)),
        rows(folder, L(ddf::ELEMENT::table_)), changes(folder, L(ddf::ITverte::table_)),
        mileage(folder, L(ddf::ITRida::table_));
    for (db::Table *t : {&classes, &cards, &rows, &changes, &mileage}) t->open();
    for (int c = 1; c <= kClasses; ++c) {
        using namespace ddf::klases;
        append(classes, {{klaseid, QString::number(c)}, {pavadinima, QStringLiteral("Klasė %1").arg(c)},
                         {TurtoSask, QStringLiteral("12%1").arg(c)}, {NusdSask, QStringLiteral("129%1").arg(c)},
                         {SandSask, QStringLiteral("61%1").arg(c)}});
    }
    for (int i = 1; i <= kCards; ++i) {
        using namespace ddf::AMORT;
        const double initial = value(random) / 100.0;
        const double rate = norm(random);
        const bool byMileage = i % 20 == 0;
        const QString inv = QString::number(i);
        append(cards, {{ITurtID, 999999998}, {InvNr, inv}, {Pavadinimas, QStringLiteral("Turtas %1").arg(i)},
                       {PradVerte, initial}, {PradNusdv, 0.0}, {LikvVerte, 1.0}, {AmNorma, rate},
                       {KortData, "2022.12.15"}, {PirkData, "2022.12.15"}, {EksplData, "2022.12.15"},
                       {Klase, QString::number(cls(random))}, {Padal, dept(random)}, {Stovis, 1},
                       {SkaicMetodas, byMileage ? 2 : 1}, {TurtoGrupe, 1}, {SuPVM, false}, {Likutis, false}});
        double total = 0;
        const double monthly = core::RoundReal(2, (initial - 1) * rate / 1200);
        for (int m = 0; m < 24; ++m) {
            const QString period = QStringLiteral("%1.%2").arg(2023 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
            total = core::RoundReal(2, total + monthly);
            append(rows, {{ddf::ELEMENT::InvNr, inv}, {ddf::ELEMENT::SkaicData, period},
                          {ddf::ELEMENT::AmSuma, monthly}, {ddf::ELEMENT::AmIsViso, total}});
            if (byMileage)
                append(mileage, {{ddf::ITRida::InvNr, inv}, {ddf::ITRida::Periodas, period},
                                 {ddf::ITRida::Km, double(km(random))}});
        }
        if (byMileage)
            append(mileage, {{ddf::ITRida::InvNr, inv}, {ddf::ITRida::Periodas, L(kPeriod)}, {ddf::ITRida::Km, 1500.0}});
        if (i % 10 == 0)
            append(changes, {{ddf::ITverte::InvNr, inv}, {ddf::ITverte::EilNr, 1}, {ddf::ITverte::Data, "2023.06.01"},
                             {ddf::ITverte::Suma, 500.0}, {ddf::ITverte::Priezastis, "Pagerinimas"}});
    }
    tx.commit();
}

struct Company : bench::ProgramCompany {
    Company() {
        QElapsedTimer timer;
        timer.start();
        generate(dataFolder);
        std::fprintf(stderr, "%d cards with %d depreciation rows written in %.1f s\n", kCards, kCards * 24,
                     double(timer.elapsed()) / 1000);
        core::session().dataFolder = dataFolder;
        core::session().userId = 1;
        core::companySettings().XLS_AUTOSAVE = 1;
    }
};

Company &company() {
    static Company *c = new Company;
    return *c;
}

qint64 statusKb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void countPeak(benchmark::State &state, qint64 before) {
    state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
    state.counters["peak_over_start_MB"] = double(statusKb("VmHWM:") - before) / 1024;
}

// From the period check to the posted operation, as the window runs it.
void runPeriod(benchmark::State &state, bool recalculation) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        fixedassets::DepreciationRun run(c.dataFolder, fixedassets::FixedAssetSettings());
        const fixedassets::PeriodCheck check = run.CheckPeriod(L(kPeriod));
        const bool ask = check.outcome == fixedassets::PeriodCheck::Outcome::AskDeletion;
        if (ask != recalculation || !run.closedPeriodMessage(L(kPeriod)).isEmpty()) state.SkipWithError("period check");
        if (!run.cardsWithoutClass(L(kPeriod), recalculation).isEmpty()) state.SkipWithError("classes");
        fixedassets::RunRequest request;
        request.period = L(kPeriod);
        request.ledgerDate = QStringLiteral("2025.01.31");
        request.deleteEarlier = recalculation;
        request.useDepartments = true;
        const fixedassets::RunResult r = run.Run(request);
        state.PauseTiming();
        if (r.outcome != fixedassets::RunResult::Outcome::Written) state.SkipWithError("not written");
        state.counters["rows"] = r.rowsWritten;
        countPeak(state, before);
        state.ResumeTiming();
    }
}

void BM_DepreciationRun(benchmark::State &state) { runPeriod(state, false); }
void BM_DepreciationRecalculation(benchmark::State &state) { runPeriod(state, true); }

void BM_Register(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        fixedassets::ElementRegister list(c.dataFolder);
        list.fill(1, fixedassets::ElementRegister::ColumnInvNr);
        state.PauseTiming();
        state.counters["cards"] = list.cardCount();
        countPeak(state, before);
        state.ResumeTiming();
    }
}

void BM_RegisterWorkbook(benchmark::State &state) {
    Company &c = company();
    fixedassets::ElementRegister list(c.dataFolder);
    list.fill(1, fixedassets::ElementRegister::ColumnInvNr);
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        const QString file = list.ExportToExcel();
        state.PauseTiming();
        if (file.isEmpty()) state.SkipWithError("no workbook");
        QFile::remove(file);
        countPeak(state, before);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_DepreciationRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DepreciationRecalculation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }
