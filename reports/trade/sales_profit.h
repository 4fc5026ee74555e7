// The profit or loss of the goods sold in a period: for each goods item the
// quantity sold, the sales value without VAT, the cost recorded when the
// invoices issued their stock (the lot links of pard4.db; a return at its own
// unit cost) and the difference, grouped by one of the report's groupings.
// Window-free: the parameters its query window fills on "Gerai", the
// computation, its rows held as values and the one formatting of a cell that
// the grid, printout, workbook and CSV file share.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kSalesProfitCaption[] = "Parduotų prekių pelnas/nuostolis";

// The groupings of the query window's list, by caption, the empty one first.
QStringList salesProfitGroupings();

// What the report is asked for: the query window's values when "Gerai" was
// pressed.
struct SalesProfitParams {
    QString dataFolder;
    QString workFolder;  // where the error list goes
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int form = 0;       // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int salesKind = 0;  // 0 all, 1 sales only, 2 returns only
    int goodsKind = 0;  // 0 all, 1 stocked only, 2 the others
    bool subDepartments = false;
    QString grouping;
    // The range edits as typed.
    QString client, goods, group, department, agent, supplier, category, manager, article;
};

// One row of the report's grid (9 columns).
struct ProfitRow {
    enum Kind { Empty, GoodsHeading, SalesLine, LotPortion, ItemLine, GroupHeading, GroupTotal, GrandTotal };
    Kind kind = Empty;
    QString code;  // column 0
    QString text;  // column 1
    std::optional<double> quantity, price, sales, unitCost, cost, profit;
    std::optional<double> percent;  // totals: column 5
    QString buyer;                  // column 8
    // The goods item a row names (goods headings and item lines), for the
    // printed form's goods variables.
    std::optional<int> goodsCode;
};

// A finished report, as its window shows it; also the source the printed
// form of type 77 copies from.
struct SalesProfitResult : printforms::PrintSource {
    QString dataFolder;  // where the printed form finds the goods
    int form = 0;
    bool grouped = false;
    QString caption;
    QString labelLaikotarpis, labelKlientas, labelPreke, labelGrupe, labelPadalinys, labelAgentas;
    std::vector<ProfitRow> rows;
    int quantityDecimals = 2, priceDecimals = 2;
    bool cancelled = false;
    // The invoice lines not covered by lot links (form "Detali"), and the
    // error list written with them.
    QStringList errors;
    QString errorFile;
};

QStringList salesProfitTitles();

// A cell as the grid, printout, workbook, CSV and printed form read it:
// numbers padded to 12 as the report pads them, blank where none was written.
QString profitCell(const SalesProfitResult &r, const ProfitRow &row, int column);

// The sign of a sales line: -1 when the invoice's own type or else its
// payment term's type is "G".
int profitLineSign(const QString &invoiceType, const QString &termType);
// The VAT amount of a line: its own VAT amount, else worked out from the
// amount at the line's second rate, 0 without that rate.
double profitLineVat(double prSuma, double pvmSuma, double pvmPr2);
// The unit price a detailed sales line shows.
double profitUnitPrice(double prSuma, double vat, double quantity, double pvmPr2, double kaina, double proc, int sign);
// The profit percentage of a total: of the cost, 0 when the cost is 0.
double profitPercent(double sales, double cost);

// Builds the report. Cancelled, it keeps the rows so far without the total.
SalesProfitResult BuildSalesProfit(const SalesProfitParams &p, core::WorkProgress *progress = nullptr);
// The same report with the lines read in one join with their invoices and
// goods items (the read used under line or goods conditions), for comparison.
SalesProfitResult BuildSalesProfitJoined(const SalesProfitParams &p, core::WorkProgress *progress = nullptr);

class SalesProfitModel : public QAbstractTableModel {
public:
    explicit SalesProfitModel(const SalesProfitResult &result, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SalesProfitResult &result_;
    int rows_ = 0;
};

// The CSV file's text (lines ending CR LF, ';' after every value), as
// Windows-1257 bytes; "PardPelnas.CSV".
inline constexpr char kSalesProfitCsvName[] = "PardPelnas.CSV";
QByteArray salesProfitCsv(const SalesProfitResult &r, const QString &companyHeading, const QString &today);

}  // namespace trade
