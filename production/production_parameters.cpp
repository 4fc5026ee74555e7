#include "production/production_parameters.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"
#include "refdata/invoice_params.h"

namespace production {

namespace {

constexpr int kAccountLength = 10;

}  // namespace

ProductionSettings &productionSettings() {
    static ProductionSettings settings;
    return settings;
}

QString productionPriceFormat() { return MakeDecimalFormat(core::companySettings().company.Pirk_Kain); }

void LoadProductionParameters() {
    namespace G = ddf::Gamparam;
    const QString folder = core::session().dataFolder;
    if (folder.isEmpty()) return;
    db::Table t(folder, QString::fromLatin1(G::table_));
    if (!t.exists()) return;
    t.open();
    ProductionSettings s;
    if (!t.isEmpty()) {
        t.first();
        s.sumFormat = MakeDecimalFormat(int(t.field(G::SumKiek).asInteger()));
        s.Sask = t.field(G::Sask).asString().left(kAccountLength);
        s.SaskK = t.field(G::SaskK).asString().left(kAccountLength);
        s.MedzN = int(t.field(G::MedzN).asInteger());
    }
    productionSettings() = s;
    core::session().ProductionVariant = s.MedzN;
}

void installProductionParametersHook() { refdata::setLoadProductionParameters(&LoadProductionParameters); }

}  // namespace production
