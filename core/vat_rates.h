// VAT codes of pvm.db held in memory, for splitting many amounts quickly into
// the net amount and the VAT by code.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QVariant>

namespace core {

struct TPVMItem {
    qint16 PVMKod = 0;
    double PVMPr1 = 0;  // percent on the net amount
    double PVMPr2 = 0;  // percent of a code whose amounts include VAT
    bool HasPVMPr1 = false;
};

class TPVMLentele {
public:
    static constexpr qint16 kDefaultCode = 18;

    TPVMLentele();
    // Create, then Load.
    static TPVMLentele CreateLoaded(db::Table &dataSet);

    // The VAT table, or a query on it, with PVMKod, PVMPr1 and PVMPr2. A closed
    // table is opened and closed again; the query is read from its current row.
    void Load(db::Table &dataSet);
    void Load(db::Query &dataSet);

    // The default item for code 18, else the first loaded item of the code.
    const TPVMItem *FindItem(qint16 code) const;

    // The VAT of amount under the code; base gets the net amount (the amount
    // itself for a rate on top; for a code whose amounts include VAT, amount
    // less amount x PVMPr2 / (100 + PVMPr2), in cents). An unknown code gives
    // 0 and leaves base.
    double CalculateVat(qint16 code, double &base, double amount) const;

    const TPVMItem &DefaultItem() const { return defaultItem_; }
    const QList<TPVMItem> &items() const { return items_; }

private:
    void add(qint16 code, const QVariant &pr1, const QVariant &pr2);

    TPVMItem defaultItem_;
    QList<TPVMItem> items_;
};

}  // namespace core
