#include "refdata/ui/refdata_module.h"

#include "refdata/ui/chart_windows.h"
#include "refdata/ui/grid_windows.h"

namespace refdata {

void RefdataModule::registerWindows(core::FormRegistry &registry) {
    core::registerDictionaryWindows(registry, chartListSpec(), chartCardSpec());
    registerGridWindows(registry);
}

}  // namespace refdata
