// The card printout (type 22), the register's printout (type 23), the run's
// type 16 and the shared card variables: row slots 30 to 50 that every
// fixed-asset container can fill with one card's data.
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"

#include <QHash>
#include <QStringList>

namespace fixedassets {

// The shared card variables of one container copy: the cards' fields read
// at open, looked up by inventory number.
class CardVariables {
public:
    // Reads the cards with their locations' names (one query).
    void OpenITCardTables(const QString &folder);
    // Slots 30 to 49 of the card, and 50 when its location is found; nothing
    // for an empty number, a number not found or tables not open.
    void PutITCardVariables(printforms::TEilute &row, const QString &invNr) const;
    void CloseITCardTables();

private:
    QHash<QString, QStringList> cards_;  // 21 texts, the last empty without a location
    bool open_ = false;
};

// A variable of a type's menu (its hint the sub-menu, else the caption).
printforms::VariableItem printVariable(const char *caption, int slot, const char *submenu = nullptr);
// The card variables' sub-menu "Kortelės duomenys" (slots 30 to 50).
QList<printforms::VariableItem> cardVariableItems();

// The history heading and line n (1..15) of the card printout, from the
// editor's history grid.
QString HistoryHeadingLine();
QString HistoryLine(const QString &year, const QStringList &months, const QString &yearTotal);

class TITKorteleContainer : public printforms::Container {
public:
    TITKorteleContainer() : Container(Kind::Static) {}

protected:
    // The source is the card editor's CardModel.
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITSarasContainer : public printforms::Container {
public:
    TITSarasContainer() : Container(Kind::Detail) {}

protected:
    // The source is the register's ElementRegister.
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITNusidevContainer : public printforms::Container {
public:
    TITNusidevContainer() : Container(Kind::MasterDetail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerCardPrinting();

}  // namespace fixedassets
