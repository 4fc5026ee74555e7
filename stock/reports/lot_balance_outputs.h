// The stock balance of the lots as its window and outputs show it: the grid
// model, the workbook "STR" by code or by article, the CSV file
// "AtsarguLik.CSV" and the data collector's file "likuciai.txt" (both
// Windows-1257 with CR LF), and the print container of type 8, which also
// serves the balances-at-cost report.
#pragma once

#include "printforms/container.h"
#include "stock/reports/lot_balance_report.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QByteArray>

namespace stock {

// The grid's columns: Kodas, Pavadinimas, M.vnt., Kiekis, Kaina, Suma, Data
// (grouping "Data" only), Paieska, GaliojaIki.
class LotBalanceModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;  // the row's LotRowKind as an int

    explicit LotBalanceModel(const StockLotBalanceReport &report, QObject *parent = nullptr);
    void reload();
    // The report's row shown on a grid row.
    int reportRow(int gridRow) const { return gridRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QStringList columnTitles() const;

private:
    const StockLotBalanceReport &report_;
    QList<int> columns_;  // field numbers shown
    int rows_ = 0;
};

// "AtsarguLik.CSV": Kodas;Pavadinimas;Kiekis;Kaina;Suma; per row.
QByteArray lotBalanceCsv(const StockLotBalanceReport &report);
// "likuciai.txt": code (the article when byArticle) 13 right-aligned, name
// 30, quantity 14, sale price 14, each followed by ','.
QByteArray lotBalanceCollectorFile(const StockLotBalanceReport &report, bool byArticle);
// The folder of the collector file: KaupiklisASPA up to its last '\' or '/',
// else the chosen folder.
QString collectorFileFolder(const QString &KaupiklisASPA, const QString &chosenFolder);

// The workbook "Atsargų likučiai" by code or by article.
void writeLotBalanceSheet(excel::Sheet &sheet, const StockLotBalanceReport &report, bool byArticle);
// StartExcel, the sheet, FinishExcel as "STR"; the file written.
QString ExportLotBalanceToExcel(const StockLotBalanceReport &report, bool byArticle);

// ---------------------------------------------------------------- type 8

inline constexpr int kBalanceDocumentsType = 8;

// Type 8 "Atsargų likučiai" (TLikContainer, variables TfDok_Lik), filled from
// the stock balance window (source 0) or the balances-at-cost window
// (source 2) it is printed from; without one, the company slots only.
class TLikContainer : public printforms::Container {
public:
    TLikContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// What the balances-at-cost window hands the container: its rows as the
// grid shows them and its labels.
class CostBalanceSource : public printforms::PrintSource {
public:
    virtual QString dataFolder() const = 0;
    virtual QString reportDate() const = 0;
    virtual QString caption() const = 0;
    virtual QString departmentLabel() const = 0;  // Label2
    virtual QString totalText() const = 0;        // Edit1
    virtual double grandTotal() const = 0;
    virtual QString responsiblePerson() const = 0;
    virtual int singleDepartment() const = 0;  // -1 when none
    // The six cells of each data row as the grid shows them.
    virtual QList<QStringList> gridRows() const = 0;
    // Per grid row: it holds a goods item's own quantity (not a total).
    virtual std::vector<bool> countedRows() const = 0;
};

void registerBalanceDocumentsContainer();

}  // namespace stock
