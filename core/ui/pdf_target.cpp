/*
 * Lets a printer write its PDF under a temporary name and moves it to the target on finish; start
 * comes first, then the painting, then finish.
 */
#include "core/ui/pdf_target.h"

#include "core/messages.h"
#include "core/prompter.h"

#include <QIODevice>
#include <QPrinter>

namespace core {

bool PdfTarget::start(QPrinter &printer, const QString &target) {
    file_ = std::make_unique<output::OutputFile>(target);
    if (!file_->open()) {
        prompter().message(MessageKind::Error, catalogueCaption(), file_->errorString());
        file_.reset();
        return false;
    }
    // Only the name is needed from here on: the printer opens the file itself.
    file_->device()->close();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file_->tempPath());
    return true;
}

bool PdfTarget::finish() {
    // Nothing was started, or start failed.
    if (!file_)
        return false;
    const bool done = file_->commit();
    if (!done)
        prompter().message(MessageKind::Error, catalogueCaption(), file_->errorString());
    file_.reset();
    return done;
}

}  // namespace core
