#include "exchange/imports/import_report.h"

#include "core/messages.h"
#include "platform/output/output_file.h"

namespace exchange {

namespace {

QString lineText(const ImportReport::Entry &e) {
    // A refused field names its line itself ("Eilutė 3, laukas 6: ...").
    if (e.line <= 0 || e.text.startsWith(QStringLiteral("Eilutė %1,").arg(e.line)) ||
        e.text.startsWith(QStringLiteral("Eilutė %1:").arg(e.line)))
        return e.text;
    return QStringLiteral("%1 eilutė: %2").arg(e.line).arg(e.text);
}

}  // namespace

void ImportReport::imported(int line, const QString &what) {
    entries_.append({line, true, what});
    ++imported_;
}

void ImportReport::refused(int line, const QString &reason) {
    entries_.append({line, false, reason});
    ++refused_;
}

void ImportReport::note(const QString &text) { entries_.append({0, true, text}); }

QStringList ImportReport::errorLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        if (!e.imported) out << lineText(e);
    return out;
}

QStringList ImportReport::allLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        out << (e.imported ? QString() : QStringLiteral("KLAIDA ")) + lineText(e);
    return out;
}

bool ImportReport::save(const QString &path, QString *error) const {
    QString text;
    for (const QString &l : allLines()) text += l + QStringLiteral("\r\n");
    return output::writeFile(path, text.toUtf8(), error);
}

QString ImportReport::finishingText() const { return core::ImportCountsText(imported_, refused_); }

void ImportReport::clear() {
    entries_.clear();
    refused_ = imported_ = 0;
}

}  // namespace exchange
