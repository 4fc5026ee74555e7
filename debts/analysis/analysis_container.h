// The debt analysis as a printed form (document type 20,
// TSkolAnalizContainer): the report's column titles, its definition's name
// and labels in the header, one row per line of the report.
#pragma once

#include "debts/analysis/debt_analysis.h"
#include "printforms/container.h"
#include "printforms/registry.h"

#include <QStringList>

namespace debts {

inline constexpr int kAnalysisDocumentType = 20;

// What the container reads: the report whose "Spausdinti" was pressed.
class AnalysisPrintSource : public printforms::PrintSource {
public:
    QStringList titles;  // the column titles in order
    QString definitionName;
    QString documents, account, client, category, department;  // the report's labels
    std::vector<DebtAnalysisRow> rows;
};

class TSkolAnalizContainer : public printforms::Container {
public:
    TSkolAnalizContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

printforms::VariablesMenus analysisVariablesMenus();
void registerAnalysisPrinting();

}  // namespace debts
