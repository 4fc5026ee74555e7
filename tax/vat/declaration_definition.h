// The VAT declaration's line definitions in pvmdekla.db as the shared
// dictionary list and card edit them (TfPVMdeklaAp, TfPVMdeklaEil): the key
// EilNr, a new line proposing the last number + 1 with type 2.
#pragma once

#include "core/dictionary/dictionary_card_model.h"

#include <QString>
#include <QStringList>

namespace tax {

core::DictionaryDescription DeclarationLineDescription();
// The captions of the type radio group, item = Tipas - 1.
QStringList declarationTypeCaptions();
// The picker '+' or '*' opens in a formula edit for the line type: accounts
// (4) for type 1, VAT codes (12) for types 2 and 3; 0 none (the key is typed).
int declarationFormulaPickKind(int tipas);

}  // namespace tax
