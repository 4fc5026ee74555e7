// The low-value assets over a generated company (fixed seed): 10,000 cards
// with 30,000 batches over 50 departments and 200 persons, 40,000 movement
// rows of confirmed write-offs (card 1 with 200 of them). Timed through the
// models: a confirmed write-off and a confirmed transfer of 500 lines with
// their postings, the Insert fill of one holder, the card list over all
// cards and the card view of the card with 200 movements. Reports the peak
// memory. The reports over the year of the rows: the balances detailed and
// short by department, the balances at a date, the acquisitions and the
// write-offs, the movement report by card and by department and the
// inventory record of the whole company.
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "lowvalue/batches.h"
#include "lowvalue/card_list.h"
#include "lowvalue/card_view.h"
#include "lowvalue/reports/balance_reports.h"
#include "lowvalue/reports/inventory_record.h"
#include "lowvalue/reports/movement_report.h"
#include "lowvalue/reports/report_support.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/write_off_document.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/db/engine.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// Cards are numbered from 1 to kCards and the benches pick them by number: the transfer uses 501
// to 1000, the write-off 2001 to 3500 over its three iterations. A smaller count here must still
// cover those ranges.
constexpr int kCards = 10000;
constexpr int kDepartments = 50;
constexpr int kPersons = 200;
constexpr int kMovements = 40000;

QString L(const char *n) { return QString::fromLatin1(n); }

// Builds a whole record by field position. The row starts as fieldCount() invalid variants and
// just the named fields are filled, so a field left out of the list is passed on as an invalid
// variant.
void append(db::Table &t, const QList<QPair<const char *, QVariant>> &values) {
    QVariantList row(t.fieldCount());
    for (const auto &[name, v] : values) row[t.fieldPos(L(name))] = v;
    t.appendRecord(row);
}

// Fills the tables inside one transaction, in the order lookups, cards with batches, then
// documents with their lines and movements. The engine's seed is fixed, so the values depend on
// the order and number of draws: an added or moved draw changes all the data after it, and with it
// the figures compared between runs.
void generate(const QString &folder) {
    std::mt19937 random(60);
    // Prices are drawn in cents. The card range starts at 2 so that no random movement falls on
    // card 1, which keeps exactly its 200 rows.
    std::uniform_int_distribution<int> person(1, kPersons), price(100, 5000), card(2, kCards);
    db::Transaction tx;
    db::Table departments(folder, L(ddf::Padal::table_)), persons(folder, L(ddf::asmenys::table_)),
        classes(folder, L(ddf::ttklases::table_)), reasons(folder, L(ddf::NurasPriez::table_)),
        masters(folder, L(ddf::TTKortP::table_)), batches(folder, L(ddf::ttkort::table_)),
        headers(folder, L(ddf::TTnur1::table_)), lines(folder, L(ddf::TTnur2::table_)),
        moves(folder, L(ddf::TTnur4::table_));
    for (db::Table *t : {&departments, &persons, &classes, &reasons, &masters, &batches, &headers, &lines, &moves})
        t->open();
    for (int d = 1; d <= kDepartments; ++d) append(departments, {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)}});
    for (int p = 1; p <= kPersons; ++p) append(persons, {{"Kodas", p}, {"Pava", QStringLiteral("Asmuo %1").arg(p)}});
    append(classes, {{"klaseid", "K1"}, {"pavadinima", "Klasė"}, {"TurtoSask", "2044"}, {"SandSask", "2049"},
                     {"NusdSask", "6110"}});
    append(classes, {{"klaseid", "K2"}, {"pavadinima", "Klasė 2"}, {"TurtoSask", "2045"}, {"SandSask", "2059"},
                     {"NusdSask", "6120"}});
    // Code 4 is the reason the write-off bench enters in its document, so the two must change
    // together.
    append(reasons, {{"kodas", 4}, {"pavad", "Susidėvėjo"}, {"Bsask", "6116"}});
    // Three batches a card; a person belongs to one department. Cards 501 to
    // 1000 have their first batch at department 1, person 1 (the transfer's
    // sender and the holder filled by Insert).
    for (int i = 1; i <= kCards; ++i) {
        const QString nr = QString::number(i);
        append(masters, {{"KortNr", nr}, {"Pavad", QStringLiteral("Turtas %1").arg(i)}, {"Matvnt", "vnt"}});
        for (int line = 1; line <= 3; ++line) {
            int p = person(random);
            // The override comes after the draw, so the random sequence is the same whether or not
            // the card is in this range. It also guarantees the transfer bench 500 cards on which
            // person 1 holds 100 units.
            if (line == 1 && i > 500 && i <= 1000) p = 1;
            // Persons are dealt round the departments: person 1 goes to department 1, person 50 to
            // 50, person 51 to 1 again and person 200 to 50. Person 2 is therefore in department
            // 2, the pair the transfer names as receiver.
            const int d = (p - 1) % kDepartments + 1;
            // A draw of 1234 gives a price of 12.34, and the batch of 100 units below gets the sum
            // 1234.
            const double kaina = price(random) / 100.0;
            append(batches, {{"KortNr", nr}, {"KortEil", line}, {"KoNr", i}, {"Data", "2023.01.10"}, {"DNum", 1},
                             {"DTipas", 1}, {"Pkodas", d}, {"MatAts", p}, {"Kaina", kaina}, {"Kiekis", 100.0},
                             {"Suma", kaina * 100}, {"PardKie", 0.0}, {"PardSum", 0.0}, {"PardPoz", false},
                             {"Klase", line == 2 ? "K2" : "K1"}, {"Tsask", line == 2 ? "2045" : "2044"},
                             {"Fondas", "2049"}});
        }
    }
    // 40,000 movement rows of confirmed write-offs, 200 of them card 1's, each
    // with its line; the batches' usage is not what a bench measures.
    for (int m = 1; m <= kMovements; ++m) {
        // A hundred rows make one document: rows 1 to 100 go to document 1, 101 to 200 to document
        // 2 and the last to document 400. Card 1 therefore fills the first two documents by
        // itself.
        const int doc = (m - 1) / 100 + 1;
        const QString nr = QString::number(m <= 200 ? 1 : card(random));
        // True for the first row of each hundred, so a document's header is written once and
        // before its lines.
        if ((m - 1) % 100 == 0)
            append(headers, {{"DokNr", doc}, {"FaktNr", doc}, {"FaktD", "2023.06.30"}, {"TPoz", "T"}, {"Suma", 0.0}});
        // Quantity and sum are zero here and in the movement, which keeps the rows in step with
        // batches whose used quantity was written as 0.
        append(lines, {{"DokNr", doc}, {"FaktNr", doc}, {"FaktD", "2023.06.30"}, {"TPoz", "T"}, {"KortNr", nr},
                       {"Kiekis", 0.0}, {"Suma", 0.0}, {"Pkodas", 1}, {"MatAts", 1}});
        append(moves, {{"KortNr", nr}, {"KortEil", 1}, {"FaktNr", doc}, {"DNum", doc}, {"Data", "2023.06.30"},
                       {"PKodas", 1}, {"MatAts", 1}, {"DTipas", 3}, {"Kaina", 1.0}, {"Kiekis", 0.0}, {"Suma", 0.0}});
    }
    tx.commit();
}

// The base class is constructed before this body runs, so dataFolder can be used at once. The
// session and settings are filled here, before a bench gets the object and creates its models.
struct Company : bench::ProgramCompany {
    QTemporaryDir work;
    Company() {
        QElapsedTimer timer;
        timer.start();
        generate(dataFolder);
        std::fprintf(stderr, "%d cards, %d batches, %d movement rows written in %.1f s\n", kCards, kCards * 3,
                     kMovements, double(timer.elapsed()) / 1000);
        core::session().dataFolder = dataFolder;
        core::session().workFolder = work.path();
        // Reads the session's work folder, so it has to follow the assignment above.
        db::setScratchFolder(core::session().workFolder);
        core::session().userId = 1;
        core::companySettings().company.Pr_Kiek = 0;
        core::companySettings().company.Pard_Kain = 2;
    }
};

// Built on the first call and kept until the process ends, so the slow generation happens once
// however often the library re-enters a bench function. The benches call it ahead of their timed
// loops. All of them share the one company: what the write-off and transfer benches save stays in
// the data for those that run later.
Company &company() {
    static Company *c = new Company;
    return *c;
}

// Returns the number after the key in the process status, in kB. The key includes its colon: for
// "VmHWM:   123456 kB" the rest is trimmed to "123456 kB" and its first word gives 123456. A file
// that can't be opened or a key that isn't found gives 0.
qint64 statusKb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}
// On Linux, writing 5 to clear_refs sets the peak resident size back to the current one. Without
// it the peak would still include the generation and earlier benches; that is also what is
// reported if the file can't be opened.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
// Call it after the loop, with the resident size read just before resetPeak(). With 204800 kB
// before and a peak of 256000 kB the counters show 250 and 50 MB. The peak also covers work done
// while the timing is paused, such as filling in a document.
void countPeak(benchmark::State &state, qint64 before) {
    state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
    state.counters["peak_over_start_MB"] = double(statusKb("VmHWM:") - before) / 1024;
}

core::Answers silent() { return core::Answers{}; }

// Each iteration fills in a new document with the timing paused, so the time is that of save()
// alone.
void BM_WriteOff500Lines(benchmark::State &state) {
    Company &c = company();
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lowvalue::WriteOffDocument d(c.dataFolder, c.work.path());
        d.answers = silent();
        d.newDocument();
        d.date = QStringLiteral("2024.04.30");
        d.reasonText = QStringLiteral("4");
        // 500 cards, one unit each, from any holder.
        for (int i = 1; i <= 500; ++i) {
            const int nr = d.appendLine();
            // Each round moves on to 500 other cards: 2001 to 2500, then 2501 to 3000, then 3001
            // to 3500, so a save does not meet batches used by the round before.
            d.cardEntered(nr, QString::number(2000 + round * 500 + i));
            d.quantityEntered(nr, 1);
        }
        d.confirmBox = true;
        ++round;
        state.ResumeTiming();
        if (!d.save()) state.SkipWithError("the write-off was not saved");
    }
    countPeak(state, before);
}
// The count is fixed because each iteration uses up a range of cards; the ranges would pass card
// 10000 after 16 iterations.
BENCHMARK(BM_WriteOff500Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Transfer500Lines(benchmark::State &state) {
    Company &c = company();
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        lowvalue::TransferDocument d(c.dataFolder, c.work.path());
        d.answers = silent();
        d.newDocument();
        d.date = QStringLiteral("2024.04.30");
        // The sender must be the holder given to the first batches of cards 501 to 1000 in
        // generate(). The same cards serve each iteration, which is possible because one unit of
        // the 100 is moved at a time.
        d.departmentText = QStringLiteral("1");
        d.personText = QStringLiteral("1");
        d.receivingDepartmentText = QStringLiteral("2");
        d.receivingPersonText = QStringLiteral("2");
        for (int i = 501; i <= 1000; ++i) {
            const int nr = d.appendLine();
            d.cardEntered(nr, QString::number(i));
            d.quantityEntered(nr, 1);
        }
        d.confirmBox = true;
        state.ResumeTiming();
        if (!d.save()) state.SkipWithError("the transfer was not saved");
    }
    countPeak(state, before);
}
BENCHMARK(BM_Transfer500Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertFillOfOneHolder(benchmark::State &state) {
    Company &c = company();
    lowvalue::Batches b(c.dataFolder);
    for (auto _ : state) benchmark::DoNotOptimize(b.FillOwnerBalances(1, 1, QStringLiteral("2024.06.30")));
    // A further call outside the timed loop, made just to report the number of rows. The date lies
    // after the documents the write-off and transfer benches save, 2024.04.30.
    state.counters["rows"] = double(b.FillOwnerBalances(1, 1, QStringLiteral("2024.06.30")).size());
}
BENCHMARK(BM_InsertFillOfOneHolder)->Unit(benchmark::kMillisecond);

void BM_CardListOverAllCards(benchmark::State &state) {
    Company &c = company();
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    // The list is a temporary freed at the end of each iteration, so the peak reflects one list
    // and not the sum of the iterations.
    for (auto _ : state) benchmark::DoNotOptimize(lowvalue::readCardList(c.dataFolder, false));
    countPeak(state, before);
}
BENCHMARK(BM_CardListOverAllCards)->Unit(benchmark::kMillisecond);

void BM_CardViewOf200Movements(benchmark::State &state) {
    Company &c = company();
    lowvalue::CardView v(c.dataFolder);
    // One view object is reused, so opening the card again on an existing view is what gets timed.
    for (auto _ : state) v.show(QStringLiteral("1"));
    state.counters["movements"] = double(v.movements().size());
}
BENCHMARK(BM_CardViewOf200Movements)->Unit(benchmark::kMillisecond);

// ---- the reports over the year 2023 (batches of 2023.01.10, write-offs of 2023.06.30)

lowvalue::ReportParams reportParams(bool shortByDepartment) {
    lowvalue::ReportParams p;
    p.from = QStringLiteral("2023.01.01");
    p.to = QStringLiteral("2023.12.31");
    p.date = QStringLiteral("2023.12.31");
    if (shortByDepartment) {
        core::SortGroupPanel panel(QStringList{QStringLiteral("Padalinys")});
        panel.AddSortField(0);
        p.fields = panel.fieldTable();
        p.form = lowvalue::ReportForm::Short;
        p.detailByDepartment = false;
    }
    return p;
}

template <typename Report>
void runReport(benchmark::State &state, bool shortByDepartment, Report report) {
    Company &c = company();
    const lowvalue::DepartmentTree tree(c.dataFolder);
    const lowvalue::ReportParams p = reportParams(shortByDepartment);
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    qsizetype lines = 0;
    for (auto _ : state) lines = report(c.dataFolder, p, tree, nullptr).lines.size();
    state.counters["lines"] = double(lines);
    countPeak(state, before);
}

void BM_BalancesDetailed(benchmark::State &state) { runReport(state, false, lowvalue::CurrentBalances); }
BENCHMARK(BM_BalancesDetailed)->Unit(benchmark::kMillisecond);
void BM_BalancesShortByDepartment(benchmark::State &state) { runReport(state, true, lowvalue::CurrentBalances); }
BENCHMARK(BM_BalancesShortByDepartment)->Unit(benchmark::kMillisecond);
void BM_BalancesAtADate(benchmark::State &state) { runReport(state, false, lowvalue::BalancesAtDate); }
BENCHMARK(BM_BalancesAtADate)->Unit(benchmark::kMillisecond);
void BM_AcquisitionsOfAYear(benchmark::State &state) { runReport(state, false, lowvalue::Acquisitions); }
BENCHMARK(BM_AcquisitionsOfAYear)->Unit(benchmark::kMillisecond);
void BM_WriteOffsOfAYear(benchmark::State &state) { runReport(state, false, lowvalue::WriteOffs); }
BENCHMARK(BM_WriteOffsOfAYear)->Unit(benchmark::kMillisecond);

// Has its own loop because the movement report takes MovementParams and no fourth argument.
// Grouping 0 is the run by card, 2 the run by department.
void movements(benchmark::State &state, int grouping) {
    Company &c = company();
    const lowvalue::DepartmentTree tree(c.dataFolder);
    lowvalue::MovementParams p;
    p.from = QStringLiteral("2023.01.01");
    p.to = QStringLiteral("2023.12.31");
    p.grouping = grouping;
    p.detailByDepartment = false;
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    qsizetype lines = 0;
    for (auto _ : state) lines = lowvalue::BuildMovementTable(c.dataFolder, p, tree).lines.size();
    state.counters["lines"] = double(lines);
    countPeak(state, before);
}
void BM_MovementsOfAYearByCard(benchmark::State &state) { movements(state, 0); }
BENCHMARK(BM_MovementsOfAYearByCard)->Unit(benchmark::kMillisecond);
void BM_MovementsOfAYearByDepartment(benchmark::State &state) { movements(state, 2); }
BENCHMARK(BM_MovementsOfAYearByDepartment)->Unit(benchmark::kMillisecond);

void BM_InventoryRecordOfTheCompany(benchmark::State &state) {
    Company &c = company();
    const lowvalue::DepartmentTree tree(c.dataFolder);
    lowvalue::InventoryRecord rec(c.dataFolder);
    rec.answers = silent();
    // The day after the reports' year, and still before the documents dated 2024.04.30.
    rec.params.date = QStringLiteral("2024.01.01");
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    for (auto _ : state) rec.FormList(tree);
    state.counters["lines"] = double(rec.lines().size());
    countPeak(state, before);
}
BENCHMARK(BM_InventoryRecordOfTheCompany)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines above have registered their functions during static initialisation, before
// main starts.
int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }
