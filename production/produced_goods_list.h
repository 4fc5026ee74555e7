// The produced goods list (TGamAt1): the products that confirmed production
// documents received over a period, detailed or summed by product, document
// or date, and its two printouts. Window free; the rows are the report's own.
#pragma once

#include "printforms/banded_report.h"

#include <QString>

#include <vector>

namespace core {
class WorkProgress;
}

namespace production {

struct ProducedGoodsQuery {
    QString from, to;  // yyyy.mm.dd
    QString goods, groups, departments, persons;  // value lists
    bool departmentMade = false;  // departments match the producing side (Iskur), else the receiving one
    bool personMade = false;      // persons match DVieta, else Matats
    bool detailed = false;
    int sort = 1;                 // 1 product, 2 document, 3 date
    bool weight = false;          // price = weight, sum = weight x quantity
};

// A row of GamVre21.
struct ProducedGoodsRow {
    int FaktNr = 0;
    QString FaktD;
    int Iskur = 0;
    int PrKodas = 0;
    QString PrPavad;
    double PrKaina = 0, PrKiekis = 0, PrSuma = 0;
    int vidNr = 0;
    double Svoris = 0;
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

}  // namespace production
