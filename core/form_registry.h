// Windows opened by class name: the class name (matched without regard to
// case) leads to a factory and a kind. "F" classes have one window at a time,
// brought to the front when asked again; "N" classes get a new window each
// time. Names are known from start-up; each subsystem adds the factory of the
// windows it builds.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMdiArea;
class QWidget;

namespace core {

enum class FormKind { F, N };

// Creates a window and shows it; an MDI child adds itself to the area (which
// may be null, e.g. in tests). The created window must have an owner (its
// parent or the area) or delete itself on close.
using FormFactory = std::function<QWidget *(QMdiArea *area)>;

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

    // Opens the window of a class by its registered kind: a live "F" window is
    // brought to the front, otherwise the factory makes one. A known class
    // without a window yet and an unknown class get a message; the result is
    // then null.
    QWidget *open(const QString &className, QMdiArea *area);
    // One window of the class whatever its registered kind: a live one is
    // brought to the front, otherwise a new one is made.
    QWidget *openSingle(const QString &className, QMdiArea *area);
    // Always a new window. A factory that throws gives null without a message
    // of its own.
    QWidget *create(const QString &className, QMdiArea *area);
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

// Registers the window classes of the program as known names.
void registerStandardFormNames();

// Brings a window to the front: restores it when minimised and activates its
// MDI sub-window when it has one.
void bringToFront(QWidget *w);

}  // namespace core
