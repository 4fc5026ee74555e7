// The produced goods list (TGamAt1): the products that confirmed production
// documents received over a period, detailed or summed by product, document
// or date, and its two printouts. Window free; the rows are the report's own.
#pragma once

#include "printforms/banded_report.h"
#include "core/forward.h"

#include <QString>

#include <vector>

namespace production {

struct ProducedGoodsQuery {
    QString from, to;  // yyyy.mm.dd
    QString goods, groups, departments, persons;  // value lists
    bool departmentMade = false;  // departments match the producing side (Iskur), else the receiving one
    bool personMade = false;      // persons match DVieta, else Matats
    bool detailed = false;
    int sort = 1;                 // 1 product, 2 document, 3 date
    bool weight = false;          // price = weight, sum = weight x quantity
    // The list of the documents without write-off (TGamAt4F): single codes
    // typed, the producing department and its name in every row, detailed
    // rows unrounded, a summary by document or date one row per receipt
    // (its header's sum when no goods or group is given), totals of money only.
    bool singleCodes = false;
    // The grouped list (TGamRep1): detailed rows of goods in a group, by group.
    bool grouped = false;
};

// A row of GamVre21.
struct ProducedGoodsRow {
    int FaktNr = 0;
    QString FaktD;
    int Iskur = 0;
    QString PadPav;  // the list without write-off only
    int PrKodas = 0;
    QString PrPavad;
    double PrKaina = 0, PrKiekis = 0, PrSuma = 0;
    int vidNr = 0;
    double Svoris = 0;
    int LNr = 0;  // the goods group and its name (the grouped list)
    QString LPav;
};

struct ProducedGoodsResult {
    std::vector<ProducedGoodsRow> rows;  // in the order of the sort
    bool cancelled = false;
};

ProducedGoodsResult BuildProducedGoodsList(const QString &dataFolder, const ProducedGoodsQuery &q,
                                           core::WorkProgress *progress = nullptr);

// The texts of the printouts' heading, as typed.
struct ProducedGoodsHeading {
    QString period, goods, groups, persons, departments;
};

// "Pagaminta produkcija": detailed with a subtotal per key of the sort
// (TGamatspF), or the summary rows (TGamAtsF). The weight titles apply to the
// detailed list always and to the summary by product only.
printforms::BandedReport BuildProducedGoodsPrintout(const QString &dataFolder, const ProducedGoodsQuery &q,
                                                    const ProducedGoodsHeading &h,
                                                    const std::vector<ProducedGoodsRow> &rows);

// The grouped printout (TGamRep1) of grouped rows: a heading per goods group,
// its rows, "Iš viso pagal grupę:" (groupSums), the report's total
// (showPrices; without it no prices, sums or total at all).
printforms::BandedReport BuildGroupedGoodsPrintout(const ProducedGoodsHeading &h, bool showPrices, bool groupSums,
                                                   const std::vector<ProducedGoodsRow> &rows);

}  // namespace production
