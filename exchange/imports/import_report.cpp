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
    lastLine_ = qMax(lastLine_, line);
}

void ImportReport::refused(int line, const QString &reason) {
    ++refused_;
    if (keptRefusals_ < kKeptRefusals) {
        entries_.append({line, false, reason});
        ++keptRefusals_;
    }
    lastLine_ = qMax(lastLine_, line);
    if (refused_ >= kStopRefusals && qint64(refused_) * 10 >= qint64(lastLine_) * 9) stopped_ = true;
}

QString ImportReport::stopText() const {
    return QStringLiteral("Failas neimportuotas: netinka %1 iš pirmųjų %2 jo eilučių. Ar pasirinktas tas failas?")
        .arg(refused_)
        .arg(lastLine_);
}

void ImportReport::note(const QString &text) { entries_.append({0, true, text}); }

QStringList ImportReport::errorLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        if (!e.imported) out << lineText(e);
    if (refused_ > keptRefusals_) out << QStringLiteral("... ir dar %1 atmestų eilučių.").arg(refused_ - keptRefusals_);
    return out;
}

QStringList ImportReport::allLines() const {
    QStringList out;
    for (const Entry &e : entries_)
        out << (e.imported ? QString() : QStringLiteral("KLAIDA ")) + lineText(e);
    if (refused_ > keptRefusals_) out << QStringLiteral("KLAIDA ... ir dar %1 atmestų eilučių.").arg(refused_ - keptRefusals_);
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
    refused_ = imported_ = keptRefusals_ = lastLine_ = 0;
    stopped_ = false;
}

}  // namespace exchange
