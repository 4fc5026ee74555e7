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

// The DATECS register server ("mp.dll"): sales, payments and cash movements
// addressed by register number.
class DatecsMp {
public:
    virtual ~DatecsMp() = default;
    virtual void Open(int port, const QString &settings) = 0;
    virtual void init() = 0;
    // A header, comment, discount or surcharge line.
    virtual void Txt(int reg, const QString &text) = 0;
    // A label and its value ("Klientas:", name).
    virtual void Txt(int reg, const QString &label, const QString &value) = 0;
    // The payment-term line: three texts.
    virtual void Txt(int reg, const QString &a, const QString &b, const QString &c) = 0;
    // A footer line, sent at payment with four empty texts.
    virtual void Txt(int reg, const QString &line, const QString &a, const QString &b, const QString &c,
                     const QString &d) = 0;
    virtual void Pardavimas(int reg, const QString &name, double price, const QString &quantity, int vatCode,
                            int a, int b) = 0;
    virtual void EkaSbtl(int reg) = 0;
    // The payments answer with ";"-ended fields: 2 register, 5 receipt.
    virtual QString Grynais(int reg, double tendered) = 0;
    virtual QString Kortele(int reg, double total) = 0;
    virtual void Anuliuoti(int reg) = 0;
    virtual void EkaOn(int reg) = 0;
    virtual void Idejimas(int reg, const QString &amount) = 0;
    virtual void Isemimas(int reg, const QString &amount) = 0;
    virtual void Close() = 0;
};

// The DATECS FP-550/1000 server ("fp550.dll"): numbered register commands
// with an argument text, answered as text.
class DatecsFp550 {
public:
    virtual ~DatecsFp550() = default;
    virtual void init() = 0;
    virtual void Open(int port, const QString &settings) = 0;
    virtual QString CmdLine(int command, const QString &arguments) = 0;
    virtual QString CmdLine(int command) = 0;
    // The open receipt's VAT sums: ","-separated fields.
    virtual QString CmdPvm() = 0;
    virtual void Close() = 0;
};

// A register's own program that exchanges command and answer files in its
// folder ("dialow.exe" of the Euro-2000T ALPHA): started there with its
// arguments and waited for.
class RegisterProgram {
public:
    virtual ~RegisterProgram() = default;
    // False when the program could not be started, or was ended because it
    // still ran after timeLimitMs.
    virtual bool RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                            int timeLimitMs) = 0;
};

class Factory {
public:
    virtual ~Factory() = default;
    // Null when the server is not registered on this system.
    virtual std::unique_ptr<Sa97> createSa97() = 0;
    virtual std::unique_ptr<DatecsMp> createDatecsMp() { return nullptr; }
    virtual std::unique_ptr<DatecsFp550> createDatecsFp550() { return nullptr; }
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
