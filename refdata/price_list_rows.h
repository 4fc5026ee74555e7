// The rows of one price list as the editor shows them: kainos.db in goods
// order with the goods item's name, group and VAT code and the code's rates
// looked up in the same read. A row is written as soon as a cell changes
// (one transaction per change); a goods item the list already holds is
// refused with "Tokia prekė kainoraštyje jau yra.".
#pragma once

#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"
#include "platform/db/db_types.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace refdata {

class PriceListRows : public QAbstractTableModel {
public:
    enum Column { Goods, Name, Surcharge, Price, GrossPrice, Selected, Group, Vat, ColumnCount };

    PriceListRows(const QString &folder, int saleDecimals, QObject *parent = nullptr);

    void setList(int list);
    int list() const { return list_; }
    // Reads the list's rows again (after a bulk operation).
    void reload();
    // Only the list's rows that also meet the condition over kainos.db (the
    // filter button's); empty: every row. Reads the rows again.
    void setRowFilter(const db::Condition &c);
    const db::Condition &rowFilter() const { return rowFilter_; }

    // A new row takes the list and this selection.
    void setNewRowsSelected(bool on) { newRowsSelected_ = on; }
    // A blank row at the end: written when its goods code is typed.
    int appendBlankRow();
    bool isBlank(int row) const;
    // Deletes the row; false (message shown) on an engine error.
    bool removeRowAt(int row);

    // Typed text into a cell; false when refused (the message is shown and
    // the row keeps what is stored). The price and the price with VAT follow
    // each other (CalcGrossPriceField / CalcNetPriceField).
    bool setText(int row, int column, const QString &text);
    bool setSelected(int row, bool on);
    QVariant value(int row, int column) const;
    qint64 goodsCode(int row) const;
    // The row of the goods item; -1 when the list does not hold it.
    int rowOf(qint64 goods) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        qint64 goods = 0;  // 0: a blank row, not written
        QVariant surcharge, price, gross;
        bool selected = false;
        QString name;
        QVariant group, vat, pvmPr1, pvmPr2;
    };
    void lookUpGoods(Row &r) const;
    bool writeRow(int row, const Row &next);

    QString folder_;
    int saleDecimals_;
    int list_ = 0;
    bool newRowsSelected_ = true;
    db::Condition rowFilter_;
    std::vector<Row> rows_;
};

// ---- the list of price lists
// A new list under the last code + 1 with no name and no method; its code.
int CreatePriceList(const QString &folder);
// Renames the list; false (message shown) on an engine error.
bool RenamePriceList(const QString &folder, int list, const QString &name);
// A list without rows takes another code; a code in use gives error 32.
bool RecodePriceList(const QString &folder, int from, int to);
enum class PriceListMove { First, Prior, Next, Last };
// The list before or after the code in code order; nothing at either end.
std::optional<int> priceListAt(const QString &folder, int list, PriceListMove move);
QString priceListName(const QString &folder, int list);
qint64 priceListRowCount(const QString &folder, int list);

// ---- printout and "Dokumentą į EXCEL"
// The head shows "Data: " + the date at 140 beside the company heading.
core::TextListLayout priceListPrintLayout(const QString &listName, const QDate &today);
// Code, name, surcharge "0.00" padded to 8, prices in the sale-price format padded to 12.
core::TextListRowSource priceListPrintRows(const QString &folder, int list, int saleDecimals);
// The sheet "Kainorastis": heading and date on row 1, the list's name on
// row 2, titles on row 4, one row per goods item from row 5. Returns the rows.
int writePriceListSheet(excel::Sheet &sheet, const QString &folder, int list, const QString &heading,
                        const QDate &today, int saleDecimals);
// The sheet through StartExcel and FinishExcel ("KAIN"); the file written.
QString ExportPriceList(const QString &folder, int list, const QString &heading, int saleDecimals);

}  // namespace refdata
