/*
 * Hands a payment file to a callback one decoded line at a time, so the caller needs no copy of
 * the whole file.
 */
#include "bank/receipts/text_lines.h"

#include "core/work_progress.h"
#include "platform/text/cp1257.h"

namespace bank {

bool ReadTextLines(QIODevice &in, core::WorkProgress *progress, const std::function<void(int line, const QString &text)> &take) {
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), in.size());
    int line = 0;
    while (!in.atEnd()) {
        QByteArray bytes = in.readLine();
        ++line;
        if (scope.stepAndCancelled(in.pos())) return false;
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        if (bytes.trimmed().isEmpty()) continue;
        take(line, ::text::decodeUtf8OrCp1257(bytes));
    }
    return true;
}

}  // namespace bank
