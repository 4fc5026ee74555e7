// The low-value asset reports of balances and of the period without their
// windows: the opening balances (TfrmTlikSp), the balances (TfrmTTAtLik), the
// balances at a date (TFrmTTLikdat), the acquisitions (TfrmTTpirkNur) and the
// write-offs (TfrmTTAtNur). Each reads its batches or movement rows in one or
// two statements on the key columns with every filter value bound, sets the
// departments to their top level when asked, and groups and orders the rows
// in memory by the fields of the sort and grouping panel. The rows are held
// as values; the printouts format them.
#pragma once

#include "core/report_sort_panel.h"
#include "core/work_progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lowvalue {

class DepartmentTree;

// The filter edits as typed.
struct ReportFilters {
    QString departments;  // a value list of codes and ranges, each with its subtree
    QString persons, classes, accounts, funds, reasons, kinds, cards;  // value lists
    QString validUntil;   // "Galioja iki", yyyy.mm.dd
};

enum class ReportForm { Detailed, Short };

struct ReportParams {
    ReportFilters filters;
    core::ReportFieldTable fields;  // the sort order with its subtotal fields
    ReportForm form = ReportForm::Detailed;
    bool detailByDepartment = true;  // "Detalizacija pagal padalinį"
    QString date;                    // the balances at a date: yyyy.mm.dd
    QString from, to;                // the period
};

// One line of a report: the fields the panel sorts by and the amounts.
struct ReportLine {
    QString KortNr, pavad, Artikulas, Matvnt, klase, tsask, fondas, Data, PabData;
    int KortEil = 0, Pkodas = 0, MatAts = 0, Rusys = 0, Priezastis = 0, DNum = 0, TPkodas = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0;
    // A field by the name the panel gives it ("KortNr", "pavad", "Pkodas",
    // "MatAtsnew", ...); null for a field the line has not.
    QVariant value(const QString &field) const;
};

struct ReportResult {
    bool built = false;  // false: the short form without sort fields, nothing built
    bool cancelled = false;
    QList<ReportLine> lines;
    QString subtitle;   // the filter descriptions
    double total = 0;   // of Suma
    double quantity = 0;
};

// The filter description of the subtitle: " Padalinys: " and the text, " Asmuo: ", ...
QString filterDescription(const ReportFilters &f, bool withCards);

// The opening balances (the opening-balance list's report).
ReportResult OpeningBalances(const QString &dataFolder, const ReportParams &p, const DepartmentTree &tree,
                             core::WorkProgress *progress = nullptr);
// The balances: what is left of the batches not used up.
ReportResult CurrentBalances(const QString &dataFolder, const ReportParams &p, const DepartmentTree &tree,
                             core::WorkProgress *progress = nullptr);
// The balances at a date: the batches' balances at the start of the date.
ReportResult BalancesAtDate(const QString &dataFolder, const ReportParams &p, const DepartmentTree &tree,
                            core::WorkProgress *progress = nullptr);
// The acquisitions: the first batches of the cards dated in the period.
ReportResult Acquisitions(const QString &dataFolder, const ReportParams &p, const DepartmentTree &tree,
                          core::WorkProgress *progress = nullptr);
// The write-offs: the write-off movement rows of the period.
ReportResult WriteOffs(const QString &dataFolder, const ReportParams &p, const DepartmentTree &tree,
                       core::WorkProgress *progress = nullptr);

}  // namespace lowvalue
