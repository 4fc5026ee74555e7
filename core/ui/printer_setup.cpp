#include "core/ui/printer_setup.h"

#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/ui/pdf_target.h"

#include <QAbstractPrintDialog>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace core {
namespace {

struct Setup {
    std::unique_ptr<QPrinter> printer;
    bool chosen = false;
};

Setup &setup() {
    static Setup s;
    return s;
}

QPrinter &programPrinter() {
    Setup &s = setup();
    if (!s.printer) s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *s.printer;
}

// The choice onto a job's printer: the printer when it is one and the job
// prints on one, the paper, orientation and margins, colour and sides.
void applyChoice(QPrinter &job, bool toPdf) {
    const Setup &s = setup();
    if (!s.chosen) return;
    const QPrinter &chosen = *s.printer;
    if (!toPdf && chosen.outputFormat() == QPrinter::NativeFormat) job.setPrinterName(chosen.printerName());
    job.setPageLayout(chosen.pageLayout());
    job.setColorMode(chosen.colorMode());
    job.setDuplex(chosen.duplex());
}

}  // namespace

bool ShowPrinterSetup(QWidget *parent) {
    QPrinter &printer = programPrinter();
    QPrintDialog dialog(&printer, parent);
    // The set-up chooses the printer and its paper; what to print is the
    // print command's to ask.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return false;
    setup().chosen = true;
    return true;
}

void resetPrinterSetup() {
    setup().printer.reset();
    setup().chosen = false;
}

bool printsToPdf() {
    const Setup &s = setup();
    if (s.chosen) return s.printer->outputFormat() == QPrinter::PdfFormat;
    return QPrinterInfo::defaultPrinter().isNull();
}

PrintJob::PrintJob(const QString &pdfPath, const std::function<QString(const QString &)> &pdfInWorkFolder)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), pdf_(pdfPath) {
    if (pdf_.isEmpty() && printsToPdf()) {
        QString folder = session().workFolder;
        if (folder.isEmpty()) folder = QDir::tempPath();
        pdf_ = pdfInWorkFolder(folder);
        own_ = true;
    }
}

PrintJob::~PrintJob() = default;

bool PrintJob::start() {
    if (!pdf_.isEmpty()) {
        file_ = std::make_unique<PdfTarget>();
        if (!file_->start(*printer_, pdf_)) return false;
    }
    // After the output is chosen, which sets the printer's engine anew.
    applyChoice(*printer_, !pdf_.isEmpty());
    return true;
}

bool PrintJob::finish(bool announce) {
    if (!file_) return true;
    if (!file_->finish()) return false;
    if (announce && own_) AnnounceWrittenPdf(pdf_);
    return true;
}

}  // namespace core
