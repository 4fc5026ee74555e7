// The settings windows of reference data, registered by the module, and the
// key handling they share.
#pragma once

#include "core/forward.h"

class QKeyEvent;
class QWidget;

namespace refdata {

// TKodat, Tpirkforma, Tpardforma and TImForm by class name.
void registerSettingsWindows(core::FormRegistry &registry);

// Enter or the down arrow moves to the next control of the window, Esc or the
// up arrow to the previous one. True when the key was used.
bool moveFocusOnKey(QWidget *window, const QKeyEvent *key);

}  // namespace refdata
