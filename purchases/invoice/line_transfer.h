// Goods lines carried into the purchase invoice open on screen (TfPirkIns's
// work): from a workbook's active sheet, from a goods list's rows, or from a
// write-off's lines. Outside codes are turned into goods codes through the
// code map prekiukodai (kind 1); a code that names no goods is listed in
// Memo1 and its line skipped. Each source ends with one full recalculation.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace stock {
struct GoodsListRow;
template <class Row>
class ReportRows;
using GoodsListRows = ReportRows<GoodsListRow>;
}

namespace purchases {

class PurchaseInvoiceModel;
struct LineRow;

// A write-off line as the transfer takes it.
struct TransferSourceLine {
    QString code;
    double quantity = 0, price = 0, amount = 0;
    int project = 0, object = 0;
};

class LineTransfer {
public:
    explicit LineTransfer(PurchaseInvoiceModel &invoice);
    ~LineTransfer();

    // One line per code that named no goods: "Nerastas prekės kodas: " + code.
    QStringList Memo1;

    // The goods code of an outside code: its code map row of kind 1, else the
    // code itself; a text that is no whole number -999.
    int resolve(const QString &code) const;

    // Source 1: the workbook at path (.xlsx or .xls); false with the reason
    // when it cannot be read or its numbers are refused (nothing appended).
    bool RunExcel(const QString &path, QString *error);
    // Its rows from row 1 down to the first without a code: code, quantity,
    // price without VAT, amount, each number read by the file-number reader,
    // the whole sheet before a line is taken. A number no field keeps, or a
    // price (given, or the amount by the quantity) past the bound with its
    // line, refuses the workbook: nothing appended, the refusal naming the
    // row and column returned (empty when the lines were taken).
    QString RunExcelRows(const excel::SheetCells &cells);
    // Source 2: the rows of a goods list with a code and a quantity above
    // 0.009; the list's project and object criteria when each is a whole number.
    void RunGoodsList(const stock::GoodsListRows &rows, const QString &project, const QString &object);
    void RunGoodsList(const std::vector<stock::GoodsListRow> &rows, const QString &project, const QString &object);
    // Source 3: the write-off's lines with a code and a quantity above 0.009
    // (their codes are goods codes).
    void RunWriteOff(const QList<TransferSourceLine> &lines);

    // Lines appended by the last run.
    int appended() const { return appended_; }

private:
    bool append(int goods, const QString &shownCode, double quantity, double price, int project, int object);
    void begin();
    void finish();
    void runGoodsRows(size_t count, const std::function<const stock::GoodsListRow &(size_t)> &row,
                      const QString &project, const QString &object);

    PurchaseInvoiceModel &invoice_;
    int appended_ = 0;
    // The lines of the run, written into the buffer in one write at its end.
    QList<LineRow> pending_;
    // The code map, opened at the first look-up (none when the table is missing).
    mutable std::unique_ptr<db::Table> map_;
    mutable bool mapLooked_ = false;
};

}  // namespace purchases
