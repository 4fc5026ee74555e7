// A detail form over 10,000 rows: building the container with its page
// count, and drawing one page at 100 % as the preview does.
// --pdf=<file> also prints the first pages into a PDF to look at.
#include "core/big_buffer.h"
#include "core/page_description.h"
#include "printforms/container.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <benchmark/benchmark.h>

using namespace printforms;

namespace {

constexpr int kRows = 10000;

struct Lines : PrintSource {
    int count = kRows;
};

class LinesContainer : public Container {
public:
    LinesContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const PrintSource *source) override {
        const int n = static_cast<const Lines *>(source)->count;
        for (int i = 0; i < n; ++i) {
            TEilute &row = rows().AddRow();
            row.AddValue(20, QStringLiteral("Prekė %1, ilgesnis pavadinimas su keliais žodžiais").arg(i));
            row.AddValue(21, QString::number(i % 97 + 1));
            row.AddValue(22, QStringLiteral("%1.%2").arg(i * 3).arg(i % 100, 2, 10, QLatin1Char('0')));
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

std::unique_ptr<Container> build() {
    auto c = std::make_unique<LinesContainer>();
    c->setForm(linesForm());
    const Lines lines;
    c->prepare(1, &lines);
    return c;
}

void BM_BuildAndCountPages(benchmark::State &state) {
    for (auto _ : state) {
        auto c = build();
        benchmark::DoNotOptimize(c->pageCount());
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

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
