// Windows opened by class name: the class name (matched without regard to
// case) leads to a factory and a kind. "F" classes have one window at a time,
// brought to the front when asked again; "N" classes get a new window each
// time. The start-up knows every class name; each module registers the
// windows it builds (name, kind, factory) with them. A window gets what its opener
// hands over in the OpenRequest passed to its factory.
#pragma once

#include "core/open_request.h"
#include "core/ui/widgets_forward.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>

namespace core {

enum class FormKind { F, N };

// Creates a window for the request and shows it; an MDI child adds itself to
// the area (which may be null, e.g. in tests). The created window must have
// an owner (its parent or the area) or delete itself on close.
using FormFactory = std::function<QWidget *(const OpenRequest &request, QMdiArea *area)>;

// A window of which one is open at a time ("F") takes the request of a later
// open when it is brought to the front again.
class ReopenableWindow {
public:
    virtual ~ReopenableWindow() = default;
    virtual void reopen(const OpenRequest &request) = 0;
};

class FormRegistry {
public:
    static FormRegistry &instance();

    // A name that may be asked for; its window may not be built yet.
    void addKnownName(const QString &className);
    void registerForm(const QString &className, FormKind kind, FormFactory factory);

    bool isKnown(const QString &className) const;
    bool hasFactory(const QString &className) const;
    // The name as registered ("Timform" -> "TImForm"); empty when unknown.
    QString canonicalName(const QString &className) const;
    QStringList knownNames() const;

    // Opens the window of the request's class by its registered kind: a live
    // "F" window is brought to the front (and handed the request when it is a
    // ReopenableWindow), otherwise the factory makes one. A
    // known class without a window yet and an unknown class get a message;
    // the result is then null.
    QWidget *open(const OpenRequest &request, QMdiArea *area);
    // One window of the class whatever its registered kind: a live one is
    // brought to the front, otherwise a new one is made.
    QWidget *openSingle(const OpenRequest &request, QMdiArea *area);
    // Always a new window. A factory that fails gives null after a message
    // naming the window and the error.
    QWidget *create(const OpenRequest &request, QMdiArea *area);
    // The same with nothing handed over.
    QWidget *open(const QString &className, QMdiArea *area) { return open(OpenRequest(className), area); }
    QWidget *openSingle(const QString &className, QMdiArea *area) {
        return openSingle(OpenRequest(className), area);
    }
    QWidget *create(const QString &className, QMdiArea *area) { return create(OpenRequest(className), area); }
    // Live windows made through the registry for the class.
    int liveCount(const QString &className) const;

    // Forgets factories and open windows, keeping the known names (tests).
    void clearFactories();

private:
    FormRegistry();
    ~FormRegistry();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The message of a known window or command that is not built yet.
QString notAvailableText(const QString &what);
void showNotAvailable(const QString &what);

// Registers the window class names the start-up knows (every window of the
// program, built or not yet), so that asking for one not built yet says so.
void registerStandardFormNames();

// The caption of the active child of an MDI area; nullopt when it has none.
std::optional<QString> mdiChildCaption(const QMdiArea *area);

// Brings a window to the front: restores it when minimised and activates its
// MDI sub-window when it has one.
void bringToFront(QWidget *w);
// Gives the keyboard to the first control of a window that takes Tab, unless
// one of its controls has it already.
void focusFirstControl(QWidget *w);

// Shows a window a factory made: as a child of the area, deleted when closed
// (flags, when given, replace the child's frame and buttons); without an area
// on its own, deleted when closed if deleteAlone. Returns the child frame, or
// nullptr without an area.
QMdiSubWindow *showWindow(QWidget *w, QMdiArea *area, Qt::WindowFlags flags = {},
                          bool deleteAlone = false);
// Closes a window through its MDI sub-window when it has one (which frees
// both), else the window itself.
void closeWithFrame(QWidget *w);
// Closes (and so frees) the sub-window when the window in it closes itself.
void closeFrameWithWindow(QMdiSubWindow *sub);
// Keeps a new child window whole inside the work area, and gives a list or
// grid window room for its rows.
void fitIntoArea(QMdiSubWindow *sub);
// Moves a child window down when the modules panel covers its caption.
void keepCaptionClearOfModulePanel(QMdiSubWindow *sub);

}  // namespace core
