// The fixed assets held at a date without its window (TfrmItLikSp): the
// cards acquired on or before the date and neither written off nor sold by
// then, filtered by value lists, with their value and accumulated
// depreciation at the date (ApplyValuesAtDate: the depreciation rows and
// the value changes read once, grouped by card), ordered by the panel's
// fields; the short form one line per combination of them.
#pragma once

#include "core/report_sort_panel.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace fixedassets {

// The filter edits as typed (value lists).
struct AssetBalanceFilters {
    QString groups, departments, persons, classes, locations, kinds, codes, states;
};

struct AssetBalanceParams {
    QString date;  // yyyy.mm.dd
    AssetBalanceFilters filters;
    core::ReportFieldTable fields;  // the sort order with its subtotal fields
    bool shortForm = false;
    bool includeMonth = false;  // "Įtraukti nusidėvėjimą už einamąjį mėnesį"
};

struct AssetBalanceLine {
    QString InvNr, Pavadinimas, TechDuomenys, Klase, AmSifras;
    QString PirkData, EksplData;  // yyyy.mm.dd
    QString Data;                 // a purchase, write-off or sale: the event's date
    int Padal = 0, MatAtsk = 0, ITVieta = 0, ITRusis = 0, Stovis = 0, TurtoGrupe = 0;
    int Priezastis = 0;           // the event's reason (of acquisition, write-off or sale)
    double PradVerte = 0, PradNusdv = 0;  // the value and the depreciation at the date
    double residual() const { return PradVerte - PradNusdv; }
    // A field by the name the panel gives it; null for one the line has not.
    QVariant value(const QString &field) const;
};

struct AssetBalanceResult {
    bool built = false;  // false: the short form without sort fields
    bool cancelled = false;
    QList<AssetBalanceLine> lines;
    QString heading;  // the date and the filter descriptions
    double value = 0, depreciation = 0;
};

// The lines in the order of the sort fields (the inventory number last
// unless chosen); for the short form one line per combination of them with
// the amounts summed.
void OrderAssetLines(QList<AssetBalanceLine> &lines, const core::ReportFieldTable &fields, bool shortForm);
// A date field as "yyyy.mm.dd".
QString assetDateText(const QVariant &v);
// The card fields both reports read, in this order, and the line of a row
// that begins with them.
QStringList assetLineFields();
AssetBalanceLine assetLineFrom(const db::Query &q);
// The result's value and depreciation totals from its lines.
void totalAssetLines(AssetBalanceResult &r);

AssetBalanceResult AssetBalancesAtDate(const QString &dataFolder, const AssetBalanceParams &p,
                                       core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
