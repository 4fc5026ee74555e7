// The plain-text printout of a computed indicator report ("Spausdinti" of
// TAFinrod): a page head on every page, the definition's name and period on
// the first, a framed column box and the rows not marked "N", bold rows in
// bold; the columns follow the opening-balance and turnover switches.
#pragma once

#include "core/page_description.h"
#include "tax/indicators/indicator_computation.h"

#include <QString>

namespace core {
class TextListPrinter;
}

namespace tax {

void printIndicators(core::TextListPrinter &printer, const IndicatorResult &r);
// On the default printer, or a PDF (pdfPath when given); the description drawn.
core::PageDescription PrintIndicators(const IndicatorResult &r, const QString &pdfPath = QString());

}  // namespace tax
