/*
 * Keeps one parameter record in step in three places: the table, the window's model and the
 * settings shared while the program runs. Loading at database open goes from readRecord to
 * applySettings; the window's model loads into stored_ and values_, edits only values_, and
 * reaches the shared settings after a committed save. Call load before editing, since saving and
 * cancelling both rely on stored_.
 */
#include "production/production_parameters.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "production/production_helpers.h"
#include "refdata/invoice_params.h"

namespace production {

namespace {

// Longer account codes are cut to this length, both in the model and in the shared settings.
constexpr int kAccountLength = 10;

ProductionParameterValues readRecord(db::Table &t) {
    namespace G = ddf::Gamparam;
    ProductionParameterValues v;
    // An empty table gives the struct's defaults, among them 2 decimals for sums.
    if (t.isEmpty()) return v;
    t.first();
    v.DokNr = int(t.field(G::DokNr).asInteger());
    v.Tiek = int(t.field(G::Tiek).asInteger());
    v.ZenKiek = int(t.field(G::ZenKiek).asInteger());
    v.SumKiek = int(t.field(G::SumKiek).asInteger());
    v.Sask = t.field(G::Sask).asString();
    v.SaskK = t.field(G::SaskK).asString();
    v.MedzN = int(t.field(G::MedzN).asInteger());
    return v;
}

// MedzN goes to two places, the shared settings and the session's variant, and both must change
// together. A SumKiek of 2 gives the sum format "0.00".
void applySettings(const ProductionParameterValues &v) {
    ProductionSettings &s = productionSettings();
    s.sumFormat = MakeDecimalFormat(v.SumKiek);
    s.Sask = v.Sask.left(kAccountLength);
    s.SaskK = v.SaskK.left(kAccountLength);
    s.MedzN = v.MedzN;
    core::session().ProductionVariant = v.MedzN;
}

}  // namespace

ProductionSettings &productionSettings() {
    // Built at the first call and shared by all callers, so a reference kept by a caller sees
    // later changes.
    static ProductionSettings settings;
    return settings;
}

QString productionPriceFormat() { return MakeDecimalFormat(core::companySettings().company.Pirk_Kain); }

void LoadProductionParameters() {
    const QString folder = core::session().dataFolder;
    if (folder.isEmpty()) return;
    db::Table t(folder, QString::fromLatin1(ddf::Gamparam::table_));
    if (!t.exists()) return;
    t.open();
    applySettings(readRecord(t));
}

void installProductionParametersHook() { refdata::setLoadProductionParameters(&LoadProductionParameters); }

ProductionParameters::ProductionParameters(const QString &dataFolder) : folder_(dataFolder) {}

void ProductionParameters::load() {
    db::Table t(folder_, QString::fromLatin1(ddf::Gamparam::table_));
    if (t.exists()) {
        t.open();
        stored_ = readRecord(t);
    } else {
        stored_ = {};
    }
    // Both copies start equal, so cancelling straight after a load changes nothing.
    values_ = stored_;
    editing_ = false;
    failed_ = None;
}

void ProductionParameters::setValues(const ProductionParameterValues &v) {
    values_ = v;
    values_.Sask = values_.Sask.left(kAccountLength);
    values_.SaskK = values_.SaskK.left(kAccountLength);
    editing_ = true;
}

void ProductionParameters::setMaterialsWrittenOff(bool on) {
    // The switch is stored inverted: checked is 0, unchecked is 1.
    values_.MedzN = on ? 0 : 1;
    editing_ = true;
}

bool ProductionParameters::accountExists(const QString &code) const {
    db::Table t(folder_, QString::fromLatin1(ddf::SASK::table_));
    t.open();
    return t.findKey({code});
}

bool ProductionParameters::clientExists(int code) const {
    db::Table t(folder_, QString::fromLatin1(ddf::Pirktiek::table_));
    t.open();
    return t.findKey({code});
}

// Checks first, then writes, then updates the model and the shared settings. A refusal leaves the
// edits in values_ and the editing flag as it was.
ProductionParameters::SaveResult ProductionParameters::SaveParameters(const core::Answers &answers) {
    failed_ = None;
    const int decimals = core::companySettings().company.Pr_Kiek;
    // Even without edits the record is written when the company's quantity decimals no longer
    // match the stored ZenKiek.
    if (!editing_ && stored_.ZenKiek == decimals) return SaveResult::Nothing;
    // The first failure ends the loop, so this order, not the enum's, decides which field is
    // reported.
    const Field order[] = {SaskField, SaskKField, TiekField};
    for (Field f : order) {
        const bool found = f == TiekField ? clientExists(values_.Tiek)
                                          : accountExists(f == SaskField ? values_.Sask : values_.SaskK);
        if (!found) {
            failed_ = f;
            answers.show(core::Ask::refusal(0, ProductionMessage(3)));
            return SaveResult::Refused;
        }
    }
    ProductionParameterValues v = values_;
    v.ZenKiek = decimals;
    v.MedzN = v.MedzN > 0 ? 1 : 0;
    {
        namespace G = ddf::Gamparam;
        db::Transaction tx;
        db::Table t(folder_, QString::fromLatin1(G::table_));
        t.open();
        // An empty table gets its first record; otherwise the existing one is edited, so saving
        // again adds no second record.
        const bool empty = t.isEmpty();
        if (!empty) t.first();
        db::EditGuard guard(t, empty ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
        t.field(G::DokNr).setAsInteger(v.DokNr);
        t.field(G::Tiek).setAsInteger(v.Tiek);
        t.field(G::ZenKiek).setAsInteger(v.ZenKiek);
        t.field(G::SumKiek).setAsInteger(v.SumKiek);
        t.field(G::Sask).setAsString(v.Sask);
        t.field(G::SaskK).setAsString(v.SaskK);
        t.field(G::MedzN).setAsInteger(v.MedzN);
        // The record has to be posted before the transaction is committed.
        guard.post();
        tx.commit();
    }
    // Reached only after the commit. An exception earlier leaves stored_, the editing flag and the
    // shared settings unchanged.
    stored_ = values_ = v;
    editing_ = false;
    applySettings(v);
    return SaveResult::Saved;
}

void ProductionParameters::cancelEdits() {
    values_ = stored_;
    editing_ = false;
    failed_ = None;
}

}  // namespace production
