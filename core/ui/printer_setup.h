// The program's printer: "Spausdinimo parametrai" (Ctrl+F10) shows the
// platform's print dialog over one program-wide printer, and every print job
// after it takes the printer, paper, orientation and margins chosen there
// (a form or report that lays out its own paper or orientation keeps them).
// Until it is used the jobs print on the system's default printer. With no
// printer to print on (none installed, or "Print to file" chosen) a job
// writes a PDF into the work folder, named by its caller, and announces it.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace core {

// The platform's print dialog over the program's printer; true when it was
// accepted (the choice then holds for the rest of the run).
bool ShowPrinterSetup(QWidget *parent);
// Forgets the choice (tests).
void resetPrinterSetup();

// True when a job has no printer to print on and writes a PDF instead.
bool printsToPdf();

class PdfTarget;

// One print job on the program's printer, or into a PDF.
class PrintJob {
public:
    // pdfPath: the caller's own PDF; else, with no printer to print on, the
    // file pdfInWorkFolder names in the work folder (the temporary folder
    // when there is none).
    PrintJob(const QString &pdfPath, const std::function<QString(const QString &folder)> &pdfInWorkFolder);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // False, with the message shown, when the PDF may not be written.
    bool start();
    QPrinter &printer() { return *printer_; }
    // The PDF the job writes; empty when it prints on a printer.
    const QString &pdf() const { return pdf_; }
    // After the painter has ended: the PDF put in place and, when the job
    // chose it in the work folder and `announce` holds, announced. False
    // (message shown) when the file could not be put in place.
    bool finish(bool announce = true);

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PdfTarget> file_;
    QString pdf_;
    bool own_ = false;  // the job chose the PDF
};

}  // namespace core
