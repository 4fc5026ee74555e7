// The subsystem modules of the program, in the order they join it.
#pragma once

namespace app {

// Registers every subsystem module after the window layer's own. They make
// no window when registered, so a batch run registers them too.
void registerSubsystemModules();

}  // namespace app
