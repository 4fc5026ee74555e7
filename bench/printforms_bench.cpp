// A detail form over 10,000 rows: building the container with its page
// count, and drawing one page at 100 % as the preview does. After the
// build, every page is drawn into a page recorder and the rows' amounts it
// shows are counted and summed against the rows made (a difference ends the
// run with a failure).
// --pdf=<file> also prints the first pages into a PDF to look at; "check":
// the self-check of 1,000 rows, once as made and once with a row changed.
#include "core/big_buffer.h"
#include "core/page_description.h"
#include "printforms/container.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"
#include "tests/support/page_canvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace printforms;

namespace {

constexpr int kRows = 10000;

struct Lines : PrintSource {
    int count = kRows;
    int changed = -1;  // the self-check's row drawn with another amount
};

// Row i's amount: i * 3 and i % 100 hundredths.
double amountOf(int i) { return i * 3 + (i % 100) / 100.0; }

class LinesContainer : public Container {
public:
    LinesContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const PrintSource *source) override {
        const Lines &lines = *static_cast<const Lines *>(source);
        const int n = lines.count;
        for (int i = 0; i < n; ++i) {
            TEilute &row = rows().AddRow();
            row.AddValue(20, QStringLiteral("Prekė %1, ilgesnis pavadinimas su keliais žodžiais").arg(i));
            row.AddValue(21, QString::number(i % 97 + 1));
            row.AddValue(22, QStringLiteral("%1.%2").arg(i * 3 + (i == lines.changed ? 1 : 0)).arg(i % 100, 2, 10, QLatin1Char('0')));
        }
    }
};

Element *text(Element &parent, int sort, const QString &t, int left, int width) {
    Element *e = parent.Naujas(KindText, sort);
    e->left = left;
    e->width = width;
    e->text = t;
    return e;
}

std::unique_ptr<Form> linesForm() {
    auto form = std::make_unique<Form>();
    Element *head = form->addBand(BandDocumentHeader);
    head->height = 120;
    Element *title = text(*head, kLiteralText, "PREKIŲ SĄRAŠAS", 0, 755);
    title->top = 20;
    title->height = 30;
    title->alignment = 1;
    title->font.size = 16;
    title->font.style = StyleBold;
    Element *code = text(*head, kLiteralText, "*SARASAS-1*", 0, 400);
    code->top = 60;
    code->height = 50;
    code->font.name = QStringLiteral("Free 3 of 9");
    code->font.size = 20;
    Element *pageHead = form->addBand(BandPageHeader);
    pageHead->height = 30;
    text(*pageHead, kLiteralText, "Nr.", 0, 60);
    text(*pageHead, kLiteralText, "Prekė", 60, 450);
    text(*pageHead, kLiteralText, "Kiekis", 510, 100)->alignment = 2;
    text(*pageHead, kLiteralText, "Suma", 610, 140)->alignment = 2;
    Element *under = pageHead->Naujas(KindLine, LineHorizontal);
    under->top = 24;
    under->width = 755;
    under->height = 6;
    under->font.size = 2;
    under->alignment = 2;
    Element *rows = form->addBand(BandRows);
    rows->height = 20;
    text(*rows, kRowNumberSlot, "Eil. nr.", 0, 60);
    text(*rows, 20, "Prekė", 60, 450);
    text(*rows, 21, "Kiekis", 510, 100)->alignment = 2;
    text(*rows, 22, "Suma", 610, 140)->alignment = 2;
    Element *foot = form->addBand(BandPageFooter);
    foot->height = 30;
    Element *frame = foot->Naujas(KindLine, LineRectangle);
    frame->width = 755;
    frame->height = 30;
    frame->font.size = 2;
    text(*foot, kPageNumberSlot, "Lapas [Psl]", 600, 150)->top = 6;
    form->Islyginti();
    return form;
}

std::unique_ptr<Container> build(int rows = kRows, int changed = -1) {
    auto c = std::make_unique<LinesContainer>();
    c->setForm(linesForm());
    Lines lines;
    lines.count = rows;
    lines.changed = changed;
    c->prepare(1, &lines);
    return c;
}

// Every page drawn into a page recorder: the amounts it shows (the texts
// "n.nn") counted and summed against the rows' own, and the pages against
// the rows they hold (first, middle, last).
bool drawnAgrees(Container &c, int rows) {
    core::PageDescription pages;
    testsupport::TextPageCanvas canvas(pages);
    PageTarget t;
    t.canvas = &canvas;
    t.pageWidth = c.currentWidth() - 3;
    t.pageHeight = c.currentHeight() - 3;
    for (int page = 1; page <= c.pageCount(); ++page) {
        pages.beginPage();
        c.PrintPage(t, page);
    }
    static const QRegularExpression amount(QStringLiteral("^\\d+\\.\\d\\d$"));
    int drawn = 0;
    double sum = 0, expected = 0;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const core::PageItem &item : pages.page(p))
            if (amount.match(item.text).hasMatch()) {
                ++drawn;
                sum += item.text.toDouble();
            }
    for (int i = 0; i < rows; ++i)
        expected += amountOf(i);
    const int capacity = c.pageCount() == 1 ? c.rowsSingle()
                                            : c.rowsFirst() + c.rowsLast() + (c.pageCount() - 2) * c.rowsMiddle();
    std::printf("  %d pages (room for %d rows), %d amounts drawn of %d rows, %.2f (made %.2f)\n", c.pageCount(),
                capacity, drawn, rows, sum, expected);
    return drawn == rows && capacity >= rows && std::fabs(sum - expected) < 0.005;
}

void BM_BuildAndCountPages(benchmark::State &state) {
    for (auto _ : state) {
        auto c = build();
        benchmark::DoNotOptimize(c->pageCount());
    }
    static bool checked = false;  // the library calls it more than once
    if (checked)
        return;
    checked = true;
    auto c = build();
    c->SetZoom(1.0);
    if (!drawnAgrees(*c, kRows)) {
        std::printf("  OUTPUT CHECK FAILED: the pages differ from the rows\n");
        std::fflush(stdout);
        std::_Exit(3);
    }
}
BENCHMARK(BM_BuildAndCountPages)->Unit(benchmark::kMillisecond);

void BM_DrawOnePreviewPage(benchmark::State &state) {
    auto c = build();
    c->SetZoom(1.0);
    QImage sheet(c->currentWidth(), c->currentHeight(), QImage::Format_RGB32);
    int page = 1;
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        QtCanvas canvas(&painter, nullptr, false);
        PageTarget t;
        t.canvas = &canvas;
        t.pageWidth = c->currentWidth() - 3;
        t.pageHeight = c->currentHeight() - 3;
        c->PrintPage(t, page);
        page = page % c->pageCount() + 1;
    }
    state.counters["pages"] = c->pageCount();
}
BENCHMARK(BM_DrawOnePreviewPage)->Unit(benchmark::kMillisecond);

// The self-check (scripts/test): 1,000 rows drawn and checked; then the same
// with one amount changed, which the check must find.
int selfCheck() {
    int rc = 0;
    for (const int changed : {-1, 500}) {
        auto c = build(1000, changed);
        c->SetZoom(1.0);
        if (drawnAgrees(*c, 1000) != (changed < 0)) {
            std::printf("SELF-CHECK FAILED: %s\n", changed < 0 ? "the pages differ from the rows"
                                                                : "a changed row went unnoticed");
            rc = 1;
        }
    }
    if (rc == 0)
        std::printf("passes, and fails on a changed row: the detail form's pages\n");
    return rc;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return selfCheck();
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--pdf="))) {
            auto c = std::make_unique<LinesContainer>();
            c->setForm(linesForm());
            Lines few;
            few.count = 60;
            c->prepare(1, &few);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(arg.mid(6));
            PrintAll(*c, printer, 1, 0);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
