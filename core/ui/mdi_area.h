// The work area a window sits in (the windows it opens go there too).
#pragma once

#include "core/ui/widgets_forward.h"

namespace core {

// The nearest window area above w, or nullptr (a window shown on its own).
QMdiArea *enclosingMdiArea(const QWidget *w);
// The work-area window w is part of (w itself or one above it), or nullptr.
QMdiSubWindow *enclosingSubWindow(const QWidget *w);

}  // namespace core
