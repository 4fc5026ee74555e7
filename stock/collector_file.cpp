#include "stock/collector_file.h"

#include "core/text_helpers.h"
#include "platform/paradox/paradox_table.h"

namespace stock {

CollectorFile ReadCollectorFile(const QString &dataFolder) {
    CollectorFile out;
    const QString notMade = QStringLiteral("Nesuformuotas kaupiklio inventorizacijos duomenų failas!");
    const QString path = paradox::FindTableFile(dataFolder, QStringLiteral("Kaup_inv_datai.db"));
    if (path.isEmpty()) {
        out.error = notMade;
        return out;
    }
    paradox::Table t;
    if (!t.open(path)) {
        out.error = t.error();
        return out;
    }
    const int code = t.fieldIndex(QStringLiteral("Kodas"));
    const int quantity = t.fieldIndex(QStringLiteral("Kiekis"));
    if (code < 0 || quantity < 0) {
        out.error = notMade;
        return out;
    }
    const int n = t.recordCount();
    out.counts.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (!t.read(r)) {
            out.counts.clear();
            out.error = t.error();
            return out;
        }
        // A code that is a text in the collector's table reads as its number
        // (0, no goods, when it is none); a count that is no number a field
        // keeps ("nan", 1e300) refuses the table.
        double read = 0;
        const int goods = core::ReadFileField(t.value(code).toString(), core::FileNumberRule::whole(), &read) ? int(read) : 0;
        double counted = 0;
        const QString countText = t.value(quantity).toString();
        if (!core::ReadFileField(countText, core::FileNumberRule(core::FileNumberForm::Cell).zeroWhenEmpty(), &counted)) {
            out.counts.clear();
            out.error = core::FileNumberRefusal(r + 1, QStringLiteral("Kiekis"), countText);
            return out;
        }
        out.counts.append({goods, counted});
    }
    out.ok = true;
    return out;
}

}  // namespace stock
