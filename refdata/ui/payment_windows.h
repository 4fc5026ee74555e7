// The payment term list "TMokTer" with its card "TMokTerp", and the payment
// method grid "TMbForm".
#pragma once

#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/forward.h"

namespace refdata {

core::DictionaryListDef paymentTermListDef();
core::DictionaryCardDef paymentTermCardDef();

core::GridDictionaryWindow *makePaymentMethodsWindow(const QString &folder);
// "TfMokKontrolSum": the planned payment sums per method and date.
core::GridDictionaryWindow *makePlannedSumsWindow(const QString &folder);
// "Ataskaitą į EXCEL" of the methods (file "MBUD"); the file written, empty when none.
QString ExportPaymentMethods(const QString &folder);

void registerPaymentWindows(core::FormRegistry &registry);

}  // namespace refdata
