/*
 * Collects the outcome of an import line by line and renders it as text for the window or a file.
 * Refusals pass through StopRule, which holds their count and decides when reading should end,
 * while entries_ holds the texts up to a limit. Counts must therefore come from the counters, not
 * from the size of the list.
 */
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

bool ImportReport::StopRule::refuse(int line) {
    ++refused_;
    read(line);
    if (refused_ >= kStopRefusals && qint64(refused_) * 10 >= qint64(lastLine_) * 9) stopped_ = true;
    return stopped_;
}

QString ImportReport::StopRule::stopText() const {
    return QStringLiteral("Failas neimportuotas: netinka %1 iš pirmųjų %2 jo eilučių. Ar pasirinktas tas failas?")
        .arg(refused_)
        .arg(lastLine_);
}

void ImportReport::imported(int line, const QString &what) {
    entries_.append({line, true, what});
    ++imported_;
    stop_.read(line);
}

void ImportReport::refused(int line, const QString &reason) {
    // The count is tested before stop_ raises it, so exactly 300 texts are kept; later refusals
    // are still counted.
    if (refusedCount() < kKeptRefusals) entries_.append({line, false, reason});
    stop_.refuse(line);
}

bool ImportReport::stopInto(QString &message) const {
    if (!stopped()) return false;
    message = stopText();
    return true;
}

void ImportReport::note(const QString &text) { entries_.append({0, true, text}); }

void ImportReport::appendUnkept(QStringList &out, const QString &prefix) const {
    if (refusedCount() > kKeptRefusals)
        out << prefix + QStringLiteral("... ir dar %1 atmestų eilučių.").arg(refusedCount() - kKeptRefusals);
}

QStringList ImportReport::errorLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        if (!e.imported) out << lineText(e);
    appendUnkept(out, QString());
    return out;
}

QStringList ImportReport::allLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        out << (e.imported ? QString() : QStringLiteral("KLAIDA ")) + lineText(e);
    appendUnkept(out, QStringLiteral("KLAIDA "));
    return out;
}

bool ImportReport::save(const QString &path, QString *error) const {
    QString text;
    for (const QString &l : allLines()) text += l + QStringLiteral("\r\n");
    return output::writeFile(path, text.toUtf8(), error);
}

QString ImportReport::finishingText() const { return core::ImportCountsText(imported_, refusedCount()); }

void ImportReport::clear() {
    entries_.clear();
    imported_ = 0;
    // Also lifts the stop, so the report can be used for another file.
    stop_ = StopRule();
}

}  // namespace exchange
