// A PDF printed to a file goes through the output helper: the printer writes
// a new file beside the target, which takes the target's place only once the
// painting is over.
#pragma once

#include "platform/output/output_file.h"

#include <QString>

#include <memory>

class QPrinter;

namespace core {

class PdfTarget {
public:
    // Sets the printer to write a PDF meant for target. False, with the
    // message shown, when the target may not be written.
    bool start(QPrinter &printer, const QString &target);
    // After the painter has ended: puts the file in place. False, with the
    // message shown, when that failed (the target then stays as it was).
    bool finish();

private:
    std::unique_ptr<output::OutputFile> file_;
};

}  // namespace core
