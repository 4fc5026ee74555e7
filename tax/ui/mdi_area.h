// The work area a window sits in (the windows it opens go there too).
#pragma once

#include <QMdiArea>
#include <QWidget>

namespace tax {

inline QMdiArea *mdiAreaOf(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p)) return a;
    return nullptr;
}

}  // namespace tax
