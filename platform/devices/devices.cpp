/*
 * Keeps the program-wide factory pointer and the fallback used while it is null: a factory that
 * creates no server object but does run register programs as real processes.
 */
#include "platform/devices/devices.h"

#include "platform/process/launcher.h"

#include <QCoreApplication>

namespace devices {
namespace {

// No automation server exists on this system: every register is missing.
class ShippedFactory : public Factory {
public:
    std::unique_ptr<Sa97> createSa97() override { return nullptr; }
};

class LaunchedProgram : public RegisterProgram {
public:
    bool RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    int timeLimitMs) override {
        // The callback handles pending Qt events whenever the launcher calls it, so other program
        // code can run before this call returns. Any result but Started becomes false.
        return process::launcher().runProgramAndWait(
                   program, arguments, workingFolder, [] { QCoreApplication::processEvents(); }, timeLimitMs) ==
               process::StartResult::Started;
    }
};

ShippedFactory g_shipped;
Factory *g_factory = nullptr;

}  // namespace

std::unique_ptr<RegisterProgram> Factory::createRegisterProgram() { return std::make_unique<LaunchedProgram>(); }

Factory &factory() { return g_factory ? *g_factory : g_shipped; }

Factory *setFactory(Factory *f) {
    Factory *previous = g_factory;
    g_factory = f;
    return previous;
}

}  // namespace devices
