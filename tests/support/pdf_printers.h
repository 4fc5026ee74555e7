// While alive, print jobs go to numbered PDF files ("job1.pdf", ...) in a
// temporary folder instead of a printer.
#pragma once

#include "printforms/ui/print_job.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class PdfPrinters {
public:
    PdfPrinters() {
        printforms::SetPrinterFactory([this] {
            ++jobs;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(file(jobs));
            return p;
        });
    }
    ~PdfPrinters() { printforms::SetPrinterFactory({}); }
    PdfPrinters(const PdfPrinters &) = delete;
    PdfPrinters &operator=(const PdfPrinters &) = delete;

    // The file of the job, counted from 1.
    QString file(int job) const { return dir.filePath(QStringLiteral("job%1.pdf").arg(job)); }

    int jobs = 0;
    QTemporaryDir dir;
};

}  // namespace testsupport
