/*
 * Climbs a widget's parent chain to find its work area or sub-window; the area search starts at
 * the parent, the sub-window search at the widget itself.
 */
#include "core/ui/mdi_area.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace core {

QMdiArea *enclosingMdiArea(const QWidget *w) {
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p)) return a;
    return nullptr;
}

QMdiSubWindow *enclosingSubWindow(const QWidget *w) {
    for (QWidget *p = const_cast<QWidget *>(w); p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) return sub;
    return nullptr;
}

}  // namespace core
