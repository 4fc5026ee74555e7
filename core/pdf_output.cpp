/*
 * Chooses the name of a PDF file for a print and, once it is written, opens it and tells the user
 * where it is. DocumentPdfPath only works out a path and creates nothing; AnnounceWrittenPdf
 * expects a file already there.
 */
#include "core/pdf_output.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "platform/process/launcher.h"

#include "core/text_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace core {

void AnnounceWrittenPdf(const QString &path) {
    if (path.isEmpty()) return;
    QString text = QStringLiteral("PDF failas įrašytas:\n%1").arg(QDir::toNativeSeparators(path));
    MessageKind kind = MessageKind::Information;
    // Opened before the message shows, because the outcome decides the message's last line and
    // picture.
    switch (process::launcher().openFile(path)) {
    case process::OpenResult::Opened:
    // Without a display the path alone is told, as after a successful opening.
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

QString DocumentPdfPath(const QString &folder, const QString &documentName) {
    // A name is kept to letters, digits and a few marks: no separator of a
    // path, nothing a shell or a file manager reads otherwise.
    QString base;
    // Letters of any alphabet stay, so "Sąskaita 12/3" becomes "Sąskaita_12_3". Leading dots are
    // dropped afterwards, and a name of dots alone ends up empty.
    for (const QChar c : documentName.trimmed())
        base += c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : u'_';
    while (base.startsWith(u'.')) base.remove(0, 1);
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    if (base.isEmpty()) return dir.filePath(QStringLiteral("Rozarera") + TimeTag() + QStringLiteral(".pdf"));
    const QString plain = dir.filePath(base + QStringLiteral(".pdf"));
    return QFileInfo::exists(plain) ? dir.filePath(base + u'_' + TimeTag() + QStringLiteral(".pdf")) : plain;
}

}  // namespace core
