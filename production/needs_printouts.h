// The printouts of the raw-material needs calculation on the banded engine:
// the products listed, the needs by material with the balances, the needs
// by product, and a product's recipe. Window free.
#pragma once

#include "printforms/banded_report.h"
#include "production/needs.h"

#include <QString>

#include <vector>

namespace production {

// The heading's values: the department (code, a blank, its name) and the date.
struct NeedsPrintHeading {
    QString department;
    QString date;
};

// "…Gaminys." (TGamKaF3): the products in code order.
printforms::BandedReport BuildNeedsProductsPrintout(const NeedsPrintHeading &h, const std::vector<NeedsProduct> &products);
// "…Žaliavos." by material (TGamKalS1): need, balance, difference; a short
// material's row bold.
printforms::BandedReport BuildNeedsByMaterialPrintout(const NeedsPrintHeading &h, const std::vector<NeedRow> &needs);
// "…Žaliavos." by product (TGamKaF2): each product's heading (code, name and
// article, the quantity listed) above its materials.
printforms::BandedReport BuildNeedsByProductPrintout(const QString &dataFolder, const NeedsPrintHeading &h,
                                                     const std::vector<NeedRow> &needs,
                                                     const std::vector<NeedsProduct> &products);
// "…Receptūra." (TGamKaF4): the product's recipe under its code, name and
// article and batch.
printforms::BandedReport BuildNeedsRecipePrintout(const QString &dataFolder, const NeedsPrintHeading &h, int product,
                                                  const NeedsRecipe &recipe);

}  // namespace production
