// The two printouts of the low-value inventory record: the description
// (TfrmTTInvS2, portrait) and the comparison statement with shortages and
// surpluses (TfrmTTinvS1, landscape). Both print a title sheet, the numbered
// list with a footer on every sheet, the totals with the counted figures in
// words and a closing sheet for the commission's signatures.
#pragma once

#include "printforms/banded_report.h"

#include <QList>
#include <QString>

#include <array>

namespace lowvalue {

struct InventoryLine;

// The heading data of the record as the window holds it.
struct InventoryPrintTexts {
    QString number;                    // ebNr
    QString department, departmentName;  // ebPadalinys, lblPadalinys
    QString responsibleCode, responsibleName;  // ebMAA, lblN5
    QString chairman;                  // lblKP
    std::array<QString, 4> members;    // lblN1 .. lblN4
    QString basis, booksDate;          // ebIsak, ebData
    QString receiptDocument, issueDocument;  // ebNR1, ebNR2
    QString started, finished;         // ebStart, ebEnd
    QString companyHeading;            // company name - code
};

enum class InventoryForm { Description, Statement };

// The lines in printing order (the last one marked Poz); byDepartment groups
// them by department; countedValueTotal decides whether the counted columns
// print. Department names are read from the data folder.
printforms::BandedReport BuildInventoryPrintout(const QList<InventoryLine> &lines, const InventoryPrintTexts &texts,
                                                InventoryForm form, bool byDepartment, double countedValueTotal,
                                                const QString &dataFolder);

// A row's result of the count: the whole-unit difference (halves to even) as
// a shortage or a surplus, with the value difference.
struct InventoryResult {
    double shortQty = 0, shortValue = 0, surplusQty = 0, surplusValue = 0;
};
InventoryResult inventoryResult(const InventoryLine &line);

}  // namespace lowvalue
