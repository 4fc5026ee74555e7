#include "core/ui/window_teardown.h"

#include "core/ui/app_watch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QHash>
#include <QWidget>

#include <typeinfo>

namespace core {

namespace {

// The Qt classes whose destructors hide a shown window and move its focus
// before its controls go (QMainWindow's and the others' do nothing of it):
// a window of a class of the program whose dynamic type is one of them is
// inside its destructor, its own part gone. Asked only from the events and
// signals that destructor sends, so the type is that of the part alive.
bool fallenBack(const QWidget *w) {
    const std::type_info &t = typeid(*w);
    return t == typeid(QWidget) || t == typeid(QDialog);
}

// Nothing inside the window emits any more; the application's signals no
// longer reach it or anything in it.
void silenceWindow(QWidget *window) {
    QList<QObject *> inside = window->findChildren<QObject *>();
    inside.prepend(window);
    for (QObject *o : std::as_const(inside)) {
        o->blockSignals(true);
        QObject::disconnect(qApp, nullptr, o, nullptr);
    }
}

bool isWindowOfItsOwn(const QWidget *w) {
    return w->isWindow() || qobject_cast<const QMdiSubWindow *>(w->parentWidget());
}

class TeardownGuard final : public QObject {
public:
    explicit TeardownGuard(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override {
        if (!o->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show) watch(w);
        if (watched_.isEmpty()) return false;
        // The event may start the end of any window it lies in (a dialog in
        // its destructor hides, focus leaves an edit inside a work-area child
        // of a main window being deleted).
        for (QWidget *x = w; x; x = x->parentWidget()) {
            const auto it = watched_.constFind(x);
            if (it != watched_.constEnd() && *it && fallenBack(x)) silence(x);
            if (x->isWindow()) break;
        }
        return false;
    }

private:
    void watch(QWidget *w) {
        if (!isWindowOfItsOwn(w) || watched_.value(w) || fallenBack(w)) return;
        watched_.insert(w, w);
        // Emitted by ~QWidget before it deletes the controls.
        connect(w, &QObject::destroyed, this, [this](QObject *gone) {
            if (watched_.contains(gone)) silence(static_cast<QWidget *>(gone));
        });
    }
    void silence(QWidget *w) {
        watched_.remove(w);
        silenceWindow(w);
    }

    // A window watched and whether it is still there (its address may come
    // again for another window).
    QHash<const QObject *, QPointer<QWidget>> watched_;
};

}  // namespace

void guardWindowTeardowns() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) appWatch<TeardownGuard>();
}

}  // namespace core
