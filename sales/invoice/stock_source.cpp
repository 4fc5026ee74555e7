#include "sales/invoice/stock_source.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"

namespace sales {

QString missingShortageTableText() {
    return QStringLiteral("Nėra trūkumų failo.Padarykite duomenų atnaujinimą!");
}

StockLots::StockLots(const QString &dataFolder)
    : StockLots(dataFolder, core::companySettings().company.Pr_Kiek, core::companySettings().company.Pard_Kain) {}

StockLots::StockLots(const QString &dataFolder, int quantityDecimals, int salePriceDecimals)
    : folder_(dataFolder), quantityDecimals_(quantityDecimals), salePriceDecimals_(salePriceDecimals) {}

void RangeLots(db::Table &lots, int department, int goods, LotOrder order, double fromCost) {
    if (order == LotOrder::ByCost) {
        lots.setIndexFields(QStringLiteral("Pkodas;Prkodas;Kaina"));
        lots.setRange({department, goods, fromCost}, {department, goods});
    } else {
        lots.setIndexFields(QStringLiteral("Pkodas;Prkodas;Data"));
        lots.setRange({department, goods}, {department, goods});
    }
}

StockLot LotAt(db::Table &lots) {
    StockLot v;
    v.Pkodas = int(lots.field(ddf::PrekJud::Pkodas).asInteger());
    v.Prkodas = int(lots.field(ddf::PrekJud::PrKodas).asInteger());
    v.Data = lots.field(ddf::PrekJud::Data).asString();
    v.Dtipas = int(lots.field(ddf::PrekJud::Dtipas).asInteger());
    v.Dnum = int(lots.field(ddf::PrekJud::Dnum).asInteger());
    v.Eilnr = int(lots.field(ddf::PrekJud::Eilnr).asInteger());
    v.Kiekis = lots.field(ddf::PrekJud::Kiekis).asFloat();
    v.Kaina = lots.field(ddf::PrekJud::Kaina).asFloat();
    v.Suma = lots.field(ddf::PrekJud::Suma).asFloat();
    v.Pardkie = lots.field(ddf::PrekJud::PardKie).asFloat();
    v.PardSum = lots.field(ddf::PrekJud::PardSum).asFloat();
    return v;
}

void StockLots::walkLots(int department, int goods, LotOrder order, double fromCost,
                         const std::function<bool(const StockLot &)> &visit) {
    db::Table lots(folder_, QString::fromLatin1(ddf::PrekJud::table_));
    lots.open(db::OpenMode::ReadOnly);
    RangeLots(lots, department, goods, order, fromCost);
    for (lots.first(); !lots.eof(); lots.next())
        if (!visit(LotAt(lots)))
            break;
}

bool StockLots::writeShortage(const Shortage &s) {
    const QString table = QString::fromLatin1(ddf::PrekTrukumai::table_);
    if (!db::Folder::tableExists(folder_, table)) {
        core::ShowErrorByCode(0, missingShortageTableText());
        return false;
    }
    db::Table t(folder_, table);
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    t.field(ddf::PrekTrukumai::FaktNr).setAsInteger(s.FaktNr);
    t.field(ddf::PrekTrukumai::Preke).setAsInteger(s.Preke);
    t.field(ddf::PrekTrukumai::Pkodas).setAsInteger(s.Pkodas);
    t.field(ddf::PrekTrukumai::Kiekis).setAsFloat(core::RoundToDecimals(quantityDecimals_, s.Kiekis));
    t.field(ddf::PrekTrukumai::Kaina).setAsFloat(core::RoundToDecimals(salePriceDecimals_, s.Kaina));
    t.field(ddf::PrekTrukumai::Suma).setAsFloat(core::RoundToDecimals(2, s.Suma));
    t.field(ddf::PrekTrukumai::Tpkodas).setAsInteger(s.Tpkodas);
    t.field(ddf::PrekTrukumai::TpPadalinys).setAsInteger(s.TpPadalinys);
    t.field(ddf::PrekTrukumai::Laikas).setAsString(core::now().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
    row.post();
    return true;
}

}  // namespace sales
