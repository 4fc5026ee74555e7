// The printouts of the stocktaking act on the banded report engine: the
// stocktaking list (portrait) and the reconciliation sheet with shortages
// and surpluses (landscape). Each has a title page, numbered rows with a
// footer per page, a summary and a closing page for signatures.
#pragma once

#include "printforms/banded_report.h"

#include <array>

namespace stock {

class StocktakingAct;

// The title-page texts the act's window shows (persons as their labels).
struct ActPrintTexts {
    QString companyHeading;  // name - code
    QString actNumber, basis, date, receiptDocument, issueDocument, started, finished;
    bool approved = false;
    QString approval;
    QString departmentName;
    QString chairman;
    std::array<QString, 4> members;
    std::array<QString, 3> responsible;
    QString currencySign = QStringLiteral("EUR");
};

enum class StocktakingForm { List, Sheet };

// The report over the act's rows in their order (Nr); no pages when the act
// has no rows. Shortage and surplus of a row: d = counted - book, empty as 0.
printforms::BandedReport BuildStocktakingReport(const StocktakingAct &act, const ActPrintTexts &texts,
                                                StocktakingForm form);

// "… (words)" of a count or a quantity; amounts take the currency and "ct".
QString countInWords(double value);

}  // namespace stock
