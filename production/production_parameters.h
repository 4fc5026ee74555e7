// The production parameters: the one record of Gamparam.db, the settings the
// production windows share (formats, rounding accounts, the write-off switch)
// and the model of the parameters window TGamparF.
#pragma once

#include "core/asks.h"

#include <QString>

namespace production {

// Filled at database open and by the parameters' save.
struct ProductionSettings {
    QString sumFormat = QStringLiteral("0.00");  // "0." and SumKiek zeros
    QString Sask;   // rounding differences, debit
    QString SaskK;  // rounding differences, credit
    int MedzN = 0;  // 0: production documents write the materials off
};

ProductionSettings &productionSettings();
// "0." and the company's purchase-price decimals.
QString productionPriceFormat();

// Reads Gamparam.db of the open database into the settings and the session's
// production variant; a database without the table keeps them as they were.
void LoadProductionParameters();
// Makes LoadProductionParameters the hook the invoice parameters call.
void installProductionParametersHook();

// The record as stored (and as edited in the window).
struct ProductionParameterValues {
    int DokNr = 0;
    int Tiek = 0;
    int ZenKiek = 0;
    int SumKiek = 2;
    QString Sask;
    QString SaskK;
    int MedzN = 0;
};

// The window's model: the record, the changed flag, the checks and the save.
class ProductionParameters {
public:
    // Which edit a failed check sends the focus to.
    enum Field { None = 0, SaskField = 1, TiekField = 2, SaskKField = 3 };
    enum class SaveResult { Nothing, Saved, Refused };

    explicit ProductionParameters(const QString &dataFolder);

    // Reads the record (defaults when the table is empty or missing).
    void load();
    const ProductionParameterValues &values() const { return values_; }
    // An edit of the window: the record goes into edit.
    void setValues(const ProductionParameterValues &v);
    // The check box "Medžiagos nurašomos" (checked: MedzN 0).
    bool materialsWrittenOff() const { return values_.MedzN <= 0; }
    void setMaterialsWrittenOff(bool on);
    bool editing() const { return editing_; }

    bool accountExists(const QString &code) const;
    bool clientExists(int code) const;

    // "Gerai": the checks (the first unknown code refused with "Tokio kodo
    // nėra !!!", its field in failedField()), then the record written in one
    // transaction and the shared settings refreshed.
    SaveResult SaveParameters(const core::Answers &answers);
    Field failedField() const { return failed_; }
    // "Nutraukti" answered "Ne": the edits dropped.
    void cancelEdits();

private:
    QString folder_;
    ProductionParameterValues stored_;
    ProductionParameterValues values_;
    bool editing_ = false;
    Field failed_ = None;
};

}  // namespace production
