// A report of 100,000 rows by 10 columns written into a workbook and saved
// as .xlsx: the time, the process's peak memory and the file's size.
// Run one benchmark per process (--benchmark_filter) to read its own peak.
#include "platform/excel/workbook.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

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
void fill(excel::Workbook &book) {
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu inventorizacija"));
    s.setText(1, 2, QStringLiteral("Inventorizacijos aktas"));
    const char *titles[] = {"Kodas", "Pavadinimas", "Mvnt", "Kaina", "Kiekis",
                            "Suma",  "Fakt.kiekis", "Fakt.suma", "Data", "Pastaba"};
    for (int c = 0; c < 10; ++c) s.setText(3, c + 1, QString::fromUtf8(titles[c]));
    s.setVerticalAlignment("A3:J3", excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders("A3:J3", excel::AllEdges);
    s.setBold("A1:J3");
    for (int i = 0; i < kRows; ++i) {
        const int r = kFirstRow + i;
        s.setValue(r, 1, QStringLiteral("'%1").arg(100000 + i));
        s.setText(r, 2, QStringLiteral("Prekė Nr. %1, šaldytas produktas").arg(i));
        s.setText(r, 3, QStringLiteral("vnt."));
        s.setValue(r, 4, QString::number(1.5 + i % 1000 / 100.0, 'f', 2).replace(u'.', u','));
        s.setValue(r, 5, QString::number(i % 37 + 0.125, 'f', 3));
        s.setNumber(r, 6, (i % 1000) * 1.25);
        s.setValue(r, 7, QString::number(i % 41));
        s.setNumber(r, 8, (i % 997) * 2.5);
        s.setText(r, 9, QStringLiteral("2024.06.%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        if (i % 10 == 0) s.setText(r, 10, QStringLiteral("patikrinti"));
    }
    const int last = kFirstRow + kRows - 1;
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
}
BENCHMARK(BM_WorkbookFillAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
