// The material consumption by applied recipes (TGamAt5F): what the confirmed
// production receipts of a period consumed by the recipe rows stored with
// each document, valued at the planned costs stored there, detailed or
// summed, in four sorts; and its printout (TGamsp61F). Window free; the rows
// are the report's own.
#pragma once

#include "printforms/banded_report.h"

#include <QHash>
#include <QString>

#include <map>
#include <vector>

namespace production {

struct RecipeConsumptionQuery {
    QString from, to;    // yyyy.mm.dd
    int material = 0;    // one material, 0 all
    int department = 0;  // the producing department, 0 all
    bool detailed = false;
    int sort = 1;  // 1 material, 2 document, 3 date, 4 product
};

// A row of SVVre.
struct RecipeConsumptionRow {
    int Iskur = 0;
    int GamKodas = 0;
    double Kiekis = 0;  // the product quantity of the line that made the row
    QString FaktD;
    int FaktNr = 0;
    int TFaktNr = 0;
    int PrKodas = 0;
    double PrKiekis = 0, PlKaina = 0, PlSuma = 0;
};

struct RecipeConsumptionResult {
    std::vector<RecipeConsumptionRow> rows;  // in the index order of the sort
    std::map<int, double> produced;          // each product's quantity over all the lines
    QHash<int, std::pair<QString, QString>> goods;  // name and unit of the codes shown
};

RecipeConsumptionResult BuildRecipeConsumption(const QString &dataFolder, const RecipeConsumptionQuery &q);

// "Medžiagų nurašymai(detaliai)": a group per key of the sort.
printforms::BandedReport BuildRecipeConsumptionPrintout(const RecipeConsumptionQuery &q,
                                                        const RecipeConsumptionResult &result);

}  // namespace production
