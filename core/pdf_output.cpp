#include "core/pdf_output.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "platform/process/launcher.h"

#include <QDir>

namespace core {

void AnnounceWrittenPdf(const QString &path) {
    if (path.isEmpty()) return;
    QString text = QStringLiteral("PDF failas įrašytas:\n%1").arg(QDir::toNativeSeparators(path));
    MessageKind kind = MessageKind::Information;
    switch (process::launcher().openFile(path)) {
    case process::OpenResult::Opened:
    case process::OpenResult::NoDisplay:
        break;
    case process::OpenResult::NoHandler:
        text += QStringLiteral("\nNėra programos jam atidaryti.");
        break;
    case process::OpenResult::Failed:
        text += QStringLiteral("\nJo atidaryti nepavyko.");
        kind = MessageKind::Warning;
        break;
    }
    prompter().message(kind, catalogueCaption(), text);
}

}  // namespace core
