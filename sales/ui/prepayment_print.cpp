#include "sales/ui/prepayment_print.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/pdf_target.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"
#include "sales/container/invoice_sources.h"
#include "sales/prepayment/prepayment_model.h"
#include "sales/prepayment/prepayment_print_source.h"
#include "sales/ui/print_dialog.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <memory>

namespace sales {

namespace {

printforms::ElementFont ppFont() {
    printforms::ElementFont f;
    f.name = core::companySettings().printFontName;
    f.size = 10;
    return f;
}

int ppLineHeight(int pixelSize) {
    QString sample;
    for (int c = 32; c <= 255; ++c) sample += QChar(c);
    return printforms::TextBoxHeight(ppFont(), pixelSize, sample);
}

core::PageDescription ppDrawOn(const documents::PrepaymentPrintData &data, QPainter *painter, int pageWidth, int dpi,
                               const std::function<void()> &deviceNewPage) {
    core::PageDescription record;
    const int pixel = int(std::lround(10.0 * dpi / 72.0));
    const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
    const documents::PrepaymentPageGeometry g =
        documents::MakePrepaymentGeometry(pageWidth, ppLineHeight(pixel), data.positions);
    record.beginPage();
    // The pen twice its default width while drawing.
    documents::DrawPrepayment(*canvas, g, data, ppFont().name, pixel, 2, [&] {
        if (deviceNewPage) deviceNewPage();
        record.beginPage();
    });
    return record;
}

}  // namespace

core::PageDescription RecordPrepaymentLayout(const documents::PrepaymentPrintData &data, int dpi) {
    return ppDrawOn(data, nullptr, int(std::lround(200 / 25.4 * dpi)), dpi, {});
}

PrepaymentPrintResult PrintPrepaymentJob(int dialogKind, const printforms::PrintSource *source,
                                         const documents::PrepaymentPrintData &data, const QString &pdfPath) {
    PrepaymentPrintResult r;
    int layout = 0;
    if (!printforms::ShowDocumentPrintDialog(dialogKind, 1, source, &layout)) return r;
    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString work = core::session().workFolder;
        if (work.isEmpty()) work = QDir::tempPath();
        pdf = QDir(work).filePath(QStringLiteral("Rozarera") + core::TimeTag() + QStringLiteral(".pdf"));
    }
    core::PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return r;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Rozarera"));
    {
        QPainter painter;
        if (painter.begin(&printer)) {
            // The job always ends, also after an error.
            struct End {
                QPainter &p;
                ~End() {
                    if (p.isActive()) p.end();
                }
            } end{painter};
            r.pages = ppDrawOn(data, &painter, painter.device()->width(), printer.resolution(),
                               [&] { printer.newPage(); });
        }
    }
    r.drawn = r.pages.pageCount() > 0;
    if (!pdf.isEmpty() && !file.finish()) r.drawn = false;
    r.pdfPath = pdf;
    if (r.drawn && !pdf.isEmpty() && pdfPath.isEmpty()) core::AnnounceWrittenPdf(pdf);
    return r;
}

PrepaymentPrintResult PrintPrepayment(SalesPrepaymentModel &model, const QString &pdfPath) {
    const SalesPrepaymentModelSource source(model);
    const InvoicePrintRequest request(int(InvoiceSourceKind::Prepayment), &source);
    return PrintPrepaymentJob(PrintKindSalesPrepayment, &request,
                              documents::CollectPrepaymentPrintData(model, model.pdbPath()), pdfPath);
}

QString WritePrepaymentWorkbook(const documents::PrepaymentPrintData &data) {
    excel::Workbook book = core::StartExcel(documents::PrepaymentSheetName(data.sales));
    documents::FillPrepaymentSheet(book.activeSheet(), data);
    return core::FinishExcel(book, documents::PrepaymentWorkbookName(data.sales));
}

QString WritePrepaymentWorkbook(SalesPrepaymentModel &model) {
    return WritePrepaymentWorkbook(documents::CollectPrepaymentPrintData(model, model.pdbPath()));
}

}  // namespace sales
