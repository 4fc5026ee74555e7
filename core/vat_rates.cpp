/*
 * Reads VAT code rows from a table or query into memory and splits amounts into net and VAT
 * without going back to the database. Both loads empty the list and pass each row to one private
 * method, which rounds the rates and refreshes the separately held default item. The calculation
 * looks the code up there and picks its formula by whether the first rate was filled in.
 */
#include "core/vat_rates.h"

#include <QVariant>

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

namespace {

bool isBlank(const QVariant &v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

double rate(const QVariant &v) { return isBlank(v) ? 0.0 : RoundToDecimals(2, v.toDouble()); }

}  // namespace

TPVMLentele::TPVMLentele() { defaultItem_.PVMKod = kDefaultCode; }

TPVMLentele TPVMLentele::CreateLoaded(db::Table &dataSet) {
    TPVMLentele t;
    t.Load(dataSet);
    return t;
}

void TPVMLentele::add(qint16 code, const QVariant &pr1, const QVariant &pr2) {
    TPVMItem item;
    item.PVMKod = code;
    item.PVMPr1 = rate(pr1);
    item.PVMPr2 = rate(pr2);
    // A blank and a stored 0 both give the rate 0.0, so this flag keeps them apart: a stored 0
    // still selects the rate on top.
    item.HasPVMPr1 = !isBlank(pr1);
    items_.append(item);
    if (code == defaultItem_.PVMKod)
        defaultItem_ = item;
}

void TPVMLentele::Load(db::Table &dataSet) {
    // Only a table opened here is closed again; one the caller had open stays open, its cursor
    // past the last row.
    const bool wasOpen = dataSet.isOpen();
    if (!wasOpen)
        dataSet.open(db::OpenMode::ReadOnly);
    items_.clear();
    const int kod = dataSet.fieldPos(ddf::pvm::PVMKod);
    const int pr1 = dataSet.fieldPos(ddf::pvm::PVMPr1);
    const int pr2 = dataSet.fieldPos(ddf::pvm::PVMPr2);
    if (kod < 0 || pr1 < 0 || pr2 < 0)
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("%1, %2, %3").arg(ddf::pvm::PVMKod, ddf::pvm::PVMPr1, ddf::pvm::PVMPr2));
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        add(static_cast<qint16>(dataSet.fieldByPos(kod).asInteger()), dataSet.fieldByPos(pr1).value(),
            dataSet.fieldByPos(pr2).value());
    if (!wasOpen)
        dataSet.close();
}

void TPVMLentele::Load(db::Query &dataSet) {
    items_.clear();
    for (; !dataSet.eof(); dataSet.next())
        add(static_cast<qint16>(dataSet.asInteger(ddf::pvm::PVMKod)),
            dataSet.value(ddf::pvm::PVMPr1), dataSet.value(ddf::pvm::PVMPr2));
}

const TPVMItem *TPVMLentele::FindItem(qint16 code) const {
    // Checked before the list, so of several rows with the default code the last one loaded
    // answers.
    if (defaultItem_.PVMKod == code)
        return &defaultItem_;
    for (const TPVMItem &i : items_)
        if (i.PVMKod == code)
            return &i;
    return nullptr;
}

double TPVMLentele::CalculateVat(qint16 code, double &base, double amount) const {
    const TPVMItem *item = FindItem(code);
    if (!item)
        return 0;
    if (item->HasPVMPr1) {
        base = amount;
        return RoundToDecimals(2, amount * (0.01 * item->PVMPr1));
    }
    // PVMPr2 is the rate of a code whose amounts include VAT: the VAT in the
    // amount is amount x rate / (100 + rate), the net amount (in cents) the rest.
    const double divisor = 100 + item->PVMPr2;
    const double vat = divisor == 0 ? 0 : RoundToDecimals(2, amount * item->PVMPr2 / divisor);
    // The VAT returned is what the rounded net leaves: 10.00 at 21 gives 210 / 121 = 1.74 VAT and
    // 8.26 net.
    const double net = RoundToDecimals(2, amount - vat);
    base = net;
    return amount - net;
}

}  // namespace core
