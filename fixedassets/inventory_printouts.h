// The printouts of the fixed-asset inventory description: the descriptions
// of tangible, short-term, intangible and securities assets and the two
// comparison statements with shortages and surpluses, on the banded engine,
// fed from the description's own rows.
#pragma once

#include "printforms/banded_report.h"
#include "printforms/container.h"
#include "platform/forward.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace fixedassets {

class InventoryDescription;

// The window's texts the printouts carry.
struct InventoryHeading {
    QString company;
    QString number;                           // ebNr
    QString department, departmentName;       // ebPadalinys, lblPadalinys
    QString basis, booksDate;                 // ebIsak, ebData
    QString receiptDocument, issueDocument;   // ebNR1, ebNR2
    QString started, finished;                // ebStart, ebEnd
    QString responsible;                      // ebMAA, two blanks, lblMAA
    QString chairman;                         // lblKP
    std::array<QString, 4> members;           // lblN1 .. lblN4
    QString locationCaption;                  // code, blank, name of ebBuvvieta
    bool numberedFromTitle = false;           // securities: the first sheet is 2
};

enum class InventoryPrintout {
    Tangible,            // TfrmITInvenS
    ShortTerm,           // TfrmITInvenS with the short-term titles
    Intangible,          // TfrmITInvenNS
    Securities,          // TfrmITInvenFS
    TangibleStatement,   // TfrmITInvenB
    ShortTermStatement,  // TfrmITinveTr
};

// The rows in the description's current order (by location when it groups
// by location). locationNames: itvietos by ID. measure: the width of a text
// in the report font, for the intangible name's split at 400 pixels.
printforms::BandedReport BuildInventoryPrintout(InventoryPrintout form, const InventoryDescription &d,
                                                const InventoryHeading &h, const QHash<int, QString> &locationNames,
                                                const std::function<int(const QString &)> &measure = {});
QHash<int, QString> ReadLocationNames(const QString &folder);

// Sheet "inventIT" of the tangible or the short-term rows in their current
// order: the normal layout puts each name on a row of its own above its
// figures, the wide one (a column more) beside them.
void WriteInventorySheet(excel::Sheet &sheet, const InventoryDescription &d, bool wide, bool shortTerm,
                         const QString &company);

// What the description window gives its print container (document type 19):
// the description as formed and edited, and the header texts by slot (the
// title and final sheets' 101 to 118, the tabs' totals 171 to 188).
class InventoryPrintSource : public printforms::PrintSource {
public:
    virtual const InventoryDescription &printedDescription() const = 0;
    virtual QHash<int, QString> printedHeader() const = 0;
};

// One container row per row of the formed kind: tangible and low-value rows
// in slots 121 to 132, intangible 141 to 150, securities 151 to 165; a zero
// value (and a securities quantity of 0) is left empty where the form shows
// blanks.
class TITApyrasContainer : public printforms::Container {
public:
    TITApyrasContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};
void registerInventoryPrinting();

// A number in words as the printouts write it: "n (words)" / "words ( n  )".
QString InventoryNumberWords(double n);

// The commission's block of the title and final sheets (the low-value
// descriptions draw it too): the chairman's and members' captions at the
// left, the lines one under another; returns the y below the last line.
int InventoryCommissionBlock(printforms::ReportBand &b, int y, int width, const QStringList &lines,
                             const QString &membersCaption);

}  // namespace fixedassets
