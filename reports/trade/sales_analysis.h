// The sales and purchase analysis: the invoice lines of a period pivoted
// into one row per value of a chosen dimension and one column per day, month
// or quarter, with row and column totals, the cell a quantity, an amount
// without VAT, a net weight or an amount with VAT. Window-free: parameters,
// the period columns, the computation, rows as values, the one formatting of
// a cell and the CSV file.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace trade {

// The groupings of the query window's list, the empty one first (goods).
QStringList analysisGroupings();
// "Pardavimų analizė" or "Pirkimų analizė".
QString analysisCaption(int kind);
// The column steps of the query window's combo.
QStringList analysisColumnSteps();

struct AnalysisParams {
    QString dataFolder;
    int kind = 1;  // 1 sales, 2 purchases
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    QString grouping;
    int measure = 0;     // 0 quantity, 1 amount, 2 net weight, 3 amount with VAT
    QString columnStep;  // "Diena", "Mėnuo", "Ketvirtis"; any other text: no period columns
    // The range edits as typed.
    QString client, agent, driver, goods, group, department, city, category, route, manager, article, person;
};

// The period columns: their labels (day of month, month or quarter number)
// and the column a date goes to: the calendar from the period's start, a
// date past the last column in the first column of its label, -1 when none.
struct AnalysisColumns {
    int mode = -1;  // 0 days, 1 months, 2 quarters, -1 none
    QDate start;
    std::vector<int> labels;
    int columnOf(const QDate &date) const;
    // The headings as the report shows them: days as numbers, months by
    // name, quarters "n  ketvirtis".
    QStringList headings() const;
};
AnalysisColumns analysisColumns(const QString &step, const QDate &from, const QDate &to);

// The value of a line by the measure, before the sign of a return.
double analysisLineValue(int measure, int kind, double quantity, double amount, double vat, double vatRate2,
                         double weight, double extraCosts, bool isReturn);

struct AnalysisRow {
    enum Kind { Group, Heading, Sub, Subtotal, Total };
    Kind kind = Group;
    QString code, name;
    bool hasValues = true;
    std::vector<double> cells;
    double total = 0;
};

struct AnalysisResult : printforms::PrintSource {
    int kind = 1;
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelPadalinys, labelAgentas, labelVairuot, labelMiestas;
    QStringList headings;  // every grid column's title
    std::vector<AnalysisRow> rows;
    int decimals = 2;
    bool cancelled = false;
};

QString analysisCell(const AnalysisResult &r, const AnalysisRow &row, int column);

AnalysisResult BuildAnalysis(const AnalysisParams &p, core::WorkProgress *progress = nullptr);

class AnalysisModel : public QAbstractTableModel {
public:
    explicit AnalysisModel(const AnalysisResult &result, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const AnalysisResult &result_;
    int rows_ = 0, columns_ = 0;
};

// "PardavimuAnalize.csv" or "PirkimuAnalize.csv".
QString analysisCsvName(int kind);
// The CSV file's text as Windows-1257 bytes, lines ending CR LF.
QByteArray analysisCsv(const AnalysisResult &r, const QString &companyHeading, const QString &today);
// StartExcel "Pardavimai", the grid under the heading rows, FinishExcel "PARDANALIZE".
QString ExportAnalysisToExcel(const AnalysisResult &r);

}  // namespace trade
