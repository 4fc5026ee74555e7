// The production costs report ("Gamybos išlaidos", TfGamybosIslAtask): the
// cost lines of the recipes applied by confirmed production receipts of a
// period, each times the quantity produced over the recipe's batch, summed
// per account, optionally by a grouping, in three forms. Window free; the
// rows are the report's own.
#pragma once

#include "core/forward.h"

#include <QString>

#include <optional>
#include <vector>

namespace production {

enum class CostsForm { Short = 0, Detailed = 1, TotalsOnly = 2 };  // "Trumpa", "Detali", "Galutinės sumos"

// The grouping items as the query window lists them, the empty one first.
enum class CostsGrouping { None, Person, Product, GoodsGroup, ProducingDepartment, ReceivingDepartment, Account };
CostsGrouping CostsGroupingOf(const QString &itemText);
const QStringList &CostsGroupingItems();

struct ProductionCostsQuery {
    QString from, to;  // yyyy.mm.dd
    CostsForm form = CostsForm::Short;
    CostsGrouping grouping = CostsGrouping::None;
    // Value lists: produced goods, goods groups, producing and receiving
    // departments, receiving persons.
    QString goods, groups, producing, receiving, persons;
};

// A row of the report: an account (Bsask, its name, Suma), a detail (the
// production date, the document number, its cost), a group (its value and
// name; the product grouping also Kodas and the period's purchased quantity
// and value), a group total (Suma only) or "Iš viso:". A figure not set is
// not shown.
struct ProductionCostsRow {
    int Kodas = 0;
    QString Bsask, Pavad;
    std::optional<double> Kiekis, Suma;
    bool operator==(const ProductionCostsRow &) const = default;
};

struct ProductionCostsResult {
    std::vector<ProductionCostsRow> rows;  // in the order of insertion
    bool cancelled = false;                // the rows so far, no total row
};

ProductionCostsResult BuildProductionCosts(const QString &dataFolder, const ProductionCostsQuery &q,
                                           core::WorkProgress *progress = nullptr);

// The report window's labels: each list appended to its caption, an empty
// one empty; the period always.
struct ProductionCostsLabels {
    QString period, producing, receiving, goods, group, person;
};
ProductionCostsLabels CostsLabels(const QString &periodText, const ProductionCostsQuery &q);

// A row's figures as the grid, the printout and the sheet show them (empty
// when not set).
QString CostsQuantityText(const ProductionCostsRow &r);
QString CostsSumText(const ProductionCostsRow &r);

// The sheet "Gamybos islaidos": caption, labels, titles, a row per report row.
void FillCostsSheet(excel::Sheet &sheet, const QString &caption, const ProductionCostsLabels &labels,
                    const std::vector<ProductionCostsRow> &rows);

}  // namespace production
