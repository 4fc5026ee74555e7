#include "debts/debts_module.h"

#include "debts/settlement_act_names.h"

namespace debts {

void DebtsModule::readSettings(ini::IniFile &pdb) { LoadSettlementActTypeNames(pdb); }

}  // namespace debts
