// The '+' key of period and date-range edits opens the period picker of the
// reference data, which fills the edits.
#pragma once

#include <QChar>

#include <functional>

class QLineEdit;

namespace core {

struct PeriodPickerHooks {
    std::function<void(QLineEdit *from, QLineEdit *to)> pickRange;
    std::function<void(QLineEdit *period)> pickPeriod;
};
PeriodPickerHooks &periodPickerHooks();
// On '+' the picker opens for the edits and the key is cleared (set to 0).
void PickPeriodRangeOnKey(QLineEdit *from, QLineEdit *to, QChar *key);
void PickPeriodOnKey(QLineEdit *period, QChar *key);

}  // namespace core
