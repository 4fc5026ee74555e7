// The budget expenses report as a printed form (document type 68,
// TSamatosIslContainer): the caption and labels in the header, the column
// titles in fifteen slots, one row per report row with the code, the name and
// the first thirteen value columns.
#pragma once

#include "budget/estimate/budget_expenses.h"
#include "printforms/container.h"

namespace budget {

inline constexpr int kBudgetExpensesDocumentType = 68;

class BudgetExpensesPrintSource : public printforms::PrintSource {
public:
    BudgetExpensesResult result;
    BudgetExpensesLabels labels;
};

class TSamatosIslContainer : public printforms::Container {
public:
    TSamatosIslContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerBudgetExpensesPrinting();

}  // namespace budget
