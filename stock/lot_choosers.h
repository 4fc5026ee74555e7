// The lot chooser (TfPasKain) and the sale-price chooser (TPoFPasir) without
// their windows: the rows each lists, and the choice each hands back.
#pragma once

#include "stock/open_requests.h"
#include "stock/stock_documents.h"

#include <QList>
#include <QString>

namespace stock {

// A row of PasKai (lots by month and price) or PasLik (balances by date).
struct LotChooserRow {
    QString Data;
    double Kaina = 0;
    double Likutis = 0;
    QString Tekstas;
    int TekstoNr = 0;
};

class LotChooserModel {
public:
    LotChooserModel(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~LotChooserModel();
    LotChooserModel(const LotChooserModel &) = delete;
    LotChooserModel &operator=(const LotChooserModel &) = delete;

    // Keeps the department and goods and fills: by month and price in lot
    // mode, by date otherwise.
    void ChooseLot(int department, int goods, bool lotMode);
    void FillLots();
    void FillBalances();

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return work_.folder(); }
    bool lotMode() const { return lotMode_; }
    int goods() const { return goods_; }
    int department() const { return department_; }
    // The rows in the order "Data;Kaina" (PasKai) or "Data" (PasLik).
    QList<LotChooserRow> rows() const;
    double total() const { return total_; }
    QString totalText() const;
    QString lotsTable() const { return lotsTable_; }
    QString balancesTable() const { return balancesTable_; }

    // The choice of row (a quantity typed at "Nurašyti:" beside it): in
    // balance mode no price, balance or text.
    ChosenValues TakeChoice(int row, const QString &quantityText) const;

private:
    QString dataFolder_;
    WorkTables work_;
    QString lotsTable_, balancesTable_;
    DocFormats f_;
    int department_ = 0, goods_ = 0;
    bool lotMode_ = true;
    double total_ = 0;
};

// A price of the goods item in a price list.
struct PriceListRow {
    int Kainorastis = 0;
    QString Pavadinimas;  // the price list's name; empty when it is gone
    double Kaina = 0;
};

class SalePriceChooserModel {
public:
    // An empty folder: the open database's at each showing.
    explicit SalePriceChooserModel(const QString &dataFolder = QString());
    // The goods item's prices in the price lists and its basic sale price.
    void show(int goods);
    const QList<PriceListRow> &rows() const { return rows_; }
    double basicPrice() const { return basic_; }
    int goods() const { return goods_; }
    // The current row's price, or the basic price while its field has the
    // focus; SalePriceChosen set.
    ChosenValues TakeChoice(int row, bool basicPriceFocused) const;

private:
    QString dataFolder_;
    int goods_ = 0;
    double basic_ = 0;
    QList<PriceListRow> rows_;
};

}  // namespace stock
