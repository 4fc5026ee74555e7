#include "core/ui/mdi_area.h"

#include <QMdiArea>
#include <QWidget>

namespace core {

QMdiArea *enclosingMdiArea(const QWidget *w) {
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p)) return a;
    return nullptr;
}

}  // namespace core
