/*
 * Keeps one shared set of picker hooks and calls the matching one on '+'; the key is cleared even
 * when no hook is set, and other keys pass unchanged.
 */
#include "core/widgets/period_keys.h"

namespace core {
namespace {
PeriodPickerHooks g_pickerHooks;
}  // namespace

PeriodPickerHooks &periodPickerHooks() { return g_pickerHooks; }

void PickPeriodRangeOnKey(QLineEdit *from, QLineEdit *to, QChar *key) {
    if (*key != QLatin1Char('+')) return;
    if (g_pickerHooks.pickRange) g_pickerHooks.pickRange(from, to);
    *key = QChar();
}

void PickPeriodOnKey(QLineEdit *period, QChar *key) {
    if (*key != QLatin1Char('+')) return;
    if (g_pickerHooks.pickPeriod) g_pickerHooks.pickPeriod(period);
    *key = QChar();
}

}  // namespace core
