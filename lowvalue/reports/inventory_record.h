// The inventory record of low-value assets (TfrmTTInvenT) without its
// window: the list of what the books show before the inventory date, per
// card and price (and department), with the counted quantities and values
// the commission types in, their totals, the search and the order the
// printouts read. Each batch's outflow before the date comes off its own
// line. Nothing is written to the module's tables.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QString>

#include <optional>

namespace lowvalue {

class DepartmentTree;

struct InventoryParams {
    QString department;  // one code with the departments below it
    QString person;      // one code
    QString klase;       // one class
    QString date;        // the inventory date, yyyy.mm.dd
    int sortBy = 0;      // 0 card number, 1 name, 2 department
    bool countedEqualsBooks = true;  // "Faktas = Buhalterija"
    bool detailByDepartment = false;
};

struct InventoryLine {
    QString KortNr, PavChar, PirkData, MatVnt;
    double kaina = 0;
    std::optional<double> FaktKiekis, FaktVerte;
    double BuhKiekis = 0, BuhVerte = 0;
    QString Pastabos;
    int Pkodas = 0;
    bool Poz = false;  // the last row in the printed order
};

class InventoryRecord {
public:
    explicit InventoryRecord(const QString &dataFolder = QString());

    core::Answers answers;
    InventoryParams params;

    // FormList: the list built anew (the counted figures go); false with the
    // conversion message for a department or person that is no number.
    bool FormList(const DepartmentTree &tree);
    const QList<InventoryLine> &lines() const { return lines_; }
    bool inventoryByDepartment() const { return params.sortBy == 2; }

    // The counted quantity typed: the counted value follows (empty or not
    // above 0: 0; the book quantity: the value stays; otherwise quantity ×
    // price). An empty text clears the quantity.
    void setCountedQuantity(int row, std::optional<double> quantity);
    void setCountedValue(int row, std::optional<double> value);
    void setNote(int row, const QString &note);

    // RecalcTotals.
    double bookQuantity() const { return bookQty_; }
    double bookValue() const { return bookValue_; }
    double countedQuantity() const { return countedQty_; }
    double CountedValueTotal() const { return countedValue_; }

    // ApplySortIndex, then Poz on the last row only. orderBy puts the lines
    // in one of the orders (0 card number, 1 name, 2 department and card).
    void applySortIndex();
    void orderBy(int by);
    void markLastRow();

    // SearchFromTop / SearchNext: by card number (the nearest not below the
    // text) or by name (the first containing it); -1 when none.
    int searchFromTop(const QString &text, bool byName) const;
    int searchNext(int afterRow, const QString &text) const;

private:
    void recalcTotals();
    QString folder_;
    QList<InventoryLine> lines_;
    double bookQty_ = 0, bookValue_ = 0, countedQty_ = 0, countedValue_ = 0;
};

}  // namespace lowvalue
