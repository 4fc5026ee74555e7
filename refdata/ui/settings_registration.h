// The settings windows of reference data, registered by the module.
#pragma once

namespace core {
class FormRegistry;
}

namespace refdata {

// TKodat (and the other single-record settings windows) by class name.
void registerSettingsWindows(core::FormRegistry &registry);

}  // namespace refdata
