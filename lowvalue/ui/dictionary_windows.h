// The dictionary windows of low-value assets: the kinds TfrmTTrusys and the
// reasons of acquisition TfrmTTpriez on the one-grid dictionary window, and
// the classes' list TfrmTTKlases with its card TfrmTTKlasNauj on the
// dictionary frame.
#pragma once

#include "core/ui/form_registry.h"

namespace core {
class GridDictionaryWindow;
}

namespace lowvalue {

core::GridDictionaryWindow *makeKindsWindow(const QString &dataFolder);
core::GridDictionaryWindow *makeReasonsWindow(const QString &dataFolder);

void registerDictionaryWindows(core::FormRegistry &registry);

}  // namespace lowvalue
