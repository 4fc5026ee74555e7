#include "fixedassets/ui/fixedassets_module.h"

#include "core/company_settings.h"
#include "fixedassets/fixed_asset_state.h"

namespace fixedassets {

void FixedAssetsModule::databaseOpened() {
    FixedAssetCompanyTitle() = core::companySettings().companyTitle;
    FixedAssetBalancesOpen() = false;
}

void FixedAssetsModule::programClosing() { DeleteReportTempTables(); }

void FixedAssetsModule::moduleSwitched(core::Module module) {
    if (module == core::Module::Production) {
        FixedAssetCompanyTitle() = core::companySettings().company.IMPAV;
        FixedAssetBalancesOpen() = false;
    } else if (module == core::Module::ShortTerm) {
        ReadITSettings();
    }
}

}  // namespace fixedassets
