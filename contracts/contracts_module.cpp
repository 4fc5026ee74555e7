/*
 * Forwards the program's settings and database-close events to the contract and order settings
 * functions, which hold the values; the module keeps no state itself.
 */
#include "contracts/contracts_module.h"

#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"

namespace contracts {

void ContractsModule::readSettings(ini::IniFile &pdb) {
    LoadContractSettings(pdb);
    LoadContractDialogSettings(pdb);
    LoadOrderImportSettings(pdb);
}

void ContractsModule::writeSettings(ini::IniFile &pdb) { SaveContractComment(pdb); }

void ContractsModule::databaseClosing(const QString &workFolder) { DeleteContractWorkFiles(workFolder); }

}  // namespace contracts
