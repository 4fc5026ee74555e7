// The child window a message or question is about. A child asks while its
// close is handled ("Uždaryti visus langus" closes the children behind the
// active one): its question is captioned with it and it comes to the front.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QString>

#include <optional>

namespace core {

// The innermost child of the area whose close is under way, else the active
// child, else the topmost one; null when the area has none.
QMdiSubWindow *askingChild(const QMdiArea *area);
// Its caption (the catalogue's messages and questions carry it); nullopt when
// the area has no child.
std::optional<QString> askingChildCaption(const QMdiArea *area);
// Brings the child whose close is under way to the front of its area.
void bringClosingChildToFront();

}  // namespace core
