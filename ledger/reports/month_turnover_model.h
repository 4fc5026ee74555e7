// The rows of the account turnover by months as a table for the grid: the
// six shown columns as texts; amounts "0.00", padded on the left to 9
// characters on bold rows.
#pragma once

#include "ledger/reports/month_turnover.h"
#include "platform/forward.h"

#include <QAbstractTableModel>

namespace ledger {

class MonthTurnoverModel : public QAbstractTableModel {
public:
    // True on rows drawn in bold (Pozymis 1).
    static constexpr int BoldRole = Qt::UserRole + 1;

    explicit MonthTurnoverModel(QObject *parent = nullptr);

    void setRows(std::vector<MonthTurnoverRow> rows);
    const std::vector<MonthTurnoverRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<MonthTurnoverRow> rows_;
};

// The six column titles of the grid.
QStringList monthTurnoverColumnTitles();

// The report on a sheet: labels, caption, titles, then one row per report row
// from row 5.
void writeMonthTurnoverSheet(excel::Sheet &sheet, const QString &caption, const MonthTurnoverLabels &labels,
                             const std::vector<MonthTurnoverRow> &rows);
// StartExcel, the sheet, FinishExcel as "SaskApyvMen"; the file written.
QString ExportMonthTurnoverToExcel(const QString &caption, const MonthTurnoverLabels &labels,
                                   const std::vector<MonthTurnoverRow> &rows);

}  // namespace ledger
