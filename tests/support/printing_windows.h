// The window layer of printing (printforms/printing.h), installed in a test
// program as the program's start installs it.
#pragma once

#include "printforms/ui/print_entries.h"

namespace testsupport {

inline const bool printingWindowsInstalled = (printforms::installPrintingWindows(), true);

}  // namespace testsupport
