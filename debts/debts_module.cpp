/*
 * Forwards settings loading and undo step registration to the functions that do the work.
 */
#include "debts/debts_module.h"

#include "debts/settlement_act_names.h"
#include "debts/undo_steps.h"

namespace debts {

void DebtsModule::readSettings(ini::IniFile &pdb) { LoadSettlementActTypeNames(pdb); }

void DebtsModule::registerUndoSteps() { registerDebtUndoSteps(); }

}  // namespace debts
