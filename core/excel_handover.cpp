/*
 * Creates the report workbook and later finishes, names, saves and opens it. The finish step has
 * two paths: automatic save replaces one fixed name in the data folder, while the ordinary path
 * looks for a free name in the work folder and then hands the file to the desktop. Save failures
 * are reported where they are caught, so callers only see an empty path. The template helpers at
 * the end are independent of this flow and only work out addresses and names.
 */
#include "core/excel_handover.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace core {
namespace {

// Tries " (2)" ... up to this before giving up on a free name.
constexpr int kMaxNameCounter = 9999;

// The caller's name as one file name in the folder.
QString excelBaseName(const QString &fileName) {
    QString name = fileName.trimmed();
    // Path separators become underscores so that the name cannot lead to another folder: "a/b"
    // gives "a_b".
    name.replace(u'/', u'_').replace(QChar(0), u'_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Excel");
    return name;
}

void excelMessage(MessageKind kind, const QString &text) { prompter().message(kind, catalogueCaption(), text); }

QString excelSaveReplacing(excel::Workbook &workbook, const QString &path) {
    try {
        workbook.save(path, excel::Workbook::SaveMode::Replace);
        return path;
    } catch (const excel::ExcelError &e) {
        excelMessage(MessageKind::Error, excelSaveErrorText(e, path));
        return QString();
    }
}

// Tries "name.xlsx", then "name (2).xlsx" and so on. The save itself reports a taken name, so no
// separate existence check is needed.
QString excelSaveBesideOthers(excel::Workbook &workbook, const QString &folder, const QString &base) {
    for (int n = 1; n <= kMaxNameCounter; ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(base).arg(n);
        const QString path = QDir(folder).filePath(name);
        try {
            workbook.save(path, excel::Workbook::SaveMode::KeepExisting);
            return path;
        } catch (const excel::ExcelError &e) {
            // Only a taken name moves on to the next number; other failures would not be cured by
            // a new name and end the search.
            if (e.kind() == excel::ExcelError::Kind::FileExists) continue;
            excelMessage(MessageKind::Error, excelSaveErrorText(e, path));
            return QString();
        }
    }
    // Every number was taken, so the message names the base instead of one particular path.
    excelMessage(MessageKind::Error,
                 excelSaveErrorText(excel::ExcelError(excel::ExcelError::Kind::FileExists, base), base));
    return QString();
}

}  // namespace

excel::Workbook StartExcel(const QString &sheetName) {
    excel::Workbook workbook;
    workbook.addSheet(sheetName);
    return workbook;
}

QString excelSaveErrorText(const excel::ExcelError &error, const QString &path) {
    const QString folder = QFileInfo(path).absolutePath();
    switch (error.kind()) {
    case excel::ExcelError::Kind::FolderMissing:
        return QStringLiteral("Nepavyko įrašyti failo %1: katalogas %2 nerastas.").arg(path, folder);
    case excel::ExcelError::Kind::FolderNotWritable:
        return QStringLiteral("Nepavyko įrašyti failo %1: į katalogą %2 rašyti neleidžiama.").arg(path, folder);
    case excel::ExcelError::Kind::FileExists:
        return QStringLiteral("Nepavyko įrašyti failo %1: toks failas jau yra.").arg(path);
    // A refusal's detail is shown alone, without the "could not write" lead of the other texts.
    case excel::ExcelError::Kind::Refused:
        return error.detail();
    case excel::ExcelError::Kind::BadReference:
    case excel::ExcelError::Kind::WriteFailed:
        break;
    }
    return QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, error.detail());
}

// Expects a workbook that already has an active sheet, as StartExcel leaves it. Margins and
// selection are set before the save so that they are part of the file.
QString FinishExcel(excel::Workbook &workbook, const QString &fileName) {
    excel::Sheet &sheet = workbook.activeSheet();
    sheet.setPageMargins(kExcelMargins);
    sheet.select(excel::Range(1, 1));
    const QString base = excelBaseName(fileName);
    const SessionState &s = session();

    // Automatic save also needs a data folder; without one the ordinary path below is taken even
    // when the setting is 1.
    if (companySettings().XLS_AUTOSAVE == 1 && !s.dataFolder.isEmpty())
        return excelSaveReplacing(workbook, QDir(s.dataFolder).filePath(base + TodayYYMMDD() + QStringLiteral(".xlsx")));

    // The system's temporary folder stands in when no work folder is set.
    QString folder = s.workFolder.isEmpty() ? QDir::tempPath() : s.workFolder;
    QDir().mkpath(folder);
    const QString path = excelSaveBesideOthers(workbook, folder, base + TodayYYMMDD());
    // The failure message has already been shown by the save.
    if (path.isEmpty()) return path;
    const QString saved = QStringLiteral("Excel failas įrašytas:\n%1").arg(QDir::toNativeSeparators(path));
    // The file is on disk by now, so the outcome of opening changes only the message, not the
    // returned path.
    switch (process::launcher().openFile(path)) {
    case process::OpenResult::Opened:
        break;
    case process::OpenResult::NoDisplay:
        excelMessage(MessageKind::Information, saved);
        break;
    case process::OpenResult::NoHandler:
        excelMessage(MessageKind::Information, saved + QStringLiteral("\nNėra programos jam atidaryti."));
        break;
    case process::OpenResult::Failed:
        excelMessage(MessageKind::Warning, saved + QStringLiteral("\nJo atidaryti nepavyko."));
        break;
    }
    return path;
}

// Splits at the first '!', so a later one stays in the sheet name: "a.xlsx!B!C" gives "a.xlsx" and
// "B!C". When it returns false, both outputs are left unchanged.
bool SplitTemplatePath(const QString &templatePath, QString *workbook, QString *sheet) {
    const qsizetype bang = templatePath.indexOf(u'!');
    if (bang < 0) return false;
    *workbook = templatePath.left(bang).trimmed();
    *sheet = templatePath.mid(bang + 1).trimmed();
    return true;
}

// Only the first letter counts as the column. "C12" gives column 3, row 12; "AB" gives column 1,
// row 1, the row copied from the column.
void TemplateStartCell(const QString &corner, int *column, int *row) {
    const QString c = corner.trimmed().toUpper();
    *column = 1;
    *row = 1;
    // Both outputs already hold 1 here, so the early returns leave cell A1.
    if (c.size() != 2 && c.size() != 3) return;
    if (c.at(0) < u'A' || c.at(0) > u'Z') return;
    *column = c.at(0).unicode() - u'A' + 1;
    if (c.at(1).isDigit()) {
        bool ok = false;
        // Digits that do not parse as a whole fall back to the column: "C1X" gives row 3.
        const int r = c.mid(1).toInt(&ok);
        *row = ok ? r : *column;
    } else {
        *row = *column;
    }
}

// Only picks the path and creates nothing. The template's own extension is kept, or "xlsx" when it
// has none, and completeBaseName keeps inner dots: "a.b.xls" gives "a.b" plus the date.
QString TemplateCopyPath(const QString &workFolder, const QString &workbook, const QDate &today) {
    const QFileInfo fi(workbook);
    const QString base = fi.completeBaseName() + today.toString(QStringLiteral("yyMMdd"));
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("xlsx") : fi.suffix();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(base, suffix)
                                    : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
        const QString path = QDir(workFolder).filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

}  // namespace core
