// The plain-text printout of a computed indicator report ("Spausdinti" of
// TAFinrod): a page head on every page, the definition's name and period on
// the first, a framed column box and the rows not marked "N", bold rows in
// bold; the columns follow the opening-balance and turnover switches.
#pragma once

#include "core/page_description.h"
#include "tax/indicators/indicator_computation.h"
#include "core/forward.h"

namespace tax::assets {
struct AssetIndicatorResult;
}

#include <QString>

namespace tax {

void printIndicators(core::TextListPrinter &printer, const IndicatorResult &r);
// On the default printer, or a PDF (pdfPath when given); the description drawn.
core::PageDescription PrintIndicators(const IndicatorResult &r, const QString &pdfPath = QString());

// "Spausdinti" of TfrmItFinRod: the grid's rows under the same page head,
// the two amount columns "Mat.turtas" and "Nemat.turtas".
void printAssetIndicators(core::TextListPrinter &printer, const assets::AssetIndicatorResult &r);
core::PageDescription PrintAssetIndicators(const assets::AssetIndicatorResult &r, const QString &pdfPath = QString());

}  // namespace tax
