// A print that went to a PDF file (no printer): the user is told where the
// file is, and it is opened with the desktop's viewer.
#pragma once

#include <QString>

namespace core {

void AnnounceWrittenPdf(const QString &path);

}  // namespace core
