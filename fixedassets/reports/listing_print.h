// The printouts of the grouped depreciation listings (types 46, 44, 43, 42,
// 21, 41, 59, 60, 66 and 35) and of the fully depreciated (45), conserved (39) and newly acquired (38,
// slots 121 to 127), written-off (37) and sold (36) assets and of the value
// changes and repairs (53, slots 121 to 128) and of the element list for a
// date (33, slots 121 to 129 without the period's depreciation): the header slots of the window that prints, then
// one row per grid row (slots 121 to 130) with the card variables of the rows
// that name an inventory number.
#pragma once

#include "printforms/container.h"

#include <QList>
#include <QStringList>

namespace fixedassets {

// What a listing window gives its printout: the grid as it shows it (a
// user's edits too), the title, the period panel and the form.
class ListingPrintSource : public printforms::PrintSource {
public:
    virtual QList<QStringList> printedGrid() const = 0;
    virtual QString printedTitle() const = 0;
    virtual QString printedPeriod() const = 0;
    virtual bool printedShortForm() const = 0;
    virtual QString printedFolder() const = 0;
};

// The element list for a date adds its year, month and filter choices.
class ElementListPrintSource : public ListingPrintSource {
public:
    virtual QString printedYear() const = 0;
    virtual QString printedMonth() const = 0;
    virtual QString printedFilter() const = 0;
    virtual int printedFilterIndex() const = 0;
};

class ListingContainer : public printforms::Container {
public:
    explicit ListingContainer(int type) : Container(Kind::Detail), type_(type) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;

private:
    int type_;
};

// The document types of the listing kinds (0 and 1 share 46; 5 is 21, 10 is 35).
int ListingDocumentType(int kind);
void registerListingPrinting();

}  // namespace fixedassets
