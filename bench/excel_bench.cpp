// A report of 100,000 rows by 10 columns written into a workbook and saved
// as .xlsx: the time, the process's peak memory and the file's size; the
// saved file read back and its rows and amounts checked against those the
// rows were made of (a difference ends the run with a failure).
// Run one benchmark per process (--benchmark_filter) to read its own peak.
// "check": the self-check of 1,000 rows.
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRows = 100000;
constexpr int kFirstRow = 4;  // after the title and the header row

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The shape of the stock reports: code, name, unit, then prices, quantities
// and amounts given as the fields' texts, a date and a remark.
void fill(excel::Workbook &book, int rows = kRows, int changedRow = -1) {
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu inventorizacija"));
    s.setText(1, 2, QStringLiteral("Inventorizacijos aktas"));
    const char *titles[] = {"Kodas", "Pavadinimas", "Mvnt", "Kaina", "Kiekis",
                            "Suma",  "Fakt.kiekis", "Fakt.suma", "Data", "Pastaba"};
    for (int c = 0; c < 10; ++c) s.setText(3, c + 1, QString::fromUtf8(titles[c]));
    s.setVerticalAlignment("A3:J3", excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders("A3:J3", excel::AllEdges);
    s.setBold("A1:J3");
    for (int i = 0; i < rows; ++i) {
        const int r = kFirstRow + i;
        s.setValue(r, 1, QStringLiteral("'%1").arg(100000 + i));
        s.setText(r, 2, QStringLiteral("Prekė Nr. %1, šaldytas produktas").arg(i));
        s.setText(r, 3, QStringLiteral("vnt."));
        s.setValue(r, 4, QString::number(1.5 + i % 1000 / 100.0, 'f', 2).replace(u'.', u','));
        s.setValue(r, 5, QString::number(i % 37 + 0.125, 'f', 3));
        s.setNumber(r, 6, (i % 1000) * 1.25 + (i == changedRow ? 1 : 0));
        s.setValue(r, 7, QString::number(i % 41));
        s.setNumber(r, 8, (i % 997) * 2.5);
        s.setText(r, 9, QStringLiteral("2024.06.%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        if (i % 10 == 0) s.setText(r, 10, QStringLiteral("patikrinti"));
    }
    const int last = kFirstRow + rows - 1;
    s.setNumberFormat(excel::Range(kFirstRow, 4, last, 4), QStringLiteral("0.00"));
    s.setNumberFormat(excel::Range(kFirstRow, 5, last, 5), QStringLiteral("0.000"));
    s.setNumberFormat(excel::Range(kFirstRow, 6, last, 6), QStringLiteral("0.00"));
    s.setNumberFormat(excel::Range(kFirstRow, 7, last, 7), QStringLiteral("0.000"));
    s.setNumberFormat(excel::Range(kFirstRow, 8, last, 8), QStringLiteral("0.00"));
    s.setColumnWidth("A:A", 8);
    s.setColumnWidth("B:B", 40);
    s.setColumnWidth("C:H", 10);
    s.setPageMargins({27, 25.5, 30, 40});
}

// The saved workbook read back: its rows and the sum of its amounts (column
// F) against those the rows were made of.
bool savedAgrees(const QString &path, int rows) {
    const excel::SheetCells cells = excel::ReadActiveSheet(path);
    double sum = 0, expected = 0;
    for (int i = 0; i < rows; ++i) {
        sum += cells.text(kFirstRow + i, 6).toDouble();
        expected += (i % 1000) * 1.25;
    }
    std::printf("  %d rows read back (%d written), amounts %.2f (made %.2f)\n", cells.lastRow() - kFirstRow + 1, rows,
                sum, expected);
    return cells.lastRow() == kFirstRow + rows - 1 && std::fabs(sum - expected) < 0.005;
}

void BM_WorkbookFill(benchmark::State &state) {
    const double before = peakMegabytes();
    for (auto _ : state) {
        excel::Workbook book;
        fill(book);
        benchmark::DoNotOptimize(book);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["before_MB"] = before;
}
BENCHMARK(BM_WorkbookFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookFillAndSave(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ATSARGINVENT.xlsx"));
    const double before = peakMegabytes();
    for (auto _ : state) {
        excel::Workbook book;
        fill(book);
        book.save(path);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["before_MB"] = before;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    if (!savedAgrees(path, kRows)) {
        std::printf("  OUTPUT CHECK FAILED: the saved workbook differs from its rows\n");
        std::fflush(stdout);
        std::_Exit(3);
    }
}
BENCHMARK(BM_WorkbookFillAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// The self-check (scripts/test): 1,000 rows saved and checked; then a
// workbook with one amount changed, which the check must find.
int selfCheck() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ATSARGINVENT.xlsx"));
    int rc = 0;
    for (const int changed : {-1, 500}) {
        excel::Workbook book;
        fill(book, 1000, changed);
        book.save(path);
        if (savedAgrees(path, 1000) != (changed < 0)) {
            std::printf("SELF-CHECK FAILED: %s\n", changed < 0 ? "the saved workbook differs from its rows"
                                                                : "a changed row went unnoticed");
            rc = 1;
        }
    }
    if (rc == 0)
        std::printf("passes, and fails on a changed row: the workbook\n");
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return selfCheck();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
