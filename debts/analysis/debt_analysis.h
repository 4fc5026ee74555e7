// The debt analysis (TPoFSkolAnalizAts without its window): the confirmed
// invoices of one side grouped by client, client category or debt account,
// each column of a definition computed per invoice (the open balance at a
// date, or what was paid in a period) with the group's advances lowering
// the balances, as group, document and total rows. Qt Core only.
#pragma once

#include "debts/analysis/analysis_definitions.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace debts {

// The analysis reads the first 25 columns of a definition.
constexpr int kAnalysisComputedColumns = 25;

struct DebtAnalysisParams {
    QString dataFolder;
    bool sales = false;     // "Dokumentai": "Pardavimo"
    bool detailed = false;  // "Forma": "Detali"
    QString grouping;       // "Klientas", "Klientų kategorija" or "Skolos sąskaita"
    int definitionCode = 0;
    QString definitionName;
    // Value lists as typed; empty: no filter. They narrow the advances too.
    QString clients, categories, accounts, currencies, departments;
    bool totalLine = true;  // "Iš viso" (remembered; changes nothing)
};

// A row of the result. Tipas: 1 group, 2 document, 3 group total, 4 grand
// total; an empty separator row has Tipas 0. A value never stored is empty.
struct DebtAnalysisRow {
    QString Kodas;
    QString Pavadinimas;
    int Tipas = 0;
    std::vector<std::optional<double>> values;
};

class DebtAnalysis {
public:
    explicit DebtAnalysis(DebtAnalysisParams params);

    // Reads the definition's columns and computes the rows; a definition
    // that is gone gives no columns and no rows.
    void run(core::WorkProgress *progress = nullptr);

    const DebtAnalysisParams &params() const { return p_; }
    const QList<AnalysisColumn> &columns() const { return columns_; }
    const std::vector<DebtAnalysisRow> &rows() const { return rows_; }

    // The statements (tests check their plans).
    core::SqlLines invoicesSql() const;
    core::SqlLines paymentsSql() const;
    core::SqlLines advancesSql() const;

private:
    DebtAnalysisParams p_;
    QList<AnalysisColumn> columns_;
    std::vector<DebtAnalysisRow> rows_;
};

}  // namespace debts
