// "Užsakymas į EXCEL" of the order editor: the shown order as a priced
// order sheet ("Uzsakymas"): the seller and buyer in rows 1-8, the headings
// in row 9, one row per goods line from row 10 and the totals under them.
#pragma once

#include "platform/forward.h"

namespace contracts {

class ContractDocument;

void fillOrderSheet(excel::Sheet &sheet, ContractDocument &order);

}  // namespace contracts
