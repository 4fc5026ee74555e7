#include "ledger/ui/list_printout.h"

#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/pdf_target.h"
#include "core/ui/text_list_printer.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace ledger {

core::PageDescription PrintListOutput(const QString &pdfStem, const QString &pdfPath,
                                      const std::function<void(core::TextListPrinter &)> &draw) {
    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString folder = core::session().workFolder;
        if (folder.isEmpty()) folder = QDir::tempPath();
        pdf = QDir(folder).filePath(pdfStem + core::TimeTag() + QStringLiteral(".pdf"));
    }
    core::PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return core::PageDescription();
    core::PageDescription description;
    {
        // The file is complete only once the painter is gone.
        core::TextListPrinter p(printer);
        draw(p);
        description = p.description();
    }
    if (!pdf.isEmpty() && !file.finish()) return description;
    if (!pdf.isEmpty() && pdfPath.isEmpty()) core::AnnounceWrittenPdf(pdf);
    return description;
}

}  // namespace ledger
