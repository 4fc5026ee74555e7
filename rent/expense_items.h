// The rent expense items (nuomisl.db): what a department's cost is and how
// it is shared among the tenants. Kind (Pozymis): 0 direct, 1 indirect,
// 2 additional; method (Budas): 0 meter difference, 1 the purchase sum,
// 2 by area, 3 by area without the special clients.
#pragma once

#include "core/dictionary/dictionary_card_model.h"

#include <QString>

namespace rent {

struct ExpenseItem {
    int Kodas = 0;
    QString Tekstas, Mvnt;
    int Pozymis = 0;  // an item not found is kind 0, method 0
    int Budas = 0;
    bool found = false;
};

// The card TfNuomIslaida: a new item takes the highest code + 1 (1 in an
// empty table), kind 0 and method 0.
core::DictionaryDescription expenseItemDescription();
int nextExpenseItemCode(const QString &dataFolder);
ExpenseItem readExpenseItem(const QString &dataFolder, int code);
// "Ataskaitą į EXCEL" of the list: Kodas, Tekstas, Mvnt as texts, file "NUOMISL".
QString ExportExpenseItems(const QString &dataFolder, const QString &sheetName);

}  // namespace rent
