// The list of cash-register receipts taken over from the fiscal registers
// (cekis1 with its lines in cekis2), read only: the totals of the receipts
// in view, the goods names of the lines, and the printed form of type 56.
#pragma once

#include "platform/db/db_types.h"
#include "printforms/container.h"

#include <QHash>
#include <QList>
#include <QString>

namespace trade {

inline constexpr char kReceiptListClass[] = "TfrmKasosCekiai";
inline constexpr char kReceiptListCaption[] = "Kasos čekių sąrašas";
inline constexpr int kReceiptListFormType = 56;

// The name of a line whose goods code is not in the goods table.
QString MissingGoodsName();

struct ReceiptTotals {
    double total = 0, vat = 0, discount = 0;  // BendraSuma, PVMSuma, NuolAntkSuma
};
// The receipts the filter keeps (all when empty), each amount counted at
// two decimals, in one walk of cekis1.
ReceiptTotals ComputeReceiptTotals(const QString &dataFolder, const db::Condition &filter);
// "0.00".
QString ReceiptAmountText(double v);

// The goods names of the codes, in bound reads of the goods key; a code not
// found is absent.
QHash<qint64, QString> ReadGoodsNames(const QString &dataFolder, const QList<qint64> &codes);
// The names of the lines of one receipt, in one read.
QHash<qint64, QString> ReadReceiptGoodsNames(const QString &dataFolder, int registerNr, const QString &registerId,
                                             qint64 receiptNr, const QString &receiptDate);

// What the printed form copies: the receipts the list window shows (its
// filter) and the totals it last computed.
struct ReceiptListSource : printforms::PrintSource {
    QString dataFolder;
    db::Condition filter;
    QString today;  // yyyy.mm.dd
    QString total, vat, discount;  // the three total labels
};

class TKasosCekiaiContainer : public printforms::Container {
public:
    TKasosCekiaiContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_KasosCekiai.
void registerReceiptListContainer();

}  // namespace trade
