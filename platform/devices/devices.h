// Fiscal cash registers reached through their makers' automation servers.
// Each driver family has an interface here with the server's own method
// names and argument types; the drivers of the sales subsystem call only
// these. The program-wide factory makes the objects: the shipped one knows
// no server (there is none on this system), so every creation fails as an
// unregistered server does; tests and the window walk install the
// simulator (simulator.h), which journals every call.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace devices {

// A call the register did not take: no connection, a port that went away,
// a server that stopped answering. The text is the device's own.
class DeviceError : public std::runtime_error {
public:
    explicit DeviceError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// The POS SA-97 register ("POS.SA97").
class Sa97 {
public:
    virtual ~Sa97() = default;
    // 0 when the register is ready.
    virtual int Init(const QString &port, int baud, int mode) = 0;
    virtual void Display(const QString &text) = 0;
    virtual void FBegin() = 0;
    virtual void FOperation(const QString &name, const QString &quantity, double price, int department) = 0;
    virtual void Ffinish(double tendered, int kind, const QString &paymentName, int reserved) = 0;
    virtual void FCancel() = 0;
    virtual void Close() = 0;
};

// A register's own program that exchanges command and answer files in its
// folder ("dialow.exe" of the Euro-2000T ALPHA): started there with its
// arguments and waited for.
class RegisterProgram {
public:
    virtual ~RegisterProgram() = default;
    // False when the program could not be started.
    virtual bool RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
};

class Factory {
public:
    virtual ~Factory() = default;
    // Null when the server is not registered on this system.
    virtual std::unique_ptr<Sa97> createSa97() = 0;
    // By default the real program through the program launcher, window
    // messages running while it works.
    virtual std::unique_ptr<RegisterProgram> createRegisterProgram();
};

// The factory in force: the shipped one unless a test installed another.
Factory &factory();
// Installs a factory and returns the previous one; null puts the shipped one
// back. The caller keeps ownership.
Factory *setFactory(Factory *f);

// Installs a factory for the lifetime of the object.
class ScopedFactory {
public:
    explicit ScopedFactory(Factory *f) : previous_(setFactory(f)) {}
    ~ScopedFactory() { setFactory(previous_); }
    ScopedFactory(const ScopedFactory &) = delete;
    ScopedFactory &operator=(const ScopedFactory &) = delete;

private:
    Factory *previous_;
};

}  // namespace devices
