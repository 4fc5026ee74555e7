// A print that went to a PDF file (no printer): the user is told where the
// file is, and it is opened with the desktop's viewer.
#pragma once

#include <QString>

namespace core {

void AnnounceWrittenPdf(const QString &path);

// The PDF file a print without a printer writes into folder (the temporary
// folder when empty): named after the document ("Faktūra AB0012" gives
// "Faktūra_AB0012.pdf"), a time tag added when such a file is there already;
// "Rozarera" with the time tag when the document has no name.
QString DocumentPdfPath(const QString &folder, const QString &documentName);

}  // namespace core
