/*
 * Turns report amounts into text and back, reading and writing the decimal point the same way
 * whatever the user's locale.
 */
#include "tax/amount_texts.h"

namespace tax {

double numberOfText(const QString &text, bool *ok) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool good = false;
    const double v = t.isEmpty() ? 0 : t.toDouble(&good);
    if (ok) *ok = good;
    return good ? v : 0;
}

QString formatWithMask(double value, const QString &mask) {
    const qsizetype dot = mask.indexOf(u'.');
    // Mask "0.00" has size 4 and its point at 1, so 4 - 1 - 1 = 2 decimals.
    const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
    QString text = QString::number(value, 'f', decimals);
    // No "-0.00" for a value that rounds to nothing.
    if (text.startsWith(u'-') && text.mid(1).count(u'0') + (decimals > 0 ? 1 : 0) == text.size() - 1)
        text.remove(0, 1);
    return text;
}

}  // namespace tax
