// The window layer of printing (printforms/printing.h), installed in a test
// program as the program's start installs it.
#pragma once

#include "printforms/ui/print_entries.h"
#include "printforms/ui/report_preview_window.h"

namespace testsupport {

inline const bool printingWindowsInstalled =
    (printforms::installPrintingWindows(), printforms::InstallReportPreview(), true);

}  // namespace testsupport
