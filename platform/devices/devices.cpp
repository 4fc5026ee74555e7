#include "platform/devices/devices.h"

namespace devices {
namespace {

// No automation server exists on this system: every register is missing.
class ShippedFactory : public Factory {
public:
    std::unique_ptr<Sa97> createSa97() override { return nullptr; }
};

ShippedFactory g_shipped;
Factory *g_factory = nullptr;

}  // namespace

Factory &factory() { return g_factory ? *g_factory : g_shipped; }

Factory *setFactory(Factory *f) {
    Factory *previous = g_factory;
    g_factory = f;
    return previous;
}

}  // namespace devices
