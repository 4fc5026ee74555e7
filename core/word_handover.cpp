/*
 * Builds the exporter's input file piece by piece, then starts the exporter on it. The writers
 * share one helper that encodes the lines and reports a failure itself, so a caller only has to
 * stop on false. Order matters: CreateWordExportIni truncates the file while the other two append,
 * so it comes first and StartWordExport last. The path is taken from the session's work folder at
 * each use, so that folder must not change in between.
 */
#include "core/word_handover.h"

#include "core/app_paths.h"
#include "core/commands.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/output/output_file.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace core {
namespace {

const QString kWordIniName = QStringLiteral("KINT.INI");

// "D:/work" becomes "D:/work/"; a folder already ending in a slash stays as it is, so a file name
// can follow directly.
QString wordFolderWithSlash(const QString &folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void wordMessage(MessageKind kind, const QString &text) { prompter().message(kind, catalogueCaption(), text); }

// A value on one line: a line break (CR LF, CR or LF) becomes one blank.
QString wordIniLine(const QString &value) {
    if (!value.contains(u'\r') && !value.contains(u'\n')) return value;
    QString s = value;
    // The pair goes first: replaced singly, the CR and LF of one break would leave two blanks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

bool writeWordIni(const QStringList &lines, QIODevice::OpenMode mode) {
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += text::toCp1257(line);
        bytes += "\r\n";
    }
    QFile file(wordExportIniPath());
    // A short write counts as a failure, and flush brings out errors that buffering could hold
    // back until the file closes, too late to report.
    if (!file.open(mode) || file.write(bytes) != bytes.size() || !file.flush()) {
        wordMessage(MessageKind::Error, QStringLiteral("Negaliu įrašyti failo %1: %2")
                                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

QString wordExportIniPath() {
    const QString path = QDir(session().workFolder).filePath(kWordIniName);
    output::protectSettingsFile(path);  // never the target of an export
    return path;
}

// The single empty string still yields its CR LF; an empty list would leave a file of no bytes.
bool CreateWordExportIni() { return writeWordIni({QString()}, QIODevice::WriteOnly | QIODevice::Truncate); }

bool WriteTextsToWordIni(const QStringList &texts) {
    QStringList lines{QString(), QStringLiteral("[KINT]")};
    // Skipped empty texts keep their number: {"A", "", "C"} gives Text0=A and Text2=C.
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty()) lines << QStringLiteral("Text") + QString::number(i) + u'=' + wordIniLine(texts[i]);
    return writeWordIni(lines, QIODevice::WriteOnly | QIODevice::Append);
}

bool WriteContainerPageToWordIni(const QStringList &rowSlots, int rowNumber) {
    QStringList lines{QString(), QStringLiteral("[KINT%1]").arg(rowNumber)};
    // Slots past the limit are dropped; a shorter row is not padded.
    const int count = std::min<int>(int(rowSlots.size()), kWordDetailSlots);
    for (int i = 1; i <= count; ++i)
        if (!rowSlots[i - 1].isEmpty())
            lines << QStringLiteral("Text") + QString::number(i) + u'_' + QString::number(rowNumber) + u'=' +
                         wordIniLine(rowSlots[i - 1]);
    return writeWordIni(lines, QIODevice::WriteOnly | QIODevice::Append);
}

QString nativeWordExporterPath() { return programFile(QStringLiteral("wordexp")); }

namespace {
bool wordNativeExporterPresent() {
    const QFileInfo info(nativeWordExporterPath());
    return info.isFile() && info.isExecutable();
}
}  // namespace

bool wordHandoverAvailable() {
    return wordNativeExporterPresent() || commands().has(QString::fromLatin1(kWordHandoverCommand));
}

bool StartWordExport() {
    // A native exporter takes precedence: when it is present but fails to start, the module's
    // command is not tried.
    if (wordNativeExporterPresent()) {
        const QString program = nativeWordExporterPath();
        const QStringList arguments{
            QStringLiteral("/I") + wordFolderWithSlash(session().workFolder) + kWordIniName,
            QStringLiteral("/D") + wordFolderWithSlash(programFolder())};
        switch (process::launcher().startProgram(program, arguments)) {
        case process::StartResult::Started:
            return true;
        case process::StartResult::NotFound:
        case process::StartResult::Failed:
            break;
        }
        wordMessage(MessageKind::Error,
                    QStringLiteral("Nepavyko paleisti programos %1.").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    if (commands().run(QString::fromLatin1(kWordHandoverCommand), wordExportIniPath())) return true;
    wordMessage(MessageKind::Warning,
                QStringLiteral("Dokumento perduoti į tekstų rengyklę negalima: programos kataloge nėra "
                               "perdavimo programos wordexp."));
    return false;
}

}  // namespace core
