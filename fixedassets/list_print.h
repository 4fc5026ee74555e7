// The printouts of the module's lists through the printed-form engine: the
// code lists (types 25, 57, 58, 63), the amortisation codes (26), the
// calculation methods (27 and 28), the reasons (29), the classes (24) and the
// mileage values (62). Each container copies the company variables, then one
// row per entry of the list the window shows.
#pragma once

#include "printforms/container.h"

#include <QList>
#include <QString>

namespace fixedassets {

// A list read from its table in an index order ("" the primary): the fields
// go into row slots 101, 102, ...
struct TablePrintSource : public printforms::PrintSource {
    QString folder;
    QString table;
    QString order;
    QStringList fields;
};

// The three reason lists, one after another under their headings.
struct ReasonsPrintSource : public printforms::PrintSource {
    QString folder;
};

// The mileage window's cards and their kilometres.
class MileagePrintSource : public printforms::PrintSource {
public:
    struct Row {
        QString invNr, name, purchaseDate, value, km;
    };
    virtual QList<Row> mileageRows() const = 0;
    virtual QString printedPeriod() const = 0;  // year, " m.  " and the month's name
};

class TableListContainer : public printforms::Container {
public:
    TableListContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITNuPaPriezContainer : public printforms::Container {
public:
    TITNuPaPriezContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITRidaContainer : public printforms::Container {
public:
    TITRidaContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the containers and the variables menus of the list types.
void registerListPrinting();

}  // namespace fixedassets
