// The lists in front of the forming windows: the cards formed by hand
// (TfrmITurtas1) and the opening balances (TfrmITLikuc), their condition,
// totals over the whole condition, the balance date, and their print
// containers (types 47 and 48).
#pragma once

#include "platform/db/db_types.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

namespace fixedassets {

enum class CardListKind { NewCards, Balances };

// New cards: formed by hand, in use, conserved or a future-period expense.
// Balances: from opening balances, below state 3.
db::Condition CardListCondition(CardListKind kind);

struct CardListTotals {
    qint64 count = 0;
    double pradVerte = 0;
    double pradNusdv = 0;
};
// One query over the list's condition (whatever the grid's filter).
CardListTotals ReadCardListTotals(const QString &folder, CardListKind kind);

// The balance date asked by "Naujas": written to section ITURTAS under the
// file's lock (that key only, waiting up to waitMs for another workstation),
// then into the module's settings. A write not done is told as every .pdb
// write is and changes neither; false then.
bool WriteBalanceDate(const QString &pdbPath, const QString &date, int waitMs = 3000);

// What the containers copy from the list window.
struct CardListRow {
    QString invNr, name, pirkData;
    double pradVerte = 0, pradNusdv = 0;
};
class CardListPrintSource : public printforms::PrintSource {
public:
    virtual CardListKind listKind() const = 0;
    // The header texts as shown: the balance date (balances only), the
    // count, the value total and the depreciation total (balances only).
    virtual QString balanceDateText() const = 0;
    virtual QString countText() const = 0;
    virtual QString valueTotalText() const = 0;
    virtual QString depreciationTotalText() const = 0;
    // The rows of the grid in its order and filter.
    virtual QList<CardListRow> printedRows() const = 0;
};

class TITITurtas1Container : public printforms::Container {
public:
    TITITurtas1Container() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITLikucContainer : public printforms::Container {
public:
    TITLikucContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerCardListPrinting();

}  // namespace fixedassets
