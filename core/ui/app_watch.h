// An application-wide event filter, made and installed once: it lives as
// long as the application and is made again for a new one (tests make
// several in turn).
#pragma once

#include <QCoreApplication>
#include <QPointer>

namespace core {

// The one filter of the kind `Watch` (constructed with its parent, the
// application); none before an application exists.
template <class Watch>
Watch *appWatch() {
    static QPointer<Watch> watch;
    if (!watch && QCoreApplication::instance()) {
        watch = new Watch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    return watch;
}

}  // namespace core
