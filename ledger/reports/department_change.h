// Account turnover change by departments: for a period, the net change
// (debit less credit, the sign turned for equity and income accounts) of
// every account in every department, one row per account and one column per
// department of Padal.db. Window-free: the computation, the grid model, the
// spreadsheet and the CSV file.
#pragma once

#include "ledger/reports/report_common.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ledger {

struct DepartmentChangeParams : RangeParams {
    bool allAccounts = false;  // "Visos": every account of the chart's range; else those with turnover
};

struct DepartmentChangeRow {
    QString account;
    QList<double> values;  // per column
    QList<bool> filled;    // a department without turnover stays empty
};

struct DepartmentChangeResult {
    QList<int> departments;  // the columns
    QList<DepartmentChangeRow> rows;
    QString periodLabel, departmentLabel, accountLabel, projectLabel, objectLabel;
    bool cancelled = false;
    // The grid's texts: row 0 the titles ("Sąskaita", department codes), then
    // the account and its changes "0.00" padded on the left to 12.
    QList<QStringList> texts() const;
};

DepartmentChangeResult BuildDepartmentChange(const DepartmentChangeParams &params,
                                             WorkProgress *progress = nullptr);
// Its statement of the sums by account and department of the period's lines
// (:datap, :datag), with the conditions of the ranges that are set.
QString departmentChangeLinesSql(const QString &folder, bool departments, bool projects, bool objects,
                                 bool accounts);

// The grid: the titles as the header, one row per account.
class DepartmentChangeModel : public QAbstractTableModel {
public:
    explicit DepartmentChangeModel(QObject *parent = nullptr);
    void setResult(const DepartmentChangeResult &result);
    const DepartmentChangeResult &result() const { return result_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DepartmentChangeResult result_;
    QList<QStringList> texts_;
};

// Sheet "PadaliniuAp", one sheet row per grid row from row 1, "0.00" below row 1.
void fillDepartmentChangeSheet(excel::Sheet &sheet, const DepartmentChangeResult &result);
inline constexpr char kDepartmentChangeSheet[] = "PadaliniuAp";
inline constexpr char kDepartmentChangeWorkbook[] = "PADALAP";

// "PadaliniuAp" + the month digits of the period start + ".csv".
QString departmentChangeCsvName(const QString &dateFrom);
// One line per grid row, each cell trimmed and followed by ';', lines ended
// by CR LF, in Windows-1257.
QByteArray departmentChangeCsv(const DepartmentChangeResult &result);

}  // namespace ledger
